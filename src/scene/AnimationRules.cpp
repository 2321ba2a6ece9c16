/*
 * Turns an actor's facing, mode and frame counters into what the animation shows: lunge phase,
 * weapon and shield placement, sprite flip, draw order, and the picture and sound of a slash. The
 * poses come from a constant table with one row per facing, and the rest is computed from the
 * arguments. Nothing is remembered between calls; the walk cycle keeps its state in the caller's
 * two variables, which must be handed back unchanged for the next step.
 */
#include "scene/AnimationRules.h"

#include <array>
#include <cstdio>

namespace animation {

namespace {

// One facing's poses, found at index facing - 1. The inner braces give the weapon's offset, the
// shield's offset and the weapon's rotation.
struct PoseRow {
    WeaponPose rest;
    WeaponPose swing;
};

// By facing 1..8.
constexpr std::array<PoseRow, 8> kPoses = {{
    {{{22, 10}, {6, 6}, 340}, {{22, 10}, {6, 6}, 20}},
    {{{22, 11}, {6, 9}, 30}, {{18, 17}, {6, 9}, 280}},
    {{{24, 13}, {6, 9}, 10}, {{20, 10}, {6, 9}, 65}},
    {{{24, 6}, {26, 9}, 20}, {{24, 10}, {26, 9}, 10}},
    {{{10, 4}, {26, 9}, 30}, {{13, 4}, {26, 9}, 330}},
    {{{7, 6}, {23, 9}, 20}, {{6, 4}, {23, 9}, 340}},
    {{{3, 6}, {19, 5}, 10}, {{3, 4}, {19, 5}, 330}},
    {{{5, 10}, {8, 4}, 350}, {{5, 10}, {8, 4}, 340}},
}};

// Guards the facing - 1 lookup: without it facing 0 would read before the table.
constexpr bool validFacing(int facing) { return facing >= 1 && facing <= 8; }

// Melee modes: the plain blow and the two wall-breaking blows.
constexpr bool isMelee(int uiMode) { return uiMode == 2 || uiMode == 5 || uiMode == 6; }

}  // namespace

// The test for 2 must come first, since 2 normally also falls in the Forward range. With
// attackFrames 10, counts below 7 go forward except 2, 7 to 9 go back, and 10 onwards stand still.
Lunge lungeStep(int attackMotion, int attackFrames) {
    if (attackMotion == 2) return Lunge::Swing;
    if (attackMotion < attackFrames / 2 + 2) return Lunge::Forward;
    if (attackMotion < attackFrames) return Lunge::Back;
    return Lunge::Still;
}

WeaponPose restPose(int facing) { return validFacing(facing) ? kPoses[facing - 1].rest : WeaponPose{}; }
WeaponPose swingPose(int facing) { return validFacing(facing) ? kPoses[facing - 1].swing : WeaponPose{}; }

Flip restFlip(int facing) {
    switch (facing) {
        case 2:
        case 5:
        case 6: return Flip::Mirror;
        case 3:
        case 8: return Flip::Plain;
        default: return Flip::Keep;
    }
}

// Not the same as at rest: 5 and 8 swap between Mirror and Plain, and 6 keeps whatever flip the
// sprite already has.
Flip swingFlip(int facing) {
    switch (facing) {
        case 2:
        case 8: return Flip::Mirror;
        case 3:
        case 5: return Flip::Plain;
        default: return Flip::Keep;
    }
}

int restOrder(int facing) { return facing == 8 ? -1 : 0; }
int swingOrder(int facing) { return facing == 8 ? 2 : 0; }

Slash slashFor(int uiMode, int facing, int weaponItemId, bool critical, int attackKind, int heroKind) {
    Slash s;
    // Default picture, 11 to 18 by facing; the branches below replace it where one picture is
    // rotated instead.
    s.effect = facing + 10;
    // Facing 2 is the unrotated one: facing 3 gives 45 degrees, facing 1 gives -45.
    const float turned = static_cast<float>((facing - 2) * 45);
    if (isMelee(uiMode)) {
        if (critical) {
            s.sound = "se_kaisin.wav";
        } else if (weaponItemId != 0) {
            char name[32];
            std::snprintf(name, sizeof name, "se_sword_%d.wav", weaponItemId);
            s.sound = name;
        } else {
            s.sound = "se_sword_2.wav";
        }
        // Tested apart from the sound, so a bare-handed critical blow keeps the critical sound but
        // still uses picture 21.
        if (weaponItemId == 0) {
            s.effect = 21;
            s.rotation = turned;
        }
    } else if (uiMode == 3 || uiMode == 41) {
        s.effect = 22;
        s.rotation = turned;
        s.sound = "se_wand_1.wav";
    } else if (uiMode == 4) {
        s.effect = 20;
        s.sound = "se_collidable.wav";
    }
    if (facing == 2) {
        s.scale = 2.2f;
    } else if (facing == 4 || facing == 6 || facing == 8) {
        s.scale = 2.0f;
    }
    // Picture 20 plays for any heroKind, the others only for kind 0. The sound is filled in even
    // when the picture is not shown.
    s.shown = attackKind == 0 && (s.effect == 20 || heroKind == 0);
    return s;
}

void advanceWalkFrame(int& frame, bool& reverse, int frameCount) {
    // After an attack, hurt or slide frame the cycle starts again from 1,
    // whichever way the ping-pong was going.
    if (frame > frameCount) {
        frame = 1;
        reverse = false;
        return;
    }
    if (frameCount == 3) {
        frame += reverse ? -1 : 1;
        // The direction turns on reaching an end, for the next call to use: 2 to 3 sets reverse,
        // then come 2 and 1, and 1 clears it.
        if (frame >= 3) reverse = true;
        if (frame <= 1) reverse = false;
    } else {
        ++frame;
    }
    if (frame > frameCount) frame = 1;
}

}  // namespace animation

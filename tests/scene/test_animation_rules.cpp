// The plain rules of actor animation: the lunge's phases, the hero's weapon
// poses, the slash by mode, weapon and critical blow, and the walk cycle.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scene/AnimationRules.h"

namespace {

using animation::Flip;
using animation::Lunge;

// Checks the animation rules as plain calculations: numbers go in, and the phase, pose, slash or
// frame that comes out is compared with expected values, without a scene or an actor. Poses and
// slashes run through tables whose rows are named in a failure, while the lunge and the walk cycle
// are stepped and compared as whole sequences. Only the walk cycle carries something from call to
// call, in the variables handed to advanceWalkFrame.
TEST(Lunge, FifteenFramesSwingThenGoForwardAndBack) {
    std::vector<Lunge> steps;
    for (int motion = 2; motion <= 15; ++motion) steps.push_back(animation::lungeStep(motion, 15));
    const std::vector<Lunge> expected = {Lunge::Swing,   Lunge::Forward, Lunge::Forward, Lunge::Forward, Lunge::Forward,
                                         Lunge::Forward, Lunge::Forward, Lunge::Back,    Lunge::Back,    Lunge::Back,
                                         Lunge::Back,    Lunge::Back,    Lunge::Back,    Lunge::Still};
    EXPECT_EQ(steps, expected);
    // For 15 frames the way back starts at 9 and the blow lands at 10; for 20 frames both fall on
    // 12. Neither can be had from the other by a fixed offset.
    EXPECT_EQ(animation::blowLandsAt(15), 10);
    EXPECT_EQ(animation::blowEndsAt(15), 20);
    // A longer lunge turns back later, and its blow lands later.
    EXPECT_EQ(animation::lungeStep(11, 20), Lunge::Forward);
    EXPECT_EQ(animation::lungeStep(12, 20), Lunge::Back);
    EXPECT_EQ(animation::blowLandsAt(20), 12);
}

// One facing with its pose, flip and drawing order, each at rest and in the swing.
struct PoseCase {
    int facing;
    animation::WeaponPose rest, swing;
    Flip restFlip, swingFlip;
    int restOrder, swingOrder;
};

// A pose is weapon position, shield position and rotation: in facing 8's swing the weapon is at
// (5, 10), the shield at (8, 4) and the angle 340. Within each row the shield stays put from rest
// to swing. Facing 8 is also the one row whose order changes, from -1 to 2.
const PoseCase kPoses[] = {
    {1, {{22, 10}, {6, 6}, 340}, {{22, 10}, {6, 6}, 20}, Flip::Keep, Flip::Keep, 0, 0},
    {2, {{22, 11}, {6, 9}, 30}, {{18, 17}, {6, 9}, 280}, Flip::Mirror, Flip::Mirror, 0, 0},
    {3, {{24, 13}, {6, 9}, 10}, {{20, 10}, {6, 9}, 65}, Flip::Plain, Flip::Plain, 0, 0},
    {4, {{24, 6}, {26, 9}, 20}, {{24, 10}, {26, 9}, 10}, Flip::Keep, Flip::Keep, 0, 0},
    {5, {{10, 4}, {26, 9}, 30}, {{13, 4}, {26, 9}, 330}, Flip::Mirror, Flip::Plain, 0, 0},
    {6, {{7, 6}, {23, 9}, 20}, {{6, 4}, {23, 9}, 340}, Flip::Mirror, Flip::Keep, 0, 0},
    {7, {{3, 6}, {19, 5}, 10}, {{3, 4}, {19, 5}, 330}, Flip::Keep, Flip::Keep, 0, 0},
    {8, {{5, 10}, {8, 4}, 350}, {{5, 10}, {8, 4}, 340}, Flip::Plain, Flip::Mirror, -1, 2},
};

void expectPose(const animation::WeaponPose& got, const animation::WeaponPose& want, const std::string& what) {
    EXPECT_EQ(got.weapon, want.weapon) << what;
    EXPECT_EQ(got.shield, want.shield) << what;
    // Positions are compared exactly, while the angle may differ by a rounding error.
    EXPECT_FLOAT_EQ(got.rotation, want.rotation) << what;
}

TEST(WeaponPose, EveryFacingHasItsRestAndSwingPose) {
    for (const PoseCase& c : kPoses) {
        const std::string f = "facing " + std::to_string(c.facing);
        expectPose(animation::restPose(c.facing), c.rest, f + " rest");
        expectPose(animation::swingPose(c.facing), c.swing, f + " swing");
        EXPECT_EQ(animation::restFlip(c.facing), c.restFlip) << f;
        EXPECT_EQ(animation::swingFlip(c.facing), c.swingFlip) << f;
        EXPECT_EQ(animation::restOrder(c.facing), c.restOrder) << f;
        EXPECT_EQ(animation::swingOrder(c.facing), c.swingOrder) << f;
    }
    // 0 and 9 lie outside the eight facings and must give a default-built pose.
    expectPose(animation::restPose(0), {}, "no facing");
    expectPose(animation::swingPose(9), {}, "rest pose code");
}

// After the name come six inputs in the order slashFor takes them, then the five expected results.
struct SlashCase {
    const char* name;
    int uiMode, facing, weapon;
    bool critical;
    int attackKind, heroKind;
    int effect;
    float rotation, scale;
    const char* sound;
    bool shown;
};

// In the rows with effects 12 to 16 the effect is facing + 10, with no rotation. Effects 21 and 22
// are single pictures turned by (facing - 2) x 45 degrees: facing 4 gives 90, facing 1 gives -45.
// Odd facings scale to 1.5 and even ones to 2.0, except facing 2 with 2.2. A critical blow changes
// the sound only in the attack rows; mode 1 stays silent even with one.
constexpr SlashCase kSlashes[] = {
    {"sword facing up", 2, 2, 1203, false, 0, 0, 12, 0, 2.2f, "se_sword_1203.wav", true},
    {"critical sword", 2, 4, 1203, true, 0, 0, 14, 0, 2.0f, "se_kaisin.wav", true},
    {"bare hands turn the sweep", 2, 4, 0, false, 0, 0, 21, 90, 2.0f, "se_sword_2.wav", true},
    {"bare critical keeps the sweep", 5, 8, 0, true, 0, 0, 21, 270, 2.0f, "se_kaisin.wav", true},
    {"wall blow 6 with a sword", 6, 5, 1210, false, 0, 0, 15, 0, 1.5f, "se_sword_1210.wav", true},
    {"special", 3, 1, 1203, false, 0, 0, 22, -45, 1.5f, "se_wand_1.wav", true},
    {"borrowed special", 41, 6, 0, false, 0, 0, 22, 180, 2.0f, "se_wand_1.wav", true},
    {"mode 4", 4, 7, 1203, false, 0, 0, 20, 0, 1.5f, "se_collidable.wav", true},
    {"mode 4 in a monster's form", 4, 6, 0, false, 0, 12, 20, 0, 2.0f, "se_collidable.wav", true},
    {"a monster's form shows no slash", 2, 6, 1203, false, 0, 12, 16, 0, 2.0f, "se_sword_1203.wav", false},
    {"a special blow shows none", 2, 6, 1203, false, 7, 0, 16, 0, 2.0f, "se_sword_1203.wav", false},
    {"other modes are silent", 1, 3, 1203, true, 0, 0, 13, 0, 1.5f, "", true},
};

TEST(Slash, ChosenByModeWeaponAndCriticalBlow) {
    for (const SlashCase& c : kSlashes) {
        const animation::Slash s = animation::slashFor(c.uiMode, c.facing, c.weapon, c.critical, c.attackKind, c.heroKind);
        EXPECT_EQ(s.effect, c.effect) << c.name;
        EXPECT_FLOAT_EQ(s.rotation, c.rotation) << c.name;
        EXPECT_FLOAT_EQ(s.scale, c.scale) << c.name;
        EXPECT_EQ(s.sound, c.sound) << c.name;
        // Separate from the other results: a hidden slash still comes with its effect, scale and
        // sound.
        EXPECT_EQ(s.shown, c.shown) << c.name;
    }
}

TEST(WalkCycle, PeriodsFollowTheDelayBiasAndSpeed) {
    // A new frame when the tick passes period - bias - speed.
    EXPECT_FALSE(animation::walkFrameDue(7, 7, 0, 0));
    EXPECT_TRUE(animation::walkFrameDue(8, 7, 0, 0));
    // The limit here is 7 - 0 - 3 = 4 and has to be exceeded, so 5 is due and 4 is not. A bias of
    // -4 raises it to 7 + 4 = 11, so the first due tick is 12.
    EXPECT_TRUE(animation::walkFrameDue(5, 7, 0, 3));
    EXPECT_FALSE(animation::walkFrameDue(4, 7, 0, 3));
    EXPECT_TRUE(animation::walkFrameDue(4, 3, 0, 0));
    EXPECT_FALSE(animation::walkFrameDue(11, 7, -4, 0));  // a slowed cycle
    EXPECT_TRUE(animation::walkFrameDue(12, 7, -4, 0));
}

// Records the frame after each advance, so the start value is not in the result. The direction has
// to survive between calls, because frame 2 leads to 3 on the way up and to 1 on the way down; the
// by-value parameter serves as that memory for one run.
std::vector<int> cycle(int start, bool reverse, int count, int n) {
    std::vector<int> frames;
    int frame = start;
    for (int i = 0; i < n; ++i) {
        animation::advanceWalkFrame(frame, reverse, count);
        frames.push_back(frame);
    }
    return frames;
}

TEST(WalkCycle, ThreeFramesPingPongAndOthersCountRound) {
    // Up 1, 2, 3, then down through 2 to 1; the end frames are not shown twice in a row.
    EXPECT_EQ(cycle(1, false, 3, 8), (std::vector<int>{2, 3, 2, 1, 2, 3, 2, 1}));
    EXPECT_EQ(cycle(1, false, 2, 4), (std::vector<int>{2, 1, 2, 1}));
    // With a single picture the cycle stays on 1.
    EXPECT_EQ(cycle(1, false, 1, 3), (std::vector<int>{1, 1, 1}));
    // After an attack, hurt or slide frame the cycle restarts at 1 and climbs,
    // whichever way it went before.
    EXPECT_EQ(cycle(4, true, 3, 4), (std::vector<int>{1, 2, 3, 2}));
    EXPECT_EQ(cycle(7, false, 3, 3), (std::vector<int>{1, 2, 3}));
    // The restart holds for a two-frame walk as well: 9 goes to 1 and then alternates.
    EXPECT_EQ(cycle(9, false, 2, 3), (std::vector<int>{1, 2, 1}));
}

}  // namespace

#pragma once
// The frame-counted rules of actor animation: the lunge's phases, the hero's
// weapon poses and slash picture, and the walk cycle. Plain rules; the
// per-frame animation applies them to the sprites.

#include <string>

#include "catalogue/GridTypes.h"

namespace animation {

// What a lunge does on a frame of its counter (after the count).
enum class Lunge { Still, Swing, Forward, Back };
Lunge lungeStep(int attackMotion, int attackFrames);

// The frame a blow lands on its target, and the frame the attack ends.
constexpr int blowLandsAt(int attackFrames) { return (attackFrames + 5) / 2; }
constexpr int blowEndsAt(int attackFrames) { return attackFrames + 5; }
// A negative countdown (a blow that landed) ends the attack here.
constexpr int kLandedBlowEnd = -6;

// The weapon and shield overlays in the hero's own pixels, and the weapon's
// clockwise rotation in degrees.
struct WeaponPose {
    PixelPos weapon;
    PixelPos shield;
    float rotation;
};
enum class Flip { Keep, Mirror, Plain };

// Facing 1..8; other facings give a zero pose.
WeaponPose restPose(int facing);
WeaponPose swingPose(int facing);
Flip restFlip(int facing);
Flip swingFlip(int facing);
// The weapon's draw order against the hero: behind him when resting facing
// up-left, in front during that swing; 0 leaves it.
int restOrder(int facing);
int swingOrder(int facing);

// The slash picture and sound of the hero's swing.
struct Slash {
    int effect = 0;        // "effect_%d_1.png" .. "_3.png"
    float rotation = 0;
    float scale = 1.5f;    // of the slash's offset from the hero
    std::string sound;     // "" none
    bool shown = false;    // whether the picture plays at all
};
// weaponItemId 0 is bare-handed; heroKind is the hero's monsterKind (0 human).
Slash slashFor(int uiMode, int facing, int weaponItemId, bool critical, int attackKind, int heroKind);

// The walk cycle moves on a frame once animTick passes the period.
constexpr bool walkFrameDue(int animTick, int animPeriod, int animDelayBias, int speedState) {
    return animTick > animPeriod - animDelayBias - speedState;
}
// Next walk frame: 1-2-3-2-1 ping-pong with three frames, else a plain count;
// any frame past the count (an attack, hurt or slide frame) restarts at 1.
void advanceWalkFrame(int& frame, bool& reverse, int frameCount);

}  // namespace animation

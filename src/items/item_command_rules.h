#pragma once
// The plain rules of the hero's item commands: how long each step of using,
// putting down, taking out and swapping takes, what a use sounds and says,
// which lasting status refuses it, when a thrown item misses, where a pouch
// index shows in the list, and which ground only worn equipment holds the hero
// up on. Plain functions, so they are checked without a scene.

#include "catalogue/GridTypes.h"

namespace itemcmd {

// ------------------------------------------------------------------ delays

// From the use to its effect: a second, a pot half a second past the base wait.
float useSeconds(int category, float baseWait);
// A use the lasting status refuses, to the turn's end.
constexpr float refusedUseSeconds(float baseWait) { return baseWait + 0.2f; }
// An item that turns out to be a mimic, to the turn's end.
constexpr float mimicSeconds(float baseWait) { return baseWait + 0.3f; }
// Each item of a two-item action and each take-out, to the next or the end.
constexpr float stepSeconds(float baseWait) { return baseWait / 2 + 0.1f; }
// A put-down that found no room or an item that would not come off.
constexpr float refusedPutSeconds(float baseWait) { return baseWait; }
// The jump of an item put down.
constexpr float putJumpSeconds(float baseWait) { return baseWait / 5 + 0.1f; }
// The jump of a thrown item that missed.
inline constexpr float kMissJumpSeconds = 0.2f;

// The picture of a landing item flies over the floor's items, under the actors.
inline constexpr int kLandingZ = 5;
inline constexpr float kLandingHeight = 25.0f;
inline constexpr float kLandingScale = 2.5f;

// --------------------------------------------------------------------- use

// The line that refuses a use under the lasting status (1 no eating, 2 no
// eating and no reading), or null when the item may be used.
const char* lastingRefusal(int persistentStatus, int category);

// The sound of using an item of a category; null for the categories whose
// use is silent and says nothing.
const char* useSound(int category);

// ------------------------------------------------------------------- throws

// What makes a throw sure to hit.
struct ThrowFacts {
    bool heroThrew = false;
    bool sureHitCharm = false;  // accessory 1709 worn
    bool targetHeld = false;    // frozen, paralysed or asleep
    bool targetFixture = false;
    int dungeonId = 0;
    int flightSteps = 0;  // negative for a cannon shot
};
inline constexpr int kSureHit = 100;
// The roll (0..99) as it counts: a hero's throw that is sure to hit counts
// 100; a monster's throw keeps its roll.
int hitRoll(int roll, const ThrowFacts& facts);
// 12 chances in 100.
constexpr bool misses(int roll) { return roll <= 11; }

// -------------------------------------------------------------------- lists

// The page and row of the pouch's index-th item in the list.
struct ListPlace {
    int page = 1;
    int row = 0;
    bool operator==(const ListPlace&) const = default;
};
ListPlace pouchPlace(int index);

// ---------------------------------------------------------------- equipment

// Ground the hero stands on only by his worn accessory (a fall, a river, a wall).
constexpr bool heldUpByEquipment(int terrain) { return terrain >= 254 && terrain <= 256; }
// Whether the worn accessories let the hero stay on the ground he stands on:
// 1713 holds him in a river, 1728 in a river, on a fall and in a wall.
bool equipmentHoldsHero(int terrain, bool riverCharm, bool everyGroundCharm);

}  // namespace itemcmd

#pragma once
// The rules of a throw over plain data: how long each step of the flight
// takes, how a step ends, what the item does to the unit it reaches, the hit
// roll and the damage of a thrown item, and the timing of a pot breaking.

#include <cstdint>

#include "items/throw_table.h"

namespace throwrules {

// ------------------------------------------------------------------ flight

inline constexpr int kCannonShot = -99;   // flightSteps of a cannon shot
inline constexpr int kRangeSteps = 11;    // steps: the item has flown ten cells
inline constexpr double kShownRange = 4.0;
inline constexpr double kPiercingAtOnceRange = 6.0;
inline constexpr int kBorder = 1;          // collision answer of the map's border
inline constexpr int kMapObjectMarker = 248;

bool canFly(int category);
float firstStepSeconds(float baseWait);
// Steps far from the hero are not worth watching.
float laterStepSeconds(float baseWait, double cellsFromHero);

enum class StepEnd : int8_t { FlyOn, Border, BreakOnObstacle, DropAfterObstacle, DropAfterRange };
// How an animated step ends, from the collision answer of the next cell.
StepEnd afterStep(int answer, bool piercing, int category, int flightSteps);
// The drop's jump: a short fall off an obstacle, none at the end of the range.
float dropSeconds(StepEnd end);

// ----------------------------------------------------------- the unit hit

Reach reach(int category, int itemPower);
PotEnd potEnd(int itemId, bool starred);

// What makes a thrown item that hurts hit, or miss the hero.
struct HitFacts {
    bool heroThrew = false;
    bool sureHitCharm = false;  // accessory 1709, for the hero's throws
    bool targetHeld = false;    // frozen, paralysed or asleep
    int dungeonId = 0;
    int flightSteps = 0;
    bool targetIsHero = false;
    bool shieldBreaks = false;  // his shield breaks instead of dodging
    bool evasionCharm = false;  // accessory 1708
    bool floorEvasion = false;  // floor effect 4
};
inline constexpr int kSureHit = 100;
int hitRoll(int roll, const HitFacts& facts);
constexpr bool misses(int roll) { return roll <= 11; }
// A monster's throw that misses while its attack plays spends its action
// where the item comes down; every other throw spends it at the roll.
constexpr bool spendsAtRoll(bool heroThrew, bool miss, int attackKind) {
    return !heroThrew && !(miss && attackKind != 0);
}

// What the damage steps know of the item and the target.
struct DamageFacts {
    int itemId = 0;
    int category = 0;
    int itemPower = 0;
    int plusValue = 0;
    int monsterKind = 0;
    int element1 = 0;
    int element2 = 0;
    bool targetIsFriend = false;
    bool targetIsHero = false;
    bool targetIsThrower = false;
    int resistRank = 0;
    bool shieldHalves = false;  // the hero's shield halves this kind
};
struct Damage {
    int amount = 0;
    int kind = 6;
    bool levelUp = false;      // the target's own element: no damage, a level
    bool halved = false;
    bool times25 = false;      // a wand of the target's weak element
    int lightBonus = 0;        // 1 or 2
    bool deathChance = false;  // the instant-death wand may kill outright
};
// formula: the damage formula's result for the thrower and the item.
Damage damageSteps(const DamageFacts& facts, int formula);
// The second roll of the instant-death wand.
constexpr bool killsOutright(int roll) { return roll < 75; }
inline constexpr int kOutrightDamage = 999;
// A unit hit through this weak element keeps little experience to give.
inline constexpr int kExpDrainElement = 1426;
inline constexpr int kDrainedExp = 3;
int goldDamage(int plusValue, int monsterKind);
int regainAmount(int value, int maxHitPoints);
// Which line a thrown wand's hit says, from what the steps did.
enum class WandLine : int8_t { None, Weak, Resisted, Light, BrightLight, Plain };
WandLine wandLine(const Damage& d);
// A strength-draining arrow's effect on a monster's attack.
int drainedAttack(int attack, bool isFriend);

// ----------------------------------------------------------------- pots

inline constexpr float kContentSeconds = 0.1f;
constexpr float blastDelay(float baseWait) { return baseWait + 0.2f; }
inline constexpr int kMostActors = 50;

}  // namespace throwrules

#pragma once
// The rules of a blow as plain functions over plain data: the damage formula,
// the hit roll with its dodges, sure hits and weapon abilities, the
// after-effects a hit of the hero's weapon adds, the DamageKind table and the
// attack's frame counts. The scene's members gather the inputs and play the
// outcome. `roll(n)` draws random % n once per call.

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/GridTypes.h"

namespace combat {

using Roll = std::function<int(int)>;

// The index of an accessory's flag in Hud::abilityFlags.
inline constexpr size_t accessoryFlag(int accessory) { return static_cast<size_t>(1 + (accessory - 1700)); }

// ------------------------------------------------------------ damage formula
struct DamageInputs {
    int levelFactor = 0;   // L: the friend's attack curve value, or the monster's power
    int weapon = 0;        // W
    int strength = 1;      // S
    bool critical = false;
    int defence = 0;       // E, may be negative
    bool minimalDamage = false;  // the defender is the hero wearing accessory 1707
    bool inTown = false;
};
int damageCalc(const DamageInputs& in, const Roll& roll);
// Its float steps: the critical blow, the defence and the late cut above 10.
int criticalStep(int x);
int defenceStep(int x, int defence);
int lateStep(int x);

// ------------------------------------------------------------- ability checks
// A percentage p succeeds with chance (p + 1) in 100: returns pct on success, else 0.
int abiCheck(int pct, const Roll& roll);
// A heal of the player by an ability's percentage: at most maxHp / 20, at least 1.
int abilityHeal(int percent, int maxHp);

// The weapon abilities summed over slots, in the order the chance rolls take them.
inline constexpr std::array<int, 16> kRolledAbilities = {1412, 1411, 1433, 1410, 1414, 1416, 1417, 1430,
                                                         1436, 1435, 1431, 1407, 1427, 1428, 1419, 1432};
inline constexpr std::array<int, 19> kSummedAbilities = {1407, 1410, 1411, 1412, 1414, 1416, 1417,
                                                         1419, 1425, 1427, 1428, 1430, 1431, 1432,
                                                         1433, 1435, 1436, 1437, 1438};
struct AbilitySums {
    std::array<int, 19> value{};
    int& operator[](int id);
    int operator[](int id) const;
};
// Sums the per-slot percentages of the slots' ability ids.
AbilitySums sumAbilities(const std::vector<int>& slotIds, const std::function<int(int)>& percentOf);

// ------------------------------------------------------------------ hit roll
struct HitInputs {
    int hitRate = 0;
    int hitKind = 0;
    bool critical = false;
    bool attackerIsPlayer = false;
    bool defenderIsPlayer = false;
    // The defender.
    int specialKind = 0;
    bool frozen = false;
    bool paralysed = false;
    bool asleep = false;
    bool fixture = false;
    int element1 = 0;
    int element2 = 0;
    // The hero's side.
    bool shieldWorn = false;
    bool shieldBreaks = false;   // the worn shield has ability 1439
    int shield1438 = 0;          // the shield's percentage of ability 1438
    bool flag1708 = false;
    bool flag1710 = false;
    bool floorEvasion = false;   // floor effect 4
    // The hero's weapon.
    bool weaponHasElement = false;  // the weapon has the defender's element1
    bool weapon1406 = false;
    int weapon1407 = 0;
    std::vector<int> slotIds;
    std::function<int(int)> percentOf;  // per-slot percentage of an ability
    bool areaEffect = false;
    int dungeonId = 0;
};

struct HitOutcome {
    bool hit = false;
    int roll = 0;
    int hitKind = 0;
    bool dodged = false;
    bool shieldBroken = false;
    int shieldHeal = 0;
    bool thaw = false;
    bool wake = false;
    bool elementBonus = false;
    bool breakOnThisHit = false;  // the object of element 1426 breaks at this blow
    int typeBonus = 0;
    int weaponValue = 0;
    int flatDamage = 0;
    bool halveHero = false;  // ability 1425
    AbilitySums sums;        // after the chance rolls
};
// Draws: the roll, the dodge (only against specialKind 20), then the chance
// rolls of the summed abilities in their order.
HitOutcome resolveHit(const HitInputs& in, const Roll& roll);

// The damage of a hit after the formula: element and type bonuses, the flat
// addend, instant death and the 999 cap.
int bonusDamage(int damage, bool elementBonus, int typeBonus, int flat, bool instantDeath);

// --------------------------------------------------------- after-effects
// The after-effects on a struck actor that still lives, after 1417 and 1437
// (which apply whether it lives or not).
struct AfterEffectInputs {
    bool defenderIsFriend = false;
    int specialKind = 0;
    int specialSeal = 0;
    bool shield1416 = false;
    bool coinFlip = false;   // only read for a splitting defender whose 1416 failed
    int unitLevel = 1;
};
struct AfterEffects {
    std::vector<int> items;     // the item ids applied, in order
    bool askCoin = false;       // the coin flip was asked for
    bool shieldStopped1416 = false;
    int newLevel = 0;           // 0 unchanged
};
AfterEffects afterLiving(const AbilitySums& sums, int defenderHp, const AfterEffectInputs& in);

// ------------------------------------------------------------- DamageKind
struct DamageKindRow {
    const char* sound;  // "" none
    int popupKind;      // -1 no number
    int height;
};
DamageKindRow damageKindRow(int kind);
bool isHealKind(int kind);

// ------------------------------------------------------------- frame counts
struct AttackTiming {
    int frames;  // attackFrames
    int hit;     // the hit countdown's hit frame
    int close;   // and its end
};
// By the raw speed option, 0..2.
AttackTiming attackTiming(int stepFrames, int setGameSpeed);

// Kind 37's straight line: dx 0, dy 0 or |dx| = |dy|.
bool onStraightLine(int dx, int dy);
// Its direction code for a target at (dx, dy) cells, 0 off the eight lines.
int lineDirection(int dx, int dy);
// The line from `from` along dir reaches `to` within 100 cells, every cell
// before it unblocked.
bool lineClear(TilePos from, const TilePos& to, int dir, const std::function<bool(const TilePos&)>& blocked);
// The special a blow carries by the attacker's kind, its seal, the call's roll
// d (0..99), its charge and the target; attackKind unchanged when none.
int blowSpecial(int specialKind, int specialSeal, int d, int critChance, bool targetParalysed, int attackKind);

}  // namespace combat

#pragma once
// The numbers of food, herbs and statuses: how full a meal makes the hero,
// how much a herb heals and raises, how stats rise, fall and halve, how long
// each status lasts and what guards the hero against it. Plain functions and
// tables, so the cases can be checked without a scene.

#include <cstdint>

#include "items/effect_table.h"

namespace effectrules {

inline constexpr int kSatietyCap = 2009;  // tenths of a percent
inline constexpr int kHitPointsCap = 999;
inline constexpr int kStatCap = 99;
inline constexpr int kLasting = 9999;  // a monster's status that holds until cured

// ------------------------------------------------------------------ food

// Tenths of a percent of fullness a kind gives.
int foodAmount(int itemId);

struct Fullness {
    int satiety = 0;
    int maxSatiety = 0;
    friend bool operator==(const Fullness&, const Fullness&) = default;
};

struct Meal {
    Fullness after;
    int amount = 0;     // what the meal counted for, tenths (shown divided by 10)
    bool full = false;  // the meal reached the maximum
};

// The hero eats `itemId` at `before`: the maximum grows when he was well fed,
// the big meal raises it by its own, then the meal fills him up to it.
Meal eat(int itemId, Fullness before);

// The kinds that name their amount when eaten; the others are silent.
constexpr bool namesItsAmount(int itemId) { return itemId == 1100 || itemId == 1101; }

// What the surprise meal 1105 does, by its roll 0..9.
enum class Surprise : uint8_t { FloorFlag, MoreLife, MoreStrength, MoreDefence, Nothing, Invisible };
struct SurpriseRow {
    Surprise kind;
    int32_t value;  // the flag's index, the rise, or the turns unseen
    const char* text;
};
// clang-format off
inline constexpr SurpriseRow kSurprises[10] = {
    {Surprise::FloorFlag, 1, "text_313"},
    {Surprise::FloorFlag, 0, "text_314"},
    {Surprise::MoreLife, 5, "text_315"},
    {Surprise::MoreStrength, 2, "text_316"},
    {Surprise::MoreDefence, 2, "text_317"},
    {Surprise::Nothing, 0, "text_318"},
    {Surprise::Invisible, 20, "text_124"},
    {Surprise::FloorFlag, 2, "text_319"},
    {Surprise::FloorFlag, 3, "text_320"},
    {Surprise::FloorFlag, 4, "text_321"},
};
// clang-format on

// The herbs the random dish 1102 hands on, by its roll 0..5.
inline constexpr int32_t kDishHerbs[6] = {1216, 1204, 1205, 1212, 1219, 1220};

// ---------------------------------------------------------- healing herbs

struct Healing {
    int heal = 0;  // H, hit points
    int rise = 0;  // M, added to the maximum first
};
// Herbs 1200..1203 on a unit at full health or not, with the boost on or not.
Healing healing(int itemId, bool atFullHealth, bool boost);

// ------------------------------------------------------------------ stats

// The stat grows by n; a stat that stood at its maximum raises the maximum
// too (capped at 99). True when the maximum rose.
bool raise(int& value, int& max, int n);
constexpr int lowered(int value, int n) { return value - n < 0 ? 0 : value - n; }
// A monster's strength grown by half, or halved; whole numbers, towards zero.
constexpr int grownByHalf(int value) { return static_cast<int>(value * 1.5); }
constexpr int halved(int value) { return value / 2; }

// ---------------------------------------------------------------- statuses

enum class Target : uint8_t { Hero, Friend, Monster };

struct StatusRow {
    itemeffect::Handler handler;
    int32_t wand;       // the shield ability that guards the hero (0 none)
    int32_t accessory;  // the worn accessory that guards him too (0 none)
    int32_t tint;       // the resisted picture's colour
    int32_t mark;       // the status mark it shows (0 none)
    const char* sound;
    // Turns for the hero, the hero eating its herb with the boost on, a
    // companion and a monster.
    int32_t hero, heroBoosted, companion, monster;
};
// clang-format off
inline constexpr StatusRow kStatuses[] = {
    {itemeffect::Handler::Freeze,    1401, 0,    1401, 20, "se_ice.wav",          10, 10,  10, 10},
    {itemeffect::Handler::Seal,      1410, 0,    1410, 42, "se_huuin.wav",        20, 20,  2,  2},
    {itemeffect::Handler::Sleep,     1411, 1720, 1411, 17, "se_sleep.wav",        15, 30,  15, kLasting},
    {itemeffect::Handler::Confusion, 1412, 1719, 1412, 18, "se_panic.wav",        10, 21,  10, 10},
    {itemeffect::Handler::Blindness, 1429, 0,    1429, 21, "se_kurayami.wav",     51, 101, 51, kLasting},
    {itemeffect::Handler::Paralysis, 1433, 1718, 1433, 14, "se_para2.wav",        5,  10,  5,  5},
    {itemeffect::Handler::Weakness,  1424, 0,    0,    33, "se_power_down_1.wav", 0,  0,   0,  0},
    {itemeffect::Handler::Slowing,   1428, 0,    1428, 0,  "se_speed_down.wav",   20, 40,  20, kLasting},
    {itemeffect::Handler::SpeedUp,   0,    0,    0,    0,  "se_baisoku.wav",      20, 40,  20, 20},
    {itemeffect::Handler::Berserk,   1432, 0,    1432, 19, "se_berserker.wav",    50, 100, 50, kLasting},
    {itemeffect::Handler::Decoy,     0,    0,    0,    18, "se_panic.wav",        10, 10,  10, 10},
};
// clang-format on

// The row of a status handler; null for any other handler.
const StatusRow* statusRow(itemeffect::Handler handler);
// Turns of the status on the target; `boostedHerb`: the hero eats the herb
// that shares the wand's status while the boost is on.
int statusTurns(const StatusRow& row, Target target, bool boostedHerb);

}  // namespace effectrules

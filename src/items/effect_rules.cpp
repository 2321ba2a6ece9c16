/*
 * Works out the numbers of meals, healing herbs, stat rises and status lengths. Each function
 * computes from its arguments and constant tables and keeps no state, so calls can come in any
 * order. Results come back by value, except that raise changes its two arguments in place.
 */
#include "items/effect_rules.h"

#include <algorithm>

namespace effectrules {

namespace {

constexpr int kRiceBall = 1100;
constexpr int kBigRiceBall = 1101;
constexpr int kHugeMeal = 1106;
constexpr int kHugeMealRise = 50;
constexpr double kWellFedShare = 0.8;

struct HealRow {
    int32_t id;
    int32_t heal;
    int32_t rise;  // at full health
    bool healDoubles;  // the boost doubles the heal at full health too
};
constexpr HealRow kHeals[] = {
    {1200, 30, 1, false},
    {1201, 100, 2, true},
    {1202, 999, 3, false},
    {1203, 1000, 5, false},
};

}  // namespace

int foodAmount(int itemId) {
    if (itemId == kRiceBall) return 509;
    if (itemId == kBigRiceBall || itemId == kHugeMeal) return 1009;
    return 309;
}

Meal eat(int itemId, Fullness before) {
    Meal meal;
    Fullness f = before;
    meal.amount = foodAmount(itemId);
    // Well fed means above 80% of the maximum before eating: at 900 of 1009 the line is 807.2, so
    // a rice ball lifts the maximum to 1029 and the meal then fills him to it.
    if ((itemId == kRiceBall || itemId == kBigRiceBall) && f.maxSatiety * kWellFedShare < f.satiety) {
        f.maxSatiety = std::min(kSatietyCap, f.maxSatiety + (meal.amount < 1000 ? 20 : 40));
    }
    if (itemId == kHugeMeal) {
        // The huge meal replaces the amount from foodAmount with the new capped maximum, so it
        // fills him from any start.
        f.maxSatiety += kHugeMealRise;
        f.satiety = f.maxSatiety;
        f.maxSatiety = std::min(kSatietyCap, f.maxSatiety);
        meal.amount = f.maxSatiety;
    }
    f.satiety += meal.amount;
    meal.full = f.satiety >= f.maxSatiety;
    if (meal.full) f.satiety = f.maxSatiety;
    meal.after = f;
    return meal;
}

Healing healing(int itemId, bool atFullHealth, bool boost) {
    for (const HealRow& row : kHeals) {
        if (row.id != itemId) continue;
        Healing h{row.heal, 0};
        // Below full health the boost changes nothing here. At full health, boosted 1201 gives
        // heal 200 and rise 4.
        if (atFullHealth) {
            h.rise = boost ? row.rise * 2 : row.rise;
            if (boost && row.healDoubles) h.heal *= 2;
        }
        return h;
    }
    return {};
}

bool raise(int& value, int& max, int n) {
    // Compared before anything changes: 8 of 8 raised by 2 becomes 10 of 10, but 7 of 8 stops at
    // 8.
    const bool atMax = value == max;
    if (atMax) max = std::min(kStatCap, max + n);
    value = std::min(max, value + n);
    return atMax;
}

const StatusRow* statusRow(itemeffect::Handler handler) {
    for (const StatusRow& row : kStatuses) {
        if (row.handler == handler) return &row;
    }
    return nullptr;
}

int statusTurns(const StatusRow& row, Target target, bool boostedHerb) {
    // The boost counts for the hero alone: sleep lasts him 15 turns, or 30 boosted.
    switch (target) {
        case Target::Hero: return boostedHerb ? row.heroBoosted : row.hero;
        case Target::Friend: return row.companion;
        case Target::Monster: return row.monster;
    }
    return row.monster;
}

}  // namespace effectrules

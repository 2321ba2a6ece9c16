/*
 * Decides each stage of a throw from plain values alone, without touching the scene, so equal
 * input gives equal answers and dice rolls are passed in by the caller. The flight code asks how
 * long a step lasts and how it ends, then what the item does on arrival. For an item that hurts,
 * hitRoll adjusts the draw, damageSteps turns the formula's result into a Damage, and wandLine
 * picks the message from the flags left in it.
 */
#include "items/throw_rules.h"

#include <algorithm>
#include <iterator>

#include "catalogue/ItemTable.h"

namespace throwrules {

namespace {

constexpr int kFixedFloorsDungeon = 70;
constexpr int kFreeCell = 0;
constexpr int kGoldShyKind = 46;
constexpr int kGoldShyCap = 99;
constexpr int kGoldCap = 999;
constexpr int kLightWand = 1406;
constexpr int kDeathWand = 1407;

// The fraction is cut off, so 7 becomes 17.
int times25(int damage) { return static_cast<int>(damage * 2.5); }

}  // namespace

bool canFly(int category) {
    return category != ItemCategory::Trap && category != ItemCategory::StairsObject &&
           category != ItemCategory::MapObject;
}

float firstStepSeconds(float baseWait) { return baseWait / 10 + 0.05f; }

float laterStepSeconds(float baseWait, double cellsFromHero) {
    return cellsFromHero <= kShownRange ? baseWait * 0.15f + 0.03f : 0.0f;
}

StepEnd afterStep(int answer, bool piercing, int category, int flightSteps) {
    // A piercing item ignores walls and the range limit; only the border ends its flight.
    if (piercing) return answer == kBorder ? StepEnd::Border : StepEnd::FlyOn;
    if (answer != kFreeCell && answer != kMapObjectMarker) {
        return category == ItemCategory::Pot ? StepEnd::BreakOnObstacle : StepEnd::DropAfterObstacle;
    }
    return flightSteps == kRangeSteps ? StepEnd::DropAfterRange : StepEnd::FlyOn;
}

float dropSeconds(StepEnd end) { return end == StepEnd::DropAfterObstacle ? 0.2f : 0.0f; }

Reach reach(int category, int itemPower) {
    if (category < 0 || category >= static_cast<int>(std::size(kReachByCategory))) return Reach::Nothing;
    const Reach r = kReachByCategory[category];
    // Food, herbs, scrolls and wands with an attack value hurt instead of working their effect.
    return r == Reach::Effect && itemPower != 0 ? Reach::Damage : r;
}

PotEnd potEnd(int itemId, bool starred) {
    if (starred) return PotEnd::Unbreakable;
    for (const PotKind& k : kPotKinds) {
        if (k.itemId == itemId) return k.end;
    }
    return PotEnd::Scatter;
}

// Dodging is taken off after the sure hit is set. Even with both bonuses 100 falls only to 50,
// still well above the 11 that misses, while a plain draw of 40 falls to -10.
int hitRoll(int roll, const HitFacts& f) {
    if (f.targetHeld || (f.heroThrew && f.sureHitCharm) || (f.heroThrew && f.dungeonId == kFixedFloorsDungeon) ||
        f.flightSteps < 0) {
        roll = kSureHit;
    }
    if (f.targetIsHero && !f.shieldBreaks) {
        if (f.evasionCharm) roll -= 20;
        if (f.floorEvasion) roll -= 30;
    }
    return roll;
}

// A plusValue of 2500 gives 250, or 99 against kind 46.
int goldDamage(int plusValue, int monsterKind) {
    const int damage = plusValue / 10;
    return std::min(damage, monsterKind == kGoldShyKind ? kGoldShyCap : kGoldCap);
}

namespace {

void wandSteps(const DamageFacts& f, Damage& d) {
    if (f.targetIsHero) d.kind = 23;
    if (f.itemId == f.element1) {
        d.kind = 11;
        d.times25 = true;
    }
    // Only a kind still at 6 is replaced, so the hero's 23 and the weak element's 11 stay.
    if (f.element2 == kLightWand && f.itemId == kDeathWand) {
        d.lightBonus = 2;
        if (d.kind == 6) d.kind = 13;
    } else if (f.element2 != kLightWand && f.itemId == kLightWand) {
        d.lightBonus = 1;
        if (d.kind == 6) d.kind = 12;
    }
}

}  // namespace

Damage damageSteps(const DamageFacts& f, int formula) {
    Damage d;
    d.amount = formula;
    if (f.itemId == ItemId::Gold) d.amount = goldDamage(f.plusValue, f.monsterKind);
    d.halved = f.shieldHalves;
    if (f.itemId == f.element2) {
        d.amount = 0;
        if (f.targetIsFriend) d.halved = true;
        else d.levelUp = true;
    } else if (f.category == ItemCategory::Wand) {
        wandSteps(f, d);
    }
    // The order matters because each step cuts fractions: 15 is halved to 7, then raised to 17.
    // Both bonuses together turn 10 into 25 and then 62.
    if (d.halved) d.amount /= 2;
    if (d.times25) d.amount = times25(d.amount);
    if (d.lightBonus != 0) d.amount = times25(d.amount);
    d.deathChance = f.itemId == kDeathWand && !f.targetIsThrower && !f.targetIsFriend && f.resistRank == 0;
    if (f.category == ItemCategory::Shield) d.amount = f.itemPower;
    d.amount = std::max(0, d.amount);
    return d;
}

// With 200 hit points a value of 30 is capped at 10; below 20 hit points it is still 1.
int regainAmount(int value, int maxHitPoints) { return std::max(1, std::min(value, maxHitPoints / 20)); }

WandLine wandLine(const Damage& d) {
    if (d.levelUp) return WandLine::None;
    if (d.times25) return WandLine::Weak;
    if (d.halved) return WandLine::Resisted;
    if (d.lightBonus == 1) return WandLine::Light;
    if (d.lightBonus == 2) return WandLine::BrightLight;
    return WandLine::Plain;
}

int drainedAttack(int attack, bool isFriend) {
    // A friend loses one point, others about a third: 10 becomes 6.
    const int after = isFriend ? attack - 1 : static_cast<int>(attack * 0.66);
    return std::max(0, after);
}

}  // namespace throwrules

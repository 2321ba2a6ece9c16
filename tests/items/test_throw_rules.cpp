// The rules of a throw over plain data: the flight's delays at the three
// speeds, how a step ends, what the item does to the unit it reaches, the hit
// roll with the hero's evasion, and the damage steps of a thrown item.

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

#include "catalogue/ItemTable.h"
#include "items/throw_rules.h"

namespace {

using namespace throwrules;

// A throw's rules are checked one stage at a time, in the order a throw meets them: the delays of
// the flight, the end of a step, what the item does on arrival, the hit roll and the damage. The
// functions take plain values and small structs of facts, so no scene is needed. Rolls are
// arguments too, and where a chance matters the test runs through all of 0 to 99 and counts.
// Delays are compared as whole frames at 60 a second, rounded, which keeps float noise out of the
// expected numbers.
int frames(float seconds) { return static_cast<int>(std::lround(seconds * 60.0f)); }

// The blast waits 12 frames more than the base time: 0.6 seconds are 36 frames, which makes 48.
// The delay for a pot's contents is the same at all three speeds.
TEST(ThrowRules, TheFlightsDelaysAtTheThreeSpeeds) {
    struct Case {
        float base;
        int first, near, far, pot, blast;
    };
    constexpr Case cases[] = {
        {0.6f, 7, 7, 0, 6, 48},
        {0.4f, 5, 5, 0, 6, 36},
        {0.2f, 4, 4, 0, 6, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(frames(firstStepSeconds(c.base)), c.first);
        EXPECT_EQ(frames(laterStepSeconds(c.base, 4.0)), c.near) << "four cells away is still watched";
        // Just past four cells the delay falls to nothing, so the distance is checked on both
        // sides of that edge.
        EXPECT_EQ(frames(laterStepSeconds(c.base, 4.01)), c.far);
        EXPECT_EQ(frames(kContentSeconds), c.pot);
        EXPECT_EQ(frames(blastDelay(c.base)), c.blast);
    }
    // Only an obstacle holds up the drop; at the end of the range the item falls at once.
    EXPECT_EQ(frames(dropSeconds(StepEnd::DropAfterObstacle)), 12);
    EXPECT_EQ(frames(dropSeconds(StepEnd::DropAfterRange)), 0);
}

// The range is ten cells, so the count of 11 is the first that ends a flight. A cannon shot starts
// counting at -99 and is still at -59 after 40 steps. Piercing passes over walls and range alike,
// which leaves the border, answer 1, as the one thing here that stops it.
TEST(ThrowRules, AStepEndsOnTheBorderAnObstacleOrTheRangesEnd) {
    struct Case {
        const char* name;
        int answer;
        bool piercing;
        int category;
        int steps;
        StepEnd end;
    };
    constexpr Case cases[] = {
        {"free cell", 0, false, ItemCategory::Food, 5, StepEnd::FlyOn},
        {"a map object's marker lets it by", 248, false, ItemCategory::Food, 5, StepEnd::FlyOn},
        {"a wall drops it", 2, false, ItemCategory::Food, 5, StepEnd::DropAfterObstacle},
        {"a wall breaks a pot", 2, false, ItemCategory::Pot, 5, StepEnd::BreakOnObstacle},
        {"ten cells flown", 0, false, ItemCategory::Weapon, 11, StepEnd::DropAfterRange},
        {"a cannon shot never reaches the range", 0, false, ItemCategory::Pot, -99 + 40, StepEnd::FlyOn},
        {"piercing through a wall", 2, true, ItemCategory::Arrow, 5, StepEnd::FlyOn},
        {"piercing past ten cells", 0, true, ItemCategory::Arrow, 11, StepEnd::FlyOn},
        {"piercing at the border", 1, true, ItemCategory::Arrow, 20, StepEnd::Border},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(afterStep(c.answer, c.piercing, c.category, c.steps), c.end) << c.name;
    }
}

// A power above 0 turns food or a wand from an effect into damage, as the rows with 12 and 3 show.
// The category 99 lies beyond the table's 14 entries and has to come back as Nothing.
TEST(ThrowRules, WhatTheItemDoesByCategoryAndPotKind) {
    struct Case {
        int category, power;
        Reach reach;
    };
    constexpr Case cases[] = {
        {ItemCategory::Food, 0, Reach::Effect},     {ItemCategory::Herb, 0, Reach::Effect},
        {ItemCategory::Scroll, 0, Reach::Effect},   {ItemCategory::Wand, 0, Reach::Effect},
        {ItemCategory::Wand, 12, Reach::Damage},    {ItemCategory::Food, 3, Reach::Damage},
        {ItemCategory::Weapon, 0, Reach::Damage},   {ItemCategory::Shield, 0, Reach::Damage},
        {ItemCategory::Accessory, 0, Reach::Damage}, {ItemCategory::Arrow, 0, Reach::Damage},
        {ItemCategory::Trap, 0, Reach::Nothing},    {ItemCategory::Pot, 0, Reach::Pot},
        {ItemCategory::StairsObject, 0, Reach::Nothing}, {ItemCategory::MapObject, 0, Reach::Nothing},
        {ItemCategory::Valuable, 0, Reach::Damage}, {99, 0, Reach::Nothing},
    };
    for (const Case& c : cases) EXPECT_EQ(reach(c.category, c.power), c.reach) << c.category << " " << c.power;
    EXPECT_EQ(std::size(kReachByCategory), 14u);
    for (int category : {9, 11, 12}) EXPECT_FALSE(canFly(category));
    EXPECT_TRUE(canFly(ItemCategory::Pot));

    EXPECT_EQ(potEnd(2003, false), PotEnd::Explodes);
    EXPECT_EQ(potEnd(2004, false), PotEnd::Unbreakable);
    EXPECT_EQ(potEnd(2013, false), PotEnd::LeavesTrap);
    EXPECT_EQ(potEnd(2014, false), PotEnd::ReleasesMonsters);
    // 2001 has no special end of its own, so it falls through to scattering its contents.
    EXPECT_EQ(potEnd(2001, false), PotEnd::Scatter);
    EXPECT_EQ(potEnd(2003, true), PotEnd::Unbreakable) << "a star keeps any pot whole";
    EXPECT_EQ(std::size(kPotKinds), 4u);
}

TEST(ThrowRules, TheHitRollsSureHitsAndTheHerosEvasion) {
    struct Case {
        const char* name;
        HitFacts facts;
        int misses;  // rolls of 0..99 that miss
    };
    // Each set of facts is copied from an earlier one and changed in one field. A change to
    // monsterAtHero or both therefore carries on into the cases built from it.
    HitFacts monsterAtHero;
    monsterAtHero.targetIsHero = true;
    HitFacts charm = monsterAtHero;
    charm.evasionCharm = true;
    HitFacts floor = monsterAtHero;
    floor.floorEvasion = true;
    HitFacts both = charm;
    both.floorEvasion = true;
    // This set has the charm and the floor's evasion as well, so a result of 12 shows that the
    // breaking shield cancels both.
    HitFacts shield = both;
    shield.shieldBreaks = true;
    HitFacts heldHero = both;
    heldHero.targetHeld = true;
    HitFacts heroThrow;
    heroThrow.heroThrew = true;
    HitFacts heroCharm = heroThrow;
    heroCharm.sureHitCharm = true;
    HitFacts monsterCharm;
    monsterCharm.sureHitCharm = true;
    HitFacts quest = heroThrow;
    quest.dungeonId = 70;
    HitFacts monsterQuest;
    monsterQuest.dungeonId = 70;
    HitFacts cannon = heroThrow;
    // A count still far below zero is what marks a cannon shot, and such a shot cannot miss.
    cannon.flightSteps = -98;
    HitFacts sleeper = heroThrow;
    sleeper.targetHeld = true;
    // The misses add up: 12 for a throw, 20 more for the charm and 30 more for the floor, 62
    // together. Being held outweighs all of it and gives 0.
    const Case cases[] = {
        {"a plain throw", HitFacts{}, 12},
        {"at the hero", monsterAtHero, 12},
        {"the evasion charm", charm, 32},
        {"the floor's evasion", floor, 42},
        {"both", both, 62},
        {"a breaking shield gives no evasion", shield, 12},
        {"a held hero is hit, evasion or not", heldHero, 0},
        {"the hero's throw", heroThrow, 12},
        {"the hero's sure-hit charm", heroCharm, 0},
        {"a monster's charm counts for nothing", monsterCharm, 12},
        {"the quest dungeon, the hero's throws", quest, 0},
        {"the quest dungeon, a monster's", monsterQuest, 12},
        {"a cannon shot", cannon, 0},
        {"a sleeper", sleeper, 0},
    };
    for (const Case& c : cases) {
        int missed = 0;
        // Each roll from 0 to 99 is tried once, so the count is the chance of a miss in percent.
        for (int roll = 0; roll < 100; ++roll) missed += misses(hitRoll(roll, c.facts)) ? 1 : 0;
        EXPECT_EQ(missed, c.misses) << c.name;
    }
}

// The arguments are whether the hero threw, whether it missed, and how many attacks are playing. A
// miss normally leaves the spending to the landing; with a count of 0 the landing spends nothing,
// so the roll has to, or the action would never be spent.
TEST(ThrowRules, OneActionPerThrowWhereverItEnds) {
    EXPECT_FALSE(spendsAtRoll(true, false, 0)) << "the hero's throw spends nothing here";
    EXPECT_TRUE(spendsAtRoll(false, false, 3)) << "a hit spends at the roll";
    EXPECT_FALSE(spendsAtRoll(false, true, 3)) << "a miss spends where it lands";
    EXPECT_TRUE(spendsAtRoll(false, true, 0)) << "no attack playing: the landing spends nothing";
}

TEST(ThrowRules, TheDamageSteps) {
    struct Case {
        const char* name;
        DamageFacts facts;
        int formula;
        int amount;
        int kind;
        WandLine line;
    };
    auto wand = [](int id) {
        DamageFacts f;
        f.itemId = id;
        f.category = ItemCategory::Wand;
        return f;
    };
    DamageFacts weapon;
    weapon.itemId = 1000;
    weapon.category = ItemCategory::Weapon;
    DamageFacts gold;
    gold.itemId = ItemId::Gold;
    gold.category = ItemCategory::Valuable;
    // For gold, plusValue is the amount thrown and a tenth of it is dealt. 12345 would give 1234
    // and is cut to 999, or to 99 against kind 46, while 259 gives 25 with the rest dropped.
    gold.plusValue = 12345;
    DamageFacts goldShy = gold;
    goldShy.monsterKind = 46;
    DamageFacts smallGold = gold;
    smallGold.plusValue = 259;
    DamageFacts shield;
    shield.itemId = 1600;
    shield.category = ItemCategory::Shield;
    // A thrown shield ignores the formula: 40 goes in, but its power of 3 is dealt.
    shield.itemPower = 3;
    DamageFacts ownElement = wand(1410);
    // An element2 equal to the wand's id means the wand does no damage. A monster goes up a level
    // from it, while a friend only resists, which the two checks after the loop tell apart.
    ownElement.element2 = 1410;
    DamageFacts friendsElement = ownElement;
    friendsElement.targetIsFriend = true;
    DamageFacts weak = wand(1411);
    // A match in element1 multiplies the damage by 2.5 and drops the fraction, so 11 becomes 27.
    weak.element1 = 1411;
    DamageFacts halved = weapon;
    halved.shieldHalves = true;
    DamageFacts light = wand(1406);
    DamageFacts lightOnLight = wand(1406);
    lightOnLight.element2 = 1406;
    DamageFacts deathOnLight = wand(1407);
    deathOnLight.element2 = 1406;
    DamageFacts atHero = wand(1410);
    atHero.targetIsHero = true;
    // This set fixes the order of the steps. Halving first gives 11 to 5 and then 12; multiplying
    // first would give 27 and then 13.
    DamageFacts weakAndHalved = weak;
    weakAndHalved.shieldHalves = true;
    const Case cases[] = {
        {"the formula", weapon, 17, 17, 6, WandLine::Plain},
        {"below zero is none", weapon, -4, 0, 6, WandLine::Plain},
        {"gold at most 999", gold, 17, 999, 6, WandLine::Plain},
        {"gold at most 99 against kind 46", goldShy, 17, 99, 6, WandLine::Plain},
        {"gold a tenth", smallGold, 17, 25, 6, WandLine::Plain},
        {"a shield deals its power", shield, 40, 3, 6, WandLine::Plain},
        {"its own element raises it", ownElement, 20, 0, 6, WandLine::None},
        {"a friend's own element", friendsElement, 20, 0, 6, WandLine::Resisted},
        {"its weak element", weak, 11, 27, 11, WandLine::Weak},
        {"the hero's shield halves", halved, 11, 5, 6, WandLine::Resisted},
        {"halved then times 2.5", weakAndHalved, 11, 12, 11, WandLine::Weak},
        {"light", light, 10, 25, 12, WandLine::Light},
        {"light on a light monster raises it", lightOnLight, 10, 0, 6, WandLine::None},
        {"the death wand on a light monster", deathOnLight, 10, 25, 13, WandLine::BrightLight},
        {"a wand at the hero", atHero, 10, 10, 23, WandLine::Plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Damage d = damageSteps(c.facts, c.formula);
        EXPECT_EQ(d.amount, c.amount);
        EXPECT_EQ(d.kind, c.kind);
        EXPECT_EQ(wandLine(d), c.line);
    }
    EXPECT_TRUE(damageSteps(ownElement, 20).levelUp);
    EXPECT_FALSE(damageSteps(friendsElement, 20).levelUp);
}

TEST(ThrowRules, TheInstantDeathWandsChanceAndTheRegain) {
    DamageFacts death;
    death.itemId = 1407;
    death.category = ItemCategory::Wand;
    // damageSteps only says that the chance exists; the roll itself is a separate call to
    // killsOutright, which 75 of the 100 rolls pass.
    EXPECT_TRUE(damageSteps(death, 5).deathChance);
    DamageFacts resists = death;
    resists.resistRank = 1;
    DamageFacts friendly = death;
    friendly.targetIsFriend = true;
    DamageFacts self = death;
    self.targetIsThrower = true;
    // Each of the three reasons is set alone, so any one of them has to be enough to rule the
    // chance out.
    for (const DamageFacts& f : {resists, friendly, self}) EXPECT_FALSE(damageSteps(f, 5).deathChance);
    int kills = 0;
    for (int roll = 0; roll < 100; ++roll) kills += killsOutright(roll) ? 1 : 0;
    EXPECT_EQ(kills, 75);

    // The regain is a twentieth of the second number, but no more than the first and at least 1:
    // 200 gives 10, a first number of 4 holds it to 4, and 15 would round down to 0 but gives 1.
    EXPECT_EQ(regainAmount(30, 200), 10) << "a twentieth of the most";
    EXPECT_EQ(regainAmount(4, 200), 4);
    EXPECT_EQ(regainAmount(30, 15), 1) << "at least one";
    EXPECT_EQ(drainedAttack(10, false), 6);
    EXPECT_EQ(drainedAttack(10, true), 9);
    // An attack of 0 stays at 0 and does not turn negative.
    EXPECT_EQ(drainedAttack(0, true), 0);
}

}  // namespace

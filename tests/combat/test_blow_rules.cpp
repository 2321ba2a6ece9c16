// The plain rules of a blow: the damage formula with its single-precision
// steps, the chance checks, the hit roll with every adjustment, the
// after-effects of the hero's weapon, the DamageKind table and the frame
// counts of an attack.

#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "combat/combat_rules.h"
#include "scene/TurnRules.h"

namespace {

using combat::DamageInputs;

// A roll that answers from a script and records every n it was asked for.
struct Script {
    explicit Script(std::vector<int> a) : answers(std::move(a)) {}
    std::vector<int> answers;
    std::vector<int> asked;
    size_t next = 0;
    // The returned function keeps a pointer to this Script, so the Script must stay alive and in
    // place while the roll is used. Once the answers run out it gives 0, but the request is still
    // recorded.
    combat::Roll fn() {
        return [this](int n) {
            asked.push_back(n);
            const int a = next < answers.size() ? answers[next++] : 0;
            // Answers wrap into 0 to n - 1: 60 asked out of 100 remains 60. An n of 0 or less
            // gives 0 instead of dividing by zero.
            return n > 0 ? a % n : 0;
        };
    }
};

int calc(const DamageInputs& in, int r = 0) {
    Script s{{r}};
    return combat::damageCalc(in, s.fn());
}

// First row traced: 20 x (0 + 1 + 8) / 16 is 11, defence 5 brings it to 9, and the spread adds 0
// or 1 by the roll, hence 9 and 10. The floors of 1 and, for a critical, 5 hold however strong the
// defence, and town gives 0 even for a critical.
TEST(DamageFormula, TableOfCases) {
    struct Case {
        const char* what;
        DamageInputs in;
        int roll;
        int expected;
    };
    // X = L (W + S + 8) / 16 before the steps.
    const Case cases[] = {
        {"monster vs defence 5, low roll", {20, 0, 1, false, 5}, 0, 9},
        {"monster vs defence 5, high roll", {20, 0, 1, false, 5}, 1, 10},
        // X 5 critical: 5 x 1.8f rounds to 9 in single precision, 8 widened.
        {"critical X 5", {16, 0, -3, true, 0}, 0, 9},
        // X 20: 20 x 0.9f is 18 in single precision, 17 widened; R 3.
        {"0.9 step at X 20", {16, 12, 0, false, 0}, 0, 18},
        // X 243 at E -1: 249 with the single-precision base, 250 with 0.972.
        {"negative defence", {16, 235, 0, false, -1}, 0, 224},
        {"tiny blow becomes 1", {1, 0, 1, false, 50}, 0, 1},
        {"critical never below 5", {1, 0, 1, true, 50}, 0, 5},
        {"critical 5 under accessory 1707", {100, 0, 100, true, 0, true}, 0, 5},
        {"accessory 1707", {100, 0, 100, false, 0, true}, 0, 1},
        {"town", {100, 0, 100, true, 0, false, true}, 0, 0},
        {"spread capped at 20", {200, 100, 100, false, 0}, 19, 2340 + 19},
    };
    // The last row gives 200 x 208 / 16 = 2600, then 2340 after the 0.9 step; the highest roll of
    // a spread of 20 adds 19.
    for (const Case& c : cases) EXPECT_EQ(calc(c.in, c.roll), c.expected) << c.what;
}

// 0.9f and 1.8f lie just below the decimal values, so 5 x 1.8f is 9 only if the product is rounded
// back to float; held in double it stays under 9 and is cut to 8. Rewriting these steps in double
// changes damage by one.
TEST(DamageFormula, SinglePrecisionSteps) {
    EXPECT_EQ(combat::criticalStep(5), 9) << "a product widened to double gives 8";
    EXPECT_EQ(combat::lateStep(20), 18) << "a product widened to double gives 17";
    EXPECT_EQ(combat::lateStep(10), 10) << "only above 10";
    EXPECT_EQ(combat::defenceStep(243, -1), 249) << "the double 0.972 gives 250";
    EXPECT_EQ(combat::defenceStep(11, 5), 9);
    EXPECT_EQ(combat::defenceStep(100, 0), 100);
}

// The bound is a fifth of the stepped damage, cut down and held between 2 and 20: 9 gives 1,
// raised to 2; 54 gives 10; 2340 gives 468, held at 20.
TEST(DamageFormula, SpreadDrawsOnceWithItsBounds) {
    const struct {
        DamageInputs in;
        int spread;
    } cases[] = {
        {{20, 0, 1, false, 5}, 2},           // X 9 -> R 1 raised to 2
        {{16, 52, 0, false, 0}, 10},         // X 60 x 0.9 = 54 -> R 10
        {{200, 100, 100, false, 0}, 20},     // capped
    };
    for (const auto& c : cases) {
        Script s{{0}};
        combat::damageCalc(c.in, s.fn());
        // Stops before asked[0] is read if no draw was made, and fails if damageCalc draws twice
        // even though the damage might still be right.
        ASSERT_EQ(s.asked.size(), 1u);
        EXPECT_EQ(s.asked[0], c.spread);
    }
}

// A roll equal to the sum still succeeds, so a sum of 20 wins on 0 to 20.
TEST(AbilityChecks, PercentSucceedsOneMoreInAHundred) {
    // Two slots of 1412 (10 each) sum 20 and succeed on 21 of the 100 rolls.
    combat::AbilitySums sums = combat::sumAbilities({1412, 1412}, [](int) { return 10; });
    EXPECT_EQ(sums[1412], 20);
    int hits = 0;
    for (int r = 0; r < 100; ++r) {
        Script s{{r}};
        if (combat::abiCheck(sums[1412], s.fn()) != 0) ++hits;
    }
    EXPECT_EQ(hits, 21);
}

// The cap is the second number / 20: 200 allows 10, so 5 passes; 60 allows 3; 10 allows 0, which
// is raised to 1.
TEST(AbilityChecks, HealCappedAtATwentiethAndAtLeastOne) {
    EXPECT_EQ(combat::abilityHeal(5, 200), 5);
    EXPECT_EQ(combat::abilityHeal(5, 60), 3);
    EXPECT_EQ(combat::abilityHeal(5, 10), 1);
}

combat::HitInputs monsterOnHero() {
    combat::HitInputs in;
    in.hitRate = 50;
    in.defenderIsPlayer = true;
    return in;
}

// A blow lands when the adjusted roll is below the hit rate, so 49 hits at rate 50 and 60 misses.
// The adjustments move the roll and not the rate, which is why the table checks the roll as well
// as the result.
TEST(HitRoll, Adjustments) {
    struct Case {
        const char* what;
        combat::HitInputs in;
        std::vector<int> rolls;
        int roll;
        bool hit;
    };
    std::vector<Case> cases;
    cases.push_back({"plain miss", monsterOnHero(), {60}, 60, false});
    cases.push_back({"plain hit", monsterOnHero(), {49}, 49, true});
    {
        auto in = monsterOnHero();
        in.flag1708 = true;
        in.floorEvasion = true;
        cases.push_back({"evasion accessory and floor", in, {10}, 60, false});
    }
    {
        auto in = monsterOnHero();
        in.flag1708 = true;
        in.shieldWorn = true;
        in.shieldBreaks = true;
        cases.push_back({"breaking shield skips evasion", in, {10}, 10, true});
    }
    {
        auto in = monsterOnHero();
        in.specialKind = 20;
        // The second draw decides the dodge: at 19 it succeeds and forces the roll to 99, at 20
        // the first draw stands.
        cases.push_back({"dodge", in, {0, 19}, 99, false});
        cases.push_back({"no dodge", in, {0, 20}, 0, true});
    }
    {
        auto in = monsterOnHero();
        // The draw of 99 would miss at rate 50; each state by itself forces the roll to 0. The
        // flags are cleared in turn so that no case leans on the one before.
        in.asleep = true;
        cases.push_back({"asleep always hit", in, {99}, 0, true});
        in.asleep = false;
        in.paralysed = true;
        cases.push_back({"paralysed always hit", in, {99}, 0, true});
        in.paralysed = false;
        in.critical = true;
        cases.push_back({"critical always hits", in, {99}, 0, true});
    }
    {
        auto in = monsterOnHero();
        in.hitKind = 9;
        cases.push_back({"sure hit kind 9", in, {99}, 0, true});
        in.hitKind = 0;
        in.dungeonId = 70;
        cases.push_back({"dungeon 70", in, {99}, 0, true});
    }
    {
        combat::HitInputs in;
        in.hitRate = 8;
        in.attackerIsPlayer = true;
        // A dodge leaves 99, but the matching element brings the roll down to 7, under the rate of
        // 8, and 1406 takes 2 more, giving 5. With no dodge both take 2 from a roll of 0, so it
        // ends at -4; from 3 it ends at -1.
        in.element1 = 1401;
        in.weaponHasElement = true;
        in.specialKind = 20;
        cases.push_back({"element cancels a dodge", in, {0, 0}, 7, true});
        in.weapon1406 = true;
        cases.push_back({"element and type after a dodge", in, {0, 5}, 5, true});
        cases.push_back({"below 0 without a dodge", in, {0, 50}, -4, true});
        in.hitRate = 1;
        cases.push_back({"any hit rate hits below 0", in, {3, 50}, -1, true});
    }
    for (const Case& c : cases) {
        Script s{c.rolls};
        const combat::HitOutcome out = combat::resolveHit(c.in, s.fn());
        EXPECT_EQ(out.roll, c.roll) << c.what;
        EXPECT_EQ(out.hit, c.hit) << c.what;
    }
}

TEST(HitRoll, OnlyTheHerosWeaponOfTheObjectsElementBreaksItAtOnce) {
    struct Case {
        const char* what;
        bool attackerIsPlayer;
        int element1;
        bool weaponHasElement;
        bool breaks;
    };
    const Case cases[] = {
        {"the hero's weapon of the object's element", true, 1426, true, true},
        {"a weapon without that element", true, 1426, false, false},
        {"another element", true, 1401, true, false},
        {"a monster's blow", false, 1426, true, false},
    };
    for (const Case& c : cases) {
        combat::HitInputs in;
        // Rate 100 makes every case land, so only attacker, element and weapon decide whether the
        // object breaks.
        in.hitRate = 100;
        in.fixture = true;
        in.attackerIsPlayer = c.attackerIsPlayer;
        in.element1 = c.element1;
        in.weaponHasElement = c.weaponHasElement;
        Script s{{50}};
        const combat::HitOutcome out = combat::resolveHit(in, s.fn());
        EXPECT_EQ(out.breakOnThisHit, c.breaks) << c.what;
        EXPECT_TRUE(out.hit) << c.what;
    }
}

TEST(HitRoll, SureHitsThawAndWakeButLeaveParalysis) {
    auto in = monsterOnHero();
    in.frozen = true;
    in.asleep = true;
    in.paralysed = true;
    Script s{{90}};
    const auto out = combat::resolveHit(in, s.fn());
    EXPECT_TRUE(out.thaw);
    EXPECT_TRUE(out.wake);
    EXPECT_TRUE(out.hit);
}

TEST(HitRoll, WeaponAbilitiesRolledOnceEachInOrder) {
    combat::HitInputs in;
    in.hitRate = 100;
    in.attackerIsPlayer = true;
    // The order of the rolls is fixed by resolveHit() and not by the slots: 1432 stands first here
    // yet is rolled last. A failed roll sets the sum to 0: 3 against 2 loses 1407, 26 against 25
    // loses 1432, while 20 against 20 keeps 1412.
    in.slotIds = {1432, 1412, 1412, 1425, 1437, 1419, 1407};
    in.percentOf = [](int id) { return id == 1412 ? 10 : id == 1432 ? 25 : id == 1407 ? 2 : 100; };
    in.areaEffect = true;
    // roll, then 1412 (sum 20), 1407, 1419, 1432; 1425 and 1437 are not rolled.
    Script s{{0, 20, 3, 0, 26}};
    const auto out = combat::resolveHit(in, s.fn());
    EXPECT_EQ(s.asked, (std::vector<int>{100, 100, 100, 100, 100}));
    EXPECT_EQ(out.sums[1412], 20);
    EXPECT_EQ(out.sums[1407], 0);
    // Its roll of 0 would have won; the draw is made even so, and the later rolls keep their
    // places.
    EXPECT_EQ(out.sums[1419], 0) << "never during an area effect";
    EXPECT_EQ(out.sums[1432], 0);
    EXPECT_EQ(out.sums[1437], 100);
    EXPECT_TRUE(out.halveHero);
}

TEST(HitRoll, TypeBonusesAndHitKinds) {
    combat::HitInputs in;
    in.hitRate = 100;
    in.attackerIsPlayer = true;
    // Both weapon values stay set throughout. With element2 at 1406 the 1407 side wins: bonus 2,
    // kind 13, roll untouched. Without it 1406 applies: bonus 1, kind 12 and 2 off the roll. Kind
    // 17 is no ordinary blow and gets neither.
    in.element2 = 1406;
    in.weapon1407 = 2;
    in.weapon1406 = true;
    Script s{{50}};
    auto out = combat::resolveHit(in, s.fn());
    EXPECT_EQ(out.typeBonus, 2);
    EXPECT_EQ(out.hitKind, 13);
    EXPECT_EQ(out.roll, 50);

    in.element2 = 0;
    Script s2{{50}};
    out = combat::resolveHit(in, s2.fn());
    EXPECT_EQ(out.typeBonus, 1);
    EXPECT_EQ(out.hitKind, 12);
    EXPECT_EQ(out.roll, 48);

    in.hitKind = 17;
    Script s3{{99}};
    out = combat::resolveHit(in, s3.fn());
    EXPECT_EQ(out.typeBonus, 0) << "weapon abilities only on ordinary blows";
    EXPECT_EQ(out.flatDamage, 100);
    EXPECT_TRUE(out.hit);
}

// The first flag multiplies by 1.6 and a type bonus by 1.2: 10 becomes 16, then 19.2 cut to 19,
// and the flat 10 is added last for 29. 900 would reach 1540 and is held at 999; the last flag
// gives 999 whatever the damage.
TEST(HitDamage, BonusesAndTheCap) {
    EXPECT_EQ(combat::bonusDamage(10, true, 0, 0, false), 16);
    EXPECT_EQ(combat::bonusDamage(10, false, 1, 0, false), 12);
    EXPECT_EQ(combat::bonusDamage(10, true, 2, 10, false), 29);
    EXPECT_EQ(combat::bonusDamage(900, true, 0, 100, false), 999);
    EXPECT_EQ(combat::bonusDamage(3, false, 0, 0, true), 999);
}

// The items are compared as a list, so the order of the effects counts. 1428 is in none of the
// expected lists although its sum is set.
TEST(AfterEffects, OrderAndExclusions) {
    combat::AbilitySums sums;
    for (int id : {1412, 1411, 1433, 1410, 1414, 1416, 1430, 1431, 1427, 1428, 1432}) sums[id] = 100;
    combat::AfterEffectInputs in;
    in.unitLevel = 8;
    auto fx = combat::afterLiving(sums, 2, in);
    EXPECT_EQ(fx.items, (std::vector<int>{1412, 1411, 1433, 1410, 1414, 1416, 1430, 1431, 1427, 1432}));
    EXPECT_EQ(fx.newLevel, 0);

    sums[1414] = 300;  // +2 levels, capped at 9
    in.specialSeal = 2;
    in.shield1416 = true;
    fx = combat::afterLiving(sums, 1, in);
    EXPECT_EQ(fx.items, (std::vector<int>{1412, 1411, 1433, 1414, 1431, 1427, 1432}));
    EXPECT_EQ(fx.newLevel, 9);
    EXPECT_TRUE(fx.shieldStopped1416);

    sums[1419] = 20;
    // 1419 comes alone though the other sums are still set, and a second argument of 0 yields
    // nothing at all.
    fx = combat::afterLiving(sums, 5, in);
    EXPECT_EQ(fx.items, (std::vector<int>{1419}));
    EXPECT_TRUE(combat::afterLiving(sums, 0, in).items.empty());
}

TEST(AfterEffects, SplittingFoeOnACoinFlip) {
    combat::AbilitySums sums;
    combat::AfterEffectInputs in;
    in.specialKind = 29;
    // No ability sum is set, so 1416 comes from kind 29 and the coin; a seal of 1 stops both the
    // effect and the asking.
    in.coinFlip = true;
    auto fx = combat::afterLiving(sums, 5, in);
    EXPECT_TRUE(fx.askCoin);
    EXPECT_EQ(fx.items, (std::vector<int>{1416}));
    in.specialSeal = 1;
    fx = combat::afterLiving(sums, 5, in);
    EXPECT_FALSE(fx.askCoin);
    EXPECT_TRUE(fx.items.empty());
}

TEST(DamageKinds, Table) {
    const struct {
        int kind;
        const char* sound;
        int popup;
        int height;
    } rows[] = {
        {0, "se_hit_3.wav", 0, 50},   {1, "se_damage_10.wav", 0, 50}, {2, "", 8, 20},
        {3, "", 9, 20},               {4, "se_hit_2.wav", 0, 50},     {11, "", 14, 50},
        {12, "se_hit_4.wav", 1406, 50}, {13, "se_hit_4.wav", 1407, 50}, {15, "se_life_up.wav", 6, 20},
        {18, "se_smoke.wav", -1, 50}, {21, "se_tukon.wav", 0, 50},    {22, "", 0, 50},
        {99, "", 0, 50},
    };
    for (const auto& r : rows) {
        const auto row = combat::damageKindRow(r.kind);
        EXPECT_STREQ(row.sound, r.sound) << r.kind;
        EXPECT_EQ(row.popupKind, r.popup) << r.kind;
        EXPECT_EQ(row.height, r.height) << r.kind;
    }
}

TEST(AttackTiming, BySpeedOption) {
    const struct {
        int speed;
        int frames, hit, close;
    } rows[] = {{0, 15, 10, 20}, {1, 13, 9, 18}, {2, 11, 8, 16}};
    for (const auto& r : rows) {
        // The step frames come from the turn rules, so a change to the game speeds shows up here
        // too. In the expected rows close is twice hit.
        const auto t = combat::attackTiming(turnrules::gameSpeed(r.speed).stepFrames, r.speed);
        EXPECT_EQ(t.frames, r.frames) << r.speed;
        EXPECT_EQ(t.hit, r.hit) << r.speed;
        EXPECT_EQ(t.close, r.close) << r.speed;
    }
}

}  // namespace

namespace {

// The breath's line over every offset of a 25 x 25 window: the eight exact
// lines only, decided from whole cells (a truncated angle once lost 45 degrees
// to 44), and the walk meets every target on one.
TEST(BreathLine, EveryOffsetOfTheWindow) {
    const auto never = [](const TilePos&) { return false; };
    int lines = 0;
    for (int dy = -12; dy <= 12; ++dy) {
        for (int dx = -12; dx <= 12; ++dx) {
            const bool straight = dx == 0 || dy == 0 || dx == dy || dx == -dy;
            // The offset 0, 0 counts as straight and gets a direction, but lineClear() still
            // refuses it.
            const int dir = combat::lineDirection(dx, dy);
            EXPECT_EQ(dir != 0, straight) << dx << "," << dy;
            if (dir == 0) continue;
            const TilePos from(30, 30);
            const TilePos to(30.0f + static_cast<float>(dx), 30.0f + static_cast<float>(dy));
            const bool met = combat::lineClear(from, to, dir, never);
            EXPECT_EQ(met, dx != 0 || dy != 0) << dx << "," << dy << ": the own cell is never a line";
            if (met) ++lines;
        }
    }
    EXPECT_EQ(lines, 8 * 12);
    // Directions run clockwise with y growing downwards: 3 up right, 4 right, 5 down right, 7 down
    // left, 8 left.
    EXPECT_EQ(combat::lineDirection(5, 0), 4);
    EXPECT_EQ(combat::lineDirection(-3, 0), 8) << "straight to the left";
    EXPECT_EQ(combat::lineDirection(2, -2), 3);
    EXPECT_EQ(combat::lineDirection(-4, 4), 7);
    EXPECT_EQ(combat::lineDirection(2, 1), 0) << "a knight's move";
}

// The wall at (33, 30) blocks a target behind it, not one before it, and the diagonal to (33, 33)
// passes (31, 31) and (32, 32) without touching it.
TEST(BreathLine, AWallBeforeTheTargetStopsIt) {
    const TilePos wall(33, 30);
    const auto blocked = [&](const TilePos& c) { return c == wall; };
    EXPECT_FALSE(combat::lineClear({30, 30}, {35, 30}, 4, blocked));
    EXPECT_TRUE(combat::lineClear({30, 30}, {32, 30}, 4, blocked));
    EXPECT_TRUE(combat::lineClear({30, 30}, {33, 33}, 5, blocked));
}

// The special a monster's blow carries, at the edges of each chance: an off
// by one in a threshold, a sealed or charged attacker given its special, or
// a special chosen at range thrown away would each show here.
struct BlowSpecialCase {
    const char* name;
    int kind, seal, d, crit;
    bool paralysed;
    // The special already chosen when the blow starts, and the one it ends up with; 0 is a plain
    // blow.
    int before, expected;
};
// The chances run in two directions: kind 15 succeeds from 50 up and turns into 18 below it, while
// kinds 19 and 38 succeed up to 49 and fall back to 0. A spent thief, a full charge or a paralysed
// target outweighs the chance, as the rows with 99 or 0 show.
constexpr BlowSpecialCase kBlowSpecials[] = {
    {"thief above half steals", 15, 0, 50, 0, false, 0, 15},
    {"thief at half fails", 15, 0, 49, 0, false, 0, 18},
    {"spent thief fails", 15, 1, 99, 0, false, 0, 18},
    {"warping thief at half strikes plainly", 16, 0, 49, 0, false, 0, 0},
    {"spent dropping thief strikes plainly", 17, 1, 99, 0, false, 0, 0},
    {"failed special always", 18, 1, 0, 0, false, 0, 18},
    {"charge at half", 19, 0, 49, 0, false, 0, 19},
    {"charge above half", 19, 0, 50, 0, false, 0, 0},
    {"already charged", 19, 0, 0, 100, false, 0, 0},
    {"warp away at half", 26, 0, 49, 0, false, 0, 26},
    {"strength drain at a fifth", 22, 0, 19, 0, false, 0, 22},
    {"strength drain above a fifth", 22, 0, 20, 0, false, 0, 0},
    {"defence drain at a fifth", 24, 1, 19, 0, false, 0, 24},
    {"paralysing touch at a quarter", 31, 0, 24, 0, false, 0, 31},
    {"paralysing touch on the paralysed", 31, 0, 0, 0, true, 0, 0},
    {"paralysing touch above a quarter", 31, 0, 25, 0, false, 0, 0},
    {"bell at a third", 33, 0, 32, 0, false, 0, 33},
    {"bell above a third", 33, 0, 33, 0, false, 0, 0},
    {"double blow at half", 38, 0, 49, 0, false, 0, 38},
    {"double blow above half", 38, 0, 50, 0, false, 0, 0},
    {"thrower keeps the throw chosen at range", 2, 0, 10, 0, false, 2, 2},
};

TEST(BlowSpecials, ChancesAtTheirEdges) {
    for (const BlowSpecialCase& c : kBlowSpecials) {
        EXPECT_EQ(combat::blowSpecial(c.kind, c.seal, c.d, c.crit, c.paralysed, c.before), c.expected) << c.name;
    }
}

}  // namespace

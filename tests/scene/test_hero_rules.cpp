// The hero's upkeep as plain rules: hunger by ability, regeneration turn by
// turn, the damage floor's bite and the quake's calling rule.

#include <vector>

#include <gtest/gtest.h>

#include "scene/HeroRules.h"

namespace {

using herorules::HungerAbilities;

// The turns (1-based) on which a hit point comes back, over `turns` turns.
std::vector<int> regenTurns(int maxHitPoints, bool fast, int turns) {
    // The fraction starts at zero and lives outside the loop, because regenerate carries it from
    // turn to turn through the reference; resetting it inside the loop would restart the count
    // each turn. A turn is noted once, however many points it returns.
    std::vector<int> out;
    float fraction = 0;
    for (int t = 1; t <= turns; ++t) {
        if (herorules::regenerate(fraction, maxHitPoints, fast, false) > 0) out.push_back(t);
    }
    return out;
}

// The gaps are 14, 13, 14, 13 turns, and 4, 3, 3, 4 when fast. They are uneven because the part
// left over after a whole point counts towards the next one; dropping it would give equal gaps.
TEST(HeroRules, FifteenHitPointsComeBackOnTurns14_27_41_54AndFastOn4_7_10_14) {
    EXPECT_EQ(regenTurns(15, false, 54), (std::vector<int>{14, 27, 41, 54}));
    EXPECT_EQ(regenTurns(15, true, 14), (std::vector<int>{4, 7, 10, 14}));
}

TEST(HeroRules, ALockedSceneKeepsTheFractionForLater) {
    // 0.95 lies just under a whole point, so one more turn's share crosses it. The locked call
    // still adds that share but pays nothing, and the next unlocked call pays the point and takes
    // it off the fraction.
    float fraction = 0.95f;
    EXPECT_EQ(herorules::regenerate(fraction, 15, false, true), 0);
    EXPECT_GE(fraction, 1.0f);
    EXPECT_EQ(herorules::regenerate(fraction, 15, false, false), 1);
    EXPECT_LT(fraction, 1.0f);
}

TEST(HeroRules, HungerByAbility) {
    struct Case {
        const char* name;
        HungerAbilities a;
        int satiety;
        int expected;
    };
    auto with = [](auto set) {
        HungerAbilities a;
        set(a);
        return a;
    };
    // Double hunger is cut to one where two would jump over 100 or 1: 101 goes to 100 and 2 goes
    // to 1, while 102 lands on 100 with the full two. The last row shows that floorStops wins over
    // the abilities that add hunger.
    const Case cases[] = {
        {"plain", {}, 500, 1},
        {"none 1725", with([](HungerAbilities& a) { a.none = true; }), 500, 0},
        {"double 1704", with([](HungerAbilities& a) { a.doubled = true; }), 500, 2},
        {"double at 101 lands on 100", with([](HungerAbilities& a) { a.doubled = true; }), 101, 1},
        {"double at 102 takes 2", with([](HungerAbilities& a) { a.doubled = true; }), 102, 2},
        {"double at 2 lands on 1", with([](HungerAbilities& a) { a.doubled = true; }), 2, 1},
        {"extra 1712", with([](HungerAbilities& a) { a.extra = true; }), 500, 2},
        {"the floor stops it", with([](HungerAbilities& a) { a.floorStops = a.extra = a.doubled = true; }), 500, 0},
    };
    for (const Case& c : cases) {
        bool toggle = false;
        EXPECT_EQ(herorules::hungerAmount(c.a, c.satiety, toggle), c.expected) << c.name;
    }
}

TEST(HeroRules, EveryOtherTurnHungerAlternatesAndTheToggleOutlivesTheCall) {
    HungerAbilities a;
    a.everyOther = true;
    bool toggle = false;
    std::vector<int> taken;
    for (int n = 0; n < 4; ++n) taken.push_back(herorules::hungerAmount(a, 500, toggle));
    EXPECT_EQ(taken, (std::vector<int>{1, 0, 1, 0}));
}

TEST(HeroRules, TheStartSatietyWarnsAfter909PlainTurnsAndStarvesAfter1009) {
    HungerAbilities a;
    bool toggle = false;
    int satiety = 1009;
    int warned = 0, starving = 0, empty = 0;
    for (int t = 1; t <= 1009; ++t) {
        satiety -= herorules::hungerAmount(a, satiety, toggle);
        // The thresholds are compared for equality, which works because plain hunger takes one a
        // turn: 1009 - 909 = 100 and 1009 - 1008 = 1. Only the empty mark needs a guard to keep
        // its first turn.
        if (satiety == 100) warned = t;
        if (satiety == 1) starving = t;
        if (satiety == 0 && empty == 0) empty = t;
    }
    EXPECT_EQ(warned, 909);
    EXPECT_EQ(starving, 1008);
    EXPECT_EQ(empty, 1009);
}

TEST(HeroRules, TheDamageFloorBitesAFifthAtLeastOne) {
    // A fifth of 4 rounds down to 0 and is raised to 1, and a fifth of 57 is 11.4 and gives 11.
    EXPECT_EQ(herorules::floorDamage(4), 1);
    EXPECT_EQ(herorules::floorDamage(57), 11);
    EXPECT_EQ(herorules::floorDamage(15), 3);
}

TEST(HeroRules, TheQuakeStagesComeAtTheLimitPlus0_100_200AndEveryMoveAfter) {
    struct Case {
        int turn, stage;
        bool due;
    };
    // With the limit at 1500, stage 1 is due from 1600 and stage 2 from 1700. The last two rows
    // pair a turn with a stage one too far, so the stage passed in decides and not the turn alone.
    const Case cases[] = {
        {1499, 0, false}, {1500, 0, true}, {1599, 1, false}, {1600, 1, true}, {1699, 2, false},
        {1700, 2, true},  {1701, 3, true}, {2500, 3, true},  {1600, 2, false}, {1500, 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(herorules::quakeDue(c.turn, 1500, c.stage), c.due) << c.turn << " stage " << c.stage;
    }
}

TEST(HeroRules, AbilityFlagsOf1611AndTheAccessories) {
    EXPECT_EQ(herorules::abilityFlag(1611), 0);
    EXPECT_EQ(herorules::abilityFlag(1700), 1);
    EXPECT_EQ(herorules::abilityFlag(1727), 28);
    EXPECT_EQ(herorules::abilityFlag(1500), -1);
    std::array<bool, 33> flags{};
    flags[28] = true;
    EXPECT_TRUE(herorules::worn(flags, 1727));
    EXPECT_FALSE(herorules::worn(flags, 1726));
    // An id without an ability has to answer false instead of being used as an index into the 33
    // flags.
    EXPECT_FALSE(herorules::worn(flags, 9999));
}

}  // namespace

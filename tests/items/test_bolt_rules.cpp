// The numbers of the bolts and sweeps, without a scene: the experience bolt,
// the food a marked monster drops, what the pulling sweep takes, and the part
// of a floor a sweep may touch.

#include <gtest/gtest.h>

#include <map>

#include "items/bolt_rules.h"

namespace {

struct ExpCase {
    const char* name;
    int level;
    int32_t exp;
    int32_t next;
    boltrules::ExpGain gain;
};

// A gap under 500 sets the points to the next threshold; otherwise 500 is added, up to 9999999.
// The top level has a threshold of 0, so the gap would come out negative there and lifting to it
// would wipe the points out; that level takes the bonus instead.
TEST(BoltRules, TheExperienceBoltLiftsToTheThresholdOrGivesTheBonusAndNeverTakes) {
    const ExpCase cases[] = {
        {"300 short: lifted to the threshold", 10, 700, 1000, {1000, false}},
        {"499 short: lifted", 10, 501, 1000, {1000, false}},
        {"500 short: the bonus", 10, 500, 1000, {1000, true}},
        {"600 short: the bonus", 10, 400, 1000, {900, true}},
        {"the top level: the bonus, not the empty threshold", 99, 1000000, 0, {1000500, true}},
        {"the bonus stops at the cap", 98, 9999700, 99999999, {9999999, true}},
        {"the top level at the cap", 99, 9999999, 0, {9999999, true}},
    };
    for (const ExpCase& c : cases) {
        SCOPED_TRACE(c.name);
        const boltrules::ExpGain g = boltrules::heroExp(c.level, c.exp, c.next);
        EXPECT_EQ(g.expPoints, c.gain.expPoints);
        // At exactly 500 short both ways end at 1000, so only this flag shows which rule was used.
        EXPECT_EQ(g.bonus, c.gain.bonus);
    }
}

TEST(BoltRules, TheFoodDropGivesEachFoodForItsRolls) {
    std::map<int, int> rolls;
    for (int r = 0; r < 20; ++r) rolls[boltrules::dropFood(r)] += 1;
    // The counts add up to the 20 rolls, so every roll gives one of these four foods.
    EXPECT_EQ(rolls, (std::map<int, int>{{1100, 9}, {1101, 1}, {1102, 5}, {1107, 5}}));
    for (int r : {0, 1, 2, 12, 13}) EXPECT_EQ(boltrules::dropFood(r), 1107) << r;
    for (int r : {3, 4, 5, 15, 16}) EXPECT_EQ(boltrules::dropFood(r), 1102) << r;
    EXPECT_EQ(boltrules::dropFood(9), 1101);
}

TEST(BoltRules, ThePullTakesCarriedThingsAndGoldOnly) {
    struct TakeCase {
        int category;
        int itemId;
        bool taken;
    } cases[] = {
        {1, 1100, true},  {2, 1200, true},   {8, 1800, true},   {10, 2000, true},  {13, 2300, true},
        {9, 1900, false}, {11, 2100, false}, {12, 2200, false}, {13, 2301, false}, {0, 1000, false},
    };
    // The category decides alone except for 13, where the item id counts too: 2300 is taken and
    // 2301 is left.
    for (const TakeCase& c : cases) EXPECT_EQ(boltrules::sweepTakes(c.category, c.itemId), c.taken) << c.itemId;
}

TEST(BoltRules, ASweepCoversOnlyTheCellsBothMapsHave) {
    struct AreaCase {
        int mw, mh, fw, fh;
        int w, h;
    } cases[] = {
        {63, 41, 63, 41, 63, 41},
        {63, 41, 24, 20, 24, 20},
        {40, 30, 63, 41, 40, 30},
        {0, 0, 24, 20, 0, 0},
    };
    for (const AreaCase& c : cases) {
        // Each axis takes the smaller of the two sizes by itself, so a map of size 0 gives an
        // empty area rather than a sweep over the floor.
        const boltrules::SweepArea a = boltrules::sweepArea(c.mw, c.mh, c.fw, c.fh);
        EXPECT_EQ(a.width, c.w);
        EXPECT_EQ(a.height, c.h);
    }
}

}  // namespace

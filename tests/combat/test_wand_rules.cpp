// Zaps, bolts and knock-backs as rules: the food of the food wand, the shop
// fee of a wave, how far a bolt shows and waits, how many cells a knock-back
// flies and who can stay on the ground it stopped on.

#include <gtest/gtest.h>

#include "combat/wand_rules.h"
#include "map/Collision.h"

namespace wr = wandrules;

namespace {

// Checks the wand and knock-back rules by calling them with plain values and comparing the answers
// with literal tables, without starting a game. The tests share no state, so they can run in any
// order. Most walk a table of cases and stream the input into the failure message, so a broken
// rule names the row that failed. The limits are tested from both sides, so moving a threshold or
// changing how it rounds shows up here.
TEST(WandRules, TheFoodWandsTwentyRollsGiveTheirFoods) {
    // The index is the roll, and repeats act as weights: 1100 fills eight of the twenty places,
    // 1107 and 1102 three each, 1101 two, the others one.
    const int expected[20] = {1107, 1107, 1106, 1102, 1102, 1101, 1101, 1105, 1104, 1103,
                              1107, 1102, 1100, 1100, 1100, 1100, 1100, 1100, 1100, 1100};
    for (int r = 0; r < 20; ++r) EXPECT_EQ(wr::foodFor(r), expected[r]) << "roll " << r;
}

// The wave bills from the charges the zap left, so the zap that empties an
// unpaid wand and the wave of an empty one cost nothing.
TEST(WandRules, OnlyAnUnpaidWandWithAChargeLeftIsBilled) {
    struct Case {
        bool unpaid;
        // Only exactly 0 is free: -1 still bills 900 / 20 = 45.
        int left;
        int fee;
    } cases[] = {{true, 2, 45}, {true, 1, 45}, {true, 0, 0}, {true, -1, 45}, {false, 2, 0}};
    for (const Case& c : cases) EXPECT_EQ(wr::zapFee(c.unpaid, c.left, 900), c.fee) << c.unpaid << " " << c.left;
    // 39 / 20 is 1.95, which gives 1.
    EXPECT_EQ(wr::zapFee(true, 1, 39), 1) << "a twentieth, rounded down";
}

// Both limits are inclusive, which leaves a middle band: above 5 and up to 6 a bolt is neither
// shown nor delayed, yet does not count as at once. 6.08 is about the distance of a cell six
// across and one down, the square root of 37.
TEST(WandRules, ABoltShowsWithinFiveWaitsNoTimeBeyondAndResolvesAtOnceBeyondSix) {
    struct Case {
        double distance;
        bool shows, atOnce;
        float seconds;
    } cases[] = {
        {0.0, true, false, 0.06f}, {5.0, true, false, 0.06f},  {5.1, false, false, 0.0f},
        {6.0, false, false, 0.0f}, {6.08, false, true, 0.0f}, {20.0, false, true, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wr::boltShows(c.distance), c.shows) << c.distance;
        EXPECT_EQ(wr::boltAtOnce(c.distance), c.atOnce) << c.distance;
        EXPECT_FLOAT_EQ(wr::boltStepSeconds(c.distance), c.seconds) << c.distance;
    }
    EXPECT_DOUBLE_EQ(wr::tileDistance({3, 4}, {0, 0}), 5.0);
}

// The start value counts up towards 9, so the cells left are 9 minus it; 10 must give 0, not -1.
TEST(WandRules, AKnockBackFromZeroFliesNineCellsFromEightOneAndFromNineOrTenNone) {
    EXPECT_EQ(wr::knockCells(0), 9);
    EXPECT_EQ(wr::knockCells(8), 1);
    EXPECT_EQ(wr::knockCells(9), 0);
    EXPECT_EQ(wr::knockCells(10), 0);
    EXPECT_FLOAT_EQ(wr::knockStepSeconds(4.0), 0.1f);
    EXPECT_FLOAT_EQ(wr::knockStepSeconds(4.01), 0.0f) << "beyond four cells a step takes no time";
}

TEST(WandRules, WhoStaysOnTheGroundAKnockBackEndsOn) {
    wr::Mover walker;
    wr::Mover flyer;
    flyer.canFly = true;
    wr::Mover swimmer;
    swimmer.canSwim = true;
    wr::Mover ghost;
    ghost.passWalls = true;
    wr::Mover hero;
    hero.isPlayer = true;
    // Copied from hero so that isPlayer stays set and the ring is the only difference.
    wr::Mover heroRiverRing = hero;
    heroRiverRing.crossesRivers = true;
    wr::Mover heroFallRing = hero;
    heroFallRing.crossesFalls = true;
    wr::Mover heroThroughWalls = hero;
    heroThroughWalls.passWalls = true;
    struct Case {
        const char* who;
        // A reference, so the movers above must outlive the table.
        const wr::Mover& mover;
        bool floor, fall, river, wall;
    } cases[] = {
        {"walker", walker, true, false, false, false},
        {"flyer", flyer, true, true, true, false},
        {"swimmer", swimmer, true, false, true, false},
        {"monster through walls", ghost, true, false, false, false},
        {"hero", hero, true, false, false, false},
        {"hero with 1713", heroRiverRing, true, false, true, false},
        {"hero with 1728", heroFallRing, true, true, true, false},
        {"hero through walls", heroThroughWalls, true, true, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wr::staysOn(TerrainKind::Floor, c.mover), c.floor) << c.who;
        EXPECT_EQ(wr::staysOn(TerrainKind::Fall, c.mover), c.fall) << c.who;
        EXPECT_EQ(wr::staysOn(TerrainKind::River, c.mover), c.river) << c.who;
        EXPECT_EQ(wr::staysOn(TerrainKind::Wall, c.mover), c.wall) << c.who;
        // Water and the start cell have no column because the answer is the same for every mover.
        EXPECT_FALSE(wr::staysOn(TerrainKind::Water, c.mover)) << c.who;
        EXPECT_TRUE(wr::staysOn(TerrainKind::StartMarker, c.mover)) << c.who << ": the start cell is floor";
    }
}

TEST(WandRules, PullsAndTheFoodBoltTakeItemsBelowTrapsPotsAndGoldOnly) {
    EXPECT_TRUE(wr::takesItem(1, 1100));
    EXPECT_TRUE(wr::takesItem(8, 1800));
    EXPECT_TRUE(wr::takesItem(10, 2000));
    // Category 13 is split by id: 2300 is taken, 2301 is not.
    EXPECT_TRUE(wr::takesItem(13, 2300)) << "gold";
    EXPECT_FALSE(wr::takesItem(13, 2301)) << "valuables stay";
    EXPECT_FALSE(wr::takesItem(9, 1906)) << "traps stay";
    EXPECT_FALSE(wr::takesItem(11, 2100));
    EXPECT_FALSE(wr::takesItem(12, 2200));
}

TEST(WandRules, TheWandsThatActAtOnceFlyNoBolt) {
    for (int id : {1408, 1409, 1425, 1426, 1438, 1439, 1440}) EXPECT_FALSE(wr::fliesBolt(id)) << id;
    for (int id : {1400, 1402, 1407, 1410, 1415, 1417, 1421, 1424, 1427, 1437, 1441}) EXPECT_TRUE(wr::fliesBolt(id)) << id;
}

}  // namespace

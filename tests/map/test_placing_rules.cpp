// The rules of putting things on a floor, without a floor: the order of the
// cells a search tries, which it turns down, gold amounts, mimic floors and
// the falling-rock fan.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "map/PlacingRules.h"

namespace {

using placing::candidateCodes;

// Runs all 8 * 16 pairs of random starts. Code 0 is the centre, 1 to 8 are the neighbours and 9 to
// 24 the ring around them. Eight different whole numbers with a smallest of 1 and a largest of 8
// must be exactly 1 to 8, so size and both ends prove that no code is missing or repeated; the
// ring is checked the same way.
TEST(PlacingCandidates, CentreFirstThenEveryNeighbourThenEveryRingCellOnce) {
    for (int n = 0; n < 8; ++n) {
        for (int r = 0; r < 16; ++r) {
            auto codes = candidateCodes(n, r);
            EXPECT_EQ(codes[0], 0);
            std::set<int> neighbours(codes.begin() + 1, codes.begin() + 9);
            std::set<int> ring(codes.begin() + 9, codes.end());
            EXPECT_EQ(neighbours.size(), 8u);
            EXPECT_EQ(*neighbours.begin(), 1);
            EXPECT_EQ(*neighbours.rbegin(), 8);
            EXPECT_EQ(ring.size(), 16u);
            EXPECT_EQ(*ring.begin(), 9);
            EXPECT_EQ(*ring.rbegin(), 24);
        }
    }
}

// The first number shifts the neighbours and the second the ring, each wrapping within its own
// group. With 5 the neighbours start at 1 + 5 = 6 and return to 1 after 8.
TEST(PlacingCandidates, RandomStartsRotateClockwise) {
    auto codes = candidateCodes(5, 14);
    const int expectNeighbours[] = {6, 7, 8, 1, 2, 3, 4, 5};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(codes[1 + k], expectNeighbours[k]) << k;
    EXPECT_EQ(codes[9], 23);   // 9 + 14
    EXPECT_EQ(codes[10], 24);
    EXPECT_EQ(codes[11], 9);   // wraps to the ring's first cell
    // The last ring entry is 15 steps on: (14 + 15) % 16 = 13, and 9 + 13 = 22, the code just
    // before the starting one.
    EXPECT_EQ(codes[24], 22);
}

struct ItemCellCase {
    const char* name;
    placing::ItemCellFacts facts;
    bool secondPass;
    bool riverOk;
    bool rejected;
};

// The facts are the terrain tile, whether an object tile shows, whether the shop claims the cell
// and whether an item lies there. Rows differ from free floor in a single fact, so a failure
// points at one rule.
constexpr ItemCellCase kItemCells[] = {
    {"free floor", {0, false, false, false}, false, false, false},
    {"a fall is never taken, not even in the second pass", {254, false, false, false}, true, true, true},
    {"a river only in the second pass", {255, false, false, false}, false, true, true},
    {"a river in the second pass when allowed", {255, false, false, false}, true, true, false},
    {"a river in the second pass when not allowed", {255, false, false, false}, true, false, true},
    {"a wall", {256, false, false, false}, true, true, true},
    {"an actor-free object tile shows", {0, true, false, false}, false, false, true},
    {"the shop's door or keeper post", {0, false, true, false}, false, false, true},
    {"an item lies there", {0, false, false, true}, false, false, true},
    {"the border", {1, false, false, false}, true, true, true},
};

// A river is rejected in the first pass even when it is allowed. That is what makes a search
// prefer a dry cell further out to a river close by.
TEST(PlacingItemCells, RejectionRules) {
    for (const ItemCellCase& c : kItemCells) {
        EXPECT_EQ(placing::itemCellRejected(c.facts, c.secondPass, c.riverOk), c.rejected) << c.name;
    }
}

struct GoldCase {
    int dungeon;
    int floor;
    int lowest;
    int highest;
};

// Floors -9 and -10 of dungeon 2 stand on either side of a step: the top goes from 249 to 449
// while the bottom stays at 50. Dungeon 1 on floor -30 has taken three such steps, 249 + 3 * 200 =
// 849.
constexpr GoldCase kGold[] = {
    {1, -1, 50, 249},
    {2, -9, 50, 249},
    {2, -10, 50, 449},
    {3, -1, 250, 649},
    {3, -10, 250, 849},
    {3, -20, 250, 1049},
    {3, -30, 250, 1249},
    {1, -30, 50, 849},
};

TEST(PlacingGold, AmountRangeByDungeonAndDepth) {
    for (const GoldCase& c : kGold) {
        const placing::GoldRoll g = placing::goldRoll(c.dungeon, c.floor);
        EXPECT_EQ(placing::goldAmount(g, 0), c.lowest) << c.dungeon << " " << c.floor;
        // A random number below range is at most range - 1, so this roll must give the highest
        // amount, and roll 0 the lowest.
        EXPECT_EQ(placing::goldAmount(g, g.range - 1), c.highest) << c.dungeon << " " << c.floor;
    }
}

TEST(PlacingMimics, OnlyDeepFloorsOfLaterDungeonsAndOnlyItemKindsThatCanBe) {
    EXPECT_FALSE(placing::mimicFloor(2, -30));
    EXPECT_FALSE(placing::mimicFloor(3, -9));
    EXPECT_TRUE(placing::mimicFloor(3, -10));
    // Dungeon 10 has its limit at floor -5, earlier than the -10 of dungeon 3. Dungeon 2 has no
    // mimics even at -30.
    EXPECT_TRUE(placing::mimicFloor(10, -5));
    EXPECT_FALSE(placing::mimicFloor(10, -4));
    EXPECT_TRUE(placing::mimicKind(1, 1000));
    EXPECT_TRUE(placing::mimicKind(8, 1800));
    EXPECT_FALSE(placing::mimicKind(9, 1900));  // traps never
    EXPECT_TRUE(placing::mimicKind(10, 2000));
    EXPECT_FALSE(placing::mimicKind(11, 2100));
    EXPECT_TRUE(placing::mimicKind(13, 2300));  // gold may be one
    // The kind alone does not decide: 2300 and 2301 share kind 13, but just the first can be a
    // mimic.
    EXPECT_FALSE(placing::mimicKind(13, 2301));
}

TEST(PlacingItemLimit, TwoHundredAndOneItemsAtMost) {
    // The count is taken before an item is added. At 200 there is room for one more, which makes
    // 201, and the next one is refused.
    EXPECT_FALSE(placing::floorItemsFull(200));
    EXPECT_TRUE(placing::floorItemsFull(201));
}

struct FanCase {
    int dir;
    int n;
    TilePos offset;
};

// Opposite directions negate each other: position 4 is (-2, -3) for direction 2 and (2, 3) for
// direction 6. The last row holds directions and positions out of range, which give (0, 0) and so
// leave the start cell unchanged.
constexpr FanCase kFan[] = {
    {5, 0, {1, 1}},   {5, 8, {3, 3}},   {2, 4, {-2, -3}}, {3, 6, {3, -2}},  {4, 1, {2, -1}},
    {1, 0, {-1, -1}}, {1, 8, {-3, -3}}, {6, 4, {2, 3}},   {7, 3, {-3, 1}},  {8, 8, {-3, -2}},
    {0, 3, {0, 0}},   {9, 3, {0, 0}},   {5, 9, {0, 0}},   {5, -1, {0, 0}},
};

TEST(PlacingStones, FanOffsetsMirrorForTheOppositeDirections) {
    for (const FanCase& c : kFan) {
        EXPECT_EQ(placing::stoneOffset(c.dir, c.n), c.offset) << c.dir << " " << c.n;
    }
}

TEST(PlacingStones, FanTableChecksum) {
    // Sum over every direction and cell of (dir * 31 + n * 7) * (dx * 5 + dy), worked out by hand
    // from the four rows and their mirrors: the mirrors give the negated rows.
    long sum = 0;
    for (int dir = 1; dir <= 8; ++dir) {
        for (int n = 0; n < 9; ++n) {
            TilePos o = placing::stoneOffset(dir, n);
            // The weight ties an offset to its direction and position, so two entries that traded
            // places would show, which a plain sum would miss. Direction 5, position 0 adds 155 *
            // 6 = 930; its mirror, direction 1, adds 31 * -6 = -186.
            sum += (dir * 31 + n * 7) * static_cast<long>(o.x * 5 + o.y);
        }
    }
    // Rows: 5 {1,1 1,2 2,1 3,1 2,2 1,3 3,2 2,3 3,3}, 2 {0,-1 -1,-2 0,-2 1,-2 -2,-3 -1,-3 0,-3 1,-3 2,-3},
    // 3 {1,-1 1,-2 2,-1 3,-1 2,-2 1,-3 3,-2 2,-3 3,-3}, 4 {1,0 2,-1 2,0 2,1 3,-2 3,-1 3,0 3,1 3,2}.
    long expect = 0;
    // Written out again instead of being read through stoneOffset, so the expected value does not
    // depend on the function under test.
    const int rows[4][9][2] = {
        {{1, 1}, {1, 2}, {2, 1}, {3, 1}, {2, 2}, {1, 3}, {3, 2}, {2, 3}, {3, 3}},
        {{0, -1}, {-1, -2}, {0, -2}, {1, -2}, {-2, -3}, {-1, -3}, {0, -3}, {1, -3}, {2, -3}},
        {{1, -1}, {1, -2}, {2, -1}, {3, -1}, {2, -2}, {1, -3}, {3, -2}, {2, -3}, {3, -3}},
        {{1, 0}, {2, -1}, {2, 0}, {2, 1}, {3, -2}, {3, -1}, {3, 0}, {3, 1}, {3, 2}},
    };
    const int dirs[4] = {5, 2, 3, 4};
    // The opposite of a direction is four away: 5 and 1, 2 and 6, 3 and 7, 4 and 8. Both arrays
    // must keep the same order as the rows.
    const int mirrors[4] = {1, 6, 7, 8};
    for (int r = 0; r < 4; ++r) {
        for (int n = 0; n < 9; ++n) {
            const long v = rows[r][n][0] * 5 + rows[r][n][1];
            expect += (dirs[r] * 31 + n * 7) * v;
            // A mirror has the negated offset at the same position, so its share is subtracted.
            expect -= (mirrors[r] * 31 + n * 7) * v;
        }
    }
    EXPECT_EQ(sum, expect);
}

struct SpawnCase {
    const char* name;
    placing::SpawnCellFacts facts;
    placing::SpawnRequest request;
    bool rejected;
};

// The facts are terrain, start cell, distance to the player, ice, item and actor; the request says
// whether it is for an item, may be near and may use ice. 5.9 is refused and exactly 6 accepted.
// An item blocks just items and an actor just actors, so the two may share a cell.
constexpr SpawnCase kSpawns[] = {
    {"far free cell for an actor", {0, false, 10, false, false, false}, {false, false, false}, false},
    {"terrain or an actor stepping there", {999, false, 10, false, false, false}, {false, false, false}, true},
    {"the start cell", {0, true, 10, false, false, false}, {false, true, false}, true},
    {"too near the player", {0, false, 5.9f, false, false, false}, {false, false, false}, true},
    {"near the player when allowed", {0, false, 1, false, false, false}, {false, true, false}, false},
    {"exactly six away", {0, false, 6, false, false, false}, {false, false, false}, false},
    {"ice for an item", {0, false, 10, true, false, false}, {true, false, false}, true},
    {"ice for an item when allowed", {0, false, 10, true, false, false}, {true, false, true}, false},
    {"ice for an actor", {0, false, 10, true, false, false}, {false, false, false}, false},
    {"an item lies there, for an item", {0, false, 10, false, true, false}, {true, false, false}, true},
    {"an item lies there, for an actor", {0, false, 10, false, true, false}, {false, false, false}, false},
    {"an actor stands there, for an actor", {0, false, 10, false, false, true}, {false, false, false}, true},
    {"an actor stands there, for an item", {0, false, 10, false, false, true}, {true, false, false}, false},
};

TEST(PlacingSpawn, RejectionRules) {
    for (const SpawnCase& c : kSpawns) {
        EXPECT_EQ(placing::spawnCellRejected(c.facts, c.request), c.rejected) << c.name;
    }
}

// The arguments are the random start, the attempt counted from 1 and the number of cells: (3 + 1)
// % 5 = 4, then (3 + 2) % 5 = 0, and attempt 5 is back at 3. As many attempts as there are cells
// therefore visit each one once.
TEST(PlacingSpawn, ScanStartsAfterTheRandomCellAndEndsOnIt) {
    EXPECT_EQ(placing::spawnIndex(3, 1, 5), 4u);
    EXPECT_EQ(placing::spawnIndex(3, 2, 5), 0u);
    EXPECT_EQ(placing::spawnIndex(3, 5, 5), 3u);
    // With a single cell the first attempt already wraps to index 0, so a list of one is still
    // tried.
    EXPECT_EQ(placing::spawnIndex(0, 1, 1), 0u);
}

}  // namespace

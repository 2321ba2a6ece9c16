/*
 * Checks the map parameter tables, the lookup mapValue makes in them, and the changes the planner
 * makes to a floor's parameters for its layout. Checksums pin the tables. Keys with one answer are
 * compared by value, and keys that roll are drawn many times and held to a range, a list or a
 * percentage. The last tests go through the planner: they try seeds in turn until a floor gets the
 * wanted layout, then read its parameters.
 */
#include <gtest/gtest.h>

#include <map>

#include "MapgenTestUtil.h"
#include "mapgen/FloorPlanner.h"
#include "mapgen/MapParamTable.h"
#include "mapgen/MapParams.h"
#include "platform/Random.h"

using namespace mapgen;

namespace {

TEST(MapParamTable, RowsMatchTheirChecksum) {
    mapgen_test::Fnv fnv;
    for (const auto& row : kMapParams) {
        for (const ParamCell& c : row) {
            fnv.add(static_cast<int32_t>(c.rule));
            fnv.add(c.base);
            fnv.add(c.roll);
            fnv.add(c.outBase);
            fnv.add(c.outRoll);
            fnv.add(c.top);
            fnv.add(c.bottom);
        }
    }
    EXPECT_EQ(fnv.value(), 0xa5b0fb4a5b36f057ull);
}

TEST(MapParamTable, DepthBandsAndDecorationsMatchTheirChecksums) {
    mapgen_test::Fnv bands;
    for (const DepthBand4& b : kDungeon4Bands)
        for (int v : {b.topFloor, b.variant, b.tileset, b.red, b.green, b.blue, b.opacity}) bands.add(v);
    EXPECT_EQ(bands.value(), 0xe9b15e814f8c3905ull);
    mapgen_test::Fnv variants;
    for (const VariantBand& b : kDungeon5Variants) {
        variants.add(b.topFloor);
        variants.add(b.variant);
    }
    EXPECT_EQ(variants.value(), 0x4e9cffe6f7d4ee6dull);
    mapgen_test::Fnv decorations;
    // Row d belongs to dungeon d + 1. The pick count is hashed as well, but entries past it are
    // not, so a change there would go unnoticed.
    for (int d = 0; d < kTableDungeons; ++d) {
        const DecorationRow& row = kDecorations[d];
        decorations.add(d + 1);
        decorations.add(row.modulus);
        decorations.add(row.pickCount);
        for (int i = 0; i < row.pickCount; ++i) {
            decorations.add(row.picks[i].roll);
            decorations.add(row.picks[i].pattern);
        }
    }
    EXPECT_EQ(decorations.value(), 0xd4845dd1badca23aull);
}

// One expected answer of mapValue. Floors are picked on both sides of a band's edge: key 0 in
// dungeon 4 gives 1 at -3, 9 at -4 and -9, 2 at -10 and -15, and 8 at -16. Key 25 in dungeon 5
// stops rising at 31, the same for -31 and -77.
struct Worked {
    int dungeon;
    int floor;
    int key;
    int value;
};

// Keys that draw nothing on these floors.
constexpr Worked kWorked[] = {
    {1, -2, 0, 1},    {1, -3, 0, 2},    {2, -3, 0, 1},    {2, -4, 0, 2},    {3, -5, 0, 5},
    {3, -6, 0, 6},    {4, -3, 0, 1},    {4, -4, 0, 9},    {4, -9, 0, 9},    {4, -10, 0, 2},
    {4, -15, 0, 2},   {4, -16, 0, 8},   {4, -60, 0, 8},   {5, -2, 0, 10},   {5, -3, 0, 11},
    {5, -7, 0, 15},   {5, -8, 0, 16},   {5, -12, 0, 23},  {5, -13, 0, 17},  {5, -16, 0, 12},
    {5, -17, 0, 20},  {5, -22, 0, 18},  {5, -24, 0, 19},  {5, -25, 0, 22},  {5, -90, 0, 22},
    {1, -1, 1, 3},    {2, -1, 1, 10},   {5, -1, 2, 8},    {3, -1, 14, 9},   {3, -2, 14, 6},
    {5, -1, 14, 5},   {1, -4, 25, 0},   {1, -5, 25, 5},   {1, -40, 25, 5},  {3, -9, 25, 0},
    {3, -10, 25, 10}, {4, -20, 25, 20}, {5, -5, 25, 5},   {5, -6, 25, 0},   {5, -20, 25, 20},
    {5, -25, 25, 25}, {5, -30, 25, 30}, {5, -31, 25, 31}, {5, -77, 25, 31}, {4, -1, 26, 3},
    {4, -4, 26, 1},   {4, -12, 26, 3},  {4, -16, 26, 1},  {2, -1, 26, 2},   {2, -2, 27, 1},
    {2, -3, 27, 0},   {2, -4, 27, 0},   {2, -5, 27, 1},   {4, -2, 31, 122}, {4, -2, 33, 255},
    {4, -2, 34, 40},  {4, -5, 32, 130}, {4, -5, 34, 100}, {4, -17, 31, 0},  {4, -17, 34, 120},
    {2, -1, 31, 255}, {2, -1, 34, 70},  {5, -9, 13, 0},   {5, -25, 13, 0},  {1, -1, 22, 1000},
    {4, -1, 23, 0},   {5, -1, 23, 255},  {5, -14, 8, 0},   {70, -7, 25, 7},
    {70, -7, 27, 0},  {70, -7, 31, 0},  {70, -7, 34, 120}, {70, -7, 3, 1},  {70, -7, 30, 1},
    {0, 0, 3, 1},     {0, 0, 25, 1},    {6, -1, 3, 1},    {1, -1, 35, 1},   {1, -1, -1, 1},
};

TEST(MapParams, WorkedValuesForKeysAndDepths) {
    platform::seedRandom(7);
    for (const Worked& w : kWorked)
        EXPECT_EQ(mapValue(w.key, w.dungeon, w.floor), w.value)
            << "dungeon " << w.dungeon << " floor " << w.floor << " key " << w.key;
}

TEST(MapParams, RolledKeysStayInTheirRanges) {
    platform::seedRandom(11);
    for (int i = 0; i < 2000; ++i) {
        int v = mapValue(2, 4, -3);
        EXPECT_TRUE(v >= 5 && v <= 14);
        v = mapValue(14, 5, -2);
        EXPECT_TRUE(v == 3 || v == 4);
        // Key 13 depends on the depth in dungeon 5: it rolls 0 to 9 at -10 and 0 to 20 at -24,
        // while kWorked has it fixed at 0 at -9 and -25.
        v = mapValue(13, 5, -10);
        EXPECT_TRUE(v >= 0 && v <= 9);
        v = mapValue(13, 5, -24);
        EXPECT_TRUE(v >= 0 && v <= 20);
        v = mapValue(8, 5, -15);
        EXPECT_TRUE(v == 0 || v == 1);
    }
}

TEST(MapParams, FogScrollSpeedIsStoredAndOneReturned) {
    const std::pair<int, float> cases[] = {{1, 0.0f}, {2, 0.0f}, {3, 0.3f}, {4, 0.3f}, {5, 0.3f}, {70, -0.3f}};
    for (auto [dungeon, speed] : cases) {
        // 99 matches no expected speed, so a call that stored nothing would show.
        float stored = 99.0f;
        EXPECT_EQ(mapValue(29, dungeon, -3, &stored), 1);
        EXPECT_FLOAT_EQ(stored, speed) << dungeon;
    }
    // Dungeon 0 stores no speed and the caller's value stays, so the returned 1 does not tell
    // whether a speed was written.
    float untouched = 0.4f;
    EXPECT_EQ(mapValue(29, 0, 0, &untouched), 1);
    EXPECT_FLOAT_EQ(untouched, 0.4f);
}

std::map<int, int> layoutCounts(int dungeon, int floor, int draws) {
    std::map<int, int> counts;
    for (int i = 0; i < draws; ++i) ++counts[mapValue(3, dungeon, floor)];
    return counts;
}

TEST(MapParams, Dungeon4LayoutShares) {
    platform::seedRandom(3);
    const int n = 200000;
    auto counts = layoutCounts(4, -8, n);
    // Tested with count before share is called, since the [] in share would add the missing
    // layouts.
    for (int never : {0, 3, 4, 9, 10, 11, 12}) EXPECT_EQ(counts.count(never), 0u) << never;
    auto share = [&](int layout) { return 100.0 * counts[layout] / n; };
    // The expected shares add up to 100: 54 and 18, four times 4.5 for layouts 5 to 8, and 5 each
    // for 15 and 16.
    EXPECT_NEAR(share(1), 54.0, 1.0);
    EXPECT_NEAR(share(2), 18.0, 1.0);
    for (int l = 5; l <= 8; ++l) EXPECT_NEAR(share(l), 4.5, 0.5);
    EXPECT_NEAR(share(15), 5.0, 0.5);
    EXPECT_NEAR(share(16), 5.0, 0.5);
}

TEST(MapParams, Dungeon5BigLayoutsWaitForFloorSix) {
    platform::seedRandom(5);
    // At a share of 1 percent a layout would come about 500 times in these 50000 draws, so none at
    // all means it is shut out.
    auto shallow = layoutCounts(5, -5, 50000);
    for (int never : {9, 10, 11, 18}) EXPECT_EQ(shallow.count(never), 0u) << never;
    const int n = 200000;
    auto deep = layoutCounts(5, -6, n);
    EXPECT_NEAR(100.0 * deep[9] / n, 1.0, 0.2);
    EXPECT_NEAR(100.0 * deep[10] / n, 1.0, 0.2);
    EXPECT_NEAR(100.0 * deep[11] / n, 2.0, 0.3);
    EXPECT_NEAR(100.0 * deep[18] / n, 1.0, 0.2);
}

TEST(MapParams, Dungeon3LayoutsAreTheListedOnes) {
    platform::seedRandom(9);
    auto counts = layoutCounts(3, -4, 20000);
    for (auto [layout, count] : counts) {
        (void)count;
        EXPECT_TRUE((layout >= 1 && layout <= 8) || layout == 12 || layout == 14 || layout == 15) << layout;
    }
}

TEST(MapParams, DecorationPatternsAreTheListedOnes) {
    const std::vector<int> allowed[5] = {
        {0, 5, 17, 9}, {0, 5}, {0, 11, 12, 14, 7}, {0, 10, 6, 16, 15, 8, 19},
        {0, 9, 17, 16, 5, 7, 20, 18, 21, 27, 28}};
    platform::seedRandom(13);
    for (int d = 1; d <= 5; ++d) {
        std::map<int, int> seen;
        for (int i = 0; i < 5000; ++i) ++seen[mapValue(17, d, -3)];
        for (auto [v, c] : seen) {
            (void)c;
            EXPECT_NE(std::find(allowed[d - 1].begin(), allowed[d - 1].end(), v), allowed[d - 1].end())
                << "dungeon " << d << " pattern " << v;
        }
        // With every value already on the list, equal sizes mean that each listed pattern was
        // drawn. This works only while the list has no duplicates.
        EXPECT_EQ(seen.size(), allowed[d - 1].size()) << d;
    }
}

// Blocks divide an area of 55 by 33 cells with the remainder dropped: width 13 and height 16 give
// 4 by 2, so 8 blocks for layout 8.
struct BlockSize {
    int layout;
    int width;
    int height;
    int blocks;
};
// Layout 99 tries a number far beyond the others, which gets the whole area as one block.
constexpr BlockSize kBlockSizes[] = {
    {0, 11, 11, 15}, {1, 11, 11, 15}, {2, 11, 11, 15}, {3, 13, 11, 12}, {4, 18, 11, 9},
    {5, 13, 11, 12}, {6, 13, 11, 12}, {7, 13, 11, 12}, {8, 13, 16, 8},  {9, 27, 16, 4},
    {10, 27, 33, 2}, {11, 27, 33, 2}, {12, 9, 8, 24},  {13, 9, 8, 24},  {14, 9, 8, 24},
    {15, 9, 8, 24},  {16, 9, 8, 24},  {17, 55, 33, 1}, {18, 55, 33, 1}, {19, 55, 33, 1},
    {99, 55, 33, 1},
};

TEST(LayoutTable, BlockSizesOfEveryLayout) {
    for (const BlockSize& b : kBlockSizes) {
        EXPECT_EQ(layoutBlockWidth(b.layout), b.width) << b.layout;
        EXPECT_EQ(layoutBlockHeight(b.layout), b.height) << b.layout;
    }
}

// A build of the first seed whose floor draws the layout.
FloorBuild buildWithLayout(int dungeon, int floor, int layout, int tileset = 1) {
    // Seeds run upward from 1, so the same arguments find the same floor each time. The layout is
    // read only after the planning, so each miss costs a planned floor.
    for (uint32_t seed = 1; seed < 200000; ++seed) {
        platform::seedRandom(seed);
        RunView run;
        run.dungeonId = dungeon;
        run.floorNumber = floor;
        run.tilesetNumber = tileset;
        FloorBuild build = startBuild(run);
        planBlocksAndRooms(build);
        if (build.plan.layout == layout) return build;
    }
    // The failure is recorded but does not stop the caller, which goes on with an empty build.
    ADD_FAILURE() << "layout " << layout << " never drawn";
    return {};
}

TEST(FloorParams, LayoutAdjustments) {
    {
        FloorBuild b = buildWithLayout(5, -20, 16);
        const FloorParams& p = b.plan.params;
        EXPECT_EQ(p.restarts, 1);
        EXPECT_EQ(p.maxEdges, 0);
        EXPECT_EQ(p.waterChance, 0);
        EXPECT_EQ(p.shopChance, 100);
        // This agrees with expectVault in the floor sweep, which allows no vault on layout 16.
        EXPECT_EQ(p.vault, 0);
        EXPECT_EQ(p.extraCorridors, 0);
        EXPECT_EQ(b.plan.linkBonus, 3);
    }
    {
        FloorBuild b = buildWithLayout(5, -20, 15);
        EXPECT_EQ(b.plan.params.vault, 1);
        EXPECT_EQ(b.plan.params.shopChance, 100);
        EXPECT_EQ(b.plan.walkEdges, 20);
    }
    {
        FloorBuild b = buildWithLayout(5, -20, 18);
        EXPECT_EQ(b.plan.params.houseChance, 100);
        EXPECT_EQ(b.plan.params.vault, 0);  // the big room would bury it
    }
    {
        FloorBuild b = buildWithLayout(5, -20, 11);
        EXPECT_EQ(b.plan.params.houseChance, 0);
        EXPECT_EQ(b.plan.params.shopChance, 0);
        EXPECT_EQ(b.plan.params.floodedRoom, 0);
    }
    {
        FloorBuild b = buildWithLayout(5, -20, 9);
        EXPECT_EQ(b.plan.params.houseChance, 100);
        EXPECT_EQ(b.plan.params.shopChance, 0);
    }
    {
        FloorBuild b = buildWithLayout(1, -2, 1);
        // Layout 1 has five blocks to a row and three rows, numbered along the rows from 0, so
        // block 7 is the middle one.
        EXPECT_EQ(b.model.reservedBlocks[0], 7);
        EXPECT_EQ(b.plan.linkBonus, 10);
        EXPECT_FALSE(b.plan.firstJunctionMaze);  // dungeon 1 never
    }
    {
        FloorBuild b = buildWithLayout(1, -2, 0);
        EXPECT_EQ(b.model.reservedBlocks[1], 7);
        EXPECT_EQ(b.floorTurnLimit, 1000);
    }
    {
        FloorBuild b = buildWithLayout(3, -3, 3);
        const auto& r = b.model.reservedBlocks;
        // The two middle blocks of a grid of four by three, accepted in either order.
        EXPECT_TRUE((r[0] == 5 && r[1] == 6) || (r[0] == 6 && r[1] == 5));
        EXPECT_EQ(b.plan.params.bandedRooms, 4);
    }
}

TEST(FloorParams, WaterTilesetsHaveNoRiversFallsOrFlood) {
    // The tileset is passed here because the helper takes 1 unless told and does not ask mapValue.
    FloorBuild b = buildWithLayout(4, -1, 1, 3);
    EXPECT_EQ(b.plan.params.rivers, 0);
    EXPECT_EQ(b.plan.params.falls, 0);
    EXPECT_EQ(b.plan.params.floodedRoom, 0);
}

}  // namespace

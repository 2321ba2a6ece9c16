/*
 * Builds many floors for dungeons 1 to 5 from fixed seeds and checks that the plan, the carved
 * model and the tile layers agree with one another. sweepFloor takes a floor as far as its laid
 * tiles, and the expect helpers then read the finished build without changing it. Two further
 * tests follow layout 8's vertical edges to their exits and build one floor twice. Random draws
 * come from one shared generator, so it is seeded before each build.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <set>

#include "FloorRun.h"
#include "catalogue/ItemTable.h"
#include "mapgen/BlockGraph.h"
#include "mapgen/Carving.h"
#include "mapgen/FloorPlanner.h"
#include "mapgen/FloorTables.h"
#include "mapgen/MapParams.h"
#include "mapgen/Rooms.h"
#include "platform/Random.h"

using namespace mapgen;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kFloorsPerDungeon = 500;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kFloorsPerDungeon = 500;
#else
constexpr int kFloorsPerDungeon = 1000;
#endif
#else
constexpr int kFloorsPerDungeon = 1000;
#endif

// A floor of the dungeon at the depth, built from the seed on the shipped
// template as far as the block corridors, then its rooms carved and every
// queued cell retiled.
FloorBuild sweepFloor(int dungeon, int floor, uint32_t seed) {
    // Seeding comes before the tileset lookup and the pools, so that any draw on the way to the
    // finished floor follows from the seed.
    platform::seedRandom(seed);
    RunView run;
    run.dungeonId = dungeon;
    run.floorNumber = floor;
    run.tilesetNumber = mapValue(MapParam::Tileset, dungeon, floor);
    // The run has to be complete here: templateBuild is handed it with the tileset and both item
    // lists already filled in.
    buildItemPools(dungeon, floor, false, run.floorItemKinds, run.specialItemKinds);
    FloorBuild build = mapgen::testing::templateBuild(run);
    planBlocksAndRooms(build);
    for (int step = 1; step <= 4; ++step) layListedGeometry(build.model, step);
    return build;
}

bool randomWalkLayout(int layout) { return layout <= 10 || layout == 16; }

// Walks the block graph depth first from the lowest-numbered block in use. Edges count both ways,
// and blocks with blockUse 0 may be walked through but need not be reached.
void expectConnected(const FloorBuild& b, const std::string& where) {
    const int n = b.plan.blockCount();
    std::vector<std::vector<int>> adj(static_cast<size_t>(n));
    for (const BlockEdge& e : b.plan.blockEdges) {
        adj[static_cast<size_t>(e.from)].push_back(e.to);
        adj[static_cast<size_t>(e.to)].push_back(e.from);
    }
    int start = -1;
    for (int i = 0; i < n; ++i)
        if (b.plan.blockUse[static_cast<size_t>(i)] != 0) start = start < 0 ? i : start;
    // This leaves only the helper, not the test. With no block in use, start would stay -1 and
    // index outside seen.
    ASSERT_GE(start, 0) << where;
    std::vector<int> seen(static_cast<size_t>(n), 0), stack{start};
    seen[static_cast<size_t>(start)] = 1;
    while (!stack.empty()) {
        int u = stack.back();
        stack.pop_back();
        for (int v : adj[static_cast<size_t>(u)])
            if (!seen[static_cast<size_t>(v)]) {
                // Marked when pushed, not when popped, so a block enters the stack once even where
                // the graph has loops.
                seen[static_cast<size_t>(v)] = 1;
                stack.push_back(v);
            }
    }
    for (int i = 0; i < n; ++i)
        if (b.plan.blockUse[static_cast<size_t>(i)] != 0) {
            EXPECT_TRUE(seen[static_cast<size_t>(i)]) << where << ": block " << i << " cut off";

        }
}

// Rooms, styles and blocks share one index. A room keeps one free column on the left of its block
// and two on the right, and rows likewise: in a block at x 0 of width 11 it may fill columns 1 to
// 8.
void expectStyledRoomsInBlocks(const FloorBuild& b, const std::string& where) {
    for (size_t u = 0; u < b.model.rooms.size(); ++u) {
        const int style = b.plan.roomStyles[u];
        if (style < 0 || style > 3 || static_cast<int>(u) == b.plan.vaultBlock) continue;
        const Area& r = b.model.rooms[u];
        const Area& blk = b.model.roomBlocks[u];
        EXPECT_GE(r.x, blk.x + 1) << where;
        EXPECT_GE(r.y, blk.y + 1) << where;
        EXPECT_LE(r.x + r.width, blk.x + blk.width - 2) << where;
        EXPECT_LE(r.y + r.height, blk.y + blk.height - 2) << where;
        EXPECT_GE(r.width, 4) << where;
        EXPECT_GE(r.height, 4) << where;
    }
}

void expectLayersAgreeWithLists(const FloorBuild& b, const std::string& where) {
    const FloorModel& m = b.model;
    // 1 carved dry, 2 carved as water, per cell.
    std::vector<uint8_t> carved(static_cast<size_t>(m.width * m.height), 0);
    auto at = [&](Cell c) -> uint8_t& { return carved[static_cast<size_t>(c.y * m.width + c.x)]; };
    for (Cell c : m.floorCells) at(c) = 1;
    // Water is written last, so a cell on both lists counts as water and would then fail as a way
    // or spawn cell below.
    for (Cell c : m.waterCells) at(c) = 2;
    const uint32_t wall = m.tilesetNumber == 2 ? 255u : m.tilesetNumber == 3 ? 254u : 256u;
    int mismatches = 0;
    int inBorder = 0;
    for (int y = 0; y < m.height; ++y) {
        for (int x = 0; x < m.width; ++x) {
            const Cell c{x, y};
            const uint8_t k = at(c);
            if (k != 0 && mapCollisionMax(m, c)) ++inBorder;
            const uint32_t meta = m.metaLayer.gid(c);
            const uint32_t front = m.frontLayer.gid(c);
            // Water needs 251 with some front tile, dry floor needs both layers empty, and an
            // uncarved cell needs its tileset's wall number. Only tileset 1 also asks for a front
            // tile on the wall.
            bool ok = k == 2   ? meta == 251u && front != 0
                      : k == 1 ? meta == 0u && front == 0
                               : meta == wall && (m.tilesetNumber != 1 || front != 0);
            if (!ok) ++mismatches;
        }
    }
    EXPECT_EQ(inBorder, 0) << where << ": carved in the border";
    EXPECT_EQ(mismatches, 0) << where;
    for (Cell c : m.wayCells) EXPECT_EQ(at(c), 1) << where;
    for (Cell c : m.spawnCells) EXPECT_EQ(at(c), 1) << where;
    for (const PlacedItem& it : m.items) EXPECT_FALSE(mapCollisionMax(m, it.cell)) << where;
}

void expectVault(const FloorBuild& b, const std::string& where) {
    if (b.plan.vaultBlock < 0) return;
    const int layout = b.plan.layout;
    EXPECT_TRUE(layout != 14 && layout != 16 && layout < 17) << where;
    const Area& v = b.model.rooms[static_cast<size_t>(b.plan.vaultBlock)];
    // The indexes below run to 8, so a wrong count has to stop here. The order matters too: the
    // trap comes first, then the eight hidden items.
    ASSERT_EQ(b.model.items.size(), 9u) << where;
    const PlacedItem& trap = b.model.items[0];
    EXPECT_EQ(trap.itemId, kVaultTrap);
    EXPECT_FALSE(trap.hidden);
    EXPECT_EQ(trap.cell, (Cell{v.x + 1, v.y + 1}));
    std::set<std::pair<int, int>> cells;
    for (size_t i = 1; i < 9; ++i) {
        const PlacedItem& it = b.model.items[i];
        EXPECT_TRUE(it.hidden) << where;
        EXPECT_TRUE(v.contains(it.cell)) << where;
        cells.insert({it.cell.x, it.cell.y});
        EXPECT_EQ(b.model.metaLayer.gid(it.cell), 0u) << where << ": vault cell left solid";
        if (it.itemId == ItemId::Gold) {
            EXPECT_EQ(it.plusValue, 2000);
        }
    }
    EXPECT_EQ(cells.size(), 8u) << where;
    for (const Quad& e : b.model.roomExits) EXPECT_NE(e.z, b.plan.vaultBlock) << where << ": a way into the vault";
}

TEST(FloorSweep, PropertiesOverManyFloorsOfEveryDungeon) {
    int vaults = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int d = 1; d <= 5; ++d) {
        for (int i = 0; i < kFloorsPerDungeon; ++i) {
            // Depth cycles from -1 to -30. For dungeon 3 and i 45 this gives floor -16 and seed
            // 300045; seeds of two dungeons cannot meet while i stays below 100000.
            const int floor = -(1 + i % 30);
            const uint32_t seed = static_cast<uint32_t>(d * 100000 + i);
            FloorBuild b = sweepFloor(d, floor, seed);
            const std::string where = "dungeon " + std::to_string(d) + " floor " + std::to_string(floor) +
                                      " seed " + std::to_string(seed) + " layout " + std::to_string(b.plan.layout);
            if (randomWalkLayout(b.plan.layout)) expectConnected(b, where);
            expectStyledRoomsInBlocks(b, where);
            expectLayersAgreeWithLists(b, where);
            expectVault(b, where);
            if (b.plan.vaultBlock >= 0) ++vaults;
            if (HasFailure()) return;
        }
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("[ sweep    ] %d floors, %.3f ms a floor, %d vaults\n", 5 * kFloorsPerDungeon,
                ms / (5 * kFloorsPerDungeon), vaults);
    // expectVault passes at once on a floor without a vault, so at least one must have been seen.
    EXPECT_GT(vaults, 0);
}

// Layout 8's two rows meet only through the vertical edges: each one is dug,
// even between two blocks already taken by merges, or the floor falls in two.
TEST(FloorSweep, Layout8DigsEveryVerticalEdge) {
    int checked = 0;
    for (uint32_t seed = 1; seed <= 6000; ++seed) {
        platform::seedRandom(seed);
        RunView run;
        run.dungeonId = 4;
        run.floorNumber = -5;
        FloorBuild b = startBuild(run);
        planBlocksAndRooms(b);
        if (b.plan.layout != 8 || !b.plan.graphComplete) continue;
        for (const BlockEdge& e : b.plan.blockEdges) {
            const int top = std::min(e.from, e.to);
            // The rows hold four blocks each, so an edge between rows joins numbers 4 apart, such
            // as 2 and 6.
            if (std::abs(e.from - e.to) != 4) continue;
            bool merged = false;
            for (const auto& p : b.plan.mergePairs)
                merged = merged || (std::min(p.first, p.second) == top && std::max(p.first, p.second) == top + 4);
            if (merged) continue;
            // The exit below the upper room, numbered by its room or the room it joined.
            const Area& room = b.model.rooms[static_cast<size_t>(top)];
            int kept = top;
            for (const auto& link : b.plan.gattaiLinks)
                if (link.second == top) kept = link.first;
            // The exit must lie on the row just under the room: with y 3 and height 5 that is row
            // 8, at a column the room spans.
            bool dug = std::any_of(b.model.roomExits.begin(), b.model.roomExits.end(), [&](const Quad& x) {
                return (x.z == top || x.z == kept) && x.w == e.dir && x.y == room.y + room.height &&
                       x.x >= room.x && x.x < room.x + room.width;
            });
            EXPECT_TRUE(dug) << "seed " << seed << " edge " << e.from << "-" << e.to;
            ++checked;
        }
    }
    EXPECT_GT(checked, 20);
}

// The second build starts from whatever the first one left behind, so a difference would also show
// state carried between floors.
TEST(FloorSweep, SameSeedSameFloor) {
    FloorBuild a = sweepFloor(5, -18, 4242);
    FloorBuild b = sweepFloor(5, -18, 4242);
    EXPECT_EQ(a.model.rooms, b.model.rooms);
    EXPECT_EQ(a.model.wayCells, b.model.wayCells);
    EXPECT_EQ(a.plan.blockEdges, b.plan.blockEdges);
}

}  // namespace

// Seeded whole floors through the room builders and the special rooms: the
// shop's and the house's rules, and junction rooms whose exits stay joined.
#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "FloorRun.h"

using namespace mapgen;
using mapgen::testing::runOf;

namespace {

// One finished floor together with a snapshot from halfway through its build, so a test can
// compare the rooms as planned with the rooms that remain.
struct Floor {
    FloorBuild b;
    SpecialRooms s;
    // Index k here and in b.model.rooms means the same room, and a room emptied later still has
    // its old rectangle in this copy.
    std::vector<Area> roomsBefore;  // after the first phases
};

// The random source is seeded before any phase runs, so the seed printed by a failed check
// rebuilds that floor. The phases must run in this order, and the room snapshot has to sit between
// planning and flooding, because the later phases may empty rooms.
Floor buildFloor(int dungeonId, int floorNumber, uint32_t seed) {
    engine::setLogQuiet(true);
    platform::seedRandom(seed);
    Floor f;
    f.b = mapgen::testing::templateBuild(runOf(dungeonId, floorNumber));
    planBlocksAndRooms(f.b);
    f.roomsBefore = f.b.model.rooms;
    floodAndRebuildRooms(f.b, f.s);
    furnishFloor(f.b, f.s);
    return f;
}

struct Depth {
    int dungeonId;
    int floorNumber;
};
// Floors below ground have negative numbers, so {3, -12} is the twelfth floor down in dungeon 3.
constexpr Depth kDepths[] = {{1, -3}, {2, -4}, {3, -6}, {3, -12}, {4, -8}, {5, -10}, {5, -22}};
#if defined(__SANITIZE_ADDRESS__)
constexpr uint32_t kSeeds = 40;
#else
// With seven depths this gives 700 floors per full test, or 280 under the address sanitizer. The
// minimum counts at the end of the tests have to hold for both totals.
constexpr uint32_t kSeeds = 100;
#endif

// Breadth-first search over the floor cells in four directions, so a diagonal touch does not join
// two cells. The start cell is accepted without a check that it is floor, while any other target
// must be a floor cell to be found.
bool reachable(const FloorModel& m, Cell from, Cell to) {
    CellMask floor(m, m.floorCells);
    CellMask seen(m);
    std::deque<Cell> open{from};
    seen.add(from);
    while (!open.empty()) {
        const Cell at = open.front();
        open.pop_front();
        if (at == to) return true;
        for (Cell d : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
            const Cell n = at + d;
            if (!floor.contains(n) || seen.contains(n)) continue;
            // Marking a cell when it is queued, not when it is taken out, keeps it from entering
            // the queue twice.
            seen.add(n);
            open.push_back(n);
        }
    }
    return false;
}

}  // namespace

TEST(FloorProperties, ShopsKeepTheirRules) {
    int shops = 0;
    for (const Depth& d : kDepths) {
        for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
            Floor f = buildFloor(d.dungeonId, d.floorNumber, seed);
            // A room index of -1 means the floor has no shop, so there is nothing to check.
            if (f.s.shopRoom == -1) continue;
            ++shops;
            const FloorModel& m = f.b.model;
            const Area R = m.rooms[size_t(f.s.shopRoom)];
            EXPECT_GE(R.width, 4);
            EXPECT_GE(R.height, 4);
            EXPECT_NE(f.s.shopRoom, m.reservedBlocks[1]);
            EXPECT_NE(f.s.shopRoom, m.reservedBlocks[2]);
            int exits = 0;
            // An exit row holds its cell in x and y and its room index in z. Only exits that lie
            // on a side of the shop's rectangle are counted.
            for (const Quad& e : m.roomExits)
                if (e.z == f.s.shopRoom && exitSide(R, {e.x, e.y}) != Side::None) ++exits;
            EXPECT_EQ(exits, 1) << "seed " << seed;
            EXPECT_TRUE(R.contains(f.s.shopDoorCell));
            EXPECT_TRUE(R.contains(f.s.shopKeeperCell));
            bool keeper = false;
            // The keeper actor is looked for on shopDoorCell; shopKeeperCell only has to lie
            // within the room.
            for (const PlacedActor& a : m.actors) keeper = keeper || (a.kind == kShopKeeperKind && a.cell == f.s.shopDoorCell);
            EXPECT_TRUE(keeper);
            // Integer division picks the right or lower of two middle cells: a room at x 10 with
            // width 4 has its centre at 12, as does one with width 5. The goods must lie in the
            // three by three block around it.
            const Cell c{R.x + R.width / 2, R.y + R.height / 2};
            for (size_t i : f.s.shopGoods) {
                const Cell w = m.items[i].cell;
                EXPECT_LE(std::abs(w.x - c.x), 1);
                EXPECT_LE(std::abs(w.y - c.y), 1);
            }
            EXPECT_LE(f.s.mimics.size(), 1u);
        }
    }
    // Floors without a shop are skipped, so without this count the test would pass even if no shop
    // were ever built.
    EXPECT_GT(shops, 10);
}

TEST(FloorProperties, MonsterHousesSleepAndKeepTheirExitsClear) {
    int houses = 0;
    for (const Depth& d : kDepths) {
        for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
            Floor f = buildFloor(d.dungeonId, d.floorNumber, seed);
            if (f.s.monsterHouseRoom == -1) continue;
            ++houses;
            const FloorModel& m = f.b.model;
            const Area R = m.rooms[size_t(f.s.monsterHouseRoom)];
            std::vector<Cell> fronts;
            int seen = 0;
            for (const Quad& e : m.roomExits) {
                // Only the first four exits listed for the room are held to the rule; cells in
                // front of later ones may be occupied.
                if (e.z != f.s.monsterHouseRoom || seen == 4) continue;
                ++seen;
                // The front of an exit is whichever of its four neighbours lies inside the room.
                for (Cell dlt : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}})
                    if (R.contains(Cell{e.x, e.y} + dlt)) fronts.push_back(Cell{e.x, e.y} + dlt);
            }
            for (const PlacedItem& i : m.items) {
                if (!R.contains(i.cell)) continue;
                for (Cell fr : fronts) EXPECT_NE(i.cell, fr) << "seed " << seed;
            }
            size_t inHouse = 0;
            for (const PlacedActor& a : m.actors) {
                if (!R.contains(a.cell)) continue;
                ++inHouse;
                for (Cell fr : fronts) EXPECT_NE(a.cell, fr) << "seed " << seed;
            }
            // Every actor standing in the room is counted, so an extra one placed there by another
            // step makes the totals differ.
            EXPECT_EQ(inHouse, f.s.sleepers.size());
        }
    }
    EXPECT_GT(houses, 10);
}

// An emptied room's exits on different sides are joined by its corridors.
TEST(FloorProperties, JunctionExitsStayReachable) {
    int junctions = 0;
    for (const Depth& d : kDepths) {
        for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
            Floor f = buildFloor(d.dungeonId, d.floorNumber, seed);
            const FloorModel& m = f.b.model;
            for (size_t k = 0; k < f.roomsBefore.size(); ++k) {
                const Area R = f.roomsBefore[k];
                // A junction is a room that had a width after planning, has none now and is in
                // state 0.
                if (R.width == 0 || m.rooms[k].width != 0 || roomState(m, int(k)) != 0) continue;
                if (int(k) == f.b.plan.floodedRoom) continue;
                // Keeps one exit per side, a later exit replacing an earlier one on the same side.
                // Exits whose w is 0 are left out.
                std::map<int, Cell> lastBySide;
                for (const Quad& e : m.roomExits)
                    if (e.z == int(k) && e.w != 0) {
                        // The side is worked out from the old rectangle, since the room's current
                        // one has no width.
                        const int side = exitSide(R, {e.x, e.y});
                        if (side != Side::None) lastBySide[side] = {e.x, e.y};
                    }
                if (lastBySide.size() < 2) continue;
                ++junctions;
                const Cell first = lastBySide.begin()->second;
                // Steps on floor cells work in both directions, so reaching each exit from the
                // first one proves that all of them are joined. The first exit is also compared
                // with itself, which passes at once.
                for (const auto& [side, exit] : lastBySide)
                    EXPECT_TRUE(reachable(m, first, exit))
                        << "dungeon " << d.dungeonId << " seed " << seed << " room " << k << " side " << side;
            }
        }
    }
    EXPECT_GT(junctions, 10);
}

TEST(FloorProperties, DecorationsAndWaterNeverCoverCorridorsOrLeaveTheBorder) {
    for (const Depth& d : kDepths) {
        for (uint32_t seed = 1; seed <= kSeeds / 2; ++seed) {
            Floor f = buildFloor(d.dungeonId, d.floorNumber, seed);
            const FloorModel& m = f.b.model;
            CellMask way(m, m.wayCells);
            for (Cell c : m.riverCells) EXPECT_FALSE(mapCollisionMax(m, c)) << seed;
            for (Cell c : m.fallCells) EXPECT_FALSE(mapCollisionMax(m, c)) << seed;
            // A fall cell may share a corridor cell only where the meta layer has a nonzero gid.
            for (Cell c : m.fallCells) EXPECT_FALSE(way.contains(c) && m.metaLayer.gid(c) == 0);
        }
    }
}

// Side-by-side merges of 11-high blocks can leave a united room two cells
// high; the patterns that roll within the room or ring it leave it plain.
TEST(FloorProperties, TwoHighMergedRoomsRefuseRingsAndPonds) {
    int thin = 0;
    // Thin rooms are rare, so seeds are tried until five are found. The count is checked between
    // seeds, so one floor with several such rooms can take it past five.
    for (uint32_t seed = 1; seed <= 3000 && thin < 5; ++seed) {
        engine::setLogQuiet(true);
        platform::seedRandom(seed);
        FloorBuild b = startBuild(runOf(4, -8));
        planBlocksAndRooms(b);
        if (b.plan.layout < 5 || b.plan.layout > 7 || b.plan.mergeShrink != 99) continue;
        SpecialRooms s;
        floodAndRebuildRooms(b, s);
        for (const MergeSlot& pair : b.plan.mergePairs) {
            // A negative first marks a slot without a room, and must be skipped before it is used
            // as an index.
            if (pair.first < 0) continue;
            const Area R = b.model.rooms[size_t(pair.first)];
            if (R.height >= 3 || R.width == 0) continue;
            ++thin;
            for (int pattern : {5, 6, 15, 16, 19, 20, 21}) {
                // Each pattern gets its own copy, so what one pattern does to the model cannot
                // affect the next. The state is set to 0 on the copy alone, and a refusal must
                // return 0 and add no feature cells.
                FloorBuild copy = b;
                setRoomState(copy.model, pair.first, 0);
                EXPECT_EQ(mapRoomCustum(copy, pair.first, pattern), 0) << "seed " << seed << " pattern " << pattern;
                EXPECT_EQ(copy.model.featureCells.size(), b.model.featureCells.size());
            }
        }
    }
    EXPECT_GT(thin, 0) << "no two-high merged room in 3000 floors";
}

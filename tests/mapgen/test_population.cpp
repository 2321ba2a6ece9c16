// The floor's last phase: start and stairs, the retry of a floor that cannot
// be finished, the random spawn search, and whole floors checked.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Log.h"
#include "mapgen/Carving.h"
#include "mapgen/FloorChecks.h"
#include "mapgen/FloorPlanner.h"
#include "mapgen/Population.h"
#include "platform/Random.h"

namespace mapgen {
namespace {

// Two rooms of plain floor; joined by a corridor row when `joined`.
FloorBuild twoRooms(bool joined) {
    FloorBuild b;
    b.run.dungeonId = 1;
    b.run.floorNumber = -1;
    b.model = makeSolidFloor(1);
    mapTileRemove(b.model, {6, 6, 5, 5}, false, false);
    mapTileRemove(b.model, {30, 6, 5, 5}, false, false);
    // The rooms cover columns 6 to 10 and 30 to 34, so a row of 19 cells from column 11 ends at
    // column 29 and closes the gap exactly. Row 8 is the middle row of both rooms.
    if (joined) mapTileRemove(b.model, {11, 8, 19, 1}, false, true);
    return b;
}

// An empty list gives an empty string, so comparing with "" passes when there are no messages and
// otherwise prints them all at once.
std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

TEST(Population, StairsOutOfReachAskForAnotherFloor) {
    engine::setLogQuiet(true);
    platform::seedRandom(5);
    for (bool join : {false, true}) {
        FloorBuild b = twoRooms(join);
        // Start in one room, stairs in the other, whatever the shuffle.
        b.model.spawnCells = {{8, 8}, {32, 8}};
        Occupancy occ;
        FloorOutcome out;
        // The last argument says whether this is the last try. With false, a floor whose stairs
        // can't be reached is refused, so the result follows join.
        ASSERT_EQ(populateFloor(b, occ, out, false), join);
        EXPECT_EQ(b.model.items.empty(), !join) << "nothing is made on a floor given up";
    }
    FloorBuild b = twoRooms(false);
    b.model.spawnCells = {{8, 8}, {32, 8}};
    Occupancy occ;
    FloorOutcome out;
    // The same unreachable layout is accepted on the last try. The outcome still reports it as not
    // finishable, and the stairs are the single item made.
    EXPECT_TRUE(populateFloor(b, occ, out, true)) << "the last try is kept";
    EXPECT_FALSE(out.finishable);
    ASSERT_EQ(b.model.items.size(), 1u);
    EXPECT_EQ(b.model.items[0].itemId, kStairsItem);
}

TEST(Population, StartAndStairsPassOverCellsSomethingHolds) {
    engine::setLogQuiet(true);
    platform::seedRandom(3);
    FloorBuild b = twoRooms(true);
    // A repeated cell and an item's cell come first in any order but one.
    b.model.spawnCells = {{7, 7}, {7, 7}, {8, 8}, {9, 9}};
    // With (8, 8) held by an item and (7, 7) listed twice, start and stairs can only be (7, 7) and
    // (9, 9), one each. Taking the repeated entry twice would put both on one cell.
    b.model.items.push_back({1101, {8, 8}, true, 0});
    Occupancy occ;
    FloorOutcome out;
    ASSERT_TRUE(populateFloor(b, occ, out, false));
    EXPECT_NE(out.startCell, out.stairsCell);
    EXPECT_NE(out.startCell, (Cell{8, 8}));
    EXPECT_NE(out.stairsCell, (Cell{8, 8}));
    // The expected position is worked out from the chosen cell, because the shuffle decides which
    // cell becomes the start.
    EXPECT_EQ(out.playerStartPos, cellPixel(b.model, out.startCell, true));
    // Pixel y grows upward while cell y grows downward, at 80 pixels a cell, with 16 more between
    // the two anchors. Start (7, 7) and stairs (9, 9) give 16 + 80 * 2 = 176.
    EXPECT_EQ(out.playerStartPos.y - out.stairsPos.y,
              16.0f + 80.0f * static_cast<float>(out.stairsCell.y - out.startCell.y));
}

TEST(Population, WalkersCrossWaterAndObjectsButNotRiversOrCorners) {
    FloorBuild b = twoRooms(true);
    FloorModel& m = b.model;
    EXPECT_TRUE(walkable(m, {8, 8}, {32, 8}));
    // The corridor is one cell wide, so a single cell that blocks here cuts the rooms apart.
    m.metaLayer.setGid({20, 8}, TerrainKind::Water);
    m.metaLayer.setGid({21, 8}, TerrainKind::Object);
    EXPECT_TRUE(walkable(m, {8, 8}, {32, 8}));
    m.metaLayer.setGid({22, 8}, TerrainKind::River);
    EXPECT_FALSE(walkable(m, {8, 8}, {32, 8}));
    // The river is cleared again so that the walls set next are the only obstacle left.
    m.metaLayer.setGid({22, 8}, 0);
    // A diagonal gap between two walls does not let a walker through.
    m.metaLayer.setGid({23, 8}, TerrainKind::Wall);
    // The open cells now step up from (22, 8) to (23, 7), run to (24, 7) and step down to (25, 8).
    // Both steps are diagonal, with walls at (22, 7) and (23, 8) on one side and at (25, 7) and
    // (24, 8) on the other.
    m.metaLayer.setGid({23, 7}, 0);
    m.metaLayer.setGid({24, 7}, 0);
    m.metaLayer.setGid({24, 8}, TerrainKind::Wall);
    m.metaLayer.setGid({25, 8}, 0);
    EXPECT_FALSE(walkable(m, {8, 8}, {32, 8}));
    EXPECT_FALSE(walkable(m, {2, 2}, {8, 8})) << "the border is closed";
}

TEST(Population, RandomCellsKeepMonstersAwayFromTheStart) {
    platform::seedRandom(11);
    FloorBuild b = twoRooms(true);
    b.model.spawnCells.clear();
    for (int x = 6; x < 11; ++x)
        for (int y = 6; y < 11; ++y) b.model.spawnCells.push_back({x, y});
    // The list holds the 25 cells of the start's room and one cell in the far room, which is the
    // answer when near cells are refused.
    b.model.spawnCells.push_back({33, 9});
    Occupancy occ;
    const Cell start{8, 8};
    // Forty draws, since a single random draw could hit an allowed cell by luck.
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(pointRandom(b, occ, start, start, false, false, true), (Cell{33, 9}));
        const Cell near = pointRandom(b, occ, start, start, true, true, true);
        EXPECT_NE(near, start) << "never the start cell";
        // A default Cell means that no cell was found.
        EXPECT_NE(near, (Cell{}));
    }
    b.model.actors.push_back({2, {33, 9}});
    // A search without a candidate must end and return the default Cell.
    EXPECT_EQ(pointRandom(b, occ, start, start, false, false, true), (Cell{})) << "an actor holds the only far cell";
    b.model.backLayer.setGid({33, 9}, Gid::IceFloor);
    // The actor is removed so that the ice alone can explain the refusal below.
    b.model.actors.clear();
    b.model.spawnCells = {{33, 9}};
    EXPECT_EQ(pointRandom(b, occ, start, start, true, true, false), (Cell{})) << "traps keep off ice";
    EXPECT_EQ(pointRandom(b, occ, start, start, true, true, true), (Cell{33, 9}));
}

// Plain 8 x 8 rooms side by side, none joined, every one free.
FloorBuild plainRooms(int floorNumber, int count, int houseChance, int shopChance) {
    FloorBuild b;
    b.run = sweepRun(1, floorNumber);
    b.model = makeSolidFloor(1);
    for (int i = 0; i < count; ++i) {
        // Only the room list is filled; no tiles are carved. Rooms start at columns 6, 20, 34 and
        // so on, which leaves six columns between neighbours.
        b.model.rooms.push_back({6 + 14 * i, 6, 8, 8});
        // The y part holds the state, and 0 means free.
        b.model.roomStates.push_back({i, 0});
    }
    b.plan.params.houseChance = houseChance;
    b.plan.params.shopChance = shopChance;
    return b;
}

TEST(Population, SpecialRoomsWaitForTheSecondFloorAndEnoughFreeRooms) {
    engine::setLogQuiet(true);
    struct Case {
        int floor, rooms, house, shop;
        bool houseMade;
        bool anything;
    };
    // The first case has full chances but is the first floor. The third has a full shop chance but
    // two rooms, and expects no shop. The second and fourth show a house at chance 100, even with
    // a single room.
    for (const Case c : {Case{-1, 3, 100, 100, false, false}, Case{-2, 1, 100, 0, true, true},
                         Case{-2, 2, 99, 100, false, false}, Case{-3, 3, 100, 0, true, true}}) {
        SCOPED_TRACE(std::to_string(c.floor) + " " + std::to_string(c.rooms) + " " + std::to_string(c.house));
        platform::seedRandom(21);
        FloorBuild b = plainRooms(c.floor, c.rooms, c.house, c.shop);
        SpecialRooms s;
        furnishFloor(b, s);
        EXPECT_EQ(s.monsterHouseRoom != -1, c.houseMade);
        EXPECT_EQ(s.shopRoom, -1);
        bool touched = false;
        // A nonzero state on any room shows that something claimed it, whatever it was.
        for (const Cell& state : b.model.roomStates) touched = touched || state.y != 0;
        EXPECT_EQ(touched, c.anything) << "no house, shop or decoration at all";
    }
}

TEST(Population, WholeFloorsKeepEveryRuleAndRepeatBySeed) {
    engine::setLogQuiet(true);
    for (int dungeon = 1; dungeon <= 5; ++dungeon) {
        for (int depth : {1, 2, 7, 18, 33}) {
            for (uint32_t seed = 0; seed < 3; ++seed) {
                SCOPED_TRACE(std::to_string(dungeon) + " " + std::to_string(depth) + " " + std::to_string(seed));
                // Seeding inside the lambda gives both builds the same random stream, which the
                // fingerprint comparison depends on.
                auto build = [&](FloorBuild& b) {
                    platform::seedRandom(seed);
                    return generateModelFloor(b, sweepRun(dungeon, -depth));
                };
                FloorBuild a, again;
                const FloorOutcome out = build(a);
                EXPECT_EQ(joined(checkFloor(a, out)), "");
                // A second build from the same seed must match the first, so no state may carry
                // over between two builds.
                EXPECT_EQ(floorFingerprint(a, out), floorFingerprint(again, build(again)));
                if (depth == 1) {
                    EXPECT_EQ(out.special.shopRoom, -1);
                    EXPECT_EQ(out.special.monsterHouseRoom, -1);
                }
            }
        }
    }
}

}  // namespace
}  // namespace mapgen

// Extra corridors from room walls, and rivers, falls and lakes through the rock.
#include <gtest/gtest.h>

#include "RoomFixture.h"
#include "mapgen/Corridors.h"
#include "mapgen/RoomGeometry.h"
#include "mapgen/Water.h"

using namespace mapgen;
using mapgen::testing::countOf;
using mapgen::testing::has;
using mapgen::testing::RoomFloor;

// Directions are 2 up, 4 right, 6 down and 8 left. The room covers 10 to 15 both ways, so each of
// the first four cells touches it along one side and the result points away from the room.
TEST(CorridorStart, OneFloorNeighbourGivesTheWayAwayFromIt) {
    RoomFloor f;
    f.addRoom({10, 10, 6, 6});
    EXPECT_EQ(mapWayFlipCheck(f.m(), {12, 9}), 2);   // floor below: dig up
    EXPECT_EQ(mapWayFlipCheck(f.m(), {16, 12}), 4);  // floor on the left: dig right
    EXPECT_EQ(mapWayFlipCheck(f.m(), {12, 16}), 6);
    EXPECT_EQ(mapWayFlipCheck(f.m(), {9, 12}), 8);
    EXPECT_EQ(mapWayFlipCheck(f.m(), {9, 9}), 0) << "a corner touches floor only diagonally";
    EXPECT_EQ(mapWayFlipCheck(f.m(), {30, 30}), 0);
}

TEST(CorridorStart, FloorOnTwoSidesOrACorridorBesideGivesNothing) {
    RoomFloor f;
    f.addRoom({10, 10, 4, 4});
    f.addRoom({15, 10, 4, 4});
    // The rooms cover columns 10 to 13 and 15 to 18, so column 14 has floor on both sides and no
    // single way out.
    EXPECT_EQ(mapWayFlipCheck(f.m(), {14, 11}), 0) << "a gap between two rooms";
    // Listed without being carved: the entry in wayCells is enough to spoil the start next to it.
    f.m().wayCells.push_back({13, 9});
    EXPECT_EQ(mapWayFlipCheck(f.m(), {12, 9}), 0) << "a listed corridor beside the wall";
}

TEST(CorridorOverlap, ChecksTheCellItsSidesAndWaterByKind) {
    RoomFloor f;
    // The cells go straight into the lists, with no tile changed, because the check goes by the
    // lists. Its last argument is the terrain being laid, 0 for a corridor.
    f.m().floorCells.push_back({10, 9});
    f.m().riverCells.push_back({20, 20});
    EXPECT_TRUE(mapWayKaburiCheck(f.m(), {10, 9}, 2, 0));
    EXPECT_TRUE(mapWayKaburiCheck(f.m(), {11, 9}, 2, 0)) << "floor beside an upward step";
    EXPECT_FALSE(mapWayKaburiCheck(f.m(), {11, 9}, 4, 0)) << "floor ahead of a sideways step is not a side";
    EXPECT_FALSE(mapWayKaburiCheck(f.m(), {11, 9}, 2, TerrainKind::River)) << "water steps skip the sides";
    // A fall is blocked by a river on its cell, whereas a corridor may cross it, as the last check
    // shows.
    EXPECT_TRUE(mapWayKaburiCheck(f.m(), {20, 20}, 2, TerrainKind::Fall));
    EXPECT_FALSE(mapWayKaburiCheck(f.m(), {20, 20}, 2, 0));
}

TEST(ExtraCorridor, OneCellInsideTheBorderAddsOnlyItsStart) {
    RoomFloor f;
    const int room = f.addRoom({5, 10, 4, 4});
    // Column 4 is the first inside the border, so the step to column 3 ends the corridor after its
    // start. The start is still dug, recorded as the room's exit, and the room cell behind it
    // marked as a feature.
    mapWayRandMake(f.m(), {4, 11}, 8);
    EXPECT_EQ(f.m().wayCells, (std::vector<Cell>{{4, 11}}));
    EXPECT_TRUE(has(f.m().featureCells, {5, 11}));
    EXPECT_EQ(f.m().roomExits, (std::vector<Quad>{{4, 11, room, 0}}));
    mapWayRandMake(f.m(), {3, 11}, 8);
    EXPECT_EQ(f.m().wayCells.size(), 1u) << "a start in the border digs nothing";
}

TEST(ExtraCorridor, MeetingAnotherRoomHeadOnRecordsBothExits) {
    RoomFloor f;
    const int a = f.addRoom({10, 10, 4, 4});
    const int b = f.addRoom({16, 10, 4, 4});
    platform::seedRandom(2);
    // Columns 14 and 15 lie between the rooms. The walk digs both, finds the second room at (16,
    // 11), and records the last cell dug as that room's exit.
    mapWayRandMake(f.m(), {14, 11}, 4);
    EXPECT_EQ(countOf(f.m().wayCells, {14, 11}), 1);
    EXPECT_EQ(f.m().wayCells.size(), 2u);  // (14, 11) and (15, 11), then the room
    EXPECT_EQ(f.m().roomExits, (std::vector<Quad>{{14, 11, a, 0}, {15, 11, b, 0}}));
    EXPECT_TRUE(has(f.m().featureCells, {16, 11}));
}

TEST(ExtraCorridor, StoppedBesideFloorRecordsNoExit) {
    RoomFloor f;
    const int a = f.addRoom({10, 10, 4, 4});
    // The second step, (15, 11), has this floor directly above it, so it is refused. The cell is
    // marked as a feature all the same, but it is not dug and gives no exit.
    f.m().floorCells.push_back({15, 10});  // floor beside the second step
    mapWayRandMake(f.m(), {14, 11}, 4);
    EXPECT_EQ(f.m().wayCells, (std::vector<Cell>{{14, 11}}));
    EXPECT_EQ(f.m().roomExits, (std::vector<Quad>{{14, 11, a, 0}}));
    EXPECT_TRUE(has(f.m().featureCells, {15, 11}));
}

TEST(ExtraCorridor, RunsAtLeastTwoCellsBetweenTurnsAndNeverBesideFloor) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        RoomFloor f(seed);
        f.addRoom({10, 10, 6, 6});
        f.addRoom({40, 20, 6, 6});
        mapWayRandMake(f.m(), {16, 12}, 4);
        const auto& way = f.m().wayCells;
        // Relies on wayCells being in the order of digging: neighbours in the list must be
        // neighbours on the map, one step apart.
        for (size_t i = 1; i < way.size(); ++i) {
            const Cell d = way[i] - way[i - 1];
            EXPECT_EQ(std::abs(d.x) + std::abs(d.y), 1) << "a corridor is one connected line";
            EXPECT_FALSE(has(f.m().floorCells, way[i]));
        }
        for (Cell c : way) EXPECT_FALSE(mapCollisionMax(f.m(), c));
    }
}

TEST(RiverWalk, StartOnWaterAddsNothingAndACorridorAheadLeavesTheStartAlone) {
    RoomFloor f;
    // The start is already a river, so the walk ends before adding it a second time.
    f.m().riverCells.push_back({20, 20});
    mapRiverMake(f.m(), {20, 20}, 4);
    EXPECT_EQ(f.m().riverCells.size(), 1u);

    // The corridor lies right ahead, so the river is its start and nothing more: one old cell and
    // one new make two.
    f.m().wayCells.push_back({21, 10});
    mapRiverMake(f.m(), {20, 10}, 4);
    EXPECT_EQ(f.m().riverCells.size(), 2u);
    EXPECT_TRUE(has(f.m().featureCells, {20, 10}));
    EXPECT_EQ(f.m().metaLayer.gid({20, 10}), uint32_t(TerrainKind::River));
    EXPECT_EQ(f.m().frontLayer.gid({20, 10}), 0u);
}

TEST(RiverWalk, FallsStopOnRiversAndRiversOnFalls) {
    RoomFloor f;
    // The river has to be listed before the walk. The fall takes columns 20 and 21 and stops short
    // of 22.
    f.m().riverCells.push_back({22, 10});
    mapFallMake(f.m(), {20, 10}, 4);
    EXPECT_EQ(f.m().fallCells, (std::vector<Cell>{{20, 10}, {21, 10}}));
    RoomFloor g;
    g.m().fallCells.push_back({20, 12});
    mapRiverMake(g.m(), {20, 10}, 6);
    EXPECT_EQ(g.m().riverCells, (std::vector<Cell>{{20, 10}, {20, 11}}));
}

TEST(RiverWalk, EndsAtTheBorderOrOtherFloorAndNeverCoversFloor) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        RoomFloor f(seed);
        f.addRoom({10, 10, 6, 6});
        f.addRoom({30, 20, 8, 6});
        mapRiverMake(f.m(), {16, 12}, 4);
        // Without this an empty river would pass, since the loop below would have nothing to
        // check.
        ASSERT_FALSE(f.m().riverCells.empty());
        for (Cell c : f.m().riverCells) {
            EXPECT_FALSE(has(f.m().floorCells, c));
            EXPECT_FALSE(mapCollisionMax(f.m(), c));
        }
    }
}

TEST(Lake, LeavesRoomsDryAndFloodsTheRockBetween) {
    RoomFloor f(4);
    f.addRoom({10, 10, 6, 6});
    f.m().featureCells.push_back({20, 20});
    // Water is set on the meta layer alone, without a feature entry, to show that existing terrain
    // is spared by itself.
    f.m().metaLayer.setGid({21, 21}, TerrainKind::Water);
    const Area lake = mapLakeFall(f.m(), 2);
    // Kind 2 covers the whole map inside the border: x 4 to 58 is 55 cells and y 4 to 36 is 33.
    EXPECT_EQ(lake, (Area{4, 4, 55, 33}));
    EXPECT_EQ(f.m().metaLayer.gid({12, 12}), 0u) << "room floor stays dry";
    EXPECT_EQ(f.m().metaLayer.gid({20, 20}), uint32_t(TerrainKind::Wall)) << "feature cells are spared";
    EXPECT_EQ(f.m().metaLayer.gid({21, 21}), uint32_t(TerrainKind::Water));
    EXPECT_EQ(f.m().metaLayer.gid({30, 30}), uint32_t(TerrainKind::River));
    EXPECT_TRUE(has(f.m().riverCells, {9, 9}));
    // 55 x 33 = 1815 cells, less 36 of the room, the feature cell and the water cell, leaves 1777.
    EXPECT_EQ(f.m().riverCells.size(), size_t(55 * 33 - 36 - 2));
}

TEST(Lake, RectangleKeepsAMarginInsideTheMap) {
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        RoomFloor f(seed);
        const Area lake = mapLakeFall(f.m(), 1);
        EXPECT_GE(lake.width, 6);
        EXPECT_LE(lake.width, 25);
        EXPECT_GE(lake.height, 6);
        EXPECT_LE(lake.height, 25);
        EXPECT_GE(lake.x, 4);
        EXPECT_GE(lake.y, 4);
        // The last column is 57 and the last row 35, one cell short of what the four-tile border
        // would allow.
        EXPECT_LE(lake.x + lake.width - 1, 63 - 6);
        EXPECT_LE(lake.y + lake.height - 1, 41 - 6);
    }
}

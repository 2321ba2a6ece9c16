// Decorated rooms: each group of the 32 patterns, what they lay, record and
// place, and the rooms they refuse.
#include <gtest/gtest.h>

#include <cmath>

#include "RoomFixture.h"
#include "mapgen/Decorations.h"
#include "mapgen/RoomGeometry.h"
#include "mapgen/RoomShapes.h"

using namespace mapgen;
using mapgen::testing::has;
using mapgen::testing::RoomFloor;

namespace {

// Counts the cells of an area whose meta tile equals the terrain number. Ice and damage patches do
// not show up here, as they are kept in backRecords.
int kindCount(const FloorModel& m, const Area& a, uint32_t kind) {
    int n = 0;
    forEachCell(a, [&](Cell c) { n += m.metaLayer.gid(c) == kind ? 1 : 0; });
    return n;
}

}  // namespace

TEST(DecorationKind, EveryPatternLaysItsTerrain) {
    struct Row {
        int kind;
        std::vector<int> patterns;
    };
    // 0 and 40 give the river kind as a fallback, and so does 22, although that pattern lays
    // nothing.
    const Row rows[] = {
        {TerrainKind::River, {1, 3, 4, 5, 7, 9, 19, 22, 23, 27, 29, 0, 40}},
        {TerrainKind::Fall, {2, 6, 8, 10, 20, 24, 30}},
        {TerrainKind::Wall, {11, 13, 21, 28}},
        {TerrainKind::Water, {12, 14}},
        {TerrainKind::Damage, {15, 18, 26}},
        {TerrainKind::Ice, {16, 17, 25}},
    };
    for (const Row& row : rows)
        for (int p : row.patterns) EXPECT_EQ(decorationKind(p), row.kind) << "pattern " << p;
    platform::seedRandom(3);
    for (int i = 0; i < 30; ++i) {
        // Alternates between 31 and 32, whose kind is drawn at random, so the result is checked
        // against the three possible kinds.
        const int k = decorationKind(31 + i % 2);
        EXPECT_TRUE(k == TerrainKind::Wall || k == TerrainKind::Fall || k == TerrainKind::River);
    }
}

TEST(Decoration, NoPatternAndUnknownPatternsMarkTheRoomTakenOnly) {
    for (int pattern : {22, 33, -1}) {
        RoomFloor f;
        const int room = f.addRoom({10, 10, 7, 7});
        const auto before = f.m().featureCells;
        // A return of 1 with state 1 means the room is taken, even though no terrain was laid in
        // it.
        EXPECT_EQ(mapRoomCustum(f.b, room, pattern), 1);
        EXPECT_EQ(roomState(f.m(), room), 1);
        EXPECT_EQ(f.m().featureCells, before);
        EXPECT_EQ(kindCount(f.m(), {10, 10, 7, 7}, TerrainKind::River), 0);
    }
    RoomFloor g;
    // A room without area, and therefore not carved, is refused with 0.
    const int gone = g.addRoom({10, 10, 0, 0}, false);
    EXPECT_EQ(mapRoomCustum(g.b, gone, 1), 0);

    // Pattern 0 takes the dungeon's own, which in the second dungeon is a pond
    // one time in ten and otherwise none at all: the room is still taken.
    int bare = 0;
    for (uint32_t seed = 1; seed <= 100; ++seed) {
        // The third argument is the dungeon number, which decides what pattern 0 may lay.
        RoomFloor d(seed, 1, 2);
        const int room = d.addRoom({10, 10, 7, 7});
        EXPECT_EQ(mapRoomCustum(d.b, room, 0), 1);
        EXPECT_EQ(roomState(d.m(), room), 1);
        // A pond lists its cells as features, so an empty list means the room stayed bare.
        if (d.m().featureCells.empty()) bare += 1;
    }
    // With one pond in ten about 90 rooms of 100 stay bare. The wide bounds leave room for the
    // draw, while still requiring at least one pond.
    EXPECT_GT(bare, 50);
    EXPECT_LT(bare, 100) << "some rooms get the dungeon's pond";
}

TEST(Decoration, BandsCrossTheMiddleAndLeaveTwoEnds) {
    RoomFloor f;
    const int room = f.addRoom({10, 10, 7, 5});
    ASSERT_EQ(mapRoomCustum(f.b, room, 1), 1);
    // The middle column of a room 7 wide is 10 + 3 = 13, and the band fills its five rows.
    EXPECT_EQ(kindCount(f.m(), {13, 10, 1, 5}, TerrainKind::River), 5);
    // The ends are the cells just outside the room, at rows 9 and 15, stored with the terrain
    // number of the river.
    EXPECT_EQ(f.m().bandEnds, (std::vector<Cell3>{{13, 9, 255}, {13, 15, 255}}));
    EXPECT_TRUE(has(f.m().featureCells, {13, 12}));

    RoomFloor g;
    const int other = g.addRoom({10, 10, 7, 5});
    // Pattern 4 turns the band on its side: the middle row is 10 + 2 = 12, with ends at columns 9
    // and 17.
    ASSERT_EQ(mapRoomCustum(g.b, other, 4), 1);
    EXPECT_EQ(kindCount(g.m(), {10, 12, 7, 1}, TerrainKind::River), 7);
    EXPECT_EQ(g.m().bandEnds, (std::vector<Cell3>{{9, 12, 255}, {17, 12, 255}}));
}

TEST(Decoration, PondsAndPatchesKeepClearOfTheWalls) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        for (int pattern : {5, 6, 15, 16}) {
            RoomFloor f(seed);
            const Area R{10, 10, 7, 6};
            const int room = f.addRoom(R);
            ASSERT_EQ(mapRoomCustum(f.b, room, pattern), 1);
            const uint32_t K = uint32_t(decorationKind(pattern));
            int inside = 0;
            std::vector<Cell> patch;
            for (const Quad& q : f.m().backRecords) patch.push_back({q.x, q.y});
            // The scan is one cell wider than the room on each side, so terrain that spills over a
            // wall is caught as well.
            forEachCell({9, 9, 9, 8}, [&](Cell c) {
                // Ponds are found on the meta layer, patches in the records gathered above.
                const bool laid = pattern >= 15 ? has(patch, c) : f.m().metaLayer.gid(c) == K;
                if (!laid) return;
                inside += 1;
                // The comparisons are strict, so the outermost ring of the room must stay free:
                // here x 11 to 15 and y 11 to 14.
                EXPECT_TRUE(c.x > R.x && c.x < R.x + R.width - 1 && c.y > R.y && c.y < R.y + R.height - 1)
                    << "pattern " << pattern << " seed " << seed << " at " << c.x << "," << c.y;
            });
            EXPECT_GE(inside, 1);
            if (pattern >= 15) {
                EXPECT_TRUE(f.m().featureCells.empty()) << "patches are not recorded";
            }
        }
    }
}

// A merged room can be two cells high; the patterns that roll within the room
// or ring it refuse it.
TEST(Decoration, RoomsTooSmallForPondsPatchesAndMoatsStayPlain) {
    for (int pattern : {5, 6, 15, 16, 19, 20, 21}) {
        // With a side of two cells there is nothing left once the cells along the walls are set
        // aside, so a pond has no place to be rolled.
        for (Area R : {Area{10, 10, 11, 2}, Area{10, 10, 2, 6}}) {
            RoomFloor f;
            const int room = f.addRoom(R);
            EXPECT_EQ(mapRoomCustum(f.b, room, pattern), 0) << pattern;
            // A refusal must leave no trace: the room stays free, with no feature, record or item
            // from a half-finished pattern.
            EXPECT_EQ(roomState(f.m(), room), 0);
            EXPECT_TRUE(f.m().featureCells.empty());
            EXPECT_TRUE(f.m().backRecords.empty());
            EXPECT_TRUE(f.m().items.empty());
        }
    }
}

TEST(Decoration, ScatteredCellsOnlyOnOddCellsNotYetFeatures) {
    RoomFloor f(11);
    const Area R{10, 10, 8, 8};
    const int room = f.addRoom(R);
    // (11, 10) is an odd cell, one to the right of the room's corner, so it would be eligible if
    // it were not already a feature.
    f.m().featureCells.push_back({11, 10});
    ASSERT_EQ(mapRoomCustum(f.b, room, 7), 1);
    int laid = 0;
    forEachCell(R, [&](Cell c) {
        if (f.m().metaLayer.gid(c) != uint32_t(TerrainKind::River)) return;
        laid += 1;
        // Odd is measured from the room's own corner, not from the map's.
        EXPECT_EQ((c.x - R.x + c.y - R.y) % 2, 1);
    });
    EXPECT_EQ(f.m().metaLayer.gid({11, 10}), 0u);
    // An 8 x 8 room has 32 odd cells and one is a feature, so up to 31 could be laid. The bounds
    // ask for a scattering, neither sparse nor nearly full.
    EXPECT_GT(laid, 8);
    EXPECT_LT(laid, 24);
}

TEST(Decoration, CornerPiecesRefuseCrowdedOrClosedRoomsAndSkipCornersInFrontOfExits) {
    RoomFloor closed;
    // A room without exits is refused.
    EXPECT_EQ(mapRoomCustum(closed.b, closed.addRoom({10, 10, 7, 7}), 9), 0);

    RoomFloor crowded;
    const int room = crowded.addRoom({10, 10, 7, 7});
    crowded.addExit(room, {9, 11});
    // Two exits on the same side, here the left one, are enough for a refusal.
    crowded.addExit(room, {9, 14});
    EXPECT_EQ(mapRoomCustum(crowded.b, room, 9), 0);
    EXPECT_EQ(roomState(crowded.m(), room), 0);

    for (uint32_t seed = 1; seed <= 30; ++seed) {
        RoomFloor f(seed);
        const int r = f.addRoom({10, 10, 7, 7});
        // Corners count from the upper left, then upper right, lower left and lower right. The
        // three exits leave just (16, 16) free.
        f.addExit(r, {10, 9});   // in front of corner 0
        f.addExit(r, {17, 10});  // in front of corner 1
        f.addExit(r, {9, 16});   // in front of corner 2
        ASSERT_EQ(mapRoomCustum(f.b, r, 11), 1);
        EXPECT_EQ(f.m().metaLayer.gid({16, 16}), uint32_t(TerrainKind::Wall)) << "only corner 3 is free";
        // The call returns 1 but the state stays 0, so the return value does not tell whether the
        // room is still free.
        EXPECT_EQ(roomState(f.m(), r), 0) << "a single corner leaves the room plain";
    }
}

TEST(Decoration, CornerTrianglesNeverTouchTheExitLines) {
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        RoomFloor f(seed);
        const Area R{10, 10, 9, 8};
        const int room = f.addRoom(R);
        // With one exit on each side, every corner has a limit both in columns and in rows.
        f.addExit(room, {14, 9});   // top at column 14
        f.addExit(room, {9, 15});   // left at row 15
        f.addExit(room, {19, 13});  // right at row 13
        f.addExit(room, {12, 18});  // bottom at column 12
        ASSERT_EQ(mapRoomCustum(f.b, room, 9), 1);
        const auto river = [&](Cell c) { return f.m().metaLayer.gid(c) == uint32_t(TerrainKind::River); };
        // Each corner's rows stop short of its top or bottom exit's column and
        // end before its left or right exit's row.
        struct Corner {
            Cell at;
            Area allowed;
        };
        // For the upper left corner the top exit at column 14 allows columns 10 to 13 and the left
        // exit at row 15 allows rows 10 to 14, hence the area 4 x 5. The other three follow in the
        // same way.
        const Corner corners[] = {
            {{10, 10}, {10, 10, 4, 5}},  // up to column 13, rows 10..14
            {{18, 10}, {15, 10, 4, 3}},  // from column 15, rows 10..12
            {{10, 17}, {10, 16, 2, 2}},  // up to column 11, rows 16..17
            {{18, 17}, {13, 14, 6, 4}},  // from column 13, rows 14..17
        };
        int used = 0;
        for (const Corner& c : corners) {
            // The corner cell itself tells whether that corner was used.
            if (!river(c.at)) continue;
            used += 1;
            // The scan covers the whole room, so river cells outside the used corner's area would
            // fail too.
            forEachCell(R, [&](Cell cell) {
                if (river(cell)) {
                    EXPECT_TRUE(c.allowed.contains(cell)) << "seed " << seed << " at " << cell.x << "," << cell.y;
                }
            });
        }
        EXPECT_EQ(used, 1) << seed;
    }
}

TEST(Decoration, PillarGrids) {
    RoomFloor even;
    // Pillars need odd sides; a width of 8 is refused.
    EXPECT_EQ(mapRoomCustum(even.b, even.addRoom({10, 10, 8, 7}), 13), 0);

    RoomFloor big;
    const int room = big.addRoom({10, 10, 7, 7});
    ASSERT_EQ(mapRoomCustum(big.b, room, 14), 1);
    // The pillars stand at offsets 1, 3 and 5 both ways, so 3 x 3 = 9.
    EXPECT_EQ(kindCount(big.m(), {10, 10, 7, 7}, TerrainKind::Wall), 9) << "49 cells: walls instead of water";
    EXPECT_EQ(kindCount(big.m(), {10, 10, 7, 7}, TerrainKind::Water), 0);
    EXPECT_TRUE(big.m().wayCells.empty());

    RoomFloor small;
    const int pool = small.addRoom({10, 10, 5, 5});
    ASSERT_EQ(mapRoomCustum(small.b, pool, 14), 1);
    // In a 5 x 5 room the offsets are 1 and 3, giving 2 x 2 = 4 cells of water.
    EXPECT_EQ(kindCount(small.m(), {10, 10, 5, 5}, TerrainKind::Water), 4);
    EXPECT_EQ(small.m().overLayer.gid({11, 11}), uint32_t(Gid::WaterSurface));
    // The 25 cells less the 4 of water are listed as ways.
    EXPECT_EQ(small.m().wayCells.size(), 21u);
    EXPECT_FALSE(has(small.m().wayCells, {11, 11}));
}

TEST(Decoration, TrailsStayInTheRoomAndAreNotRecorded) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        RoomFloor f(seed);
        const Area R{10, 10, 8, 6};
        const int room = f.addRoom(R);
        ASSERT_EQ(mapRoomCustum(f.b, room, 17), 1);
        EXPECT_TRUE(f.m().featureCells.empty());
        // A trail leaves just its records, and with none the loop below would prove nothing.
        ASSERT_FALSE(f.m().backRecords.empty());
        for (const Quad& q : f.m().backRecords) {
            EXPECT_TRUE(R.contains({q.x, q.y}));
            EXPECT_EQ(q.z, int(Gid::IceFloor));
        }
    }
}

TEST(Decoration, MoatsRingAnIslandWithTheWarpTrapFirst) {
    RoomFloor tiny;
    const int small = tiny.addRoom({10, 10, 5, 5});
    ASSERT_EQ(mapRoomCustum(tiny.b, small, 20), 1);
    // The moat runs one cell in from the walls, so in a 5 x 5 room it encloses (12, 12) alone.
    // That cell is flooded as well, and no items are placed.
    EXPECT_EQ(tiny.m().metaLayer.gid({12, 12}), uint32_t(TerrainKind::River)) << "a one-cell island is river";
    EXPECT_TRUE(tiny.m().items.empty());

    for (uint32_t seed = 1; seed <= 30; ++seed) {
        RoomFloor f(seed);
        const Area R{10, 10, 7, 7};
        const int room = f.addRoom(R);
        ASSERT_EQ(mapRoomCustum(f.b, room, 19), 1);
        // In a 7 x 7 room the ring is the outline of a 5 x 5 square, 25 - 9 = 16 cells, around an
        // island of 3 x 3.
        EXPECT_EQ(kindCount(f.m(), R, TerrainKind::River), 16);
        const auto& items = f.m().items;
        // At least four items are needed before items[0] may be read, and nine is the number of
        // cells on the island.
        ASSERT_GE(items.size(), 4u);
        ASSERT_LE(items.size(), 9u);
        // The order of the list matters: the warp trap comes first and is visible, and the items
        // after it are hidden.
        EXPECT_EQ(items[0].itemId, kSpecialWarpTrap);
        EXPECT_FALSE(items[0].hidden);
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_TRUE((Area{12, 12, 3, 3}.contains(items[i].cell)));
            if (i > 0) {
                EXPECT_TRUE(items[i].hidden);
            }
        }
        // The whole island is listed as features, including cells that hold no item.
        for (int y = 12; y < 15; ++y)
            for (int x = 12; x < 15; ++x) EXPECT_TRUE(has(f.m().featureCells, {x, y}));
    }
}

TEST(Decoration, TerrainMazesFillTheWallsAndAlwaysTakeTheRoom) {
    RoomFloor even;
    const int r = even.addRoom({10, 10, 6, 7});
    // A maze needs odd sides. Unlike the pillar grids, an even width is not refused: the room is
    // taken with no fall laid.
    EXPECT_EQ(mapRoomCustum(even.b, r, 24), 1);
    EXPECT_EQ(roomState(even.m(), r), 1);
    EXPECT_TRUE(even.m().fallCells.empty());

    struct Case {
        int pattern;
        uint32_t meta;
    };
    for (Case c : {Case{23, 255}, Case{24, 254}}) {
        RoomFloor f(5);
        const Area R{10, 10, 7, 7};
        const int room = f.addRoom(R);
        ASSERT_EQ(mapRoomCustum(f.b, room, c.pattern), 1);
        EXPECT_GT(kindCount(f.m(), R, c.meta), 0);
        // The cells at even offsets from the corner form the lattice of the maze. Terrain goes
        // just into the walls between them, so these 16 cells stay floor.
        for (int y = 10; y < 17; y += 2)
            for (int x = 10; x < 17; x += 2) EXPECT_EQ(f.m().metaLayer.gid({x, y}), 0u) << "lattice cells stay floor";
    }
    RoomFloor objects(5);
    // decorationKind gives river for 27, yet the maze is built of objects, as the tile in its
    // first record shows.
    ASSERT_EQ(mapRoomCustum(objects.b, objects.addRoom({10, 10, 7, 7}), 27), 1);
    ASSERT_FALSE(objects.m().backRecords.empty());
    EXPECT_EQ(objects.m().backRecords[0].z, int(Gid::ObjectTop));
}

TEST(Decoration, SevenBySevenHallHasTerrainOnItsFirstRowColumnAndFourCells) {
    RoomFloor f;
    const Area R{10, 10, 7, 7};
    const int room = f.addRoom(R);
    ASSERT_EQ(mapRoomCustum(f.b, room, 28), 1);
    std::vector<Cell> expected;
    for (int i = 0; i < 7; ++i) expected.push_back({10 + i, 10});
    // Starts at 1 because the corner (10, 10) is already in the row above. The row, the column and
    // the four cells make 7 + 6 + 4 = 17.
    for (int i = 1; i < 7; ++i) expected.push_back({10, 10 + i});
    for (Cell c : {Cell{11, 11}, Cell{16, 11}, Cell{11, 16}, Cell{16, 16}}) expected.push_back(c);
    forEachCell(R, [&](Cell c) {
        // Works both ways: an expected cell without a wall fails, and so does a wall on a cell
        // that is not expected.
        EXPECT_EQ(f.m().metaLayer.gid(c) == uint32_t(TerrainKind::Wall), has(expected, c)) << c.x << "," << c.y;
    });
}

TEST(Decoration, HallsSpareTheWayFromAnExitAndAWideHallOnlyItsFirstColumn) {
    RoomFloor f;
    const int room = f.addRoom({10, 10, 7, 7});
    f.addExit(room, {13, 9});
    f.addExit(room, {9, 13});
    ASSERT_EQ(mapRoomCustum(f.b, room, 29), 1);
    // The exit above column 13 keeps (13, 10) clear and the one left of row 13 keeps (10, 13)
    // clear, so both ways in stay open. The cell beside, (12, 10), is still laid.
    EXPECT_EQ(f.m().metaLayer.gid({13, 10}), 0u);
    EXPECT_EQ(f.m().metaLayer.gid({10, 13}), 0u);
    EXPECT_EQ(f.m().metaLayer.gid({12, 10}), uint32_t(TerrainKind::River));

    RoomFloor wide;
    const int w = wide.addRoom({10, 10, 9, 5});
    ASSERT_EQ(mapRoomCustum(wide.b, w, 30), 1);
    forEachCell({10, 10, 9, 5}, [&](Cell c) {
        // In a hall of 9 x 5 the terrain is confined to column 10, five cells of fall.
        EXPECT_EQ(wide.m().metaLayer.gid(c) == uint32_t(TerrainKind::Fall), c.x == 10) << c.x << "," << c.y;
    });

    RoomFloor crowded;
    const int r = crowded.addRoom({10, 10, 7, 7});
    // Two exits along the top refuse the hall, as two on one side do for the corner pieces.
    crowded.addExit(r, {11, 9});
    crowded.addExit(r, {14, 9});
    EXPECT_EQ(mapRoomCustum(crowded.b, r, 28), 0);
}

TEST(Decoration, HallOfMonstersHoldsAtMostSeven) {
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        RoomFloor f(seed);
        const Area R{10, 10, 11, 9};
        const int room = f.addRoom(R);
        ASSERT_EQ(mapRoomCustum(f.b, room, 31), 1);
        // The room has 99 cells, so it is the limit of seven and not the space that holds the
        // number down.
        EXPECT_LE(f.m().actors.size(), 7u);
        for (const PlacedActor& a : f.m().actors) {
            EXPECT_TRUE(R.contains(a.cell));
            // Cells with monsters must also be listed as features.
            EXPECT_TRUE(has(f.m().featureCells, a.cell));
        }
    }
}

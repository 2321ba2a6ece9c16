// Room shapes: the exit of a side, split rooms, emptied rooms with their dead
// ends and junction corridors, and mazes with their lattice.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <set>

#include "RoomFixture.h"
#include "mapgen/RoomGeometry.h"
#include "mapgen/RoomShapes.h"

using namespace mapgen;
using mapgen::testing::has;
using mapgen::testing::RoomFloor;

TEST(ExitPoint, TwoOnASideGiveManyAndNoneGivesZero) {
    RoomFloor f;
    const int room = f.addRoom({10, 10, 6, 6});
    // The room covers cells 10 to 15 both ways, and exits lie one cell outside it: x = 9 is left,
    // x = 16 right, y = 9 top, y = 16 bottom.
    f.addExit(room, {9, 11});
    f.addExit(room, {9, 14});
    f.addExit(room, {12, 9});
    // kManyExits in x is a marker and not a position, so callers must test for it before they use
    // the result as a cell. {0, 0} likewise stands for no exit.
    EXPECT_EQ(mapExitPoint(f.m(), Side::Left, room), (Cell{kManyExits, 0}));
    EXPECT_EQ(mapExitPoint(f.m(), Side::Top, room), (Cell{12, 9}));
    EXPECT_EQ(mapExitPoint(f.m(), Side::Right, room), (Cell{0, 0}));
    EXPECT_EQ(mapExitPoint(f.m(), Side::Bottom, room), (Cell{0, 0}));
}

TEST(WayAdd, EmptyOrNegativeAreasAddNothingAndRowsComeInOrder) {
    RoomFloor f;
    mapWayAdd(f.m(), {5, 5, 0, 3});
    // A negative size must count as empty, since callers may pass a computed length that falls
    // below zero.
    mapWayAdd(f.m(), {5, 5, 3, -1});
    EXPECT_TRUE(f.m().wayCells.empty());
    mapWayAdd(f.m(), {5, 5, 2, 2});
    // x runs fastest, then y. Other tests here compare wayCells by position, so this order
    // matters.
    EXPECT_EQ(f.m().wayCells, (std::vector<Cell>{{5, 5}, {6, 5}, {5, 6}, {6, 6}}));
}

// A split room: the band lies inside the room, never on the row next to the
// exit it cuts off, and leaves the far row free.
TEST(SplitRoom, TopBandStaysBetweenTheCutExitAndTheFarSide) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        RoomFloor f(seed);
        // The room covers columns 10 to 16 and rows 10 to 17.
        const int room = f.addRoom({10, 10, 7, 8});
        f.addExit(room, {12, 9}, 2);   // top: the one cut off
        f.addExit(room, {9, 14}, 8);   // left
        f.addExit(room, {13, 18}, 6);  // bottom
        ASSERT_TRUE(mapRoomBunkatu(f.b, room, Side::Top, TerrainKind::River)) << seed;
        const auto& m = f.m();
        ASSERT_EQ(m.bandEnds.size(), 2u);
        const int row = m.bandEnds[0].y;
        // Row 9 holds the exit and row 10 stays free in front of it, so 11 is the first possible
        // row.
        EXPECT_GE(row, 9 + 2);
        // The bottom exit in row 18 gives 17 and the left exit gives 14; the smaller one less one
        // is 13. The band therefore falls on row 11, 12 or 13, and the left exit stays on the far
        // side.
        EXPECT_LE(row, 13);  // smallest of bottom - 1 and left row, minus one
        // The ends lie one cell outside the room, in columns 9 and 17, while the terrain itself
        // fills columns 10 to 16. The third part carries the terrain kind.
        EXPECT_EQ(m.bandEnds[0], (Cell3{9, row, TerrainKind::River}));
        EXPECT_EQ(m.bandEnds[1], (Cell3{17, row, TerrainKind::River}));
        for (int x = 10; x < 17; ++x) {
            EXPECT_EQ(m.metaLayer.gid({x, row}), uint32_t(TerrainKind::River));
            EXPECT_TRUE(has(m.featureCells, {x, row}));
        }
    }
}

TEST(SplitRoom, RefusedWithFourExitsOrNoRoomForTheBand) {
    RoomFloor f;
    const int room = f.addRoom({10, 10, 6, 6});
    // One exit on each side of the room; no band is laid in that case.
    f.addExit(room, {12, 9});
    f.addExit(room, {9, 12});
    f.addExit(room, {16, 12});
    f.addExit(room, {12, 16});
    EXPECT_FALSE(mapRoomBunkatu(f.b, room, Side::Top, TerrainKind::River));

    RoomFloor g;
    const int tight = g.addRoom({10, 10, 6, 4});
    g.addExit(tight, {12, 9});
    // The band can't start above row 11 and must stay above this exit, which is in row 11 itself,
    // so no row is left.
    g.addExit(tight, {9, 11});  // the left exit's row leaves no row for the band
    EXPECT_FALSE(mapRoomBunkatu(g.b, tight, Side::Top, TerrainKind::River));
    // A refusal must leave no trace, or later steps would find band ends without a band.
    EXPECT_TRUE(g.m().bandEnds.empty());
    EXPECT_TRUE(g.m().featureCells.empty() || !has(g.m().featureCells, {10, 12}));
}

// Without an exit on the far side the band was counted from the map's edge and
// could land in the rock below the room.
TEST(SplitRoom, BandStaysInsideARoomWithoutAFarExit) {
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        RoomFloor f(seed);
        const int room = f.addRoom({10, 10, 6, 6});
        f.addExit(room, {12, 9}, 2);
        // A terrain of 0 lets the function pick the kind, which is why both River and Fall are
        // accepted below.
        ASSERT_TRUE(mapRoomBunkatu(f.b, room, Side::Top, 0));
        const int row = f.m().bandEnds[0].y;
        // The room covers rows 10 to 15. Row 10 stays free before the exit and row 15 at the far
        // side, which leaves 11 to 14.
        EXPECT_GE(row, 11);
        EXPECT_LE(row, 14) << "the band must leave the room's last row free";
        const int kind = f.m().bandEnds[0].z;
        EXPECT_TRUE(kind == TerrainKind::River || kind == TerrainKind::Fall);
    }
}

TEST(SplitRoom, NoExitOnTheCutSideIsRefused) {
    RoomFloor f;
    const int room = f.addRoom({10, 10, 6, 6});
    // The only exit is on the left, so a cut at the top has nothing to separate.
    f.addExit(room, {9, 12}, 8);
    EXPECT_FALSE(mapRoomBunkatu(f.b, room, Side::Top, TerrainKind::River));
    EXPECT_TRUE(f.m().bandEnds.empty());
}

TEST(SplitRoom, LeftAndRightBandsUseColumns) {
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        RoomFloor f(seed);
        const int room = f.addRoom({10, 10, 9, 6});
        f.addExit(room, {9, 12}, 8);
        f.addExit(room, {19, 13}, 4);
        ASSERT_TRUE(mapRoomBunkatu(f.b, room, Side::Left, TerrainKind::Fall));
        const int column = f.m().bandEnds[0].x;
        // The room covers columns 10 to 18. Column 10 stays free before the left exit and column
        // 18 before the right one, which leaves 11 to 17.
        EXPECT_GE(column, 11);
        EXPECT_LE(column, 17);
        // For a column band the ends lie above and below the room, in rows 9 and 16.
        EXPECT_EQ(f.m().bandEnds[0], (Cell3{column, 9, TerrainKind::Fall}));
        EXPECT_EQ(f.m().bandEnds[1], (Cell3{column, 16, TerrainKind::Fall}));

        // A fresh floor with the same seed, because the first one already carries a band. Cutting
        // from the right mirrors the limits and so gives the same range.
        RoomFloor g(seed);
        const int other = g.addRoom({10, 10, 9, 6});
        g.addExit(other, {9, 12}, 8);
        g.addExit(other, {19, 13}, 4);
        ASSERT_TRUE(mapRoomBunkatu(g.b, other, Side::Right, TerrainKind::Fall));
        const int c2 = g.m().bandEnds[0].x;
        EXPECT_GE(c2, 11);
        EXPECT_LE(c2, 17);
    }
}

TEST(EmptyRoom, RefusesNoBlockTakenAndZeroWidthRooms) {
    RoomFloor f;
    const int room = f.addRoom({10, 10, 6, 6});
    f.addExit(room, {9, 12});
    // The block number must be checked before it is used as an index, since kNoBlock names no
    // room.
    EXPECT_FALSE(mapRoomKaraWay(f.b, f.s, kNoBlock, false, false));
    setRoomState(f.m(), room, 1);
    EXPECT_FALSE(mapRoomKaraWay(f.b, f.s, room, false, false));
    // The state is set back to free so that the zero width alone causes the last refusal.
    setRoomState(f.m(), room, 0);
    f.m().rooms[0].width = 0;
    EXPECT_FALSE(mapRoomKaraWay(f.b, f.s, room, false, false));
}

TEST(EmptyRoom, LeftAndRightExitsJoinedByARowAndAColumn) {
    RoomFloor f;
    const int room = f.addRoom({10, 10, 6, 6});
    f.addExit(room, {9, 11});
    f.addExit(room, {16, 14});
    // One cell inside the room, one just past its lower right corner and one clearly outside, to
    // show how far the removal reaches.
    f.m().featureCells = {{10, 11}, {16, 16}, {17, 17}};
    ASSERT_TRUE(mapRoomKaraWay(f.b, f.s, room, false, false));
    // addExit has already put both exits into wayCells, so the corridor starts at index 2.
    const std::vector<Cell> way(f.m().wayCells.begin() + 2, f.m().wayCells.end());  // after the two exits
    // The row follows the left exit across to x = 15, then the column runs down to (15, 14),
    // beside the right exit. No cell appears twice at the bend.
    EXPECT_EQ(way, (std::vector<Cell>{{10, 11}, {11, 11}, {12, 11}, {13, 11}, {14, 11}, {15, 11},
                                      {15, 12}, {15, 13}, {15, 14}}));
    EXPECT_EQ(f.m().rooms[0], (Area{10, 10, 0, 0}));
    EXPECT_EQ(f.m().featureCells, (std::vector<Cell>{{17, 17}})) << "the right and bottom edges count as the room's";
}

// Every side's exit of an emptied room is reached through its corridors.
TEST(EmptyRoom, JunctionExitsAreJoined) {
    struct Case {
        const char* name;
        std::vector<Cell> exits;
    };
    const Case cases[] = {
        {"left and top", {{9, 13}, {12, 9}}},
        {"left and bottom", {{9, 13}, {12, 16}}},
        {"right and top", {{16, 13}, {12, 9}}},
        {"right and bottom", {{16, 13}, {14, 16}}},
        {"top and bottom", {{11, 9}, {14, 16}}},
        {"three sides", {{9, 12}, {16, 14}, {13, 9}}},
        {"four sides", {{9, 12}, {16, 14}, {13, 9}, {11, 16}}},
        {"two left one right", {{9, 11}, {9, 14}, {16, 12}}},
        {"two top one bottom", {{11, 9}, {14, 9}, {12, 16}}},
    };
    for (const Case& c : cases) {
        for (uint32_t seed = 1; seed <= 4; ++seed) {
            RoomFloor f(seed);
            const int room = f.addRoom({10, 10, 6, 6});
            for (Cell e : c.exits) f.addExit(room, e);
            // the last exit of each side is the one joined
            std::vector<Cell> joinedExits;
            // A later exit on the same side replaces an earlier one. For "two left one right" this
            // keeps (9, 14) and (16, 12), and (9, 11) isn't required to connect.
            for (int side : {Side::Top, Side::Right, Side::Bottom, Side::Left}) {
                Cell last{0, 0};
                for (Cell e : c.exits)
                    if (exitSide({10, 10, 6, 6}, e) == side) last = e;
                // x stays 0 when the side has no exit; no exit in these cases has x = 0.
                if (last.x != 0) joinedExits.push_back(last);
            }
            ASSERT_TRUE(mapRoomKaraWay(f.b, f.s, room, false, false));
            // The mask is taken after the call, so it holds the exits and the new corridors
            // together.
            CellMask way(f.m(), f.m().wayCells);
            std::set<std::pair<int, int>> seen{{joinedExits[0].x, joinedExits[0].y}};
            std::deque<Cell> open{joinedExits[0]};
            // A flood fill from the first joined exit over way cells, in four directions only:
            // corridors that touch at a corner don't count as connected.
            while (!open.empty()) {
                const Cell at = open.front();
                open.pop_front();
                for (Cell d : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
                    const Cell n = at + d;
                    // The order of the two tests matters: a cell enters seen only if it is a way
                    // cell, and the failed insert stops cells from being visited twice.
                    if (!way.contains(n) || !seen.insert({n.x, n.y}).second) continue;
                    open.push_back(n);
                }
            }
            for (Cell e : joinedExits)
                EXPECT_TRUE(seen.count({e.x, e.y})) << c.name << " seed " << seed << " exit " << e.x << "," << e.y;
        }
    }
}

TEST(EmptyRoom, OneExitMakesADeadEndAndOnlyLengthTwoHidesAnItem) {
    std::set<int> lengths;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        RoomFloor f(seed);
        const int room = f.addRoom({10, 10, 6, 6});
        f.addExit(room, {9, 12});
        ASSERT_TRUE(mapRoomKaraWay(f.b, f.s, room, false, false));
        // The exit itself is the first way cell, so it is taken off to get the corridor's length.
        const int length = static_cast<int>(f.m().wayCells.size()) - 1;
        lengths.insert(length);
        // The corridor runs straight in from the exit: (10, 12), (11, 12) and so on.
        for (int i = 1; i <= length; ++i) EXPECT_EQ(f.m().wayCells[size_t(i)], (Cell{9 + i, 12}));
        if (length == 2) {
            ASSERT_EQ(f.m().items.size(), 1u);
            // With length 2 the item lies on the last corridor cell, at the closed end.
            EXPECT_EQ(f.m().items[0].cell, (Cell{11, 12}));
            EXPECT_TRUE(f.m().items[0].hidden);
        } else {
            EXPECT_TRUE(f.m().items.empty());
        }
        EXPECT_EQ(f.m().rooms[0].width, 0);
    }
    // Sixty seeds must show every length from 0 to 4 and no other. Length 0 still empties the room
    // and leaves just the exit.
    EXPECT_EQ(lengths, (std::set<int>{0, 1, 2, 3, 4}));
}

TEST(EmptyRoom, OneExitRoomOfferedAsShopWhenTheFloorHasOneKeepsItsDeadEnd) {
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        RoomFloor f(seed);
        const int room = f.addRoom({10, 10, 6, 6});
        f.addExit(room, {9, 12});
        // Another room is already the shop. The offer is then refused, and neither the room nor
        // the recorded shop may change.
        f.s.shopRoom = 5;
        EXPECT_FALSE(mapRoomKaraWay(f.b, f.s, room, false, true));
        EXPECT_EQ(f.m().rooms[0].width, 6) << "the room stays";
        EXPECT_EQ(f.s.shopRoom, 5);
    }
}

TEST(Maze, FiveByFiveLatticeAndAFullyCarvedTree) {
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        RoomFloor f(seed);
        const int room = f.addRoom({10, 10, 5, 5}, false);
        const MazeWalk walk = mapRoomDoruaga(f.b, room, false, false, 0);
        // Every second cell of a side of 5 gives 3, so the lattice has 3 * 3 = 9 cells.
        EXPECT_EQ(walk.latticeCells, 9);
        EXPECT_EQ(walk.target, 9);
        // The room has no exits, so the lattice comes first in wayCells, row by row, followed by
        // the walls opened during the walk.
        const std::vector<Cell> lattice(f.m().wayCells.begin(), f.m().wayCells.begin() + 9);
        EXPECT_EQ(lattice, (std::vector<Cell>{{10, 10}, {12, 10}, {14, 10}, {10, 12}, {12, 12}, {14, 12},
                                              {10, 14}, {12, 14}, {14, 14}}));
        const int walls = static_cast<int>(f.m().wayCells.size()) - 9;
        // Joining n cells without a loop takes n - 1 openings. This also holds when the walk stops
        // early, so it is checked for any reachedCells.
        EXPECT_EQ(walls, walk.reachedCells - 1) << "one wall cell per step: the maze is a tree";
        if (walk.reachedCells == 9) {
            EXPECT_EQ(walls, 8);
        }
        EXPECT_EQ(f.m().rooms[0], (Area{10, 10, 0, 0}));
        EXPECT_EQ(roomState(f.m(), room), 1);
        // In this call the lattice cells themselves stay out of spawnCells, so the two counts
        // match.
        EXPECT_EQ(f.m().spawnCells.size(), size_t(walls)) << "wall cells always go to the spawn cells";
    }
}

TEST(Maze, EvenSidedRoomKeepsItsTerrainWallsButAsCorridorsGetsTheDeepLink) {
    RoomFloor f;
    const int room = f.addRoom({10, 10, 6, 5});
    // The lattice columns are 10, 12 and 14. The exit at x = 16 touches column 15, which isn't on
    // the lattice, so one link cell would not tell the whole story.
    f.addExit(room, {16, 12});
    const size_t before = f.m().wayCells.size();
    const MazeWalk kept = mapRoomDoruaga(f.b, room, false, true, 23);
    // An even side is refused when the walls are to become terrain, and nothing may have changed
    // by then: the same room is used again below.
    EXPECT_FALSE(kept.built);
    EXPECT_EQ(f.m().wayCells.size(), before);
    EXPECT_EQ(roomState(f.m(), room), 0);

    const MazeWalk walk = mapRoomDoruaga(f.b, room, false, false, 0);
    // The target is one more than the lattice holds, so reaching it can't be what ends this walk.
    EXPECT_EQ(walk.target, 10);
    EXPECT_EQ(walk.latticeCells, 9);
    EXPECT_TRUE(mapgen::testing::has(f.m().wayCells, {15, 12}));
    EXPECT_TRUE(mapgen::testing::has(f.m().wayCells, {14, 12})) << "the second link cell two steps in";
    const auto& way = f.m().wayCells;
    ASSERT_GE(way.size(), 2u);
    EXPECT_EQ(way[way.size() - 2], (Cell{15, 12})) << "the cell beside the exit comes first";
    // (14, 12) is also a lattice cell and so stands in wayCells twice; code that reads the list
    // must accept repeats.
    EXPECT_EQ(way.back(), (Cell{14, 12}));
}

TEST(Maze, TerrainWallsFillEverythingButPassagesAndLinks) {
    RoomFloor f(7);
    const int room = f.addRoom({10, 10, 7, 7});
    f.addExit(room, {9, 12});
    const MazeWalk walk = mapRoomDoruaga(f.b, room, false, true, 23);
    ASSERT_TRUE(walk.built);
    // The corridor mazes above set the width to zero; here the passages are gaps in the room's
    // terrain, so its area is still needed.
    EXPECT_EQ(f.m().rooms[0].width, 7) << "a terrain maze keeps its room";
    int river = 0;
    for (int y = 10; y < 17; ++y)
        for (int x = 10; x < 17; ++x)
            if (f.m().metaLayer.gid({x, y}) == uint32_t(TerrainKind::River)) ++river;
    // All 16 cells of the 4 x 4 lattice stay open, reached or not, plus one opened wall per step.
    // A full walk gives 16 + 15 = 31 passages and 49 - 31 = 18 river cells.
    const int passages = 16 + (walk.reachedCells - 1);
    // A link cell counts on its own only when it lies off the lattice; here 12 - 10 is even, so it
    // is already among the 16.
    const int link = ((12 - 10) % 2 == 0) ? 0 : 1;  // the link at (10, 12) is a lattice cell
    EXPECT_EQ(river, 49 - passages - link);
    EXPECT_EQ(f.m().metaLayer.gid({10, 12}), 0u);
}

// The share of lattice cells a maze walk reaches, over many seeds and sizes.
TEST(Maze, LatticeShareReachedOverManySeeds) {
    // The last two are the areas of the big rooms that layouts 17 to 19 and 99 build.
    const Area sizes[] = {{10, 10, 5, 5}, {10, 10, 9, 7}, {10, 10, 15, 11}, {5, 5, 53, 31}, {5, 5, 53, 16}};
    long reached = 0, lattice = 0;
    for (const Area& a : sizes) {
        long r = 0, l = 0;
        for (uint32_t seed = 1; seed <= 200; ++seed) {
            RoomFloor f(seed);
            const int room = f.addRoom(a, false);
            const MazeWalk walk = mapRoomDoruaga(f.b, room, true, false, 0);
            ASSERT_GE(walk.reachedCells, 1);
            // Reaching more cells than the lattice has would mean that a cell was counted twice,
            // and the share below would lose its sense.
            ASSERT_LE(walk.reachedCells, walk.latticeCells);
            r += walk.reachedCells;
            l += walk.latticeCells;
        }
        std::printf("maze %dx%d: %.1f%% of lattice cells reached\n", a.width, a.height, 100.0 * double(r) / double(l));
        reached += r;
        lattice += l;
    }
    // The sums are taken over cells, so large mazes weigh more: 53 x 31 has 27 * 16 = 432 lattice
    // cells against 9 for 5 x 5.
    const double share = double(reached) / double(lattice);
    std::printf("maze lattice share over all seeds: %.1f%%\n", 100.0 * share);
    // Just the overall share is checked; the printed shares per size are there for reading.
    EXPECT_GT(share, 0.5);
}

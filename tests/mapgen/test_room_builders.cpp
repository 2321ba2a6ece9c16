// The room builders by layout: the flooded room, banded and junction rooms,
// the unions of merged rooms, the big rooms and their mazes.
#include <gtest/gtest.h>

#include "FloorRun.h"

using namespace mapgen;
using mapgen::testing::has;
using mapgen::testing::plannedWithLayout;
using mapgen::testing::RoomFloor;
using mapgen::testing::runOf;

namespace {

// A hand-made plan of n rooms in a row, each with one exit to the next.
RoomFloor rowOfRooms(int n, uint32_t seed = 1) {
    RoomFloor f(seed);
    for (int i = 0; i < n; ++i) {
        // Columns start at 5, 15, 25 and so on; with a width of 6, four columns of rock stay
        // between neighbours.
        f.addRoom({5 + i * 10, 10, 6, 6}, false);
        // blockUse runs parallel to the rooms, and a nonzero entry puts that block on the graph.
        f.b.plan.blockUse.push_back(1);
    }
    return f;
}

}  // namespace

TEST(FloodedRoom, NeedsKeyAboveTwoAndMoreThanTwoBlocksOnTheGraph) {
    RoomFloor two = rowOfRooms(2);
    // The key is high enough here, so the two blocks alone cause the refusal. The second half
    // turns this round: five blocks, but a key of 2.
    two.b.plan.params.floodedRoom = 3;
    floodRoom(two.b);
    EXPECT_EQ(two.b.plan.floodedRoom, -1);

    RoomFloor low = rowOfRooms(5);
    low.b.plan.params.floodedRoom = 2;
    floodRoom(low.b);
    EXPECT_EQ(low.b.plan.floodedRoom, -1);
}

TEST(FloodedRoom, BecomesWaterAndLeavesTheRoomList) {
    // The room is drawn at random, so many seeds are needed to trust the exclusions.
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        RoomFloor f = rowOfRooms(5, seed);
        f.b.plan.params.floodedRoom = 3;
        // Block 0 becomes a junction block and room 1 is marked taken, which leaves rooms 2, 3 and
        // 4 as candidates.
        f.m().reservedBlocks[1] = 0;
        setRoomState(f.m(), 1, 1);
        floodRoom(f.b);
        const int k = f.b.plan.floodedRoom;
        ASSERT_NE(k, -1);
        EXPECT_NE(k, 0) << "never a junction block";
        EXPECT_NE(k, 1) << "never a taken room";
        // The rectangle survives only in floodRect, because the room's own entry is zeroed. For k
        // = 3 it is {35, 10, 6, 6}.
        EXPECT_EQ(f.b.plan.floodRect, (Area{5 + k * 10, 10, 6, 6}));
        EXPECT_EQ(f.m().rooms[size_t(k)], (Area{0, 0, 0, 0}));
        EXPECT_EQ(roomState(f.m(), k), 1);
        // One cell in from the room's corner, for k = 3 at (36, 11), so this checks the inside and
        // not an edge.
        EXPECT_EQ(f.m().metaLayer.gid({6 + k * 10, 11}), uint32_t(TerrainKind::Water));
        EXPECT_TRUE(has(f.m().featureCells, {6 + k * 10, 11}));
    }
}

TEST(JunctionLoop, NeverRunsOnSmallGraphsOrWithoutJunctionRooms) {
    // Four junction rooms are asked for both times, so the small edge total is what stops the
    // loop. The last part keeps a large total and asks for none.
    for (int edges : {0, 4}) {
        RoomFloor f = rowOfRooms(6);
        f.b.plan.graphEdgeTotal = edges;
        f.b.plan.params.junctionRooms = 4;
        EXPECT_EQ(junctionRooms(f.b, f.s), 0);
    }
    RoomFloor none = rowOfRooms(6);
    none.b.plan.graphEdgeTotal = 20;
    none.b.plan.params.junctionRooms = 0;
    EXPECT_EQ(junctionRooms(none.b, none.s), 0);
}

TEST(JunctionLoop, MakesAtMostOneMoreThanAskedAndTheFirstMayBeAMaze) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        RoomFloor f = rowOfRooms(6, seed);
        f.b.plan.graphEdgeTotal = 30;
        f.b.plan.params.junctionRooms = 2;
        f.b.plan.firstJunctionMaze = true;
        const int made = junctionRooms(f.b, f.s);
        // Two are asked for and three are made: callers must allow for one more than the parameter
        // says.
        EXPECT_EQ(made, 3);
        int mazes = 0;
        // State 1 is what a maze leaves on its room. The other junctions keep state 0, so the sum
        // counts mazes and not junctions.
        for (int i = 0; i < 6; ++i) mazes += roomState(f.m(), i) == 1 ? 1 : 0;
        EXPECT_EQ(mazes, 1) << "only the first junction is a maze";
    }
}

TEST(BandedRooms, AtMostKeyFourAndNeverAJunctionBlock) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        RoomFloor f(seed);
        for (int i = 0; i < 4; ++i) {
            const int room = f.addRoom({5 + i * 12, 10, 8, 8}, false);
            // The exit sits in row 9, one cell above the room, so it belongs to the top side.
            f.addExit(room, {7 + i * 12, 9}, 2);
            f.b.plan.blockEdges.push_back({room, room, 2, EdgeKind::Junction});
        }
        // Room 0 is the junction block and must be passed over, although it comes first in the
        // list.
        f.m().reservedBlocks[1] = 0;
        f.b.plan.params.bandedRooms = 2;
        f.b.plan.params.bandTerrain = TerrainKind::River;
        // Rooms 1 and 2 use up the two bands asked for, so room 3 stays free although it is built
        // the same way.
        EXPECT_EQ(bandRooms(f.b), 2);
        EXPECT_EQ(roomState(f.m(), 0), 0);
        EXPECT_EQ(roomState(f.m(), 1), 1);
        EXPECT_EQ(roomState(f.m(), 2), 1);
        EXPECT_EQ(roomState(f.m(), 3), 0);
        // A band records both of its ends, so two bands give four entries.
        EXPECT_EQ(f.m().bandEnds.size(), 4u);
    }
}

TEST(BigRooms, LayoutsSeventeenToNinetyNineFillTheFloor) {
    struct Case {
        int layout;
        Area room;
        bool maze;
    };
    // 17 and 99 use the full height of 31, 18 and 19 a height of 16. Within each pair the first
    // stays a plain room and the second becomes a maze.
    for (Case c : {Case{17, {5, 5, 53, 31}, false}, Case{99, {5, 5, 53, 31}, true}, Case{18, {5, 5, 53, 16}, false},
                   Case{19, {5, 5, 53, 16}, true}}) {
        RoomFloor f(3);
        // This room is smaller than any expected result, so a builder that did nothing would fail
        // the checks.
        f.addRoom({10, 10, 20, 20}, false);
        f.b.plan.layout = c.layout;
        rebuildRoomsByLayout(f.b, f.s);
        if (c.maze) {
            // A corridor maze sets the room's size to zero but keeps its corner.
            EXPECT_EQ(f.m().rooms[0], (Area{5, 5, 0, 0}));
            EXPECT_TRUE(has(f.m().spawnCells, {5, 5})) << "the big maze's lattice serves for placement";
            // The lattice takes every second cell from (5, 5). Width 53 ends at x = 57. Height 31
            // ends at 5 + 30 = 35, and height 16 at 5 + 15 / 2 * 2 = 19, where the integer
            // division drops the odd row.
            EXPECT_TRUE(has(f.m().wayCells, {57, 5 + (c.room.height - 1) / 2 * 2}));
        } else {
            EXPECT_EQ(f.m().rooms[0], c.room);
        }
    }
}

TEST(LayoutBuilders, LayoutTwoUnitesItsPairIntoTheLowerRoom) {
    uint32_t seed = 1;
    FloorBuild b = plannedWithLayout(runOf(2, -4), 2, seed);
    SpecialRooms s;
    const MergeSlot pair = b.plan.mergePairs[0];
    // A negative index marks an unused slot, and both indices are used on the room list below.
    ASSERT_GE(pair.first, 0);
    const int lo = std::min(pair.first, pair.second), hi = std::max(pair.first, pair.second);
    // Copies, because the rebuild overwrites both entries.
    const Area L = b.model.rooms[size_t(lo)], H = b.model.rooms[size_t(hi)];
    rebuildRoomsByLayout(b, s);
    const Area u = b.model.rooms[size_t(lo)];
    EXPECT_EQ(b.model.rooms[size_t(hi)], (Area{0, 0, 0, 0}));
    EXPECT_EQ(u.x, L.x);
    EXPECT_EQ(u.y, L.y);
    // Directions 2 and 6 are vertical: the union then reaches down to the bottom of the
    // higher-numbered room. Otherwise it reaches to that room's right edge.
    if (b.plan.mergeDir == 2 || b.plan.mergeDir == 6) {
        EXPECT_EQ(u.y + u.height, H.y + H.height);
    } else {
        EXPECT_EQ(u.x + u.width, H.x + H.width);
    }
}

TEST(LayoutBuilders, InnerRoomOfTwelveIsPlainAndOfThirteenAMaze) {
    for (int layout : {12, 13}) {
        uint32_t seed = 1;
        FloorBuild b = plannedWithLayout(runOf(5, -10), layout, seed);
        SpecialRooms s;
        // Blocks are numbered in rows of six, so 7 and 16 are the top left and bottom right
        // corners of the inner 4 x 2 blocks.
        const Area r7 = b.model.rooms[7], r16 = b.model.rooms[16];
        rebuildRoomsByLayout(b, s);
        // The other seven inner blocks give up their area in both layouts; block 7 alone carries
        // the result.
        for (int i : {16, 8, 9, 10, 13, 14, 15}) EXPECT_EQ(b.model.rooms[size_t(i)].width, 0) << layout;
        EXPECT_EQ(roomState(b.model, 7), 1);
        if (layout == 12) {
            // The union runs from the corner of room 7 to the far corner of room 16, using their
            // sizes from before the rebuild.
            EXPECT_EQ(b.model.rooms[7], (Area{r7.x, r7.y, r16.x + r16.width - r7.x, r16.y + r16.height - r7.y}));
        } else {
            EXPECT_EQ(b.model.rooms[7].width, 0) << "the big room became a maze";
            EXPECT_TRUE(has(b.model.spawnCells, {r7.x, r7.y}));
        }
    }
}

TEST(LayoutBuilders, LayoutFourteenIsJoinedOnlyByItsBigRoom) {
    uint32_t seed = 1;
    FloorBuild b = plannedWithLayout(runOf(5, -10), 14, seed);
    SpecialRooms s;
    // 2 and 21 are opposite corners of the two middle columns over all four rows.
    const Area r2 = b.model.rooms[2], r21 = b.model.rooms[21];
    rebuildRoomsByLayout(b, s);
    EXPECT_EQ(b.model.rooms[2], (Area{r2.x, r2.y, r21.x + r21.width - r2.x, r21.y + r21.height - r2.y}));
    // Unlike the inner room of layouts 12 and 13, this one ends in state 0, so later steps see it
    // as free.
    EXPECT_EQ(roomState(b.model, 2), 0) << "the big room is plain again";
    for (int i : {21, 3, 8, 9, 14, 15, 20}) EXPECT_EQ(b.model.rooms[size_t(i)].width, 0);
}

TEST(LayoutBuilders, MergedPairsOfFiveToEightBecomeOneRoom) {
    for (int layout : {5, 6, 7, 8}) {
        uint32_t seed = 1;
        int found = 0;
        // A planned floor may hold no merge at all. Seeds are tried until three floors with a
        // merge have been checked, or sixty tries are used up.
        for (int tries = 0; found < 3 && tries < 60; ++tries, ++seed) {
            // the deep walks of dungeon 4 may complete their graph, which these merges need
            FloorBuild b = plannedWithLayout(runOf(4, -8), layout, seed);
            const auto& pairs = b.plan.mergePairs;
            if (std::none_of(pairs.begin(), pairs.end(), [](const MergeSlot& p) { return p.first >= 0; })) continue;
            ++found;
            SpecialRooms s;
            // The whole list is copied, since a floor may hold several pairs and the rebuild
            // changes them all in one call.
            std::vector<Area> before = b.model.rooms;
            rebuildRoomsByLayout(b, s);
            for (const MergeSlot& pair : b.plan.mergePairs) {
                if (pair.first < 0) continue;
                const Area f = before[size_t(pair.first)], sec = before[size_t(pair.second)];
                const Area u = b.model.rooms[size_t(pair.first)];
                EXPECT_EQ(b.model.rooms[size_t(pair.second)].width, 0) << layout;
                // A neighbour in the same row has the next number; any other pair lies one above
                // the other. Side by side, {5, 5, 8, 6} and {17, 6, 7, 5} become {5, 5, 19, 6}:
                // the width is 17 + 7 - 5, and the height is that of the first room.
                if (pair.second == pair.first + 1) {
                    EXPECT_EQ(u, (Area{f.x, f.y, sec.x + sec.width - f.x, f.height})) << layout;
                } else {
                    EXPECT_EQ(u, (Area{f.x, f.y, f.width, sec.y + sec.height - f.y})) << layout;
                }
            }
        }
        // Without this count the test would pass even if no merge had been examined.
        EXPECT_EQ(found, 3) << "layout " << layout << " merged no pair";
    }
}

TEST(LayoutBuilders, FifteenAndSixteenTurnTheirSingleCellsIntoJunctions) {
    uint32_t seed = 1;
    FloorBuild b = plannedWithLayout(runOf(5, -10), 15, seed);
    SpecialRooms s;
    rebuildRoomsByLayout(b, s);
    for (int i : {8, 9, 14, 15}) EXPECT_EQ(b.model.rooms[size_t(i)].width, 0);

    // The search for the second layout starts again from seed 1, whatever the first call left in
    // the variable.
    seed = 1;
    FloorBuild ring = plannedWithLayout(runOf(5, -10), 16, seed);
    SpecialRooms rs;
    rebuildRoomsByLayout(ring, rs);
    // These sixteen blocks form the rim of the 6 x 4 grid; the eight inner ones checked next must
    // keep their rooms.
    for (int i : {0, 1, 2, 3, 4, 5, 6, 11, 12, 17, 18, 19, 20, 21, 22, 23})
        EXPECT_EQ(ring.model.rooms[size_t(i)].width, 0) << i;
    for (int i : {7, 8, 9, 10, 13, 14, 15, 16}) EXPECT_GT(ring.model.rooms[size_t(i)].width, 0) << i;
}

TEST(LayoutBuilders, JunctionBlocksOfTheCommonPartAreEmptied) {
    uint32_t seed = 1;
    FloorBuild b = plannedWithLayout(runOf(1, -3), 0, seed);
    SpecialRooms s;
    ASSERT_EQ(b.model.reservedBlocks[1], 7);
    // Read before the rebuild, because emptying is expected only for a junction block that is on
    // the graph.
    const bool onGraph = b.plan.blockUse[7] != 0;
    rebuildRoomsByLayout(b, s);
    if (onGraph) {
        EXPECT_EQ(b.model.rooms[7].width, 0);
    }
}

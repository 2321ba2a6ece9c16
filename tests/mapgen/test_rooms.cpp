/*
 * Each test prepares a floor by hand, runs one or two generation steps on it and reads the outcome
 * back from the model and the plan. gridOf lays the blocks of a layout, and the test then fills in
 * what its step reads: merge slots, edges, room states or unused blocks. Rooms have to exist
 * before later steps use them, so makeBlockRooms runs ahead of makeVault, while the corridor tests
 * set their rooms directly. Steps that draw random numbers are tested by ranges and relations that
 * hold for whatever the seed gives.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "mapgen/BlockGraph.h"
#include "mapgen/MapParams.h"
#include "mapgen/Rooms.h"
#include "platform/Random.h"

using namespace mapgen;

namespace {

// A grid of the layout with every block on the graph and no merge.
FloorBuild gridOf(int layout) {
    FloorBuild b;
    b.model = makeSolidFloor(1);
    // The layout number goes into both the plan and its parameters, so a step reading either one
    // sees the same layout.
    b.plan.layout = layout;
    b.plan.params.layout = layout;
    b.plan.blockWidth = layoutBlockWidth(layout);
    b.plan.blockHeight = layoutBlockHeight(layout);
    layBlockGrid(b);
    // These loops run after the grid is laid, so they have the last word: all blocks are in use
    // and each merge slot is empty, written as -1 on both sides.
    for (auto& use : b.plan.blockUse) use = 1;
    for (auto& slot : b.plan.mergePairs) slot = {-1, -1};
    return b;
}

bool hasCell(const std::vector<Cell>& cells, Cell c) { return std::find(cells.begin(), cells.end(), c) != cells.end(); }

// The two halves of a merged pair have one size and lie one cell apart: side by
// side for 99, one above the other for 98; the second is linked to the first.
TEST(MergedRooms, HalvesShareTheirSizeOneCellApart) {
    struct Case {
        int layout;
        int shrink;
        int first;
        int second;
    };
    // Blocks are numbered row by row. A side-by-side pair has neighbouring numbers, such as 4 and
    // 5; the stacked pairs 2 and 6, and 3 and 7, differ by 4, which is one row down in a grid four
    // blocks wide.
    const Case cases[] = {{7, 99, 4, 5}, {6, 99, 6, 7}, {8, 98, 2, 6}, {5, 98, 3, 7}};
    for (const Case& c : cases) {
        for (uint32_t seed = 1; seed <= 50; ++seed) {
            platform::seedRandom(seed);
            FloorBuild b = gridOf(c.layout);
            b.plan.mergeShrink = c.shrink;
            b.plan.mergePairs[0] = {c.first, c.second};
            makeBlockRooms(b);
            const Area& f = b.model.rooms[static_cast<size_t>(c.first)];
            const Area& s = b.model.rooms[static_cast<size_t>(c.second)];
            const Area& fb = b.model.roomBlocks[static_cast<size_t>(c.first)];
            EXPECT_EQ(f.width, s.width) << c.layout;
            EXPECT_EQ(f.height, s.height) << c.layout;
            if (c.shrink == 99) {
                // A first half at x 20 with width 4 covers columns 20 to 23, column 24 stays
                // between the halves and the second starts at 25.
                EXPECT_EQ(s.x, f.x + f.width + 1);
                EXPECT_EQ(s.y, f.y);
                // For a block at x 15 with width 15, the last column is 29 and the room has to
                // start at column 25 or later.
                EXPECT_GE(f.x, fb.x + fb.width - 5);  // at the right edge of its block
                EXPECT_GE(f.width, 2);
            } else {
                EXPECT_EQ(s.y, f.y + f.height + 1);
                EXPECT_EQ(s.x, f.x);
                EXPECT_GE(f.y, fb.y + fb.height - 5);  // at the bottom of its block
                EXPECT_GE(f.height, 3);
            }
            // The rectangle holds the first half alone, not the area around both halves.
            EXPECT_EQ(b.model.gattaiRect, f);
            EXPECT_EQ(b.plan.gattaiLinks[0].first, c.first);
            EXPECT_EQ(b.plan.gattaiLinks[0].second, c.second);
            // One filled slot gives one link; the -1 in the next entry shows that no second link
            // was written.
            EXPECT_EQ(b.plan.gattaiLinks[1].first, -1);
        }
    }
}

// A block alone in its slot still gets the big room of a merged block.
TEST(MergedRooms, ABlockAloneInItsSlotGetsTheBigRoom) {
    FloorBuild b = gridOf(9);
    b.plan.mergeShrink = 2;
    b.plan.mergeOffset = 1;
    // The first place of the slot is empty and block 1 stands in the second, so there is no
    // partner to link.
    b.plan.mergePairs[0] = {-1, 1};
    makeBlockRooms(b);
    const Area& blk = b.model.roomBlocks[1];
    // In a block 15 by 15 the room is 10 by 10 and covers offsets 2 to 11, which leaves two cells
    // before it and three behind it.
    EXPECT_EQ(b.model.rooms[1], (Area{blk.x + 2, blk.y + 2, blk.width - 5, blk.height - 5}));
    EXPECT_EQ(b.plan.gattaiLinks[0].first, -1);
}

TEST(MergedRooms, SettlingTakesTheSecondAndRenumbersItsExits) {
    FloorBuild b = gridOf(7);
    b.plan.mergePairs[0] = {4, 5};
    b.plan.mergePairs[1] = {-1, 9};
    // The link is written by hand because makeBlockRooms, which records it elsewhere, does not run
    // here.
    b.plan.gattaiLinks[0] = {4, 5};
    // The third number of an exit is its room. Room 5 is linked to 4, so its exit moves to 4; room
    // 3 is in no pair; room 9 is taken but has no link to follow.
    b.model.roomExits = {{10, 10, 5, 4}, {11, 11, 3, 2}, {12, 12, 9, 6}};
    settleMerges(b);
    EXPECT_EQ(b.model.roomStates[5].y, 1);
    EXPECT_EQ(b.model.roomStates[9].y, 1);
    EXPECT_EQ(b.model.roomStates[4].y, 0);
    EXPECT_EQ(b.model.roomExits[0].z, 4);
    EXPECT_EQ(b.model.roomExits[1].z, 3);
    EXPECT_EQ(b.model.roomExits[2].z, 9);  // not linked: kept
}

// Two rooms of layout 0 side by side (blocks 0 and 1) and above each other (0 and 5).
FloorBuild twoRooms(BlockEdge edge) {
    FloorBuild b = gridOf(0);
    // One entry for each block lets a block number index its room. The three rooms cover columns 6
    // to 9, 18 to 22 and 7 to 10, and the others stay empty.
    b.model.rooms.assign(b.plan.blockUse.size(), Area{});
    b.model.rooms[0] = {6, 6, 4, 4};
    b.model.rooms[1] = {18, 7, 5, 4};
    b.model.rooms[5] = {7, 18, 4, 5};
    b.plan.blockEdges = {edge};
    return b;
}

TEST(BlockCorridors, SideBySideRunsFromRoomToRoomThroughTheBorderColumn) {
    platform::seedRandom(5);
    // The edge names block 1 first, yet the exits must come out with the left room first and keep
    // the edge's direction number in w.
    FloorBuild b = twoRooms({1, 0, 8, EdgeKind::Tree});  // dir 8: drawn from the right block
    digBlockCorridors(b);
    const FloorModel& m = b.model;
    ASSERT_EQ(m.roomExits.size(), 2u);
    const Quad& left = m.roomExits[0];
    const Quad& right = m.roomExits[1];
    EXPECT_EQ(left.z, 0);
    EXPECT_EQ(left.x, 10);  // just outside the left room
    EXPECT_EQ(left.w, 8);
    // The row is drawn, so any row of the left room, 6 to 9, is accepted.
    EXPECT_TRUE(left.y >= 6 && left.y <= 9);
    EXPECT_EQ(right.z, 1);
    EXPECT_EQ(right.x, 17);
    EXPECT_TRUE(right.y >= 7 && right.y <= 10);
    // Both exits and the joining column, the last of the left block, are corridor.
    EXPECT_TRUE(hasCell(m.wayCells, {left.x, left.y}));
    EXPECT_TRUE(hasCell(m.wayCells, {right.x, right.y}));
    // The exits may lie on different rows, for example 6 and 10. Column 14 then has to hold both
    // (14, 6) and (14, 10), or the two arms would not meet.
    EXPECT_TRUE(hasCell(m.wayCells, {14, left.y}));
    EXPECT_TRUE(hasCell(m.wayCells, {14, right.y}));
    // The feature cells lie inside the rooms, one step in from each exit: the left room's last
    // column and the right room's first.
    EXPECT_TRUE(hasCell(m.featureCells, {9, left.y}));
    EXPECT_TRUE(hasCell(m.featureCells, {18, right.y}));
    EXPECT_FALSE(m.edgeQueue.empty());
}

TEST(BlockCorridors, AboveEachOtherRunsThroughTheLastRowOfTheUpperBlock) {
    platform::seedRandom(6);
    FloorBuild b = twoRooms({0, 5, 6, EdgeKind::Tree});
    digBlockCorridors(b);
    const FloorModel& m = b.model;
    ASSERT_EQ(m.roomExits.size(), 2u);
    // The upper room covers rows 6 to 9 and the lower one starts at 18, so the exits lie on rows
    // 10 and 17, and row 14 joins them.
    EXPECT_EQ(m.roomExits[0].y, 10);
    EXPECT_EQ(m.roomExits[0].z, 0);
    EXPECT_EQ(m.roomExits[1].y, 17);
    EXPECT_EQ(m.roomExits[1].z, 5);
    EXPECT_TRUE(hasCell(m.wayCells, {m.roomExits[0].x, 14}));
    EXPECT_TRUE(hasCell(m.wayCells, {m.roomExits[1].x, 14}));
}

TEST(BlockCorridors, WaterEdgeIsCarvedAsWaterAndQueuesNoRing) {
    platform::seedRandom(7);
    FloorBuild b = twoRooms({0, 1, 4, EdgeKind::Water});
    digBlockCorridors(b);
    const FloorModel& m = b.model;
    // Water changes the kind of cell carved and leaves the ring queue empty, but both exits and
    // the cell inside each room are still recorded.
    EXPECT_TRUE(m.edgeQueue.empty());
    EXPECT_TRUE(m.wayCells.empty());
    EXPECT_FALSE(m.waterCells.empty());
    ASSERT_EQ(m.roomExits.size(), 2u);
    EXPECT_EQ(m.metaLayer.gid({m.roomExits[0].x, m.roomExits[0].y}), 251u);
    EXPECT_EQ(m.featureCells.size(), 2u);
}

TEST(BlockCorridors, TakenPairsAreNotDugExceptTheListedColumns) {
    {
        FloorBuild b = twoRooms({0, 1, 4, EdgeKind::Tree});
        // A y of 1 marks a room as taken. With both ends taken, the edge must leave no exits at
        // all.
        b.model.roomStates[0].y = b.model.roomStates[1].y = 1;  // layout 2's merged pair
        b.plan.layout = 2;
        digBlockCorridors(b);
        EXPECT_TRUE(b.model.roomExits.empty());
    }
    for (int layout : {7, 8}) {
        FloorBuild b = gridOf(layout);
        b.model.rooms.clear();
        // Rooms are pushed in block order, so room and block numbers agree.
        for (const Area& blk : b.model.roomBlocks) b.model.rooms.push_back({blk.x + 2, blk.y + 2, 4, 4});
        b.model.roomStates[0].y = b.model.roomStates[4].y = b.model.roomStates[1].y = 1;
        // All three blocks are taken, so both edges join taken rooms. Two exits with direction 6
        // mean that the edge from 0 to 4 was dug and the one from 0 to 1 was skipped.
        b.plan.blockEdges = {{0, 4, 6, EdgeKind::Tree}, {0, 1, 4, EdgeKind::Tree}};
        digBlockCorridors(b);
        ASSERT_EQ(b.model.roomExits.size(), 2u) << layout;
        EXPECT_EQ(b.model.roomExits[0].w, 6) << layout;
    }
}

TEST(Vault, NoneWhenTheOnlyUnusedBlockIsKeptSolid) {
    FloorBuild b = gridOf(1);
    b.plan.params.vault = 1;
    // Block 7 is the one block left unused, and reserving it removes the last candidate, so no
    // vault, item or room may appear.
    b.model.reservedBlocks[0] = 7;
    b.plan.blockUse[7] = 0;
    makeBlockRooms(b);
    makeVault(b);
    EXPECT_TRUE(b.plan.vaultCandidates.empty());
    EXPECT_EQ(b.plan.vaultBlock, -1);
    EXPECT_TRUE(b.model.items.empty());
    EXPECT_EQ(b.model.rooms[7], (Area{}));
}

TEST(Vault, SealedThreeByThreeWithTheWarpTrapInTheMiddle) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        platform::seedRandom(seed);
        FloorBuild b = gridOf(0);
        // One kind in each list makes the drawn ids predictable: 1399 and 1100 can be told apart
        // from the fixed ids checked below.
        b.run.specialItemKinds = {1399};
        b.run.floorItemKinds = {1100};
        b.plan.params.vault = 1;
        b.plan.blockUse[3] = 0;
        makeBlockRooms(b);
        makeVault(b);
        ASSERT_EQ(b.plan.vaultBlock, 3);
        const Area& v = b.model.rooms[3];
        const Area& blk = b.model.roomBlocks[3];
        EXPECT_EQ(v.width, 3);
        EXPECT_EQ(v.height, 3);
        // For a block at x 30 with width 15, x may be 31 to 39. At 39 the vault ends at column 41,
        // so at least three columns stay free behind it and one before it.
        EXPECT_TRUE(v.x >= blk.x + 1 && v.x <= blk.x + blk.width - 6);
        EXPECT_TRUE(v.y >= blk.y + 1 && v.y <= blk.y + blk.height - 6);
        EXPECT_EQ(b.model.roomStates[3].y, 1);
        EXPECT_EQ(b.model.featureCells.size(), 9u);
        // Nine items for nine cells: the trap first, then eight around it, the last one on the
        // middle of the left side.
        ASSERT_EQ(b.model.items.size(), 9u);
        EXPECT_EQ(b.model.items[0].itemId, kVaultTrap);
        EXPECT_EQ(b.model.items[0].cell, (Cell{v.x + 1, v.y + 1}));
        EXPECT_EQ(b.model.items[1].cell, (Cell{v.x, v.y}));  // then clockwise from the upper left
        EXPECT_EQ(b.model.items[8].cell, (Cell{v.x, v.y + 1}));
        for (size_t i = 1; i < 9; ++i) {
            const int id = b.model.items[i].itemId;
            EXPECT_TRUE(id == 2303 || id == 2300 || id == 1399 || id == 1100 || id == 1511 || id == 1609 ||
                        id == 1504 || id == 1788 || id == 1730)
                << id;
        }
    }
}

}  // namespace

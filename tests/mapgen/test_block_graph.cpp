/*
 * Checks the grid of blocks a floor is divided into and the graph of corridors laid over it. Both
 * steps work on one FloorBuild: the layout and block size go into the plan, layBlockGrid turns
 * them into blocks, and buildCorridorGraph then joins those blocks with edges, so the calls must
 * keep that order. In the edge list the first graphEdgeTotal entries are the main graph and later
 * ones are extra links. Fixed lists are compared by checksum, while random layouts are run over
 * 300 seeds and tested for properties that must hold whatever was drawn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "MapgenTestUtil.h"
#include "mapgen/BlockGraph.h"
#include "mapgen/FloorPlanner.h"
#include "mapgen/MapParams.h"
#include "platform/Random.h"

using namespace mapgen;

namespace {

FloorBuild gridOf(int layout) {
    FloorBuild b;
    b.model = makeSolidFloor(1);
    // The block size has to be in the plan before the grid is laid, since rows, columns and
    // origins follow from it.
    b.plan.layout = layout;
    b.plan.blockWidth = layoutBlockWidth(layout);
    b.plan.blockHeight = layoutBlockHeight(layout);
    layBlockGrid(b);
    return b;
}

TEST(BlockGrid, ColumnsRowsAndOrigins) {
    struct Case {
        int layout;
        int columns;
        int rows;
    };
    const Case cases[] = {{0, 5, 3}, {3, 4, 3}, {4, 3, 3}, {8, 4, 2}, {9, 2, 2}, {10, 2, 1}, {12, 6, 4}, {17, 1, 1}};
    for (const Case& c : cases) {
        FloorBuild b = gridOf(c.layout);
        EXPECT_EQ(b.plan.columns, c.columns) << c.layout;
        EXPECT_EQ(b.plan.rows, c.rows) << c.layout;
        ASSERT_EQ(b.model.roomBlocks.size(), static_cast<size_t>(c.columns * c.rows));
        EXPECT_EQ(b.model.roomStates.size(), b.model.roomBlocks.size());
        for (int n = 0; n < c.columns * c.rows; ++n) {
            // Blocks are numbered row by row. In layout 0, with five columns of 11 x 11 blocks,
            // block 7 is column 2 of row 1, at x = 4 + 22 = 26 and y = 4 + 11 = 15.
            const Area& blk = b.model.roomBlocks[static_cast<size_t>(n)];
            EXPECT_EQ(blk.x, 4 + (n % c.columns) * b.plan.blockWidth);
            EXPECT_EQ(blk.y, 4 + (n / c.columns) * b.plan.blockHeight);
            EXPECT_EQ(blockAt(b, {blk.x, blk.y}), n);
            EXPECT_EQ(b.model.roomStates[static_cast<size_t>(n)], (Cell{n, 0}));
        }
    }
    FloorBuild b = gridOf(0);
    EXPECT_EQ(b.model.roomBlocks[7], (Area{26, 15, 11, 11}));
}

// True moves two up and false two down through 2, 4, 6, 8, wrapping between 8 and 2.
TEST(BlockGraph, QuarterTurns) {
    EXPECT_EQ(flipWayRand(true, 2), 4);
    EXPECT_EQ(flipWayRand(true, 8), 2);
    EXPECT_EQ(flipWayRand(false, 2), 8);
    EXPECT_EQ(flipWayRand(false, 4), 2);
}

// Sums at most the first count edges. A list that is too short gives a different sum instead of a
// read past its end, and the order of the edges matters as well as their content.
uint64_t edgeSum(const std::vector<BlockEdge>& edges, size_t count) {
    mapgen_test::Fnv fnv;
    for (size_t i = 0; i < count && i < edges.size(); ++i) {
        fnv.add(edges[i].from);
        fnv.add(edges[i].to);
        fnv.add(edges[i].dir);
        fnv.add(edges[i].kind);
    }
    return fnv.value();
}

FloorBuild graphOf(int layout, uint32_t seed) {
    // Seeding comes before anything is built, so the same layout and seed give the same graph.
    platform::seedRandom(seed);
    FloorBuild b = gridOf(layout);
    b.run.dungeonId = 5;
    b.run.floorNumber = -20;
    buildCorridorGraph(b);
    return b;
}

TEST(BlockGraph, FixedListsMatchTheirChecksums) {
    struct Case {
        int layout;
        size_t edges;
        uint64_t sum;
    };
    // Layouts 12 and 13 share one sum because they start from the same 19 edges.
    const Case cases[] = {{11, 1, 0xb6ec2bfd30a9bfc1ull}, {12, 19, 0xd67c294aa211b134ull},
                          {13, 19, 0xd67c294aa211b134ull}, {14, 12, 0x3a75f3ddaf1d8bf5ull},
                          {15, 12, 0x7260b010362b23dull},  {16, 16, 0xee7baf0a61e576deull}};
    for (const Case& c : cases) {
        FloorBuild b = graphOf(c.layout, 4);
        EXPECT_EQ(edgeSum(b.plan.blockEdges, c.edges), c.sum) << c.layout;
        // Layout 16 is held to its first 16 edges alone; its total is not compared.
        if (c.layout != 16) {
            EXPECT_EQ(b.plan.graphEdgeTotal, static_cast<int>(c.edges));
        }
    }
}

TEST(BlockGraph, FixedListLayoutsMakeNoExtraLinks) {
    for (int layout : {11, 12, 13, 14, 17}) {
        FloorBuild b = graphOf(layout, 9);
        // Links are appended behind the main graph, so equal sizes mean none were added.
        EXPECT_EQ(static_cast<int>(b.plan.blockEdges.size()), b.plan.graphEdgeTotal) << layout;
    }
}

// Every inner block of the ring is joined: by the walk, or by its ring links.
TEST(BlockGraph, RingLinksJoinEveryInnerBlock) {
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        FloorBuild b = graphOf(16, seed);
        // In rows of six blocks these are columns 1 to 4 of rows 1 and 2.
        for (int inner : {7, 8, 9, 10, 13, 14, 15, 16}) {
            EXPECT_NE(b.plan.blockUse[static_cast<size_t>(inner)], 0) << seed;
            bool joined = std::any_of(b.plan.blockEdges.begin(), b.plan.blockEdges.end(),
                                      [&](const BlockEdge& e) { return e.from == inner || e.to == inner; });
            EXPECT_TRUE(joined) << "seed " << seed << " block " << inner;
        }
    }
}

// An edge is sound when one step in its direction from the first block's origin lands exactly on
// the second's. In layout 0 a step of (11, 0) from block 7 at (26, 15) reaches block 8 at (37,
// 15).
bool neighbours(const FloorBuild& b, const BlockEdge& e) {
    const Area& f = b.model.roomBlocks[static_cast<size_t>(e.from)];
    const Area& t = b.model.roomBlocks[static_cast<size_t>(e.to)];
    Cell s = stepOf(b.plan, e.dir);
    return f.x + s.x == t.x && f.y + s.y == t.y;
}

TEST(BlockGraph, WalkAndLinksOverManySeeds) {
    for (int layout : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 16}) {
        for (uint32_t seed = 1; seed <= 300; ++seed) {
            // Layout numbers here stay below 31, so no two runs of the double loop share a seed.
            platform::seedRandom(seed * 31 + static_cast<uint32_t>(layout));
            FloorBuild b;
            b.run.dungeonId = 3;
            b.run.floorNumber = -5;
            // The run's dungeon and floor must be set by now, as the build is replaced by one
            // started from them.
            b = startBuild(b.run);
            readFloorParams(b);
            // Set after readFloorParams, so that the layout under test replaces whatever the
            // parameters chose, in the plan and in its params alike.
            b.plan.layout = layout;
            b.plan.params.layout = layout;
            b.plan.blockWidth = layoutBlockWidth(layout);
            b.plan.blockHeight = layoutBlockHeight(layout);
            // 99 is no block number in these grids, so nothing is reserved unless layout 1 sets
            // block 7 below.
            b.model.reservedBlocks = {99, 99, 99};
            b.plan.linkBonus = 0;
            b.plan.firstJunctionMaze = false;
            if (layout == 1) {
                b.model.reservedBlocks[0] = 7;
                b.plan.linkBonus = 10;
            }
            if (layout == 16) {
                b.plan.linkBonus = 3;
                b.plan.params.maxEdges = 0;
                b.plan.params.restarts = 1;
            }
            layBlockGrid(b);
            buildCorridorGraph(b);
            const int n = b.plan.blockCount();
            // Pairs are stored with the smaller number first, so an edge from 3 to 8 and one from
            // 8 to 3 count as the same.
            std::set<std::pair<int, int>> pairs;
            int waterLinks = 0;
            for (size_t i = 0; i < b.plan.blockEdges.size(); ++i) {
                const BlockEdge& e = b.plan.blockEdges[i];
                // This must stop the test on a bad index, because the checks below use both ends
                // to index the block lists.
                ASSERT_TRUE(e.from >= 0 && e.from < n && e.to >= 0 && e.to < n);
                EXPECT_TRUE(neighbours(b, e)) << layout << " seed " << seed;
                EXPECT_NE(e.from, b.model.reservedBlocks[0]);
                EXPECT_NE(e.to, b.model.reservedBlocks[0]);
                EXPECT_NE(b.plan.blockUse[static_cast<size_t>(e.from)], 0);
                EXPECT_NE(b.plan.blockUse[static_cast<size_t>(e.to)], 0);
                // The main graph comes first in the list, so by the time a link is reached its
                // pairs are known. A link has to be new, while the main graph may repeat a pair.
                if (static_cast<int>(i) >= b.plan.graphEdgeTotal) {
                    EXPECT_TRUE(pairs.insert({std::min(e.from, e.to), std::max(e.from, e.to)}).second)
                        << "a link repeats an edge";
                    if (e.kind == EdgeKind::Water) ++waterLinks;
                    if (layout == 15) {
                        const Area& to = b.model.roomBlocks[static_cast<size_t>(e.to)];
                        EXPECT_TRUE(to.x >= 10 && to.x <= 45);
                    }
                } else {
                    pairs.insert({std::min(e.from, e.to), std::max(e.from, e.to)});
                }
            }
            EXPECT_LE(waterLinks, 3);
            if (layout == 1 && b.plan.graphComplete) {
                EXPECT_EQ(b.plan.graphEdgeTotal, 13);
            }
            if (layout == 16) {
                EXPECT_FALSE(b.plan.graphComplete);
            }
            // A maxEdges of 0 sets no limit to compare with, and layouts 15 and 16 are not held to
            // it.
            if (b.plan.params.maxEdges != 0 && layout != 16 && layout != 15) {
                EXPECT_LE(b.plan.graphEdgeTotal, b.plan.params.maxEdges);
            }
        }
    }
}

}  // namespace

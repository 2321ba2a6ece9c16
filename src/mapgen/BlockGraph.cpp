/*
 * Divides a floor into a grid of blocks and decides which neighbouring blocks corridors will join.
 * layBlockGrid must run first, because buildCorridorGraph draws and indexes the blocks it lays.
 * The graph then comes from a fixed list or a random walk, depending on the layout, and extraLinks
 * may add loops and further blocks. The steps share the plan: blockUse is nonzero for a block in
 * the graph, and blockEdges holds each edge as from, to, direction and kind. Directions are 2 up,
 * 4 right, 6 down and 8 left.
 */
#include "mapgen/BlockGraph.h"

#include <string>

#include "engine/Log.h"
#include "map/FlipCode.h"
#include "platform/Random.h"

namespace mapgen {

namespace {
constexpr const char* kTag = "mapgen";

// Layout 16: the outer ring of the 6 x 4 grid.
constexpr BlockEdge kRingEdges[] = {
    {0, 1, 4, 1},   {1, 2, 4, 1},   {2, 3, 4, 1},   {3, 4, 4, 1},   {4, 5, 4, 1},   {5, 11, 6, 1},
    {11, 17, 6, 1}, {17, 23, 6, 1}, {23, 22, 8, 1}, {22, 21, 8, 1}, {21, 20, 8, 1}, {20, 19, 8, 1},
    {19, 18, 8, 1}, {18, 12, 2, 1}, {12, 6, 2, 1},  {6, 0, 2, 2},
};
constexpr BlockEdge kLayout11Edges[] = {{0, 1, 4, 1}};
// Blocks are numbered along rows of six, so a step right adds 1 and a step down adds 6: {1, 7, 6,
// 1} leads from block 1 down to block 7.
constexpr BlockEdge kLayout12Edges[] = {
    {1, 7, 6, 1},   {2, 8, 6, 1},   {3, 9, 6, 1},   {4, 10, 6, 1},  {19, 13, 2, 1},
    {20, 14, 2, 1}, {21, 15, 2, 1}, {22, 16, 2, 1}, {6, 7, 4, 1},   {12, 13, 4, 1},
    {11, 10, 8, 1}, {17, 16, 8, 1}, {7, 8, 4, 1},   {8, 9, 4, 1},   {9, 10, 4, 1},
    {10, 16, 6, 1}, {16, 15, 8, 1}, {15, 14, 8, 1}, {14, 13, 8, 1},
};
// Four separate rows of four blocks; no edge here joins one row to another.
constexpr BlockEdge kLayout14Edges[] = {
    {1, 2, 4, 1},   {2, 3, 4, 1},   {3, 4, 4, 1},   {7, 8, 4, 1},   {8, 9, 4, 1},   {9, 10, 4, 1},
    {13, 14, 4, 1}, {14, 15, 4, 1}, {15, 16, 4, 1}, {19, 20, 4, 1}, {20, 21, 4, 1}, {21, 22, 4, 1},
};
// A loop through blocks 8, 9, 15 and 14, with two dead-end blocks hanging from each.
constexpr BlockEdge kLayout15Edges[] = {
    {8, 9, 4, 1},  {9, 15, 6, 1},  {15, 14, 8, 1}, {14, 8, 2, 1},  {2, 8, 6, 1},   {3, 9, 6, 1},
    {10, 9, 8, 1}, {16, 15, 8, 1}, {7, 8, 4, 1},   {13, 14, 4, 1}, {20, 14, 2, 1}, {21, 15, 2, 1},
};
// Each block list must name exactly the blocks its edge list touches, or blockUse and blockEdges
// would disagree.
constexpr int kLayout12Blocks[] = {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 21, 22};
constexpr int kLayout14Blocks[] = {1, 2, 3, 4, 7, 8, 9, 10, 13, 14, 15, 16, 19, 20, 21, 22};
constexpr int kLayout15Blocks[] = {2, 3, 7, 8, 9, 10, 13, 14, 15, 16, 20, 21};
constexpr int kRingBlocks[] = {0, 1, 2, 3, 4, 5, 6, 11, 12, 17, 18, 19, 20, 21, 22, 23};

// Ring links of layout 16's inner blocks: the edge taken when c is 0 or 2, the
// edge taken when c is 1 or 2, and the edge always taken (from 0 = none).
struct RingLink {
    int block;
    BlockEdge whenEven;
    BlockEdge whenOdd;
    BlockEdge always;
};
// The inner corner blocks 7, 10, 13 and 16 touch the ring on two sides and so have a choice; the
// other four touch it once. An empty edge has direction 0, which ringLinks skips.
constexpr RingLink kRingLinks[] = {
    {7, {1, 7, 6, 1}, {6, 7, 4, 1}, {}},     {8, {}, {}, {2, 8, 6, 1}},
    {9, {}, {}, {3, 9, 6, 1}},               {10, {4, 10, 6, 1}, {10, 11, 4, 1}, {}},
    {13, {19, 13, 2, 1}, {12, 13, 4, 1}, {}}, {14, {}, {}, {20, 14, 2, 1}},
    {15, {}, {}, {21, 15, 2, 1}},            {16, {22, 16, 2, 1}, {16, 17, 4, 1}, {}},
};

// The edges replace whatever the plan held, while blocks already marked stay marked.
template <size_t N, size_t M>
void takeFixedList(FloorPlan& plan, const int (&blocks)[N], const BlockEdge (&edges)[M]) {
    for (int b : blocks) plan.blockUse[static_cast<size_t>(b)] = 1;
    plan.blockEdges.assign(std::begin(edges), std::end(edges));
}

// A random block with exactly use 1; after the draw limit the first such block.
int randomUsedBlock(const FloorPlan& plan) {
    const int n = plan.blockCount();
    for (int k = 0; k < kBlockDrawLimit; ++k) {
        int b = platform::roll(n);
        if (plan.blockUse[static_cast<size_t>(b)] == 1) return b;
    }
    // The scan keeps a run of unlucky draws from looping without end, and it uses no further
    // random numbers.
    for (int b = 0; b < n; ++b) {
        if (plan.blockUse[static_cast<size_t>(b)] == 1) {
            engine::logWarn(kTag, "walk restart: no block drawn in " + std::to_string(kBlockDrawLimit) +
                                      " draws, taking block " + std::to_string(b));
            return b;
        }
    }
    return 0;
}

int startBlock(const FloorBuild& build) {
    const int n = build.plan.blockCount();
    const int reserved = build.model.reservedBlocks[0];
    for (int k = 0; k < kBlockDrawLimit; ++k) {
        int b = platform::roll(n);
        if (b != reserved) return b;
    }
    // Any block but the reserved one will do, so block 0 is taken unless it is the reserved one.
    int b = reserved == 0 ? 1 : 0;
    engine::logWarn(kTag, "walk start: only the kept block drawn, taking block " + std::to_string(b));
    return b;
}

// current and position describe the same place, as block index and as block origin, and must
// change together.
struct Walker {
    int current = 0;
    int dir = 2;
    Cell position;
    bool clockwise = false;
    bool done = false;
};

Cell originOf(const FloorModel& m, int block) {
    const Area& b = m.roomBlocks[static_cast<size_t>(block)];
    return {b.x, b.y};
}

// Grows a tree from the walker's block: each accepted step enters an unused block and adds one
// edge. Blocked steps turn the walker, and repeated failures move it to a block already in use.
void walk(FloorBuild& build, Walker& w) {
    FloorPlan& plan = build.plan;
    FloorModel& m = build.model;
    const int n = plan.blockCount();
    // A tree over k blocks has k - 1 edges, so 24 blocks need 23, or 22 when one is reserved. The
    // value 99 stands for no reserved block.
    int reserved = m.reservedBlocks[0] != 99 ? 1 : 0;
    if (plan.layout == 16) reserved = 10;
    int fails = 0;
    int restartsUsed = 0;
    for (int steps = 0;; ++steps) {
        // Failed steps count too, so the walk ends even if it never finds a free block.
        if (steps == kWalkStepLimit) {
            engine::logWarn(kTag, "walk: stopped after " + std::to_string(kWalkStepLimit) + " steps");
            return;
        }
        Cell step = stepOf(plan, w.dir);
        Cell next{w.position.x + step.x, w.position.y + step.y};
        if (outsideGrid(m, next)) {
            w.dir = flipWayRand(w.clockwise, w.dir);
            ++fails;
            // This skips the checks below, so failures at the border lead to a restart only after
            // a later step that stays inside the grid.
            continue;
        }
        int b = blockAt(build, next);
        // The negative test has to come first, since b indexes blockUse.
        if (b < 0 || b == m.reservedBlocks[0] || plan.blockUse[static_cast<size_t>(b)] != 0) {
            ++fails;
            w.dir = flipWayRand(w.clockwise, w.dir);
        } else {
            // extraLinks later takes its number of attempts from this count.
            ++plan.walkEdges;
            plan.blockUse[static_cast<size_t>(b)] = 1;
            int kind = EdgeKind::Tree;
            if (plan.params.waterWalk != 0 && build.run.tilesetNumber == 1) {
                int r = platform::roll(100);
                if (r < plan.params.waterChance) kind = EdgeKind::Water;
            }
            // The edge must be stored before current moves on, or it would start and end at the
            // same block.
            plan.blockEdges.push_back({w.current, b, w.dir, kind});
            w.current = b;
            fails = 0;
            int c = platform::roll(2);
            w.clockwise = c != 0;
            int back = opposite(w.dir);
            int d = platform::roll(2);
            // The next heading is up or right; if that would lead straight back, it is turned.
            // After a step down, a draw of up is therefore turned away.
            w.dir = d == 0 ? 2 : 4;
            if (w.dir == back) w.dir = flipWayRand(w.clockwise, w.dir);
            w.position = next;
        }
        const int edges = static_cast<int>(plan.blockEdges.size());
        if (edges == n - reserved - 1) {
            plan.graphComplete = true;
            return;
        }
        // A maxEdges of 0 means no cap. Stopping here leaves graphComplete as it was.
        if (plan.params.maxEdges != 0 && edges >= plan.params.maxEdges) return;
        if (fails > 3) {
            ++restartsUsed;
            // With restarts at 2, the third time the walker gets stuck ends the walk.
            if (restartsUsed > plan.params.restarts) return;
            w.current = randomUsedBlock(plan);
            w.position = originOf(m, w.current);
            fails = 0;
            int c = platform::roll(2);
            w.clockwise = c != 0;
            w.dir = flipWayRand(w.clockwise, w.dir);
        }
    }
}

// Each attempt draws a used block and a direction, and adds an edge if the neighbour is valid and
// not yet joined to it. Many attempts may add nothing, and a negative count skips the loop, which
// is how a linkBonus of -100 turns links off for fixed layouts.
void extraLinks(FloorBuild& build) {
    FloorPlan& plan = build.plan;
    const FloorModel& m = build.model;
    const int n = plan.blockCount();
    const int attempts = plan.walkEdges + plan.linkBonus;
    int junctions = 0;
    for (int k = 0; k < attempts; ++k) {
        int a = platform::roll(n);
        // Starting only from used blocks keeps every new link attached to the graph; the target
        // may still be unused and is then brought in.
        if (plan.blockUse[static_cast<size_t>(a)] == 0 || a == m.reservedBlocks[0]) continue;
        int r = platform::roll(4);
        int dir = 2 * (1 + r);
        Cell step = stepOf(plan, dir);
        Cell origin = originOf(m, a);
        Cell next{origin.x + step.x, origin.y + step.y};
        if (outsideGrid(m, next)) continue;
        int b = blockAt(build, next);
        if (b < 0 || b == m.reservedBlocks[0]) continue;
        // Keeps layout 15 from spreading into columns whose origin lies outside 10 to 45.
        if (plan.layout == 15 && (next.x < 10 || next.x > 45)) continue;
        int kind = EdgeKind::Link;
        bool rejected = false;
        // The pair is compared both ways because an edge is stored in one direction only. The kind
        // stays Link when no edge touches the target yet.
        for (const BlockEdge& e : plan.blockEdges) {
            if ((e.from == a && e.to == b) || (e.from == b && e.to == a)) {
                rejected = true;
                break;
            }
            if (e.from == b || e.to == b) {
                kind = EdgeKind::Junction;
                // The count runs over the whole call, so at most three matches can roll for water.
                if (junctions < 3) {
                    ++junctions;
                    if (build.run.tilesetNumber == 1) {
                        int w = platform::roll(100);
                        if (w < plan.params.waterChance) kind = EdgeKind::Water;
                    }
                }
            }
        }
        if (rejected) continue;
        // From here blockUse can hold an edge kind instead of 1. randomUsedBlock accepts exactly
        // 1, so the walk has to be over before links are added.
        plan.blockUse[static_cast<size_t>(b)] = kind;
        plan.blockEdges.push_back({a, b, dir, kind});
    }
}

// Ties each inner block that is still unused to the ring, so none is left out. For block 7, a draw
// of 0 joins it from block 1, 1 joins it from block 6, and 2 does both.
void ringLinks(FloorPlan& plan) {
    for (const RingLink& link : kRingLinks) {
        if (plan.blockUse[static_cast<size_t>(link.block)] != 0) continue;
        plan.blockUse[static_cast<size_t>(link.block)] = 1;
        int c = platform::roll(3);
        if ((c == 0 || c == 2) && link.whenEven.dir != 0) plan.blockEdges.push_back(link.whenEven);
        if ((c == 1 || c == 2) && link.whenOdd.dir != 0) plan.blockEdges.push_back(link.whenOdd);
        if (link.always.dir != 0) plan.blockEdges.push_back(link.always);
    }
}

}  // namespace

int flipWayRand(bool clockwise, int dir) { return maprules::flipWayRand(clockwise ? 1 : 0, dir); }

// Lays blocks row by row. roomBlocks, blockUse and roomStates grow together and must be empty on
// entry, since blockAt computes an index as row times columns plus column.
void layBlockGrid(FloorBuild& build) {
    FloorPlan& plan = build.plan;
    FloorModel& m = build.model;
    const int limitX = m.width - 2 * kBorder;
    const int limitY = m.height - 2 * kBorder;
    plan.columns = 0;
    plan.rows = 0;
    int x = kBorder;
    int y = kBorder;
    int columns = 0;
    while (y < limitY) {
        m.roomBlocks.push_back({x, y, plan.blockWidth, plan.blockHeight});
        const int index = static_cast<int>(plan.blockUse.size());
        plan.blockUse.push_back(0);
        m.roomStates.push_back({index, 0});
        ++columns;
        x += plan.blockWidth;
        // Only a block's origin is held below the limit; its far side may reach past it.
        if (x >= limitX) {
            x = kBorder;
            y += plan.blockHeight;
            plan.columns = columns;
            columns = 0;
            ++plan.rows;
        }
    }
}

// Accepts only the exact origin of a block; a cell inside one gives -1. With six columns, row 2
// and column 3 give block 15.
int blockAt(const FloorBuild& build, Cell origin) {
    const FloorPlan& plan = build.plan;
    if (plan.columns <= 0) return -1;
    const int dx = origin.x - kBorder;
    const int dy = origin.y - kBorder;
    if (dx < 0 || dy < 0 || dx % plan.blockWidth != 0 || dy % plan.blockHeight != 0) return -1;
    const int col = dx / plan.blockWidth;
    const int row = dy / plan.blockHeight;
    if (col >= plan.columns || row >= plan.rows) return -1;
    return row * plan.columns + col;
}

// An origin exactly on the far limit passes here although layBlockGrid lays no block there;
// blockAt then returns -1, so callers must test for that too.
bool outsideGrid(const FloorModel& m, Cell next) {
    return next.x > m.width - 2 * kBorder || next.y > m.height - 2 * kBorder || next.x < kBorder ||
           next.y < kBorder;
}

Cell stepOf(const FloorPlan& plan, int dir) {
    switch (dir) {
        case 2: return {0, -plan.blockHeight};
        case 4: return {plan.blockWidth, 0};
        case 6: return {0, plan.blockHeight};
        case 8: return {-plan.blockWidth, 0};
        // An unknown direction stays in place; the walk then finds its own block in use and counts
        // a failure.
        default: return {0, 0};
    }
}

// The start block, heading and turn are drawn before the layout is looked at, so fixed layouts use
// up the same first random numbers as walked ones.
void buildCorridorGraph(FloorBuild& build) {
    FloorPlan& plan = build.plan;
    FloorModel& m = build.model;
    Walker w;
    w.current = startBlock(build);
    // Layouts 15 and 16 leave the drawn block unmarked because their own lists say which blocks
    // are in use.
    if (plan.layout != 15 && plan.layout != 16) plan.blockUse[static_cast<size_t>(w.current)] = 1;
    int r = platform::roll(4);
    w.dir = 2 * (1 + r);
    w.position = originOf(m, w.current);
    int c = platform::roll(2);
    w.clockwise = c != 0;
    switch (plan.layout) {
        case 16: {
            for (int b : kRingBlocks) plan.blockUse[static_cast<size_t>(b)] = 1;
            plan.blockEdges.assign(std::begin(kRingEdges), std::end(kRingEdges));
            // The walk starts on the ring, off its corners: blocks 1 to 4 heading right, or 19 to
            // 22 heading up.
            if (w.dir == 2 || w.dir == 4) {
                int k = platform::roll(4);
                w.current = 1 + k;
                w.dir = 4;
            } else {
                int k = platform::roll(4);
                w.current = 19 + k;
                w.dir = 2;
            }
            w.position = originOf(m, w.current);
            break;
        }
        case 11:
            plan.blockUse[0] = plan.blockUse[1] = 1;
            plan.blockEdges.assign(std::begin(kLayout11Edges), std::end(kLayout11Edges));
            plan.linkBonus = -100;
            w.done = true;
            break;
        case 12: case 13:
            takeFixedList(plan, kLayout12Blocks, kLayout12Edges);
            plan.linkBonus = -100;
            w.done = true;
            break;
        case 14:
            takeFixedList(plan, kLayout14Blocks, kLayout14Edges);
            plan.linkBonus = -100;
            w.done = true;
            break;
        case 15:
            takeFixedList(plan, kLayout15Blocks, kLayout15Edges);
            // No walk runs for this layout, so the count is set by hand to give extraLinks its
            // attempts.
            plan.walkEdges = 20;
            w.done = true;
            break;
        case 17: case 18: case 19: case 99:
            plan.linkBonus = -100;
            w.done = true;
            break;
        default: break;
    }
    if (!w.done) walk(build, w);
    // Taken before the extra links, so the total covers only fixed and walked edges.
    plan.graphEdgeTotal = static_cast<int>(plan.blockEdges.size());
    extraLinks(build);
    // This has to run last, because it fills in only the inner blocks that the walk and the extra
    // links did not reach.
    if (plan.layout == 16) ringLinks(plan);
}

}  // namespace mapgen

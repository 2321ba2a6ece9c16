/*
 * Builds the rooms of a floor block by block and joins them by corridors. chooseMerges fixes which
 * blocks belong together, makeBlockRooms turns that into one room entry per block, makeVault may
 * fill one unused block, digBlockCorridors follows the plan's edges, and settleMerges hands the
 * exits of second halves to the first. The steps share FloorPlan and FloorModel and rely on that
 * order: each reads pairs, rooms, states or exits that an earlier one wrote. Room and block
 * numbers are the same, and a nonzero y in roomStates means taken.
 */
#include "mapgen/Rooms.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/Log.h"
#include "map/FlipCode.h"
#include "mapgen/Autotile.h"
#include "mapgen/Carving.h"
#include "mapgen/FloorTables.h"
#include "platform/Random.h"

namespace mapgen {

namespace {
constexpr const char* kTag = "mapgen";

// Results are used directly as indexes into lists of n entries, so the code counts on 0 to n - 1
// and on n being at least 1.
int r(int n) { return platform::roll(n); }

// There is no range check, unlike in setRoomState: roomStates must already cover the block.
void take(FloorModel& m, int block) { m.roomStates[static_cast<size_t>(block)].y = 1; }

void setPair(FloorPlan& plan, int slot, int first, int second) {
    plan.mergePairs[static_cast<size_t>(slot)] = {first, second};
}

// Layout 2: one edge that avoids block 7; a floor without such an edge keeps its blocks apart.
void mergeLayout2(FloorBuild& build) {
    FloorPlan& plan = build.plan;
    const auto& edges = plan.blockEdges;
    // Checked before drawing, since the loop below would otherwise use up its draws with no edge
    // to find.
    bool any = std::any_of(edges.begin(), edges.end(), [](const BlockEdge& e) { return e.from != 7 && e.to != 7; });
    if (!any) {
        engine::logWarn(kTag, "layout 2: every edge touches block 7, no merged room");
        return;
    }
    for (int k = 0; k < kMergeDrawLimit; ++k) {
        int i = r(static_cast<int>(edges.size()));
        const BlockEdge e = edges[static_cast<size_t>(i)];
        if (e.from == 7 || e.to == 7) continue;
        setPair(plan, 0, e.from, e.to);
        plan.mergeDir = e.dir;
        // Both ends are taken, so digBlockCorridors digs no corridor along this edge; edges to
        // other blocks still get theirs.
        take(build.model, e.from);
        take(build.model, e.to);
        return;
    }
    engine::logWarn(kTag, "layout 2: no edge drawn in " + std::to_string(kMergeDrawLimit) + " draws, no merged room");
}

// The first draw picks stacked pairs (98) or side-by-side pairs (99); p and q then name the pairs,
// with 4 as the odd value out.
void mergeLayout5(FloorBuild& build) {
    FloorPlan& plan = build.plan;
    FloorModel& m = build.model;
    int s = r(2);
    int p = r(5);
    int q = r(5);
    auto either = [&](int v) { return p == v || q == v; };
    if (s == 0) {
        constexpr int kPairs[4][2] = {{0, 4}, {3, 7}, {4, 8}, {7, 11}};
        for (int v = 0; v < 4; ++v) {
            if (!either(v)) continue;
            // Overwriting both draws stops a second match, so at most one stacked pair is made: p
            // 3 and q 1 give the pair 3 and 7 from entry 1. Two draws of 4 give none.
            p = q = v;
            plan.mergeShrink = 98;
            setPair(plan, v, kPairs[v][0], kPairs[v][1]);
            take(m, kPairs[v][0]);
        }
        return;
    }
    if (either(4)) {
        // A 4 claims the merge for the middle row alone, because both draws now miss every entry
        // of the table below. Without a 4, two different draws make two pairs.
        p = q = 4;
        plan.mergeShrink = 99;
        if (m.reservedBlocks[1] == 5) {
            setPair(plan, 0, 4, 5);
            take(m, 4);
        } else {
            setPair(plan, 0, 6, 7);
            take(m, 6);
        }
    }
    constexpr int kPairs[4][2] = {{0, 1}, {8, 9}, {2, 3}, {10, 11}};
    for (int v = 0; v < 4; ++v) {
        if (!either(v)) continue;
        plan.mergeShrink = 99;
        setPair(plan, v, kPairs[v][0], kPairs[v][1]);
        take(m, kPairs[v][0]);
    }
}

void reserveJunctions(FloorModel& m) {
    m.reservedBlocks[1] = 5;
    m.reservedBlocks[2] = 6;
}

// One branch joins at most one pair in each of the three rows, the other both pairs of a row at
// once. All draws are made up front, even where a branch leaves one unused.
void mergeLayout7(FloorBuild& build) {
    FloorPlan& plan = build.plan;
    FloorModel& m = build.model;
    plan.mergeShrink = 99;
    int s = r(2);
    int a = r(3);
    int b = r(3);
    int c = r(3);
    if (s == 0) {
        if (a == 1) { setPair(plan, 0, 0, 1); take(m, 0); }
        if (a == 2) { setPair(plan, 0, 2, 3); take(m, 2); }
        // The pair swallows block 5, so the reserved junction moves to 6; the next case mirrors
        // this.
        if (b == 1) { setPair(plan, 1, 4, 5); take(m, 4); m.reservedBlocks[1] = 6; }
        if (b == 2) { setPair(plan, 1, 6, 7); take(m, 6); m.reservedBlocks[1] = 5; }
        if (b == 0) reserveJunctions(m);
        if (c == 1) { setPair(plan, 2, 8, 9); take(m, 8); }
        if (c == 2) { setPair(plan, 2, 10, 11); take(m, 10); }
        return;
    }
    if (a < 2) {
        setPair(plan, 0, 4, 5);
        setPair(plan, 1, 6, 7);
        take(m, 4);
        take(m, 6);
    } else {
        reserveJunctions(m);
    }
    // Slots 2 and 3 are used here because slots 0 and 1 may already hold the middle row.
    if (b == 1) {
        setPair(plan, 2, 0, 1);
        setPair(plan, 3, 2, 3);
        take(m, 0);
        take(m, 2);
    }
    if (b == 2) {
        setPair(plan, 2, 8, 9);
        setPair(plan, 3, 10, 11);
        take(m, 8);
        take(m, 10);
    }
}

// Either one stacked pair q over q + 4, or side-by-side pairs: t chooses one pair among blocks 0
// to 3, and q chooses none, one or both pairs among blocks 4 to 7.
void mergeLayout8(FloorBuild& build) {
    FloorPlan& plan = build.plan;
    FloorModel& m = build.model;
    int s = r(2);
    int q = r(4);
    int t = r(3);
    if (s == 0) {
        plan.mergeShrink = 98;
        setPair(plan, 0, q, q + 4);
        take(m, q);
        return;
    }
    plan.mergeShrink = 99;
    if (t == 1) {
        setPair(plan, 0, 1, 2);
        take(m, 1);
        if (q == 3) reserveJunctions(m);
    }
    if (t == 2) { setPair(plan, 0, 2, 3); take(m, 2); }
    if (t == 0) { setPair(plan, 0, 0, 1); take(m, 0); }
    if (q == 1) { setPair(plan, 1, 6, 7); take(m, 6); }
    if (q == 2) {
        setPair(plan, 1, 4, 5);
        setPair(plan, 2, 6, 7);
        take(m, 4);
        take(m, 6);
    }
    if (q == 0) { setPair(plan, 1, 4, 5); take(m, 4); }
}

// Takes both blocks of a pair at once, where layouts 5 to 8 leave the second to settleMerges. As a
// result no corridor is dug between any two of these blocks; the room builders later stretch one
// room over them.
template <size_t N>
void fixedPairs(FloorBuild& build, const int (&pairs)[N][2]) {
    for (size_t i = 0; i < N; ++i) {
        setPair(build.plan, static_cast<int>(i), pairs[i][0], pairs[i][1]);
        take(build.model, pairs[i][0]);
        take(build.model, pairs[i][1]);
    }
}

const Area& blockOf(const FloorModel& m, int u) { return m.roomBlocks[static_cast<size_t>(u)]; }

Area styledRoom(const FloorBuild& build, int style, int u) {
    const Area& B = blockOf(build.model, u);
    Area a;
    if (style == 9) {
        if (u == 0) {
            a.x = B.x + 6 + r(4);
            a.y = B.y + 3;
            int s = 10 + r(3);
            a.width = a.height = s;
        } else {
            a.x = B.x + 8 + r(3);
            a.y = B.y + 3;
            // The other rooms copy the size of room 0, so it has to be in the list before them.
            // Equal heights and the same offset from the block's top are what let digStraight run
            // along a single row.
            a.width = build.model.rooms[0].width;
            a.height = build.model.rooms[0].height;
        }
        return a;
    }
    const bool wideX = style == 1 || style == 3;  // one more cell of margin and size
    const bool wideY = style == 1 || style == 2;
    // The margins keep the first column and the last two columns of the block free. In a block at
    // x 0 with width 14 and a narrow style, x is 1 to 8; at x 8 the width is 4 and the room ends
    // at column 11. That leaves column 12 for a corridor and column 13 for the cross piece; rows
    // work the same way.
    a.x = B.x + 1 + r(B.width - (wideX ? 8 : 6));
    a.y = B.y + 1 + r(B.height - (wideY ? 8 : 6));
    int w = r(B.x + B.width - a.x - (wideX ? 6 : 5));
    a.width = (wideX ? 5 : 4) + w;
    int h = r(B.y + B.height - a.y - (wideY ? 6 : 5));
    a.height = (wideY ? 5 : 4) + h;
    return a;
}

int pairSlotOf(const FloorPlan& plan, int u) {
    for (size_t i = 0; i < plan.mergePairs.size(); ++i)
        if (plan.mergePairs[i].first == u || plan.mergePairs[i].second == u) return static_cast<int>(i);
    return -1;
}

bool inRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

}  // namespace

Cell flipAddPoint(int code) {
    // Code 0 gives no step at all, which makeVault uses for the middle cell of the vault.
    if (code < 1 || code > 8) return {0, 0};
    const TilePos step = maprules::kFlipOffsets[static_cast<size_t>(code)];
    return {static_cast<int>(step.x), static_cast<int>(step.y)};
}

void chooseMerges(FloorBuild& build) {
    FloorPlan& plan = build.plan;
    for (auto& slot : plan.mergePairs) slot = {-1, -1};
    plan.mergeShrink = r(5);
    if (plan.mergeShrink > 1) {
        // The offset stays below the shrink, so a merged room moves only within the space the
        // shrink has freed.
        int o = r(plan.mergeShrink);
        plan.mergeOffset = o;
    } else {
        plan.mergeOffset = 0;
    }
    switch (plan.layout) {
        case 2: mergeLayout2(build); break;
        case 12: case 13: {
            constexpr int kPairs[4][2] = {{7, 8}, {9, 10}, {13, 14}, {15, 16}};
            fixedPairs(build, kPairs);
            break;
        }
        case 14: {
            constexpr int kPairs[4][2] = {{2, 3}, {8, 9}, {14, 15}, {20, 21}};
            fixedPairs(build, kPairs);
            break;
        }
        case 10:
            // One filled half is enough for pairSlotOf to give that block the merged shape.
            // Layouts 9 and 10 unite nothing later, so a half pair does no more than resize its
            // room.
            if (plan.mergeShrink <= 1) plan.mergePairs[0].first = 0;
            else if (plan.mergeShrink <= 3) plan.mergePairs[0].second = 1;
            else setPair(plan, 0, 0, 1);
            break;
        case 9: {
            int k = r(2);
            if (k == 0) plan.mergePairs[0].first = 0;
            k = r(2);
            if (k == 0) plan.mergePairs[0].second = 1;
            k = r(2);
            if (k == 0) plan.mergePairs[1].first = 2;
            k = r(2);
            if (k == 0) plan.mergePairs[1].second = 3;
            break;
        }
        case 5:
            if (plan.graphComplete) mergeLayout5(build);
            break;
        case 6:
            if (plan.graphComplete) {
                plan.mergeShrink = 99;
                setPair(plan, 0, 4, 5);
                setPair(plan, 1, 6, 7);
                take(build.model, 4);
                take(build.model, 6);
            } else {
                reserveJunctions(build.model);
            }
            break;
        case 7:
            // Without a complete graph nothing is merged, and blocks 5 and 6 are reserved as
            // junctions instead.
            if (plan.graphComplete) mergeLayout7(build);
            else reserveJunctions(build.model);
            break;
        case 8:
            if (plan.graphComplete) mergeLayout8(build);
            else reserveJunctions(build.model);
            break;
        default: break;
    }
}

// Returns x, y, width or height of a merged half for parts 1 to 4. Part 1 of the first half rolls
// the whole rectangle into gattaiRect and the other calls only read it, so it must come first.
int mapRoomGattai(FloorBuild& build, int part, int block, int shrink, bool first) {
    FloorModel& m = build.model;
    Area& g = m.gattaiRect;
    if (first && part == 1) {
        const Area& B = blockOf(m, block);
        int a = 1 + r(3);
        int b = 1 + r(3);
        if (shrink == 99) {
            // The first half hugs the border towards its partner. With a block at x 0, width 14, a
            // 2 and w 1, it covers columns 10 to 12.
            g.x = B.x + B.width - 2 - a;
            g.y = B.y + 1 + b;
            int w = r(a);
            g.width = 2 + w;
            int h = r(2);
            g.height = B.height - 5 - b - h;
        } else {
            g.x = B.x + a;
            g.y = B.y + B.height - 2 - b;
            int w = r(2);
            g.width = B.width - 2 - a - w;
            int h = r(b);
            g.height = 3 + h;
        }
        return g.x;
    }
    switch (part) {
        // The second half has the same size and starts one cell beyond the first: after columns 10
        // to 12 it begins at 14, and the gap is closed when the pair is united.
        case 1: return (!first && shrink == 99) ? g.x + g.width + 1 : g.x;
        case 2: return (!first && shrink == 98) ? g.y + g.height + 1 : g.y;
        case 3: return g.width;
        default: return g.height;
    }
}

void makeBlockRooms(FloorBuild& build) {
    FloorPlan& plan = build.plan;
    FloorModel& m = build.model;
    int mergedSeen = 0;
    int linkSlot = 0;
    for (int u = 0; u < plan.blockCount(); ++u) {
        if (plan.blockUse[static_cast<size_t>(u)] == 0) {
            if (plan.params.vault != 0 && u != m.reservedBlocks[0]) plan.vaultCandidates.push_back(u);
            // Unused blocks get an empty entry too, which keeps room numbers equal to block
            // numbers.
            m.rooms.push_back({0, 0, 0, 0});
            plan.roomStyles.push_back(-1);
            continue;
        }
        int style = r(4);
        if (plan.layout == 11) style = 9;
        if (inRange(plan.layout, 12, 16)) style = 0;
        Area a = styledRoom(build, style, u);
        const Area& B = blockOf(m, u);
        int shaped = style;
        // These four rooms shrink to one cell, a mere joint for the corridors;
        // rebuildRoomsByLayout later empties the same four.
        if (plan.layout == 15 && (u == 8 || u == 9 || u == 14 || u == 15)) {
            a.width = a.height = 1;
            a.x = B.x + 1 + r(B.width - 3);
            a.y = B.y + 1 + r(B.height - 3);
            shaped = kSingleCellRoom;
        }
        if (plan.layout == 16 && !(inRange(u, 7, 10) || inRange(u, 13, 16))) {
            a.width = a.height = 1;
            a.x = B.x + 2 + r(B.width - 4);
            a.y = B.y + 2 + r(B.height - 4);
            shaped = kSingleCellRoom;
        }
        const int slot = pairSlotOf(plan, u);
        if (slot >= 0) {
            shaped = kMergedRoom;
            // For shrinks 0 to 4 the room fills most of its block: width 14, shrink 4 and offset 3
            // give x 4 and width 7.
            a.x = B.x + 1 + plan.mergeOffset;
            a.y = B.y + 1 + plan.mergeOffset;
            a.width = B.width - 3 - plan.mergeShrink;
            a.height = B.height - 3 - plan.mergeShrink;
            if (plan.mergeShrink == 98 || plan.mergeShrink == 99) {
                // Halves are told apart by counting. This holds because side-by-side pairs have
                // consecutive numbers and a stacked pair is the only one on its floor; an unused
                // block inside a pair would shift the count.
                const bool isFirst = mergedSeen % 2 == 0;
                ++mergedSeen;
                if (!isFirst && linkSlot < 4)
                    plan.gattaiLinks[static_cast<size_t>(linkSlot++)] = {plan.mergePairs[static_cast<size_t>(slot)].first, u};
                // The markers 98 and 99 make the sizes above useless, so all four values are
                // replaced, x first because that call rolls the rectangle.
                a.x = mapRoomGattai(build, 1, u, plan.mergeShrink, isFirst);
                a.y = mapRoomGattai(build, 2, u, plan.mergeShrink, isFirst);
                a.width = mapRoomGattai(build, 3, u, plan.mergeShrink, isFirst);
                a.height = mapRoomGattai(build, 4, u, plan.mergeShrink, isFirst);
            }
        }
        if (plan.params.maze != 0 && plan.layout != 11 && a.width > 4 && a.height > 4) {
            // Maze rooms lose a row or column to get odd sides, so 8 by 7 becomes 7 by 7 and the
            // lattice reaches every wall.
            if (a.width % 2 == 0) --a.width;
            if (a.height % 2 == 0) --a.height;
            plan.mazeCandidates.push_back(u);
        }
        m.rooms.push_back(a);
        plan.roomStyles.push_back(shaped);
    }
}

void makeVault(FloorBuild& build) {
    FloorPlan& plan = build.plan;
    FloorModel& m = build.model;
    if (plan.vaultCandidates.empty()) return;
    engine::logInfo(kTag, "***********t a k a r a***********");
    int i = r(static_cast<int>(plan.vaultCandidates.size()));
    const int c = plan.vaultCandidates[static_cast<size_t>(i)];
    const Area& B = blockOf(m, c);
    int x = B.x + 1 + r(B.width - 6);
    int y = B.y + 1 + r(B.height - 6);
    const Area vault{x, y, 3, 3};
    // The candidate's empty entry is replaced, so from here on the vault is an ordinary room to
    // the lookups.
    m.rooms[static_cast<size_t>(c)] = vault;
    mapMetaAdd(m, 0, {0, 0}, vault, true);
    take(m, c);
    plan.vaultBlock = c;
    // Code 0 is the middle cell and holds the trap; codes 1 to 8 are the ring around it, one draw
    // for each cell.
    for (int k = 0; k <= 8; ++k) {
        Cell d = flipAddPoint(k);
        Cell cell{x + 1 + d.x, y + 1 + d.y};
        if (k == 0) {
            createItem(build, kVaultTrap, cell, false);
            continue;
        }
        int pick = r(7);
        switch (pick) {
            case 0: createItem(build, 2303, cell, true); break;
            case 1:
                // The plus goes to the newest item, so it may only be set when the creation
                // succeeded.
                if (createItem(build, 2300, cell, true)) setNewestItemPlus(build, 2000);
                break;
            case 2: {
                const auto& kinds = build.run.specialItemKinds;
                int id = 2303;
                if (kinds.empty()) {
                    engine::logWarn(kTag, "vault: no special kinds, taking 2303");
                } else {
                    int e = r(static_cast<int>(kinds.size()));
                    id = kinds[static_cast<size_t>(e)];
                }
                createItem(build, id, cell, true);
                break;
            }
            case 3: {
                constexpr int kTreasures[5] = {1511, 1609, 1504, 1788, 1730};
                int t = r(5);
                createItem(build, kTreasures[t], cell, true);
                break;
            }
            // Draws 4, 5 and 6 end here, so three cells in seven get an ordinary floor item.
            default: {
                int id = floorItem(build.run, false);
                createItem(build, id, cell, true);
                break;
            }
        }
    }
}

namespace {

bool joins(const BlockEdge& e, int a, int b) { return (e.from == a && e.to == b) || (e.from == b && e.to == a); }

// Layouts 7 and 8 keep their vertical links between taken blocks, or the floor falls apart.
bool digsBetweenTaken(int layout, const BlockEdge& e) {
    if (layout == 7)
        return joins(e, 0, 4) || joins(e, 2, 6) || joins(e, 4, 8) || joins(e, 6, 10);
    if (layout == 8)
        return joins(e, 0, 4) || joins(e, 1, 5) || joins(e, 2, 6) || joins(e, 3, 7);
    return false;
}

bool joinsMergePair(const FloorPlan& plan, const BlockEdge& e) {
    // Half-filled slots do not count; only a complete pair is later united and can do without a
    // corridor.
    for (const auto& p : plan.mergePairs)
        if (p.first >= 0 && p.second >= 0 && joins(e, p.first, p.second)) return true;
    return false;
}

void carve(FloorModel& m, const Area& a, bool water) { mapTileRemove(m, a, water, true); }

void door(FloorModel& m, Cell c) { mapMetaAdd(m, 0, c, {}, true); }

void digVertical(FloorModel& m, int a, int b, int dir, bool water) {
    // After the swap, a is the upper room whichever way the edge points.
    if (dir == 2) std::swap(a, b);
    const Area A = m.rooms[static_cast<size_t>(a)];
    const Area Bm = m.rooms[static_cast<size_t>(b)];
    const Area BA = blockOf(m, a);
    const Area BB = blockOf(m, b);
    int x1 = r(A.width);
    // The way has three parts: down from room a, across, and down into room b. With a room of y 2
    // and height 5 in a block of y 0 and height 12, the first part covers rows 7 to 10 and the
    // cross piece lies on row 11, the last of the upper block.
    const Area c1{A.x + x1, A.y + A.height, 1, BA.y + BA.height - A.y - A.height - 1};
    carve(m, c1, water);
    int x2 = r(Bm.width);
    const Area c2{Bm.x + x2, BB.y, 1, Bm.y - BB.y};
    carve(m, c2, water);
    const Area c3{std::min(c1.x, c2.x), BB.y - 1, std::abs(c1.x - c2.x) + 1, 1};
    carve(m, c3, water);
    if (!water) {
        mapTile8(m, c1);
        mapTile8(m, c2);
        mapTile8(m, c3);
    }
    // Exits are the corridor cells touching each room from outside, which is what exitSide
    // expects; the door calls use the room cells one step further in.
    m.roomExits.push_back({c1.x, c1.y, a, dir});
    m.roomExits.push_back({c2.x, Bm.y - 1, b, dir});
    door(m, {c1.x, c1.y - 1});
    door(m, {c2.x, Bm.y});
}

void digSideways(FloorModel& m, int a, int b, int dir, bool water) {
    // The sideways twin of digVertical: after the swap a is the left room, and the cross piece
    // runs in the last column of its block.
    if (dir == 8) std::swap(a, b);
    const Area A = m.rooms[static_cast<size_t>(a)];
    const Area Bm = m.rooms[static_cast<size_t>(b)];
    const Area BA = blockOf(m, a);
    const Area BB = blockOf(m, b);
    int y1 = r(A.height);
    const Area c1{A.x + A.width, A.y + y1, BA.x + BA.width - A.x - A.width - 1, 1};
    carve(m, c1, water);
    int y2 = r(Bm.height);
    const Area c2{BB.x, Bm.y + y2, Bm.x - BB.x, 1};
    carve(m, c2, water);
    const Area c3{BB.x - 1, std::min(c1.y, c2.y), 1, std::abs(c1.y - c2.y) + 1};
    carve(m, c3, water);
    if (!water) {
        mapTile8(m, c1);
        mapTile8(m, c2);
        mapTile8(m, c3);
    }
    m.roomExits.push_back({c1.x, c1.y, a, dir});
    m.roomExits.push_back({Bm.x - 1, c2.y, b, dir});
    door(m, {c1.x - 1, c1.y});
    door(m, {Bm.x, c2.y});
}

// One row is rolled from room a and used for both, so no cross piece is needed. Room b must span
// the same rows and lie to the right, since nothing is swapped here.
void digStraight(FloorModel& m, int a, int b, bool water) {
    const Area A = m.rooms[static_cast<size_t>(a)];
    const Area Bm = m.rooms[static_cast<size_t>(b)];
    const Area BA = blockOf(m, a);
    const Area BB = blockOf(m, b);
    int dy = r(A.height);
    const int y = A.y + dy;
    const Area c1{A.x + A.width, y, BA.x + BA.width - A.x - A.width, 1};
    const Area c2{BB.x, y, Bm.x - BB.x, 1};
    carve(m, c1, water);
    carve(m, c2, water);
    if (!water) {
        mapTile8(m, c1);
        mapTile8(m, c2);
    }
    m.roomExits.push_back({c1.x, y, a, 9});
    m.roomExits.push_back({Bm.x - 1, y, b, 9});
    door(m, {c1.x - 1, y});
    door(m, {Bm.x, y});
}

}  // namespace

void digBlockCorridors(FloorBuild& build) {
    const FloorPlan& plan = build.plan;
    FloorModel& m = build.model;
    for (const BlockEdge& e : plan.blockEdges) {
        const bool water = e.kind == EdgeKind::Water;
        const bool aTaken = m.roomStates[static_cast<size_t>(e.from)].y != 0;
        const bool bTaken = m.roomStates[static_cast<size_t>(e.to)].y != 0;
        // An edge is dropped only when both ends are taken. One taken end still gets its corridor,
        // which is why settleMerges takes the second halves after this loop and not before.
        if (aTaken && bTaken && !digsBetweenTaken(plan.layout, e)) continue;
        if (inRange(plan.layout, 5, 8) && joinsMergePair(plan, e)) continue;
        // Layout 11 ignores the edge's direction, as its equal rooms can be joined by straight
        // corridors.
        int dir = plan.layout == 11 ? 9 : e.dir;
        if (dir == 2 || dir == 6) digVertical(m, e.from, e.to, dir, water);
        else if (dir == 4 || dir == 8) digSideways(m, e.from, e.to, dir, water);
        else if (dir == 9) digStraight(m, e.from, e.to, water);
    }
}

void settleMerges(FloorBuild& build) {
    FloorPlan& plan = build.plan;
    FloorModel& m = build.model;
    for (const auto& p : plan.mergePairs)
        if (p.second >= 0) take(m, p.second);
    // Links are filled from slot 0 upwards, so an empty first slot means there are none.
    if (plan.gattaiLinks[0].first < 0) return;
    for (Quad& exit : m.roomExits) {
        for (const auto& link : plan.gattaiLinks) {
            if (link.first >= 0 && exit.z == link.second) {
                // The united room lives on under the first number, so exits of the second half
                // must carry it or a search by room would miss them. The break keeps an exit from
                // being renamed twice.
                exit.z = link.first;
                break;
            }
        }
    }
}

}  // namespace mapgen

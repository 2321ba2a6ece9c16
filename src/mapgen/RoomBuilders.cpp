/*
 * Reshapes the rooms of a floor whose block corridors are already dug, working on the rectangles
 * and states held in the shared FloorModel. floodAndRebuildRooms turns at most one room into
 * water, then lets the plan's layout number decide what happens to the others. A room that is used
 * up gets a zero-width rectangle, state 1 or both, and later steps read those two marks to pass it
 * over, so the order of the steps decides which room gets which treatment.
 */
#include "mapgen/RoomBuilders.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "engine/Log.h"
#include "mapgen/Carving.h"
#include "mapgen/Decorations.h"
#include "mapgen/RoomGeometry.h"
#include "mapgen/RoomShapes.h"
#include "platform/Random.h"

namespace mapgen {

namespace {
constexpr const char* kTag = "mapgen";
constexpr Area kNoRoom{0, 0, 0, 0};

int r(int n) { return platform::roll(n); }

bool hasRooms(const FloorModel& m, std::initializer_list<int> rooms) {
    for (int i : rooms)
        if (!validRoom(m, i)) return false;
    return true;
}

// Rooms that are taken, already empty or out of range are refused by mapRoomKaraWay, and the
// refusal is ignored here, so a list may name blocks the floor does not use.
void emptyRooms(FloorBuild& b, SpecialRooms& s, std::initializer_list<int> rooms) {
    for (int i : rooms) mapRoomKaraWay(b, s, i, false, false);
}

void zeroRooms(FloorModel& m, std::initializer_list<int> rooms) {
    for (int i : rooms)
        if (validRoom(m, i)) m.rooms[size_t(i)] = kNoRoom;
}

// One room from the top left of the first to the bottom right of the last.
Area spanning(const Area& first, const Area& last) {
    // The size is measured from the first corner: {3, 3, 5, 5} and {20, 18, 6, 4} give {3, 3, 23,
    // 19}, since 20 + 6 - 3 = 23 and 18 + 4 - 3 = 19.
    return {first.x, first.y, last.x + last.width - first.x, last.y + last.height - first.y};
}

bool joined(const FloorPlan& plan, int a, int b) {
    return std::any_of(plan.blockEdges.begin(), plan.blockEdges.end(), [&](const BlockEdge& e) {
        return (e.from == a && e.to == b) || (e.from == b && e.to == a);
    });
}

bool commonPartFirst(int layout) { return (layout >= 0 && layout <= 9) || (layout >= 12 && layout <= 14); }

void mergeLayout2(FloorBuild& b) {
    FloorModel& m = b.model;
    const MergeSlot pair = b.plan.mergePairs[0];
    // A slot of -1 means no pair was drawn, and the rooms then stay apart.
    if (pair.first < 0 || pair.second < 0 || !validRoom(m, pair.first) || !validRoom(m, pair.second)) return;
    const int lo = std::min(pair.first, pair.second), hi = std::max(pair.first, pair.second);
    const Area L = m.rooms[size_t(lo)], H = m.rooms[size_t(hi)];
    // Directions 2 and 6 are up and down: the union keeps the width of the lower-numbered room and
    // grows to the bottom of the other, so {2, 2, 6, 5} over {4, 14, 8, 6} gives {2, 2, 6, 18}.
    if (b.plan.mergeDir == 2 || b.plan.mergeDir == 6)
        m.rooms[size_t(lo)] = {L.x, L.y, L.width, H.y + H.height - L.y};
    else
        m.rooms[size_t(lo)] = {L.x, L.y, H.x + H.width - L.x, L.height};
    m.rooms[size_t(hi)] = kNoRoom;
}

void innerRoomLayout(FloorBuild& b, SpecialRooms& s) {
    FloorModel& m = b.model;
    if (!hasRooms(m, {7, 16})) return;
    // The union has to be taken before room 16 is zeroed on the next step.
    m.rooms[7] = spanning(m.rooms[7], m.rooms[16]);
    zeroRooms(m, {16, 8, 9, 10, 13, 14, 15});
    emptyRooms(b, s, {0, 5, 18, 23});
    if (b.plan.firstJunctionMaze) mapRoomDoruaga(b, 7, true, false, 0);
}

void columnsLayout(FloorBuild& b, SpecialRooms& s) {
    FloorModel& m = b.model;
    if (!hasRooms(m, {2, 21})) return;
    m.rooms[2] = spanning(m.rooms[2], m.rooms[21]);
    zeroRooms(m, {21, 3, 8, 9, 14, 15, 20});
    // chooseMerges marked block 2 as taken for this layout; the finished room counts as free
    // again.
    setRoomState(m, 2, 0);
    emptyRooms(b, s, {0, 5, 6, 11, 12, 17, 18, 23});
}

void uniteMergedPairs(FloorBuild& b) {
    FloorModel& m = b.model;
    FloorPlan& plan = b.plan;
    for (const MergeSlot& pair : plan.mergePairs) {
        if (pair.first < 0) continue;
        if (pair.second < 0 || !validRoom(m, pair.first) || !validRoom(m, pair.second)) {
            engine::logWarn(kTag, "merge: pair of " + std::to_string(pair.first) + " has no second room");
            continue;
        }
        const Area f = m.rooms[size_t(pair.first)], s = m.rooms[size_t(pair.second)];
        // Consecutive numbers mean side by side, so the width grows; otherwise the second room
        // lies below and the height grows. Rooms {10, 3, 3, 6} and {14, 3, 3, 6} become {10, 3, 7,
        // 6}, which also covers the one-column gap between them.
        if (pair.second == pair.first + 1)
            m.rooms[size_t(pair.first)] = {f.x, f.y, s.x + s.width - f.x, f.height};
        else
            m.rooms[size_t(pair.first)] = {f.x, f.y, f.width, s.y + s.height - f.y};
        m.rooms[size_t(pair.second)] = kNoRoom;
        // The first room was held as taken so that the band and junction steps left it alone; the
        // united room is free from here on.
        setRoomState(m, pair.first, 0);
    }
    if (!plan.graphComplete) return;
    if (plan.layout == 6) {
        for (int a : {4, 6}) {
            if (joined(plan, a, a + 1)) continue;
            mapRoomCustum(b, a, 1);
            setRoomState(m, a, 1);
        }
    }
    // 98 marks a pair stacked as f over f + 4; side-by-side pairs of this layout carry 99 and are
    // left as united.
    if (plan.layout == 8 && plan.mergeShrink == 98) {
        const int f = plan.mergePairs[0].first;
        if (f >= 0 && f <= 3 && !joined(plan, f, f + 4)) {
            mapRoomCustum(b, f, 3);
            setRoomState(m, f, 1);
        }
    }
}

void ringLayout(FloorBuild& b, SpecialRooms& s) {
    int inner = 0;
    for (int block : {7, 8, 9, 10, 13, 14, 15, 16})
        if (block < b.plan.blockCount() && b.plan.blockUse[size_t(block)] != 0) inner += 1;
    // With four or more inner blocks in use, the sixteen outer rooms become corridors; with three
    // or fewer they stay as they are.
    if (inner > 3) emptyRooms(b, s, {0, 1, 2, 3, 4, 5, 6, 11, 12, 17, 18, 19, 20, 21, 22, 23});
}

void bigRoom(FloorBuild& b, Area area, bool maze) {
    FloorModel& m = b.model;
    if (m.rooms.empty()) {
        engine::logWarn(kTag, "big room: the floor has no room 0");
        return;
    }
    // The rectangle is set first because mapRoomDoruaga reads its bounds from the model.
    m.rooms[0] = area;
    if (maze) mapRoomDoruaga(b, 0, true, false, 0);
}

}  // namespace

void floodRoom(FloorBuild& b) {
    FloorModel& m = b.model;
    FloorPlan& plan = b.plan;
    if (plan.params.floodedRoom <= 2) return;
    const int used = static_cast<int>(std::count_if(plan.blockUse.begin(), plan.blockUse.end(), [](int u) { return u != 0; }));
    if (used <= 2) return;
    const int size = static_cast<int>(m.rooms.size());
    for (int attempt = 0; attempt < size; ++attempt) {
        // Draws can repeat, so a floor with few free rooms may run out of attempts and get no
        // pool.
        const int k = r(size);
        if (roomState(m, k) != 0 || m.rooms[size_t(k)].width == 0) continue;
        if (k == m.reservedBlocks[1] || k == m.reservedBlocks[2]) continue;
        plan.floodedRoom = k;
        // The plan keeps a copy before the room's own rectangle is cleared, and the water is laid
        // from that copy.
        plan.floodRect = m.rooms[size_t(k)];
        m.rooms[size_t(k)] = kNoRoom;
        setRoomState(m, k, 1);
        mapMetaAdd(m, TerrainKind::SurfaceWater, {0, 0}, plan.floodRect, true);
        return;
    }
}

int bandRooms(FloorBuild& b) {
    FloorModel& m = b.model;
    const FloorParams& p = b.plan.params;
    int count = 0;
    for (const BlockEdge& e : b.plan.blockEdges) {
        if (count >= p.bandedRooms) break;
        if (e.kind != EdgeKind::Junction) continue;
        const int a = e.from;
        if (a == m.reservedBlocks[1] || a == m.reservedBlocks[2]) continue;
        if (!mapRoomBunkatu(b, a, e.dir, p.bandTerrain)) continue;
        // mapRoomBunkatu refuses taken rooms, so this mark keeps a room with several junction
        // edges from being banded twice.
        setRoomState(m, a, 1);
        count += 1;
    }
    return count;
}

int junctionRooms(FloorBuild& b, SpecialRooms& s) {
    FloorModel& m = b.model;
    const int wanted = b.plan.params.junctionRooms;
    bool maze = b.plan.firstJunctionMaze;
    int budget = b.plan.graphEdgeTotal;
    int made = 0;
    for (int attempts = 1; attempts <= kJunctionAttempts && budget > 4 && wanted != 0; ++attempts) {
        const int k = r(static_cast<int>(m.rooms.size()));
        if (!mapRoomKaraWay(b, s, k, maze, false)) continue;
        maze = false;
        // A room made costs one edge of the budget, a refused draw only an attempt. From 11 edges,
        // the first room leaves 10 and no coin is tossed; the second leaves 9, and from there each
        // room has an even chance to end the loop, which stops at 4 in any case.
        budget -= 1;
        made += 1;
        if (made > wanted) break;
        if (budget < 10) {
            const int stop = r(2);
            if (stop == 1) break;
        }
    }
    return made;
}

void rebuildRoomsByLayout(FloorBuild& b, SpecialRooms& s) {
    FloorModel& m = b.model;
    const int layout = b.plan.layout;
    if (commonPartFirst(layout)) {
        // Bands come first because they need a room that still has its width; the random junction
        // rooms come last and can only use what is still free.
        bandRooms(b);
        mapRoomKaraWay(b, s, m.reservedBlocks[1], false, false);
        mapRoomKaraWay(b, s, m.reservedBlocks[2], false, false);
        junctionRooms(b, s);
    }
    switch (layout) {
        case 2: mergeLayout2(b); break;
        case 12: case 13: innerRoomLayout(b, s); break;
        case 14: columnsLayout(b, s); break;
        case 4: mapRoomKaraWay(b, s, m.reservedBlocks[1], false, false); break;
        case 5: case 6: case 7: case 8: uniteMergedPairs(b); break;
        case 15: emptyRooms(b, s, {8, 9, 14, 15}); break;
        case 16: ringLayout(b, s); break;
        case 17: bigRoom(b, {5, 5, 53, 31}, false); break;
        case 99: bigRoom(b, {5, 5, 53, 31}, true); break;
        case 18: bigRoom(b, {5, 5, 53, 16}, false); break;
        case 19: bigRoom(b, {5, 5, 53, 16}, true); break;
        default: break;
    }
}

void floodAndRebuildRooms(FloorBuild& b, SpecialRooms& s) {
    floodRoom(b);
    rebuildRoomsByLayout(b, s);
}

}  // namespace mapgen

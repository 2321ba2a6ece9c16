/*
 * Digs winding corridors from a room's wall until they meet floor or another corridor, or reach
 * the border. pickWallStart draws a cell from edgeQueue and asks mapWayFlipCheck for a direction,
 * and mapWayRandMake walks on from there. The walk only fills wayCells, featureCells and
 * roomExits; it changes no tiles itself.
 */
#include "mapgen/Corridors.h"

#include <string>

#include "engine/Log.h"
#include "mapgen/BlockGraph.h"
#include "mapgen/Carving.h"
#include "mapgen/RoomGeometry.h"
#include "mapgen/Rooms.h"
#include "mapgen/Water.h"
#include "platform/Random.h"

namespace mapgen {

namespace {
constexpr const char* kTag = "mapgen";

// The two cells beside a step, wrapped into 2..8.
Cell sideA(Cell c, int dir) { return c + flipAddPoint(dir + 2 > 8 ? dir + 2 - 8 : dir + 2); }
// For dir 2, 2 - 2 = 0 wraps to 8; in sideA, dir 8 gives 10, which wraps to 2.
Cell sideB(Cell c, int dir) { return c + flipAddPoint(dir - 2 < 2 ? dir - 2 + 8 : dir - 2); }

bool turnAfter(int& steps, int& dir) {
    if (steps < 2) return false;
    const int chance = platform::roll(3);
    if (chance != 0) return false;
    const int clockwise = platform::roll(2);
    dir = flipWayRand(clockwise == 1, dir);
    // Counting starts afresh, so two turns are at least two steps apart.
    steps = 0;
    return true;
}

}  // namespace

int mapWayFlipCheck(const FloorModel& m, Cell cell) {
    constexpr int kDirs[4] = {2, 4, 6, 8};
    int result = 0;
    bool found = false;
    for (int dir : kDirs) {
        const Cell n = cell + flipAddPoint(dir);
        if (listed(m.floorCells, n)) {
            if (found) return 0;
            found = true;
            // The dig leads away from the floor found: floor towards 2 gives 6.
            result = opposite(dir);
        }
        if (listed(m.wayCells, n)) return 0;
    }
    return result;
}

bool mapWayKaburiCheck(const FloorModel& m, Cell cell, int dir, int kind) {
    if (listed(m.floorCells, cell) || listed(m.wayCells, cell)) return true;
    if (kind == 0) {
        for (Cell side : {sideA(cell, dir), sideB(cell, dir)})
            if (listed(m.floorCells, side) || listed(m.wayCells, side)) return true;
    }
    if (kind == TerrainKind::Fall || kind == TerrainKind::River)
        return mapRiverFallKaburi(m, cell);
    return false;
}

void mapWayRandMake(FloorModel& m, Cell start, int dir) {
    if (mapCollisionMax(m, start)) return;
    m.wayCells.push_back(start);
    const Cell behind = start - flipAddPoint(dir);
    // Kind 0 lays nothing and only lists the cell as a feature, which keeps scattered terrain off
    // the corridor's mouth.
    mapMetaAdd(m, 0, behind, {}, true);
    if (const int room = isRoomHantei(m, behind); room >= 0) m.roomExits.push_back({start.x, start.y, room, 0});
    int steps = 0;
    Cell current = start;
    const int limit = m.width * m.height;
    for (int n = 0; n < limit; ++n) {
        steps += 1;
        current = current + flipAddPoint(dir);
        if (mapCollisionMax(m, current)) return;
        // The walk's own cells are in wayCells already, so running into its own trail ends it too.
        if (mapWayKaburiCheck(m, current, dir, 0)) {
            mapMetaAdd(m, 0, current, {}, true);
            if (const int room = isRoomHantei(m, current); room >= 0) {
                // The exit is the last corridor cell before the room, not the room cell that was
                // hit.
                const Cell previous = current - flipAddPoint(dir);
                m.roomExits.push_back({previous.x, previous.y, room, 0});
            }
            return;
        }
        m.wayCells.push_back(current);
        turnAfter(steps, dir);
    }
    engine::logWarn(kTag, "extra corridor: stopped after " + std::to_string(limit) + " steps");
}

bool pickWallStart(const FloorModel& m, Cell& cell, int& dir) {
    if (m.edgeQueue.empty()) {
        engine::logWarn(kTag, "wall start: the queue is empty");
        return false;
    }
    // Draws may repeat a cell, so a fixed cap is needed to end the search when no queued cell is
    // usable.
    for (int i = 0; i < kWallStartDraws; ++i) {
        const int pick = platform::roll(static_cast<int>(m.edgeQueue.size()));
        const Cell c = m.edgeQueue[size_t(pick)];
        const int d = mapWayFlipCheck(m, c);
        if (d != 0) {
            cell = c;
            dir = d;
            return true;
        }
    }
    engine::logWarn(kTag, "wall start: no wall cell gave a direction in " + std::to_string(kWallStartDraws) + " draws");
    return false;
}

bool walkTurn(int& steps, int& dir) { return turnAfter(steps, dir); }

}  // namespace mapgen

/*
 * Rivers and falls share one walk that goes cell by cell until a check on the next cell stops it,
 * adding a terrain record and retiling a single cell at each step. A lake is laid in one pass over
 * a rectangle and lists its new cells as river cells. Those lists are what the start test of a
 * later walk reads, so the order of calls shapes the result.
 */
#include "mapgen/Water.h"

#include <string>

#include "engine/Log.h"
#include "mapgen/Autotile.h"
#include "mapgen/Carving.h"
#include "mapgen/Corridors.h"
#include "mapgen/RoomGeometry.h"
#include "mapgen/Rooms.h"
#include "platform/Random.h"

namespace mapgen {

namespace {
constexpr const char* kTag = "mapgen";

int r(int n) { return platform::roll(n); }

void waterWalk(FloorModel& m, Cell start, int dir, int kind) {
    if (mapCollisionMax(m, start) || mapRiverFallKaburi(m, start)) return;
    mapMetaAdd(m, kind, start, {}, true);
    mapTile8(m, {start.x, start.y, 1, 1});
    int steps = 0;
    Cell current = start;
    // An upper bound of one step per map cell, 1200 on a 40 by 30 map, so a walk that no check
    // stops still ends, with a warning.
    const int limit = m.width * m.height;
    for (int n = 0; n < limit; ++n) {
        steps += 1;
        current = current + flipAddPoint(dir);
        if (mapCollisionMax(m, current)) return;
        if (mapWayKaburiCheck(m, current, dir, kind)) return;
        mapMetaAdd(m, kind, current, {}, false);
        mapTile8(m, {current.x, current.y, 1, 1});
        walkTurn(steps, dir);
    }
    engine::logWarn(kTag, "water walk: stopped after " + std::to_string(limit) + " steps");
}

}  // namespace

bool mapRiverFallKaburi(const FloorModel& m, Cell cell) {
    return listed(m.riverCells, cell) || listed(m.fallCells, cell);
}

void mapRiverMake(FloorModel& m, Cell start, int dir) { waterWalk(m, start, dir, TerrainKind::River); }
void mapFallMake(FloorModel& m, Cell start, int dir) { waterWalk(m, start, dir, TerrainKind::Fall); }

Area mapLakeFall(FloorModel& m, int lakeType) {
    const int W = m.width, H = m.height;
    Area lake;
    lake.width = 6 + r(20);
    lake.height = 6 + r(20);
    const int px = r(W - 8);
    lake.x = px - lake.width + 4;
    const int py = r(H - 8);
    lake.y = py - lake.height + 4;
    // A roll of 10 with width 12 gives x = 2, inside the four-cell margin, so x is rolled afresh
    // from 4.
    if (lake.x < 4) lake.x = 4 + r(W - 8 - lake.width);
    if (lake.y < 4) lake.y = 4 + r(H - 8 - lake.height);
    if (lakeType == 2) lake = {4, 4, W - 8, H - 8};
    mapTile8(m, lake);
    const CellMask kept = [&] {
        CellMask mask(m, m.floorCells);
        mask.addAll(m.featureCells);
        return mask;
    }();
    forEachCell(lake, [&](Cell c) {
        // Tested before the kept cells: existing water is only retiled, and is not listed as
        // river.
        if (m.metaLayer.gid(c) == TerrainKind::Water) {
            mapTile8(m, {c.x, c.y, 1, 1});
            return;
        }
        if (kept.contains(c)) return;
        m.frontLayer.remove(c);
        m.metaLayer.setGid(c, TerrainKind::River);
        m.riverCells.push_back(c);
    });
    return lake;
}

}  // namespace mapgen

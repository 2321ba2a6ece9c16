/*
 * Opens wall cells into floor, lays terrain on cells, and keeps the tile layers, the minimap layer
 * and the model's cell lists in step with each other. mapTileRemove carves, mapMetaAdd lays one
 * terrain kind on a cell or an area, and both leave lists behind that later stages read.
 * layListedGeometry replays such lists for a listed floor; its steps belong in rising order,
 * because step 4 retiles and empties the queue that the earlier ones fill.
 */
#include "mapgen/Carving.h"

#include "mapgen/Autotile.h"

namespace mapgen {

uint32_t hudRoomFloor(const HudMapOptions& hud) {
    // The base gid moves back 16 for each colour row: hudRoomGid 100 with hudColorRow 2 gives 100
    // - 32 = 68.
    return static_cast<uint32_t>(hud.hudRoomGid - 16 * hud.hudColorRow);
}
uint32_t hudWayFloor(const HudMapOptions& hud) {
    return static_cast<uint32_t>(hud.hudWayGid - 16 * hud.hudColorRow);
}

void removeAnimTile(FloorModel& m, Cell cell) {
    if (!m.hasAnimLayers) return;
    for (auto& layer : m.animLayers) layer.remove(cell);
}

namespace {

bool odd(Cell c) { return ((c.x + c.y) & 1) != 0; }

void carveCell(FloorModel& m, Cell c, bool water, bool corridor) {
    if (m.frontLayer.gid(c) == 0) return;  // already floor
    removeAnimTile(m, c);
    m.floorCells.push_back(c);
    if (corridor && !water) m.wayCells.push_back(c);
    // Water keeps its front tile and gets neither a spawn cell nor a minimap floor tile; the
    // surface tile goes on every second cell, like a chessboard.
    if (water) {
        m.waterCells.push_back(c);
        m.metaLayer.setGid(c, TerrainKind::Water);
        if (odd(c)) m.overLayer.setGid(c, Gid::WaterSurface);
        return;
    }
    m.frontLayer.remove(c);
    m.metaLayer.remove(c);
    // Written before the corridor branch, so that CorridorFloor replaces the room tile on corridor
    // cells.
    if (m.tilesetNumber == 2 || m.tilesetNumber == 3)
        m.backLayer.setGid(c, odd(c) ? Gid::RoomFloorOdd : Gid::RoomFloorEven);
    if (corridor) {
        m.hudFrontLayer.setGid(c, hudWayFloor(m.hud));
        m.backLayer.setGid(c, Gid::CorridorFloor);
    } else {
        m.hudFrontLayer.setGid(c, hudRoomFloor(m.hud));
        m.spawnCells.push_back(c);
    }
    if (!m.hud.hudShowUnexplored) m.hudFrontLayer.setHidden(c, true);
}

// What laying a kind leaves in the lists, shared by both modes.
void recordKind(FloorModel& m, int kind, Cell c) {
    switch (kind) {
        case TerrainKind::Water:
        case TerrainKind::Wall:
            m.metaRecords.push_back({c.x, c.y, kind, 0});
            // With terrain switched off on the minimap, water and wall cells lose their minimap
            // tile here.
            if (!m.hud.hudShowsTerrain) m.hudFrontLayer.remove(c);
            break;
        case TerrainKind::Ice: m.backRecords.push_back({c.x, c.y, Gid::IceFloor, TerrainKind::Ice}); break;
        case TerrainKind::Damage:
            m.backRecords.push_back({c.x, c.y, Gid::DamageFloor, TerrainKind::Damage});
            break;
        case TerrainKind::Fall: m.fallCells.push_back(c); break;
        case TerrainKind::River: m.riverCells.push_back(c); break;
        default: break;
    }
}

// Ice and damage floor are known by their back record alone. The meta layer is left as it was, so
// tests for meta 0 still take such cells for plain floor.
bool keepsMetaEmpty(int kind) { return kind == TerrainKind::Ice || kind == TerrainKind::Damage; }

void metaAddCell(FloorModel& m, int kind, Cell c, bool record) {
    if (record) m.featureCells.push_back(c);
    if (kind == 0) return;
    m.frontLayer.remove(c);
    if (!keepsMetaEmpty(kind)) m.metaLayer.setGid(c, static_cast<uint32_t>(kind));
    // Objects return early: one back record, nothing in the edge queue.
    if (kind == TerrainKind::Object) {
        m.backRecords.push_back({c.x, c.y, Gid::ObjectTop, TerrainKind::Object});
        return;
    }
    recordKind(m, kind, c);
    if (m.hud.hudShowsTerrain) m.edgeQueue.push_back(c);
}

void metaAddArea(FloorModel& m, int kind, const Area& area, bool record) {
    forEachCell(area, [&](Cell c) {
        if (record) m.featureCells.push_back(c);
        // Surface water leaves the front layer and the terrain records alone, and counts as floor.
        if (kind == TerrainKind::SurfaceWater) {
            m.metaLayer.setGid(c, TerrainKind::Water);
            m.floorCells.push_back(c);
            if (odd(c)) m.overLayer.setGid(c, Gid::WaterSurface);
            return;
        }
        if (kind == 0) return;
        m.frontLayer.remove(c);
        if (!keepsMetaEmpty(kind)) m.metaLayer.setGid(c, static_cast<uint32_t>(kind));
        recordKind(m, kind, c);
    });
    // An area queues its cells for falls and rivers only, while cell mode queues whatever passes
    // recordKind.
    if ((kind == TerrainKind::Fall || kind == TerrainKind::River) && m.hud.hudShowsTerrain)
        forEachCell(area, [&](Cell c) { m.edgeQueue.push_back(c); });
}

}  // namespace

void mapTileRemove(FloorModel& m, const Area& area, bool water, bool corridor) {
    forEachCell(area, [&](Cell c) { carveCell(m, c, water, corridor); });
}

void mapMetaAdd(FloorModel& m, int kind, Cell cell, const Area& area, bool record) {
    // Column 0 lies inside the border, so x 0 is free to mean "use the area"; callers pass {0, 0}.
    if (cell.x != 0)
        metaAddCell(m, kind, cell, record);
    else
        metaAddArea(m, kind, area, record);
}

bool mapCollisionMax(const FloorModel& m, Cell c) {
    // With kBorder 4 and a width of 60, columns 4 to 55 are inside.
    return c.x < kBorder || c.y < kBorder || c.x >= m.width - kBorder || c.y >= m.height - kBorder;
}

bool quakeMax(const FloorModel& m, Cell c) {
    return c.x < 5 || c.y < 5 || c.x >= m.width - 5 || c.y >= m.height - 5;
}

void layListedGeometry(FloorModel& m, int step) {
    switch (step) {
        case 1:
            for (size_t i = 0; i < m.rooms.size(); ++i) {
                const Area room = m.rooms[i];
                if (room.width == 0) continue;
                mapTileRemove(m, room, false, false);
                mapTile8(m, room);
            }
            break;
        case 2: {
            const std::vector<Cell> cells = m.wayCells;  // carving appends to the list it walks
            for (Cell c : cells) {
                mapTileRemove(m, Area{c.x, c.y, 1, 1}, false, true);
                mapTile8(m, Area{c.x, c.y, 1, 1});
            }
            break;
        }
        case 3:
            for (const Quad& r : m.metaRecords) m.edgeQueue.push_back({r.x, r.y});
            break;
        case 4: {
            for (Cell c : m.edgeQueue) mapTileChangeID(m, c, TerrainKind::Wall, false);
            // Emptied so that a later step 4 does not retile these cells.
            m.edgeQueue.clear();
            for (Cell c : m.riverCells) mapTileChangeID(m, c, TerrainKind::River, false);
            for (Cell c : m.fallCells) mapTileChangeID(m, c, TerrainKind::Fall, false);
            break;
        }
        default: break;
    }
}

}  // namespace mapgen

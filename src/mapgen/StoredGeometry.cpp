/*
 * Lays a stored floor again from its saved lists and records, one numbered step at a time. The
 * MapTile member gathers the changed cells and the flooded room from the Hud, reads the map into a
 * FloorModel, runs the requested steps in the caller's order on that one model, and writes it back
 * once at the end. After each step, repeats that it added to the floor, corridor and spawn lists
 * are dropped. Records naming no tile are skipped and counted for a single warning.
 */
#include "mapgen/StoredGeometry.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "engine/Log.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "mapgen/Autotile.h"
#include "mapgen/Carving.h"
#include "mapgen/FloorLaying.h"
#include "text/TextFormat.h"

namespace mapgen {

namespace {

bool odd(Cell c) {
    return ((c.x + c.y) & 1) != 0;
}
Area cellArea(Cell c) {
    return {c.x, c.y, 1, 1};
}

void waterWithSurface(FloorModel& m, Cell c) {
    m.metaLayer.setGid(c, TerrainKind::Water);
    // The surface tile goes on alternate cells only, like one colour of a chessboard.
    if (odd(c)) m.overLayer.setGid(c, Gid::WaterSurface);
}

void carveRoom(FloorModel& m, const Area& room) {
    // An entry of zero width has nothing to carve, yet it keeps its place in the list because step
    // 8 finds the flooded room by index.
    if (room.width == 0) return;
    mapTileRemove(m, room, false, false);
    mapTile8(m, room);
}

void carveCorridorCell(FloorModel& m, Cell c) {
    mapTileRemove(m, cellArea(c), false, true);
    mapTile8(m, cellArea(c));
}

void layRunning(FloorModel& m, const std::vector<Cell>& cells, uint32_t kind) {
    for (Cell c : cells) {
        m.frontLayer.remove(c);
        m.metaLayer.setGid(c, kind);
        mapTile8(m, cellArea(c));
    }
}

// Drops from `list` every entry past `keep` that the list already holds.
void dropRepeats(std::vector<Cell>& list, size_t keep) {
    if (list.size() <= keep) return;
    std::set<std::pair<int, int>> seen;
    for (size_t i = 0; i < keep; ++i) seen.insert({list[i].x, list[i].y});
    std::vector<Cell> out(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(keep));
    for (size_t i = keep; i < list.size(); ++i) {
        if (seen.insert({list[i].x, list[i].y}).second) out.push_back(list[i]);
    }
    list = std::move(out);
}

// The floor and minimap tilesets hold tiles 1 to 256; a record naming any
// other tile comes from a damaged file and lays nothing.
bool isTile(int gid) {
    // Zero passes as well, so a record of 0 is laid through setGid and not counted as passed over.
    return gid >= 0 && gid <= 256;
}

// Returns how many records were passed over, which only steps 9 and 10 can raise. An unknown step
// number changes nothing.
int runStep(FloorModel& m, int step, const StoredState& state) {
    int passedOver = 0;
    switch (step) {
        case 1:
            // Loops over a copy, so the iteration stays valid even if carving changes the model's
            // own list; step 2 does the same.
            for (const Area& room : std::vector<Area>(m.rooms)) carveRoom(m, room);
            break;
        case 2:
            for (Cell c : std::vector<Cell>(m.wayCells)) carveCorridorCell(m, c);
            break;
        case 3:
            // Only queues the recorded cells; step 9 lays their terrain as well as queueing them.
            for (const Quad& r : m.metaRecords) m.edgeQueue.push_back({r.x, r.y});
            break;
        case 4:
            layListedGeometry(m, 4);
            break;
        case 5:
            layRunning(m, m.riverCells, TerrainKind::River);
            layRunning(m, m.fallCells, TerrainKind::Fall);
            break;
        case 6:
            for (Cell c : m.waterCells) {
                // Water goes only where some terrain is already laid, so this depends on what
                // earlier steps put in the meta layer.
                if (m.metaLayer.gid(c) != 0) waterWithSurface(m, c);
            }
            break;
        case 7:
            for (Cell c : state.changedCells) {
                carveCorridorCell(m, c);
                // The removals follow the carving, so anything it put on these three layers of the
                // cell goes too.
                m.metaLayer.remove(c);
                m.frontLayer.remove(c);
                m.overLayer.remove(c);
            }
            break;
        case 8: {
            const std::vector<Area> rooms = m.rooms;
            for (size_t i = 0; i < rooms.size(); ++i) {
                // The flooded room gets water in place of carving; the others are carved as in
                // step 1.
                if (static_cast<int>(i) == state.floodedRoom) {
                    forEachCell(rooms[i], [&](Cell c) { waterWithSurface(m, c); });
                } else {
                    carveRoom(m, rooms[i]);
                }
            }
            break;
        }
        case 9:
            for (const Quad& r : m.metaRecords) {
                const Cell c{r.x, r.y};
                if (!isTile(r.z)) {
                    ++passedOver;
                    continue;
                }
                m.metaLayer.setGid(c, static_cast<uint32_t>(r.z));
                // Every water record gets a surface tile here, whatever its parity, unlike in
                // waterWithSurface.
                if (r.z == TerrainKind::Water) m.overLayer.setGid(c, Gid::WaterSurface);
                m.edgeQueue.push_back(c);
            }
            break;
        case 10:
            for (const Quad& r : m.backRecords) {
                const Cell c{r.x, r.y};
                // Cells changed during play keep their carved floor; the stored back tile would
                // otherwise be laid over it.
                if (listed(state.changedCells, c)) continue;
                // Both tiles are checked before either is laid, so one bad value rejects the whole
                // record and counts once.
                if (!isTile(r.z) || !isTile(r.w)) {
                    ++passedOver;
                    continue;
                }
                // An object's top belongs above, on the over layer, with Object terrain marking
                // the cell; the back layer is left alone.
                if (r.z == Gid::ObjectTop) {
                    m.overLayer.setGid(c, Gid::ObjectTop);
                    m.metaLayer.setGid(c, TerrainKind::Object);
                } else {
                    m.backLayer.setGid(c, static_cast<uint32_t>(r.z));
                }
                m.hudFrontLayer.setGid(c, static_cast<uint32_t>(r.w));
            }
            break;
        default:
            break;
    }
    return passedOver;
}

}  // namespace

int layStoredGeometry(FloorModel& m, int step, const StoredState& state) {
    // The sizes must be taken before the step runs, since they separate the entries already
    // present from those it appends.
    const size_t floors = m.floorCells.size();
    const size_t ways = m.wayCells.size();
    const size_t spawns = m.spawnCells.size();
    const int passedOver = runStep(m, step, state);
    dropRepeats(m.floorCells, floors);
    dropRepeats(m.wayCells, ways);
    dropRepeats(m.spawnCells, spawns);
    return passedOver;
}

}  // namespace mapgen

// ------------------------------------------------------ the map layer's member

using mapgen::cellOf;

void MapTile::layStoredGeometry(std::initializer_list<int> steps) {
    if (!floorMap) return;
    Hud& hud = *Hud::getInstance();
    mapgen::StoredState state;
    for (TilePos p : hud.changedCells) state.changedCells.push_back(cellOf(p));
    if (hud.floorStateRecords.size() > 1) {
        const float flooded = hud.floorStateRecords[1].x;
        // A room index from the file is used only when it names a room.
        if (flooded >= 0 && flooded < static_cast<float>(rooms.size())) {
            // A value of -1 stands for no flooded room and stays silent. Other misfits are
            // reported only when step 8 is requested, the one step that reads the index.
            state.floodedRoom = static_cast<int>(flooded);
        } else if (flooded != -1 && std::find(steps.begin(), steps.end(), 8) != steps.end()) {
            engine::logWarn("reload", stringf("flooded room %.0f names none of the %d rooms; no room is flooded",
                                              static_cast<double>(flooded), static_cast<int>(rooms.size())));
        }
    }
    mapgen::FloorModel model = mapgen::readFloorModel(*this, hud.tilesetNumber);
    int passedOver = 0;
    for (int step : steps) passedOver += mapgen::layStoredGeometry(model, step, state);
    mapgen::layFloorModel(model, *this);
    if (passedOver > 0) {
        engine::logWarn("reload", "terrain and back-layer records naming no tile: " +
                                      std::to_string(passedOver) + " passed over");
    }
}

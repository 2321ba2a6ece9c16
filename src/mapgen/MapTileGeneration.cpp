// The map layer's generation members: each reads the floor into the plain
// model, applies the rule there and lays the result back, so play (digging,
// flooding) changes the floor exactly as generation does.

#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "mapgen/Autotile.h"
#include "mapgen/Carving.h"
#include "mapgen/FloorLaying.h"
#include "mapgen/MapParams.h"

namespace {

using mapgen::areaOf;
using mapgen::cellOf;

template <typename Apply>
void onModel(MapTile& map, Apply apply) {
    mapgen::FloorModel model = mapgen::readFloorModel(map, Hud::getInstance()->tilesetNumber);
    apply(model);
    mapgen::layFloorModel(model, map);
}

}  // namespace

int MapTile::mapValueType(int key) {
    const Hud* hud = Hud::getInstance();
    return mapgen::mapValue(key, hud->dungeonId, hud->floorNumber, &clipScrollSpeed);
}

void MapTile::mapTileRemove(const engine::Rect& area, bool water, bool corridor) {
    onModel(*this, [&](mapgen::FloorModel& m) { mapgen::mapTileRemove(m, areaOf(area), water, corridor); });
}

void MapTile::mapMetaAdd(int kind, TilePos cell, const engine::Rect& area, bool record) {
    onModel(*this, [&](mapgen::FloorModel& m) { mapgen::mapMetaAdd(m, kind, cellOf(cell), areaOf(area), record); });
}

void MapTile::mapTileCheck(const engine::Rect& area) {
    onModel(*this, [&](mapgen::FloorModel& m) { mapgen::mapTileCheck(m, areaOf(area)); });
}

void MapTile::mapTile8(const engine::Rect& area) {
    onModel(*this, [&](mapgen::FloorModel& m) { mapgen::mapTile8(m, areaOf(area)); });
}

void MapTile::mapTileChangeID(TilePos cell, int kind, bool keepFront) {
    onModel(*this, [&](mapgen::FloorModel& m) { mapgen::mapTileChangeID(m, cellOf(cell), kind, keepFront); });
}

void MapTile::mapTileChangeIDs(const std::vector<std::pair<TilePos, bool>>& cells, int kind) {
    if (cells.empty()) return;
    onModel(*this, [&](mapgen::FloorModel& m) {
        for (const auto& [cell, keepFront] : cells) mapgen::mapTileChangeID(m, cellOf(cell), kind, keepFront);
    });
}

void MapTile::removeAnimTile(TilePos cell) {
    // Most floors have no animated tiles: no need to read the floor then.
    if (!floorMap || !floorMap->getLayer("AnimLayer1")) return;
    onModel(*this, [&](mapgen::FloorModel& m) { mapgen::removeAnimTile(m, cellOf(cell)); });
}

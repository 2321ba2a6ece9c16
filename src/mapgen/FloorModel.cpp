/*
 * Makes the solid starting floor and answers the generator's requests for items and enemies,
 * through the build's own service where one is set and otherwise by adding to the model's lists. A
 * plus value goes to the newest item, so it must be set right after a successful createItem; after
 * a refusal it would land on the item before.
 */
#include "mapgen/FloorModel.h"

namespace mapgen {

FloorModel makeSolidFloor(int tilesetNumber, int width, int height) {
    FloorModel m;
    m.width = width;
    m.height = height;
    m.tilesetNumber = tilesetNumber;
    // Tileset 2 gives River (255), tileset 3 Fall (254), any other Wall (256), while the front
    // tile is the same for all.
    const uint32_t meta = uncarvedTerrain(tilesetNumber);
    m.frontLayer = TileGrid(width, height, Gid::InnerWall);
    m.metaLayer = TileGrid(width, height, meta);
    m.backLayer = TileGrid(width, height);
    m.overLayer = TileGrid(width, height);
    m.hudFrontLayer = TileGrid(width, height);
    m.hudBackLayer = TileGrid(width, height);
    for (auto& layer : m.animLayers) layer = TileGrid(width, height);
    return m;
}

namespace {
constexpr size_t kFloorItemLimit = 200;
}

bool createItem(FloorBuild& build, int itemId, Cell cell, bool hidden) {
    if (build.services.createItem) return build.services.createItem(itemId, cell, hidden);
    // The size is tested before the push: at 200 entries one more goes in, at 201 none does.
    if (cell.x == 0 || build.model.items.size() > kFloorItemLimit) return false;
    build.model.items.push_back({itemId, cell, hidden, 0});
    return true;
}

void setNewestItemPlus(FloorBuild& build, int plusValue) {
    if (build.services.setNewestItemPlus) {
        build.services.setNewestItemPlus(plusValue);
        return;
    }
    if (!build.model.items.empty()) build.model.items.back().plusValue = plusValue;
}

bool createEnemy(FloorBuild& build, int kind, Cell cell) {
    if (build.services.createEnemy) return build.services.createEnemy(kind, cell);
    if (cell.x == 0) return false;
    build.model.actors.push_back({kind, cell});
    return true;
}

}  // namespace mapgen

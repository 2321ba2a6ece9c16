// The least of the town build and of hand-made floors until their own code
// lands: each loads the tiled map and puts the player on it.
#include <algorithm>
#include <cstdio>

#include "catalogue/Enemy.h"
#include "engine/ClippingNode.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "map/MapTile.h"

namespace {

constexpr const char* kTag = "MapTile";
constexpr int kTownStartMarker = 256 + 96;
constexpr int kTownBackZ = -21;

std::string mapName(const char* format, int a, int b) {
    char name[64];
    std::snprintf(name, sizeof name, format, a, b);
    return name;
}

}  // namespace

// A hand-made floor (its map is in place): the player on its first open
// cell, and the floor-state rows and save a built floor leaves.
void MapTile::mapMakeKotei(int number) {
    Hud& hud = *Hud::getInstance();
    hud.playerStartPos = tileCoordDecoord(firstOpenCell(), false, true);
    hud.fixedMapType = number;
    hud.saveLoadVecSave(true, -1, 0, engine::Rect());
    if (hud.dungeonId != DungeonId::Quest) saveMap0();
}

void MapTile::mapMakeTown() {
    Hud& hud = *Hud::getInstance();
    shokika();
    hud.inTown = true;
    engine::TileMap* town = engine::TileMap::create(mapName("map_town_%d.tmx", hud.townNumber, 0));
    if (!town && hud.townNumber != 0) {
        engine::logWarn(kTag, "no map for town " + std::to_string(hud.townNumber) + "; town 0 is built instead");
        town = engine::TileMap::create(mapName("map_town_%d.tmx", 0, 0));
    }
    useFloorMap(town, kTownBackZ);
    useMinimap(hud);
    TilePos start = hud.townArrivalCell;
    if (start.isNone() && makeLayer) {
        const engine::Size size = makeLayer->getLayerSize();
        for (float y = 0; y < size.height && start.isNone(); ++y) {
            for (float x = 0; x < size.width; ++x) {
                if (makeLayer->getTileGIDAt({x, y}) == kTownStartMarker) {
                    start = TilePos(x, y);
                    break;
                }
            }
        }
    }
    if (start.isNone()) start = firstOpenCell();
    placePlayer(hud, start, 6);
}

// Until the shop's prices exist, the unpaid total is the one last reckoned.
int Hud::shopPouchRePrice() { return unpaidTotal; }

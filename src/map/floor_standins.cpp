// The least of the floor builds and the minimap options until the floor
// generator, the town build and the minimap code land: each loads the floor's
// tiled map and the minimap and puts the player on the map, so that the layer
// always holds a real floor, and the camera follows the player. Their own
// code replaces this file.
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

constexpr int kDungeonBackZ = -22;

std::string mapName(const char* format, int a, int b) {
    char name[64];
    std::snprintf(name, sizeof name, format, a, b);
    return name;
}

}  // namespace

void MapTile::mapReMake(bool load) {
    (void)load;
    Hud& hud = *Hud::getInstance();
    shokika();
    hud.inTown = false;
    useFloorMap(engine::TileMap::create(mapName("map_63x41_%d_%d.tmx", hud.tilesetNumber, 1)), kDungeonBackZ);
    useMinimap(hud);
    placePlayer(hud, firstOpenCell(), playerActor ? playerActor->facing : 6);
}

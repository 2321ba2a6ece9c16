// Hand-made floors, until the fixed-floor code has its own, and the least of
// the shop's prices until the shop code lands.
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
constexpr uint32_t kStairsTile = 222;
}  // namespace

// A hand-made floor whose map is in place: its markers read in two passes
// around the laying of its rooms and corridors, then saved like any floor.
void MapTile::mapMakeKotei(int number) {
    (void)number;
    Hud& hud = *Hud::getInstance();
    auto property = [&](const char* name) { return floorMap ? floorMap->getProperty(name).asInt() : 0; };
    hud.fixedMapType = property("typeKotei");
    shokika();
    if (makeLayer) makeLayer->setVisible(false);
    mapCheck(false, false);
    for (int step : {1, 2, 4}) mapMakeLoad(step);
    if (stairsCell.x != 0 && frontLayer) frontLayer->setTileGID(kStairsTile, {stairsCell.x, stairsCell.y});
    mapCheck(false, true);
    if (property("miwatashi") != 0) hud.mapRevealLevel = 1;
    if (hud.dungeonId == DungeonId::Quest) {
        if (playerActor) hud.enemyResetValue(playerActor, 0);
        hud.refleshHud(0);
        hud.fixedMapType = property("typeKotei");
        return;
    }
    if (playerActor) {
        playerActor->tilePos = tileCoordDecoord(hud.playerStartPos, false, true);
        playerActor->nextTilePos = playerActor->tilePos;
    }
    setFriendPos();
    hud.saveLoadVecSave(true, -1, 0, engine::Rect());
    saveMap0();
}

// Until the shop's prices exist, the unpaid total is the one last reckoned.
int Hud::shopPouchRePrice() { return unpaidTotal; }

// Stand-in for the floor change until the stairs code lands: the quest
// dungeon goes on to its next floor behind the cover, which then goes.

#include "hud/Hud.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"

void GameScene::stairDownUp(bool fromTown) {
    (void)fromTown;
    Hud& hud = *Hud::getInstance();
    hud.floorNumber += 1;
    if (mapLayer) mapLayer->mapReMake(false);
    if (hud.fadeLayer) hud.fadeLayer->removeFromParentAndCleanup(true);
    hud.fadeLayer = nullptr;
    hud.exitCover = nullptr;
    hud.uiMode = UiMode::Free;
}

// The stair change, as far as the floor build needs it until the turn engine
// brings its curtain, captions and counters: the next floor number by the
// mode in force, the player's floor states cleared, the floor built, and the
// floor map, minimap and player looked up again.

#include "catalogue/Enemy.h"
#include "engine/Node.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"

namespace {
constexpr int kFloorMapTag = 3;
constexpr int kMinimapTag = 4;
constexpr int kQuestDungeon = 70;
constexpr int kNextFloorEmptyPouch = 29;
}  // namespace

int GameScene::nextFloorNumber(const Hud& hud) {
    switch (hud.uiMode) {
        case UiMode::StairPrompt43:
        case UiMode::StairPrompt44: return hud.floorNumber - 1;
        case UiMode::QuestNextFloor: return hud.floorNumber + 1 > hud.floorsInDungeon ? 1 : hud.floorNumber + 1;
        default: return hud.floorNumber;
    }
}

void GameScene::stairDownUp(bool newRun) {
    Hud& hud = *Hud::getInstance();
    if (newRun) {
        while (hud.floorMonsters.size() > 1) {
            hud.floorMonsters.back()->removeFromParent();
            hud.floorMonsters.popBack();
        }
    }
    hud.floorNumber = nextFloorNumber(hud);
    hud.uiMode = UiMode::FloorChange;
    hud.stairsFromShop = hud.shopRoom >= 0 && hud.currentRoom == hud.shopRoom ? 1 : 0;
    Enemy* hero = hud.floorMonsters.empty() ? nullptr : hud.floorMonsters.at(0);
    if (hero) hero->roomIndex = -1;
    hud.currentRoom = -1;
    hud.inTown = false;
    if (hero) hud.enemyResetValue(hero, 1);
    if (!mapLayer) return;
    mapLayer->mapReMake(false);
    floorMap = dynamic_cast<engine::TileMap*>(mapLayer->getChildByTag(kFloorMapTag));
    hudMap = dynamic_cast<engine::TileMap*>(mapLayer->getChildByTag(kMinimapTag));
    player = hud.floorMonsters.empty() ? nullptr : hud.floorMonsters.at(0);
    // The quest goes on: the cover the end of the last quest left goes.
    if (!newRun && hud.dungeonId == kQuestDungeon && hud.itemAction != kNextFloorEmptyPouch) {
        hud.itemAction = 0;
        if (hud.fadeLayer) hud.fadeLayer->removeFromParentAndCleanup(true);
        hud.fadeLayer = nullptr;
        hud.exitCover = nullptr;
    }
    if (hud.uiMode != UiMode::StoryEvent) hud.uiMode = UiMode::Free;
}

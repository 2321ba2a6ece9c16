// The stair change, as far as the floor build needs it until the turn engine
// brings its curtain and captions: the counters that outlive the floor, the
// quest's goal, the next floor number by the mode in force, the player's floor
// states cleared, the floor built, and the floor map, minimap and player looked
// up again.

#include <climits>
#include <string>

#include "catalogue/Enemy.h"
#include "engine/Node.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/SaveCommit.h"
#include "hud/SaveFiles.h"
#include "hud/UserFileKeys.h"
#include "map/MapTile.h"
#include "platform/Random.h"
#include "scene/GameScene.h"
#include "text/LocalizedString.h"

namespace {
constexpr int kFloorMapTag = 3;
constexpr int kMinimapTag = 4;
constexpr int kQuestDungeon = 70;
constexpr int kNextFloorEmptyPouch = 29;
constexpr int kTheftRoom = -2;  // the shop's room after the keeper was robbed
constexpr int kQuestMarkRange = 1000;
constexpr int kQuestGoalExit = 6;

// The counters that outlive the floor left behind.
void leaveFloorCounters(Hud& hud, bool newRun) {
    const std::string zero = Hud::angou("0");
    if (newRun) {
        hud.markedMonsterKind = 0;
        hud.userSave(userkeys::kMarkedMonsterKind, zero);
        return;
    }
    // The floor effects go in one write of the user file.
    bool writable = true;
    engine::ValueMap user = hud.saveFileRead(savefiles::kUserFile, true, &writable);
    for (size_t i = 0; i < hud.floorEffects.size(); ++i) {
        hud.floorEffects[i] = 0;
        user[userkeys::kFloorEffects[i]] = zero;
    }
    if (writable) hud.saveFileWrite(savefiles::kUserFile, user);
    if (hud.shopRoom == kTheftRoom) hud.userCountUp(userkeys::kTheftCount, userkeys::kCounterCap);
}

// One more run, and the value kept through a run starts again from 0.
void countRun(Hud& hud) {
    bool writable = true;
    engine::ValueMap user = hud.saveFileRead(savefiles::kUserFile, true, &writable);
    hud.keptCounter = 0;
    if (!writable) return;
    const int runs = Hud::scrambledValue(user, userkeys::kRunCount);
    user[userkeys::kRunCount] = Hud::scrambledText(runs < INT_MAX ? runs + 1 : runs);
    user[userkeys::kKeptCounter] = Hud::angou("0");
    hud.saveFileWrite(savefiles::kUserFile, user);
}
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
    // The counters of the floor left and the floor built are one save: a
    // start never finds the one without the other.
    savecommit::Batch batch(hud);
    if (newRun) {
        while (hud.floorMonsters.size() > 1) {
            hud.floorMonsters.back()->removeFromParent();
            hud.floorMonsters.popBack();
        }
    }
    leaveFloorCounters(hud, newRun);
    if (hud.uiMode == UiMode::StairPrompt42) {
        // The quest's goal: the quest is marked cleared and the run ends here.
        const int mark = 1 + platform::roll(kQuestMarkRange);
        hud.questRecordStore(hud.floorNumber, mark);
        hud.soundEffect("se_staircase.wav");
        hud.runEndCause = LocalizedString("text_161");
        hud.oneShotFlag = 0;
        hud.exitDungeon(kQuestGoalExit);
        return;
    }
    hud.floorNumber = nextFloorNumber(hud);
    hud.uiMode = UiMode::FloorChange;
    hud.stairsFromShop = hud.shopRoom >= 0 && hud.currentRoom == hud.shopRoom ? 1 : 0;
    Enemy* hero = hud.floorMonsters.empty() ? nullptr : hud.floorMonsters.at(0);
    if (hero) hero->roomIndex = -1;
    hud.currentRoom = -1;
    hud.inTown = false;
    if (newRun) countRun(hud);
    if (hero) hud.enemyResetValue(hero, 1);
    if (!mapLayer) return;
    mapLayer->mapReMake(false);
    floorMap = dynamic_cast<engine::TileMap*>(mapLayer->getChildByTag(kFloorMapTag));
    hudMap = dynamic_cast<engine::TileMap*>(mapLayer->getChildByTag(kMinimapTag));
    player = hud.floorMonsters.empty() ? nullptr : hud.floorMonsters.at(0);
    if (newRun) {
        // What the hero wore in the town is worn again on the first floor.
        mapLayer->autoEquip(true);
        hud.userSave(userkeys::kRunPlayTime, Hud::angou("0"));
    }
    // The quest goes on: the cover the end of the last quest left goes.
    if (!newRun && hud.dungeonId == kQuestDungeon && hud.itemAction != kNextFloorEmptyPouch) {
        hud.itemAction = 0;
        if (hud.fadeLayer) hud.fadeLayer->removeFromParentAndCleanup(true);
        hud.fadeLayer = nullptr;
        hud.exitCover = nullptr;
    }
    if (hud.uiMode != UiMode::StoryEvent) hud.uiMode = UiMode::Free;
}

// The town seen from the dungeon scene: its features under the hero (exits to
// the other towns, boards and tablets, long messages), the rebuild behind a
// black curtain, and the pad's answers to the dialogs of the town and of the
// end of a run.

#include <array>
#include <string>

#include "app/BackHud.h"
#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Actions.h"
#include "engine/ClippingNode.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/MessageKind.h"
#include "hud/PadButton.h"
#include "hud/RunEnd.h"
#include "hud/UserFileKeys.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"
#include "scene/PadTable.h"
#include "text/TextFormat.h"

namespace {

constexpr int kCurtainTag = 104;
constexpr float kCurtainIn = 0.2f;
constexpr float kCurtainWait = 0.05f;
constexpr float kCurtainOutReturning = 0.6f;
constexpr float kCurtainOut = 0.3f;
constexpr float kHomeFade = 0.6f;
constexpr float kQuestFade = 0.2f;
constexpr int kRemainsTag = 996;
constexpr int kFirstMarkerGid = 256;
constexpr int kTownItemList = 13;
constexpr int kPouchList = 1;
constexpr int kItemTown = 2;

bool isDoorTile(int gid) { return gid >= 109 && gid <= 126; }
bool straight(int facing) { return facing == 2 || facing == 4 || facing == 6 || facing == 8; }

int prop(const engine::ValueMap& p, const char* key) {
    auto it = p.find(key);
    return it == p.end() ? 0 : it->second.asInt();
}

// A fresh black cover in the end-of-run layer, fading in, then `then`.
void fadeCoverIn(Hud& hud, float seconds, std::function<void()> then) {
    if (!hud.fadeLayer) {
        hud.fadeLayer = engine::ColorLayer::create(engine::Color4B(0, 0, 0, 0));
        hud.addChild(hud.fadeLayer, 0, runend::kFadeLayerTag);
    }
    hud.exitCover = engine::ColorLayer::create(engine::Color4B(0, 0, 0, 255));
    hud.exitCover->setOpacity(0);
    hud.fadeLayer->addChild(hud.exitCover, runend::kCoverZ, runend::kCoverTag);
    hud.exitCover->runAction(
        engine::Sequence::create(engine::FadeIn::create(seconds), engine::CallFunc::create(std::move(then))));
}

void removeExitMap(Hud& hud) {
    if (hud.fadeLayer && hud.fadeLayer->getChildByTag(runend::kExitMapTag)) {
        hud.fadeLayer->removeChildByTag(runend::kExitMapTag);
    }
}

void removeFadeLayer(Hud& hud) {
    if (hud.fadeLayer) hud.fadeLayer->removeFromParentAndCleanup(true);
    hud.fadeLayer = nullptr;
    hud.exitCover = nullptr;
}

}  // namespace

// ---------------------------------------------------------------- the features

void GameScene::townFind(const TilePos& cell, bool stepped) {
    Hud& hud = *Hud::getInstance();
    if (!mapLayer || !mapLayer->makeLayer || !mapLayer->floorMap || mapLayer->mapCollisionMax(cell)) return;
    const engine::Vec2 at(cell.x, cell.y);
    const int gid = mapLayer->makeLayer->getTileGIDAt(at);
    if (gid == 0) return;
    changeBtn(engine::Vec2(), 2);
    const bool hasProps = mapLayer->floorMap->hasPropertiesForGID(static_cast<uint32_t>(gid));
    const engine::ValueMap p = hasProps ? mapLayer->floorMap->getPropertiesForGID(static_cast<uint32_t>(gid))
                                        : engine::ValueMap();
    if (const int id = prop(p, "long"); id != 0) {
        hud.longMessage(id, prop(p, "page"));
        return;
    }
    const int m = gid - kFirstMarkerGid;
    Enemy* player = mapLayer->playerActor;
    const bool transformed = player && player->monsterKind != 0;
    if (hud.inTown && transformed && m >= 32) return;
    const bool facesStraight = stepped || (player && straight(player->facing));

    const bool onward = m >= 1 && m <= 15;
    const bool back = m >= 17 && m <= 31;
    if ((onward || back) && facesStraight && hud.inTown) {
        if (mapLayer->frontLayer && isDoorTile(mapLayer->frontLayer->getTileGIDAt(at))) {
            mapLayer->frontLayer->removeTileAt(at);
        }
        // Town 2 keeps what lies on its ground for the next visit.
        if (back && hud.townNumber == kItemTown) MapTile::saveItem(kTownItemList);
        hud.townNumber += onward ? m : -(m - 16);
        hud.townArrivalCell = TilePos(static_cast<float>(prop(p, "x")), static_cast<float>(prop(p, "y")));
        townRemake(false);
        return;
    }
    const bool board = (m >= 49 && m <= 64) || m == 137;
    if (board && hud.uiMode != UiMode::TownDialog73) {
        hud.uiMode = UiMode::TownBoard;
        hud.openSentaku();
        hud.messageTimer = 1;
        if (hasProps) hud.keijibanOpen(prop(p, "sekiban"));
    }
}

// ----------------------------------------------------------------- the rebuild

void GameScene::townRemake(bool returning) {
    Hud& hud = *Hud::getInstance();
    hud.uiMode = UiMode::FloorChange;
    floorRebuilding = true;
    hud.soundEffect("se_staircase.wav");
    if (hud.getChildByTag(kCurtainTag)) hud.removeChildByTag(kCurtainTag);
    engine::ColorLayer* curtain = engine::ColorLayer::create(engine::Color4B(0, 0, 0, 255));
    curtain->setOpacity(0);
    hud.addChild(curtain, 0, kCurtainTag);
    if (returning) {
        if (mapLayer && mapLayer->sightClip) {
            while (engine::Node* remains = mapLayer->sightClip->getChildByTag(kRemainsTag)) remains->removeFromParent();
        }
        // A run that ended in a fall leaves its lock behind; the town starts free.
        sceneLock = 0;
        if (hud.dungeonGold > 0) {
            hud.townGold += hud.dungeonGold;
            hud.dungeonGold = 0;
        }
    }
    const float out = returning ? kCurtainOutReturning : kCurtainOut;
    auto continuationB = [this, curtain] {
        Hud& h = *Hud::getInstance();
        curtain->removeFromParent();
        floorRebuilding = false;
        if (h.uiMode == UiMode::LongMessage) return;
        h.uiMode = UiMode::Free;
    };
    auto continuationA = [this, curtain, returning, out, continuationB] {
        Hud& h = *Hud::getInstance();
        if (mapLayer) {
            mapLayer->mapMakeTown();
            if (mapLayer->playerActor) mapLayer->isRoomInOut(mapLayer->playerActor->tilePos);
        }
        if (returning) {
            h.soundBGM("bgm_town.mp3");
            removeFadeLayer(h);
        }
        curtain->runAction(
            engine::Sequence::create(engine::FadeOut::create(out), engine::CallFunc::create(continuationB)));
    };
    curtain->runAction(engine::Sequence::create(engine::FadeIn::create(kCurtainIn),
                                                engine::DelayTime::create(kCurtainWait),
                                                engine::CallFunc::create(continuationA)));
}

// ------------------------------------------------------------------ the answers

namespace {

using Answer = void (*)(GameScene&, Hud&);

void closeBoard(GameScene&, Hud& hud) {
    hud.keijibanClose();
    hud.uiMode = UiMode::Free;
    hud.closeSentaku(true);
    hud.soundEffect("se_failed.wav");
}

void recordConfirmed(GameScene&, Hud& hud) { hud.exitDungeon(3); }

void homeToTown(GameScene& scene, Hud& hud) {
    hud.townArrivalCell = hud.savedPlayerPos;
    hud.messageTimer = 1;
    hud.uiMode = UiMode::RunEndToTown;
    fadeCoverIn(hud, kHomeFade, [&scene] {
        Hud& h = *Hud::getInstance();
        removeExitMap(h);
        h.closeSentaku(false);
        scene.townRemake(true);
    });
}

void questGoesOn(GameScene& scene, Hud& hud) {
    if (hud.uiMode == UiMode::QuestRunEnd85 && hud.floorNumber == hud.floorsInDungeon) {
        hud.labelMake(LocalizedString("kari_6"), static_cast<int>(MessageKind::Sticky));
        return;
    }
    hud.reEquipAll();
    hud.pouch.clear();
    if (hud.uiMode == UiMode::QuestRunEnd87) {
        if (scene.mapLayer && scene.mapLayer->playerActor) scene.mapLayer->playerActor->setVisible(true);
        hud.uiMode = UiMode::QuestLeave;
    } else {
        hud.uiMode = UiMode::QuestNextFloor;
    }
    hud.keijibanClose();
    fadeCoverIn(hud, kQuestFade, [&scene] {
        Hud::getInstance()->closeSentaku(false);
        scene.stairDownUp(false);
    });
}

void questBackToTown(GameScene& scene, Hud& hud) {
    hud.keijibanClose();
    hud.townArrivalCell = hud.savedPlayerPos;
    hud.uiMode = UiMode::RunEndToTown;
    fadeCoverIn(hud, kHomeFade, [&scene] {
        Hud& h = *Hud::getInstance();
        h.reEquipAll();
        h.pouch.clear();
        if (scene.mapLayer) scene.mapLayer->loadItem(kPouchList);
        removeExitMap(h);
        h.closeSentaku(false);
        scene.townRemake(true);
    });
}

// The saved floor was built with its update stopped: the yes lets it run, and
// a turn that was still running when the game was saved goes on with the
// monsters first.
void resumeConfirmed(GameScene& scene, Hud& hud) {
    if (Enemy* hero = scene.player) {
        if (engine::Node* weapon = hero->getChildByTag(0)) weapon->setVisible(true);
        if (engine::Node* shield = hero->getChildByTag(1)) shield->setVisible(true);
    }
    scene.playerSpUpdate(1);
    hud.uiMode = UiMode::Free;
    hud.closeSentaku(true);
    hud.soundEffect("se_select_2.wav");
    scene.scheduleUpdate();
    Enemy* hero = scene.player;
    if (hud.inputWait == 0 || (hero && hero->speedState == SpeedState::Fast)) {
        hud.uiMode = UiMode::TurnRunning;
        scene.skipNextAction = true;
        scene.turnStart1(true);
    }
}

// Both answers of the darkening steps are swallowed; every answer ends the
// pad's scan, the dialog is gone or changing.
pad::After swallow(const pad::PadInput&) { return pad::After::EndScan; }

template <Answer A>
pad::After answer(const pad::PadInput& in) {
    A(in.scene, in.hud);
    return pad::After::EndScan;
}

constexpr pad::Gesture P = pad::Gesture::Press;
constexpr int Yes = static_cast<int>(PadButton::Confirm);
constexpr int No = static_cast<int>(PadButton::Cancel);

constexpr pad::PadRow kAnswerRows[] = {
    {P, UiMode::ResumeDialog, UiMode::ResumeDialog, Yes, Yes, answer<resumeConfirmed>},
    {P, UiMode::ResumeDialog, UiMode::ResumeDialog, No, No, swallow},
    {P, UiMode::TownBoard, UiMode::TownBoard, Yes, Yes, swallow},
    {P, UiMode::TownBoard, UiMode::TownBoard, No, No, answer<closeBoard>},
    {P, UiMode::RunEndDarken, UiMode::RunEndDarken, Yes, No, swallow},
    {P, UiMode::RunEndRecord, UiMode::RunEndRecord, Yes, Yes, answer<recordConfirmed>},
    {P, UiMode::RunEndRecord, UiMode::RunEndRecord, No, No, swallow},
    {P, UiMode::RunEndReturn, UiMode::RunEndReturn, Yes, Yes, answer<homeToTown>},
    {P, UiMode::RunEndReturn, UiMode::RunEndReturn, No, No, swallow},
    {P, UiMode::RunEndToTown, UiMode::RunEndToTown, Yes, No, swallow},
    {P, UiMode::QuestRunEnd85, UiMode::QuestRunEnd85, Yes, Yes, answer<questGoesOn>},
    {P, UiMode::QuestRunEnd85, UiMode::QuestRunEnd85, No, No, answer<questBackToTown>},
    {P, UiMode::QuestNextFloor, UiMode::QuestNextFloor, Yes, No, swallow},
    {P, UiMode::QuestRunEnd87, UiMode::QuestRunEnd87, Yes, Yes, answer<questGoesOn>},
    {P, UiMode::QuestRunEnd87, UiMode::QuestRunEnd87, No, No, answer<questBackToTown>},
    {P, UiMode::QuestLeave, UiMode::QuestLeave, Yes, No, swallow},
};

}  // namespace

std::span<const pad::PadRow> pad::townAnswerRows() { return kAnswerRows; }

// The stair change: the counters that outlive the floor, the quest's goal,
// the next floor number by the mode in force, the black curtain with the
// floor's caption, the party of a new run, and the floor built behind the
// curtain before it opens again.

#include <climits>
#include <string>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "hud/SaveCommit.h"
#include "hud/SaveFiles.h"
#include "hud/UserFileKeys.h"
#include "map/MapTile.h"
#include "map/TownRules.h"
#include "platform/Random.h"
#include "scene/GameScene.h"
#include "scene/SceneHandle.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {
constexpr int kFloorMapTag = 3;
constexpr int kMinimapTag = 4;
constexpr int kQuestDungeon = 70;
constexpr int kNextFloorEmptyPouch = 29;
constexpr int kTheftRoom = -2;  // the shop's room after the keeper was robbed
constexpr int kQuestMarkRange = 1000;
constexpr int kQuestGoalExit = 6;
constexpr int kCurtainTag = 104;
constexpr float kCurtainIn = 0.2f;
constexpr float kCurtainWait = 0.05f;
constexpr float kCurtainOut = 0.3f;
constexpr float kLabelFadeOut = 0.3f;
constexpr int kPouchCapacity = 20;
constexpr int kFirstFood = 1101;
constexpr const char* kCaptionFont = "PixelMplus12-Regular.ttf";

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
engine::Label* curtainLabel(const std::string& text, float size, const engine::Vec2& anchor,
                            const engine::Vec2& at) {
    engine::Label* label = engine::Label::createWithTTF(text, kCaptionFont, size);
    label->enableOutline(engine::Color4B(0, 0, 0, 205), 6);
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    label->setOpacity(0);
    label->runAction(engine::FadeIn::create(kCurtainIn));
    return label;
}

// The black cover of a floor change with the caption of the floor coming.
engine::ColorLayer* raiseCurtain(Hud& hud) {
    if (hud.getChildByTag(kCurtainTag)) hud.removeChildByTag(kCurtainTag);
    engine::ColorLayer* curtain = engine::ColorLayer::create(engine::Color4B(0, 0, 0, 255));
    curtain->setOpacity(0);
    hud.addChild(curtain, 0, kCurtainTag);
    curtain->addChild(curtainLabel(hud.kaiRet(), 100, engine::Vec2(0, 0.5f), engine::Vec2(100, 898)));
    curtain->addChild(curtainLabel(hud.kaiString(), 64, engine::Vec2(1, 0.5f), engine::Vec2(590, 748)));
    return curtain;
}

int dashStyleFor(int setDashSpeed) {
    if (setDashSpeed == 0) return 1;
    if (setDashSpeed == 1) return 2;
    return setDashSpeed;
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
    if (newRun) {
        // Companions too: they come back from their records below.
        const std::vector<ActorHandle> actors = actorsNow();
        for (size_t i = 1; i < actors.size(); ++i) {
            if (Enemy* actor = actors[i]) retire(actor);
        }
    }
    if (hud.uiMode == UiMode::StairPrompt42) {
        // The quest's goal: the quest is marked cleared and the run ends here.
        savecommit::Batch batch(hud);
        leaveFloorCounters(hud, newRun);
        const int mark = 1 + platform::roll(kQuestMarkRange);
        hud.questRecordStore(hud.floorNumber, mark);
        hud.soundEffect("se_staircase.wav");
        hud.runEndCause = LocalizedString("text_161");
        hud.oneShotFlag = 0;
        hud.exitDungeon(kQuestGoalExit);
        return;
    }
    floorRebuilding = true;
    pendingPrompt = 0;
    // A fall mid-turn leaves a blow decided on the old floor: it goes with it.
    attackPending = false;
    attackJustDecided = false;
    attackKind = 0;
    actingUnit.reset();
    actionTarget.reset();
    hud.floorNumber = nextFloorNumber(hud);
    hud.soundEffect("se_staircase.wav");
    hud.uiMode = UiMode::FloorChange;
    engine::ColorLayer* curtain = raiseCurtain(hud);
    hud.closeSentaku(true);
    hud.stairsFromShop = hud.shopRoom >= 0 && hud.currentRoom == hud.shopRoom ? 1 : 0;
    if (Enemy* hero = player) hero->roomIndex = -1;
    hud.currentRoom = -1;
    hud.inTown = false;
    if (newRun) {
        if (hud.dialogValue != kQuestDungeon) {
            if (hud.pouch.size() < kPouchCapacity) {
                hud.pouch.pushBack(Item::createItem(kFirstFood, engine::Vec2()));
                itemledger::added(itemledger::Reason::Create, *hud.pouch.back());
            }
            for (size_t row : town::admitCompanions(hud.companionRecords, hud.companionLimit)) {
                makeFriend(static_cast<int>(row), false);
            }
        }
        dashStyle = dashStyleFor(hud.setDashSpeed);
    } else if (hud.dungeonId == kQuestDungeon) {
        hud.sikiStart(kQuestDungeon);
    }
    const SceneHandle scene(this);
    curtain->runAction(engine::Sequence::create(
        engine::FadeIn::create(kCurtainIn), engine::DelayTime::create(kCurtainWait),
        engine::CallFunc::create([scene, curtain, newRun] {
            GameScene* s = scene.get();
            if (!s) {
                curtain->removeFromParent();
                return;
            }
            s->stairsBuildFloor(curtain, newRun);
        })));
}

// Continuation A, behind the black curtain.
void GameScene::stairsBuildFloor(engine::ColorLayer* curtain, bool newRun) {
    Hud& hud = *Hud::getInstance();
    {
        // The counters of the floor left and the floor built are one save: a
        // start never finds the one without the other.
        savecommit::Batch batch(hud);
        leaveFloorCounters(hud, newRun);
        if (newRun) countRun(hud);
        if (Enemy* hero = player) hud.enemyResetValue(hero, 1);
        if (mapLayer) {
            mapLayer->mapReMake(false);
            floorMap = dynamic_cast<engine::TileMap*>(mapLayer->getChildByTag(kFloorMapTag));
            hudMap = dynamic_cast<engine::TileMap*>(mapLayer->getChildByTag(kMinimapTag));
        }
        player = hud.floorMonsters.empty() ? nullptr : hud.floorMonsters.at(0);
        if (newRun) {
            hud.soundBGM(stringf("bgm_dungeon_%d.mp3", hud.bgmNumber));
            // What the hero wore in the town is worn again on the first floor.
            if (mapLayer) mapLayer->autoEquip(true);
            hud.userSave(userkeys::kRunPlayTime, Hud::angou("0"));
        } else if (hud.dungeonId == kQuestDungeon && hud.itemAction != kNextFloorEmptyPouch) {
            // The quest goes on: the cover the end of the last quest left goes.
            hud.itemAction = 0;
            if (hud.fadeLayer) hud.fadeLayer->removeFromParentAndCleanup(true);
            hud.fadeLayer = nullptr;
            hud.exitCover = nullptr;
        }
    }
    if (Enemy* hero = player; hero && hero->monsterKind != 0) henge(true, false, 0);
    chaseTarget = player;
    for (const ActorHandle& actor : actorsNow()) {
        Enemy* unit = actor;
        if (unit && !player.names(unit) && !unit->isFriend) hakkakuEnemy(unit);
    }
    for (engine::Node* label : curtain->getChildren()) label->runAction(engine::FadeOut::create(kLabelFadeOut));
    const SceneHandle scene(this);
    curtain->runAction(engine::Sequence::create(
        engine::FadeOut::create(kCurtainOut), engine::DelayTime::create(kCurtainWait),
        engine::CallFunc::create([scene, curtain] {
            GameScene* s = scene.get();
            curtain->removeFromParent();
            if (s) s->stairsFloorShown();
        })));
}

// Continuation B: the curtain is gone and play resumes.
void GameScene::stairsFloorShown() {
    Hud& hud = *Hud::getInstance();
    floorRebuilding = false;
    if (hud.uiMode == UiMode::StoryEvent) {
        eventYusha(0);
    } else {
        hud.uiMode = UiMode::Free;
    }
    soubi(true, false);
}

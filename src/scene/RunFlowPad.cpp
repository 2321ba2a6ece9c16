// The pad's answers to the dialogs that move a run along: the stairs, giving
// up, the way back to the first town, entering a dungeon or a quest, the warp
// out, changing back from a monster form, the zap and equip confirmations and
// the town's placeholder prompts.

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "hud/PadButton.h"
#include "hud/SaveCommit.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"
#include "scene/PadTable.h"
#include "scene/RunFlow.h"
#include "text/LocalizedString.h"

namespace {

constexpr int kQuestDungeon = 70;
constexpr int kPouchList = 1;
constexpr int kRefusedEntryKind = 200;  // frames the refusal stays
constexpr int kMimicTopic = 62;
constexpr int kMimicWard = 29;  // the marked kind that keeps mimics asleep
constexpr float kMimicWait = 0.3f;

using Answer = void (*)(GameScene&, Hud&);

template <Answer A>
pad::After answer(const pad::PadInput& in) {
    A(in.scene, in.hud);
    return pad::After::EndScan;
}

void showMinimap(GameScene& scene) {
    if (scene.mapLayer && scene.mapLayer->hudMap) scene.mapLayer->hudMap->setVisible(true);
}

// The two common answers of no are the scene's own, shared with the trade
// and companion dialogs.
void refuseA(GameScene& scene, Hud&) { scene.refusalA(); }
void refuseB(GameScene& scene, Hud&) { scene.refusalB(); }

}  // namespace

namespace runflow {

// The run starts on the dungeon of `dialogValue`, or the quest chosen.
void enterDungeon(GameScene& scene, Hud& hud) {
    const bool quest = hud.uiMode == UiMode::QuestList;
    if (quest) {
        // A quest is played with an empty pouch; the pouch waits in its file
        // for the quest's end, written on its own before anything else of the
        // start, so a kill leaves it whole there or still in the pouch.
        MapTile::saveItem(kPouchList);
        if (!savecommit::lastCommitSucceeded()) {
            // Emptied now, the pouch would be lost at the quest's end.
            hud.soundEffect("se_failed.wav");
            return;
        }
        itemledger::removed(itemledger::Reason::Stored, hud.pouch);
        hud.pouch.clear();
        hud.dialogValue = kQuestDungeon;
        hud.settingClose();
    } else {
        hud.uiMode = UiMode::Free;
        hud.closeSentaku(true);
    }
    if (!hud.dungeonEnter()) {
        hud.labelMake(LocalizedString("text_145"), kRefusedEntryKind);
        hud.soundEffect("se_failed.wav");
        return;
    }
    hud.dungeonId = hud.dialogValue;
    if (Enemy* hero = scene.player) hud.savedPlayerPos = hero->tilePos;
    if (hud.uiMode == UiMode::QuestList) {
        hud.floorNumber = hud.cursorIndex + 1 + (hud.pageIndex - 1) * 10;
    } else {
        hud.uiMode = UiMode::StairPrompt43;
        hud.floorNumber = 0;
    }
    beginRun(scene, hud);
}

void beginRun(GameScene& scene, Hud& hud) {
    hud.turnCounter = 0;
    hud.bgmNumber = hud.bgmDungeon();
    hud.mapRevealLevel = 0;
    hud.boxStoreMode = false;
    hud.inTown = false;
    hud.sikiStart(hud.dungeonId);
    scene.stairDownUp(true);
}

}  // namespace runflow

namespace {

void takeStairs(GameScene& scene, Hud&) { scene.stairDownUp(false); }

void confirmAgain(GameScene&, Hud& hud) {
    hud.closeSentaku(true);
    hud.uiMode = hud.uiMode == UiMode::Confirm50 ? UiMode::Confirm52 : UiMode::ConfirmGiveUp;
    hud.openSentaku();
}

void giveUp(GameScene&, Hud& hud) {
    hud.runEndCause = LocalizedString("text_162");
    hud.closeSentaku(true);
    hud.pouchToResale = true;
    hud.exitDungeon(1);
}

// Towns 2 and 5 have no way back; the hero stays where he stood.
void backToFirstTown(GameScene& scene, Hud& hud) {
    hud.closeSentaku(true);
    if (hud.townNumber == 2 || hud.townNumber == 5) {
        hud.soundEffect("se_failed.wav");
        hud.labelMake(LocalizedString("text_355"), 0);
        hud.uiMode = UiMode::Free;
        if (Enemy* hero = scene.player) scene.enemyRePos(hero, hud.savedPlayerPos);
        return;
    }
    hud.townNumber = 0;
    scene.townRemake(false);
}

void changeBack(GameScene& scene, Hud& hud) {
    hud.closeSentaku(true);
    scene.henge(false, false, 0);
}

void keepForm(GameScene& scene, Hud& hud) {
    hud.uiMode = UiMode::Free;
    showMinimap(scene);
    hud.closeSentaku(true);
    if (hud.padCaption12) hud.padCaption12->setString(LocalizedString("word_3"));
    if (hud.padCaption11) hud.padCaption11->setString(LocalizedString("word_147"));
}

void warpOut(GameScene&, Hud& hud) {
    hud.soundEffect("se_warp.wav");
    hud.runEndCause = LocalizedString("text_212");
    hud.exitDungeon(1);
}

void questList(GameScene&, Hud& hud) {
    hud.closeSentaku(true);
    hud.mondaiOpen();
}

void placeholderClosed(GameScene&, Hud& hud) {
    hud.closeSentaku(true);
    hud.uiMode = UiMode::Free;
}

void zapReadied(GameScene& scene, Hud& hud) {
    hud.uiMode = UiMode::Free;
    hud.closeSentaku(true);
    scene.playerWandYa(nullptr);
}

void titleReturn(GameScene& scene, Hud&) { scene.returnToTitle(); }

void equipAnswer(GameScene& scene, Hud& hud) {
    Item* item = hud.itemRet();
    if (!item) {
        // The chosen item is gone: nothing to put on or take off.
        hud.uiMode = UiMode::Free;
        hud.closeSentaku(true);
        return;
    }
    engine::RefPtr<Item> keep(item);
    hud.uiMode = UiMode::TurnRunning;
    const bool equip = !item->isEquipped;
    hud.dialogValue = 1;
    hud.subCursor = 100;
    hud.itemEquip(equip);
    hud.closeSentaku(true);
    if (hud.dialogTopic == kMimicTopic && hud.markedMonsterKind != kMimicWard) {
        hud.dialogTopic = 0;
        hud.dialogValue = 0;
        hud.subCursor = 0;
        const TilePos at = scene.player ? scene.player->tilePos : TilePos();
        scene.itemToMimic(false, at, item);
        scene.after("turnNext", hud.baseWaitSeconds + kMimicWait, [&scene] { scene.turnNext(); });
        return;
    }
    scene.soubi(false, true);
    if (!scene.soubi(equip, false)) scene.after("turnNext", hud.baseWaitSeconds, [&scene] { scene.turnNext(); });
    hud.subCursor = 0;
}

pad::After inert(const pad::PadInput&) { return pad::After::EndScan; }

constexpr pad::Gesture P = pad::Gesture::Press;
constexpr int Yes = static_cast<int>(PadButton::Confirm);
constexpr int No = static_cast<int>(PadButton::Cancel);

constexpr pad::PadRow kRunFlowRows[] = {
    {P, UiMode::StairPrompt42, UiMode::StairPrompt44, Yes, Yes, answer<takeStairs>},
    {P, UiMode::StairPrompt42, UiMode::StairPrompt44, No, No, answer<refuseA>},
    {P, UiMode::Confirm50, UiMode::Confirm50, Yes, Yes, answer<confirmAgain>},
    {P, UiMode::Confirm52, UiMode::Confirm52, Yes, Yes, answer<confirmAgain>},
    {P, UiMode::ConfirmGiveUp, UiMode::ConfirmGiveUp, Yes, Yes, answer<giveUp>},
    {P, UiMode::Confirm51, UiMode::Confirm51, Yes, Yes, answer<backToFirstTown>},
    {P, UiMode::Confirm50, UiMode::ConfirmGiveUp, No, No, answer<refuseB>},
    {P, UiMode::QuestList, UiMode::QuestList, Yes, Yes, answer<runflow::enterDungeon>},
    {P, UiMode::TownDialog73, UiMode::TownDialog73, Yes, Yes, answer<runflow::enterDungeon>},
    {P, UiMode::TownDialog73, UiMode::TownDialog73, No, No, answer<refuseA>},
    {P, UiMode::RunEndDarken, UiMode::RunEndDarken, Yes, No, inert},
    {P, 78, 78, Yes, No, inert},
    {P, UiMode::Dialog82, UiMode::Dialog82, Yes, Yes, answer<changeBack>},
    {P, UiMode::Dialog82, UiMode::Dialog82, No, No, answer<keepForm>},
    {P, UiMode::ConfirmWarpOut, UiMode::ConfirmWarpOut, Yes, Yes, answer<warpOut>},
    {P, UiMode::ConfirmWarpOut, UiMode::ConfirmWarpOut, No, No, answer<refuseB>},
    {P, UiMode::TalkDialog84, UiMode::TalkDialog84, Yes, Yes, answer<questList>},
    {P, UiMode::TalkDialog84, UiMode::TalkDialog84, No, No, answer<refuseA>},
    {P, UiMode::ReturnToTitle, UiMode::ReturnToTitle, Yes, Yes, answer<titleReturn>},
    {P, UiMode::ReturnToTitle, UiMode::TownDialog99, No, No, answer<refuseA>},
    {P, UiMode::TownDialog99, UiMode::TownDialog99, Yes, Yes, answer<placeholderClosed>},
    {P, UiMode::TownDialog101, UiMode::TownDialog101, Yes, Yes, answer<placeholderClosed>},
    {P, UiMode::TownDialog101, UiMode::ZapConfirm, No, No, answer<refuseA>},
    {P, UiMode::ZapConfirm, UiMode::ZapConfirm, Yes, Yes, answer<zapReadied>},
    {P, UiMode::AccessorySelector, UiMode::AccessorySelector, Yes, Yes, answer<equipAnswer>},
    {P, UiMode::AccessorySelector, UiMode::AccessorySelector, No, No, answer<refuseA>},
};

}  // namespace

std::span<const pad::PadRow> pad::runFlowRows() { return kRunFlowRows; }

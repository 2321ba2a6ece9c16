// Stand-ins for item effects until their own files replace this one: the
// transformation only changes the form, worn equipment reveals nothing and
// never starts a knock-back, a trap's phases keep their delays and hand-offs
// with the few effects the turn relies on, the quake shakes and falls, a
// valuable is kept for the tally, and area damage knows only the wide weapon.
// The item commands keep their continuations: using an item uses it up,
// taking out and swapping move it, putting down drops it at the hero's feet,
// and a throw lands beside the thrower.

#include <algorithm>
#include <vector>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/TileMap.h"
#include "engine/Actions.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

constexpr int kPitfall = 1900;
constexpr int kParalysisTrap = 1902;
constexpr int kSleepTrap = 1904;
constexpr int kIceTrap = 1913;
constexpr int kQuakeTrap = 1914;
constexpr int kBearTrap = 1920;
constexpr int kHungerTrap = 1908;
constexpr int kParalysedMark = 14;
constexpr int kSleepMark = 17;
constexpr int kFrozenMark = 20;
constexpr int kOpenHoleGid = 228;
constexpr int kFallMessageKind = 50;
constexpr int kLastQuakeStage = 3;
constexpr int kLostItemsBox = 8;
constexpr int kPouchList = 1;
constexpr int kLostFromBoxList = 11;
constexpr int kLostItemsFile = 12;
constexpr int kClosedBoxTile = 43;
constexpr int kPouchLimit = 20;
constexpr size_t kFloorItemLimit = 200;
constexpr int kPotEffect = 13;
constexpr float kUseSeconds = 1.0f;

// A status that keeps the pad locked until it ends: the trap hands the turn back there.
bool holdsThePad(int kind) { return kind == kParalysisTrap || kind == kSleepTrap || kind == kIceTrap; }

float effectWait(const Hud& hud, int kind) {
    if (kind == kBearTrap) return hud.baseWaitSeconds - 0.1f;
    return 0.5f;
}

void setStatus(GameScene& scene, Enemy& unit, int kind) {
    Hud& hud = *Hud::getInstance();
    int mark = 0;
    if (kind == kParalysisTrap) {
        hud.soundEffect("se_paralysis.wav");
        unit.paralysisTurns = 5;
        mark = kParalysedMark;
    } else if (kind == kSleepTrap) {
        hud.soundEffect("se_sleep.wav");
        unit.sleepTurns = 15;
        mark = kSleepMark;
    } else {
        hud.soundEffect("se_ice.wav");
        unit.frozenTurns = 10;
        mark = kFrozenMark;
    }
    if (scene.mapLayer) scene.mapLayer->enemyStatusEffect(&unit, mark);
}

constexpr float kShakeSeconds[kLastQuakeStage] = {0.2f, 0.16f, 0.12f};
constexpr const char* kQuakeMessages[kLastQuakeStage] = {"text_179", "text_180", "text_181"};

}  // namespace

void GameScene::henge(bool silent, bool toMonster, int monsterKind) {
    Enemy* hero = player;
    if (!hero) return;
    hero->monsterKind = toMonster ? monsterKind : 0;
    if (!silent && !toMonster && monsterKind == 0) turnNext();
}

bool GameScene::soubi(bool, bool) { return false; }

void GameScene::trapStart2(Enemy* unit, Item* trap, int phase, int kind, float delay) {
    Hud& hud = *Hud::getInstance();
    if (trap) kind = trap->itemId;
    ActorHandle who(unit);
    engine::RefPtr<Item> keep(trap);
    if (phase == 1) {
        soundTrap(kind);
        if (kind == kPitfall) {
            delay = 1.0f;
            if (unit) unit->hurtTimer = -11;
            if (unit && mapLayer && mapLayer->frontLayer) {
                mapLayer->frontLayer->setTileGID(kOpenHoleGid, engine::Vec2(unit->tilePos.x, unit->tilePos.y));
            }
        }
        after("trapStart2", delay, [this, who, keep, kind] { trapStart2(who, keep.get(), 2, kind, 0); });
        return;
    }
    if (phase == 2) {
        Enemy* u = who;
        float wait = effectWait(hud, kind);
        if (kind == kPitfall) {
            if (u) u->hurtTimer = -11;
            inputLocked = false;
            changeBtn(engine::Vec2(), 2);
            hud.btnONOFF(true);
            // The floor change takes the turn: nothing of this floor's turn goes on.
            waitHundredths = 0;
            pendingContinuation = 0;
            hud.uiMode = UiMode::StairPrompt43;
            stairDownUp(false);
            hud.labelMake(LocalizedString("word_42"), kFallMessageKind);
            hud.soundEffect("se_pitfall.wav");
            return;
        }
        if (kind == kQuakeTrap) {
            if (hud.turnCounter < hud.floorTurnLimit && hud.fixedMapType == 0 && hud.quakeStage == 0) {
                hud.turnCounter = hud.floorTurnLimit + 1;
                quakeMap();
                return;
            }
            hud.labelMake(LocalizedString("text_98"), 0);
            wait = 0;
        }
        if (u && holdsThePad(kind)) setStatus(*this, *u, kind);
        if (u && kind == kBearTrap) {
            hud.soundEffect("se_torabasami.wav");
            hud.labelMake(LocalizedString("text_168"), 0);
            u->hurtTimer = -11;
            u->trappedTurns = 5;
        }
        if (u && kind == kHungerTrap) {
            hud.soundEffect("se_hung.wav");
            u->satiety = std::max(0, u->satiety - 200);
            hud.refleshHud(0);
            hud.labelMake(LocalizedString("text_52"), 0);
        }
        after("trapStart2", wait, [this, who, keep, kind] { trapStart2(who, keep.get(), 3, kind, 0); });
        return;
    }
    if (phase == 3) {
        if (holdsThePad(kind)) {
            // The turn goes on as recorded; the status's end unlocks the pad.
            releaseHold(0);
            return;
        }
        after("trapStart3", 0.2f, [this] { trapStart3(); });
    }
}

void GameScene::quakeMap() {
    Hud& hud = *Hud::getInstance();
    pendingPrompt = 0;
    pendingFootMenu = 0;
    pendingPouchReopen = 0;
    hud.dialogTopic = 0;
    hud.auxValue = 0;
    hud.oneShotFlag = 0;
    hud.soundEffect("se_quake.wav");
    hud.quakeStage = std::min(hud.quakeStage + 1, kLastQuakeStage);
    hud.uiMode = UiMode::FloorQuake;
    touchedButton = 0;
    heldCommand = 0;
    dashStop();
    if (const Enemy* hero = player) {
        if (hero->paralysisTurns == 0 && hero->frozenTurns == 0 && hero->sleepTurns == 0 && hero->berserkTurns == 0) {
            inputLocked = false;
            changeBtn(engine::Vec2(), 2);
            hud.btnONOFF(true);
        }
    }
    const int stage = hud.quakeStage;
    hud.labelMake(LocalizedString(kQuakeMessages[stage - 1]), 0);
    const float t = kShakeSeconds[stage - 1];
    const engine::Vec2 p = getPosition();
    const float s = static_cast<float>(stage);
    std::vector<engine::Action*> moves;
    for (float dy : {10.0f, 15.0f, 15.0f, 5.0f}) {
        moves.push_back(engine::MoveTo::create(t, p + engine::Vec2(0, dy * s)));
        moves.push_back(engine::MoveTo::create(t, p));
    }
    runAction(engine::Sequence::create(moves));
    after("quakeMap2", 8 * t, [this] {
        Hud& h = *Hud::getInstance();
        if (h.quakeStage < kLastQuakeStage) {
            h.uiMode = UiMode::Free;
            // The quake trap set it off mid-turn: the turn goes on from where it was held.
            if (turnHeld()) {
                h.uiMode = UiMode::TurnRunning;
                releaseHold(0);
            }
            return;
        }
        // The rumbling, the cave-in and the lost items belong to the quake's
        // own code; the fall ends the floor.
        inputLocked = false;
        changeBtn(engine::Vec2(), 2);
        h.btnONOFF(true);
        waitHundredths = 0;
        pendingContinuation = 0;
        h.uiMode = UiMode::StairPrompt43;
        stairDownUp(false);
        h.labelMake(textf("text_185", h.auxValue), 50);
        h.soundEffect("se_pitfall.wav");
    });
}

// Valuables are counted by the run's tally once it exists; until then the
// find only shows.
void GameScene::rareGet(Item* item) {
    if (!item) return;
    Hud& hud = *Hud::getInstance();
    hud.labelMake(textf("text_8", hud.nameItem(item)), 0);
}

void GameScene::pouchOpen() {
    Hud& hud = *Hud::getInstance();
    hud.messageQueue.clear();
    hud.messageQueueKinds.clear();
    pickUpByMenu = false;
    hud.uiMode = UiMode::ItemList;
    if (mapLayer && mapLayer->hudMap) mapLayer->hudMap->setVisible(false);
    hud.footItemIndex = -1;
    hud.footItemCategory = 0;
    if (const Enemy* hero = player) {
        for (size_t i = 0; i < hud.floorItems.size(); ++i) {
            const Item* item = hud.floorItems.at(i);
            if (item->itemTilePos != hero->tilePos) continue;
            hud.footItemIndex = static_cast<int>(i);
            hud.footItemCategory = item->itemCategory;
            break;
        }
    }
    if (hud.boxMode) hud.uiMode = UiMode::BoxSell;
    hud.pouchOpen();
    hud.messageTimer = 1;
}

void GameScene::boxClose() {
    Hud& hud = *Hud::getInstance();
    if (hud.boxNumber == kLostItemsBox) {
        MapTile::saveItem(kLostFromBoxList);
        hud.lostItems.clear();
        if (mapLayer) mapLayer->loadItem(kLostItemsFile);
    } else {
        MapTile::saveItem(hud.boxNumber + 2);
    }
    MapTile::saveItem(kPouchList);
    hud.uiMode = UiMode::Free;
    hud.pouchClose();
    if (mapLayer && mapLayer->frontLayer && hud.boxNumber != kLostItemsBox) {
        const engine::Vec2 cell(static_cast<float>(hud.dialogPageCount), static_cast<float>(hud.dialogTopic));
        mapLayer->frontLayer->setTileGID(static_cast<uint32_t>(kClosedBoxTile + hud.boxNumber), cell);
    }
    hud.boxMode = false;
    hud.boxStoreMode = false;
}

// The put, exchange or use of the two items is the item rules' to check; the
// multi-selection is worked off one item a call and the turn ends after it.
void GameScene::doreEnter() {
    Hud& hud = *Hud::getInstance();
    if (hud.itemOverride.size() > 1) hud.itemOverride.erase(1);
    const float pause = hud.baseWaitSeconds / 2 + 0.1f;
    if (hud.itemOverride.size() >= 2) {
        after("doreEnter", pause, [this] { doreEnter(); });
        return;
    }
    hud.itemOverride.clear();
    after("doreEnterEnd", pause, [this] {
        Hud& h = *Hud::getInstance();
        if (mapLayer && mapLayer->hudMap) mapLayer->hudMap->setVisible(true);
        if (h.uiMode != UiMode::TwoItemChoose63) h.pouchClose();
        turnNext();
    });
}

// The effect is the item dispatcher's: here the item is used up after the
// delay and the turn goes on as the dispatcher would hand it on.
void GameScene::playerUse(Item* item) {
    pendingFootMenu = 0;
    if (!item) {
        turnNext();
        return;
    }
    after("playerUse", kUseSeconds, [this] {
        Hud& h = *Hud::getInstance();
        if (Item* used = h.itemRet()) {
            engine::RefPtr<Item> keep(used);
            if (used->isEquipped) h.itemReEquip(used);
            h.itemRemove(used);
            itemledger::note(used->itemId, -1);
        }
        after("itemKouka2", h.baseWaitSeconds / 2, [this] { turnNext(); });
    });
}

void GameScene::playerDasu() {
    Hud& hud = *Hud::getInstance();
    if (hud.itemOverride.size() > 1) {
        Item* pot = hud.itemOverride.at(0);
        Item* chosen = hud.itemOverride.at(1);
        for (size_t i = 0; i < pot->potContents.size(); ++i) {
            if (pot->potContents.at(i) == chosen) hud.potContentRow = static_cast<int>(i);
        }
        hud.itemListPage = 4;
        hud.itemOverride.erase(1);
    }
    Item* item = hud.itemRet();
    Item* pot = hud.doreRet();
    if (!pot) pot = hud.potRet();
    if (static_cast<int>(hud.pouch.size()) >= kPouchLimit) {
        hud.itemOverride.clear();
        hud.labelMake(LocalizedString("text_23"), 0);
    } else if (item && pot) {
        engine::RefPtr<Item> keep(item);
        item->containerIndex = -1;
        hud.pouch.pushBack(item);
        hud.labelMake(textf("text_22", hud.nameItem(pot), hud.nameItem(item)), 0);
        pot->usedCount = std::max(0, pot->usedCount - 1);
        pot->potContents.eraseObject(item);
        hud.soundEffect("se_pickup.wav");
    }
    if (const Enemy* hero = player) effectMake(kPotEffect, hero->getPosition(), 0, nullptr);
    after("playerDasu", hud.baseWaitSeconds / 2 + 0.1f, [this] {
        Hud& h = *Hud::getInstance();
        if (h.itemOverride.size() >= 2) {
            playerDasu();
            return;
        }
        h.itemOverride.clear();
        turnNext();
    });
}

namespace {

// The item lies on the hero's cell and shows there.
void layAt(GameScene& scene, Hud& hud, Item* item, const TilePos& cell) {
    item->itemTilePos = cell;
    item->containerIndex = -1;
    item->isHiddenOnMap = 0;
    hud.floorItems.pushBack(item);
    if (scene.mapLayer && scene.mapLayer->frontLayer) {
        scene.mapLayer->frontLayer->setTileGID(static_cast<uint32_t>(item->itemTileGid), engine::Vec2(cell.x, cell.y));
    }
}

// Takes the item out of the list that holds it (off the map when it lay on
// the floor); false when none does.
bool takeFromList(GameScene& scene, Hud& hud, Item* item) {
    if (item->isEquipped) hud.itemReEquip(item);
    if (hud.floorItems.contains(item) && scene.mapLayer) {
        const engine::Vec2 cell(item->itemTilePos.x, item->itemTilePos.y);
        if (scene.mapLayer->frontLayer) scene.mapLayer->frontLayer->removeTileAt(cell);
        if (scene.mapLayer->hudItemLayer) scene.mapLayer->hudItemLayer->removeTileAt(cell);
    }
    return hud.itemRemoveHeld(item);
}

}  // namespace

void GameScene::playerKoukan(bool fromWhichList) {
    Hud& hud = *Hud::getInstance();
    Enemy* hero = player;
    Item* floorItem = hud.footItemIndex >= 0 && static_cast<size_t>(hud.footItemIndex) < hud.floorItems.size()
                          ? hud.floorItems.at(static_cast<size_t>(hud.footItemIndex))
                          : nullptr;
    Item* outgoing = fromWhichList ? hud.doreRet() : hud.itemRet();
    if (!hero || !floorItem || !outgoing || outgoing == floorItem) return;
    engine::RefPtr<Item> out(outgoing);
    engine::RefPtr<Item> in(floorItem);
    if (outgoing->isEquipped) hud.itemReEquip(outgoing);
    // The incoming item takes the outgoing one's place in its list.
    engine::RefVector<Item>* list = &hud.pouch;
    for (Item* pot : hud.pouch) {
        if (pot->potContents.contains(outgoing)) list = &pot->potContents;
    }
    const long at = list->getIndex(outgoing);
    hud.floorItems.eraseObject(floorItem);
    if (floorItem->getParent()) floorItem->removeFromParent();
    if (at >= 0) {
        list->replace(static_cast<size_t>(at), floorItem);
    } else {
        hud.pouch.pushBack(floorItem);
    }
    layAt(*this, hud, outgoing, hero->tilePos);
    hud.soundEffect("se_put.wav");
    hud.labelMake(textf("text_24", hud.nameItem(outgoing), hud.nameItem(floorItem)), 0);
}

// Item effects are not played yet; with byMonsterOrArea the caller goes on
// itself, otherwise the turn does.
void GameScene::itemKouka2(Enemy*, Item*, bool, bool, bool, bool byMonsterOrArea) {
    if (byMonsterOrArea) return;
    turnNext();
}

// The hero's wide weapon: one plain blow per gathered actor, front to back,
// a short pause between them, then the attack ends. The weapon stays worn.
void GameScene::rangeDamage(Item* item, int kind) {
    while (!areaTargets.empty() && !areaTargets.front()) areaTargets.erase(areaTargets.begin());
    if (areaTargets.empty()) {
        attackEnd();
        return;
    }
    const float pause = areaTargets.size() == 1 ? 0.11f : 0.2f;
    actionTarget = areaTargets.front();
    enemyAttackHit(0);
    areaTargets.erase(areaTargets.begin());
    if (sceneLock != 0) return;
    engine::RefPtr<Item> held(item);
    after("rangeDamage", Hud::getInstance()->baseWaitSeconds / 2 + pause,
          [this, held, kind] { rangeDamage(held.get(), kind); });
}

// The item lies at the hero's feet (or the nearest free cell) at once and the
// turn goes on when its jump would land; the jump itself and the billing are
// the throwing code's. With nothing selected the turn goes on as after a
// put-down.
void GameScene::playerPut() {
    Hud& hud = *Hud::getInstance();
    Item* item = hud.itemRet();
    Enemy* hero = player;
    if (!item || !hero || !mapLayer || hud.floorItems.contains(item)) {
        turnNext();
        return;
    }
    if (item->isEquipped && item->curseState == RevealState::Shown) {
        hud.soundEffect("se_curse.wav");
        hero->hurtTimer = -11;
        hud.labelMake(textf("text_16", hud.nameItem(item)), 0);
        after("putRefused", hud.baseWaitSeconds, [this] { turnNext(); });
        return;
    }
    const bool free = !mapLayer->frontLayer ||
                      mapLayer->frontLayer->getTileGIDAt(engine::Vec2(hero->tilePos.x, hero->tilePos.y)) == 0;
    const TilePos cell = free ? hero->tilePos : mapLayer->pointPut(hero->tilePos, false, false, false);
    if (cell.x == 0 || hud.floorItems.size() > kFloorItemLimit) {
        hud.labelMake(LocalizedString("text_13"), 0);
        after("putNowhere", hud.baseWaitSeconds, [this] { turnNext(); });
        return;
    }
    engine::RefPtr<Item> keep(item);
    takeFromList(*this, hud, item);
    layAt(*this, hud, item, cell);
    hud.soundEffect("se_put.wav");
    hud.labelMake(textf("text_14", hud.nameItem(item)), 0);
    after("itemJump", hud.baseWaitSeconds / 5 + 0.1f, [this] { turnNext(); });
}

// Thrown flight

// The flight is the throwing code's: the item lands beside the thrower (a
// one-shot copy is gone) and the turn goes on after the pause a landing takes.
void GameScene::enemyThrow(Enemy* thrower, Item* item, bool fromFeet) {
    (void)fromFeet;
    Hud& hud = *Hud::getInstance();
    engine::RefPtr<Item> keep(item);
    if (item && !item->isTemporaryItem && thrower && mapLayer) {
        const TilePos cell = mapLayer->pointPut(thrower->tilePos, false, false, false);
        if (takeFromList(*this, hud, item)) {
            if (cell.x != 0 && hud.floorItems.size() <= kFloorItemLimit) {
                item->isThrown = false;
                layAt(*this, hud, item, cell);
            } else {
                itemledger::note(item->itemId, -1);
            }
        }
    }
    after("throwLanded", hud.baseWaitSeconds, [this, keep] {
        // A one-shot copy is released with its flight.
        if (keep && keep->isTemporaryItem && keep->getParent()) keep->removeFromParent();
        turnNext();
    });
}

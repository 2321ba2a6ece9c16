// Using an item: the pouch opened from the map, eating, drinking, reading and
// using with what the hero learns of the kind, the moment an item reaches a
// unit (with the miss of a thrown one), the two-item actions worked off one
// item at a time, and closing a storage box. Every action ends the hero's turn
// through one continuation: its own delay, the effect's, a put's landing, or
// the settling of the hero where he stands.

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "hud/SaveCommit.h"
#include "items/throw_end.h"
#include "items/effect_call.h"
#include "items/item_command_rules.h"
#include "map/Coordinates.h"
#include "map/MapTile.h"
#include "platform/Random.h"
#include "scene/EffectId.h"
#include "scene/GameScene.h"
#include "scene/HeroRules.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

using itemeffect::missedThrow;

constexpr int kNoMimicsKind = 29;  // with it marked, no item turns out to be a mimic
constexpr int kRefusedFlash = -11;
constexpr int kSummoningPot = 2014;
constexpr int kPotShare = 20;  // an unpaid pot's use costs this share of its price
constexpr int kScrollSparkle = 1;
constexpr int kUseEffectBase = 8;  // + the category: the hero eats, drinks or reads
constexpr int kKnownScrollMarks = 1000;
constexpr int kMissPopUp = 23;
constexpr float kPopUpRise = 50.0f;
constexpr int kFloorPage = 3;
constexpr int kPutIntoPot = 16;
constexpr int kExchange = 17;
constexpr int kReadOnAnItem = 5;
constexpr int kCannonShot = -99;
constexpr float kCannonFlashDistance = 40.0f;
constexpr int kLostItemsBox = 8;
constexpr int kPouchList = 1;
constexpr int kClosedBoxTile = 43;

void showMinimap(GameScene& scene) {
    if (scene.mapLayer && scene.mapLayer->hudMap) scene.mapLayer->hudMap->setVisible(true);
}

// ------------------------------------------------------------------- a use

// The line of a use of a kind the hero knew already.
std::string knownUseLine(int category, const std::string& user, const std::string& name) {
    switch (category) {
        case ItemCategory::Food: return textf("text_65", user, name);
        case ItemCategory::Herb: return textf("text_66", user, name);
        case ItemCategory::Scroll: return textf("text_67", user, name);
        default: return textf("text_95", user, name);
    }
}

// The sound and the words of a use, naming the kind as it turns out to be; a
// scroll read is remembered across runs, known or not.
void announceUse(GameScene& scene, Hud& hud, const Enemy& hero, Item& item) {
    const char* sound = itemcmd::useSound(item.itemCategory);
    if (!sound) return;
    const std::string oldName = hud.nameItem(&item);
    hud.soundEffect(sound);
    const bool scroll = item.itemCategory == ItemCategory::Scroll;
    if (scroll) scene.effectMake(EffectId::MagicSparkle, hero.getPosition(), kScrollSparkle, nullptr);
    if (item.identifyState != IdentifyState::Known) {
        hud.sikiBetu(item.itemId);
        const std::string newName = hud.nameItem(&item);
        hud.labelMake(textf("text_96", oldName, newName, hero.unitName, newName), 0);
    } else {
        hud.labelMake(knownUseLine(item.itemCategory, hero.unitName, oldName), 0);
    }
    if (scroll) {
        const int mark = platform::roll(kKnownScrollMarks) + 1;
        hud.knownScrollStore(item.itemId, mark);
    }
}

// Unpaid goods used up go on the bill; an unpaid pot is billed for the use.
void billUse(GameScene& scene, Hud& hud, const Enemy& hero, Item& item) {
    if (!item.isShopGoods) return;
    if (item.itemCategory == ItemCategory::Pot) {
        // The pot stays a ware: only its use goes on the bill.
        const int fee =
            item.itemId == kSummoningPot ? hud.shopItemPrice(&item, false, false) : item.basePrice / kPotShare;
        hud.shopDebt += fee;
        itemledger::debt(itemledger::Reason::Bill, fee);
        scene.effectMake(EffectId::HeroActs, hero.getPosition(), 0, nullptr);
        return;
    }
    const int price = hud.shopItemPrice(&item, false, false);
    hud.shopDebt += price;
    // Used up, it is the hero's: the bill holds it from now on.
    itemledger::billed(item, price);
    if (hero.monsterKind == 0) {
        scene.effectMake(item.itemCategory + kUseEffectBase, hero.getPosition(), 0, nullptr);
    }
}

// --------------------------------------------------------------- a throw

bool throwMisses(GameScene& scene, const Hud& hud, const Item& item) {
    const int roll = platform::roll(100);
    const Enemy* acting = scene.actingUnit;
    const Enemy* target = scene.actionTarget;
    itemcmd::ThrowFacts facts;
    facts.heroThrew = acting && scene.player.names(acting);
    facts.sureHitCharm = herorules::worn(hud.abilityFlags, 1709);
    facts.targetHeld = target && (target->frozenTurns != 0 || target->paralysisTurns != 0 || target->sleepTurns != 0);
    facts.targetFixture = target && target->isFixture;
    facts.dungeonId = hud.dungeonId;
    facts.flightSteps = item.flightSteps;
    return itemcmd::misses(itemcmd::hitRoll(roll, facts));
}

}  // namespace

void itemeffect::missedThrow(GameScene& scene, Hud& hud, Item& item, const Enemy* target) {
    hud.soundEffect("se_miss.wav");
    const Enemy* struck = scene.actionTarget ? static_cast<const Enemy*>(scene.actionTarget) : target;
    const PixelPos at = struck ? PixelPos(struck->getPosition()) : item.flightPos;
    scene.labelPopUp(LocalizedString("word_1"), at.toVec2() + engine::Vec2(0, kPopUpRise), kMissPopUp);
    const TilePos cell = scene.mapLayer ? scene.mapLayer->pointPut(item.itemTilePos, false, false, true) : TilePos();
    if (cell == TilePos()) {
        scene.remove10Masu(&item);
        return;
    }
    hud.labelMake(textf("text_35", hud.nameItem(&item)), 0);
    scene.itemJump(&item, at, scene.mapLayer->tileCoordDecoord(cell, false, false), false, true,
                   itemcmd::kMissJumpSeconds);
}

namespace {

// ------------------------------------------------------- two-item actions

// The next chosen item of a multi-selection becomes the list's selection.
void selectNextChoice(Hud& hud) {
    if (hud.itemOverride.size() <= 1) return;
    Item* chosen = hud.itemOverride.at(1);
    const long index = hud.pouch.getIndex(chosen);
    if (index >= 0) {
        const itemcmd::ListPlace place = itemcmd::pouchPlace(static_cast<int>(index));
        hud.itemListRow = place.row;
        hud.itemListPage = place.page;
    } else {
        hud.itemListRow = 0;
        hud.itemListPage = kFloorPage;
    }
    hud.itemOverride.erase(1);
}

void clearFootTiles(GameScene& scene) {
    const Enemy* hero = scene.player;
    if (!hero || !scene.mapLayer) return;
    const engine::Vec2 cell = maprules::layerCell(hero->tilePos);
    if (scene.mapLayer->frontLayer) scene.mapLayer->frontLayer->removeTileAt(cell);
    if (scene.mapLayer->hudItemLayer) scene.mapLayer->hudItemLayer->removeTileAt(cell);
}

// The pot hands the item on: the window closes for the action that takes over.
void leaveForTheAction(GameScene& scene, Hud& hud, int uiMode) {
    if (hud.itemListPage == kFloorPage) clearFootTiles(scene);
    scene.pendingPouchReopen = 0;
    showMinimap(scene);
    hud.pouchClose();
    hud.uiMode = uiMode;
    hud.itemOverride.clear();
}

// The cannon pot fires the item it was given straight ahead.
void fireFromCannon(GameScene& scene, Hud& hud) {
    Item* item = hud.itemRet();
    Enemy* hero = scene.player;
    if (!item || !hero) {
        scene.turnNext();
        return;
    }
    item->flightSteps = kCannonShot;
    scene.enemyThrow(hero, item, false);
    hud.soundEffect("se_taihou.wav");
    const TilePos step = MapTile::flipAddPoint(hero->facing, 0);
    const engine::Vec2 muzzle(step.x * kCannonFlashDistance, -step.y * kCannonFlashDistance);
    scene.effectMake(EffectId::LargeFaintSmoke, hero->getPosition() + muzzle, 0, nullptr);
}

// What a put into a pot did; false when another action took the turn over.
bool afterPutIntoPot(GameScene& scene, Hud& hud, int result) {
    if (result != 5 && result != 6) {
        if (const Enemy* hero = scene.player) scene.effectMake(EffectId::HeroActsQuick, hero->getPosition(), 0, nullptr);
    }
    scene.pickUpByMenu = true;
    if (hud.setPotOpen != 0) scene.pendingPouchReopen = 1;
    scene.pendingFootMenu = 0;
    switch (result) {
        case 3: clearFootTiles(scene); return true;
        case 4:
            leaveForTheAction(scene, hud, UiMode::TwoItemChoose47);
            scene.playerPut();
            return false;
        case 5:
            leaveForTheAction(scene, hud, UiMode::TwoItemChoose48);
            fireFromCannon(scene, hud);
            return false;
        case 6:
            if (scene.soubi(false, false) != 1) return true;
            hud.itemOverride.clear();
            showMinimap(scene);
            hud.pouchClose();
            scene.pendingPouchReopen = 0;
            return false;
        default: return true;
    }
}

// The next chosen item, or the end of the action and of the hero's turn; a
// refused action ends it too.
void twoItemStepEnds(GameScene& scene, Hud& hud) {
    const float pause = itemcmd::stepSeconds(hud.baseWaitSeconds);
    if (hud.itemOverride.size() >= 2) {
        scene.after("doreEnter", pause, [&scene] { scene.doreEnter(); });
        return;
    }
    hud.itemOverride.clear();
    scene.after("doreEnterEnd", pause, [&scene] {
        Hud& h = *Hud::getInstance();
        showMinimap(scene);
        if (h.uiMode != UiMode::TwoItemChoose63) h.pouchClose();
        scene.turnNext();
    });
}

}  // namespace

void itemeffect::spendAction(Enemy* unit) {
    if (!unit) return;
    unit->actionsLeft -= 1;
    if (unit->actionsLeft <= 0 || unit->attackBan != 0) unit->actionsLeft = 0;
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

void GameScene::playerUse(Item* item) {
    pendingFootMenu = 0;
    Enemy* hero = player;
    if (!item || !hero) {
        turnNext();
        return;
    }
    Hud& hud = *Hud::getInstance();
    if (item->mimicState != RevealState::None && hud.markedMonsterKind != kNoMimicsKind) {
        itemToMimic(false, hero->tilePos, item);
        after("turnNext", itemcmd::mimicSeconds(hud.baseWaitSeconds), [this] { turnNext(); });
        return;
    }
    if (const char* refusal = itemcmd::lastingRefusal(hud.persistentStatus, item->itemCategory)) {
        hud.labelMake(LocalizedString(refusal), 0);
        hud.soundEffect("se_curse.wav");
        hero->hurtTimer = kRefusedFlash;
        after("turnNext", itemcmd::refusedUseSeconds(hud.baseWaitSeconds), [this] { turnNext(); });
        return;
    }
    announceUse(*this, hud, *hero, *item);
    billUse(*this, hud, *hero, *item);
    // The item itself is held over the delay, not looked up again by the
    // list's selection, which nothing promises to keep.
    const engine::RefPtr<Item> used(item);
    after("playerUse", itemcmd::useSeconds(item->itemCategory, hud.baseWaitSeconds), [this, used] {
        Enemy* h = player;
        if (!h || !itemeffect::inAPlace(*Hud::getInstance(), *used)) {
            turnNext();
            return;
        }
        itemKouka(h, used.get(), true);
    });
}

void GameScene::itemKouka(Enemy* target, Item* item, bool usedByPlayer) {
    if (!item) return;
    Hud& hud = *Hud::getInstance();
    engine::RefPtr<Item> keep(item);
    if (target && player.names(target)) pendingPouchReopen = 0;
    if (item->isThrown && throwMisses(*this, hud, *item)) {
        missedThrow(*this, hud, *item, target);
        return;
    }
    // Unpaid goods the hero threw or fired are billed as they take effect, once.
    if (item->isThrown || item->flightSteps < 0) throwend::bill(hud, *item, hud.shopItemPrice(item, false, false));
    attackKind = 0;
    bool monsterThrowHitOther = false;
    Enemy* acting = actingUnit;
    if (!usedByPlayer && acting && !player.names(acting)) {
        itemeffect::spendAction(acting);
        monsterThrowHitOther = !player.names(actionTarget);
    }
    itemKouka2(target, item, monsterThrowHitOther, true, usedByPlayer, false);
}

void GameScene::doreEnter() {
    Hud& hud = *Hud::getInstance();
    selectNextChoice(hud);
    const int result = hud.enterDore();
    if (result != 0 && hud.itemAction == kPutIntoPot && !afterPutIntoPot(*this, hud, result)) return;
    if (result != 0 && hud.itemAction == kExchange) {
        playerKoukan(true);
        pendingFootMenu = 0;
    }
    if (result != 0 && hud.itemAction == kReadOnAnItem) {
        Item* scroll = hud.itemRet();
        hud.uiMode = UiMode::TwoItemApply49;
        playerUse(scroll);
        showMinimap(*this);
        hud.pouchClose();
        return;
    }
    twoItemStepEnds(*this, hud);
}

void GameScene::boxClose() {
    Hud& hud = *Hud::getInstance();
    {
        // The box and the pouch are one save: a kill between them would
        // leave an item in both or in neither.
        const savecommit::Batch together(hud);
        if (hud.boxNumber == kLostItemsBox) {
            MapTile::lostItemsFromBox(mapLayer);
        } else {
            MapTile::saveItem(hud.boxNumber + 2);
        }
        MapTile::saveItem(kPouchList);
        MapTile::putAwayBox();
    }
    hud.uiMode = UiMode::Free;
    hud.pouchClose();
    // The lost items' box stands on no cell of its own.
    if (mapLayer && mapLayer->frontLayer && hud.boxNumber != kLostItemsBox) {
        const engine::Vec2 cell(static_cast<float>(hud.dialogPageCount), static_cast<float>(hud.dialogTopic));
        mapLayer->frontLayer->setTileGID(static_cast<uint32_t>(kClosedBoxTile + hud.boxNumber), cell);
    }
    hud.boxMode = false;
    hud.boxPutMode = false;
}

// Moving items between the hero, his pots and the floor: taking out of a pot,
// putting down with the jump that lands an item as a floor item (and bills
// unpaid goods that land outside the shop), swapping with the item underfoot,
// and the reward of a valuable. The map, the minimap and the shop's line keep
// in step with every move.

#include <string>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "hud/UserFileKeys.h"
#include "items/throw_end.h"
#include "items/effect_call.h"
#include "items/item_command_rules.h"
#include "items/throw_end.h"
#include "map/Coordinates.h"
#include "map/MapTile.h"
#include "scene/EffectId.h"
#include "scene/GameScene.h"
#include "scene/HeroRules.h"
#include "scene/TalkRules.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

using itemeffect::billLanding;
using itemeffect::layClone;
using itemeffect::showShopLine;

constexpr int kPouchLimit = 20;
constexpr size_t kFloorItemLimit = 200;
constexpr int kPotPage = 4;
constexpr int kRefusedFlash = -11;
constexpr int kDroppedThroughPot = 47;  // uiMode while pot 2013 drops what it is given
constexpr int kValuablePicture = 2303;
constexpr int kIdentifyOnPickup = 1727;
constexpr int kGoldPopUp = 21;
constexpr float kPopUpRise = 50.0f;
constexpr int kJewelMark = 31;
constexpr int kCrownMark = 40;

// ------------------------------------------------------------- small pieces

Item* footItem(const Hud& hud) {
    if (hud.footItemIndex < 0 || static_cast<size_t>(hud.footItemIndex) >= hud.floorItems.size()) return nullptr;
    return hud.floorItems.at(static_cast<size_t>(hud.footItemIndex));
}

// The pot in the pouch or on the floor that holds the item, or null.
Item* holderOf(const Hud& hud, const Item* item) {
    for (const engine::RefVector<Item>* list : {&hud.pouch, &hud.floorItems}) {
        for (Item* pot : *list) {
            if (pot->potContents.contains(item)) return pot;
        }
    }
    return nullptr;
}

// The pot of a take-out or a swap inside a pot: the first item of the action
// when it holds the item, else whichever pot does.
Item* potOf(Hud& hud, const Item* item) {
    Item* pot = hud.doreRet();
    if (pot && item && pot->potContents.contains(item)) return pot;
    return holderOf(hud, item);
}

}  // namespace

void itemeffect::showShopLine(Hud& hud) {
    if (!hud.goldLabel) return;
    hud.goldLabel->setString(stringf("%s %s G\u3000%s %s G", LocalizedString("word_200"),
                                     Hud::convertCommaSeparatedNumber(hud.shopDebt + hud.shopPouchRePrice()),
                                     LocalizedString("word_201"),
                                     Hud::convertCommaSeparatedNumber(hud.dungeonGold)));
}

namespace {

// The next chosen item of a multi-selection among the pot's contents becomes
// the selection; one the pot no longer holds selects nothing.
void selectNextContent(Hud& hud) {
    if (hud.itemOverride.size() <= 1) return;
    const Item* pot = hud.itemOverride.at(0);
    hud.potContentRow = static_cast<int>(pot->potContents.getIndex(hud.itemOverride.at(1)));
    hud.itemListPage = kPotPage;
    hud.itemOverride.erase(1);
}

void refuseWithFlash(Hud& hud, Enemy& hero, const std::string& message) {
    hud.soundEffect("se_curse.wav");
    hero.hurtTimer = kRefusedFlash;
    hud.labelMake(message, 0);
}

// A worn item comes off to leave the hero; false when it stays on: an
// accessory that holds him up where he stands, or a curse he knows of.
bool takeOffToLeave(GameScene& scene, Hud& hud, Enemy& hero, Item& item) {
    if (!item.isEquipped) return true;
    const bool accessory = item.itemCategory == ItemCategory::Accessory;
    if (accessory &&
        itemcmd::heldUpByEquipment(scene.mapLayer->collisionMap(&hero, hero.tilePos, 0, false, false, false))) {
        hud.labelMake(LocalizedString("text_367"), 0);
        hud.soundEffect("se_curse.wav");
        hero.hurtTimer = kRefusedFlash;
        return false;
    }
    if (item.curseState == RevealState::Shown) {
        refuseWithFlash(hud, hero, textf("text_16", hud.nameItem(&item)));
        return false;
    }
    hud.itemReEquip(&item);
    return true;
}

// What a pot holds worn (a shot item kept in a pot) comes off with it.
void takeOffContents(Hud& hud, Item& pot) {
    if (pot.itemCategory != ItemCategory::Pot) return;
    for (Item* inside : pot.potContents) {
        if (inside->isEquipped) hud.itemReEquip(inside);
    }
}

}  // namespace

Item* itemeffect::layClone(MapTile& map, Hud& hud, const Item& original, TilePos cell) {
    Item* clone = Item::cloneItem(&original);
    clone->itemTilePos = cell;
    clone->containerIndex = -1;
    clone->isHiddenOnMap = 0;
    clone->setPosition(map.tileCoordDecoord(cell, false, false).toVec2());
    hud.floorItems.pushBack(clone);
    const engine::Vec2 at = maprules::layerCell(cell);
    if (map.frontLayer) map.frontLayer->setTileGID(static_cast<uint32_t>(clone->itemTileGid), at);
    if (map.hudItemLayer) map.hudItemLayer->setTileGID(static_cast<uint32_t>(MapTile::hudTile(clone->itemTileGid)), at);
    return clone;
}

namespace {

// The selection list lets go of the item and of everything it held.
void forget(Hud& hud, const Item& gone) {
    for (size_t i = hud.itemOverride.size(); i-- > 0;) {
        const Item* entry = hud.itemOverride.at(i);
        if (entry == &gone || gone.potContents.contains(entry)) hud.itemOverride.erase(i);
    }
}

// ------------------------------------------------------------------ landing

}  // namespace

void itemeffect::billLanding(Hud& hud, MapTile& map, GameScene& scene, const Item& flew, Item& clone) {
    if (hud.shopRoom < 0 || !flew.isShopGoods) return;
    scene.pendingFootMenu = 0;
    const auto room = static_cast<size_t>(hud.shopRoom);
    const bool inShop = room < map.rooms.size() && talk::cellInRoom(clone.itemTilePos, map.rooms[room]);
    if (!inShop) throwend::bill(hud, clone, hud.shopItemPrice(&clone, false, false));
    showShopLine(hud);
}

namespace {

// The item that flew leaves its list (or, made for the flight only, is let go).
void releaseFlown(Hud& hud, Item& flew) {
    engine::RefPtr<Item> keep(&flew);
    if (flew.isTemporaryItem) {
        if (flew.getParent()) flew.removeFromParent();
    } else {
        const bool wasHeld = itemeffect::inAPlace(hud, flew);
        hud.itemRemove(&flew);
        // Taken from wherever it still lies, so it never stays beside its clone.
        if (itemeffect::inAPlace(hud, flew)) hud.itemRemoveHeld(&flew);
        if (wasHeld) itemledger::removed(itemledger::Reason::Land, flew);
    }
    forget(hud, flew);
}

void landed(GameScene& scene, Hud& hud, Item& flew, PixelPos to) {
    MapTile& map = *scene.mapLayer;
    const TilePos cell = map.tileCoordDecoord(to, false, false);
    Item* clone = layClone(map, hud, flew, cell);
    itemledger::added(itemledger::Reason::Land, *clone);
    billLanding(hud, map, scene, flew, *clone);
    releaseFlown(hud, flew);
    if (hud.itemOverride.size() > 1) {
        scene.playerPut();
        return;
    }
    hud.itemOverride.clear();
    // A monster's throw or blow that dropped it ends its attack here.
    throwend::flightEnds(scene);
}

std::string jumpFrame(const Item& item, bool arrowPicture) {
    const bool ownPicture =
        (arrowPicture && item.itemCategory == ItemCategory::Arrow) || item.itemId == kValuablePicture;
    return ownPicture ? Item::itemFrameName(item.itemId) : Item::groupFrameName(item.itemCategory);
}

// ----------------------------------------------------------------- swapping

// Where the outgoing item lies, for the incoming one to take its place.
struct Place {
    engine::RefVector<Item>* list = nullptr;
    size_t index = 0;
};
Place placeOf(Hud& hud, Item* outgoing) {
    engine::RefVector<Item>* list = &hud.pouch;
    if (hud.itemListPage == kPotPage) {
        Item* pot = potOf(hud, outgoing);
        if (!pot) return {};
        list = &pot->potContents;
    }
    const long at = list->getIndex(outgoing);
    if (at < 0) return {};
    return {list, static_cast<size_t>(at)};
}

// The incoming item takes the outgoing one's place; gold goes to the purse
// and a valuable to its reward, and neither enters the pouch.
void takeThePlace(GameScene& scene, Hud& hud, const Place& place, Item* incoming) {
    incoming->containerIndex = -1;
    if (place.list != &hud.pouch || incoming->itemCategory != ItemCategory::Valuable) {
        place.list->replace(place.index, incoming);
        return;
    }
    // It leaves the places; gold it carried stays counted, in the purse.
    itemledger::removed(itemledger::Reason::Exchange, *incoming);
    if (incoming->itemId == ItemId::Gold) {
        hud.dungeonGold += incoming->plusValue;
        itemledger::gold(itemledger::Reason::Exchange, incoming->plusValue);
        if (const Enemy* hero = scene.player) {
            scene.labelPopUp(stringf("%s G", Hud::convertCommaSeparatedNumber(hud.dungeonGold)),
                             hero->getPosition() + engine::Vec2(0, kPopUpRise), kGoldPopUp);
        }
    } else {
        scene.rareGet(incoming);
    }
    place.list->erase(place.index);
}

// Picked up with the right charm or on the right floor, the item is known at
// once, with its curse and its mimic; the name tells what came to light.
std::string identifyTaken(Hud& hud, Item& item) {
    const std::string name = hud.nameItem(&item);
    const bool identifies = herorules::worn(hud.abilityFlags, kIdentifyOnPickup) || hud.floorEffects[0] != 0;
    if (item.identifyState == IdentifyState::Known || !identifies) return name;
    item.identifyState = IdentifyState::Known;
    item.customLabel = 0;
    std::string curse;
    std::string mimic;
    if (item.curseState == RevealState::Hidden) {
        item.curseState = RevealState::Shown;
        curse = LocalizedString("word_211");
    }
    if (item.mimicState > RevealState::None) {
        item.mimicState = RevealState::Shown;
        mimic = LocalizedString("word_212");
    }
    hud.sikiBetu(item.itemId);
    return curse + mimic + name;
}

}  // namespace

void GameScene::playerDasu() {
    Hud& hud = *Hud::getInstance();
    selectNextContent(hud);
    Item* item = hud.itemRet();
    Item* pot = potOf(hud, item);
    if (static_cast<int>(hud.pouch.size()) >= kPouchLimit) {
        hud.itemOverride.clear();
        hud.labelMake(LocalizedString("text_23"), 0);
    } else if (item && pot) {
        engine::RefPtr<Item> keep(item);
        const std::string potName = hud.nameItem(pot);
        item->containerIndex = -1;
        hud.pouch.pushBack(item);
        hud.labelMake(textf("text_22", potName, hud.nameItem(item)), 0);
        pot->usedCount -= 1;
        pot->potContents.eraseObject(item);
        hud.soundEffect("se_pickup.wav");
    }
    if (const Enemy* hero = player) effectMake(EffectId::HeroActsQuick, hero->getPosition(), 0, nullptr);
    after("playerDasu", itemcmd::stepSeconds(hud.baseWaitSeconds), [this] {
        Hud& h = *Hud::getInstance();
        if (h.itemOverride.size() >= 2) {
            playerDasu();
            return;
        }
        h.itemOverride.clear();
        turnNext();
    });
}

void GameScene::playerPut() {
    Hud& hud = *Hud::getInstance();
    selectNextContent(hud);
    Enemy* hero = player;
    if (!hero || !mapLayer) {
        hud.itemOverride.clear();
        turnNext();
        return;
    }
    const float refused = itemcmd::refusedPutSeconds(hud.baseWaitSeconds);
    TilePos cell = mapLayer->pointPut(hero->tilePos, false, false, false);
    if (hud.floorItems.size() > kFloorItemLimit) cell = TilePos();
    if (cell == TilePos()) {
        hud.itemOverride.clear();
        hud.labelMake(LocalizedString("text_13"), 0);
        after("putNowhere", refused, [this] { turnNext(); });
        return;
    }
    Item* item = hud.itemRet();
    if (!item) {
        hud.itemOverride.clear();
        turnNext();
        return;
    }
    if (!takeOffToLeave(*this, hud, *hero, *item)) {
        hud.itemOverride.clear();
        after("putRefused", refused, [this] { turnNext(); });
        return;
    }
    takeOffContents(hud, *item);
    hud.soundEffect("se_put.wav");
    itemJump(item, PixelPos(hero->getPosition()), mapLayer->tileCoordDecoord(cell, false, false), true, false,
             itemcmd::putJumpSeconds(hud.baseWaitSeconds));
}

void GameScene::itemJump(Item* item, PixelPos from, PixelPos to, bool announce, bool arrowPicture, float seconds) {
    Hud& hud = *Hud::getInstance();
    if (!item || !mapLayer) {
        turnNext();
        return;
    }
    if (announce) {
        const std::string name = hud.nameItem(item);
        hud.labelMake(hud.uiMode == kDroppedThroughPot ? textf("text_48", name) : textf("text_14", name), 0);
    }
    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(jumpFrame(*item, arrowPicture));
    picture->setScale(itemcmd::kLandingScale);
    picture->setAliased(true);
    picture->setPosition(from.toVec2());
    mapLayer->addChild(picture, itemcmd::kLandingZ);
    picture->runAction(engine::JumpTo::create(seconds, to.toVec2(), itemcmd::kLandingHeight, 1));
    const engine::RefPtr<Item> flying(item);
    const engine::RefPtr<engine::Sprite> shown(picture);
    after("itemJump", seconds, [this, flying, shown, to] {
        shown->removeFromParent();
        landed(*this, *Hud::getInstance(), *flying, to);
    });
}

void GameScene::playerKoukan(bool fromWhichList) {
    Hud& hud = *Hud::getInstance();
    Enemy* hero = player;
    Item* incoming = fromWhichList ? hud.itemRet() : footItem(hud);
    Item* outgoing = fromWhichList ? hud.enterRet() : hud.itemRet();
    if (!hero || !mapLayer || !incoming || !outgoing || incoming == outgoing) return;
    if (!hud.floorItems.contains(incoming)) return;
    const Place place = placeOf(hud, outgoing);
    if (!place.list) return;
    const engine::RefPtr<Item> keepIn(incoming);
    const engine::RefPtr<Item> keepOut(outgoing);
    if (!takeOffToLeave(*this, hud, *hero, *outgoing)) return;
    takeOffContents(hud, *outgoing);
    Item* clone = layClone(*mapLayer, hud, *outgoing, hero->tilePos);
    itemledger::added(itemledger::Reason::Exchange, *clone);
    itemledger::removed(itemledger::Reason::Exchange, *outgoing);
    takeThePlace(*this, hud, place, incoming);
    if (hud.goldLabel && hud.goldLabel->isVisible()) showShopLine(hud);
    hud.soundEffect("se_put.wav");
    const std::string name = identifyTaken(hud, *incoming);
    hud.labelMake(textf("text_24", hud.nameItem(clone), name), 0);
    hud.floorItems.eraseObject(incoming);
    if (incoming->getParent()) incoming->removeFromParent();
    forget(hud, *outgoing);
}

void GameScene::rareGet(Item* item) {
    Hud& hud = *Hud::getInstance();
    hud.soundEffect("se_rare.wav");
    Enemy* hero = player;
    if (!item || !hero) return;
    if (item->itemId == 2301 || item->itemId == 2302) {
        if (mapLayer) mapLayer->enemyStatusEffect(hero, kJewelMark);
        hud.labelMake(textf("text_213", hud.nameItem(item)), 0);
    } else if (item->itemId == 2303) {
        if (mapLayer) mapLayer->enemyStatusEffect(hero, kCrownMark);
        const int count = hud.userLoad(userkeys::kRareFindCount) + 1;
        hud.userSave(userkeys::kRareFindCount, Hud::scrambledText(count));
        hud.labelMake(textf("text_214", hud.nameItem(item), count), 0);
    }
}

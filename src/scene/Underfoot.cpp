// What lies under the hero when his step ends: a dash that must stop, a damage
// floor, and the item, trap, stairs object or town feature on the tile.

#include <algorithm>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/TileMap.h"
#include "engine/Label.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"
#include "scene/HeroRules.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

constexpr int kIceFloor = 252;
constexpr int kDamageFloor = 253;
constexpr int kFloorDamageKind = 4;
constexpr int kNoMimicsKind = 29;
constexpr int kTrapDodgeBonus = 25;
constexpr int kMapObjectByItem = 2201;
constexpr int kFirstValuable = 2301;
constexpr int kLastValuable = 2303;
constexpr int kPouchRoom = 19;  // items the pouch may hold before a pickup
constexpr int kArrowCap = 99;
constexpr int kIdentifyOnPickup = 1727;
constexpr int kGoldPopup = 21;
constexpr int kMaxActors = 49;
constexpr float kPopupRise = 50;

// The item the hero stands on: the first floor item listed at his tile, when
// the tile shows one.
Item* itemUnderfoot(const Hud& hud, const MapTile* map, const TilePos& tile) {
    if (!map || !map->frontLayer || map->frontLayer->getTileGIDAt(engine::Vec2(tile.x, tile.y)) == 0) return nullptr;
    for (Item* item : hud.floorItems) {
        if (item->itemTilePos == tile) return item;
    }
    return nullptr;
}

void clearItemTiles(MapTile* map, const TilePos& tile) {
    if (!map) return;
    const engine::Vec2 cell(tile.x, tile.y);
    if (map->hudItemLayer) map->hudItemLayer->removeTileAt(cell);
    if (map->frontLayer) map->frontLayer->removeTileAt(cell);
}

void takeOffFloor(Hud& hud, MapTile* map, Item* item) {
    engine::RefPtr<Item> keep(item);
    clearItemTiles(map, item->itemTilePos);
    // A hidden item showed as a sprite inside the light.
    if (item->getParent()) item->removeFromParent();
    hud.floorItems.eraseObject(item);
}

void showDungeonGoldLine(Hud& hud) {
    if (!hud.goldLabel) return;
    std::string line = stringf("%s %s G", LocalizedString("word_200"),
                               Hud::convertCommaSeparatedNumber(hud.shopDebt + hud.shopPouchRePrice()));
    line += "\u3000";
    line += stringf("%s %s G", LocalizedString("word_201"), Hud::convertCommaSeparatedNumber(hud.dungeonGold));
    hud.goldLabel->setString(line);
}

void showTownGoldLine(Hud& hud) {
    if (!hud.goldLabel) return;
    hud.goldLabel->setString(
        stringf("%s %s G", LocalizedString("word_201"), Hud::convertCommaSeparatedNumber(hud.townGold)));
}

constexpr int kGoesOn = -1;

// What a stairs object, a map object or a trap under him does; kGoesOn for
// any other item.
int byCategory(GameScene& scene, Hud& hud, Enemy& hero, Item* item) {
    switch (item->itemCategory) {
        case ItemCategory::StairsObject: scene.pendingPrompt = item->itemPower; return 0;
        case ItemCategory::MapObject:
            if (item->itemId == kMapObjectByItem) hud.labelMake(textf("text_138", hud.nameItem(item)), 0);
            return 0;
        case ItemCategory::Trap:
            // A hero in a monster's form walks over traps.
            if (hero.monsterKind != 0) return 0;
            hud.dialogTopic = kTrapDodgeBonus;
            scene.trapStart(&hero, item, 0);
            if (!scene.attackPending) scene.gameWait(0);
            return 1;
        default: return kGoesOn;
    }
}

// Shop goods are taken only through the item menu; kGoesOn with shopPick set
// when that menu asked for them now.
int shopGoods(GameScene& scene, Hud& hud, const Enemy& hero, Item* item, bool& shopPick) {
    if (hero.monsterKind != 0 || hero.specialSeal != 0) return 0;
    if (scene.pendingFootMenu != 0) {
        scene.pendingFootMenu = 0;
        shopPick = true;
        return kGoesOn;
    }
    if (hud.setShopNoWindow != 0) {
        hud.soundEffect("se_closes_2.wav");
        hud.labelMake(textf("text_362", hud.nameItem(item), hud.shopItemPrice(item, false, false)), 0);
        return 0;
    }
    scene.waitHundredths = 3;
    scene.pendingFootMenu = 1;
    if (hud.dungeonId == 0 && hud.goldLabel) hud.goldLabel->setVisible(true);
    return 0;
}

// An arrow bundle joins a stack of its kind in the pouch, room or not.
bool mergesIntoStack(Hud& hud, Item* item) {
    if (item->itemCategory != ItemCategory::Arrow || item->isShopGoods) return false;
    Item* stack = hud.yaGattaiHantei(item);
    if (!stack) return false;
    const itemledger::Counts before = itemledger::countOf(*stack) + itemledger::countOf(*item);
    stack->quantity = std::min(kArrowCap, stack->quantity + item->quantity);
    hud.wandYaCount(stack);
    // The bundle goes; what the stack had no room for goes with it.
    itemledger::note(itemledger::Reason::Merge, item->itemId, itemledger::countOf(*stack) - before);
    return true;
}

// Gold walked over goes to the purse with a pop-up; in town the gold line shows the new sum.
void goldToPurse(GameScene& scene, Hud& hud, const Enemy& hero, const Item* item) {
    if (hud.inTown) {
        hud.townGold += item->plusValue;
        showTownGoldLine(hud);
    } else {
        hud.dungeonGold += item->plusValue;
    }
    scene.labelPopUp(stringf("+%d G", item->plusValue), hero.getPosition() + engine::Vec2(0, kPopupRise), kGoldPopup);
}

// Picked up with the right charm or on the right floor, the item is known at
// once, its curse and its mimic with it.
void identifyOnPickup(Hud& hud, Item* item) {
    const std::string oldName = hud.nameItem(item);
    item->identifyState = IdentifyState::Known;
    item->customLabel = 0;
    std::string curse;
    std::string mimic;
    if (item->curseState == RevealState::Hidden) {
        item->curseState = RevealState::Shown;
        curse = LocalizedString("word_211");
    }
    if (item->mimicState > RevealState::None) {
        item->mimicState = RevealState::Shown;
        mimic = LocalizedString("word_212");
    }
    hud.sikiBetu(item->itemId);
    hud.labelMake(textf("text_76", oldName, curse, mimic, hud.nameItem(item)), 0);
}

// The line told for what was taken; valuables tell their own.
void pickupMessage(Hud& hud, Item* item, bool toPurse) {
    const bool identifies = item->identifyState != IdentifyState::Known &&
                            (herorules::worn(hud.abilityFlags, kIdentifyOnPickup) || hud.floorEffects[0] != 0);
    if (identifies) {
        identifyOnPickup(hud, item);
    } else if (toPurse) {
        if (!hud.inTown) {
            hud.labelMake(textf("text_336", hud.nameItem(item), Hud::convertCommaSeparatedNumber(hud.dungeonGold)), 0);
        }
    } else {
        hud.labelMake(textf("text_8", hud.nameItem(item)), 0);
    }
}

// Taking the item: into a stack, the purse, the valuables or the pouch when
// it has room. 1 when taken.
int takeItem(GameScene& scene, Hud& hud, const Enemy& hero, Item* item, bool shopPick) {
    const int category = item->itemCategory;
    const bool fits = static_cast<int>(hud.pouch.size()) <= kPouchRoom || category == ItemCategory::Valuable;
    const bool merged = mergesIntoStack(hud, item);
    const bool toPurse = category == ItemCategory::Valuable && item->itemId == ItemId::Gold && !scene.pickUpByMenu;
    const bool valuable = category == ItemCategory::Valuable && item->itemId >= kFirstValuable &&
                          item->itemId <= kLastValuable;
    if (toPurse) {
        goldToPurse(scene, hud, hero, item);
    } else if (valuable) {
        scene.rareGet(item);
    }
    if (!fits && !merged) {
        hud.soundEffect("se_failed.wav");
        hud.labelMake(textf("text_7", hud.nameItem(item)), 0);
        return 0;
    }
    // The purse's gold and a valuable leave the item lists (a merged bundle is noted as it merges).
    if (toPurse) {
        itemledger::removed(itemledger::Reason::Pickup, *item);
        itemledger::gold(itemledger::Reason::Pickup, item->plusValue);
    } else if (valuable) {
        itemledger::removed(itemledger::Reason::Pickup, *item);
    }
    if (toPurse) {
        hud.soundEffect("se_coin.wav");
    } else if (!valuable) {
        hud.soundEffect("se_pickup.wav");
    }
    if (!merged && !toPurse && !valuable) hud.pouch.pushBack(item);
    if (!valuable) pickupMessage(hud, item, toPurse);
    takeOffFloor(hud, scene.mapLayer, item);
    if (shopPick) {
        showDungeonGoldLine(hud);
    } else {
        scene.waitHundredths = 5;
    }
    return 1;
}

}  // namespace

void GameScene::floorDashStop() {
    Hud& hud = *Hud::getInstance();
    const Enemy* hero = player;
    if (!hero || !mapLayer) return;
    const int ahead = mapLayer->collisionFloor(hero->tilePos + MapTile::flipAddPoint(hero->facing, 0));
    if (ahead == kIceFloor || ahead == kDamageFloor) hud.dashStopRequest = true;
    if (!hud.dashStopRequest && mapLayer->metaLayer &&
        mapLayer->metaLayer->getTileGIDAt(engine::Vec2(hero->tilePos.x, hero->tilePos.y)) != 0) {
        hud.dashStopRequest = true;
    }
}

int GameScene::playerFloor() {
    Hud& hud = *Hud::getInstance();
    Enemy* hero = player;
    if (!hero || !mapLayer) return 0;
    const int floor = mapLayer->collisionFloor(hero->tilePos);
    const int damage = herorules::floorDamage(hero->maxHitPoints);
    if (floor == kDamageFloor && !hero->canFly) {
        dashStop();
        hud.dashStopRequest = true;
        enemyDamage(hero, damage, kFloorDamageKind);
        hud.labelMake(textf("text_258", hero->unitName, damage), 0);
    }
    return floor;
}

int GameScene::playerFoot() {
    Hud& hud = *Hud::getInstance();
    Enemy* hero = player;
    if (!hero || hero->berserkTurns != 0) return 0;
    const TilePos tile = hero->tilePos;
    Item* item = itemUnderfoot(hud, mapLayer, tile);
    if (!item) {
        if (hud.inTown || hud.fixedMapType != 0) townFind(tile, true);
        return 0;
    }
    engine::RefPtr<Item> keep(item);
    const bool takingByCommand = hud.uiMode == UiMode::FootItemHandled;
    if (item->mimicState != RevealState::None && !takingByCommand && hud.markedMonsterKind != kNoMimicsKind) {
        itemToMimic(true, tile, item);
        return 0;
    }
    bool dashEndsHere = false;
    if (dashMode && !takingByCommand) {
        dashStop();
        hud.dashStopRequest = true;
        dashEndsHere = true;
    }
    if (const int decided = byCategory(*this, hud, *hero, item); decided != kGoesOn) return decided;
    bool shopPick = false;
    if (item->isShopGoods) {
        if (const int decided = shopGoods(*this, hud, *hero, item, shopPick); decided != kGoesOn) return decided;
    }
    if (dashEndsHere) {
        // He stands on the item without taking it.
        hud.labelMake(textf("text_9", hud.nameItem(item)), 0);
        return 0;
    }
    return takeItem(*this, hud, *hero, item, shopPick);
}

int GameScene::itemToMimic(bool lyingOnFloor, const TilePos& /*tile*/, Item* item) {
    Hud& hud = *Hud::getInstance();
    if (!item) return 1;
    engine::RefPtr<Item> keep(item);
    Enemy* hero = player;
    if (static_cast<int>(hud.floorMonsters.size()) <= kMaxActors && hero && mapLayer) {
        const TilePos cell = mapLayer->pointPutEnemy(hero->tilePos, nullptr);
        if (cell == TilePos() || !mapLayer->createEnemy(hud.typeMimic(), cell)) {
            hud.labelMake(LocalizedString("text_292"), 0);
        } else {
            Enemy* mimic = hud.floorMonsters.back();
            mimic->sleepTurns = 0;
            if (attackPending) {
                mimic->actionsLeft = 1;
            } else {
                mimic->actionsLeft = lyingOnFloor ? 2 : 1;
                hakkakuEnemy(mimic);
            }
            hud.soundEffect("se_smoke.wav");
            effectMake(3, mimic->getPosition(), 0, nullptr);
            hud.labelMake(textf("text_290", hud.nameItem(item)), 0);
        }
    } else {
        hud.labelMake(LocalizedString("text_292"), 0);
    }
    itemledger::removed(itemledger::Reason::Mimic, *item);
    if (lyingOnFloor) {
        waitHundredths = static_cast<int>(hud.baseWaitSeconds * 100 + 40);
        takeOffFloor(hud, mapLayer, item);
        return 1;
    }
    // Out of whichever list holds it, whatever page the item window shows; the
    // map loses its picture only when it lay on the floor, so an item still
    // lying under the hero keeps showing.
    const bool onFloor = hud.floorItems.contains(item);
    hud.itemRemoveHeld(item);
    if (onFloor) clearItemTiles(mapLayer, item->itemTilePos);
    return 1;
}

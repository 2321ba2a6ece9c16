// Blasts: the weapon's, the wand's and the exploding traps'. The 3 by 3 cells
// around the blast lose their items and objects (and, for the big blasts,
// their walls); then every unit caught there is hurt in turn, one at a time
// with a pause between, and the attack or the trap ends.

#include "items/blast_rules.h"

#include <algorithm>
#include <vector>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "items/effect_call.h"
#include "map/Coordinates.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"
#include "text/TextFormat.h"

namespace blastrules {

bool isBlast(int kind) { return kind == kSmallTrap || kind == kBigTrap || kind == kSmallShot || kind == kBigShot; }

// Size matters twice: a big blast also breaks walls, and it takes a friend down to 1 hit point
// instead of halving, or deals 999 instead of 100 to others.
bool isBig(int kind) { return kind == kBigTrap || kind == kBigShot; }

bool caught(TilePos centre, TilePos cell) {
    // The 0.1 makes the upper bound exclude the cell two steps away. With the centre at 5 the
    // range is 4 to 7: cells 4, 5 and 6 pass as 4.1, 5.1 and 6.1, while 7 fails as 7.1.
    const float x = cell.x + 0.1f;
    const float y = cell.y + 0.1f;
    return x >= centre.x - 1 && x <= centre.x + 2 && y >= centre.y - 1 && y <= centre.y + 2;
}

bool destroys(int itemCategory) { return itemCategory < 9 || itemCategory == 10; }

Smash smashes(int collision, int kind, bool inTown, int fixedMapType) {
    // Tested first, so in town or on a kFixedNoBreak map even a big blast leaves objects and walls
    // standing.
    if (inTown || fixedMapType == kFixedNoBreak) return Smash::Nothing;
    if (collision == kObject) return Smash::Object;
    if (collision == kWall && isBig(kind)) return Smash::Wall;
    return Smash::Nothing;
}

bool clearsFloor(int floorKind) { return floorKind == kIceFloor || floorKind == kDamageFloor; }

Hurt hurtBy(int kind, bool isFriend, bool isHero, int hitPoints, int monsterKind, int shieldPercent) {
    Hurt h;
    if (isFriend) {
        h.damage = isBig(kind) ? hitPoints - 1 : hitPoints / 2;
        if (isHero && shieldPercent != 0) {
            // The shield value divides the damage, in tenths: 20 halves it. A hero with 81 hit
            // points in a big blast would take 80, and with 20 takes 40. The zero test above keeps
            // this from dividing by zero.
            h.damage = static_cast<int>(h.damage / (shieldPercent / 10.0));
            h.shielded = true;
        }
        // A unit with 1 hit point takes nothing from either size of blast, and a count of 0 would
        // give -1 for a big one, which is raised to 0 here.
        if (h.damage < 1) h.damage = 0;
        return h;
    }
    h.damage = isBig(kind) ? 999 : 100;
    if (monsterKind == kBoss) h.damage = std::min(h.damage, kBossCap);
    return h;
}

}  // namespace blastrules

namespace {

constexpr int kPlainFloorBack = 62;
constexpr int kObjectTop = 235;
constexpr int kShieldSlot = 1;
constexpr int kFrozenMark = 20;
constexpr int kSleepMark = 17;
constexpr int kBlastDamageKind = 1;
constexpr int kVanishStyle = 99;

// Each colour row lies 16 gids further down, so hudColorRow 2 gives hudRoomGid - 32.
int roomColour(const MapTile& map) { return map.hudRoomGid - 16 * map.hudColorRow; }
int corridorColour(const MapTile& map) { return map.hudWayGid - 16 * map.hudColorRow; }

void setMinimap(MapTile& map, TilePos cell, int gid) {
    if (map.hudFrontLayer) map.hudFrontLayer->setTileGID(static_cast<uint32_t>(gid), maprules::layerCell(cell));
}

// The hero's own blast (his trap, throw, bomb, weapon or wand) puts the
// unpaid goods it destroys on his bill; a monster's does not.
void billGone(Hud& hud, Item& item) {
    bool unpaid = item.isShopGoods;
    // A pot counts as unpaid when anything in it is, even if the pot itself is not shop goods; the
    // price is then asked for the pot as a whole.
    for (const Item* inside : item.potContents) unpaid = unpaid || inside->isShopGoods;
    if (!unpaid) return;
    const int price = hud.shopItemPrice(&item, false, false);
    hud.shopDebt += price;
    itemledger::billed(item, price);
    itemeffect::showShopLine(hud);
}

void destroyItemsAround(MapTile* map, Hud& hud, TilePos centre, bool herosOwn) {
    // Items are gathered before any is removed, because erasing from floorItems while walking it
    // would upset the loop. The references also keep each item alive after it leaves its parent
    // and the list, as the ledger still reads it afterwards.
    std::vector<engine::RefPtr<Item>> gone;
    for (Item* item : hud.floorItems) {
        if (blastrules::caught(centre, item->itemTilePos) && blastrules::destroys(item->itemCategory)) gone.emplace_back(item);
    }
    for (const engine::RefPtr<Item>& item : gone) {
        if (map) {
            const engine::Vec2 v = maprules::layerCell(item->itemTilePos);
            if (map->hudItemLayer) map->hudItemLayer->removeTileAt(v);
            if (map->frontLayer) map->frontLayer->removeTileAt(v);
        }
        // A hidden item showed as a sprite of its own.
        if (item->getParent()) item->removeFromParent();
        if (herosOwn) billGone(hud, *item);
        hud.floorItems.eraseObject(item.get());
        itemledger::removed(itemledger::Reason::Blast, *item);
    }
}

// The cell's wall or object goes; a wall's ring is re-tiled around the gap.
void smashCell(MapTile& map, Hud& hud, TilePos cell, blastrules::Smash smash) {
    const engine::Vec2 v = maprules::layerCell(cell);
    if (map.overLayer) map.overLayer->removeTileAt(v);
    if (map.frontLayer) map.frontLayer->removeTileAt(v);
    if (map.metaLayer) map.metaLayer->removeTileAt(v);
    hud.changedCells.push_back(cell);
    map.removeAnimTile(cell);
    // An object leaves room floor behind and needs no re-tiling; only a broken wall goes on to the
    // edge work below.
    if (smash == blastrules::Smash::Object) {
        setMinimap(map, cell, roomColour(map));
        return;
    }
    map.mapTile8(engine::Rect(cell.x, cell.y, 1, 1));
    std::vector<std::pair<TilePos, bool>> retile;
    for (const TilePos& c : map.edgeQueue) {
        // Cells topped by kObjectTop keep their pictures. The rest are passed on with a flag
        // telling whether their front layer is empty.
        if (map.overLayer && map.overLayer->getTileGIDAt(maprules::layerCell(c)) == kObjectTop) continue;
        const bool backOnly = !map.frontLayer || map.frontLayer->getTileGIDAt(maprules::layerCell(c)) == 0;
        retile.emplace_back(c, backOnly);
    }
    // The queue is emptied once copied, so these cells are not handled again by the next wall
    // broken in the same blast.
    map.edgeQueue.clear();
    map.mapTileChangeIDs(retile, blastrules::kWall);
    setMinimap(map, cell, corridorColour(map));
    if (map.hudShowsTerrain && map.hudFrontLayer) map.hudFrontLayer->setTileVisible(v, true);
}

}  // namespace

void GameScene::weaponBlast(Item* shot) {
    if (!shot) {
        attackEnd();
        return;
    }
    blastArea(shot, shot->itemId);
}

// Runs in a fixed order: list the units caught, destroy the items, change the nine cells, then
// hand over to rangeDamage, which strikes the listed units one per call. With nobody caught,
// rangeDamage still ends the attack or trap, so it must be reached on every path.
void GameScene::blastArea(Item* item, int kind) {
    Hud& hud = *Hud::getInstance();
    const TilePos centre = item ? item->itemTilePos : impactTile;
    areaTargets.clear();
    for (const ActorHandle& a : actorsNow()) {
        if (const Enemy* unit = a; unit && blastrules::caught(centre, unit->tilePos)) areaTargets.push_back(a);
    }
    const Enemy* by = actingUnit;
    // A blast with no acting unit counts as the hero's own, so unpaid goods it destroys are
    // billed.
    destroyItemsAround(mapLayer, hud, centre, !by || player.names(by));
    for (int k = 0; k <= 8 && mapLayer; ++k) {
        MapTile& map = *mapLayer;
        const TilePos cell = centre + MapTile::flipAddPoint(k, 0);
        const int v = map.collisionMap(nullptr, cell, 0, false, true, false);
        // Floor is cleared before the smash, so where both apply to a broken wall the corridor
        // colour set by smashCell is the one left on the minimap.
        if (blastrules::clearsFloor(map.collisionFloor(cell))) {
            if (map.backLayer) map.backLayer->setTileGID(kPlainFloorBack, maprules::layerCell(cell));
            setMinimap(map, cell, roomColour(map));
            hud.changedCells.push_back(cell);
        }
        const blastrules::Smash smash = blastrules::smashes(v, kind, hud.inTown, hud.fixedMapType);
        if (smash != blastrules::Smash::Nothing) smashCell(map, hud, cell, smash);
        wanaCheck(cell, false, false);
    }
    rangeDamage(item, kind);
}

void GameScene::blastHit(Enemy* unit, int kind) {
    if (!unit) return;
    Hud& hud = *Hud::getInstance();
    const bool isHero = player.names(unit);
    // The shield is looked up under kSmallShot whatever the kind of blast, so one ability covers
    // all of them. Other units get 0, meaning no shield.
    const int shield = isHero ? hud.abilityPercent(kShieldSlot, blastrules::kSmallShot) : 0;
    const blastrules::Hurt hurt =
        blastrules::hurtBy(kind, unit->isFriend, isHero, unit->hitPoints, unit->monsterKind, shield);
    ActorHandle held(unit);
    enemyDamage(unit, hurt.damage, kBlastDamageKind);
    // Tested after enemyDamage, so this is the count the blast left. Survivors are woken and
    // thawed, with each turn counter zeroed before enemyNormal is called.
    if (unit->hitPoints != 0) {
        if (unit->frozenTurns != 0) {
            unit->frozenTurns = 0;
            enemyNormal(unit, kFrozenMark);
        }
        if (unit->sleepTurns != 0) {
            unit->sleepTurns = 0;
            enemyNormal(unit, kSleepMark);
        }
    } else {
        // Gone in the blast: no reward, no drop, no death picture.
        unit->expReward = 0;
        unit->dropChance = 0;
        unit->deathStyle = kVanishStyle;
        enemyStop(unit);
    }
    // The label shows the computed damage, not the hit points lost: an ordinary monster with 30
    // left is still reported as taking 999 from a big blast.
    if (hurt.shielded) {
        hud.labelMake(textf("text_259", unit->unitName, hurt.damage), 0);
    } else {
        hud.labelMake(textf("text_47", unit->unitName, hurt.damage), 0);
    }
}

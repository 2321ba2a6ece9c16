// Moving things without a walking step: a unit slid onto a cell, an item
// pulled to the hero's feet, and a unit knocked back cell by cell until
// something stops it, then judged on the ground it stopped on.

#include <string>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "combat/wand_rules.h"
#include "engine/Actions.h"
#include "engine/Sprite.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "map/Collision.h"
#include "map/Coordinates.h"
#include "map/MapTile.h"
#include "map/RoomRules.h"
#include "scene/GameScene.h"
#include "text/TextFormat.h"

namespace {

// The pulled item's flying sprite is enlarged by this, and kUnitOffset sets its landing point 16
// below the point where a unit on the same cell would be placed.
constexpr float kItemScale = 2.5f;
constexpr float kUnitOffset = 16.0f;
constexpr int kKnockMoveTag = 0x4b4d;  // the sprite's move of one knocked-back cell

// An accessory without a flag, or with an index past the end of the list, counts as not worn.
bool worn(const Hud& hud, int accessory) {
    const int flag = roomrules::abilityFlagIndex(accessory);
    return flag >= 0 && static_cast<size_t>(flag) < hud.abilityFlags.size() && hud.abilityFlags[static_cast<size_t>(flag)];
}

void clearEnemyMark(MapTile& map, TilePos cell) {
    if (map.hudEnemyLayer) map.hudEnemyLayer->removeTileAt(maprules::layerCell(cell));
}

}  // namespace

// Does two separate jobs. With a unit it starts a slide onto the cell and returns false straight
// away; without one it looks for an item on that cell and returns true only when the item has set
// out. False therefore does not mean that nothing happened.
bool GameScene::hikiyose(Enemy* unit, const TilePos& cell, bool ownTileOnly) {
    Hud& hud = *Hud::getInstance();
    if (!mapLayer) return false;
    if (unit) {
        hud.soundEffect("se_warp.wav");
        clearEnemyMark(*mapLayer, unit->tilePos);
        // The slide ends after this call has returned, so the callback holds a handle, which reads
        // null if the unit is gone by then.
        const ActorHandle pulled(unit);
        const TilePos to = cell;
        const engine::Vec2 target = mapLayer->tileCoordDecoord(to, false, true).toVec2();
        unit->runAction(engine::Sequence::create(engine::MoveTo::create(wandrules::kPullUnitSeconds, target),
                                                 engine::CallFunc::create([this, pulled, to] {
                                                     Enemy* u = pulled;
                                                     if (!u) return;
                                                     // The unit's own tilePos changes only here, on
                                                     // arrival; during the slide it still names the old
                                                     // cell, although the mark there is already cleared.
                                                     enemyRePos(u, to);
                                                     enemyStop(u);
                                                 })));
        return false;
    }
    if (!mapLayer->frontLayer || mapLayer->frontLayer->getTileGIDAt(maprules::layerCell(cell)) == 0) return false;
    const Enemy* hero = player;
    if (!hero) return false;
    // pointPut answers with x 0 when it has no cell to offer. The cell it finds may differ from
    // the hero's own, which ownTileOnly then refuses.
    const TilePos dest = mapLayer->pointPut(hero->tilePos, false, false, true);
    if (dest.x == 0) return false;
    if (ownTileOnly && dest != hero->tilePos) return false;
    Item* item = nullptr;
    for (Item* lying : hud.floorItems) {
        if (lying->itemTilePos == cell && wandrules::takesItem(lying->itemCategory, lying->itemId)) {
            item = lying;
            break;
        }
    }
    if (!item) return false;
    hud.soundEffect("se_thief.wav");
    engine::Sprite* flying = engine::Sprite::createWithSpriteFrameName(Item::groupFrameName(item->itemCategory));
    flying->setPosition(mapLayer->tileCoordDecoord(cell, false, false).toVec2());
    flying->setScale(kItemScale);
    flying->setAliased(true);
    mapLayer->addChild(flying, 0);
    // The tile leaves the map as the flight begins, but itemTilePos keeps the old cell until the
    // sprite lands.
    mapLayer->frontLayer->removeTileAt(maprules::layerCell(cell));
    if (mapLayer->hudItemLayer) mapLayer->hudItemLayer->removeTileAt(maprules::layerCell(cell));
    if (item->isHiddenOnMap) {
        item->removeFromParent();
        item->isHiddenOnMap = 0;
    }
    // Keeps the item alive during the flight, so the callback can still ask whether floorItems
    // contains it.
    const engine::RefPtr<Item> pulled(item);
    // The callback carries the layer as a plain pointer and touches it only after finding a
    // running scene and the item still on the floor.
    MapTile* map = mapLayer;
    const engine::Vec2 landing =
        mapLayer->tileCoordDecoord(dest, false, true).toVec2() + engine::Vec2(0, -kUnitOffset);
    flying->runAction(engine::Sequence::create(
        engine::MoveTo::create(wandrules::kPullItemSeconds, landing), engine::CallFunc::create([map, pulled, dest] {
            Hud& h = *Hud::getInstance();
            // Picked up or swept away meanwhile: nothing lands.
            if (GameScene::running() == nullptr || !h.floorItems.contains(pulled.get())) return;
            pulled->itemTilePos = dest;
            if (map->frontLayer) map->frontLayer->setTileGID(static_cast<uint32_t>(pulled->itemTileGid), maprules::layerCell(dest));
            if (map->hudItemLayer)
                map->hudItemLayer->setTileGID(static_cast<uint32_t>(MapTile::hudTile(pulled->itemTileGid)), maprules::layerCell(dest));
        }),
        engine::RemoveSelf::create(true)));
    // Judged at once rather than on landing: shop goods pulled while the current room is not the
    // shop's.
    if (item->isShopGoods && hud.currentRoom != hud.shopRoom) mapLayer->dorobou();
    return true;
}

// Each call handles one cell. If the way is free it starts the move and schedules itself again
// with the same direction and the raised count; otherwise it judges the ground where the unit
// stopped. Cells flown over on the way are not judged.
void GameScene::enemyHukitoba(Enemy* unit, int stepsTaken, int direction) {
    Hud& hud = *Hud::getInstance();
    // The turn must still go on when there is nobody to move.
    if (!unit || !mapLayer) {
        after("turnNext", hud.baseWaitSeconds, [this] { turnNext(); });
        return;
    }
    // Counted before the test, so a first call with 0 asks knockGoesOn about 1.
    ++stepsTaken;
    const TilePos next = unit->tilePos + MapTile::flipAddPoint(direction, 0);
    bool blocked = mapLayer->collisionMap(unit, unit->tilePos, direction, true, true, false) != 0;
    // Only actors with hit points left block the way; one at zero is flown through.
    for (const ActorHandle& h : actorsNow()) {
        const Enemy* other = h;
        if (other && other->hitPoints != 0 && other->tilePos == next) blocked = true;
    }
    const Enemy* hero = player;
    const double distance = hero ? wandrules::tileDistance(unit->tilePos, hero->tilePos) : 0.0;
    const float seconds = wandrules::knockStepSeconds(distance);
    if (!blocked && wandrules::knockGoesOn(stepsTaken)) {
        clearEnemyMark(*mapLayer, unit->tilePos);
        engine::Action* move = engine::MoveTo::create(seconds, mapLayer->tileCoordDecoord(next, false, true).toVec2());
        move->setTag(kKnockMoveTag);
        unit->runAction(move);
        const ActorHandle flying(unit);
        after("enemyHukitoba", seconds, [this, flying, next, stepsTaken, direction] {
            Enemy* u = flying;
            if (!u) {
                // No further call of this chain would follow, so the turn is passed on here.
                turnNext();
                return;
            }
            // The move may still owe its last frame when this call comes first;
            // left running it would carry the sprite on past the cell.
            u->stopActionByTag(kKnockMoveTag);
            // The new cell must be stored before the next call, which works out its next cell from
            // tilePos.
            enemyRePos(u, next);
            enemyHukitoba(u, stepsTaken, direction);
        });
        return;
    }
    const bool isPlayer = player.names(unit);
    if (isPlayer) {
        unit->stepFlag = false;
        enemyRePos(unit, unit->tilePos);
    }
    wandrules::Mover mover;
    mover.isPlayer = isPlayer;
    mover.canFly = unit->canFly;
    mover.canSwim = unit->canSwim;
    mover.passWalls = unit->passWalls != 0;
    // The two accessories help only the hero; other units depend on flying, swimming or passing
    // walls.
    mover.crossesRivers = isPlayer && worn(hud, 1713);
    mover.crossesFalls = isPlayer && worn(hud, 1728);
    const int terrain = maprules::gidAt(mapLayer->metaLayer, unit->tilePos);
    if (wandrules::staysOn(terrain, mover)) {
        after("turnNext", hud.baseWaitSeconds, [this] { turnNext(); });
        return;
    }
    // The ground cannot hold the unit. The hero is sent off through a warp trap, anyone else
    // through the effect of a warp item made for this one use.
    enemyStop(unit);
    if (isPlayer) {
        hud.labelMake(textf("text_29", unit->unitName), 0);
        trapStart2(unit, nullptr, 2, wandrules::kWarpTrap, 0.0f);
        return;
    }
    engine::RefPtr<Item> warp(Item::createItem(wandrules::kWarp, engine::Vec2()));
    // A carrier of the effect only: the effect's end must release it, not look for it in a list.
    warp->isTemporaryItem = true;
    itemKouka(unit, warp, false);
}

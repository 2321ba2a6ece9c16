// A throw's flight, one cell a step, whoever throws: the hit on the first unit
// met (every unit on the line for a piercing item, at the border), the drop
// after an obstacle or ten cells, and the item lost with nowhere to land.

#include <cmath>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Actions.h"
#include "engine/Sprite.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "items/effect_call.h"
#include "items/throw_end.h"
#include "items/throw_rules.h"
#include "map/Coordinates.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

using throwrules::StepEnd;

constexpr int kThrowMark = 29;
constexpr int kThrowZ = 5;
constexpr float kThrowScale = 2.5f;
constexpr float kFirstStepFade = 0.06f;
constexpr int kBreakEffect = 1;
constexpr float kUnbrokenPotJump = 0.2f;

// Straight-line distance, so a diagonal neighbour is about 1.41 away and an offset of 3 by 4 cells
// gives 5. The range limits compared with it are therefore circles round the hero, not squares.
double cellsApart(TilePos a, TilePos b) {
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// A flight that comes down: on a free cell near where the item was, or lost.
void drop(GameScene& scene, Item& item, PixelPos from, float seconds) {
    // The old cell is saved before both positions are reset, because the search for a landing cell
    // starts from it. The start pixel comes in by value, so throwHuriwake can pass the item's own
    // flightPos and it outlives the reset.
    const TilePos was = item.itemTilePos;
    item.flightPos = PixelPos();
    item.itemTilePos = TilePos();
    MapTile& map = *scene.mapLayer;
    const TilePos cell = map.pointPut(was, false, false, true);
    // A default TilePos is the search's answer for no cell found. The item is then lost through
    // remove10Masu, which also bills it and lets the turn go on.
    if (cell == TilePos()) {
        scene.remove10Masu(&item);
        return;
    }
    scene.itemJump(&item, from, map.tileCoordDecoord(cell, false, false), false, true, seconds);
}

// A piercing item at the border hits everybody it passed.
void border(GameScene& scene, Item& item) {
    // Only hitsAUnit fills areaTargets, one entry for each unit passed, so an empty list means the
    // item met nobody and is lost like any other.
    if (scene.areaTargets.empty()) {
        scene.remove10Masu(&item);
        return;
    }
    // The thrower's action is spent before the damage. Zeroing attackKind first records that, so a
    // later flightEnds takes its turnNext branch instead of spending a second action.
    if (scene.attackKind != 0) {
        scene.attackKind = 0;
        itemeffect::spendAction(scene.actingUnit);
    }
    scene.rangeDamage(&item, item.itemId);
}

void announce(GameScene& scene, Enemy& thrower, Item& item) {
    Hud& hud = *Hud::getInstance();
    // A cannon shot leaves before the reset at the end, so its count climbs from -99. While it is
    // below zero hitRoll makes the shot a sure hit, and the range limit of 11 is reached only on
    // step 110.
    if (item.flightSteps == throwrules::kCannonShot) {
        hud.labelMake(textf("text_329", hud.nameItem(&item)), 0);
        return;
    }
    if (item.itemCategory == ItemCategory::Arrow) {
        if (!scene.player.names(&thrower)) hud.labelMake(textf("text_210", thrower.unitName, item.itemName), 0);
        hud.soundEffect("se_throw.wav");
    } else {
        if (item.isEquipped) hud.itemReEquip(&item);
        hud.soundEffect("se_throw_item.wav");
        hud.labelMake(textf("text_33", hud.nameItem(&item)), 0);
    }
    // The count may be left over from an earlier throw. From 0 the first step counts as 1, which
    // enemyThrow and the range limit rely on.
    item.flightSteps = 0;
}

// Prepares the state that later steps read: thrower, target, units passed, position and direction.
// The direction is copied to the item, so the thrower turning round in mid-flight does not bend
// the path.
void startFlight(GameScene& scene, Hud& hud, Enemy& thrower, Item& item, bool fromFeet) {
    MapTile& map = *scene.mapLayer;
    if (scene.attackKind != 0) map.enemyStatusEffect(&thrower, kThrowMark);
    scene.actingUnit = &thrower;
    scene.actionTarget.reset();
    // Units noted by an earlier piercing throw must go, or border would count them as passed by
    // this one.
    scene.areaTargets.clear();
    announce(scene, thrower, item);
    item.flightPos = PixelPos(thrower.getPosition() + engine::Vec2(0, -16));
    item.itemTilePos = thrower.tilePos;
    item.flightDir = thrower.facing;
    // The item was lying under the thrower, so its tile is taken off both layers. The lookup works
    // because itemTilePos has just been set to the thrower's cell.
    if (hud.itemListPage == 3 && fromFeet) {
        const engine::Vec2 at = maprules::layerCell(item.itemTilePos);
        if (map.frontLayer) map.frontLayer->removeTileAt(at);
        if (map.hudItemLayer) map.hudItemLayer->removeTileAt(at);
    }
    if (item.itemCategory == ItemCategory::Pot) {
        for (Item* inside : item.potContents) {
            if (inside->isEquipped) hud.itemReEquip(inside);
        }
    }
}

// The first unit on the item's cell stops it (a piercing item only notes it);
// true when the flight has ended on one.
bool hitsAUnit(GameScene& scene, const ActorHandle& by, Item& item) {
    // The thrower has to be skipped because the flight begins on his own cell. Handles that give
    // null and units with no hit points left are passed over too.
    for (const ActorHandle& h : scene.actorsNow()) {
        Enemy* unit = h;
        if (!unit || unit->hitPoints == 0 || by.names(unit) || unit->tilePos != item.itemTilePos) continue;
        scene.flipsetTarget(by, unit);
        // A piercing item never ends its flight here: the loop runs on, so several units on one
        // cell are all noted, and the answer is false.
        if (item.isPiercing != 0) {
            scene.areaTargets.push_back(h);
            continue;
        }
        if (item.itemCategory == ItemCategory::Pot) item.flightDir = 0;
        item.itemTilePos = unit->tilePos;
        item.flightPos = PixelPos(unit->getPosition());
        // Both are set before the call because throwHuriwake reads the target and throwDamage
        // reads the thrower from the scene, not from arguments.
        scene.actingUnit = by;
        scene.actionTarget = h;
        scene.throwHuriwake(&item);
        return true;
    }
    return false;
}

// Makes a new sprite for one animated step; the step's callback in enemyThrow removes it again. An
// arrow shows its own frame turned by the thrower's facing, 45 degrees for each value above 1, so
// facing 3 gives 90. Other items share their category's frame unturned.
engine::Sprite* flightPicture(GameScene& scene, const Enemy& thrower, const Item& item, bool first) {
    const bool arrow = item.itemCategory == ItemCategory::Arrow;
    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(
        arrow ? Item::itemFrameName(item.itemId) : Item::groupFrameName(item.itemCategory));
    if (arrow) picture->setRotation(static_cast<float>((thrower.facing - 1) * 45));
    picture->setPosition(item.flightPos.toVec2());
    picture->setScale(kThrowScale);
    picture->setAliased(true);
    scene.mapLayer->addChild(picture, kThrowZ);
    if (arrow && first) {
        picture->setOpacity(0);
        picture->runAction(engine::FadeIn::create(kFirstStepFade));
    }
    return picture;
}

// Where an animated step comes to: the next cell, an obstacle or the range's end.
void stepArrives(GameScene& scene, const ActorHandle& by, Item& item, TilePos next, PixelPos nextPixel) {
    const int answer = scene.mapLayer->collisionMap(nullptr, next, 0, false, true, false);
    const StepEnd end = throwrules::afterStep(answer, item.isPiercing != 0, item.itemCategory, item.flightSteps);
    switch (end) {
    case StepEnd::Border: border(scene, item); return;
    case StepEnd::BreakOnObstacle:
        // Only the picture position moves onto the obstacle, where the break is shown. itemTilePos
        // stays on the last cell the item could enter.
        item.flightPos = nextPixel;
        scene.actionTarget.reset();
        scene.throwHuriwake(&item);
        return;
    case StepEnd::DropAfterObstacle:
    // The jump starts at the pixel the picture reached, while the landing cell is searched from
    // itemTilePos, one cell back. At step 11 that is the tenth cell from the thrower.
    case StepEnd::DropAfterRange: drop(scene, item, nextPixel, throwrules::dropSeconds(end)); return;
    case StepEnd::FlyOn: break;
    }
    // The item advances only when it flies on. The next enemyThrow call then tests this new cell
    // for units before moving further.
    item.itemTilePos = next;
    item.flightPos = nextPixel;
    scene.enemyThrow(by, &item, false);
}

}  // namespace

void throwend::letGo(Hud& hud, Item& item, itemledger::Reason why) {
    // The reference keeps the item alive while its parent or its lists give it up, since it is
    // still used for the ledger afterwards.
    engine::RefPtr<Item> keep(&item);
    if (item.isTemporaryItem) {
        if (item.getParent()) item.removeFromParent();
        return;
    }
    // Whether it was held must be asked before the removal, when the answer is still yes. A second
    // look afterwards catches an item that itemRemove left in some place.
    const bool held = itemeffect::inAPlace(hud, item);
    hud.itemRemove(&item);
    if (itemeffect::inAPlace(hud, item)) hud.itemRemoveHeld(&item);
    if (held) itemledger::removed(why, item);
}

void throwend::bill(Hud& hud, Item& item, int price) {
    if (!item.isShopGoods) return;
    hud.shopDebt += price;
    if (itemeffect::inAPlace(hud, item)) {
        itemledger::billed(item, price);
        return;
    }
    // No list holds this copy, so its mark is cleared here. What a pot holds loses the mark too,
    // so a later bill for one of those items returns at the first test.
    item.isShopGoods = false;
    for (Item* inside : item.potContents) inside->isShopGoods = false;
    itemledger::debt(itemledger::Reason::Bill, price);
}

void throwend::flightEnds(GameScene& scene) {
    if (scene.attackKind != 0) {
        scene.attackKind = 0;
        itemeffect::spendAction(scene.actingUnit);
        scene.attackEnd();
        return;
    }
    scene.turnNext();
}

void GameScene::enemyThrow(Enemy* thrower, Item* item, bool fromFeet) {
    Hud& hud = *Hud::getInstance();
    engine::RefPtr<Item> keep(item);
    if (!item || !mapLayer) return;
    if (!thrower) {
        remove10Masu(item);
        return;
    }
    // An x of 0 means the flight has not begun. Calls from stepArrives bring a real position and
    // skip the start, so the throw is announced once.
    if (item->flightPos.x == 0) startFlight(*this, hud, *thrower, *item, fromFeet);
    const ActorHandle by(thrower);
    for (;;) {
        item->flightSteps += 1;
        if (!throwrules::canFly(item->itemCategory)) {
            turnNext();
            return;
        }
        const TilePos here = mapLayer->tileCoordDecoord(item->flightPos, false, false);
        const TilePos next = here + MapTile::flipAddPoint(item->flightDir, 0);
        const PixelPos nextPixel = mapLayer->tileCoordDecoord(next, false, false);
        // The cell the item is on is tested before it moves, so a unit is hit only after the
        // picture has arrived there.
        if (hitsAUnit(*this, by, *item)) return;
        const Enemy* hero = player;
        const double distance = hero ? cellsApart(hero->tilePos, item->itemTilePos) : 0.0;
        // More than six cells from the hero a piercing item moves on without sprite or timer,
        // looping until it meets the border or is back within range. Without a hero the distance
        // is 0 and the step is animated.
        if (item->isPiercing != 0 && distance > throwrules::kPiercingAtOnceRange) {
            if (mapLayer->collisionMap(nullptr, next, 0, false, true, false) == throwrules::kBorder) {
                border(*this, *item);
                return;
            }
            item->itemTilePos = next;
            item->flightPos = nextPixel;
            continue;
        }
        const bool first = item->flightSteps == 1;
        engine::Sprite* picture = flightPicture(*this, *thrower, *item, first);
        const float seconds = first ? throwrules::firstStepSeconds(hud.baseWaitSeconds)
                                    : throwrules::laterStepSeconds(hud.baseWaitSeconds, distance);
        picture->runAction(engine::MoveTo::create(seconds, nextPixel.toVec2()));
        const engine::RefPtr<engine::Sprite> shown(picture);
        // Runs when the move is over. It holds counted references to the item and the sprite, and
        // a handle to the thrower instead of the raw pointer, because this call has long returned
        // by then.
        after("enemyThrow", seconds, [this, by, keep, shown, next, nextPixel] {
            shown->removeFromParent();
            stepArrives(*this, by, *keep, next, nextPixel);
        });
        return;
    }
}

void GameScene::throwHuriwake(Item* item) {
    Hud& hud = *Hud::getInstance();
    engine::RefPtr<Item> keep(item);
    if (!item) return;
    Enemy* target = actionTarget;
    const throwrules::Reach reach = throwrules::reach(item->itemCategory, item->itemPower);
    // Pots are settled before the target is looked at, because they break or land just the same
    // when they meet an obstacle and there is no target.
    if (reach == throwrules::Reach::Pot) {
        if (throwrules::potEnd(item->itemId, item->isStarred) == throwrules::PotEnd::Unbreakable) {
            const TilePos cell = mapLayer->pointPut(item->itemTilePos, false, false, true);
            if (cell == TilePos()) {
                remove10Masu(item);
                return;
            }
            hud.labelMake(textf("text_187", hud.nameItem(item)), 0);
            itemJump(item, item->flightPos, mapLayer->tileCoordDecoord(cell, false, false), false, true,
                     kUnbrokenPotJump);
            return;
        }
        hud.labelMake(textf("text_46", hud.nameItem(item)), 0);
        item->setVisible(false);
        effectMake(kBreakEffect, item->flightPos.toVec2(), 0, nullptr);
        itemTuboWare(item, false);
        return;
    }
    if (!target || reach == throwrules::Reach::Nothing) {
        // Nothing to act on: the item comes down where it is.
        drop(*this, *item, item->flightPos, 0.0f);
        return;
    }
    if (reach == throwrules::Reach::Effect) {
        itemKouka(target, item, false);
        return;
    }
    throwDamage(item);
}

// Loses the item for good. The bill must come before letGo, because billing asks whether the item
// is still held and letGo takes it out of its place.
void GameScene::remove10Masu(Item* item) {
    if (!item) return;
    Hud& hud = *Hud::getInstance();
    engine::RefPtr<Item> keep(item);
    hud.labelMake(textf("text_26", hud.nameItem(item)), 0);
    // Unpaid goods the hero's hands let go of for good are his to pay.
    if (item->isShopGoods) throwend::bill(hud, *item, hud.shopItemPrice(item, false, false));
    throwend::letGo(hud, *item, itemledger::Reason::Lost);
    throwend::flightEnds(*this);
}

// The pots whose use has an effect of their own: the healing pot makes the
// hero whole while it has charges, the suction pot pulls the first item in
// its line of sight into itself. (The monster pot summons as the summoning
// scrolls do.) The common end takes a charge off either after every use.

#include <string>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Actions.h"
#include "engine/Sprite.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "items/effect_call.h"
#include "map/Collision.h"
#include "map/Coordinates.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace itemeffect {

namespace {

constexpr int kHealingPot = 2009;
constexpr int kGold = 2300;
constexpr int kHealPopUp = 8;
constexpr int kReach = 10;
constexpr int kFall = 254;
constexpr int kRiver = 255;
constexpr int kBorder = 1;
constexpr float kPullSeconds = 0.3f;
constexpr float kPictureScale = 2.5f;
constexpr int kPictureZ = 10;
const engine::Vec2 kPopUpLift(0, 50);
const engine::Vec2 kIntoThePot(0, -16);

Ending heal(Call& c) {
    if (c.item.quantity == 0) {
        say(c, LocalizedString("text_98"));
        return Ending::Common;
    }
    // The hero is made whole whoever the pot reached.
    if (Enemy* hero = c.scene.player) hero->hitPoints = hero->maxHitPoints;
    say(c, LocalizedString("text_97"));
    c.hud.refleshHud(0);
    c.hud.soundEffect("se_life_up.wav");
    c.scene.labelPopUp(std::to_string(c.unit.maxHitPoints), c.unit.getPosition() + kPopUpLift, kHealPopUp);
    return Ending::Common;
}

// Items fly over falls and rivers; anything else that blocks ends the look.
bool linePasses(int ground) { return ground == 0 || ground == kFall || ground == kRiver; }
bool pullable(const Item& item) { return item.itemCategory <= ItemCategory::Arrow || item.itemId == kGold; }

Item* firstPullable(Hud& hud, MapTile& m, TilePos cell) {
    if (maprules::gidAt(m.frontLayer, cell) == 0) return nullptr;
    for (Item* item : hud.floorItems) {
        if (item->itemTilePos == cell && pullable(*item)) return item;
    }
    return nullptr;
}

void flyIntoThePot(Call& c, MapTile& m, const Item& item, TilePos cell) {
    engine::Sprite* picture =
        engine::Sprite::createWithSpriteFrameName(stringf("group_%d.png", item.itemCategory));
    picture->setScale(kPictureScale);
    picture->setAliased(true);
    picture->setPosition(m.tileCoordDecoord(cell, false, false).toVec2());
    m.addChild(picture, kPictureZ);
    // Only a picture: the turn does not wait for it.
    picture->runAction(engine::Sequence::create(
        engine::MoveTo::create(kPullSeconds, c.unit.getPosition() + kIntoThePot),
        engine::CallFunc::create([] { Hud::getInstance()->soundEffect("se_pickup.wav"); }),
        engine::RemoveSelf::create(true)));
}

void pullIn(Call& c, MapTile& m, Item& item, TilePos cell) {
    const engine::RefPtr<Item> keep(&item);
    Item& pot = c.item;
    item.containerIndex = -1;
    item.itemTilePos = pot.itemTilePos;
    pot.potContents.pushBack(&item);
    flyIntoThePot(c, m, item, cell);
    say(c, textf("text_100", c.hud.nameItem(&pot), c.hud.nameItem(&item)));
    const engine::Vec2 at = maprules::layerCell(cell);
    if (m.frontLayer) m.frontLayer->removeTileAt(at);
    if (m.hudItemLayer) m.hudItemLayer->removeTileAt(at);
    if (item.isHiddenOnMap) item.removeFromParent();
    c.hud.floorItems.eraseObject(&item);
    itemledger::note(itemledger::Reason::Pickup, item.itemId, {});
    // Unpaid goods pulled in from outside the shop are stolen.
    if (item.isShopGoods && c.hud.currentRoom != c.hud.shopRoom) m.dorobou();
}

Ending suction(Call& c) {
    Item& pot = c.item;
    if (pot.quantity - pot.usedCount < 1) {
        // The common end takes it back: the pot is as it was.
        pot.quantity += 1;
        say(c, LocalizedString("text_98"));
        return Ending::Common;
    }
    MapTile* m = c.scene.mapLayer;
    bool taken = false;
    TilePos cell = c.unit.tilePos;
    for (int step = 0; m && step < kReach && !taken; ++step) {
        cell = cell + MapTile::flipAddPoint(c.unit.facing, 0);
        const int ground = m->collisionMap(nullptr, cell, 0, false, false, true);
        if (ground == kBorder || !linePasses(ground)) break;
        if (Item* item = firstPullable(c.hud, *m, cell)) {
            pullIn(c, *m, *item, cell);
            taken = true;
        }
    }
    c.hud.soundEffect("se_suikomu.wav");
    if (taken) {
        pot.quantity += 1;
        // One more inside than before the pull (naming the pot recounts it already).
        pot.usedCount = static_cast<int32_t>(pot.potContents.size());
    } else {
        say(c, LocalizedString("text_101"));
    }
    return Ending::Common;
}

}  // namespace

Ending usedPot(Call& c) { return c.item.itemId == kHealingPot ? heal(c) : suction(c); }

}  // namespace itemeffect

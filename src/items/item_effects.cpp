// The one place where an item kind acts on a unit: the hero fed by a herb and
// a sleeper woken first, the handler of the kind, then the common end that
// ends the thrower's attack, disposes of the item and hands the turn on.
// Every effect leaves exactly one continuation: the common end's, a handler's
// own, or with fromCombat the caller's.

#include <iterator>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "combat/combat_rules.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "items/effect_call.h"
#include "map/Coordinates.h"
#include "map/MapTile.h"
#include "scene/EffectId.h"
#include "scene/GameScene.h"

namespace itemeffect {

namespace {

constexpr int kHerbFeeds = 50;
constexpr int kNoFeedSlot = 2;  // a bolt's copy of a herb carries 1 here
constexpr int kSleepMark = 17;
constexpr int kFloorPage = 3;
constexpr int kSummoningPot = 2014;
constexpr int kAttackEndsSoon = -16;

Ending nothingHappened(Call& c) {
    c.scene.failedMessage();
    return Ending::Common;
}

struct HandlerRow {
    Handler handler;
    HandlerFn run;
};
// In the order of Handler, one row each.
constexpr HandlerRow kHandlers[] = {
    {Handler::Nothing, nothingHappened},
    {Handler::Food, food},
    {Handler::HealingHerb, healingHerb},
    {Handler::StrengthHerb, strengthHerb},
    {Handler::DefenceHerb, defenceHerb},
    {Handler::RestoringHerb, restoringHerb},
    {Handler::LevelUpHerb, levelUpHerb},
    {Handler::LevelDownHerb, levelDownHerb},
    {Handler::Invisibility, invisibility},
    {Handler::LifeHerb, lifeHerb},
    {Handler::CalmingHerb, calmingHerb},
    {Handler::FullnessHerb, fullnessHerb},
    {Handler::StatPoison, statPoison},
    {Handler::StrengthPoison, strengthPoison},
    {Handler::DefencePoison, defencePoison},
    {Handler::Boost, boostHerb},
    {Handler::Freeze, freeze},
    {Handler::Seal, seal},
    {Handler::Sleep, sleep},
    {Handler::Confusion, confusion},
    {Handler::Weakness, weakness},
    {Handler::SpeedUp, speedUp},
    {Handler::Slowing, slowing},
    {Handler::Blindness, blindness},
    {Handler::Decoy, decoy},
    {Handler::Berserk, berserk},
    {Handler::Paralysis, paralysis},
    {Handler::ReaderScroll, readerScroll},
    {Handler::FloorScroll, floorScroll},
    {Handler::Warp, warp},
    {Handler::Bolt, bolt},
    {Handler::UsedPot, usedPot},
};
constexpr bool inHandlerOrder() {
    for (size_t i = 0; i < std::size(kHandlers); ++i) {
        if (static_cast<size_t>(kHandlers[i].handler) != i) return false;
    }
    return std::size(kHandlers) == static_cast<size_t>(Handler::UsedPot) + 1;
}
static_assert(inHandlerOrder(), "one handler row per Handler, in its order");

HandlerFn handlerOf(int itemId) { return kHandlers[static_cast<size_t>(handlerFor(itemId))].run; }

bool inList(const engine::RefVector<Item>& list, const Item& item) {
    for (const Item* it : list) {
        if (it == &item) return true;
        for (const Item* inside : it->potContents) {
            if (inside == &item) return true;
        }
    }
    return false;
}

// A herb reaching the hero feeds him, unless it is a bolt's copy; every herb
// leaves him no fuller than his maximum. Any effect wakes a sleeper.
void prologue(Call& c) {
    if (c.onHero()) {
        Enemy& hero = c.unit;
        if (c.item.itemCategory == ItemCategory::Herb) {
            if (c.usedOrThrown && c.item.abilitySlots[kNoFeedSlot] == 0) hero.satiety += kHerbFeeds;
            if (hero.satiety > hero.maxSatiety) hero.satiety = hero.maxSatiety;
        }
        c.scene.playerSpUpdate(1);
    }
    if (c.unit.sleepTurns != 0) {
        c.unit.sleepTurns = 0;
        c.scene.enemyNormal(&c.unit, kSleepMark);
    }
}

// Ends the thrower's attack when a monster threw or struck; false when the
// turn is then the attack's to go on with.
bool endTheThrow(Call& c) {
    if (c.usedByPlayer) return true;
    if (c.monsterThrowHitOther) {
        c.unit.hitTimer = kAttackEndsSoon;
        return false;
    }
    Enemy* acting = c.scene.actingUnit;
    if (acting && !c.scene.player.names(acting)) {
        c.scene.attackEnd();
        return false;
    }
    return true;
}

void continueAfter(GameScene& scene, float seconds) {
    scene.after("turnNext", seconds, [&scene] {
        Hud::getInstance()->oneShotFlag = 1;
        scene.turnNext();
    });
}

void commonEnd(Call& c, Ending ending) {
    if (c.fromCombat) return;
    // A handler that took the continuation also ends the thrower's attack
    // its own way: the common end leaves the turn alone.
    const bool continueTurn = ending == Ending::Common && endTheThrow(c);
    if (!continueTurn) c.hud.dialogValue = 1;
    dispose(c);
    if (continueTurn) continueAfter(c.scene, c.endDelay);
}

// An item whose unit has left the floor: nothing to act on, only the end.
void unitGone(GameScene& scene, Hud& hud, Item& item, bool usedByPlayer, bool fromCombat) {
    if (fromCombat) return;
    dispose(scene, hud, item, usedByPlayer);
    continueAfter(scene, hud.baseWaitSeconds / 2);
}

}  // namespace

bool inAPlace(const Hud& hud, const Item& item) {
    return inList(hud.pouch, item) || inList(hud.floorItems, item);
}

bool Call::onHero() const { return scene.player.names(&unit); }

bool Call::boost() const { return hud.boostTurns > 0; }

const std::string& Call::name() const { return unit.unitName; }

bool heroGuarded(Hud& hud, int wand, int accessory) {
    if (wand != 0 && hud.abilityPercent(1, wand) != 0) return true;
    return accessory != 0 && hud.abilityFlags[combat::accessoryFlag(accessory)];
}

Ending resist(Call& c, int tint, const std::string& message) {
    c.scene.effectMake(EffectId::Resisted, c.unit.getPosition(), tint, nullptr);
    c.hud.labelMake(message, 0);
    return Ending::Common;
}

void say(Call& c, const std::string& text) { c.hud.labelMake(text, 0); }

void mark(Call& c, int statusMark) {
    if (c.scene.mapLayer) c.scene.mapLayer->enemyStatusEffect(&c.unit, statusMark);
}

void dispose(Call& c) { dispose(c.scene, c.hud, c.item, c.usedByPlayer); }

void dispose(GameScene& scene, Hud& hud, Item& item, bool usedByPlayer) {
    engine::RefPtr<Item> keep(&item);
    if (item.isTemporaryItem) {
        // Whoever made it keeps it only while a call still needs it.
        item.removeFromParent();
        return;
    }
    if (item.itemCategory == ItemCategory::Trap) return;
    if (item.itemCategory == ItemCategory::Pot && item.itemId != kSummoningPot) {
        if (item.quantity > 0) item.quantity -= 1;
        return;
    }
    // An item thrown from under the hero took its tile with it when it flew;
    // its cell is now where it struck, and the tile there is another's.
    const bool stillLying = item.flightPos.x == 0;
    if (hud.itemListPage == kFloorPage && stillLying && scene.mapLayer) {
        const engine::Vec2 cell = maprules::layerCell(item.itemTilePos);
        if (scene.mapLayer->frontLayer) scene.mapLayer->frontLayer->removeTileAt(cell);
        if (scene.mapLayer->hudItemLayer) scene.mapLayer->hudItemLayer->removeTileAt(cell);
    }
    const bool wasHeld = inAPlace(hud, item);
    hud.itemRemove(&item);
    if (wasHeld && !inAPlace(hud, item))
        itemledger::removed(usedByPlayer ? itemledger::Reason::Use : itemledger::Reason::Hit, item);
}

}  // namespace itemeffect

void GameScene::itemKouka2(Enemy* unit, Item* item, bool monsterThrowHitOther, bool usedOrThrown,
                           bool usedByPlayer, bool fromCombat) {
    if (!item) return;
    Hud& hud = *Hud::getInstance();
    const engine::RefPtr<Item> keepItem(item);
    if (!unit) {
        itemeffect::unitGone(*this, hud, *item, usedByPlayer, fromCombat);
        return;
    }
    const engine::RefPtr<Enemy> keepUnit(unit);
    itemeffect::Call call{*this,        hud,          *unit,      *item, monsterThrowHitOther,
                          usedOrThrown, usedByPlayer, fromCombat, hud.baseWaitSeconds / 2};
    itemeffect::prologue(call);
    const itemeffect::Ending ending = itemeffect::handlerOf(item->itemId)(call);
    if (ending == itemeffect::Ending::Finished) return;
    itemeffect::commonEnd(call, ending);
}

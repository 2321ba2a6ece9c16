// A thrown item that hurts the unit it reached: the hit roll, the damage with
// the rules of gold, element wands, the instant-death wand and shields, the
// strength-draining arrow, the bill of unpaid goods and the item used up.

#include <algorithm>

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
#include "platform/Random.h"
#include "scene/GameScene.h"
#include "scene/HeroRules.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

constexpr int kShieldSlot = 1;
constexpr int kBreaksShield = 1439;
constexpr int kRegainsHp = 1438;
constexpr int kDrainGuard1 = 1424;
constexpr int kDrainGuard2 = 1612;
constexpr int kDrainGuardCharm = 1717;
constexpr int kSureHitCharm = 1709;
constexpr int kEvasionCharm = 1708;
constexpr int kFloorEvasion = 4;
constexpr int kDrainArrow = 1803;
constexpr int kLeftArrow = 1804;
constexpr int kThawMark = 20;
constexpr int kWakeMark = 17;
constexpr int kShieldBreakEffect = 25;
constexpr int kResistedEffect = 26;
constexpr int kOutrightEffect = 35;
// Added to lightBonus, this gives effect 1406 or 1407.
constexpr int kLightEffectBase = 1405;
constexpr int kDrainMark = 33;
constexpr int kHitTimer = -16;
constexpr int kRegainKind = 3;
constexpr int kArrowTile = 193;
constexpr float kArrowJump = 0.2f;
constexpr float kArrowHeight = 25.0f;
constexpr float kArrowScale = 2.5f;
constexpr int kArrowZ = 5;

// A frozen target thaws and a sleeper wakes as the item reaches them.
void rouse(GameScene& scene, Enemy& target) {
    // Each counter is cleared before enemyNormal is called. Paralysis is left alone, though
    // hitRoll counts it as held just like the other two.
    if (target.frozenTurns != 0) {
        target.frozenTurns = 0;
        scene.enemyNormal(&target, kThawMark);
    }
    if (target.sleepTurns != 0) {
        target.sleepTurns = 0;
        scene.enemyNormal(&target, kWakeMark);
    }
}

void breakShield(GameScene& scene, Hud& hud, Enemy& hero) {
    Item* shield = hud.getEquip(kShieldSlot);
    if (!shield) return;
    // The shield's name and ledger entry are needed after the pouch has dropped it, so a reference
    // is held until the end.
    const engine::RefPtr<Item> keep(shield);
    scene.effectMake(kShieldBreakEffect, hero.getPosition(), 0, nullptr);
    hud.itemReEquip(shield);
    hud.pouch.eraseObject(shield);
    itemledger::removed(itemledger::Reason::Break, *shield);
    hud.labelMake(textf("text_80", shield->itemName), 0);
}

// What the roll hands on to the damage. The last two fields stay empty unless the target is the
// hero and his shield did not break.
struct Roll {
    bool miss = false;
    int regain = 0;
    bool shieldHalves = false;
};

Roll hitRoll(GameScene& scene, Hud& hud, Item& item, Enemy& target, bool heroThrew) {
    const int draw = platform::roll(100);
    throwrules::HitFacts f;
    f.heroThrew = heroThrew;
    f.sureHitCharm = herorules::worn(hud.abilityFlags, kSureHitCharm);
    // Must be read before rouse, which clears the frozen and sleep counters; afterwards a sleeping
    // target would no longer be a sure hit.
    f.targetHeld = target.frozenTurns != 0 || target.paralysisTurns != 0 || target.sleepTurns != 0;
    rouse(scene, target);
    f.dungeonId = hud.dungeonId;
    f.flightSteps = item.flightSteps;
    Roll r;
    if (scene.player.names(&target)) {
        f.targetIsHero = true;
        f.shieldBreaks = hud.abilityPercent(kShieldSlot, kBreaksShield) != 0;
        // A shield that breaks gives nothing for this hit: no dodging, no regained hit points and
        // no halving. It is gone even before the damage is worked out.
        if (f.shieldBreaks) {
            breakShield(scene, hud, target);
        } else {
            f.evasionCharm = herorules::worn(hud.abilityFlags, kEvasionCharm);
            f.floorEvasion = hud.floorEffects[kFloorEvasion] != 0;
            r.regain = hud.abilityPercent(kShieldSlot, kRegainsHp);
            // The thrown item's own id serves as the ability looked up, so a shield halves
            // particular items, not a whole category.
            r.shieldHalves = hud.abilityPercent(kShieldSlot, item.itemId) != 0;
        }
    }
    // Only an item marked as thrown can miss. For one that is not, a draw of 5 still hits.
    r.miss = item.isThrown && throwrules::misses(throwrules::hitRoll(draw, f));
    return r;
}

// Unpaid goods that hit are used up: the hero pays for his own throws.
void bill(Hud& hud, Item& item) {
    if (!item.isShopGoods) return;
    // A count below zero is a cannon shot, which is charged even without the thrown mark. The shop
    // line is shown again whether or not anything was charged.
    if (item.isThrown || item.flightSteps < 0) throwend::bill(hud, item, hud.shopItemPrice(&item, false, false));
    itemeffect::showShopLine(hud);
}

// Gathers the facts from the scene, so that the rules themselves stay free of it. Without a
// thrower the formula runs with an attack of 0.
throwrules::Damage workOut(GameScene& scene, Item& item, Enemy& target, const Enemy* thrower, bool halves) {
    throwrules::DamageFacts f;
    f.itemId = item.itemId;
    f.category = item.itemCategory;
    f.itemPower = item.itemPower;
    f.plusValue = item.plusValue;
    f.monsterKind = target.monsterKind;
    f.element1 = target.element1;
    f.element2 = target.element2;
    f.targetIsFriend = target.isFriend;
    f.targetIsHero = scene.player.names(&target);
    f.targetIsThrower = thrower == &target;
    f.resistRank = target.resistRank;
    f.shieldHalves = halves;
    const int formula = scene.damageCalc(6, thrower ? thrower->attackPower : 0, item.itemPower);
    throwrules::Damage d = throwrules::damageSteps(f, formula);
    if (d.deathChance) {
        // The second draw is made only when the first conditions allow instant death. A result
        // under 75 replaces the amount with 999, whatever halving or bonuses gave.
        const int second = platform::roll(100);
        if (throwrules::killsOutright(second)) d.amount = throwrules::kOutrightDamage;
    }
    return d;
}

// Runs before enemyDamage and does more than show pictures: it can also change the target's
// experience and level.
void showEffects(GameScene& scene, const Item& item, Enemy& target, const throwrules::Damage& d) {
    const engine::Vec2 at = target.getPosition();
    if (item.itemCategory == ItemCategory::Wand && !d.levelUp) {
        if (scene.player.names(&target)) scene.effectMake(item.itemId, at, 0, nullptr);
        if (d.times25) {
            scene.effectMake(target.element1, at, 0, nullptr);
            // Set ahead of the damage, so a target that dies from this very hit already has just 3
            // points left to give.
            if (target.element1 == throwrules::kExpDrainElement) target.expPoints = throwrules::kDrainedExp;
        }
        if (d.lightBonus != 0) scene.effectMake(kLightEffectBase + d.lightBonus, at, 0, nullptr);
    }
    if (d.levelUp) scene.enemyLevelUpDown(&target, true, true);
    // Damage has no field for the second roll's success, so it is read from the amount of 999
    // together with the chance.
    if (d.deathChance && d.amount == throwrules::kOutrightDamage) scene.effectMake(kOutrightEffect, at, 0, nullptr);
}

// A strength-draining arrow weakens what it hits, unless the hero is guarded.
void drain(GameScene& scene, Hud& hud, Enemy& target) {
    // The damage has already been dealt when this runs, so a target that died of the arrow is left
    // out.
    if (target.hitPoints <= 0) return;
    if (scene.player.names(&target)) {
        // One of the three guards is enough. The arrow's damage stands all the same; only the loss
        // of strength is stopped.
        const bool guarded = hud.abilityPercent(kShieldSlot, kDrainGuard1) != 0 ||
                             hud.abilityPercent(kShieldSlot, kDrainGuard2) != 0 ||
                             herorules::worn(hud.abilityFlags, kDrainGuardCharm);
        if (guarded) {
            scene.effectMake(kResistedEffect, target.getPosition(), 0, nullptr);
            return;
        }
        // The hero loses one point of strength, kept in the Hud, and never goes below 0. Other
        // units lose attack power by drainedAttack.
        hud.strength = std::max(0, hud.strength - 1);
    } else {
        target.attackPower = throwrules::drainedAttack(target.attackPower, target.isFriend);
    }
    if (scene.mapLayer) scene.mapLayer->enemyStatusEffect(&target, kDrainMark);
    hud.soundEffect("se_power_down_1.wav");
}

void wandReport(GameScene& scene, Hud& hud, const Item& item, Enemy& target, const throwrules::Damage& d) {
    using throwrules::WandLine;
    const std::string& name = target.unitName;
    switch (throwrules::wandLine(d)) {
    // The target gained a level instead of taking damage, so there is no amount to tell.
    case WandLine::None: return;
    case WandLine::Weak: hud.labelMake(textf("text_251", name, d.amount), 0); return;
    case WandLine::Resisted:
        scene.effectMake(kResistedEffect, target.getPosition(), item.itemId, nullptr);
        hud.labelMake(textf("text_260", name, d.amount), 0);
        return;
    case WandLine::Light: hud.labelMake(textf("text_252", name, d.amount), 0); return;
    case WandLine::BrightLight: hud.labelMake(textf("text_253", name, d.amount), 0); return;
    case WandLine::Plain: hud.labelMake(textf("text_31", name, d.amount), 0); return;
    }
}

void report(GameScene& scene, Hud& hud, Item& item, Enemy& target, const Enemy* thrower,
            const throwrules::Damage& d) {
    if (item.itemCategory == ItemCategory::Wand) {
        wandReport(scene, hud, item, target, d);
        return;
    }
    if (item.itemCategory == ItemCategory::Arrow) {
        // The weakening comes before the line about the hit, so its mark and sound are started
        // first.
        if (item.itemId == kDrainArrow) drain(scene, hud, target);
        hud.labelMake(textf("text_32", thrower ? thrower->unitName : std::string(), hud.nameItem(&item),
                            target.unitName, d.amount),
                      0);
        return;
    }
    hud.labelMake(textf("text_186", hud.nameItem(&item), target.unitName, d.amount), 0);
}

// One arrow of the kind that stays comes down on or near the unit it hit.
void leaveAnArrow(GameScene& scene, Hud& hud, const Item& item) {
    MapTile& map = *scene.mapLayer;
    const TilePos cell = map.pointPut(item.itemTilePos, false, false, true);
    // With no free cell, or when createItem refuses, no arrow is left and the hit stands as it is.
    if (cell == TilePos() || !map.createItem(kLeftArrow, cell, false)) return;
    // Relies on createItem putting the new item at the end of floorItems.
    Item* left = hud.floorItems.back();
    left->quantity = 1;
    itemledger::added(itemledger::Reason::Land, *left);
    const engine::Vec2 at = maprules::layerCell(cell);
    if (map.frontLayer) map.frontLayer->setTileGID(kArrowTile, at);
    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(Item::groupFrameName(ItemCategory::Arrow));
    picture->setScale(kArrowScale);
    picture->setAliased(true);
    picture->setPosition(item.flightPos.toVec2());
    map.addChild(picture, kArrowZ);
    const PixelPos to = map.tileCoordDecoord(cell, false, false);
    picture->runAction(engine::JumpTo::create(kArrowJump, to.toVec2(), kArrowHeight, 1));
    const engine::RefPtr<Item> kept(left);
    const engine::RefPtr<engine::Sprite> shown(picture);
    MapTile* m = &map;
    // Until the jump ends the cell shows tile 193; then the item's own tile takes its place and
    // the map display gets its version. The captured references keep the arrow and the sprite
    // alive until then.
    scene.afterDraw(picture, kArrowJump, [m, kept, shown, at] {
        shown->removeFromParent();
        if (m->frontLayer) m->frontLayer->setTileGID(static_cast<uint32_t>(kept->itemTileGid), at);
        if (m->hudItemLayer)
            m->hudItemLayer->setTileGID(static_cast<uint32_t>(MapTile::hudTile(kept->itemTileGid)), at);
    });
}

}  // namespace

// Carries one hit through in a fixed order: roll, action, bill, damage, report, removal. The
// thrower and target are read from the scene, where hitsAUnit put them. A missing target and a
// failed roll both go to missedThrow, and then nothing is billed or used up here.
void GameScene::throwDamage(Item* item) {
    if (!item || !mapLayer) return;
    Hud& hud = *Hud::getInstance();
    const engine::RefPtr<Item> keep(item);
    Enemy* thrower = actingUnit;
    Enemy* target = actionTarget;
    if (!target) {
        itemeffect::missedThrow(*this, hud, *item, nullptr);
        return;
    }
    const bool heroThrew = thrower && player.names(thrower);
    const Roll roll = hitRoll(*this, hud, *item, *target, heroThrew);
    // Done before the miss is handled, so a monster's throw without a playing attack pays for its
    // action even when it misses. The hero's throws are not charged here.
    if (throwrules::spendsAtRoll(heroThrew, roll.miss, attackKind)) itemeffect::spendAction(thrower);
    if (roll.miss) {
        itemeffect::missedThrow(*this, hud, *item, target);
        return;
    }
    // Has to come before letGo at the end, since billing depends on whether the item is still
    // held.
    bill(hud, *item);
    const throwrules::Damage d = workOut(*this, *item, *target, thrower, roll.shieldHalves);
    showEffects(*this, *item, *target, d);
    target->hitTimer = kHitTimer;
    target->hurtTimer = kHitTimer;
    enemyDamage(target, d.amount, d.kind);
    if (sceneLock == 0 && roll.regain != 0) {
        // Negative damage gives hit points back. The roll's regain is nonzero only when the hero
        // himself was hit, so his maximum sets the cap.
        if (Enemy* hero = player) enemyDamage(hero, -throwrules::regainAmount(roll.regain, hero->maxHitPoints), kRegainKind);
    }
    if (player.names(target)) playerSpUpdate(1);
    // Follows enemyDamage because drain checks the hit points that are left.
    report(*this, hud, *item, *target, thrower, d);
    // The position comes from the thrown item, so the arrow is laid before that item is let go.
    if (item->itemId == kLeftArrow) leaveAnArrow(*this, hud, *item);
    // Used up, gold included.
    throwend::letGo(hud, *item, itemledger::Reason::Hit);
}

// The damage formula as the scene asks for it, and every change of an actor's
// hit points in a fight.

#include <algorithm>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "combat/combat_rules.h"
#include "engine/Actions.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "platform/Random.h"
#include "scene/GameScene.h"
#include "text/TextFormat.h"

namespace {

// Works out a blow's damage and applies amounts, harmful or healing, to one actor's hit points.
// damageCalc reads the scene's actingUnit and actionTarget and returns a number without changing
// either; enemyDamage is handed its actor and consults actingUnit for critical pop-ups and the
// run's end cause, so that unit must still be set when the blow lands. A fall shows here as zero
// hit points, plus a locked scene for the hero; enemyRemove deals with the picture, drop and
// removal.
constexpr int kShopkeeper = 1;
constexpr int kBreakableFixture = 28;
constexpr int kBoss = 46;
constexpr int kBossCap = 99;
constexpr int kTrapEffectMode = 45;
constexpr float kLateHealSeconds = 0.25f;

int roll(int n) { return platform::roll(n); }

// On this fixture expPoints counts hits, not experience. The clamp keeps the index inside the
// three shades: 0 gives 255, 1 gives 170, and 2 or more gives 80.
void tintByHits(Enemy& fixture) {
    static constexpr unsigned char kShade[] = {255, 170, 80};
    const int count = std::clamp(fixture.expPoints, 0, 2);
    const unsigned char c = kShade[count];
    fixture.setColor(engine::Color3B(c, c, c));
}

}  // namespace

int GameScene::damageCalc(int power, int weaponValue) {
    Enemy* a = actingUnit;
    Enemy* d = actionTarget;
    if (!a || !d) return 0;
    Hud& hud = *Hud::getInstance();
    const bool attackerIsPlayer = player.names(a);
    const bool defenderIsPlayer = player.names(d);
    combat::DamageInputs in;
    in.levelFactor = a->isFriend ? Enemy::valuLevel(a->attackCurve, a->unitLevel) : power;
    if (attackerIsPlayer) {
        in.weapon = weaponValue;
        // Zero means the caller names no weapon, so slot 0 supplies one: power 7 with plus 2 gives
        // 9, and an empty slot leaves 0.
        if (in.weapon == 0) {
            if (const Item* w = hud.getEquip(0)) in.weapon = w->itemPower + w->plusValue;
        }
        in.strength = hud.strength + hud.strengthBonus + (hud.abilityFlags[combat::accessoryFlag(1700)] ? 5 : 0);
    } else {
        in.weapon = weaponValue;
        in.strength = a->isFriend && power > 1 ? power : 1;
    }
    in.critical = a->criticalBlow;
    in.defence = Enemy::valuLevel(d->defenceCurve, d->unitLevel);
    if (defenderIsPlayer) {
        if (const Item* s = hud.getEquip(1)) in.defence += s->itemPower + s->plusValue;
        // The hero's defence is measured from 8: 10 with a bonus of 1 adds 3, while 6 with no
        // bonus takes 2 away.
        in.defence += (hud.defense - 8) + hud.defenseBonus;
        if (hud.abilityFlags[combat::accessoryFlag(1701)]) in.defence += 5;
        in.minimalDamage = hud.abilityFlags[combat::accessoryFlag(1707)];
    } else if (attackerIsPlayer) {
        in.defence += d->defencePower;
    } else {
        // When neither side is the hero, defencePower counts half, rounded toward zero, so 5 adds
        // 2.
        in.defence += d->defencePower / 2;
    }
    in.inTown = hud.inTown;
    return combat::damageCalc(in, roll);
}

int GameScene::damageCalc(int, int power, int weapon) { return damageCalc(power, weapon); }

void GameScene::enemyDamage(Enemy* actor, int amount, int kind) {
    if (!actor) return;
    // An actor already down takes nothing more; its fall is the death's to play.
    if (actor->hitPoints <= 0) return;
    Hud& hud = *Hud::getInstance();
    if (kind == 5 && hud.uiMode == kTrapEffectMode) return;
    const combat::DamageKindRow row = combat::damageKindRow(kind);
    int popupKind = row.popupKind;
    const engine::Vec2 at = actor->getPosition();
    if (row.sound[0] != '\0') hud.soundEffect(row.sound);
    // These kinds take exactly what is left and forfeit the experience. A dropChance of 100 beats
    // planDrop's roll, which tops out at 99, and the heldItem 29 of kind 18 is the mark planDrop
    // reads as kSmokeBanished.
    if (kind == 18 || kind == 19) {
        amount = actor->hitPoints;
        effectMake(3, at, 0, actor);
        actor->expReward = 0;
        actor->deathStyle = 99;
        actor->dropChance = 100;
        if (kind == 18) actor->heldItem = 29;
    }
    // Comes after the kinds above set their amount, so it limits them too: 250 becomes 99.
    // Negative amounts, which heal, pass unchanged.
    if (actor->monsterKind == kBoss) amount = std::min(amount, kBossCap);
    actor->hitPoints -= amount;
    if (amount >= 0) actor->hurtTimer = -16;
    if (actor->hitPoints <= 0) {
        actor->hitPoints = 0;
        if (actor->decoyState == 2) enemyReMigawari(false);
    }
    actor->hitPoints = std::min(actor->hitPoints, actor->maxHitPoints);
    const int shown = combat::isHealKind(kind) ? std::abs(amount) : amount;
    Enemy* cause = actingUnit;
    // A critical blow replaces the row's pop-up, even a negative kind that would have shown
    // nothing; kinds 2, 3 and 15 keep their own.
    if (cause && cause->criticalBlow && kind != 2 && kind != 3 && kind != 15) {
        popupKind = player.names(cause) ? 12 : 13;
    }
    if (popupKind >= 0) {
        const std::string text = stringf("%d", shown);
        const engine::Vec2 spot(at.x, at.y + static_cast<float>(row.height));
        if (kind == 3) {
            afterDraw(this, kLateHealSeconds, [this, text, spot, popupKind] { labelPopUp(text, spot, popupKind); });
        } else {
            labelPopUp(text, spot, popupKind);
        }
    }
    if (actor->hitPoints > 0) {
        const bool heal = combat::isHealKind(kind);
        if (actor->monsterKind == kShopkeeper && kind != 1 && !heal) {
            enemyLevelUpDown(actor, true, true);
            if (actor->resistRank <= 4) actor->resistRank += 3;
            if (actor->unitLevel == 4) actor->aiMode = 0;
        }
        // Three hits break it: the count goes 1, 2, 3, and above 2 the hit points are zeroed
        // whatever remained. Healing takes one hit back and refills them once none is left.
        if (actor->monsterKind == kBreakableFixture) {
            if (heal) {
                actor->expPoints -= 1;
                if (actor->expPoints <= 0) {
                    actor->expPoints = 0;
                    actor->hitPoints = actor->maxHitPoints;
                }
            } else {
                actor->expPoints += 1;
            }
            tintByHits(*actor);
            if (actor->expPoints > 2) actor->hitPoints = 0;
        }
    }
    if (player.names(actor)) {
        playerRestStop();
        if (kind == 3) {
            afterDraw(this, kLateHealSeconds, [] { Hud::getInstance()->refleshHud(0); });
        } else {
            hud.refleshHud(0);
        }
        if (actor->hitPoints == 0) {
            // The fall holds the turn until the death sequence takes it.
            sceneLock = 1;
            if (cause) {
                hud.runEndCause = player.names(cause) ? LocalizedString("text_158")
                                                       : textf("text_159", cause->unitName);
            }
        }
    } else if (actor->isFriend && actor->hitPoints > 0) {
        eneLifeRefresh(actor);
    }
}

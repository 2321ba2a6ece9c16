// One blow of actingUnit on actionTarget: the roll, its message, the damage
// and what the hero's weapon adds to his hits.

#include <algorithm>
#include <cstdlib>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "combat/combat_rules.h"
#include "hud/Hud.h"
#include "platform/Random.h"
#include "scene/GameScene.h"
#include "text/TextFormat.h"

namespace {

constexpr int kKillCountCap = 99999999;
constexpr int kShieldBreakEffect = 25;
constexpr int kShieldGuardEffect = 26;
constexpr int kInstantDeathEffect = 35;
constexpr int kMissPopup = 23;
constexpr int kObjectBlowsTaken = 3;

int roll(int n) { return platform::roll(n); }

std::string attackName(int attackKind) { return LocalizedString(stringf("spe_%d", attackKind)); }

// A temporary item of the ability's id applied to the one struck.
void applyAbility(GameScene& scene, Enemy* target, int id) {
    Item* item = Item::createItem(id, engine::Vec2(0, 0));
    if (!item) return;
    engine::RefPtr<Item> keep(item);
    scene.itemKouka2(target, item, false, false, false, true);
}

// What the hero's shield, charms and the floor do for him against the blow.
void gatherHeroDefence(combat::HitInputs& in, Hud& hud, const Item* shield) {
    in.shieldWorn = shield != nullptr;
    in.shieldBreaks = hud.abilityPercent(1, 1439) != 0;
    in.shield1438 = hud.abilityPercent(1, 1438);
    in.flag1708 = hud.abilityFlags[combat::accessoryFlag(1708)];
    in.floorEvasion = hud.floorEffects[4] != 0;
}

// What the hero's weapon and charms add to his blow.
void gatherHeroWeapon(combat::HitInputs& in, Hud& hud, const Enemy& d, const Item* weapon) {
    in.flag1710 = hud.abilityFlags[combat::accessoryFlag(1710)];
    if (d.element1 != 0) in.weaponHasElement = hud.abilityPercent(0, d.element1) != 0;
    in.weapon1406 = hud.abilityPercent(0, 1406) != 0;
    in.weapon1407 = hud.abilityPercent(0, 1407);
    if (weapon) {
        const int slots = std::clamp(weapon->abilitySlotCount, 0, Item::kAbilitySlotCount);
        for (int s = 0; s < slots; ++s) in.slotIds.push_back(hud.gouseiRetAbility(s, weapon));
    }
    in.percentOf = &Hud::abilityValue;
}

combat::HitInputs hitInputs(const GameScene& scene, Hud& hud, const Enemy& a, const Enemy& d, int hitKind,
                            const Item* shield) {
    combat::HitInputs in;
    in.hitRate = a.hitRate;
    in.hitKind = hitKind;
    in.critical = a.criticalBlow;
    in.attackerIsPlayer = scene.player.names(&a);
    in.defenderIsPlayer = scene.player.names(&d);
    in.specialKind = d.specialKind;
    in.frozen = d.frozenTurns > 0;
    in.paralysed = d.paralysisTurns > 0;
    in.asleep = d.sleepTurns > 0;
    in.fixture = d.isFixture;
    in.element1 = d.element1;
    in.element2 = d.element2;
    if (in.defenderIsPlayer) gatherHeroDefence(in, hud, shield);
    const Item* weapon = hud.getEquip(0);
    if (in.attackerIsPlayer) gatherHeroWeapon(in, hud, d, weapon);
    in.areaEffect = !scene.areaTargets.empty();
    in.dungeonId = hud.dungeonId;
    return in;
}

// What the roll did before anything lands: the shield that broke, the thawed
// and the woken target, the hero's own half of his hit points.
void beforeTheBlowLands(GameScene& scene, Hud& hud, const combat::HitOutcome& out, Enemy* d, Item* shield) {
    if (out.shieldBroken && shield) {
        engine::RefPtr<Item> keep(shield);
        scene.effectMake(kShieldBreakEffect, d->getPosition(), 0, d);
        hud.itemReEquip(shield);
        // By identity: the list page in view may be any list.
        hud.itemRemoveHeld(shield);
        hud.labelMake(textf("text_80", shield->itemName), 0);
    }
    // An object of that element takes its last blow at once.
    if (out.breakOnThisHit) d->expPoints = kObjectBlowsTaken;
    if (out.thaw) {
        d->frozenTurns = 0;
        scene.enemyNormal(d, 20);
    }
    if (out.wake) {
        d->sleepTurns = 0;
        scene.enemyNormal(d, 17);
    }
    if (out.halveHero) {
        if (Enemy* hero = scene.player) {
            const int half = hero->hitPoints / 2;
            if (half > 0) scene.enemyDamage(hero, half, 0);
        }
    }
}

void announceMiss(GameScene& scene, Hud& hud, Enemy& a, const Enemy& d, const combat::HitOutcome& out,
                  engine::Vec2 at) {
    hud.labelMake(textf("text_3", a.unitName, attackName(scene.attackKind), d.unitName), 0);
    hud.soundEffect(out.dodged ? "se_miss_pl.wav" : "se_miss.wav");
    scene.labelPopUp(LocalizedString(out.dodged ? "word_148" : "word_1"), engine::Vec2(at.x, at.y + 32), kMissPopup);
    a.criticalBlow = false;
}

// The formula's damage with the bonuses the hit earned and their pictures;
// a vanishing blow turns `kind` into 18 or 19.
int hitDamage(GameScene& scene, const Enemy& a, Enemy& d, const combat::HitOutcome& out, engine::Vec2 at, int& kind) {
    int damage = scene.damageCalc(a.attackPower, out.weaponValue);
    if (out.elementBonus) scene.effectMake(d.element1, at, 0, &d);
    if (out.typeBonus != 0) scene.effectMake(1405 + out.typeBonus, at, 0, &d);
    const bool vanishable = d.resistRank <= 2 && !d.isFriend;
    if (out.sums[1435] != 0 && vanishable) kind = 19;
    if (out.sums[1436] != 0 && vanishable) kind = 18;
    const bool instantDeath = out.sums[1407] != 0 && d.resistRank == 0;
    if (instantDeath) scene.effectMake(kInstantDeathEffect, at, 0, &d);
    return combat::bonusDamage(damage, out.elementBonus, out.typeBonus, out.flatDamage, instantDeath);
}

// The weapon's and the shield's share of the blow heal the hero.
void heroHealsByBlow(GameScene& scene, const combat::HitOutcome& out) {
    Enemy* hero = scene.player;
    if (!hero) return;
    if (out.sums[1438] != 0) scene.enemyDamage(hero, -combat::abilityHeal(out.sums[1438], hero->maxHitPoints), 3);
    if (scene.sceneLock == 0 && out.shieldHeal != 0) {
        scene.enemyDamage(hero, -combat::abilityHeal(out.shieldHeal, hero->maxHitPoints), 3);
    }
}

// What the message calls the blow.
std::string blowName(int hitKind, int attackKind, bool critical, bool attackerIsPlayer, const combat::HitOutcome& out) {
    if (hitKind == 16 || hitKind == 17) return LocalizedString("word_202");
    if (critical) return LocalizedString(attackerIsPlayer ? "word_144" : "word_145");
    if (out.elementBonus) return LocalizedString("word_188");
    if (out.typeBonus == 1) return LocalizedString("word_190");
    if (out.typeBonus == 2) return LocalizedString("word_191");
    return attackName(attackKind);
}

// The abilities of the hero's weapon that act on the one struck, and his kill count.
void weaponAfterEffects(GameScene& scene, Hud& hud, Enemy& d, const combat::HitOutcome& out, engine::Vec2 at) {
    if (out.sums[1417] != 0) applyAbility(scene, &d, 1417);
    if (out.sums[1437] != 0) applyAbility(scene, &d, 1437);
    if (d.hitPoints > 0) {
        combat::AfterEffectInputs after;
        after.defenderIsFriend = d.isFriend;
        after.specialKind = d.specialKind;
        after.specialSeal = d.specialSeal;
        after.shield1416 = hud.abilityPercent(1, 1416) != 0;
        after.unitLevel = d.unitLevel;
        if (out.sums[1416] == 0 && d.specialKind == 29 && d.specialSeal == 0) {
            after.coinFlip = (platform::random32() & 1U) != 0;
        }
        const combat::AfterEffects fx = combat::afterLiving(out.sums, d.hitPoints, after);
        if (fx.shieldStopped1416) scene.effectMake(kShieldGuardEffect, at, 1416, &d);
        for (const int id : fx.items) {
            if (id == 1414 && fx.newLevel != 0) d.unitLevel = fx.newLevel;
            applyAbility(scene, &d, id);
        }
    }
    if (d.hitPoints <= 0) hud.killCount = std::min(hud.killCount + 1, kKillCountCap);
}

}  // namespace

int GameScene::abiCheck(int pct) { return combat::abiCheck(pct, roll); }

int GameScene::enemyAttackHit(int hitKind) {
    // Handles keep both alive for the whole blow and read null once gone.
    ActorHandle attacker = actingUnit;
    ActorHandle defender = actionTarget;
    Enemy* a = attacker;
    Enemy* d = defender;
    if (!a || !d) return 0;
    Hud& hud = *Hud::getInstance();
    const bool attackerIsPlayer = player.names(a);
    Item* shield = hud.getEquip(1);
    const combat::HitInputs in = hitInputs(*this, hud, *a, *d, hitKind, shield);
    const combat::HitOutcome out = combat::resolveHit(in, roll);
    beforeTheBlowLands(*this, hud, out, d, shield);
    // The hero's own loss may have taken either side off the floor.
    a = attacker;
    d = defender;
    if (!a || !d) return 0;

    const engine::Vec2 at = d->getPosition();
    if (!out.hit) {
        announceMiss(*this, hud, *a, *d, out, at);
        return 0;
    }
    int kind = out.hitKind;
    const int damage = hitDamage(*this, *a, *d, out, at, kind);
    enemyDamage(d, damage, kind);
    heroHealsByBlow(*this, out);
    if (!areaTargets.empty()) {
        d->hurtTimer = -16;
    } else {
        d->hitTimer = -16;
    }
    const std::string name = blowName(hitKind, attackKind, a->criticalBlow, attackerIsPlayer, out);
    if (kind == 18 || kind == 19) {
        hud.labelMake(textf("text_287", d->unitName), 0);
    } else {
        hud.labelMake(textf("text_2", a->unitName, name, d->unitName, damage), 0);
    }
    if (attackerIsPlayer) weaponAfterEffects(*this, hud, *d, out, at);
    return 1;
}

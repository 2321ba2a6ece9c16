// Specials that work on bodies: the charge, the strength and defence drains,
// the strike from behind, the paralysing touch, healing all around, the herb
// drunk on itself and the double blow.

#include <algorithm>
#include <cmath>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "combat/combat_rules.h"
#include "combat/special_handlers.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

// Plays the specials that change a unit's body. Each handler changes the units at once and then
// books attackEnd on a scene timer, so that messages and effects have time to show; doubleBlow
// books rangeDamage instead, and paralyse leaves the ending to the lunge when the hero has no part
// in it. The targeted handlers first zero the victim's hitTimer, because the ordinary blow was
// already counting down and would land on top of the special.
constexpr int kStrengthDrain = 22;
constexpr int kShieldSlot = 1;
constexpr int kDrainShield = 1612;
constexpr int kAllShield = 1424;
constexpr int kDrainGuard = 1717;
constexpr int kParalysisGuard = 1718;
constexpr int kParalysedMark = 14;
constexpr int kChargedMark = 30;
constexpr int kSleepMark = 17;
constexpr int kResultKind = 150;
constexpr int kInvisibilityHerb = 1211;

// Effects are placed on the cell the unit faces; without a map layer the unit's own position has
// to do.
engine::Vec2 frontPixel(const GameScene& scene, const Enemy& unit) {
    const TilePos front = unit.tilePos + MapTile::flipAddPoint(unit.facing, 0);
    return scene.mapLayer ? scene.mapLayer->tileCoordDecoord(front, false, true).toVec2() : unit.getPosition();
}

void stopMoving(Enemy& unit) {
    unit.attackMotion = 0;
    unit.stepVelocityX = 0;
    unit.stepVelocityY = 0;
}

// The callback keeps a plain pointer to the scene, so the timer must not outlive the scene it
// belongs to.
void closeAfter(GameScene& scene, const char* name, float seconds) {
    GameScene* owner = &scene;
    scene.after(name, seconds, [owner] { owner->attackEnd(); });
}

std::string actionName(const GameScene& scene) { return LocalizedString(stringf("spe_%d", scene.attackKind)); }

// Whether the attacker may land on the cell: no wall, no other unit.
bool freeToLand(GameScene& scene, Hud& hud, Enemy& attacker, TilePos cell) {
    // Without a map layer nothing can be checked, so the cell counts as taken.
    if (!scene.mapLayer || scene.mapLayer->collisionMap(&attacker, cell, 0, false, false, true) != 0) return false;
    for (const Enemy* unit : hud.floorMonsters) {
        // A unit on its way into the cell blocks it as much as one standing there, hence both
        // positions are compared. The attacker is skipped so that it cannot block itself.
        if (unit != &attacker && (unit->tilePos == cell || unit->nextTilePos == cell)) return false;
    }
    return true;
}

}  // namespace

namespace combat {

void charge(GameScene& scene, Enemy* unit) {
    Hud& hud = *Hud::getInstance();
    stopMoving(*unit);
    // The charge deals no damage itself: its gain is this critChance, which stays set after the
    // attack ends.
    unit->critChance = 100;
    hud.labelMake(textf("text_206", unit->unitName), kResultKind);
    if (scene.mapLayer) scene.mapLayer->enemyStatusEffect(unit, kChargedMark);
    hud.soundEffect("se_charge.wav");
    closeAfter(scene, "chargeEnd", hud.baseWaitSeconds + 0.1f);
}

// The hero loses one point of strength or defence and may be shielded from it; any other victim
// loses half of the stat and has no shield. Kind 22 drains strength or attack power, kind 24
// defence.
Announcement drain(GameScene& scene, Enemy* attacker, Enemy* victim, int kind) {
    Hud& hud = *Hud::getInstance();
    victim->hitTimer = 0;
    victim->hurtTimer = -16;
    attacker->stepVelocityX /= 2;
    attacker->stepVelocityY /= 2;
    int amount = 1;
    bool shielded = false;
    const bool victimIsPlayer = scene.player.names(victim);
    if (victimIsPlayer) {
        // Any one of the three guards is enough, and a shield ability counts as soon as its
        // percentage is not zero; its size plays no part.
        shielded = hud.abilityPercent(kShieldSlot, kDrainShield) != 0 || hud.abilityPercent(kShieldSlot, kAllShield) != 0 ||
                   hud.abilityFlags[accessoryFlag(kDrainGuard)];
        if (!shielded) {
            int& stat = kind == kStrengthDrain ? hud.strength : hud.defense;
            stat = std::max(0, stat - 1);
        }
    } else {
        int& stat = kind == kStrengthDrain ? victim->attackPower : victim->defencePower;
        // Integer halving rounds the loss down: 15 loses 7 and keeps 8, while 1 loses 0 and stays
        // at 1.
        amount = stat / 2;
        stat = std::max(0, stat - amount);
    }
    // The sound and the effect on the cell ahead are left out when the hero is the one draining.
    if (!scene.player.names(attacker)) {
        hud.soundEffect("se_power_down_1.wav");
        scene.effectMake(16, frontPixel(scene, *attacker), kind, nullptr);
    }
    const std::string name = actionName(scene);
    if (!shielded) {
        const std::string line = kind == kStrengthDrain
                                     ? textf("text_207", attacker->unitName, name, victim->unitName, amount)
                                     : textf("text_209", attacker->unitName, name, victim->unitName, amount);
        hud.labelMake(line, kResultKind);
        if (victimIsPlayer && amount != 0) {
            const std::string stat = LocalizedString(kind == kStrengthDrain ? "word_198" : "word_199");
            std::string popup = stat;
            popup += "-";
            popup += std::to_string(amount);
            scene.labelPopUp(popup, victim->getPosition() + engine::Vec2(0, 50), 6);
        }
    } else {
        if (Enemy* hero = scene.player) scene.effectMake(26, hero->getPosition(), 0, nullptr);
        hud.labelMake(textf("text_323", attacker->unitName, name, victim->unitName, amount), kResultKind);
    }
    closeAfter(scene, "drainEnd", hud.baseWaitSeconds + 0.2f);
    // Selector 99 because the result line has been written above; another announcement would
    // double it.
    return {99, true};
}

// Takes a third of the victim's hit points for the attacker, then moves the attacker to the cell
// behind the victim if that is still free. The drain stands even when the move does not happen.
Announcement strikeFromBehind(GameScene& scene, Enemy* attacker, Enemy* victim) {
    Hud& hud = *Hud::getInstance();
    if (!attacker->isFriend) attacker->specialSeal = 1;
    if (victim->sleepTurns != 0) {
        victim->sleepTurns = 0;
        scene.enemyNormal(victim, kSleepMark);
    }
    attacker->stepVelocityX = 0;
    attacker->stepVelocityY = 0;
    // The facing has to be turned before the landing cell is worked out, since that cell is one
    // step past the victim in this direction. With the attacker at (4,5) and the victim at (5,5)
    // it is (6,5).
    const TilePos toVictim = victim->nextTilePos - attacker->nextTilePos;
    attacker->facing = MapTile::flipSet(attacker->facing, static_cast<int>(toVictim.x), static_cast<int>(toVictim.y));
    hud.soundEffect("se_behind.wav");
    // Rounded down, so this never kills: 50 hit points lose 16, and 2 lose none. The attacker's
    // gain stops at its maximum, but the victim still loses the full amount.
    const int drained = victim->hitPoints / 3;
    attacker->hitPoints = std::min(attacker->maxHitPoints, attacker->hitPoints + drained);
    victim->hitPoints -= drained;
    if (scene.player.names(attacker)) hud.refleshHud(0);
    victim->hitTimer = 0;
    victim->hurtTimer = -16;
    attacker->attackMotion = 0;
    attacker->actionsLeft -= 1;
    scene.labelPopUp(std::to_string(drained), victim->getPosition() + engine::Vec2(0, 50), 0);
    // The cell was free when the special was chosen; whoever stepped there since keeps it.
    const TilePos behind = victim->tilePos + MapTile::flipAddPoint(attacker->facing, 0);
    if (freeToLand(scene, hud, *attacker, behind)) {
        if (scene.mapLayer && scene.mapLayer->hudEnemyLayer) {
            // The marker is removed by the attacker's present cell, so this must come before
            // enemyRePos changes it. The pixel position below is saved early for the same reason:
            // the effect starts from the old place.
            scene.mapLayer->hudEnemyLayer->removeTileAt(engine::Vec2(attacker->tilePos.x, attacker->tilePos.y));
        }
        const engine::Vec2 from = attacker->getPosition();
        scene.enemyRePos(attacker, behind);
        scene.effectMake(41, from, 0, attacker);
    }
    // Either unit may be gone when the timer fires, so handles are kept instead of pointers. The
    // action name is built now because it depends on attackKind, which another attack may have
    // changed by then.
    const ActorHandle heldAttacker(attacker);
    const ActorHandle heldVictim(victim);
    const std::string name = actionName(scene);
    GameScene* owner = &scene;
    scene.after("behindEnd", hud.baseWaitSeconds, [owner, heldAttacker, heldVictim, drained, name] {
        // The attack is closed first and the handles are read afterwards, so a unit removed by the
        // closing shows up as null and is reported with an empty name.
        owner->attackEnd();
        Enemy* a = heldAttacker;
        Enemy* v = heldVictim;
        if (a) owner->labelPopUp(std::to_string(drained), a->getPosition() + engine::Vec2(0, 50), 8);
        Hud::getInstance()->labelMake(
            textf("text_332", a ? a->unitName : std::string(), name, v ? v->unitName : std::string(), drained), 0);
        if (a && v) owner->flipsetTarget(a, v);
    });
    return {1, false};
}

// `close` settles who ends the attack. With the hero as attacker or victim this function's own
// timer does it; between two other units the lunge's end does, and a timer here would end it a
// second time.
Announcement paralyse(GameScene& scene, Enemy* attacker, Enemy* victim) {
    Hud& hud = *Hud::getInstance();
    victim->hitTimer = 0;
    victim->hurtTimer = -16;
    attacker->stepVelocityX /= 2;
    attacker->stepVelocityY /= 2;
    bool paralysed = false;
    bool close = false;
    const bool victimIsPlayer = scene.player.names(victim);
    if (victimIsPlayer) {
        scene.playerSpUpdate(0);
        close = true;
        // Only the hero can resist, through the accessory or the shield ability. Every other
        // victim is paralysed without a check.
        if (hud.abilityFlags[accessoryFlag(kParalysisGuard)] || hud.abilityPercent(kShieldSlot, kAllShield) != 0) {
            scene.effectMake(26, victim->getPosition(), kAllShield, nullptr);
            hud.labelMake(textf("text_269", victim->unitName), 0);
        } else {
            paralysed = true;
        }
    } else {
        paralysed = true;
    }
    if (paralysed) {
        // The count is set and not added to, so a second touch brings it back to 3 and does not
        // stack.
        victim->paralysisTurns = 3;
        if (scene.mapLayer) scene.mapLayer->enemyStatusEffect(victim, kParalysedMark);
    }
    if (scene.player.names(attacker)) {
        close = true;
    } else {
        scene.effectMake(16, frontPixel(scene, *attacker), 2, nullptr);
        hud.soundEffect("se_para.wav");
    }
    if (paralysed) hud.labelMake(textf("text_43", victim->unitName), 0);
    if (!victimIsPlayer) {
        scene.enemyStop(victim);
        // The victim is out of the attack now; with the hero out
        // of it the lunge's end closes the attack.
        if (!close) {
            scene.actionTarget.reset();
            scene.actingUnit.reset();
        }
    }
    if (close) closeAfter(scene, "paralysisEnd", hud.baseWaitSeconds + 0.2f);
    return {99, false};
}

// Heals every unit around the healer, the healer included, and makes no difference between friend
// and foe.
void healAround(GameScene& scene, Enemy* healer) {
    Hud& hud = *Hud::getInstance();
    stopMoving(*healer);
    scene.effectMake(22, healer->getPosition(), 0, healer);
    hud.soundEffect("se_life_up.wav");
    const TilePos centre = healer->tilePos;
    for (const ActorHandle& handle : scene.actorsNow()) {
        Enemy* unit = handle;
        if (!unit) continue;
        // A distance under 2 takes in the healer's cell and its eight neighbours, as a diagonal is
        // about 1.41; a cell two steps away is left out. Others are measured by the cell they are
        // moving to.
        if (std::hypot(unit->nextTilePos.x - centre.x, unit->nextTilePos.y - centre.y) >= 2) continue;
        // Half of the maximum, held between 10 and 100: a maximum of 12 gives 10, 80 gives 40 and
        // 300 gives 100. It is passed on negated, as damage below zero heals.
        const int amount = std::clamp(unit->maxHitPoints / 2, 10, 100);
        scene.enemyDamage(unit, -amount, 2);
    }
    hud.labelMake(textf("text_346", healer->unitName), 0);
    closeAfter(scene, "healEnd", hud.baseWaitSeconds / 3);
}

void herbOnItself(GameScene& scene, Enemy* unit) {
    stopMoving(*unit);
    engine::RefPtr<Item> herb(Item::createItem(kInvisibilityHerb, unit->getPosition()));
    // It only carries the effect: it never lies anywhere.
    herb->isTemporaryItem = true;
    scene.itemKouka2(unit, herb.get(), false, false, false, true);
    closeAfter(scene, "herbEnd", Hud::getInstance()->baseWaitSeconds / 3);
}

// Queues the same victim twice, so that rangeDamage finds two targets and strikes it once for
// each. The list is cleared first, or targets left from an earlier area attack would be struck
// too.
Announcement doubleBlow(GameScene& scene, Enemy* /*attacker*/, Enemy* victim) {
    Hud& hud = *Hud::getInstance();
    victim->hitTimer = 0;
    hud.soundEffect("se_double_atk.wav");
    scene.areaTargets.clear();
    scene.areaTargets.emplace_back(victim);
    scene.areaTargets.emplace_back(victim);
    GameScene* owner = &scene;
    // No attackEnd is booked here: once rangeDamage has been called, finishing the attack is up to
    // it.
    scene.after("doubleBlow", hud.baseWaitSeconds, [owner] { owner->rangeDamage(nullptr, 999); });
    return {0, true};
}

}  // namespace combat

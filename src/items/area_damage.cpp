// A hit on several units: the units gathered in areaTargets are struck front
// to back, one a call with a short pause between, by the kind of hit the
// caller passed (a blow of the acting unit, an item's effect, a blast); then
// the attack ends, or the trap for a trap's kind. The hero's fall stops it.

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "hud/Hud.h"
#include "items/area_damage_table.h"
#include "items/blast_rules.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

using areatable::Hit;
using areatable::Picture;
using areatable::Row;

constexpr int kWeaponHitKind = 0;
constexpr int kBlastPhase = 4;
constexpr int kHeroFallLock = 1;
constexpr int kBlastLock = 2;

// An item made for this hit alone goes with it; a weapon or a trap lying on
// the floor is its owner's.
void letGoOf(Item* item) {
    if (item && item->isTemporaryItem && item->getParent()) item->removeFromParent();
}

void picture(GameScene& scene, const Row& row, Enemy& unit) {
    switch (row.picture) {
        case Picture::DoubleBlow: {
            Hud::getInstance()->soundEffect("se_double_atk.wav");
            Enemy* by = scene.actingUnit;
            scene.effectMake(row.effect, unit.getPosition(), by ? by->facing : 0, by);
            return;
        }
        case Picture::FacingAway:
            scene.effectMake(row.effect, unit.getPosition(), MapTile::flipOverSet(unit.facing + 4), nullptr);
            return;
        case Picture::None: return;
    }
}

// The row's hit on the unit, still listed so a blow plays a hurt flash
// rather than closing the attack.
void strike(GameScene& scene, const Row* row, Item* item, Enemy& unit, int kind) {
    scene.actionTarget = &unit;
    if (!row) {
        scene.enemyAttackHit(kWeaponHitKind);
        return;
    }
    switch (row->hit) {
        case Hit::Blow:
            picture(scene, *row, unit);
            scene.enemyAttackHit(row->blow);
            return;
        case Hit::Effect: {
            const engine::RefPtr<Item> carrier(Item::createItem(row->effectItem, engine::Vec2()));
            carrier->isTemporaryItem = true;
            scene.itemKouka2(&unit, carrier.get(), false, false, false, true);
            return;
        }
        case Hit::Blast: scene.trapStart2(&unit, item, kBlastPhase, kind, 0); return;
    }
}

// The hero fell: the board shows the hit's cause; a blast marks the lock as
// its own unless a boss's fall holds it.
void heroFell(GameScene& scene, Hud& hud, const Row* row) {
    if (scene.sceneLock != kHeroFallLock) return;
    if (row && row->hit == Hit::Blast) {
        scene.sceneLock = kBlastLock;
        return;
    }
    const char* cause = row ? row->runEndText : areatable::kWeaponRunEndText;
    if (!cause) return;
    if (row && row->kind == areatable::kDoubleBlow) {
        const Enemy* by = scene.actingUnit;
        hud.runEndCause = textf(cause, by ? by->unitName : std::string());
        return;
    }
    hud.runEndCause = LocalizedString(cause);
}

}  // namespace

void GameScene::rangeDamage(Item* item, int kind) {
    Hud& hud = *Hud::getInstance();
    const Row* row = areatable::rowOf(kind);
    const bool weapon = item && item->itemCategory == ItemCategory::Weapon;
    // A kind the table does not name hits nobody; only a weapon strikes without a row.
    if (!row && !weapon) areaTargets.clear();
    while (!areaTargets.empty() && !areaTargets.front()) areaTargets.erase(areaTargets.begin());
    if (areaTargets.empty()) {
        letGoOf(item);
        if (areatable::endsAsTrap(kind)) {
            trapStart3();
        } else {
            attackEnd();
        }
        return;
    }
    const float pause = areatable::pauseAfter(areaTargets.size());
    Enemy* unit = areaTargets.front();
    const ActorHandle target(unit);
    strike(*this, row, item, *unit, kind);
    if (!areaTargets.empty()) areaTargets.erase(areaTargets.begin());
    const Enemy* struck = target;
    if (row && row->kind == areatable::kDoubleBlow && (!struck || struck->hitPoints <= 0)) areaTargets.clear();
    if (sceneLock != 0) {
        heroFell(*this, hud, row);
        letGoOf(item);
        return;
    }
    engine::RefPtr<Item> held(item);
    after("rangeDamage", hud.baseWaitSeconds / 2 + pause, [this, held, kind] { rangeDamage(held.get(), kind); });
}

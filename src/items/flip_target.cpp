// The unit struck by a blow, a throw or a bolt turns to face where it came from.

#include <cmath>

#include "catalogue/Enemy.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"

namespace {

constexpr float kBlindSenseCells = 1.5f;
constexpr int kOppositeStep = 7;
constexpr int kAlertedAwareness = 30;

Enemy* firstUnitAt(Hud& hud, const TilePos& cell) {
    for (Enemy* unit : hud.floorMonsters) {
        if (unit->tilePos == cell) return unit;
    }
    return nullptr;
}

}  // namespace

void GameScene::flipsetTarget(Enemy* attacker, Enemy* target) {
    if (!attacker || !target || attacker == target) return;
    Hud& hud = *Hud::getInstance();
    const bool isHero = player.names(target);
    if (target->frozenTurns != 0 || target->paralysisTurns != 0) return;
    if (target->blindTurns != 0) {
        const float dx = attacker->tilePos.x - target->tilePos.x;
        const float dy = attacker->tilePos.y - target->tilePos.y;
        if (!isHero || std::hypot(dx, dy) > kBlindSenseCells) return;
    }
    if (isHero) {
        if (hud.setFlipAuto == 0 || attacker->invisibleTurns > 0) return;
        // The hero keeps facing a foe he is squaring up to.
        const Enemy* ahead = firstUnitAt(hud, target->tilePos + MapTile::flipAddPoint(target->facing, 0));
        if (ahead && !ahead->isFriend) return;
    }
    target->facing = flipAttackSet(attacker->facing, kOppositeStep);
    if (!target->isFriend) target->awareness = kAlertedAwareness;
}

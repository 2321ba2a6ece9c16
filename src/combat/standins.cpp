// Stand-ins for combat until their own files replace this one: a defeated
// actor simply leaves the floor, levels do not move, the berserk hero strikes
// the cell he faces, and specials are played as the ordinary blow or the
// flight they end like.

#include "catalogue/Enemy.h"
#include "combat/special_handlers.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"

// The hero is only hidden: his fall is the death sequence's to play.
void GameScene::enemyRemove(Enemy* actor) {
    if (!actor) return;
    if (player.names(actor)) {
        actor->setVisible(false);
        return;
    }
    retire(actor);
}

// The hero strikes the cell he faces.
void GameScene::playerAttack() {
    Enemy* hero = player;
    if (!hero) return;
    const TilePos front = hero->tilePos + MapTile::flipAddPoint(hero->facing, 0);
    actingUnit = hero;
    actionTarget.reset();
    for (const ActorHandle& unit : actorsNow()) {
        if (unit && !player.names(unit) && unit->tilePos == front && unit->hitPoints > 0) {
            actionTarget = unit;
            break;
        }
    }
    attackKind = 0;
    enemyAttack();
}

// Levels do not move yet.
void GameScene::enemyLevelUpDown(Enemy*, bool, bool) {}

namespace combat {

// Until the specials are played, a thrown or breathed special spends the
// thrower's action and ends as its flight would; otherwise the same monster
// would fire again every round.
void fireRanged(GameScene& scene, Enemy* thrower) {
    thrower->actionsLeft -= 1;
    if (thrower->actionsLeft <= 0 || thrower->attackBan != 0) thrower->actionsLeft = 0;
    thrower->attackMotion = 0;
    scene.actionTarget.reset();
    GameScene* owner = &scene;
    scene.after("rangedSpecial", Hud::getInstance()->baseWaitSeconds, [owner] { owner->attackEnd(); });
}

// A self special acts on its user; until it is played the lunge's end closes it.
void selfSpecial(GameScene&, Enemy*) {}

// A targeted special lands as an ordinary blow until it is played, and leaves
// the announcement its handler would.
Announcement targetedSpecial(GameScene& scene, Enemy*, Enemy*) {
    switch (scene.attackKind) {
        case 15:
        case 16:
        case 17: return {1, true};
        case 22:
        case 24: return {99, true};
        case 28: return {1, false};
        case 31:
        case 32: return {99, false};
        default: return {0, true};
    }
}

}  // namespace combat

// Stand-ins for combat until their own files replace this one: no wand bolt
// flies, no weapon blast plays, nothing is pulled, and specials are played as
// the ordinary blow or the flight they end like.

#include <algorithm>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "combat/special_handlers.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"

void GameScene::playerWandYa(Item*) { playerAttack(); }

// The one-tile shot is released and the turn goes on after the base wait.
void GameScene::enemyWand(Enemy*, Item* shot) {
    engine::RefPtr<Item> released(shot);
    released.reset();
    after("turnNext", Hud::getInstance()->baseWaitSeconds, [this] { turnNext(); });
}
// The shot is released and the attack ends.
void GameScene::weaponBlast(Item* shot) {
    engine::RefPtr<Item> released(shot);
    released.reset();
    attackEnd();
}
void GameScene::hikiyose(Enemy*, const TilePos&, bool) {}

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

// Stand-ins for combat until their own files replace this one: nobody
// chooses an attack, a played attack ends at once through attackEnd, every
// blow misses, and a defeated actor simply leaves the floor.

#include <algorithm>

#include "catalogue/Enemy.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"

void GameScene::enemyAttackSet(bool, bool) {}
void GameScene::enemyAttackSet2(Enemy*, bool, bool, bool, bool) {}
void GameScene::enemyAttackSetFriend() {}
// The hero is only hidden: his fall is the death sequence's to play.
void GameScene::enemyRemove(Enemy* actor) {
    if (!actor) return;
    if (player.names(actor)) {
        actor->setVisible(false);
        return;
    }
    retire(actor);
}
// Every blow misses.
int GameScene::enemyAttackHit(int) { return 0; }
void GameScene::enemyAttack() {
    attackPending = false;
    attackEnd();
}

// Damage only lowers the hit points; a player brought to 0 locks the scene
// for the fall, and any damage ends his rest.
void GameScene::enemyDamage(Enemy* unit, int damage, int) {
    if (!unit || damage <= 0) return;
    unit->hitPoints = std::max(0, unit->hitPoints - damage);
    if (!player.names(unit)) return;
    playerRestStop();
    if (unit->hitPoints == 0) sceneLock = 1;
}

void GameScene::levelCheck(Enemy*, bool) {}

// The player's blow and shot swing at nothing: a whole turn of the player's
// that ends at once, as a held button repeats it.
void GameScene::playerAttack() {
    Hud::getInstance()->uiMode = UiMode::Attack;
    actingUnit = player;
    attackEnd();
}

void GameScene::playerWandYa(Item*) { playerAttack(); }

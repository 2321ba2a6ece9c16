// Stand-ins for combat until their own files replace this one: nobody
// chooses an attack, a played attack ends at once through attackEnd, every
// blow misses, and a defeated actor simply leaves the floor.

#include "catalogue/Enemy.h"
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
void GameScene::enemyAttack() { attackEnd(); }

// Nothing is readied to zap yet: the turn does not start.
void GameScene::playerWandYa(Item*) {}

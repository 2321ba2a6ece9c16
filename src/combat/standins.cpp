// Stand-ins for combat until their own files replace this one: nobody
// chooses an attack, a played attack ends at once through attackEnd, every
// blow misses, no wand bolt flies, no weapon blast plays, nothing is pulled
// and no hidden trap is looked for.

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "hud/Hud.h"
#include "scene/GameScene.h"

void GameScene::enemyAttackSet(bool, bool) {}
void GameScene::enemyAttackSet2(Enemy*, bool, bool, bool, bool) {}
void GameScene::enemyAttackSetFriend() {}
// Every blow misses.
int GameScene::enemyAttackHit(int) { return 0; }
void GameScene::enemyAttack() { attackEnd(); }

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
void GameScene::wanaCheck(const TilePos&, bool, bool) {}

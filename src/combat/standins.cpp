// Stand-ins for combat until their own files replace this one: nobody
// chooses an attack, and a played attack ends at once through attackEnd.

#include "catalogue/Enemy.h"
#include "scene/GameScene.h"

void GameScene::enemyAttackSet(bool, bool) {}
void GameScene::enemyAttackSet2(Enemy*, bool, bool, bool, bool) {}
void GameScene::enemyAttackSetFriend() {}
void GameScene::enemyRemove(Enemy*) {}
void GameScene::enemyAttack() { attackEnd(); }

// Stand-ins for monster behaviour and combat until their own files replace
// this one: the hero is the one chased, nobody chooses an attack, actors stay
// on their cells except a companion that swapped places with the hero, and a
// played attack ends at once through attackEnd.

#include "catalogue/Enemy.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"

void GameScene::enemyReMigawari(bool) { chaseTarget = player; }
void GameScene::enemyAttackSet(bool, bool) {}
void GameScene::enemyAttackSet2(Enemy*, bool, bool, bool, bool) {}
void GameScene::enemyAttackSetFriend() {}
void GameScene::hakkakuEnemy(Enemy*) {}
void GameScene::enemyStop(Enemy*) {}
void GameScene::enemyRemove(Enemy*) {}
void GameScene::enemyAttack() { attackEnd(); }

void GameScene::enemyMoveSet(Enemy* actor) {
    if (!actor) return;
    if (!actor->moveAtOnce || !mapLayer) {
        actor->nextTilePos = actor->tilePos;
        actor->stepTargetPos = PixelPos(actor->getPosition());
        actor->stepVelocityX = 0;
        actor->stepVelocityY = 0;
        return;
    }
    // The swapped companion walks to the cell the hero's step gave it.
    actor->stepTargetPos = mapLayer->tileCoordDecoord(actor->nextTilePos, false, true);
    const float frames = static_cast<float>(stepFramesNow > 0 ? stepFramesNow : 1);
    actor->stepVelocityX = (actor->stepTargetPos.x - actor->getPosition().x) / frames;
    actor->stepVelocityY = (actor->stepTargetPos.y - actor->getPosition().y) / frames;
}

// Levels do not move yet.
void GameScene::enemyLevelUpDown(Enemy*, bool, bool) {}

// Stand-ins for monster behaviour and combat until their own files replace
// this one: the hero is the one chased, nobody chooses an attack, actors stay
// on their cells except a companion that swapped places with the hero, a
// played attack ends at once through attackEnd, every blow misses, walls
// never break, and a defeated actor simply leaves the floor.

#include "catalogue/Enemy.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"

void GameScene::enemyReMigawari(bool) { chaseTarget = player; }
void GameScene::enemyAttackSet(bool, bool) {}
void GameScene::enemyAttackSet2(Enemy*, bool, bool, bool, bool) {}
void GameScene::enemyAttackSetFriend() {}
void GameScene::hakkakuEnemy(Enemy*) {}
void GameScene::enemyStop(Enemy*) {}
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
// The wall stands; the blow at it ends the attack.
void GameScene::collisionBreak() { attackEnd(); }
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

// The wall stays until digging comes.
void GameScene::enemyDig(const TilePos&) {}

void GameScene::enemyRePos(Enemy* actor, const TilePos& cell) {
    if (actor && cell.x != 0 && mapLayer) {
        actor->tilePos = cell;
        actor->setPosition(mapLayer->tileCoordDecoord(cell, false, true).toVec2());
    }
}

// Nothing is readied to zap yet: the turn does not start.
void GameScene::playerWandYa(Item*) {}

// Stand-ins for monster behaviour and combat until their own files replace
// this one: the hero is the one chased, nobody chooses an attack, actors stay
// on their cells except a companion that swapped places with the hero, a
// played attack ends at once through attackEnd, every blow misses, walls
// never break.

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"

void GameScene::enemyReMigawari(bool) { chaseTarget = player; }
void GameScene::enemyAttackSet(bool, bool) {}
void GameScene::enemyAttackSet2(Enemy*, bool, bool, bool, bool) {}
void GameScene::enemyAttackSetFriend() {}
void GameScene::hakkakuEnemy(Enemy*) {}
void GameScene::enemyStop(Enemy*) {}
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

// The wand's bolt is not flown yet: the one-tile shot is released and the
// turn goes on after the base wait.
void GameScene::enemyWand(Enemy*, Item* shot) {
    engine::RefPtr<Item> released(shot);
    released.reset();
    after("turnNext", Hud::getInstance()->baseWaitSeconds, [this] { turnNext(); });
}
// The weapon's blast is not played yet: the shot is released and the attack ends.
void GameScene::weaponBlast(Item* shot) {
    engine::RefPtr<Item> released(shot);
    released.reset();
    attackEnd();
}
// Nothing is pulled yet.
void GameScene::hikiyose(Enemy*, const TilePos&, bool) {}
// Hidden traps are not looked for yet.
void GameScene::wanaCheck(const TilePos&, bool, bool) {}

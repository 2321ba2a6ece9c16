// Stand-ins for monster behaviour and combat until their own files replace
// this one: the hero is the one chased, nobody chooses an attack, actors stay
// on their cells except a companion that swapped places with the hero, a
// played attack ends at once through attackEnd, every blow misses, walls
// never break, and a defeated actor simply leaves the floor.

#include <algorithm>

#include "catalogue/Enemy.h"
#include "hud/Hud.h"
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
void GameScene::enemyAttack() {
    attackPending = false;
    attackEnd();
}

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

// Damage only lowers the hit points; a player brought to 0 locks the scene
// for the fall, and any damage ends his rest.
void GameScene::enemyDamage(Enemy* unit, int damage, int) {
    if (!unit || damage <= 0) return;
    unit->hitPoints = std::max(0, unit->hitPoints - damage);
    if (!player.names(unit)) return;
    playerRestStop();
    if (unit->hitPoints == 0) sceneLock = 1;
}

void GameScene::enemyRePos(Enemy* unit, const TilePos& cell) {
    if (!unit || !mapLayer || cell == TilePos()) return;
    unit->tilePos = cell;
    unit->nextTilePos = cell;
    unit->stepTargetPos = mapLayer->tileCoordDecoord(cell, false, true);
    unit->setPosition(unit->stepTargetPos.toVec2());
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
// The wall stays until digging comes.
void GameScene::enemyDig(const TilePos&) {}

// Stand-ins for combat until their own files replace this one: nobody
// chooses an attack, a played attack ends at once through attackEnd, every
// blow misses, no wand bolt flies, no weapon blast plays, nothing is pulled
// and no hidden trap is looked for.

#include <algorithm>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"

void GameScene::enemyAttackSet(bool, bool) {}
void GameScene::enemyAttackSet2(Enemy*, bool, bool, bool, bool) {}
void GameScene::enemyAttackSetFriend() {}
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

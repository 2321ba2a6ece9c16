// Stand-ins for combat until their own files replace this one: no wand bolt
// flies, no weapon blast plays and nothing is pulled.

#include <algorithm>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"

// A transformed hero uses his borrowed special; otherwise he strikes.
void GameScene::playerWandYa(Item*) {
    const Enemy* hero = player;
    if (hero && hero->monsterKind != 0) {
        playerSpecial();
        return;
    }
    playerAttack();
}

// The one-tile shot is released. A monster's shot spends its action and
// ends the attack; the hero's turn goes on, as the bolt's flight would.
void GameScene::enemyWand(Enemy* shooter, Item* shot) {
    engine::RefPtr<Item> released(shot);
    released.reset();
    const float wait = Hud::getInstance()->baseWaitSeconds;
    if (!shooter || player.names(shooter)) {
        attackKind = 0;
        after("turnNext", wait, [this] { turnNext(); });
        return;
    }
    shooter->attackMotion = 0;
    shooter->actionsLeft -= 1;
    if (shooter->actionsLeft <= 0 || shooter->attackBan != 0) shooter->actionsLeft = 0;
    actionTarget.reset();
    after("attackEnd", wait, [this] { attackEnd(); });
}
// The shot is released and the attack ends.
void GameScene::weaponBlast(Item* shot) {
    engine::RefPtr<Item> released(shot);
    released.reset();
    attackEnd();
}
void GameScene::hikiyose(Enemy*, const TilePos&, bool) {}

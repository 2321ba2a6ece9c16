// Stand-ins for combat until their own files replace this one: no weapon
// blast plays.

#include "catalogue/Item.h"
#include "scene/GameScene.h"

// The shot is released and the attack ends.
void GameScene::weaponBlast(Item* shot) {
    engine::RefPtr<Item> released(shot);
    released.reset();
    attackEnd();
}

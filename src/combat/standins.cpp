// Stand-ins for combat until its own files replace this one.

#include "scene/GameScene.h"

// The wall stays until digging comes.
void GameScene::enemyDig(const TilePos&) {}

// Stand-ins for item effects until their own files replace this one.

#include "scene/GameScene.h"

// Nothing is dropped yet; the turn goes on as after a put-down.
void GameScene::playerPut() { turnNext(); }

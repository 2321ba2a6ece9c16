// Stand-ins for the scene's own later parts until their files come.

#include "scene/GameScene.h"

// Talking comes with the shopkeepers and companions; a bump says nothing yet.
void GameScene::playerTalk() {}

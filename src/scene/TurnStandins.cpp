// Stand-ins for the turn rounds until their own files come: a started turn
// hands control straight back to the player.

#include "catalogue/Enemy.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "scene/GameScene.h"

void GameScene::turnStart1(bool) { Hud::getInstance()->uiMode = UiMode::Free; }

void GameScene::turnStart2() { Hud::getInstance()->uiMode = UiMode::Free; }

void GameScene::turnNext() { Hud::getInstance()->uiMode = UiMode::Free; }

int GameScene::nameFile(const Enemy* actor) {
    if (!actor) return 0;
    return actor->decoyState != 0 ? 0 : actor->monsterKind;
}

void GameScene::changeSprite(const std::string& frameName, engine::Sprite* sprite) {
    if (sprite) sprite->setSpriteFrame(frameName);
}

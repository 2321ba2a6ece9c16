// Stand-ins for the hero's step and the hero's overlays,
// until their own files replace them; each does the least its callers need.

#include "catalogue/Enemy.h"
#include "hud/Hud.h"
#include "scene/GameScene.h"

void GameScene::eventYusha(int) {}
void GameScene::defeatOutcome(Enemy*) {}

void GameScene::enemyHakkaku() {
    const std::vector<ActorHandle> actors = actorsNow();
    for (size_t i = 1; i < actors.size(); ++i) {
        if (Enemy* actor = actors[i]) hakkakuEnemy(actor);
    }
}

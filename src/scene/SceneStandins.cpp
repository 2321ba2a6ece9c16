// Stand-ins for what the scene still lacks, until their own files replace
// them; each does the least its callers need.

#include "catalogue/Enemy.h"
#include "scene/GameScene.h"

void GameScene::enemyHakkaku() {
    const std::vector<ActorHandle> actors = actorsNow();
    for (size_t i = 1; i < actors.size(); ++i) {
        if (Enemy* actor = actors[i]) hakkakuEnemy(actor);
    }
}

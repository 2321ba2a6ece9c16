// Stand-ins for the hero's step and the hero's overlays,
// until their own files replace them; each does the least its callers need.

#include "catalogue/Enemy.h"
#include "hud/Hud.h"
#include "scene/GameScene.h"

// The staged boss event is not played yet: its end frees the scene.
void GameScene::eventYusha(int step) {
    if (step != 2) return;
    sceneLock = 0;
    Hud& hud = *Hud::getInstance();
    if (hud.uiMode == UiMode::UnitRemoval) hud.uiMode = UiMode::Free;
}

void GameScene::enemyHakkaku() {
    const std::vector<ActorHandle> actors = actorsNow();
    for (size_t i = 1; i < actors.size(); ++i) {
        if (Enemy* actor = actors[i]) hakkakuEnemy(actor);
    }
}

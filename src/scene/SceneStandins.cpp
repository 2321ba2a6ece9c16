// Stand-ins for what lies underfoot, the end of the move, rest and statuses,
// until their own files replace them. Each leaves the turn exactly where its
// caller expects:
// the end of the move waits for a command, a rest starts the next turn, the
// berserk player's own action goes on with turnNext; the rest do nothing.

#include "catalogue/Enemy.h"
#include "map/MapTile.h"
#include "hud/Hud.h"
#include "scene/GameScene.h"

namespace {
constexpr int kFacingButton = 9;
constexpr int kLastIdleMode = 68;
}  // namespace

void GameScene::playerMoveEnd() {
    Hud& hud = *Hud::getInstance();
    if (stepFramesLeft != 0 || hud.uiMode > kLastIdleMode) return;
    hud.uiMode = UiMode::Free;
    if (dashTogglePending) playerDashChange();
    if (touchedButton == kFacingButton && !dashMode && facingButtonDown) {
        hud.uiMode = UiMode::Facing;
        playerYajirusi(true, 0);
    }
}

void GameScene::playerRest() {
    Hud::getInstance()->uiMode = UiMode::TurnRunning;
    turnStart1(true);
}

void GameScene::playerAuto() { turnNext(); }

void GameScene::playerNormal() {}
void GameScene::enemyNormal(Enemy*, int) {}
int GameScene::playerFloor() { return 0; }
int GameScene::playerFoot() { return 0; }
void GameScene::floorDashStop() {}
void GameScene::defeatOutcome(Enemy*) {}

void GameScene::enemyHakkaku() {
    const std::vector<ActorHandle> actors = actorsNow();
    for (size_t i = 1; i < actors.size(); ++i) {
        if (Enemy* actor = actors[i]) hakkakuEnemy(actor);
    }
}

// Talking comes with the shopkeepers and companions; a bump says nothing yet.
void GameScene::playerTalk() {}

// The companion of a record comes along as the town builder dresses it; the
// floor build places it beside the hero.
void GameScene::makeFriend(int recordIndex, bool) {
    Hud& hud = *Hud::getInstance();
    const size_t row = static_cast<size_t>(recordIndex);
    if (recordIndex < 0 || row + 3 > hud.companionRecords.size() || !mapLayer || !player) return;
    const Record4* rows = &hud.companionRecords[row];
    const int kind = static_cast<int>(rows[0].y);
    if (kind < 1 || kind > 46 || !mapLayer->createEnemy(kind, player->tilePos)) return;
    Enemy* unit = hud.floorMonsters.back();
    unit->isFriend = true;
    unit->mapMarker = 1;
    unit->friendTag = static_cast<int>(rows[0].z);
}

void GameScene::shopItemBoshu() {}
int GameScene::itemToMimic(bool, const TilePos&, Item*) { return 1; }

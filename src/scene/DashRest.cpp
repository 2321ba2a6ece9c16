// The end of a rest, the dash switch and laying out the screen where a
// running dash stops.

#include "catalogue/Enemy.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"
#include "text/TextFormat.h"

namespace {

constexpr int kWalkPeriod = 7;
constexpr int kDashPeriod = 3;
constexpr int kInstantDash = 1;
constexpr int kAnimatedDash = 2;

}  // namespace

// Leaves stepFramesNow alone unless a rest really ends; then the frames per step are worked out
// afresh from the current mode, because dashMode may be on or off at that moment.
void GameScene::playerRestStop() {
    Enemy* hero = mapLayer ? mapLayer->playerActor : nullptr;
    // A sleeping hero stays in the rest pose.
    if ((hero && hero->sleepTurns > 0) || !isResting) return;
    isResting = false;
    const Hud& hud = *Hud::getInstance();
    if (!dashMode) {
        stepFramesNow = stepFrames;
    } else {
        // A setDashSpeed of 0 stands for the instant dash and becomes 1 here, the same value
        // playerDashChange picks, so a dash never runs with 0 frames per step.
        stepFramesNow = hud.setDashSpeed != 0 ? hud.setDashSpeed : 1;
    }
}

void GameScene::playerDashChange() {
    Hud& hud = *Hud::getInstance();
    dashTogglePending = false;
    int frame = 1;
    if (dashMode) {
        stepFramesNow = stepFrames;
        animPeriod = kWalkPeriod;
        dashMode = false;
        hud.soundEffect("se_dash_off.wav");
    } else {
        // A stop request still standing from earlier, such as the one playerDeath raises, must not
        // carry over into the new dash.
        hud.dashStopRequest = false;
        frame = 3;
        if (hud.setDashSpeed == 0) {
            stepFramesNow = 1;
            dashStyle = kInstantDash;
        } else {
            dashStyle = kAnimatedDash;
            stepFramesNow = hud.setDashSpeed;
        }
        // The town's dash is always drawn step by step.
        if (hud.inTown) dashStyle = kAnimatedDash;
        animPeriod = kDashPeriod;
        dashMode = true;
        hud.soundEffect("se_dash_on.wav");
    }
    // Frame 1 is the button while walking, frame 3 while dashing. Without a pad panel only the
    // picture is skipped; the mode has already changed.
    if (hud.padPanel) {
        changeSprite(stringf("control_9_%d.png", frame), hud.padPanel->getChildByTag<engine::Sprite>(9));
    }
}

void GameScene::dashStop() {
    Hud& hud = *Hud::getInstance();
    Enemy* hero = mapLayer ? mapLayer->playerActor : nullptr;
    if (!hero) return;
    mapLayer->isRoomInOut(hero->nextTilePos);
    // Monsters jump to the targets of their steps.
    for (Enemy* unit : hud.floorMonsters) unit->setPosition(unit->stepTargetPos.toVec2());
    mapLayer->updateBack(PixelPos(hero->getPosition()), false);
    mapLayer->updateClipper(true);
}

// The hero's walking command: the way (confusion), whether the step is
// possible (terrain, abilities, companions, a bear trap), the step itself
// (target, velocity, the ice slide, a room's entrance) and the turn it starts;
// or the refusal, which passes no turn.

#include "catalogue/Enemy.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "map/ActorMarks.h"
#include "map/Collision.h"
#include "map/MapTile.h"
#include "map/RoomRules.h"
#include "platform/Random.h"
#include "scene/GameScene.h"
#include "scene/HeroStepRules.h"
#include "text/LocalizedString.h"

namespace {

constexpr int kRiverAccessory = 1713;
constexpr int kWallAccessory = 1728;
constexpr int kDiggingKind = 1;
constexpr int kFixedFloorNoDigging = 3;
constexpr int kStruggleFlash = -11;

bool worn(const Hud& hud, int accessory) {
    const int flag = roomrules::abilityFlagIndex(accessory);
    return flag >= 0 && flag < static_cast<int>(hud.abilityFlags.size()) && hud.abilityFlags[static_cast<size_t>(flag)];
}

herostep::Abilities abilitiesOf(const Hud& hud, const Enemy& hero) {
    herostep::Abilities a;
    a.crossRivers = worn(hud, kRiverAccessory) || hero.canSwim || hero.canFly;
    a.crossWalls = worn(hud, kWallAccessory) || hero.passWalls != 0;
    a.digs = hud.fixedMapType != kFixedFloorNoDigging && hero.specialKind == kDiggingKind;
    return a;
}

bool held(const Enemy& unit) {
    return unit.frozenTurns != 0 || unit.sleepTurns != 0 || unit.paralysisTurns != 0 || unit.trappedTurns != 0;
}

void showOverlays(Enemy& hero, bool show) {
    for (int tag : {maprules::kWeaponTag, maprules::kShieldTag}) {
        if (engine::Node* overlay = hero.getChildByTag(tag)) overlay->setVisible(show);
    }
}

}  // namespace

void GameScene::playerMove(int dir) {
    if (floorRebuilding || sceneLock != 0) return;
    Enemy* hero = mapLayer ? mapLayer->playerActor : nullptr;
    if (!hero || dir < 1 || dir > 8) return;
    Hud& hud = *Hud::getInstance();
    playerRestStop();
    if (!slidingOnIce && hero->confusedTurns != 0) dir = herostep::confusedDirection(dir, platform::random32);

    hero->facing = dir;
    const TilePos target = hero->tilePos + MapTile::flipAddPoint(dir, 0);
    hud.talkTargetIndex = -1;
    const int result = mapLayer->collisionMap(hero, hero->tilePos, dir, true, false, false);
    auto cellTest = [this](TilePos cell) { return mapLayer->collisionMap(nullptr, cell, 0, false, false, false); };
    const herostep::TerrainVerdict verdict =
        herostep::judgeTerrain(result, dir, hero->tilePos, hud.inTown, abilitiesOf(hud, *hero), cellTest);
    bool allowed = verdict.allowed;
    const bool dug = verdict.dig && !hud.inTown;
    if (dug) enemyDig(target);

    if (allowed && hero->trappedTurns <= 1) allowed = arrangeSwap(*hero, target, cellTest);
    if (result != CollisionResult::Free && !allowed && !dug) {
        refuseStep(target, result);
        return;
    }
    if (!breakFreeOfTrap(*hero)) return;
    if (dashMode) hud.dashStopRequest = false;
    startSlideOrNot(*hero, target);

    playerStepped = true;
    hero->nextTilePos = target;
    hud.uiMode = UiMode::TurnRunning;
    hero->stepTargetPos = mapLayer->tileCoordDecoord(target, false, true);
    const engine::Vec2 from = hero->getPosition();
    const float frames = static_cast<float>(stepFramesNow > 0 ? stepFramesNow : 1);
    hero->stepVelocityX = (hero->stepTargetPos.x - from.x) / frames;
    hero->stepVelocityY = (hero->stepTargetPos.y - from.y) / frames;

    // A dash stops at a room's entrance.
    const int roomBefore = hud.currentRoom;
    mapLayer->isRoomInOut(target);
    if (roomBefore == -1 && hud.currentRoom >= 0) hud.dashStopRequest = true;

    if (hero->speedState == SpeedState::Fast && hero->actionsLeft == 1) {
        turnStart2();
    } else {
        turnStart1(false);
    }
}

// Companions on the target swap places with the hero; anyone else, or a
// companion that cannot move, refuses the step.
bool GameScene::arrangeSwap(Enemy& hero, TilePos target, const std::function<int(TilePos)>& cellTest) {
    Hud& hud = *Hud::getInstance();
    bool allowed = true;
    for (size_t i = 0; i < hud.floorMonsters.size(); ++i) {
        Enemy* unit = hud.floorMonsters.at(i);
        if (unit == &hero || unit->hitPoints <= 0 || unit->nextTilePos != target) continue;
        hud.talkTargetIndex = static_cast<int>(i);
        if (!unit->isFriend || held(*unit)) {
            allowed = false;
            continue;
        }
        if (cellTest(hero.tilePos) == TerrainKind::Wall && unit->passWalls == 0) {
            allowed = false;
            continue;
        }
        unit->chaseGoal = hero.tilePos;
        unit->nextTilePos = hero.tilePos;
        unit->moveAtOnce = true;
    }
    return allowed;
}

// A hero held in a bear trap struggles and spends the action; true when he
// is free to step.
bool GameScene::breakFreeOfTrap(Enemy& hero) {
    if (hero.trappedTurns == 0) return true;
    Hud& hud = *Hud::getInstance();
    trapTickDone = true;
    hero.trappedTurns -= 1;
    if (hero.speedState == SpeedState::Fast) hero.trappedTurns = 0;
    if (hero.trappedTurns != 0) {
        hud.soundEffect("se_torabasami.wav");
        hero.hurtTimer = kStruggleFlash;
        hero.actionsLeft -= 1;
        hud.labelMake(LocalizedString("text_168"), 0);
        turnNext();
        return false;
    }
    hud.labelMake(LocalizedString("text_169"), 0);
    return true;
}

// Ice slides the hero on while the cell beyond is free and nothing lies on the ice.
void GameScene::startSlideOrNot(Enemy& hero, TilePos target) {
    Hud& hud = *Hud::getInstance();
    const bool onIce = mapLayer->collisionFloor(target) == TerrainKind::Ice && !hero.canFly;
    if (onIce) {
        const bool beyondFree =
            mapLayer->collisionMap(&hero, target, hero.facing, true, false, false) == CollisionResult::Free;
        const bool bare = maprules::gidAt(mapLayer->frontLayer, target) == 0;
        if (beyondFree && bare) {
            showOverlays(hero, false);
            hud.soundEffect("se_iceon.wav");
            slidingOnIce = true;
            if (dashMode) {
                hud.dashStopRequest = true;
                stepFramesNow = stepFrames;
            }
            return;
        }
        slidingOnIce = false;
        showOverlays(hero, true);
        return;
    }
    showOverlays(hero, true);
    if (slidingOnIce && dashMode) {
        hud.dashStopRequest = true;
        stepFramesNow = stepFrames;
    }
    slidingOnIce = false;
}

void GameScene::refuseStep(TilePos target, int result) {
    Hud& hud = *Hud::getInstance();
    // A slide refused by what stands beyond ends on its cell, as a step
    // onto ice without a slide would.
    if (slidingOnIce) {
        if (Enemy* hero = mapLayer->playerActor) showOverlays(*hero, true);
        if (dashMode) {
            hud.dashStopRequest = true;
            stepFramesNow = stepFrames;
        }
        slidingOnIce = false;
    }
    // A held direction stops at the obstacle.
    if (hud.talkTargetIndex == -1) heldCommand = 0;
    dashStop();
    if (hud.talkTargetIndex >= 0) playerTalk();
    if (!floorRebuilding && hud.inTown && (result == TerrainKind::Wall || hud.talkTargetIndex != -1)) {
        townFind(target, false);
    }
}

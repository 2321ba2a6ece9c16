// Stand-ins for item effects until their own files replace this one: the
// transformation only changes the form, a trap's phases keep their delays and
// hand-offs with the few effects the turn relies on, the quake shakes and
// falls, most bolts do nothing yet, and the floor's water and items stay put.

#include <algorithm>
#include <cmath>
#include <vector>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/TileMap.h"
#include "engine/Actions.h"
#include "engine/Sprite.h"
#include "hud/ItemLedger.h"
#include "map/Collision.h"
#include "map/Coordinates.h"
#include "map/PlacingRules.h"
#include "platform/Random.h"
#include "hud/Hud.h"
#include "items/blast_rules.h"
#include "items/effect_call.h"
#include "map/MapTile.h"
#include "scene/EffectId.h"
#include "scene/GameScene.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

constexpr int kPitfall = 1900;
constexpr int kParalysisTrap = 1902;
constexpr int kSleepTrap = 1904;
constexpr int kIceTrap = 1913;
constexpr int kQuakeTrap = 1914;
constexpr int kBearTrap = 1920;
constexpr int kHungerTrap = 1908;
constexpr int kParalysedMark = 14;
constexpr int kSleepMark = 17;
constexpr int kFrozenMark = 20;
constexpr int kOpenHoleGid = 228;
constexpr int kFallMessageKind = 50;
constexpr int kLastQuakeStage = 3;
constexpr int kWarpTrap = 1906;
constexpr int kSureWarpTrap = 1915;
constexpr float kWarpLandingWait = 0.4f;
constexpr float kDropInSeconds = 0.38f;
constexpr float kDropInHeight = 600.0f;
constexpr float kDropInRate = 30.0f;
constexpr int kDropInZ = 10;
constexpr float kActorScale = 2.5f;

// The warp's landing: the unit is put on a random free cell and drops in from above.
void dropIn(GameScene& scene, Enemy& unit) {
    Hud& hud = *Hud::getInstance();
    scene.enemyRePos(&unit, TilePos());
    hud.soundEffect("se_warp.wav");
    if (!scene.mapLayer) return;
    const int pose = unit.isFixture ? 6 : unit.facing;
    engine::Sprite* copy = engine::Sprite::createWithSpriteFrameName(
        stringf("obj_%03d_%d_1.png", GameScene::nameFile(&unit), pose));
    const engine::Vec2 target = unit.stepTargetPos.toVec2();
    copy->setPosition(target + engine::Vec2(0, kDropInHeight));
    copy->setScale(kActorScale);
    copy->setAliased(true);
    scene.mapLayer->addChild(copy, kDropInZ);
    unit.setVisible(false);
    const ActorHandle landing(&unit);
    copy->runAction(engine::Sequence::create(
        engine::EaseOut::create(engine::MoveTo::create(kDropInSeconds, target), kDropInRate),
        engine::CallFunc::create([landing] {
            if (Enemy* u = landing) u->setVisible(true);
        }),
        engine::RemoveSelf::create(true)));
}

constexpr int kSmallBlastEffect = 23;
constexpr int kBigBlastEffect = 24;

// A status that keeps the pad locked until it ends: the trap hands the turn back there.
bool holdsThePad(int kind) { return kind == kParalysisTrap || kind == kSleepTrap || kind == kIceTrap; }

float effectWait(const Hud& hud, int kind) {
    if (kind == kBearTrap) return hud.baseWaitSeconds - 0.1f;
    return 0.5f;
}

void setStatus(GameScene& scene, Enemy& unit, int kind) {
    Hud& hud = *Hud::getInstance();
    int mark = 0;
    if (kind == kParalysisTrap) {
        hud.soundEffect("se_paralysis.wav");
        unit.paralysisTurns = 5;
        mark = kParalysedMark;
    } else if (kind == kSleepTrap) {
        hud.soundEffect("se_sleep.wav");
        unit.sleepTurns = 15;
        mark = kSleepMark;
    } else {
        hud.soundEffect("se_ice.wav");
        unit.frozenTurns = 10;
        mark = kFrozenMark;
    }
    if (scene.mapLayer) scene.mapLayer->enemyStatusEffect(&unit, mark);
}

constexpr float kShakeSeconds[kLastQuakeStage] = {0.2f, 0.16f, 0.12f};
constexpr const char* kQuakeMessages[kLastQuakeStage] = {"text_179", "text_180", "text_181"};

}  // namespace

void GameScene::henge(bool silent, bool toMonster, int monsterKind) {
    Enemy* hero = player;
    if (!hero) return;
    hero->monsterKind = toMonster ? monsterKind : 0;
    // A new form brings its borrowed special and lifts the seal.
    if (toMonster) {
        const Enemy* form = Enemy::createEnemy(monsterKind);
        hero->unitName = form->unitName;
        hero->specialKind = form->specialKind;
        hero->critChance = form->critChance;
        hero->specialSeal = 0;
    }
    if (!silent && !toMonster && monsterKind == 0) turnNext();
}

void GameScene::trapStart2(Enemy* unit, Item* trap, int phase, int kind, float delay) {
    Hud& hud = *Hud::getInstance();
    if (trap) kind = trap->itemId;
    // The blasts' aftermath and their damage on one unit are played for real.
    if (blastrules::isBlast(kind) && phase == 3) {
        blastArea(trap, kind);
        return;
    }
    if (blastrules::isBlast(kind) && phase == 4) {
        blastHit(unit, kind);
        return;
    }
    ActorHandle who(unit);
    engine::RefPtr<Item> keep(trap);
    if (phase == 1) {
        soundTrap(kind);
        if (kind == kPitfall) {
            delay = 1.0f;
            if (unit) unit->hurtTimer = -11;
            if (unit && mapLayer && mapLayer->frontLayer) {
                mapLayer->frontLayer->setTileGID(kOpenHoleGid, engine::Vec2(unit->tilePos.x, unit->tilePos.y));
            }
        }
        after("trapStart2", delay, [this, who, keep, kind] { trapStart2(who, keep.get(), 2, kind, 0); });
        return;
    }
    if (phase == 2) {
        Enemy* u = who;
        float wait = effectWait(hud, kind);
        if (kind == kPitfall) {
            if (u) u->hurtTimer = -11;
            inputLocked = false;
            changeBtn(engine::Vec2(), 2);
            hud.btnONOFF(true);
            // The floor change takes the turn: nothing of this floor's turn goes on.
            waitHundredths = 0;
            pendingContinuation = 0;
            hud.uiMode = UiMode::StairPrompt43;
            stairDownUp(false);
            hud.labelMake(LocalizedString("word_42"), kFallMessageKind);
            hud.soundEffect("se_pitfall.wav");
            return;
        }
        if (kind == kWarpTrap || kind == kSureWarpTrap) {
            waitHundredths = 0;
            if (u) warpEffect(u);
            after("trapStart2", wait, [this, who, keep, kind] { trapStart2(who, keep.get(), 3, kind, 0); });
            return;
        }
        if (kind == kQuakeTrap) {
            if (hud.turnCounter < hud.floorTurnLimit && hud.fixedMapType == 0 && hud.quakeStage == 0) {
                hud.turnCounter = hud.floorTurnLimit + 1;
                quakeMap();
                return;
            }
            hud.labelMake(LocalizedString("text_98"), 0);
            wait = 0;
        }
        if (u && holdsThePad(kind)) setStatus(*this, *u, kind);
        if (u && kind == kBearTrap) {
            hud.soundEffect("se_torabasami.wav");
            hud.labelMake(LocalizedString("text_168"), 0);
            u->hurtTimer = -11;
            u->trappedTurns = 5;
        }
        if (blastrules::isBlast(kind) && mapLayer) {
            const TilePos cell = trap ? trap->itemTilePos : impactTile;
            effectMake(blastrules::isBig(kind) ? kBigBlastEffect : kSmallBlastEffect,
                       mapLayer->tileCoordDecoord(cell, false, false).toVec2(), 0, nullptr);
        }
        if (u && kind == kHungerTrap) {
            hud.soundEffect("se_hung.wav");
            u->satiety = std::max(0, u->satiety - 200);
            hud.refleshHud(0);
            hud.labelMake(LocalizedString("text_52"), 0);
        }
        after("trapStart2", wait, [this, who, keep, kind] { trapStart2(who, keep.get(), 3, kind, 0); });
        return;
    }
    if (phase == 3) {
        if (kind == kWarpTrap || kind == kSureWarpTrap) {
            if (Enemy* u = who) dropIn(*this, *u);
            after("trapStart3", kWarpLandingWait, [this] { trapStart3(); });
            return;
        }
        if (holdsThePad(kind)) {
            // The turn goes on as recorded; the status's end unlocks the pad.
            releaseHold(0);
            return;
        }
        after("trapStart3", 0.2f, [this] { trapStart3(); });
    }
}

void GameScene::quakeMap() {
    Hud& hud = *Hud::getInstance();
    pendingPrompt = 0;
    pendingFootMenu = 0;
    pendingPouchReopen = 0;
    hud.dialogTopic = 0;
    hud.auxValue = 0;
    hud.oneShotFlag = 0;
    hud.soundEffect("se_quake.wav");
    hud.quakeStage = std::min(hud.quakeStage + 1, kLastQuakeStage);
    hud.uiMode = UiMode::FloorQuake;
    touchedButton = 0;
    heldCommand = 0;
    dashStop();
    if (const Enemy* hero = player) {
        if (hero->paralysisTurns == 0 && hero->frozenTurns == 0 && hero->sleepTurns == 0 && hero->berserkTurns == 0) {
            inputLocked = false;
            changeBtn(engine::Vec2(), 2);
            hud.btnONOFF(true);
        }
    }
    const int stage = hud.quakeStage;
    hud.labelMake(LocalizedString(kQuakeMessages[stage - 1]), 0);
    const float t = kShakeSeconds[stage - 1];
    const engine::Vec2 p = getPosition();
    const float s = static_cast<float>(stage);
    std::vector<engine::Action*> moves;
    for (float dy : {10.0f, 15.0f, 15.0f, 5.0f}) {
        moves.push_back(engine::MoveTo::create(t, p + engine::Vec2(0, dy * s)));
        moves.push_back(engine::MoveTo::create(t, p));
    }
    runAction(engine::Sequence::create(moves));
    after("quakeMap2", 8 * t, [this] {
        Hud& h = *Hud::getInstance();
        if (h.quakeStage < kLastQuakeStage) {
            h.uiMode = UiMode::Free;
            // The quake trap set it off mid-turn: the turn goes on from where it was held.
            if (turnHeld()) {
                h.uiMode = UiMode::TurnRunning;
                releaseHold(0);
            }
            return;
        }
        // The rumbling, the cave-in and the lost items belong to the quake's
        // own code; the fall ends the floor.
        inputLocked = false;
        changeBtn(engine::Vec2(), 2);
        h.btnONOFF(true);
        waitHundredths = 0;
        pendingContinuation = 0;
        h.uiMode = UiMode::StairPrompt43;
        stairDownUp(false);
        h.labelMake(textf("text_185", h.auxValue), 50);
        h.soundEffect("se_pitfall.wav");
    });
}

namespace {

constexpr int kWarpWand = 1415;
constexpr int kKnockBackWand = 1402;

}  // namespace

// The bolts that move, change or make things act once their own code comes;
// until then they do nothing, but the warp bolt puts its unit on a free cell
// and the knock-back bolt flies it, as the turn relies on.
itemeffect::Ending itemeffect::stillToCome(Call& c) {
    if (c.item.itemId == kWarpWand) {
        c.scene.enemyRePos(&c.unit, TilePos());
        return Ending::Common;
    }
    if (c.item.itemId == kKnockBackWand) {
        c.scene.enemyHukitoba(&c.unit, 0, c.item.flightDir);
        return Ending::OwnContinuation;
    }
    c.scene.failedMessage();
    return Ending::Common;
}

// The screen fade around them goes on with the turn.
void GameScene::mizuGare() {}
void GameScene::hikiyoseBook() {}

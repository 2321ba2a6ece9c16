// Stand-ins for item effects until their own files replace this one: the
// transformation only changes the form, worn equipment reveals nothing and
// never starts a knock-back, a trap's phases keep their delays and hand-offs
// with the few effects the turn relies on, the quake shakes and falls, a
// valuable is kept for the tally, the item window does not open, and area
// damage knows only the wide weapon.

#include <algorithm>
#include <vector>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/TileMap.h"
#include "engine/Actions.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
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
    if (!silent && !toMonster && monsterKind == 0) turnNext();
}

bool GameScene::soubi(bool, bool) { return false; }

void GameScene::trapStart2(Enemy* unit, Item* trap, int phase, int kind, float delay) {
    Hud& hud = *Hud::getInstance();
    if (trap) kind = trap->itemId;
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

// Valuables are counted by the run's tally once it exists; until then the
// find only shows.
void GameScene::rareGet(Item* item) {
    if (!item) return;
    Hud& hud = *Hud::getInstance();
    hud.labelMake(textf("text_8", hud.nameItem(item)), 0);
}

void GameScene::pouchOpen() {}

// Item effects are not played yet; with byMonsterOrArea the caller goes on
// itself, otherwise the turn does.
void GameScene::itemKouka2(Enemy*, Item*, bool, bool, bool, bool byMonsterOrArea) {
    if (byMonsterOrArea) return;
    turnNext();
}

// The hero's wide weapon: one plain blow per gathered actor, front to back,
// a short pause between them, then the attack ends. The weapon stays worn.
void GameScene::rangeDamage(Item* item, int kind) {
    while (!areaTargets.empty() && !areaTargets.front()) areaTargets.erase(areaTargets.begin());
    if (areaTargets.empty()) {
        attackEnd();
        return;
    }
    const float pause = areaTargets.size() == 1 ? 0.11f : 0.2f;
    actionTarget = areaTargets.front();
    enemyAttackHit(0);
    areaTargets.erase(areaTargets.begin());
    if (sceneLock != 0) return;
    engine::RefPtr<Item> held(item);
    after("rangeDamage", Hud::getInstance()->baseWaitSeconds / 2 + pause,
          [this, held, kind] { rangeDamage(held.get(), kind); });
}

// Nothing is dropped yet; the turn goes on as after a put-down.
void GameScene::playerPut() { turnNext(); }

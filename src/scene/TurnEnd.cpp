// The end of a whole turn: minimap markers, the boss's own cure, the turn
// counter and the monsters it brings, and the player's statuses counting down
// until the player either gets control back or loses the next turn.

#include <algorithm>
#include <random>

#include "catalogue/Enemy.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "platform/Random.h"
#include "scene/GameScene.h"
#include "scene/TurnRules.h"
#include "text/TextFormat.h"

namespace {

// Equal to kCureAuraTag by value only: this one is compared with monsterKind, the other is the tag
// of a child node. Changing one does not call for changing the other.
constexpr int kBossKind = 46;
constexpr int kCureAuraTag = 46;
constexpr int kTheftGuardKind = 8;
constexpr int kTheftRoom = -2;
// The spawn tests use <=, so a monster may still arrive when 49 actors are present, which makes 50
// with the player counted.
constexpr size_t kMaxActors = 49;
constexpr int kBoostIconTag = 43;
constexpr int kBerserkMarkTag = 19;
constexpr int kWeaponOverlay = 0;
constexpr int kShieldOverlay = 1;

// Passed as the kind argument of labelPopUp. The enum is unscoped so that its values convert to
// the int parameters of popUp and losesTurn.
enum PopupKind : int { Sleep = 1, Paralysis = 2, Frozen = 3, Confused = 4, Invisible = 10 };

// The boss cures itself of every status and lowered stat; true when anything was cured.
bool bossCures(GameScene& scene, Enemy& boss, bool isHero) {
    bool cured = false;
    if (boss.trappedTurns != 0) {
        boss.trappedTurns = 0;
        cured = true;
    }
    // For this and the statuses below, the counter is zeroed before enemyNormal is called. The
    // number passed names the status to undo, and playerStatuses uses the same ones: 20 frozen, 14
    // paralysed, 18 confused, 17 asleep, 21 blind.
    if (boss.frozenTurns != 0) {
        boss.frozenTurns = 0;
        scene.enemyNormal(&boss, 20);
        cured = true;
    }
    if (boss.paralysisTurns != 0) {
        boss.paralysisTurns = 0;
        scene.enemyNormal(&boss, 14);
        cured = true;
    }
    if (boss.confusedTurns != 0) {
        boss.confusedTurns = 0;
        // Cleared before enemyReMigawari, so that the decoy state is already gone when the chase
        // target is worked out again.
        boss.decoyState = 0;
        scene.enemyReMigawari(false);
        scene.enemyNormal(&boss, 18);
        cured = true;
    }
    if (boss.sleepTurns != 0) {
        boss.sleepTurns = 0;
        scene.enemyNormal(&boss, 17);
        cured = true;
    }
    if (boss.blindTurns != 0) {
        boss.blindTurns = 0;
        scene.enemyNormal(&boss, 21);
        cured = true;
    }
    // The player's own slowness is left alone here, because slowPlayerSkips counts it down and
    // ends it through playerNormal.
    if (boss.speedState == SpeedState::Slow && !isHero) {
        boss.actionsPerTurn = 1;
        boss.speedState = SpeedState::Normal;
        boss.animDelayBias = 0;
        cured = true;
    }
    // The stats are raised to the values retValue gives for the kind, never lowered. With a value
    // of 40, an attack of 30 becomes 40 and counts as a cure, while 50 stays.
    const int attack = Enemy::retValue(boss.monsterKind, 2);
    if (boss.attackPower < attack) {
        boss.attackPower = attack;
        cured = true;
    }
    const int defence = Enemy::retValue(boss.monsterKind, 4);
    if (boss.defencePower < defence) {
        boss.defencePower = defence;
        cured = true;
    }
    return cured;
}

// Walks a snapshot of handles, so a change to the floor list during the loop does not disturb it.
// It starts at 1 because the player stands at index 0.
void markersAndCures(GameScene& scene, Hud& hud, const std::vector<ActorHandle>& actors) {
    Enemy* hero = scene.player;
    for (size_t i = 1; i < actors.size(); ++i) {
        Enemy* actor = actors[i];
        if (!actor) continue;
        // The marker goes on nextTilePos, the tile the actor is heading for, and needs a move
        // decision as well as a marker or the actor being in sight.
        if (actor->moveDecision != 0 && (actor->mapMarker != 0 || actor->inSight) && scene.mapLayer &&
            scene.mapLayer->hudEnemyLayer) {
            scene.mapLayer->hudEnemyLayer->setTileGID(
                static_cast<uint32_t>(turnrules::markerTile(actor->isFriend, actor->mapMarker)),
                engine::Vec2(actor->nextTilePos.x, actor->nextTilePos.y));
        }
        // bossCures stands last because it changes the boss: the tests before it must pass first.
        // turnCounter has not been raised yet, so cures fall on counts 0, 3, 6 and so on.
        if (actor->monsterKind == kBossKind && hud.turnCounter % 3 == 0 && bossCures(scene, *actor, actor == hero)) {
            // The earlier aura is removed first, so repeated cures do not pile up child nodes with
            // the same tag.
            actor->removeChildByTag(kCureAuraTag);
            if (scene.mapLayer) scene.mapLayer->enemyStatusEffect(actor, kCureAuraTag);
            hud.soundEffect("se_levelup.wav");
            hud.labelMake(textf("text_351", actor->unitName), 0);
        }
    }
}

// t is the turn's place in a cycle of 50, from 0 to 49. Exits are shuffled at 4, 9 up to 49, the
// ordinary arrival comes at 49, and the theft guard at 1, 6 up to 46. The two arrivals therefore
// never share a turn.
void spawnMonsters(GameScene& scene, Hud& hud, int t) {
    MapTile* map = scene.mapLayer;
    if (hud.inTown || !map) return;
    if (t % 5 == 4) {
        std::mt19937 shuffle(platform::deviceSeed());
        std::shuffle(map->roomExits.begin(), map->roomExits.end(), shuffle);
    }
    if (t == 49 && hud.floorMonsters.size() <= kMaxActors && hud.fixedMapType <= 1) {
        const int kind = hud.floorEnemy();
        map->createEnemy(kind, map->pointRandom(false, false, true));
    }
    if (hud.shopRoom == kTheftRoom && t % 5 == 1 && hud.floorMonsters.size() <= kMaxActors) {
        map->createEnemy(kTheftGuardKind, map->pointRandom(false, false, true));
    }
}

void popUp(GameScene& scene, Enemy& hero, int count, int kind) {
    scene.labelPopUp(stringf("%d", count), hero.getPosition() + engine::Vec2(0, 50), kind);
}

// The slow player acts on every other turn; true when this one is skipped.
bool slowPlayerSkips(GameScene& scene, Hud& hud, Enemy& hero) {
    if (hero.speedState == SpeedState::Slow) {
        if (scene.dashMode) scene.dashStop();
        // Counting from 5: 4 is even and the turn is skipped, 3 is odd and the player acts, 2
        // skips, 1 acts, and 0 restores normal speed.
        hero.speedTurns -= 1;
        if (hero.speedTurns <= 0) {
            scene.playerNormal();
            hud.labelMake(textf("text_6", hero.unitName), 0);
        } else if (hero.speedTurns % 2 != 0) {
            // Control is not handed back while one of these statuses is running, since
            // playerStatuses still has to take the turn away.
            if (hero.paralysisTurns == 0 && hero.frozenTurns == 0 && hero.sleepTurns == 0 && hero.berserkTurns == 0) {
                scene.inputLocked = false;
                scene.changeBtn(engine::Vec2(), 2);
            }
        } else if (!scene.inputLocked) {
            // With no actions left the player counts as finished. Returning true stops turnEnd
            // before playerStatuses, so the other statuses do not count down on a skipped turn.
            hero.actionsLeft = 0;
            scene.turnNext();
            return true;
        }
    } else if (hero.speedState == SpeedState::Fast) {
        // turnEndDouble lowers the same counter at mid-turn, so a fast player's speed can run down
        // by two in one full turn.
        hero.speedTurns -= 1;
        if (hero.speedTurns <= 0) {
            hero.speedTurns = 0;
            scene.playerNormal();
            hud.labelMake(textf("text_6", hero.unitName), 0);
        }
    }
    return false;
}

// A status that makes the player lose turns; true while it still does.
bool losesTurn(GameScene& scene, Enemy& hero, int& turns, const char* sound, int popup, int mark) {
    // turns is the hero's own counter, taken by reference. A counter of 3 drops to 2 and then 1,
    // each costing a turn, and at 0 the status is undone and false lets the caller go on. A status
    // set to n thus costs n - 1 turns here.
    if (turns <= 0) return false;
    turns -= 1;
    if (sound) Hud::getInstance()->soundEffect(sound);
    popUp(scene, hero, turns, popup);
    if (turns > 0) {
        scene.turnNext();
        return true;
    }
    turns = 0;
    scene.enemyNormal(&hero, mark);
    return false;
}

// The player's statuses in their order; true when the turn went on without
// waiting for a command.
bool playerStatuses(GameScene& scene, Hud& hud, Enemy& hero) {
    if (hero.invisibleTurns > 0) {
        hero.invisibleTurns -= 1;
        popUp(scene, hero, hero.invisibleTurns, Invisible);
        if (hero.invisibleTurns == 0) {
            // The weapon and shield are separate child nodes with their own opacity, and either
            // may be absent.
            hero.invisibleLook = false;
            hero.setOpacity(255);
            if (engine::Node* w = hero.getChildByTag(kWeaponOverlay)) w->setOpacity(255);
            if (engine::Node* s = hero.getChildByTag(kShieldOverlay)) s->setOpacity(255);
        }
    }
    if (hero.blindTurns > 0) {
        hero.blindTurns -= 1;
        if (hero.blindTurns == 0) scene.enemyNormal(&hero, 21);
    }
    if (hero.confusedTurns > 0) {
        hero.confusedTurns -= 1;
        popUp(scene, hero, hero.confusedTurns, Confused);
        if (hero.confusedTurns == 0) scene.enemyNormal(&hero, 18);
    }
    if (hero.specialSeal > 0 && hero.monsterKind == 0) {
        hero.specialSeal -= 1;
        if (hero.specialSeal == 0) scene.enemyNormal(&hero, 42);
    }
    // The first status still running ends the call, so the ones after it wait: sleep does not
    // count down while the player stays frozen. When the freeze reaches 0, paralysis and sleep are
    // looked at in the same call.
    if (losesTurn(scene, hero, hero.frozenTurns, nullptr, Frozen, 20)) return true;
    if (losesTurn(scene, hero, hero.paralysisTurns, "se_paralysis.wav", Paralysis, 14)) return true;
    if (losesTurn(scene, hero, hero.sleepTurns, "se_sleep.wav", Sleep, 17)) return true;
    if (hero.berserkTurns > 0) {
        hero.berserkTurns -= 1;
        if (hero.berserkTurns > 0) {
            // playerAuto moves in the player's place, so the caller must not go on to
            // playerMoveEnd.
            scene.playerAuto();
            return true;
        }
        hero.removeChildByTag(kBerserkMarkTag);
        hud.labelMake(textf("text_42", hero.unitName), 0);
        scene.playerNormal();
    }
    return false;
}

}  // namespace

void GameScene::turnEnd() {
    trace.ended();
    Hud& hud = *Hud::getInstance();
    // A decoy made or fallen during the turn is chased, or no longer, from now on.
    enemyReMigawari(false);
    markersAndCures(*this, hud, actorsNow());

    stepFramesNow = stepFrames;
    // A dash shortens the step to setDashSpeed, with 0 read as 1 frame. A step already at 2 frames
    // or fewer is kept.
    if (dashMode && stepFramesNow > 2) stepFramesNow = hud.setDashSpeed == 0 ? 1 : hud.setDashSpeed;
    attackJustDecided = false;
    attackPending = false;
    fastTurnOver = false;
    hud.inputWait = 1;

    // Taken before the counter is raised: a count of 49 gives t = 49 and the ordinary arrival, and
    // the counter then stands at 50.
    const int t = hud.turnCounter % 50;
    hud.turnCounter += 1;
    spawnMonsters(*this, hud, t);

    Enemy* hero = player;
    if (hud.boostTurns > 0) {
        hud.boostTurns -= 1;
        if (hud.boostTurns == 0 && hero) hero->removeChildByTag(kBoostIconTag);
    }
    if (!hero) return;
    // Exactly one of these may carry the game on. A true result means turnNext or playerAuto has
    // already been called, and running playerMoveEnd as well would hand out control while the next
    // turn is under way.
    if (slowPlayerSkips(*this, hud, *hero)) return;
    if (playerStatuses(*this, hud, *hero)) return;
    playerMoveEnd();
}

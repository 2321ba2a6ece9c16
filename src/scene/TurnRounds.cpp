// A turn as a chain of rounds: every actor gets its actions, each round the
// monsters then the companions decide and one walking step is played, until
// everyone is done and the turn ends. Attacks, item effects and waits leave
// the chain and come back through turnNext, attackEnd and gameWait.

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "hud/Hud.h"
#include "platform/Random.h"
#include "scene/GameScene.h"
#include "scene/TurnRules.h"
#include "text/TextFormat.h"

namespace {

constexpr int kWeaponSlot = 0;
// This and the next are ability numbers for abilityPercent, where any result other than 0 counts
// as having the ability.
constexpr int kBreakWhenWorn = 1439;
constexpr int kBreakWhenWornOut = 1519;
constexpr int kBrokenWeaponEffect = 25;
constexpr int kBoostIconTag = 43;

bool asleepOrHeld(const Enemy& actor) {
    return actor.sleepTurns != 0 || actor.paralysisTurns != 0 || actor.frozenTurns != 0;
}

// The player's bear trap loosens once a turn.
void loosenBearTrap(GameScene& scene, Hud& hud, Enemy& hero) {
    // turnNext and attackEnd both come through here. trapTickDone keeps it to one step a turn, and
    // turnStart1 clears it again.
    if (hero.trappedTurns == 0 || scene.trapTickDone) return;
    scene.trapTickDone = true;
    hero.trappedTurns -= 1;
    if (hero.trappedTurns == 0) hud.labelMake(LocalizedString("text_169"), 0);
}

// A counter of the fast player's mid-turn point: lowered, but never to 0 there,
// so its end and its message come at the true turn end.
void lowerKeepingOne(int& counter) {
    // 3 becomes 2, but 1 becomes 0 and is put back to 1. The next turnEnd then takes it to 0 and
    // runs the ending there.
    counter -= 1;
    if (counter == 0) counter = 1;
}

}  // namespace

// Refills every actor's actions and clears the marks of the last turn, then starts the first
// round. playerActed says the player's action came before this call and has to be paid for.
void GameScene::turnStart1(bool playerActed) {
    trace.started();
    Hud& hud = *Hud::getInstance();
    hud.inputWait = 0;
    trapTickDone = false;
    nonAlliesDone = false;
    stayDecided = false;
    for (const ActorHandle& handle : actorsNow()) {
        Enemy* actor = handle;
        if (!actor) continue;
        // Copied before a zero actionsPerTurn is corrected below, so such an actor sits out this
        // turn and has one action from the next turn on.
        actor->actionsLeft = actor->actionsPerTurn;
        actor->attackedThisRound = 0;
        actor->extraRoundDone = false;
        actor->actedThisRound = 0;
        actor->secondStepDone = false;
        actor->moveDecision = 0;
        if (actor->actionsPerTurn == 0) actor->actionsPerTurn = 1;
        if (playerActed && player.names(actor)) {
            // A player with one action is left with 0 and is done, while one with two keeps 1,
            // which opens the mid-turn branch of turnStart2. fastTurnOver replaces the result with
            // 2, and skipNextAction comes last so that it overrides both.
            actor->actionsLeft -= 1;
            if (fastTurnOver) actor->actionsLeft = 2;
            if (skipNextAction) {
                actor->actionsLeft = 0;
                skipNextAction = false;
            }
        }
    }
    turnStart2();
}

// Plays one round and is entered again after each wait, step or attack. The checks run in a fixed
// order: a wait, the ice, the fast player's mid-turn point, the end of the turn, and finally the
// decisions of a new round.
void GameScene::turnStart2() {
    Hud& hud = *Hud::getInstance();
    // gameWait sets waitHundredths back to 0 before calling here again. Without that this test
    // would send the turn into waiting for ever.
    if (waitHundredths != 0) {
        gameWait(1);
        return;
    }
    if (slidingOnIce) {
        stepFramesLeft = stepFramesNow;
        return;
    }
    Enemy* hero = player;
    // The fast player has taken one of two actions. Before the second, actors that attacked this
    // round and still have two actions may attack again, one at a time: attackEnd leads back here
    // and the search starts over.
    if (hero && hero->speedState == SpeedState::Fast && hero->actionsLeft == 1 && !hero->extraRoundDone) {
        for (const ActorHandle& handle : actorsNow()) {
            Enemy* actor = handle;
            if (!actor || asleepOrHeld(*actor) || actor->hitPoints == 0) continue;
            if (actor->attackedThisRound != 1 || actor->actionsLeft != 2) continue;
            enemyAttackSet2(actor, false, false, false, true);
            if (attackPending) {
                after("enemyAttack", hud.baseWaitSeconds, [this] { enemyAttack(); });
                return;
            }
        }
        // Marks the mid-turn point as passed, so that a later call with one action still left
        // plays an ordinary round. turnStart1 clears it for the next turn.
        hero->extraRoundDone = true;
        fastSecondStep = false;
        fastTurnOver = false;
        turnEndDouble();
        return;
    }

    const std::vector<ActorHandle> actors = actorsNow();
    size_t done = 0;
    size_t nonFriends = 0;
    size_t nonFriendsDone = 0;
    for (const ActorHandle& handle : actors) {
        const Enemy* actor = handle;
        if (!actor) continue;
        // An actor without hit points counts as finished whatever actions it has left, so a fallen
        // one cannot hold up the turn.
        const bool finished = actor->actionsLeft < 1 || actor->hitPoints < 1;
        done += finished ? 1 : 0;
        if (!actor->isFriend) {
            nonFriends += 1;
            nonFriendsDone += finished ? 1 : 0;
        }
        // After a monster's or companion's attack, enemyAttackEnded blocks the end once: this pass
        // goes through the decisions below, and the next may end the turn.
        if (done == actors.size() && !enemyAttackEnded) {
            turnEnd();
            return;
        }
    }
    enemyAttackEnded = false;
    const bool allDone = nonFriendsDone == nonFriends;
    // Set here but not cleared, so it holds through the remaining rounds until turnStart1.
    if (allDone) nonAlliesDone = true;

    enemyAttackSet(allDone, false);
    enemyMove1(player && player->actionsLeft == 2, false);
    // Companions choose an attack only while monsters still have actions and none of them has an
    // attack pending, so two attacks are not started together.
    if (!nonAlliesDone && !attackPending) enemyAttackSetFriend();
    enemyMove1(player && player->actionsLeft == 2, true);

    stepFramesLeft = stepFramesNow;
    // Shortens the step before a pending attack once the monsters are done: with stepFrames at 16,
    // 5 frames remain.
    if (nonAlliesDone && attackPending) stepFramesLeft = stepFrames - 11;
}

// Continuation 1 resumes turnStart2, 2 enemyAttack, and any other value turnNext. releaseHold
// passes 0 when nothing was recorded, so a plain release leads to turnNext.
void GameScene::gameWait(int continuation) {
    if (turnHeld()) {
        // Whoever holds the turn goes on with the last continuation asked for.
        pendingContinuation = continuation;
        // A recorded 0 looks the same as the 0 that holdTurn sets, so this flag tells whether a
        // continuation was asked for at all.
        continuationRecorded = true;
        return;
    }
    after("gameWait", static_cast<float>(waitHundredths) * 0.01f, [this, continuation] {
        waitHundredths = 0;
        if (continuation == 1) {
            turnStart2();
        } else if (continuation == 2) {
            enemyAttack();
        } else {
            turnNext();
        }
    });
}

void GameScene::turnNext() {
    Hud& hud = *Hud::getInstance();
    if (dashMode) hud.dashStopRequest = true;
    // Steps take 2 frames by default. Full length returns when oneShotFlag is set, which is used
    // up here, or when a monster threatens the player's tile.
    stepFramesNow = 2;
    Enemy* hero = player;
    if (hud.oneShotFlag != 0) {
        hud.oneShotFlag = 0;
        stepFramesNow = stepFrames;
    } else if (hero) {
        const std::vector<ActorHandle> actors = actorsNow();
        for (size_t i = 1; i < actors.size(); ++i) {
            const Enemy* actor = actors[i];
            if (actor && turnrules::threatensPlayer(*actor, hero->tilePos)) {
                stepFramesNow = stepFrames;
                break;
            }
        }
    }
    hud.uiMode = UiMode::TurnRunning;
    const float delay = turnrules::continueDelay(hud.floorMonsters.size());
    playerStepped = false;
    if (hero) loosenBearTrap(*this, hud, *hero);
    after("turnNext", delay, [this] {
        // The player is read again because the handle may have changed during the delay. A fast
        // player with an action left continues the same turn; otherwise a new one begins, and
        // turnStart1(true) charges the player an action even when a status took the turn.
        Enemy* p = player;
        if (p && p->speedState == SpeedState::Fast && p->actionsLeft != 0) {
            turnStart2();
        } else {
            turnStart1(true);
        }
    });
}

void GameScene::attackEnd() {
    Hud& hud = *Hud::getInstance();
    trace.attackEnded();
    attackKind = 0;
    // While the scene is locked the chain stops here: no weapon wear is rolled and no continuation
    // is scheduled.
    if (sceneLock != 0) return;
    if (Item* weapon = hud.getEquip(kWeaponSlot)) {
        const bool breaks = turnrules::weaponBreaks(weapon->plusValue, hud.abilityPercent(kWeaponSlot, kBreakWhenWornOut) != 0,
                                                    hud.abilityPercent(kWeaponSlot, kBreakWhenWorn) != 0,
                                                    [](int n) { return platform::roll(n); });
        if (breaks) {
            // Holds a reference to the weapon, so it stays alive while the two calls below take it
            // out of the equipment and the list.
            engine::RefPtr<Item> keep(weapon);
            if (Enemy* hero = player) effectMake(kBrokenWeaponEffect, hero->getPosition(), 0, nullptr);
            hud.labelMake(textf("text_80", weapon->itemName), 0);
            hud.itemReEquip(weapon);
            // Out of the list that holds it, whatever page the item window shows.
            hud.itemRemoveHeld(weapon);
        }
    }
    if (dashMode) {
        hud.dashStopRequest = true;
        stepFramesNow = stepFrames;
    }
    hud.uiMode = UiMode::TurnRunning;
    const float delay = turnrules::continueDelay(hud.floorMonsters.size());
    after("attackEnd", delay, [this] {
        Hud& h = *Hud::getInstance();
        // Must be worked out before actingUnit is reset, since it decides which way the turn goes
        // on.
        const bool playersAttack = actingUnit && actingUnit == player;
        // The finished attack names nobody any more: a later fall is no one's doing.
        actingUnit.reset();
        actionTarget.reset();
        Enemy* hero = player;
        if (playersAttack && hero) {
            loosenBearTrap(*this, h, *hero);
            if (hero->speedState == SpeedState::Fast && !fastTurnOver) {
                // One action left sends turnStart2 to the mid-turn point, if that has not been
                // passed yet. With fastTurnOver set, or at any other speed, the attack closes the
                // player's part and a new turn starts.
                hero->actionsLeft = 1;
                turnStart2();
            } else {
                turnStart1(true);
            }
            return;
        }
        enemyAttackEnded = true;
        turnStart2();
    });
}

// The fast player's mid-turn counterpart of turnEnd. It lowers the player's counters without
// spawning monsters or raising turnCounter, then either passes the second action on or gives
// control back.
void GameScene::turnEndDouble() {
    Hud& hud = *Hud::getInstance();
    Enemy* hero = player;
    if (!hero) return;
    if (hero->invisibleTurns > 0) lowerKeepingOne(hero->invisibleTurns);
    // Boost has no floor of 1, so it can run out here, and its icon has to be removed here too.
    if (hud.boostTurns > 0) {
        hud.boostTurns -= 1;
        if (hud.boostTurns == 0) hero->removeChildByTag(kBoostIconTag);
    }
    // The first counter above 0 is the only one lowered, and it costs the second action. Confusion
    // is in this list although at the true turn end it does not take the turn away.
    for (int* counter : {&hero->confusedTurns, &hero->frozenTurns, &hero->paralysisTurns, &hero->sleepTurns}) {
        if (*counter > 0) {
            lowerKeepingOne(*counter);
            turnNext();
            return;
        }
    }
    if (hero->speedTurns != 0) {
        // Speed may also end at this point, so playerNormal and its message are needed here as
        // well as in slowPlayerSkips.
        hero->speedTurns -= 1;
        if (hero->speedTurns < 1) {
            playerNormal();
            hud.labelMake(textf("text_6", hero->unitName), 0);
        }
    }
    if (hero->berserkTurns > 0) {
        // Held at 1 or more, so the mark and the message are left to playerStatuses. playerAuto
        // takes the second action, hence the return before playerMoveEnd.
        lowerKeepingOne(hero->berserkTurns);
        playerAuto();
        return;
    }
    playerMoveEnd();
}

// The walking step of a round: who decides a step, the frames that move every
// walker, and the end of one actor's step, where it settles on its cell, its
// per-action statuses count down and its action is counted.

#include "catalogue/Enemy.h"
#include "engine/Audio.h"
#include "engine/ClippingNode.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"
#include "scene/TurnRules.h"
#include "text/TextFormat.h"

namespace {

constexpr int kFrozenMark = 20;
constexpr int kParalysedMark = 14;
constexpr int kConfusedMark = 18;
constexpr int kLifeGauge = 32;
constexpr int kChargingSpecial = 19;
constexpr int kSmokeEffect = 3;
// Paralysis above this value is a special hold with its own countdown, which ends at kHoldEnd
// instead of zero.
constexpr int kHoldLimit = 9000;
constexpr int kHoldEnd = 9997;
constexpr int kInvisibleForever = 9999;

bool fast(const Enemy& actor) { return actor.speedState == SpeedState::Fast; }

bool asleepOrHeld(const Enemy& actor) {
    return actor.sleepTurns != 0 || actor.paralysisTurns != 0 || actor.frozenTurns != 0;
}

// The player's sprite carries tag 0 on the map; every other actor keeps the
// engine's default, so two non-player actors always compare equal here.
bool sameTag(const Enemy* a, const Enemy* b) { return a && b && a->getTag() == b->getTag(); }

// A walker this frame: skipped ones neither move nor end their step.
bool sitsOutStep(const GameScene& scene, const Enemy& actor, const Enemy& hero) {
    // An actor flagged to move at once takes part whatever the speed and attack rules below say.
    if (actor.moveAtOnce) return false;
    const bool isHero = &actor == &hero;
    const Enemy* attacker = scene.actingUnit;
    // The first test covers a fast hero's first step, the flag his second. gameCountZero sets the
    // flag just as his count drops from 2 to 1, so slower actors later in the same frame's list
    // still sit out.
    if ((fast(hero) && hero.actionsLeft == 2) || scene.fastSecondStep) {
        if (!isHero && !fast(actor)) return true;
    }
    // While a blow is pending, the hero may still finish his step, and so may a fast actor with
    // both actions left. The tag test rules out the latter when the attacker is itself a
    // non-player actor.
    if (scene.attackPending && !isHero && !(fast(actor) && actor.actionsLeft == 2 && !sameTag(&actor, attacker))) {
        return true;
    }
    if (actor.actionsLeft == 0 || actor.attackedThisRound == 1 || actor.actedThisRound == 1) return true;
    return actor.isFriend && !isHero && scene.attackPending;
}

void removeMark(Enemy& actor, int tag) { actor.removeChildByTag(tag); }

}  // namespace

// Plans the steps of one side, friends or enemies, before updateEnemyMove plays them. The first
// loop gives an actor its attack chance or its move; the second calls enemyMoveSet once more for
// those of that side whose moveDecision is 0.
void GameScene::enemyMove1(bool, bool friendsPass) {
    Enemy* hero = player;
    const std::vector<ActorHandle> actors = actorsNow();
    for (const ActorHandle& handle : actors) {
        Enemy* actor = handle;
        if (!actor) continue;
        const bool isHero = actor == hero;
        // Marked before the dead and the spent are skipped, so the second loop does not hand an
        // enemy without actions a move.
        if ((!friendsPass && !actor->isFriend) || isHero) actor->moveDecision = 1;
        if (actor->hitPoints == 0) continue;
        // Planned in either pass, even with no action left.
        if (actor->moveAtOnce) {
            actor->moveDecision = 1;
            enemyMoveSet(actor);
            continue;
        }
        if (actor->actionsLeft == 0 || isHero) continue;
        // During the first of a fast hero's two actions, only fast actors plan a step.
        if (hero && hero->actionsLeft == 2 && !fast(*actor)) continue;
        if (friendsPass) {
            if (!actor->isFriend) continue;
            actor->moveDecision = 1;
        } else if (actor->isFriend) {
            continue;
        }
        // With a blow already pending, an actor on its last action stays put. One with more may
        // add its own attack first, and the flags checked next then keep it from walking as well.
        if (attackPending) {
            if (actor->actionsLeft == 1 || sameTag(actor, actingUnit) || friendsPass) continue;
            enemyAttackSet2(actor, true, actor->isFriend, false, false);
        }
        if (actor->attackedThisRound == 1 || actor->actedThisRound == 1) continue;
        if (actor->speedState == SpeedState::Slow) {
            // A slow actor walks every other time: the toggle goes from 0 to 1 and it moves, then
            // reaches 2, resets, and gameCountZero spends the action without a new move. Its
            // statuses still count down on the skipped step.
            actor->slowToggle += 1;
            if (actor->slowToggle > 1) {
                actor->slowToggle = 0;
                gameCountZero(actor);
                continue;
            }
        }
        enemyMoveSet(actor);
        // This is already the second of its two actions, so the halfway point in updateEnemyMove
        // must not start another.
        if (fast(*actor) && actor->actionsLeft == 1) actor->secondStepDone = true;
    }
    for (const ActorHandle& handle : actors) {
        Enemy* actor = handle;
        if (!actor || actor->moveDecision != 0) continue;
        if (friendsPass ? !actor->isFriend : actor->isFriend) continue;
        actor->moveDecision = 2;
        enemyMoveSet(actor);
    }
}

// Plays one frame of the step for all walkers and, once the last frame has settled them, passes
// control to the pending attack or to turnStart2.
void GameScene::updateEnemyMove() {
    Hud& hud = *Hud::getInstance();
    if (hud.uiMode != UiMode::TurnRunning || stepFramesLeft == 0) return;
    // Counted down before anything moves. An 18-frame step therefore moves sprites while 17 to 1
    // frames are left, and at 0 gameCountZero puts them exactly on their target, absorbing any
    // rounding.
    stepFramesLeft -= 1;
    Enemy* hero = player;
    if (!hero) return;
    // A snapshot: actors that leave the floor during the frame leave no gap
    // that would make the next one miss the end of its step.
    for (const ActorHandle& handle : actorsNow()) {
        if (hud.inputWait != 0) return;
        Enemy* actor = handle;
        if (!actor) continue;
        const bool isHero = actor == hero;
        // Leaves the whole frame, not just this actor, so the hand-over at the end does not run
        // during a slide.
        if (slidingOnIce && !isHero) return;
        if (sitsOutStep(*this, *actor, *hero)) continue;

        // Beside a hero who is not fast, a fast actor fits two tiles into the time of one step.
        const bool twoTiles = fast(*actor) && actor->orderMode != OrderMode::Inert && !fast(*hero) &&
                              (!isHero || hero->berserkTurns > 0);
        if (twoTiles) {
            // The flag keeps the velocity from doubling again on every frame.
            if (!actor->extraRoundDone) {
                actor->extraRoundDone = true;
                if (!attackPending && actor->actionsLeft == 2) {
                    actor->stepVelocityX *= 2;
                    actor->stepVelocityY *= 2;
                }
            }
            // Halfway, for example with 9 of 18 frames left, the first tile is finished and its
            // action counted. The actor may then attack; if it does not, a second move is set for
            // the remaining frames.
            if (stepFramesLeft == stepFramesNow / 2 && !attackPending && !actor->secondStepDone) {
                gameCountZero(actor);
                if (!asleepOrHeld(*actor) && actor->attackBan != 2) {
                    enemyAttackSet2(actor, true, actor->isFriend, false, true);
                }
                if (actor->attackedThisRound == 1 || actor->actedThisRound == 1) continue;
                enemyMoveSet(actor);
                // gameCountZero cleared the velocity with the first tile, so the new move needs
                // its own doubling.
                actor->stepVelocityX *= 2;
                actor->stepVelocityY *= 2;
            }
        }
        if (stepFramesLeft > 0) {
            actor->setPosition(actor->getPosition() + engine::Vec2(actor->stepVelocityX, actor->stepVelocityY));
            if (isHero && mapLayer) {
                mapLayer->updateBack(PixelPos(actor->getPosition()), false);
                mapLayer->updateClipper(stepFramesLeft == stepFramesNow - 1);
            }
        }
        if (stepFramesLeft == 0) {
            // A one-frame step goes straight to 0 and never reaches the movement block above, so
            // the clipper is refreshed here.
            if (dashStyle == 2 && stepFramesNow == 1 && mapLayer) mapLayer->updateClipper(true);
            gameCountZero(actor);
        }
    }
    // Handed on after the loop, when the walkers have settled, and not at all once the scene is
    // locked.
    if (stepFramesLeft == 0 && sceneLock == 0) {
        if (attackPending && turnHeld()) {
            // A trap under the hero owns the turn: the blow waits for its end.
            gameWait(2);
        } else if (attackPending) {
            enemyAttack();
        } else {
            turnStart2();
        }
    }
}

// Ends one action of one actor: settles it on its tile, runs the hero's floor events or the
// others' status countdowns, then takes the action off. Called on a step's last frame, halfway
// through a double step, and for a slow actor's skipped step.
void GameScene::gameCountZero(Enemy* actor) {
    if (!actor || !actor->onFloor()) return;
    Hud& hud = *Hud::getInstance();
    Enemy* hero = player;
    const bool isHero = actor == hero;
    // In dash style 1 the sprite and the view are left alone here, while the tile position below
    // still advances.
    if (!(dashMode && dashStyle == 1)) actor->setPosition(actor->stepTargetPos.toVec2());
    if (actor->specialKind == kChargingSpecial) actor->critChance = 0;
    // Must run while tilePos still holds the old cell, or the old minimap marker would stay
    // behind.
    if (mapLayer && mapLayer->hudEnemyLayer) mapLayer->hudEnemyLayer->removeTileAt(engine::Vec2(actor->tilePos.x, actor->tilePos.y));
    actor->tilePos = actor->nextTilePos;
    if (mapLayer) actor->roomIndex = mapLayer->roomNumber(actor->tilePos);
    actor->moveAtOnce = false;
    // Goal reached: the default TilePos stands for having none.
    if (actor->chaseGoal == actor->tilePos) actor->chaseGoal = TilePos();
    actor->stepVelocityX = 0;
    actor->stepVelocityY = 0;

    if (isHero) {
        const bool inRoom = actor->roomIndex >= 0;
        if (mapLayer) {
            if (!(dashMode && dashStyle == 1)) {
                mapLayer->updateBack(PixelPos(actor->getPosition()), false);
                mapLayer->updateClipper(false);
            }
            mapLayer->hudMapUpdate(actor->tilePos, inRoom, 1, actor->facing);
        }
        if (playerStepped) {
            // Cleared before the floor events, because playerMove may start a new step below and
            // the test after it must see only that one.
            playerStepped = false;
            if (dashMode) floorDashStop();
            playerFloor();
            // The floor's damage can end the run; what lies on the tile is then left untouched.
            if (sceneLock != 0) {
                hud.runEndCause = LocalizedString("text_157");
                return;
            }
            playerFoot();
            // Returning early skips the action count below, so the tiles of one slide cost a
            // single action together.
            if (slidingOnIce) {
                playerMove(actor->facing);
                // A slide refused by what stands beyond clears the slide and
                // ends here as a plain step; otherwise the next step owns the turn.
                if (slidingOnIce || playerStepped) return;
            }
        }
    } else {
        // kInvisibleForever is left out of the countdown, so that invisibility does not wear off
        // here.
        if (actor->invisibleTurns >= 1 && actor->invisibleTurns < kInvisibleForever) {
            actor->invisibleTurns -= 1;
            if (actor->invisibleTurns == 0) actor->setOpacity(255);
        }
        if (actor->frozenTurns > 0) {
            actor->frozenTurns -= 1;
            if (actor->frozenTurns == 0) removeMark(*actor, kFrozenMark);
        }
        if (actor->paralysisTurns > 0) {
            // A hold set to 9999 drops to 9998, then to 9997, which is turned into 0: it lasts two
            // step ends. Ordinary paralysis counts down to zero and takes its mark off.
            if (actor->paralysisTurns > kHoldLimit) {
                actor->paralysisTurns -= 1;
                if (actor->paralysisTurns == kHoldEnd) actor->paralysisTurns = 0;
            } else {
                actor->paralysisTurns -= 1;
                if (actor->paralysisTurns == 0) removeMark(*actor, kParalysedMark);
            }
        }
        if (actor->confusedTurns > 0) {
            actor->confusedTurns -= 1;
            if (actor->confusedTurns == 0) {
                removeMark(*actor, kConfusedMark);
                // A decoy lasts as long as its confusion and turns back when that ends.
                if (actor->decoyState != 0) {
                    effectMake(kSmokeEffect, actor->getPosition(), 0, actor);
                    actor->decoyState = 0;
                    enemyReMigawari(false);
                    hud.labelMake(textf("text_74", actor->unitName), 0);
                }
            }
        }
        if (actor->speedTurns > 0) {
            actor->speedTurns -= 1;
            if (actor->speedTurns == 0) {
                // A new actor of the same kind is made just to read its normal speed and animation
                // values; the RefPtr lets it go at the end of the block.
                engine::RefPtr<Enemy> fresh(Enemy::createEnemy(actor->monsterKind));
                actor->animDelayBias = fresh->animDelayBias;
                actor->animFrameCount = fresh->animFrameCount;
                actor->speedState = fresh->speedState;
                actor->actionsPerTurn = fresh->actionsPerTurn;
                // Any action left over from the old speed is forfeited. The decrement below makes
                // this -1, and the reset after it brings it back to 0.
                actor->actionsLeft = 0;
                hud.labelMake(textf("text_74", actor->unitName), 0);
            }
        }
        hakkakuEnemy(actor);
    }
    if (isHero && actor->actionsLeft == 2) fastSecondStep = true;
    actor->actionsLeft -= 1;
    // The rest is done once per turn, after the last action: a fast actor going from 2 to 1 stops
    // here.
    if (actor->actionsLeft > 0) return;

    actor->actionsLeft = 0;
    actor->lastActTurn = hud.turnCounter;
    // Depth follows the row distance from the hero: an actor whose y is 3 larger gets 3, the hero
    // himself 0.
    if (hero) actor->setLocalZOrder(static_cast<int>(actor->tilePos.y - hero->tilePos.y));
    if (actor->isFriend && !isHero) {
        // A friend regains 1/200 of its maximum per turn, with fractions carried over. At 50
        // maximum that is 0.25, one point every fourth turn; at 300 it is 1.5, so 1 point now and
        // 0.5 kept.
        actor->regenFraction += static_cast<float>(actor->maxHitPoints) / 200.0f;
        if (actor->regenFraction >= 1.0f) {
            const int whole = static_cast<int>(actor->regenFraction);
            actor->hitPoints = std::min(actor->hitPoints + whole, actor->maxHitPoints);
            actor->regenFraction -= static_cast<float>(whole);
        }
        eneLifeRefresh(actor);
        return;
    }
    if (actor->orderMode == OrderMode::Inert) {
        // An inert actor survives its first completed turn and vanishes at the end of the second.
        // It is retired last, after its position and name have served the effect and the message.
        actor->remainsSteps += 1;
        if (actor->remainsSteps > 1) {
            hud.soundEffect("se_smoke.wav");
            effectMake(kSmokeEffect, actor->getPosition(), 0, actor);
            enemyStop(actor);
            hud.labelMake(textf("text_244", actor->unitName), 0);
            retire(actor);
        }
    }
}

// Redraws the life gauge if the actor carries one: 45 of 60 hit points gives 7 tenths and the
// frame effect_life_1_7.png.
void GameScene::eneLifeRefresh(Enemy* actor) {
    if (!actor) return;
    auto* gauge = actor->getChildByTag<engine::Sprite>(kLifeGauge);
    if (!gauge) return;
    changeSprite(stringf("effect_life_%d_%d.png", 1, turnrules::lifeGaugeTenths(actor->hitPoints, actor->maxHitPoints)),
                 gauge);
}

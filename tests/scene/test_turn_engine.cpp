// The turn in the running game, frame by frame: rounds, steps and the turn
// end on the test floor, remains that crumble in the middle of a step, the
// hold a trap puts on the turn, continuations and the frame they fire in,
// actor handles of actors that left the floor, monsters spawned on a
// generated floor, and a turn saved mid-way that resumes with the monsters.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameGlobals.h"
#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Audio.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"
#include "support/FloorStage.h"
#include "support/Harness.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

using testing_support::Harness;
using testing_support::HarnessOptions;

// Fixture for driving a real turn by hand. A test stages a floor, writes straight into actor and
// hud fields, starts a round through the scene and then advances frames with h_->step or
// untilIdle. The checks read back the turn counter, the input flag, actionsLeft and the scene's
// continuations. Staging comes first because the fields a test writes belong to the staged game.
class TurnEngine : public testing_support::FloorStage {
protected:
    TurnEngine() { idleLimit = 200; }
};

TEST_F(TurnEngine, ARestAloneEndsItsTurnOnceAndLeavesNothingLive) {
    stagePlayFloor();
    const int turn = hud().turnCounter;
    scene().playerRest();
    EXPECT_EQ(scene().waitHundredths, 2) << "alone, the round waits a moment";
    EXPECT_EQ(scene().stepFramesNow, 2);
    ASSERT_GT(untilIdle(), 0);
    EXPECT_EQ(hud().turnCounter, turn + 1) << "the rest is the player's whole turn";
    EXPECT_EQ(hud().inputWait, 1);
    EXPECT_EQ(hud().uiMode, UiMode::Free);
    EXPECT_EQ(scene().liveContinuations(), 0);
    // Forty idle frames after the turn has closed: a continuation left behind would fire in this
    // stretch and raise the counter a second time.
    h_->step(40);
    EXPECT_EQ(hud().turnCounter, turn + 1) << "and it ends once";
    EXPECT_EQ(h_->dump()["turn"]["continuations"].size(), 0u);
}

// Steps up to the last frame of a 15-frame step and then over it, so the check shows that the
// monster's action and the turn end both fall on that one frame.
TEST_F(TurnEngine, AStepRoundEndsAfterItsFramesAndTheTurnEndsWithEveryoneCounted) {
    stagePlayFloor();
    Enemy* monster = addMonster(7, TilePos(12, 8));
    const int turn = hud().turnCounter;
    playerWaitsAStep();
    EXPECT_EQ(scene().stepFramesLeft, scene().stepFramesNow);
    EXPECT_EQ(scene().stepFramesNow, 15) << "the speed option 1 of a new game";
    // 14 of the 15 frames leave stepFramesLeft at 1. The action must still be uncounted here, or
    // the turn would close before the walk has finished.
    h_->step(14);
    EXPECT_EQ(monster->actionsLeft, 1) << "one frame of the step is left";
    EXPECT_EQ(hud().inputWait, 0);
    h_->step(1);
    EXPECT_EQ(monster->actionsLeft, 0);
    EXPECT_EQ(hud().inputWait, 1);
    EXPECT_EQ(hud().turnCounter, turn + 1);
    // The action is stamped with the counter's value before the turn end raises it, hence turn and
    // not turn + 1.
    EXPECT_EQ(monster->lastActTurn, turn);
}

// Follows two walkers through one 15-frame step. The fast one spends its first action when
// stepFramesLeft reaches 7, which is 15 / 2 in whole numbers, and its second at 0. The slow one's
// toggle decides whether it walks or stands in a given turn.
TEST_F(TurnEngine, AFastMonsterActsAtHalfTheStepAndASlowOneEveryOtherTurn) {
    stagePlayFloor();
    Enemy* quick = addMonster(7, TilePos(12, 8));
    quick->aiMode = 1;  // it walks; a blow would take the step's place
    quick->speedState = SpeedState::Fast;
    quick->actionsPerTurn = 2;
    Enemy* slow = addMonster(7, TilePos(12, 10));
    slow->aiMode = 1;
    slow->speedState = SpeedState::Slow;

    playerWaitsAStep();
    ASSERT_EQ(scene().stepFramesNow, 15);
    // After 7 frames 8 are left, one short of the halfway mark, so both actions of the fast
    // monster are still open.
    h_->step(7);
    EXPECT_EQ(quick->actionsLeft, 2);
    h_->step(1);  // stepFramesLeft 7: the first tile
    EXPECT_EQ(scene().stepFramesLeft, 7);
    EXPECT_EQ(quick->actionsLeft, 1);
    EXPECT_EQ(slow->actionsLeft, 1) << "the slow one walks this turn";
    h_->step(7);
    EXPECT_EQ(quick->actionsLeft, 0);
    EXPECT_EQ(slow->actionsLeft, 0);
    EXPECT_EQ(hud().inputWait, 1);
    // The toggle is 1 after a turn it walked. The next turn turns it back to 0 and makes the
    // monster stand.
    EXPECT_EQ(slow->slowToggle, 1);

    // The slow monster's action is checked before a frame has run: standing takes no frames, so it
    // is counted when the round starts and cannot hold up the turn.
    playerWaitsAStep();
    EXPECT_EQ(slow->actionsLeft, 0) << "the next turn it stands, its action counted at once";
    EXPECT_EQ(slow->slowToggle, 0);
    ASSERT_GT(untilIdle(), 0);
    playerWaitsAStep();
    EXPECT_EQ(slow->actionsLeft, 1) << "and walks again";
    ASSERT_GT(untilIdle(), 0);
}

TEST_F(TurnEngine, StatusesCountDownPerActionAndCompanionsRegenerate) {
    stagePlayFloor();
    Enemy* held = addMonster(7, TilePos(12, 8));
    // 9999 is treated specially: the first action takes it to 9998, the second straight to 0
    // instead of 9997.
    held->paralysisTurns = 9999;
    Enemy* dazed = addMonster(7, TilePos(12, 9));
    dazed->paralysisTurns = 2;
    engine::Sprite* mark = engine::Sprite::create();
    // Tag 14 is how the paralysis mark is found again when the status runs out. The test attaches
    // it by hand because paralysisTurns was also set directly.
    dazed->addChild(mark, 0, 14);
    Enemy* friendly = addMonster(7, TilePos(11, 9));
    friendly->isFriend = true;
    friendly->maxHitPoints = 100;
    friendly->hitPoints = 98;
    engine::Sprite* gauge = engine::Sprite::create();
    friendly->addChild(gauge, 0, 32);
    // Nobody here fights: a blow would spend the companion's rest.
    for (Enemy* unit : {held, dazed, friendly}) unit->aiMode = 1;

    // Indexed by turn number, so entry 0 is unused. Starting at 98 the companion stands at 98, 99,
    // 99 and 100 after turns 1 to 4: the half points gather in regenFraction until they make a
    // whole one.
    const int gained[] = {0, 0, 1, 1, 2};  // half a point a turn, capped at the maximum
    for (int turn = 1; turn <= 4; ++turn) {
        SCOPED_TRACE(turn);
        playerWaitsAStep();
        ASSERT_GT(untilIdle(), 0);
        EXPECT_EQ(friendly->hitPoints, std::min(100, 98 + gained[turn])) << friendly->regenFraction << " " << friendly->lastActTurn << " " << friendly->actionsLeft;
        if (turn == 1) {
            EXPECT_EQ(held->paralysisTurns, 9998);
            EXPECT_EQ(dazed->paralysisTurns, 1);
            EXPECT_NE(dazed->getChildByTag(14), nullptr);
        }
        if (turn == 2) {
            EXPECT_EQ(held->paralysisTurns, 0) << "a 9999 hold lasts two actions";
            EXPECT_EQ(dazed->paralysisTurns, 0);
            EXPECT_EQ(dazed->getChildByTag(14), nullptr) << "its mark goes with it";
        }
    }
    // By now the companion is at 100 of 100, so the gauge under tag 32 has been given the frame
    // for full health.
    EXPECT_EQ(gauge->getSpriteFrameName(), "effect_life_1_10.png");
}

TEST_F(TurnEngine, ASleepingPlayerLosesWholeTurnsAndASlowOneEveryOtherTurn) {
    stagePlayFloor();
    Enemy* monster = addMonster(7, TilePos(14, 8));
    Enemy* hero = scene().player;
    hero->sleepTurns = 3;
    const int turn = hud().turnCounter;
    scene().playerRest();
    // Three turns run inside this single wait, so it gets a higher limit than the one-turn waits
    // elsewhere.
    ASSERT_GT(untilIdle(400), 0);
    EXPECT_EQ(hud().turnCounter, turn + 3) << "two turns pass by themselves, the third gives control back";
    EXPECT_EQ(hero->sleepTurns, 0);
    EXPECT_EQ(hud().uiMode, UiMode::Free);
    // The three turns carry the numbers turn, turn + 1 and turn + 2. The last one is the monster's
    // latest stamp, one below the counter's final value.
    EXPECT_EQ(monster->lastActTurn, turn + 2) << "the monster acted in every one of them";

    // Slow for 6: control at 5, 3 and 1; the turns at 4 and 2 are skipped.
    hero->speedState = SpeedState::Slow;
    // Counts down once per turn, skipped turns included. The first rest takes it from 6 to 5 in
    // one turn; the second passes 4 and stops at 3; the third passes 2 and stops at 1.
    hero->speedTurns = 6;
    int turns = 0;
    for (int left : {5, 3, 1}) {
        SCOPED_TRACE(left);
        const int before = hud().turnCounter;
        scene().playerRest();
        ASSERT_GT(untilIdle(400), 0);
        EXPECT_EQ(hero->speedTurns, left);
        turns += hud().turnCounter - before;
    }
    // Five turns for three rests, matching the fall of speedTurns from 6 to 1.
    EXPECT_EQ(turns, 1 + 2 + 2);
}

// Removing an entry while the actors are being walked could make the loop skip whoever comes next.
// The remains are added before the walker so that their removal happens with the walker still to
// be settled in the same frame.
TEST_F(TurnEngine, RemainsListedBeforeAWalkerVanishAtTheirSecondActionAndTheWalkerStillSettles) {
    stagePlayFloor();
    Enemy* remains = addMonster(7, TilePos(11, 7));
    remains->orderMode = OrderMode::Inert;
    remains->unitName = "Bones";
    // The handle can be asked later whether the actor still exists. The raw pointer must not be
    // dereferenced once the remains have been erased.
    const ActorHandle remainsHandle(remains);
    Enemy* walker = addMonster(7, TilePos(12, 9));
    const TilePos target(13, 9);

    for (int turn = 1; turn <= 2; ++turn) {
        SCOPED_TRACE(turn);
        // Taken from the walker's current cell, so turn 1 leads from (12, 9) to (13, 9) and turn 2
        // on to (14, 9). If the first step had not settled, the final position check would fail.
        const TilePos goal(walker->tilePos.x + 1, walker->tilePos.y);
        walker->moveAtOnce = true;  // steps even though nobody chooses steps yet
        walker->nextTilePos = goal;
        playerWaitsAStep();
        // Runs exactly the step's length, so the checks below see the state on its last frame and
        // not after some later correction.
        h_->step(scene().stepFramesNow);
        // On the step's last frame, in the same loop that lost the remains.
        EXPECT_EQ(walker->tilePos, goal) << "the walker settled on its cell";
        EXPECT_EQ(walker->actionsLeft, 0) << "and its action was counted";
        EXPECT_EQ(hud().inputWait, 1) << "the turn ended with that step";
        EXPECT_EQ(walker->getPosition(), map().tileCoordDecoord(goal, false, true).toVec2());
    }
    EXPECT_EQ(walker->tilePos, target + TilePos(1, 0));
    EXPECT_FALSE(remainsHandle) << "the remains left the floor at their second action";
    EXPECT_FALSE(hud().floorMonsters.contains(remains));
    EXPECT_TRUE(said(textf("text_244", "Bones")));
    // The player is in this list too: he and the walker remain.
    EXPECT_EQ(hud().floorMonsters.size(), 2u);
    EXPECT_EQ(h_->dump()["turn"]["retiring"], 0) << "erased after the frame's loops";
}

// Retiring has two stages: hiding and unlisting happen at once, while the node stays in the scene
// until its attack timers have run out.
TEST_F(TurnEngine, ARetiredActorIsOutOfEveryScanAtOnceAndErasedOnceItsAttackEnded) {
    stagePlayFloor();
    Enemy* struck = addMonster(7, TilePos(12, 8));
    // Holds a reference of the test's own, so that struck can still be asked for its parent after
    // the scene has let go of it.
    engine::RefPtr<Enemy> keep(struck);
    struck->hitTimer = 5;  // a blow still coming at it: its end is yet to fire
    // Puts a marker on the monster's cell by hand, so that the check for 0 below proves that
    // retire cleared it.
    map().hudEnemyLayer->setTileGID(242, engine::Vec2(12, 8));
    scene().retire(struck);
    EXPECT_FALSE(struck->isVisible());
    EXPECT_FALSE(hud().floorMonsters.contains(struck));
    EXPECT_EQ(map().hudEnemyLayer->getTileGIDAt(engine::Vec2(12, 8)), 0);
    h_->step(3);
    ASSERT_NE(struck->getParent(), nullptr) << "kept while its blow has an end to fire";
    // Although it is gone from floorMonsters, the actor must stay among the animated ones:
    // otherwise its hit timer would stop and the end it is kept for would never come.
    const auto animated = scene().animatedActors();
    EXPECT_TRUE(std::any_of(animated.begin(), animated.end(), [&](const auto& a) { return a.get() == struck; }));
    // Jumps to the first value at which a hit no longer counts as live, 15 + 5 = 20 with the usual
    // attackFrames, so the next frame may erase the actor.
    struck->hitTimer = scene().attackFrames + 5;  // the animation reached the attack's end
    h_->step(1);
    EXPECT_EQ(struck->getParent(), nullptr);
    EXPECT_EQ(h_->dump()["turn"]["retiring"], 0);
}

// Checks the rule that decides how long a retired actor is kept, on an actor that is on no floor,
// so no frame can change the two timers between setting and reading them.
TEST(AttackTimers, ARetiredActorCountsItsTimersUntilEveryEndFired) {
    struct Case {
        int motion, hit;
        bool live;
    };
    // With attackFrames at 15, a positive hit timer is live from 1 to 19 and over at 20. A
    // negative one is live at -7 and over at -6. A motion above 0 keeps the actor live by itself,
    // as the last row shows with its hit already over.
    const Case cases[] = {
        {0, 0, false},  {3, 0, true},    {0, 1, true},     {0, 19, true},   {0, 20, false},
        {0, 25, false}, {0, -16, true},  {0, -7, true},    {0, -6, false},  {0, -3, false},
        {14, 20, true},
    };
    Hud::resetForTests();
    engine::FileUtils::getInstance().setSearchPaths({testing_support::assetDir()});
    Harness h;
    testing_support::enterFromTitle(h);
    GameScene* scene = GameScene::running();
    ASSERT_NE(scene, nullptr);
    // The limits in the table hold for this value; with another attackFrames the row for 20 would
    // have to move.
    ASSERT_EQ(scene->attackFrames, 15);
    engine::RefPtr<Enemy> actor(Enemy::createEnemy(7));
    for (const Case& c : cases) {
        actor->attackMotion = c.motion;
        actor->hitTimer = c.hit;
        EXPECT_EQ(scene->attackTimersLive(*actor), c.live) << c.motion << " " << c.hit;
    }
}

TEST_F(TurnEngine, ATimedCallsHandleReadsNullOnceItsActorIsRemoved) {
    stagePlayFloor();
    Enemy* monster = addMonster(7, TilePos(12, 8));
    bool fired = false;
    // Starts as the monster, so a null at the end can only have been written by the callback.
    Enemy* seen = monster;
    scene().afterDraw(&scene(), 0.1f, [handle = ActorHandle(monster), &fired, &seen] {
        fired = true;
        seen = handle.get();
    });
    // Retired after the call was set up and before its delay is over, the case in which a captured
    // raw pointer would be left dangling.
    scene().retire(monster);
    h_->step(10);
    EXPECT_TRUE(fired);
    EXPECT_EQ(seen, nullptr);
    // Taken off with the floor's list and sprite, as the stairs do.
    Enemy* other = addMonster(7, TilePos(13, 8));
    const ActorHandle handle(other);
    other->removeFromParent();
    // The list and the sprite tree both have to let go of the actor. This way round retire is not
    // involved, and the handle must still read null.
    hud().floorMonsters.eraseObject(other);
    h_->step(1);
    EXPECT_EQ(handle.get(), nullptr);
    EXPECT_EQ(scene().player.get(), hud().floorMonsters.at(0));
}

// A delay of 0 means a different frame depending on where in the frame the call is started. Code
// that chains such calls relies on this order, so the three origins are pinned by frame number.
TEST_F(TurnEngine, ZeroSecondContinuationsFireByWhereTheyWereStarted) {
    stagePlayFloor();
    const long start = static_cast<long>(engine::Director::getInstance().getTotalFrames());
    long fromOutside = -1, fromTick = -1, fromCall = -1;
    const auto now = [] { return static_cast<long>(engine::Director::getInstance().getTotalFrames()); };
    // As a touch handler does, between frames.
    scene().after("outside", 0, [&] { fromOutside = now(); });
    h_->step(1);
    EXPECT_EQ(fromOutside, start) << "in the coming frame's action pass";
    // From the per-frame tick.
    scene().scheduleOnce([&](float) { scene().after("tick", 0, [&] { fromTick = now(); }); }, 0, "probe");
    // The step before used up frame start, so start + 1 is the first of these two frames: the tick
    // and the call it started both ran in it.
    h_->step(2);
    EXPECT_EQ(fromTick, start + 1) << "in the same frame as the tick";
    // From another timed call.
    long outer = -1;
    // Measured against the outer call's own frame, since the gap between the two matters here and
    // not the frame the chain began in.
    scene().after("outer", 0, [&] {
        outer = now();
        scene().after("inner", 0, [&] { fromCall = now(); });
    });
    h_->step(3);
    EXPECT_EQ(fromCall, outer + 1) << "in the frame after the call that started it";
    EXPECT_EQ(scene().liveContinuations(), 0);
}

// The per-frame watch walks every continuation the scene keeps: one left
// behind by each fired or cancelled call makes a long game slower turn by turn.
TEST_F(TurnEngine, AContinuationLeavesTheScenesListWhenItFiresOrIsCancelled) {
    stagePlayFloor();
    addMonster(7, TilePos(12, 8));
    Enemy& hero = *scene().player;
    for (int rest = 0; rest < 30; ++rest) {
        // Refilled before each rest, so that thirty rounds of blows cannot kill the hero and end
        // the run early.
        hero.maxHitPoints = hero.hitPoints = 999;  // the monster strikes
        scene().playerRest();
        ASSERT_GT(untilIdle(), 0) << "rest " << rest;
    }
    EXPECT_EQ(scene().continuationsKept(), 0u) << "after 30 rests";
    engine::Sprite* carrier = engine::Sprite::create();
    scene().addChild(carrier);
    // A full second is far longer than the one frame stepped below, so the call is cancelled and
    // does not fire.
    scene().afterOn(carrier, "cancelled", 1.0f, [] {});
    EXPECT_EQ(scene().continuationsKept(), 1u);
    carrier->removeFromParentAndCleanup(true);
    h_->step(1);
    EXPECT_EQ(scene().continuationsKept(), 0u) << "its node cleaned up before it fired";
    EXPECT_EQ(scene().liveContinuations(), 0);
}

// While the turn is held, gameWait starts nothing and just overwrites pendingContinuation. The
// release starts a single "gameWait" wait, and one frame later the recorded number picks what
// follows.
TEST_F(TurnEngine, TheHoldRecordsTheLastContinuationAndItsReleaseFiresExactlyOne) {
    stagePlayFloor();
    addMonster(7, TilePos(12, 8));
    struct Case {
        const char* name;
        std::vector<int> calls;
        int recorded;
        const char* after;  // the continuation live one frame after the release
    };
    // Number 2 leads to attackEnd, while 3 and 0 lead to turnNext. A null name means that the
    // follow-up is not checked. In {2, 1} and {1, 2} the same requests come in opposite order,
    // which shows that the later one counts.
    const Case cases[] = {
        {"the step end's round waits", {1}, 1, nullptr},
        {"the last record wins", {2, 1}, 1, nullptr},
        {"an attack asked last", {1, 2}, 2, "attackEnd"},
        {"any other number", {3}, 3, "turnNext"},
        {"a recorded 0 keeps the hold", {1, 0}, 0, "turnNext"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case ended with control back at the player, so the running turn has to be
        // set up again before the hold.
        hud().inputWait = 0;
        hud().uiMode = UiMode::TurnRunning;
        scene().holdTurn();
        for (int n : c.calls) scene().gameWait(n);
        EXPECT_EQ(scene().pendingContinuation, c.recorded);
        EXPECT_EQ(scene().waitHundredths, GameScene::kHoldTurn) << "the hold stays";
        EXPECT_EQ(scene().liveContinuations(), 0);
        scene().releaseHold(0);
        EXPECT_EQ(scene().liveContinuationNames(), std::vector<std::string>{"gameWait"});
        EXPECT_EQ(scene().pendingContinuation, 0);
        h_->step(1);
        if (c.after) {
            EXPECT_EQ(scene().liveContinuationNames(), std::vector<std::string>{c.after});
        }
        // Lets the released turn run out, so that no continuation of this case is still live when
        // the next one counts them.
        ASSERT_GT(untilIdle(), 0);
    }
}

TEST_F(TurnEngine, ARoundAskedForDuringTheHoldWaitsForTheHolder) {
    stagePlayFloor();
    Enemy* monster = addMonster(7, TilePos(12, 8));
    hud().inputWait = 0;
    hud().uiMode = UiMode::TurnRunning;
    scene().turnStart1(false);
    scene().holdTurn();  // a trap went off under the player in this step
    // If 0 released the hold, the turn would go on under the trap.
    scene().gameWait(0);  // recorded; it must not read as "no wait"
    h_->step(40);
    EXPECT_EQ(scene().stepFramesLeft, 0) << "no round runs while the trap owns the turn";
    // The 0 recorded above has been replaced by 1 during these frames, so the release goes on with
    // the waiting round.
    EXPECT_EQ(scene().pendingContinuation, 1);
    EXPECT_EQ(scene().liveContinuations(), 0);
    EXPECT_EQ(hud().inputWait, 0);
    scene().releaseHold(20);
    EXPECT_EQ(scene().waitHundredths, 20);
    ASSERT_GT(untilIdle(), 0);
    EXPECT_EQ(monster->actionsLeft, 0);
    EXPECT_EQ(scene().waitHundredths, 0);
}

// The sword and the floor item both sit at index 0 of their lists, and the list page is left on
// the floor. Choosing the list by page would therefore take the floor item instead of the sword.
TEST_F(TurnEngine, AttackEndWearsTheWeaponFromItsListAndForgetsTheAttacker) {
    stagePlayFloor();
    Enemy* monster = addMonster(7, TilePos(11, 8));
    hud().pouch.clear();
    hud().floorItems.clear();
    Item* pot = Item::createItem(2000, engine::Vec2());
    Item* sword = Item::createItem(1500, engine::Vec2());
    sword->isEquipped = true;
    sword->abilitySlotCount = 1;
    sword->abilitySlots[0] = 1439;
    Item* floorThing = Item::createItem(1100, engine::Vec2());
    hud().pouch.pushBack(sword);
    hud().pouch.pushBack(pot);
    hud().floorItems.pushBack(floorThing);
    hud().itemListPage = 3;  // left on the floor page by an earlier window
    const int turn = hud().turnCounter;

    // Attacker and target are set directly, in place of a monster choosing its blow. attackEnd has
    // to run while they are still set, and they are cleared by the time the turn is over.
    scene().actingUnit = monster;
    scene().actionTarget = scene().player.get();
    hud().inputWait = 0;
    scene().turnStart1(true);  // the monster's round leads into its attack
    scene().attackEnd();       // its blow has played
    EXPECT_FALSE(hud().pouch.contains(sword)) << "the sword broke";
    EXPECT_TRUE(hud().floorItems.contains(floorThing)) << "the floor item stays, whatever the page";
    EXPECT_TRUE(said(textf("text_80", sword->itemName)));
    ASSERT_GT(untilIdle(), 0);
    EXPECT_FALSE(scene().actingUnit) << "the finished attack names no attacker";
    EXPECT_FALSE(scene().actionTarget);
    EXPECT_EQ(hud().turnCounter, turn + 1);
}

// Calls turnEnd directly and sets the counter before the calls that depend on it, so turns far
// apart can be checked without playing those between. turnEnd raises the counter itself: 49
// becomes 50, and the second call runs at 50.
TEST_F(TurnEngine, TurnEndSpawnsOnTheFiftiethTurnAndShufflesTheExits) {
    enterDungeon();  // a generated floor: its spawn cells are listed
    ASSERT_FALSE(map().spawnCells.empty());
    while (hud().floorMonsters.size() > 1) scene().retire(hud().floorMonsters.back());
    h_->step(1);
    hud().turnCounter = 49;
    hud().fixedMapType = 0;
    scene().turnEnd();
    EXPECT_EQ(hud().turnCounter, 50);
    EXPECT_EQ(hud().floorMonsters.size(), 2u) << "one monster joins";
    scene().turnEnd();
    EXPECT_EQ(hud().floorMonsters.size(), 2u) << "not on the next turn";
    hud().turnCounter = 101;  // t = 1 after a theft: a guard
    hud().shopRoom = -2;
    scene().turnEnd();
    ASSERT_EQ(hud().floorMonsters.size(), 3u);
    EXPECT_EQ(hud().floorMonsters.back()->monsterKind, 8);

    std::vector<Record4> exits;
    // Twelve exits that differ in their first value, 5 to 16. A fair shuffle returns them in the
    // same order once in 12!, about 479 million, so the inequality check below is practically
    // certain to hold.
    for (int i = 0; i < 12; ++i) exits.push_back(Record4{static_cast<float>(i + 5), 5, 0, 1});
    map().roomExits = exits;
    hud().turnCounter = 3;  // t % 5 != 4: the list stays
    scene().turnEnd();
    EXPECT_EQ(map().roomExits, exits);
    hud().turnCounter = 4;
    scene().turnEnd();
    EXPECT_NE(map().roomExits, exits) << "shuffled";
    // Being different is not enough: a shuffle that lost or doubled an exit would also pass that
    // check.
    EXPECT_TRUE(std::is_permutation(exits.begin(), exits.end(), map().roomExits.begin(), map().roomExits.end()));
}

// Plays one game up to a save in the middle of a turn and loads it in a second harness. Both use
// the same data directory, which is what carries the turn across.
TEST_F(TurnEngine, ATurnSavedMidwayResumesWithTheMonstersFirst) {
    keepDir_ = testing_support::makeTempDir("turn-resume");
    enterDungeon(HarnessOptions{.seed = 31, .dataDir = keepDir_});
    ASSERT_GT(hud().floorMonsters.size(), 1u);
    hud().inputWait = 0;  // the turn was still running
    // Going to the background writes the save, so the fields changed for the test must be set
    // before it.
    h_->background();
    h_.reset();
    // Cleared after the first harness is gone and before the second starts, so that what the
    // resumed game knows comes from the save and not from leftover hud state.
    Hud::resetForTests();

    enterDungeon(HarnessOptions{.seed = 32, .dataDir = keepDir_});
    ASSERT_TRUE(hud().resumeFlag);
    EXPECT_EQ(hud().uiMode, UiMode::ResumeDialog);
    EXPECT_FALSE(engine::Scheduler::getInstance().isUpdateScheduled(&scene())) << "nothing moves before the answer";
    // Read before the dialog is answered, since the answer sets the turn going again.
    const int turn = hud().turnCounter;
    h_->press(10);
    Enemy* hero = scene().player;
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE(engine::Scheduler::getInstance().isUpdateScheduled(&scene()));
    // If the action came back on loading, saving in the middle of a turn would give the player a
    // second one.
    EXPECT_EQ(hero->actionsLeft, 0) << "the player's action of this turn was spent before the save";
    ASSERT_GT(untilIdle(), 0);
    EXPECT_EQ(hud().turnCounter, turn + 1);
    for (Enemy* unit : hud().floorMonsters) EXPECT_EQ(unit->actionsLeft, 0) << unit->unitName;
}

}  // namespace

namespace {

TEST_F(TurnEngine, AGameSavedAfterTheHerosFallPlaysHisDeathOnResume) {
    keepDir_ = testing_support::makeTempDir("death-resume");
    enterDungeon(HarnessOptions{.seed = 31, .dataDir = keepDir_});
    // Set without running a frame afterwards, so the first game has no chance to play the death
    // itself and the save holds a hero at 0 who has not yet been handled as dead.
    scene().player->hitPoints = 0;  // the fatal blow landed just before the save
    h_->background();
    h_.reset();
    Hud::resetForTests();

    enterDungeon(HarnessOptions{.seed = 32, .dataDir = keepDir_});
    ASSERT_TRUE(hud().resumeFlag);
    ASSERT_EQ(hud().uiMode, UiMode::ResumeDialog);
    // Empties the record of sounds, so that the death sound found below must come from the resumed
    // game.
    engine::AudioEngine::getInstance().clearCalls();
    h_->press(10);
    // Checked with no step in between: answering the dialog is itself enough to start the death.
    EXPECT_EQ(hud().playerDead, 1) << "the death plays at once";
    EXPECT_EQ(scene().sceneLock, 1);
    EXPECT_FALSE(scene().player->isVisible());
    const std::vector<std::string>& calls = engine::AudioEngine::getInstance().calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "effect se_tiun.wav"), calls.end());
    // Stops after 300 frames at the latest, so a run that never reaches its record screen fails in
    // the next check instead of hanging the test.
    for (int n = 0; n < 300 && hud().uiMode != UiMode::RunEndRecord; ++n) h_->step(1);
    EXPECT_EQ(hud().uiMode, UiMode::RunEndRecord) << "and the run ends";
}

}  // namespace

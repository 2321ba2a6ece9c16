// The pad walks the hero in the running game: presses and slides on the play
// test floor, bumps that pass no turn, the facing mode and the dash toggle of
// button 9, companions swapping places, the bear trap, ice, a second finger
// and a touch the system takes away.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Sprite.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"
#include "support/FloorStage.h"
#include "text/LocalizedString.h"

namespace {

// Plays the walk through the real input path: a touch is queued at a pad button's centre, a frame
// delivers it, and untilIdle runs the game until the hero can be commanded again. Each test lays
// its floor with playFloor first, then places the hero or other units, and reads the outcome from
// the scene, the hud and the hero. touch, move and lift advance one frame each, so a test can look
// at a step while it is still under way.
class HeroWalk : public testing_support::FloorStage {
protected:
    HeroWalk() {
        // These settings belong to the waits that name no limit; the long held walks pass 900
        // themselves.
        idleLimit = 300;
        idleWantsFreeMode = true;
    }

    // From the title down to a generated floor, then a test floor in its
    // place with the hero alone on it at (10, 8) in room 0.
    void playFloor(const char* file = "floor_play.tmx") {
        enterDungeon();
        // A failed ASSERT inside a helper leaves only that helper, so the failure has to be asked
        // for here before going on with a floor that was not built.
        if (HasFatalFailure()) return;
        layPlayFloor({10, 8}, file);
        if (HasFatalFailure()) return;
        map().isRoomInOut({10, 8});
        // Exactly 1 is wanted here, where the tests otherwise accept any positive answer: the new
        // floor must be at rest from the start.
        ASSERT_EQ(untilIdle(), 1);
    }

    // Placing the hero does not go through a step, so the room he stands in is worked out by hand.
    // The corridor test depends on this: at (14, 8) currentRoom has to be -1 before he walks in.
    void put(TilePos cell) {
        place(hero(), cell);
        map().isRoomInOut(cell);
    }

    engine::Vec2 centre(int button) const { return hud().padButtonCentre(button); }
    void touch(int id, engine::Vec2 p) {
        // Queuing alone changes nothing yet; the frame that follows hands the touch to the game.
        engine::Director::getInstance().queueTouch(engine::Director::TouchPhase::Began, id, p);
        h_->step(1);
    }
    void move(int id, engine::Vec2 p) {
        engine::Director::getInstance().queueTouch(engine::Director::TouchPhase::Moved, id, p);
        h_->step(1);
    }
    void lift(int id, engine::Vec2 p) {
        engine::Director::getInstance().queueTouch(engine::Director::TouchPhase::Ended, id, p);
        h_->step(1);
    }
};

TEST_F(HeroWalk, PressingDownWalksOneCellAndPassesOneTurn) {
    playFloor();
    // The counter is remembered and compared by difference, so the test does not depend on where
    // it stood after the way down to the floor.
    const int turn = hud().turnCounter;
    h_->press(6);
    EXPECT_GT(untilIdle(), 0);
    EXPECT_EQ(hero().tilePos, TilePos(10, 9));
    EXPECT_EQ(hero().facing, 6);
    EXPECT_EQ(hud().turnCounter, turn + 1);
    const nlohmann::json dump = h_->dump();
    EXPECT_EQ(dump["hud"]["floorMonsters"][0]["tilePos"], nlohmann::json::array({10, 9}));
    EXPECT_EQ(dump["hud"]["turnCounter"], turn + 1);
}

TEST_F(HeroWalk, AStepMovesTheSpriteByFloatVelocityOverTheStepFrames) {
    playFloor();
    touch(0, centre(6));
    // The step's velocity is the whole distance over its frames, in floats.
    EXPECT_EQ(hero().nextTilePos, TilePos(10, 9));
    // One row down is 80 points, negative because the engine's y grows upwards while the rows grow
    // downwards. With 15 frames the velocity is about -5.33; cut to a whole -5 it would cover only
    // 75 points and leave the sprite short of its cell.
    EXPECT_FLOAT_EQ(hero().stepVelocityY * static_cast<float>(scene().stepFramesNow), -80.0f);
    EXPECT_FLOAT_EQ(hero().stepVelocityX, 0.0f);
    // The finger goes up during the first step, because a held direction would go on to the next
    // cell.
    lift(0, centre(6));
    EXPECT_GT(untilIdle(), 0);
}

TEST_F(HeroWalk, BumpingIntoTheRoomsWallPassesNoTurnAndDropsTheHeldDirection) {
    playFloor();
    put({10, 6});
    const int turn = hud().turnCounter;
    touch(0, centre(2));
    EXPECT_EQ(hero().facing, 2) << "the hero turns to the wall";
    EXPECT_EQ(scene().heldCommand, 0) << "a held direction stops at the obstacle";
    EXPECT_EQ(hud().uiMode, UiMode::Free);
    // The finger stays down for these frames, which shows that the bump is not tried again and
    // that no late turn comes of it.
    h_->step(30);
    lift(0, centre(2));
    EXPECT_EQ(hero().tilePos, TilePos(10, 6));
    EXPECT_EQ(hud().turnCounter, turn);
}

TEST_F(HeroWalk, SlidingFromTheFacingButtonOntoADirectionTurnsWithoutATurn) {
    playFloor();
    const int turn = hud().turnCounter;
    h_->touch(centre(9).x, centre(9).y);
    EXPECT_EQ(hud().uiMode, UiMode::Facing);
    EXPECT_TRUE(hero().getChildByTag(2)->isVisible()) << "the facing arrows show";
    h_->move(centre(4).x, centre(4).y);
    EXPECT_EQ(hero().facing, 4);
    // The arrow's tag is the direction plus one, so direction 4 shows child 5.
    EXPECT_TRUE(hero().getChildByTag(5)->isVisible()) << "arrow of 4";
    EXPECT_FALSE(hero().getChildByTag(2)->isVisible());
    h_->release();
    EXPECT_EQ(hud().uiMode, UiMode::Free);
    EXPECT_FALSE(scene().dashMode) << "lifting on a direction does not toggle dash";
    for (int tag = 2; tag <= 13; ++tag) EXPECT_FALSE(hero().getChildByTag(tag)->isVisible()) << tag;
    // Nothing should be under way, so there is no turn to wait for; the 20 frames give a step
    // started by mistake time to show up.
    h_->step(20);
    EXPECT_EQ(hero().tilePos, TilePos(10, 8));
    EXPECT_EQ(hud().turnCounter, turn);
    EXPECT_EQ(h_->dump()["turn"]["actors"][0]["facing"], 4);
}

TEST_F(HeroWalk, ATapOnTheFacingButtonTogglesDashAndItsPicture) {
    playFloor();
    h_->tap(centre(9).x, centre(9).y);
    EXPECT_TRUE(scene().dashMode);
    EXPECT_EQ(h_->dump()["turn"]["dashMode"], true);
    auto* button9 = hud().padPanel->getChildByTag<engine::Sprite>(9);
    // The number at the end of the picture's name tells the state: 3 while the dash is on, 1 at
    // rest.
    EXPECT_EQ(button9->getSpriteFrameName(), "control_9_3.png");
    h_->tap(centre(9).x, centre(9).y);
    EXPECT_FALSE(scene().dashMode);
    EXPECT_EQ(button9->getSpriteFrameName(), "control_9_1.png");
}

TEST_F(HeroWalk, AnAwakeCompanionSwapsPlacesAndASleepingOneIsTalkedTo) {
    playFloor();
    Enemy* friendUnit = addMonster(7, TilePos(10, 9));
    friendUnit->isFriend = true;
    const int turn = hud().turnCounter;
    h_->press(6);
    EXPECT_GT(untilIdle(), 0);
    EXPECT_EQ(hero().tilePos, TilePos(10, 9));
    EXPECT_EQ(friendUnit->tilePos, TilePos(10, 8)) << "the companion took the hero's cell";
    EXPECT_EQ(hud().turnCounter, turn + 1);

    // The two have changed cells, so the companion is now above the hero and direction 2 leads to
    // it. It was added after the hero, which makes its index 1 in the list of units.
    friendUnit->sleepTurns = 5;
    h_->press(2);
    h_->step(20);
    EXPECT_EQ(hero().tilePos, TilePos(10, 9)) << "an asleep companion refuses";
    EXPECT_EQ(hud().talkTargetIndex, 1);
    EXPECT_EQ(h_->dump()["hud"]["talkTargetIndex"], 1);
    EXPECT_EQ(hud().turnCounter, turn + 1);
}

TEST_F(HeroWalk, HeldInABearTrapTheHeroStrugglesAndTheTurnPassesWithoutAStep) {
    playFloor();
    // Two means one failed struggle and one that succeeds: the first press takes it to 1 and costs
    // a turn in place, the second frees him and takes the step with the same press.
    hero().trappedTurns = 2;
    const int turn = hud().turnCounter;
    h_->press(6);
    EXPECT_GT(untilIdle(), 0);
    EXPECT_TRUE(said(LocalizedString("text_168")));
    EXPECT_EQ(hero().tilePos, TilePos(10, 8));
    EXPECT_EQ(hero().trappedTurns, 1);
    EXPECT_EQ(hud().turnCounter, turn + 1);
    // The last struggle frees him and he steps.
    h_->press(6);
    EXPECT_GT(untilIdle(), 0);
    EXPECT_TRUE(said(LocalizedString("text_169")));
    EXPECT_EQ(hero().tilePos, TilePos(10, 9));
}

TEST_F(HeroWalk, EnteringARoomFromACorridorWhileDashingAsksTheDashToStop) {
    playFloor();
    put({14, 8});  // the corridor's first cell beside room 0
    ASSERT_EQ(hud().currentRoom, -1);
    scene().playerDashChange();
    // Cleared after the dash is switched on, so that only the step into the room can set it. It is
    // read before the turn has ended, because the request belongs to the step's start.
    hud().dashStopRequest = false;
    h_->press(8);
    EXPECT_TRUE(hud().dashStopRequest);
    EXPECT_GT(untilIdle(), 0);
    EXPECT_EQ(hero().tilePos, TilePos(13, 8));
}

TEST_F(HeroWalk, AFastHerosSecondStepIsPartOfTheSameTurn) {
    playFloor();
    hero().speedState = SpeedState::Fast;
    hero().actionsPerTurn = 2;
    const int turn = hud().turnCounter;
    h_->press(6);
    // Mid-turn the pad takes the second command while the turn stays open.
    h_->step(40);
    EXPECT_EQ(hud().uiMode, UiMode::Free);
    EXPECT_EQ(hud().inputWait, 0);
    EXPECT_EQ(hero().tilePos, TilePos(10, 9));
    EXPECT_EQ(hero().actionsLeft, 1) << "one action left in this turn";
    EXPECT_EQ(hud().turnCounter, turn);
    h_->press(6);
    EXPECT_GT(untilIdle(), 0);
    EXPECT_EQ(hero().tilePos, TilePos(10, 10));
    EXPECT_EQ(hud().turnCounter, turn + 1) << "two steps, one turn";
}

// ---------------------------------------------------------------------- ice

TEST_F(HeroWalk, OnIceTheHeroSlidesToTheLastCellBeforeTheWallInOneTurn) {
    playFloor("floor_ice.tmx");
    put({6, 7});
    const int turn = hud().turnCounter;
    h_->press(4);
    EXPECT_GT(untilIdle(), 0);
    // Seven cells, from column 6 to column 13, count as a single turn.
    EXPECT_EQ(hero().tilePos, TilePos(13, 7));
    EXPECT_FALSE(scene().slidingOnIce);
    EXPECT_EQ(hud().turnCounter, turn + 1);
    EXPECT_TRUE(hero().getChildByTag(0)->isVisible()) << "the overlays show again";
}

TEST_F(HeroWalk, AnItemOnTheIceStopsTheSlide) {
    playFloor("floor_ice.tmx");
    put({6, 7});
    ASSERT_TRUE(map().createItem(1000, TilePos(10, 7), false));
    h_->press(4);
    EXPECT_GT(untilIdle(), 0);
    // An item can share its cell with the hero, so the slide ends on column 10 itself; a monster
    // in the way ends it one cell earlier.
    EXPECT_EQ(hero().tilePos, TilePos(10, 7));
    EXPECT_FALSE(scene().slidingOnIce);
}

TEST_F(HeroWalk, AMonsterStandingBeyondStopsTheSlideBeforeIt) {
    playFloor("floor_ice.tmx");
    put({6, 7});
    Enemy* monster = addMonster(7, TilePos(12, 7));
    // The long sleep keeps the monster on its cell, so the place where the slide ends depends on
    // the hero alone.
    monster->sleepTurns = 9999;
    h_->press(4);
    EXPECT_GT(untilIdle(), 0);
    EXPECT_EQ(hero().tilePos, TilePos(11, 7));
    EXPECT_FALSE(scene().slidingOnIce);
}

// The slide began with the cell beyond free; a monster that stepped in
// meanwhile refuses the next slide step. The slide ends on its cell and the
// turn ends as after a plain step.
TEST_F(HeroWalk, AMonsterThatSteppedInBeyondEndsTheSlideACellShortAndTheTurnEnds) {
    playFloor("floor_ice.tmx");
    put({6, 7});
    const int turn = hud().turnCounter;
    // A single frame is run, so the hero is still on his way to (7, 7) when the monster is put on
    // (8, 7). Added before the touch, it would already be seen when the slide begins and the
    // refusal would not be reached.
    touch(0, centre(4));
    ASSERT_TRUE(scene().slidingOnIce);
    ASSERT_EQ(hero().nextTilePos, TilePos(7, 7));
    Enemy* monster = addMonster(7, TilePos(8, 7));
    monster->sleepTurns = 9999;
    lift(0, centre(4));
    EXPECT_GT(untilIdle(), 0) << "the turn ends";
    EXPECT_EQ(hero().tilePos, TilePos(7, 7));
    EXPECT_FALSE(scene().slidingOnIce);
    EXPECT_EQ(hud().turnCounter, turn + 1);
    EXPECT_TRUE(hero().getChildByTag(0)->isVisible()) << "the overlays show again";
    // A continuation left waiting here would mean that the broken slide still had something to run
    // after its turn had ended.
    EXPECT_EQ(scene().liveContinuations(), 0);
}

// -------------------------------------------------------------- the fingers

TEST_F(HeroWalk, ASecondFingerIsIgnoredAtTheStartButItsReleaseLetsThePadGo) {
    playFloor();
    touch(0, centre(6));
    EXPECT_EQ(scene().heldCommand, 6);
    // During the first step, which a held direction would repeat.
    touch(1, centre(4));
    EXPECT_EQ(scene().heldCommand, 6) << "the second finger's press is ignored";
    EXPECT_EQ(hero().facing, 6);
    lift(1, centre(4));
    EXPECT_EQ(scene().heldCommand, 0) << "its release stops the first finger's held command";
    EXPECT_EQ(scene().touchedButton, 0);
    EXPECT_GT(untilIdle(), 0);
    const TilePos stopped = hero().tilePos;
    // 40 frames would be enough for further steps if the first finger, which is still down, were
    // still obeyed.
    h_->step(40);
    EXPECT_EQ(hero().tilePos, stopped) << "the held direction no longer walks";
    lift(0, centre(6));
}

TEST_F(HeroWalk, AQueuedSystemCancelReleasesThePad) {
    playFloor();
    touch(0, centre(9));
    ASSERT_EQ(hud().uiMode, UiMode::Facing);
    // The cancel takes the same queue as an ordinary release. On button 9 a plain release would
    // switch the dash on, so the two must end differently although both let the pad go.
    engine::Director::getInstance().queueTouch(engine::Director::TouchPhase::Cancelled, 0, centre(9));
    h_->step(1);
    EXPECT_EQ(scene().heldCommand, 0);
    EXPECT_EQ(scene().touchedButton, 0);
    EXPECT_EQ(hud().uiMode, UiMode::Free) << "the facing mode ended with the finger";
    EXPECT_FALSE(hero().getChildByTag(2)->isVisible());
    EXPECT_FALSE(scene().dashMode) << "a cancelled tap is no dash toggle";
    auto* button9 = hud().padPanel->getChildByTag<engine::Sprite>(9);
    EXPECT_EQ(button9->getSpriteFrameName(), "control_9_1.png") << "the pad is drawn at rest";

    touch(0, centre(6));
    engine::Director::getInstance().queueTouch(engine::Director::TouchPhase::Cancelled, 0, centre(6));
    h_->step(1);
    EXPECT_EQ(scene().heldCommand, 0) << "a held direction stops walking";
    EXPECT_GT(untilIdle(), 0);
    // The step already begun is allowed to finish; the cell is noted after that, and only further
    // steps would count as a failure.
    const TilePos stopped = hero().tilePos;
    h_->step(40);
    EXPECT_EQ(hero().tilePos, stopped);
}

// Where button 15 lies over the lower direction row, a press on both walks
// and stops there: the second button does not take the press as well.
TEST_F(HeroWalk, APressThatStartedATurnEndsTheScanOverOverlappingButtons) {
    playFloor();
    hud().setPadType1 = 1;
    hud().setPadType2 = 0;
    hud().setPadType3 = 0;
    hud().setTabletMode = 0;
    // The layout options are only stored by the lines above; the buttons must be set out again
    // before their boxes are read.
    hud().btnReSet();
    const engine::Rect down = hud().padPanel->getChildByTag(6)->getBoundingBox();
    const engine::Rect menu = hud().padPanel->getChildByTag(15)->getBoundingBox();
    // The middle of the shared strip: the greater left edge and the lesser right edge, halved.
    // Spans 0 to 100 and 60 to 160 share 60 to 100 and give 80. Without an overlap the point falls
    // outside both, and the assertion below stops the test.
    const float x = (std::max(down.getMinX(), menu.getMinX()) + std::min(down.getMaxX(), menu.getMaxX())) / 2;
    const float y = (std::max(down.getMinY(), menu.getMinY()) + std::min(down.getMaxY(), menu.getMaxY())) / 2;
    ASSERT_TRUE(down.containsPoint({x, y}) && menu.containsPoint({x, y}));
    touch(0, {x, y});
    EXPECT_EQ(hero().nextTilePos, TilePos(10, 9));
    EXPECT_EQ(scene().heldCommand, 6);
    EXPECT_EQ(scene().touchedButton, 6);
    auto* button15 = hud().padPanel->getChildByTag<engine::Sprite>(15);
    EXPECT_EQ(button15->getSpriteFrameName().find("_2.png"), std::string::npos) << "15 is not drawn pressed";
    lift(0, {x, y});
    EXPECT_GT(untilIdle(), 0);
}

}  // namespace

// ------------------------------------------------------ held walks and dashes

namespace {

// Adds nothing to the fixture; it gives the long walks a suite name of their own.
class HeldWalk : public HeroWalk {};

TEST_F(HeldWalk, AHeldDirectionWalksOnAndIdlesAtTheWall) {
    playFloor();
    const TilePos start = hero().tilePos;
    const int turn = hud().turnCounter;
    touch(0, centre(6));
    // One wait covers the whole walk of several cells, hence the larger limit. It can only end if
    // the bump at the wall clears the held command, since the finger is not lifted.
    ASSERT_GT(untilIdle(900), 0) << "the walk ends at the wall with the finger still down";
    EXPECT_EQ(scene().heldCommand, 0);
    EXPECT_EQ(hud().uiMode, UiMode::Free);
    EXPECT_GT(hud().turnCounter, turn + 1) << "more than one step";
    EXPECT_NE(hero().tilePos, start);
    const TilePos atWall = hero().tilePos;
    h_->step(40);
    EXPECT_EQ(hero().tilePos, atWall);
    lift(0, centre(6));
}

TEST_F(HeldWalk, AnInstantDashEndsWithEverySpriteOnItsStepTarget) {
    playFloor();
    // A second unit gives the loop at the end a sprite besides the hero's, and its sleep keeps it
    // from moving.
    addMonster(7, TilePos(12, 10))->sleepTurns = 9999;
    // The speed is chosen before the dash is switched on, and the assertions make sure that the
    // instant style is really in force before the step.
    hud().setDashSpeed = 0;
    scene().playerDashChange();
    ASSERT_TRUE(scene().dashMode);
    ASSERT_EQ(scene().dashStyle, 1);
    const TilePos start = hero().tilePos;
    touch(0, centre(6));
    lift(0, centre(6));
    ASSERT_GT(untilIdle(900), 0);
    EXPECT_NE(hero().tilePos, start);
    for (Enemy* unit : hud().floorMonsters) {
        // The sprite's float position is converted to PixelPos first, so both sides are compared
        // as the same type.
        EXPECT_EQ(PixelPos(unit->getPosition()), unit->stepTargetPos) << unit->unitName;
    }
}

}  // namespace

// The stairs and the run-flow dialogs as a player meets them: the curtain
// with its captions, the floor built behind it, the answers of the dialogs.

#include <gtest/gtest.h>

#include <string>

#include "catalogue/Enemy.h"
#include "engine/Label.h"
#include "hud/Hud.h"
#include "hud/PadButton.h"
#include "scene/ActorHandle.h"
#include "scene/GameScene.h"
#include "scene/PadTable.h"
#include "scene/RunFlow.h"
#include "support/Harness.h"

namespace {

// The tests find the curtain on the Hud by this tag, so it must match the tag the scene gives it.
// With a wrong value the checks for a null child would pass without proving that the curtain has
// gone.
constexpr int kCurtainTag = 104;

// One call of nextFloorNumber: the three Hud fields set before it and the number expected back.
// The cases count dungeon floors downward as negatives and quest floors upward from 1.
struct NextFloorCase {
    int mode;
    int floorsInDungeon;
    int floor;
    int next;
};

TEST(RunFlow, TheNextFloorFollowsTheModeInForce) {
    Hud::resetForTests();
    testing_support::Harness h;
    Hud& hud = *Hud::getInstance();
    // At a stair prompt the number drops by one: 0 gives -1 and -3 gives -4. In QuestNextFloor it
    // rises, 3 to 4, and wraps after the last floor, 10 of 10 to 1. QuestList is no floor change,
    // so 7 stays 7.
    const NextFloorCase cases[] = {
        {UiMode::StairPrompt43, 0, -3, -4}, {UiMode::StairPrompt44, 0, -3, -4}, {UiMode::StairPrompt43, 0, 0, -1},
        {UiMode::QuestNextFloor, 10, 10, 1}, {UiMode::QuestNextFloor, 10, 3, 4}, {UiMode::QuestList, 10, 7, 7},
    };
    for (const NextFloorCase& c : cases) {
        hud.uiMode = c.mode;
        hud.floorsInDungeon = c.floorsInDungeon;
        hud.floorNumber = c.floor;
        EXPECT_EQ(GameScene::nextFloorNumber(hud), c.next) << "mode " << c.mode << " floor " << c.floor;
    }
    Hud::resetForTests();
}

class RunFlowPlay : public testing::Test {
protected:
    void SetUp() override {
        Hud::resetForTests();
        h_ = std::make_unique<testing_support::Harness>();
        h_->commands(testing_support::playFloorPrelude());
    }
    void TearDown() override {
        // The reverse of SetUp: the harness built on the fresh Hud goes first, then the Hud is
        // reset for the next test.
        h_.reset();
        Hud::resetForTests();
    }
    Hud& hud() { return *Hud::getInstance(); }
    // Dereferences the running scene unchecked, so it may be called only while a GameScene runs.
    GameScene& scene() { return *GameScene::running(); }
    // A failed ASSERT here leaves only this helper. The test body goes on after the recorded
    // failure, so later checks may fail as a consequence.
    void run(const std::string& line) {
        std::string error;
        ASSERT_EQ(h_->command(line, &error), 0) << line << ": " << error;
    }
    std::unique_ptr<testing_support::Harness> h_;
};

TEST_F(RunFlowPlay, TheStairsCloseACaptionedCurtainAndOpenItOnTheFloorBelow) {
    run("item 2100 11 8");
    run("press 4");
    run("turn");
    EXPECT_EQ(hud().uiMode, UiMode::StairPrompt43) << "the end of the move opens the stairs' prompt";
    // Read before the press, because confirming the prompt changes the number. Dungeon floors
    // count downward, so the floor below is floor - 1.
    const int floor = hud().floorNumber;
    run("press 10");
    engine::Node* curtain = hud().getChildByTag(kCurtainTag);
    ASSERT_NE(curtain, nullptr) << "the curtain closes over the old floor";
    int labels = 0;
    // The cast picks out the Label children, so other nodes on the curtain don't disturb the
    // count.
    for (engine::Node* child : curtain->getChildren()) labels += dynamic_cast<engine::Label*>(child) ? 1 : 0;
    EXPECT_EQ(labels, 2) << "the floor's caption and the area's name";
    EXPECT_TRUE(scene().floorRebuilding);
    EXPECT_EQ(hud().uiMode, UiMode::FloorChange);
    h_->step(120);
    EXPECT_EQ(hud().floorNumber, floor - 1);
    EXPECT_EQ(hud().uiMode, UiMode::Free);
    EXPECT_FALSE(scene().floorRebuilding);
    EXPECT_EQ(hud().getChildByTag(kCurtainTag), nullptr);
}

TEST_F(RunFlowPlay, ANoTurnsAZapConfirmationBackAndLeavesOtherDialogsAlone) {
    // Only a 2 is turned back, to 1. A 1 and a 0 must come out unchanged, while the dialog closes
    // in each case.
    for (const auto& [before, after] : {std::pair{2, 1}, std::pair{1, 1}, std::pair{0, 0}}) {
        hud().setWandBtn = before;
        hud().uiMode = UiMode::StairPrompt44;
        const pad::PadRow* no = pad::findRow(pad::padTables(), pad::Gesture::Press, hud().uiMode,
                                             static_cast<int>(PadButton::Cancel));
        ASSERT_NE(no, nullptr);
        // The row's action is called directly, without a pad press or a frame step, so the checks
        // see its effect alone.
        no->action({scene(), hud(), static_cast<int>(PadButton::Cancel), engine::Vec2()});
        EXPECT_EQ(hud().setWandBtn, after) << before;
        EXPECT_EQ(hud().uiMode, UiMode::Free);
    }
}

TEST_F(RunFlowPlay, TheQuestInRowThreeOfPageTwoStartsOnFloorThirteen) {
    hud().inTown = true;
    hud().uiMode = UiMode::QuestList;
    // The cursor counts rows from 0, so 2 is the third row. Floor 13 fits pages of ten rows: one
    // full page of 10, then 3.
    hud().cursorIndex = 2;
    hud().pageIndex = 2;
    runflow::enterDungeon(scene(), hud());
    EXPECT_EQ(hud().dungeonId, 70);
    EXPECT_EQ(hud().floorNumber, 13);
    EXPECT_TRUE(hud().pouch.empty()) << "a quest is played with an empty pouch";
    ASSERT_TRUE(h_->stepUntilFloorShown());
    EXPECT_EQ(hud().floorNumber, 13);
}

// The floor change outlives nothing: with the scene replaced, the curtain
// goes and no floor is built for a scene that is gone.
TEST_F(RunFlowPlay, ACurtainWhoseSceneIsGoneRemovesItselfAndBuildsNothing) {
    hud().uiMode = UiMode::StairPrompt43;
    const int floor = hud().floorNumber;
    scene().stairDownUp(false);
    ASSERT_NE(hud().getChildByTag(kCurtainTag), nullptr);
    // The scene is replaced while the curtain is still up. From here on the test touches only the
    // Hud, because scene() needs a running GameScene.
    scene().returnToTitle();
    h_->step(200);
    EXPECT_EQ(hud().getChildByTag(kCurtainTag), nullptr);
    EXPECT_EQ(hud().floorNumber, floor - 1) << "the number was set before the curtain closed";
    EXPECT_EQ(hud().uiMode, UiMode::ResumeDialog) << "the title's mode, not a floor's";
}

TEST_F(RunFlowPlay, TheEventFloorStartsItsEncounterOnceTheCurtainHasOpened) {
    auto bosses = [this] {
        int n = 0;
        for (Enemy* unit : hud().floorMonsters) n += unit->monsterKind == 46 ? 1 : 0;
        return n;
    };
    // The stair prompt mode makes the floor step from -30 to -31, the floor on which this
    // dungeon's event is expected.
    hud().dungeonId = 5;
    hud().floorNumber = -30;
    hud().uiMode = UiMode::StairPrompt43;
    scene().stairDownUp(false);
    h_->step(1);
    ASSERT_TRUE(scene().floorRebuilding);
    EXPECT_EQ(hud().uiMode, UiMode::FloorChange);
    ASSERT_TRUE(h_->stepUntilFloorShown());
    EXPECT_EQ(hud().floorNumber, -31);
    EXPECT_EQ(hud().uiMode, UiMode::StoryEvent);
    // Counted once the floor is shown, before the event has run on, so the check 30 frames later
    // measures just the one boss it adds.
    const int before = bosses();
    h_->step(30);
    EXPECT_EQ(bosses(), before + 1) << "the boss comes out of the smoke";
    EXPECT_EQ(hud().uiMode, UiMode::LongMessage);
}

TEST_F(RunFlowPlay, ANewRunTakesEveryActorOffTheFloorAndTheirHandlesReadNull) {
    run("monster 7 12 8 0");
    run("monster 3 8 10 0");
    // Index 0 is the hero, so 1 and 2 are the two monsters staged above, in the order they were
    // added.
    Enemy* decoy = hud().floorMonsters.at(1);
    scene().chaseTarget = decoy;
    scene().actionTarget = hud().floorMonsters.at(2);
    const ActorHandle held(decoy);
    hud().uiMode = UiMode::StairPrompt43;
    scene().stairDownUp(true);
    EXPECT_EQ(static_cast<Enemy*>(held), nullptr) << "off the floor at once";
    EXPECT_FALSE(scene().chaseTarget.names(decoy)) << "the chase goes back to the hero";
    EXPECT_EQ(static_cast<Enemy*>(scene().actionTarget), nullptr);
    ASSERT_TRUE(h_->stepUntilFloorShown());
    // Reading the handle as a pointer gives null once the actor is off the floor, yet the handle
    // still knows which actor it was made for.
    EXPECT_TRUE(held.names(decoy));
    EXPECT_EQ(static_cast<Enemy*>(scene().chaseTarget), scene().player) << "the new floor's target is the hero";
    for (const Enemy* unit : hud().floorMonsters) EXPECT_NE(unit, decoy);
}

TEST_F(RunFlowPlay, TheEventStepsBeyondThreeDoNothing) {
    const int mode = hud().uiMode;
    scene().eventYusha(4);
    scene().eventYusha(-1);
    EXPECT_EQ(hud().uiMode, mode);
    // Steps outside the range must neither change the mode nor leave delayed work waiting in the
    // scene.
    EXPECT_EQ(scene().liveContinuations(), 0);
}

}  // namespace

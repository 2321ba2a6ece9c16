// Turns from a script: pass and turn, the turn section of the dump, and the
// invariants that watch the turn machinery itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/TurnProbe.h"
#include "catalogue/Enemy.h"
#include "hud/Hud.h"
#include "scene/GameScene.h"
#include "support/Harness.h"

namespace {

using testing_support::Harness;

// One violation of the named rule is enough, whatever else is in the list.
bool reports(const turnprobe::Violations& found, const std::string& rule) {
    return std::any_of(found.begin(), found.end(), [&](const turnprobe::Violation& v) { return v.rule == rule; });
}

// Each test starts on a staged floor with the hero at index 0 of the actors and one monster at
// index 1. The watch is reached through a global function, so SetUp clears it last, and nothing
// noted while staging counts against the test.
class PlayFloorTurns : public ::testing::Test {
protected:
    void SetUp() override {
        h_.commands(testing_support::playFloorPrelude());
        h_.commands({"monster 7 12 8 0"});
        turnprobe::watch().clearViolations();
    }
    // Returns the command's status and leaves its message in error_, which the assertions print.
    int run(const std::string& line) { return h_.command(line, &error_); }
    Harness h_;
    std::string error_;
};

// The lines run in order on one floor: "pass" begins the turn and "turn 300" gives it at most 300
// frames to get back to waiting. ASSERT stops at the first failing line, since the later ones read
// the state it should have left.
TEST_F(PlayFloorTurns, ARestEndsOneTurnAndLeavesNothingLive) {
    for (const char* line : {"pass", "turn 300", "expect /hud/turnCounter 1", "expect /turn/liveContinuations []",
                             "expect /turn/stepFrames 15", "expect /turn/waitingForInput true",
                             "expect /turn/turnStarts 1", "expect /turn/turnEnds 1", "expect /turn/player 0",
                             "check"})
        ASSERT_EQ(run(line), 0) << line << ": " << error_;
    EXPECT_TRUE(turnprobe::watch().violations().empty()) << turnprobe::describe(turnprobe::watch().violations());
}

TEST_F(PlayFloorTurns, TheTurnSectionShowsEveryFieldAndHandlesAsIndices) {
    ASSERT_EQ(run("pass"), 0) << error_;
    // The dump is taken straight after "pass", before a frame is stepped, so it shows a turn under
    // way: uiMode 1 and not waiting for input.
    const nlohmann::json turn = h_.dump()["turn"];
    EXPECT_EQ(turn["uiMode"], 1);
    EXPECT_FALSE(turn["waitingForInput"].get<bool>());
    EXPECT_NE(turn["stillRuns"].get<std::string>(), "");
    EXPECT_EQ(turn["player"], 0);
    // Units appear as positions in the actors list, the hero being 0; -1 stands for no unit.
    EXPECT_EQ(turn["actingUnit"], -1);
    ASSERT_EQ(turn["actors"].size(), 2u);
    for (const char* field : {"stepVelocityX", "tilePos", "nextTilePos", "satiety", "orderMode", "z", "unitName"})
        EXPECT_TRUE(turn["actors"][1].contains(field)) << field;
    // A 64-bit hash written in hexadecimal, four bits to a digit, takes 16 digits.
    EXPECT_EQ(turn["hash"].get<std::string>().size(), 16u);
    EXPECT_TRUE(turn["draws"].contains("uniform"));
    ASSERT_FALSE(turn["events"].empty());
    // Nothing has run since the turn began, so its start is still the newest event.
    EXPECT_EQ(turn["events"].back()["what"], "turnStart1");
}

TEST_F(PlayFloorTurns, PassOutsideTheIdleStateAndATurnThatOverrunsStopWithStatusThree) {
    ASSERT_EQ(run("set /hud/uiMode 11"), 0) << error_;
    EXPECT_EQ(run("pass"), 3);
    EXPECT_NE(error_.find("not idle (uiMode 11"), std::string::npos) << error_;
    // The refused pass started no turn, so putting uiMode back to 0 is enough for the next one to
    // be accepted.
    ASSERT_EQ(run("set /hud/uiMode 0"), 0) << error_;
    ASSERT_EQ(run("pass"), 0) << error_;
    // Running out of frames does not cancel the turn: "turn" on the next lines carries the same
    // one through to its end, and "turn 0" then succeeds because no frame is needed.
    EXPECT_EQ(run("turn 3"), 3);
    EXPECT_NE(error_.find("after 3 frames: the walking step"), std::string::npos) << error_;
    EXPECT_EQ(run("turn"), 0) << error_;
    EXPECT_EQ(run("turn 0"), 0) << "already waiting";
}

// The pass command returns 0 in both towns, so its status can't tell whether a turn began. uiMode
// does: it stays 0 in town 1 and becomes 1 in town 2.
TEST_F(PlayFloorTurns, TheFirstTownKeepsTheRestButtonOff) {
    ASSERT_EQ(run("set /hud/inTown true"), 0) << error_;
    ASSERT_EQ(run("set /hud/townNumber 1"), 0) << error_;
    ASSERT_EQ(run("pass"), 0) << error_;
    EXPECT_EQ(run("expect /hud/uiMode 0"), 0) << error_;
    ASSERT_EQ(run("set /hud/townNumber 2"), 0) << error_;
    ASSERT_EQ(run("pass"), 0) << error_;
    EXPECT_EQ(run("expect /hud/uiMode 1"), 0) << error_;
}

// Breaks of the machinery's own rules, each made on the staged floor.
struct MachineryBreach {
    const char* rule;
    // A plain function pointer, so the lambdas in the table can't capture and must reach
    // everything through the scene and the Hud they are given.
    void (*make)(GameScene&, Hud&);
    bool atRest;  // found by the rest checks only
};

const MachineryBreach kMachinery[] = {
    {"turn ends", [](GameScene& s, Hud&) { s.trace.ended(); }, false},
    {"handles",
     [](GameScene& s, Hud& h) {
         // The reference keeps the monster alive through the erase, so its address can still be
         // stored as a target that is no longer in the list.
         engine::RefPtr<Enemy> gone(h.floorMonsters.at(1));
         h.floorMonsters.erase(1);
         s.actionTarget = gone.get();
     },
     false},
    {"removed", [](GameScene&, Hud& h) { h.floorMonsters.at(1)->offFloor = true; }, false},
    {"player", [](GameScene& s, Hud& h) { s.player = h.floorMonsters.at(1); }, false},
    {"scene lock", [](GameScene& s, Hud&) { s.sceneLock = 2; }, true},
    {"pending attack", [](GameScene& s, Hud&) { s.attackPending = true; }, true},
    {"hold", [](GameScene& s, Hud&) { s.waitHundredths = GameScene::kHoldTurn; }, true},
};

TEST_F(PlayFloorTurns, EachMachineryBreachIsReportedAndTheCleanFloorIsNot) {
    const turnprobe::World world = turnprobe::runningWorld();
    // The untouched floor is checked first; otherwise a rule that always reports would pass every
    // row below.
    turnprobe::Violations clean = turnprobe::checkAtRest(world);
    ASSERT_TRUE(clean.empty()) << turnprobe::describe(clean);
    for (const MachineryBreach& b : kMachinery) {
        SCOPED_TRACE(b.rule);
        // A new run for each row, so one breach can't be reported on account of an earlier one.
        Harness fresh;
        fresh.commands(testing_support::playFloorPrelude());
        fresh.commands({"monster 7 12 8 0"});
        b.make(*GameScene::running(), *Hud::getInstance());
        // Taken again after the breach, because the world above belongs to the fixture's own run.
        const turnprobe::World w = turnprobe::runningWorld();
        EXPECT_TRUE(reports(turnprobe::checkAtRest(w), b.rule)) << turnprobe::describe(turnprobe::checkAtRest(w));
        // Both directions are tested: "player" must be found by the every-frame checks too, while
        // "scene lock" must not be, as it may be legitimate in the middle of a turn.
        EXPECT_EQ(reports(turnprobe::checkEveryFrame(w), b.rule), !b.atRest);
    }
}

TEST(TurnCounts, OneLiveContinuationAndOneEndPerStart) {
    struct Case {
        std::vector<std::string> live;
        long starts, ends;
        const char* rule;  // null: passes
    };
    // Starts may be one ahead of ends while a turn runs, so 3 and 2 with one continuation pass.
    // Two live continuations break the first rule, and 3 ends to 2 starts break the second.
    const Case cases[] = {
        {{}, 0, 0, nullptr},
        {{"gameWait"}, 3, 2, nullptr},
        {{"gameWait", "enemyAttack"}, 3, 2, "continuations"},
        {{}, 2, 3, "turn ends"},
    };
    for (const Case& c : cases) {
        turnprobe::Violations found;
        turnprobe::checkTurnCounts(c.live, c.starts, c.ends, found);
        if (c.rule) EXPECT_TRUE(reports(found, c.rule)) << c.rule;
        else EXPECT_TRUE(found.empty()) << turnprobe::describe(found);
    }
}

TEST_F(PlayFloorTurns, ALockedTurnWithNothingLeftToRunFailsAtOnce) {
    turnprobe::Watch& w = turnprobe::watch();
    ASSERT_EQ(run("set /turn/inputLocked true"), 0) << error_;
    // Two frames are enough: the report must come from seeing that nothing is left to run, not
    // from waiting out a frame limit.
    h_.step(2);
    ASSERT_TRUE(reports(w.violations(), "liveness")) << turnprobe::describe(w.violations());
    EXPECT_NE(turnprobe::describe(w.violations()).find("nothing can resume"), std::string::npos);
    // Cleared so that the second half sees only new reports. Nothing here lifts the lock, so the
    // wait set next is what makes the difference.
    w.clearViolations();
    // A held turn has its holder to come back to.
    ASSERT_EQ(run("set /turn/waitHundredths 9999"), 0) << error_;
    h_.step(2);
    EXPECT_FALSE(reports(w.violations(), "liveness")) << turnprobe::describe(w.violations());
    w.clearViolations();
}

TEST(GeneratedFloorTurns, FiftyRestsBringOneNewMonster) {
    Harness h;
    h.commands({"wait 3", "tap 320 568", "wait 120", "floor 1 1"});
    // Monsters strike now; the hero must outlast fifty turns of them.
    h.commands({"set /turn/actors/0/maxHitPoints 999", "set /turn/actors/0/hitPoints 999"});
    // The hero is in this list too, which does no harm as only the difference is compared.
    const size_t before = Hud::getInstance()->floorMonsters.size();
    std::string error;
    for (int i = 0; i < 50; ++i) {
        // Each round is one full turn: pass starts it and "turn 1000" runs it back to waiting,
        // failing if that takes over 1000 frames.
        ASSERT_EQ(h.command("pass", &error), 0) << i << ": " << error;
        ASSERT_EQ(h.command("turn 1000", &error), 0) << i << ": " << error;
    }
    // Shows that every pass counted as a turn, so the one extra monster really belongs to fifty of
    // them.
    EXPECT_EQ(Hud::getInstance()->turnCounter, 50);
    EXPECT_EQ(Hud::getInstance()->floorMonsters.size(), before + 1);
}

}  // namespace

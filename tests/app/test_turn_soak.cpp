// The soak: a violation planted in its play is reported, written out as a
// script, and that script replays it through the driver program.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/TurnSoak.h"
#include "support/Harness.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Harness;

struct Ran {
    int status;
    std::string output;
};

Ran runProgram(const std::string& args) {
    const std::string command = std::string(DUNGEON_BINARY) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buf[512];
    while (pipe && fgets(buf, sizeof buf, pipe)) out += buf;
    const int status = pipe ? pclose(pipe) : -1;
    return {WEXITSTATUS(status), out};
}

turnsoak::Summary soak(turnsoak::Options options) {
    std::unique_ptr<Harness> harness;
    const turnsoak::Launch launch = [&harness](unsigned seed, long long clock) -> app::ScriptRunner& {
        harness.reset();
        testing_support::HarnessOptions o;
        o.seed = seed;
        o.clockEpoch = clock;
        harness = std::make_unique<Harness>(o);
        return harness->scriptRunner();
    };
    options.quiet = true;
    options.playFloorMap = std::string(DUNGEON_FIXTURE_DIR) + "/tmx/floor_play.tmx";
    return turnsoak::run(options, launch);
}

TEST(TurnSoak, APlantedViolationBecomesAScriptThatReplaysIt) {
    const fs::path dir = testing_support::makeTempDir("soak");
    turnsoak::Options options;
    options.dungeons = {turnsoak::kPlayFloor, 1};
    options.firstSeed = options.lastSeed = 3;
    options.turns = 8;
    options.outDir = (dir / "failures").string();  // not made yet: the soak makes it
    options.sturdy = true;  // monsters strike, and a fall would hold the turn before the plant
    options.plantTurn = 4;
    // The hero set down in the closed border, where he cannot step out again.
    options.plantLines = {"set /hud/floorMonsters/0/tilePos [1, 1]", "set /hud/floorMonsters/0/nextTilePos [1, 1]"};
    const turnsoak::Summary summary = soak(options);
    ASSERT_EQ(summary.failures, 2) << turnsoak::describe(summary);
    ASSERT_EQ(summary.failureScripts.size(), 2u);
    EXPECT_NE(summary.firstFailure.find("stands on (1, 1)"), std::string::npos) << summary.firstFailure;
    for (const std::string& script : summary.failureScripts) {
        SCOPED_TRACE(script);
        EXPECT_TRUE(fs::exists(fs::path(script).replace_extension(".json"))) << "the dump goes with it";
        const Ran replay = runProgram("--headless --data " + (dir / ("data-" + fs::path(script).stem().string())).string() +
                                      " --seed 3 --clock 1767225600 --script " + script);
        EXPECT_EQ(replay.status, 3) << replay.output;
        EXPECT_NE(replay.output.find("stands on (1, 1)"), std::string::npos) << replay.output;
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// The planted fault the item ledger is there for: a pouch item gone with
// nobody telling it. The soak stops at the next wait for input naming N and
// the change nobody explained, and its replay stops the same way.
TEST(TurnSoak, APouchItemLostUnnotedFailsNamingNAndItsReplayExitsThree) {
    const fs::path dir = testing_support::makeTempDir("soak-ledger");
    turnsoak::Options options;
    options.dungeons = {1};
    options.firstSeed = options.lastSeed = 5;
    options.turns = 8;
    options.outDir = (dir / "failures").string();
    options.sturdy = true;
    options.plantTurn = 2;
    options.plantLines = {"lose-unnoted 0"};  // the run's food
    const turnsoak::Summary summary = soak(options);
    ASSERT_EQ(summary.failures, 1) << turnsoak::describe(summary);
    EXPECT_NE(summary.firstFailure.find("items N: "), std::string::npos) << summary.firstFailure;
    EXPECT_NE(summary.firstFailure.find("-1 unexplained"), std::string::npos) << summary.firstFailure;
    ASSERT_EQ(summary.failureScripts.size(), 1u);
    const std::string& script = summary.failureScripts.front();
    const Ran replay = runProgram("--headless --data " + (dir / "data").string() +
                                  " --seed 5 --clock 1767225600 --script " + script);
    EXPECT_EQ(replay.status, 3) << replay.output;
    EXPECT_NE(replay.output.find("items N: "), std::string::npos) << replay.output;
    std::error_code ec;
    fs::remove_all(dir, ec);
}

TEST(TurnSoak, PlainPlayOnThePlayFloorKeepsEveryInvariant) {
    turnsoak::Options options;
    options.dungeons = {turnsoak::kPlayFloor};
    options.turns = 30;
    options.sturdy = true;
    const turnsoak::Summary summary = soak(options);
    EXPECT_EQ(summary.failures, 0) << turnsoak::describe(summary);
    EXPECT_GE(summary.turns, 30);
}

TEST(TurnSoak, SettingsEditedMidRunKeepEveryInvariant) {
    turnsoak::Options options;
    options.dungeons = {turnsoak::kPlayFloor, 1};
    options.turns = 60;
    options.sturdy = true;
    options.settings = true;
    const turnsoak::Summary summary = soak(options);
    EXPECT_EQ(summary.failures, 0) << turnsoak::describe(summary);
    EXPECT_EQ(summary.stalls, 0) << turnsoak::describe(summary);
    EXPECT_GT(summary.settingSteps, 0) << turnsoak::describe(summary);
    EXPECT_GE(summary.turns, 120);
}

// Every monster with a special beside the hero on the play floor.
TEST(TurnSoak, ThePlayFloorFullOfSpecialsKeepsEveryInvariant) {
    const std::vector<std::vector<int>> packs = {
        {25, 26, 27, 10, 11, 12, 30, 31, 34, 38, 46, 5},
        {17, 19, 32, 36, 37, 40, 41, 42, 43, 4, 39, 23},
        {27, 31, 32, 38, 42, 4},
    };
    for (const std::vector<int>& pack : packs) {
        turnsoak::Options options;
        options.dungeons = {turnsoak::kPlayFloor};
        options.firstSeed = 3;
        options.lastSeed = 4;
        options.turns = 40;
        options.sturdy = true;
        options.playFloorKinds = pack;
        const turnsoak::Summary summary = soak(options);
        EXPECT_EQ(summary.failures, 0) << turnsoak::describe(summary);
        EXPECT_GE(summary.turns, 80) << pack.size();
    }
}

// Every run starts with a worn wand or arrows, so zaps, bolts, knock-backs,
// pulls and arrows come up among the random presses.
TEST(TurnSoak, ArmedPlayWithWandsAndArrowsKeepsEveryInvariant) {
    turnsoak::Options options;
    options.dungeons = {turnsoak::kPlayFloor, 1, 2};
    options.firstSeed = 0;
    options.lastSeed = 3;
    options.turns = 40;
    options.sturdy = true;
    options.armed = true;
    const turnsoak::Summary summary = soak(options);
    EXPECT_EQ(summary.failures, 0) << turnsoak::describe(summary);
}

}  // namespace

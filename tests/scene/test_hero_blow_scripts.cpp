// The hero's blows, kills, fall and revival as driver scripts, run by the
// program itself on the play floor: every expectation and every per-frame
// check of the turn must pass to the script's end.

#include <string>

#include <gtest/gtest.h>

#include "support/Harness.h"

namespace {

using testing_support::runScriptInProgram;

TEST(HeroBlowScripts, KillsASweepALevelAndTheBoss) {
    const testing_support::ScriptRun run = runScriptInProgram("hero_blows.txt");
    EXPECT_EQ(run.status, 0) << run.output;
}

TEST(HeroBlowScripts, RevivalByHerbThenTheFallAndTheRunsEnd) {
    const testing_support::ScriptRun run = runScriptInProgram("hero_fall.txt");
    EXPECT_EQ(run.status, 0) << run.output;
}

}  // namespace

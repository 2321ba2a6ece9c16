// Replays: every tests/fixtures/replays/NAME.script runs with seed 7, once in
// this process and once through the driver program, and both hash logs must
// equal the stored NAME.hashes. With DUNGEON_REGENERATE_REPLAYS=1 the first run
// writes NAME.hashes instead (after a change that is meant to move the game).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/TurnProbe.h"
#include "support/Harness.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Harness;
using testing_support::readBytes;

// Both runs take the same seed and clock, so they can differ only in how the script is driven.
// Changing either constant can move every stored log.
constexpr unsigned kReplaySeed = 7;
constexpr long long kReplayClock = 1767225600;

fs::path replayDir() { return fs::path(DUNGEON_FIXTURE_DIR) / "replays"; }

using testing_support::fixtureScriptLines;

// Opens the hash log ahead of the script's first line, so no turn is missed, and returns the log's
// bytes.
std::string runInProcess(const fs::path& script, const fs::path& log) {
    testing_support::HarnessOptions options;
    options.seed = kReplaySeed;
    options.clockEpoch = kReplayClock;
    Harness h(options);
    std::vector<std::string> lines{"hashlog " + log.string()};
    for (const std::string& line : fixtureScriptLines(script)) lines.push_back(line);
    h.commands(lines);
    // The log has to be closed before it is read, or its last lines might not be in the file yet.
    turnprobe::watch().closeHashLog();
    return readBytes(log);
}

// Runs the same lines through the driver program, with its own log and data folder inside the
// given directory, and returns the log's bytes.
std::string runProgram(const fs::path& script, const fs::path& dir) {
    const fs::path copy = dir / "replay.script";
    {
        // The stream lives in its own block so that the script is closed and fully written before
        // the program opens it.
        std::ofstream out(copy);
        out << "hashlog " << (dir / "program.hashes").string() << "\n";
        for (const std::string& line : fixtureScriptLines(script)) out << line << "\n";
        out << "quit\n";
    }
    const std::string command = std::string(DUNGEON_BINARY) + " --headless --data " + (dir / "data").string() +
                                " --seed " + std::to_string(kReplaySeed) + " --clock " +
                                std::to_string(kReplayClock) + " --script " + copy.string() + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buf[512];
    while (pipe && fgets(buf, sizeof buf, pipe)) output += buf;
    // If the program could not be started, -1 reads as a non-zero exit status, so the check below
    // fails.
    const int status = pipe ? pclose(pipe) : -1;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    return readBytes(dir / "program.hashes");
}

std::vector<fs::path> replays() {
    std::vector<fs::path> found;
    for (const fs::directory_entry& e : fs::directory_iterator(replayDir()))
        if (e.path().extension() == ".script") found.push_back(e.path());
    // Directory order is unspecified; sorting makes the replays run in the same order everywhere.
    std::sort(found.begin(), found.end());
    return found;
}

// A replay that passes a stand-in moves when the stand-in is built: its first
// line says so, and which, or that it passes none.
TEST(Replay, EveryReplaysFirstLineNamesTheStandInsItPasses) {
    for (const fs::path& script : replays()) {
        SCOPED_TRACE(script.filename().string());
        std::istringstream in(readBytes(script));
        std::string first;
        std::getline(in, first);
        // rfind() with position 0 only tests the start of the line. An empty script gives an empty
        // first line and fails.
        EXPECT_TRUE(first.rfind("# passes stand-ins: ", 0) == 0 || first == "# passes no stand-in") << first;
    }
}

TEST(Replay, EveryStoredReplayRepeatsItsHashLogInProcessAndInTheProgram) {
    const std::vector<fs::path> scripts = replays();
    // An empty folder would otherwise pass without comparing anything.
    ASSERT_FALSE(scripts.empty());
    const char* regenerate = std::getenv("DUNGEON_REGENERATE_REPLAYS");
    for (const fs::path& script : scripts) {
        SCOPED_TRACE(script.filename().string());
        const fs::path dir = testing_support::makeTempDir("replay");
        const fs::path stored = fs::path(script).replace_extension(".hashes");
        const std::string first = runInProcess(script, dir / "first.hashes");
        // Comes before the write below, so an empty log cannot replace a stored one.
        ASSERT_FALSE(first.empty()) << "the replay never waited for input";
        if (regenerate && std::string(regenerate) == "1") {
            // The temporary stream closes at the end of this statement, so the read that follows
            // sees the whole file.
            std::ofstream(stored, std::ios::binary) << first;
        }
        const std::string expected = readBytes(stored);
        EXPECT_EQ(first, expected) << "the hash log moved; if that is meant, regenerate with "
                                      "DUNGEON_REGENERATE_REPLAYS=1";
        // Still a real check while regenerating: the program must match the log just written by
        // the first run.
        EXPECT_EQ(runProgram(script, dir), expected) << "the driver program parts from the stored log";
        std::error_code ec;
        // The error code keeps a failed clean-up from throwing and failing the test.
        fs::remove_all(dir, ec);
    }
}

}  // namespace

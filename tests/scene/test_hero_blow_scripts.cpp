// The hero's blows, kills, fall and revival as driver scripts, run by the
// program itself on the play floor: every expectation and every per-frame
// check of the turn must pass to the script's end.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/Harness.h"

namespace {

// Runs a script of tests/fixtures/scripts with a fresh data folder; the
// program's exit status and what it printed.
std::pair<int, std::string> runScript(const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path dir = testing_support::makeTempDir("hero-blow-script");
    std::istringstream in(testing_support::readBytes(std::string(DUNGEON_FIXTURE_DIR) + "/scripts/" + name));
    const fs::path copy = dir / "script.txt";
    {
        std::ofstream out(copy);
        const std::string from = "tests/fixtures/";
        for (std::string line; std::getline(in, line);) {
            if (size_t at = line.find(from); at != std::string::npos) line.replace(at, from.size(), DUNGEON_FIXTURE_DIR "/");
            out << line << "\n";
        }
    }
    const std::string command = std::string(DUNGEON_BINARY) + " --headless --data " + (dir / "data").string() +
                                " --seed 7 --script " + copy.string() + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buf[512];
    while (pipe && fgets(buf, sizeof buf, pipe)) output += buf;
    const int status = pipe ? pclose(pipe) : -1;
    fs::remove_all(dir);
    return {WEXITSTATUS(status), output};
}

TEST(HeroBlowScripts, KillsASweepALevelAndTheBoss) {
    const auto [status, output] = runScript("hero_blows.txt");
    EXPECT_EQ(status, 0) << output;
}

TEST(HeroBlowScripts, RevivalByHerbThenTheFallAndTheRunsEnd) {
    const auto [status, output] = runScript("hero_fall.txt");
    EXPECT_EQ(status, 0) << output;
}

}  // namespace

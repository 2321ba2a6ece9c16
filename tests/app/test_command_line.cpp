// What a newcomer meets on the command line: --help, a run without a display,
// and a data folder that cannot be written. Window runs use SDL's dummy display.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Driver.h"
#include "support/Harness.h"

namespace {

struct RunResult {
    int status;
    std::string output;
};

// `env` goes before the binary: variables to set or (`-u NAME`) to clear.
RunResult run(const std::string& env, const std::string& args, bool stdoutOnly = false) {
    std::string command = "env " + env + " " + DUNGEON_BINARY + " " + args + (stdoutOnly ? " 2>/dev/null" : " 2>&1");
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buf[512];
    while (pipe && fgets(buf, sizeof buf, pipe)) out += buf;
    int status = pipe ? pclose(pipe) : -1;
    return {WEXITSTATUS(status), out};
}

const std::string kNoDisplay = "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";
const std::string kDummyDisplay = "-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy";

}  // namespace

TEST(CommandLine, HelpListsEveryOptionAndEveryScriptCommand) {
    for (const char* flag : {"--help", "-h"}) {
        SCOPED_TRACE(flag);
        RunResult r = run(kNoDisplay, flag, true);
        EXPECT_EQ(r.status, 0);
        for (const char* word : {"--help", "--headless", "--data DIR", "--assets DIR", "--seed N", "--clock EPOCH",
                                 "--script FILE", "wait N", "tap X Y", "touch X Y", "move X Y", "release",
                                 "press B", "hold B N", "background", "foreground", "shot FILE", "dump FILE",
                                 "quit", "origin at the bottom left"}) {
            EXPECT_NE(r.output.find(word), std::string::npos) << word;
        }
    }
    RunResult bad = run(kNoDisplay, "--colour");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.output.find("unknown option --colour"), std::string::npos) << bad.output;
    EXPECT_NE(bad.output.find("--help"), std::string::npos) << bad.output;
}

TEST(CommandLine, WithoutADisplayTheWindowRunStopsAtOnceAndNamesHeadless) {
    auto dir = testing_support::makeTempDir("nodisplay");
    RunResult r = run(kNoDisplay, "--data " + (dir / "data").string());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("no display"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
    // Nothing started: not even the data folder was made.
    EXPECT_FALSE(std::filesystem::exists(dir / "data"));
    // Headless needs no display.
    std::ofstream(dir / "s.txt") << "wait 2\nquit\n";
    RunResult headless = run(kNoDisplay, "--headless --data " + (dir / "data").string() + " --script " +
                                             (dir / "s.txt").string());
    EXPECT_EQ(headless.status, 0) << headless.output;
    std::filesystem::remove_all(dir);
}

TEST(CommandLine, TheWindowRunsOnADummyDisplay) {
    auto dir = testing_support::makeTempDir("dummydisplay");
    // Still running when the timeout ends it: the window run started and kept going.
    std::string command = std::string("env ") + kDummyDisplay + " timeout 2 " + DUNGEON_BINARY + " --data " +
                          (dir / "data").string() + " >/dev/null 2>&1";
    int status = std::system(command.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 124);
    EXPECT_TRUE(std::filesystem::exists(dir / "data"));
    std::filesystem::remove_all(dir);
}

TEST(CommandLine, ADataFolderThatCannotBeWrittenStopsTheStart) {
    auto dir = testing_support::makeTempDir("baddata");
    std::ofstream(dir / "a-file") << "x";
    struct Case {
        std::string folder;
        const char* message;
    };
    std::vector<Case> cases = {
        {(dir / "a-file").string(), "is not a folder"},
        {(dir / "a-file" / "below").string(), "cannot create the data folder"},
        {"/proc", "cannot write in the data folder"},  // read-only even for root
    };
    if (::geteuid() != 0) {
        std::filesystem::create_directory(dir / "read-only");
        std::filesystem::permissions(dir / "read-only", std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::owner_exec);
        cases.push_back({(dir / "read-only").string(), "cannot write in the data folder"});
    }
    std::ofstream(dir / "s.txt") << "wait 2\nquit\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        for (const std::string& mode : {std::string("--headless --script ") + (dir / "s.txt").string(),
                                        std::string()}) {
            RunResult r = run(kDummyDisplay, mode + " --data " + c.folder);
            EXPECT_EQ(r.status, 1) << mode;
            EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
            EXPECT_NE(r.output.find("--data DIR"), std::string::npos) << r.output;
        }
    }
    std::error_code ec;
    std::filesystem::permissions(dir / "read-only", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ec);
    std::filesystem::remove_all(dir);
}

TEST(CommandLine, TheDataFolderIsMadeAndLeftWithoutTheProbe) {
    auto dir = testing_support::makeTempDir("newdata");
    std::string error;
    const std::filesystem::path folder = dir / "a" / "b";
    ASSERT_TRUE(app::prepareDataDir(folder.string() + "/", error)) << error;
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    std::filesystem::remove_all(dir);
}

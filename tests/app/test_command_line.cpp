// What a newcomer meets on the command line: --help, a run without a display,
// and a data folder that cannot be written. Window runs use SDL's dummy display.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Driver.h"
#include "support/Harness.h"

namespace {

// What a finished run left behind: its exit code, and the text it printed, with or without the
// error stream as the caller of run asked.
struct RunResult {
    int status;
    std::string output;
};

// `env` goes before the binary: variables to set or (`-u NAME`) to clear.
RunResult run(const std::string& env, const std::string& args, bool stdoutOnly = false) {
    // The line goes through a shell, so arguments are split at blanks and paths must not contain
    // any. Error output is merged by default because most cases look for messages without caring
    // which stream carries them.
    std::string command = "env " + env + " " + DUNGEON_BINARY + " " + args + (stdoutOnly ? " 2>/dev/null" : " 2>&1");
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buf[512];
    while (pipe && fgets(buf, sizeof buf, pipe)) out += buf;
    // If the pipe could not be opened the status is -1, which WEXITSTATUS turns into 255 on Linux,
    // a code no case here expects.
    int status = pipe ? pclose(pipe) : -1;
    return {WEXITSTATUS(status), out};
}

// Clearing the variables keeps the result independent of the desktop or server the tests are
// started from.
const std::string kNoDisplay = "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";
// The dummy drivers let the window path run without a screen or a sound device; the real display
// variables are cleared as well, so no window can open on the tester's desktop.
const std::string kDummyDisplay = "-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy";

}  // namespace

TEST(CommandLine, HelpListsEveryOptionAndEveryScriptCommand) {
    for (const char* flag : {"--help", "-h"}) {
        SCOPED_TRACE(flag);
        // Error output is discarded here, so the words must come from standard output, where a
        // user can pipe the help into a pager.
        RunResult r = run(kNoDisplay, flag, true);
        EXPECT_EQ(r.status, 0);
        for (const char* word : {"--help", "--headless", "--data DIR", "--assets DIR", "--seed N", "--clock EPOCH",
                                 "--script FILE", "wait N", "tap X Y", "touch X Y", "move X Y", "release",
                                 "press B", "hold B N", "background", "foreground", "shot FILE", "dump FILE",
                                 "quit", "origin at the bottom left"}) {
            EXPECT_NE(r.output.find(word), std::string::npos) << word;
        }
    }
    // A mistake on the command line ends with status 2, while the start failures tested below end
    // with 1. The message must also point to --help.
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
    // The same environment and the same data folder as before, so --headless and its script are
    // the only difference between the refused run and this one.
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
    // The timeout command returns 124 when it had to end the program itself. A program that
    // stopped earlier would pass its own status through, so a crash or a refused start fails here.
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
    // Three ways to fail: the path is a plain file, a parent of the path is a plain file so no
    // folder can be made below it, and the folder exists but takes no new files.
    std::vector<Case> cases = {
        {(dir / "a-file").string(), "is not a folder"},
        {(dir / "a-file" / "below").string(), "cannot create the data folder"},
        {"/proc", "cannot write in the data folder"},  // read-only even for root
    };
    // Permission bits do not hold root back, so for root this folder would be writable and the
    // case would fail. The /proc case covers the same message there.
    if (::geteuid() != 0) {
        std::filesystem::create_directory(dir / "read-only");
        std::filesystem::permissions(dir / "read-only", std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::owner_exec);
        cases.push_back({(dir / "read-only").string(), "cannot write in the data folder"});
    }
    std::ofstream(dir / "s.txt") << "wait 2\nquit\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        // Each folder is tried with a headless script and, with the empty string, as a window run,
        // since both ways of starting must refuse it alike.
        for (const std::string& mode : {std::string("--headless --script ") + (dir / "s.txt").string(),
                                        std::string()}) {
            RunResult r = run(kDummyDisplay, mode + " --data " + c.folder);
            EXPECT_EQ(r.status, 1) << mode;
            EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
            EXPECT_NE(r.output.find("--data DIR"), std::string::npos) << r.output;
        }
    }
    std::error_code ec;
    // For root the folder was never made. Passing an error_code keeps this call from throwing in
    // that case, so the cleanup after it still runs.
    std::filesystem::permissions(dir / "read-only", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ec);
    std::filesystem::remove_all(dir);
}

// Calls the preparation directly instead of starting the program. The path has two missing levels
// and a trailing slash, and the folder must be empty afterwards, so nothing written while
// preparing it may stay.
TEST(CommandLine, TheDataFolderIsMadeAndLeftWithoutTheProbe) {
    auto dir = testing_support::makeTempDir("newdata");
    std::string error;
    const std::filesystem::path folder = dir / "a" / "b";
    ASSERT_TRUE(app::prepareDataDir(folder.string() + "/", error)) << error;
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    std::filesystem::remove_all(dir);
}

TEST(CommandLine, AnAssetFolderThatIsNoPackStopsTheStartAndSaysWhatIsMissing) {
    namespace fs = std::filesystem;
    auto dir = testing_support::makeTempDir("badassets");
    fs::create_directory(dir / "empty");
    fs::create_directory(dir / "partial");
    std::ofstream(dir / "a-file") << "x";
    // A pack without its texts: the sheet copied, the text file left empty.
    for (const char* name : {"_sheet_Zentharo.plist", "_sheet_Zentharo.png"})
        fs::copy_file(fs::path(testing_support::assetDir()) / name, dir / "partial" / name);
    // Opening the stream creates the file and the temporary closes it at once, leaving zero bytes.
    // The file therefore exists, and the pack must be refused for its lack of content.
    std::ofstream(dir / "partial" / "Localized_jp.wav");
    struct Case {
        fs::path folder;
        std::vector<std::string> says;
        // Words that must not appear: the partial pack has its sheet, so a message that also named
        // the sheet would send the user after the wrong file.
        std::vector<std::string> omits;
    };
    const std::vector<Case> cases = {
        {dir / "none", {"does not exist"}, {}},
        {dir / "a-file", {"is not a folder"}, {}},
        {dir / "empty", {"_sheet_Zentharo.plist", "_sheet_Zentharo.png", "Localized_jp.wav"}, {}},
        {dir / "partial", {"the text file Localized_jp.wav"}, {"_sheet_Zentharo"}},
    };
    std::ofstream(dir / "s.txt") << "wait 2\nquit\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.string());
        for (const std::string& mode : {std::string("--headless --script ") + (dir / "s.txt").string(),
                                        std::string()}) {
            RunResult r = run(kDummyDisplay, mode + " --data " + (dir / "data").string() + " --assets " +
                                                 c.folder.string());
            EXPECT_EQ(r.status, 1) << mode;
            EXPECT_NE(r.output.find("the asset folder " + c.folder.string()), std::string::npos) << r.output;
            EXPECT_NE(r.output.find("--assets DIR"), std::string::npos) << r.output;
            for (const std::string& word : c.says) EXPECT_NE(r.output.find(word), std::string::npos) << r.output;
            for (const std::string& word : c.omits) EXPECT_EQ(r.output.find(word), std::string::npos) << r.output;
        }
    }
    // The counterpart to the refusals: the pack the tests use passes the check, so a check that
    // refused everything would not go unnoticed.
    std::string error;
    EXPECT_TRUE(app::checkAssetPack(testing_support::assetDir(), error)) << error;
    fs::remove_all(dir);
}

// SDL_VIDEODRIVER is cleared so that DISPLAY alone decides, and the test relies on no server
// listening at :55. Should the run hang, the timeout ends it after 20 seconds with status 124,
// which fails the check for 1.
TEST(CommandLine, ADisplayThatDoesNotAnswerStopsTheWindowRun) {
    auto dir = testing_support::makeTempDir("deaddisplay");
    // Without the check SDL falls back to a driver that shows nothing and the run never ends.
    RunResult r = run("-u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:55 SDL_AUDIODRIVER=dummy timeout 20",
                      "--data " + (dir / "data").string());
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("cannot open the window: no display answers at DISPLAY=:55"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
    std::filesystem::remove_all(dir);
}

// The table calls the parser inside the test process, which is quick and lets the message be
// compared whole. Two full runs at the end then show that a parser error reaches the output and
// gives status 2.
TEST(CommandLine, AnOptionValueThatIsAnotherOptionOrEmptyIsRefused) {
    struct Case {
        std::vector<const char*> args;
        const char* message;  // nullptr: accepted
    };
    const Case cases[] = {
        {{"--headless", "--script", "--data", "x"}, "--script needs a value before the next option --data"},
        {{"--data", ""}, "--data needs a value, not an empty word"},
        {{"--assets", "--seed", "1"}, "--assets needs a value before the next option --seed"},
        {{"--seed"}, "--seed needs a value"},
        {{"--headless", "--script", "s.txt", "--data", "-dir"}, nullptr},  // one dash is a name
        {{"--headless"}, "--headless plays a script: add --script FILE"},
        {{"--headless", "--seed", "3"}, "--headless plays a script: add --script FILE"},
        {{"--headless", "--help"}, nullptr},
    };
    for (const Case& c : cases) {
        // The parser expects what main receives, so a program name goes first and the options
        // start at index 1.
        std::vector<const char*> argv = {"dungeon"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        app::LaunchOptions options;
        std::string error;
        const bool ok = app::parseArguments(static_cast<int>(argv.size()), argv.data(), options, error);
        SCOPED_TRACE(error);
        // One comparison covers both directions: a case with a message must be refused, and a case
        // without one must be accepted.
        EXPECT_EQ(ok, c.message == nullptr);
        if (c.message) {
            EXPECT_EQ(error, c.message);
        }
    }
    RunResult r = run(kNoDisplay, "--headless --script --data x");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("--script needs a value before the next option --data"), std::string::npos) << r.output;
    r = run(kNoDisplay, "--headless");
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("--headless plays a script: add --script FILE"), std::string::npos) << r.output;
}

// Each case starts the program in the background, waits until a file shows that it is far enough
// along, sends the signal and collects the exit status. Headless and window runs must both report
// the signal, save and end with the expected code.
TEST(CommandLine, ARunStoppedBySigtermSigintOrSighupSavesAsAClosedWindowDoes) {
    namespace fs = std::filesystem;
    struct Case {
        const char* signal;
        bool window;
        // The shell convention of 128 plus the signal number: TERM is 15 and gives 143, INT is 2
        // and gives 130, HUP is 1 and gives 129.
        int status;
    };
    const Case cases[] = {
        {"TERM", false, 143}, {"INT", false, 130}, {"HUP", false, 129},
        {"TERM", true, 143},  {"INT", true, 130},  {"HUP", true, 129},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.signal) + (c.window ? " to the window" : " to a headless run"));
        // A new folder for each case, so that a marker or a save left by one signal cannot satisfy
        // the checks of the next.
        auto dir = testing_support::makeTempDir("stopsignal");
        const std::string data = (dir / "data").string();
        std::string start;
        std::string ready;
        if (c.window) {
            // The title is up once the first start has written the user file.
            start = std::string("env ") + kDummyDisplay + " " + DUNGEON_BINARY + " --data " + data;
            ready = data + "/S1" + "9L2zcuXCNu217QyHxBgt";
        } else {
            // Into the town, its story closed; then a marker, and a wait that only the signal ends.
            std::ofstream(dir / "s.txt") << "wait 3\ntap 320 568\nwait 120\npress 10\npress 10\npress 10\npress 10\n"
                                            "press 10\nwait 5\ndump "
                                         << (dir / "ready.json").string() << "\nwait 10000000\n";
            start = std::string("env ") + kNoDisplay + " " + DUNGEON_BINARY + " --headless --seed 3 --data " + data +
                    " --script " + (dir / "s.txt").string();
            ready = (dir / "ready.json").string();
        }
        // Headless, the town's own save is removed once the marker is there: only the stop can write the files again.
        const std::string shell = start + " >" + (dir / "out.txt").string() + " 2>&1 & pid=$!; " +
                                  "for i in $(seq 600); do [ -e " + ready + " ] && break; sleep 0.1; done; " +
                                  (c.window ? "sleep 0.3; " : "rm -f " + data + "/S1*; ") + "kill -" + c.signal +
                                  " $pid; wait $pid; exit $?";
        // The single quotes keep the outer shell from expanding $!, $pid and $i, which belong to
        // the inner one, so no path may contain a single quote. The polling loop gives up after
        // 600 steps of 0.1 s, about a minute. A shell without job control starts background
        // commands with SIGINT ignored, so the INT cases also need the program to set its own
        // handler.
        const int status = std::system(("sh -c '" + shell + "'").c_str());
        const std::string out = testing_support::readBytes(dir / "out.txt");
        // The status alone does not prove a clean stop: the shell's wait also reports 143 for a
        // process that SIGTERM simply killed. The output lines checked next tell the two apart.
        EXPECT_EQ(WEXITSTATUS(status), c.status) << out;
        EXPECT_NE(out.find(std::string("stopped by SIG") + c.signal), std::string::npos) << out;
        EXPECT_NE(out.find("the run was saved"), std::string::npos) << out;
        EXPECT_NE(out.find("SAVE_START"), std::string::npos) << "the save of a closed window ran\n" << out;
        if (!c.window) {
            int files = 0;
            // A result of 0 from rfind with start position 0 means the name begins with "S1". The
            // shell removed these files just before the signal, so those counted here were written
            // after that.
            for (const auto& e : fs::directory_iterator(dir / "data")) files += e.path().filename().string().rfind("S1", 0) == 0;
            EXPECT_GT(files, 5) << out;
        }
        fs::remove_all(dir);
    }
}

// Two runs share one data folder. The first changes the floor and the pouch and then ends; the
// second opens the game again and checks both values, which it can only find if the end of the
// first run stored them.
TEST(CommandLine, AScriptThatEndsOrQuitsSavesTheRunAsAClosedWindowDoes) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        const char* ending;
    };
    // The first script simply runs out of lines, while the second ends through quit with a line
    // still following it.
    const Case cases[] = {{"the script's last line", ""}, {"quit", "quit\nwait 10\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dir = testing_support::makeTempDir("scriptend");
        const std::string data = (dir / "data").string();
        // A floor, then a weapon in the pouch that no save has seen yet.
        std::ofstream(dir / "play.txt") << "wait 3\ntap 320 568\nwait 120\npress 10\npress 10\npress 10\npress 10\n"
                                           "press 10\nwait 5\nfloor 1 2\ngive 1501\n"
                                        << c.ending;
        // The values mirror the first script: "floor 1 2" must come back as floor number -2, and
        // the item given as 1501 must sit at index 1, the second of two pouch entries.
        std::ofstream(dir / "resume.txt") << "wait 3\ntap 320 568\nwait 120\nexpect /hud/floorNumber -2\n"
                                             "expect /hud/pouch size 2\nexpect /hud/pouch/1/itemId 1501\n";
        const RunResult played = run(kNoDisplay, "--headless --seed 3 --data " + data + " --script " +
                                                     (dir / "play.txt").string());
        EXPECT_EQ(played.status, 0) << played.output;
        const RunResult resumed = run(kNoDisplay, "--headless --seed 3 --data " + data + " --script " +
                                                      (dir / "resume.txt").string());
        // The output is attached because the status alone would not show which expectation of the
        // script failed.
        EXPECT_EQ(resumed.status, 0) << resumed.output;
        fs::remove_all(dir);
    }
}

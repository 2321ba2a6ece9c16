#pragma once
// Command line, start-up configuration and the scripted driver.
//
//   dungeon [--help] [--headless] [--data DIR] [--assets DIR] [--seed N] [--clock EPOCH] [--script FILE]
//
// A script is one command a line ('#' starts a comment); --help lists the
// commands. A bad line stops the run with its line number and a message,
// exit status 2.

#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "engine/Types.h"

namespace engine {
class Application;
}

namespace app {

struct LaunchOptions {
    bool help = false;
    bool headless = false;
    std::string dataDir;
    std::string assetDir;
    std::string script;
    std::string outDir;  // where a script's shot and dump files go (default: the current folder)
    std::optional<unsigned> seed;
    std::optional<long long> clock;
};

// False with a message for a bad command line.
bool parseArguments(int argc, const char* const* argv, LaunchOptions& out, std::string& error);
// Every option and every script command, for --help.
std::string usageText();
// Creates the data folder if needed and proves a file can be written in it;
// false with a message naming the folder when saves could never be kept there.
bool prepareDataDir(const std::string& dir, std::string& error);
// Writable folder, asset search path, random seed and pinned clock.
void configure(const LaunchOptions& options);
// The default writable folder ($XDG_DATA_HOME/dungeon/ or ~/.local/share/dungeon/).
std::string defaultDataDir();
// The asset pack next to the executable.
std::string defaultAssetDir();
// The files without which the game shows nothing but raw keys and black frames:
// the sprite sheet (its list and picture) and the text file.
extern const char* const kPackFiles[3];
// True when `dir` is a readable folder holding every file of kPackFiles;
// otherwise false with a message naming the folder and what is missing.
bool checkAssetPack(const std::string& dir, std::string& error);

// Where pad button B (1..18) is centred now, in design points; nothing while
// the pad is not on screen.
std::optional<engine::Vec2> padButtonCentre(int button);

// A run stopped by SIGTERM, SIGINT or SIGHUP ends its script at the next
// frame, or closes its window, and saves as a closed window does. The
// handler only notes the signal.
void noteStopSignal(int signal);
// Notes each of those signals from now on.
void catchStopSignals();
// The signal that asked the run to stop, 0 while none did.
int stopSignal();
// "SIGTERM" and the like.
const char* stopSignalName(int signal);

// Runs a script headless on an app that has launched. Returns the exit status
// (128 + the signal when a stop signal ended it).
class ScriptRunner {
public:
    explicit ScriptRunner(engine::Application& app) : app_(app) {}
    // One command; false with `error` set for a bad one. `quit` is set by "quit".
    bool execute(const std::string& line, std::string& error);
    int run(std::istream& script, std::string& error);
    bool quitRequested() const { return quit_; }
    // The end of a run, as the window's close button: the app goes to the
    // background (and saves) unless the script left it there.
    void close();
    // Relative names of `shot` and `dump` are taken in `outDir` (none: the
    // current folder); a relative `load-floor` file is looked for next to the
    // script first, then in the current folder.
    void setPaths(std::string outDir, std::string scriptDir);
    // The exit status a failed execute calls for: 2 a bad line, 3 a missed expectation.
    int failStatus() const { return failStatus_; }

    // Primitive steps, shared with the test harness.
    static void stepFrames(int frames);
    void touchDown(engine::Vec2 p);
    void touchMove(engine::Vec2 p);
    void touchUp();

    // The script commands, one line each, as --help shows them.
    static std::string commandHelp();

private:
    struct Line;
    struct Command {
        const char* name;
        const char* usage;
        const char* help;
        bool (ScriptRunner::*run)(const Line&);
    };
    static const Command kCommands[];

    bool pressPad(const Line& line, long long button, long long frames);
    bool cmdWait(const Line& line);
    bool cmdTap(const Line& line);
    bool cmdTouch(const Line& line);
    bool cmdMove(const Line& line);
    bool cmdRelease(const Line& line);
    bool cmdPress(const Line& line);
    bool cmdHold(const Line& line);
    bool cmdBackground(const Line& line);
    bool cmdForeground(const Line& line);
    bool cmdRelaunch(const Line& line);
    bool cmdShot(const Line& line);
    bool cmdDump(const Line& line);
    bool cmdFloor(const Line& line);
    bool cmdLoadFloor(const Line& line);
    bool cmdArrows(const Line& line);
    bool cmdPlay(const Line& line);
    bool cmdProbe(const Line& line);
    bool cmdQuit(const Line& line);

    engine::Application& app_;
    engine::Vec2 last_;
    bool down_ = false;
    bool quit_ = false;
    bool inBackground_ = false;
    std::string outDir_;
    std::string scriptDir_;
    std::string outputPath(const std::string& name) const;
    int failStatus_ = 2;  // of the line that failed
};

}  // namespace app

#pragma once
// The turn soak: long runs of random play on generated floors of every dungeon
// and on the play floor, every input a line of the driver's script language so
// a failure is written out as a script that replays it. The invariants of the
// turn probe run at every wait for input and, the cheap ones, every frame.

#include <functional>
#include <string>
#include <vector>

namespace app {
class ScriptRunner;
}

namespace turnsoak {

// Dungeon 0 stands for the play floor (the test floor map laid on floor 1).
constexpr int kPlayFloor = 0;

struct Options {
    std::vector<int> dungeons{kPlayFloor, 1, 2, 3, 4, 5};
    unsigned firstSeed = 0;
    unsigned lastSeed = 0;
    long turns = 100;       // per dungeon and seed
    bool sturdy = false;    // the hero keeps 999 hit points
    bool armed = false;     // every run starts with a worn wand or arrows, two scrolls, a used pot
    bool browse = false;    // idle commands often look through the pouch first; on the play floor it holds pots
    bool settings = false;  // now and then the settings are opened and a few values edited
    int frameLimit = 5000;  // frames a turn may take
    std::string outDir;     // where a failure's script and dump go; none when empty
    std::string playFloorMap;  // the play floor's map file
    // Monster kinds put awake in the play floor's room besides its own two.
    std::vector<int> playFloorKinds;
    long long clock = 1767225600;
    bool quiet = false;
    // Tests: these script lines run once, when turnCounter reaches plantTurn.
    long plantTurn = -1;
    std::vector<std::string> plantLines;
};

struct Summary {
    long segments = 0;  // dungeon x seed
    long turns = 0;
    long frames = 0;
    long lines = 0;
    long runs = 0;  // runs started from the town or the title
    long relaunches = 0;
    long boxVisits = 0;     // storage boxes opened in the town
    long itemWindows = 0;   // inputs given to the item windows
    long settingSteps = 0;  // steps made in the settings editor
    long failures = 0;
    long stalls = 0;  // floors left early: a window no input closed
    std::vector<int> stallModes;
    double seconds = 0;
    std::vector<std::string> failureScripts;
    std::string firstFailure;
};

// Starts the app afresh on an empty data folder with a seed and a pinned
// clock; returns the runner of its script lines.
using Launch = std::function<app::ScriptRunner&(unsigned seed, long long clock)>;

Summary run(const Options& options, const Launch& launch);
std::string describe(const Summary& summary);

}  // namespace turnsoak

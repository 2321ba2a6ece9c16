// turnsoak: random play on generated floors of every dungeon and on the play
// floor, the turn invariants checked at every wait for input.
//
//   turnsoak [--dungeons 0-5] [--seeds 0-9] [--turns 100] [--sturdy] [--armed] [--browse] [--settings]
//            [--frame-limit 5000] [--out DIR] [--quiet]
//
// Dungeon 0 is the play floor. Exits 1 when an invariant broke (each failure
// written to DIR as a replay script and a dump), 2 on a bad argument.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/TurnSoak.h"
#include "engine/Log.h"
#include "support/Harness.h"

namespace {

// Turns the command line into soak options, hands them to the soak runner with a callback that
// builds a fresh game harness on request, and maps the result to an exit code. Arguments are read
// left to right, and the first bad one ends the program before any harness exists. One harness
// lives at a time, owned by main and replaced through the callback, so the runner only borrows the
// script runner inside it.
struct Range {
    long first = 0;
    long last = 0;
};

// Accepts a single number or A-B: "3" gives 3 to 3, "1-4" gives 1 to 4, while "4-1", "2-" and "-3"
// are refused. The output may already be overwritten when this returns false, so use it only on
// success.
bool parseRange(const char* text, Range& out) {
    char* end = nullptr;
    out.first = std::strtol(text, &end, 10);
    if (end == text) return false;
    out.last = out.first;
    if (*end == '-') {
        const char* rest = end + 1;
        out.last = std::strtol(rest, &end, 10);
        if (end == rest) return false;
    }
    return *end == '\0' && out.first <= out.last && out.first >= 0;
}

// Trailing text fails the parse, so "10x" is refused rather than read as 10.
bool parseCount(const char* text, long min, long& out) {
    char* end = nullptr;
    out = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && out >= min;
}

constexpr const char* kUsage =
    "usage: turnsoak [--dungeons A-B] [--seeds A-B] [--turns N] [--sturdy] [--armed] [--browse] [--settings] "
    "[--frame-limit N] [--out DIR] [--quiet]\n"
    "  --dungeons A-B    dungeons to play, 0 the play floor, 1 to 5 generated (default 0-5)\n"
    "  --seeds A-B       seeds of each dungeon (default 0-0)\n"
    "  --turns N         turns per dungeon and seed (default 100)\n"
    "  --sturdy          the hero keeps 999 hit points\n"
    "  --armed           every run starts with a worn wand or worn arrows, two scrolls and a used pot\n"
    "  --browse          idle play opens and walks the pouch far more often, now and then by a held direction;\n"
    "                    on the play floor the pouch starts with pots and things to put into them\n"
    "  --settings        now and then the settings are opened and a few values edited\n"
    "  --frame-limit N   frames a turn may take before it counts as stuck (default 5000)\n"
    "  --out DIR         where a failure's replay script and dump go\n"
    "  --quiet           no progress bar\n";

}  // namespace

int main(int argc, char** argv) {
    turnsoak::Options options;
    options.playFloorMap = std::string(DUNGEON_FIXTURE_DIR) + "/tmx/floor_play.tmx";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Null after the last argument; an option that needs a value then falls through to the bad
        // argument branch.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        Range r;
        long n = 0;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--sturdy") {
            options.sturdy = true;
        } else if (arg == "--armed") {
            options.armed = true;
        } else if (arg == "--browse") {
            options.browse = true;
        } else if (arg == "--settings") {
            options.settings = true;
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else if (arg == "--dungeons" && value && parseRange(value, r) && r.last <= 5) {
            // Drops the default list first, so "2-4" plays exactly 2, 3 and 4.
            options.dungeons.clear();
            for (long d = r.first; d <= r.last; ++d) options.dungeons.push_back(static_cast<int>(d));
            // Steps over the value so that the loop doesn't read it as an option.
            ++i;
        } else if (arg == "--seeds" && value && parseRange(value, r) && r.last <= 0xffffffffL) {
            // The 0xffffffff bound checked above keeps both casts from wrapping where unsigned has
            // 32 bits.
            options.firstSeed = static_cast<unsigned>(r.first);
            options.lastSeed = static_cast<unsigned>(r.last);
            ++i;
        } else if (arg == "--turns" && value && parseCount(value, 1, n)) {
            options.turns = n;
            ++i;
        } else if (arg == "--frame-limit" && value && parseCount(value, 1, n) && n <= 1'000'000) {
            options.frameLimit = static_cast<int>(n);
            ++i;
        } else if (arg == "--out" && value) {
            options.outDir = value;
            ++i;
        } else {
            std::fprintf(stderr, "turnsoak: bad argument %s\n%s", arg.c_str(), kUsage);
            return 2;
        }
    }
    std::unique_ptr<testing_support::Harness> harness;
    const turnsoak::Launch launch = [&harness](unsigned seed, long long clock) -> app::ScriptRunner& {
        // Destroys the old harness before the next is built; assignment alone would construct the
        // new one while the old still lived.
        harness.reset();
        testing_support::HarnessOptions o;
        o.seed = seed;
        o.clockEpoch = clock;
        harness = std::make_unique<testing_support::Harness>(o);
        // The reference is into the current harness and dangles after the next launch or the reset
        // below.
        return harness->scriptRunner();
    };
    const turnsoak::Summary summary = turnsoak::run(options, launch);
    // Tears down the last harness before the summary is printed, not at the end of main.
    harness.reset();
    std::printf("turnsoak: %s\n", turnsoak::describe(summary).c_str());
    return summary.failures == 0 ? 0 : 1;
}

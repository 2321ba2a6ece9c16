// floorsweep: builds floors as the game does, from the shipped asset pack,
// and checks each one.
//
//   floorsweep [--dungeons 1-5] [--depths 1-30] [--seeds 0-99] [--bound-ms 250]
//              [--png FILE --floor D:DEPTH:SEED] [--no-repeat] [--quiet] [--assets DIR]
//
// Every floor is built twice from its seed and must come out the same; depths
// the game does not generate are passed over. Exits 1 naming the dungeon, depth
// and seed of the first floor that breaks a rule or takes longer than the
// bound; 2 on a bad argument.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Raster.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "mapgen/FloorChecks.h"
#include "mapgen/GameFloors.h"

namespace {

// Reads the command line and then either draws one floor or sweeps ranges of dungeons, depths and
// seeds, both ends included. Options are parsed and checked against each other before the pack is
// looked for, and one floor builder then serves the whole run. In a sweep each generated floor is
// timed, checked, by default built again and compared, and only then added to its dungeon's
// totals; the first fault ends the run. Drawing uses the same build call but skips the checks and
// totals.
struct Range {
    long first = 0;
    long last = 0;
};

// "7" gives 7 to 7 and "3-9" gives 3 to 9, while "9-3", "3-" and "3x" are refused. `out` may
// already be changed when the answer is false, so callers should pass a scratch value.
bool parseRange(const char* text, Range& out) {
    char* end = nullptr;
    out.first = std::strtol(text, &end, 10);
    // strtol leaves `end` at the start when it finds no digits, which tells "abc" from a real 0.
    if (end == text) return false;
    out.last = out.first;
    if (*end == '-') {
        const char* rest = end + 1;
        out.last = std::strtol(rest, &end, 10);
        if (end == rest) return false;
    }
    return *end == '\0' && out.first <= out.last;
}

// Counts for one dungeon; the sweep starts a fresh one for each. `floors` and the sums below it
// cover only floors that passed their checks.
struct Totals {
    long floors = 0;
    long notGenerated = 0;
    long retried = 0;
    long shops = 0;
    long houses = 0;
    long items = 0;
    long actors = 0;
    double totalMs = 0;
    double maxMs = 0;
};

// `ms` times the one build that made this floor. The repeat build has its own value, which is not
// held against the bound.
struct Built {
    mapgen::GameFloors::Floor floor;
    double ms = 0;
};

Built buildFloor(mapgen::GameFloors& floors, int dungeon, int depth, uint32_t seed) {
    Built b;
    // The steady clock does not jump when the system time is set, so a clock change cannot fake a
    // slow floor.
    const auto t0 = std::chrono::steady_clock::now();
    b.floor = floors.build(dungeon, depth, seed);
    b.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    return b;
}

// Goes to stderr, so the totals on stdout stay free of it. The carriage return draws each bar over
// the last, and the line break comes only when `done` reaches `total`.
void progress(long done, long total, bool quiet) {
    if (quiet || total == 0) return;
    // Redraws on multiples of 97 and at the end: a total of 200 shows 97, 194 and 200.
    if (done != total && done % 97 != 0) return;
    const int width = 40;
    // Rounds down: 97 of 200 gives 40 * 97 / 200 = 19 marks and 21 blanks. The marks are cut from
    // the literal below, so `width` must not exceed its length.
    const int filled = static_cast<int>(width * done / total);
    std::fprintf(stderr, "\r[%.*s%*s] %ld/%ld", filled, "########################################", width - filled, "",
                 done, total);
    if (done == total) std::fprintf(stderr, "\n");
}

constexpr const char* kUsage =
    "usage: floorsweep [--dungeons A-B] [--depths A-B] [--seeds A-B] [--bound-ms N] [--no-repeat] "
    "[--quiet] [--png FILE --floor D:DEPTH:SEED] [--assets DIR]\n"
    "\n"
    "Generates every floor of the ranges (default dungeons 1-5, depths 1-30, seeds 0-99), each twice\n"
    "from its seed, and checks it; exits 1 naming the first floor that breaks a rule or takes longer\n"
    "than --bound-ms. --no-repeat builds each floor once; --quiet drops the progress bar.\n"
    "--png FILE --floor D:DEPTH:SEED draws that one floor (dungeon D 1 to 5, depth from 1) as a picture\n"
    "instead, with a key of its colours below it; exits 2 on a bad argument.\n"
    "Floors are built by the game's own floor build from the asset pack in --assets DIR\n"
    "(default: the pack of this build); depths the game does not generate (hand-made floors,\n"
    "depths past a dungeon's end) are passed over.\n";

// Returns the status for a bad argument, so callers can report and leave in one statement.
int usage(const char* why) {
    std::fprintf(stderr, "floorsweep: %s\n%s", why, kUsage);
    return 2;
}

// The floor picture with a key of its colours below it.
engine::Image withLegend(const engine::Image& floor) {
    struct Key {
        engine::Color4B colour;
        const char* name;
    };
    const Key keys[] = {
        {mapgen::kPictureWall, "wall"},        {mapgen::kPictureRoom, "room floor"},
        {mapgen::kPictureCorridor, "corridor"}, {mapgen::kPictureWater, "water"},
        {mapgen::kPictureRiver, "river"},       {mapgen::kPictureFall, "fall"},
        {mapgen::kPictureObject, "object"},     {mapgen::kPictureIce, "ice floor"},
        {mapgen::kPictureDamage, "damage floor"}, {mapgen::kPictureItem, "item"},
        {mapgen::kPictureStairs, "stairs"},     {mapgen::kPictureActor, "monster"},
        {mapgen::kPictureStart, "start"},
    };
    constexpr int kSwatch = 9, kRow = 14, kColumn = 124, kPad = 6;
    // A narrow floor still gets one column, which also keeps the division below from dividing by
    // zero. A floor 630 wide gives (630 - 6) / 124 = 5 columns.
    const int columns = std::max(1, (floor.width() - kPad) / kColumn);
    // Rounds up so a part-filled last row gets its space: 13 keys in 5 columns give (13 + 4) / 5 =
    // 3 rows.
    const int rows = (static_cast<int>(std::size(keys)) + columns - 1) / columns;
    engine::Image out(floor.width(), floor.height() + rows * kRow + 2 * kPad, {20, 20, 24, 255});
    assetgen::blit(out, floor, 0, 0);
    for (size_t i = 0; i < std::size(keys); ++i) {
        // Keys fill row by row. With 5 columns, key 7 lands in column 2 of row 1, so x is 6 + 2 *
        // 124 = 254.
        const int x = kPad + static_cast<int>(i) % columns * kColumn;
        const int y = floor.height() + kPad + static_cast<int>(i) / columns * kRow;
        assetgen::fillRect(out, x, y, kSwatch, kSwatch, keys[i].colour);
        assetgen::strokeRect(out, x, y, kSwatch, kSwatch, {90, 90, 96, 255});
        assetgen::drawText(out, x + kSwatch + 4, y + 1, keys[i].name, {230, 230, 230, 255});
    }
    return out;
}

// One option's value as a range within [min, max] (no upper end when max is
// 0); false with a message saying what is allowed.
bool rangeOption(const std::string& name, const char* value, long min, long max, Range& out, std::string& error) {
    std::string allowed = "A-B or N, whole numbers with " + std::to_string(min) + " <= A <= B";
    if (max > 0) allowed += " <= " + std::to_string(max);
    // Parsed into a local first, so a refused value leaves the caller's range as it was.
    Range r;
    if (!value || !parseRange(value, r) || r.first < min || (max > 0 && r.last > max)) {
        error = name + " takes " + allowed + ", not " + (value ? value : "nothing");
        long first = 0, last = 0;
        char tail = 0;
        // Exactly 2 matches mean two numbers with nothing after them. "9-3" earns the extra hint,
        // while "9-3x" also fills `tail`, gives 3 and gets only the general message.
        if (value && std::sscanf(value, "%ld-%ld%c", &first, &last, &tail) == 2 && first > last)
            error += " (a range runs from the smaller number to the larger)";
        return false;
    }
    out = r;
    return true;
}

// The defaults describe the full sweep. `png` and `floor` point into argv rather than owning text,
// and pd, pdepth and pseed matter only once `floor` is set.
struct Options {
    Range dungeons{1, 5};
    Range depths{1, 30};
    Range seeds{0, 99};
    double boundMs = 250;
    bool repeat = true;
    bool quiet = false;
    const char* png = nullptr;
    std::string assets = DUNGEON_ASSET_DIR;
    const char* floor = nullptr;  // with --png: the one floor to draw
    int pd = 0, pdepth = 0;
    long pseed = -1;
};

// The value of --floor D:DEPTH:SEED into `o`; a message when it is not one.
bool floorOption(const char* v, Options& o, std::string& error) {
    char tail = 0;
    // The extra %c catches trailing text: "2:5:17" matches 3 values, "2:5:17x" matches 4 and "2:5"
    // only 2, so just the first is accepted.
    if (!v || std::sscanf(v, "%d:%d:%ld%c", &o.pd, &o.pdepth, &o.pseed, &tail) != 3) {
        error = "--floor takes D:DEPTH:SEED, three whole numbers, not " + std::string(v ? v : "nothing");
        return false;
    }
    if (o.pd < 1 || o.pd > 5) {
        error = "--floor needs a dungeon from 1 to 5, not " + std::to_string(o.pd);
        return false;
    }
    if (o.pdepth < 1) {
        error = "--floor needs a depth from 1, not " + std::to_string(o.pdepth);
        return false;
    }
    // The upper limit is the largest 32-bit unsigned number, because the seed is later cast to
    // uint32_t.
    if (o.pseed < 0 || o.pseed > 4294967295L) {
        error = "--floor needs a seed from 0 to 4294967295, not " + std::to_string(o.pseed);
        return false;
    }
    return true;
}

// Must differ from the exit statuses the parser returns, which are 0 for help and 2 for a bad
// argument.
constexpr int kRun = -1;

// The command line into `o`: kRun, or the status to exit with at once (help, a bad argument).
int parseOptions(int argc, char** argv, Options& o) {
    std::string error;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Only a look ahead, null at the end of the line. An option that takes a value has to step
        // `i` past it, or the value would be read as the next argument.
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "--dungeons" || a == "--depths" || a == "--seeds") {
            Range& into = a == "--dungeons" ? o.dungeons : a == "--depths" ? o.depths : o.seeds;
            const long min = a == "--seeds" ? 0 : 1;
            const long max = a == "--dungeons" ? 5 : 0;
            if (!rangeOption(a, v, min, max, into, error)) return usage(error.c_str());
            ++i;
        } else if (a == "--bound-ms") {
            char* end = nullptr;
            o.boundMs = v ? std::strtod(v, &end) : 0;
            // Written as !(x > 0) because strtod accepts "nan", which x <= 0 would let through. A
            // missing value is tested first, as `end` is then still null.
            if (!v || end == v || *end != '\0' || !(o.boundMs > 0))
                return usage(("--bound-ms needs a number of milliseconds above 0, not " + std::string(v ? v : "nothing")).c_str());
            ++i;
        } else if (a == "--png") {
            // A leading dash is refused so that "--png --quiet" reports a missing file name
            // instead of writing to a file called --quiet.
            if (!v || v[0] == '\0' || v[0] == '-') return usage("--png needs a FILE to write the picture to");
            o.png = argv[++i];
        } else if (a == "--floor") {
            if (!floorOption(v, o, error)) return usage(error.c_str());
            o.floor = argv[++i];
        } else if (a == "--assets") {
            if (!v || v[0] == '\0' || v[0] == '-') return usage("--assets needs the folder of an asset pack");
            o.assets = argv[++i];
        } else if (a == "--no-repeat") {
            o.repeat = false;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else {
            return usage(("unknown argument " + a).c_str());
        }
    }
    // Checked after the loop so the two options may come in either order. Past this point a set
    // `png` means a valid floor is set too, which main relies on.
    if (o.floor && !o.png) return usage("--floor draws one floor and needs --png FILE to write it to");
    if (o.png && !o.floor) return usage("--png needs --floor D:DEPTH:SEED, the floor to draw");
    return kRun;
}

int drawOneFloor(mapgen::GameFloors& floors, const Options& o) {
    Built b = buildFloor(floors, o.pd, o.pdepth, static_cast<uint32_t>(o.pseed));
    // The sweep passes over such a depth, but here it was asked for by name, so it is reported and
    // ends with 2.
    if (!b.floor.generated) {
        std::fprintf(stderr, "floorsweep: dungeon %d depth %d is not a generated floor\n", o.pd, o.pdepth);
        return 2;
    }
    const mapgen::FloorBuild& fb = b.floor.build;
    if (!withLegend(mapgen::floorPicture(fb, b.floor.out)).savePNG(o.png))
        return usage((std::string("cannot write the picture ") + o.png).c_str());
    std::printf("dungeon %d depth %d seed %ld: layout %d, %zu items, %zu actors -> %s\n", o.pd, o.pdepth,
                o.pseed, fb.plan.layout, fb.model.items.size(), fb.model.actors.size(), o.png);
    return 0;
}

// What is wrong with a generated floor: its rules, its repeat from the same seed, its time.
std::vector<std::string> floorFaults(mapgen::GameFloors& floors, const Built& b, long d, long depth,
                                     long seed, const Options& o) {
    const mapgen::FloorBuild& fb = b.floor.build;
    const mapgen::FloorOutcome& out = b.floor.out;
    std::vector<std::string> faults = mapgen::checkFloor(fb, out);
    // The repeat uses the same builder object, so anything carried over from the first build that
    // changes the floor shows up as a difference too.
    if (o.repeat) {
        Built again =
            buildFloor(floors, static_cast<int>(d), static_cast<int>(depth), static_cast<uint32_t>(seed));
        // `generated` is tested first, so a repeat that produced no floor counts as a fault
        // without being fingerprinted.
        if (!again.floor.generated ||
            mapgen::floorFingerprint(again.floor.build, again.floor.out) != mapgen::floorFingerprint(fb, out))
            faults.push_back("the same seed gave another floor");
    }
    if (b.ms > o.boundMs) faults.push_back("took " + std::to_string(b.ms) + " ms");
    return faults;
}

void addFloor(Totals& t, const Built& b) {
    const mapgen::FloorBuild& fb = b.floor.build;
    const mapgen::FloorOutcome& out = b.floor.out;
    ++t.floors;
    t.retried += out.attempts > 1 ? 1 : 0;
    // Room numbers count from 0 and a negative one means there is none, hence >= 0 here and for
    // the monster house.
    t.shops += out.special.shopRoom >= 0 ? 1 : 0;
    t.houses += out.special.monsterHouseRoom >= 0 ? 1 : 0;
    t.items += static_cast<long>(fb.model.items.size());
    t.actors += static_cast<long>(fb.model.actors.size());
    t.totalMs += b.ms;
    if (b.ms > t.maxMs) t.maxMs = b.ms;
}

void printTotals(long d, const Totals& t) {
    // With no floors the sums are 0, and dividing by 1 prints 0.0 where dividing by 0 would print
    // nan.
    const double n = t.floors > 0 ? double(t.floors) : 1.0;
    std::printf(
        "dungeon %ld: %ld floors ok, %ld depths not generated, %ld drawn again, %ld shops, "
        "%ld monster houses, %.1f items and %.1f actors a floor, %.3f ms a floor (slowest %.2f ms)\n",
        d, t.floors, t.notGenerated, t.retried, t.shops, t.houses, double(t.items) / n, double(t.actors) / n,
        t.totalMs / n, t.maxMs);
}

int sweep(mapgen::GameFloors& floors, const Options& o) {
    // Both ends count, hence the + 1. The defaults give 30 * 100 = 3000 floors a dungeon and 15000
    // in all.
    const long perDungeon = (o.depths.last - o.depths.first + 1) * (o.seeds.last - o.seeds.first + 1);
    const long total = perDungeon * (o.dungeons.last - o.dungeons.first + 1);
    long done = 0;
    for (long d = o.dungeons.first; d <= o.dungeons.last; ++d) {
        Totals t;
        for (long depth = o.depths.first; depth <= o.depths.last; ++depth) {
            for (long seed = o.seeds.first; seed <= o.seeds.last; ++seed) {
                Built b = buildFloor(floors, static_cast<int>(d), static_cast<int>(depth), static_cast<uint32_t>(seed));
                if (!b.floor.generated) {
                    ++t.notGenerated;
                    // Passed-over floors count as done as well; otherwise the bar would stop short
                    // of `total` and never end its line.
                    progress(++done, total, o.quiet);
                    continue;
                }
                const std::vector<std::string> faults = floorFaults(floors, b, d, depth, seed, o);
                if (!faults.empty()) {
                    // The leading line break moves the message off the line of the progress bar.
                    std::fprintf(stderr, "\nFAILED: dungeon %ld depth %ld seed %ld (layout %d)\n", d, depth,
                                 seed, b.floor.build.plan.layout);
                    for (const std::string& f : faults) std::fprintf(stderr, "  %s\n", f.c_str());
                    // Leaves before the totals are printed, so a dungeon's "floors ok" line
                    // appears only when its whole range passed.
                    return 1;
                }
                addFloor(t, b);
                progress(++done, total, o.quiet);
            }
        }
        printTotals(d, t);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    const int status = parseOptions(argc, argv, o);
    if (status != kRun) return status;
    engine::setLogQuiet(true);
    // One map file stands for the whole pack, so a wrong folder is reported here, with the option
    // to use, before any floor is built.
    if (!std::filesystem::exists(std::filesystem::path(o.assets) / "map_63x41_1_1.tmx")) {
        std::fprintf(stderr,
                     "floorsweep: no asset pack in %s (no map_63x41_1_1.tmx); name it with --assets DIR\n",
                     o.assets.c_str());
        return 2;
    }
    // Floor saves are synced to disk as in the game; in memory that costs nothing.
    const std::filesystem::path scratch = std::filesystem::is_directory("/dev/shm")
                                              ? std::filesystem::path("/dev/shm")
                                              : std::filesystem::temp_directory_path();
    // Made once and passed by reference, so all the floors of a run come from the same builder.
    mapgen::GameFloors floors(o.assets, scratch);
    return o.png ? drawOneFloor(floors, o) : sweep(floors, o);
}

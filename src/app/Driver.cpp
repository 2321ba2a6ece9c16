/*
 * Turns the command line into settings for the game and plays scripts on it. parseArguments fills
 * the LaunchOptions that configure hands to the engine, the random numbers and the clock, while
 * prepareDataDir and checkAssetPack tell whether the folders can be used. ScriptRunner::run reads
 * a script line by line; execute splits a line into words and calls the handler that kCommands
 * names, which acts on the game and mostly steps frames through the Director. A failure travels
 * back as false with a message, and failStatus_ holds the exit status that goes with it. A stop
 * signal sets one flag, which the frame and script loops poll.
 */
#include "app/Driver.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/BackHud.h"
#include "app/DriverPlay.h"
#include "app/GameGlobals.h"
#include "app/DriverProbe.h"
#include "app/TurnProbe.h"
#include "hud/Dump.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "map/MapTile.h"
#include "mapgen/MapParams.h"
#include "scene/GameScene.h"
#include "scene/RunFlow.h"
#include "platform/Clock.h"
#include "platform/Random.h"

namespace app {

namespace {

// A floor change takes about 38 frames; a build that outlasts this is stuck.
constexpr int kFloorChangeFrames = 600;

// Takes the word as a whole or not at all: strtoll leaves end at the first character it cannot
// use, so "12x" is refused. out is written on success only.
bool parseLong(const std::string& text, long long& out) {
    if (text.empty()) return false;
    // strtoll sets errno on overflow but does not clear it, so a value left by an earlier call
    // would look like a failure.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || !end || *end != '\0') return false;
    out = v;
    return true;
}

// strtof also reads "inf" and "nan" and turns an overflow into infinity; the isfinite test refuses
// all of these, so a coordinate is a real number.
bool parseFloat(const std::string& text, float& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    float v = std::strtof(text.c_str(), &end);
    if (!end || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// The actors (the hero excepted) and items of the floor being replaced go with
// it, so a script staged on the new floor meets only what it puts there. The
// actors leave as any actor leaves the floor: at once from every list, their
// sprites after the frame's loops.
void clearFloorOccupants(GameScene& scene, Hud& hud) {
    // The units are gathered first because retire takes them out of the list that would be walked,
    // and the references keep them alive meanwhile. Index 0 is the hero, so the loop starts at 1.
    std::vector<engine::RefPtr<Enemy>> others;
    for (size_t i = 1; i < hud.floorMonsters.size(); ++i) others.emplace_back(hud.floorMonsters.at(i));
    for (const engine::RefPtr<Enemy>& unit : others) scene.retire(unit.get());
    // One already marked off the floor yet still listed would stay: it goes now.
    while (hud.floorMonsters.size() > 1) {
        // Taken from the back, so the hero at index 0 stays where he is.
        hud.floorMonsters.at(hud.floorMonsters.size() - 1)->removeFromParent();
        hud.floorMonsters.popBack();
    }
    // The sprites leave their parent while the list still names them; after the clear they could
    // no longer be reached from here.
    for (Item* item : hud.floorItems) item->removeFromParent();
    hud.floorItems.clear();
}

// Puts a floor map file in place of the current floor, drawn with the asset
// pack's tiles, and the player on `cell` (the first open cell when none).
bool loadFloor(const std::string& file, const TilePos* cell, std::string& error) {
    // The scene, the file and the map are all checked before the current floor is touched, so a
    // failure up to there leaves the game as it was.
    GameScene* scene = GameScene::running();
    if (!scene || !scene->mapLayer) {
        error = "load-floor needs a dungeon or town scene";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        error = "cannot read " + file;
        return false;
    }
    const std::vector<std::string>& paths = engine::FileUtils::getInstance().getSearchPaths();
    // configure puts the asset folder in as the one search path, so the front is the pack; with no
    // path set the current folder serves.
    const std::string tiles = paths.empty() ? std::string(".") : paths.front();
    const std::string name = std::filesystem::path(file).filename().string();
    engine::TileMap* map = engine::TileMap::createWithXML(text.str(), tiles, name);
    if (!map) {
        error = file + " is not a readable floor map";
        return false;
    }
    MapTile* layer = scene->mapLayer;
    Hud& hud = *Hud::getInstance();
    // A floor laid in place is a new floor: its list leaves and the new one arrives.
    const itemledger::FloorChange floor(hud);
    clearFloorOccupants(*scene, hud);
    layer->shokika();
    hud.inTown = false;
    layer->useFloorMap(map, -22);
    layer->useMinimap(hud);
    // The scene keeps its own pointers to both maps, as a floor build renews them.
    scene->floorMap = layer->floorMap;
    scene->hudMap = layer->hudMap;
    const TilePos at = cell ? *cell : layer->firstOpenCell();
    // The border belongs to the map just laid, so this test can only come after useFloorMap.
    if (layer->mapCollisionMax(at)) {
        error = "the cell lies in the closed border of " + name;
        return false;
    }
    // The player keeps the facing he had; 6 is used when there is no player actor yet.
    layer->placePlayer(hud, at, layer->playerActor ? layer->playerActor->facing : 6);
    return true;
}

// On Linux /proc/self/exe links to the running program, so the folder is found whatever the
// current folder is. If the link cannot be read, the current folder stands in.
std::string executableDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return ".";
    return exe.parent_path().string();
}

}  // namespace

// Starts at 1 because argv[0] is the program. On false, error holds the reason and out may already
// carry the options read before it.
bool parseArguments(int argc, const char* const* argv, LaunchOptions& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the word after the option and moves i past it, so the loop does not read the value
        // as an option of its own.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            const std::string next = argv[i + 1];
            // "--script --data x" is a forgotten value, not a script named "--data".
            if (next.rfind("--", 0) == 0) {
                error = arg + " needs a value before the next option " + next;
                return false;
            }
            // An empty word comes from a quoted shell variable that is not set; taken as it is, it
            // would look like an option not given, since empty folder names mean the default.
            if (next.empty()) {
                error = arg + " needs a value, not an empty word";
                return false;
            }
            into = next;
            ++i;
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--data") {
            if (!value(out.dataDir)) return false;
        } else if (arg == "--assets") {
            if (!value(out.assetDir)) return false;
        } else if (arg == "--script") {
            if (!value(out.script)) return false;
        } else if (arg == "--out") {
            if (!value(out.outDir)) return false;
        } else if (arg == "--seed") {
            long long n = 0;
            if (!value(v)) return false;
            // The number is read as long long so that values past the range are still seen before
            // the cast: 4294967295 passes, 4294967296 is refused and does not wrap to 0.
            if (!parseLong(v, n) || n < 0 || n > UINT_MAX) {
                error = "--seed needs a whole number from 0 to 4294967295, not " + v;
                return false;
            }
            out.seed = static_cast<unsigned>(n);
        } else if (arg == "--clock") {
            long long n = 0;
            if (!value(v)) return false;
            if (!parseLong(v, n) || n < 0) {
                error = "--clock needs seconds since the epoch, not " + v;
                return false;
            }
            out.clock = n;
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    // The options are checked against each other after the loop, so their order on the command
    // line does not matter.
    if (!out.outDir.empty() && out.script.empty()) {
        error = "--out is where a script's pictures and dumps go: add --script FILE";
        return false;
    }
    if (!out.script.empty() && !out.headless) {
        error = "--script runs headless only: add --headless";
        return false;
    }
    // --help lifts this rule, so "--headless --help" is accepted without a script.
    if (out.headless && out.script.empty() && !out.help) {
        error = "--headless plays a script: add --script FILE";
        return false;
    }
    return true;
}

// The command part comes from the kCommands table through commandHelp, so a new table row shows up
// here by itself.
std::string usageText() {
    return "usage: dungeon [options]\n"
           "\n"
           "Without --headless the game opens a window (it needs a display: DISPLAY or\n"
           "WAYLAND_DISPLAY, or SDL_VIDEODRIVER set).\n"
           "\n"
           "options:\n"
           "  --help, -h       print this help and exit\n"
           "  --headless       run without a window, driven by --script FILE\n"
           "  --data DIR       folder for the save files (default $XDG_DATA_HOME/dungeon/,\n"
           "                   else ~/.local/share/dungeon/); created if missing\n"
           "  --assets DIR     folder of the asset pack (default: assets/ next to the program)\n"
           "  --seed N         seed of the random numbers, 0 to 4294967295\n"
           "  --clock EPOCH    pin the clock to EPOCH seconds; it then advances 1/60 s a frame\n"
           "  --script FILE    headless only: run the commands of FILE, one a line\n"
           "  --out DIR        with --script: the folder for its shot and dump files (created if\n"
           "                   missing; default: the current folder)\n"
           "\n"
           "script commands ('#' starts a comment; points are design points of the\n"
           "640 x 1136 canvas, origin at the bottom left; a frame is 1/60 s):\n" +
           ScriptRunner::commandHelp() +
           "\n"
           "A bad script line stops the run with its line number, exit status 2; a missed\n"
           "expect, check, pass or turn stops it the same way with exit status 3.\n";
}

// Makes the folder if needed and proves that a file can be written in it. The filesystem calls
// take an error_code, so a failure ends in a message and not in an exception.
bool prepareDataDir(const std::string& dir, std::string& error) {
    namespace fs = std::filesystem;
    const std::string hint = "; choose another folder with --data DIR";
    std::error_code ec;
    fs::path folder(dir);
    // A path that ends in a slash has an empty last part: "saves/" becomes "saves", and the checks
    // and the creation work on the folder's own name.
    if (!folder.has_filename()) folder = folder.parent_path();
    if (fs::exists(folder, ec) && !fs::is_directory(folder, ec)) {
        error = "the data folder " + dir + " is not a folder" + hint;
        return false;
    }
    // create_directories makes missing parents too, but returns false when there was nothing to
    // create, so existence is asked first.
    if (!fs::exists(folder, ec) && !fs::create_directories(folder, ec)) {
        error = "cannot create the data folder " + dir + " (" + ec.message() + ")" + hint;
        return false;
    }
    // Only a real write shows a read-only folder or disk, whatever the permissions say.
    const fs::path probe = folder / (".write-test-" + std::to_string(::getpid()));
    // Set inside the inner block, whose end closes the stream before the test file is removed.
    bool written = false;
    {
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        // The flush matters: without it the two bytes could wait in the buffer, and a full disk
        // would show only in the destructor, which reports nothing.
        written = out && (out << "ok") && out.flush();
    }
    // Done whether the write worked or not, so no test file is left by a write that failed
    // halfway.
    fs::remove(probe, ec);
    if (!written) {
        error = "cannot write in the data folder " + dir + ", so the game could never be saved" + hint;
        return false;
    }
    return true;
}

// Tries XDG_DATA_HOME, then HOME, then a folder below the current one. A variable set to an empty
// text counts as not set; otherwise the saves would go to "/dungeon/" at the root of the disk.
std::string defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/dungeon/";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/dungeon/";
    return "./dungeon-data/";
}

std::string defaultAssetDir() { return executableDir() + "/assets"; }

// checkAssetPack describes these files by index, so the order has to match its kWhat and both have
// the same length.
const char* const kPackFiles[3] = {"_sheet_Zentharo.plist", "_sheet_Zentharo.png", "Localized_jp.wav"};

// Looks for the three files and gathers all that fail, so one message names them together. It
// tests that they can be read, not that their contents are right.
bool checkAssetPack(const std::string& dir, std::string& error) {
    namespace fs = std::filesystem;
    const std::string hint = "; choose the pack with --assets DIR (it is built into build/<preset>/assets/)";
    std::error_code ec;
    if (!fs::exists(dir, ec)) {
        error = "the asset folder " + dir + " does not exist" + hint;
        return false;
    }
    if (!fs::is_directory(dir, ec)) {
        error = "the asset folder " + dir + " is not a folder" + hint;
        return false;
    }
    // The iterator is not walked; opening it shows whether the folder may be listed.
    fs::directory_iterator list(dir, ec);
    if (ec) {
        error = "cannot read the asset folder " + dir + " (" + ec.message() + ")" + hint;
        return false;
    }
    static const char* const kWhat[3] = {"the sprite sheet", "the sprite sheet's picture", "the text file"};
    std::string missing;
    for (int i = 0; i < 3; ++i) {
        const fs::path file = fs::path(dir) / kPackFiles[i];
        std::ifstream in(file, std::ios::binary);
        // peek reads a first byte, so an empty file counts as missing, and so does one that opens
        // but cannot be read.
        if (fs::is_regular_file(file, ec) && in && in.peek() != std::ifstream::traits_type::eof()) continue;
        // The separator goes in front of a name once there is one before it, so the list neither
        // starts nor ends with a comma.
        missing += missing.empty() ? "" : ", ";
        missing += std::string(kWhat[i]) + " " + kPackFiles[i];
    }
    if (missing.empty()) return true;
    error = "the asset folder " + dir + " is not an asset pack: missing, empty or unreadable: " + missing + hint;
    return false;
}

// Empty folder options fall back to the defaults. The seed and the clock are left alone when their
// options were not given.
void configure(const LaunchOptions& options) {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setWritablePath(options.dataDir.empty() ? defaultDataDir() : options.dataDir);
    files.setSearchPaths({options.assetDir.empty() ? defaultAssetDir() : options.assetDir});
    // Tests whether a seed was given, not its value, so seed 0 is used like any other.
    if (options.seed) platform::seedRandom(*options.seed);
    if (options.clock) platform::pinClock(*options.clock);
    // configure may run again in the same process; a second hook would advance the clock by two
    // steps a frame.
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        engine::Director::getInstance().addFrameEndHook([] { platform::advanceFrame(); });
    }
    turnprobe::installWatch();
    turnprobe::watch().ledger.restart();
}

// Gives the place to touch on the canvas, or nothing when there is no running Hud or when it
// answers with a negative coordinate for the button.
std::optional<engine::Vec2> padButtonCentre(int button) {
    Hud* hud = Hud::hud_Singleton;
    if (!hud || !hud->isRunning()) return std::nullopt;
    engine::Vec2 centre = hud->padButtonCentre(button);
    if (centre.x < 0 || centre.y < 0) return std::nullopt;
    return centre;
}

namespace {
// The handler can interrupt the program at any point, and volatile sig_atomic_t is the type the
// language lets it write there. 0 means no signal so far, since signal numbers start at 1.
volatile std::sig_atomic_t gStopSignal = 0;
}  // namespace

// Does no more than store the number, as little else is allowed in a signal handler; the loops act
// on it later.
void noteStopSignal(int signal) { gStopSignal = signal; }
int stopSignal() { return gStopSignal; }

// Replaces the default action of these three signals, which would end the process at once, so that
// run can come to an orderly stop and report it.
void catchStopSignals() {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) std::signal(signal, noteStopSignal);
}

const char* stopSignalName(int signal) {
    switch (signal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        default: return "a signal";
    }
}

// The flag is read before each frame, so a signal ends even a wait of millions of frames after the
// one in progress.
void ScriptRunner::stepFrames(int frames) {
    for (int i = 0; i < frames && !gStopSignal; ++i) engine::Director::getInstance().mainLoop(false);
}

// There is one finger, with id 0: a touch still held is ended first, so a second Began does not
// follow without an Ended between. The event is only queued here, which is why the commands step a
// frame afterwards.
void ScriptRunner::touchDown(engine::Vec2 p) {
    if (down_) touchUp();
    engine::Director::getInstance().queueTouch(engine::Director::TouchPhase::Began, 0, p);
    last_ = p;
    down_ = true;
}

void ScriptRunner::touchMove(engine::Vec2 p) {
    if (!down_) return;
    engine::Director::getInstance().queueTouch(engine::Director::TouchPhase::Moved, 0, p);
    last_ = p;
}

// The release is sent at the last point of the touch, since the release command carries no
// coordinates.
void ScriptRunner::touchUp() {
    if (!down_) return;
    engine::Director::getInstance().queueTouch(engine::Director::TouchPhase::Ended, 0, last_);
    down_ = false;
}

// One script line's words and the error it may set, with the checks every
// command shares.
struct ScriptRunner::Line {
    // Both members refer to what execute holds, so a Line is good for the one handler call it is
    // made for. The reference also lets const methods set the error.
    const std::vector<std::string>& words;
    std::string& error;

    // n leaves out the command's own name: "tap 10 20" has three words and n = 2.
    bool args(size_t n, const char* usage) const {
        if (words.size() == n + 1) return true;
        error = std::string("usage: ") + usage;
        return false;
    }
    // Reads two words from at on without checking that they exist, so args has to pass first; the
    // callers chain the two with || for that reason.
    bool point(size_t at, engine::Vec2& p) const {
        if (parseFloat(words[at], p.x) && parseFloat(words[at + 1], p.y)) return true;
        error = "coordinates must be numbers";
        return false;
    }
    // Both limits are included. The callers choose limits that fit an int, so their later casts
    // lose nothing.
    bool count(size_t at, long long& n, long long min, long long max) const {
        if (parseLong(words[at], n) && n >= min && n <= max) return true;
        error = "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max) + ", not " +
                words[at];
        return false;
    }
    // Returns null with the error already set, so a caller just has to return false.
    GameScene* scene(const char* command) const {
        GameScene* layer = GameScene::running();
        if (!layer) error = std::string(command) + " needs a dungeon or town scene";
        return layer;
    }
};

// Presses as a finger would, with a touch on the button's centre as the Hud shows it now. The
// release takes one more frame: "press 4" runs 2 frames, "hold 4 10" runs 11.
bool ScriptRunner::pressPad(const Line& line, long long button, long long frames) {
    std::optional<engine::Vec2> centre = padButtonCentre(static_cast<int>(button));
    if (!centre) {
        line.error = "pad button " + std::to_string(button) + " is not on screen";
        return false;
    }
    touchDown(*centre);
    stepFrames(static_cast<int>(frames));
    touchUp();
    stepFrames(1);
    return true;
}

bool ScriptRunner::cmdWait(const Line& line) {
    long long n = 0;
    if (!line.args(1, "wait FRAMES") || !line.count(1, n, 0, 10'000'000)) return false;
    stepFrames(static_cast<int>(n));
    return true;
}

bool ScriptRunner::cmdTap(const Line& line) {
    engine::Vec2 p;
    if (!line.args(2, "tap X Y") || !line.point(1, p)) return false;
    touchDown(p);
    stepFrames(1);
    touchUp();
    stepFrames(1);
    return true;
}

// The touch stays down after this command, so later move and release lines go on with it.
bool ScriptRunner::cmdTouch(const Line& line) {
    engine::Vec2 p;
    if (!line.args(2, "touch X Y") || !line.point(1, p)) return false;
    touchDown(p);
    stepFrames(1);
    return true;
}

bool ScriptRunner::cmdMove(const Line& line) {
    engine::Vec2 p;
    if (!line.args(2, "move X Y") || !line.point(1, p)) return false;
    // touchMove would ignore a move without a touch; the check here turns it into an error for the
    // script's writer.
    if (!down_) {
        line.error = "move without a touch down";
        return false;
    }
    touchMove(p);
    stepFrames(1);
    return true;
}

bool ScriptRunner::cmdRelease(const Line& line) {
    if (!line.args(0, "release")) return false;
    if (!down_) {
        line.error = "release without a touch down";
        return false;
    }
    touchUp();
    stepFrames(1);
    return true;
}

bool ScriptRunner::cmdPress(const Line& line) {
    long long b = 0;
    if (!line.args(1, "press BUTTON") || !line.count(1, b, 1, 18)) return false;
    return pressPad(line, b, 1);
}

bool ScriptRunner::cmdHold(const Line& line) {
    long long b = 0, n = 0;
    if (!line.args(2, "hold BUTTON FRAMES") || !line.count(1, b, 1, 18) || !line.count(2, n, 1, 1'000'000))
        return false;
    return pressPad(line, b, n);
}

// inBackground_ notes that the leave has already been handled, so close does not send the app to
// the background a second time.
bool ScriptRunner::cmdBackground(const Line& line) {
    if (!line.args(0, "background")) return false;
    app_.applicationDidEnterBackground();
    inBackground_ = true;
    return true;
}

bool ScriptRunner::cmdForeground(const Line& line) {
    if (!line.args(0, "foreground")) return false;
    app_.applicationWillEnterForeground();
    inBackground_ = false;
    return true;
}

// Ends the session by way of the background, where AppDelegate saves the map. Nothing happens if
// the app is there already, so a second call has no effect.
void ScriptRunner::close() {
    if (!inBackground_) app_.applicationDidEnterBackground();
    inBackground_ = true;
}

void ScriptRunner::setPaths(std::string outDir, std::string scriptDir) {
    outDir_ = std::move(outDir);
    scriptDir_ = std::move(scriptDir);
}

// Puts a relative name below the output folder: "a.png" with the folder "out" gives "out/a.png".
// An absolute name, or any name when no folder is set, stays as it is.
std::string ScriptRunner::outputPath(const std::string& name) const {
    const std::filesystem::path file(name);
    if (outDir_.empty() || file.is_absolute()) return name;
    return (std::filesystem::path(outDir_) / file).string();
}

bool ScriptRunner::cmdShot(const Line& line) {
    if (!line.args(1, "shot FILE")) return false;
    // Drawn anew because commands run through cmdProbe are not followed by a frame here, so the
    // canvas may be older than the state.
    engine::Director::getInstance().drawScene();
    const std::string file = outputPath(line.words[1]);
    if (engine::Director::getInstance().getRenderer().canvas().savePNG(file)) return true;
    line.error = "cannot write " + file;
    return false;
}

bool ScriptRunner::cmdDump(const Line& line) {
    if (!line.args(1, "dump FILE")) return false;
    std::string text = dump::dumpState().dump(1);
    const std::string file = outputPath(line.words[1]);
    if (engine::FileUtils::getInstance().writeStringToFile(text, file)) return true;
    line.error = "cannot write " + file;
    return false;
}

bool ScriptRunner::cmdLoadFloor(const Line& line) {
    const auto& words = line.words;
    // Counted by hand because args knows one fixed number of words, and here the cell may be left
    // out; X without Y is refused.
    if (words.size() != 2 && words.size() != 4) {
        line.error = "usage: load-floor FILE [X Y]";
        return false;
    }
    TilePos cell;
    if (words.size() == 4) {
        long long x = 0, y = 0;
        if (!line.count(2, x, 0, 10'000) || !line.count(3, y, 0, 10'000)) return false;
        cell = TilePos(static_cast<float>(x), static_cast<float>(y));
    }
    std::string file = words[1];
    // A relative name is looked for next to the script first, so a script finds its floors from
    // whatever folder it is started. If it is not there, the name stays relative to the current
    // folder.
    if (std::error_code ec; !scriptDir_.empty() && std::filesystem::path(file).is_relative() &&
                            std::filesystem::exists(std::filesystem::path(scriptDir_) / file, ec)) {
        file = (std::filesystem::path(scriptDir_) / file).string();
    }
    // A null cell asks loadFloor to pick the first open one.
    if (!loadFloor(file, words.size() == 4 ? &cell : nullptr, line.error)) return false;
    stepFrames(1);
    return true;
}

bool ScriptRunner::cmdArrows(const Line& line) {
    long long show = 0, dir = 0;
    if (!line.args(2, "arrows SHOW DIR") || !line.count(1, show, 0, 1) || !line.count(2, dir, 0, 8)) return false;
    GameScene* scene = line.scene("arrows");
    if (!scene) return false;
    // As the pad does: the player turns first, and the cells ahead follow its facing.
    if (dir != 0 && scene->mapLayer && scene->mapLayer->playerActor) {
        scene->mapLayer->playerActor->facing = static_cast<int>(dir);
    }
    scene->playerYajirusi(show != 0, static_cast<int>(dir));
    stepFrames(1);
    return true;
}

// Changes floor by the game's own ways, the run's start from the town or the stairs inside a
// dungeon, and then runs frames until the new floor stands.
bool ScriptRunner::cmdFloor(const Line& line) {
    long long dungeon = 0, depth = 0;
    // The dungeon is checked before the depth because the deepest floor allowed is looked up by
    // its number.
    if (!line.args(2, "floor DUNGEON DEPTH") || !line.count(1, dungeon, 1, 5)) return false;
    // A dungeon ends on its last hand-made floor: every deeper floor number repeats it.
    const int last = mapgen::mapValue(mapgen::MapParam::FixedFloor, static_cast<int>(dungeon), -99);
    if (!parseLong(line.words[2], depth) || depth < 1 || depth > last) {
        line.error = "dungeon " + std::to_string(dungeon) + " has floors 1 to " + std::to_string(last) + ", not " +
                     line.words[2];
        return false;
    }
    GameScene* scene = line.scene("floor");
    if (!scene) return false;
    Hud& hud = *Hud::getInstance();
    // A fallen hero takes no stairs: his run ends at its record board.
    if (const Enemy* hero = scene->player; hud.playerDead != 0 || (hero && hero->hitPoints <= 0)) {
        line.error = "floor: the hero has fallen; the run ends first (its record board, then the town)";
        return false;
    }
    // Set for both ways down, so the game is in its stair prompt when the answer is played.
    hud.uiMode = UiMode::StairPrompt43;
    if (hud.inTown) {
        // As a dungeon gate's yes, on the floor asked for.
        hud.dialogValue = static_cast<int>(dungeon);
        if (!hud.dungeonEnter()) {
            line.error = "the pouch may not go into dungeon " + std::to_string(dungeon);
            return false;
        }
        hud.dungeonId = hud.dialogValue;
        // Noted before beginRun, while the hero still stands on his cell in the town.
        if (Enemy* hero = scene->player) hud.savedPlayerPos = hero->tilePos;
        // Floors are stored as 1 - depth: the first floor is 0 and the fifth is -4.
        hud.floorNumber = static_cast<int>(1 - depth);
        runflow::beginRun(*scene, hud);
    } else {
        // As the stairs take the run one floor deeper.
        hud.dungeonId = static_cast<int>(dungeon);
        // Set before the stairs are taken, as the number of the floor to go to: depth 3 is stored
        // as -2.
        hud.floorNumber = static_cast<int>(1 - depth);
        scene->stairDownUp(false);
    }
    // The floor is built behind the curtain; play resumes when it has opened.
    for (int frame = 0; frame < kFloorChangeFrames && scene->floorRebuilding; ++frame) stepFrames(1);
    // The loop above ends either with the floor done or after its 600 frames; this tells the two
    // apart.
    if (scene->floorRebuilding) {
        line.error = "the floor change did not end";
        return false;
    }
    stepFrames(1);
    return true;
}

// One handler for several table rows: runPlayCommand gets the command's name as the first word.
// The frame afterwards lets the game take in what was staged.
bool ScriptRunner::cmdPlay(const Line& line) {
    if (!runPlayCommand(line.words, line.error)) return false;
    stepFrames(1);
    return true;
}

// The status of a failed probe replaces the one execute has set, so a missed expect ends with
// another exit status than a badly written line.
bool ScriptRunner::cmdProbe(const Line& line) {
    const int status = runProbeCommand(line.words, line.error);
    if (status == 0) return true;
    failStatus_ = status;
    return false;
}

bool ScriptRunner::cmdRelaunch(const Line& line) {
    if (!line.args(0, "relaunch")) return false;
    // As a process that was killed in the background and started again: the
    // data folder stays, everything in memory goes; the random streams go on.
    // The pouch and the lost items come back from the save and are checked
    // against what the game held; the floor is read or built again as a new
    // one, and the open box goes back into its file.
    if (Hud* hud = Hud::hud_Singleton) {
        itemledger::removed(itemledger::Reason::Floor, hud->floorItems);
        itemledger::removed(itemledger::Reason::Box, hud->storageBox);
    }
    // Cleared without queueing a release, since the touch belongs to the game that is going away.
    down_ = false;
    inBackground_ = false;
    engine::Director::getInstance().reset();
    Hud::resetForTests();
    BackHud::resetForTests();
    // The process itself lives on, so these flags keep their values unless they are put back by
    // hand; it has to happen before the launch below.
    isLoadFirst = false;
    isStart = false;
    app_.applicationDidFinishLaunching();
    return true;
}

// Just raises a flag; run looks at it after the command, reads no further line and returns 0.
bool ScriptRunner::cmdQuit(const Line& line) {
    if (!line.args(0, "quit")) return false;
    quit_ = true;
    return true;
}

// Every script command: its name, how --help shows it, and its handler, so a
// command cannot be added without its help line.
const ScriptRunner::Command ScriptRunner::kCommands[] = {
    {"wait", "wait N", "run N frames", &ScriptRunner::cmdWait},
    {"tap", "tap X Y", "touch down at (X, Y) for one frame, release, one more frame", &ScriptRunner::cmdTap},
    {"touch", "touch X Y", "touch down at (X, Y) and run one frame", &ScriptRunner::cmdTouch},
    {"move", "move X Y", "move the touch held down to (X, Y) and run one frame", &ScriptRunner::cmdMove},
    {"release", "release", "lift the touch held down and run one frame", &ScriptRunner::cmdRelease},
    {"press", "press B", "press pad button B (1 to 18) for one frame", &ScriptRunner::cmdPress},
    {"hold", "hold B N", "hold pad button B for N frames", &ScriptRunner::cmdHold},
    {"background", "background", "send the app to the background", &ScriptRunner::cmdBackground},
    {"foreground", "foreground", "bring it back", &ScriptRunner::cmdForeground},
    {"relaunch", "relaunch", "start the app again on the same data folder, as after the system ended it",
     &ScriptRunner::cmdRelaunch},
    {"shot", "shot FILE", "draw the frame and save it as a PNG picture", &ScriptRunner::cmdShot},
    {"dump", "dump FILE", "write the game state as JSON", &ScriptRunner::cmdDump},
    {"floor", "floor D N",
     "take the stairs to floor N of dungeon D (1 to 5, of 5, 5, 10, 20 and 31 floors); from the town this "
     "starts a run; refused once the hero has fallen",
     &ScriptRunner::cmdFloor},
    {"load-floor", "load-floor FILE [X Y]",
     "lay a floor map file as the current floor, the player on cell X Y or the first open cell",
     &ScriptRunner::cmdLoadFloor},
    {"arrows", "arrows SHOW DIR",
     "the player's facing arrows: DIR 1..8 one arrow and the cells ahead, 0 all arrows shown (SHOW 1) or "
     "hidden (SHOW 0)",
     &ScriptRunner::cmdArrows},
    {"room", "room X Y W H [spawn]", "a room of the loaded floor, painted on the minimap; with 'spawn' its cells are where monsters and warped units land", &ScriptRunner::cmdPlay},
    {"corridor", "corridor X Y W H", "corridor cells of the loaded floor", &ScriptRunner::cmdPlay},
    {"arrive", "arrive X Y DIR", "the player steps onto the cell facing DIR (rooms, light and minimap as after a step)",
     &ScriptRunner::cmdPlay},
    {"monster", "monster KIND X Y MARK", "a monster on the cell wearing status mark MARK (0 none); cells, rooms "
     "and corridors off the loaded map are refused",
     &ScriptRunner::cmdPlay},
    {"pass", "pass", "what the idle pad's rest button does (nothing in a town but the second); exit status 3 "
     "unless the game is idle",
     &ScriptRunner::cmdProbe},
    {"turn", "turn [MAX]", "run frames until the game waits for input; past MAX frames (default 5000) stop, "
     "exit status 3, naming what still runs",
     &ScriptRunner::cmdProbe},
    {"expect", "expect PATH VALUE",
     "check the dump: PATH is a JSON pointer into it (/hud/turnCounter), VALUE a JSON value it must equal, or <, "
     "<=, > or >= and a number, or 'size N' (a list of N entries), or 'has VALUE' (a list holding VALUE, or a "
     "text holding that text); a miss stops the run with what was found, exit status 3",
     &ScriptRunner::cmdProbe},
    {"set", "set PATH VALUE", "write a JSON value at a path of the dump's hud or turn section (an actor's field: "
     "/hud/floorMonsters/N/FIELD; an item's: /hud/pouch/N/FIELD, likewise floorItems, storageBox and lostItems, "
     "and inside a pot /hud/pouch/N/potContents/M/FIELD); an actor's value out of its range (hit points 0 to the "
     "maximum, at most 999; level 1 to 99) is refused",
     &ScriptRunner::cmdProbe},
    {"item", "item ID X Y [hidden] [in N]",
     "an item of kind ID on the cell, hidden from the map with 'hidden'; with 'in N' inside the pot at floor index N "
     "(lying on that cell), its count raised",
     &ScriptRunner::cmdProbe},
    {"give", "give ID [equip] [in N]",
     "an item of kind ID in the pouch, worn with 'equip' (what its slot held comes off); with 'in N' inside the pot "
     "at pouch index N, its count raised (only a wand or arrows are worn there)",
     &ScriptRunner::cmdProbe},
    {"empty-pouch", "empty-pouch", "take every item out of the pouch, worn ones too", &ScriptRunner::cmdProbe},
    {"shop", "shop X Y W H",
     "a room of the loaded floor made the shop: its keeper by the left wall and three unpaid wares",
     &ScriptRunner::cmdPlay},
    {"lose-unnoted", "lose-unnoted N",
     "tests only: pouch item N vanishes without the item ledger being told, so the next wait for input fails "
     "naming N",
     &ScriptRunner::cmdProbe},
    {"hashlog", "hashlog FILE",
     "write a line 'turn frame draws hash' to FILE at each wait for input with a new turn counter",
     &ScriptRunner::cmdProbe},
    {"check", "check", "the turn invariants now and any broken since the last check; a break stops the run, exit "
     "status 3",
     &ScriptRunner::cmdProbe},
    {"quit", "quit", "end the script; the run is saved, as at the script's end", &ScriptRunner::cmdQuit},
};

// Lays out one entry a command: the usage on the left, the help text from column 19 on, wrapped at
// 79 characters.
std::string ScriptRunner::commandHelp() {
    constexpr size_t kColumn = 19;
    constexpr size_t kWidth = 79;
    std::string out;
    for (const Command& c : kCommands) {
        std::string row = "  " + std::string(c.usage);
        // Pads a short usage up to the column: "  wait N" has 8 characters and gets 11 spaces. One
        // that fills the column, such as "  load-floor FILE [X Y]" with 23, gets a single space
        // and its help starts further right.
        row += row.size() < kColumn ? std::string(kColumn - row.size(), ' ') : std::string(" ");
        size_t used = row.size();
        std::istringstream words(c.help);
        bool first = true;
        for (std::string w; words >> w;) {
            // The 1 stands for the space before the word. The first word of a row is put there
            // whatever its length, so a very long word cannot leave an empty row behind.
            if (!first && used + 1 + w.size() > kWidth) {
                out += row + "\n";
                row = std::string(kColumn, ' ');
                used = kColumn;
                first = true;
            }
            if (!first) {
                row += ' ';
                ++used;
            }
            row += w;
            used += w.size();
            first = false;
        }
        // The wrap above writes full rows only; the last one, or the only one, is still waiting
        // here.
        out += row + "\n";
    }
    return out;
}

// Runs one script line. Words are split at white space with no quoting, so a file name cannot hold
// a space.
bool ScriptRunner::execute(const std::string& rawLine, std::string& error) {
    std::string text = rawLine;
    // The cut is made at the first '#' wherever it stands, even inside a word: "shot a#1.png"
    // becomes "shot a".
    if (auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    // Set anew for each line, so the status of an earlier failed probe does not stick to a later
    // bad line.
    failStatus_ = kBadLineStatus;
    // A blank line, or one with nothing but a comment, counts as done.
    if (words.empty()) return true;
    for (const Command& c : kCommands) {
        if (words[0] == c.name) return (this->*c.run)(Line{words, error});
    }
    error = "unknown command " + words[0];
    return false;
}

// Plays lines until the script ends, one fails, quit is met or a signal comes, and returns the
// exit status. It does not call close, so the saving at the end is up to the caller.
int ScriptRunner::run(std::istream& script, std::string& error) {
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        // Blank and comment lines count too, so the number in a message matches the line in an
        // editor.
        ++number;
        std::string message;
        // Looked at before the line runs, so a signal that came during the last command keeps the
        // next one from starting.
        if (gStopSignal) break;
        if (!execute(line, message)) {
            error = "line " + std::to_string(number) + ": " + message;
            return failStatus_;
        }
        if (quit_) break;
    }
    if (gStopSignal) {
        error = std::string("stopped by ") + stopSignalName(gStopSignal) + " at line " + std::to_string(number);
        // 128 plus the signal's number is the shells' custom for a program ended by a signal:
        // SIGTERM, 15, gives 143.
        return 128 + gStopSignal;
    }
    // getline stops in the same way at the end of the file and on a read error; bad() is what
    // tells them apart.
    if (script.bad()) {
        error = "cannot read the script";
        return 2;
    }
    return 0;
}

}  // namespace app

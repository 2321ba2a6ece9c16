#include "app/Driver.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/DriverPlay.h"
#include "hud/Dump.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "catalogue/Enemy.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"
#include "platform/Clock.h"
#include "platform/Random.h"

namespace app {

namespace {

bool parseLong(const std::string& text, long long& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || !end || *end != '\0') return false;
    out = v;
    return true;
}

bool parseFloat(const std::string& text, float& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    float v = std::strtof(text.c_str(), &end);
    if (!end || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// The dungeon or town scene's layer when one is running.
GameScene* runningGameScene() {
    engine::Scene* scene = engine::Director::getInstance().getActiveScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<GameScene*>(child)) return layer;
    }
    return nullptr;
}

// Puts a floor map file in place of the current floor, drawn with the asset
// pack's tiles, and the player on `cell` (the first open cell when none).
bool loadFloor(const std::string& file, const TilePos* cell, std::string& error) {
    GameScene* scene = runningGameScene();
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
    const std::string tiles = paths.empty() ? std::string(".") : paths.front();
    const std::string name = std::filesystem::path(file).filename().string();
    engine::TileMap* map = engine::TileMap::createWithXML(text.str(), tiles, name);
    if (!map) {
        error = file + " is not a readable floor map";
        return false;
    }
    MapTile* layer = scene->mapLayer;
    Hud& hud = *Hud::getInstance();
    layer->shokika();
    hud.inTown = false;
    layer->useFloorMap(map, -22);
    layer->useMinimap(hud);
    const TilePos at = cell ? *cell : layer->firstOpenCell();
    if (layer->mapCollisionMax(at)) {
        error = "the cell lies in the closed border of " + name;
        return false;
    }
    layer->placePlayer(hud, at, layer->playerActor ? layer->playerActor->facing : 6);
    return true;
}

std::string executableDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return ".";
    return exe.parent_path().string();
}

}  // namespace

bool parseArguments(int argc, const char* const* argv, LaunchOptions& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            into = argv[++i];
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
        } else if (arg == "--seed") {
            long long n = 0;
            if (!value(v)) return false;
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
    if (!out.script.empty() && !out.headless) {
        error = "--script runs headless only: add --headless";
        return false;
    }
    return true;
}

std::string usageText() {
    return "usage: dungeon [options]\n"
           "\n"
           "Without --headless the game opens a window (it needs a display: DISPLAY or\n"
           "WAYLAND_DISPLAY, or SDL_VIDEODRIVER set).\n"
           "\n"
           "options:\n"
           "  --help, -h       print this help and exit\n"
           "  --headless       run without a window, driven by --script (or one frame)\n"
           "  --data DIR       folder for the save files (default $XDG_DATA_HOME/dungeon/,\n"
           "                   else ~/.local/share/dungeon/); created if missing\n"
           "  --assets DIR     folder of the asset pack (default: assets/ next to the program)\n"
           "  --seed N         seed of the random numbers, 0 to 4294967295\n"
           "  --clock EPOCH    pin the clock to EPOCH seconds; it then advances 1/60 s a frame\n"
           "  --script FILE    headless only: run the commands of FILE, one a line\n"
           "\n"
           "script commands ('#' starts a comment; points are design points of the\n"
           "640 x 1136 canvas, origin at the bottom left; a frame is 1/60 s):\n"
           "  wait N           run N frames\n"
           "  tap X Y          touch down at (X, Y) for one frame, release, one more frame\n"
           "  touch X Y        touch down at (X, Y) and run one frame\n"
           "  move X Y         move the touch held down to (X, Y) and run one frame\n"
           "  release          lift the touch held down and run one frame\n"
           "  press B          press pad button B (1 to 18) for one frame\n"
           "  hold B N         hold pad button B for N frames\n"
           "  background       send the app to the background\n"
           "  foreground       bring it back\n"
           "  shot FILE        draw the frame and save it as a PNG picture\n"
           "  dump FILE        write the game state as JSON\n"
           "  load-floor FILE [X Y]  lay a floor map file as the current floor, the player\n"
           "                   on cell X Y or the first open cell\n"
           "  arrows SHOW DIR  the player's facing arrows: DIR 1..8 one arrow and the cells\n"
           "                   ahead, 0 all arrows shown (SHOW 1) or hidden (SHOW 0)\n"
           "  room X Y W H     a room of the loaded floor, painted on the minimap\n"
           "  corridor X Y W H corridor cells of the loaded floor\n"
           "  arrive X Y DIR   the player steps onto the cell facing DIR (rooms, light and\n"
           "                   minimap as after a step)\n"
           "  monster KIND X Y MARK  a monster on the cell wearing status mark MARK (0 none)\n"
           "  quit             end the script\n"
           "\n"
           "A bad script line stops the run with its line number, exit status 2.\n";
}

bool prepareDataDir(const std::string& dir, std::string& error) {
    namespace fs = std::filesystem;
    const std::string hint = "; choose another folder with --data DIR";
    std::error_code ec;
    fs::path folder(dir);
    if (!folder.has_filename()) folder = folder.parent_path();
    if (fs::exists(folder, ec) && !fs::is_directory(folder, ec)) {
        error = "the data folder " + dir + " is not a folder" + hint;
        return false;
    }
    if (!fs::exists(folder, ec) && !fs::create_directories(folder, ec)) {
        error = "cannot create the data folder " + dir + " (" + ec.message() + ")" + hint;
        return false;
    }
    // Only a real write shows a read-only folder or disk, whatever the permissions say.
    const fs::path probe = folder / (".write-test-" + std::to_string(::getpid()));
    bool written = false;
    {
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        written = out && (out << "ok") && out.flush();
    }
    fs::remove(probe, ec);
    if (!written) {
        error = "cannot write in the data folder " + dir + ", so the game could never be saved" + hint;
        return false;
    }
    return true;
}

std::string defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/dungeon/";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/dungeon/";
    return "./dungeon-data/";
}

std::string defaultAssetDir() { return executableDir() + "/assets"; }

void configure(const LaunchOptions& options) {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setWritablePath(options.dataDir.empty() ? defaultDataDir() : options.dataDir);
    files.setSearchPaths({options.assetDir.empty() ? defaultAssetDir() : options.assetDir});
    if (options.seed) platform::seedRandom(*options.seed);
    if (options.clock) platform::pinClock(*options.clock);
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        engine::Director::getInstance().addFrameEndHook([] { platform::advanceFrame(); });
    }
}

std::optional<engine::Vec2> padButtonCentre(int button) {
    Hud* hud = Hud::hud_Singleton;
    if (!hud || !hud->isRunning()) return std::nullopt;
    engine::Vec2 centre = hud->padButtonCentre(button);
    if (centre.x < 0 || centre.y < 0) return std::nullopt;
    return centre;
}

void ScriptRunner::stepFrames(int frames) {
    for (int i = 0; i < frames; ++i) engine::Director::getInstance().mainLoop(false);
}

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

void ScriptRunner::touchUp() {
    if (!down_) return;
    engine::Director::getInstance().queueTouch(engine::Director::TouchPhase::Ended, 0, last_);
    down_ = false;
}

bool ScriptRunner::execute(const std::string& rawLine, std::string& error) {
    std::string line = rawLine;
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (words.empty()) return true;
    const std::string& cmd = words[0];
    auto needArgs = [&](size_t n, const char* usage) {
        if (words.size() != n + 1) {
            error = std::string("usage: ") + usage;
            return false;
        }
        return true;
    };
    auto point = [&](engine::Vec2& p) {
        if (!parseFloat(words[1], p.x) || !parseFloat(words[2], p.y)) {
            error = "coordinates must be numbers";
            return false;
        }
        return true;
    };
    auto count = [&](const std::string& text, long long& n, long long min, long long max) {
        if (!parseLong(text, n) || n < min || n > max) {
            error = "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                    ", not " + text;
            return false;
        }
        return true;
    };
    auto pad = [&](long long button, long long frames) {
        std::optional<engine::Vec2> centre = padButtonCentre(static_cast<int>(button));
        if (!centre) {
            error = "pad button " + std::to_string(button) + " is not on screen";
            return false;
        }
        touchDown(*centre);
        stepFrames(static_cast<int>(frames));
        touchUp();
        stepFrames(1);
        return true;
    };

    if (cmd == "wait") {
        long long n = 0;
        if (!needArgs(1, "wait FRAMES") || !count(words[1], n, 0, 10'000'000)) return false;
        stepFrames(static_cast<int>(n));
    } else if (cmd == "tap") {
        engine::Vec2 p;
        if (!needArgs(2, "tap X Y") || !point(p)) return false;
        touchDown(p);
        stepFrames(1);
        touchUp();
        stepFrames(1);
    } else if (cmd == "touch") {
        engine::Vec2 p;
        if (!needArgs(2, "touch X Y") || !point(p)) return false;
        touchDown(p);
        stepFrames(1);
    } else if (cmd == "move") {
        engine::Vec2 p;
        if (!needArgs(2, "move X Y") || !point(p)) return false;
        if (!down_) {
            error = "move without a touch down";
            return false;
        }
        touchMove(p);
        stepFrames(1);
    } else if (cmd == "release") {
        if (!needArgs(0, "release")) return false;
        if (!down_) {
            error = "release without a touch down";
            return false;
        }
        touchUp();
        stepFrames(1);
    } else if (cmd == "press") {
        long long b = 0;
        if (!needArgs(1, "press BUTTON") || !count(words[1], b, 1, 18)) return false;
        return pad(b, 1);
    } else if (cmd == "hold") {
        long long b = 0, n = 0;
        if (!needArgs(2, "hold BUTTON FRAMES") || !count(words[1], b, 1, 18) ||
            !count(words[2], n, 1, 1'000'000))
            return false;
        return pad(b, n);
    } else if (cmd == "background") {
        if (!needArgs(0, "background")) return false;
        app_.applicationDidEnterBackground();
    } else if (cmd == "foreground") {
        if (!needArgs(0, "foreground")) return false;
        app_.applicationWillEnterForeground();
    } else if (cmd == "shot") {
        if (!needArgs(1, "shot FILE")) return false;
        engine::Director::getInstance().drawScene();
        if (!engine::Director::getInstance().getRenderer().canvas().savePNG(words[1])) {
            error = "cannot write " + words[1];
            return false;
        }
    } else if (cmd == "dump") {
        if (!needArgs(1, "dump FILE")) return false;
        std::string text = dump::dumpState().dump(1);
        if (!engine::FileUtils::getInstance().writeStringToFile(text, words[1])) {
            error = "cannot write " + words[1];
            return false;
        }
    } else if (cmd == "load-floor") {
        if (words.size() != 2 && words.size() != 4) {
            error = "usage: load-floor FILE [X Y]";
            return false;
        }
        TilePos cell;
        if (words.size() == 4) {
            long long x = 0, y = 0;
            if (!count(words[2], x, 0, 10'000) || !count(words[3], y, 0, 10'000)) return false;
            cell = TilePos(static_cast<float>(x), static_cast<float>(y));
        }
        if (!loadFloor(words[1], words.size() == 4 ? &cell : nullptr, error)) return false;
        stepFrames(1);
    } else if (cmd == "arrows") {
        long long show = 0, dir = 0;
        if (!needArgs(2, "arrows SHOW DIR") || !count(words[1], show, 0, 1) || !count(words[2], dir, 0, 8))
            return false;
        GameScene* scene = runningGameScene();
        if (!scene) {
            error = "arrows needs a dungeon or town scene";
            return false;
        }
        scene->playerYajirusi(show != 0, static_cast<int>(dir));
        stepFrames(1);
    } else if (cmd == "floor") {
        long long dungeon = 0, depth = 0;
        if (!needArgs(2, "floor DUNGEON DEPTH") || !count(words[1], dungeon, 1, 5) || !count(words[2], depth, 1, 99))
            return false;
        GameScene* scene = runningGameScene();
        if (!scene) {
            error = "floor needs a dungeon or town scene";
            return false;
        }
        // As the stairs take the run one floor deeper.
        Hud& hud = *Hud::getInstance();
        const bool newRun = hud.inTown;
        hud.dungeonId = static_cast<int>(dungeon);
        hud.floorNumber = static_cast<int>(1 - depth);
        hud.uiMode = UiMode::StairPrompt43;
        scene->stairDownUp(newRun);
        stepFrames(1);
    } else if (isPlayCommand(cmd)) {
        if (!runPlayCommand(words, error)) return false;
        stepFrames(1);
    } else if (cmd == "quit") {
        if (!needArgs(0, "quit")) return false;
        quit_ = true;
    } else {
        error = "unknown command " + cmd;
        return false;
    }
    return true;
}

int ScriptRunner::run(std::istream& script, std::string& error) {
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        ++number;
        std::string message;
        if (!execute(line, message)) {
            error = "line " + std::to_string(number) + ": " + message;
            return 2;
        }
        if (quit_) break;
    }
    if (script.bad()) {
        error = "cannot read the script";
        return 2;
    }
    return 0;
}

}  // namespace app

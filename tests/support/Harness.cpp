/*
 * Runs the app inside the test process and gives tests their scripts, fixture files and pack
 * texts. The Harness constructor clears process-wide state, configures a headless launch, then
 * builds the app delegate and a script runner on it; presses, touches and script lines go through
 * that runner, frames through its static stepping. Delegate, runner, engine singletons and the Hud
 * are shared by the whole process, so one Harness has to end before the next is made. Running a
 * script in the separate program is the exception: it starts a child through a shell pipe and uses
 * none of that state.
 */
#include "support/Harness.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <memory>
#include <random>
#include <vector>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "app/BackHud.h"
#include "app/GameGlobals.h"
#include "app/Driver.h"
#include "app/TurnProbe.h"
#include "hud/Dump.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "hud/Hud.h"
#include "scene/GameScene.h"
#include "platform/Clock.h"
#include "platform/Random.h"

namespace testing_support {

namespace {
// Empty until a Harness is constructed and again after it is destroyed, so the methods that
// dereference it need a living Harness.
std::unique_ptr<AppDelegate>& delegate() {
    static std::unique_ptr<AppDelegate> app;
    return app;
}
std::unique_ptr<app::ScriptRunner>& runner() {
    static std::unique_ptr<app::ScriptRunner> r;
    return r;
}
}  // namespace

// The random number tells processes apart and the counter tells apart calls within one process.
// create_directories returns true only when it made the folder, so a name already taken leads to
// another draw instead of a shared folder.
std::filesystem::path makeTempDir(const std::string& prefix) {
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto dir = base / (prefix + "-" + std::to_string(rd()) + "-" + std::to_string(counter++));
        std::error_code ec;
        if (std::filesystem::create_directories(dir, ec)) return dir;
    }
}

TempSaveFolder::TempSaveFolder(const std::string& prefix) : dir_(makeTempDir(prefix)) {
    engine::FileUtils::getInstance().setWritablePath(dir_.string());
}

TempSaveFolder::~TempSaveFolder() {
    // The error_code overload reports a failed removal through ec, where the plain one would throw
    // out of a destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

// Binary mode keeps the bytes as stored. A file that did not open inserts no characters, so the
// result is an empty string, the same as for an empty file.
std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string assetDir() { return DUNGEON_ASSET_DIR; }

namespace {
// Read here rather than through LocalizedString, whose fallback is the key.
std::map<std::string, std::string> readPackTexts() {
    std::map<std::string, std::string> table;
    std::istringstream in(readBytes(std::filesystem::path(assetDir()) / "Localized_jp.wav"));
    // Strips quotes, semicolons and blanks from both ends only, so those inside a text stay. A
    // line such as "key" = "some text"; splits at the equals sign and gives key and some text.
    const auto trimmed = [](std::string s) {
        const char* blanks = "; \t\v\r\n\"'";
        const size_t a = s.find_first_not_of(blanks);
        if (a == std::string::npos) return std::string();
        return s.substr(a, s.find_last_not_of(blanks) - a + 1);
    };
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> pieces;
        std::istringstream parts(line);
        for (std::string piece; std::getline(parts, piece, '=');)
            if (!trimmed(piece).empty()) pieces.push_back(trimmed(piece));
        // A line without two non-blank pieces is passed over, and emplace keeps the first entry
        // when a key comes twice.
        if (pieces.size() >= 2) table.emplace(pieces[0], pieces[1]);
    }
    return table;
}
}  // namespace

std::string packText(const std::string& key) {
    // Read once, on the first call, and kept for the rest of the process; every Harness uses the
    // same asset folder.
    static const std::map<std::string, std::string> table = readPackTexts();
    const auto found = table.find(key);
    if (found == table.end()) {
        // ADD_FAILURE marks the test failed but does not leave the function, so a recognisable
        // marker is returned for the comparison that follows.
        ADD_FAILURE() << "text key " << key << " is not in the pack";
        std::string absent = "<no text ";
        absent += key;
        absent += ">";
        return absent;
    }
    std::string text;
    const std::string& stored = found->second;
    for (size_t i = 0; i < stored.size(); ++i) {
        // The pack holds a line break as two characters, a backslash and an n. Both are consumed
        // here, the second by the extra increment, so four stored characters a, backslash, n, b
        // become three. A lone backslash at the end does not match and is copied.
        if (stored.compare(i, 2, "\\n") == 0) {
            text += '\n';
            ++i;
        } else {
            text += stored[i];
        }
    }
    return text;
}

Harness::Harness(HarnessOptions options) {
    engine::setLogQuiet(true);
    if (options.dataDir.empty()) {
        dataDir_ = makeTempDir("dungeon-test");
        // Only a folder made here is removed by the destructor; one passed in outlives this
        // harness, which lets a second launch read the same saves.
        ownsDir_ = true;
    } else {
        dataDir_ = options.dataDir;
    }
    // Each harness is a fresh launch of the process.
    engine::Director::getInstance().reset();
    // Leftovers of an earlier test go before configure and the new delegate, so that the launch
    // below starts from cleared singletons and flags.
    Hud::resetForTests();
    BackHud::resetForTests();
    isLoadFirst = false;
    isStart = false;
    engine::clearLogLines();
    engine::AudioEngine::getInstance().clearCalls();
    engine::UserDefault::getInstance().reset();
    app::LaunchOptions launch;
    launch.headless = true;
    launch.dataDir = dataDir_.string() + "/";
    launch.assetDir = assetDir();
    launch.seed = options.seed;
    launch.clock = options.clockEpoch;
    app::configure(launch);
    delegate() = std::make_unique<AppDelegate>();
    // The runner is built on a reference to the delegate, so the delegate has to exist first and
    // must outlive it.
    runner() = std::make_unique<app::ScriptRunner>(*delegate());
    // Without this call the delegate and runner exist but the launch sequence has not run.
    if (options.launch) delegate()->applicationDidFinishLaunching();
}

Harness::~Harness() {
    turnprobe::watch().closeHashLog();
    turnprobe::watch().clearViolations();
    engine::Director::getInstance().reset();
    Hud::resetForTests();
    BackHud::resetForTests();
    // The reverse of the order of construction: the runner goes while the delegate it was built on
    // is still there.
    runner().reset();
    delegate().reset();
    platform::unpinClock();
    engine::UserDefault::getInstance().reset();
    if (ownsDir_) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
}

void Harness::step(int frames) { app::ScriptRunner::stepFrames(frames); }

// The state is looked at before each step, so nothing is stepped when no scene runs or no rebuild
// is under way. The scene is fetched again on every pass because a frame may replace it. The check
// after the loop covers the last step; with a limit of 0 it is the only one.
bool Harness::stepUntilFloorShown(int limit) {
    for (int frame = 0; frame < limit; ++frame) {
        GameScene* scene = GameScene::running();
        if (!scene || !scene->floorRebuilding) return true;
        step(1);
    }
    GameScene* scene = GameScene::running();
    return !scene || !scene->floorRebuilding;
}

// Takes two frames in all: touch steps one with the finger down, release one after it is lifted.
void Harness::tap(float x, float y) {
    touch(x, y);
    release();
}

void Harness::touch(float x, float y) {
    runner()->touchDown(engine::Vec2(x, y));
    step(1);
}

void Harness::move(float x, float y) {
    runner()->touchMove(engine::Vec2(x, y));
    step(1);
}

void Harness::release() {
    runner()->touchUp();
    step(1);
}

// Goes through the driver's own language: button 10 for 1 frame becomes "hold 10 1". A refused
// line throws, which ends the test at this point instead of letting it run on without the press.
void Harness::press(int button, int frames) {
    std::string error;
    std::string line = "hold " + std::to_string(button) + " " + std::to_string(frames);
    if (!runner()->execute(line, error)) throw std::runtime_error(error);
}

void Harness::background() { delegate()->applicationDidEnterBackground(); }
void Harness::foreground() { delegate()->applicationWillEnterForeground(); }

nlohmann::json Harness::dump() const { return dump::dumpState(); }

int Harness::command(const std::string& line, std::string* error) {
    std::string message;
    const bool ran = runner()->execute(line, message);
    // Written on success too, so a message from an earlier call does not linger in the caller's
    // string.
    if (error) *error = message;
    return ran ? 0 : runner()->failStatus();
}

app::ScriptRunner& Harness::scriptRunner() { return *runner(); }

void Harness::commands(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        std::string error;
        if (command(line, &error) != 0) throw std::runtime_error(line + ": " + error);
    }
}

// Tries seeds from 1 upward. Looking at a roll uses it up, so the accepted seed is set a second
// time and the game's next roll repeats it. This holds only if that roll has the same number of
// sides and nothing else draws before it. `wanted` must accept some value the roll can give, or
// the search does not end.
void seedForNextRoll(int sides, const std::function<bool(int)>& wanted) {
    for (uint32_t seed = 1;; ++seed) {
        platform::seedRandom(seed);
        if (wanted(platform::roll(sides))) {
            platform::seedRandom(seed);
            return;
        }
    }
}

std::vector<std::string> newGameLines() {
    return {"wait 3", "tap 320 568", "wait 120", "press 10", "press 10", "press 10", "press 10", "press 10", "wait 5"};
}

std::vector<std::string> resumeLines() { return {"wait 3", "tap 320 568", "wait 120"}; }

nlohmann::json runShown(const nlohmann::json& dump) {
    nlohmann::json out;
    out["floor"] = dump["floor"];
    for (const char* key : {"dungeonId", "floorNumber", "pouch", "storageBox", "floorItems", "floorMonsters",
                            "identifyTable", "resumeFlag", "turnCounter", "killCount", "dungeonGold"}) {
        // The dump is const, and reading an absent key from a const json object is undefined, so
        // each name listed has to be in the dump's hud part.
        out[key] = dump["hud"][key];
    }
    return out;
}

std::vector<std::string> playFloorPrelude() {
    // The room is given as corner and size: 6 6 8 6 covers x 6..13 and y 6..11. The corridor 14 8
    // 12 1 starts right beside it and covers x 14..25 of row 8.
    return {"wait 3",
            "tap 320 568",
            "wait 120",
            "floor 1 1",
            std::string("load-floor ") + DUNGEON_FIXTURE_DIR + "/tmx/floor_play.tmx 10 8",
            "room 6 6 8 6",
            "corridor 14 8 12 1",
            "empty-pouch"};
}

void Harness::shot(const std::filesystem::path& file) const {
    engine::Director::getInstance().drawScene();
    engine::Director::getInstance().getRenderer().canvas().savePNG(file.string());
}

std::filesystem::path Harness::savePath(const std::string& fileKey) const {
    return dataDir_ / (Hud::getInstance()->saveSlotPrefix + fileKey);
}

std::string fixturePaths(std::string line) {
    const std::string from = "tests/fixtures/";
    const std::string to = std::string(DUNGEON_FIXTURE_DIR) + "/";
    for (size_t at = line.find(from); at != std::string::npos; at = line.find(from, at)) {
        line.replace(at, from.size(), to);
        // Continues after the inserted path, which may itself contain the searched text. With the
        // folder /src/tests/fixtures, "load tests/fixtures/a" matches at 5 and the search goes on
        // at 25; starting again at 5 would match at 10 inside the new path, and so on without end.
        at += to.size();
    }
    return line;
}

std::vector<std::string> fixtureScriptLines(const std::filesystem::path& script) {
    std::istringstream in(readBytes(script));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(fixturePaths(line));
    return lines;
}

ScriptRun runScriptInProgram(const std::string& name, const std::filesystem::path& outDir) {
    namespace fs = std::filesystem;
    const fs::path dir = makeTempDir("script-run");
    std::istringstream in(readBytes(std::string(DUNGEON_FIXTURE_DIR) + "/scripts/" + name));
    const fs::path copy = dir / "script.txt";
    {
        // The enclosing block closes the stream, so the copy is fully written before the program
        // opens it.
        std::ofstream out(copy);
        std::vector<std::pair<std::string, std::string>> paths = {{"tests/fixtures/", DUNGEON_FIXTURE_DIR "/"}};
        if (!outDir.empty()) paths.emplace_back("OUT/", outDir.string() + "/");
        for (std::string line; std::getline(in, line);) {
            for (const auto& [from, to] : paths) {
                // Replaces the first occurrence of each path in a line, unlike fixturePaths, which
                // replaces all of them.
                if (size_t at = line.find(from); at != std::string::npos) line.replace(at, from.size(), to);
            }
            out << line << "\n";
        }
    }
    // The data folder lies inside the temporary one, so a single removal clears both it and the
    // script copy. Standard error is joined to standard output because popen reads only the
    // latter.
    const std::string command = std::string(DUNGEON_BINARY) + " --headless --data " + (dir / "data").string() +
                                " --seed 7 --script " + copy.string() + " 2>&1";
    ScriptRun run;
    FILE* pipe = popen(command.c_str(), "r");
    char buf[512];
    while (pipe && fgets(buf, sizeof buf, pipe)) run.output += buf;
    // pclose waits for the child and gives a wait status, from which the exit code is taken; -1
    // stands for a pipe that could not be opened or closed.
    const int status = pipe ? pclose(pipe) : -1;
    run.status = status == -1 ? -1 : WEXITSTATUS(status);
    fs::remove_all(dir);
    return run;
}

}  // namespace testing_support

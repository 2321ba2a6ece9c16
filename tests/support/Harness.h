#pragma once
// Boots the real app in-process, headless: a fresh temporary writable folder,
// the built asset pack, a fixed seed and a pinned clock. Tests then step
// frames, touch, press pad buttons and read the dump.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Types.h"
#include "text/TextFormat.h"

namespace app {
class ScriptRunner;
}

namespace testing_support {

struct HarnessOptions {
    unsigned seed = 1234;
    long long clockEpoch = 1767225600;  // 2026-01-01 00:00:00 UTC
    // Keep an existing writable folder (a second launch on the same saves).
    std::filesystem::path dataDir;
    bool launch = true;  // run the app's launch sequence
};

class Harness {
public:
    explicit Harness(HarnessOptions options = {});
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    const std::filesystem::path& dataDir() const { return dataDir_; }
    // Runs n frames of the frame loop.
    void step(int frames = 1);
    // Steps until the floor change under way has shown the new floor (at most
    // `limit` frames); false when it had not by then.
    bool stepUntilFloorShown(int limit = 600);
    // A touch down, held one frame, released.
    void tap(float x, float y);
    void touch(float x, float y);
    void move(float x, float y);
    void release();
    // Pad button 1..18 at its current centre, held `frames` frames.
    void press(int button, int frames = 1);
    void background();
    void foreground();
    nlohmann::json dump() const;
    // One line of the driver's script language; its exit status (0 ran, 2 a
    // bad line, 3 a missed expectation) with the message in `error`.
    int command(const std::string& line, std::string* error = nullptr);
    // Each line in turn; throws with the line and its message when one fails.
    void commands(const std::vector<std::string>& lines);
    // The driver that runs this harness's lines.
    app::ScriptRunner& scriptRunner();
    // PNG of the current frame.
    void shot(const std::filesystem::path& file) const;
    // Path of a save file of the current slot.
    std::filesystem::path savePath(const std::string& fileKey) const;

private:
    std::filesystem::path dataDir_;
    bool ownsDir_ = false;
    engine::Vec2 lastTouch_;
};

// For tests that build the Hud or save without a Harness: a fresh temporary
// folder is the game's writable folder while this lives, and is removed after.
// The writable path is left on the removed folder, never put back on the
// default, so a later stray save lands where the test main reports it.
class TempSaveFolder {
public:
    explicit TempSaveFolder(const std::string& prefix = "saves");
    ~TempSaveFolder();
    TempSaveFolder(const TempSaveFolder&) = delete;
    TempSaveFolder& operator=(const TempSaveFolder&) = delete;
    const std::filesystem::path& path() const { return dir_; }

private:
    std::filesystem::path dir_;
};
// The new game a script starts with: the title's start, the opening story read,
// the hero in the town.
std::vector<std::string> newGameLines();
// A start on a saved run, up to its resume question.
std::vector<std::string> resumeLines();
// What a resumed start shows of the run, to compare two starts: the floor,
// its actors and items, the pouch and the box, the counters. (Not the
// sleepers' counts, which go on at every start as on arriving.)
nlohmann::json runShown(const nlohmann::json& dump);

// From the title to the test floor "floor_play.tmx" of the first dungeon: the
// hero on (10, 8) in room 0 (x 6..13, y 6..11), the corridor of row 8 east of it.
std::vector<std::string> playFloorPrelude();

// Seeds the game's numbers so that the next roll out of `sides` is one that
// `wanted` accepts (a throw's miss or hit, a chance that must come up).
void seedForNextRoll(int sides, const std::function<bool(int)>& wanted);

// A fresh empty temporary folder, removed by the caller.
std::filesystem::path makeTempDir(const std::string& prefix);

// What the program said and how it ended when it ran a script of
// tests/fixtures/scripts headless with a fresh data folder and seed 7.
struct ScriptRun {
    int status = -1;
    std::string output;
};
// Paths "tests/fixtures/" in the script point at the fixture folder, and "OUT/"
// at `outDir` when one is given (the caller removes it); the data folder is
// removed afterwards.
ScriptRun runScriptInProgram(const std::string& name, const std::filesystem::path& outDir = {});
// The line with each "tests/fixtures/" path (as scripts name fixtures, from
// the source tree's root) pointing at the fixture folder.
std::string fixturePaths(std::string line);
// The lines of a script under tests/fixtures, its paths made so.
std::vector<std::string> fixtureScriptLines(const std::filesystem::path& script);
// A whole file's bytes; empty when it cannot be read.
std::string readBytes(const std::filesystem::path& file);
// Where the built asset pack is.
std::string assetDir();
// The text of a key as the built pack holds it ("\\n" made a line break). A
// key the pack lacks fails the test: the game would show the key itself, and
// so would a comparison with LocalizedString.
std::string packText(const std::string& key);
// The pack's text of a key filled with the arguments, as textf fills it.
template <class... Args>
std::string packTextf(const std::string& key, const Args&... args) {
    return formatText(key, packText(key), {TextArg(args)...});
}

}  // namespace testing_support

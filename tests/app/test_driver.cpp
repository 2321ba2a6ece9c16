// The scripted driver: commands, errors with line numbers, dumps and pictures.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/AppDelegate.h"
#include "app/Driver.h"
#include "hud/Dump.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "support/Harness.h"

using namespace engine;
using testing_support::makeTempDir;

namespace {

using testing_support::readBytes;


// Starts the game binary as a child process with a written script and checks its exit status, its
// printed text and the files it leaves behind. The tests that do so make a temporary folder, write
// s.txt into it when a readable script is wanted, keep the game's data in a subfolder, and remove
// the folder at the end. Two tests in the middle need exact pixels or node fields, so they build a
// scene by hand and step it in this process through the Harness.
struct RunResult {
    int status;
    std::string output;
};

// The line goes through the shell, so args must already be split by spaces and paths in it must
// hold none. Folding stderr into stdout puts error messages in output, where the tests search for
// them.
RunResult runBinary(const std::string& args) {
    std::string command = std::string(DUNGEON_BINARY) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buf[512];
    while (pipe && fgets(buf, sizeof buf, pipe)) out += buf;
    // pclose gives a wait status, not the exit code: a child that ends with 2 gives 512 on Linux,
    // and WEXITSTATUS turns that back into 2. If popen fails, the -1 comes out as 255, which
    // matches neither the 0 nor the 2 the tests expect.
    int status = pipe ? pclose(pipe) : -1;
    return {WEXITSTATUS(status), out};
}

TEST(ScriptedDriver, ABadLineStopsWithItsNumberAndStatusTwo) {
    auto dir = makeTempDir("driver");
    const std::pair<const char*, const char*> cases[] = {
        {"wait 2\nfly 1 2\n", "line 2: unknown command fly"},
        {"# comment\n\ntap 10\n", "line 3: usage: tap X Y"},
        {"press 19\n", "line 1: expected a whole number from 1 to 18"},
        {"wait -1\n", "line 1: expected a whole number"},
        {"release\n", "line 1: release without a touch down"},
        {"tap nan 5\n", "line 1: coordinates must be numbers"},
        {"tap 1e99 5\n", "line 1: coordinates must be numbers"},
        // A floor beyond the dungeon's last one would show "6F" on the last floor's map.
        {"floor 1 6\n", "line 1: dungeon 1 has floors 1 to 5, not 6"},
        {"floor 1 99\n", "line 1: dungeon 1 has floors 1 to 5, not 99"},
        {"floor 3 11\n", "line 1: dungeon 3 has floors 1 to 10, not 11"},
        {"floor 4 0\n", "line 1: dungeon 4 has floors 1 to 20, not 0"},
        {"floor 5 32\n", "line 1: dungeon 5 has floors 1 to 31, not 32"},
        {"floor 6 1\n", "line 1: expected a whole number from 1 to 5, not 6"},
    };
    for (const auto& [script, message] : cases) {
        SCOPED_TRACE(script);
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the child opens it. Opening it again in the next round truncates the
        // previous script.
        std::ofstream(dir / "s.txt") << script;
        RunResult r = runBinary("--headless --data " + (dir / "data").string() + " --seed 1 --script " +
                                (dir / "s.txt").string());
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.output.find(message), std::string::npos) << r.output;
    }
    std::filesystem::remove_all(dir);
}

TEST(ScriptedDriver, AStagingLineOffTheFloorStopsWithItsNumber) {
    auto dir = makeTempDir("driver");
    std::ofstream script(dir / "s.txt");
    for (const std::string& line : testing_support::playFloorPrelude()) script << line << "\n";
    script << "monster 7 999 999 0\n";
    // The named stream would otherwise stay open to the end of the test, and the child could read
    // a script whose last lines are still in the buffer.
    script.close();
    const RunResult r = runBinary("--headless --data " + (dir / "data").string() + " --seed 1 --script " +
                                  (dir / "s.txt").string());
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("line 9: (999, 999) lies outside the floor's 63 x 41 cells"), std::string::npos)
        << r.output;
    std::filesystem::remove_all(dir);
}

TEST(ScriptedDriver, AScriptThatCannotBeReadFails) {
    auto dir = makeTempDir("driver");
    RunResult missing = runBinary("--headless --data " + (dir / "data").string() + " --script " + (dir / "none.txt").string());
    EXPECT_EQ(missing.status, 2);
    // A folder exists as a path but holds no script text, so it must end with the same status as a
    // missing file.
    RunResult folder = runBinary("--headless --data " + (dir / "data").string() + " --script " + dir.string());
    EXPECT_EQ(folder.status, 2);
    std::filesystem::remove_all(dir);
}

TEST(ScriptedDriver, ScriptTapsWaitsDumpsAndShoots) {
    auto dir = makeTempDir("driver");
    std::ofstream(dir / "s.txt") << "wait 3\ntap 320 568\nwait 2\ndump " << (dir / "d.json").string() << "\nshot "
                                 << (dir / "s.png").string() << "\nquit\nwait 100000\n";
    RunResult r = runBinary("--headless --data " + (dir / "data").string() + " --seed 7 --clock 1767225600 --script " +
                            (dir / "s.txt").string());
    // Stops here on failure, since the dump and the picture read below are written only by a
    // script that ran.
    ASSERT_EQ(r.status, 0) << r.output;
    auto dump = nlohmann::json::parse(readBytes(dir / "d.json"));
    EXPECT_EQ(dump["frame"], 7);  // 3 + tap (2) + 2; quit stops before the long wait
    EXPECT_TRUE(dump.contains("nodes"));
    EXPECT_TRUE(dump.contains("audio"));
    EXPECT_TRUE(dump["log"].is_array());
    Image shot;
    ASSERT_TRUE(Image::loadPNG((dir / "s.png").string(), shot));
    EXPECT_EQ(shot.width(), 640);
    EXPECT_EQ(shot.height(), 1136);
    // The splash over the title is on the picture, not a blank canvas.
    std::set<uint32_t> colours;
    // Every seventh pixel both ways gives 92 x 163 samples, enough to tell a picture from a plain
    // canvas without reading all 727040 pixels.
    for (int y = 0; y < shot.height(); y += 7)
        for (int x = 0; x < shot.width(); x += 7) {
            Color4B c = shot.getPixel(x, y);
            // Packs a colour into one 24-bit key for the set, so pure red becomes 0xFF0000. Alpha
            // is left out, so pixels that differ in alpha alone count as one colour.
            colours.insert(static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b);
        }
    EXPECT_GT(colours.size(), 5u);
    std::filesystem::remove_all(dir);
}

TEST(ScriptedDriver, ShotShowsWhatWasDrawn) {
    testing_support::Harness h;
    Scene* scene = Scene::create();
    auto* red = ColorLayer::create(Color4B(255, 0, 0, 255), 100, 50);
    red->setPosition(10, 20);  // bottom-left origin
    scene->addChild(red);
    Director::getInstance().replaceScene(scene);
    h.step(1);
    auto file = h.dataDir() / "shot.png";
    h.shot(file);
    Image img;
    ASSERT_TRUE(Image::loadPNG(file.string(), img));
    // Canvas rows start at the top: design y 20..70 are rows 1066..1116.
    EXPECT_EQ(img.getPixel(10, 1136 - 21), Color4B(255, 0, 0, 255));
    EXPECT_EQ(img.getPixel(109, 1136 - 70), Color4B(255, 0, 0, 255));
    // The rectangle covers x 10 to 109, and its top row is 1066. These two points are the first
    // column to its right and the first row above it, so a size or position off by one pixel shows
    // here.
    EXPECT_EQ(img.getPixel(110, 1136 - 21), Color4B(0, 0, 0, 255));
    EXPECT_EQ(img.getPixel(10, 1136 - 71), Color4B(0, 0, 0, 255));
}

TEST(ScriptedDriver, DumpListsTheNodeTreeWithItsFields) {
    testing_support::Harness h;
    Scene* scene = Scene::create();
    auto* layer = ColorLayer::create(Color4B(1, 2, 3, 40), 10, 20);
    layer->setTag(5);
    layer->setName("box");
    scene->addChild(layer, 3);
    Director::getInstance().replaceScene(scene);
    h.step(1);
    auto dump = h.dump();
    // The running scene is a plain Scene, yet the name expected is that of its one child, the
    // layer.
    EXPECT_EQ(dump["scene"], "ColorLayer");
    const auto& node = dump["nodes"]["children"][0];
    EXPECT_EQ(node["type"], "ColorLayer");
    EXPECT_EQ(node["tag"], 5);
    EXPECT_EQ(node["name"], "box");
    EXPECT_EQ(node["z"], 3);
    EXPECT_EQ(node["opacity"], 40);
    // The layer's Color4B is split in the dump: 1, 2, 3 land here and the alpha of 40 is the
    // opacity checked above.
    EXPECT_EQ(node["color"], nlohmann::json::array({1, 2, 3}));
    EXPECT_EQ(node["width"], 10);
}

}  // namespace

TEST(ScriptedDriver, OutPutsTheScriptsFilesInItsFolderAndFloorsAreFoundNextToTheScript) {
    auto dir = makeTempDir("driver");
    std::filesystem::create_directories(dir / "scripts");
    std::filesystem::copy_file(std::string(DUNGEON_FIXTURE_DIR) + "/tmx/floor_rules.tmx", dir / "scripts" / "f.tmx");
    // The file names are relative on purpose: f.tmx must be found beside the script, while a.png
    // and b.json must land in the --out folder, which the test itself does not create.
    std::ofstream(dir / "scripts" / "s.txt") << "wait 3\ntap 320 568\nwait 120\nload-floor f.tmx\nshot a.png\n"
                                                "dump b.json\n";
    RunResult r = runBinary("--headless --data " + (dir / "data").string() + " --seed 1 --out " +
                            (dir / "pictures").string() + " --script " + (dir / "scripts" / "s.txt").string());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(std::filesystem::exists(dir / "pictures" / "a.png"));
    EXPECT_TRUE(std::filesystem::exists(dir / "pictures" / "b.json"));
    // Without --script there is nothing for --out to apply to, so the option alone is refused with
    // status 2.
    RunResult alone = runBinary("--out " + (dir / "pictures").string());
    EXPECT_EQ(alone.status, 2);
    EXPECT_NE(alone.output.find("--out is where a script's pictures and dumps go"), std::string::npos) << alone.output;
    std::filesystem::remove_all(dir);
}

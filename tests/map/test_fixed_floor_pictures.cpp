// Pictures of one hand-made floor of each dungeon, made by the scripted
// driver taking the run down by its stairs ("fixed_floors.txt"). The pictures
// go to DUNGEON_PICTURE_DIR when it is set (to look at them), else to the
// test's own folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/Driver.h"
#include "engine/Application.h"
#include "engine/Image.h"
#include "hud/Hud.h"
#include "support/Harness.h"

namespace {

namespace fs = std::filesystem;

TEST(FixedFloorPictures, OneHandMadeFloorOfEachDungeonIsBuiltAndShown) {
    // Drops the state an earlier test left in the Hud before the Harness is made.
    Hud::resetForTests();
    auto harness = std::make_unique<testing_support::Harness>();
    const char* wanted = std::getenv("DUNGEON_PICTURE_DIR");
    const fs::path out = wanted ? fs::path(wanted) : harness->dataDir();
    fs::create_directories(out);

    std::ifstream source(std::string(DUNGEON_FIXTURE_DIR) + "/scripts/fixed_floors.txt");
    std::stringstream script;
    // Copies the script and puts the output folder in front of the file name of each shot and dump
    // command. Other commands pass through as written.
    for (std::string line; std::getline(source, line);) {
        std::istringstream words(line);
        std::string cmd, arg;
        words >> cmd >> arg;
        if (cmd == "shot" || cmd == "dump") line.replace(line.find(arg), arg.size(), (out / arg).string());
        script << line << "\n";
    }
    engine::Application* app = engine::Application::getInstance();
    ASSERT_NE(app, nullptr);
    app::ScriptRunner runner(*app);
    std::string error;
    ASSERT_EQ(runner.run(script, error), 0) << error;

    for (const char* name : {"fixed_1_5", "fixed_2_5", "fixed_3_10", "fixed_4_20", "fixed_5_31"}) {
        for (const char* part : {"", "_room"}) {
            engine::Image picture;
            // Five floors with two pictures each make ten files. Loading them proves that they
            // were written and can be decoded, not what they show.
            EXPECT_TRUE(engine::Image::loadPNG((out / (std::string(name) + part + ".png")).string(), picture))
                << name << part;
        }
    }
    std::ifstream in(out / "fixed_5_31.json");
    const nlohmann::json boss = nlohmann::json::parse(in);
    EXPECT_EQ(boss["floor"]["mapFile"], "map_5_31.tmx");
    EXPECT_EQ(boss["dialog"]["uiMode"], 92) << "the boss event starts its long message once the curtain is gone";
    // Counts kind 46 over all actors, so a second boss fails the test just as a missing one does.
    int bosses = 0;
    for (const auto& a : boss["floor"]["actors"]) bosses += a["monsterKind"] == 46 ? 1 : 0;
    EXPECT_EQ(bosses, 1) << "the event brings the boss; the floor holds no other";
    // Released by hand, because it would otherwise live until the end of the test, past the Hud
    // reset below.
    harness.reset();
    Hud::resetForTests();
}

}  // namespace

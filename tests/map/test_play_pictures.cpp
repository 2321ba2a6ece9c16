// Pictures of the play test floor made by the scripted driver: the light in a
// room and in a corridor, the minimap revealed by the walk, and a monster
// wearing its sleep mark. The pictures go to DUNGEON_PICTURE_DIR when it is
// set (to look at them), else to the test's own folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/Driver.h"
#include "catalogue/Enemy.h"
#include "engine/Application.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"
#include "support/Harness.h"

namespace {

namespace fs = std::filesystem;

MapTile* runningMap() {
    GameScene* scene = GameScene::running();
    return scene ? scene->mapLayer : nullptr;
}

int brightness(const engine::Image& picture, int x, int y) {
    const engine::Color4B c = picture.getPixel(x, 1135 - y);
    return c.r + c.g + c.b;
}

nlohmann::json readJson(const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

class PlayPictures : public ::testing::Test {
protected:
    void SetUp() override {
        Hud::resetForTests();
        harness = std::make_unique<testing_support::Harness>();
        const char* wanted = std::getenv("DUNGEON_PICTURE_DIR");
        out = wanted ? fs::path(wanted) : harness->dataDir();
        fs::create_directories(out);
    }
    void TearDown() override {
        harness.reset();
        Hud::resetForTests();
    }

    // The fixture script with its files put in `out` and the floor found in the fixtures.
    void runScript() {
        std::ifstream source(std::string(DUNGEON_FIXTURE_DIR) + "/scripts/map_play.txt");
        std::stringstream script;
        for (std::string line; std::getline(source, line);) {
            std::istringstream words(line);
            std::string cmd, arg;
            words >> cmd >> arg;
            if (cmd == "load-floor") {
                const std::string file = fs::path(arg).filename().string();
                line.replace(line.find(arg), arg.size(), std::string(DUNGEON_FIXTURE_DIR) + "/tmx/" + file);
            } else if (cmd == "shot" || cmd == "dump") {
                line.replace(line.find(arg), arg.size(), (out / arg).string());
            }
            script << line << "\n";
        }
        engine::Application* app = engine::Application::getInstance();
        ASSERT_NE(app, nullptr);
        // The town is lit whole; the test floor, like every floor entered from
        // the town, starts unlit. The script's floor part runs after that reset.
        const std::string text = script.str();
        const size_t floorPart = text.find("load-floor");
        ASSERT_NE(floorPart, std::string::npos);
        std::stringstream town(text.substr(0, floorPart));
        std::stringstream floor(text.substr(floorPart));
        app::ScriptRunner runner(*app);
        std::string error;
        ASSERT_EQ(runner.run(town, error), 0) << error;
        Hud::getInstance()->mapRevealLevel = 0;
        ASSERT_EQ(runner.run(floor, error), 0) << error;
    }

    std::unique_ptr<testing_support::Harness> harness;
    fs::path out;
};

TEST_F(PlayPictures, LightMinimapAndASleepingMonsterOnTheFixtureFloor) {
    runScript();
    MapTile* map = runningMap();
    ASSERT_NE(map, nullptr);

    // In the room: the room is lit, a wall far from it is dark.
    engine::Image room;
    ASSERT_TRUE(engine::Image::loadPNG((out / "map_play_room.png").string(), room));
    const nlohmann::json inRoom = readJson(out / "map_play_room.json")["play"];
    EXPECT_EQ(inRoom["currentRoom"], 0);
    EXPECT_EQ(inRoom["roomStates"][0], nlohmann::json::array({0, 2}));
    EXPECT_GE(inRoom["exploredFrontCells"].size(), 48u);
    const nlohmann::json& sleeper = inRoom["actors"].back();
    EXPECT_EQ(sleeper["monsterKind"], 7);
    EXPECT_EQ(sleeper["marks"], nlohmann::json::array({17}));

    // The player stands at screen point (320, 812) and a cell is 80 pixels: the
    // corridor cell at the room's border is lit, two cells further it is dark.
    EXPECT_GT(brightness(room, 400, 812), brightness(room, 560, 812) + 60);
    EXPECT_EQ(map->playerActor->getPosition(), map->tileCoordDecoord(TilePos(17, 8), false, true).toVec2());

    // The minimap stays at one place on screen while the camera follows the
    // player: a cell of room 0 shows its colour, a cell of the unexplored shop does not.
    const auto minimapPoint = [&](TilePos cell) {
        return map->hudMap->convertToWorldSpace(map->tileCoordDecoord(cell, true, false).toVec2());
    };
    const engine::Vec2 seen = minimapPoint({6, 11});
    const engine::Vec2 unseen = minimapPoint({28, 8});
    const engine::Color4B seenColour = room.getPixel(static_cast<int>(seen.x), 1135 - static_cast<int>(seen.y));
    const engine::Color4B unseenColour = room.getPixel(static_cast<int>(unseen.x), 1135 - static_cast<int>(unseen.y));
    EXPECT_GT(seenColour.b, seenColour.r + 40) << int(seenColour.r) << "," << int(seenColour.g) << "," << int(seenColour.b);
    EXPECT_LT(unseenColour.b, unseenColour.r + 40) << int(unseenColour.r) << "," << int(unseenColour.b);

    // In the corridor: a disc of light around the player, the room behind is dark again.
    engine::Image corridor;
    ASSERT_TRUE(engine::Image::loadPNG((out / "map_play_corridor.png").string(), corridor));
    const nlohmann::json inCorridor = readJson(out / "map_play_corridor.json")["play"];
    EXPECT_EQ(inCorridor["currentRoom"], -1);
    EXPECT_EQ(inCorridor["roomLeaveCell"], nlohmann::json::array({14, 8}));
    EXPECT_GT(inCorridor["exploredFrontCells"].size(), inRoom["exploredFrontCells"].size());
    EXPECT_EQ(map->fogStencil->getSpriteFrameName(), "spot_1.png");
    // The disc: the cell behind the player is lit, three cells behind it is dark.
    EXPECT_GT(brightness(corridor, 240, 812), brightness(corridor, 80, 812) + 60);
}

}  // namespace

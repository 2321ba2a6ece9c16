// The pad, the status bar and the message window in the real app: pad
// presses go through the driver's touch path, and what they did shows in the
// dump and in the picture.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "catalogue/Enemy.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "support/Harness.h"
#include "text/LocalizedString.h"

namespace {

namespace fs = std::filesystem;

nlohmann::json buttonOf(const nlohmann::json& dump, int number) {
    for (const auto& b : dump["pad"]["buttons"]) {
        if (b["number"] == number) return b;
    }
    return {};
}

engine::Color4B canvasPixel(const engine::Image& image, float x, float y) {
    // Design points have the origin at the bottom left, canvas rows start at the top.
    return image.getPixel(static_cast<int>(x), image.height() - 1 - static_cast<int>(y));
}

class PadScenario : public ::testing::Test {
protected:
    void SetUp() override {
        Hud::resetForTests();
        // Other suites of this program draw the pad with plain squares; these
        // tests want the sheet's pictures, whoever builds the Hud first.
        engine::FileUtils::getInstance().setSearchPaths({testing_support::assetDir()});
        engine::SpriteFrameCache::getInstance().removeAll();
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("_sheet_Zentharo.plist");
    }
    void TearDown() override { Hud::resetForTests(); }
};

TEST_F(PadScenario, PressesReachTheListAndShowInTheDumpAndThePicture) {
    testing_support::Harness h;
    h.step(3);
    h.tap(320, 568);  // the title's start entry
    h.step(120);
    ASSERT_EQ(h.dump()["scene"], "GameScene");
    // The town's first story takes the pad until its five pages are read.
    for (int page = 1; page <= 5; ++page) h.press(10);
    h.step(2);

    // A player on the second floor at a third of its health, and a line of news.
    Hud* hud = Hud::getInstance();
    // The map layer made the player as the first actor of the floor.
    ASSERT_GE(hud->floorMonsters.size(), 1u);
    Enemy* player = hud->floorMonsters.at(0);
    player->hitPoints = 5;
    player->maxHitPoints = 15;
    player->satiety = 80;
    hud->inTown = false;
    hud->dungeonId = 1;
    hud->floorNumber = -2;
    hud->closeSentaku(false);  // out of town the pad shows every button
    hud->refleshHud(0);
    hud->labelMake("You step onto the second floor.", 0);

    // Down pressed in the pouch list moves the cursor at once, and held it
    // repeats after 14 frames and every fifth after (in the idle mode the same
    // press would walk the hero).
    hud->menuState = MenuState::ItemList;
    hud->uiMode = UiMode::ItemList;
    h.press(6, 20);
    EXPECT_EQ(hud->itemListRow, 3);
    h.press(2, 1);
    EXPECT_EQ(hud->itemListRow, 2) << "a tap moves one row and starts no repeat";
    EXPECT_EQ(hud->keyRepeatVertical, 0);

    const nlohmann::json dump = h.dump();
    ASSERT_EQ(dump["pad"]["buttons"].size(), 18u);
    for (int number = 1; number <= 18; ++number) {
        const nlohmann::json b = buttonOf(dump, number);
        const engine::Vec2 centre = hud->padButtonCentre(number);
        EXPECT_EQ(b["x"], centre.x) << number;
        EXPECT_EQ(b["y"], centre.y) << number;
        EXPECT_EQ(b["visible"], true) << number;
        EXPECT_GT(b["width"].get<float>(), 0) << number;
    }
    EXPECT_EQ(buttonOf(dump, 12)["caption"], testing_support::packText("word_4"));
    EXPECT_EQ(buttonOf(dump, 12)["frame"], "control_16_1.png");
    EXPECT_EQ(dump["pad"]["divider"]["y"], 111);
    EXPECT_EQ(dump["messages"]["lines"], nlohmann::json::array({"You step onto the second floor."}));
    EXPECT_EQ(dump["messages"]["history"].back(), "You step onto the second floor.");
    EXPECT_EQ(dump["dialog"]["open"], false);

    const fs::path shot = h.dataDir() / "hud_screen.png";
    h.shot(shot);
    if (const char* keep = std::getenv("HUD_SCREEN_SHOT")) {
        fs::copy_file(shot, keep, fs::copy_options::overwrite_existing);
    }
    engine::Image picture;
    ASSERT_TRUE(engine::Image::loadPNG(shot.string(), picture));
    // The message window's top frame edge is in the warning colour of a third of health.
    const engine::Color4B frame = canvasPixel(picture, 320, 622);
    EXPECT_EQ(engine::Color4B(frame.r, frame.g, frame.b, 255), engine::Color4B(255, 200, 80, 255));
    // The HP bar: green fill on the left, red back beyond a third.
    const engine::Color4B fill = canvasPixel(picture, 265, 1087);
    EXPECT_EQ(engine::Color4B(fill.r, fill.g, fill.b, 255), engine::Color4B(0, 255, 0, 255));
    const engine::Color4B back = canvasPixel(picture, 310, 1087);
    EXPECT_EQ(engine::Color4B(back.r, back.g, back.b, 255), engine::Color4B(255, 0, 0, 255));

    // A question takes the pad: only its answers stay, with their captions.
    hud->uiMode = UiMode::Confirm50;
    hud->openSentaku();
    const nlohmann::json asked = h.dump();
    EXPECT_EQ(asked["dialog"]["open"], true);
    EXPECT_EQ(asked["dialog"]["prompt"], testing_support::packText("text_150"));
    EXPECT_EQ(asked["dialog"]["confirm"], testing_support::packText("word_86"));
    EXPECT_EQ(asked["dialog"]["cancel"], testing_support::packText("word_87"));
    EXPECT_EQ(asked["dialog"]["visibleButtons"], nlohmann::json::array({10, 11}));
    EXPECT_EQ(asked["messages"]["lines"], nlohmann::json::array({testing_support::packText("text_150")}));
    hud->closeSentaku(true);
    h.step(1);
    EXPECT_EQ(h.dump()["dialog"]["open"], false);
    EXPECT_EQ(h.dump()["dialog"]["visibleButtons"].size(), 18u);
    hud->menuState = MenuState::None;
    hud->uiMode = UiMode::Free;
}

// The checked-in driver script runs on the real binary and leaves its dump and picture.
TEST_F(PadScenario, DriverScriptPressesThePadAndDumpsIt) {
    const fs::path dir = testing_support::makeTempDir("hud-script");
    const std::string script = std::string(DUNGEON_FIXTURE_DIR) + "/scripts/hud_pad_press.txt";
    const std::string command = "cd '" + dir.string() + "' && '" + DUNGEON_BINARY + "' --headless --data '" +
                                (dir / "data").string() + "' --seed 1 --clock 1767225600 --assets '" +
                                testing_support::assetDir() + "' --script '" + script + "' > out.txt 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream outFile(dir / "out.txt");
    std::stringstream out;
    out << outFile.rdbuf();
    ASSERT_EQ(WEXITSTATUS(status), 0) << out.str();

    std::ifstream dumpFile(dir / "hud_pad_press.json");
    const nlohmann::json dump = nlohmann::json::parse(dumpFile);
    std::ifstream beforeFile(dir / "hud_pad_before.json");
    const nlohmann::json before = nlohmann::json::parse(beforeFile);
    // Down held in the idle town walks the hero one cell down in one turn.
    const nlohmann::json from = before["turn"]["actors"][0]["tilePos"];
    const nlohmann::json to = dump["turn"]["actors"][0]["tilePos"];
    EXPECT_EQ(to[0], from[0]);
    EXPECT_EQ(to[1].get<float>(), from[1].get<float>() + 1);
    EXPECT_EQ(dump["turn"]["actors"][0]["facing"], 6);
    EXPECT_EQ(dump["hud"]["turnCounter"], before["hud"]["turnCounter"].get<int>() + 1);
    // The pouch button opened the pouch list, and only that: no turn passed.
    EXPECT_EQ(before["hud"]["uiMode"], 0);
    EXPECT_EQ(dump["hud"]["uiMode"], 11);
    EXPECT_EQ(dump["hud"]["menuState"], 11);
    EXPECT_EQ(dump["scene"], "GameScene");
    ASSERT_EQ(dump["pad"]["buttons"].size(), 18u);
    const nlohmann::json down = buttonOf(dump, 6);
    EXPECT_EQ(down["visible"], true);
    EXPECT_EQ(down["frame"], "control_6_1.png");
    EXPECT_EQ(buttonOf(dump, 14)["caption"], testing_support::packText("word_6"));
    EXPECT_TRUE(dump["messages"].contains("history"));
    EXPECT_TRUE(dump["dialog"].contains("open"));
    EXPECT_TRUE(fs::exists(dir / "hud_pad_press.png"));
    if (const char* keep = std::getenv("HUD_SCRIPT_SHOT")) {
        fs::copy_file(dir / "hud_pad_press.png", keep, fs::copy_options::overwrite_existing);
    }
    fs::remove_all(dir);
}

}  // namespace

/*
 * Drives a real start of the game into its first town and checks the map layer found there: its
 * nodes, fog scrolling, coordinate conversion, movement answers and the choice between resuming
 * and rebuilding a floor. The tests share the Hud singleton with that layer, so they set Hud
 * fields by hand, call the layer or build a second one, and read the result from the Hud, the
 * nodes or the log. The Hud is reset before the harness starts and again after it is gone, so no
 * test inherits another's run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "GridPrint.h"
#include "app/Driver.h"
#include "catalogue/Enemy.h"
#include "engine/Application.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/UserFileKeys.h"
#include "map/ActorMarks.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"
#include "support/Harness.h"

namespace {

namespace fs = std::filesystem;

// The running dungeon scene's layer.
GameScene* gameScene() { return GameScene::running(); }

class MapLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Hud::resetForTests();
        harness = std::make_unique<testing_support::Harness>();
        // The title must be on screen before the tap can hit its start entry, and the change to
        // the dungeon scene takes frames of its own. The asserts below stop the test here if the
        // scene did not come up.
        harness->step(3);
        harness->tap(320, 568);  // the title's start entry
        harness->step(120);
        scene = gameScene();
        ASSERT_NE(scene, nullptr);
        layer = scene->mapLayer;
        ASSERT_NE(layer, nullptr);
    }
    void TearDown() override {
        // The scene goes first because its layer works on the Hud; the reset then finds no live
        // layer.
        harness.reset();
        Hud::resetForTests();
    }

    // A second map layer made as the scene's init makes one, with the Hud as a
    // test leaves it.
    MapTile* makeLayer() {
        // A new layer puts its player at index 0 of floorMonsters. The running scene's actors
        // would otherwise still stand in front of it.
        Hud::getInstance()->floorMonsters.clear();
        MapTile* made = MapTile::create();
        // The layer joins no scene, so this is the test's own hold on it, and the caller has to
        // end with release(). Without update the layer is also not moved by passing frames.
        made->retain();
        made->unscheduleUpdate();
        return made;
    }

    // The harness owns the running scene. The two pointers below are borrowed from it and are no
    // longer valid once it is reset.
    std::unique_ptr<testing_support::Harness> harness;
    GameScene* scene = nullptr;
    MapTile* layer = nullptr;
};

TEST_F(MapLayerTest, AFirstStartBuildsTownZeroWithTheFixedNodes) {
    Hud* hud = Hud::getInstance();
    ASSERT_NE(layer->floorMap, nullptr);
    EXPECT_EQ(layer->floorMap->getFileName(), "map_town_0.tmx");
    EXPECT_EQ(layer->getChildByTag(3), layer->floorMap);
    EXPECT_EQ(layer->getChildByTag(4), layer->hudMap);
    EXPECT_EQ(layer->backLayer->getLocalZOrder(), -21) << "the town's floor sits above the dungeon's -22";
    EXPECT_EQ(layer->frontLayer->getLocalZOrder(), -20);
    EXPECT_EQ(layer->overLayer->getLocalZOrder(), -19);
    EXPECT_FALSE(layer->metaLayer->isVisible());
    EXPECT_FALSE(layer->makeLayer->isVisible());
    EXPECT_TRUE(hud->inTown);

    ASSERT_GE(hud->floorMonsters.size(), 1u);
    EXPECT_EQ(hud->floorMonsters.at(0), layer->playerActor);
    EXPECT_EQ(layer->playerActor->getParent(), layer->sightClip);
    EXPECT_FLOAT_EQ(layer->playerActor->getScaleX(), 2.5f);
    EXPECT_FALSE(layer->playerActor->tilePos.isNone()) << "the player stands on the town's start";
    EXPECT_EQ(layer->playerActor->getPosition(),
              layer->tileCoordDecoord(layer->playerActor->tilePos, false, true).toVec2());

    // The two clips are opposites. The inverted one draws its children outside its stencil, so fog
    // covers what is unlit, while sightClip draws inside its stencil, so the player and other
    // children show within the light.
    EXPECT_TRUE(layer->fogClip->isInverted());
    EXPECT_EQ(layer->fogClip->getLocalZOrder(), 1);
    EXPECT_NE(layer->fogClip->getChildByTag(1), nullptr);
    EXPECT_FALSE(layer->sightClip->isInverted());
    EXPECT_EQ(layer->getChildByTag(2), layer->sightClip);
    EXPECT_EQ(layer->sightClip->getLocalZOrder(), 3);
    EXPECT_EQ(layer->fogStencil->getChildren().size(), 5u);
    EXPECT_EQ(layer->fogStencilParts[4]->getPosition(), engine::Vec2(120, 240));
    EXPECT_EQ(layer->sightStencil->getChildren().size(), 5u) << "the town is lit whole, so its light has no fixed shape";
}

TEST_F(MapLayerTest, ThePlayerCarriesOverlaysArrowsAndCellMarks) {
    Enemy* player = layer->playerActor;
    const engine::Size size = player->getContentSize();
    const engine::Vec2 centre(size.width / 2, size.height / 2);
    // Tags 2 to 9 are the arrows for the direction codes 1 to 8, so the tag is the code plus 1.
    // Tags 10 to 13 are the marks for the four cells ahead.
    for (int tag = 0; tag <= 13; ++tag) ASSERT_NE(player->getChildByTag(tag), nullptr) << tag;
    EXPECT_EQ(player->getChildByTag(0)->getAnchorPoint(), engine::Vec2(0.5f, 0));
    engine::Node* left = player->getChildByTag(9);
    EXPECT_FLOAT_EQ(left->getRotation(), 315.0f);
    EXPECT_EQ(left->getPosition(), centre + engine::Vec2(-15, 0));
    EXPECT_EQ(player->getChildByTag(3)->getPosition(), centre + engine::Vec2(0, 15)) << "code 2 is up";
    for (int tag = 2; tag <= 13; ++tag) EXPECT_FALSE(player->getChildByTag(tag)->isVisible()) << tag;
    // A negative order draws the cell marks beneath the player's own sprite.
    EXPECT_EQ(player->getChildByTag(10)->getLocalZOrder(), -1);
}

TEST_F(MapLayerTest, FacingModeShowsOneArrowAndTheFourCellsAhead) {
    Enemy* player = layer->playerActor;
    const engine::Size size = player->getContentSize();
    const engine::Vec2 centre(size.width / 2, size.height / 2);
    // The pad turns the player first; the cells ahead follow its facing.
    player->facing = 4;
    scene->playerYajirusi(false, 4);
    for (int code = 1; code <= 8; ++code) EXPECT_EQ(player->getChildByTag(code + 1)->isVisible(), code == 4) << code;
    for (int n = 0; n < 4; ++n) {
        engine::Node* mark = player->getChildByTag(10 + n);
        EXPECT_TRUE(mark->isVisible());
        // The marks are children of the player, which is scaled by 2.5, so 32 units here are 80
        // pixels on the map. The third mark, n = 2, lies at 96 to the right and 6 down.
        EXPECT_EQ(mark->getPosition(), centre + engine::Vec2(32.0f * float(n + 1), -6)) << n;
    }
    player->facing = 7;
    scene->playerYajirusi(true, 7);
    // The fourth mark is four cells away on both axes: x is -4 * 32 = -128 and y is -128 - 6 =
    // -134.
    EXPECT_EQ(player->getChildByTag(13)->getPosition(), centre + engine::Vec2(-128, -134)) << "down-left";

    // Code 0 is no direction. With true, all eight arrows show and the four marks lie stacked on
    // the player; with false, everything is hidden.
    scene->playerYajirusi(true, 0);
    for (int tag = 2; tag <= 9; ++tag) EXPECT_TRUE(player->getChildByTag(tag)->isVisible()) << tag;
    for (int tag = 10; tag <= 13; ++tag) {
        EXPECT_TRUE(player->getChildByTag(tag)->isVisible());
        EXPECT_EQ(player->getChildByTag(tag)->getPosition(), centre);
    }
    scene->playerYajirusi(false, 0);
    for (int tag = 2; tag <= 13; ++tag) EXPECT_FALSE(player->getChildByTag(tag)->isVisible()) << tag;
}

TEST_F(MapLayerTest, FogMapsScrollByFramesAndWrapPastAScreen) {
    engine::TileMap* fog = engine::TileMap::create("map_hud_63x41.tmx");
    ASSERT_NE(fog, nullptr);
    layer->fogClip->addChild(fog, 2);
    layer->clipMaps[1] = fog;
    fog->setPosition({640.0f, 0});
    // The map moves 0.4 per frame. The time passed in has no part in it: the later calls with 0.0
    // move it just as far.
    layer->update(1.0f);
    EXPECT_FLOAT_EQ(fog->getPositionX(), 640.4f) << "640 itself keeps moving";
    layer->update(1.0f);
    // 640.4 is past 640, so this frame puts the map at -640 and does not move it as well. Going
    // the other way, -640.2 jumps to 640, and the next frame takes it to 639.6.
    EXPECT_EQ(fog->getPosition(), engine::Vec2(-640, 0));
    layer->clipScrollSpeed = -0.4f;
    fog->setPosition({-640.2f, 0});
    layer->update(0.0f);
    EXPECT_EQ(fog->getPosition(), engine::Vec2(640, 0));
    layer->update(0.0f);
    EXPECT_FLOAT_EQ(fog->getPositionX(), 639.6f);
    // The layer's own update would go on moving the map while it is in this slot.
    layer->clipMaps[1] = nullptr;
}

TEST_F(MapLayerTest, TheFloorStateRowsSayWhereTheRunIs) {
    Hud* hud = Hud::getInstance();
    // The place of the run is kept in row 4, the fifth one, so with four rows there is nothing to
    // read and dungeonId must keep its value.
    hud->floorStateRecords.assign(4, Record4{});
    hud->dungeonId = 3;
    applyFloorStateRows(*hud);
    EXPECT_EQ(hud->dungeonId, 3) << "four rows say nothing";

    // The row holds the dungeon, the town and the player's x and y, in that order.
    hud->floorStateRecords.push_back({2, 1, 10, 12});
    hud->pouchToResale = false;
    applyFloorStateRows(*hud);
    EXPECT_EQ(hud->dungeonId, 2);
    EXPECT_EQ(hud->townNumber, 1);
    EXPECT_EQ(hud->savedPlayerPos, TilePos(10, 12));
    EXPECT_FALSE(hud->pouchToResale) << "six rows say nothing of the repair";

    hud->floorStateRecords.push_back({});
    // This is row 6, whose first number says whether the pouch went to resale. Row 5 is there to
    // fill the place before it.
    hud->floorStateRecords.push_back({1, 0, 0, 0});
    applyFloorStateRows(*hud);
    EXPECT_TRUE(hud->pouchToResale);

    // NaN and 3e9 do not fit an int, and converting them is undefined in C++, so the range has to
    // be checked while the number is still a float. The row is refused whole: its good position
    // (5, 5) is not taken either.
    for (float bad : {42.0f, std::numeric_limits<float>::quiet_NaN(), 3e9f, -1.0f}) {
        hud->floorStateRecords[4] = {bad, 0, 5, 5};
        applyFloorStateRows(*hud);
        EXPECT_EQ(hud->dungeonId, 2) << "a damaged row leaves the run where it was: " << bad;
        EXPECT_EQ(hud->savedPlayerPos, TilePos(10, 12));
    }
    // The dungeon number 1 is a usable one, so the refusal tested here comes from the town number
    // -3.
    hud->floorStateRecords[4] = {1, -3, 5, 5};
    applyFloorStateRows(*hud);
    EXPECT_EQ(hud->townNumber, 1) << "no town has a negative number";
}

TEST_F(MapLayerTest, AFinishedFloorIsResumedAnUnfinishedOneRebuilt) {
    Hud* hud = Hud::getInstance();
    // The town saved the run at once; let that save say the run is in dungeon 1.
    ASSERT_GT(hud->floorStateRecords.size(), 4u);
    hud->floorStateRecords[4].x = 1;
    hud->dungeonId = 1;
    hud->floorNumber = -1;
    // Saved whole, as a new floor is: its lists too.
    layer->saveMap0();
    struct Case { int mark; bool resume; };
    // 49 and 50 are the two sides of the limit: a mark below 50 means a finished floor, which is
    // resumed, and 50 or more one that was broken off.
    for (const Case c : {Case{0, true}, Case{49, true}, Case{50, false}, Case{99, false}}) {
        // The Hud outlives each layer made here, and building one changes these fields, so every
        // round sets them again.
        hud->dungeonId = 1;
        hud->tilesetNumber = 1;
        hud->resumeFlag = false;
        hud->bgmNumber = 1;
        hud->userSave(userkeys::kFloorBuildMark, Hud::angou(std::to_string(c.mark)));
        // Old lines must go first, or a REMAKE from an earlier round would be found again.
        engine::clearLogLines();
        MapTile* made = makeLayer();
        EXPECT_EQ(hud->resumeFlag, c.resume) << c.mark;
        // A rebuild starts with no floor's music (70) and so plays the dungeon's.
        EXPECT_EQ(hud->bgmNumber, 1) << c.mark;
        EXPECT_LT(hud->userLoad(userkeys::kFloorBuildMark), 50) << "a finished build clears the mark";
        bool logged = false;
        for (const std::string& line : engine::logLines()) {
            logged = logged || line.find("**************REMAKE") != std::string::npos;
        }
        EXPECT_EQ(logged, !c.resume) << c.mark;
        ASSERT_NE(made->floorMap, nullptr);
        EXPECT_EQ(made->floorMap->getFileName(), "map_63x41_1_1.tmx");
        EXPECT_FALSE(hud->inTown);
        EXPECT_EQ(made->backLayer->getLocalZOrder(), -22);
        EXPECT_EQ(hud->floorMonsters.at(0), made->playerActor);
        made->release();
    }
}

TEST_F(MapLayerTest, ARunSavedInTownRestartsInTownWhateverTheMark) {
    Hud* hud = Hud::getInstance();
    hud->dungeonId = 0;
    // In a dungeon a mark of 77 would force a rebuild. With dungeonId 0 it has no say.
    hud->userSave(userkeys::kFloorBuildMark, Hud::angou("77"));
    hud->resumeFlag = false;
    MapTile* made = makeLayer();
    EXPECT_FALSE(hud->resumeFlag);
    EXPECT_EQ(made->floorMap->getFileName(), "map_town_0.tmx");
    EXPECT_TRUE(hud->inTown);
    made->release();
}

TEST_F(MapLayerTest, TheMembersConvertOnTheFloorMapAndTheMinimap) {
    // Town 0 and the minimap are both read from their files.
    const float h = layer->floorMap->getMapSize().height;
    const float th = layer->floorMap->getTileSize().height;
    // The first flag picks the minimap instead of the floor map, the second asks for an actor's
    // point instead of a plain tile's.
    const PixelPos top = layer->tileCoordDecoord(TilePos(0, 0), false, true);
    // Tile rows count from the top and pixels from the bottom, so row 0 has its centre half a tile
    // below the map's full height. An actor stands 16 pixels higher than that.
    EXPECT_EQ(top.y, h * th - th / 2 + 16);
    const PixelPos onMinimap = layer->tileCoordDecoord(TilePos(0, 0), true, true);
    // The minimap has 41 rows of 10 pixels, so the centre of its top left cell is at x 5 and y 410
    // - 5 = 405.
    EXPECT_EQ(onMinimap, PixelPos(5, 41 * 10 - 5)) << "actors are not raised on the minimap";
    EXPECT_EQ(layer->tileCoordDecoord(onMinimap, true, true), TilePos(0, 0));
    EXPECT_EQ(layer->tileCoordDecoord(top, false, true), TilePos(0, 0));
    EXPECT_TRUE(layer->mapCollisionMax(TilePos(3, 10)));
    EXPECT_FALSE(layer->mapCollisionMax(TilePos(4, 4)));
    // The untyped form takes the direction as a flag and gives the same points.
    EXPECT_EQ(layer->tileCoordDecoord(true, engine::Vec2(0, 0), false, true), top.toVec2());
    EXPECT_EQ(layer->tileCoordDecoord(false, top.toVec2(), false, true), engine::Vec2(0, 0));
    EXPECT_EQ(layer->tileCoordDecoord(true, engine::Vec2(0, 0), true, true), onMinimap.toVec2());
}

TEST_F(MapLayerTest, TheMembersWriteTheirAnswersIntoTheHud) {
    Hud* hud = Hud::getInstance();
    const std::string fixture = std::string(DUNGEON_FIXTURE_DIR) + "/tmx/floor_rules.tmx";
    std::ifstream in(fixture);
    std::stringstream text;
    text << in.rdbuf();
    layer->useFloorMap(engine::TileMap::createWithXML(text.str(), testing_support::assetDir(), "floor_rules.tmx"), -22);
    hud->inTown = false;
    layer->placePlayer(*hud, TilePos(5, 6), 8);

    Enemy* companion = Enemy::createEnemy(7);
    companion->isFriend = true;
    companion->hitPoints = 5;
    // (6, 6) is the cell to the right of the player at (5, 6), which is direction 4 in the call
    // below.
    companion->tilePos = companion->nextTilePos = TilePos(6, 6);
    hud->floorMonsters.pushBack(companion);
    const int index = static_cast<int>(hud->floorMonsters.size()) - 1;
    // -7 is no possible index, so it shows whether the call wrote to the field at all. The
    // companion was added last, hence size - 1.
    hud->talkTargetIndex = -7;
    EXPECT_EQ(layer->collisionMap(layer->playerActor, TilePos(5, 6), 4, true, false, false), 998);
    EXPECT_EQ(hud->talkTargetIndex, index);
    hud->talkTargetIndex = -7;
    EXPECT_EQ(layer->collisionMap(layer->playerActor, TilePos(5, 6), 6, true, false, false), 0);
    EXPECT_EQ(hud->talkTargetIndex, -7) << "left alone without an occupant";

    // The corridor bends down: with auto-turn the dash follows it.
    hud->setSuperDash = 1;
    // Room -1 on the Hud and on the player means that the player is in a corridor.
    hud->currentRoom = -1;
    hud->autoTurnFlip = 0;
    layer->playerActor->roomIndex = -1;
    // False means that the dash goes on; the new direction, 6 for down, is left in autoTurnFlip.
    // With setSuperDash at 0 the same bend ends the dash and no turn is given.
    EXPECT_FALSE(layer->isDashStop(0));
    EXPECT_EQ(hud->autoTurnFlip, 6);
    hud->setSuperDash = 0;
    hud->autoTurnFlip = 0;
    EXPECT_TRUE(layer->isDashStop(6)) << "the argument is not consulted";
    EXPECT_EQ(hud->autoTurnFlip, 0);

    hud->dashStopRequest = true;
    layer->placePlayer(*hud, TilePos(9, 6), 4);  // beside the opening downwards
    EXPECT_TRUE(layer->isDashStop(4));
    // The call uses up the request, so one request cannot stop a later dash too.
    EXPECT_FALSE(hud->dashStopRequest);

    EXPECT_EQ(layer->collisionFloor(TilePos(10, 15)), 252);
    EXPECT_EQ(layer->hudFloor(TilePos(11, 15)), 253);
    layer->hudColorRow = 2;
    EXPECT_EQ(layer->hudFloor(TilePos(12, 15)), 237 - 32);
}

TEST_F(MapLayerTest, TheDumpShowsTheFloorAndTheDriverLoadsAFixtureFloor) {
    const fs::path dir = harness->dataDir();
    const fs::path script = dir / "floor.txt";
    const std::string fixture = std::string(DUNGEON_FIXTURE_DIR) + "/tmx/floor_rules.tmx";
    std::ofstream(script) << "load-floor " << fixture << " 15 7\narrows 1 4\nshot " << (dir / "floor.png").string()
                          << "\n";
    // This dump is taken before the script runs, to show that the later values come from its
    // load-floor command.
    nlohmann::json floor = harness->dump()["floor"];
    EXPECT_EQ(floor["mapFile"], "map_town_0.tmx");
    EXPECT_EQ(floor["dungeonId"], 0);

    // The scripted driver's commands, run in this process.
    std::ifstream in(script);
    engine::Application* app = engine::Application::getInstance();
    ASSERT_NE(app, nullptr);
    // The runner works on the application the harness started, so scene and layer still point at
    // what the script changes.
    app::ScriptRunner runner(*app);
    std::string error;
    ASSERT_EQ(runner.run(in, error), 0) << error;

    floor = harness->dump()["floor"];
    EXPECT_EQ(floor["mapFile"], "floor_rules.tmx");
    EXPECT_EQ(floor["mapSize"], nlohmann::json::array({24, 20}));
    EXPECT_EQ(floor["tileSize"], nlohmann::json::array({80, 80}));
    EXPECT_EQ(floor["player"]["tilePos"], nlohmann::json::array({15, 7}));
    // The map is 20 tiles of 80 pixels high. x is 15 * 80 + 40 = 1240, and y is (20 - 7) * 80 - 40
    // = 1000, plus the 16 an actor is raised.
    EXPECT_EQ(floor["player"]["pixelPos"], nlohmann::json::array({1240, 1016}));
    EXPECT_EQ(floor["actors"][0]["monsterKind"], 0);
    // Tag 5 is the arrow for code 4, the direction given to the script's arrows command.
    EXPECT_EQ(layer->playerActor->getChildByTag(5)->isVisible(), true);

    // The camera puts the player at (320, 812) of the screen.
    engine::Image picture;
    ASSERT_TRUE(engine::Image::loadPNG((dir / "floor.png").string(), picture));
    // The picture is checked for being there and readable. The place on screen is worked out from
    // the nodes' positions, not looked for in its pixels.
    const engine::Vec2 onScreen = layer->sightClip->convertToWorldSpace(layer->playerActor->getPosition());
    EXPECT_EQ(onScreen, engine::Vec2(320, 812));
}

}  // namespace

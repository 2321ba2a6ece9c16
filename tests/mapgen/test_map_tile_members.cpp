/*
 * Drives MapTile and Hud members one by one on a small hand-written map, with no generated floor
 * behind them. The fixture parses the text from solidMapText, hangs the four layers on a fresh
 * MapTile, and the tests then call members and read back gids, cell lists and queues. Hud and
 * Director are process-wide singletons, so both are reset before and after a test; otherwise
 * dungeon fields set by one test would leak into the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "mapgen/FloorLaying.h"
#include "support/Harness.h"

namespace {

// A 12 x 12 floor of solid wall with the layers the members work on.
std::string solidMapText() {
    std::string front, meta;
    // 12 * 12 = 144 values per layer. The comma goes before every value but the first, so the csv
    // has no trailing separator.
    for (int i = 0; i < 144; ++i) {
        if (i) {
            front += ',';
            meta += ',';
        }
        front += "37";
        meta += "256";
    }
    // The size is written as 12 x 12 here, so any csv passed in must hold exactly 144 values.
    auto layer = [](const char* name, const std::string& csv) {
        return std::string("<layer name=\"") + name + "\" width=\"12\" height=\"12\"><data encoding=\"csv\">" +
               csv + "</data></layer>";
    };
    std::string empty = "0";
    for (int i = 1; i < 144; ++i) empty += ",0";
    return "<map orientation=\"orthogonal\" width=\"12\" height=\"12\" tilewidth=\"8\" tileheight=\"8\">"
           "<tileset firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"300\" columns=\"20\">"
           "<image source=\"absent.png\"/></tileset>" +
           layer("FrontLayer", front) + layer("MetaLayer", meta) + layer("BackLayer", empty) +
           layer("OverLayer", empty) + "</map>";
}

class MapTileMembers : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogQuiet(true);
        engine::Director::getInstance().reset();
        // The save folder is made before the Hud reset and dropped last in TearDown, so it exists
        // during both Hud resets.
        saves_ = std::make_unique<testing_support::TempSaveFolder>("members");
        Hud::resetForTests();
        map_ = MapTile::create();
        // A fatal failure in SetUp skips the test body but still runs TearDown, which copes with
        // null members.
        ASSERT_TRUE(map_);
        floor_ = engine::TileMap::createWithXML(solidMapText(), testing_support::assetDir(), "solid.tmx");
        ASSERT_TRUE(floor_);
        map_->floorMap = floor_.get();
        // The names must match those written by solidMapText; floor_ keeps the layers alive while
        // the map uses them.
        map_->frontLayer = floor_->getLayer("FrontLayer");
        map_->metaLayer = floor_->getLayer("MetaLayer");
        map_->backLayer = floor_->getLayer("BackLayer");
        map_->overLayer = floor_->getLayer("OverLayer");
    }
    void TearDown() override {
        // The map goes first because it refers to layers that belong to floor_.
        map_ = nullptr;
        floor_ = nullptr;
        Hud::resetForTests();
        engine::Director::getInstance().reset();
        saves_.reset();
    }
    std::unique_ptr<testing_support::TempSaveFolder> saves_;
    engine::RefPtr<MapTile> map_;
    engine::RefPtr<engine::TileMap> floor_;
};

TEST_F(MapTileMembers, CarvingAndRetilingReachTheFloorMap) {
    // The rect covers x 4 to 6 and y 4 to 5, six cells, hence the six spawn cells below.
    map_->mapTileRemove(engine::Rect(4, 4, 3, 2), false, false);
    EXPECT_EQ(map_->frontLayer->getTileGIDAt(engine::Vec2(5, 5)), 0);
    EXPECT_EQ(map_->metaLayer->getTileGIDAt(engine::Vec2(5, 5)), 0);
    EXPECT_EQ(map_->spawnCells.size(), 6u);
    EXPECT_EQ(map_->floorCells.front(), TilePos(4, 4));
    map_->mapTile8(engine::Rect(4, 4, 3, 2));
    // 14 is the size of the ring round the rect: (3 + 2) * (2 + 2) - 3 * 2.
    EXPECT_EQ(map_->edgeQueue.size(), 14u);
    // (5, 3) lies in that ring, directly above the carved cells.
    map_->mapTileChangeID(TilePos(5, 3), 256, false);
    EXPECT_EQ(map_->frontLayer->getTileGIDAt(engine::Vec2(5, 3)), 20);  // floor below
    map_->mapMetaAdd(251, TilePos(5, 5), engine::Rect(), true);
    EXPECT_EQ(map_->metaLayer->getTileGIDAt(engine::Vec2(5, 5)), 251);
    EXPECT_EQ(map_->metaRecords.back(), (Record4{5, 5, 251, 0}));
    EXPECT_EQ(map_->featureCells.back(), TilePos(5, 5));
    EXPECT_EQ(map_->edgeQueue.size(), 15u);  // laid terrain is queued too
    map_->mapTileCheck(engine::Rect(1, 1, 2, 2));
    // The 2 x 2 rect adds one entry per cell: 15 + 4 = 19.
    EXPECT_EQ(map_->edgeQueue.size(), 19u);
}

TEST_F(MapTileMembers, ParametersFollowTheHudAndSetTheFogSpeed) {
    Hud* hud = Hud::getInstance();
    hud->dungeonId = 1;
    hud->floorNumber = -3;
    EXPECT_EQ(map_->mapValueType(0), 2);
    hud->dungeonId = 70;
    EXPECT_EQ(map_->mapValueType(29), 1);
    // The test doesn't write this field itself; it is read after the calls because they are
    // expected to leave it behind.
    EXPECT_FLOAT_EQ(map_->clipScrollSpeed, -0.3f);
    EXPECT_EQ(map_->mapValueType(25), 3);
}

TEST_F(MapTileMembers, HudDrawsFromItsPools) {
    Hud* hud = Hud::getInstance();
    hud->dungeonId = 1;
    hud->floorNumber = -2;
    hud->inTown = false;
    // Dungeon, floor and town flag are set before the pools are filled, and the draws below rely
    // on the filled pools.
    hud->setFloorItem();
    EXPECT_FALSE(hud->floorItemKinds.empty());
    ASSERT_GE(hud->specialItemKinds.size(), 7u);
    EXPECT_EQ(hud->specialItemKinds[0], 1399);
    // The draw is random, so only membership in the pool can be checked.
    int id = hud->floorItem(false);
    EXPECT_NE(std::find(hud->floorItemKinds.begin(), hud->floorItemKinds.end(), id), hud->floorItemKinds.end());
    int trap = hud->floorTrap();
    EXPECT_TRUE(trap == 1920 || trap == 1906);
    int kind = hud->floorEnemy();
    EXPECT_TRUE(kind == 2 || kind == 3);
    EXPECT_EQ(hud->typeMimic(), 29);
}

TEST_F(MapTileMembers, LayingABuildStampsItemTilesAgain) {
    mapgen::FloorBuild build;
    build.model = mapgen::readFloorModel(*map_, 1);
    int stamped = 0;
    // The hook counts its calls; laying must run it once, neither skipping it nor repeating it.
    build.services.restampItemTiles = [&] { ++stamped; };
    mapgen::layFloorBuild(build, *map_);
    EXPECT_EQ(stamped, 1);
}

}  // namespace

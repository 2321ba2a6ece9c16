// The dump's "play" section: floor items with their tile, hidden and unpaid
// state, explored cells, the rooms, the shop and house, and actors' marks.

#include "hud/Dump.h"
#include "support/SceneStage.h"

namespace {

using PlayDump = testing_support::MapFloorStage;

TEST_F(PlayDump, ShowsWhatThePlayerMetOnTheFloor) {
    MapTile::registerPlayDump();
    hud->shopRoom = kShopRoom;
    hud->shopDoorCell = {26, 8};
    hud->monsterHouseRoom = kHouseRoom;
    ASSERT_TRUE(map->createItem(1000, {11, 7}, true));
    hud->floorItems.at(0)->isShopGoods = true;
    Enemy* sleeper = addMonster(7, {11, 9}, 40);
    map->enemyStatusEffect(sleeper, 17);
    map->enemyStatusEffect(sleeper, 32);
    hud->fixedMapType = 1;  // every sleeper of an entered room wakes
    putPlayer({13, 8});
    map->isRoomInOut({13, 8});
    map->hudMapUpdate({13, 8}, true, 0, 8);

    const nlohmann::json play = dump::dumpState()["play"];
    ASSERT_TRUE(play.is_object());
    const nlohmann::json& item = play["floorItems"][0];
    EXPECT_EQ(item["itemId"], 1000);
    EXPECT_EQ(item["itemTilePos"], nlohmann::json::array({11, 7}));
    EXPECT_EQ(item["isHiddenOnMap"], 0);  // revealed by the room's first entry
    EXPECT_EQ(item["isShopGoods"], true);
    EXPECT_EQ(item["itemTileGid"], hud->floorItems.at(0)->itemTileGid);
    EXPECT_EQ(play["currentRoom"], 0);
    EXPECT_EQ(play["roomStates"][0], nlohmann::json::array({0, 2}));
    EXPECT_EQ(play["exploredFrontCells"].size(), hud->exploredFrontCells.size());
    EXPECT_EQ(play["shop"]["shopRoom"], kShopRoom);
    EXPECT_EQ(play["shop"]["shopDoorCell"], nlohmann::json::array({26, 8}));
    EXPECT_EQ(play["monsterHouseRoom"], kHouseRoom);
    std::vector<int> marks = play["actors"][1]["marks"];
    std::sort(marks.begin(), marks.end());
    EXPECT_EQ(marks, (std::vector<int>{17, 32}));
    EXPECT_EQ(play["actors"][1]["sleepTurns"], -1);
}

}  // namespace

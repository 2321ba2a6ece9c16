// The minimap on the test floor: the first entry of a room, blind steps, the
// wall ahead in a corridor, items and traps, colours, and the overview's line.

#include <functional>
#include <limits>

#include "support/SceneStage.h"
#include "map/Minimap.h"

namespace {

// Replays steps on a ready-made floor and reads back what the minimap then shows. arrive() places
// the player, runs the room check and then the minimap update; shows() and roomState() read the
// result from the map, while hud collects the explored cells. That collection grows from step to
// step, so a test that counts cells clears it or notes its size first. Colour and draw-mode
// choices are set on hud and handed to the map by mapHudload().
class Minimap : public testing_support::MapFloorStage {
protected:
    // Both halves are needed: an unexplored cell already carries its painted tile and is merely
    // invisible, so a GID other than 0 does not prove that the player can see it.
    bool shows(TilePos c) const {
        return map->hudFrontLayer->getTileGIDAt({c.x, c.y}) != 0 && map->hudFrontLayer->isTileVisible({c.x, c.y});
    }
    // The state is the y of the row at the room's own index, stored as a float. It is 0 before the
    // first entry and 2 after it. The row's x is not looked at here.
    int roomState(int room) const { return static_cast<int>(map->roomStates[static_cast<size_t>(room)].y); }
    // Order matters: the in-room flag for hudMapUpdate is read from hud->currentRoom after
    // isRoomInOut has handled the cell, so it describes the new cell and not the one before. The
    // third argument, 1, marks an ordinary step; the start of a floor passes 0.
    void arrive(TilePos cell, int facing) {
        putPlayer(cell);
        map->playerActor->facing = facing;
        map->isRoomInOut(cell);
        map->hudMapUpdate(cell, hud->currentRoom >= 0, 1, facing);
    }
};

TEST_F(Minimap, PaintedCellsStartUnexplored) {
    // The default colour choices both sample tile 237.
    EXPECT_EQ(map->hudFrontLayer->getTileGIDAt({8, 8}), hud->colorSample(hud->setMapRoom));
    EXPECT_EQ(map->hudFrontLayer->getTileGIDAt({16, 8}), hud->colorSample(hud->setMapWay));
    EXPECT_EQ(map->hudFrontLayer->getTileGIDAt({3, 3}), 0);
    EXPECT_FALSE(shows({8, 8}));
    EXPECT_FALSE(shows({16, 8}));
}

TEST_F(Minimap, FirstEntryRevealsTheRoomAndItsBorderOnceOnly) {
    arrive({14, 8}, 8);
    // From the corridor: the room cells (13, 7..9) and the corridor cell (15, 8).
    EXPECT_EQ(hud->exploredFrontCells.size(), 4u);
    // Emptied so that the count below covers just the step into the room.
    hud->exploredFrontCells.clear();
    arrive({13, 8}, 8);
    EXPECT_EQ(roomState(0), 2);
    // Room 0 is 8 x 6 = 48 cells; its border holds the corridor cells (14, 8) and (9, 12).
    for (float y = 6; y <= 11; ++y) {
        for (float x = 6; x <= 13; ++x) EXPECT_TRUE(shows({x, y})) << x << "," << y;
    }
    EXPECT_TRUE(shows({9, 12}));
    // Row 11 is the room's last and row 12 its border; row 13 is one further, so the reveal must
    // stop before it.
    EXPECT_FALSE(shows({9, 13}));
    // Everything but the three room cells already seen from the corridor.
    EXPECT_EQ(hud->exploredFrontCells.size(), 48u + 2u - 3u);
    EXPECT_EQ(map->hudCursor->getPosition(), map->tileCoordDecoord(TilePos(13, 8), true, false).toVec2());

    // A second entry reveals nothing new.
    arrive({14, 8}, 4);
    // The size is noted after the step back out, so cells which that step may add are not blamed
    // on the second entry. Room 0 is already at state 2 by then.
    const size_t before = hud->exploredFrontCells.size();
    arrive({13, 8}, 8);
    EXPECT_EQ(hud->exploredFrontCells.size(), before);
}

// A hand-made floor stores every room's row as (0, 0): each room still keeps its own state.
TEST_F(Minimap, HandMadeFloorRowsAreFoundByTheRoomsPlace) {
    for (TilePos& row : map->roomStates) row = TilePos(0, 0);
    arrive({27, 6}, 2);  // room 1
    EXPECT_EQ(roomState(1), 2);
    // Every row now names room 0 in its x. A lookup by the row's contents would therefore have
    // changed row 0 when room 1 was entered.
    EXPECT_EQ(roomState(0), 0);
    EXPECT_EQ(roomState(3), 0);
    hud->exploredFrontCells.clear();
    arrive({28, 6}, 4);
    EXPECT_TRUE(hud->exploredFrontCells.empty()) << "room 1 revealed itself again";
    arrive({13, 8}, 8);  // room 0
    EXPECT_EQ(roomState(0), 2);
    EXPECT_EQ(roomState(3), 0);
}

TEST_F(Minimap, ABlindPlayerSeesOnlyTheNeighbours) {
    map->playerActor->blindTurns = 3;
    arrive({14, 8}, 8);
    arrive({13, 8}, 8);
    // The state stays 0 where a sighted entry gives 2, so a blind visit does not count as the
    // room's first entry.
    EXPECT_EQ(roomState(0), 0);
    EXPECT_FALSE(shows({6, 6}));
    EXPECT_TRUE(shows({12, 8}));
}

TEST_F(Minimap, TheStartOfAFloorRevealsTheCellItself) {
    putPlayer({20, 8});
    // Called directly because arrive() passes 1 as the third argument. With 0 the player's own
    // cell is revealed too; with 1 just its surroundings are, which is why the first step onto
    // (14, 8) records four cells and not five.
    map->hudMapUpdate({20, 8}, false, 0, 4);
    EXPECT_TRUE(shows({20, 8}));
    EXPECT_TRUE(shows({19, 8}));
    EXPECT_TRUE(shows({21, 8}));
}

TEST_F(Minimap, ACorridorShowsTheWallTwoCellsAhead) {
    // A dead end at (24, 8) with its wall painted on the minimap.
    map->metaLayer->setTileGID(256, {24, 8});
    map->hudFrontLayer->setTileGID(231, {24, 8});
    map->hudFrontLayer->setTileVisible({24, 8}, false);
    // Facing 4 looks towards larger x, so the wall two cells ahead of 22 is at 24. Facing 8 looks
    // the other way, towards 20.
    arrive({22, 8}, 4);
    EXPECT_TRUE(shows({24, 8}));
    // Facing the other way it stays unseen.
    map->hudFrontLayer->setTileVisible({24, 8}, false);
    arrive({22, 8}, 8);
    EXPECT_FALSE(shows({24, 8}));
}

TEST_F(Minimap, DrawModeThreeRevealsTheBackLayerToo) {
    hud->setMapType = 3;
    // Carries the new type over to the map; type 3 selects draw mode 3, the one that includes the
    // back layer.
    map->mapHudload();
    map->hudBackLayer->setTileGID(252, {19, 8});
    map->hudBackLayer->setTileVisible({19, 8}, false);
    arrive({20, 8}, 4);
    EXPECT_TRUE(map->hudBackLayer->isTileVisible({19, 8}));
    // The player faces 4, away from (19, 8), and the cell is still revealed. The count of 1 shows
    // that the other corridor neighbour, (21, 8), added nothing to the back list.
    EXPECT_EQ(hud->exploredBackCells.size(), 1u);
}

TEST_F(Minimap, WalkingPastRevealsHiddenItemsButNotHiddenTraps) {
    map->createItem(1000, {11, 7}, true);
    map->createItem(1900, {11, 9}, true);
    map->createItem(1915, {12, 9}, true);
    // floorItems keeps the order of creation, so index 0 is item 1000, index 1 is 1900 and index 2
    // is 1915. All three lie next to (12, 8), two of them diagonally.
    Item* food = hud->floorItems.at(0);
    const int foodGid = food->itemTileGid;
    arrive({12, 8}, 8);
    EXPECT_EQ(food->isHiddenOnMap, 0);
    // A hidden item of this kind is drawn by its own node. Once revealed it is drawn as a tile on
    // the front layer, so the node has to leave the scene or the item would appear twice.
    EXPECT_EQ(food->getParent(), nullptr);
    EXPECT_EQ(map->frontLayer->getTileGIDAt({11, 7}), foodGid);
    EXPECT_EQ(map->hudItemLayer->getTileGIDAt({11, 7}), minimap::hudTile(foodGid));
    EXPECT_EQ(hud->floorItems.at(1)->isHiddenOnMap, 1);
    EXPECT_EQ(map->frontLayer->getTileGIDAt({11, 9}), 202);
    // 1915 was created hidden just like 1900, yet it is revealed while 1900 keeps its flag and its
    // tile 202. The rule therefore depends on the item and not on the hidden flag alone.
    EXPECT_EQ(hud->floorItems.at(2)->isHiddenOnMap, 0);
    EXPECT_EQ(map->hudItemLayer->getTileGIDAt({12, 9}), minimap::hudTile(hud->floorItems.at(2)->itemTileGid));
}

TEST_F(Minimap, OnlyTheFirstRevealableItemOfACellIsHandled) {
    map->createItem(1900, {11, 7}, true);
    map->createItem(1000, {11, 7}, true);
    map->createItem(1001, {11, 7}, true);
    // The cell is searched in creation order: 1900 is passed over because it cannot be revealed,
    // 1000 is revealed, and the search ends before it reaches 1001.
    map->mapItemHideCheck({11, 7});
    EXPECT_EQ(hud->floorItems.at(0)->isHiddenOnMap, 1);
    EXPECT_EQ(hud->floorItems.at(1)->isHiddenOnMap, 0);
    EXPECT_EQ(hud->floorItems.at(2)->isHiddenOnMap, 1);
}

struct IconCase {
    int gid;
    int icon;
};
constexpr IconCase kIcons[] = {
    {209, 247}, {210, 247}, {211, 241}, {219, 241}, {223, 241}, {224, 241}, {230, 241},
    {222, 253}, {193, 241}, {200, 241}, {212, 246}, {240, 246},
};

TEST(MinimapIcons, FrontTilesToMinimapIcons) {
    for (const IconCase& c : kIcons) EXPECT_EQ(minimap::hudTile(c.gid), c.icon) << c.gid;
    // The function on MapTile must give the same icon as the free one. 222 is a telling choice, as
    // no other tile in the table leads to 253.
    EXPECT_EQ(MapTile::hudTile(222), 253);
}

struct TypeCase {
    int setMapType;
    bool terrain;
    int mode;
    int room;
    int way;
    int row;
};
// Type 0 ignores the chosen colours and uses 209 with row 0. The other types take choice 1 for
// rooms (238), choice 2 for corridors (230) and the requested row 2.
constexpr TypeCase kTypes[] = {
    {0, true, 1, 209, 209, 0},
    {1, false, 2, 238, 230, 2},
    {2, true, 1, 238, 230, 2},
    {3, true, 3, 238, 230, 2},
    {7, false, 2, 238, 230, 2},  // keeps the flags it had
};

TEST(MinimapOptions, MapTypeDecidesTerrainDrawModeAndColours) {
    // Choices 1 and 2 give different tiles, so room and corridor colours passed in the wrong order
    // would fail the test.
    const auto sample = [](int c) { return c == 1 ? 238 : c == 2 ? 230 : 237; };
    minimap::Options before;
    // An unknown type, 7 in the table, must hand these two values back unchanged. Each case starts
    // from the same options, so the order of the rows has no influence.
    before.showsTerrain = false;
    before.drawMode = 2;
    for (const TypeCase& c : kTypes) {
        const minimap::Options o = minimap::optionsFor(before, c.setMapType, 1, 2, 2, sample);
        EXPECT_EQ(o.showsTerrain, c.terrain) << c.setMapType;
        EXPECT_EQ(o.drawMode, c.mode) << c.setMapType;
        EXPECT_EQ(o.roomGid, c.room) << c.setMapType;
        EXPECT_EQ(o.wayGid, c.way) << c.setMapType;
        EXPECT_EQ(o.colorRow, c.row) << c.setMapType;
    }
}

TEST_F(Minimap, RemakePaintsInTheChosenColoursAndLeavesFloodedRoomsWaterAndObjects) {
    hud->setMapType = 2;
    hud->setMapRoom = 1;  // 238
    hud->setMapWay = 2;   // 230
    hud->setMapAlpha = 1;
    map->mapHudload();
    hud->floorStateRecords.assign(5, Record4{});
    hud->floorStateRecords[1].x = 2;  // room 2 is flooded
    map->metaLayer->setTileGID(251, {7, 7});
    map->overLayer->setTileGID(235, {8, 7});
    // The old paint is taken off these three cells first, so a GID of 0 afterwards proves that the
    // repaint skipped them: the first for its water, the second for its object, the third for its
    // flooded room.
    map->hudFrontLayer->removeTileAt({7, 7});
    map->hudFrontLayer->removeTileAt({8, 7});
    map->hudFrontLayer->removeTileAt({6, 20});
    map->mapHudRemake();
    // Colour row 1 lies 16 tiles before the sampled one: 238 becomes 222 here, and 230 becomes 214
    // in the corridor.
    EXPECT_EQ(map->hudFrontLayer->getTileGIDAt({9, 9}), 238 - 16);
    EXPECT_EQ(map->hudFrontLayer->getTileGIDAt({20, 8}), 230 - 16);
    EXPECT_EQ(map->hudFrontLayer->getTileGIDAt({7, 7}), 0);
    EXPECT_EQ(map->hudFrontLayer->getTileGIDAt({8, 7}), 0);
    EXPECT_EQ(map->hudFrontLayer->getTileGIDAt({6, 20}), 0);
    EXPECT_FALSE(shows({9, 9}));  // painting does not reveal
    // Type 0 paints rooms and corridors alike with 209.
    hud->setMapType = 0;
    // setMapAlpha is still 1, but type 0 forces row 0, so 209 is painted without the shift of 16.
    map->mapHudload();
    map->mapHudRemake();
    EXPECT_EQ(map->hudFrontLayer->getTileGIDAt({9, 9}), 209);
    EXPECT_EQ(map->hudFrontLayer->getTileGIDAt({20, 8}), 209);
}

TEST_F(Minimap, OverviewCoversTheFloorAndDrawsTheFacingLine) {
    putPlayer({20, 8});
    map->playerActor->facing = 4;
    Enemy* monster = addMonster(7, {22, 8}, 0);
    // Created hidden so that the item has a node of its own, whose visibility the overview can
    // switch.
    map->createItem(1000, {11, 7}, true);
    hud->dialogValue = 0;
    map->mapView(true, false);
    engine::Node* cover = map->getChildByTag(6);
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->getLocalZOrder(), 1);
    EXPECT_EQ(cover->getOpacity(), 255);
    EXPECT_FALSE(monster->isVisible());
    EXPECT_FALSE(hud->floorItems.at(0)->isVisible());
    EXPECT_TRUE(map->facingLineCells.empty());  // drawn only on request without setMapFlip

    // The overview is already open; the second argument asks for the facing line, and dialogValue
    // becomes 1.
    map->mapView(true, true);
    EXPECT_EQ(hud->dialogValue, 1);
    // From x 21 to the last column before the border (58): 38 cells.
    ASSERT_EQ(map->facingLineCells.size(), 38u);
    EXPECT_EQ(map->hudOverLayer->getTileGIDAt({21, 8}), 45);
    // The line changes its tile after ten cells: x 21 to 30 use 45, and from x 31 on it uses 46.
    EXPECT_EQ(map->hudOverLayer->getTileGIDAt({30, 8}), 45);
    EXPECT_EQ(map->hudOverLayer->getTileGIDAt({31, 8}), 46);
    EXPECT_EQ(map->hudOverLayer->getTileGIDAt({59, 8}), 0);

    map->mapView(false, false);
    EXPECT_EQ(map->getChildByTag(6), nullptr);
    EXPECT_TRUE(monster->isVisible());
    EXPECT_TRUE(map->facingLineCells.empty());
    EXPECT_EQ(map->hudOverLayer->getTileGIDAt({21, 8}), 0);
}

TEST_F(Minimap, DiagonalFacingLineStopsAtTheFirstBorderCell) {
    putPlayer({10, 8});
    map->playerActor->facing = 1;
    // With this option set the line is drawn even though the second argument of mapView is false.
    hud->setMapFlip = 1;
    map->mapView(true, false);
    // (9, 7), (8, 6), (7, 5), (6, 4); (5, 3) is in the border.
    ASSERT_EQ(map->facingLineCells.size(), 4u);
    EXPECT_EQ(map->facingLineCells.back(), TilePos(6, 4));
    // Opening the overview again must replace the recorded cells; appending them would give 8.
    map->mapView(true, false);
    EXPECT_EQ(map->facingLineCells.size(), 4u);
}

}  // namespace

namespace {

TEST_F(Minimap, DamagedRoomRecordsNeitherHangNorMisreadTheFloodedRoom) {
    // At this size adding 1 to a float leaves it unchanged, so a loop that counts up to such a
    // bound would not end. The value does not fit an int either, and NaN fails every ordered
    // comparison.
    const float huge = 1e30f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A flooded-room number that names no room paints every room.
    hud->floorStateRecords.assign(5, Record4{});
    hud->floorStateRecords[1].x = nan;
    map->hudFrontLayer->removeTileAt({9, 9});
    map->rooms.push_back(Record4{huge, 3, 5, 5});
    map->rooms.push_back(Record4{-huge, -huge, huge, huge});
    map->rooms.push_back(Record4{nan, nan, 4, 4});
    map->mapHudRemake();
    EXPECT_EQ(map->hudFrontLayer->getTileGIDAt({9, 9}), map->hudRoomGid);
    // No expectation follows: the test passes this step when the call returns.
    hud->floorStateRecords[1].x = huge;
    map->mapHudRemake();

    // A room state that names no room and a room far larger than the map.
    for (TilePos& row : map->roomStates) row.x = nan;
    putPlayer({14, 8});
    // The room and its oversized rectangle are set directly and hudMapUpdate is called without
    // arrive(), whose room check could replace them.
    hud->currentRoom = 0;
    hud->currentRoomRect = engine::Rect(6, 6, huge, huge);
    map->hudMapUpdate({13, 8}, true, 1, 8);
    EXPECT_TRUE(shows({40, 31}));  // a corridor cell far beyond room 0
    EXPECT_TRUE(shows({50, 30}));  // a cell of room 3
}

TEST(MinimapRoomReveal, TheRoomAndItsBorderAsFarAsTheMapReaches) {
    struct Case {
        Record4 room;
        size_t cells;
        TilePos first, last;
    };
    // The area is the room plus one cell on every side, clipped to the map. The first case spans x
    // 5 to 14 and y 5 to 12, so 10 * 8 cells. The huge one spans x 5 to 61 and y 5 to 39, so 57 *
    // 35.
    const Case cases[] = {
        {{6, 6, 8, 6}, 10 * 8, {5, 5}, {14, 12}},
        {{0, 0, 2, 2}, 3 * 3, {0, 0}, {2, 2}},          // the border at -1 is off the map
        {{60, 38, 5, 5}, 3 * 3, {59, 37}, {61, 39}},    // clipped at the last column and row
        {{6, 6, 1e30f, 1e30f}, 57 * 35, {5, 5}, {61, 39}},
        {{std::numeric_limits<float>::quiet_NaN(), 6, 3, 3}, 0, {}, {}},
    };
    for (const Case& c : cases) {
        const std::vector<TilePos> cells = minimap::roomRevealCells(c.room, 62, 40);
        ASSERT_EQ(cells.size(), c.cells) << c.room.x << "," << c.room.y;
        // The NaN room yields an empty list, and front() or back() on an empty vector is
        // undefined.
        if (cells.empty()) continue;
        EXPECT_EQ(cells.front(), c.first);
        EXPECT_EQ(cells.back(), c.last);
    }
}

}  // namespace

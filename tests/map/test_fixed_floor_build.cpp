// Building a hand-made floor from its markers ("fixed_markers.tmx", drawn in
// its source next to it), and the reload applying again only what the save
// files do not hold: gates by story progress, stairs, monsters, water, wares.

#include <gtest/gtest.h>

#include "support/SceneStage.h"
#include "app/GameGlobals.h"
#include "hud/UserFileKeys.h"

namespace {

const TilePos kGate(12, 10);
const TilePos kStairs(18, 10);
const TilePos kStart(6, 10);

// Gives the tile number at a cell, where 0 is an empty cell. A missing layer gives -1, so it
// cannot pass for an empty one.
int gid(engine::TileLayer* layer, TilePos c) {
    return layer ? layer->getTileGIDAt({c.x, c.y}) : -1;
}

}  // namespace

// Puts the hand-made map on a ready floor stage. build() makes the floor from its markers for the
// first time, and a following mapCheck(true, false) scans them again the way a reload does. The
// hero is entry 0 of floorMonsters and stays there when loadMarkers empties the floor.
class FixedFloorBuild : public testing_support::MapFloorStage {
protected:
    void SetUp() override {
        MapFloorStage::SetUp();
        isStart = true;
    }
    void TearDown() override {
        // Cleared before the base takes the stage down, so that the flag does not outlast the
        // test.
        isStart = false;
        MapFloorStage::TearDown();
    }

    // The floor build has loaded the hand-made map and emptied the floor.
    void loadMarkers(int dungeon, int storyProgress) {
        // Entry 0, the hero, is kept. Each actor leaves its parent before popBack, because
        // afterwards back() is already another one.
        while (hud->floorMonsters.size() > 1) {
            hud->floorMonsters.back()->removeFromParent();
            hud->floorMonsters.popBack();
        }
        for (Item* i : hud->floorItems) i->removeFromParent();
        hud->floorItems.clear();
        hud->dungeonId = dungeon;
        hud->floorNumber = -5;
        hud->tilesetNumber = 1;  // as the floor build sets it from the parameters
        // Stored before the markers are scanned, since this number decides during the scan whether
        // gates open and stairs are laid.
        hud->userSave(userkeys::kStoryProgress, Hud::scrambledText(storyProgress));
        const std::string file = std::string(DUNGEON_FIXTURE_DIR) + "/tmx/fixed_markers.tmx";
        engine::TileMap* floor = engine::TileMap::createWithXML(
            testing_support::readBytes(file), testing_support::assetDir(), "fixed_markers.tmx");
        // ASSERT_NE leaves the function without a value, so this helper has to return void.
        ASSERT_NE(floor, nullptr);
        map->useFloorMap(floor, -22);
        map->useMinimap(*hud);
        map->mapHudload();
    }

    void build(int dungeon, int storyProgress) {
        loadMarkers(dungeon, storyProgress);
        map->mapMakeKotei(1);
    }

    Enemy* actorAt(TilePos cell) const {
        // Starts at 1 to leave out the hero. A cell without an actor gives nullptr, so callers
        // assert the result before they use it.
        for (size_t i = 1; i < hud->floorMonsters.size(); ++i) {
            if (hud->floorMonsters.at(i)->tilePos == cell) return hud->floorMonsters.at(i);
        }
        return nullptr;
    }
};

TEST_F(FixedFloorBuild, TheMarkersBecomeRoomsCorridorsTheStartAndTheFloorType) {
    build(3, 0);
    EXPECT_EQ(hud->fixedMapType, 1);
    ASSERT_EQ(map->rooms.size(), 2u);
    // A room is its left column, top row, width and height: {5, 8, 6, 5} covers columns 5 to 10
    // and rows 8 to 12.
    EXPECT_EQ(map->rooms[0], (Record4{5, 8, 6, 5}));
    EXPECT_EQ(map->rooms[1], (Record4{16, 8, 4, 5}));
    EXPECT_EQ(map->roomStates.size(), 2u);
    // Columns 11 to 15 lie between the two rooms. Column 12 is the gate and no corridor cell,
    // which leaves 4.
    EXPECT_EQ(map->wayCells.size(), 4u) << "each corridor cell listed once";
    for (float x = 5; x < 11; ++x)
        EXPECT_EQ(gid(map->frontLayer, TilePos(x, 10)), 0) << "room carved at " << x;
    for (float x : {11.0f, 13.0f, 15.0f})
        EXPECT_EQ(gid(map->metaLayer, TilePos(x, 10)), 0) << "corridor carved";
    EXPECT_EQ(map->playerActor->tilePos, kStart);
    EXPECT_EQ(map->playerActor->nextTilePos, kStart);
    EXPECT_EQ(map->playerActor->facing, 4);
    EXPECT_FALSE(map->makeLayer->isVisible());
    ASSERT_GE(hud->floorStateRecords.size(), 2u);
    EXPECT_EQ(hud->floorStateRecords[1].x, -1) << "no flooded room";
}

TEST_F(FixedFloorBuild, AGateOpensOnceTheStoryReachesItsKey) {
    build(3, 2);
    EXPECT_NE(gid(map->frontLayer, kGate), 0) << "progress 2: the gate with key 3 stays shut";
    EXPECT_EQ(gid(map->metaLayer, kGate), 256);
    // While the gate is shut its marker stays on the MakeLayer, where the reload has to find it
    // again. Opening the gate empties the cell on all three layers.
    EXPECT_NE(gid(map->makeLayer, kGate), 0);

    // Only the stored progress changes here. The floor is not built again, so the opening below
    // comes from the reload scan alone.
    hud->userSave(userkeys::kStoryProgress, Hud::scrambledText(3));
    map->mapCheck(true, false);
    EXPECT_EQ(gid(map->frontLayer, kGate), 0) << "progress 3: the reload opens it";
    EXPECT_EQ(gid(map->metaLayer, kGate), 0);
    EXPECT_EQ(gid(map->makeLayer, kGate), 0);

    build(3, 3);
    EXPECT_EQ(gid(map->frontLayer, kGate), 0) << "and a new build finds it open";
}

TEST_F(FixedFloorBuild, MonsterMarkersPlaceTheirKindOrTheOneTheyName) {
    build(3, 0);
    Enemy* bare = actorAt(TilePos(7, 11));
    Enemy* named = actorAt(TilePos(8, 11));
    ASSERT_NE(bare, nullptr);
    ASSERT_NE(named, nullptr);
    // The kind is 513 minus the tile number, so 513 - 500 = 13.
    EXPECT_EQ(bare->monsterKind, 13) << "gid 500 without properties";
    EXPECT_EQ(named->monsterKind, 40) << "\"ene\" 40 replaces the kind";
    EXPECT_EQ(bare->facing, 6);
}

TEST_F(FixedFloorBuild, WaterShowsItsSurfaceOnlyWhereXPlusYIsOdd) {
    build(3, 0);
    // Both cells are water on the MetaLayer. 5 + 6 = 11 is odd and gets the surface tile 192,
    // while 6 + 6 = 12 is even and gets none, so the OverLayer alone does not tell where water is.
    EXPECT_EQ(gid(map->metaLayer, TilePos(5, 6)), 251);
    EXPECT_EQ(gid(map->metaLayer, TilePos(6, 6)), 251);
    EXPECT_EQ(gid(map->overLayer, TilePos(5, 6)), 192);
    EXPECT_EQ(gid(map->overLayer, TilePos(6, 6)), 0);
    EXPECT_EQ(map->metaRecords.size(), 2u) << "marker water is recorded for the save";
}

TEST_F(FixedFloorBuild, TheStairsGoOnceTheStoryHasReachedTheDungeon) {
    struct Case {
        int progress;
        bool stairs;
    };
    // The dungeon is 3. Its stairs are laid while progress is below that number, so 2 has them and
    // 3 already does not.
    for (const Case c : {Case{2, true}, Case{3, false}, Case{4, false}}) {
        SCOPED_TRACE(c.progress);
        build(3, c.progress);
        EXPECT_EQ(map->stairsCell, c.stairs ? kStairs : TilePos());
        EXPECT_EQ(gid(map->frontLayer, kStairs) == 222, c.stairs);
        // The marker remains only where stairs were laid, just as a gate's marker remains only
        // while the gate is shut.
        EXPECT_EQ(gid(map->makeLayer, kStairs) != 0, c.stairs);
        map->mapCheck(true, false);
        EXPECT_EQ(map->stairsCell, c.stairs ? kStairs : TilePos()) << "the reload finds the same";
    }
}

TEST_F(FixedFloorBuild, TheSpecialWareIsDearUntilItHasBeenBought) {
    for (int bought : {0, 7}) {
        hud->userSave(userkeys::kSpecialWareBought, Hud::scrambledText(bought));
        build(3, 0);
        ASSERT_EQ(hud->floorItems.size(), 1u);
        const Item* ware = hud->floorItems.at(0);
        EXPECT_TRUE(ware->isShopGoods);
        EXPECT_EQ(ware->identifyState, 0);
        // Compares two yes-or-no answers: a ware not yet bought must cost 200000, and after buying
        // any other price will do.
        EXPECT_EQ(ware->basePrice == 200000, bought == 0) << bought;
    }
}

TEST_F(FixedFloorBuild, AFixedFloorIsSavedAndItsReloadLaysTheSameFloor) {
    build(3, 2);
    const std::vector<TilePos> ways = map->wayCells;
    const size_t actors = hud->floorMonsters.size();
    // Holds the FrontLayer row by row, 24 * 18 = 432 cells. Tiles 37 to 40 are all noted as 37, so
    // one of them in place of another does not count as a difference.
    std::vector<int> front;
    for (float y = 0; y < 18; ++y)
        for (float x = 0; x < 24; ++x) {
            const int g = gid(map->frontLayer, TilePos(x, y));
            front.push_back(g >= 37 && g <= 40 ? 37 : g);
        }
    // Goes back to the raw markers and a floor with only the hero, with progress now 3 instead of
    // 2. What mapLoad leaves on the floor therefore comes from the save or the reload scan, not
    // from the first build.
    loadMarkers(3, 3);
    map->shokika();
    hud->pouch.clear();
    map->mapLoad();
    EXPECT_EQ(map->wayCells, ways);
    EXPECT_EQ(hud->fixedMapType, 1);
    EXPECT_EQ(hud->floorMonsters.size(), actors) << "monsters come from the save, not again from the markers";
    EXPECT_EQ(gid(map->frontLayer, kGate), 0) << "the story moved on: the gate opens on the reload";
    EXPECT_EQ(gid(map->frontLayer, kStairs), 0) << "and the stairs are gone";
    int differ = 0;
    // i moves on in the inner loop's header together with x, so the continue below keeps it in
    // step with front. The two skipped cells change with the story and are checked above.
    size_t i = 0;
    for (float y = 0; y < 18; ++y)
        for (float x = 0; x < 24; ++x, ++i) {
            const TilePos c(x, y);
            if (c == kGate || c == kStairs) continue;
            const int g = gid(map->frontLayer, c);
            if ((g >= 37 && g <= 40 ? 37 : g) != front[i]) ++differ;
        }
    EXPECT_EQ(differ, 0);
}

TEST_F(FixedFloorBuild, AQuestFloorResetsTheHeroAndSavesNothing) {
    // Both values differ from those of a reset hero, so the 1 and 15 below show that the reset
    // took place.
    map->playerActor->unitLevel = 9;
    map->playerActor->hitPoints = 80;
    build(70, 0);
    EXPECT_EQ(map->playerActor->unitLevel, 1);
    EXPECT_EQ(map->playerActor->hitPoints, 15);
    EXPECT_EQ(hud->fixedMapType, 1) << "read again after the reset";
    EXPECT_TRUE(hud->floorStateRecords.empty()) << "the quest keeps no floor records";
    EXPECT_TRUE(hud->saveFileRead("44FkqS1TEoFk47tu3fw6").empty()) << "nor any file";
}

TEST_F(FixedFloorBuild, TheBossFloorOfDungeonFiveHasItsForcedRoomAndSeatsThreeCompanions) {
    for (int i = 0; i < 3; ++i) {
        // All three companions start on the same cell, so their separate seats can only come from
        // the build.
        Enemy* c = addMonster(3 + i, TilePos(1, 1), 0);
        c->isFriend = true;
        c->friendTag = 1 + i;
    }
    hud->dungeonId = 5;
    hud->floorNumber = -31;
    hud->userSave(userkeys::kStoryProgress, Hud::scrambledText(4));
    // The argument false builds the floor anew and true resumes it. Dungeon 5 and floor -31 lead
    // to map_5_31.tmx, with the sign dropped.
    map->mapReMake(false);
    ASSERT_NE(map->floorMap, nullptr);
    EXPECT_EQ(map->floorMap->getFileName(), "map_5_31.tmx");
    EXPECT_EQ(hud->fixedMapType, 3);
    ASSERT_FALSE(map->rooms.empty());
    // Covers columns 21 to 28 and rows 9 to 16. The seats in row 13 lie inside it, while the hero
    // starts below it in row 20.
    EXPECT_EQ(map->rooms.back(), (Record4{21, 9, 8, 8})) << "the boss's room is added to the marker rooms";
    EXPECT_EQ(map->roomStates.back().x, 0) << "it shares room 0's state";
    EXPECT_EQ(static_cast<int>(hud->uiMode), 64) << "the boss event starts when the fade ends";
    EXPECT_EQ(hud->mapRevealLevel, 1) << "the floor is shown whole";
    const TilePos seats[] = {{23, 13}, {24, 13}, {25, 13}};
    for (int i = 0; i < 3; ++i) {
        // The hero is entry 0, so the companions are entries 1 to 3 and have to keep their order
        // through the build.
        const Enemy* c = hud->floorMonsters.at(static_cast<size_t>(1 + i));
        ASSERT_TRUE(c->isFriend);
        EXPECT_EQ(c->tilePos, seats[i]);
        EXPECT_EQ(c->facing, 2);
    }
    EXPECT_EQ(map->playerActor->tilePos, TilePos(24, 20));

    // Resumed, the boss's dais is drawn again.
    map->mapReMake(true);
    for (float x : {23.0f, 24.0f, 25.0f}) EXPECT_EQ(map->backLayer->getTileGIDAt({x, 10}), 63) << x;
    // Resuming has to add the boss's room again, and again as the last entry.
    EXPECT_EQ(map->rooms.back(), (Record4{21, 9, 8, 8}));
    EXPECT_EQ(hud->fixedMapType, 3);
}

TEST_F(FixedFloorBuild, EveryHandMadeFloorOfThePackIsBuiltByTheFloorBuild) {
    struct Floor {
        int dungeon, floorNumber;
        const char* file;
    };
    // Dungeon 70 numbers its floors with positive numbers, the other dungeons with negative ones.
    const Floor floors[] = {
        {1, -5, "map_1_5.tmx"},   {2, -5, "map_2_5.tmx"},   {3, -10, "map_3_10.tmx"},
        {4, -20, "map_4_20.tmx"}, {5, -5, "map_5_5.tmx"},   {5, -20, "map_5_20.tmx"},
        {5, -25, "map_5_25.tmx"}, {5, -30, "map_5_30.tmx"}, {5, -31, "map_5_31.tmx"},
        {70, 1, "map_70_1.tmx"},  {70, 4, "map_70_4.tmx"},  {70, 10, "map_70_10.tmx"},
    };
    hud->userSave(userkeys::kStoryProgress, Hud::scrambledText(0));
    for (const Floor& f : floors) {
        SCOPED_TRACE(f.file);
        hud->dungeonId = f.dungeon;
        hud->floorNumber = f.floorNumber;
        // The twelve floors are built one after another in the same Hud, so a build also has to
        // replace the rooms, stairs and start of the floor before it.
        map->mapReMake(false);
        ASSERT_NE(map->floorMap, nullptr);
        EXPECT_EQ(map->floorMap->getFileName(), f.file);
        EXPECT_NE(hud->fixedMapType, 0);
        EXPECT_FALSE(map->stairsCell.isNone()) << "the story has not reached the dungeon: stairs";
        EXPECT_EQ(map->frontLayer->getTileGIDAt({map->stairsCell.x, map->stairsCell.y}), 222);
        const TilePos at = map->playerActor->tilePos;
        EXPECT_GE(map->roomNumber(at), 0) << "the player starts in a room";
        EXPECT_EQ(map->metaLayer->getTileGIDAt({at.x, at.y}), 0) << "on carved floor";
        // Rooms are carved: no wall picture is left on plain floor (items and
        // stairs show their own tiles there).
        for (const Record4& r : map->rooms) {
            // Counts cells that are open on the MetaLayer but still show a FrontLayer tile from 1
            // to 58. r.z is the width and r.w the height; cells with terrain, where the MetaLayer
            // is not 0, are left out.
            int walls = 0;
            for (float y = r.y; y < r.y + r.w; ++y)
                for (float x = r.x; x < r.x + r.z; ++x)
                    if (map->metaLayer->getTileGIDAt({x, y}) == 0 &&
                        map->frontLayer->getTileGIDAt({x, y}) >= 1 &&
                        map->frontLayer->getTileGIDAt({x, y}) <= 58)
                        ++walls;
            EXPECT_EQ(walls, 0) << "room " << r.x << "," << r.y;
        }
    }
}

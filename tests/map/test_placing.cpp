// Putting items and actors on the test floor: the rolls over many seeds, the
// item limit, the guard-kind rule, what shows where, and the cell searches.

#include <limits>
#include <set>

#include "support/SceneStage.h"

namespace {

// Creates items and actors through the map and inspects the newest entry of hud's lists. Many
// tests repeat this over a run of seeds, because the outcome is random but a given seed makes it
// repeatable. Items pile up in the shared list between rounds, so clearItems() is called wherever
// the item limit or an occupied cell would disturb the next round.
class Placing : public testing_support::MapFloorStage {
protected:
    // New items are appended, so the last entry is the one just created. The list must not be
    // empty, which is why callers first assert that createItem succeeded.
    Item* lastItem() { return hud->floorItems.at(hud->floorItems.size() - 1); }
    Enemy* lastActor() { return hud->floorMonsters.at(hud->floorMonsters.size() - 1); }
    // Detaches items that have a node of their own, since emptying the list alone would leave them
    // in the scene. The tiles that items left on the front layer stay, so a test that needs the
    // cells free must remove those too.
    void clearItems() {
        for (Item* item : hud->floorItems) {
            if (item->getParent()) item->removeFromParent();
        }
        hud->floorItems.clear();
    }
};

struct GoldCase {
    int dungeon;
    int floor;
    int lowest;
    int highest;
};

// Both ends can occur. Dungeons 1 and 2 start at 50 with 200 possible amounts, 3 and 5 at 250 with
// 400; ten full floors of depth add 200 more. Dungeon 5 on floor -25 thus has 400 + 2 * 200 = 800
// amounts, 250 to 1049.
constexpr GoldCase kGoldCases[] = {
    {1, -1, 50, 249},
    {2, -12, 50, 449},
    {3, -1, 250, 649},
    {3, -30, 250, 1249},
    {5, -25, 250, 1049},
};

TEST_F(Placing, GoldAmountsStayInTheirRangeAndReachBothEndsOverManySeeds) {
    for (const GoldCase& c : kGoldCases) {
        hud->dungeonId = c.dungeon;
        hud->floorNumber = c.floor;
        int lowest = 1 << 30;
        int highest = 0;
        for (unsigned seed = 1; seed <= 600; ++seed) {
            platform::seedRandom(seed);
            ASSERT_TRUE(map->createItem(2300, {8, 8}, false));
            const int amount = lastItem()->plusValue;
            lowest = std::min(lowest, amount);
            highest = std::max(highest, amount);
            // Without this the 600 rounds would run into the limit of 201 items and createItem
            // would fail.
            clearItems();
        }
        EXPECT_GE(lowest, c.lowest) << c.dungeon << " " << c.floor;
        EXPECT_LE(highest, c.highest) << c.dungeon << " " << c.floor;
        // The extremes must come within a twentieth of each end. For 50 to 249 the span is 199 and
        // the margin 9, so the lowest must be under 59 and the highest over 240.
        const int span = c.highest - c.lowest;
        EXPECT_LT(lowest, c.lowest + span / 20) << c.dungeon << " " << c.floor;
        EXPECT_GT(highest, c.highest - span / 20) << c.dungeon << " " << c.floor;
    }
}

TEST_F(Placing, TheItemAfterTheLimitIsRefusedAndShowsNothing) {
    // The room has 8 x 6 = 48 cells, so item 48 is back at (6, 6). Items may share a cell here; it
    // is the number of items that ends the series.
    for (int i = 0; i < 201; ++i) {
        ASSERT_TRUE(map->createItem(1000, {static_cast<float>(6 + i % 8), static_cast<float>(6 + (i / 8) % 6)}, true))
            << "item " << i;
    }
    EXPECT_EQ(hud->floorItems.size(), 201u);
    // Counted before the refused call. An item can show as a node under sightClip or as a tile on
    // the front layer, so both places are checked afterwards.
    const size_t sightChildren = map->sightClip->getChildrenCount();
    EXPECT_FALSE(map->createItem(1000, {30, 8}, false));
    EXPECT_EQ(hud->floorItems.size(), 201u);
    EXPECT_EQ(map->sightClip->getChildrenCount(), sightChildren);
    EXPECT_EQ(map->frontLayer->getTileGIDAt({30, 8}), 0);
}

TEST_F(Placing, NoCellMeansNothingIsCreated) {
    // An x of 0 means that there is no cell, even with a usable y. This is what a failed cell
    // search hands on.
    EXPECT_FALSE(map->createItem(1000, {0, 8}, false));
    EXPECT_FALSE(map->createEnemy(7, {0, 8}));
    EXPECT_TRUE(hud->floorItems.empty());
    EXPECT_EQ(hud->floorMonsters.size(), 1u);
}

TEST_F(Placing, GuardsComeAsHostileKeepersWhileTheGuardKindIsMarked) {
    int carried = 0;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        platform::seedRandom(seed);
        // The mark is read while the actor is created, so it is set before the call and cleared
        // again before the second guard.
        hud->markedMonsterKind = 8;
        ASSERT_TRUE(map->createEnemy(8, {27, 8}));
        Enemy* keeper = lastActor();
        // Kind 8 was asked for, but under the mark the actor becomes kind 1, with two actions per
        // turn and without item 1224. With the mark at 0 the kind stays 8.
        EXPECT_EQ(keeper->monsterKind, 1);
        EXPECT_EQ(keeper->aiMode, AiMode::Plain);
        EXPECT_EQ(keeper->speedState, SpeedState::Fast);
        EXPECT_EQ(keeper->actionsPerTurn, 2);
        EXPECT_NE(keeper->heldItem, 1224);
        hud->markedMonsterKind = 0;
        ASSERT_TRUE(map->createEnemy(8, {28, 8}));
        EXPECT_EQ(lastActor()->monsterKind, 8);
        if (lastActor()->heldItem == 1224) ++carried;
    }
    // One guard in twenty carries the bag.
    EXPECT_GT(carried, 2);
    // About 10 of the 200 guards are expected to carry it; the bounds are wide because the count
    // is random.
    EXPECT_LT(carried, 25);
}

TEST_F(Placing, NewActorsSleepHalfTheTimeExceptOnColumnOneOrWhenResistant) {
    int asleep = 0;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        platform::seedRandom(seed);
        ASSERT_TRUE(map->createEnemy(7, {8, 8}));
        Enemy* unit = lastActor();
        // Actors from earlier rounds still stand on (8, 8), so createEnemy itself does not refuse
        // an occupied cell. Choosing a free one is the work of the searches.
        EXPECT_EQ(unit->tilePos, TilePos(8, 8));
        EXPECT_EQ(unit->nextTilePos, TilePos(8, 8));
        EXPECT_EQ(unit->roomIndex, 0);
        // One turn back, so the newcomer is not recorded as having acted in the current turn.
        EXPECT_EQ(unit->lastActTurn, hud->turnCounter - 1);
        if (unit->sleepTurns != 0) {
            ++asleep;
            EXPECT_GE(unit->sleepTurns, 3);
            EXPECT_LE(unit->sleepTurns, 102);
            EXPECT_EQ(unit->animTick, 99);
        }
        // Column 1 belongs to no room, hence the room index of -1, and actors placed there start
        // awake under any seed.
        ASSERT_TRUE(map->createEnemy(7, {1, 8}));
        EXPECT_EQ(lastActor()->sleepTurns, 0);
        EXPECT_EQ(lastActor()->roomIndex, -1);
    }
    // Half of 300 is 150, and the bounds leave about 40 on either side.
    EXPECT_GT(asleep, 110);
    EXPECT_LT(asleep, 190);

    // Looks for the first kind with a resistance rank above 0 instead of naming one, so the test
    // does not depend on a particular row of the unit data.
    int resistant = -1;
    for (int kind = 1; kind <= 46 && resistant < 0; ++kind) {
        if (Enemy::retValue(kind, UnitAttribute::ResistRank) > 0) resistant = kind;
    }
    // Stops here if no kind qualifies; otherwise the loop below would create actors of kind -1.
    ASSERT_GT(resistant, 0);
    // At even odds of sleeping, 50 waking actors in a row would be practically impossible, so the
    // resistance must be the cause.
    for (unsigned seed = 1; seed <= 50; ++seed) {
        platform::seedRandom(seed);
        ASSERT_TRUE(map->createEnemy(resistant, {8, 8}));
        EXPECT_EQ(lastActor()->sleepTurns, 0);
    }
}

TEST_F(Placing, MimicsOnlyOnDeepFloorsAndNeverWhileTheirKindIsMarked) {
    int mimics = 0;
    hud->dungeonId = 3;
    // Floors are counted downwards as negative numbers. -10 is the first floor of dungeon 3 with
    // mimics, and -9 below is one too shallow.
    hud->floorNumber = -10;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        platform::seedRandom(seed);
        ASSERT_TRUE(map->createItem(1000, {8, 8}, false));
        if (lastItem()->mimicState == RevealState::Hidden) ++mimics;
        clearItems();
    }
    EXPECT_GT(mimics, 15);
    EXPECT_LT(mimics, 70);

    hud->markedMonsterKind = 29;
    for (unsigned seed = 1; seed <= 100; ++seed) {
        platform::seedRandom(seed);
        ASSERT_TRUE(map->createItem(1000, {8, 8}, false));
        EXPECT_EQ(lastItem()->mimicState, RevealState::None);
        clearItems();
    }
    // Cleared so that the shallow floor is the sole reason for the missing mimics in the last
    // loop.
    hud->markedMonsterKind = 0;
    hud->floorNumber = -9;
    for (unsigned seed = 1; seed <= 100; ++seed) {
        platform::seedRandom(seed);
        ASSERT_TRUE(map->createItem(1000, {8, 8}, false));
        EXPECT_EQ(lastItem()->mimicState, RevealState::None);
        clearItems();
    }
}

TEST_F(Placing, HiddenItemsShowOnlyInTheLightAndHiddenTrapsNowhere) {
    ASSERT_TRUE(map->createItem(1000, {7, 7}, true));
    Item* food = lastItem();
    EXPECT_EQ(food->getParent(), map->sightClip);
    EXPECT_EQ(food->getLocalZOrder(), -10);
    EXPECT_FLOAT_EQ(food->getScale(), 2.5f);
    // The front layer shows 193 instead of the item's own tile, while the item itself is a node
    // inside sightClip.
    EXPECT_EQ(map->frontLayer->getTileGIDAt({7, 7}), 193);
    EXPECT_EQ(food->isHiddenOnMap, 1);

    ASSERT_TRUE(map->createItem(1900, {8, 7}, true));
    EXPECT_EQ(lastItem()->getParent(), nullptr);
    EXPECT_EQ(map->frontLayer->getTileGIDAt({8, 7}), 202);

    ASSERT_TRUE(map->createItem(1001, {9, 7}, false));
    EXPECT_EQ(lastItem()->getParent(), nullptr);
    EXPECT_EQ(map->frontLayer->getTileGIDAt({9, 7}), lastItem()->itemTileGid);
    EXPECT_EQ(lastItem()->isHiddenOnMap, 0);

    ASSERT_TRUE(map->createItem(1915, {10, 7}, false));
    EXPECT_EQ(map->frontLayer->getTileGIDAt({10, 7}), lastItem()->itemTileGid);
    // The flag stays set although the item's tile shows and it was not created hidden, so the flag
    // cannot be used to tell what the front layer displays.
    EXPECT_EQ(lastItem()->isHiddenOnMap, 1);
}

TEST_F(Placing, DungeonOneMakesEveryNewItemKnownAndUncursed) {
    hud->dungeonId = 1;
    for (unsigned seed = 1; seed <= 50; ++seed) {
        platform::seedRandom(seed);
        ASSERT_TRUE(map->createItem(1500, {8, 8}, false));
        EXPECT_EQ(lastItem()->identifyState, IdentifyState::Known);
        EXPECT_EQ(lastItem()->curseState, RevealState::None);
        EXPECT_GE(lastItem()->plusValue, 0);
        clearItems();
    }
    hud->dungeonId = 2;
    ASSERT_TRUE(map->createItem(1500, {8, 8}, false));
    EXPECT_EQ(lastItem()->identifyState, IdentifyState::Unidentified);
}

TEST_F(Placing, DamagedRowsOfTheIdentificationTableNameNoKind) {
    // The x of a row is an item number. The damaged rows stand before 1201, so the lookup has to
    // get past them to find it. 1202 has no row and counts as known.
    hud->identifyTable = {{std::numeric_limits<float>::quiet_NaN(), 0, 5, 0}, {1e30f, 0, 5, 0}, {1201, 0, 5, 0}};
    ASSERT_TRUE(map->createItem(1201, {8, 8}, false));
    EXPECT_EQ(lastItem()->identifyState, IdentifyState::Unidentified);
    ASSERT_TRUE(map->createItem(1202, {9, 8}, false));
    EXPECT_EQ(lastItem()->identifyState, IdentifyState::Known);
}

TEST_F(Placing, ActorSearchSkipsTheShopCellsAndTakenCellsAndGivesUpWhenBoxedIn) {
    putPlayer({20, 8});  // the corridor: only (19, 8) and (21, 8) are open nearby, then 18 and 22
    hud->shopDoorCell = {21, 8};
    // Collects the distinct answers; a single entry after 100 seeds shows that the random start of
    // the search does not affect which cells are allowed.
    std::set<std::pair<float, float>> found;
    for (unsigned seed = 1; seed <= 100; ++seed) {
        platform::seedRandom(seed);
        const TilePos cell = map->pointPutEnemy({20, 8}, nullptr);
        found.insert({cell.x, cell.y});
    }
    // The player holds the centre and the door is refused: the west neighbour is the only near cell.
    EXPECT_EQ(found, (std::set<std::pair<float, float>>{{19, 8}}));

    addMonster(7, {19, 8}, 0);
    // With the west neighbour taken as well, the search moves on to the cells two steps away. 18
    // is now the keeper's post, which leaves 22.
    hud->shopKeeperCell = {18, 8};
    found.clear();
    for (unsigned seed = 1; seed <= 100; ++seed) {
        platform::seedRandom(seed);
        const TilePos cell = map->pointPutEnemy({20, 8}, nullptr);
        found.insert({cell.x, cell.y});
    }
    EXPECT_EQ(found, (std::set<std::pair<float, float>>{{22, 8}}));

    addMonster(7, {22, 8}, 0);
    EXPECT_TRUE(map->pointPutEnemy({20, 8}, nullptr).isNone());
}

TEST_F(Placing, ItemSearchTakesARiverOnlyWhenNoDryCellIsFree) {
    // A corridor cell with a river on its east side; the rest is wall.
    map->metaLayer->setTileGID(255, {21, 8});
    ASSERT_TRUE(map->createItem(1000, {20, 8}, false));
    // Fills the dry corridor cells within reach and leaves out the river at 21. 17 is three steps
    // away and out of reach: further down it is left free and the search still finds nothing.
    for (float x : {17.0f, 18.0f, 19.0f, 22.0f}) map->createItem(1000, {x, 8}, false);
    // Dry cells all hold items: the river is taken with riverOk, never without.
    EXPECT_EQ(map->pointPut({20, 8}, true, false, false), TilePos(21, 8));
    // The last flag also permits the river, even with the second one off.
    EXPECT_EQ(map->pointPut({20, 8}, false, false, true), TilePos(21, 8));
    EXPECT_TRUE(map->pointPut({20, 8}, false, false, false).isNone());
    clearItems();
    // clearItems() leaves the tiles on the front layer, and a cell showing one is still turned
    // down.
    map->frontLayer->removeTileAt({20, 8});
    for (float x : {17.0f, 18.0f, 19.0f, 20.0f, 22.0f}) map->frontLayer->removeTileAt({x, 8});
    // The river is allowed, but the dry centre is free again and wins.
    EXPECT_EQ(map->pointPut({20, 8}, true, false, false), TilePos(20, 8));

    map->metaLayer->setTileGID(254, {21, 8});
    for (float x : {18.0f, 19.0f, 20.0f, 22.0f}) map->createItem(1000, {x, 8}, false);
    EXPECT_TRUE(map->pointPut({20, 8}, true, false, true).isNone());  // a fall never
}

TEST_F(Placing, StoneFanTestsTheCellAndIgnoresOtherDirections) {
    // Direction 0 and, below, position 9 lie outside the fan of directions 1 to 8 and positions 0
    // to 8. The offset is then zero and the start cell comes back.
    EXPECT_EQ(map->pointStone({10, 8}, 0, 3), TilePos(10, 8));
    EXPECT_EQ(map->pointStone({10, 8}, 5, 9), TilePos(10, 8));
    // Position 2 of direction 4 has the offset (2, 0), so (10, 8) leads to (12, 8). Once an item
    // lies there the same call finds no cell.
    EXPECT_EQ(map->pointStone({10, 8}, 4, 2), TilePos(12, 8));
    EXPECT_TRUE(map->pointStone({10, 8}, 2, 6).isNone());  // (10, 5) is wall
    map->createItem(1000, {12, 8}, false);
    EXPECT_TRUE(map->pointStone({10, 8}, 4, 2).isNone());
}

TEST_F(Placing, RandomSpawnWithOneCellReturnsItUnlessARuleRefusesIt) {
    putPlayer({10, 8});
    // With a single entry the random start cannot matter, so each call tests one rule.
    map->spawnCells = {{50, 30}};
    EXPECT_EQ(map->pointRandom(false, false, false), TilePos(50, 30));
    EXPECT_EQ(map->pointRandom(true, false, false), TilePos(50, 30));
    // Two cells from the player, where the rule asks for at least six unless the second flag
    // allows less.
    map->spawnCells = {{12, 8}};
    EXPECT_TRUE(map->pointRandom(false, false, false).isNone());  // too near the player
    EXPECT_EQ(map->pointRandom(false, true, false), TilePos(12, 8));
    // The start position is kept in scene coordinates, hence the conversion. The start cell is
    // refused even when cells near the player are allowed.
    hud->playerStartPos = map->tileCoordDecoord(TilePos(12, 8), false, false);
    EXPECT_TRUE(map->pointRandom(false, true, false).isNone());
    map->spawnCells.clear();
    EXPECT_TRUE(map->pointRandom(false, true, false).isNone());
}

TEST_F(Placing, RandomSpawnTriesEveryCellOnceStartingAfterTheRandomOne) {
    putPlayer({10, 8});
    map->spawnCells = {{50, 30}, {51, 30}, {52, 30}};
    std::set<float> seen;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        platform::seedRandom(seed);
        seen.insert(map->pointRandom(false, false, false).x);
    }
    EXPECT_EQ(seen.size(), 3u);
    // Two of the three cells are now taken. Wherever the scan starts, it has to go on to (50, 30)
    // instead of giving up after the first refusal.
    addMonster(7, {51, 30}, 0);
    addMonster(7, {52, 30}, 0);
    for (unsigned seed = 1; seed <= 20; ++seed) {
        platform::seedRandom(seed);
        EXPECT_EQ(map->pointRandom(false, false, false), TilePos(50, 30));
    }
}

}  // namespace

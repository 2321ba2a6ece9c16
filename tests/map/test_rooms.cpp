// Rooms on the test floor: which room a cell is in, walking in and out,
// sleepers waking, the monster house's alarm, the shop and the theft.

#include "support/SceneStage.h"
#include "map/RoomRules.h"

namespace {

// Walks the player over the test floor cell by cell and checks what isRoomInOut changes in the
// shared hud: current room, sleep counters, music, messages and shop state. walk moves the actor,
// then asks the map; the result is 0 outside a room, 1 for staying in one, 2 for entering one and
// 3 for leaving a shop that still trades. A step is judged against hud->currentRoom, so the
// walking tests start with a step outside or set that field themselves. Messages and audio calls
// pile up, so a test with several acts clears them in between.
class Rooms : public testing_support::MapFloorStage {
protected:
    void SetUp() override {
        MapFloorStage::SetUp();
        hud->currentRoom = -1;
        // The way out of the shop builds its music name from this number: 3 gives
        // bgm_dungeon_3.mp3.
        hud->bgmNumber = 3;
        hud->floorStateRecords.assign(7, Record4{});
        // y holds the shop's room; a theft must turn it to -2 along with hud->shopRoom.
        hud->floorStateRecords[1] = {-1, kShopRoom, 0, 0};
        ASSERT_NE(hud->goldLabel, nullptr);
        hud->goldLabel->setVisible(false);
    }

    // The player walks onto each cell in turn; the last result.
    int walk(std::initializer_list<TilePos> cells) {
        // No step is expected to give -1, so an empty list cannot pass for a result.
        int result = -1;
        for (TilePos c : cells) {
            putPlayer(c);
            result = map->isRoomInOut(c);
        }
        return result;
    }

    // Callers pass 1: entry 0 is the actor kept when a test clears the list, and added monsters
    // follow it.
    int awake(int from) const {
        int n = 0;
        for (size_t i = static_cast<size_t>(from); i < hud->floorMonsters.size(); ++i) {
            if (hud->floorMonsters.at(i)->sleepTurns == -1) ++n;
        }
        return n;
    }

    // Puts the keeper on the door cell (26, 8), not on its own cell (27, 8), so an entry right
    // after this finds it at the door.
    void openShop() {
        hud->shopRoom = kShopRoom;
        hud->shopDoorCell = {26, 8};
        hud->shopKeeperCell = {27, 8};
        keeper = addMonster(1, {26, 8}, 0);
        keeper->aiMode = AiMode::Shopkeeper;
    }

    // Null until openShop; afterwards the same actor as in hud->floorMonsters, so moving it here
    // moves the one the map sees.
    Enemy* keeper = nullptr;
};

struct CellCase {
    TilePos cell;
    int room;
};

// Sets last cells beside the ones just beyond. Room 0 starts at (6, 6), 8 wide and 6 high, so it
// ends at (13, 11), as 6 + 8 - 1 = 13 and 6 + 6 - 1 = 11; (14, 8) and (13, 12) are outside.
constexpr CellCase kCells[] = {
    {{6, 6}, 0},   {{13, 11}, 0}, {{14, 8}, -1}, {{13, 12}, -1}, {{5, 6}, -1},
    {{33, 5}, 1},  {{34, 5}, -1}, {{14, 27}, 2}, {{15, 27}, -1}, {{58, 36}, 3},
};

TEST_F(Rooms, ACellBelongsToTheLowestRoomHoldingItUpToItsLastColumnAndRow) {
    for (const CellCase& c : kCells) {
        EXPECT_EQ(map->roomNumber(c.cell), c.room) << c.cell.x << "," << c.cell.y;
        EXPECT_EQ(map->isRoomHantei(c.cell), c.room);
    }
    // An empty slot holds nothing; overlapping rooms give the lower index.
    std::vector<Record4> slots = {{0, 0, 0, 0}, {6, 6, 8, 6}, {6, 6, 2, 2}};
    EXPECT_EQ(roomrules::roomAt(slots, {6, 6}), 1);
    EXPECT_EQ(roomrules::roomAt(slots, {0, 0}), -1);
}

TEST_F(Rooms, EnteringWakesHalfTheSleepersStayingWakesNoneLeavingRollsAgain) {
    int wokenOnEntry = 0;
    int total = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        // Fixed seeds make the rolls repeatable, so the bounds at the end do not fail by chance.
        platform::seedRandom(seed);
        while (hud->floorMonsters.size() > 1) hud->floorMonsters.erase(hud->floorMonsters.size() - 1);
        hud->currentRoom = -1;
        for (int i = 0; i < 6; ++i) addMonster(7, {static_cast<float>(7 + i), 10}, 50);
        // Lands at index 7, after the kept actor and the six sleepers.
        addMonster(7, {12, 6}, 9999);  // struck awake only
        EXPECT_EQ(walk({{15, 8}}), 0);
        EXPECT_EQ(walk({{13, 8}}), 2);
        EXPECT_TRUE(hud->roomLeaveCell.isNone());
        EXPECT_EQ(hud->currentRoomRect.size.width, 8);
        // Staying must leave this count equal; leaving rolls again and can only raise it.
        const int afterEntry = awake(1);
        wokenOnEntry += afterEntry;
        total += 6;
        EXPECT_EQ(walk({{12, 8}}), 1);
        EXPECT_EQ(awake(1), afterEntry);
        EXPECT_EQ(walk({{14, 8}}), 0);
        EXPECT_EQ(hud->roomLeaveCell, TilePos(14, 8));
        EXPECT_GE(awake(1), afterEntry);
        EXPECT_EQ(hud->floorMonsters.at(7)->sleepTurns, 9999);
        EXPECT_EQ(hud->currentRoomRect.size.width, 0);
    }
    // 40 rounds of 6 make 240 sleepers, so 73 to 167 of them must have woken on entry.
    EXPECT_GT(wokenOnEntry, total * 3 / 10);
    EXPECT_LT(wokenOnEntry, total * 7 / 10);
}

// Fixed-map type 1 alone would wake the sleeper, so the unchanged 50 comes from the ability flag
// and not from a lucky roll.
TEST_F(Rooms, TheQuietAccessoryLetsSleepersLieExceptInTheMonsterHouse) {
    hud->abilityFlags[roomrules::abilityFlagIndex(1703)] = true;
    hud->fixedMapType = 1;
    addMonster(7, {8, 10}, 50);
    walk({{15, 8}, {13, 8}});
    EXPECT_EQ(hud->floorMonsters.at(1)->sleepTurns, 50);
}

struct HouseCase {
    const char* name;
    int sleepers;
    bool alarmMusic;
    const char* text;
};

constexpr HouseCase kHouses[] = {
    {"four sleepers sound the alarm", 4, true, "text_178"},
    {"three sleepers only wake", 3, false, "text_189"},
};

// Entry turns monsterHouseRoom from the room's index to -2, which marks the house as spent. Both
// cases wake everyone, but only the alarm sets the music number to 99.
TEST_F(Rooms, MonsterHouseWakesEverySleeperOnceAndAlarmsOnlyWithMoreThanThree) {
    for (const HouseCase& c : kHouses) {
        while (hud->floorMonsters.size() > 1) hud->floorMonsters.erase(hud->floorMonsters.size() - 1);
        hud->messageHistory.clear();
        hud->messageQueue.clear();
        engine::AudioEngine::getInstance().clearCalls();
        hud->monsterHouseRoom = kHouseRoom;
        hud->bgmNumber = 3;
        hud->currentRoom = -1;
        for (int i = 0; i < c.sleepers; ++i) addMonster(7, {static_cast<float>(6 + i), 24}, i == 0 ? 9998 : 40);
        EXPECT_EQ(walk({{9, 19}, {9, 20}}), 2) << c.name;
        EXPECT_EQ(awake(1), c.sleepers) << c.name;
        EXPECT_EQ(hud->monsterHouseRoom, -2) << c.name;
        EXPECT_TRUE(said(c.text)) << c.name;
        EXPECT_EQ(played("music bgm_monster_1.mp3"), c.alarmMusic) << c.name;
        EXPECT_EQ(hud->bgmNumber, c.alarmMusic ? 99 : 3) << c.name;
        // Never a second time.
        hud->messageHistory.clear();
        hud->messageQueue.clear();
        engine::AudioEngine::getInstance().clearCalls();
        // (9, 19) is outside the house, so this is a real second entry and not a stay.
        walk({{9, 19}, {9, 20}});
        EXPECT_FALSE(said(c.text)) << c.name;
        EXPECT_FALSE(played("bgm_monster_1")) << c.name;
    }
}

// Setting currentRoom by hand makes the step out a leave with no entry before it. All five wake,
// yet the house keeps its index and stays silent, though five would sound the alarm on entry.
TEST_F(Rooms, LeavingTheHouseBeforeEnteringItNeverAlarms) {
    hud->monsterHouseRoom = kHouseRoom;
    hud->currentRoom = kHouseRoom;  // put there by other means
    for (int i = 0; i < 5; ++i) addMonster(7, {static_cast<float>(6 + i), 24}, 40);
    EXPECT_EQ(walk({{9, 19}}), 0);
    EXPECT_EQ(awake(1), 5);
    EXPECT_EQ(hud->monsterHouseRoom, kHouseRoom);
    EXPECT_FALSE(said("text_178"));
}

// Each round has one cause alone: dungeon 70 without a fixed-map type, then dungeon 2 with type 3.
// Ordinary rolls at one in two would wake all six only once in 64 rounds.
TEST_F(Rooms, QuestDungeonAndFixedFloorsWakeEverySleeper) {
    for (int setting = 0; setting < 2; ++setting) {
        while (hud->floorMonsters.size() > 1) hud->floorMonsters.erase(hud->floorMonsters.size() - 1);
        hud->currentRoom = -1;
        hud->dungeonId = setting == 0 ? 70 : 2;
        hud->fixedMapType = setting == 0 ? 0 : 3;
        for (int i = 0; i < 6; ++i) addMonster(7, {static_cast<float>(7 + i), 10}, 50);
        walk({{15, 8}, {13, 8}});
        EXPECT_EQ(awake(1), 6) << setting;
    }
}

TEST_F(Rooms, EnteringTheShopPlaysItsMusicAndTheKeeperAtTheDoorGreets) {
    openShop();
    EXPECT_EQ(walk({{24, 8}, {26, 7}}), 2);
    EXPECT_TRUE(played("music bgm_shop.mp3 loop"));
    EXPECT_TRUE(said("text_82"));
    EXPECT_TRUE(hud->goldLabel->isVisible());

    // Away from the door: music and gold line, no greeting.
    hud->messageHistory.clear();
    engine::AudioEngine::getInstance().clearCalls();
    keeper->tilePos = {29, 8};
    // With nothing owed the step out is no theft, so the shop is still there to enter.
    hud->unpaidTotal = 0;
    walk({{25, 8}, {26, 8}});
    EXPECT_TRUE(played("music bgm_shop.mp3"));
    EXPECT_FALSE(said("text_82"));

    // Put back after the whole floor became one room: no music.
    engine::AudioEngine::getInstance().clearCalls();
    walk({{25, 8}});
    hud->currentRoom = roomrules::kWholeFloorRoom;
    walk({{26, 8}});
    EXPECT_FALSE(played("bgm_shop"));
}

// Leaving paid up returns 3 just as a theft does. The difference is in the state: shopRoom keeps
// its index and no guard joins the two actors.
TEST_F(Rooms, LeavingTheShopPaidUpGivesTheDungeonMusicBackAndAFarewell) {
    openShop();
    walk({{24, 8}, {26, 8}});
    keeper->tilePos = {26, 8};
    hud->messageHistory.clear();
    engine::AudioEngine::getInstance().clearCalls();
    putPlayer({25, 8});
    EXPECT_EQ(map->isRoomInOut({25, 8}), 3);
    EXPECT_TRUE(played("music bgm_dungeon_3.mp3"));
    EXPECT_TRUE(said("text_84"));
    EXPECT_FALSE(hud->goldLabel->isVisible());
    EXPECT_EQ(hud->shopRoom, kShopRoom);
    EXPECT_EQ(hud->floorMonsters.size(), 2u);

    // With the house woken its music comes back instead.
    hud->monsterHouseRoom = -2;
    walk({{26, 8}});
    engine::AudioEngine::getInstance().clearCalls();
    walk({{25, 8}});
    EXPECT_TRUE(played("music bgm_monster_1.mp3"));
}

TEST_F(Rooms, LeavingTheShopUnpaidIsATheftThatCallsGuardsAndMakesTheGoodsThePlayers) {
    openShop();
    // Far spawn cells for the guards: room 3.
    map->spawnCells.clear();
    // These are the only spawn cells left, so a guard with x below 46 would have been placed by
    // some other way.
    for (int x = 46; x <= 50; ++x) map->spawnCells.emplace_back(x, 30);
    walk({{24, 8}, {27, 9}});
    Item* goods = Item::createItem(1000, {0, 0});
    goods->isShopGoods = true;
    hud->pouch.pushBack(goods);
    Item* pot = Item::createItem(2000, {0, 0});
    Item* inside = Item::createItem(1001, {0, 0});
    inside->isShopGoods = true;
    pot->potContents.pushBack(inside);
    hud->pouch.pushBack(pot);
    ASSERT_TRUE(map->createItem(1002, {28, 9}, false));
    hud->floorItems.at(0)->isShopGoods = true;
    hud->unpaidTotal = 120;
    hud->shopDebt = 30;

    engine::AudioEngine::getInstance().clearCalls();
    EXPECT_EQ(walk({{25, 8}}), 3);
    EXPECT_EQ(hud->shopRoom, -2);
    EXPECT_EQ(hud->floorStateRecords[1].y, -2);
    EXPECT_EQ(hud->bgmNumber, 99);
    EXPECT_TRUE(played("music bgm_thief.mp3"));
    EXPECT_TRUE(said("text_92"));
    int guards = 0;
    for (const Enemy* unit : hud->floorMonsters) {
        if (unit->monsterKind != 8) continue;
        ++guards;
        EXPECT_GE(unit->tilePos.x, 46);
    }
    EXPECT_EQ(guards, 3);
    EXPECT_EQ(keeper->aiMode, AiMode::Plain);
    EXPECT_EQ(keeper->speedState, SpeedState::Fast);
    EXPECT_EQ(keeper->actionsPerTurn, 2);
    EXPECT_EQ(keeper->animDelayBias, 0);
    EXPECT_EQ(hud->unpaidTotal, 0);
    EXPECT_EQ(hud->shopDebt, 0);
    EXPECT_FALSE(goods->isShopGoods);
    EXPECT_FALSE(inside->isShopGoods);
    EXPECT_FALSE(hud->floorItems.at(0)->isShopGoods);
    EXPECT_FALSE(hud->goldLabel->isVisible());

    // The shop is gone: walking back in and out again does nothing special.
    engine::AudioEngine::getInstance().clearCalls();
    hud->messageHistory.clear();
    // In a live shop this sum would make leaving a theft; with shopRoom at -2 the step out gives a
    // plain 0.
    hud->unpaidTotal = 50;
    EXPECT_EQ(walk({{26, 8}}), 2);
    EXPECT_EQ(walk({{25, 8}}), 0);
    EXPECT_FALSE(played("bgm_shop"));
    EXPECT_FALSE(played("bgm_thief"));
    EXPECT_FALSE(said("text_82"));
    EXPECT_EQ(guards, 3);
}

// Without spawn cells the theft still closes the shop, but the list stays at the player and the
// keeper.
TEST_F(Rooms, GuardsThatFindNoCellAreNotMade) {
    openShop();
    map->spawnCells.clear();
    walk({{24, 8}, {27, 9}});
    hud->unpaidTotal = 10;
    walk({{25, 8}});
    EXPECT_EQ(hud->shopRoom, -2);
    EXPECT_EQ(hud->floorMonsters.size(), 2u);
}

TEST_F(Rooms, FromTheShopStraightIntoAnotherRoomIsATheftToo) {
    openShop();
    // A room touching the shop's wall: room 1's left column borders a made-up room 4.
    map->rooms.push_back({25, 9, 1, 1});
    walk({{24, 8}, {26, 9}});
    hud->unpaidTotal = 10;
    // The result is 2 because another room is entered, so a caller waiting for 3 would miss this
    // theft.
    EXPECT_EQ(walk({{25, 9}}), 2);
    EXPECT_EQ(hud->shopRoom, -2);
}

// Once the first keeper has left the door, a second one standing on it does not count.
TEST_F(Rooms, OnlyTheFirstKeeperGuardsTheDoor) {
    EXPECT_FALSE(map->oyajiCheck());
    openShop();
    EXPECT_TRUE(map->oyajiCheck());
    keeper->tilePos = {28, 8};
    addMonster(1, {26, 8}, 0);
    EXPECT_FALSE(map->oyajiCheck());
}

}  // namespace

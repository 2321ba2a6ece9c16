// Shops and monster houses: the room rules, the keeper's cells, the wares and
// the mimic rule, the hidden traps; the house's contents, sleepers and clear exits.
#include <gtest/gtest.h>

#include <set>

#include "RoomFixture.h"
#include "mapgen/RoomGeometry.h"
#include "mapgen/RoomShapes.h"
#include "mapgen/ShopsAndHouses.h"

using namespace mapgen;
using mapgen::testing::has;
using mapgen::testing::RoomFloor;

namespace {

// A one-exit room offered as the shop.
struct ShopFloor : RoomFloor {
    int room = 0;
    // The defaults are the shallow floor on which the mimic test expects no mimics; the deep cases
    // pass dungeon 3 and floor -12.
    ShopFloor(uint32_t seed, Area R, Cell exit, int dungeonId = 1, int floorNumber = -3)
        : RoomFloor(seed, 1, dungeonId, floorNumber) {
        // The room comes first because the exit is added under the number addRoom returns.
        room = addRoom(R);
        addExit(room, exit);
    }
};

// These are indexes into the model's items, not the items themselves.
std::vector<size_t> waresOf(const RoomFloor& f) { return f.s.shopGoods; }

}  // namespace

TEST(ShopRoom, OnlyARoomOfFourByFourWithOneExitOutsideTheJunctionsBecomesTheShop) {
    // Each refused case breaks one rule and keeps to the others. The room 3 by 6, for instance,
    // has cells enough and one exit but is too narrow.
    struct Case {
        const char* name;
        Area room;
        std::vector<Cell> exits;
        bool reserved;
        bool shop;
    };
    const Case cases[] = {
        {"four by four, one exit", {10, 10, 4, 4}, {{12, 9}}, false, true},
        {"three wide", {10, 10, 3, 6}, {{11, 9}}, false, false},
        {"three high", {10, 10, 6, 3}, {{12, 9}}, false, false},
        {"two exits", {10, 10, 6, 6}, {{12, 9}, {9, 12}}, false, false},
        {"no exit", {10, 10, 6, 6}, {}, false, false},
        {"a junction block", {10, 10, 6, 6}, {{12, 9}}, true, false},
    };
    for (const Case& c : cases) {
        RoomFloor f(3);
        const int room = f.addRoom(c.room);
        for (Cell e : c.exits) f.addExit(room, e);
        if (c.reserved) f.m().reservedBlocks[1] = room;
        // The return value and the stored shop room have to agree: a refusal leaves the shop room
        // at -1, so a later room can still be offered.
        EXPECT_EQ(mapRoomKaraWay(f.b, f.s, room, false, true), c.shop) << c.name;
        EXPECT_EQ(f.s.shopRoom, c.shop ? room : -1) << c.name;
        EXPECT_EQ(f.m().rooms[size_t(room)].width, c.room.width) << c.name << ": the room stays a room";
    }
}

TEST(ShopKeeper, StandsBesideTheEntranceInsideTheRoom) {
    struct Case {
        Cell exit;
        int side;
        Cell keeperCell;  // just inside the entrance
        Cell doorCell;    // where the keeper stands
    };
    // The room covers 10 to 15 both ways. The cell inside the entrance is the exit moved one step
    // in, and the keeper stands one further along the wall, or one back where that would leave the
    // room: from (10, 15) the next cell is (10, 16), outside, so (10, 14) is taken.
    const Case cases[] = {
        {{12, 9}, Side::Top, {12, 10}, {13, 10}},
        {{15, 9}, Side::Top, {15, 10}, {14, 10}},  // x + 1 lies outside the room
        {{16, 12}, Side::Right, {15, 12}, {15, 13}},
        {{12, 16}, Side::Bottom, {12, 15}, {13, 15}},
        {{9, 15}, Side::Left, {10, 15}, {10, 14}},
    };
    for (const Case& c : cases) {
        ShopFloor f(5, {10, 10, 6, 6}, c.exit);
        ASSERT_TRUE(mapRoomKaraWay(f.b, f.s, f.room, false, true));
        EXPECT_EQ(f.s.shopEntranceSide, c.side);
        EXPECT_EQ(f.s.shopKeeperCell, c.keeperCell);
        EXPECT_EQ(f.s.shopDoorCell, c.doorCell);
        ASSERT_FALSE(f.m().actors.empty());
        // The keeper is the first actor placed, which is why index 0 can be checked.
        EXPECT_EQ(f.m().actors[0].kind, kShopKeeperKind);
        EXPECT_EQ(f.m().actors[0].cell, c.doorCell) << "the keeper is on the door cell";
        // State 1 marks the room as taken once it is the shop.
        EXPECT_EQ(roomState(f.m(), f.room), 1);
    }
}

TEST(ShopWares, LieOnTheCentreAndItsNeighboursAwayFromTheKeeper) {
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        ShopFloor f(seed, {10, 10, 5, 4}, {11, 9});
        ASSERT_TRUE(mapRoomKaraWay(f.b, f.s, f.room, false, true));
        // The centre is the corner plus half the size in whole numbers: 10 + 5 / 2 and 10 + 4 / 2
        // both give 12. The wares then lie on rows 11 to 13, while the keeper's two cells, (11,
        // 10) and (12, 10), are on row 10.
        const Cell centre{12, 12};
        std::set<std::pair<int, int>> cells;
        for (size_t i : waresOf(f)) {
            const Cell c = f.m().items[i].cell;
            EXPECT_LE(std::abs(c.x - centre.x), 1);
            EXPECT_LE(std::abs(c.y - centre.y), 1);
            EXPECT_NE(c, f.s.shopDoorCell);
            EXPECT_NE(c, f.s.shopKeeperCell);
            EXPECT_TRUE(f.m().items[i].hidden);
            // The set refuses a cell it already holds, so a second ware on one cell fails here.
            EXPECT_TRUE(cells.insert({c.x, c.y}).second) << "one ware a cell";
        }
        // Nine cells are tried around the centre, and up to two of them may end up without a ware.
        EXPECT_GE(cells.size(), 7u);
        EXPECT_LE(cells.size(), 9u);
        // The room is 5 by 4, hence at least 20 cells.
        EXPECT_EQ(f.m().featureCells.size() >= 20u, true) << "every cell of the shop is a feature cell";
        for (size_t i = 0; i < f.m().items.size(); ++i) {
            if (std::find(f.s.shopGoods.begin(), f.s.shopGoods.end(), i) != f.s.shopGoods.end()) continue;
            const Cell t = f.m().items[i].cell;
            EXPECT_GE(f.m().items[i].itemId, 1900) << "what is not a ware is a trap";
            EXPECT_LE(f.m().items[i].itemId, 1920);
            EXPECT_NE(t, f.s.shopDoorCell);
            EXPECT_NE(t, f.s.shopKeeperCell);
            int here = 0;
            // The count includes the trap itself, so 1 means that it lies alone.
            for (const PlacedItem& other : f.m().items) here += other.cell == t ? 1 : 0;
            EXPECT_EQ(here, 1) << "a trap never shares a ware's cell";
        }
    }
}

TEST(ShopWares, ADeepShopHoldsAtMostOneMimicAndNoneWhileMimicsAreMarked) {
    int shopsWithMimic = 0;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        ShopFloor f(seed, {10, 10, 6, 6}, {12, 9}, 3, -12);
        ASSERT_TRUE(mapRoomKaraWay(f.b, f.s, f.room, false, true));
        EXPECT_LE(f.s.mimics.size(), 1u);
        shopsWithMimic += f.s.mimics.empty() ? 0 : 1;
    }
    // About 100 of the 200 shops should have one. The bound is kept far lower so that a different
    // sequence of random draws does not fail the test.
    EXPECT_GT(shopsWithMimic, 20) << "about one deep shop in two has a mimic";

    for (uint32_t seed = 1; seed <= 60; ++seed) {
        ShopFloor f(seed, {10, 10, 6, 6}, {12, 9}, 3, -12);
        // With this kind marked, mimics are not allowed even on a deep floor.
        f.b.run.markedMonsterKind = kMimicMarkedKind;
        int cleared = 0;
        // The hooks replace the real item handling: each new ware reports itself a mimic, and the
        // second hook counts how often that state is set back to 0. At least seven wares are laid,
        // so at least seven must be cleared.
        f.s.newestItemMimic = [] { return 1; };  // every ware comes out a mimic
        f.s.setNewestItemMimic = [&](int state) { cleared += state == 0 ? 1 : 0; };
        f.s.markNewestShopGoods = [] {};
        ASSERT_TRUE(mapRoomKaraWay(f.b, f.s, f.room, false, true));
        EXPECT_GE(cleared, 7) << "every rolled mimic is cleared";
    }

    for (uint32_t seed = 1; seed <= 60; ++seed) {
        ShopFloor f(seed, {10, 10, 6, 6}, {12, 9}, 1, -3);
        ASSERT_TRUE(mapRoomKaraWay(f.b, f.s, f.room, false, true));
        EXPECT_TRUE(f.s.mimics.empty()) << "shallow floors have none";
    }
}

TEST(ShopWares, ARefusedWareMarksNoOtherItem) {
    ShopFloor f(9, {10, 10, 6, 6}, {12, 9});
    int made = 0;
    // The first call is refused, the second accepted, and so on by turns. Marking works on the
    // newest item, so marking after a refusal would hit something placed earlier.
    f.b.services.createItem = [&](int, Cell, bool) { return ++made % 2 == 0; };
    int marked = 0;
    f.s.markNewestShopGoods = [&] { ++marked; };
    f.s.newestItemMimic = [] { return 0; };
    // Reporting the cells as empty keeps the outcome dependent on createItem alone.
    f.s.itemAt = [](Cell) { return false; };
    ASSERT_TRUE(mapRoomKaraWay(f.b, f.s, f.room, false, true));
    EXPECT_GT(marked, 0);
    // Nine marks would mean that refused wares were marked too.
    EXPECT_LT(marked, 9);
}

TEST(MonsterHouse, SleepersEverywhereInASmallHouseButBesideTheExits) {
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        RoomFloor f(seed);
        const int room = f.addRoom({10, 10, 4, 4});
        f.addExit(room, {12, 9});
        f.addExit(room, {14, 12});
        ASSERT_TRUE(monsHouseMake(f.b, f.s, room));
        EXPECT_EQ(f.s.monsterHouseRoom, room);
        EXPECT_EQ(roomState(f.m(), room), 1);
        std::set<std::pair<int, int>> monsters;
        for (const PlacedActor& a : f.m().actors) monsters.insert({a.cell.x, a.cell.y});
        EXPECT_EQ(f.s.sleepers.size(), f.m().actors.size()) << "every house monster sleeps";
        forEachCell({10, 10, 4, 4}, [&](Cell c) {
            // The exits (12, 9) and (14, 12) open onto (12, 10) and (13, 12). These two of the
            // sixteen cells stay empty, and the other fourteen each hold a monster.
            const bool front = c == Cell{12, 10} || c == Cell{13, 12};
            EXPECT_EQ(monsters.count({c.x, c.y}) == 1, !front) << c.x << "," << c.y;
        });
    }
}

TEST(MonsterHouse, ContentsKeepTheExitsClearAndNeverTheSpecialWarp) {
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        RoomFloor f(seed);
        const Area R{10, 10, 8, 8};
        // The room covers 10 to 17 both ways, so the cells in front of the exits are (10, 13) and
        // (14, 17). Items, monsters and feature cells all have to leave them free.
        const int room = f.addRoom(R);
        f.addExit(room, {9, 13});
        f.addExit(room, {14, 18});
        ASSERT_TRUE(monsHouseMake(f.b, f.s, room));
        for (const PlacedItem& i : f.m().items) {
            EXPECT_TRUE(R.contains(i.cell));
            EXPECT_TRUE(i.hidden);
            EXPECT_NE(i.itemId, kSpecialWarpTrap);
            EXPECT_NE(i.cell, (Cell{10, 13}));
            EXPECT_NE(i.cell, (Cell{14, 17}));
        }
        for (const PlacedActor& a : f.m().actors) {
            EXPECT_NE(a.cell, (Cell{10, 13}));
            EXPECT_NE(a.cell, (Cell{14, 17}));
        }
        EXPECT_FALSE(has(f.m().featureCells, {10, 13}));
        EXPECT_FALSE(has(f.m().featureCells, {14, 17}));
        // River cells keep to one colour of a chessboard: (11, 10) adds up to 21 and may be one,
        // its neighbour (12, 10) adds up to 22 and may not. No two of them share a side.
        for (Cell c : f.m().riverCells) EXPECT_EQ((c.x + c.y) % 2, 1);
    }
}

TEST(MonsterHouse, ARoomOfFewerThanSixCellsIsRefused) {
    RoomFloor f;
    // Five cells in one row are one too few. The refusal must also leave the house room and the
    // room's state as they were.
    const int room = f.addRoom({10, 10, 5, 1});
    EXPECT_FALSE(monsHouseMake(f.b, f.s, room));
    EXPECT_EQ(f.s.monsterHouseRoom, -1);
    EXPECT_EQ(roomState(f.m(), room), 0);
}

TEST(ShopRoom, LogsItsRoom) {
    ShopFloor f(2, {10, 10, 6, 6}, {12, 9});
    // The log is shared by the whole program, so it is emptied first; otherwise a line from an
    // earlier shop could satisfy the search.
    engine::clearLogLines();
    ASSERT_TRUE(mapRoomKaraWay(f.b, f.s, f.room, false, true));
    bool found = false;
    // The 0 in the text is the room number, since the fixture's room is the first one added.
    for (const auto& line : engine::logLines()) found = found || line.find("**********shop0***********") != std::string::npos;
    EXPECT_TRUE(found);
}

TEST(MonsterHouse, LogsItsRoom) {
    RoomFloor f;
    const int room = f.addRoom({10, 10, 6, 6});
    // As in the shop's log test, lines from earlier houses have to go before the call.
    engine::clearLogLines();
    ASSERT_TRUE(monsHouseMake(f.b, f.s, room));
    bool found = false;
    for (const auto& line : engine::logLines())
        found = found || line.find("zzzzzzzzzzzzz MONSTER HOUSE 0 zzzzzzzzzzzz") != std::string::npos;
    EXPECT_TRUE(found);
}

/*
 * Checks the rule that decides, cell by cell, whether a dashing player stops, runs on or turns
 * with a bend. dashStop reads the world, the player and a DashRun and hands back a DashAnswer,
 * which the tests compare without carrying it out. Most cases go through dash(), which places the
 * player anew each time, while a pending request, the town flag or a slowed player set beforehand
 * stay in force. Facings are 2 up, 4 right, 6 down and 8 left, with odd codes for the diagonals.
 */
#include <gtest/gtest.h>

#include <vector>

#include "FloorFixture.h"
#include "map/DashStop.h"
#include "map/DashStopPatterns.h"

namespace {

TEST(DashStopTable, ThirtyOneStopPatterns) {
    long sum = 0;
    // The place in the list is the weight, so patterns that change places alter the sum as well.
    for (size_t i = 0; i < maprules::kDashStopPatterns.size(); ++i) sum += long(i + 1) * maprules::kDashStopPatterns[i];
    EXPECT_EQ(maprules::kDashStopPatterns.size(), 31u);
    EXPECT_EQ(sum, 45723578);
    EXPECT_TRUE(maprules::isStopPattern(110111)) << "a side branch to the right";
    EXPECT_FALSE(maprules::isStopPattern(111111)) << "a corridor walled on both sides";
    EXPECT_FALSE(maprules::isStopPattern(0)) << "open floor";
}

// Rooms of floor_rules.tmx: 0 the one the corridor enters, 1 the terrain room,
// 2 an empty slot.
const std::vector<Record4> kRooms = {{14, 4, 5, 6}, {8, 11, 11, 5}, {0, 0, 0, 0}};

// A currentRoom of -1 means a corridor, and an autoTurn of 0 means no turn. dash() reads neither
// stop nor autoTurn, so they matter only where a test compares them itself.
struct DashCase {
    const char* name;
    TilePos cell;
    int facing;
    int superDash;
    int currentRoom;
    bool stop;
    int autoTurn;
};

// At the bend (5, 6) a player facing 8 came from the right and is sent down, 6; one facing 2 came
// from below and is sent right, 4. The dash stops at (13, 6) because the next cell, (14, 6), is in
// the first column of room 0.
constexpr DashCase kCases[] = {
    {"a corridor walled on both sides goes on", {7, 6}, 4, 0, -1, false, 0},
    {"the same with auto-turn", {7, 6}, 4, 1, -1, false, 0},
    {"an opening front-right alone goes on", {8, 6}, 4, 0, -1, false, 0},
    {"a side branch to the right stops", {9, 6}, 4, 0, -1, true, 0},
    {"a side branch to the left stops", {9, 6}, 8, 1, -1, true, 0},
    {"a bend without auto-turn stops", {5, 6}, 8, 0, -1, true, 0},
    {"a bend with auto-turn turns down", {5, 6}, 8, 1, -1, false, 6},
    {"a bend walked back turns right", {5, 6}, 2, 1, -1, false, 4},
    {"a junction with both sides open stops", {9, 6}, 2, 1, -1, true, 0},
    {"a dead end stops", {5, 10}, 6, 1, -1, true, 0},
    {"the cell before a room's entrance stops", {13, 6}, 4, 1, -1, true, 0},
    {"one cell earlier goes on", {12, 6}, 4, 1, -1, false, 0},
    {"open floor of a room goes on", {16, 6}, 4, 0, 0, false, 0},
    {"an item ahead stops", {15, 8}, 4, 0, 0, true, 0},
    {"an item to the right stops", {16, 7}, 4, 0, 0, true, 0},
    {"an item to the left stops", {16, 9}, 8, 0, 0, true, 0},
    {"an item front-left of an orthogonal facing is not looked at", {15, 9}, 4, 0, 0, false, 0},
    {"an item front-right of a diagonal facing stops", {15, 8}, 3, 0, 0, true, 0},
    {"a hidden trap ahead does not stop", {15, 6}, 8, 0, 0, false, 0},
    {"a wall ahead of a diagonal facing stops without turning", {14, 5}, 1, 1, 0, true, 0},
    {"a room's wall ahead stops", {18, 6}, 4, 1, 0, true, 0},
};

class DashStopTest : public FloorRulesTest {
protected:
    // Puts the player on the cell with no step under way, and gives the room both to him and to
    // the run. inTown and dashStopRequest are left as the test set them.
    maprules::DashAnswer dash(const DashCase& c) {
        player->facing = c.facing;
        player->tilePos = c.cell;
        player->nextTilePos = c.cell;
        player->roomIndex = c.currentRoom;
        run.setSuperDash = c.superDash;
        run.currentRoom = c.currentRoom;
        return maprules::dashStop(world, *player, run);
    }
    maprules::DashRun run{false, 0, -1, false, &kRooms};
};

TEST_F(DashStopTest, CorridorsRoomsItemsAndBends) {
    for (const DashCase& c : kCases) {
        const maprules::DashAnswer a = dash(c);
        EXPECT_EQ(a.stop, c.stop) << c.name;
        EXPECT_EQ(a.autoTurn, c.autoTurn) << c.name;
        if (!c.stop) {
            EXPECT_FALSE(a.clearRequest) << c.name;
        }
    }
}

TEST_F(DashStopTest, AVisibleTrapStopsWhereAHiddenOneDoesNot) {
    const DashCase c{"trap", {15, 6}, 8, 0, 0, false, 0};
    EXPECT_FALSE(dash(c).stop);
    // Facing 8 from (15, 6), the next cell is (14, 6). Giving it a tile on the FrontLayer is what
    // makes the trap there visible.
    map->getLayer("FrontLayer")->setTileGID(210, {14, 6});
    EXPECT_TRUE(dash(c).stop);
}

TEST_F(DashStopTest, ARequestStopsTheDashInARoomAndIsConsumed) {
    run.dashStopRequest = true;
    const maprules::DashAnswer a = dash({"room", {16, 6}, 4, 0, 0, false, 0});
    EXPECT_TRUE(a.stop);
    EXPECT_TRUE(a.clearRequest);
    // A stop pattern consumes it as well, even in a corridor.
    const maprules::DashAnswer b = dash({"branch", {9, 6}, 4, 0, -1, true, 0});
    EXPECT_TRUE(b.stop);
    EXPECT_TRUE(b.clearRequest);
    // In a corridor without a stop pattern it waits for the room.
    EXPECT_FALSE(dash({"corridor", {7, 6}, 4, 0, -1, false, 0}).clearRequest);
}

TEST_F(DashStopTest, ASlowedPlayerNeverDashesOn) {
    player->speedState = SpeedState::Slow;
    EXPECT_TRUE(dash({"corridor", {7, 6}, 4, 0, -1, false, 0}).stop);
    EXPECT_TRUE(dash({"room", {16, 6}, 4, 0, 0, false, 0}).stop);
}

TEST_F(DashStopTest, TheBendIsNotFollowedInTownOrInsideARoom) {
    const DashCase bend{"bend", {5, 6}, 8, 1, -1, false, 6};
    run.inTown = true;
    EXPECT_TRUE(dash(bend).stop);
    run.inTown = false;
    // The player is set by hand because dash() would copy run.currentRoom over roomIndex. That
    // field is still -1 from the dash before, so only roomIndex says that he is in a room.
    player->facing = 8;
    player->tilePos = player->nextTilePos = bend.cell;
    player->roomIndex = 3;  // the room the player is counted in, not the Hud's
    run.setSuperDash = 1;
    EXPECT_TRUE(maprules::dashStop(world, *player, run).stop);
}

TEST_F(DashStopTest, ACompanionInTheBendCountsAsOpenAMonsterAsBlocked) {
    const DashCase bend{"bend", {5, 6}, 8, 1, -1, false, 6};
    // The companion stands on the cell the bend leads to. When the same actor becomes a monster,
    // the way on is blocked and the dash stops without a turn.
    Enemy* companion = addActor({5, 7});
    companion->isFriend = true;
    maprules::DashAnswer a = dash(bend);
    EXPECT_FALSE(a.stop);
    EXPECT_EQ(a.autoTurn, 6);
    EXPECT_EQ(a.occupantIndex, 1) << "the side test met the companion";
    companion->isFriend = false;
    a = dash(bend);
    EXPECT_TRUE(a.stop);
    EXPECT_EQ(a.autoTurn, 0);
}

}  // namespace

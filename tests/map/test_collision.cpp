/*
 * Checks collide, which answers whether a cell can be entered with a result code and the list
 * index of an actor in the way, or -1 for none. One table runs terrain, border and corner cases
 * for movers of different abilities, and the later tests put actors on the floor to check swaps,
 * pending steps and the cases that ignore actors. Code 0 means free, and the other codes tell what
 * stands in the way. The last test reads special floors, which have their own lookup and do not
 * stop a step.
 */
#include <gtest/gtest.h>

#include "FloorFixture.h"
#include "map/Collision.h"
#include "map/FlipCode.h"

namespace {

using maprules::collide;

// None hands collide a null actor, as for a thrown line or a placement that has no mover.
enum class Mover { None, Walker, Swimmer, Flier, WallWalker };

struct CollisionCase {
    const char* name;
    Mover mover;
    // Rows without a step test this very cell. The inner floor is x 4..19 and y 4..15; the cells
    // around it, and everything further out, answer 1.
    TilePos from;
    // Directions run clockwise from 1 at the upper left: 2 is up, 4 right, 6 down and 7 lower
    // left. Rows without a step leave it 0.
    int dir;
    // Tests the neighbour of the start cell in that direction. A diagonal also looks at the cells
    // beside it: from (13, 6) direction 3 leads to (14, 5) inside the room, but the wall next to
    // the path gives 256.
    bool step;
    // Lets rivers and falls through, so (12, 13) gives 0 here and 255 in a plain test. Water still
    // stops a line, with 251 when straight and 256 when a diagonal goes into or past it.
    bool lineTest;
    // Asks whether something may be put on the cell. An item's object at (17, 15) accepts it with
    // 0, though a plain test gives 248, while a river still depends on the mover's abilities.
    bool placeTest;
    // 256 is a wall, 255 a river, 254 a fall, 251 water, 249 an object and 248 an item's object.
    int result;
};

// Cells of floor_rules.tmx: corridor row 6, its room x 14..18 y 4..9; water
// (10, 13), river (12, 13), fall (14, 13), object (16, 13), item object (17, 15).
constexpr CollisionCase kCases[] = {
    {"a diagonal step past a wall corner is refused", Mover::Walker, {13, 6}, 3, true, false, false, 256},
    {"a straight step into the room is free", Mover::Walker, {13, 6}, 4, true, false, false, 0},
    {"a step into a wall", Mover::Walker, {13, 6}, 2, true, false, false, 256},
    {"a wall-walker passes a wall", Mover::WallWalker, {13, 6}, 2, true, false, false, 0},
    {"a wall-walker cuts a wall corner", Mover::WallWalker, {13, 6}, 3, true, false, false, 0},
    {"a wall-walker cannot enter water", Mover::WallWalker, {10, 12}, 6, true, false, false, 251},
    {"a diagonal step past water is refused", Mover::Walker, {10, 12}, 5, true, false, false, 251},
    {"a diagonal step past a river is allowed", Mover::Walker, {12, 12}, 7, true, false, false, 0},
    {"a diagonal step past a fall is allowed", Mover::Walker, {14, 12}, 7, true, false, false, 0},
    {"a diagonal step past an object is allowed", Mover::Walker, {16, 12}, 5, true, false, false, 0},
    {"a walker cannot step into a river", Mover::Walker, {12, 12}, 6, true, false, false, 255},
    {"a swimmer steps into a river", Mover::Swimmer, {12, 12}, 6, true, false, false, 0},
    {"a flier steps over a river", Mover::Flier, {12, 12}, 6, true, false, false, 0},
    {"a walker cannot step into a fall", Mover::Walker, {14, 12}, 6, true, false, false, 254},
    {"a swimmer cannot step into a fall", Mover::Swimmer, {14, 12}, 6, true, false, false, 254},
    {"a flier steps over a fall", Mover::Flier, {14, 12}, 6, true, false, false, 0},
    {"a swimmer cannot step into water", Mover::Swimmer, {10, 12}, 6, true, false, false, 251},
    {"a flier cannot step into water", Mover::Flier, {10, 12}, 6, true, false, false, 251},
    {"a line passes over a river", Mover::None, {12, 13}, 0, false, true, false, 0},
    {"a line passes over a fall", Mover::None, {14, 13}, 0, false, true, false, 0},
    {"a stepped line leaves over a river", Mover::Walker, {12, 12}, 6, true, true, false, 0},
    {"nothing is placed on a river", Mover::None, {12, 13}, 0, false, false, true, 255},
    {"a swimmer may be placed on a river", Mover::Swimmer, {12, 13}, 0, false, false, true, 0},
    {"a swimmer may not be placed on a fall", Mover::Swimmer, {14, 13}, 0, false, false, true, 254},
    {"a flier may be placed on a fall", Mover::Flier, {14, 13}, 0, false, false, true, 0},
    {"a plain test of a river cell passes", Mover::None, {12, 13}, 0, false, false, false, 255},
    {"an orthogonal line across water", Mover::Walker, {10, 12}, 6, true, true, false, 251},
    {"a diagonal line into water reads as wall", Mover::Walker, {11, 12}, 7, true, true, false, 256},
    {"a diagonal line past water reads as wall", Mover::None, {10, 12}, 5, true, true, false, 256},
    {"a line over water", Mover::None, {10, 13}, 0, false, true, false, 251},
    {"a step onto an object", Mover::Walker, {16, 12}, 6, true, false, false, 249},
    {"a line over an object", Mover::None, {16, 13}, 0, false, true, false, 249},
    {"nothing is placed on an object", Mover::None, {16, 13}, 0, false, false, true, 249},
    {"a step onto an item's object passes", Mover::Walker, {17, 14}, 6, true, false, false, 0},
    {"a stepped line into an item's object stops", Mover::Walker, {17, 14}, 6, true, true, false, 248},
    {"a plain test of an item's object", Mover::None, {17, 15}, 0, false, false, false, 248},
    {"an item's object takes placements", Mover::None, {17, 15}, 0, false, false, true, 0},
    {"a start marker outside town 2 takes placements", Mover::None, {19, 11}, 0, false, false, true, 0},
    {"a step onto the border", Mover::Walker, {4, 4}, 1, true, false, false, 1},
    {"the left border", Mover::None, {3, 10}, 0, false, false, false, 1},
    {"the right border", Mover::None, {20, 10}, 0, false, true, false, 1},
    {"the top border", Mover::None, {10, 3}, 0, false, false, true, 1},
    {"the bottom border", Mover::None, {10, 16}, 0, false, false, false, 1},
    {"far outside the map", Mover::None, {-40, 900}, 0, false, false, false, 1},
};

class CollisionTest : public FloorRulesTest {
protected:
    // Every row with a mover adds another actor, and they gather on one cell beyond the border, so
    // they cannot show up as an occupant in a later row.
    Enemy* moverFor(Mover kind) {
        if (kind == Mover::None) return nullptr;
        Enemy* m = addActor({21, 18});  // kept away from every tested cell
        m->canSwim = kind == Mover::Swimmer;
        m->canFly = kind == Mover::Flier;
        m->passWalls = kind == Mover::WallWalker ? 1 : 0;
        return m;
    }
};

TEST_F(CollisionTest, TerrainBorderAndCornersByTheMoversAbilities) {
    for (const CollisionCase& c : kCases) {
        const Enemy* mover = moverFor(c.mover);
        const maprules::CollisionAnswer a = collide(world, mover, c.from, c.dir, c.step, c.lineTest, c.placeTest);
        EXPECT_EQ(a.result, c.result) << c.name;
        EXPECT_EQ(a.occupantIndex, -1) << c.name;
    }
}

TEST_F(CollisionTest, AStartMarkerBlocksPlacementOnlyOnTownMapTwo) {
    world.inTown = true;
    world.townNumber = 2;
    EXPECT_EQ(collide(world, nullptr, {19, 11}, 0, false, false, true).result, 247);
    // Without the placement flag the marker is free even in this town.
    EXPECT_EQ(collide(world, nullptr, {19, 11}, 0, false, false, false).result, 0);
    // The town flag stays set, so the number alone turns the answer back to 0.
    world.townNumber = 1;
    EXPECT_EQ(collide(world, nullptr, {19, 11}, 0, false, false, true).result, 0);
}

TEST_F(CollisionTest, ThePlayerSwapsWithACompanionOthersAreBlocked) {
    Enemy* companion = addActor({17, 7});
    companion->isFriend = true;
    maprules::CollisionAnswer a = collide(world, player, {16, 7}, FlipCode::Right, true, false, false);
    // 998 is the player's answer for a companion it can trade places with. The index is 1 because
    // the player holds entry 0.
    EXPECT_EQ(a.result, 998);
    EXPECT_EQ(a.occupantIndex, 1);

    a = collide(world, companion, {17, 7}, FlipCode::Left, true, false, false);
    EXPECT_EQ(a.result, 999) << "a companion stepping onto the player";
    EXPECT_EQ(a.occupantIndex, 0);
    // Once the occupant has decided its move, the answer changes from 999 to 242.
    player->moveDecision = 1;
    EXPECT_EQ(collide(world, companion, {17, 7}, FlipCode::Left, true, false, false).result, 242)
        << "the player has already decided a step";
}

TEST_F(CollisionTest, OccupantsAreFoundWhereTheyAreGoing) {
    Enemy* monster = addActor({17, 8});
    // Occupancy goes by the next cell: the monster still stands on (17, 8) but counts as being on
    // (18, 8).
    monster->nextTilePos = {18, 8};
    EXPECT_EQ(collide(world, player, {16, 7}, FlipCode::DownRight, true, false, false).result, 0)
        << "the cell it leaves is free";
    const maprules::CollisionAnswer a = collide(world, nullptr, {18, 8}, 0, false, false, false);
    EXPECT_EQ(a.result, 999);
    EXPECT_EQ(a.occupantIndex, 1);
    monster->moveDecision = 2;
    // Down-right from (17, 7) ends on (18, 8), the cell the monster has claimed.
    EXPECT_EQ(collide(world, player, {17, 7}, FlipCode::DownRight, true, false, false).result, 242)
        << "a diagonal step tests the full diagonal";
}

TEST_F(CollisionTest, LinesPlacementsAndTheDeadIgnoreActors) {
    Enemy* monster = addActor({17, 7});
    EXPECT_EQ(collide(world, player, {16, 7}, FlipCode::Right, true, true, false).result, 0);
    EXPECT_EQ(collide(world, nullptr, {17, 7}, 0, false, false, true).result, 0);
    // An actor without hit points stays in the list but no longer takes up its cell.
    monster->hitPoints = 0;
    const maprules::CollisionAnswer a = collide(world, player, {16, 7}, FlipCode::Right, true, false, false);
    EXPECT_EQ(a.result, 0);
    EXPECT_EQ(a.occupantIndex, -1);
    // The start cell is an argument and need not be where the mover stands: this step ends on (16,
    // 7), the player's own cell.
    EXPECT_EQ(collide(world, player, {15, 7}, FlipCode::Right, true, false, false).result, 0)
        << "the mover never blocks itself";
}

TEST_F(CollisionTest, SpecialFloorsComeFromTheBackLayer) {
    EXPECT_EQ(maprules::specialFloorAt(world.floor, {10, 15}), 252);
    EXPECT_EQ(maprules::specialFloorAt(world.floor, {11, 15}), 253);
    EXPECT_EQ(maprules::specialFloorAt(world.floor, {12, 15}), 0);
    // A cell outside the map answers 0, the same as a cell with no special floor.
    EXPECT_EQ(maprules::specialFloorAt(world.floor, {-5, 300}), 0);
    EXPECT_EQ(collide(world, player, {10, 14}, FlipCode::Down, true, false, false).result, 0) << "ice passes";
}

}  // namespace

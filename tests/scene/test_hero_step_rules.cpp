// What the terrain ahead lets the hero do on the play test floor: rivers by
// ability, the wall corners a diagonal river step passes, walls by ability
// and digging, and nothing of it in town.

#include <gtest/gtest.h>

#include "map/Collision.h"
#include "support/SceneStage.h"
#include "scene/HeroStepRules.h"

namespace {

// Judges single steps in two stages: collisionMap reports what lies ahead of the hero, and
// judgeTerrain turns that number into a verdict from the direction, the abilities and the place.
// The tests change the floor through setMeta first, then call judge, which hands back both the
// verdict and the raw number so that a wrong answer can be traced to its stage.
class HeroTerrain : public testing_support::MapFloorStage {
protected:
    void setMeta(TilePos cell, int kind) {
        map->metaLayer->setTileGID(static_cast<uint32_t>(kind), engine::Vec2(cell.x, cell.y));
    }
    herostep::TerrainVerdict judge(int dir, bool inTown, const herostep::Abilities& abilities, int* result) {
        Enemy* hero = map->playerActor;
        *result = map->collisionMap(hero, hero->tilePos, dir, true, false, false);
        // judgeTerrain gets this test for looking at cells other than the one ahead, such as the
        // two beside a diagonal. It passes no actor, so the hero's own traits play no part in it.
        auto cellTest = [this](TilePos cell) { return map->collisionMap(nullptr, cell, 0, false, false, false); };
        return herostep::judgeTerrain(*result, dir, hero->tilePos, inTown, abilities, cellTest);
    }
};

struct RiverCase {
    const char* name;
    int dir;                       // from (10, 8)
    TilePos river;                 // made river
    TilePos wall;                  // made wall; (0, 0) none
    herostep::Abilities abilities;
    // Set on the hero himself and not in the abilities, so it changes the answer of collisionMap
    // before judgeTerrain is asked.
    bool swims;
    bool inTown;
    int result;                    // what collisionMap answers
    bool allowed;
};

// The flags are given by position: rivers, walls, digging. Changing the order of the members would
// silently swap the abilities in these tests.
constexpr herostep::Abilities kRiver{true, false, false};
constexpr herostep::Abilities kWalls{false, true, false};
constexpr herostep::Abilities kNone{};

// Direction 5 leads from (10, 8) to (11, 9), past the corner cells (11, 8) and (10, 9); a wall on
// either one blocks the river step. Direction 6 leads to (10, 9) and passes no corner, so the wall
// at (11, 9) does not matter there.
const RiverCase kRiverCases[] = {
    {"diagonal over a river with open sides", 5, {11, 9}, {}, kRiver, false, false, 255, true},
    {"diagonal over a river past a wall corner on the right", 5, {11, 9}, {11, 8}, kRiver, false, false, 255, false},
    {"diagonal over a river past a wall corner below", 5, {11, 9}, {10, 9}, kRiver, false, false, 255, false},
    {"straight over a river beside a wall", 6, {10, 9}, {11, 9}, kRiver, false, false, 255, true},
    {"no river ability", 5, {11, 9}, {}, kNone, false, false, 255, false},
    {"a swimmer meets the corner rule itself", 5, {11, 9}, {11, 8}, kRiver, true, false, 256, false},
    {"walking through walls crosses the corner's river", 5, {11, 9}, {11, 8}, kWalls, false, false, 255, true},
    {"in town no ability helps", 6, {10, 9}, {}, kRiver, false, true, 255, false},
};

TEST_F(HeroTerrain, RiverStepsByAbilityAndTheWallCornersOfADiagonal) {
    for (const RiverCase& c : kRiverCases) {
        SCOPED_TRACE(c.name);
        // The floor is laid anew for each case, since setMeta writes into the map and a river or
        // wall of the case before would spoil the next.
        layFloor();
        map->playerActor->canSwim = c.swims;
        setMeta(c.river, TerrainKind::River);
        // A wall left out of the table has x = 0, so column 0 cannot be used for a real one.
        if (c.wall.x != 0) setMeta(c.wall, TerrainKind::Wall);
        int result = 0;
        const herostep::TerrainVerdict verdict = judge(c.dir, c.inTown, c.abilities, &result);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(verdict.allowed, c.allowed);
        EXPECT_FALSE(verdict.dig);
    }
}

TEST_F(HeroTerrain, ADiggerDigsStraightIntoWallsOnly) {
    putPlayer({10, 6});  // the room's top row: a wall above
    const herostep::Abilities digger{false, false, true};
    int result = 0;
    // Direction 2 is straight up and 1 is the diagonal beside it. The digger gets dig, while the
    // wall walker gets allowed for the same wall, so the two answers must be read separately.
    EXPECT_TRUE(judge(2, false, digger, &result).dig);
    EXPECT_EQ(result, TerrainKind::Wall);
    EXPECT_FALSE(judge(1, false, digger, &result).dig) << "a diagonal is not dug";
    EXPECT_FALSE(judge(2, false, kNone, &result).dig);
    EXPECT_TRUE(judge(2, false, kWalls, &result).allowed) << "a wall walker steps into it instead";
}

}  // namespace

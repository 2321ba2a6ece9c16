// Floors as the game builds them, from the shipped pack: the template maps,
// the map layer's own item and monster creation with their draws, laying and
// saving. The generator's rules must hold on these, not only on the model.

#include <gtest/gtest.h>

#include <filesystem>

#include "catalogue/Enemy.h"
#include "engine/Log.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "mapgen/Autotile.h"
#include "mapgen/FloorChecks.h"
#include "mapgen/GameFloors.h"
#include "mapgen/MapParams.h"
#include "support/Harness.h"

using namespace mapgen;

namespace {

class GameFloorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogQuiet(true);
        scratch_ = testing_support::makeTempDir("game-floors");
        floors_ = std::make_unique<GameFloors>(testing_support::assetDir(), scratch_);
    }
    void TearDown() override {
        floors_.reset();
        std::error_code ec;
        std::filesystem::remove_all(scratch_, ec);
    }
    std::filesystem::path scratch_;
    std::unique_ptr<GameFloors> floors_;
};

#if defined(__SANITIZE_ADDRESS__)
constexpr uint32_t kSeeds = 1;
#else
constexpr uint32_t kSeeds = 2;
#endif

// Each floor is saved as in the game, so a few per dungeon here; the sweep
// (tools/floorsweep) walks every depth.
TEST_F(GameFloorsTest, EveryDungeonsFloorsKeepTheGeneratorsRules) {
    struct Depth {
        int dungeon, depth;
    };
    for (const Depth d : {Depth{1, 2}, Depth{1, 4}, Depth{2, 3}, Depth{2, 4}, Depth{3, 5}, Depth{3, 9},
                          Depth{4, 2}, Depth{4, 12}, Depth{5, 10}, Depth{5, 22}}) {
        for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
            const GameFloors::Floor f = floors_->build(d.dungeon, d.depth, seed * 7919u + static_cast<uint32_t>(d.depth));
            ASSERT_TRUE(f.generated) << "dungeon " << d.dungeon << " depth " << d.depth;
            for (const std::string& fault : checkFloor(f.build, f.out))
                ADD_FAILURE() << "dungeon " << d.dungeon << " depth " << d.depth << " seed " << seed << ": " << fault;
            EXPECT_FALSE(f.build.model.items.empty()) << "the stairs at least";
            if (HasFailure()) return;
        }
    }
}

// The edges a retiled wall shows, by its tile: up 1, right 2, down 4, left 8.
int shownEdges(int gid) {
    if (gid == Gid::InnerWall) return 0;
    for (const TileClass& c : kTileClasses)
        if (c.gid == gid) return c.edges;
    return -1;
}

// On tilesets 2 and 3 walls are drawn as river or fall tiles on the BackLayer:
// each shows an edge exactly where its neighbour is not rock of the same kind.
TEST_F(GameFloorsTest, WallsOfTilesetsTwoAndThreeShowTheEdgesOfTheirNeighbours) {
    struct Case {
        int dungeon, depth, tileset;
    };
    for (const Case c : {Case{2, 3, 2}, Case{4, 2, 3}}) {
        ASSERT_EQ(mapValue(MapParam::Tileset, c.dungeon, -c.depth), c.tileset);
        const GameFloors::Floor f = floors_->build(c.dungeon, c.depth, 7);
        ASSERT_TRUE(f.generated);
        const FloorModel& m = f.build.model;
        const uint32_t rock = uncarvedTerrain(c.tileset);
        const int offset = c.tileset == 2 ? 64 : 128;
        int shaped = 0, allFour = 0;
        for (int y = 1; y < m.height - 1; ++y) {
            for (int x = 1; x < m.width - 1; ++x) {
                const int back = static_cast<int>(m.backLayer.gid({x, y})) - offset;
                if (m.metaLayer.gid({x, y}) != rock || back < 1 || back > 58) continue;
                int expected = 0;
                if (m.metaLayer.gid({x, y - 1}) != rock) expected |= 1;
                if (m.metaLayer.gid({x + 1, y}) != rock) expected |= 2;
                if (m.metaLayer.gid({x, y + 1}) != rock) expected |= 4;
                if (m.metaLayer.gid({x - 1, y}) != rock) expected |= 8;
                EXPECT_EQ(shownEdges(back), expected) << "dungeon " << c.dungeon << " cell " << x << "," << y;
                ++shaped;
                allFour += expected == 15 ? 1 : 0;
            }
        }
        EXPECT_GT(shaped, 50) << "dungeon " << c.dungeon << ": the walls beside the floor are retiled";
        EXPECT_LT(allFour * 10, shaped) << "dungeon " << c.dungeon << ": walls ringed by separate squares";
        if (HasFailure()) return;
    }
}

// The party still stands where the last floor left it while the next one is
// built; those cells must not move the start or the stairs.
TEST_F(GameFloorsTest, TheLastFloorsPartyCellsMoveNeitherStartNorStairs) {
    Hud& hud = *Hud::getInstance();
    Enemy* pal = Enemy::createEnemy(7);
    pal->isFriend = true;
    hud.floorMonsters.pushBack(pal);
    const GameFloors::Floor first = floors_->build(3, 4, 4242);
    ASSERT_TRUE(first.generated);
    // The player stands on the start, the companion is left on the stairs.
    pal->tilePos = pal->nextTilePos = TilePos(static_cast<float>(first.out.stairsCell.x),
                                              static_cast<float>(first.out.stairsCell.y));
    const GameFloors::Floor again = floors_->build(3, 4, 4242);
    ASSERT_TRUE(again.generated);
    EXPECT_EQ(again.out.startCell, first.out.startCell);
    EXPECT_EQ(again.out.stairsCell, first.out.stairsCell);
    EXPECT_EQ(floorFingerprint(again.build, again.out), floorFingerprint(first.build, first.out));
}

}  // namespace

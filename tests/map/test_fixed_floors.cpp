// The marker tiles of hand-made floors and towns: what each number means, in
// which pass it acts and whether a reload applies it again; and the scan on
// a real town map, first built and then reloaded.

#include <gtest/gtest.h>

#include "catalogue/Enemy.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/UserFileKeys.h"
#include "map/MapTile.h"
#include "map/FixedFloorRules.h"
#include "scene/GameScene.h"
#include "support/Harness.h"

namespace {

using fixedfloor::Marker;

// m is the tile number on the MakeLayer less 256. pass1 is the scan for terrain, rooms and
// monsters, pass2 the one for items, and reload is the first pass repeated on a floor that already
// stands.
struct MarkerCase {
    int m;
    Marker marker;
    bool pass1, pass2, reload;
};

// The rows test both ends of each range and the numbers beside them: gates are 81 to 95, items 97
// to 112, rooms 113 to 127 and monsters 230 to 256. Item 135 stands apart from its range.
constexpr MarkerCase kMarkers[] = {
    {80, Marker::None, false, false, false},
    {81, Marker::Gate, true, false, true},
    {95, Marker::Gate, true, false, true},
    {96, Marker::Start, true, false, false},
    {97, Marker::Item, false, true, false},
    {112, Marker::Item, false, true, false},
    {113, Marker::Room, true, false, false},
    {127, Marker::Room, true, false, false},
    {128, Marker::None, false, false, false},
    {129, Marker::Corridor, true, false, false},
    {130, Marker::River, true, false, false},
    {131, Marker::Fall, true, false, false},
    {132, Marker::MagicCircle, true, false, true},
    {133, Marker::Stairs, true, false, true},
    {134, Marker::Wall, true, false, false},
    {135, Marker::Item, false, true, false},
    {136, Marker::Water, true, false, false},
    {137, Marker::None, false, false, false},
    {229, Marker::None, false, false, false},
    {230, Marker::Monster, true, false, false},
    {256, Marker::Monster, true, false, false},
    {257, Marker::None, false, false, false},
};

TEST(MarkerTable, EachMarkerActsInItsPassAndOnReloadOnlyWhereSaid) {
    for (const MarkerCase& c : kMarkers) {
        const fixedfloor::MarkerRow* row = fixedfloor::markerRow(c.m);
        // A number without a meaning may have no row at all, so a null row counts as None.
        EXPECT_EQ(row ? row->marker : Marker::None, c.marker) << c.m;
        // The second argument asks about a reload and the third about the item pass.
        EXPECT_EQ(fixedfloor::markerActs(c.m, false, false), c.pass1) << c.m;
        EXPECT_EQ(fixedfloor::markerActs(c.m, false, true), c.pass2) << c.m;
        EXPECT_EQ(fixedfloor::markerActs(c.m, true, false), c.reload) << c.m;
        EXPECT_FALSE(fixedfloor::markerActs(c.m, true, true)) << c.m << ": no item is laid again on a reload";
    }
}

TEST(MarkerTable, MonsterMarkersCountKindsDownFromTheLast) {
    // The kind is 257 - m: the highest marker, 256, gives 1, 244 gives 13, and the lowest, 230,
    // gives 27.
    EXPECT_EQ(fixedfloor::monsterKindOf(512 - 256), 1);
    EXPECT_EQ(fixedfloor::monsterKindOf(500 - 256), 13);
    EXPECT_EQ(fixedfloor::monsterKindOf(486 - 256), 27);
}

class MarkerScan : public ::testing::Test {
protected:
    // Runs before the test body makes its Harness, so the search path is already set when the game
    // starts.
    void SetUp() override {
        Hud::resetForTests();
        engine::FileUtils::getInstance().setSearchPaths({testing_support::assetDir()});
    }
    void TearDown() override { Hud::resetForTests(); }
    // Gives null while no GameScene is running. The tests therefore step and tap their way into
    // the game before they use the map.
    static MapTile* map() {
        GameScene* scene = GameScene::running();
        return scene ? scene->mapLayer : nullptr;
    }
};

TEST_F(MarkerScan, AReloadOpensGatesAgainButPlacesNothingTwice) {
    testing_support::Harness h;
    h.step(3);
    h.tap(320, 568);
    h.step(120);
    Hud& hud = *Hud::getInstance();
    hud.uiMode = 0;
    hud.townNumber = 3;
    hud.userSave(userkeys::kScenarioStep, Hud::scrambledText(9));
    map()->mapMakeTown();
    // Counted after the build, so a reload that laid people, items or rooms a second time would
    // raise these numbers.
    const size_t actors = hud.floorMonsters.size();
    const size_t items = hud.floorItems.size();
    const size_t rooms = map()->rooms.size();
    ASSERT_EQ(map()->frontLayer->getTileGIDAt({12, 16}), 111) << "the gate stands shut";
    hud.userSave(userkeys::kStoryProgress, Hud::scrambledText(4));
    map()->mapCheck(true, false);
    EXPECT_EQ(map()->frontLayer->getTileGIDAt({12, 16}), 0) << "the gate opens on the reload";
    EXPECT_EQ(map()->metaLayer->getTileGIDAt({12, 16}), 0);
    EXPECT_EQ(hud.floorMonsters.size(), actors);
    EXPECT_EQ(hud.floorItems.size(), items);
    EXPECT_EQ(map()->rooms.size(), rooms);
    EXPECT_TRUE(map()->stairsCell.isNone());
}

TEST_F(MarkerScan, TerrainMarkersLayWaterWithItsSurfaceOnOddCellsAndWalls) {
    testing_support::Harness h;
    h.step(3);
    h.tap(320, 568);
    h.step(120);
    MapTile* m = map();
    ASSERT_TRUE(m && m->makeLayer);
    // This cell gets no marker below, so its picture has to outlast the scan.
    const int backBefore = m->backLayer->getTileGIDAt({20, 15});
    // Tile number 256 + m is marker m. The sum 11 + 15 = 26 is even and 12 + 15 = 27 is odd, which
    // decides the surface checked below.
    m->makeLayer->setTileGID(256 + 136, {11, 15});  // water, x + y even
    m->makeLayer->setTileGID(256 + 136, {12, 15});  // water, x + y odd
    m->makeLayer->setTileGID(256 + 134, {14, 15});  // wall
    m->makeLayer->setTileGID(256 + 130, {16, 15});  // river
    m->makeLayer->setTileGID(256 + 96, {3, 3});     // a start in the border is never read
    m->mapCheck(false, false);
    EXPECT_EQ(m->metaLayer->getTileGIDAt({11, 15}), 251);
    EXPECT_EQ(m->metaLayer->getTileGIDAt({12, 15}), 251);
    EXPECT_EQ(m->overLayer->getTileGIDAt({11, 15}), 0);
    EXPECT_EQ(m->overLayer->getTileGIDAt({12, 15}), 192);
    EXPECT_EQ(m->metaLayer->getTileGIDAt({14, 15}), 256);
    EXPECT_EQ(m->metaLayer->getTileGIDAt({16, 15}), 255);
    // Only the river marker is listed here; the two water cells are not.
    EXPECT_EQ(m->riverCells.size(), 1u);
    EXPECT_EQ(m->backLayer->getTileGIDAt({20, 15}), backBefore) << "the rest of the town is left as drawn";
    // The start is still the town's own, (17, 13). The closed border is four tiles wide, so a
    // marker at (3, 3) lies inside it.
    EXPECT_EQ(Hud::getInstance()->playerStartPos, m->tileCoordDecoord(TilePos(17, 13), false, true));

    // Without a MakeLayer the start terrain of the MetaLayer still counts.
    engine::TileLayer* make = m->makeLayer;
    // Only the pointer is taken away, and the layer itself stays in the map. It is put back
    // straight after the scan, before the check, so that nothing later meets a null layer.
    m->makeLayer = nullptr;
    m->metaLayer->setTileGID(247, {9, 14});
    m->mapCheck(false, false);
    m->makeLayer = make;
    EXPECT_EQ(Hud::getInstance()->playerStartPos, m->tileCoordDecoord(TilePos(9, 14), false, true));
}

}  // namespace

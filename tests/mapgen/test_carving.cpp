/*
 * Checks the calls that change a solid floor: mapTileRemove carves an area dry or as water, and
 * mapMetaAdd lays terrain on one cell or over an area. Both write to the tile layers and to the
 * cell lists of the same FloorModel, so the tests read the two side by side. Terrain may also
 * enter edgeQueue, the list of cells waiting to be retiled, which layListedGeometry can fill again
 * from the records. The last test covers the map's border.
 */
#include <gtest/gtest.h>

#include "mapgen/Autotile.h"
#include "mapgen/Carving.h"

using namespace mapgen;

namespace {

TEST(Carving, DryCarveTwiceChangesNothingTheSecondTime) {
    FloorModel m = makeSolidFloor(1);
    mapTileRemove(m, {10, 10, 3, 2}, false, false);
    EXPECT_EQ(m.floorCells.size(), 6u);
    EXPECT_EQ(m.spawnCells.size(), 6u);
    EXPECT_EQ(m.metaLayer.gid({11, 11}), 0u);
    EXPECT_EQ(m.frontLayer.gid({11, 11}), 0u);
    EXPECT_EQ(m.hudFrontLayer.gid({11, 11}), 237u);
    EXPECT_TRUE(m.hudFrontLayer.hidden({11, 11}));
    // The second pass asks for a corridor, yet cells already carved are skipped: the count stays
    // at 3 x 2 = 6 and nothing is listed as a way.
    mapTileRemove(m, {10, 10, 3, 2}, false, true);
    EXPECT_EQ(m.floorCells.size(), 6u);
    EXPECT_TRUE(m.wayCells.empty());
}

TEST(Carving, WaterCarveKeepsTheWallTileAndAppendsAgain) {
    FloorModel m = makeSolidFloor(1);
    mapTileRemove(m, {10, 10, 2, 1}, true, true);
    // Water has no such check, so two passes over two cells leave four entries in both lists. Code
    // that reads these lists must expect duplicates.
    mapTileRemove(m, {10, 10, 2, 1}, true, true);
    EXPECT_EQ(m.floorCells.size(), 4u);
    EXPECT_EQ(m.waterCells.size(), 4u);
    // The corridor flag was set, but water cells are not listed as ways, nor as places to spawn.
    EXPECT_TRUE(m.wayCells.empty());
    EXPECT_TRUE(m.spawnCells.empty());
    EXPECT_NE(m.frontLayer.gid({10, 10}), 0u);
    EXPECT_EQ(m.metaLayer.gid({10, 10}), 251u);
    EXPECT_EQ(m.overLayer.gid({10, 10}), 0u);   // even x + y
    EXPECT_EQ(m.overLayer.gid({11, 10}), 192u);  // odd
}

TEST(Carving, FloorPicturesByTileset) {
    FloorModel m = makeSolidFloor(2);
    mapTileRemove(m, {10, 10, 2, 1}, false, false);
    mapTileRemove(m, {10, 12, 2, 1}, false, true);
    // Room floor takes 63 at (10, 10) and 64 beside it, while both corridor cells take 62.
    EXPECT_EQ(m.backLayer.gid({10, 10}), 63u);
    EXPECT_EQ(m.backLayer.gid({11, 10}), 64u);
    EXPECT_EQ(m.backLayer.gid({10, 12}), 62u);
    EXPECT_EQ(m.backLayer.gid({11, 12}), 62u);
    EXPECT_EQ(m.hudFrontLayer.gid({10, 12}), 231u);
    FloorModel plain = makeSolidFloor(1);
    mapTileRemove(plain, {10, 10, 1, 1}, false, false);
    EXPECT_EQ(plain.backLayer.gid({10, 10}), 0u);
}

TEST(Carving, MinimapColourRowAndUnexploredOption) {
    FloorModel m = makeSolidFloor(1);
    // The options are read while carving, so they have to be set first.
    m.hud.hudColorRow = 2;
    m.hud.hudShowUnexplored = true;
    mapTileRemove(m, {10, 10, 1, 1}, false, false);
    EXPECT_EQ(m.hudFrontLayer.gid({10, 10}), 237u - 32u);
    EXPECT_FALSE(m.hudFrontLayer.hidden({10, 10}));
}

TEST(Carving, RectangleWalksVisitNothingWithoutArea) {
    FloorModel m = makeSolidFloor(1);
    mapTileRemove(m, {10, 10, 0, 5}, false, false);
    mapTileRemove(m, {10, 10, 5, -1}, false, false);
    // A width of -3 still has to count as an area. Taken for an empty one, it would select cell
    // mode and leave a wall record at (0, 0).
    mapMetaAdd(m, TerrainKind::Wall, {0, 0}, {10, 10, -3, 2}, true);
    EXPECT_TRUE(m.floorCells.empty());
    EXPECT_TRUE(m.featureCells.empty());
    EXPECT_TRUE(m.metaRecords.empty());
}

TEST(MetaAdd, CellModeByKind) {
    FloorModel m = makeSolidFloor(1);
    // An empty area selects cell mode. The record holds x, y, the tile and the terrain number.
    mapMetaAdd(m, TerrainKind::Object, {10, 10}, {}, true);
    EXPECT_EQ(m.backRecords.back(), (Quad{10, 10, 235, 249}));
    EXPECT_EQ(m.metaLayer.gid({10, 10}), 249u);
    EXPECT_TRUE(m.edgeQueue.empty());  // objects are not queued
    mapTileRemove(m, {11, 10, 1, 1}, false, false);
    mapMetaAdd(m, TerrainKind::Ice, {11, 10}, {}, false);
    EXPECT_EQ(m.backRecords.back(), (Quad{11, 10, 60, 252}));
    // Ice lives in its record alone: the meta layer stays 0, unlike for the object above.
    EXPECT_EQ(m.metaLayer.gid({11, 10}), 0u);
    mapMetaAdd(m, TerrainKind::Wall, {12, 10}, {}, false);
    EXPECT_EQ(m.metaRecords.back(), (Quad{12, 10, 256, 0}));
    mapMetaAdd(m, TerrainKind::River, {13, 10}, {}, false);
    mapMetaAdd(m, TerrainKind::Fall, {14, 10}, {}, false);
    EXPECT_EQ(m.riverCells, (std::vector<Cell>{{13, 10}}));
    EXPECT_EQ(m.fallCells, (std::vector<Cell>{{14, 10}}));
    mapMetaAdd(m, TerrainKind::SurfaceWater, {15, 10}, {}, false);
    // A single cell of surface water gets 250 and no overlay, even at odd x + y; laid over an area
    // it is carved as water and gets 251.
    EXPECT_EQ(m.metaLayer.gid({15, 10}), 250u);
    EXPECT_EQ(m.overLayer.gid({15, 10}), 0u);
    // Just the first call asked for its cell to be listed as a feature.
    EXPECT_EQ(m.featureCells, (std::vector<Cell>{{10, 10}}));
    EXPECT_EQ(m.edgeQueue.size(), 5u);
}

TEST(MetaAdd, AreaModeByKind) {
    FloorModel m = makeSolidFloor(1);
    mapMetaAdd(m, TerrainKind::SurfaceWater, {0, 0}, {10, 10, 2, 1}, false);
    EXPECT_EQ(m.metaLayer.gid({10, 10}), 251u);
    EXPECT_EQ(m.overLayer.gid({11, 10}), 192u);
    EXPECT_EQ(m.floorCells.size(), 2u);
    EXPECT_NE(m.frontLayer.gid({10, 10}), 0u);
    mapMetaAdd(m, TerrainKind::River, {0, 0}, {10, 12, 2, 2}, true);
    EXPECT_EQ(m.riverCells.size(), 4u);
    EXPECT_EQ(m.edgeQueue.size(), 4u);
    EXPECT_EQ(m.featureCells.size(), 4u);
    mapMetaAdd(m, TerrainKind::Object, {0, 0}, {20, 12, 2, 1}, false);
    EXPECT_TRUE(m.backRecords.empty());  // area mode keeps no record of an object
    EXPECT_EQ(m.edgeQueue.size(), 4u);
    // Kind 0 with the flag set still lists the area's cells as features, 4 + 2 = 6; without the
    // flag it adds none.
    mapMetaAdd(m, 0, {0, 0}, {30, 12, 2, 1}, true);
    EXPECT_EQ(m.featureCells.size(), 6u);
    mapMetaAdd(m, 0, {0, 0}, {30, 12, 2, 1}, false);
    EXPECT_EQ(m.featureCells.size(), 6u);
}

TEST(MetaAdd, HiddenTerrainIsNotQueuedButStillRetiledFromRecords) {
    FloorModel m = makeSolidFloor(1);
    m.hud.hudShowsTerrain = false;
    mapTileRemove(m, {10, 10, 5, 5}, false, false);
    // A tile is planted on the minimap so that its clearing can be seen.
    m.hudFrontLayer.setGid({12, 12}, 5);
    mapMetaAdd(m, TerrainKind::Wall, {12, 12}, {}, false);
    EXPECT_TRUE(m.edgeQueue.empty());
    EXPECT_EQ(m.hudFrontLayer.gid({12, 12}), 0u);
    // Step 3 queues the cell from its record and step 4 draws it. The carved 5 x 5 leaves floor on
    // four sides of the wall, hence tile 23.
    layListedGeometry(m, 3);
    EXPECT_EQ(m.edgeQueue, (std::vector<Cell>{{12, 12}}));
    layListedGeometry(m, 4);
    EXPECT_EQ(m.frontLayer.gid({12, 12}), 23u);
}

TEST(Border, FourAndFiveTiles) {
    FloorModel m = makeSolidFloor(1);
    for (int x = 0; x < 63; ++x)
        for (int y = 0; y < 41; ++y) {
            // On a map of 63 x 41 the last cell is (62, 40), so four border tiles leave x 4 to 58
            // and y 4 to 36.
            EXPECT_EQ(mapCollisionMax(m, {x, y}), !(x >= 4 && x <= 58 && y >= 4 && y <= 36));
            EXPECT_EQ(quakeMax(m, {x, y}), !(x >= 5 && x <= 57 && y >= 5 && y <= 35));
        }
}

}  // namespace

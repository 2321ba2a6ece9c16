/*
 * Checks the arithmetic under the map: the way between grid cells and pixels, and the numbered
 * directions with their offsets, turns and steps. Cells count rows down from the top while pixels
 * count up from the bottom, so a conversion flips y through the map height. The direction tests
 * feed one function into another: an offset goes back through flipSet to its code, and a code
 * turned by four must point the opposite way. The default TilePos is (0, 0) and doubles as the
 * answer where there is no offset or cell.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "map/Coordinates.h"
#include "GridPrint.h"
#include "map/FlipCode.h"
#include "map/MapTile.h"

namespace {

using maprules::MapGeometry;

// Width and height in tiles, then tile width and height in pixels. The floor is 41 * 80 = 3280
// pixels high, the number from which the y values below are counted down.
constexpr MapGeometry kFloor{63, 41, 80, 80};
constexpr MapGeometry kMinimap{63, 41, 10, 10};

TEST(CellPixelConversion, EveryCellOfAFloorAndAMinimapComesBackUnchanged) {
    for (const MapGeometry& map : {kFloor, kMinimap}) {
        for (bool actor : {false, true}) {
            for (int y = 0; y < map.heightTiles; ++y) {
                for (int x = 0; x < map.widthTiles; ++x) {
                    const TilePos cell{static_cast<float>(x), static_cast<float>(y)};
                    // Both calls need the same actor flag, or the shift added on the way out is
                    // not taken off on the way back. On 80-pixel tiles a 16-pixel shift stays
                    // inside the cell (40 + 16 < 80), so a lost shift could only show on smaller
                    // tiles.
                    const TilePos back = maprules::pixelToCell(map, maprules::cellToPixel(map, cell, actor), actor);
                    ASSERT_EQ(back, cell) << "cell " << x << "," << y << " tile " << map.tileWidth
                                          << " actor " << actor;
                }
            }
        }
    }
}

struct PixelCase {
    const char* name;
    TilePos cell;
    bool actor;
    PixelPos pixel;
};
// On this map y is 3280 - row * 80 - 40, plus 16 for an actor. Cell (5, 7) gives x = 5 * 80 + 40 =
// 440 and y = 3280 - 560 - 40 = 2680.
constexpr PixelCase kPixels[] = {
    {"row 0 is the top row of the map", {0, 0}, false, {40, 3240}},
    {"actors stand 16 pixels above the centre", {0, 0}, true, {40, 3256}},
    {"the last row sits half a tile above the bottom", {62, 40}, false, {5000, 40}},
    {"columns grow to the right", {5, 7}, false, {440, 2680}},
};

TEST(CellPixelConversion, WorkedValuesOfTheFloorMap) {
    for (const PixelCase& c : kPixels) {
        EXPECT_EQ(maprules::cellToPixel(kFloor, c.cell, c.actor), c.pixel) << c.name;
    }
}

TEST(CellPixelConversion, OddTileSizesUseWholeHalves) {
    const MapGeometry odd{10, 10, 15, 9};
    // Half of 15 is 7 and half of 9 is 4: the centre is never a fraction.
    EXPECT_EQ(maprules::cellToPixel(odd, {1, 9}, false), PixelPos(22, 5));
}

struct CellCase {
    const char* name;
    PixelPos pixel;
    TilePos cell;
};
// The row is (3280 - y) / 80 with its fraction cut off: y = 1000 gives 28.5, so row 28. Nothing is
// clamped: y = -0.5 gives row 41, one past the last row 40.
constexpr CellCase kCells[] = {
    {"a point a little left of the map gives column 0", {-0.5f, 1000}, {0, 28}},
    {"a point a little below the map gives row H", {100, -0.5f}, {1, 41}},
    {"a cell's top edge belongs to it", {79.9f, 3280}, {0, 0}},
    {"the next pixel down is the next row", {80, 3199.9f}, {1, 1}},
};

TEST(CellPixelConversion, PixelsTruncateTowardZero) {
    for (const CellCase& c : kCells) {
        const TilePos got = maprules::pixelToCell(kFloor, c.pixel, false);
        EXPECT_EQ(got, c.cell) << c.name;
        // A truncated negative fraction must not turn into -0, which saves as "-0".
        EXPECT_FALSE(std::signbit(got.x)) << c.name;
    }
}

TEST(CellPixelConversion, AMapWithoutTilesGivesNoCell) {
    EXPECT_EQ(maprules::pixelToCell(MapGeometry{}, PixelPos(100, 100), true), TilePos());
}

TEST(ClosedBorder, FourTilesOnEverySideAreClosed) {
    struct Case { TilePos cell; bool border; };
    // Open columns run from 4 to 58 and open rows from 4 to 36. Cells outside the map, such as
    // (-1, 10), count as border too.
    const Case cases[] = {
        {{3, 20}, true},  {{4, 20}, false}, {{58, 20}, false}, {{59, 20}, true},
        {{30, 3}, true},  {{30, 4}, false}, {{30, 36}, false}, {{30, 37}, true},
        {{0, 0}, true},   {{-1, 10}, true}, {{100, 100}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(maprules::inClosedBorder(63, 41, c.cell), c.border) << c.cell.x << "," << c.cell.y;
    }
}

// ----------------------------------------------------------------- directions

TEST(FlipTables, OffsetsOfAllCodes) {
    // Each offset becomes one number, (x + 2) * 5 + (y + 2), which tells all pairs from -2 to 2
    // apart: Up, (0, -1), gives 11. The factor code + 1 ties it to its place, so swapping two
    // different entries also changes the sum.
    long sum = 0;
    for (int code = 0; code <= 24; ++code) {
        const TilePos o = maprules::kFlipOffsets[code];
        sum += (code + 1) * ((long(o.x) + 2) * 5 + (long(o.y) + 2));
    }
    EXPECT_EQ(sum, 3732);
    EXPECT_EQ(MapTile::flipAddPoint(25, 0), TilePos());
    EXPECT_EQ(MapTile::flipAddPoint(-1, 0), TilePos());
    EXPECT_EQ(MapTile::flipAddPoint(FlipCode::Up, 0), TilePos(0, -1));
    EXPECT_EQ(MapTile::flipAddPoint(FlipCode::DownLeft, 0), TilePos(-1, 1));
    EXPECT_EQ(MapTile::flipAddPoint(17, 0), TilePos(2, 2));
}

TEST(FlipTables, DiagonalPartsAreItsTwoOrthogonalComponents) {
    struct Case { int code; int part; TilePos offset; };
    // Part 1 is not a fixed axis: it is the vertical step for codes 1, 3 and 7 but the horizontal
    // one for 5. Part 9 acts like part 2.
    const Case cases[] = {
        {5, 1, {1, 0}}, {5, 2, {0, 1}}, {4, 1, {1, 0}}, {1, 1, {0, -1}}, {1, 2, {-1, 0}},
        {3, 1, {0, -1}}, {3, 2, {1, 0}}, {7, 1, {0, 1}}, {7, 2, {-1, 0}}, {7, 9, {-1, 0}},
        {9, 1, {-2, -2}}, {6, 2, {0, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MapTile::flipAddPoint(c.code, c.part), c.offset) << c.code << " part " << c.part;
    }
    // Every side cell plus the other side cell makes the diagonal itself.
    for (int code : {1, 3, 5, 7}) {
        EXPECT_EQ(MapTile::flipAddPoint(code, 1) + MapTile::flipAddPoint(code, 2), MapTile::flipAddPoint(code, 0));
    }
}

TEST(FlipTables, StepBackIsTheNegatedOffset) {
    for (int code = 1; code <= 8; ++code) {
        EXPECT_EQ(MapTile::flipMinusPoint(code) + MapTile::flipAddPoint(code, 0), TilePos()) << code;
    }
    EXPECT_EQ(MapTile::flipMinusPoint(2), TilePos(0, 1));
    EXPECT_EQ(MapTile::flipMinusPoint(0), TilePos());
    EXPECT_EQ(MapTile::flipMinusPoint(9), TilePos());
}

TEST(FlipTables, CodeOfAUnitOffsetOrTheFallback) {
    for (int code = 1; code <= 8; ++code) {
        const TilePos o = MapTile::flipAddPoint(code, 0);
        EXPECT_EQ(MapTile::flipSet(0, int(o.x), int(o.y)), code);
    }
    // The first argument comes back when the offset is not a unit step. Offsets are not reduced to
    // their signs: (-1, 5) is not read as down-left.
    EXPECT_EQ(MapTile::flipSet(6, 0, 0), 6);
    EXPECT_EQ(MapTile::flipSet(6, 2, 0), 6);
    EXPECT_EQ(MapTile::flipSet(3, -1, 5), 3);
}

TEST(FlipTables, WrapIntoOneToEight) {
    long sum = 0;
    // Codes below 1 gain 8 and codes above 8 lose 8, so -6 becomes 2 and 15 becomes 7.
    for (int code = -6; code <= 15; ++code) sum += (code + 10) * MapTile::flipOverSet(code);
    EXPECT_EQ(sum, 1481);
    // Only one round of 8 is corrected. Adding or subtracting up to 7 from a code of 1 to 8 stays
    // within -6 to 15; anything further comes back unwrapped.
    EXPECT_EQ(MapTile::flipOverSet(-7), -7);
    EXPECT_EQ(MapTile::flipOverSet(16), 16);
    for (int f = 1; f <= 8; ++f) {
        const TilePos ahead = MapTile::flipAddPoint(f, 0);
        EXPECT_EQ(MapTile::flipAddPoint(MapTile::flipOverSet(f + 4), 0), TilePos() - ahead) << f;
        EXPECT_EQ(MapTile::flipAddPoint(MapTile::flipOverSet(f - 4), 0), TilePos() - ahead) << f;
    }
    EXPECT_EQ(MapTile::flipOverSet(6 + 4), 2);
    EXPECT_EQ(MapTile::flipOverSet(2 - 4), 6);
}

TEST(FlipTables, RightAngleTurnsOfAnOrthogonalHeading) {
    struct Case { int clockwise; int code; int turned; };
    // A turn moves the code by 2 round the ring 2, 4, 6, 8. The value 0 turns counter-clockwise,
    // and a nonzero value such as 5 turns clockwise like 1.
    const Case cases[] = {
        {1, 2, 4}, {1, 4, 6}, {1, 6, 8}, {1, 8, 2},
        {0, 8, 6}, {0, 6, 4}, {0, 4, 2}, {0, 2, 8}, {5, 8, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(MapTile::flipWayRand(c.clockwise, c.code), c.turned);
}

TEST(FlipTables, UnitStepTowardATarget) {
    EXPECT_EQ(MapTile::nextPointSet({5, 5}, {5, 5}), TilePos());
    // Each axis keeps only the sign of its difference: 4 and -4 become (1, -1), however far the
    // target is.
    EXPECT_EQ(MapTile::nextPointSet({5, 5}, {9, 1}), TilePos(1, -1));
    EXPECT_EQ(MapTile::nextPointSet({5, 5}, {5, 30}), TilePos(0, 1));
    EXPECT_EQ(MapTile::nextPointSet({5, 5}, {-3, 5}), TilePos(-1, 0));
    const TilePos step = MapTile::nextPointSet({10, 10}, {4, 16});
    EXPECT_EQ(MapTile::flipSet(2, int(step.x), int(step.y)), FlipCode::DownLeft);
}

}  // namespace

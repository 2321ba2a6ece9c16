/*
 * Checks how a wall, river or fall cell gets its tile from the eight cells around it. The lookup
 * is first compared, pattern by pattern, with an independent statement of the rule in oracleTile.
 * After that small floors are carved with mapTileRemove and one cell is retiled with
 * mapTileChangeID, to see which layer receives the tile and with what offset. Carving has to come
 * before the retile, because the tile depends on the neighbours as they stand at that moment.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>
#include <string>

#include "MapgenTestUtil.h"
#include "mapgen/Autotile.h"
#include "mapgen/Carving.h"
#include "platform/Random.h"

using namespace mapgen;

namespace {

// The tile of a neighbour pattern as the rule reads: corners count only with
// both edges beside them clear; the tile is looked up by the set edges, then
// by the corners that count. 0 = the default.
int oracleTile(bool ul, bool up, bool ur, bool right, bool lr, bool down, bool ll, bool left) {
    // With floor above and at the upper left, the corner is dropped and the pattern reads as "U"
    // alone, giving tile 3.
    const bool cUL = ul && !up && !left, cUR = ur && !up && !right;
    const bool cLR = lr && !right && !down, cLL = ll && !down && !left;
    // Letters are appended in the fixed order U, R, D, L, so a comparison below has to spell its
    // edges in that order to match.
    std::string edges;
    if (up) edges += "U";
    if (right) edges += "R";
    if (down) edges += "D";
    if (left) edges += "L";
    if (edges.empty()) {
        const int byCorners[16] = {0, 5, 6, 13, 22, 57, 14, 54, 21, 29, 58, 53, 30, 55, 56, 7};
        // The four corners pack into bits 0 to 3. Upper left and lower right set gives 1 + 4 = 5,
        // which is tile 57.
        return byCorners[cUL | cUR << 1 | cLR << 2 | cLL << 3];
    }
    // Beside a single edge just the two far corners can still count, and the case with both has to
    // be tested before either one alone.
    if (edges == "U") return cLR && cLL ? 52 : cLR ? 28 : cLL ? 27 : 3;
    if (edges == "R") return cUL && cLL ? 51 : cUL ? 16 : cLL ? 32 : 4;
    if (edges == "UR") return cLL ? 34 : 2;
    if (edges == "D") return cUL && cUR ? 35 : cUL ? 11 : cUR ? 12 : 20;
    if (edges == "UD") return 9;
    if (edges == "RD") return cUL ? 50 : 18;
    if (edges == "URD") return 10;
    if (edges == "L") return cUR && cLR ? 36 : cUR ? 15 : cLR ? 31 : 19;
    if (edges == "UL") return cLR ? 33 : 1;
    if (edges == "RL") return 25;
    if (edges == "URL") return 24;
    if (edges == "DL") return cUR ? 49 : 17;
    if (edges == "UDL") return 8;
    if (edges == "RDL") return 26;
    // What remains is "URDL": with four edges set no corner counts, so one tile serves.
    return 23;
}

TEST(Autotile, ClassTableMatchesItsChecksum) {
    std::vector<TileClass> rows(std::begin(kTileClasses), std::end(kTileClasses));
    // Sorting by edges and then corners makes the checksum independent of the order in which the
    // table lists its rows.
    std::sort(rows.begin(), rows.end(), [](const TileClass& a, const TileClass& b) {
        return a.edges != b.edges ? a.edges < b.edges : a.corners < b.corners;
    });
    mapgen_test::Fnv fnv;
    for (const TileClass& c : rows) {
        fnv.add(c.edges);
        fnv.add(c.corners);
        fnv.add(c.gid);
    }
    EXPECT_EQ(rows.size(), 46u);
    EXPECT_EQ(fnv.value(), 0xaef883728b8850baull);
}

// Bit i selects kNeighbourWeights[i], so the weights must run clockwise from the upper left, as
// oracleTile's parameters do. A weight out of place would show as a mismatch for some code.
TEST(Autotile, EveryPatternMatchesTheRule) {
    platform::seedRandom(1);
    std::set<int> classes;
    for (int bits = 0; bits < 256; ++bits) {
        int code = 0;
        bool d[8];
        for (int i = 0; i < 8; ++i) {
            d[i] = (bits >> i) & 1;
            if (d[i]) code += kNeighbourWeights[i];
        }
        const int want = oracleTile(d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7]);
        const int river = mapTileGidReturn(code, TerrainKind::River);
        const int wall = mapTileGidReturn(code, TerrainKind::Wall);
        // The default shape is one fixed tile for a river but a random pick of four for a wall, so
        // the wall can just be checked for its range.
        if (want == 0) {
            EXPECT_EQ(river, 37) << code;
            EXPECT_TRUE(wall >= 37 && wall <= 40) << code;
        } else {
            EXPECT_EQ(river, want) << code;
            EXPECT_EQ(wall, want) << code;
        }
        classes.insert(want);
    }
    // By number of edges: 16 patterns with none, 16 with one, 8 with two adjacent, 2 with two
    // opposite, 4 with three and 1 with four make 47.
    EXPECT_EQ(classes.size(), 47u);  // 46 shapes and the default
}

TEST(Autotile, CodesThatAreNoPatternGiveTheDefault) {
    // A wall would draw its default at random, so a fall is used to expect 37 exactly.
    for (int code : {2, 12, 11111112, 100000000, -1, 91})
        EXPECT_EQ(mapTileGidReturn(code, TerrainKind::Fall), 37) << code;
}

TEST(Autotile, InnerWallDrawsAllFourVariants) {
    platform::seedRandom(2);
    std::set<int> seen;
    // The fixed seed makes the 400 draws repeat from run to run, so this cannot fail by chance on
    // one run and pass on another.
    for (int i = 0; i < 400; ++i) seen.insert(mapTileGidReturn(0, TerrainKind::Wall));
    EXPECT_EQ(seen, (std::set<int>{37, 38, 39, 40}));
}

TEST(Autotile, Tile8QueuesTheRingInOrder) {
    FloorModel m = makeSolidFloor(1);
    mapTile8(m, {10, 10, 1, 1});
    // The row above comes first, then the row below, then the left and right sides.
    const std::vector<Cell> want = {{9, 9}, {10, 9}, {11, 9}, {9, 11}, {10, 11}, {11, 11}, {9, 10}, {11, 10}};
    EXPECT_EQ(m.edgeQueue, want);
    m.edgeQueue.clear();
    // With width 2 the rows span x 9 to 12, so 2 x 4 = 8 cells; height 0 leaves no side cells.
    mapTile8(m, {10, 10, 2, 0});
    EXPECT_EQ(m.edgeQueue.size(), 8u);  // the two rows only
    m.edgeQueue.clear();
    mapTileCheck(m, {10, 10, 0, 3});
    mapTileCheck(m, {10, 10, 3, -2});
    EXPECT_TRUE(m.edgeQueue.empty());
}

// A wall at (10, 10) with floor carved at the given offsets.
FloorModel wallWithFloorAt(std::initializer_list<Cell> offsets, int tileset = 1) {
    FloorModel m = makeSolidFloor(tileset);
    for (Cell o : offsets) mapTileRemove(m, {10 + o.x, 10 + o.y, 1, 1}, false, false);
    return m;
}

// The floor cells are offsets from the wall at (10, 10), and front is the tile expected there on
// the front layer.
struct WallCase {
    const char* name;
    std::vector<Cell> floor;
    int front;
};

TEST(Autotile, WallFaces) {
    const WallCase cases[] = {
        {"floor above", {{0, -1}}, 3},
        {"floor above and right", {{0, -1}, {1, 0}}, 2},
        {"floor at the upper left corner", {{-1, -1}}, 5},
        {"floor above and at the lower right", {{0, -1}, {1, 1}}, 28},
        {"floor on four sides", {{0, -1}, {1, 0}, {0, 1}, {-1, 0}}, 23},
        {"four sides and corners", {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {1, 1}, {-1, -1}}, 23},
    };
    for (const WallCase& c : cases) {
        FloorModel m = makeSolidFloor(1);
        for (Cell o : c.floor) mapTileRemove(m, {10 + o.x, 10 + o.y, 1, 1}, false, false);
        mapTileChangeID(m, {10, 10}, TerrainKind::Wall, false);
        EXPECT_EQ(m.frontLayer.gid({10, 10}), static_cast<uint32_t>(c.front)) << c.name;
    }
}

TEST(Autotile, SolidWallAndWaterNeighbours) {
    platform::seedRandom(3);
    FloorModel m = makeSolidFloor(1);
    mapTileRemove(m, {11, 10, 1, 1}, true, false);  // water counts as wall
    mapTileChangeID(m, {10, 10}, TerrainKind::Wall, false);
    const uint32_t g = m.frontLayer.gid({10, 10});
    EXPECT_TRUE(g >= 37 && g <= 40) << g;
    for (int tileset : {2, 3}) {
        // Tilesets 2 and 3 put the wall on the back layer, shifted by 64 and 128: 37 + 64 = 101
        // and 37 + 128 = 165.
        FloorModel t = makeSolidFloor(tileset);
        mapTileChangeID(t, {10, 10}, TerrainKind::Wall, false);
        EXPECT_EQ(t.backLayer.gid({10, 10}), tileset == 2 ? 101u : 165u);
        EXPECT_EQ(t.frontLayer.gid({10, 10}), 0u);
    }
}

TEST(Autotile, RiverAndFallOffsetsWithTheirFaces) {
    FloorModel m = makeSolidFloor(2);
    mapTileRemove(m, {10, 9, 1, 1}, false, false);
    mapTileChangeID(m, {10, 10}, TerrainKind::Wall, false);  // a wall of tileset 2 is drawn as river
    EXPECT_EQ(m.backLayer.gid({10, 10}), 3u + 64u);
    EXPECT_EQ(m.frontLayer.gid({10, 10}), 0u);
    // The minimap shows the floor code's shape without the offset.
    EXPECT_EQ(m.hudFrontLayer.gid({10, 10}), 3u);
    EXPECT_TRUE(m.hudFrontLayer.hidden({10, 10}));
    FloorModel f = makeSolidFloor(3);
    mapTileRemove(f, {11, 10, 1, 1}, false, false);
    mapTileChangeID(f, {10, 10}, TerrainKind::Fall, false);
    EXPECT_EQ(f.backLayer.gid({10, 10}), 4u + 128u);
}

TEST(Autotile, PlainFloorIsNeverRetiled) {
    FloorModel m = wallWithFloorAt({{0, 0}});
    const uint32_t back = m.backLayer.gid({10, 10});
    mapTileChangeID(m, {10, 10}, TerrainKind::Wall, false);
    EXPECT_EQ(m.frontLayer.gid({10, 10}), 0u);
    EXPECT_EQ(m.backLayer.gid({10, 10}), back);
}

TEST(Autotile, KeepFrontLeavesTheWallTile) {
    FloorModel m = wallWithFloorAt({{0, -1}});
    // 77 is a marker: the rule would give 3 for floor above, so a front tile that was redrawn
    // would show.
    m.frontLayer.setGid({10, 10}, 77);
    mapTileChangeID(m, {10, 10}, TerrainKind::Wall, true);
    EXPECT_EQ(m.frontLayer.gid({10, 10}), 77u);
    EXPECT_EQ(m.hudFrontLayer.gid({10, 10}), 3u);  // draw mode 1
}

TEST(Autotile, MinimapDrawModes) {
    FloorModel m = makeSolidFloor(1);
    mapMetaAdd(m, TerrainKind::River, {10, 10}, {}, false);
    m.hud.hudDrawMode = 2;
    mapTileChangeID(m, {10, 10}, TerrainKind::River, false);
    // The same floor goes through both modes, so the 209 drawn here is also what mode 3 has to
    // clear from the front layer.
    EXPECT_EQ(m.hudFrontLayer.gid({10, 10}), 209u);
    m.hud.hudDrawMode = 3;
    mapTileChangeID(m, {10, 10}, TerrainKind::River, false);
    EXPECT_EQ(m.hudFrontLayer.gid({10, 10}), 0u);
    EXPECT_EQ(m.hudBackLayer.gid({10, 10}), 23u + 64u);  // walls all round
}

}  // namespace

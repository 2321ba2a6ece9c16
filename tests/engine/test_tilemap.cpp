// Tiled maps: every layer encoding, two tilesets, tile and map properties,
// cell access at and beyond the edges, damaged files, and drawing.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/TileMap.h"

using namespace engine;

namespace {

// Loads tile maps from fixture files or from text put together here, then reads cells, properties,
// log lines and canvas pixels back. The intact fixture maps hold the same cells in different
// encodings, so kBack and the colour tables serve the reading and the drawing tests alike. The
// test fixture points the file search at the map folder and gathers the log, which the tests on
// damaged input empty before each case and search for the reason. Cells are (column, row) with row
// 0 at the top, while node positions count y upwards.
const std::string kFixtures = std::string(DUNGEON_FIXTURE_DIR) + "/tmx/";

// The cells of the fixture maps, flip bits masked, row 0 at the top.
constexpr int kBack[4][6] = {
    {1, 3, 2, 4, 5, 6},
    {7, 8, 9, 10, 11, 12},
    {3, 0, 1, 1, 2, 2},
    {12, 11, 3, 9, 8, 7},
};
// Indexed by gid - 1: the colours of the ground tiles, gids 1 to 8.
constexpr Color4B kGround[] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},     {255, 255, 0, 255},
                               {0, 255, 255, 255}, {255, 0, 255, 255}, {128, 128, 128, 255}, {255, 128, 0, 255}};
// Indexed by gid - 9: the second tileset's tiles, gids 9 to 12.
constexpr Color4B kMarkers[] = {{128, 0, 0, 255}, {0, 128, 0, 255}, {0, 0, 128, 255}, {128, 128, 0, 255}};
constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255};

// Takes gids 1 to 12 only; the empty cell's 0 would index -1, so callers sort it out first. 8
// gives kGround[7], 9 gives kMarkers[0].
Color4B colourOfGid(int gid) { return gid <= 8 ? kGround[gid - 1] : kMarkers[gid - 9]; }

// Both texts must stand in the same line, so a file name from one message and a reason from
// another do not add up to a match.
bool logHas(const std::string& a, const std::string& b = "") {
    for (const std::string& line : logLines())
        if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
    return false;
}

// Search paths, log and Director are global, so TearDown puts the old paths back and ends the
// quiet; otherwise the next test would look for its files in the map folder.
class TileMaps : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance().reset();
        setLogQuiet(true);
        // Lines left by an earlier test would satisfy logHas, or break the check that a good map
        // logs nothing.
        clearLogLines();
        saved_ = FileUtils::getInstance().getSearchPaths();
        FileUtils::getInstance().setSearchPaths({kFixtures});
    }
    void TearDown() override {
        FileUtils::getInstance().setSearchPaths(saved_);
        Director::getInstance().reset();
        setLogQuiet(false);
    }
    std::vector<std::string> saved_;
};

// ---- reading ----

class EveryEncoding : public TileMaps, public ::testing::WithParamInterface<const char*> {};

// Runs once for each file in the list below, all against the same expected tables: a cell that
// differs in one run points to the decoder of that encoding.
TEST_P(EveryEncoding, ReadsTheSameSizesLayersAndCells) {
    RefPtr<TileMap> map = TileMap::create(GetParam());
    ASSERT_TRUE(map) << GetParam();
    EXPECT_EQ(map->getMapSize(), Size(6, 4));
    EXPECT_EQ(map->getTileSize(), Size(8, 8));
    EXPECT_EQ(map->getContentSize(), Size(48, 32));

    std::vector<std::string> names;
    std::vector<int> zs;
    for (TileLayer* layer : map->getLayers()) {
        names.push_back(layer->getLayerName());
        zs.push_back(layer->getLocalZOrder());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"BackLayer", "FrontLayer", "MetaLayer"}));
    EXPECT_EQ(zs, (std::vector<int>{0, 1, 2}));

    TileLayer* back = map->getLayer("BackLayer");
    TileLayer* front = map->getLayer("FrontLayer");
    TileLayer* meta = map->getLayer("MetaLayer");
    ASSERT_TRUE(back && front && meta);
    EXPECT_TRUE(back->isVisible());
    EXPECT_FALSE(meta->isVisible());
    EXPECT_EQ(back->getLayerSize(), Size(6, 4));
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 6; ++col)
            EXPECT_EQ(back->getTileGIDAt(Vec2(col, row)), kBack[row][col]) << "cell " << col << "," << row;
    EXPECT_EQ(front->getTileGIDAt(Vec2(1, 1)), 10);
    EXPECT_EQ(front->getTileGIDAt(Vec2(4, 2)), 12);
    EXPECT_EQ(front->getTileGIDAt(Vec2(5, 3)), 3);
    EXPECT_EQ(front->getTileGIDAt(Vec2(0, 0)), 0);
    // A layer the file hides still answers reads: it is not drawn, but its cells are data.
    EXPECT_EQ(meta->getTileGIDAt(Vec2(3, 2)), 11);
    // The flip bits of the file survive as flags but never reach a plain read.
    EXPECT_EQ(back->getTileGIDAndFlagsAt(Vec2(1, 0)), 3u | kTileFlippedHorizontally);
    EXPECT_EQ(back->getTileGIDAndFlagsAt(Vec2(0, 2)), 3u | kTileFlippedVertically);
    EXPECT_EQ(back->getTileGIDAndFlagsAt(Vec2(2, 3)), 3u | kTileFlippedDiagonally);
    EXPECT_FALSE(logHas("tmx")) << "a good map logs nothing";
}

INSTANTIATE_TEST_SUITE_P(TileMaps, EveryEncoding,
                         ::testing::Values("map_csv.tmx", "map_xml.tmx", "map_base64.tmx", "map_zlib.tmx",
                                           "map_gzip.tmx"),
                         [](const auto& info) {
                             std::string n = info.param;
                             // Cuts the four characters of map_ and the four of .tmx: map_csv.tmx
                             // has 11, so 3 are kept, csv. The dot has to go, as test names may
                             // hold only letters, digits and underscores.
                             return n.substr(4, n.size() - 8);
                         });

TEST_F(TileMaps, AbsentLayerIsNull) {
    RefPtr<TileMap> map = TileMap::create("map_csv.tmx");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->getLayer("AnimLayer1"), nullptr);
    EXPECT_EQ(map->getLayer(""), nullptr);
    EXPECT_EQ(map->getLayer("backlayer"), nullptr) << "names are case-sensitive";
}

// One lookup by gid and key. present tells whether the tile has properties at all; a missing key
// reads as 0 and empty text either way, so the value alone cannot say.
struct PropertyCase {
    const char* name;
    uint32_t gid;
    bool present;
    const char* key;
    int asInt;
    const char* asString;
};
constexpr PropertyCase kTileProperties[] = {
    {"typed int of the embedded tileset", 3, true, "w", 5, "5"},
    {"string read as a number", 3, true, "h", 3, "3"},
    {"flip bits do not hide the tile's properties", 3 | kTileFlippedHorizontally, true, "w", 5, "5"},
    {"tile element without properties", 4, false, "w", 0, ""},
    {"empty properties element", 5, false, "w", 0, ""},
    {"tile the file never mentions", 6, false, "w", 0, ""},
    {"external tileset, typed int", 10, true, "key", 3, "3"},
    {"external tileset, string", 10, true, "name", 0, "gate"},
    {"external tileset, other tile", 12, true, "flip", 6, "6"},
    {"external tileset, tile without properties", 11, false, "flip", 0, ""},
    {"empty cell", 0, false, "w", 0, ""},
    {"beyond every tileset", 999, false, "w", 0, ""},
    {"present tile, absent key", 10, true, "flip", 0, ""},
};

TEST_F(TileMaps, TilePropertiesTellNoneFromPresent) {
    RefPtr<TileMap> map = TileMap::create("map_zlib.tmx");
    ASSERT_TRUE(map);
    for (const auto& c : kTileProperties) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(map->hasPropertiesForGID(c.gid), c.present);
        // A local copy: operator[] on a map may add the missing key, so emptiness is checked
        // before the lookups.
        ValueMap props = map->getPropertiesForGID(c.gid);
        EXPECT_EQ(props.empty(), !c.present);
        // Text that is no number, such as gate, reads as 0, just like a missing key; the string
        // check on the next line tells them apart.
        EXPECT_EQ(props[c.key].asInt(), c.asInt);
        EXPECT_EQ(props[c.key].asString(), c.asString);
    }
}

TEST_F(TileMaps, MapPropertiesKeepTheirTextAndMissingOnesReadZero) {
    RefPtr<TileMap> map = TileMap::create("map_gzip.tmx");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->getProperty("typeKotei").asInt(), 2);
    EXPECT_EQ(map->getProperty("miwatashi").asInt(), 1);
    EXPECT_EQ(map->getProperty("title").asString(), "テスト");
    EXPECT_TRUE(map->getProperty("nothing").isNull());
    EXPECT_EQ(map->getProperty("nothing").asInt(), 0);
    // Counted after the two lookups of a missing name, so a getProperty that added an entry would
    // show as a fourth.
    EXPECT_EQ(map->getProperties().size(), 3u);
}

// ---- cell access ----

TEST_F(TileMaps, GidRoundTripsAndTheHiddenStateOfACellOutlivesItsTile) {
    RefPtr<TileMap> map = TileMap::create("map_base64.tmx");
    ASSERT_TRUE(map);
    TileLayer* front = map->getLayer("FrontLayer");
    front->setTileGID(7, Vec2(2, 1));
    EXPECT_EQ(front->getTileGIDAt(Vec2(2, 1)), 7);
    // The flip bit goes in with the gid and is masked off by getTileGIDAt, so 5 comes back.
    front->setTileGID(5 | kTileFlippedVertically, Vec2(2, 1));
    EXPECT_EQ(front->getTileGIDAt(Vec2(2, 1)), 5);
    front->removeTileAt(Vec2(1, 1));
    EXPECT_EQ(front->getTileGIDAt(Vec2(1, 1)), 0);
    // Neighbours are untouched (row-major order with row 0 at the top).
    EXPECT_EQ(front->getTileGIDAt(Vec2(4, 2)), 12);
    // (1, 2) is (2, 1) with its axes swapped: a mix-up of column and row would read the 5 painted
    // there.
    EXPECT_EQ(front->getTileGIDAt(Vec2(1, 2)), 0);

    EXPECT_TRUE(front->isTileVisible(Vec2(3, 3)));
    front->setTileVisible(Vec2(3, 3), false);
    front->setTileGID(9, Vec2(3, 3));  // painting does not reveal
    EXPECT_FALSE(front->isTileVisible(Vec2(3, 3)));
    EXPECT_EQ(front->getTileGIDAt(Vec2(3, 3)), 9);
    // Visibility belongs to the cell: neither taking the tile away nor putting gid 10 in its place
    // shows it again; setTileVisible does.
    front->removeTileAt(Vec2(3, 3));
    front->setTileGID(10, Vec2(3, 3));
    EXPECT_FALSE(front->isTileVisible(Vec2(3, 3)));
    front->setTileVisible(Vec2(3, 3), true);
    EXPECT_TRUE(front->isTileVisible(Vec2(3, 3)));
    // Whole numbers stored as floats address the cell they name.
    EXPECT_EQ(front->getTileGIDAt(Vec2(3.0f, 3.0f)), 10);
}

TEST_F(TileMaps, ReadsOutsideTheLayerGiveZeroAndWritesThereAreIgnoredAndLogged) {
    RefPtr<TileMap> map = TileMap::create("map_csv.tmx");
    ASSERT_TRUE(map);
    TileLayer* back = map->getLayer("BackLayer");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Valid columns are 0 to 5 and rows 0 to 3, so 6 and 4 are one past the end. -0.5 would become
    // 0 if cut to an int before the range check, NaN makes every ordered comparison false, and row
    // 1e9 times 6 columns overflows a 32-bit index.
    const Vec2 outside[] = {{-1, 0},    {0, -1}, {6, 0},   {0, 4},        {-0.5f, 0},
                            {1e9f, 2}, {2, 1e9f}, {nan, 1}, {1, nan}, {-1e9f, -1e9f}};
    for (const Vec2& cell : outside) {
        SCOPED_TRACE(std::to_string(cell.x) + "," + std::to_string(cell.y));
        EXPECT_EQ(back->getTileGIDAt(cell), 0);
        EXPECT_FALSE(back->isTileVisible(cell));
        // Cleared after the reads, so the line found below comes from the writes.
        clearLogLines();
        back->setTileGID(5, cell);
        back->removeTileAt(cell);
        back->setTileVisible(cell, false);
        EXPECT_TRUE(logHas("BackLayer", "outside"));
    }
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 6; ++col) {
            // A write at (6, 0) without a range check would land on index 6, which is cell (0, 1);
            // comparing the whole layer finds such strays.
            EXPECT_EQ(back->getTileGIDAt(Vec2(col, row)), kBack[row][col]);
            EXPECT_TRUE(back->isTileVisible(Vec2(col, row)));
        }
}

// ---- damaged files ----

TEST_F(TileMaps, DamagedFilesGiveNullAndLogTheFileAndTheReason) {
    struct FileCase {
        const char* file;
        const char* reason;
    };
    const FileCase cases[] = {
        {"broken_truncated.tmx", "XML error"},
        {"broken_short_layer.tmx", "expected 24"},
        {"no_such_map.tmx", "not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        clearLogLines();
        EXPECT_EQ(TileMap::create(c.file), nullptr);
        EXPECT_TRUE(logHas(c.file, c.reason));
    }
}

std::string mapText(const std::string& mapAttrs, const std::string& body) {
    return "<map orientation=\"orthogonal\" " + mapAttrs + ">" + body + "</map>";
}

// Two by two cells, so a layer needs exactly four gids; the length cases are built around that.
const std::string kSize = "width=\"2\" height=\"2\" tilewidth=\"8\" tileheight=\"8\"";
const std::string kTileset =
    "<tileset firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"8\" columns=\"4\">"
    "<image source=\"ground.png\"/></tileset>";
std::string layer(const std::string& data) { return "<layer name=\"L\" width=\"2\" height=\"2\">" + data + "</layer>"; }

TEST_F(TileMaps, MalformedMapTextIsRejectedWithItsReason) {
    struct TextCase {
        const char* name;
        std::string text;
        const char* reason;
    };
    // A case breaks one thing and names a piece of the message expected for it. The count is tried
    // both ways, three and five csv values against four cells, and the short base64 text holds 4
    // bytes, one 32-bit gid. A wrong container counts as damage: zlib data announced as gzip.
    const TextCase cases[] = {
        {"not xml", "<map", "XML error"},
        {"no map element", "<tileset/>", "no <map>"},
        {"isometric", "<map orientation=\"isometric\" " + kSize + "/>", "not orthogonal"},
        {"infinite", mapText(kSize + " infinite=\"1\"", ""), "infinite"},
        {"zero width", mapText("width=\"0\" height=\"2\" tilewidth=\"8\" tileheight=\"8\"", ""), "map size"},
        {"huge map", mapText("width=\"100000\" height=\"2\" tilewidth=\"8\" tileheight=\"8\"", ""), "map size"},
        {"text as width", mapText("width=\"two\" height=\"2\" tilewidth=\"8\" tileheight=\"8\"", ""), "map size"},
        {"no tile size", mapText("width=\"2\" height=\"2\"", ""), "tile size"},
        {"tileset without firstgid", mapText(kSize, "<tileset tilewidth=\"8\" tileheight=\"8\"/>"), "firstgid"},
        {"external tileset missing", mapText(kSize, "<tileset firstgid=\"1\" source=\"gone.tsx\"/>"), "gone.tsx"},
        {"layer without data", mapText(kSize, kTileset + "<layer name=\"L\" width=\"2\" height=\"2\"/>"), "no data"},
        {"csv too short", mapText(kSize, kTileset + layer("<data encoding=\"csv\">1,2,3</data>")), "expected 4"},
        {"csv too long", mapText(kSize, kTileset + layer("<data encoding=\"csv\">1,2,3,4,5</data>")), "expected 4"},
        {"csv word", mapText(kSize, kTileset + layer("<data encoding=\"csv\">1,x,3,4</data>")), "bad csv"},
        {"csv negative", mapText(kSize, kTileset + layer("<data encoding=\"csv\">1,-2,3,4</data>")), "bad csv"},
        {"base64 with a bad character",
         mapText(kSize, kTileset + layer("<data encoding=\"base64\">AQAA*AAAAA</data>")), "base64"},
        {"base64 too short", mapText(kSize, kTileset + layer("<data encoding=\"base64\">AQAAAA==</data>")),
         "expected 4"},
        {"zlib garbage",
         mapText(kSize, kTileset + layer("<data encoding=\"base64\" compression=\"zlib\">AAAAAAAAAAAA</data>")),
         "damaged"},
        {"gzip given zlib data",
         mapText(kSize, kTileset + layer("<data encoding=\"base64\" compression=\"gzip\">"
                                         "eJxjZGBgYAJiZiBmAWIAAGAACw==</data>")),
         "damaged"},
        {"zstd", mapText(kSize, kTileset + layer("<data encoding=\"base64\" compression=\"zstd\">AA==</data>")),
         "zstd"},
        {"unknown encoding", mapText(kSize, kTileset + layer("<data encoding=\"hex\">00</data>")), "hex"},
        {"bad xml tile", mapText(kSize, kTileset + layer("<data><tile gid=\"a\"/></data>")), "gid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearLogLines();
        // The text comes from memory; case.tmx is the name the log line has to carry, which logHas
        // looks for next.
        EXPECT_EQ(TileMap::createWithXML(c.text, kFixtures, "case.tmx"), nullptr);
        EXPECT_TRUE(logHas("case.tmx", c.reason));
    }
}

TEST_F(TileMaps, ZlibLayerOfTheRightLengthReads) {
    // The same four cells as the "gzip given zlib data" case above, read as zlib.
    RefPtr<TileMap> map = TileMap::createWithXML(
        mapText(kSize, kTileset + layer("<data encoding=\"base64\" compression=\"zlib\">"
                                        "eJxjZGBgYAJiZiBmAWIAAGAACw==</data>")),
        kFixtures);
    // Success here shows that the gzip case fails for its container and not for its bytes.
    ASSERT_TRUE(map);
    TileLayer* l = map->getLayer("L");
    EXPECT_EQ(l->getTileGIDAt(Vec2(0, 0)), 1);
    EXPECT_EQ(l->getTileGIDAt(Vec2(1, 0)), 2);
    EXPECT_EQ(l->getTileGIDAt(Vec2(0, 1)), 3);
    EXPECT_EQ(l->getTileGIDAt(Vec2(1, 1)), 4);
}

TEST_F(TileMaps, MissingTilesetPictureKeepsTheMapAndDrawsNothing) {
    RefPtr<TileMap> map = TileMap::createWithXML(
        mapText(kSize,
                "<tileset firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"4\" columns=\"2\">"
                "<image source=\"absent.png\"/></tileset>" +
                    layer("<data encoding=\"csv\">1,2,3,4</data>")),
        kFixtures, "nopicture.tmx");
    // A missing picture costs only the drawing, whereas a missing external tileset file, as in the
    // cases above, costs the whole map.
    ASSERT_TRUE(map);
    EXPECT_TRUE(logHas("absent.png"));
    Renderer renderer(16, 16);
    map->visit(renderer, AffineTransform::identity(), 255);
    EXPECT_EQ(renderer.canvas().getPixel(4, 4), kBlack);
    EXPECT_EQ(map->getLayer("L")->getTileGIDAt(Vec2(1, 1)), 4);
}

// ---- drawing ----

TEST_F(TileMaps, DrawsVisibleLayersInZOrderWithFlipsAndHiddenCells) {
    RefPtr<TileMap> map = TileMap::create("map_csv.tmx");
    ASSERT_TRUE(map);
    Renderer renderer(48, 32);
    map->visit(renderer, AffineTransform::identity(), 255);
    const Image& c = renderer.canvas();
    // Cell (col, row) covers canvas pixels (8 col, 8 row) .. +7: the map's top row is the canvas top.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 6; ++col) {
            int gid = kBack[row][col];
            if (col == 1 && row == 1) gid = 10;  // FrontLayer
            if (col == 4 && row == 2) gid = 12;
            if (col == 5 && row == 3) gid = 3;
            Color4B expected = gid == 0 ? kBlack : colourOfGid(gid);
            // Sampled in the middle of the cell, away from the orientation marks in the corner.
            EXPECT_EQ(c.getPixel(8 * col + 4, 8 * row + 4), expected) << "cell " << col << "," << row;
        }
    // Orientation marks: white top-left texel with a black one to its right.
    EXPECT_EQ(c.getPixel(0, 0), kWhite);  // plain tile (0,0)
    EXPECT_EQ(c.getPixel(1, 0), kBlack);
    // The cell spans x 8 to 15, so mirrored the corner mark moves from 8 to 15 and its black
    // neighbour from 9 to 14.
    EXPECT_EQ(c.getPixel(15, 0), kWhite);  // (1,0) flipped horizontally
    EXPECT_EQ(c.getPixel(14, 0), kBlack);
    // Here the cell spans y 16 to 23 and the marks move from its top row to its bottom row, x
    // unchanged.
    EXPECT_EQ(c.getPixel(0, 23), kWhite);  // (0,2) flipped vertically
    EXPECT_EQ(c.getPixel(1, 23), kBlack);
    EXPECT_EQ(c.getPixel(16, 24), kWhite);  // (2,3) flipped diagonally: axes swapped
    EXPECT_EQ(c.getPixel(16, 25), kBlack);
    // Unflipped, the black texel would sit here; with the axes swapped it lies below the white one
    // and the tile's own colour shows.
    EXPECT_EQ(c.getPixel(17, 24), kGround[2]);
    // 24 cells less the empty one at (1, 2); tiles that lie under a front tile are counted too.
    EXPECT_EQ(map->getLayer("BackLayer")->lastDrawnTiles(), 23);
    EXPECT_EQ(map->getLayer("MetaLayer")->lastDrawnTiles(), 0) << "hidden layer";

    // A hidden cell shows what lies below; a layer moved under another is covered.
    TileLayer* front = map->getLayer("FrontLayer");
    front->setTileVisible(Vec2(1, 1), false);
    map->getLayer("BackLayer")->setTileVisible(Vec2(4, 2), false);
    front->setLocalZOrder(-1);
    // Without this the first picture could show through where the second leaves a cell out.
    renderer.clear(kBlack);
    map->visit(renderer, AffineTransform::identity(), 255);
    EXPECT_EQ(c.getPixel(12, 12), colourOfGid(8));   // back layer under the hidden front cell
    EXPECT_EQ(c.getPixel(36, 20), colourOfGid(12));  // front tile, now drawn below, shows through
    // (44, 28) is cell (5, 3): with the front at z -1 the back's 7 covers its 3.
    EXPECT_EQ(c.getPixel(44, 28), colourOfGid(7));   // front tile covered by the back layer
}

TEST_F(TileMaps, MapIsANodeWithPositionScaleAndChildrenBetweenLayers) {
    RefPtr<TileMap> map = TileMap::create("map_csv.tmx");
    ASSERT_TRUE(map);
    Renderer renderer(120, 100);
    map->setPosition(Vec2(4, 2));
    // Cells become 16 pixels wide and the map 96 x 64, starting at (4, 2); children are scaled and
    // moved along.
    map->setScale(2);
    // A child at z 5 draws over all three layers, one at -5 under them.
    auto over = ColorLayer::create(Color4B(10, 20, 30, 255), 4, 4);
    over->setPosition(Vec2(0, 0));
    map->addChild(over, 5);
    auto under = ColorLayer::create(Color4B(40, 50, 60, 255), 4, 4);
    // 8 in map units is 16 on the canvas: the layer starts at design x 20, under cell (1, 3) with
    // gid 11.
    under->setPosition(Vec2(8, 0));
    map->addChild(under, -5);
    map->visit(renderer, AffineTransform::identity(), 255);
    const Image& c = renderer.canvas();
    // Design (x, y) is canvas (x, 99 - y). Cell (0, 3), the bottom-left one, spans
    // design (4..20, 2..18).
    EXPECT_EQ(c.getPixel(4 + 12, 99 - (2 + 12)), colourOfGid(12));
    EXPECT_EQ(c.getPixel(4 + 2, 99 - (2 + 2)), (Color4B{10, 20, 30, 255}));
    EXPECT_EQ(c.getPixel(4 + 16 + 2, 99 - (2 + 2)), colourOfGid(11)) << "child at -5 is covered";
    EXPECT_EQ(c.getPixel(3, 99 - 10), kBlack) << "left of the map";
    // The map covers x 4 to 99, so 100 is the first column outside and 99, tested next, the last
    // inside.
    EXPECT_EQ(c.getPixel(4 + 96, 99 - 10), kBlack) << "right of the map";
    EXPECT_EQ(c.getPixel(4 + 95, 99 - 10), colourOfGid(3)) << "front tile of the bottom-right cell";
}

// A layer leaves out what an opaque tile of a later layer hides whole: the
// picture is the one of every layer drawn by itself, in order, and where a
// cell edge could round onto either side of a pixel's centre nothing is left out.
TEST_F(TileMaps, TilesHiddenByLaterLayersAreLeftOutWithTheSamePicture) {
    struct Case {
        const char* name;
        Vec2 position;
        float scale;
        bool leavesOut;
    };
    // Cell edges at 4 + 16k or -3 + 8k fall between pixels. At 4.5 + 16k they hit pixel centres,
    // and at scale 1.3 a cell is 10.4 wide with edges such as 14.4 and 24.8, so there a covered
    // tile must be drawn all the same.
    const Case cases[] = {{"whole pixels", Vec2(4, 2), 2.0f, true},
                          {"unscaled", Vec2(-3, 5), 1.0f, true},
                          {"edges on pixel centres", Vec2(4.5f, 2), 2.0f, false},
                          {"uneven scale", Vec2(4, 2), 1.3f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<TileMap> map = TileMap::create("map_csv.tmx");
        ASSERT_TRUE(map);
        map->setPosition(c.position);
        map->setScale(c.scale);
        Renderer whole(120, 100);
        map->visit(whole, AffineTransform::identity(), 255);
        int covered = 0;
        for (TileLayer* layer : map->getLayers()) covered += layer->lastCoveredTiles();
        EXPECT_EQ(covered > 0, c.leavesOut) << covered;

        // The reference picture: visited one at a time, no layer knows of a later one that would
        // hide its tiles.
        Renderer alone(120, 100);
        // The map's own visit applies this transform to its children; calling them directly, the
        // test has to pass it in.
        const AffineTransform at = map->getNodeToParentTransform();
        for (Node* child : map->getChildren()) child->visit(alone, at, 255);
        EXPECT_TRUE(whole.canvas() == alone.canvas());
    }
}

TEST_F(TileMaps, OnlyCellsOnTheCanvasAreDrawn) {
    RefPtr<TileMap> map = TileMap::create("map_csv.tmx");
    ASSERT_TRUE(map);
    Renderer renderer(48, 32);
    map->setPosition(Vec2(-40, 0));  // only the last column reaches the canvas
    map->visit(renderer, AffineTransform::identity(), 255);
    // Shifted by -40, columns 0 to 4 end at x 0 and column 5 covers 0 to 7, one tile in each of 4
    // rows.
    EXPECT_EQ(map->getLayer("BackLayer")->lastDrawnTiles(), 4);
    EXPECT_EQ(renderer.canvas().getPixel(4, 4), colourOfGid(6));
    map->setPosition(Vec2(0, 40));  // entirely above the canvas
    map->visit(renderer, AffineTransform::identity(), 255);
    // The count is that of the latest visit, so it drops from 4 to 0 and does not add up.
    EXPECT_EQ(map->getLayer("BackLayer")->lastDrawnTiles(), 0);
}

}  // namespace

namespace {

TEST_F(TileMaps, AFloorChangeDropsOnlyTheTexturesNothingElseHolds) {
    TextureCache& cache = TextureCache::getInstance();
    cache.removeAll();
    RefPtr<Texture> held = cache.addImage("ground.png");
    ASSERT_TRUE(held);
    ASSERT_TRUE(cache.addImage("markers.png"));
    // References waiting in the pool would count as holders, so they go before the cache looks for
    // textures held by itself alone.
    AutoreleasePool::getInstance().clear();
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureForKey("ground.png"), held.get()) << "still drawn by someone";
    EXPECT_EQ(cache.getTextureForKey("markers.png"), nullptr) << "only the cache held it";
    cache.removeAll();
}

// A scene that ends takes the textures only it drew with it, once it is gone.
TEST_F(TileMaps, TexturesOnlyAnEndedSceneDrewGoAfterItsLastFrame) {
    TextureCache& cache = TextureCache::getInstance();
    cache.removeAll();
    Director& director = Director::getInstance();
    director.reset();
    // A plain pointer: a RefPtr here would keep the scene past its end, and its sprites and
    // textures with it.
    Scene* first = Scene::create();
    first->addChild(Sprite::create("ground.png"));
    first->addChild(Sprite::create("markers.png"));
    director.runWithScene(first);
    director.mainLoop(false);
    Scene* second = Scene::create();
    second->addChild(Sprite::create("ground.png"));
    director.replaceScene(second);
    director.mainLoop(false);
    // second's sprite was made before the swap, so ground.png has a holder throughout; markers.png
    // lost its last one with first.
    EXPECT_NE(cache.getTextureForKey("ground.png"), nullptr) << "the new scene draws it too";
    EXPECT_EQ(cache.getTextureForKey("markers.png"), nullptr);
    director.reset();
    cache.removeAll();
}

}  // namespace

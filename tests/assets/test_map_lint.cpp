// The maps of the pack, loaded through the engine: each has the layers the
// code reads, uses no tile its tilesets lack, carries the marker properties
// the map layer and the town's features read, and the town can be walked.

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "PackLint.h"
#include "catalogue/Item.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/TileMap.h"
#include "mapgen/FloorModel.h"

namespace {

namespace fs = std::filesystem;
using engine::TileLayer;
using engine::TileMap;
using engine::Vec2;

// Required of the town map in the spec table and of each map isFloorMap accepts.
const std::vector<std::string> kFloorLayers = {"MakeLayer", "OverLayer", "FrontLayer", "MetaLayer", "BackLayer"};

// Fixture of all the map tests. The engine's search path is the built pack, while packMaps and
// texts read the same directory directly, without the engine's file lookup.
class MapLint : public testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance().setSearchPaths({assetlint::packDir().string()});
        engine::setLogQuiet(true);
    }
    void TearDown() override { engine::AutoreleasePool::getInstance().clear(); }

    // The result can be empty when the map does not load, so the tests check it before using it.
    // The returned RefPtr holds the map for as long as the caller keeps it.
    static engine::RefPtr<TileMap> load(const std::string& name) { return engine::RefPtr<TileMap>(TileMap::create(name)); }

    // Bare file names of the maps at the top level of the pack; subdirectories are not entered.
    static std::vector<std::string> packMaps() {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(assetlint::packDir()))
            if (e.path().extension() == ".tmx") out.push_back(e.path().filename().string());
        // Directory order is unspecified, so sorting keeps the order of failures the same from run
        // to run.
        std::sort(out.begin(), out.end());
        return out;
    }

    static const std::map<std::string, std::string>& texts() {
        // Parsed at the first call and then shared by the tests of this process. The file is read
        // as text whatever its extension says, and where a key is defined twice the first
        // definition counts.
        static const std::map<std::string, std::string> table =
            assetlint::textTable(assetlint::readText(assetlint::packDir() / "Localized_jp.wav"));
        return table;
    }
};

int gidAt(const TileLayer* layer, int x, int y) {
    return layer ? layer->getTileGIDAt(Vec2(static_cast<float>(x), static_cast<float>(y))) : 0;
}

bool isFloorMap(const std::string& name) {
    return name.rfind("map_63x41_", 0) == 0 || name.rfind("map_town_", 0) == 0 ||
           (name.rfind("map_", 0) == 0 && name.size() > 4 && isdigit(static_cast<unsigned char>(name[4])));
}

TEST_F(MapLint, EveryMapLoadsAndUsesOnlyTilesItsTilesetsHold) {
    std::vector<std::string> maps = packMaps();
    // Guards against an empty or half-built pack, for which the loop below would have little or
    // nothing to test.
    ASSERT_GE(maps.size(), 8u);
    for (const std::string& name : maps) {
        engine::RefPtr<TileMap> map = load(name);
        ASSERT_TRUE(map) << name << " does not load";
        // Starts afresh for each map, because a gid has a meaning only within the tilesets of its
        // own map.
        std::set<int> checked;
        for (TileLayer* layer : map->getLayers()) {
            const engine::Size& size = layer->getLayerSize();
            for (int y = 0; y < static_cast<int>(size.height); ++y) {
                for (int x = 0; x < static_cast<int>(size.width); ++x) {
                    int gid = gidAt(layer, x, y);
                    // Each gid is looked up once per map, so a bad tile used in a thousand cells
                    // gives one failure, naming the first layer it was met in.
                    if (gid == 0 || !checked.insert(gid).second) continue;
                    TileMap::TileRef ref;
                    EXPECT_TRUE(map->tileRefFor(static_cast<uint32_t>(gid), ref))
                        << name << " layer " << layer->getLayerName() << " uses tile " << gid;
                }
            }
        }
    }
}

struct LayerSpec {
    const char* map;
    std::vector<std::string> layers;
    // Width decides for both numbers: with width 0 the height is not compared either. The tile
    // size works the same way.
    int width, height;  // 0: any
    int tileWidth, tileHeight;
};

TEST_F(MapLint, MapsHaveTheLayersTheCodeReads) {
    // An empty layer list asks only that the map loads. The title and exit maps are listed so, and
    // their size is tested separately below.
    const LayerSpec specs[] = {
        {"map_hud_63x41.tmx", {"FrontLayer", "BackLayer", "EnemyLayer", "ItemLayer", "OverLayer"}, 63, 41, 10, 10},
        {"map_keyboard.tmx", {"hiraLayer", "kanaLayer", "alphabetLayer"}, 0, 0, 0, 0},
        {"map_sample.tmx", {"FrontLayer", "BackLayer", "Back2Layer", "RivLayer", "PlayerLayer"}, 0, 0, 10, 10},
        {"map_title_2_jp.tmx", {}, 0, 0, 0, 0},
        {"map_exit.tmx", {}, 0, 0, 0, 0},
        {"map_town_0.tmx", kFloorLayers, 0, 0, 80, 80},
    };
    for (const LayerSpec& spec : specs) {
        engine::RefPtr<TileMap> map = load(spec.map);
        ASSERT_TRUE(map) << spec.map;
        for (const std::string& layer : spec.layers) EXPECT_TRUE(map->getLayer(layer)) << spec.map << " lacks " << layer;
        if (spec.width) {
            EXPECT_EQ(map->getMapSize().width, spec.width) << spec.map;
            EXPECT_EQ(map->getMapSize().height, spec.height) << spec.map;
        }
        if (spec.tileWidth) {
            EXPECT_EQ(map->getTileSize().width, spec.tileWidth) << spec.map;
            EXPECT_EQ(map->getTileSize().height, spec.tileHeight) << spec.map;
        }
    }
    // Every floor map (templates, towns, fixed floors) has the five floor layers;
    // one animation layer means all four.
    for (const std::string& name : packMaps()) {
        if (!isFloorMap(name)) continue;
        engine::RefPtr<TileMap> map = load(name);
        ASSERT_TRUE(map) << name;
        for (const std::string& layer : kFloorLayers) EXPECT_TRUE(map->getLayer(layer)) << name << " lacks " << layer;
        // Animation layers are optional; the first one is the sign that a map has them.
        if (map->getLayer("AnimLayer1")) {
            for (const char* l : {"AnimLayer2", "AnimLayer3", "AnimLayer4"}) EXPECT_TRUE(map->getLayer(l)) << name;
        }
    }
}

TEST_F(MapLint, BackdropsCoverTheScreenFromTheirPlace) {
    // Both stand at (0, -20) under a 640 x 1136 screen.
    for (const char* name : {"map_title_2_jp.tmx", "map_exit.tmx"}) {
        engine::RefPtr<TileMap> map = load(name);
        ASSERT_TRUE(map) << name;
        EXPECT_GE(map->getMapSize().width * map->getTileSize().width, 640) << name;
        // Standing 20 pixels off, the backdrop loses that much of its height to the screen, so it
        // needs 1156 to cover all 1136.
        EXPECT_GE(map->getMapSize().height * map->getTileSize().height, 1136 + 20) << name;
    }
}

TEST_F(MapLint, KeyboardHasAFaceOnEveryKeyOfEveryLayer) {
    engine::RefPtr<TileMap> map = load("map_keyboard.tmx");
    ASSERT_TRUE(map);
    // The map may be larger than 11 x 8; the loops below look only at those 88 cells on each
    // layer.
    EXPECT_GE(map->getMapSize().width, 11);
    EXPECT_GE(map->getMapSize().height, 8);
    for (const char* name : {"hiraLayer", "kanaLayer", "alphabetLayer"}) {
        TileLayer* layer = map->getLayer(name);
        ASSERT_TRUE(layer) << name;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 11; ++x) EXPECT_NE(gidAt(layer, x, y), 0) << name << " key " << x << "," << y;
    }
}

// The templates every generated floor may ask for: (tileset, variant) as the
// generation parameters name them for dungeons 1 to 5 and for any floor they
// do not list (tileset 1, variant 1).
const std::map<int, std::vector<int>> kTemplates = {
    {1, {1, 2, 5, 6, 8, 9, 10, 11, 12, 15, 16, 17, 18, 19, 20, 22, 23}},
    {2, {1, 2}},
    {3, {1, 2}},
};

// Checks that each of the 21 listed templates (17 + 2 + 2) is solid wall with floor beneath and no
// markers, which is the state carving starts from.
TEST_F(MapLint, EveryGeneratedFloorHasASolidTemplate) {
    for (const auto& [tileset, variants] : kTemplates) {
        for (int variant : variants) {
            std::string name = "map_63x41_" + std::to_string(tileset) + "_" + std::to_string(variant) + ".tmx";
            engine::RefPtr<TileMap> map = load(name);
            ASSERT_TRUE(map) << name << " is missing";
            // Size mismatches are fatal, because the loops below run over a fixed 63 x 41 cells.
            ASSERT_EQ(map->getMapSize().width, 63) << name;
            ASSERT_EQ(map->getMapSize().height, 41) << name;
            EXPECT_EQ(map->getTileSize().width, 80) << name;
            TileLayer* front = map->getLayer("FrontLayer");
            TileLayer* meta = map->getLayer("MetaLayer");
            TileLayer* back = map->getLayer("BackLayer");
            ASSERT_TRUE(front && meta && back && map->getLayer("OverLayer") && map->getLayer("MakeLayer")) << name;
            EXPECT_FALSE(meta->isVisible()) << name;
            EXPECT_FALSE(map->getLayer("MakeLayer")->isVisible()) << name;
            // Limits the output for a broken template. The limit is tested between cells and one
            // cell can add four faults, so a map reports at most 4 + 4 = 8.
            int faults = 0;
            for (int y = 0; y < 41 && faults < 5; ++y) {
                for (int x = 0; x < 63 && faults < 5; ++x) {
                    // Carving skips cells without a wall tile, and retiling needs terrain everywhere.
                    if (gidAt(front, x, y) == 0) ++faults, ADD_FAILURE() << name << " no wall at " << x << "," << y;
                    // The expected wall terrain depends on the tileset, so it is asked of the
                    // floor model rather than written here as 256.
                    if (gidAt(meta, x, y) != static_cast<int>(mapgen::uncarvedTerrain(tileset)))
                        ++faults, ADD_FAILURE() << name << " no wall terrain of its tileset at " << x << "," << y;
                    int b = gidAt(back, x, y);
                    // Gids 62 to 64 are the floor tiles accepted under the wall.
                    if (b < 62 || b > 64) ++faults, ADD_FAILURE() << name << " no floor under " << x << "," << y;
                    // Both layers must be empty in every cell, so a template brings no marker of
                    // its own to a generated floor.
                    if (gidAt(map->getLayer("OverLayer"), x, y) || gidAt(map->getLayer("MakeLayer"), x, y))
                        ++faults, ADD_FAILURE() << name << " not empty at " << x << "," << y;
                }
            }
        }
    }
}

TEST_F(MapLint, MinimapStartsEmpty) {
    // The fixed 63 x 41 loops rely on the size that MapsHaveTheLayersTheCodeReads checks for this
    // map.
    engine::RefPtr<TileMap> map = load("map_hud_63x41.tmx");
    ASSERT_TRUE(map);
    for (TileLayer* layer : map->getLayers())
        for (int y = 0; y < 41; ++y)
            for (int x = 0; x < 63; ++x) ASSERT_EQ(gidAt(layer, x, y), 0) << layer->getLayerName();
}

// Both ends of a range are included, so a single marker is written as a pair of equal numbers,
// such as {135, 135}.
bool inRange(int m, std::initializer_list<std::pair<int, int>> ranges) {
    for (auto [a, b] : ranges)
        if (m >= a && m <= b) return true;
    return false;
}

TEST_F(MapLint, MarkerTilesCarryThePropertiesTheirReadersNeed) {
    for (const std::string& name : packMaps()) {
        engine::RefPtr<TileMap> map = load(name);
        ASSERT_TRUE(map) << name;
        TileLayer* make = map->getLayer("MakeLayer");
        // Maps without a marker layer, such as the keyboard, have nothing to check here.
        if (!make) continue;
        int w = static_cast<int>(map->getMapSize().width), h = static_cast<int>(map->getMapSize().height);
        // Scans the whole layer, border included, unlike the readers: a marker they would skip has
        // to be found here to be reported.
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                int gid = gidAt(make, x, y);
                if (gid == 0) continue;
                std::string at = name + " (" + std::to_string(x) + "," + std::to_string(y) + ") marker " + std::to_string(gid - 256);
                // Gids up to 256 belong to ordinary tiles. One of them on this layer would give a
                // marker number of 0 or less.
                EXPECT_GT(gid, 256) << at << ": not a marker tile";
                // The readers scan from 4 to the size less 5.
                EXPECT_TRUE(x >= 4 && y >= 4 && x <= w - 5 && y <= h - 5) << at << " lies in the border and is never read";
                int m = gid - 256;
                engine::ValueMap p = map->getPropertiesForGID(static_cast<uint32_t>(gid));
                // Absent and zero look alike through this helper, so the checks for a value above
                // 0 also catch a missing property.
                auto num = [&](const char* k) { return p.count(k) ? p[k].asInt() : 0; };
                if (inRange(m, {{81, 95}})) {
                    EXPECT_GT(num("key"), 0) << at << ": a gate without its key";
                }
                if (inRange(m, {{113, 127}})) {
                    EXPECT_GT(num("w"), 0) << at;
                    EXPECT_GT(num("h"), 0) << at;
                    // The room may end on the last cell the readers scan. On a map 63 wide, a room
                    // at x = 50 can have w = 9: it covers 50 to 58, and 50 + 9 = 59 = 63 - 4.
                    EXPECT_LE(x + num("w"), w - 4) << at << ": room runs into the border";
                    EXPECT_LE(y + num("h"), h - 4) << at << ": room runs into the border";
                }
                if (inRange(m, {{97, 112}, {135, 135}})) {
                    // The item number is tested through the game's own item table: a rank of 0 is
                    // taken to mean that no such kind exists.
                    EXPECT_NE(Item::retItem(num("item"), ItemAttr::Rank), 0) << at << ": item " << num("item") << " is no kind";
                }
                // Tiles in this range without any properties are passed over; those with some must
                // lead to a text, so "sekiban" 3 needs the key sekiban_3.
                if (inRange(m, {{49, 64}, {137, 137}}) && map->hasPropertiesForGID(static_cast<uint32_t>(gid))) {
                    std::string key = "sekiban_" + std::to_string(num("sekiban"));
                    EXPECT_TRUE(texts().count(key)) << at << ": no text " << key;
                }
                if (inRange(m, {{65, 75}})) {
                    // An entrance without the property stands for dungeon 1, so the default cannot
                    // come from num, which would give 0.
                    int dungeon = p.count("dungeon") ? num("dungeon") : 1;
                    EXPECT_TRUE(texts().count("dungeon_" + std::to_string(dungeon))) << at << ": no name of dungeon " << dungeon;
                }
                // Presence is tested on its own because 0 is a valid monster kind: num("ene")
                // alone could not tell kind 0 from a marker that names none.
                if (inRange(m, {{230, 256}}) && p.count("ene")) {
                    EXPECT_TRUE(num("ene") >= 0 && num("ene") <= 46) << at << ": no monster kind " << num("ene");
                }
                // Applies to markers of any kind. Only the first page is looked up, for instance
                // long_3_1 for "long" 3.
                if (num("long")) {
                    EXPECT_TRUE(texts().count("long_" + std::to_string(num("long")) + "_1")) << at;
                    EXPECT_GT(num("page"), 0) << at << ": a long message without its page count";
                }
            }
        }
    }
}

// What a town's marker layer holds, by role.
struct TownFeatures {
    // Stays negative when the town has no start, which the feature test checks first; cells that
    // are scanned begin at 4.
    Vec2 start{-1, -1};
    std::vector<Vec2> keepers, folk, wares, boxes, boards, tablets, entrances, gates, doors, spots;
    std::vector<std::pair<Vec2, int>> exits;  // cell, town it leads to
    // Keyed by whole numbers taken from the exit's cell; readTown adds an entry here for each exit
    // it records.
    std::map<std::pair<int, int>, Vec2> arrivals;  // (from cell) -> arrival cell
    std::vector<engine::Rect> rooms;
};

// What each town must offer: the ways on and back, and its own features.
struct TownSpec {
    int number;
    // Compared as a set, so the order is free and two exits to the same town count once.
    std::vector<int> leadsTo;  // towns its exits lead to
    bool shop;                 // a keeper in a shop room
    // Exact in both directions: false means that the town must have no entrance, not merely that
    // it may lack one. The shop flag is used in the same way for keepers.
    bool entrance;
};

// The towns form a chain from 0 to 5, each leading to its direct neighbours. Only the two ends
// have a shop, and only town 4 has no dungeon entrance.
const TownSpec kTowns[] = {
    {0, {1}, true, true},
    {1, {0, 2}, false, true},
    {2, {1, 3}, false, true},
    {3, {2, 4}, false, true},
    {4, {3, 5}, false, false},
    {5, {4}, true, true},
};

// The 20 resale cells of the town-5 shop, by index.
const std::vector<std::pair<int, int>> kResaleCells = {
    {39, 25}, {40, 25}, {41, 25}, {42, 25}, {43, 25}, {44, 25}, {45, 25},
    {39, 26}, {40, 26}, {41, 26}, {42, 26}, {43, 26}, {44, 26}, {45, 26},
    {39, 27}, {40, 27}, {41, 27}, {43, 27}, {44, 27}, {45, 27},
};

std::string townName(int n) { return "map_town_" + std::to_string(n) + ".tmx"; }

// Sorts the markers of a town into lists by their number, in one pass over the area inside the
// border. The town's own number is needed because exit markers tell a distance, not a destination.
TownFeatures readTown(TileMap* map, int number) {
    TileLayer* make = map->getLayer("MakeLayer");
    TileLayer* meta = map->getLayer("MetaLayer");
    TownFeatures f;
    int w = static_cast<int>(map->getMapSize().width), h = static_cast<int>(map->getMapSize().height);
    for (int y = 4; y <= h - 5; ++y) {
        for (int x = 4; x <= w - 5; ++x) {
            Vec2 c(static_cast<float>(x), static_cast<float>(y));
            int gid = gidAt(make, x, y);
            int m = gid - 256;
            engine::ValueMap p = map->getPropertiesForGID(static_cast<uint32_t>(gid));
            auto num = [&](const char* k) { return p.count(k) ? p[k].asInt() : 0; };
            // Takes the marker or terrain 247, as on fixed floors, but keeps only the last one
            // found in scan order.
            if (m == 96 || gidAt(meta, x, y) == 247) f.start = c;
            if (m == 256) f.keepers.push_back(c);
            // Stops short of 256, which is the keeper, so no cell is counted as both.
            if (m >= 230 && m < 256) f.folk.push_back(c);
            // An item marker is a ware only with a non-zero "shop" property; other items are left
            // out of the town's features.
            if (inRange(m, {{97, 112}, {135, 135}}) && num("shop") != 0) f.wares.push_back(c);
            if (inRange(m, {{33, 40}})) f.boxes.push_back(c);
            // The number splits one marker range into two lists: 100 and above are tablets, lower
            // ones boards. A marker without the property reads as 0 and so is a board.
            if (inRange(m, {{49, 64}, {137, 137}})) (num("sekiban") >= 100 ? f.tablets : f.boards).push_back(c);
            if (inRange(m, {{65, 75}})) f.entrances.push_back(c);
            if (inRange(m, {{81, 95}})) f.gates.push_back(c);
            if (m == 32) f.doors.push_back(c);
            if (m == 47 || m == 48 || m == 138) f.spots.push_back(c);
            if (inRange(m, {{1, 15}, {17, 31}})) {
                // Markers 1 to 15 lead that many towns up, 17 to 31 lead (m - 16) towns down. In
                // town 2, marker 1 leads to 3 and marker 17 to 1.
                int to = m <= 15 ? number + m : number - (m - 16);
                f.exits.push_back({c, to});
                // Cell coordinates in the destination town, not in this one. Without the
                // properties they are (0, 0), which the arrival test rejects.
                f.arrivals[{x, y}] = Vec2(static_cast<float>(num("x")), static_cast<float>(num("y")));
            }
            if (inRange(m, {{113, 127}})) {
                f.rooms.push_back(engine::Rect(c.x, c.y, static_cast<float>(num("w")), static_cast<float>(num("h"))));
            }
        }
    }
    return f;
}

// Tells whether the hero can stand on a cell: inside the four-cell border and on terrain 0 or on
// 247, the start. Gates and doors are left to the caller, which knows whether they are open.
bool openGround(TileMap* map, int x, int y) {
    int w = static_cast<int>(map->getMapSize().width), h = static_cast<int>(map->getMapSize().height);
    if (x < 4 || y < 4 || x > w - 5 || y > h - 5) return false;  // the closed border
    int t = gidAt(map->getLayer("MetaLayer"), x, y);
    return t == 0 || t == 247;
}

TEST_F(MapLint, EveryTownHasItsFeaturesAndTheyCanBeReached) {
    for (const TownSpec& spec : kTowns) {
        SCOPED_TRACE(townName(spec.number));
        engine::RefPtr<TileMap> map = load(townName(spec.number));
        ASSERT_TRUE(map);
        TileLayer* meta = map->getLayer("MetaLayer");
        ASSERT_TRUE(map->getLayer("MakeLayer") && meta);
        TownFeatures f = readTown(map.get(), spec.number);
        // The walk below begins at this cell, so the test cannot go on without one.
        ASSERT_GE(f.start.x, 0) << "no start";
        EXPECT_EQ(f.keepers.empty(), !spec.shop) << "shopkeeper";
        EXPECT_FALSE(f.folk.empty()) << "no townsfolk";
        EXPECT_FALSE(f.boards.empty()) << "no notice board";
        EXPECT_FALSE(f.tablets.empty()) << "no stone tablet";
        EXPECT_EQ(f.entrances.empty(), !spec.entrance) << "dungeon entrance";
        std::set<int> leads;
        for (const auto& e : f.exits) leads.insert(e.second);
        EXPECT_EQ(leads, std::set<int>(spec.leadsTo.begin(), spec.leadsTo.end())) << "the ways on and back";
        if (spec.shop) {
            // One keeper in one room is enough; the rooms are not told apart by what they are for.
            bool inRoom = false;
            for (const engine::Rect& r : f.rooms)
                for (const Vec2& k : f.keepers) inRoom = inRoom || r.containsPoint(k);
            EXPECT_TRUE(inRoom) << "the keeper keeps a shop room";
        }

        // Raw terrain of a cell, used where the question is wall or ground and the border does not
        // matter.
        auto terrain = [&](const Vec2& c) { return gidAt(meta, static_cast<int>(c.x), static_cast<int>(c.y)); };
        auto walkable = [&](int x, int y) { return openGround(map.get(), x, y); };
        // Actors stand on open ground; the features the hero bumps into act only
        // on wall terrain (256), the ones he steps on only on open ground.
        EXPECT_TRUE(walkable(static_cast<int>(f.start.x), static_cast<int>(f.start.y)));
        for (const auto* list : {&f.keepers, &f.folk, &f.wares, &f.entrances, &f.spots})
            for (const Vec2& c : *list) EXPECT_TRUE(walkable(static_cast<int>(c.x), static_cast<int>(c.y))) << c.x << "," << c.y;
        for (const auto& e : f.exits) EXPECT_TRUE(walkable(static_cast<int>(e.first.x), static_cast<int>(e.first.y)));
        // Ground is accepted beside wall, so this rules out only other terrain under the features
        // that are bumped into.
        for (const auto* list : {&f.boxes, &f.boards, &f.tablets, &f.gates, &f.doors})
            for (const Vec2& c : *list) EXPECT_TRUE(terrain(c) == 256 || terrain(c) == 0) << c.x << "," << c.y;

        // Walk the town from the start; actors block their own cell, gates and
        // doors open in the end.
        std::set<std::pair<int, int>> actors, opens;
        for (const auto* list : {&f.keepers, &f.folk})
            for (const Vec2& c : *list) actors.insert({static_cast<int>(c.x), static_cast<int>(c.y)});
        // Opened from the beginning, so the walk does not ask whether a key can be had before its
        // gate is met.
        for (const auto* list : {&f.gates, &f.doors})
            for (const Vec2& c : *list) opens.insert({static_cast<int>(c.x), static_cast<int>(c.y)});
        std::set<std::pair<int, int>> seen;
        std::deque<std::pair<int, int>> queue{{static_cast<int>(f.start.x), static_cast<int>(f.start.y)}};
        seen.insert(queue.front());
        static constexpr int kSteps[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
        while (!queue.empty()) {
            auto [x, y] = queue.front();
            queue.pop_front();
            for (const auto& s : kSteps) {
                std::pair<int, int> n{x + s[0], y + s[1]};
                // Gates and doors pass even on wall terrain, while an actor's cell is refused
                // whatever lies under it. The insert stands last, so a refused cell does not get
                // into "seen", which later serves as the list of reached cells.
                if (!(walkable(n.first, n.second) || opens.count(n)) || actors.count(n) || !seen.insert(n).second) continue;
                queue.push_back(n);
            }
        }
        auto reached = [&](const Vec2& c) { return seen.count({static_cast<int>(c.x), static_cast<int>(c.y)}) != 0; };
        // For features used from a neighbouring cell. Boxes, boards and tablets may stand on wall
        // and the walk keeps out of actors' cells, so asking for the cell itself to be reached
        // would fail for them.
        auto besideReached = [&](const Vec2& c) {
            for (const auto& s : kSteps)
                if (seen.count({static_cast<int>(c.x) + s[0], static_cast<int>(c.y) + s[1]})) return true;
            return false;
        };
        // Entrances, wares and spots are used by stepping on them, so here the cell itself must be
        // reached.
        for (const auto* list : {&f.entrances, &f.wares, &f.spots})
            for (const Vec2& c : *list) EXPECT_TRUE(reached(c)) << "feature " << c.x << "," << c.y;
        for (const auto& e : f.exits) EXPECT_TRUE(reached(e.first)) << "exit " << e.first.x << "," << e.first.y;
        for (const auto* list : {&f.boxes, &f.boards, &f.tablets, &f.keepers, &f.folk})
            for (const Vec2& c : *list) EXPECT_TRUE(besideReached(c)) << "feature " << c.x << "," << c.y;
    }
}

// Follows each exit into the town it leads to and reads that town's markers as well, so both ends
// of a way are compared. Moving an exit in one town therefore means updating the arrival cell
// stored in the other.
TEST_F(MapLint, TownExitsArriveOnOpenGroundBesideTheWayBack) {
    for (const TownSpec& spec : kTowns) {
        engine::RefPtr<TileMap> map = load(townName(spec.number));
        ASSERT_TRUE(map);
        TownFeatures f = readTown(map.get(), spec.number);
        for (const auto& [cell, to] : f.exits) {
            std::string at = townName(spec.number) + " exit " + std::to_string(static_cast<int>(cell.x)) + "," +
                             std::to_string(static_cast<int>(cell.y));
            // A marker that counts past either end of the chain fails here: marker 17 in town 0
            // gives -1, and map_town_-1.tmx would have to exist.
            engine::RefPtr<TileMap> there = load(townName(to));
            ASSERT_TRUE(there) << at << " leads to a missing town " << to;
            // The subscript finds an existing entry, since readTown fills this map together with
            // the exits.
            const Vec2 arrival = f.arrivals[{static_cast<int>(cell.x), static_cast<int>(cell.y)}];
            // An arrival x of 0 comes from a missing property or lies in the border, so it cannot
            // be a real cell.
            ASSERT_NE(arrival.x, 0) << at << ": no arrival cell";
            EXPECT_TRUE(openGround(there.get(), static_cast<int>(arrival.x), static_cast<int>(arrival.y))) << at;
            // The arrival lies next to the exit leading back, so the two towns join.
            TownFeatures back = readTown(there.get(), to);
            bool beside = false;
            // A distance of exactly 1 in steps: 0 would put the hero on the exit itself, and a
            // diagonal neighbour gives 2. The exit must also lead to the town he came from.
            for (const auto& [c, t] : back.exits)
                beside = beside || (t == spec.number && std::abs(c.x - arrival.x) + std::abs(c.y - arrival.y) == 1);
            EXPECT_TRUE(beside) << at << " arrives away from the way back";
        }
    }
}

TEST_F(MapLint, ResaleShopOfTownFiveHoldsItsTwentyCells) {
    engine::RefPtr<TileMap> map = load(townName(5));
    ASSERT_TRUE(map);
    TownFeatures f = readTown(map.get(), 5);
    // The first room is read below, so the town must have at least one.
    ASSERT_FALSE(f.rooms.empty());
    TileLayer* make = map->getLayer("MakeLayer");
    // Rows 25 and 26 hold x 39 to 45 and row 27 leaves out x 42, which makes 7 + 7 + 6 = 20 cells.
    for (auto [x, y] : kResaleCells) {
        std::string at = std::to_string(x) + "," + std::to_string(y);
        EXPECT_TRUE(openGround(map.get(), x, y)) << at;
        // Rooms are listed in scan order, row by row, so index 0 is the room whose marker has the
        // lowest y, then the lowest x. Another room marked above the shop would take its place.
        EXPECT_TRUE(f.rooms[0].containsPoint(Vec2(static_cast<float>(x), static_cast<float>(y)))) << at << " outside the shop";
        int gid = gidAt(make, x, y);
        // The cells must be free of markers, with one exception: 369 - 256 = 113 is a room marker,
        // which may share a cell with the goods because it only describes the rectangle.
        EXPECT_TRUE(gid == 0 || gid == 369) << at << " holds marker " << gid - 256;
    }
}

}  // namespace

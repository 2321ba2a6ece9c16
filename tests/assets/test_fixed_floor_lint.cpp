// Every hand-made floor and fog map the generation parameters name is in the
// pack, and each floor carries what its builder reads: a non-zero floor type,
// rooms with their sizes, corridors that join them, a start and stairs inside
// rooms, reachable with every gate shut.

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "PackLint.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/TileMap.h"
#include "mapgen/MapParams.h"

namespace {

using engine::TileMap;
using engine::Vec2;
using Cell = std::pair<int, int>;

// Bounds the quest loop, floors 1 to 10 of dungeon 70, and is also looked up as a hand-made floor
// number: the first test expects the pair (70, 10) among those named.
constexpr int kQuestFloors = 10;

class FixedFloorLint : public testing::Test {
protected:
    void SetUp() override {
        // The built pack is the one search path, so bare names such as map_1_5.tmx are looked up
        // there and not among the sources.
        engine::FileUtils::getInstance().setSearchPaths({assetlint::packDir().string()});
        engine::setLogQuiet(true);
    }
    // The RefPtr locals of a test body are gone before TearDown runs, so clearing the pool here
    // drops what the test left in it before the next one starts.
    void TearDown() override { engine::AutoreleasePool::getInstance().clear(); }
};

struct Named {
    // Sets, because several floors may name the same map and one load of each is enough.
    std::set<std::pair<int, int>> floors;  // (dungeon, hand-made floor number)
    std::set<std::pair<int, int>> fogs;    // (dungeon, fog map number)
};

// What the parameters name on every floor of dungeons 1 to 5 and the quest.
Named namedByParameters() {
    Named n;
    for (int dungeon = 1; dungeon <= 5; ++dungeon) {
        // Floors of dungeons 1 to 5 count downwards, -1 to -99, while the quest floors below count
        // up from 1.
        for (int floor = -1; floor >= -99; --floor) {
            const int fixed = mapgen::mapValue(mapgen::MapParam::FixedFloor, dungeon, floor);
            // Zero means that the parameters name no map for this floor.
            if (fixed != 0) n.floors.insert({dungeon, fixed});
            const int fog = mapgen::mapValue(mapgen::MapParam::FogMap, dungeon, floor);
            if (fog != 0) n.fogs.insert({dungeon, fog});
        }
    }
    for (int floor = 1; floor <= kQuestFloors; ++floor) {
        // Unlike the dungeons above, a zero is kept here: a quest floor that named no hand-made
        // map would enter as (70, 0) and fail when map_70_0.tmx is loaded.
        n.floors.insert({70, mapgen::mapValue(mapgen::MapParam::FixedFloor, 70, floor)});
        const int fog = mapgen::mapValue(mapgen::MapParam::FogMap, 70, floor);
        if (fog != 0) n.fogs.insert({70, fog});
    }
    return n;
}

// A missing layer reads as 0, the same as an empty cell, so readMarkers can run on a map without
// one of its layers.
int gidAt(const engine::TileLayer* layer, int x, int y) {
    return layer ? layer->getTileGIDAt(Vec2(static_cast<float>(x), static_cast<float>(y))) : 0;
}

struct Room {
    int x, y, w, h;
    // The far edges are exclusive: a room at x = 21 with w = 8 holds 21 to 28 and not 29.
    bool holds(Cell c) const { return c.first >= x && c.first < x + w && c.second >= y && c.second < y + h; }
};

// The cells a player walks on once the builder has carved the floor.
struct Carved {
    std::vector<Room> rooms;
    std::set<Cell> corridors, gates;
    // Vectors rather than sets, so that a second start or stairs marker shows up in the size the
    // test compares with 1.
    std::vector<Cell> starts, stairs, placed;
    bool open(Cell c, bool gatesOpen) const {
        // Gates count as ground only when asked for. A gate cell that also falls inside a room
        // rectangle is open either way, through the loop below.
        if (corridors.count(c) || (gatesOpen && gates.count(c))) return true;
        for (const Room& r : rooms)
            if (r.holds(c)) return true;
        return false;
    }
};

// Collects the markers in one pass over the map. The scan leaves out a border of four cells on
// each side, so on a 63 x 41 map it covers x 4 to 58 and y 4 to 36.
Carved readMarkers(TileMap* map) {
    Carved f;
    const engine::TileLayer* make = map->getLayer("MakeLayer");
    const engine::TileLayer* meta = map->getLayer("MetaLayer");
    const int w = static_cast<int>(map->getMapSize().width);
    const int h = static_cast<int>(map->getMapSize().height);
    for (int y = 4; y <= h - 5; ++y) {
        for (int x = 4; x <= w - 5; ++x) {
            const int gid = gidAt(make, x, y);
            // Marker numbers start after gid 256: gid 369 is marker 113. An empty cell gives -256,
            // which matches none of the ranges below.
            const int m = gid - 256;
            engine::ValueMap p = map->getPropertiesForGID(static_cast<uint32_t>(gid));
            // A property that is absent reads as 0, so a room marker without "w" or "h" yields a
            // rectangle that holds no cell, not even its own corner.
            auto num = [&](const char* k) { return p.count(k) ? p[k].asInt() : 0; };
            // The marker's cell is the corner with the lowest x and y; the rectangle extends from
            // there by its w and h properties.
            if (m >= 113 && m <= 127) f.rooms.push_back({x, y, num("w"), num("h")});
            if (m == 129) f.corridors.insert({x, y});
            if (m >= 81 && m <= 95) f.gates.insert({x, y});
            // Either the marker or terrain 247 makes a start. One cell with both is recorded once,
            // two separate cells give two starts.
            if (m == 96 || gidAt(meta, x, y) == 247) f.starts.push_back({x, y});
            if (m == 133) f.stairs.push_back({x, y});
            // These are checked for reachability only; what their properties must hold is tested
            // in the marker test of the map lint.
            if ((m >= 97 && m <= 112) || m == 135 || (m >= 230 && m <= 256)) f.placed.push_back({x, y});
        }
    }
    return f;
}

// Breadth-first flood fill in four directions, returning every cell reached. The starting cell is
// included without a check, so the caller tests by itself that it lies in a room. No map bounds
// are needed, since the rooms, corridors and gates form a finite set of open cells.
std::set<Cell> walk(const Carved& f, Cell from, bool gatesOpen) {
    std::set<Cell> seen{from};
    std::deque<Cell> queue{from};
    static constexpr int kSteps[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    while (!queue.empty()) {
        const Cell c = queue.front();
        queue.pop_front();
        for (const auto& s : kSteps) {
            const Cell n{c.first + s[0], c.second + s[1]};
            // The insert comes second, so closed cells stay out of the result, and marking a cell
            // as it is queued keeps it from being queued twice.
            if (f.open(n, gatesOpen) && seen.insert(n).second) queue.push_back(n);
        }
    }
    return seen;
}

std::string floorName(int dungeon, int number) {
    return "map_" + std::to_string(dungeon) + "_" + std::to_string(number) + ".tmx";
}

TEST_F(FixedFloorLint, TheParametersNameTheFloorsThePackHolds) {
    const Named named = namedByParameters();
    // These three known entries keep the loops from passing on an empty or shifted table, where
    // there would be nothing to load.
    EXPECT_TRUE(named.floors.count({1, 5})) << "the table no longer names the last floor of dungeon 1";
    EXPECT_TRUE(named.floors.count({5, 31})) << "nor the scenario boss's floor";
    EXPECT_TRUE(named.floors.count({70, kQuestFloors}));
    for (const auto& [dungeon, number] : named.floors) {
        EXPECT_TRUE(engine::RefPtr<TileMap>(TileMap::create(floorName(dungeon, number))))
            << floorName(dungeon, number);
    }
    EXPECT_FALSE(named.fogs.empty());
    for (const auto& [dungeon, number] : named.fogs) {
        const std::string name =
            "map_clip_" + std::to_string(dungeon) + "_" + std::to_string(number) + ".tmx";
        engine::RefPtr<TileMap> fog(TileMap::create(name));
        ASSERT_TRUE(fog) << name;
        // Two copies side by side scroll by a screen width, over the whole screen height.
        EXPECT_GE(fog->getMapSize().width * fog->getTileSize().width, 640) << name;
        // The product is in pixels: with tiles 80 high, 14 rows give 1120 and fall short, 15 rows
        // give 1200.
        EXPECT_GE(fog->getMapSize().height * fog->getTileSize().height, 1136) << name;
        EXPECT_FALSE(fog->getLayers().empty()) << name;
    }
}

TEST_F(FixedFloorLint, EveryFixedFloorCanBeBuiltAndWalked) {
    for (const auto& [dungeon, number] : namedByParameters().floors) {
        const std::string name = floorName(dungeon, number);
        SCOPED_TRACE(name);
        engine::RefPtr<TileMap> map(TileMap::create(name));
        // A failed ASSERT leaves the whole test, so the floors after this one are not looked at
        // until it passes.
        ASSERT_TRUE(map);
        EXPECT_NE(map->getProperty("typeKotei").asInt(), 0) << "a hand-made floor says its type";
        const engine::TileLayer* front = map->getLayer("FrontLayer");
        const engine::TileLayer* meta = map->getLayer("MetaLayer");
        ASSERT_TRUE(front && meta && map->getLayer("MakeLayer"));
        EXPECT_FALSE(map->getLayer("MakeLayer")->isVisible());

        const Carved f = readMarkers(map.get());
        ASSERT_FALSE(f.rooms.empty());
        // Fatal rather than EXPECT, because starts[0] and stairs[0] are read below.
        ASSERT_EQ(f.starts.size(), 1u) << "one start";
        ASSERT_EQ(f.stairs.size(), 1u) << "one stairs marker";
        auto inRoom = [&](Cell c) {
            for (const Room& r : f.rooms)
                if (r.holds(c)) return true;
            return false;
        };
        EXPECT_TRUE(inRoom(f.starts[0])) << "the start lies in a room";
        EXPECT_TRUE(inRoom(f.stairs[0])) << "the stairs lie in a room";
        // Carving needs wall where rooms and corridors are cut, and gates stand as wall.
        for (const Room& r : f.rooms) {
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x) {
                    ASSERT_NE(gidAt(front, x, y), 0) << x << "," << y;
                    // Terrain 256 is wall. The check is fatal so that a misplaced room reports its
                    // first bad cell instead of one failure per cell.
                    ASSERT_EQ(gidAt(meta, x, y), 256) << x << "," << y;
                }
        }
        for (const Cell& g : f.gates) EXPECT_EQ(gidAt(meta, g.first, g.second), 256);

        // Two walks from the same start: the first shows that the stairs need no gate opened, the
        // second that everything else is joined to the start once the gates are open.
        const std::set<Cell> shut = walk(f, f.starts[0], false);
        const std::set<Cell> open = walk(f, f.starts[0], true);
        EXPECT_TRUE(shut.count(f.stairs[0])) << "the stairs are reached with every gate shut";
        // The corner stands for the whole room, since all cells of a rectangle are open and
        // connected: reaching one reaches the rest.
        for (const Room& r : f.rooms) EXPECT_TRUE(open.count({r.x, r.y})) << "room at " << r.x << "," << r.y;
        for (const Cell& c : f.corridors)
            EXPECT_TRUE(open.count(c)) << "corridor " << c.first << "," << c.second;
        // Tested against the open walk, so a marker may lie behind a gate, but not in a pocket cut
        // off from the start.
        for (const Cell& c : f.placed) EXPECT_TRUE(open.count(c)) << "marker " << c.first << "," << c.second;
    }
}

TEST_F(FixedFloorLint, TheBossFloorHoldsItsForcedRoomAndTheSeats) {
    engine::RefPtr<TileMap> map(TileMap::create(floorName(5, 31)));
    ASSERT_TRUE(map);
    const Carved f = readMarkers(map.get());
    // The floor build adds room (21, 9, 8, 8); the companions stand on row 13.
    bool covered = false;
    // One room must hold both opposite corners. The forced room spans x 21 to 21 + 8 - 1 = 28 and
    // y 9 to 9 + 8 - 1 = 16, and as rooms are rectangles the two corners imply all 64 cells.
    for (const Room& r : f.rooms) covered = covered || (r.holds({21, 9}) && r.holds({28, 16}));
    EXPECT_TRUE(covered);
    for (int x = 23; x <= 25; ++x) {
        bool seat = false;
        // The three seats may lie in different rooms; each needs just one that holds it.
        for (const Room& r : f.rooms) seat = seat || r.holds({x, 13});
        EXPECT_TRUE(seat) << x;
    }
}

}  // namespace

#pragma once
// The plain model of one floor that the generator builds: the map's tile
// layers as arrays of gids, the geometry lists of the map layer, and the
// generator's own working record. It needs no node tree, so a floor can be
// built in a test, a sweep or a benchmark exactly as in the game.
//
// Laying: at the end of a build every layer's gids (and minimap visibility)
// are copied cell by cell onto the floor map's TileLayers of the same name and
// every list is copied into the map layer's list of the same name as float
// points; floor items and actors are made through FloorServices at the moment
// the generator asks for them, so the random draws keep their order.

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace mapgen {

inline constexpr int kFloorWidth = 63;
inline constexpr int kFloorHeight = 41;
inline constexpr int kBorder = 4;  // nothing is carved, placed or walked in it

// Terrain kinds of the MetaLayer; no tile = plain floor.
namespace TerrainKind {
enum Value : int32_t {
    Plain = 0,
    MapObject = 248,
    Object = 249,
    SurfaceWater = 250,  // laid as water with its surface
    Water = 251,
    Ice = 252,
    Damage = 253,
    Fall = 254,
    River = 255,
    Wall = 256,
};
}  // namespace TerrainKind

// Tile gids the generator writes.
namespace Gid {
enum Value : uint32_t {
    IceFloor = 60,
    DamageFloor = 61,
    CorridorFloor = 62,
    RoomFloorEven = 63,  // tilesets 2 and 3: a checkerboard by x + y
    RoomFloorOdd = 64,
    WaterSurface = 192,
    HudSolid = 209,
    ObjectTop = 235,
    InnerWall = 37,  // plus 0..3 for walls
};
}  // namespace Gid

// A tile point (x right, y down); also the (index, value) pairs of roomStates.
struct Cell {
    int x = 0;
    int y = 0;
    constexpr bool operator==(const Cell&) const = default;
};

struct Cell3 {
    int x = 0;
    int y = 0;
    int z = 0;
    constexpr bool operator==(const Cell3&) const = default;
};

// Four numbers of a list row: roomExits (x, y, room, dir), metaRecords
// (x, y, kind, 0), backRecords (x, y, back gid, minimap gid).
struct Quad {
    int x = 0;
    int y = 0;
    int z = 0;
    int w = 0;
    constexpr bool operator==(const Quad&) const = default;
};

// A rectangle in tiles; also the rows of roomBlocks and rooms (zero width = no room).
struct Area {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    constexpr bool operator==(const Area&) const = default;
    constexpr bool contains(Cell c) const {
        return c.x >= x && c.x < x + width && c.y >= y && c.y < y + height;
    }
};

// One tile layer: a gid per cell (0 = no tile) and a hidden flag per cell.
// Reads outside the layer give 0; writes outside it are ignored.
class TileGrid {
public:
    TileGrid() = default;
    TileGrid(int width, int height, uint32_t fill = 0)
        : width_(width), height_(height),
          gids_(static_cast<size_t>(width * height), fill),
          hidden_(static_cast<size_t>(width * height), 0) {}

    int width() const { return width_; }
    int height() const { return height_; }
    bool inside(Cell c) const { return c.x >= 0 && c.y >= 0 && c.x < width_ && c.y < height_; }
    uint32_t gid(Cell c) const { return inside(c) ? gids_[index(c)] : 0; }
    void setGid(Cell c, uint32_t gid) {
        if (inside(c)) gids_[index(c)] = gid;
    }
    void remove(Cell c) { setGid(c, 0); }
    bool hidden(Cell c) const { return inside(c) && hidden_[index(c)] != 0; }
    void setHidden(Cell c, bool hidden) {
        if (inside(c)) hidden_[index(c)] = hidden ? 1 : 0;
    }

private:
    size_t index(Cell c) const { return static_cast<size_t>(c.y * width_ + c.x); }
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> gids_;
    std::vector<uint8_t> hidden_;
};

// A floor item or actor asked for by the generator, as the default services keep them.
struct PlacedItem {
    int itemId = 0;
    Cell cell;
    bool hidden = false;
    int plusValue = 0;
};
struct PlacedActor {
    int kind = 0;
    Cell cell;
};

// What the generator asks of the map layer and the Hud beyond the model. An
// empty function takes the default: items and actors are kept in the model's
// own lists (refused at x 0, items beyond 200 refused).
struct FloorServices {
    std::function<bool(int itemId, Cell cell, bool hidden)> createItem;
    std::function<void(int plusValue)> setNewestItemPlus;  // the item made last
    std::function<bool(int kind, Cell cell)> createEnemy;
    // Items made before their cells were carved lose their tile when the
    // layers are laid: every floor item's tile is stamped again after laying.
    std::function<void()> restampItemTiles;
};

// The run state the generator reads (a copy of the Hud's fields).
struct RunView {
    int dungeonId = 1;
    int floorNumber = -1;
    int tilesetNumber = 1;
    bool inTown = false;
    int markedMonsterKind = 0;
    std::vector<int> floorItemKinds;
    std::vector<int> specialItemKinds;
};

// Minimap options of the map layer.
struct HudMapOptions {
    bool hudShowsTerrain = true;
    int hudDrawMode = 1;
    int hudRoomGid = 237;
    int hudWayGid = 231;
    int hudColorRow = 0;
    bool hudShowUnexplored = false;
};

struct FloorModel {
    int width = kFloorWidth;
    int height = kFloorHeight;
    int tilesetNumber = 1;
    HudMapOptions hud;

    // Floor map layers.
    TileGrid frontLayer;
    TileGrid backLayer;
    TileGrid metaLayer;
    TileGrid overLayer;
    bool hasAnimLayers = false;
    std::array<TileGrid, 4> animLayers;  // "AnimLayer1".."AnimLayer4"
    // Minimap layers.
    TileGrid hudFrontLayer;
    TileGrid hudBackLayer;

    // Geometry lists, named as on the map layer.
    std::vector<Area> roomBlocks;
    std::vector<Area> rooms;
    std::vector<Cell> wayCells;
    std::vector<Cell> featureCells;
    std::vector<Quad> roomExits;
    std::vector<Cell> waterCells;
    std::vector<Cell> riverCells;
    std::vector<Cell> fallCells;
    std::vector<Cell> roomStates;  // (room index, RoomState)
    std::vector<Cell> floorCells;
    std::vector<Cell> edgeQueue;
    std::vector<Cell> spawnCells;
    std::vector<Quad> metaRecords;
    std::vector<Cell3> bandEnds;
    std::vector<Quad> backRecords;
    Area gattaiRect;
    std::array<int, 3> reservedBlocks{99, 99, 99};

    // What the default services made.
    std::vector<PlacedItem> items;
    std::vector<PlacedActor> actors;
};

// The MetaLayer gid of an uncarved cell: on tilesets 2 and 3 walls are drawn
// and retiled as rivers and falls, so their templates carry those kinds.
constexpr uint32_t uncarvedTerrain(int tilesetNumber) {
    if (tilesetNumber == 2) return TerrainKind::River;
    if (tilesetNumber == 3) return TerrainKind::Fall;
    return TerrainKind::Wall;
}

// A solid floor of wall as the template maps give it: FrontLayer wall and
// MetaLayer uncarved terrain everywhere, other layers empty.
FloorModel makeSolidFloor(int tilesetNumber, int width = kFloorWidth, int height = kFloorHeight);

// Edge kinds of the corridor graph.
namespace EdgeKind {
enum Value : int32_t { Tree = 1, Link = 2, Junction = 3, Water = 4 };
}  // namespace EdgeKind

struct BlockEdge {
    int from = 0;
    int to = 0;
    int dir = 0;  // FlipCode from the first block to the second: 2, 4, 6, 8 (9 on layout 11)
    int kind = EdgeKind::Tree;
    constexpr bool operator==(const BlockEdge&) const = default;
};

// The MapParam values one floor reads, adjusted by layout.
struct FloorParams {
    int layout = 0;          // key 3
    int bandedRooms = 0;     // key 4
    int restarts = 0;        // key 1
    int maxEdges = 0;        // key 2
    int bandTerrain = 0;     // key 23
    int extraCorridors = 0;  // key 5
    int rivers = 0;          // key 6
    int falls = 0;           // key 7
    int lakeType = 0;        // key 19
    int vault = 0;           // key 8
    int floodedRoom = 0;     // key 9
    int junctionRooms = 0;   // key 10
    int shopChance = 0;      // key 18
    int houseChance = 0;     // key 24
    int waterChance = 0;     // key 20
    int waterWalk = 0;       // key 21
    int objects = 0;         // key 12
    int damageCells = 0;     // key 13
    int iceCells = 0;        // key 11
    int items = 0;           // key 14
    int traps = 0;           // key 15
    int monsters = 0;        // key 16
    int turnLimit = 0;       // key 22
    int maze = 0;            // key 28
};

inline constexpr int kSingleCellRoom = 10;
inline constexpr int kMergedRoom = 11;

struct MergeSlot {
    int first = -1;
    int second = -1;
};

// The generator's working record of one build.
struct FloorPlan {
    FloorParams params;
    int layout = 0;
    int blockWidth = 11;
    int blockHeight = 11;
    int columns = 0;
    int rows = 0;
    std::vector<BlockEdge> blockEdges;
    std::vector<int> blockUse;  // 0 unused, 1 on the graph, 2..4 reached by an extra link
    bool graphComplete = false;
    int walkEdges = 0;
    int linkBonus = 0;
    int graphEdgeTotal = 0;
    bool firstJunctionMaze = false;

    std::array<MergeSlot, 4> mergePairs;
    int mergeShrink = 0;
    int mergeOffset = 0;
    int mergeDir = 0;
    std::array<MergeSlot, 4> gattaiLinks;  // (kept, absorbed)
    std::vector<int> vaultCandidates;
    std::vector<int> mazeCandidates;
    int vaultBlock = -1;
    // How each block's room was shaped: the style (0..3, 9), kSingleCellRoom,
    // kMergedRoom, or -1 for no room.
    std::vector<int> roomStyles;

    int floodedRoom = -1;
    Area floodRect;

    int blockCount() const { return static_cast<int>(blockUse.size()); }
};

// One build: the model, its plan, the run state and the services.
struct FloorBuild {
    FloorModel model;
    FloorPlan plan;
    RunView run;
    FloorServices services;
    float clipScrollSpeed = 0.4f;
    int floorTurnLimit = 0;  // for the Hud's floorTurnLimit
};

// Whether a cell list of the model holds the cell.
inline bool listed(const std::vector<Cell>& cells, Cell c) {
    return std::find(cells.begin(), cells.end(), c) != cells.end();
}

// The services as the generator calls them: the build's own, else the defaults.
bool createItem(FloorBuild& build, int itemId, Cell cell, bool hidden);
void setNewestItemPlus(FloorBuild& build, int plusValue);
bool createEnemy(FloorBuild& build, int kind, Cell cell);

}  // namespace mapgen

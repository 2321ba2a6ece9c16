#pragma once
// The last phase of a generated floor: rooms and corridors laid, extra
// corridors, lakes, rivers and falls, the special rooms, then the start, the
// stairs, objects, special floors, items, traps and monsters. And the whole
// generation of one floor, with the retry of a floor the player could not
// finish.

#include <array>
#include <functional>
#include <vector>

#include "mapgen/FloorModel.h"
#include "mapgen/ShopsAndHouses.h"

namespace mapgen {

inline constexpr int kStairsItem = 2100;
inline constexpr int kFewSpawnCells = 20;
// A floor whose stairs cannot be reached is drawn again at most this many times.
inline constexpr int kFloorRetries = 20;

// A pixel point of the floor map, as the Hud keeps the start and the stairs.
struct PixelPoint {
    float x = 0;
    float y = 0;
    constexpr bool operator==(const PixelPoint&) const = default;
};
// The cell's centre on a 63 x 41 map of 80-pixel tiles; actors stand 16 pixels higher.
PixelPoint cellPixel(const FloorModel& m, Cell cell, bool actorOffset);
Cell pixelCell(const FloorModel& m, PixelPoint p, bool actorOffset);

// Where items lie and actors stand while a floor is populated. With the
// default services these are read from the model's own lists; the game's
// services record every item and actor they make into `recorded`.
struct Occupancy {
    bool recorded = false;
    std::vector<Cell> items;
    // Where the new floor's actors stand. The party is not among them: it
    // still stands where the last floor left it until it is placed around
    // the start, so its cells say nothing about the new floor.
    std::vector<Cell> actors;
};

// What the population step leaves for the Hud and the checks.
struct FloorOutcome {
    SpecialRooms special;
    PixelPoint playerStartPos;
    PixelPoint stairsPos;
    Cell startCell;
    Cell stairsCell;
    int attempts = 1;           // 1 + the floors drawn again
    bool finishable = true;     // start and stairs found and joined (false only after the last retry)
    std::vector<Cell> monsterCells;  // the monsters of the population step itself
};

// The random spawn cell: the cell after a random start in spawnCells that is
// free, not the start cell, far enough from the player unless allowed near,
// and (for an item) holds no item and, unless allowed, no special floor, or
// (for an actor) no actor. (0, 0) when none qualifies.
Cell pointRandom(const FloorBuild& build, const Occupancy& occ, Cell startCell, Cell playerCell, bool forItem,
                 bool nearPlayerOk, bool specialFloorOk);

// True when a walker can go from a to b: walls, rivers and falls stop it,
// water and objects do not; a diagonal step needs both side cells free of wall.
bool walkable(const FloorModel& m, Cell a, Cell b);

// Steps 1 to 14 of the phase (laying, water, special rooms, spawn cells).
void furnishFloor(FloorBuild& build, SpecialRooms& special);
// The rest: start, stairs, objects, special floors, items, traps, the player
// and the monsters. False (nothing placed) when the floor has no two spawn
// cells or its stairs cannot be reached from the start; the caller draws the
// floor again.
bool populateFloor(FloorBuild& build, Occupancy& occ, FloorOutcome& out, bool lastTry);

// One generated floor from the run: the phases in order, drawn again while
// unfinishable. `prepare` sets up each try's build (services, minimap options)
// and `discard` removes what the game's services made on a floor given up.
FloorOutcome generateFloor(FloorBuild& build, const RunView& run, Occupancy& occ,
                           const std::function<void(FloorBuild&, SpecialRooms&)>& prepare, const std::function<void()>& discard);

// ------------------------------------------------------- floor-state rows
struct FloorRow {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;
    constexpr bool operator==(const FloorRow&) const = default;
};
inline constexpr size_t kFloorStateRows = 7;

// The Hud's floor fields the seven rows carry.
struct FloorStateFields {
    PixelPoint playerStartPos;
    int shopRoom = -1;
    int monsterHouseRoom = -1;
    int quakeStage = 0;
    Cell shopDoorCell;
    Cell shopKeeperCell;
    int dungeonId = 0;
    int townNumber = 0;
    PixelPoint savedPlayerPos;  // a cell, stored as two numbers
    int floorTurnLimit = 0;
    int fixedMapType = 0;
    PixelPoint stairsPos;
};
std::array<FloorRow, kFloorStateRows> floorStateRows(const FloorStateFields& f, int floodedRoom, const Area& floodRect);
// Reads rows 0, 1 (y, z, w), 3, 4 and 5 into the fields, integers truncated
// toward zero; false (fields untouched) when fewer than six rows are given or a
// number is not one an int holds.
bool readFloorStateRows(const std::vector<FloorRow>& rows, FloorStateFields& f);

}  // namespace mapgen

#pragma once
// Rooms of other shapes than the plain rectangle: a room split by a band of
// river or fall, a room emptied into corridors (or a dead end, or the shop),
// and the maze that replaces a room or is drawn into it with terrain.

#include "mapgen/FloorModel.h"
#include "mapgen/ShopsAndHouses.h"

namespace mapgen {

inline constexpr int kNoBlock = 99;
inline constexpr int kManyExits = 99;  // mapExitPoint's x for two or more exits on a side

// The room's exit on a side (2, 4, 6, 8); (0, 0) for none, (99, 0) for two or more.
Cell mapExitPoint(const FloorModel& m, int side, int room);
// Every cell of the area, row by row, onto wayCells; nothing for an empty area.
void mapWayAdd(FloorModel& m, const Area& area);

// True when the band was laid; the caller marks the room taken.
bool mapRoomBunkatu(FloorBuild& build, int room, int side, int kind);
// The room becomes corridors between its exits (true, its rectangle zeroed),
// a maze, or with shop the shop when it has exactly one exit.
bool mapRoomKaraWay(FloorBuild& build, SpecialRooms& special, int room, bool maze, bool shop);

// What one maze walk did, for tests and the lattice figures.
struct MazeWalk {
    int latticeCells = 0;
    int reachedCells = 0;  // lattice cells the walk reached, the start included
    int target = 0;
    bool built = false;
};
MazeWalk mapRoomDoruaga(FloorBuild& build, int room, bool spawnLattice, bool terrainWalls, int fillKind);

}  // namespace mapgen

#pragma once
// Extra corridors dug from a room's wall until they meet other floor, and the
// overlap test of one step shared with the river and fall walkers.

#include "mapgen/FloorModel.h"

namespace mapgen {

inline constexpr int kWallStartDraws = 1000;

// The direction to dig from a wall cell that touches exactly one floor cell and
// no corridor cell; 0 otherwise.
int mapWayFlipCheck(const FloorModel& m, Cell cell);
// kind 0 for a corridor step (side cells tested too), 254 or 255 for water.
bool mapWayKaburiCheck(const FloorModel& m, Cell cell, int dir, int kind);
void mapWayRandMake(FloorModel& m, Cell start, int dir);
// After two straight steps a walker turns a quarter one time in three
// (clockwise on an odd second roll); true when it turned.
bool walkTurn(int& steps, int& dir);

// Draws queued wall cells until one gives a direction; false (and one log
// line) when none did in kWallStartDraws draws.
bool pickWallStart(const FloorModel& m, Cell& cell, int& dir);

}  // namespace mapgen

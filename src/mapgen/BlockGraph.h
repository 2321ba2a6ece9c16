#pragma once
// The block grid of a generated floor and the corridor graph between blocks:
// fixed edge lists, the random walk with restarts, extra links and the ring.

#include "mapgen/FloorModel.h"

namespace mapgen {

inline constexpr int kWalkStepLimit = 10000;
inline constexpr int kBlockDrawLimit = 1000;

// A quarter turn of an orthogonal direction.
int flipWayRand(bool clockwise, int dir);
// The direction code 1..8 pointing back.
constexpr int opposite(int dir) { return dir > 4 ? dir - 4 : dir + 4; }

// Blocks of the plan's size row by row from (4, 4); one blockUse and one
// roomStates entry per block.
void layBlockGrid(FloorBuild& build);
// The block whose origin is the cell, or -1.
int blockAt(const FloorBuild& build, Cell origin);
bool outsideGrid(const FloorModel& m, Cell next);
Cell stepOf(const FloorPlan& plan, int dir);

// The start of the walk, the ring or the fixed list, the walk, extra links and
// ring links, in that order.
void buildCorridorGraph(FloorBuild& build);

}  // namespace mapgen

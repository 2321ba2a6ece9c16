#pragma once
// The first phases of a generated floor on the plain model: parameters, block
// grid, corridor graph, merged rooms, one room per block, the vault and the
// block corridors.

#include "mapgen/FloorModel.h"

namespace mapgen {

// A build of the run's dungeon and floor on a solid floor of its tileset.
FloorBuild startBuild(const RunView& run);
void planBlocksAndRooms(FloorBuild& build);

}  // namespace mapgen

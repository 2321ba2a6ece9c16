#pragma once
// The rebuilding of rooms before anything is laid: one room flooded into a
// pool, then by layout the banded rooms, the junction rooms, the unions of
// merged rooms, the big rooms and their mazes, and the fixed decorations.

#include "mapgen/FloorModel.h"
#include "mapgen/ShopsAndHouses.h"

namespace mapgen {

inline constexpr int kJunctionAttempts = 100;

void floodRoom(FloorBuild& build);
void rebuildRoomsByLayout(FloorBuild& build, SpecialRooms& special);
// Both, in the floor's order: the phase after the block corridors are dug.
void floodAndRebuildRooms(FloorBuild& build, SpecialRooms& special);

// The pieces of the layouts' common part, in their order.
int bandRooms(FloorBuild& build);
int junctionRooms(FloorBuild& build, SpecialRooms& special);

}  // namespace mapgen

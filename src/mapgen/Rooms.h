#pragma once
// Rooms of the block grid: merged blocks, one room per block on the graph,
// the sealed treasure vault, and the corridors dug along the graph's edges.

#include "mapgen/FloorModel.h"

namespace mapgen {

inline constexpr int kMergeDrawLimit = 1000;
inline constexpr int kVaultTrap = 1915;

void chooseMerges(FloorBuild& build);
int mapRoomGattai(FloorBuild& build, int part, int block, int shrink, bool first);
void makeBlockRooms(FloorBuild& build);
void makeVault(FloorBuild& build);
void digBlockCorridors(FloorBuild& build);
// After the corridors: absorbed blocks are taken and their exits renumbered.
void settleMerges(FloorBuild& build);

// The offset of a FlipCode 1..8, (0, 0) for any other code.
Cell flipAddPoint(int code);

}  // namespace mapgen

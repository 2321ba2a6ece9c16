#pragma once
// Rooms decorated with terrain: bands, ponds, scattered cells, corner pieces,
// pillars, special-floor patches and trails, moats with a treasure island,
// terrain mazes and circular halls.

#include "mapgen/FloorModel.h"

namespace mapgen {

inline constexpr int kDecorationPatterns = 32;

// The terrain kind a pattern lays; 31 and 32 draw theirs (one roll).
int decorationKind(int pattern);
// 1 when the pattern was laid (patterns 11 and 12 leave the room's state), 0
// when the pattern refused the room. Pattern 0 takes the dungeon's own.
int mapRoomCustum(FloorBuild& build, int room, int pattern);

}  // namespace mapgen

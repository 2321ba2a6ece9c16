#pragma once
// The rules of the hero's step that only compute: confusion's direction,
// what the terrain ahead allows by the hero's abilities, and the ice slide.

#include <cstdint>
#include <functional>

#include "catalogue/GridTypes.h"

namespace herostep {

using Draw = std::function<uint32_t()>;
// A plain cell test: the collision result of a cell by itself.
using CellTest = std::function<int(TilePos)>;

constexpr bool isOrthogonal(int dir) { return dir % 2 == 0; }

// 4 chances in 5 the confused hero goes a random way (possibly the chosen one).
// Two draws, in this order: the chance, then the way.
int confusedDirection(int dir, const Draw& draw);

// What the hero may walk across outside the town.
struct Abilities {
    bool crossRivers = false;  // the river accessory, or swimming or flying
    bool crossWalls = false;   // the wall accessory, or passing walls
    bool digs = false;         // a transformed hero of a digging kind, off the fixed floors
};

struct TerrainVerdict {
    bool allowed = false;  // the step goes on although the cell is not free
    bool dig = false;      // the wall ahead is dug
};

// A diagonal step over a river passes only when neither cell beside it is wall.
bool riverStepAllowed(TilePos from, int dir, const CellTest& cellTest);

// The terrain ahead (a collision result) against the hero's abilities; in
// town only a companion ahead lets the step go on.
TerrainVerdict judgeTerrain(int result, int dir, TilePos from, bool inTown, const Abilities& abilities,
                            const CellTest& cellTest);

}  // namespace herostep

#pragma once
// Rivers and falls dug through the rock from a start cell, and lakes that
// flood a rectangle of rock.

#include "mapgen/FloorModel.h"

namespace mapgen {

bool mapRiverFallKaburi(const FloorModel& m, Cell cell);
void mapRiverMake(FloorModel& m, Cell start, int dir);
void mapFallMake(FloorModel& m, Cell start, int dir);
// Returns the lake's rectangle.
Area mapLakeFall(FloorModel& m, int lakeType);

}  // namespace mapgen

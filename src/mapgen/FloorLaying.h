#pragma once
// The bridge between the plain floor model and the map layer: read the floor
// map's layers and lists into a model, and lay a model onto them.

#include "mapgen/FloorModel.h"

class MapTile;

namespace mapgen {

// The model of the map layer's current floor (an empty model without a floor map).
FloorModel readFloorModel(const MapTile& map, int tilesetNumber);
// Every layer cell and every list of the model onto the map layer.
void layFloorModel(const FloorModel& model, MapTile& map);
// The end of a build: the model laid, then every floor item's tile stamped again.
void layFloorBuild(const FloorBuild& build, MapTile& map);

}  // namespace mapgen

#pragma once
// The bridge between the plain floor model and the map layer: read the floor
// map's layers and lists into a model, and lay a model onto them.

#include "catalogue/GridTypes.h"
#include "engine/Types.h"
#include "mapgen/FloorModel.h"

class MapTile;
namespace engine {
class TileMap;
}

namespace mapgen {

// The map layer's cells and rectangles in the model's whole numbers, and back.
inline Cell cellOf(TilePos p) { return {static_cast<int>(p.x), static_cast<int>(p.y)}; }
inline TilePos tileOf(Cell c) { return TilePos(static_cast<float>(c.x), static_cast<float>(c.y)); }
inline Area areaOf(const engine::Rect& r) {
    return {static_cast<int>(r.origin.x), static_cast<int>(r.origin.y), static_cast<int>(r.size.width),
            static_cast<int>(r.size.height)};
}
inline engine::Rect rectOf(const Area& a) {
    return engine::Rect(static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(a.width),
                        static_cast<float>(a.height));
}

// The model of the map layer's current floor (an empty model without a floor map).
FloorModel readFloorModel(const MapTile& map, int tilesetNumber);
// A template map as the floor build loads it, before anything is carved.
FloorModel readTemplateModel(const engine::TileMap& floorMap, int tilesetNumber);
// Every layer cell and every list of the model onto the map layer.
void layFloorModel(const FloorModel& model, MapTile& map);
// The end of a build: the model laid, then every floor item's tile stamped again.
void layFloorBuild(const FloorBuild& build, MapTile& map);

}  // namespace mapgen

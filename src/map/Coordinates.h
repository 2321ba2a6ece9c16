#pragma once
// The one bridge between cells and pixel positions of a tiled map. A cell's
// pixel position is its centre; actors stand 16 pixels higher on the floor map
// so their feet meet the cell.

#include "catalogue/GridTypes.h"
#include "engine/Types.h"

namespace engine {
class TileMap;
}

namespace maprules {

// The size of a tiled map as the conversion reads it: the height in tiles and
// the tile size in pixels, each truncated to a whole number, and the width in
// tiles for the border test.
struct MapGeometry {
    int widthTiles = 0;
    int heightTiles = 0;
    int tileWidth = 0;
    int tileHeight = 0;
};

// The geometry of a loaded map; all zero without one.
MapGeometry geometryOf(const engine::TileMap* map);

// Actors are drawn this many pixels above the centre of their cell.
inline constexpr float kActorRaise = 16.0f;

PixelPos cellToPixel(const MapGeometry& map, TilePos cell, bool actorOffset);
// Truncates toward zero: a point a little left of or below the map still
// gives column 0 or row H. A map without tiles gives (0, 0).
TilePos pixelToCell(const MapGeometry& map, PixelPos pixel, bool actorOffset);

// Within four tiles of the map's edge: nothing stands, walks or is placed there.
bool inClosedBorder(float widthTiles, float heightTiles, TilePos cell);

// A cell as a tile layer addresses it.
constexpr engine::Vec2 layerCell(TilePos cell) { return {cell.x, cell.y}; }

}  // namespace maprules

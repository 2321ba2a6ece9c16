/*
 * Converts between cells and pixels by flipping the vertical axis, since rows count down from the
 * top while pixel y counts up from the bottom. The map layer's overloads choose the minimap or the
 * floor map, reduce it to a MapGeometry and call the plain functions, which need no map object.
 * The actor raise applies on the floor map only, and both directions must get the same flag or a
 * round trip can end in another row.
 */
#include "map/Coordinates.h"

#include <cmath>

#include "engine/TileMap.h"
#include "map/MapTile.h"

namespace maprules {

MapGeometry geometryOf(const engine::TileMap* map) {
    if (!map) return {};
    MapGeometry g;
    g.widthTiles = static_cast<int>(map->getMapSize().width);
    g.heightTiles = static_cast<int>(map->getMapSize().height);
    g.tileWidth = static_cast<int>(map->getTileSize().width);
    g.tileHeight = static_cast<int>(map->getTileSize().height);
    return g;
}

// On a map 50 tiles high with tiles of 32, cell (10,20) gives x 320 + 16 = 336 and y 30 * 32 - 16
// = 944, or 960 with the actor raise.
PixelPos cellToPixel(const MapGeometry& map, TilePos cell, bool actorOffset) {
    const float tw = static_cast<float>(map.tileWidth);
    const float th = static_cast<float>(map.tileHeight);
    const float h = static_cast<float>(map.heightTiles);
    PixelPos p{cell.x * tw + static_cast<float>(map.tileWidth / 2),
               (h - cell.y) * th - static_cast<float>(map.tileHeight / 2)};
    if (actorOffset) p.y += kActorRaise;
    return p;
}

TilePos pixelToCell(const MapGeometry& map, PixelPos pixel, bool actorOffset) {
    // Guards the divisions below, as the geometry of a missing map has tile sizes of 0.
    if (map.tileWidth == 0 || map.tileHeight == 0) return {};
    // Takes the raise off before dividing: (336,960) becomes y 944, then (1600 - 944) / 32 = 20.5,
    // which truncates to row 20.
    if (actorOffset) pixel.y -= kActorRaise;
    const float tw = static_cast<float>(map.tileWidth);
    const float th = static_cast<float>(map.tileHeight);
    const float h = static_cast<float>(map.heightTiles);
    // Adding 0 turns the -0 of a truncated small negative into 0, which the
    // save files would otherwise write as "-0".
    return {std::trunc(pixel.x / tw) + 0.0f, std::trunc((h * th - pixel.y) / th) + 0.0f};
}

bool inClosedBorder(float widthTiles, float heightTiles, TilePos cell) {
    // On a width of 50, columns 4 to 45 are inside; a map of eight tiles or fewer on a side is all
    // border.
    return cell.x < 4.0f || cell.y < 4.0f || cell.x >= widthTiles - 4.0f || cell.y >= heightTiles - 4.0f;
}

}  // namespace maprules

// ------------------------------------------------------------ map layer members

PixelPos MapTile::tileCoordDecoord(TilePos cell, bool onMinimap, bool unitOffset) const {
    const engine::TileMap* map = onMinimap ? hudMap : floorMap;
    return maprules::cellToPixel(maprules::geometryOf(map), cell, unitOffset && !onMinimap);
}

TilePos MapTile::tileCoordDecoord(PixelPos pixel, bool onMinimap, bool unitOffset) const {
    const engine::TileMap* map = onMinimap ? hudMap : floorMap;
    return maprules::pixelToCell(maprules::geometryOf(map), pixel, unitOffset && !onMinimap);
}

// The flag picks the direction, and the same Vec2 type carries either a cell or a pixel, so a
// wrong flag is not caught by the types.
engine::Vec2 MapTile::tileCoordDecoord(bool toPixel, const engine::Vec2& point, bool onMinimap,
                                       bool unitOffset) const {
    if (toPixel) return tileCoordDecoord(TilePos(point.x, point.y), onMinimap, unitOffset).toVec2();
    const TilePos cell = tileCoordDecoord(PixelPos(point), onMinimap, unitOffset);
    return {cell.x, cell.y};
}

bool MapTile::mapCollisionMax(TilePos cell) const {
    // Without a floor map every cell counts as border: nothing may be read there.
    if (!floorMap) return true;
    const engine::Size& size = floorMap->getMapSize();
    return maprules::inClosedBorder(size.width, size.height, cell);
}

#pragma once
// Tile pictures of the maps: the floor tiles (80 x 80, tile ids 1..256 in 16
// columns, one picture per floor tileset number), the marker tiles of the
// hidden marker layer (ids 257..512), the minimap tiles (10 x 10, 1..256) and
// the key faces of the name-entry keyboard.

#include <functional>
#include <string>
#include <vector>

#include "Raster.h"

namespace assetgen {

inline constexpr int kFloorTile = 80;
inline constexpr int kHudTile = 10;
inline constexpr int kTilesetColumns = 16;
inline constexpr int kTilesetCount = 256;
inline constexpr int kFloorTilesets = 3;

// Floor tiles of tileset number 1..3 (same layout, its own colours).
Image floorTileset(int number);
// Marker tiles: marker m (1..256) is tile m - 1, shown with its number and role.
Image markerTileset(int tileWidth, int tileHeight);
Image hudTileset();

// Draws a text (UTF-8) centred into a picture; false when it cannot (no font),
// the caller then draws a fallback.
using TextPainter = std::function<bool(Image& tile, const std::string& text, Color4B color)>;

// One key face per entry (tile i shows faces[i]); "" is a blank key, "--" a
// gap, "DAKU"/"HANDAKU" the two voicing-mark keys.
Image keyboardTileset(const std::vector<std::string>& faces, int tileWidth, int tileHeight,
                      const TextPainter& painter);

}  // namespace assetgen

#pragma once
// The minimap: its style options, the icons of items, revealing cells as the
// player explores, painting rooms and corridors in the chosen colours, and
// the facing line of the map overview.

#include <functional>
#include <vector>

#include "catalogue/GridTypes.h"

namespace engine {
class TileLayer;
}
class Hud;

namespace minimap {

// The style of the minimap (the map layer's hud* options).
struct Options {
    bool showsTerrain = true;
    int drawMode = 1;  // 1..3; above 1 the back layer is revealed too
    int roomGid = 237;
    int wayGid = 231;
    int colorRow = 0;  // each row takes the tile 16 places lower
};
// The options for the settings; `colourSample` turns a colour choice into a
// tile. A map type without a row keeps the two flags of `before`.
Options optionsFor(const Options& before, int setMapType, int setMapRoom, int setMapWay, int setMapAlpha,
                   const std::function<int(int)>& colourSample);

inline int paintedGid(int gid, int colorRow) { return gid - 16 * colorRow; }

// The minimap icon of a front-layer item tile.
int hudTile(int frontGid);

// Shows a painted but unexplored tile and books the cell; false when there is
// no tile there or it already shows.
bool revealCell(engine::TileLayer* layer, TilePos cell, std::vector<TilePos>& explored);

// The layers an item reveal writes to.
struct ItemLayers {
    engine::TileLayer* front = nullptr;
    engine::TileLayer* hudItem = nullptr;
};
// Reveals the first item lying on the cell that may be revealed (a hidden
// trap stays hidden, except trap 1915); false when there is none.
bool revealItemAt(Hud& hud, const ItemLayers& layers, TilePos cell);

// The cells revealed when a room is first seen: the room and its one-cell
// border, row by row, as far as they lie on a map of that size in tiles.
std::vector<TilePos> roomRevealCells(const Record4& room, float widthTiles, float heightTiles);

// The facing line of the overview: the cells from `from` along `step` up to
// (not including) the first one in the closed border.
std::vector<TilePos> facingLine(TilePos from, TilePos step, const std::function<bool(TilePos)>& inBorder);
// The line's tile: 45 for the first ten cells, 46 after.
inline constexpr int facingLineGid(std::size_t index) { return index < 10 ? 45 : 46; }

}  // namespace minimap

/*
 * Turns the player's settings and movement into what the minimap shows. It keeps no state of its
 * own: callers pass in the layers, the Hud and the list of explored cells. Style options and cell
 * lists are only computed and returned, so nothing changes on screen until the caller applies
 * them. The two reveal functions write straight to the tile layers, and an item reveal takes its
 * icon from the same lookup that other callers can use.
 */
#include "map/Minimap.h"

#include <algorithm>

#include "catalogue/Item.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"

namespace minimap {

namespace {

constexpr int kRevealedLikeAnItem = 1915;
// Enough steps to cross any map; the border ends every line long before.
constexpr int kLongestLine = 1000;

struct TypeRow {
    int setMapType;
    bool showsTerrain;
    int drawMode;
    bool plainColours;  // rooms and corridors both in tile 209, colour row 0
};
constexpr TypeRow kTypeRows[] = {
    {0, true, 1, true},
    {1, false, 2, false},
    {2, true, 1, false},
    {3, true, 3, false},
};
constexpr int kPlainGid = 209;

struct IconRow {
    int gid;
    int icon;
};
constexpr IconRow kIcons[] = {
    {209, 247},
    {210, 247},
    {211, 241},
    {219, 241},
    {223, 241},
    {224, 241},
    {230, 241},
    {222, 253},  // the stairs
};
constexpr int kSmallIconLimit = 210;
constexpr int kSmallIcon = 241;
constexpr int kLargeIcon = 246;

}  // namespace

Options optionsFor(const Options& before, int setMapType, int setMapRoom, int setMapWay, int setMapAlpha,
                   const std::function<int(int)>& colourSample) {
    Options o = before;
    o.roomGid = colourSample(setMapRoom);
    o.wayGid = colourSample(setMapWay);
    o.colorRow = setMapAlpha;
    // This runs after the colours are set because type 0 overwrites them: whatever was chosen,
    // rooms and corridors both end as tile 209 in row 0. Types 1 to 3 keep the sampled tiles.
    for (const TypeRow& row : kTypeRows) {
        if (row.setMapType != setMapType) continue;
        o.showsTerrain = row.showsTerrain;
        o.drawMode = row.drawMode;
        if (row.plainColours) {
            o.roomGid = kPlainGid;
            o.wayGid = kPlainGid;
            o.colorRow = 0;
        }
    }
    return o;
}

// The table must be searched before the limit applies, as its tiles would otherwise get other
// icons: 211 has a row and gives 241, while 212 has none and gives 246.
int hudTile(int frontGid) {
    for (const IconRow& row : kIcons) {
        if (row.gid == frontGid) return row.icon;
    }
    return frontGid <= kSmallIconLimit ? kSmallIcon : kLargeIcon;
}

bool revealCell(engine::TileLayer* layer, TilePos cell, std::vector<TilePos>& explored) {
    if (!layer) return false;
    const engine::Vec2 at(cell.x, cell.y);
    // Skipping tiles that already show keeps a cell from being booked again on each visit.
    if (layer->getTileGIDAt(at) == 0 || layer->isTileVisible(at)) return false;
    layer->setTileVisible(at, true);
    explored.push_back(cell);
    return true;
}

// An item that is already revealed also counts as a find: its tiles are written again and the
// result is true.
bool revealItemAt(Hud& hud, const ItemLayers& layers, TilePos cell) {
    for (Item* item : hud.floorItems) {
        if (item->itemTilePos != cell) continue;
        const bool hiddenTrap = item->isHiddenOnMap != 0 && item->itemCategory == ItemCategory::Trap &&
                                item->itemId != kRevealedLikeAnItem;
        if (hiddenTrap) continue;
        item->isHiddenOnMap = 0;
        const engine::Vec2 at(cell.x, cell.y);
        if (layers.front) layers.front->setTileGID(static_cast<uint32_t>(item->itemTileGid), at);
        if (layers.hudItem) {
            const engine::Vec2 iconAt(item->itemTilePos.x, item->itemTilePos.y);
            layers.hudItem->setTileGID(static_cast<uint32_t>(hudTile(item->itemTileGid)), iconAt);
        }
        // Its picture showed the item only inside the light until now.
        if (item->getParent()) item->removeFromParentAndCleanup(true);
        return true;
    }
    return false;
}

std::vector<TilePos> roomRevealCells(const Record4& room, float widthTiles, float heightTiles) {
    std::vector<TilePos> cells;
    // Cells off the minimap show nothing; a room read back damaged must not
    // make the walk endless.
    const float y0 = std::max(room.y - 1, 0.0f);
    // The far edge is start plus size, which is already the border cell: x 5 and width 4 cover 5
    // to 8, so the walk runs from 4 to 9. An all-zero room still yields the cell (0, 0).
    const float y1 = std::min(room.y + room.w, heightTiles - 1);
    const float x0 = std::max(room.x - 1, 0.0f);
    const float x1 = std::min(room.x + room.z, widthTiles - 1);
    for (float y = y0; y <= y1; ++y) {
        for (float x = x0; x <= x1; ++x) cells.emplace_back(x, y);
    }
    return cells;
}

std::vector<TilePos> facingLine(TilePos from, TilePos step, const std::function<bool(TilePos)>& inBorder) {
    std::vector<TilePos> cells;
    // A zero step would stay on one cell and list it until the step limit.
    if (step.isNone()) return cells;
    TilePos cell = from;
    for (int i = 0; i < kLongestLine; ++i) {
        cell += step;
        if (inBorder(cell)) break;
        cells.push_back(cell);
    }
    return cells;
}

}  // namespace minimap

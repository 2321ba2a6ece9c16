/*
 * Picks the tile for a terrain cell from its eight neighbours and writes it to the map and minimap
 * layers. edgeCode and floorCode turn the neighbours into a decimal code of 0/1 digits,
 * mapTileGidReturn reduces that code to edges and corners and looks the tile up, and
 * mapTileChangeID applies the result to one cell. mapTileCheck and mapTile8 only queue cells on
 * edgeQueue and retile nothing themselves.
 */
#include "mapgen/Autotile.h"

#include <array>

#include "mapgen/Carving.h"
#include "platform/Random.h"

namespace mapgen {

void mapTileCheck(FloorModel& m, const Area& area) {
    forEachCell(area, [&](Cell c) { m.edgeQueue.push_back(c); });
}

// Queues the ring around the area, not the area itself. The rows take the corners and the columns
// do not, so no cell is queued twice: a 3 x 2 area gives 5 + 5 + 2 + 2 = 14 cells.
void mapTile8(FloorModel& m, const Area& a) {
    mapTileCheck(m, {a.x - 1, a.y - 1, a.width + 2, 1});
    mapTileCheck(m, {a.x - 1, a.y + a.height, a.width + 2, 1});
    mapTileCheck(m, {a.x - 1, a.y, 1, a.height});
    mapTileCheck(m, {a.x + a.width, a.y, 1, a.height});
}

namespace {

// gid by edges x 16 + corners; 0 where no class (a corner beside a set edge).
constexpr std::array<int, 256> makeClassIndex() {
    // The largest index is 15 * 16 + 15 = 255, so both four-bit masks fit.
    std::array<int, 256> index{};
    for (const auto& c : kTileClasses) index[static_cast<size_t>(c.edges * 16 + c.corners)] = c.gid;
    return index;
}
constexpr std::array<int, 256> kClassIndex = makeClassIndex();

// Only walls draw a random number, so a change in how often this runs for walls shifts every later
// roll.
int defaultTile(int kind) {
    if (kind != TerrainKind::Wall) return Gid::InnerWall;
    int r = platform::roll(4);
    return Gid::InnerWall + r;
}

}  // namespace

int mapTileGidReturn(int code, int kind) {
    if (code <= 0 || code > 11111111) return defaultTile(kind);
    int digit[8];
    int rest = code;
    for (int i = 0; i < 8; ++i) {
        digit[i] = rest % 10;
        if (digit[i] > 1) return defaultTile(kind);
        rest /= 10;
    }
    const int ul = digit[0], up = digit[1], ur = digit[2], right = digit[3];
    const int lr = digit[4], down = digit[5], ll = digit[6], left = digit[7];
    const int edges = up | right << 1 | down << 2 | left << 3;
    int corners = 0;
    // A corner counts only when both edges beside it are clear. Code 11 (upper left and up) drops
    // the corner and gives tile 3; code 10010 (up and lower right) keeps it, index 1 * 16 + 4,
    // tile 28.
    if (ul && !up && !left) corners |= 1;
    if (ur && !up && !right) corners |= 2;
    if (lr && !right && !down) corners |= 4;
    if (ll && !down && !left) corners |= 8;
    if (edges == 0 && corners == 0) return defaultTile(kind);
    return kClassIndex[static_cast<size_t>(edges * 16 + corners)];
}

int edgeCode(const FloorModel& m, Cell cell, int kind) {
    int code = 0;
    for (int i = 0; i < 8; ++i) {
        Cell n{cell.x + kNeighbourOffsets[i].x, cell.y + kNeighbourOffsets[i].y};
        auto g = static_cast<int>(m.metaLayer.gid(n));
        // Water passes as wall only when the cell itself is treated as wall; seen from a water
        // cell, a wall still differs.
        bool same = g == kind || (kind == TerrainKind::Wall && g == TerrainKind::Water);
        if (!same) code += kNeighbourWeights[i];
    }
    return code;
}

int floorCode(const FloorModel& m, Cell cell) {
    int code = 0;
    for (int i = 0; i < 8; ++i) {
        Cell n{cell.x + kNeighbourOffsets[i].x, cell.y + kNeighbourOffsets[i].y};
        if (m.metaLayer.gid(n) == 0) code += kNeighbourWeights[i];
    }
    return code;
}

namespace {
void setHudTile(FloorModel& m, TileGrid& layer, Cell c, int gid) {
    layer.setGid(c, static_cast<uint32_t>(gid));
    if (!m.hud.hudShowUnexplored) layer.setHidden(c, true);
}
}  // namespace

void mapTileChangeID(FloorModel& m, Cell cell, int kind, bool keepFront) {
    if (m.metaLayer.gid(cell) == 0) return;
    const bool waterTileset = m.tilesetNumber == 2 || m.tilesetNumber == 3;
    // This must come before the codes are computed, since edgeCode compares neighbours with the
    // changed kind.
    if (kind == TerrainKind::Wall && !keepFront) {
        if (m.tilesetNumber == 2) kind = TerrainKind::River;
        if (m.tilesetNumber == 3) kind = TerrainKind::Fall;
    }
    // River and fall tiles repeat the wall classes further on: tile 3 becomes 67 or 131.
    int offset = 0;
    if (kind == TerrainKind::River) offset = 64;
    if (kind == TerrainKind::Fall) offset = 128;
    const int edges = edgeCode(m, cell, kind);
    const int floors = floorCode(m, cell);
    const HudMapOptions& hud = m.hud;
    if (waterTileset && hud.hudShowsTerrain && hud.hudDrawMode != 3) {
        int gid = mapTileGidReturn(floors, kind);
        setHudTile(m, m.hudFrontLayer, cell, gid);
    }
    if (kind == TerrainKind::Wall) {
        if (!keepFront) {
            int gid = mapTileGidReturn(edges, TerrainKind::Wall);
            m.frontLayer.setGid(cell, static_cast<uint32_t>(gid));
        }
        // Draw mode 2 puts no wall on the minimap here, and mode 3 does so only when the front is
        // being rewritten.
        if (hud.hudShowsTerrain && (hud.hudDrawMode <= 1 || (hud.hudDrawMode == 3 && !keepFront))) {
            int gid = mapTileGidReturn(floors, TerrainKind::Wall);
            setHudTile(m, m.hudFrontLayer, cell, gid);
        }
        return;
    }
    if (!keepFront) m.frontLayer.remove(cell);
    int back = mapTileGidReturn(edges, kind) + offset;
    m.backLayer.setGid(cell, static_cast<uint32_t>(back));
    // With keepFront, the front layer and any animated tile stay untouched.
    if (keepFront) return;
    if (hud.hudDrawMode == 3) {
        m.hudFrontLayer.remove(cell);
        int gid = hud.hudShowsTerrain ? mapTileGidReturn(edges, kind) + offset : Gid::InnerWall + offset;
        setHudTile(m, m.hudBackLayer, cell, gid);
    } else if (hud.hudDrawMode == 2) {
        setHudTile(m, m.hudFrontLayer, cell, Gid::HudSolid);
    } else if (hud.hudDrawMode == 1) {
        int gid = mapTileGidReturn(floors, kind);
        m.hudFrontLayer.setGid(cell, static_cast<uint32_t>(gid));
    }
    removeAnimTile(m, cell);
}

}  // namespace mapgen

/*
 * Paints the tilesets for floors, markers, minimap and on-screen keyboard from code, with no
 * source pictures. Each public function hands gridOf a tile size and a painter; gridOf calls the
 * painter with ids counted from 1 and copies the tiles into a grid. A painter picks the drawing
 * from the id alone, by ranges, tables and switches, so those numbers must match the ids used in
 * the maps. Floor and minimap painters first try the edge shapes of classOfTile and look at other
 * roles only when none applies.
 */
#include "Tilesets.h"

#include <cmath>
#include <cstdio>

#include "Autotile.h"
#include "FramePainter.h"

namespace assetgen {

namespace {

struct Palette {
    Color4B wall;
    Color4B wallRim;
    Color4B floorA;
    Color4B floorB;
    Color4B corridor;
    Color4B water;
    Color4B bank;
    Color4B chasm;
};

// Numbers other than 2 and 3 get the default palette, so an unknown number still yields a usable
// tileset.
Palette paletteOf(int number) {
    switch (number) {
        case 2:  // pale sky
            return {{150, 175, 215, 255}, {235, 245, 255, 255}, {200, 215, 235, 255}, {185, 200, 225, 255},
                    {170, 185, 210, 255}, {70, 120, 210, 255},  {230, 235, 245, 255}, {25, 35, 70, 255}};
        case 3:  // mossy cave
            return {{55, 75, 60, 255},   {120, 165, 110, 255}, {120, 135, 95, 255}, {105, 120, 85, 255},
                    {95, 100, 80, 255},  {40, 100, 140, 255},  {150, 140, 90, 255}, {15, 10, 25, 255}};
        default:  // stone and sand
            return {{85, 70, 60, 255},   {175, 150, 120, 255}, {175, 160, 130, 255}, {160, 145, 115, 255},
                    {130, 120, 100, 255}, {45, 95, 190, 255},  {200, 180, 120, 255}, {20, 15, 30, 255}};
    }
}

// Bands along the sides and squares at the corners of an edge class.
void edgeBands(Image& t, const EdgeClass& cls, int band, Color4B c) {
    // One length serves both axes, so the tile must be square. Where two sides meet, the corner
    // square is painted twice, which shows only with a translucent colour. The corner bits fill
    // that square on their own, for a tile whose adjoining sides are closed.
    int s = t.width();
    if (cls.sides & SideUp) fillRect(t, 0, 0, s, band, c);
    if (cls.sides & SideDown) fillRect(t, 0, s - band, s, band, c);
    if (cls.sides & SideLeft) fillRect(t, 0, 0, band, s, c);
    if (cls.sides & SideRight) fillRect(t, s - band, 0, band, s, c);
    if (cls.corners & CornerUpLeft) fillRect(t, 0, 0, band, band, c);
    if (cls.corners & CornerUpRight) fillRect(t, s - band, 0, band, band, c);
    if (cls.corners & CornerDownLeft) fillRect(t, 0, s - band, band, band, c);
    if (cls.corners & CornerDownRight) fillRect(t, s - band, s - band, band, band, c);
}

// Coordinates are written for an 80 pixel tile, as in the other floor painters. The rim comes
// after the bricks so that it covers the mortar at the edges.
void wallTile(Image& t, const Palette& p, const EdgeClass& cls, int variant) {
    fillRect(t, 0, 0, 80, 80, p.wall);
    // Bricks, shifted per variant so the interior does not look tiled.
    Color4B mortar = shade(p.wall, -0.35f);
    for (int row = 0; row < 4; ++row) {
        fillRect(t, 0, row * 20 + 19, 80, 1, mortar);
        // Alternate rows shift by half a brick, and each variant adds 5 pixels. Variant 1 has
        // joints at 25 and 65 in row 0, and at 5 and 45 in row 1.
        int off = ((row + variant) % 2) * 20 + variant * 5;
        for (int x = off % 40; x < 80; x += 40) fillRect(t, x, row * 20, 1, 19, mortar);
    }
    edgeBands(t, cls, 12, p.wallRim);
    // The narrow band goes over the wide one, leaving a bright outer line of 3 pixels and 9 pixels
    // of plain rim.
    edgeBands(t, cls, 3, shade(p.wallRim, 0.5f));
}

void waterTile(Image& t, const EdgeClass& cls, Color4B body, Color4B rim) {
    fillRect(t, 0, 0, 80, 80, body);
    for (int y = 12; y < 80; y += 20) {
        // Dashes of 3 pixels every 4, alternately one pixel lower, make a broken ripple. The rim
        // drawn afterwards hides those that reach an open edge.
        for (int x = 6; x < 74; x += 4) fillRect(t, x, y + ((x / 4) % 2), 3, 1, shade(body, 0.3f));
    }
    edgeBands(t, cls, 12, rim);
}

void floorTile(Image& t, Color4B c) {
    fillRect(t, 0, 0, 80, 80, c);
    strokeRect(t, 0, 0, 80, 80, shade(c, -0.12f), 1);
    // Six specks scattered by arithmetic rather than at random, so each build gives the same tile:
    // k = 0, 1, 2 land at heights 15, 44 and 23.
    for (int k = 0; k < 6; ++k) fillRect(t, 9 + k * 13, 15 + (k * 29) % 50, 2, 2, shade(c, -0.2f));
}

void labelTile(Image& t, const std::string& text, Color4B c, int scale = 2) {
    drawTextCentered(t, t.width() / 2, t.height() / 2, text, c, scale, kBlack);
}

void itemTile(Image& t, int category) {
    // The translucent dark disc keeps the letter readable on any floor, since the rest of the tile
    // is left unpainted.
    fillDisc(t, 40, 40, 26, {0, 0, 0, 110});
    drawTextCentered(t, 40, 40, std::string(1, categoryGlyph(category)), categoryColor(category), 6, kBlack);
}

void trapTile(Image& t, int id) {
    // The larger black triangle is drawn first and remains visible as an outline around the red
    // one.
    fillTriangle(t, 40, 12, 68, 62, 12, 62, kBlack);
    fillTriangle(t, 40, 18, 62, 58, 18, 58, {220, 60, 60, 255});
    char buf[8];
    // Only the last two digits are shown, so 1915 reads "15". At scale 3 they are 21 pixels wide,
    // which puts the left edge at 40 - 10 = 30.
    std::snprintf(buf, sizeof buf, "%02d", id % 100);
    drawTiny(t, 40 - tinyWidth(buf, 3) / 2, 40, buf, kWhite, 3);
}

void stairsTile(Image& t, bool up, bool bold) {
    Color4B step = bold ? Color4B{255, 255, 255, 255} : Color4B{225, 225, 225, 255};
    fillRect(t, 10, 10, 60, 60, {30, 30, 40, 255});
    for (int k = 0; k < 4; ++k) {
        // The direction shows in the steps' widths from top to bottom: 60, 48, 36, 24 going up and
        // 12, 24, 36, 48 going down.
        int w = up ? 60 - k * 12 : 12 + k * 12;
        fillRect(t, 10, 14 + k * 14, w, 10, step);
    }
    strokeRect(t, 8, 8, 64, 64, bold ? Color4B{255, 230, 60, 255} : kWhite, 3);
}

void doorTile(Image& t, int variant) {
    fillRect(t, 10, 4, 60, 76, {110, 70, 35, 255});
    strokeRect(t, 10, 4, 60, 76, {60, 35, 15, 255}, 4);
    fillRect(t, 38, 10, 4, 66, {60, 35, 15, 255});
    // An even variant has the knob on the right at x = 58, an odd one on the left at x = 22.
    // Callers pass the tile id itself, so neighbouring ids form a pair of opposite doors.
    fillDisc(t, 58 - variant % 2 * 36, 44, 4, {240, 210, 80, 255});
}

void boxTile(Image& t, int number) {
    fillRect(t, 8, 18, 64, 52, {150, 95, 45, 255});
    fillRect(t, 8, 18, 64, 14, {185, 125, 60, 255});
    strokeRect(t, 8, 18, 64, 52, {70, 40, 15, 255}, 3);
    fillRect(t, 35, 28, 10, 10, {240, 210, 80, 255});
    drawTextCentered(t, 40, 54, std::to_string(number), kWhite, 3, kBlack);
}

void metaTile(Image& t, int kind) {
    // The colours are translucent so that the tile beneath shows through when this layer is drawn
    // over a map. A kind without an entry paints nothing.
    static const struct {
        int kind;
        const char* text;
        Color4B c;
    } kKinds[] = {
        {247, "S", {255, 255, 0, 120}},   {248, "o", {200, 150, 255, 120}}, {249, "O", {200, 120, 60, 120}},
        {250, "w", {60, 140, 255, 120}},  {251, "W", {40, 90, 255, 140}},   {252, "I", {170, 240, 255, 120}},
        {253, "D", {255, 60, 160, 120}},  {254, "F", {40, 20, 60, 160}},    {255, "R", {40, 160, 255, 140}},
        {256, "#", {0, 0, 0, 150}},
    };
    for (const auto& k : kKinds) {
        if (k.kind != kind) continue;
        fillRect(t, 0, 0, t.width(), t.height(), k.c);
        strokeRect(t, 0, 0, t.width(), t.height(), withAlpha(kWhite, 160), 2);
        labelTile(t, k.text, kWhite, 4);
        drawTiny(t, 4, 4, std::to_string(kind), kWhite, 2);
    }
}

// Wall, river and fall shapes share the 47 edge classes at 1.., 65.., 129...
bool paintEdgeTile(Image& t, int gid, const Palette& p) {
    // The bands start at 0, 64 and 128, and their windows of 58 ids do not overlap, so at most one
    // fits: gid 130 is tile 2 of the third band.
    for (int band = 0; band < 3; ++band) {
        int base = band * 64;
        int tile = gid - base;
        if (tile < 1 || tile > 58) continue;
        // Having no edge class is no error. The function then returns false and the id goes on to
        // the other painters.
        if (auto cls = classOfTile(tile)) {
            // Tiles 37 to 40 become brick variants 0 to 3; only the wall painter uses the variant.
            int variant = tile >= 37 && tile <= 40 ? tile - 37 : 0;
            if (band == 0) wallTile(t, p, *cls, variant);
            if (band == 1) waterTile(t, *cls, p.water, p.bank);
            if (band == 2) waterTile(t, *cls, p.chasm, shade(p.wall, 0.2f));
            return true;
        }
    }
    return false;
}

// A table rather than an offset, because the trap numbers do not run in step with the tile ids:
// 220 is 1907, 221 is 1915 and 225 is 1908. The skipped ids belong to other painters.
bool paintTrapTile(Image& t, int gid) {
    static constexpr int kTrapTiles[][2] = {{212, 1900}, {213, 1901}, {214, 1902}, {215, 1903}, {216, 1904},
                                            {217, 1905}, {218, 1906}, {220, 1907}, {221, 1915}, {225, 1908},
                                            {227, 1909}, {229, 1910}, {231, 1911}, {232, 1912}, {233, 1913},
                                            {234, 1914}, {236, 1916}, {237, 1917}, {238, 1918}, {239, 1919},
                                            {240, 1920}};
    for (const auto& tr : kTrapTiles) {
        if (tr[0] != gid) continue;
        trapTile(t, tr[1]);
        return true;
    }
    return false;
}

// Town and house pieces: boards, counters, trees, fences, walls and roofs.
bool paintTownTile(Image& t, int gid) {
    // Ids 41 to 48, 105 to 112 and 169 to 170 also lie inside the windows of paintEdgeTile, which
    // is asked first. They reach this switch only because classOfTile gives no class for them.
    switch (gid) {
        case 41:  // notice board
            fillRect(t, 36, 40, 8, 36, {110, 70, 35, 255});
            fillRect(t, 8, 10, 64, 38, {200, 150, 80, 255});
            strokeRect(t, 8, 10, 64, 38, {90, 55, 25, 255}, 3);
            for (int k = 0; k < 3; ++k) fillRect(t, 16, 18 + k * 9, 48, 3, {90, 55, 25, 255});
            return true;
        case 42:  // stone tablet
            fillRect(t, 16, 8, 48, 66, {150, 150, 160, 255});
            fillDisc(t, 40, 14, 24, {150, 150, 160, 255});
            strokeRect(t, 16, 20, 48, 54, {90, 90, 100, 255}, 2);
            for (int k = 0; k < 4; ++k) fillRect(t, 24, 28 + k * 10, 32, 3, {90, 90, 100, 255});
            return true;
        case 43:  // shop counter
            fillRect(t, 0, 20, 80, 44, {160, 110, 60, 255});
            fillRect(t, 0, 20, 80, 10, {200, 150, 90, 255});
            strokeRect(t, 0, 20, 80, 44, {80, 50, 20, 255}, 2);
            return true;
        case 44: case 45: case 46: case 47: case 48:
            // Ids 44 to 48 become boxes numbered 1 to 5.
            boxTile(t, gid - 43);
            return true;
        case 59:  // tree
            fillRect(t, 35, 48, 10, 28, {110, 70, 35, 255});
            fillDisc(t, 40, 32, 26, {40, 130, 50, 255});
            fillDisc(t, 32, 26, 10, {70, 170, 70, 255});
            return true;
        case 105: floorTile(t, {95, 160, 80, 255}); return true;   // grass
        case 106: floorTile(t, {190, 170, 130, 255}); return true;  // path
        case 107:                                             // flowers
            floorTile(t, {95, 160, 80, 255});
            // Hues step by 70 degrees, giving five clearly different flowers at 0, 70, 140, 210
            // and 280.
            for (int k = 0; k < 5; ++k) fillDisc(t, 14 + k * 13, 20 + (k * 23) % 45, 4, hueColor(k * 70.0f));
            return true;
        case 108:  // bush
            floorTile(t, {95, 160, 80, 255});
            fillDisc(t, 40, 44, 24, {50, 120, 55, 255});
            return true;
        case 109: case 110: case 111: case 112: case 123: case 124: case 125: case 126:
            // The id serves as the variant, so odd ids have the knob on the left and even ids on
            // the right.
            doorTile(t, gid);
            return true;
        case 127:  // fence
            // The posts come first, so the two rails run across in front of them.
            for (int x = 6; x < 80; x += 18) fillRect(t, x, 20, 8, 50, {200, 180, 140, 255});
            fillRect(t, 0, 30, 80, 6, {170, 150, 110, 255});
            fillRect(t, 0, 54, 80, 6, {170, 150, 110, 255});
            return true;
        case 128:  // house wall
            fillRect(t, 0, 0, 80, 80, {220, 205, 175, 255});
            for (int y = 0; y < 80; y += 16) fillRect(t, 0, y, 80, 1, {170, 150, 120, 255});
            return true;
        case 169:  // roof
            fillRect(t, 0, 0, 80, 80, {170, 60, 50, 255});
            for (int y = 8; y < 80; y += 16) fillRect(t, 0, y, 80, 3, {120, 40, 35, 255});
            return true;
        case 170:  // window
            fillRect(t, 0, 0, 80, 80, {220, 205, 175, 255});
            fillRect(t, 18, 18, 44, 40, {120, 190, 240, 255});
            strokeRect(t, 18, 18, 44, 40, {110, 70, 35, 255}, 4);
            fillRect(t, 38, 18, 4, 40, {110, 70, 35, 255});
            return true;
        default:
            return false;
    }
}

// The dungeon's own floors and objects: ice, stairs, gold, holes ...
bool paintDungeonObjectTile(Image& t, int gid, const Palette& p) {
    // Some tiles cover the whole square, others only an object on clear ground. The latter need a
    // floor on a layer below, so filling their background would hide it.
    switch (gid) {
        case 60:  // ice
            fillRect(t, 0, 0, 80, 80, {190, 235, 255, 255});
            drawLine(t, 10, 20, 40, 45, kWhite, 2);
            drawLine(t, 40, 45, 70, 30, kWhite, 2);
            drawLine(t, 30, 70, 55, 55, kWhite, 2);
            strokeRect(t, 0, 0, 80, 80, {140, 200, 230, 255}, 1);
            return true;
        case 61:  // damage floor
            fillRect(t, 0, 0, 80, 80, {120, 40, 90, 255});
            for (int k = 0; k < 9; ++k) {
                // k counts through a 3 by 3 grid, column from the remainder and row from the
                // quotient: k = 5 is column 2, row 1, at (60, 35).
                int x = 10 + (k % 3) * 25, y = 10 + (k / 3) * 25;
                fillTriangle(t, x, y + 14, x + 12, y + 14, x + 6, y, {240, 90, 160, 255});
            }
            return true;
        case 62: floorTile(t, p.corridor); return true;
        case 63: floorTile(t, p.floorA); return true;
        case 64: floorTile(t, p.floorB); return true;
        case 192:  // water surface: ripples over whatever lies below
            // The low alpha is what lets the layer beneath remain visible; an opaque fill would
            // turn this into ordinary water.
            fillRect(t, 0, 0, 80, 80, {60, 120, 230, 110});
            for (int y = 10; y < 80; y += 16) drawLine(t, 8, y, 30, y + 4, {220, 240, 255, 170}, 2);
            for (int y = 18; y < 80; y += 16) drawLine(t, 44, y, 70, y - 3, {220, 240, 255, 170}, 2);
            return true;
        case 208:  // barrel
            fillRect(t, 20, 14, 40, 56, {150, 95, 45, 255});
            fillRect(t, 20, 24, 40, 4, {70, 40, 15, 255});
            fillRect(t, 20, 56, 40, 4, {70, 40, 15, 255});
            return true;
        case 209: stairsTile(t, false, false); return true;
        case 210: stairsTile(t, true, false); return true;
        case 211:  // gold
            for (int k = 0; k < 6; ++k) fillDisc(t, 22 + (k % 3) * 18, 34 + (k / 3) * 16, 9, {255, 215, 40, 255});
            labelTile(t, "$", {120, 80, 0, 255}, 3);
            return true;
        case 219:  // statue made by an item
            fillRect(t, 24, 56, 32, 16, {150, 150, 160, 255});
            fillDisc(t, 40, 36, 16, {170, 170, 180, 255});
            return true;
        case 222: stairsTile(t, false, true); return true;
        case 223: case 224: case 230: {  // valuables
            Color4B gem = gid == 223 ? Color4B{255, 80, 120, 255} : (gid == 224 ? Color4B{80, 220, 255, 255} : Color4B{255, 240, 90, 255});
            // Two triangles share the line y = 38. The lower one is darker, which makes the pair
            // read as a cut stone.
            fillTriangle(t, 40, 14, 64, 38, 16, 38, gem);
            fillTriangle(t, 16, 38, 64, 38, 40, 68, shade(gem, -0.3f));
            return true;
        }
        case 226:  // a hidden trap shown by the trap-sense ring
            fillTriangle(t, 40, 14, 66, 60, 14, 60, {255, 120, 120, 140});
            labelTile(t, "^", kWhite, 4);
            return true;
        case 228:  // open hole
            fillDisc(t, 40, 42, 28, {10, 5, 15, 255});
            strokeCircle(t, 40, 42, 28, {90, 70, 60, 255}, 4);
            return true;
        case 235:  // top of an object, drawn over the actors' feet
            fillDisc(t, 40, 30, 26, {130, 120, 115, 255});
            fillDisc(t, 34, 24, 10, {170, 160, 150, 255});
            return true;
        default:
            return false;
    }
}

void paintFloorTile(Image& t, int gid, const Palette& p) {
    // The first painter to accept an id wins, so the order is part of the id scheme. Edge shapes
    // go first because they cover wide windows; the later painters take the ids between them and
    // those without a class. An id added to one painter must not already be claimed by an earlier
    // one.
    if (paintEdgeTile(t, gid, p)) return;
    // The fourteen ids 193 to 206 stand for item categories 0 to 13.
    if (gid >= 193 && gid <= 206) return itemTile(t, gid - 193);
    if (paintTrapTile(t, gid)) return;
    // This takes every remaining id from 247 up, so such ids never reach the numbered square
    // below.
    if (gid >= 247) return metaTile(t, gid);
    if (paintTownTile(t, gid) || paintDungeonObjectTile(t, gid, p)) return;
    // Ids with no role of their own: a faint numbered square, so a stray id shows.
    strokeRect(t, 2, 2, 76, 76, {255, 0, 255, 150}, 2);
    drawTiny(t, 8, 8, std::to_string(gid), {255, 0, 255, 200}, 3);
}

Image gridOf(int tileW, int tileH, const std::function<void(Image&, int)>& paint, int count = kTilesetCount) {
    // Rounds up so that a partly filled last row still gets its height; with 16 columns, 50 tiles
    // would need (50 + 15) / 16 = 4 rows.
    int rows = (count + kTilesetColumns - 1) / kTilesetColumns;
    Image sheet(kTilesetColumns * tileW, rows * tileH);
    for (int i = 0; i < count; ++i) {
        // Each tile is painted on its own picture and copied, so shapes are cut off at the tile's
        // edge and cannot spill into a neighbour.
        Image tile(tileW, tileH);
        paint(tile, i + 1);
        // The painter counts from 1 but the cells from 0, so id 1 fills the top left cell. Copying
        // without blending keeps the tile's alpha exactly as painted.
        copyRect(sheet, tile, 0, 0, tileW, tileH, (i % kTilesetColumns) * tileW, (i / kTilesetColumns) * tileH);
    }
    return sheet;
}

// ----------------------------------------------------------------- minimap

// The colours behind the minimap's colour columns 2..15 (the choices of the settings).
Color4B hudColumnColor(int column) {
    static constexpr Color4B kColumns[16] = {
        {128, 128, 128, 255}, {128, 128, 128, 255}, {150, 100, 60, 255},  {40, 120, 60, 255},
        {140, 140, 60, 255},  {240, 140, 190, 255}, {170, 170, 170, 255}, {150, 90, 210, 255},
        {40, 170, 170, 255},  {250, 150, 40, 255},  {240, 220, 60, 255},  {90, 210, 90, 255},
        {90, 140, 250, 255},  {230, 60, 60, 255},   {250, 250, 250, 255}, {80, 230, 240, 255},
    };
    // The mask keeps the index within the 16 entries for any column; 17, for example, reads entry
    // 1.
    return kColumns[column & 15];
}

// Uses the same three bands as paintEdgeTile, so a minimap cell can share its id with the floor
// tile. Sizes are written for a tile of 10 pixels.
void paintHudTile(Image& t, int gid) {
    for (int band = 0; band < 3; ++band) {
        int tile = gid - band * 64;
        if (tile < 1 || tile > 58) continue;
        auto cls = classOfTile(tile);
        // Leaves the loop, not the function: ids such as 45 and 46 lie in the first window but
        // have a drawing of their own further down.
        if (!cls) break;
        if (band == 0) {
            // Outline by the open neighbours; a cell with none shows nothing.
            edgeBands(t, *cls, 1, {235, 235, 235, 255});
        } else {
            Color4B body = band == 1 ? Color4B{20, 200, 230, 235} : Color4B{50, 20, 80, 230};
            fillRect(t, 0, 0, 10, 10, body);
            // The lighter line lies over the body, so open sides stand out while joined water or
            // chasm cells run together.
            edgeBands(t, *cls, 1, shade(body, 0.5f));
        }
        return;
    }
    // Here the id is split by a fixed 16 columns, counted from 0: gid 211 is row 13, column 2.
    int row = (gid - 1) / 16, col = (gid - 1) % 16;
    if (gid == 45 || gid == 46) {
        fillRect(t, 3, 3, 4, 4, gid == 45 ? Color4B{255, 240, 60, 255} : Color4B{255, 140, 40, 255});
        return;
    }
    if (gid == 209) {
        fillRect(t, 0, 0, 10, 10, {150, 150, 160, 220});
        return;
    }
    // Rows 12 to 14 repeat the colour columns at three strengths. Gid 211 gets the colour of
    // column 2 at alpha 165, gid 195 the same colour at 90 and gid 227 at 235.
    if (row >= 12 && row <= 14 && col >= 2) {
        static constexpr int kAlpha[3] = {90, 165, 235};
        fillRect(t, 0, 0, 10, 10, withAlpha(hudColumnColor(col), kAlpha[row - 12]));
        return;
    }
    switch (gid) {
        case 241: fillDisc(t, 5, 5, 3, {80, 230, 255, 255}); return;   // item
        case 242: fillDisc(t, 5, 5, 4, {255, 50, 50, 255}); return;    // monster
        case 243: fillDisc(t, 5, 5, 4, {60, 230, 60, 255}); return;    // companion
        case 244: fillDisc(t, 5, 5, 4, {255, 150, 40, 255}); return;
        case 245: fillDisc(t, 5, 5, 4, {255, 60, 255, 255}); return;
        case 246: fillRect(t, 2, 2, 6, 6, {255, 240, 60, 255}); return;  // trap and other objects
        case 247: strokeRect(t, 1, 1, 8, 8, kWhite, 2); return;          // stairs object
        case 249: fillRect(t, 1, 1, 8, 8, {160, 110, 70, 255}); return;  // object
        case 252: fillRect(t, 0, 0, 10, 10, {190, 235, 255, 230}); return;
        case 253:  // the stairs, and a damage floor on the front layer
            fillRect(t, 0, 0, 10, 10, {200, 60, 200, 255});
            strokeRect(t, 0, 0, 10, 10, kWhite, 1);
            return;
        default: return;
    }
}

// ----------------------------------------------------------------- markers

struct MarkerRole {
    // Both ends are included; a role for a single marker has them equal.
    int from, to;
    const char* label;
    Color4B color;
};

// The ranges do not overlap, and paintMarker relies on that: its search runs to the end, so a
// later entry would override an earlier one. Markers in the gaps have no role.
constexpr MarkerRole kMarkerRoles[] = {
    {1, 15, "X+", {255, 255, 255, 150}},    // exit to a later town
    {16, 16, "DS", {200, 200, 200, 150}},   // dash stop
    {17, 31, "X-", {255, 255, 255, 150}},   // exit to an earlier town
    {32, 32, "DR", {160, 100, 40, 150}},    // door
    {33, 40, "BX", {200, 130, 60, 150}},    // storage boxes
    {47, 48, "TK", {120, 200, 255, 150}},   // dialog and help spots
    {49, 64, "BD", {230, 200, 120, 150}},   // boards and tablets
    {65, 75, "DG", {255, 80, 80, 150}},     // dungeon entrances
    {81, 95, "GT", {255, 150, 0, 150}},     // gates
    {96, 96, "ST", {255, 255, 0, 170}},     // player start
    {97, 112, "IT", {0, 230, 255, 150}},    // items
    {113, 127, "RM", {0, 255, 120, 120}},   // rooms
    {129, 129, "CR", {150, 255, 150, 120}}, // corridor cell
    {130, 130, "RV", {40, 160, 255, 150}},  // river
    {131, 131, "FL", {60, 30, 90, 170}},    // fall
    {132, 132, "MC", {120, 255, 120, 150}}, // magic circle, prompt spot
    {133, 133, "SR", {255, 255, 255, 170}}, // stairs, key
    {134, 134, "WL", {0, 0, 0, 170}},       // wall
    {135, 135, "IT", {0, 230, 255, 150}},   // item
    {136, 136, "WA", {40, 90, 255, 150}},   // water
    {137, 137, "BD", {230, 200, 120, 150}}, // board
    {138, 138, "TK", {120, 200, 255, 150}}, // dialog spot
    {230, 256, "MO", {255, 60, 200, 150}},  // monsters of kind 257 - m
};

void paintMarker(Image& t, int m) {
    const MarkerRole* role = nullptr;
    for (const MarkerRole& r : kMarkerRoles) {
        if (m >= r.from && m <= r.to) role = &r;
    }
    // A marker without a role still gets a grey tile with its number, so it can be seen and looked
    // up in a preview.
    Color4B c = role ? role->color : Color4B{90, 90, 90, 90};
    fillRect(t, 0, 0, t.width(), t.height(), c);
    strokeRect(t, 0, 0, t.width(), t.height(), withAlpha(kWhite, 200), 2);
    // Tiles narrower than 60 pixels have room only for the smallest text.
    int scale = t.width() >= 60 ? 3 : 1;
    if (role) drawTextCentered(t, t.width() / 2, t.height() / 3, role->label, kWhite, scale, kBlack);
    // Appended, not `"k" + std::to_string(...)`: GCC 12 at -O3 misreads that
    // front insert as an overlapping copy.
    std::string number;
    // The kinds count downward from the top id: 256 shows "k1" and 230 shows "k27".
    if (role && m >= 230) number.append("k").append(std::to_string(257 - m));
    else number = std::to_string(m);
    // The number is one step smaller than the label where the label is enlarged; the comparison
    // adds 1 only then, giving 3 - 1 = 2, or 1 - 0 = 1 on small tiles.
    drawTextCentered(t, t.width() / 2, t.height() * 2 / 3, number, {255, 255, 180, 255}, scale - (scale > 1), kBlack);
}

}  // namespace

Image floorTileset(int number) {
    Palette p = paletteOf(number);
    // Capturing the palette by reference is fine because gridOf has finished with the painter
    // before p goes out of scope.
    return gridOf(kFloorTile, kFloorTile, [&](Image& t, int gid) { paintFloorTile(t, gid, p); });
}

Image markerTileset(int tileWidth, int tileHeight) {
    return gridOf(tileWidth, tileHeight, [](Image& t, int m) { paintMarker(t, m); });
}

Image hudTileset() { return gridOf(kHudTile, kHudTile, paintHudTile); }

// Each face is tried in order of preference: reserved names, a single ASCII character in the
// built-in font, the caller's painter, then drawn substitutes. The grid has exactly as many tiles
// as there are faces, so a tile's id is its position in the list plus one.
Image keyboardTileset(const std::vector<std::string>& faces, int tileWidth, int tileHeight,
                      const TextPainter& painter) {
    int count = static_cast<int>(faces.size());
    return gridOf(
        tileWidth, tileHeight,
        [&](Image& t, int index) {
            const std::string& face = faces[static_cast<size_t>(index - 1)];
            if (face == "--") {
                // "--" marks an empty place: it gets the background colour without a key, and
                // still takes up a cell so that later ids do not shift.
                fillRect(t, 0, 0, tileWidth, tileHeight, {20, 20, 30, 255});
                return;
            }
            Color4B key{60, 64, 90, 255};
            fillRect(t, 0, 0, tileWidth, tileHeight, {20, 20, 30, 255});
            fillRect(t, 1, 1, tileWidth - 2, tileHeight - 2, key);
            strokeRect(t, 1, 1, tileWidth - 2, tileHeight - 2, {140, 145, 190, 255}, 1);
            if (face == "DAKU" || face == "HANDAKU") {
                // The voicing marks, drawn: two strokes or a small ring.
                float cx = tileWidth / 2.0f, cy = tileHeight / 2.0f;
                if (face == "DAKU") {
                    drawLine(t, cx - 4, cy - 6, cx - 1, cy + 1, kWhite, 2);
                    drawLine(t, cx + 2, cy - 6, cx + 5, cy + 1, kWhite, 2);
                } else {
                    strokeCircle(t, cx, cy - 2, 5, kWhite, 2);
                }
                return;
            }
            const std::string& text = face;
            if (text.empty()) return;
            bool ascii = true;
            // The bytes are read as unsigned; where char is signed, UTF-8 bytes would be negative
            // and pass the test for being below 128.
            for (unsigned char ch : text) ascii = ascii && ch < 128;
            if (ascii && text.size() == 1) {
                drawTextCentered(t, tileWidth / 2, tileHeight / 2, text, kWhite, 2);
                return;
            }
            Image before = t;
            // Success alone is not enough: a font may accept a text and draw nothing for a missing
            // glyph, so the picture must also have changed. An empty painter is skipped.
            if (painter && painter(t, text, kWhite) && t != before) return;
            // Removes anything a failed attempt left behind before a substitute is drawn.
            t = before;
            unsigned cp = 0;
            unsigned char b0 = static_cast<unsigned char>(text[0]);
            // Decodes the first character from UTF-8 by joining the payload bits. The bytes E3 81
            // 82 give 3 << 12 | 1 << 6 | 2 = 0x3042. The size tests keep a cut-off sequence from
            // being read past its end.
            if (b0 >= 0xE0 && text.size() >= 3)
                cp = ((b0 & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[1]) & 0x3Fu) << 6) |
                     (static_cast<unsigned char>(text[2]) & 0x3Fu);
            else if (b0 >= 0xC0 && text.size() >= 2)
                cp = ((b0 & 0x1Fu) << 6) | (static_cast<unsigned char>(text[1]) & 0x3Fu);
            if (cp >= 0xFF01 && cp <= 0xFF5E) {
                // A full-width sign the font lacks: its ASCII twin, underlined.
                std::string twin(1, static_cast<char>(cp - 0xFEE0));
                // Full-width forms keep the order of ASCII at a fixed distance: 0xFF21 - 0xFEE0 =
                // 0x41, the letter A. The underline added below tells this key from the plain
                // ASCII one.
                drawTextCentered(t, tileWidth / 2, tileHeight / 2 - 1, twin, kWhite, 2);
                fillRect(t, tileWidth / 2 - 6, tileHeight - 6, 12, 1, {255, 255, 160, 255});
                return;
            }
            if (cp == 0x266A) {  // the note sign
                fillDisc(t, tileWidth / 2.0f - 3, tileHeight / 2.0f + 5, 3.5f, kWhite);
                drawLine(t, tileWidth / 2.0f, tileHeight / 2.0f + 5, tileWidth / 2.0f, tileHeight / 2.0f - 8, kWhite, 2);
                drawLine(t, tileWidth / 2.0f, tileHeight / 2.0f - 8, tileWidth / 2.0f + 5, tileHeight / 2.0f - 4, kWhite, 2);
                return;
            }
            // Anything else: the code point in hex, so the key is still told apart.
            char hex[8];
            // The decoding above gives at most 0xFFFF, so four digits and the terminator fit the
            // buffer.
            std::snprintf(hex, sizeof hex, "%04X", cp);
            drawTiny(t, tileWidth / 2 - tinyWidth(hex) / 2, tileHeight / 2 - 2, hex, {255, 255, 160, 255});
        },
        count);
}

}  // namespace assetgen

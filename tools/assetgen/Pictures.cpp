/*
 * Draws the pack's two loose pictures straight into an Image with the raster helpers; neither
 * function reads a file or keeps state.
 */
#include "Pictures.h"

#include <string>

namespace assetgen {

Image titlePicture() {
    Image img(640, 1136, {16, 12, 28, 255});
    for (int y = 0; y < 1136; y += 80) {
        // Odd rows start 80 pixels further right, which staggers the squares: y = 0 starts at x =
        // 0, y = 80 at x = 80.
        for (int x = (y / 80) % 2 * 80; x < 640; x += 160) fillRect(img, x, y, 80, 80, {26, 20, 44, 255});
    }
    fillRect(img, 40, 380, 560, 300, {0, 0, 0, 170});
    strokeRect(img, 40, 380, 560, 300, {255, 220, 120, 255}, 6);
    drawTextCentered(img, 320, 470, "DUNGEON", {255, 220, 120, 255}, 12, kBlack);
    drawTextCentered(img, 320, 580, "development asset pack", {230, 230, 240, 255}, 3, kBlack);
    drawTextCentered(img, 320, 640, "placeholder art", {160, 160, 180, 255}, 2);
    fillDisc(img, 320, 860, 70, {235, 240, 255, 255});
    drawTextCentered(img, 320, 860, "@", {20, 20, 30, 255}, 12);
    return img;
}

Image bitmapFont() {
    int count = kFontLastCode - kFontFirstCode + 1;
    // Rounds up so a partly filled last row still gets its space: 95 codes in 16 columns make 6
    // rows, an image of 288 x 156.
    int rows = (count + kFontColumns - 1) / kFontColumns;
    Image img(kFontColumns * kFontCellWidth, rows * kFontCellHeight);
    for (int code = kFontFirstCode; code <= kFontLastCode; ++code) {
        int i = code - kFontFirstCode;
        int x = (i % kFontColumns) * kFontCellWidth;
        int y = (i / kFontColumns) * kFontCellHeight;
        // 5 x 7 at scale 3 is 15 x 21, with a one-pixel black outline inside the cell.
        std::string ch(1, static_cast<char>(code));
        // The black copies must come before the white one, which would otherwise be covered.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) drawText(img, x + 2 + dx, y + 2 + dy, ch, kBlack, 3);
        drawText(img, x + 2, y + 2, ch, kWhite, 3);
    }
    return img;
}

}  // namespace assetgen

#pragma once
// Drawing primitives for placeholder art, on engine pictures. Coordinates are
// pixels with the origin at the top left; everything clips to the picture.
// Colours blend over what is there (straight alpha).

#include <string_view>

#include "engine/Image.h"
#include "engine/Types.h"

namespace assetgen {

using engine::Color4B;
using engine::Image;

constexpr Color4B kClear{0, 0, 0, 0};
constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kWhite{255, 255, 255, 255};

Color4B withAlpha(Color4B c, int alpha);
// Mixes toward white (amount > 0) or black (amount < 0), amount in -1..1.
Color4B shade(Color4B c, float amount);
// A saturated colour of hue 0..360.
Color4B hueColor(float hue, float saturation = 0.75f, float value = 0.95f);

void blendPixel(Image& img, int x, int y, Color4B c);
void fillRect(Image& img, int x, int y, int w, int h, Color4B c);
void strokeRect(Image& img, int x, int y, int w, int h, Color4B c, int thickness = 1);
// Thick line with round ends.
void drawLine(Image& img, float x0, float y0, float x1, float y1, Color4B c, float thickness = 1.0f);
void fillDisc(Image& img, float cx, float cy, float r, Color4B c);
void strokeCircle(Image& img, float cx, float cy, float r, Color4B c, float thickness = 1.0f);
void fillTriangle(Image& img, float x0, float y0, float x1, float y1, float x2, float y2, Color4B c);
// Copies `src` onto `dst` at (x, y), blending.
void blit(Image& dst, const Image& src, int x, int y);
// Copies a rectangle of `src` without blending (sheet packing).
void copyRect(Image& dst, const Image& src, int sx, int sy, int w, int h, int dx, int dy);

// Text in the 5 x 7 font, `scale` pixels per font pixel, one pixel of spacing
// (times scale) between glyphs. Returns the width drawn.
int drawText(Image& img, int x, int y, std::string_view text, Color4B c, int scale = 1);
int textWidth(std::string_view text, int scale = 1);
constexpr int textHeight(int scale = 1) { return 7 * scale; }
// The same with a one-font-pixel outline around every glyph.
void drawTextOutlined(Image& img, int x, int y, std::string_view text, Color4B c, Color4B outline,
                      int scale = 1);
// Centred on (cx, cy).
void drawTextCentered(Image& img, int cx, int cy, std::string_view text, Color4B c, int scale = 1,
                      Color4B outline = kClear);
// Digits in the 3 x 5 font.
int drawTiny(Image& img, int x, int y, std::string_view text, Color4B c, int scale = 1);
int tinyWidth(std::string_view text, int scale = 1);

}  // namespace assetgen

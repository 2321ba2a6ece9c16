/*
 * Software drawing on an engine picture, where shapes and glyphs alike end in blendPixel, which
 * clips and blends one pixel. Round and slanted shapes go through fillShape, which walks a clipped
 * bounding box and asks a test whether each pixel centre is inside; rectangles and the cells of
 * glyphs go through fillRect. copyRect is the exception: it overwrites, so transparency in the
 * source survives. No state is kept between calls, so whatever is drawn later lies on top.
 */
#include "Raster.h"

#include <algorithm>
#include <cmath>

#include "PixelFont.h"

namespace assetgen {

namespace {

uint8_t clampByte(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

float segmentDistance(float px, float py, float x0, float y0, float x1, float y1) {
    float dx = x1 - x0;
    float dy = y1 - y0;
    float len2 = dx * dx + dy * dy;
    // t is the point's projection onto the segment, 0 at the start and 1 at the end; clamping it
    // is what gives drawLine its round ends. A segment of zero length keeps t at 0 and measures
    // the distance to its single point.
    float t = len2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    float qx = x0 + t * dx - px;
    float qy = y0 + t * dy - py;
    return std::sqrt(qx * qx + qy * qy);
}

// The box only has to enclose the shape, since `inside` decides. Each pixel is tested once, at its
// centre, so a translucent colour is blended once per pixel however the shape is made up.
template <class Inside>
void fillShape(Image& img, float minX, float minY, float maxX, float maxY, Color4B c, Inside inside) {
    int x0 = std::max(0, static_cast<int>(std::floor(minX)));
    int y0 = std::max(0, static_cast<int>(std::floor(minY)));
    int x1 = std::min(img.width() - 1, static_cast<int>(std::ceil(maxX)));
    int y1 = std::min(img.height() - 1, static_cast<int>(std::ceil(maxY)));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            if (inside(x + 0.5f, y + 0.5f)) blendPixel(img, x, y, c);
        }
    }
}

}  // namespace

Color4B withAlpha(Color4B c, int alpha) {
    c.a = static_cast<uint8_t>(std::clamp(alpha, 0, 255));
    return c;
}

Color4B shade(Color4B c, float amount) {
    float t = std::clamp(amount, -1.0f, 1.0f);
    float target = t > 0 ? 255.0f : 0.0f;
    float k = std::fabs(t);
    // Each channel moves by the share k toward the target and alpha stays as it was: 100 at amount
    // 0.5 gives 100 + 155 * 0.5 = 177.5, stored as 178.
    return {clampByte(c.r + (target - c.r) * k), clampByte(c.g + (target - c.g) * k),
            clampByte(c.b + (target - c.b) * k), c.a};
}

Color4B hueColor(float hue, float saturation, float value) {
    // The second fmod brings negative hues into range: -30 becomes 330, so h is 5.5 and the last
    // sector, magenta to red, applies.
    float h = std::fmod(std::fmod(hue, 360.0f) + 360.0f, 360.0f) / 60.0f;
    float cc = value * saturation;
    float x = cc * (1 - std::fabs(std::fmod(h, 2.0f) - 1));
    float m = value - cc;
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(h)) {
        case 0: r = cc; g = x; break;
        case 1: r = x; g = cc; break;
        case 2: g = cc; b = x; break;
        case 3: g = x; b = cc; break;
        case 4: r = x; b = cc; break;
        default: r = cc; b = x; break;
    }
    return {clampByte((r + m) * 255), clampByte((g + m) * 255), clampByte((b + m) * 255), 255};
}

void blendPixel(Image& img, int x, int y, Color4B c) {
    if (!img.contains(x, y) || c.a == 0) return;
    uint8_t* p = img.pixelAt(x, y);
    if (c.a == 255) {
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = 255;
        return;
    }
    float sa = c.a / 255.0f;
    float da = p[3] / 255.0f;
    // With straight alpha the colours are weighted by their alphas and divided by the resulting
    // alpha. oa cannot be zero, since c.a == 0 has already returned. White at alpha 128 over a
    // clear pixel therefore stays 255 with alpha 128 and is not darkened by the black beneath.
    float oa = sa + da * (1 - sa);
    auto mix = [&](uint8_t s, uint8_t d) { return clampByte((s * sa + d * da * (1 - sa)) / oa); };
    p[0] = mix(c.r, p[0]);
    p[1] = mix(c.g, p[1]);
    p[2] = mix(c.b, p[2]);
    p[3] = clampByte(oa * 255);
}

void fillRect(Image& img, int x, int y, int w, int h, Color4B c) {
    for (int yy = std::max(0, y); yy < std::min(img.height(), y + h); ++yy) {
        for (int xx = std::max(0, x); xx < std::min(img.width(), x + w); ++xx) blendPixel(img, xx, yy, c);
    }
}

void strokeRect(Image& img, int x, int y, int w, int h, Color4B c, int thickness) {
    fillRect(img, x, y, w, thickness, c);
    fillRect(img, x, y + h - thickness, w, thickness, c);
    // The side bars skip the rows of the top and bottom bars, so that a translucent colour is not
    // blended twice in the corners.
    fillRect(img, x, y + thickness, thickness, h - 2 * thickness, c);
    fillRect(img, x + w - thickness, y + thickness, thickness, h - 2 * thickness, c);
}

void drawLine(Image& img, float x0, float y0, float x1, float y1, Color4B c, float thickness) {
    // The radius is at least half a pixel; a thinner line could slip between pixel centres and
    // leave gaps.
    float r = std::max(0.5f, thickness / 2);
    fillShape(img, std::min(x0, x1) - r, std::min(y0, y1) - r, std::max(x0, x1) + r,
              std::max(y0, y1) + r, c,
              [&](float px, float py) { return segmentDistance(px, py, x0, y0, x1, y1) <= r; });
}

void fillDisc(Image& img, float cx, float cy, float r, Color4B c) {
    fillShape(img, cx - r, cy - r, cx + r, cy + r, c, [&](float px, float py) {
        return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r;
    });
}

void strokeCircle(Image& img, float cx, float cy, float r, Color4B c, float thickness) {
    // The ring grows inward from r. A thickness of r or more sets the inner radius to 0 and fills
    // the disc, except for a pixel centre lying exactly on (cx, cy).
    float inner = std::max(0.0f, r - thickness);
    fillShape(img, cx - r, cy - r, cx + r, cy + r, c, [&](float px, float py) {
        float d2 = (px - cx) * (px - cx) + (py - cy) * (py - cy);
        return d2 <= r * r && d2 > inner * inner;
    });
}

void fillTriangle(Image& img, float x0, float y0, float x1, float y1, float x2, float y2, Color4B c) {
    auto edge = [](float ax, float ay, float bx, float by, float px, float py) {
        return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    };
    // Dividing by the signed area makes the three edge values positive inside for either order of
    // the corners. Corners on one line have no area and return before the division.
    float area = edge(x0, y0, x1, y1, x2, y2);
    if (area == 0) return;
    fillShape(img, std::min({x0, x1, x2}), std::min({y0, y1, y2}), std::max({x0, x1, x2}),
              std::max({y0, y1, y2}), c, [&](float px, float py) {
                  float a = edge(x0, y0, x1, y1, px, py) / area;
                  float b = edge(x1, y1, x2, y2, px, py) / area;
                  float d = edge(x2, y2, x0, y0, px, py) / area;
                  return a >= 0 && b >= 0 && d >= 0;
              });
}

void blit(Image& dst, const Image& src, int x, int y) {
    for (int sy = 0; sy < src.height(); ++sy) {
        for (int sx = 0; sx < src.width(); ++sx) blendPixel(dst, x + sx, y + sy, src.getPixel(sx, sy));
    }
}

void copyRect(Image& dst, const Image& src, int sx, int sy, int w, int h, int dx, int dy) {
    for (int yy = 0; yy < h; ++yy) {
        for (int xx = 0; xx < w; ++xx) {
            // Clear source pixels are copied too and replace what was there. Parts of the
            // rectangle outside the source leave the destination untouched.
            if (src.contains(sx + xx, sy + yy)) dst.setPixel(dx + xx, dy + yy, src.getPixel(sx + xx, sy + yy));
        }
    }
}

namespace {

int drawGlyphs(Image& img, int x, int y, std::string_view text, Color4B c, int scale, bool tiny) {
    int pen = x;
    for (char ch : text) {
        GlyphBits g = tiny ? glyph3x5(ch) : glyph5x7(ch);
        for (int gy = 0; gy < g.height; ++gy) {
            for (int gx = 0; gx < g.width; ++gx) {
                if (g.set(gx, gy)) fillRect(img, pen + gx * scale, y + gy * scale, scale, scale, c);
            }
        }
        // The pen moves past the gap after every glyph, the last one included, so the returned
        // advance is one `scale` larger than textWidth or tinyWidth for the same text.
        pen += (g.width + 1) * scale;
    }
    return pen - x;
}

}  // namespace

int textWidth(std::string_view text, int scale) {
    // Six font pixels per character, five of glyph and one of gap, less the gap after the last:
    // two characters at scale 2 give 2 * 6 * 2 - 2 = 22.
    return text.empty() ? 0 : static_cast<int>(text.size()) * 6 * scale - scale;
}

int drawText(Image& img, int x, int y, std::string_view text, Color4B c, int scale) {
    return drawGlyphs(img, x, y, text, c, scale, false);
}

void drawTextOutlined(Image& img, int x, int y, std::string_view text, Color4B c, Color4B outline,
                      int scale) {
    // The outline is the text drawn at its eight neighbouring offsets, all before the text itself,
    // which would otherwise be covered. A clear outline, the default of drawTextCentered, skips
    // the eight passes.
    if (outline.a != 0) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx != 0 || dy != 0) drawGlyphs(img, x + dx * scale, y + dy * scale, text, outline, scale, false);
            }
        }
    }
    drawGlyphs(img, x, y, text, c, scale, false);
}

void drawTextCentered(Image& img, int cx, int cy, std::string_view text, Color4B c, int scale,
                      Color4B outline) {
    int x = cx - textWidth(text, scale) / 2;
    int y = cy - textHeight(scale) / 2;
    drawTextOutlined(img, x, y, text, c, outline, scale);
}

int tinyWidth(std::string_view text, int scale) {
    return text.empty() ? 0 : static_cast<int>(text.size()) * 4 * scale - scale;
}

int drawTiny(Image& img, int x, int y, std::string_view text, Color4B c, int scale) {
    return drawGlyphs(img, x, y, text, c, scale, true);
}

}  // namespace assetgen

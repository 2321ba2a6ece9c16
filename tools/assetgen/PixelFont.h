#pragma once
// The tool's own pixel fonts: 5 x 7 glyphs for printable ASCII and 3 x 5
// digits, enough to label placeholder pictures readably at any scale.

#include <cstdint>
#include <string_view>

namespace assetgen {

struct GlyphBits {
    int width = 0;
    int height = 0;
    const char* rows = nullptr;  // width x height characters, '#' set, row-major
    bool set(int x, int y) const { return rows && rows[y * width + x] == '#'; }
};

// 5 x 7 glyph of a printable ASCII character; '?' for anything else.
GlyphBits glyph5x7(char c);
// 3 x 5 glyph of a digit, A to F or one of "+-/:"; an empty glyph otherwise.
GlyphBits glyph3x5(char c);

}  // namespace assetgen

#pragma once
// The pad layout tables: how the phone layout variants shift the pad's
// columns, and where the quick buttons go for each quick-button placement.

#include <array>

namespace padlayout {

// Column shifts of the phone layout, by the layout variant (setPadType1).
struct ColumnShift {
    float dpadX;
    float menuX;
    float confirmX;
};

inline constexpr std::array<ColumnShift, 6> kColumnShifts = {{
    {0, 0, 0},
    {-150, 330, 0},
    {-150, 480, -150},
    {150, 0, -328},
    {150, 152, -478},
    {0, 480, -478},
}};

// The tablet layouts by size (setTabletMode 1-4, then 5-8): how much the
// buttons shrink and where the columns and rows go.
struct TabletSize {
    float shrink;
    float raisedDy;
    float raisedTy;
    float dpadX;
    float menuX;
    float cancelY;
    float quickY;
    float spread;  // s of the quick rows
    float gap;     // t of the quick rows
    float inwardMenuX;
    float inwardConfirmX;
};

inline constexpr std::array<TabletSize, 2> kTabletSizes = {{
    {1.2f, -100, 277, -180, 370, 40, 70, 25, 50, 505, -135},
    {1.4f, -90, 234, -200, 410, 70, 120, 45, 90, 520, -110},
}};

// One quick-button offset: base + sCoef x spread + tCoef x gap. The spread and
// the gap are 0 on the phone and grow with the tablet sizes.
struct QuickOffset {
    float base;
    int sCoef;
    int tCoef;
    constexpr float at(float s, float t) const { return base + sCoef * s + tCoef * t; }
};

constexpr QuickOffset k(float v) { return {v, 0, 0}; }
constexpr QuickOffset plusS(float v) { return {v, 1, 0}; }
constexpr QuickOffset minusS(float v) { return {v, -1, 0}; }
constexpr QuickOffset plusT(float v) { return {v, 0, 1}; }
constexpr QuickOffset minusT(float v) { return {v, 0, -1}; }

// Offsets of buttons 15, 18, 17 and 16, by the quick-button placement (setPadType2).
struct QuickRow {
    QuickOffset x15;
    QuickOffset x18;
    QuickOffset x17;
    QuickOffset x16;
};

inline constexpr std::array<QuickRow, 24> kQuickRows = {{
    {k(0), minusT(0), plusT(0), k(0)},
    {k(0), minusT(0), plusS(160), plusS(-160)},
    {k(0), plusS(160), minusS(-160), k(0)},
    {k(0), k(320), minusS(-160), plusS(-160)},
    {k(0), plusS(160), plusS(160), minusT(-320)},
    {k(0), k(320), plusT(0), minusT(-320)},
    {minusS(160), minusS(-160), plusT(0), k(0)},
    {minusS(160), minusS(-160), plusS(160), plusS(-160)},
    {plusT(320), minusS(-160), minusS(-160), k(0)},
    {plusS(480), minusS(-160), minusS(-160), plusS(-160)},
    {plusT(320), minusS(-160), plusS(160), minusT(-320)},
    {plusS(480), minusS(-160), plusT(0), minusT(-320)},
    {minusS(160), plusS(160), k(-320), k(0)},
    {minusS(160), k(320), k(-320), plusS(-160)},
    {plusT(320), minusT(0), k(-320), k(0)},
    {plusS(480), minusT(0), k(-320), plusS(-160)},
    {plusT(320), k(320), k(-320), minusT(-320)},
    {plusS(480), plusS(160), k(-320), minusT(-320)},
    {minusS(160), plusS(160), plusS(160), minusS(-480)},
    {minusS(160), k(320), plusT(0), minusS(-480)},
    {plusT(320), minusT(0), plusS(160), minusS(-480)},
    {plusS(480), minusT(0), plusT(0), minusS(-480)},
    {plusT(320), k(320), minusS(-160), minusS(-480)},
    {plusS(480), plusS(160), minusS(-160), minusS(-480)},
}};

// Settings ranges: a stored value outside them takes the first row.
inline constexpr int kPadHeightCount = 4;   // setPadType3
inline constexpr int kTabletModeCount = 9;  // setTabletMode

}  // namespace padlayout

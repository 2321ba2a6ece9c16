#pragma once
// Direction codes of facing, steps, attacks, item flight and the pad: 1..8
// clockwise from up-left (even codes orthogonal, odd diagonal), 9..24 the ring
// of cells two away clockwise from its upper-left corner, 0 none. Offsets are
// cells with y growing downwards (the row above is y - 1).

#include <array>

#include "catalogue/GridTypes.h"

namespace FlipCode {
enum : int {
    None = 0,
    UpLeft = 1,
    Up = 2,
    UpRight = 3,
    Right = 4,
    DownRight = 5,
    Down = 6,
    DownLeft = 7,
    Left = 8,
    RingFirst = 9,
    RingLast = 24,
};
}  // namespace FlipCode

namespace maprules {

// Offsets of codes 0..24, one row per code.
inline constexpr std::array<TilePos, 25> kFlipOffsets = {{
    {0, 0},    // 0 none
    {-1, -1},  // 1 up-left
    {0, -1},   // 2 up
    {1, -1},   // 3 up-right
    {1, 0},    // 4 right
    {1, 1},    // 5 down-right
    {0, 1},    // 6 down
    {-1, 1},   // 7 down-left
    {-1, 0},   // 8 left
    {-2, -2},  // 9 ring, upper-left corner
    {-1, -2},  // 10
    {0, -2},   // 11 straight up
    {1, -2},   // 12
    {2, -2},   // 13 upper-right corner
    {2, -1},   // 14
    {2, 0},    // 15 straight right
    {2, 1},    // 16
    {2, 2},    // 17 lower-right corner
    {1, 2},    // 18
    {0, 2},    // 19 straight down
    {-1, 2},   // 20
    {-2, 2},   // 21 lower-left corner
    {-2, 1},   // 22
    {-2, 0},   // 23 straight left
    {-2, -1},  // 24
}};

// The orthogonal components a diagonal step passes between, by diagonal code
// 1, 3, 5, 7: part 1 and any other part.
inline constexpr std::array<int, 4> kDiagonalPart1 = {2, 2, 4, 6};
inline constexpr std::array<int, 4> kDiagonalPart2 = {8, 4, 6, 8};

// Wrapping of a code shifted by up to +-7 back into 1..8, for inputs -6..15.
inline constexpr int kFlipOverFirst = -6;
inline constexpr std::array<int, 22> kFlipOver = {
    2, 3, 4, 5, 6, 7, 8,     // -6 .. 0
    1, 2, 3, 4, 5, 6, 7, 8,  // 1 .. 8
    1, 2, 3, 4, 5, 6, 7,     // 9 .. 15
};

constexpr bool isDiagonal(int code) { return code == 1 || code == 3 || code == 5 || code == 7; }
constexpr bool isOrthogonal(int code) { return code == 2 || code == 4 || code == 6 || code == 8; }

// The offset of a code; a diagonal code with a non-zero part gives one of its
// two orthogonal components instead (the side cells of a diagonal step).
constexpr TilePos flipAddPoint(int code, int part) {
    if (part != 0 && isDiagonal(code)) code = (part == 1 ? kDiagonalPart1 : kDiagonalPart2)[code / 2];
    if (code < 0 || code >= static_cast<int>(kFlipOffsets.size())) return {};
    return kFlipOffsets[code];
}

// The step back of a code 1..8; (0, 0) for every other code.
constexpr TilePos flipMinusPoint(int code) {
    if (code < 1 || code > 8) return {};
    return TilePos{} - kFlipOffsets[code];
}

// The code of a unit offset; any other offset keeps the fallback (the facing).
constexpr int flipSet(int fallback, int dx, int dy) {
    for (int code = 1; code <= 8; ++code) {
        if (kFlipOffsets[code].x == static_cast<float>(dx) && kFlipOffsets[code].y == static_cast<float>(dy)) return code;
    }
    return fallback;
}

constexpr int flipOverSet(int code) {
    const int i = code - kFlipOverFirst;
    if (i < 0 || i >= static_cast<int>(kFlipOver.size())) return code;
    return kFlipOver[i];
}

// A right angle turn of an orthogonal heading.
constexpr int flipWayRand(int clockwise, int code) {
    if (clockwise != 0) return code + 2 > 8 ? 2 : code + 2;
    return code - 2 <= 1 ? 8 : code - 2;
}

constexpr float signOf(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

// The unit step from one cell toward another.
constexpr TilePos nextPointSet(TilePos from, TilePos to) {
    return {signOf(to.x - from.x), signOf(to.y - from.y)};
}

}  // namespace maprules

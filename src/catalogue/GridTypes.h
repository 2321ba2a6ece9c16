#pragma once
// Cells and pixel positions are both stored as two floats (a cell holds whole
// numbers), exactly as the save files write them; distinct types keep the two
// from being mixed up. The map layer's coordinate conversion is the only bridge.

#include "engine/Types.h"

// A floor cell: x = column from the left, y = row from the top (rows grow down).
// Also used for cell offsets such as a direction's step.
struct TilePos {
    float x = 0.0f;
    float y = 0.0f;

    constexpr TilePos() = default;
    constexpr TilePos(float x_, float y_) : x(x_), y(y_) {}

    constexpr TilePos operator+(const TilePos& o) const { return {x + o.x, y + o.y}; }
    constexpr TilePos operator-(const TilePos& o) const { return {x - o.x, y - o.y}; }
    constexpr TilePos operator*(float s) const { return {x * s, y * s}; }
    TilePos& operator+=(const TilePos& o) { x += o.x; y += o.y; return *this; }
    constexpr bool operator==(const TilePos& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const TilePos& o) const { return !(*this == o); }
    // (0, 0) lies in the closed border and stands for "no cell".
    constexpr bool isNone() const { return x == 0.0f && y == 0.0f; }
};

// A position in a tiled map's pixel space: origin at the map's bottom left,
// y growing upwards (the node tree's space).
struct PixelPos {
    float x = 0.0f;
    float y = 0.0f;

    constexpr PixelPos() = default;
    constexpr PixelPos(float x_, float y_) : x(x_), y(y_) {}
    constexpr explicit PixelPos(const engine::Vec2& v) : x(v.x), y(v.y) {}

    constexpr engine::Vec2 toVec2() const { return {x, y}; }
    constexpr PixelPos operator+(const PixelPos& o) const { return {x + o.x, y + o.y}; }
    constexpr PixelPos operator-(const PixelPos& o) const { return {x - o.x, y - o.y}; }
    constexpr bool operator==(const PixelPos& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const PixelPos& o) const { return !(*this == o); }
};

// A three-number record: x, y and a kind (the ends of terrain bands).
struct Record3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    bool operator==(const Record3&) const = default;
};

// A four-number record: x, y, z and w (rooms and blocks as x, y, width,
// height; companion records, floor state rows, terrain records ...).
struct Record4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
    bool operator==(const Record4&) const = default;
};

#pragma once
// The plain sums behind talking and trading.

#include "catalogue/GridTypes.h"
#include "catalogue/ItemTable.h"

namespace talk {

// A companion's attack as its summary shows it.
constexpr int attackValue(int attackPower, int curveValue) { return (attackPower + 8) * curveValue / 16; }

// Shops trade food to arrows, and pots; traps, map objects and gold never.
constexpr bool isTraded(int category) {
    return (category >= ItemCategory::Food && category <= ItemCategory::Arrow) || category == ItemCategory::Pot;
}

// Whether a cell lies in a room rectangle (x, y, w, h in tiles), tested at
// the cell's corner nudged inwards so that the edges hold exactly.
inline bool cellInRoom(const TilePos& cell, const Record4& room) {
    const float x = cell.x + 0.1f;
    const float y = cell.y + 0.1f;
    return x >= room.x && x < room.x + room.z && y >= room.y && y < room.y + room.w;
}

}  // namespace talk

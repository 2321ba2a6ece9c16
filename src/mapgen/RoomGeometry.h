#pragma once
// Small pieces shared by the room builders: cell arithmetic, direction wraps,
// room and exit lookups, fast membership of the geometry lists, shuffles.

#include <cstdint>
#include <vector>

#include "mapgen/FloorModel.h"

namespace mapgen {

inline constexpr Cell operator+(Cell a, Cell b) { return {a.x + b.x, a.y + b.y}; }
inline constexpr Cell operator-(Cell a, Cell b) { return {a.x - b.x, a.y - b.y}; }
inline constexpr Cell scaled(Cell a, int k) { return {a.x * k, a.y * k}; }

// Sides of a room as FlipCodes.
namespace Side {
enum Value : int { None = 0, Top = 2, Right = 4, Bottom = 6, Left = 8 };
}

// Wraps a shifted direction back into 1..8 (-6..-1 to 2..7, 0 to 8, 9..15 to 1..7).
int flipOverSet(int dir);
// The first room whose rectangle holds the cell (zero-width rooms skipped), or -1.
int isRoomHantei(const FloorModel& m, Cell c);
// The side an exit lies on, left first, then right, top, bottom; None inside.
int exitSide(const Area& room, Cell exit);

bool validRoom(const FloorModel& m, int room);
int roomState(const FloorModel& m, int room);
void setRoomState(FloorModel& m, int room, int state);

// A yes/no mark per cell of the floor, for lists asked about many times.
class CellMask {
public:
    explicit CellMask(const FloorModel& m) : width_(m.width), height_(m.height), marks_(size_t(m.width * m.height), 0) {}
    CellMask(const FloorModel& m, const std::vector<Cell>& cells) : CellMask(m) { addAll(cells); }
    void add(Cell c) {
        if (inside(c)) marks_[index(c)] = 1;
    }
    void addAll(const std::vector<Cell>& cells) {
        for (Cell c : cells) add(c);
    }
    bool contains(Cell c) const { return inside(c) && marks_[index(c)] != 0; }

private:
    bool inside(Cell c) const { return c.x >= 0 && c.y >= 0 && c.x < width_ && c.y < height_; }
    size_t index(Cell c) const { return size_t(c.y * width_ + c.x); }
    int width_;
    int height_;
    std::vector<uint8_t> marks_;
};

// A shuffle by a Mersenne Twister seeded from the device, as the rooms, island
// cells and maze lattices are shuffled.
void shuffleCells(std::vector<Cell>& cells);

}  // namespace mapgen

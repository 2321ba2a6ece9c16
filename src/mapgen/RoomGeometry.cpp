/*
 * Answers where a cell lies relative to the floor's rooms and keeps the state of each room in the
 * shared FloorModel, with index checks that make a write to an unknown room do nothing.
 */
#include "mapgen/RoomGeometry.h"

#include <algorithm>
#include <random>

#include "map/FlipCode.h"
#include "platform/Random.h"

namespace mapgen {

int flipOverSet(int dir) { return maprules::flipOverSet(dir); }

int isRoomHantei(const FloorModel& m, Cell c) {
    for (size_t i = 0; i < m.rooms.size(); ++i) {
        const Area& r = m.rooms[i];
        if (r.width == 0) continue;
        if (r.contains(c)) return static_cast<int>(i);
    }
    return -1;
}

// Columns are tested before rows, so a cell off a corner counts as left or right: for the room {5,
// 5, 4, 4} the cell (4, 4) gives Left, not Top.
int exitSide(const Area& room, Cell exit) {
    if (exit.x < room.x) return Side::Left;
    if (exit.x > room.x + room.width - 1) return Side::Right;
    if (exit.y < room.y) return Side::Top;
    if (exit.y > room.y + room.height - 1) return Side::Bottom;
    return Side::None;
}

bool validRoom(const FloorModel& m, int room) { return room >= 0 && room < static_cast<int>(m.rooms.size()); }

int roomState(const FloorModel& m, int room) {
    if (room < 0 || room >= static_cast<int>(m.roomStates.size())) return 1;  // unknown rooms count as taken
    return m.roomStates[size_t(room)].y;
}

void setRoomState(FloorModel& m, int room, int state) {
    if (room < 0 || room >= static_cast<int>(m.roomStates.size())) return;
    m.roomStates[size_t(room)].y = state;
}

void shuffleCells(std::vector<Cell>& cells) {
    std::mt19937 twister(platform::deviceSeed());
    std::shuffle(cells.begin(), cells.end(), twister);
}

}  // namespace mapgen

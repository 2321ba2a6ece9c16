#pragma once
// A solid floor with hand-placed rooms and exits, for the room builders.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/Log.h"
#include "mapgen/Carving.h"
#include "mapgen/FloorModel.h"
#include "mapgen/FloorTables.h"
#include "mapgen/ShopsAndHouses.h"
#include "platform/Random.h"

namespace mapgen::testing {

struct RoomFloor {
    FloorBuild b;
    SpecialRooms s;

    explicit RoomFloor(uint32_t seed = 1, int tileset = 1, int dungeonId = 1, int floorNumber = -3) {
        engine::setLogQuiet(true);
        platform::seedRandom(seed);
        b.run.dungeonId = dungeonId;
        b.run.floorNumber = floorNumber;
        b.run.tilesetNumber = tileset;
        buildItemPools(dungeonId, floorNumber, false, b.run.floorItemKinds, b.run.specialItemKinds);
        b.model = makeSolidFloor(tileset);
    }
    FloorModel& m() { return b.model; }

    // A room on the next index; carved unless told.
    int addRoom(Area a, bool carve = true) {
        const int index = static_cast<int>(b.model.rooms.size());
        b.model.rooms.push_back(a);
        b.model.roomStates.push_back({index, 0});
        if (carve) mapTileRemove(b.model, a, false, false);
        return index;
    }
    // An exit: the corridor cell just outside the room, carved as corridor.
    void addExit(int room, Cell c, int dir = 0) {
        b.model.roomExits.push_back({c.x, c.y, room, dir});
        mapTileRemove(b.model, {c.x, c.y, 1, 1}, false, true);
    }
};

inline bool has(const std::vector<Cell>& cells, Cell c) { return std::find(cells.begin(), cells.end(), c) != cells.end(); }
inline int countOf(const std::vector<Cell>& cells, Cell c) {
    return static_cast<int>(std::count(cells.begin(), cells.end(), c));
}

}  // namespace mapgen::testing

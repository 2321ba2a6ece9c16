#pragma once
// Carving floor out of the wall mass and laying terrain, on the plain model.
// Nothing here picks wall graphics: the cells concerned go to edgeQueue for
// the autotiler.

#include "mapgen/FloorModel.h"

namespace mapgen {

// Row by row from the top left; a rectangle of width or height 0 or less visits nothing.
template <typename Visit>
void forEachCell(const Area& area, Visit visit) {
    if (area.width <= 0 || area.height <= 0) return;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x) visit(Cell{x, y});
}

void mapTileRemove(FloorModel& m, const Area& area, bool water, bool corridor);
// Cell mode when cell.x is not 0, else every cell of area.
void mapMetaAdd(FloorModel& m, int kind, Cell cell, const Area& area, bool record);
void removeAnimTile(FloorModel& m, Cell cell);
// The 4-tile border (5 tiles for quakeMax).
bool mapCollisionMax(const FloorModel& m, Cell cell);
bool quakeMax(const FloorModel& m, Cell cell);

// The minimap gids of carved room and corridor floor.
uint32_t hudRoomFloor(const HudMapOptions& hud);
uint32_t hudWayFloor(const HudMapOptions& hud);

// Laying listed geometry into the layers: 1 carves every room (zero-width ones
// skipped) and queues its wall ring, 2 carves every corridor cell and queues its
// ring, 3 queues every terrain record, 4 retiles the queue as wall, then rivers
// and falls.
void layListedGeometry(FloorModel& m, int step);

}  // namespace mapgen

// Rooms, the shop and the monster house on the map layer: the room rules
// with this floor's room list and its way of calling the guards.

#include "hud/Hud.h"
#include "map/MapTile.h"
#include "map/RoomRules.h"

namespace {

roomrules::GuardSpawner guardsOf(MapTile* map) {
    return [map] {
        const TilePos cell = map->pointRandom(false, false, true);
        map->createEnemy(roomrules::kGuardKind, cell);
    };
}

}  // namespace

int MapTile::roomNumber(TilePos cell) const { return roomrules::roomAt(rooms, cell); }

int MapTile::isRoomHantei(TilePos cell) const { return roomrules::roomAt(rooms, cell); }

int MapTile::isRoomInOut(TilePos cell) { return roomrules::roomInOut(*Hud::getInstance(), rooms, cell, guardsOf(this)); }

void MapTile::roomInOutWakeUp(int room) { roomrules::wakeUp(*Hud::getInstance(), room); }

bool MapTile::oyajiCheck() const { return roomrules::keeperAtDoor(*Hud::getInstance()); }

void MapTile::shopOutCheck() { roomrules::shopOut(*Hud::getInstance(), guardsOf(this)); }

void MapTile::dorobou() { roomrules::theft(*Hud::getInstance(), guardsOf(this)); }

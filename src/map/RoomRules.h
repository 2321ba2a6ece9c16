#pragma once
// Rooms, the shop and the monster house as rules over the run state: which
// room holds a cell, what crossing a room's edge does (sleepers waking, the
// monster-house alarm, the shop's greeting and music) and the theft of
// leaving the shop unpaid. The map layer's members pass their room list and
// the way to put a guard on the floor.

#include <functional>
#include <vector>

#include "catalogue/GridTypes.h"

class Hud;

namespace roomrules {

// `RoomState` of the map layer's room states (y of each row, x the room).
namespace RoomState {
enum : int {
    Plain = 0,
    Taken = 1,    // shop, monster house, flooded, banded or decorated
    Entered = 2,  // seen by the player; shown on the minimap
};
}  // namespace RoomState

// What the player's arrival on a cell did (`MapTile::isRoomInOut`).
namespace RoomMove {
enum : int {
    Corridor = 0,
    SameRoom = 1,
    Entered = 2,
    LeftShop = 3,
};
}  // namespace RoomMove

inline constexpr int kNoRoom = -1;
// shopRoom after a theft, monsterHouseRoom once the house is woken.
inline constexpr int kGone = -2;
// currentRoom while the player is re-placed after the whole floor became one
// room: the next shop entry keeps quiet.
inline constexpr int kWholeFloorRoom = 99;
// bgmNumber while the thief or monster-house music plays.
inline constexpr int kSpecialMusic = 99;

inline constexpr int kShopkeeperKind = 1;
inline constexpr int kGuardKind = 8;
inline constexpr int kGuardsPerTheft = 3;

// Sleepers that never wake by a room's edge, and the monster-house sleepers.
inline constexpr int kDeepSleep = 9999;
inline constexpr int kHouseSleep = 9998;
inline constexpr int kJustWoken = -1;
// More house sleepers than this sound the alarm music.
inline constexpr int kAlarmSleepers = 3;

// The ability flags' entries: the accessory that lets sleepers lie, the lamp.
inline constexpr int kQuietStepAccessory = 1703;
inline constexpr int kLampAccessory = 1726;
inline constexpr int abilityFlagIndex(int accessory) { return 1 + (accessory - 1700); }

// The lowest room whose rectangle holds the cell; -1 in a corridor. A room of
// width 0 is an empty slot; its last column and row belong to it, x + w and
// y + h do not.
int roomAt(const std::vector<Record4>& rooms, TilePos cell);

// Puts one theft guard on the floor (a failed search puts none).
using GuardSpawner = std::function<void()>;

// The first shopkeeper of the floor stands on the shop's door.
bool keeperAtDoor(const Hud& hud);
void wakeUp(Hud& hud, int room);
void theft(Hud& hud, const GuardSpawner& spawnGuard);
void shopOut(Hud& hud, const GuardSpawner& spawnGuard);
// The player arrived on `cell`: one of RoomMove.
int roomInOut(Hud& hud, const std::vector<Record4>& rooms, TilePos cell, const GuardSpawner& spawnGuard);

}  // namespace roomrules

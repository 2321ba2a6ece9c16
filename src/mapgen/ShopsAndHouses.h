#pragma once
// The floor's shop and monster house: the keeper, the wares and the hidden
// traps of the shop; the sleepers, items, traps and water of the house.

#include <cstddef>
#include <functional>
#include <vector>

#include "mapgen/FloorModel.h"

namespace mapgen {

inline constexpr int kShopKeeperKind = 1;
inline constexpr int kHouseSleepTurns = 9998;
inline constexpr int kMimicMarkedKind = 29;  // while it is the marked kind, no ware is a mimic
inline constexpr int kSpecialWarpTrap = 1915;

// The Hud's shop and house fields, and what the generator marks on the items
// and actors it has just made. With the default services the marks are kept
// here by index into the model's items and actors; the game's own services
// pass hooks that reach the real Item and Enemy.
struct SpecialRooms {
    int shopRoom = -1;
    Cell shopDoorCell;    // the exit on entry, then where the keeper stands
    Cell shopKeeperCell;  // just inside the entrance
    int shopEntranceSide = 0;
    int monsterHouseRoom = -1;

    std::vector<size_t> shopGoods;  // model.items indices
    std::vector<size_t> mimics;     // model.items indices with mimicState 1
    std::vector<size_t> sleepers;   // model.actors indices with sleepTurns 9998

    // Hooks on the item or actor made last (empty = the default marks above).
    std::function<int()> newestItemMimic;
    std::function<void(int)> setNewestItemMimic;
    std::function<void()> markNewestShopGoods;
    std::function<void(int)> setNewestEnemySleep;
    std::function<bool(Cell)> itemAt;
};

int newestItemMimic(const FloorBuild& build, const SpecialRooms& special);
void setNewestItemMimic(FloorBuild& build, SpecialRooms& special, int state);
void markNewestShopGoods(FloorBuild& build, SpecialRooms& special);
void setNewestEnemySleep(FloorBuild& build, SpecialRooms& special, int turns);
bool itemAt(const FloorBuild& build, const SpecialRooms& special, Cell cell);

// The caller has set shopDoorCell and shopEntranceSide.
void shopMake(FloorBuild& build, SpecialRooms& special, int room);
// Refuses (false, nothing changed) a room of fewer than 6 cells.
bool monsHouseMake(FloorBuild& build, SpecialRooms& special, int room);

// A deep floor may turn one ware into a mimic.
bool mimicDepth(const RunView& run);

}  // namespace mapgen

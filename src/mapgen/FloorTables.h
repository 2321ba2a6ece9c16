#pragma once
// What a floor holds at random: the item pools of a dungeon, and the item,
// trap and monster drawn for a floor.

#include <cstdint>
#include <vector>

#include "mapgen/FloorModel.h"

namespace mapgen {

// Monster kinds by b = r(10), for the floors from top down to bottom.
struct EnemyRow {
    int32_t dungeonId;
    int32_t topFloor;
    int32_t bottomFloor;
    int32_t kinds[10];
};
// dungeon, top floor, bottom floor, kinds for b = 0..9; deepest band first.
inline constexpr EnemyRow kEnemyRows[] = {
    {1, -3, -99, {2, 2, 2, 2, 9, 3, 3, 3, 3, 9}},
    {1, -1, -2, {3, 3, 2, 2, 2, 2, 2, 2, 2, 2}},
    {2, -3, -99, {19, 19, 19, 19, 9, 3, 3, 3, 3, 9}},
    {2, -2, -2, {3, 3, 3, 3, 3, 9, 9, 9, 2, 2}},
    {2, -1, -1, {3, 3, 3, 3, 3, 2, 2, 2, 2, 2}},
    {3, -8, -99, {19, 11, 16, 19, 16, 12, 12, 16, 32, 32}},
    {3, -7, -7, {19, 11, 16, 19, 16, 12, 12, 16, 25, 25}},
    {3, -5, -6, {19, 9, 11, 11, 16, 9, 9, 16, 25, 19}},
    {3, -2, -4, {25, 3, 3, 30, 30, 9, 9, 9, 25, 30}},
    {3, -1, -1, {3, 3, 3, 3, 30, 9, 9, 9, 2, 30}},
    {4, -16, -99, {34, 20, 17, 34, 10, 15, 5, 18, 31, 31}},
    {4, -13, -15, {20, 20, 5, 17, 10, 15, 15, 10, 31, 31}},
    {4, -10, -12, {17, 20, 15, 20, 5, 12, 12, 5, 15, 17}},
    {4, -8, -9, {11, 20, 35, 32, 5, 12, 12, 32, 13, 13}},
    {4, -6, -7, {35, 11, 32, 32, 16, 12, 12, 35, 13, 13}},
    {4, -4, -5, {19, 33, 35, 35, 16, 11, 33, 16, 25, 19}},
    {4, -2, -3, {33, 14, 14, 19, 19, 9, 9, 33, 33, 19}},
    {4, -1, -1, {3, 3, 14, 14, 30, 9, 9, 9, 3, 30}},
    {5, -25, -99, {34, 40, 23, 43, 45, 36, 7, 44, 38, 42}},
    {5, -20, -24, {42, 22, 6, 18, 26, 36, 34, 45, 38, 42}},
    {5, -18, -19, {34, 21, 26, 18, 10, 22, 22, 10, 31, 31}},
    {5, -16, -17, {34, 21, 5, 17, 10, 15, 18, 10, 31, 31}},
    {5, -12, -15, {37, 20, 5, 17, 10, 15, 15, 10, 31, 31}},
    {5, -11, -11, {32, 20, 15, 20, 5, 12, 12, 5, 15, 17}},
    {5, -10, -10, {11, 20, 35, 32, 5, 12, 12, 32, 13, 13}},
    {5, -8, -9, {35, 11, 32, 32, 16, 37, 12, 37, 13, 13}},
    {5, -5, -7, {37, 11, 41, 16, 25, 19, 19, 11, 13, 13}},
    {5, -4, -4, {19, 3, 9, 33, 14, 11, 33, 11, 25, 19}},
    {5, -3, -3, {25, 14, 14, 25, 19, 9, 9, 9, 33, 19}},
    {5, -1, -2, {3, 3, 14, 2, 30, 9, 2, 2, 3, 3}},
};
// Any floor outside every band (and every other dungeon).
inline constexpr int32_t kBaseEnemyRow[10] = {3, 3, 2, 2, 2, 2, 2, 2, 2, 2};

// The vault and shop's special kinds, before the deep kinds are added; repeats weigh.
inline constexpr int32_t kSpecialItemSeed[] = {1399, 1788, 2010, 2010, 2000, 1105, 1105};

inline constexpr int kMarkedRedraws = 30;
inline constexpr int kTrapRedrawLimit = 100;

// Both pools of the dungeon from the item table.
void buildItemPools(int dungeonId, int floorNumber, bool inTown, std::vector<int>& floorItemKinds,
                    std::vector<int>& specialItemKinds);
int floorItem(const RunView& run, bool goldChance);
int floorTrap(const RunView& run);
int floorEnemy(const RunView& run);
int typeMimic(const RunView& run);

}  // namespace mapgen

#pragma once
// The item kinds that can go unidentified in a run: per category, where its
// kinds start, how many looks ("siki_<category>_<n>", n from 1) it has to deal
// out, and the kinds that never take part.

#include <cstdint>

#include "catalogue/ItemTable.h"

namespace inventory {

struct AppearancePool {
    int32_t category;
    int32_t firstId;
    int32_t size;
};

// In the order the looks are dealt: food, herbs, scrolls, wands, accessories, pots.
inline constexpr AppearancePool kAppearancePools[] = {
    {ItemCategory::Food, 1100, 13},
    {ItemCategory::Herb, 1200, 29},
    {ItemCategory::Scroll, 1300, 40},
    {ItemCategory::Wand, 1400, 43},
    {ItemCategory::Accessory, 1700, 46},
    {ItemCategory::Pot, 2000, 21},
};

// Kinds inside a pool's ids that are always known.
inline constexpr int32_t kAlwaysKnownKinds[] = {1101, 1107, 1224, 1310};

// A walk over a pool's ids goes at most this far.
inline constexpr int32_t kPoolWalkLimit = 100;

// How many shuffled kinds a run into a dungeon examines; any other dungeon 999.
struct UnknownKindsRow {
    int32_t dungeonId;
    int32_t examined;
};
inline constexpr UnknownKindsRow kUnknownKindsByDungeon[] = {
    {1, 0},
    {2, 5},
    {3, 10},
    {4, 30},
    {5, 100},
    {70, 999},
};
inline constexpr int32_t kUnknownKindsElsewhere = 999;

}  // namespace inventory

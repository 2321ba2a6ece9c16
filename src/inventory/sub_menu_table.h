#pragma once
// The item sub-menu as data: the options an item's category brings, and the
// action code of every option key in the order the keys are tried.

#include "catalogue/Item.h"

namespace inventory {

inline bool kindHerbWithoutKind(const Item& i) { return i.itemId == 1224 && i.abilitySlots[0] == 0; }
inline bool slotScroll(const Item& i) { return i.itemId == ItemId::SlotScroll; }
inline bool potUsedAsItIs(const Item& i) { return i.itemId == 2009 || i.itemId == 2011 || i.itemId == 2014; }

// The use options of a category, in the order offered; `instead` replaces
// `key` for the items `special` picks out.
struct CategoryOption {
    int category;
    const char* key;
    bool (*special)(const Item&);
    const char* instead;
};
inline constexpr CategoryOption kCategoryOptions[] = {
    {ItemCategory::Food, "word_12", nullptr, nullptr},
    {ItemCategory::Herb, "word_16", kindHerbWithoutKind, "word_213"},
    {ItemCategory::Scroll, "word_17", slotScroll, "word_37"},
    {ItemCategory::Wand, "word_18", nullptr, nullptr},
    {ItemCategory::Arrow, "word_21", nullptr, nullptr},
    {ItemCategory::Pot, "word_26", nullptr, nullptr},
    {ItemCategory::Pot, "word_27", potUsedAsItIs, "word_32"},
};

// The action code of each option; the first matching key wins.
struct OptionCode {
    const char* key;
    int action;
};
inline constexpr OptionCode kOptionCodes[] = {
    {"word_25", 1},   {"word_14", 2},   {"word_12", 3},   {"word_16", 4},   {"word_17", 5},   {"word_13", 6},
    {"word_11", 0},   {"word_15", 7},   {"word_37", 7},   {"word_213", 32}, {"word_18", 8},   {"word_21", 9},
    {"word_216", 33}, {"word_19", 10},  {"word_20", 11},  {"word_22", 12},  {"word_23", 13},  {"word_24", 14},
    {"word_26", 15},  {"word_27", 16},  {"word_32", 22},  {"word_30", 17},  {"word_36", 18},  {"word_52", 19},
    {"word_7", 20},   {"word_63", 21},  {"word_139", 26}, {"word_140", 25}, {"word_141", 24}, {"word_150", 28},
    {"word_151", 29}, {"word_130", 27}, {"word_10", 30},  {"word_152", 31},
};

// Options that play no sound of their own when chosen.
inline constexpr const char* kSilentOptions[] = {"word_19", "word_20", "word_52", "word_139"};

}  // namespace inventory

#pragma once
// The item description's colours and notes: the rank line by rarity, and
// the note after an item's name by its curse.

#include "engine/Types.h"

namespace inventory {

struct RankColour {
    int rank;
    engine::Color3B colour;
};
inline constexpr RankColour kRankColours[] = {
    {1, {100, 255, 100}},
    {2, {150, 215, 255}},
    {3, {255, 255, 20}},
    {4, {255, 155, 185}},
    {5, {255, 55, 20}},
};

struct CurseNote {
    int curseState;
    const char* key;
};
inline constexpr CurseNote kCurseNotes[] = {
    {3, "word_240"},
    {2, "word_128"},
};

// The power pane's caption: the key of the category's number + 23.
inline constexpr const char* kWeaponPowerKey = "word_28";
inline constexpr const char* kShieldPowerKey = "word_29";

}  // namespace inventory

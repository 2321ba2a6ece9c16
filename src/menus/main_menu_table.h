#pragma once
// The six rows of the main menu by where the hero stands. Rows 0, 1, 2 and 4
// are the same everywhere; row 3 ends the run or leads home, row 5 is what
// the place offers last.

#include <array>

namespace menus {

enum class MenuPlace {
    Dungeon,      // a generated dungeon
    Quest,        // the quest dungeon
    TownFeature,  // a town, on a tile that can be examined
    TownNoTitle,  // towns 2 and 5, elsewhere: no way back to the title
    Town,         // any other town
};

struct MenuRowsByPlace {
    MenuPlace place;
    std::array<const char*, 6> keys;
};

inline constexpr MenuRowsByPlace kMenuRows[] = {
    {MenuPlace::Dungeon, {"word_7", "word_52", "word_63", "word_139", "word_140", "word_196"}},
    {MenuPlace::Quest, {"word_7", "word_52", "word_63", "word_150", "word_140", "word_151"}},
    {MenuPlace::TownFeature, {"word_7", "word_52", "word_63", "word_141", "word_140", "word_10"}},
    {MenuPlace::TownNoTitle, {"word_7", "word_52", "word_63", "word_141", "word_140", "word_196"}},
    {MenuPlace::Town, {"word_7", "word_52", "word_63", "word_141", "word_140", "word_152"}},
};

}  // namespace menus

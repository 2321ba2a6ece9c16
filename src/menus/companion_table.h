#pragma once
// The companion sub-menu's rows by where the list stands: the followers'
// page or the roster's pages, the town or a dungeon, and whether the roster's
// companion follows the hero now. A missing third row is null.

#include <array>

namespace menus {

struct CompanionSubMenuRows {
    bool roster;  // pages 1 to 3
    bool inTown;
    bool following;  // the roster record's tag is not 0; the followers' page ignores it
    std::array<const char*, 3> keys;
};

inline constexpr CompanionSubMenuRows kCompanionSubMenuRows[] = {
    {false, false, false, {"word_168", "word_169", "word_170"}},
    {false, false, true, {"word_168", "word_169", "word_170"}},
    {false, true, false, {"word_168", "word_169", "word_183"}},
    {false, true, true, {"word_168", "word_169", "word_183"}},
    {true, true, false, {"word_168", "word_182", "word_171"}},
    {true, true, true, {"word_168", "word_183", "word_171"}},
    {true, false, false, {"word_168", "word_171", nullptr}},
    {true, false, true, {"word_168", "word_170", nullptr}},
};

}  // namespace menus

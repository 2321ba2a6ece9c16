#pragma once
// The item sub-menu's window, for the code that opens it and for tests.

#include <string>
#include <vector>

class Hud;

namespace inventory {

inline constexpr float kSubMenuWidth = 140.0f;
inline constexpr float kSubMenuLeft = 476.0f;
inline constexpr float kSubMenuTop = 966.0f;

// The height of the sub-menu for `options` rows.
float subMenuHeight(int options);
// A fresh sub-menu window over the pouch window with one row per key (tag
// 100 + row, named by its key) and its cursor on row 0; the old one goes.
void drawSubMenu(Hud& hud, const std::vector<std::string>& keys);
// The sub-menu window taken away, for the lists that take its place.
void dropSubMenu(Hud& hud);

}  // namespace inventory

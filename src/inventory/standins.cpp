// Stand-ins for the item windows and the name keyboards until the
// inventory's own code replaces this file: nothing opens, closes or types yet.

#include <string>

#include "hud/Hud.h"

void Hud::pouchSubClose(bool) {}

void Hud::pouchClose() {}

void Hud::keyboardOpenSC() {}

std::string Hud::keyboardDaku(bool, bool, bool) { return {}; }

void Hud::keybordFrickInput(int, const engine::Vec2&) {}

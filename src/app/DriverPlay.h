#pragma once
// Script commands that stage play on a loaded test floor: its rooms and
// corridors, the player arriving on a cell (rooms, light and minimap as after
// a step), a monster wearing a status mark, and a room made the shop with its
// keeper and unpaid wares.

#include <string>
#include <vector>

namespace app {

// False with `error` set when the line is malformed or no floor is running.
bool runPlayCommand(const std::vector<std::string>& words, std::string& error);

}  // namespace app

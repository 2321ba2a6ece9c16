#pragma once
// The part of the run that the generator's rules read, taken from the Hud.

#include "mapgen/FloorModel.h"

class Hud;

namespace mapgen {
RunView runViewOf(const Hud& hud);
}  // namespace mapgen

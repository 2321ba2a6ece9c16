#pragma once
// The shop's line under the purse: the bill so far and the hero's gold.

class Hud;

namespace shopline {

void show(Hud& hud);

}  // namespace shopline

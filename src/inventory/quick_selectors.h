#pragma once
// The quick selectors' rules: which shot items they offer, how a step goes
// round, and how much of the list is shown.

#include <string>
#include <vector>

class Hud;
class Item;

namespace inventory {

// Every wand and arrow stack of the pouch in order, the storage pot's right
// after it; other pots' contents are not offered.
std::vector<Item*> shotCandidates(const Hud& hud);
// One step from `current` (-1 for none) round `count` candidates.
int steppedIndex(int current, int count, bool forward);
// The lines joined by line breaks, the first seventeen only.
std::string joinListLines(const std::vector<std::string>& lines);

}  // namespace inventory

#pragma once
// Pieces of the pouch and box window that the item screens built on it share.

#include <string>
#include <vector>

class Hud;
class Item;

namespace engine {
class Label;
}

namespace inventory {

// Pot 2008 shows made-up items in place of what it holds, new at every drawing.
bool showsMadeUpItems(const Item& pot);
// One such item: a kind of this dungeon's floors, identified as a new item
// would be. Its draws are the presentation stream's, so looking into the pot
// never moves the game's rolls. Autoreleased, never put into a list.
Item* madeUpPotItem(Hud& hud);
// The items the open list shows row by row: the pouch or box page, the item
// under the hero, or the contents of the pot being looked into.
std::vector<Item*> listedItems(Hud& hud);
// The label's text set to as much of `text` as fits a row of that font size.
void fitRowText(const Hud& hud, engine::Label& label, const std::string& text, int fontSize);
// A label of the item windows: their font, a clear outline of 2 and, while
// the setting asks for it, the black shadow (2, -2).
engine::Label* windowLabel(const Hud& hud, const std::string& text, int fontSize);

}  // namespace inventory

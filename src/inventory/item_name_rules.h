#pragma once
// The name the player reads for an item, as a rule over the item's fields:
// by category and identification state, with its count, plus value, free room
// or label, and the prefixes of a known mimic and a blank scroll's kind.

#include <string>

class Item;

namespace inventory {

// Looks up the text of a key (LocalizedString in the game).
using TextOf = std::string (*)(const std::string& key);

// 0 known, 1 the kind known, 2 going by its look; a stored state outside
// these reads as 2, so nothing damaged names more than it should.
int shownState(const Item& item);
// Whether the name is built from the look of the item's kind (or the player's
// label for it): only then is that name worked out.
bool goesByLook(const Item& item);
// The name, with `lookName` standing for the kind where goesByLook says so.
std::string displayName(const Item& item, const std::string& lookName, TextOf text);
// The category word in front of the player's labels ("" for a category
// without one).
std::string groupWord(int category, TextOf text);

}  // namespace inventory

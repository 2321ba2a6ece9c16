#pragma once
// The item list files: the floor, the pouch, the five storage boxes, the lost
// items, town 2's floor and the resale list, each chosen by a selector.

#include <string>

#include "engine/Ref.h"
#include "engine/Value.h"

class Hud;
class Item;
class MapTile;

namespace runsave {

namespace ItemListSlot {
enum : int {
    Floor = 0,
    Pouch = 1,
    FirstBox = 3,
    LastBox = 7,  // boxes 1..5 are selectors 3..7
    LostToBox = 10,  // the lost items shown in the box; writes the lost items
    BoxToLost = 11,  // writes the open box to the lost-items file
    Lost = 12,
    Town2 = 13,
    Resale = 14,  // writes the pouch as resale goods; lays the list on the shop cells
    FloorToResale = 15,
};
}  // namespace ItemListSlot

inline constexpr int kShopCellCount = 20;
inline constexpr int kLostItemsCap = 100;
inline constexpr int kUnknownItemId = 1107;

// The file key of a selector, or null when the selector has no file.
const char* itemListFileKey(int selector);
// The records of a list as the file holds them; selector 14 marks each item as
// shop goods and takes worn ones off, and every content learns its pot's place.
engine::ValueMap itemListRecords(Hud& hud, const engine::RefVector<Item>& list, int selector);
// The same records as the file's property-list text, made without the values.
std::string itemListText(Hud& hud, const engine::RefVector<Item>& list, int selector);
// Reads one file back into its list; items for the floor are laid on `layer`
// when there is one.
void loadItemList(Hud& hud, MapTile* layer, int selector);

}  // namespace runsave

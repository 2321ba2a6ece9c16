#pragma once
// How a thrown item is done with, wherever the throw ends.

class Hud;
class Item;

namespace throwend {

// A temporary item is let go; any other leaves its list, and counts as gone
// when it was still held somewhere.
void letGo(Hud& hud, Item& item);

}  // namespace throwend

#pragma once
// How a thrown item and its thrower are done with, wherever the throw ends.

class Enemy;
class Hud;
class Item;

namespace throwend {

// A thrower whose attack plays spends the action the throw took.
void spendAction(Enemy* unit);
// A temporary item is let go; any other leaves its list, and counts as gone
// when it was still held somewhere.
void letGo(Hud& hud, Item& item);

}  // namespace throwend

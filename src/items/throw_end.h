#pragma once
// How a thrown item is done with and the turn goes on, wherever the throw ends.

class GameScene;
class Hud;
class Item;

namespace throwend {

// A temporary item is let go; any other leaves its list, and counts as gone
// when it was still held somewhere.
void letGo(Hud& hud, Item& item);
// The turn goes on once the item is done with: a monster's attack that
// threw it ends, spending the thrower's action; else the next turn.
void flightEnds(GameScene& scene);

}  // namespace throwend

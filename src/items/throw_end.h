#pragma once
// How a thrown item is done with and the turn goes on, wherever the throw ends.

#include "hud/ItemLedger.h"

class GameScene;
class Hud;
class Item;

namespace throwend {

// A temporary item is let go; any other leaves its list, and counts as gone,
// for the reason given, when it was still held somewhere.
void letGo(Hud& hud, Item& item, itemledger::Reason why);
// Unpaid goods gone for good go on the bill at the price given and stop being
// shop goods; a flight copy held nowhere only adds to the debt.
void bill(Hud& hud, Item& item, int price);
// The turn goes on once the item is done with: a monster's attack that
// threw it ends, spending the thrower's action; else the next turn.
void flightEnds(GameScene& scene);

}  // namespace throwend

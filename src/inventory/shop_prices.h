#pragma once
// The one price rule of the shop: every caller that prices an item, a bill or
// a sale goes through it. Sums are made in 64 bits, so a damaged save's counts
// cannot overflow them.

#include <cstdint>

class Item;

namespace inventory {

// The item's own price by category plus what its filled ability slots add,
// never below 0: a deep negative plus value makes a worthless item, not one
// the shop pays to have taken.
int64_t shopPriceOfItem(const Item& item);
// The price of an unpaid item inside a pot (pots are not priced by free room
// there) with its slot bonus, never below 0.
int64_t contentPriceOfItem(const Item& item);
// What the slots from the second to the tenth add.
int64_t slotBonusOfItem(const Item& item);
// A 64-bit sum as the int the fields hold.
int clampPrice(int64_t price);

}  // namespace inventory

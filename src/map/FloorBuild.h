#pragma once
// The rules of a floor change that carry over from floor to floor: the pots
// that refill or shrink, and the points a companion gains.

#include "engine/Ref.h"

class Hud;
class Item;

namespace floorbuild {

inline constexpr int kRefillPot = 2006;
inline constexpr int kShrinkingPot = 2015;
inline constexpr int kPlusCap = 10;
inline constexpr int kCompanionPointsCap = 987654;
inline constexpr int kTopCompanionLevel = 99;

// Every pouch item loses its unpaid mark; below the first floor pot 2006 tops
// up the wands and blades it holds and pot 2015 loses one slot (and, when too
// full, its first item).
void pouchPass(engine::RefVector<Item>& pouch, int floorNumber);

// A companion's points after a new floor below the first: min(dungeon, 5) more,
// kept to the cap.
int companionPoints(int oldPoints, int dungeonId);
// True when the points crossed into a higher level (levels are points / 10,
// and nothing rises beyond 99).
bool companionRose(int oldPoints, int newPoints);

// Pad buttons 13, 14, 16 and 17 (map view, rest, wand and arrow quick
// buttons): a town hides them, a dungeon floor shows them again, so every way
// onto a floor leaves the same pad.
void showPlacePadButtons(Hud& hud, bool show);

}  // namespace floorbuild

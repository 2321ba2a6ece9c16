#pragma once
// Putting items into pots as plain rules: which items a pot refuses and why,
// which content a synthesis merges an item into, and the caps a merge keeps.

#include <functional>

class Item;

namespace inventory {

// Pot kinds with a rule of their own.
inline constexpr int kIdentifyPot = 2001;
inline constexpr int kTransformPot = 2002;
inline constexpr int kCursePot = 2005;
inline constexpr int kSealPot = 2006;
inline constexpr int kSynthesisPot = 2010;
inline constexpr int kGoldPot = 2012;
inline constexpr int kDropPot = 2013;
inline constexpr int kCannonPot = 2016;

// Traps, pots, stairs, map objects and valuables other than gold.
bool barredFromPots(const Item& item);
// Worn with its curse shown: it cannot leave the hand.
bool wornCurse(const Item& item);

// Why a put is refused, tested in the pot's order.
enum class PutRefusal { None, CannotGoIn, OnlyGold };
PutRefusal putRefusal(const Item& pot, const Item& item, bool protectStarred);
// Why a swap with the item underfoot is refused.
enum class SwapRefusal { None, CurseHolds, CannotSwap };
SwapRefusal swapRefusal(const Item& item, bool liesUnderfoot);

// A worn wand or arrow stack put into the storage pot in the pouch stays worn.
bool staysWornInside(const Item& pot, const Item& item, bool potInPouch);

// The transform pot's draw: ids are drawn until one is 1899 or lower. A floor
// whose lists hold only higher ids would never end the draws, so after
// kTransformDraws tries the plain food stands in (and `gaveUp` says so).
inline constexpr int kTransformDraws = 50;
inline constexpr int kTransformFallback = 1100;
int transformedId(const std::function<int()>& draw, bool* gaveUp = nullptr);

// The cap a merge leaves on plus values at this story step; 0 for none.
int plusCap(int scenarioStep);
int mergedPlus(int base, int added);         // -99..99
int cappedPlus(int plus, int cap);           // only the upper side
int mergedCharges(int base, int added);      // base + added + 1, at most 10
int mergedGold(int base, int added);         // at most 9,999,999
int raisedSlotCount(int count);              // + 1, at most 10
int raisedRank(int rank);                    // + 1, at most 9

// 1-based number of the first empty usable ability slot; 0 when all are filled.
int firstEmptySlot(const Item& item);
// Whether a synthesis merges the item into this content.
bool mergesInto(const Item& content, const Item& item);

}  // namespace inventory

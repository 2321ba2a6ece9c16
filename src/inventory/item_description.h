#pragma once
// The detail panes and the item description as plain rules: the power
// change a weapon or shield would make, the colour of a rank, the note after
// a name, and the piece of the ability line the cursor stands on.

#include <string>

#include "engine/Types.h"

class Item;

namespace inventory {

inline constexpr float kDescWidth = 621.0f;
inline constexpr float kDescHeight = 420.0f;
inline constexpr float kAbilityLineShare = 0.97f;

// "%d → %d" and its forms, from the power worn now to the item's.
std::string powerChangeText(int wornPower, const Item& item);
engine::Color3B rankColour(int rank);
// The key of the note after the name; null for none.
const char* curseNoteKey(int curseState);

// The ability line cut at its n-th slot text (each ends in "]"): the text up
// to and including it, and the slot text itself without its "]"; the piece
// stays empty when the line has fewer slots.
struct LinePiece {
    std::string prefix;
    std::string piece;
};
LinePiece abilityPiece(const std::string& line, int n);

}  // namespace inventory

#pragma once
// What a thrown item does to the unit it reaches, by category, and the pot
// kinds that do more than scatter what they hold.

#include <cstdint>

namespace throwrules {

enum class Reach : int8_t {
    Nothing,  // cannot fly or does nothing
    Effect,   // its own effect on the unit (food, herb, scroll, wand without attack)
    Damage,   // hurts the unit
    Pot,      // breaks, or lands unbroken
};

// Indexed by item category 0..13; categories 1 to 4 hurt instead when they
// carry an attack value.
inline constexpr Reach kReachByCategory[] = {
    Reach::Nothing,  // 0 placeholder
    Reach::Effect,   // 1 food
    Reach::Effect,   // 2 herb
    Reach::Effect,   // 3 scroll
    Reach::Effect,   // 4 wand
    Reach::Damage,   // 5 weapon
    Reach::Damage,   // 6 shield
    Reach::Damage,   // 7 accessory
    Reach::Damage,   // 8 arrow
    Reach::Nothing,  // 9 trap
    Reach::Pot,      // 10 pot
    Reach::Nothing,  // 11 stairs
    Reach::Nothing,  // 12 map object
    Reach::Damage,   // 13 gold and valuables
};

enum class PotEnd : int8_t { Scatter, Unbreakable, Explodes, LeavesTrap, ReleasesMonsters };

struct PotKind {
    int32_t itemId;
    PotEnd end;
};
inline constexpr PotKind kPotKinds[] = {
    {2003, PotEnd::Explodes},
    {2004, PotEnd::Unbreakable},
    {2013, PotEnd::LeavesTrap},
    {2014, PotEnd::ReleasesMonsters},
};

}  // namespace throwrules

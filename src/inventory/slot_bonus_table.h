#pragma once
// What a filled ability slot adds to an item's shop price, slots 1 to 10; the
// first slot adds nothing.

#include <cstdint>

#include "catalogue/Item.h"

namespace inventory {

inline constexpr int32_t kSlotBonus[Item::kAbilitySlotCount] = {0, 1000, 1000, 2000, 2000, 3000, 3000, 4000, 4000, 5000};

}  // namespace inventory

/*
 * Works out the bolts' numbers from arguments alone: callers supply the roll, levels and sizes,
 * and apply the result themselves.
 */
#include "items/bolt_rules.h"

#include <algorithm>

namespace boltrules {

ExpGain heroExp(int level, int32_t expPoints, int32_t nextThreshold) {
    if (level >= kTopLevel) return {std::min(kExpCap, expPoints + kExpBonus), true};
    // With 1200 points and a threshold of 1500, 300 are missing: he lands on 1500, without the
    // bonus line.
    const int32_t missing = nextThreshold - expPoints;
    if (missing < kExpBonus) return {nextThreshold, false};
    return {std::min(kExpCap, expPoints + kExpBonus), true};
}

// Of the rolls 0..19, five give 1107, five 1102, one 1101 and nine 1100.
int dropFood(int roll) {
    switch (roll) {
    case 0: case 1: case 2: case 12: case 13: return 1107;
    case 3: case 4: case 5: case 15: case 16: return 1102;
    case 9: return 1101;
    default: return 1100;
    }
}

bool sweepTakes(int category, int itemId) {
    constexpr int kGold = 2300;
    return (category >= 1 && category <= 8) || category == 10 || itemId == kGold;
}

SweepArea sweepArea(int minimapWidth, int minimapHeight, int floorWidth, int floorHeight) {
    return {std::max(0, std::min(minimapWidth, floorWidth)), std::max(0, std::min(minimapHeight, floorHeight))};
}

}  // namespace boltrules

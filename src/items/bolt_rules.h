#pragma once
// The numbers of the bolts that move, change or make things: what the
// experience bolt gives, which food a marked monster will drop, which floor
// items the pulling sweep takes, and the part of the floor a sweep may touch.
// Plain functions, so the cases run without a scene.

#include <cstdint>

#include "catalogue/GridTypes.h"

namespace boltrules {

inline constexpr int kTopLevel = 99;
inline constexpr int32_t kExpCap = 9999999;
inline constexpr int kExpBonus = 500;

// The experience bolt on the hero: either he is lifted to the next level's
// threshold (the levels check then raises him once), or he gains the bonus.
struct ExpGain {
    int32_t expPoints = 0;
    bool bonus = false;  // the bonus line and sound
};
// `nextThreshold` is the experience of level + 1. At the top level there is
// no next threshold to lift him to: the bonus, never a loss.
ExpGain heroExp(int level, int32_t expPoints, int32_t nextThreshold);

// The food a monster marked by the food bolt drops, by its roll 0..19.
int dropFood(int roll);

// The floor items the pulling sweep takes: categories 1 to 8 and 10, and gold.
bool sweepTakes(int category, int itemId);
inline constexpr int kMostSwept = 21;
inline constexpr double kNearestSwept = 2.0;  // tiles; nearer items stay

// A sweep over a floor whose minimap may be larger or smaller than the floor
// map: the cells 1..w-3 and 1..h-3 of the smaller of each size.
struct SweepArea {
    int width = 0;
    int height = 0;
};
SweepArea sweepArea(int minimapWidth, int minimapHeight, int floorWidth, int floorHeight);

}  // namespace boltrules

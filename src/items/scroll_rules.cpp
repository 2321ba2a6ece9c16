/*
 * Answers the scroll handlers in plain numbers and changes no game state; plate gets its limit
 * from platingCap, and the other functions stand alone.
 */
#include "items/scroll_rules.h"

#include <algorithm>

namespace scrollrules {

namespace {

constexpr int kSmallSummon = 1324;
constexpr int kBigSummon = 1325;
constexpr float kCellNudge = 0.1f;

}  // namespace

std::optional<int> platingCap(int scenarioStep) {
    for (const PlatingCapRow& row : kPlatingCaps) {
        if (scenarioStep <= row.lastStep) return row.cap;
    }
    return std::nullopt;
}

Plating plate(int plusValue, int step, int bonus, int scenarioStep) {
    Plating out;
    out.raisedBy = step + bonus;
    const int raised = plusValue + out.raisedBy;
    const std::optional<int> cap = platingCap(scenarioStep);
    // Landing exactly on the cap counts as meeting it: 7 raised by 3 at stage 4 gives 10 and
    // reports cap 10.
    if (cap && raised > *cap - 1) out.cap = *cap;
    out.plusValue = out.cap != 0 ? out.cap : raised;
    out.plusValue = std::min(out.plusValue, kPlusMax);
    return out;
}

int summonCount(int itemId, int potQuantity) {
    if (itemId == kSmallSummon) return 4;
    if (itemId == kBigSummon) return 8;
    return potQuantity;
}

const AreaRow* areaScroll(int itemId) {
    for (const AreaRow& row : kAreaScrolls) {
        if (row.scroll == itemId) return &row;
    }
    return nullptr;
}

bool inSquare(float readerX, float readerY, float x, float y, int reach) {
    const float left = readerX - static_cast<float>(reach);
    const float bottom = readerY - static_cast<float>(reach);
    const float side = static_cast<float>(2 * reach + 1);
    // The nudge absorbs small rounding errors: with reach 1 around 5, the square runs from 4 to
    // below 7, and 3.95 still counts as inside.
    const float px = x + kCellNudge;
    const float py = y + kCellNudge;
    return px >= left && px < left + side && py >= bottom && py < bottom + side;
}

}  // namespace scrollrules

#pragma once
// The sort button's rules: the order a list is gathered in and the merging of
// paid arrow stacks.

#include <span>
#include <vector>

#include "inventory/tidy_orders.h"

class Item;

namespace inventory {

// The category order of a sort type.
std::span<const int32_t> tidyOrder(int tidyType);

// The items grouped by the order's categories, within one by kind in the order
// each kind first appears, within a kind in their old order. Items of the
// categories the order leaves out follow in their old order, so a sort never
// loses anything.
std::vector<Item*> tidyGather(const std::vector<Item*>& items, std::span<const int32_t> order);

// One stack merged into an earlier one of its kind.
struct StackMerge {
    Item* base;
    Item* merged;
    int lost;  // arrows past a full stack of 99
};
inline constexpr int kFullStack = 99;
// Every paid arrow stack joins the first paid stack of its kind, up to 99;
// merged stacks leave the list. Unpaid stacks stay as they are.
std::vector<StackMerge> mergeArrowStacks(std::vector<Item*>& items);

}  // namespace inventory

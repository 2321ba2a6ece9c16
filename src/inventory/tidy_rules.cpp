// The sort button's rules.

#include "inventory/tidy_rules.h"

#include <algorithm>

#include "catalogue/Item.h"

// The span views the constant table, so it stays valid after the call.
std::span<const int32_t> inventory::tidyOrder(int tidyType) {
    for (const TidyOrder& row : kTidyOrders) {
        if (row.tidyType == tidyType) return row.categories;
    }
    return kTidyOrders[0].categories;
}

namespace {

// Moves every item of `kind` from `rest` to `out`, in order.
void gatherKind(std::vector<Item*>& rest, std::vector<Item*>& out, int kind) {
    for (auto it = rest.begin(); it != rest.end();) {
        if ((*it)->itemId == kind) {
            out.push_back(*it);
            // erase returns the element after the removed one; stepping on as well would skip it.
            it = rest.erase(it);
        } else {
            ++it;
        }
    }
}

bool paidArrows(const Item* item) { return item->itemCategory == ItemCategory::Arrow && !item->isShopGoods; }

}  // namespace

std::vector<Item*> inventory::tidyGather(const std::vector<Item*>& items, std::span<const int32_t> order) {
    std::vector<Item*> rest = items;
    std::vector<Item*> out;
    out.reserve(items.size());
    for (const int32_t category : order) {
        // Each pass takes the kind of the first item left in the category and gathers all of that
        // kind, so `rest` shrinks and the loop ends. Kinds 5, 3, 5 come out as 5, 5, 3.
        for (;;) {
            const auto first = std::find_if(rest.begin(), rest.end(),
                                            [category](const Item* i) { return i->itemCategory == category; });
            if (first == rest.end()) break;
            gatherKind(rest, out, (*first)->itemId);
        }
    }
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// The earlier stack keeps the arrows: 60 and 50 make 110, so it holds 99 and 11 are reported lost.
// A full stack still absorbs later ones and loses all they held. The merged item is only dropped
// from the list, its quantity unchanged, and the caller gets it in the result.
std::vector<inventory::StackMerge> inventory::mergeArrowStacks(std::vector<Item*>& items) {
    std::vector<StackMerge> merges;
    for (size_t b = 0; b < items.size(); ++b) {
        Item* base = items[b];
        if (!paidArrows(base)) continue;
        for (size_t j = b + 1; j < items.size();) {
            Item* stack = items[j];
            if (!paidArrows(stack) || stack->itemId != base->itemId) {
                ++j;
                continue;
            }
            const int sum = base->quantity + stack->quantity;
            base->quantity = std::min(sum, kFullStack);
            merges.push_back({base, stack, sum - base->quantity});
            // `j` stays put, because the next item has moved into this place.
            items.erase(items.begin() + static_cast<long>(j));
        }
    }
    return merges;
}

#pragma once
// The sort button's category orders, one row per setting of the sort type.

#include <cstdint>

namespace inventory {

inline constexpr int kTidyCategories = 10;

struct TidyOrder {
    int32_t tidyType;
    int32_t categories[kTidyCategories];
};
// Any other setting sorts as type 1.
inline constexpr TidyOrder kTidyOrders[] = {
    {1, {5, 6, 7, 8, 4, 1, 2, 3, 10, 13}},
    {2, {5, 6, 7, 8, 1, 2, 3, 4, 10, 13}},
    {3, {5, 6, 8, 7, 1, 10, 4, 3, 2, 13}},
};

}  // namespace inventory

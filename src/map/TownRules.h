#pragma once
// The town build's rules over plain lists: which pouch items stay when the
// pouch is stripped for resale, which companion records come along, and where
// a town's exits lead.

#include <cstddef>
#include <vector>

#include "catalogue/GridTypes.h"
#include "catalogue/Item.h"
#include "catalogue/ItemTable.h"

namespace town {

// Worn weapons, shields and accessories stay in the pouch.
inline bool keptOnStrip(const Item& item) {
    return item.isEquipped && (item.itemCategory == ItemCategory::Weapon || item.itemCategory == ItemCategory::Shield ||
                               item.itemCategory == ItemCategory::Accessory);
}

// Three records a companion; row 0 z is its tag, 0 a free slot.
inline constexpr size_t kRecordRows = 3;

// The first record row of every companion that comes along, in record order;
// those beyond the limit are freed (their tag set to 0).
inline std::vector<size_t> admitCompanions(std::vector<Record4>& records, int limit) {
    std::vector<size_t> coming;
    int count = 0;
    for (size_t i = 0; i + kRecordRows <= records.size(); i += kRecordRows) {
        if (records[i].z == 0) continue;
        ++count;
        if (count > limit) {
            records[i].z = 0;
            continue;
        }
        coming.push_back(i);
    }
    return coming;
}

// Exit markers 1 to 15 lead that many towns on, 17 to 31 (marker - 16) back.
inline bool isTownExit(int marker) { return (marker >= 1 && marker <= 15) || (marker >= 17 && marker <= 31); }
inline int townBeyondExit(int townNumber, int marker) {
    return marker <= 15 ? townNumber + marker : townNumber - (marker - 16);
}

// Town 2 keeps what lies on its ground, saved as the hero leaves it back
// towards the first town.
inline constexpr int kItemTown = 2;
inline bool savesGroundItems(int townNumber, int marker) { return townNumber == kItemTown && marker >= 17; }

}  // namespace town

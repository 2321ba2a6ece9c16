// Putting items into pots as plain rules.

#include "inventory/pot_rules.h"

#include <algorithm>

#include "catalogue/Item.h"

namespace {

// Decides what pots and synthesis allow and works out the merged numbers, without changing an item
// itself; callers store the results. putRefusal and swapRefusal say whether an action may start,
// mergesInto whether a content can absorb an item, and the small arithmetic functions keep the
// sums within their limits. mergesInto relies on firstEmptySlot so that a wand joins gear, or an
// accessory another accessory, only where an ability has room.
constexpr int kLastPlainId = 1899;
constexpr int kPlusLimit = 99;
constexpr int kChargeLimit = 10;
constexpr int kGoldLimit = 9'999'999;
constexpr int kRankLimit = 9;
constexpr int kRingOfMerging = 1732;

}  // namespace

bool inventory::barredFromPots(const Item& item) {
    switch (item.itemCategory) {
        case ItemCategory::Trap:
        case ItemCategory::Pot:
        case ItemCategory::StairsObject:
        case ItemCategory::MapObject: return true;
        case ItemCategory::Valuable: return item.itemId != ItemId::Gold;
        default: return false;
    }
}

// A curse still Hidden does not count, so such an item can be taken off.
bool inventory::wornCurse(const Item& item) { return item.isEquipped && item.curseState == RevealState::Shown; }

inventory::PutRefusal inventory::putRefusal(const Item& pot, const Item& item, bool protectStarred) {
    const int kind = pot.itemId;
    const bool accessory = item.itemCategory == ItemCategory::Accessory;
    if (kind == kCannonPot && accessory && item.isEquipped) return PutRefusal::CannotGoIn;
    const bool known = pot.identifyState != IdentifyState::Unidentified;
    // The star protects only once the pot is no longer Unidentified; an unknown pot takes the
    // item.
    if (protectStarred && item.isStarred && known && (kind == kTransformPot || kind == kCannonPot)) return PutRefusal::CannotGoIn;
    // A worn cursed item passes this test so that the caller can answer with the curse instead.
    if (!wornCurse(item) && barredFromPots(item)) return PutRefusal::CannotGoIn;
    if (kind == kGoldPot && item.itemId != ItemId::Gold) return PutRefusal::OnlyGold;
    return PutRefusal::None;
}

inventory::SwapRefusal inventory::swapRefusal(const Item& item, bool liesUnderfoot) {
    // Tested first, so a worn curse is reported even for items that could not be swapped anyway.
    if (wornCurse(item)) return SwapRefusal::CurseHolds;
    const int category = item.itemCategory;
    const bool fixed = category == ItemCategory::Trap || category == ItemCategory::StairsObject ||
                       category == ItemCategory::MapObject;
    if (fixed || (category == ItemCategory::Valuable && item.itemId != ItemId::Gold)) return SwapRefusal::CannotSwap;
    if (liesUnderfoot) return SwapRefusal::CannotSwap;
    return SwapRefusal::None;
}

bool inventory::staysWornInside(const Item& pot, const Item& item, bool potInPouch) {
    const bool shot = item.itemCategory == ItemCategory::Wand || item.itemCategory == ItemCategory::Arrow;
    return shot && pot.itemId == ItemId::StoragePot && potInPouch;
}

int inventory::transformedId(const std::function<int()>& draw, bool* gaveUp) {
    for (int n = 0; n < kTransformDraws; ++n) {
        const int id = draw();
        if (id <= kLastPlainId) {
            // Written on both outcomes, so a caller's flag never keeps an old value.
            if (gaveUp) *gaveUp = false;
            return id;
        }
    }
    if (gaveUp) *gaveUp = true;
    return kTransformFallback;
}

int inventory::plusCap(int scenarioStep) {
    if (scenarioStep <= 4) return 10;
    if (scenarioStep == 5) return 20;
    if (scenarioStep == 6) return 30;
    // 0 means no cap to cappedPlus, so from step 7 on only the limit of 99 in mergedPlus remains.
    return 0;
}

// Bounded on both sides: 95 and 10 give 99, -95 and -10 give -99.
int inventory::mergedPlus(int base, int added) { return std::clamp(base + added, -kPlusLimit, kPlusLimit); }

int inventory::cappedPlus(int plus, int cap) { return cap > 0 && plus > cap ? cap : plus; }

// Merging gives one charge extra: 3 and 4 make 8, while 6 and 5 stop at 10.
int inventory::mergedCharges(int base, int added) { return std::min(base + added + 1, kChargeLimit); }

int inventory::mergedGold(int base, int added) {
    const long sum = static_cast<long>(base) + added;
    // What passes the limit is dropped: 9,999,000 and 5,000 give 9,999,999.
    return static_cast<int>(std::min<long>(sum, kGoldLimit));
}

int inventory::raisedSlotCount(int count) { return std::min(count + 1, Item::kAbilitySlotCount); }

int inventory::raisedRank(int rank) { return std::min(rank + 1, kRankLimit); }

int inventory::firstEmptySlot(const Item& item) {
    // The clamp keeps a count outside 0 to kAbilitySlotCount from reading past the slots. Slots
    // {7,0,0} give 2 with a count of 3, but 0 with a count of 1.
    const int usable = std::clamp(item.abilitySlotCount, 0, Item::kAbilitySlotCount);
    for (int s = 0; s < usable; ++s) {
        if (item.abilitySlots[s] == 0) return s + 1;
    }
    return 0;
}

bool inventory::mergesInto(const Item& content, const Item& item) {
    const int category = item.itemCategory;
    const bool slotScroll = item.itemId == ItemId::SlotScroll;
    switch (content.itemCategory) {
        case ItemCategory::Wand: return item.itemId == content.itemId;
        case ItemCategory::Weapon:
        case ItemCategory::Shield:
            // The same category merges even with every slot filled; a wand needs a free one. The
            // scroll is taken up to 9 slots, so raising the count reaches 10 at most.
            return category == content.itemCategory || (category == ItemCategory::Wand && firstEmptySlot(content) > 0) ||
                   (slotScroll && content.abilitySlotCount <= 9);
        case ItemCategory::Accessory:
            // This ring merges whatever the slots hold, other accessories need a free one. The
            // scroll is refused from 2 slots on, so it takes an accessory no further than 2.
            return item.itemId == kRingOfMerging || (category == ItemCategory::Accessory && firstEmptySlot(content) > 0) ||
                   (slotScroll && content.abilitySlotCount <= 1);
        case ItemCategory::Valuable: return content.itemId == ItemId::Gold && item.itemId == ItemId::Gold;
        default: return false;
    }
}

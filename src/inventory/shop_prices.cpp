// Shop prices: an item's own price, what a pot's unpaid contents add, and the
// running total of the unpaid goods carried.

#include "inventory/shop_prices.h"

#include <algorithm>
#include <limits>

#include "catalogue/Item.h"
#include "hud/Hud.h"

namespace inventory {

namespace {

// What a filled ability slot adds, slots 1 to 10; the first adds nothing.
constexpr int kSlotBonus[Item::kAbilitySlotCount] = {0, 1000, 1000, 2000, 2000, 3000, 3000, 4000, 4000, 5000};

}  // namespace

int64_t slotBonusOfItem(const Item& item) {
    int64_t bonus = 0;
    for (int slot = 1; slot < Item::kAbilitySlotCount; ++slot) {
        if (item.abilitySlots[slot] != 0) bonus += kSlotBonus[slot];
    }
    return bonus;
}

int64_t shopPriceOfItem(const Item& item) {
    const int64_t b = item.basePrice;
    int64_t price = b;
    switch (item.itemCategory) {
        case ItemCategory::Weapon:
        case ItemCategory::Shield: price = b + (b / 20) * item.plusValue; break;
        case ItemCategory::Arrow: price = b * item.quantity; break;
        case ItemCategory::Wand: price = b + (b / 20) * item.quantity; break;
        case ItemCategory::Pot:
            // A pot is priced by its free places, the storage pot by its capacity.
            price = item.itemId == ItemId::StoragePot ? b + (b / 20) * item.quantity
                                                      : b + (b / 20) * (static_cast<int64_t>(item.quantity) - item.usedCount);
            break;
        default: break;
    }
    return price + slotBonusOfItem(item);
}

int64_t contentPriceOfItem(const Item& item) {
    const int64_t b = item.basePrice;
    switch (item.itemCategory) {
        case ItemCategory::Wand: return b + (b / 20) * item.quantity;
        case ItemCategory::Weapon:
        case ItemCategory::Shield: return b + (b / 20) * item.plusValue;
        case ItemCategory::Arrow: return b * item.quantity;
        default: return b;
    }
}

int clampPrice(int64_t price) {
    return static_cast<int>(std::clamp<int64_t>(price, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace inventory

int Hud::shopItemPrice(Item* item, bool clearUnpaid, bool selfOnly) {
    if (!item) return 0;
    int64_t price = inventory::shopPriceOfItem(*item);
    if (selfOnly) return inventory::clampPrice(price);
    if (clearUnpaid) item->isShopGoods = false;
    int64_t contents = 0;
    for (Item* inside : item->potContents) {
        if (inside->isShopGoods) {
            contents += inventory::contentPriceOfItem(*inside);
            price += inventory::slotBonusOfItem(*inside);
        }
        if (clearUnpaid) inside->isShopGoods = false;
    }
    return inventory::clampPrice(price + contents);
}

// Each unpaid item carried, and each unpaid item inside a carried pot, at its
// own shop price.
int Hud::shopPouchRePrice() {
    int64_t total = 0;
    for (Item* item : pouch) {
        if (item->isShopGoods) total += inventory::shopPriceOfItem(*item);
        for (Item* inside : item->potContents) {
            if (inside->isShopGoods) total += inventory::shopPriceOfItem(*inside);
        }
    }
    unpaidTotal = inventory::clampPrice(total);
    return unpaidTotal;
}

int Hud::shopPriceSell(Item* item) {
    if (!item) return 0;
    const int64_t half = inventory::shopPriceOfItem(*item) / 2;
    return static_cast<int>(std::clamp<int64_t>(half, 0, std::numeric_limits<int>::max()));
}

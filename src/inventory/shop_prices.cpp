// Shop prices: an item's own price, what a pot's unpaid contents add, the
// running total of the unpaid goods carried, and settling the bill.

#include "inventory/shop_prices.h"

#include <algorithm>
#include <limits>

#include "catalogue/Item.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "inventory/slot_bonus_table.h"

namespace inventory {

namespace {

int64_t byCount(int64_t b, int64_t count) { return b + (b / 20) * count; }

// A pot's free places by what it holds: its used count can lag behind when
// contents are lost, and a pot never has fewer than none.
int64_t freePlaces(const Item& pot) {
    return std::max<int64_t>(0, static_cast<int64_t>(pot.quantity) - static_cast<int64_t>(pot.potContents.size()));
}

int64_t ownPrice(const Item& item) {
    const int64_t b = item.basePrice;
    switch (item.itemCategory) {
        case ItemCategory::Weapon:
        case ItemCategory::Shield: return byCount(b, item.plusValue);
        case ItemCategory::Arrow: return b * item.quantity;
        case ItemCategory::Wand: return byCount(b, item.quantity);
        case ItemCategory::Pot:
            // The storage pot goes by its capacity, any other by its free places.
            return byCount(b, item.itemId == ItemId::StoragePot ? item.quantity : freePlaces(item));
        default: return b;
    }
}

int64_t ownPriceInsidePot(const Item& item) {
    const int64_t b = item.basePrice;
    switch (item.itemCategory) {
        case ItemCategory::Wand: return byCount(b, item.quantity);
        case ItemCategory::Weapon:
        case ItemCategory::Shield: return byCount(b, item.plusValue);
        case ItemCategory::Arrow: return b * item.quantity;
        default: return b;
    }
}

}  // namespace

int64_t slotBonusOfItem(const Item& item) {
    int64_t bonus = 0;
    for (int slot = 1; slot < Item::kAbilitySlotCount; ++slot) {
        if (item.abilitySlots[slot] != 0) bonus += kSlotBonus[slot];
    }
    return bonus;
}

namespace {

// One item's price fits an int, so a sum over every place stays far inside
// 64 bits whatever a damaged save holds.
int64_t oneItemsPrice(int64_t price) { return std::clamp<int64_t>(price, 0, std::numeric_limits<int>::max()); }

}  // namespace

int64_t shopPriceOfItem(const Item& item) { return oneItemsPrice(ownPrice(item) + slotBonusOfItem(item)); }

int64_t contentPriceOfItem(const Item& item) { return oneItemsPrice(ownPriceInsidePot(item) + slotBonusOfItem(item)); }

int clampPrice(int64_t price) {
    return static_cast<int>(std::clamp<int64_t>(price, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace inventory

int Hud::shopItemPrice(Item* item, bool clearUnpaid, bool selfOnly) {
    if (!item) return 0;
    const int64_t price = inventory::shopPriceOfItem(*item);
    if (selfOnly) return inventory::clampPrice(price);
    if (clearUnpaid) item->isShopGoods = false;
    int64_t contents = 0;
    for (Item* inside : item->potContents) {
        if (inside->isShopGoods) contents += inventory::contentPriceOfItem(*inside);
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
    return inventory::clampPrice(inventory::shopPriceOfItem(*item) / 2);
}

void Hud::shopBuy(bool alsoFloor, itemledger::Reason why) {
    itemledger::debt(why, -shopDebt);
    shopDebt = 0;
    unpaidTotal = 0;
    for (Item* item : pouch) itemledger::settle(why, *item);
    if (!alsoFloor) return;
    for (Item* item : floorItems) itemledger::settle(why, *item);
}

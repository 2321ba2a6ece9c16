// The arrow stack a picked-up stack of arrows would join.

#include "catalogue/Item.h"
#include "hud/Hud.h"

Item* Hud::yaGattaiHantei(Item* arrows) {
    if (!arrows) return nullptr;
    for (Item* item : pouch) {
        if (item != arrows && item->itemId == arrows->itemId) return item;
        for (Item* inside : item->potContents) {
            if (inside != arrows && inside->itemId == arrows->itemId) return inside;
        }
    }
    return nullptr;
}

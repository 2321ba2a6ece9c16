// Stand-ins for the item windows' list handling and the name keyboards until
// the inventory's own code replaces this file: nothing opens, closes or types
// yet.

#include <algorithm>
#include <string>

#include "catalogue/Item.h"
#include "hud/Hud.h"

namespace {

constexpr int kFloorPage = 3;
constexpr int kPotPage = 4;

bool removeFromPot(Item* pot, Item* item) {
    if (!pot->potContents.eraseObject(item)) return false;
    pot->usedCount = std::max(0, pot->usedCount - 1);
    return true;
}

}  // namespace

void Hud::itemRemove(Item* item) {
    if (!item) return;
    engine::RefPtr<Item> keep(item);
    if (itemListPage == kPotPage) {
        for (Item* pot : pouch) {
            if (removeFromPot(pot, item)) return;
        }
        return;
    }
    if (itemListPage == kFloorPage) {
        if (floorItems.eraseObject(item)) item->removeFromParent();
        return;
    }
    pouch.eraseObject(item);
}

bool Hud::itemRemoveHeld(Item* item) {
    if (!item) return false;
    engine::RefPtr<Item> keep(item);
    if (pouch.eraseObject(item)) return true;
    for (Item* pot : pouch) {
        if (removeFromPot(pot, item)) return true;
    }
    if (floorItems.eraseObject(item)) {
        item->removeFromParent();
        return true;
    }
    return false;
}

void Hud::pouchSubClose(bool) {}

void Hud::pouchClose() {}

void Hud::keyboardOpenSC() {}

std::string Hud::keyboardDaku(bool, bool, bool) { return {}; }

void Hud::keybordFrickInput(int, const engine::Vec2&) {}

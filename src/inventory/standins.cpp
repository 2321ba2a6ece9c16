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

// The item window is not built yet: its sub-menu, page and cell show nothing.
void Hud::pouchSubOpen(bool) {}
void Hud::pouchPage(bool) {}
void Hud::pouchCell(int, bool) {}
void Hud::pouchSubClose(bool) {}

void Hud::pouchClose() {}

void Hud::keyboardOpenSC() {}

std::string Hud::keyboardDaku(bool, bool, bool) { return {}; }

void Hud::keybordFrickInput(int, const engine::Vec2&) {}

// The selected item of the open list: the pouch's row on its pages, the floor
// item underfoot on the floor page.
Item* Hud::itemRet() {
    if (itemListPage == kFloorPage) {
        if (footItemIndex < 0 || static_cast<size_t>(footItemIndex) >= floorItems.size()) return nullptr;
        return floorItems.at(static_cast<size_t>(footItemIndex));
    }
    const int index = (itemListPage - 1) * 10 + itemListRow;
    if (itemListPage < 1 || itemListPage > 2 || index < 0 || static_cast<size_t>(index) >= pouch.size()) return nullptr;
    return pouch.at(static_cast<size_t>(index));
}

void Hud::itemEquip(bool equip) {
    if (Item* item = itemRet()) item->isEquipped = equip;
}

// Every run starts with the tables as they are until the item rules build them.
void Hud::sikiStart(int) {}

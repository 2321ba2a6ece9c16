// Stand-ins for what the item windows build on the pouch list: the which-item
// lists, looking into pots, the storage-box transfers and sorting, until the
// inventory's own code replaces this file. They draw nothing of their own but
// keep the modes, cursors and selections the pad and the item commands read,
// and redraw the list where they change what it shows.

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Label.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "inventory/sub_menu.h"
#include "inventory/window_rules.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

constexpr int kRowsPerPage = 10;
constexpr int kFloorPage = 3;
constexpr int kPotPage = 4;
constexpr int kPouchLimit = 20;

}  // namespace

// --- sorting ---------------------------------------------------------------------

// Sorting by category keeps each category's own order.
void Hud::pouchTidy() {
    engine::RefVector<Item>& list = boxMode ? storageBox : pouch;
    std::vector<engine::RefPtr<Item>> items;
    for (Item* item : list) items.emplace_back(item);
    std::stable_sort(items.begin(), items.end(), [](const engine::RefPtr<Item>& a, const engine::RefPtr<Item>& b) {
        return a->itemCategory < b->itemCategory;
    });
    list.clear();
    for (const engine::RefPtr<Item>& item : items) list.pushBack(item.get());
    pouchPage(false);
}

// The box's count beside the list comes with the box transfers.
void Hud::makeLabelBoxCount() {}

// Putting into pots, swapping from the which-item list and reading on a chosen
// item come with the pots' own code: until then every such action is refused,
// and the caller still ends the hero's turn.
int Hud::enterDore() {
    enterRow = itemListRow;
    enterPage = itemListPage;
    Item* item = itemRet();
    soundEffect("se_failed.wav");
    labelMake(textf("text_21", item ? nameItem(item) : std::string()), 0);
    if (uiMode != UiMode::TwoItemChoose63) closeDore();
    return 0;
}

namespace {

// The list is drawn again with its marks, the cursor where it was.
void remark(Hud& hud) {
    hud.savedListRow = hud.itemListRow;
    hud.auxCursor = hud.itemListRow;
    hud.pouchPage(false);
}

}  // namespace

void Hud::itemSelect() {
    Item* item = itemRet();
    if (!item) return;
    if (!itemOverride.eraseObject(item)) itemOverride.pushBack(item);
    remark(*this);
}

void Hud::itemSellSelect() {
    Item* item = itemRet();
    if (!item || item->isShopGoods) return;
    if (item->isStarred && setMekkiHogo != 0) {
        soundEffect("se_failed.wav");
        return;
    }
    if (!itemOverride.eraseObject(item)) itemOverride.pushBack(item);
    remark(*this);
}

// --- pots and the which-item list ----------------------------------------------

void Hud::itemMiru() {
    potPage = itemListPage;
    potRow = itemListRow;
    inventory::dropSubMenu(*this);
    subMenuKeys.clear();
    menuState = MenuState::ItemList;
    uiMode = UiMode::PotView;
    itemListPage = kPotPage;
    potContentRow = 0;
    itemListRow = 0;
    auxCursor = 0;
    pouchPage(false);
}

void Hud::closePot() {
    soundEffect("se_failed.wav");
    uiMode = UiMode::ItemList;
    menuState = MenuState::ItemList;
    itemOverride.clear();
    itemListPage = potPage >= 1 && potPage <= kFloorPage ? potPage : 1;
    savedListRow = potRow;
    pouchPage(false);
}

void Hud::itemDorewo(bool intoPot) {
    (void)intoPot;
    dorePage = itemListPage;
    doreRow = itemListRow;
    inventory::dropSubMenu(*this);
    subMenuKeys.clear();
    menuState = MenuState::WhichItem;
    uiMode = UiMode::ItemList;
    if (itemListPage >= kFloorPage) {
        itemListPage = 1;
        savedListRow = 0;
    } else {
        savedListRow = itemListRow;
    }
    pouchPage(false);
}

// --- storage boxes ---------------------------------------------------------------

void Hud::pouchtoBox() {
    Item* item = itemRet();
    if (!item) return;
    if (item->isEquipped && item->curseState == RevealState::Shown) {
        soundEffect("se_curse.wav");
        return;
    }
    engine::RefPtr<Item> keep(item);
    if (item->isEquipped) itemReEquip(item);
    itemRemove(item);
    storageBox.pushBack(item);
    soundEffect("se_put.wav");
    savedListRow = itemListRow;
    pouchPage(false);
}

void Hud::pouchtoBoxDore() {
    menuState = MenuState::PouchToBox;
    uiMode = UiMode::ItemList;
    itemListPage = 1;
    savedListRow = 0;
    pouchPage(false);
}

void Hud::boxtoPouch(bool sell) {
    const long index = static_cast<long>(itemListPage - 1) * kRowsPerPage + itemListRow;
    if (itemListPage < 1 || index < 0 || index >= static_cast<long>(storageBox.size())) return;
    Item* item = storageBox.at(static_cast<size_t>(index));
    engine::RefPtr<Item> keep(item);
    if (sell) {
        townGold += saleAmount;
        storageBox.eraseObject(item);
        itemledger::gold(itemledger::Reason::Sale, saleAmount);
        itemledger::removed(itemledger::Reason::Sale, *item);
        soundEffect("se_register.wav");
    } else if (static_cast<int>(pouch.size()) >= kPouchLimit) {
        labelMake(LocalizedString("text_11"), 0);
        return;
    } else {
        storageBox.eraseObject(item);
        pouch.pushBack(item);
        soundEffect("se_pickup.wav");
    }
    savedListRow = itemListRow;
    pouchPage(false);
}


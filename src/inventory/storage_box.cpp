// The town's storage boxes: taking a box item into the pouch or selling it,
// putting pouch items into the box with the box's count, and the sort button,
// which tidies the list shown, pouch or box.

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/Item.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "inventory/item_pick.h"
#include "inventory/tidy_rules.h"
#include "inventory/window_rules.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

constexpr const char* kFont = "PixelMplus12-Regular.ttf";
constexpr int kCountTag = 30;
constexpr int kBoxPlaces = 100;
constexpr int kPouchLimit = 20;
// This box is captioned by its own name, without a number.
constexpr int kLostItemsBox = 8;

engine::Node* rowLabel(const Hud& hud) {
    // Null when the window is closed or the row is not drawn. Both transfers use this as their
    // first test, so a press on an empty row does nothing.
    return hud.itemListWindow ? hud.itemListWindow->getChildByTag(inventory::kRowTag + hud.itemListRow) : nullptr;
}

// An item and what it holds, as the box counts its hundred places.
int places(const Item& item) { return 1 + static_cast<int>(item.potContents.size()); }

int boxCount(const Hud& hud) {
    int count = 0;
    // A pot holding 5 items takes 6 places, so the number in the caption can be higher than the
    // number of rows.
    for (const Item* item : hud.storageBox) count += places(*item);
    return count;
}

// What a pot holds worn comes off as the pot leaves the pouch, as the item itself does.
void takeOffLeaving(Hud& hud, Item& item) {
    // Wands and arrows can be worn from inside a pot, so testing the pot alone would leave a worn
    // item behind in the box.
    if (item.isEquipped) hud.itemReEquip(&item);
    for (Item* inside : item.potContents) {
        if (inside->isEquipped) hud.itemReEquip(inside);
    }
}

void redrawAt(Hud& hud) {
    // The row is kept for the redraw; a negative one becomes 0.
    hud.savedListRow = std::max(hud.itemListRow, 0);
    hud.pouchPage(false);
}

void showTownGold(Hud& hud) {
    if (!hud.goldLabel) return;
    hud.goldLabel->setString(stringf("%s %s G", LocalizedString("word_201"),
                                     Hud::convertCommaSeparatedNumber(hud.townGold)));
    // The label jumps to one and a half times its size and shrinks back within 0.2 seconds, to
    // draw the eye to the new sum.
    hud.goldLabel->setScale(1.5f);
    hud.goldLabel->runAction(engine::ScaleTo::create(0.2f, 1.0f));
}

// A merged stack's worn mark goes to the stack it joined, so the hand and the
// shot button keep showing arrows that are there; it leaves the choice too.
void mergeTaken(Hud& hud, const inventory::StackMerge& merge) {
    Item& base = *merge.base;
    // The merged stack is about to leave the list, so a pick must not go on pointing at it. The
    // ledger then counts one item less, and as many arrows less as the merge could not keep.
    hud.itemOverride.eraseObject(merge.merged);
    itemledger::note(itemledger::Reason::Merge, merge.merged->itemId, {.items = -1, .arrows = -merge.lost});
    if (merge.merged->isEquipped) {
        merge.merged->isEquipped = false;
        base.isEquipped = true;
    }
    // This runs also when the base was worn all along, as its quantity may have changed.
    if (base.isEquipped) {
        hud.changeWand(&base);
        hud.wandYaCount(&base);
    }
}

}  // namespace

void Hud::makeLabelBoxCount() {
    if (!itemListWindow) return;
    while (itemListWindow->getChildByTag(kCountTag)) itemListWindow->removeChildByTag(kCountTag);
    const int count = boxCount(*this);
    const std::string text = boxNumber == kLostItemsBox
                                 ? stringf("%s [%d/100]", LocalizedString("word_243"), count)
                                 : stringf("%s%d [%d/100]", LocalizedString("word_134"), boxNumber, count);
    engine::Label* caption = engine::Label::createWithTTF(text, kFont, 26);
    caption->setAnchorPoint(engine::Vec2(0, 0));
    caption->setPosition(15, 525);
    caption->enableOutline(engine::Color4B(0, 0, 0, 255), 3);
    if (setShadow != 0) caption->enableShadow(engine::Color4B(0, 0, 0, 255), engine::Size(2, -2), 0);
    itemListWindow->addChild(caption, 1, kCountTag);
}

void Hud::boxtoPouch(bool sell) {
    const engine::Node* label = rowLabel(*this);
    if (!label) return;
    // Selling skips this test because the item does not enter the pouch.
    if (!sell && static_cast<int>(pouch.size()) >= kPouchLimit) {
        soundEffect("se_failed.wav");
        labelMake(LocalizedString("text_11"), 0);
        return;
    }
    if (cursorSprite) {
        changeSprite("select_1.png", cursorSprite);
        cursorSprite->setPosition(label->getPosition() + listCursorOffset);
    }
    // Box pages count from 1: page 2, row 3 gives 20 + 3 - 10 = index 13.
    const long index = static_cast<long>(itemListPage) * inventory::kRowsPerPage + itemListRow - inventory::kRowsPerPage;
    if (index < 0 || index >= static_cast<long>(storageBox.size())) return;
    // The reference keeps the item alive when eraseObject takes it out of the box, which on a sale
    // may be the last list holding it.
    const engine::RefPtr<Item> item(storageBox.at(static_cast<size_t>(index)));
    if (sell) {
        soundEffect("se_register.wav");
        // The amount must be set before the call. It is zeroed once booked, so the same sum cannot
        // be paid out twice.
        townGold += saleAmount;
        itemledger::gold(itemledger::Reason::Sale, saleAmount);
        saleAmount = 0;
        showTownGold(*this);
        itemledger::removed(itemledger::Reason::Sale, *item);
    } else {
        labelMake(textf("text_142", nameItem(item.get())), 0);
        soundEffect("se_pickup.wav");
        pouch.pushBack(item.get());
        itemledger::note(itemledger::Reason::Box, item->itemId, {});
    }
    storageBox.eraseObject(item.get());
    redrawAt(*this);
}

void Hud::pouchtoBoxDore() {
    // Earlier picks are dropped, so the choice of what to store starts empty.
    itemOverride.clear();
    uiMode = UiMode::ItemList;
    menuState = MenuState::PouchToBox;
    inventory::showPickButton(*this, false);
    inventory::showPickPrompt(*this);
    inventory::pickCaption(*this);
    inventory::pickFromFirstPage(*this);
    makeLabelBoxCount();
}

void Hud::pouchtoBox() {
    if (!rowLabel(*this)) return;
    Item* picked = itemRet();
    if (!picked) return;
    // The contents count as well: with 97 places taken, a pot holding 2 items just fits at 100,
    // and one holding 3 is refused at 101.
    if (boxCount(*this) + places(*picked) > kBoxPlaces) {
        labelMake(LocalizedString("text_143"), 0);
        soundEffect("se_failed.wav");
        return;
    }
    // Held across the move, since itemRemove takes the item out of the pouch before the box has
    // it. Worn things come off while the item is still in the pouch.
    const engine::RefPtr<Item> item(picked);
    soundEffect("se_pickup.wav");
    takeOffLeaving(*this, *item);
    itemRemove(item.get());
    storageBox.pushBack(item.get());
    itemledger::note(itemledger::Reason::Box, item->itemId, {});
    redrawAt(*this);
    // Counted afresh from the box, so this has to follow the pushBack.
    makeLabelBoxCount();
}

void Hud::pouchTidy() {
    soundEffect("se_tidy.wav");
    engine::RefVector<Item>& list = boxMode ? storageBox : pouch;
    const engine::RefVector<Item> held = list;  // the items live through the shuffle
    std::vector<Item*> items(list.begin(), list.end());
    items = inventory::tidyGather(items, inventory::tidyOrder(setTidyType));
    // Merging works on the gathered order, and the worn mark and the picks are moved before the
    // list is rebuilt, while the merged stacks are still alive through held.
    for (const inventory::StackMerge& merge : inventory::mergeArrowStacks(items)) mergeTaken(*this, merge);
    // items holds bare pointers, so the list can be emptied and refilled in the new order without
    // losing an item.
    list.clear();
    for (Item* item : items) list.pushBack(item);
    pouchPage(false);
    wakuColor(itemListWindow, 1);
}

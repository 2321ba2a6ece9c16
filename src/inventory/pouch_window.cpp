// The pouch and box window: the list of item rows with its page caption and
// the two detail panes beside it, its pages and cursor, opening and closing
// it, and taking an item out of the list that holds it.

#include "inventory/pouch_window.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "catalogue/Item.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "inventory/window_rules.h"
#include "inventory/window_tables.h"
#include "platform/Random.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

using inventory::kFootPage;
using inventory::kPotPage;
using inventory::kRowsPerPage;

// Builds the item list window and keeps its rows, caption, cursor and detail panes in step with
// the page and row held on the Hud. pouchOpen creates the windows and calls pouchPage, which
// clears the list and draws it again. pouchSelect and boxSelect then change either the row, which
// only moves the cursor, or the page, which goes back through pouchPage. Rows and cursor meet
// through tags: a row counts as present when the list window has a child tagged kRowTag plus its
// number. The removal code at the end works on the pouch and floor lists and redraws nothing.
constexpr const char* kFont = "PixelMplus12-Regular.ttf";
constexpr int kFramePieceFirstTag = 80;
constexpr int kFramePieceLastTag = 87;
constexpr engine::Color3B kFrameFlash{0, 155, 255};
constexpr engine::Color3B kGreen{0, 255, 0};
constexpr int kMadeUpItemsPot = 2008;
constexpr int kLostItemsBox = 8;
constexpr int kPadButtonCount = 18;
constexpr int kSortButton = 15;
// btnPouchSet shows these nine of the eighteen pad positions and hides the rest, so 15 appears and
// 14 does not. Code that hides one of them for a special list has to run after btnPouchSet.
constexpr int kListButtons[] = {2, 4, 6, 8, 9, 10, 11, 12, 15};
constexpr int kPageWindowZ = 10;

engine::Node* padButton(const Hud& hud, int position) {
    return hud.padPanel ? hud.padPanel->getChildByTag(position) : nullptr;
}

void showPadButton(const Hud& hud, int position, bool shown) {
    if (engine::Node* button = padButton(hud, position)) button->setVisible(shown);
}

void setCaption(engine::Label* caption, const std::string& text, engine::Color3B colour = engine::Color3B::WHITE) {
    if (!caption) return;
    caption->setString(text);
    caption->setColor(colour);
}

// Pages count from 1 and rows from 0: with ten rows to a page, page 2 row 3 is index 13. A page or
// row out of range, or a place past the end of the list, gives null.
Item* itemOfPage(const engine::RefVector<Item>& list, int page, int row) {
    if (page < 1 || row < 0 || row >= kRowsPerPage) return nullptr;
    const size_t index = static_cast<size_t>(page - 1) * kRowsPerPage + static_cast<size_t>(row);
    return index < list.size() ? list.at(index) : nullptr;
}

// A negative index or one past the floor list means that nothing lies under the hero, and the
// result is null.
Item* itemUnderfoot(const Hud& hud) {
    if (hud.footItemIndex < 0 || static_cast<size_t>(hud.footItemIndex) >= hud.floorItems.size()) return nullptr;
    return hud.floorItems.at(static_cast<size_t>(hud.footItemIndex));
}

engine::ColorLayer* makeWindow(Hud& hud, engine::Color4B colour, engine::Size size, engine::Vec2 at, bool framed) {
    auto* window = engine::ColorLayer::create(colour, size.width, size.height);
    window->setPosition(at);
    if (framed) hud.textBoxWaku(window);
    if (hud.itemWindowLayer) hud.itemWindowLayer->addChild(window, kPageWindowZ);
    return window;
}

// The pointer is taken by reference so that the Hud's own field becomes null along with the
// removal and cannot be used afterwards.
void dropWindow(engine::ColorLayer*& window) {
    if (window) window->removeFromParent();
    window = nullptr;
}

// The open window's list, its caption and panes go; the layers that live as
// long as the HUD stay.
void dropListWindows(Hud& hud) {
    dropWindow(hud.itemListWindow);
    dropWindow(hud.itemPageWindow);
    dropWindow(hud.itemPowerPane);
    dropWindow(hud.itemAbilityPane);
    // The caption is a child of the page window and the cursor goes with the list's rows, so
    // neither pointer may outlive the windows dropped above.
    hud.itemPageLabel = nullptr;
    hud.cursorSprite = nullptr;
}

void removePrompt(Hud& hud) {
    if (!hud.whichItemWindow) return;
    // removeChildByTag takes away one child per call, so the loop runs until no prompt with that
    // tag is left.
    while (hud.whichItemWindow->getChildByTag(inventory::kPromptTag)) {
        hud.whichItemWindow->removeChildByTag(inventory::kPromptTag);
    }
}

void setPageCaption(Hud& hud, const std::string& text) {
    if (hud.itemPageLabel) hud.itemPageLabel->setString(text);
}

// The list window resized and moved for the list it is to show, its frame
// drawn again around it.
void placeList(Hud& hud, float height, engine::Vec2 at) {
    // The height has to be set before any row is drawn, because drawRows reads it back from the
    // window to work out each row's position.
    hud.itemListWindow->changeWidthAndHeight(inventory::kListWidth, height);
    hud.itemListWindow->setPosition(at);
    hud.textBoxWaku(hud.itemListWindow);
}

// Rows of the page; how many there were.
int drawRows(Hud& hud, const std::vector<Item*>& items) {
    const float height = hud.itemListWindow->getContentSize().height;
    int row = 0;
    for (Item* item : items) {
        hud.cellMake(item, hud.itemListWindow, inventory::listRowY(height, row), row, inventory::kListFontSize);
        ++row;
    }
    return row;
}

// Stops at the first empty place, so thirteen items give ten rows on page 1, three on page 2 and
// an empty result on page 3.
std::vector<Item*> pageOf(const engine::RefVector<Item>& list, int page) {
    std::vector<Item*> items;
    for (int row = 0; row < kRowsPerPage; ++row) {
        Item* item = itemOfPage(list, page, row);
        if (!item) break;
        items.push_back(item);
    }
    return items;
}

// The remembered row beyond a short page's end: the cursor goes up to the last row.
int directionAfterRows(int rows, int row) { return rows - 1 < row ? 2 : 0; }

// A page of ten rows with its caption, the cursor on the remembered row; how
// many rows it has.
int drawPage(Hud& hud, const engine::RefVector<Item>& list, float shift, std::string_view captionFormat) {
    placeList(hud, inventory::kPageListHeight, {27 + shift, 520});
    setPageCaption(hud, stringf(captionFormat, hud.itemListPage));
    // The saved row is used up by one drawing. A later page turn starts at row 0 unless someone
    // sets savedListRow again before the redraw, as closeDore does.
    hud.itemListRow = hud.savedListRow;
    hud.savedListRow = 0;
    return drawRows(hud, pageOf(list, hud.itemListPage));
}

void drawBoxPage(Hud& hud, float shift) {
    const int rows = drawPage(hud, hud.storageBox, shift, "%d／10");
    // If row 7 was remembered and the page has only four rows, 3 < 7 gives direction 2 and boxCell
    // moves the cursor up to row 3. On an empty page no label is found and boxCell leaves without
    // placing the cursor.
    hud.boxCell(directionAfterRows(rows, hud.itemListRow), false);
    hud.makeLabelBoxCount();
}

void drawPotContents(Hud& hud) {
    Item* pot = hud.potRet();
    const int capacity = pot ? pot->quantity : 0;
    // Without a pot the window is still sized, for a capacity of 0, and captioned, but it gets no
    // rows.
    placeList(hud, inventory::potListHeight(capacity), inventory::potListPosition(capacity));
    hud.itemListRow = hud.auxCursor;
    setPageCaption(hud, LocalizedString("word_35"));
    if (!pot) return;
    drawRows(hud, inventory::listedItems(hud));
    if (pot->itemId == ItemId::StoragePot) return;
    // Only the storage pot lets its contents be picked out by the cursor.
    if (!pot->potContents.empty() && hud.cursorSprite) hud.cursorSprite->setVisible(false);
    // closeDore shows this button again when the view into the pot ends.
    showPadButton(hud, kSortButton, false);
}

void drawItemUnderfoot(Hud& hud, float shift) {
    placeList(hud, inventory::kFootListHeight, {27 + shift, 963});
    setPageCaption(hud, LocalizedString("word_10"));
    hud.itemListRow = 0;
    drawRows(hud, inventory::listedItems(hud));
}

int drawPouchPage(Hud& hud, float shift) {
    const int rows = drawPage(hud, hud.pouch, shift, "%d／2");
    // Page 1 keeps the remembered row as it is, unless items are being put away.
    if (hud.itemListPage != 2 && !hud.boxPutMode) return 0;
    return directionAfterRows(rows, hud.itemListRow);
}

// The detail panes for the item the cursor landed on.
void refreshPanes(Hud& hud, Item* item) {
    // These two calls without an item run on each cursor move, before the item's category is
    // looked at. Equipment then goes on to mode 1 and pots to mode 3; for other items, or none,
    // nothing further is called.
    hud.removeLc(0, nullptr);
    hud.removeLc(2, nullptr);
    if (!item) return;
    switch (item->itemCategory) {
        case ItemCategory::Weapon:
        case ItemCategory::Shield:
        case ItemCategory::Accessory: hud.removeLc(1, item); break;
        case ItemCategory::Pot: hud.removeLc(3, item); break;
        default: break;
    }
}

// Whether a row label stands for the row, moving the row first when it does
// not: down to the top, up to the last row there is.
bool rowOnLabel(Hud& hud, int direction) {
    // Most moves end here, with the wanted row already drawn. The rest of the function deals only
    // with a row that has no label.
    if (hud.itemListWindow->getChildByTag(inventory::kRowTag + hud.itemListRow)) return true;
    if (direction == 6) {
        hud.itemListRow = 0;
    } else if (direction == 2) {
        // The search runs upwards from the last but one possible row. With ten rows to a page and
        // four of them drawn, it starts at 8 and stops at 3.
        for (int row = kRowsPerPage - 2; row >= 0; --row) {
            if (!hud.itemListWindow->getChildByTag(inventory::kRowTag + row)) continue;
            hud.itemListRow = row;
            break;
        }
    } else {
        // Direction 0 means a plain redraw: the row is left as it is and the caller skips the
        // cursor and the panes.
        return false;
    }
    // Checked again because an empty list has no label at row 0 either.
    return hud.itemListWindow->getChildByTag(inventory::kRowTag + hud.itemListRow) != nullptr;
}

void cursorOnRow(Hud& hud) {
    const engine::Node* label = hud.itemListWindow->getChildByTag(inventory::kRowTag + hud.itemListRow);
    if (!label || !hud.cursorSprite) return;
    hud.changeSprite("select_1.png", hud.cursorSprite);
    hud.cursorSprite->setPosition(label->getPosition() + hud.listCursorOffset);
}

// The used count goes down with the contents but is held at 0, in case it was already lower than
// the number of items inside.
bool takeFromPot(Item* pot, Item* item) {
    if (!pot->potContents.eraseObject(item)) return false;
    pot->usedCount = std::max(0, pot->usedCount - 1);
    return true;
}

// Looks for the item in the list itself first, then inside each entry's potContents, stopping at
// the first that held it. Only an item lying directly in the list is detached from the map; one
// taken out of a pot on the floor keeps whatever parent it has.
bool takeFromList(engine::RefVector<Item>& list, Item* item, bool onMap) {
    if (list.eraseObject(item)) {
        if (onMap && item->getParent()) item->removeFromParent();
        return true;
    }
    return std::any_of(list.begin(), list.end(), [item](Item* pot) { return takeFromPot(pot, item); });
}

}  // namespace

// ------------------------------------------------------------ shared pieces

bool inventory::showsMadeUpItems(const Item& pot) { return pot.itemId == kMadeUpItemsPot; }

Item* inventory::madeUpPotItem(Hud& hud) {
    // The guard lasts until the function returns, so it has to be declared before floorItem,
    // createItem and sikiSet are called.
    platform::PresentationDraws onlyShown;
    Item* item = Item::createItem(hud.floorItem(false), engine::Vec2());
    hud.sikiSet(item);
    return item;
}

std::vector<Item*> inventory::listedItems(Hud& hud) {
    // The box has to be tested first, since its pages use the same itemListPage as the pouch and
    // must not be mistaken for the foot or pot page.
    if (hud.boxMode) return pageOf(hud.storageBox, hud.itemListPage);
    if (hud.itemListPage == kFootPage) {
        Item* foot = itemUnderfoot(hud);
        return foot ? std::vector<Item*>{foot} : std::vector<Item*>{};
    }
    if (hud.itemListPage != kPotPage) return pageOf(hud.pouch, hud.itemListPage);
    std::vector<Item*> items;
    Item* pot = hud.potRet();
    if (!pot) return items;
    // For a pot with made-up items only the number of rows comes from its contents. Each call
    // builds new items, so two calls do not return the same pointers.
    for (Item* content : pot->potContents) items.push_back(showsMadeUpItems(*pot) ? madeUpPotItem(hud) : content);
    return items;
}

// ------------------------------------------------------------ the pad

void Hud::btnPouchSet() {
    for (int position = 1; position <= kPadButtonCount; ++position) {
        const bool listButton = std::find(std::begin(kListButtons), std::end(kListButtons), position) !=
                                std::end(kListButtons);
        showPadButton(*this, position, listButton);
    }
}

void Hud::btnSetBoxSell() {
    closeSentaku(true);
    uiMode = UiMode::BoxSell;
    btnPouchSet();
    setCaption(padCaption12, LocalizedString("word_9"));
    setCaption(padCaption15, LocalizedString("word_8"), kGreen);
    setCaption(padCaption10, LocalizedString("word_143"));
    setCaption(padCaption11, LocalizedString("word_129"));
    if (weaponIcon) weaponIcon->setVisible(false);
    if (shotIcon) shotIcon->setVisible(false);
    if (shotCountLabel) shotCountLabel->setVisible(false);
}

// Recolours the eight frame pieces, tags 80 to 87. Mode 0 restores the normal colour, mode 1
// flashes and fades back to it within 0.1 seconds, and any other value leaves the flash colour on.
// Pieces the window does not have are skipped.
void Hud::wakuColor(engine::ColorLayer* window, int mode) {
    if (!window) return;
    for (int tag = kFramePieceFirstTag; tag <= kFramePieceLastTag; ++tag) {
        engine::Node* piece = window->getChildByTag(tag);
        if (!piece) continue;
        if (mode == 0) {
            piece->setColor(frameColor);
        } else if (mode == 1) {
            piece->setColor(kFrameFlash);
            piece->runAction(engine::TintTo::create(0.1f, frameColor.r, frameColor.g, frameColor.b));
        } else {
            piece->setColor(kFrameFlash);
        }
    }
}

// ------------------------------------------------------------ open and close

void Hud::pouchOpen() {
    // Comes first because it sets the whole pad; pouchPage and the box branch below may hide the
    // sort button again afterwards.
    btnPouchSet();
    itemOverride.clear();
    // The sell list keeps its state.
    if (menuState != MenuState::ShopItemList) menuState = MenuState::ItemList;
    if (weaponIcon) weaponIcon->setVisible(false);
    if (shotIcon) shotIcon->setVisible(false);
    if (shotCountLabel) shotCountLabel->setVisible(false);
    if (itemWindowLayer) itemWindowLayer->setVisible(true);
    const engine::Color4B colour = boxMode ? inventory::boxColour(boxNumber) : windowColor;
    if (messageWindow) messageWindow->setScaleY(0);

    // Windows left from an earlier opening go first. The assignments below would otherwise
    // overwrite the only pointers to them and leave them on the layer.
    dropListWindows(*this);
    // Made without a frame, since placeList draws one around the final size each time a page is
    // drawn.
    itemListWindow = makeWindow(*this, colour, {inventory::kListWidth, inventory::kPageListHeight}, {27, 520}, false);
    // The position depends on menuState, which therefore has to be settled before this point.
    itemPageWindow = makeWindow(*this, colour, {140, 60}, inventory::pageWindowPosition(menuState), true);
    itemPowerPane = makeWindow(*this, colour, {140, 110}, {476, 520}, true);
    itemAbilityPane = makeWindow(*this, colour, {140, 321}, {476, 645}, true);
    itemListRow = 0;
    itemListPage = 1;
    // The label has to exist before pouchPage runs, because setPageCaption does nothing while it
    // is null.
    itemPageLabel = engine::Label::createWithTTF("", kFont, 32);
    itemPageLabel->enableOutline(engine::Color4B(0, 0, 0, 0), 2);
    if (setShadow != 0) itemPageLabel->enableShadow(engine::Color4B(0, 0, 0, 255), engine::Size(2, -2), 0);
    itemPageLabel->setPosition(70, 30);
    itemPageWindow->addChild(itemPageLabel, 1);

    setCaption(padCaption12, LocalizedString("word_9"));
    setCaption(padCaption15, LocalizedString("word_8"));
    // Draws page 1. The row set to 0 above is replaced here by savedListRow, so a row saved before
    // opening is the one that gets the cursor.
    pouchPage(false);
    if (boxMode) {
        setCaption(padCaption10, LocalizedString("word_143"));
        setCaption(padCaption11, LocalizedString(boxNumber == kLostItemsBox ? "" : "word_129"));
        if (boxNumber == kLostItemsBox) showPadButton(*this, kSortButton, false);
        boxCell(0, false);
        soundEffect("se_box_open.wav");
    } else {
        setCaption(padCaption10, LocalizedString("word_2"));
        setCaption(padCaption11, LocalizedString("word_3"));
        pouchCell(0, false);
        soundEffect("se_item_open.wav");
    }
}

void Hud::pouchClose() {
    soundEffect(boxMode ? "se_box_close.wav" : "se_closes_1.wav");
    menuState = MenuState::None;
    // Without this the next opening would start at a row left over from this one.
    savedListRow = 0;
    closeSentaku(false);
    setCaption(padCaption12, LocalizedString("word_4"));
    setCaption(padCaption15, LocalizedString("word_53"));
    if (itemWindowLayer) itemWindowLayer->setVisible(false);
    if (whichItemWindow) whichItemWindow->setVisible(false);
    dropListWindows(*this);
    removePrompt(*this);
    // The box stays open until the scene closes it.
    boxPutMode = false;
}

// ------------------------------------------------------------ pages and cursor

void Hud::pouchPage(bool withSound) {
    if (!itemListWindow) return;
    if (withSound) soundEffect("se_cell.wav");
    for (engine::ColorLayer* pane : {itemPowerPane, itemAbilityPane, potPreviewWindow}) {
        if (pane) pane->setVisible(false);
    }
    // The frame pieces are children of the list window too and go with the rows; placeList draws
    // them anew.
    itemListWindow->removeAllChildren();
    // The cursor went with the rows.
    cursorSprite = nullptr;
    if (itemPageWindow) itemPageWindow->setPosition(inventory::pageWindowPosition(menuState));
    const float shift = inventory::listShift(menuState);
    // The box takes its rows and its cursor item from storageBox, so it must not fall through to
    // pouchCell below.
    if (boxMode) {
        drawBoxPage(*this, shift);
        return;
    }
    int direction = 0;
    if (itemListPage == kPotPage) {
        drawPotContents(*this);
    } else if (itemListPage == kFootPage) {
        drawItemUnderfoot(*this, shift);
    } else {
        direction = drawPouchPage(*this, shift);
    }
    // Called without sound, which also keeps pouchCell from overwriting potContentRow during a
    // mere redraw.
    pouchCell(direction, false);
    if (boxPutMode && menuState == MenuState::PouchToBox) makeLabelBoxCount();
}

// Rewrites names and prices on the labels already there, leaving page, cursor and panes alone. Old
// price labels are removed first because new ones are made for each shop item. The box is not
// handled here.
void Hud::pouchRePage(bool withSound) {
    if (withSound) soundEffect("se_cell.wav");
    if (!itemListWindow || boxMode) return;
    while (itemListWindow->getChildByTag(inventory::kPriceTag)) itemListWindow->removeChildByTag(inventory::kPriceTag);
    const Item* pot = itemListPage == kPotPage ? potRet() : nullptr;
    // Made-up rows are not the names of what the pot holds.
    if (pot && inventory::showsMadeUpItems(*pot)) return;
    const float height = itemListWindow->getContentSize().height;
    const std::vector<Item*> items = inventory::listedItems(*this);
    for (size_t row = 0; row < items.size(); ++row) {
        const int r = static_cast<int>(row);
        auto* label = itemListWindow->getChildByTag<engine::Label>(inventory::kRowTag + r);
        // A listed item may have no label to write on; it is passed over and the remaining rows
        // are still refreshed.
        if (!label) continue;
        Item* item = items[row];
        inventory::fitRowText(*this, *label, nameItem(item), inventory::kListFontSize);
        if (item->showsOwnLabel) label->setColor(inventory::kOwnLabelColour);
        if (item->isShopGoods) {
            labelMakeShopPrice(item, itemListWindow, inventory::kListFontSize, inventory::listRowY(height, r));
        }
    }
}

void Hud::pouchCell(int direction, bool withSound) {
    if (!itemListWindow || !rowOnLabel(*this, direction)) return;
    if (withSound) soundEffect("se_item_cell.wav");
    // Sound marks a move made by the player, and only such a move on the pot page is remembered.
    if (itemListPage == kPotPage && withSound) potContentRow = itemListRow;
    cursorOnRow(*this);
    refreshPanes(*this, itemRet());
}

void Hud::boxCell(int direction, bool withSound) {
    (void)withSound;
    if (!itemListWindow || !rowOnLabel(*this, direction)) return;
    cursorOnRow(*this);
    // The item is read straight from storageBox by page and row, and a place without an item gives
    // null, which refreshPanes accepts.
    refreshPanes(*this, itemOfPage(storageBox, itemListPage, itemListRow));
}

void Hud::pouchSelect(int code, bool withSound) {
    if (code == 2 || code == 6) {
        // Only one item can lie underfoot, so there is no other row to move to.
        if (itemListPage == kFootPage) return;
        itemListRow = inventory::nextRow(itemListRow, code);
        // The step may land on a row that was not drawn. Passing the code on lets rowOnLabel
        // repair it: with four rows, row 4 reached by code 6 becomes row 0.
        pouchCell(code, true);
    } else if (code == 4 || code == 8) {
        // The view into a pot is a single page; it is left through closeDore, not by turning
        // pages.
        if (itemListPage == kPotPage) return;
        // The last argument tells nextPouchPage whether there is an item underfoot to show.
        itemListPage = inventory::nextPouchPage(itemListPage, code, itemUnderfoot(*this) != nullptr);
        pouchPage(withSound);
    }
}

void Hud::boxSelect(int code, bool withSound) {
    if (code == 2 || code == 6) {
        itemListRow = inventory::nextRow(itemListRow, code);
        boxCell(code, true);
    } else if (code == 4 || code == 8) {
        itemListPage = inventory::nextBoxPage(itemListPage, code);
        // pouchPage serves the box as well, branching on boxMode.
        pouchPage(withSound);
    }
}

void Hud::closeDore() {
    removePrompt(*this);
    menuState = MenuState::ItemList;
    if (whichItemWindow) whichItemWindow->setVisible(false);
    // Row, page and menuState all have to be restored before pouchPage, which reads them to place
    // the list and its cursor.
    savedListRow = doreRow;
    itemListPage = dorePage;
    // Undoes the hiding done by drawPotContents. It stands before the redraw so that a pot page
    // drawn there can still hide the button.
    showPadButton(*this, kSortButton, true);
    setCaption(padCaption15, LocalizedString("word_8"));
    pouchPage(false);
}

// ------------------------------------------------------------ taking items out

bool Hud::itemRemoveHeld(Item* item) {
    if (!item) return false;
    // Erasing gives up the list's hold on the item, yet takeFromList still asks it for its parent
    // afterwards. This reference keeps it alive until the function returns; beyond that it lives
    // only if something else holds it.
    engine::RefPtr<Item> keep(item);
    // The floor is searched only when neither the pouch nor a pot in it held the item, so one call
    // takes it out of one place.
    return takeFromList(pouch, item, false) || takeFromList(floorItems, item, true);
}

void Hud::itemRemove(Item* item) {
    if (!item || itemRemoveHeld(item)) return;
    // Reading itemId is possible here because the item was found nowhere, so no list has let go of
    // it.
    engine::logOnce(engine::LogLevel::Warn, "inventory",
                    stringf("item %d to take out is in no list; left as it is", item->itemId));
}

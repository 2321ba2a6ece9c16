// The item sub-menu: which options an item gets where it lies, the small
// window beside the list that offers them, and the action code the chosen
// option turns into; with the accessors every item action finds its items by.

#include "inventory/sub_menu.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "catalogue/Item.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "inventory/pouch_window.h"
#include "inventory/sub_menu_table.h"
#include "inventory/window_rules.h"
#include "text/LocalizedString.h"

namespace {

using inventory::kFootPage;
using inventory::kPotPage;
using inventory::kRowsPerPage;

constexpr int kPouchLimit = 20;
constexpr int kSubMenuZ = 10;
constexpr int kOptionFontSize = 32;
// The child tag of the sort button on the pad panel; whether that button is visible decides what
// opening the menu does inside a pot.
constexpr int kSortButton = 15;
constexpr engine::Vec2 kCursorOffset{-15, -19};
constexpr engine::Color3B kGreen{0, 255, 0};
constexpr engine::Color3B kPickColour{255, 130, 230};
constexpr int kGoldPot = 2012;

// The pouch item at a page and row, checked by its index in the pouch: the
// accessory selector puts rows past a page's ten.
Item* pouchAt(const Hud& hud, int page, int row) {
    // The row has no upper limit of its own: page 1, row 12 gives index 12, the same item as page
    // 2, row 2.
    if (page < 1) return nullptr;
    const long index = static_cast<long>(page - 1) * kRowsPerPage + row;
    if (index < 0 || index >= static_cast<long>(hud.pouch.size())) return nullptr;
    return hud.pouch.at(static_cast<size_t>(index));
}

Item* footItem(const Hud& hud) {
    if (hud.footItemIndex < 0 || static_cast<size_t>(hud.footItemIndex) >= hud.floorItems.size()) return nullptr;
    return hud.floorItems.at(static_cast<size_t>(hud.footItemIndex));
}

// The place a two-item action remembered: the picked first entry, the item
// underfoot or a pouch row.
Item* placeRet(const Hud& hud, int page, int row) {
    // While a pick exists, page and row are ignored, and potRet and doreRet both give the same
    // item.
    if (!hud.itemOverride.empty()) return hud.itemOverride.at(0);
    if (page == kFootPage) return footItem(hud);
    return pouchAt(hud, page, row);
}

bool inTownForMenu(const Hud& hud) { return hud.inTown && !hud.boxPutMode && hud.townNumber != 2; }
bool isShot(const Item* item) {
    // Null is answered with false, so choosers can pass on whatever itemRet gave them.
    return item && (item->itemCategory == ItemCategory::Wand || item->itemCategory == ItemCategory::Arrow);
}
// This holds for every category numbered from Wand to Arrow, so it depends on the order of the
// ItemCategory values.
bool isEquipment(int category) { return category >= ItemCategory::Wand && category <= ItemCategory::Arrow; }

void setCaption(engine::Label* caption, const std::string& text, engine::Color3B colour) {
    if (!caption) return;
    caption->setString(text);
    caption->setColor(colour);
}

// The options every item shares after what its place gave it.
void addCommonOptions(Hud& hud, const Item& item, std::vector<std::string>& keys) {
    // Rows appear in the order they are pushed, and the cursor's position counts them, so moving a
    // block here moves the option on screen and in recorded input.
    const int category = item.itemCategory;
    const int mode = hud.itemListPage;
    for (const inventory::CategoryOption& o : inventory::kCategoryOptions) {
        // The table is read to its end, so a category listed twice gets two rows. An entry without
        // a special test gives its plain key; one whose test passes gives the replacement instead.
        if (o.category == category) keys.push_back(o.special && o.special(item) ? o.instead : o.key);
    }
    if (category != ItemCategory::Arrow && category != ItemCategory::MapObject) keys.push_back("word_13");
    if (category == ItemCategory::MapObject) keys.push_back("word_11");
    if (mode == kPotPage) keys.push_back("word_36");
    if (mode != kFootPage) {
        keys.push_back("word_14");
        // Set while the options are being built, so pouchSubOpen has to zero auxValue before and
        // not after.
        hud.auxValue = 1;
    }
    const int foot = hud.footItemCategory;
    // footItemCategory is read after footItemIndex has shown that there is something underfoot.
    // The last condition keeps a pot from being exchanged into a pot.
    if (hud.footItemIndex >= 0 && foot != ItemCategory::Trap && foot != ItemCategory::StairsObject &&
        foot != ItemCategory::MapObject && !(foot == ItemCategory::Pot && mode == kPotPage)) {
        keys.push_back("word_30");
    }
    const bool unknownKind = item.identifyState == IdentifyState::Unidentified && category != ItemCategory::Weapon &&
                             category != ItemCategory::Shield;
    if (unknownKind || item.itemId == ItemId::StoragePot) keys.push_back("word_15");
    // Gold gets this row just while it lies on the floor and a gold pot is in the pouch itself;
    // pots inside other pots are not searched.
    if (mode == kFootPage && item.itemId == ItemId::Gold &&
        std::any_of(hud.pouch.begin(), hud.pouch.end(), [](const Item* p) { return p->itemId == kGoldPot; })) {
        keys.push_back("word_216");
    }
}

// --------------------------------------------------------------- the choices

struct Choice {
    // This becomes pouchSubEnter's result: true leaves the action to be carried out after it,
    // false ends the matter here.
    bool carriedOut = true;
    // False keeps the usual cell sound back. True is not a promise, as a key among the silent
    // options stays quiet anyway.
    bool sound = true;
};
using Chooser = Choice (*)(Hud&, Item*);

// The choice for keys without a chooser of their own: nothing to check, the action code says it
// all.
Choice carriedOut(Hud&, Item*) { return {}; }
Choice handledHere(Hud&, Item*) { return {false, true}; }

bool pouchFull(const Hud& hud) { return static_cast<int>(hud.pouch.size()) >= kPouchLimit; }

Choice pickUp(Hud& hud, Item* item) {
    // With 20 items in the pouch, arrows pass if a stack of the same kind exists, even inside a
    // pot, because they need no row of their own. Anything else but a valuable gets the message
    // and goes no further.
    const bool valuable = item && item->itemCategory == ItemCategory::Valuable;
    const bool joins = item && item->itemCategory == ItemCategory::Arrow && hud.yaGattaiHantei(item);
    if (!pouchFull(hud) || valuable || joins) return {};
    hud.labelMake(LocalizedString("text_11"), 0);
    return {false, true};
}

bool readsOnAnItem(int itemId) {
    return itemId == 1318 || itemId == 1323 || itemId == 1330 || itemId == 1334 || itemId == 1336;
}

Choice read(Hud& hud, Item* item) {
    // A scroll that needs no target, or no item at all, passes straight through. The five kinds
    // above open the selection, and the reading waits for it.
    if (!item || !readsOnAnItem(item->itemId)) return {};
    hud.itemDorewo(false);
    return {false, true};
}

Choice throwIt(Hud& hud, Item* item) {
    // Protection needs both the star on the item and the setting. The failure sound has been
    // played by then, so the normal one is held back.
    if (!item || !item->isStarred || hud.setMekkiHogo == 0) return {};
    hud.soundEffect("se_failed.wav");
    return {false, false};
}

Choice describe(Hud& hud, Item*) {
    // The mode entered depends on the mode left, so the description of an item in a pot is kept
    // apart from that of a listed one. uiMode must be read before it is overwritten.
    hud.uiMode = hud.uiMode == UiMode::PotSubMenu ? UiMode::PotItemDescription : UiMode::ItemDescription;
    hud.pouchDescription(false);
    return {false, true};
}

Choice name(Hud& hud, Item*) {
    hud.keyboardOpen();
    return {false, true};
}

// Wands and arrows are readied inside the window, which stays open on the list.
Choice putOn(Hud& hud, Item* item) {
    if (isShot(item)) {
        // itemEquip runs while the menu is still open. uiMode changes last, because pouchSubClose
        // reads it to decide which view to restore.
        hud.itemEquip(true);
        hud.pouchSubClose(false);
        hud.uiMode = UiMode::ItemList;
        return {false, false};
    }
    // Both are cleared before itemEquip, so that a topic set during the equipping, such as the one
    // for a mimic, is still there afterwards.
    hud.dialogTopic = 0;
    hud.auxValue = 0;
    hud.itemEquip(true);
    // Written after itemEquip, so code 10 stands whatever that call leaves in itemAction.
    hud.itemAction = 10;
    return {true, false};
}

Choice takeOff(Hud& hud, Item* item) {
    if (isShot(item)) {
        // Here the menu goes first and the item comes off after it, the reverse of putOn.
        // itemEquip looks the item up by the list position, which closing does not move.
        hud.pouchSubClose(false);
        hud.itemEquip(false);
        hud.uiMode = UiMode::ItemList;
        return {false, false};
    }
    hud.itemEquip(false);
    hud.itemAction = 11;
    return {true, false};
}

Choice lookInto(Hud& hud, Item*) {
    // A pick left over from an earlier choice would make potRet answer with that item instead of
    // the pot under the cursor.
    hud.itemOverride.clear();
    hud.itemMiru();
    return {false, true};
}

Choice putInto(Hud& hud, Item*) {
    hud.itemOverride.clear();
    hud.itemDorewo(true);
    hud.dialogValue = -1;
    return {false, true};
}

Choice exchange(Hud& hud, Item*) {
    // The timer is set on both paths. From the pouch or a pot the exchange with the item underfoot
    // can go ahead; from the floor page the other item has still to be chosen.
    hud.messageTimer = 1;
    if (hud.itemListPage != kFootPage) return {};
    hud.itemDorewo(false);
    return {false, true};
}

Choice buy(Hud& hud, Item*) {
    // A full pouch stops every purchase, including arrows that could have joined a stack.
    if (!pouchFull(hud)) return {};
    hud.labelMake(LocalizedString("text_11"), 0);
    return {false, true};
}

struct KeyChooser {
    const char* key;
    Chooser choose;
};
// Keys that need a check or another step first. Any key left out, such as word_14 or word_12, is
// passed on as a plain action.
constexpr KeyChooser kChoosers[] = {
    {"word_25", pickUp}, {"word_17", read},    {"word_13", throwIt},  {"word_11", describe},  {"word_15", name},
    {"word_37", name},   {"word_213", name},   {"word_19", putOn},    {"word_20", takeOff},   {"word_26", lookInto},
    {"word_27", putInto}, {"word_30", exchange}, {"word_130", buy},
};

Chooser chooserOf(const std::string& key, bool fromMainMenu, int action) {
    // This comes before the table, so a main menu row is never handled as an item option when its
    // code is 19 or more.
    if (fromMainMenu && action >= 19) return handledHere;
    for (const KeyChooser& c : kChoosers) {
        if (key == c.key) return c.choose;
    }
    return carriedOut;
}

const engine::Label* optionLabel(const Hud& hud, bool& fromMainMenu) {
    const engine::Node* window = nullptr;
    // The flag is written before the early return, so the caller can rely on it even when no label
    // is found.
    fromMainMenu = hud.uiMode == UiMode::MainMenu;
    if (hud.uiMode == UiMode::FootItemMenu || hud.uiMode == UiMode::PotSubMenu) window = hud.subMenuWindow;
    if (fromMainMenu) window = hud.menuWindow;
    if (!window) return nullptr;
    // The chosen row is read from the window drawn, not from subMenuKeys, so the labels' tags and
    // names have to match what was offered.
    return window->getChildByTag<engine::Label>(inventory::kRowTag + hud.cursorIndex);
}

}  // namespace

// ------------------------------------------------------------------ accessors

Item* Hud::itemRet() {
    if (itemListPage == kPotPage) {
        // potRet may answer from the floor, the pouch or a pick. The row inside the pot is checked
        // against that pot's contents, as they can shrink while the cursor stays.
        Item* pot = potRet();
        if (!pot || potContentRow < 0 || static_cast<size_t>(potContentRow) >= pot->potContents.size()) return nullptr;
        return pot->potContents.at(static_cast<size_t>(potContentRow));
    }
    if (itemListPage == kFootPage) return footItem(*this);
    return pouchAt(*this, itemListPage, itemListRow);
}

Item* Hud::potRet() { return placeRet(*this, potPage, potRow); }
Item* Hud::doreRet() { return placeRet(*this, dorePage, doreRow); }
Item* Hud::enterRet() { return pouchAt(*this, enterPage, enterRow); }

Item* Hud::yaGattaiHantei(Item* arrows) {
    if (!arrows) return nullptr;
    // Finds the first stack of the same kind, going through each pouch item and then its contents
    // before the next item. The pointer comparison keeps a stack from being found as its own
    // partner. Null means there is nothing to join.
    for (Item* item : pouch) {
        if (item != arrows && item->itemId == arrows->itemId) return item;
        for (Item* inside : item->potContents) {
            if (inside != arrows && inside->itemId == arrows->itemId) return inside;
        }
    }
    return nullptr;
}

// ------------------------------------------------------------------ options

std::vector<std::string> Hud::pouchSubSt(Item* item) {
    // Tested before item, so the picks get their two options even if the cursor is on nothing.
    if (!itemOverride.empty()) return {"word_36", "word_14"};
    std::vector<std::string> keys;
    if (!item) return keys;
    const int category = item->itemCategory;
    if (inTownForMenu(*this)) {
        if (item->isShopGoods) keys.push_back("word_130");
        keys.push_back("word_11");
        return keys;
    }
    // What the place gives comes first: picking up on the floor, putting on or taking off
    // elsewhere. A known, worn shield on a pouch page with nothing underfoot starts with word_20
    // and ends with word_13 and word_14.
    if (itemListPage == kFootPage) {
        if (category == ItemCategory::Trap) return {"word_24"};
        if (category == ItemCategory::StairsObject) return {item->itemId == ItemId::Stairs ? "word_22" : "word_23"};
        if (category != ItemCategory::MapObject) keys.push_back("word_25");
    } else if (isEquipment(category) && (itemListPage != kPotPage || isShot(item))) {
        keys.push_back(item->isEquipped ? "word_20" : "word_19");
    }
    addCommonOptions(*this, *item, keys);
    return keys;
}

// ------------------------------------------------------------------ the window

float inventory::subMenuHeight(int options) { return 50.0f * static_cast<float>(options) + 12.0f; }

void inventory::dropSubMenu(Hud& hud) {
    // The sub-menu's cursor is a child of the window and goes with it, so both pointers have to be
    // cleared together.
    if (hud.subMenuWindow) hud.subMenuWindow->removeFromParent();
    hud.subMenuWindow = nullptr;
    hud.subCursorSprite = nullptr;
}

void inventory::drawSubMenu(Hud& hud, const std::vector<std::string>& keys) {
    // Dropped even if nothing can be drawn afterwards, so an old window never stays beside new
    // keys.
    dropSubMenu(hud);
    if (!hud.itemWindowLayer) return;
    // Four options give 50 * 4 + 12 = 212. The window is placed by its lower edge at kSubMenuTop -
    // height, so its top stays put and it grows downwards.
    const float height = subMenuHeight(static_cast<int>(keys.size()));
    auto* window = engine::ColorLayer::create(hud.windowColor, kSubMenuWidth, height);
    window->setPosition(kSubMenuLeft, kSubMenuTop - height);
    hud.itemWindowLayer->addChild(window, kSubMenuZ);
    hud.textBoxWaku(window);
    hud.subMenuWindow = window;
    if (hud.cursorSprite) {
        // The list's cursor stands still and changes its look while the sub-menu has the pad;
        // pouchSubClose undoes both.
        engine::ActionManager::getInstance().pauseTarget(hud.cursorSprite);
        hud.changeSprite("select_2.png", hud.cursorSprite);
    }
    for (size_t i = 0; i < keys.size(); ++i) {
        engine::Label* label = windowLabel(hud, LocalizedString(keys[i]), kOptionFontSize);
        label->setAnchorPoint(engine::Vec2(0, 1));
        // With four options the rows' tops lie at 197, 148, 99 and 50.
        label->setPosition(31, height - 15 - 49 * static_cast<float>(i));
        // The name carries the option's key and the tag its row: pouchSubEnter reads the first,
        // and the cursor finds the label by the second.
        label->setName(keys[i]);
        window->addChild(label, 1, kRowTag + static_cast<int>(i));
        // The cursor is made once, on the first row. With no keys there is none, and pouchSubCell
        // then does nothing.
        if (i != 0) continue;
        hud.subCursorSprite = hud.spSelectMake();
        hud.subCursorSprite->setPosition(label->getPosition() + kCursorOffset);
        window->addChild(hud.subCursorSprite, 1);
    }
}

bool Hud::pouchSubOpen(bool withSound) {
    if (itemListPage == kPotPage) {
        // Inside a pot, a hidden sort button turns this press into closing the pot. Without a pad
        // panel or button the menu opens as usual.
        const engine::Node* sort = padPanel ? padPanel->getChildByTag(kSortButton) : nullptr;
        if (sort && !sort->isVisible()) {
            closePot();
            return false;
        }
    }
    // A pouch or pot row must be drawn before it can be acted on. The floor page is exempt and
    // relies on the item lookup below.
    const bool rowShown = itemListWindow && itemListWindow->getChildByTag(inventory::kRowTag + itemListRow);
    if (!rowShown && itemListPage != kFootPage) return false;
    Item* item = itemRet();
    // Nothing under the hero, or a row naming nothing: no menu to offer.
    if (!item) return false;
    // The pad, the panes and the state change from here on, after the last test that can fail, so
    // a refused opening leaves the list untouched.
    setCaption(padCaption15, LocalizedString("word_11"), kGreen);
    if (itemAbilityPane) itemAbilityPane->setVisible(false);
    if (withSound) soundEffect("se_cell.wav");
    menuState = MenuState::ItemSubMenu;
    cursorIndex = 0;
    auxValue = 0;
    // Built after auxValue is zeroed, since building the options may set it to 1. The row count in
    // pageIndex is then the cursor's limit.
    subMenuKeys = pouchSubSt(item);
    pageIndex = static_cast<int>(subMenuKeys.size());
    if ((!inTown || townNumber == 2) && potPreviewWindow) potPreviewWindow->setVisible(false);
    inventory::drawSubMenu(*this, subMenuKeys);
    return true;
}

void Hud::pouchSubSelect(int direction) {
    // Five options give the bounds 0 and 4. With none the cursor is not moved, as the upper bound
    // would be -1.
    if (pageIndex > 0 && direction == 2) cursorIndex = inventory::wrapAround(cursorIndex - 1, 0, pageIndex - 1);
    if (pageIndex > 0 && direction == 6) cursorIndex = inventory::wrapAround(cursorIndex + 1, 0, pageIndex - 1);
    pouchSubCell(direction, true);
}

void Hud::pouchSubCell(int direction, bool withSound) {
    (void)direction;
    // If the window, the row or the cursor sprite is gone, there is neither a sound nor a move.
    const engine::Node* label = subMenuWindow ? subMenuWindow->getChildByTag(inventory::kRowTag + cursorIndex) : nullptr;
    if (!label || !subCursorSprite) return;
    if (withSound) soundEffect("se_item_cell.wav");
    changeSprite("select_1.png", subCursorSprite);
    subCursorSprite->setPosition(label->getPosition() + kCursorOffset);
}

void Hud::pouchSubClose(bool failSound) {
    if (failSound) soundEffect("se_failed.wav");
    menuState = MenuState::ItemList;
    // Putting down and taking out work on the picked items.
    if (itemAction != 2 && itemAction != 18) itemOverride.clear();
    if (cursorSprite) {
        // The counterpart of the pause in drawSubMenu; without it the list's cursor would stay
        // frozen after the menu closes.
        engine::ActionManager::getInstance().resumeTarget(cursorSprite);
        changeSprite("select_1.png", cursorSprite);
    }
    inventory::dropSubMenu(*this);
    subMenuKeys.clear();
    // A view into a pot is redrawn as a page and gets its own pad caption; otherwise the list is
    // still in place and just its cursor is refreshed.
    if (uiMode == UiMode::PotView) {
        setCaption(padCaption15, LocalizedString("word_33"), kPickColour);
        auxCursor = itemListRow;
        pouchPage(false);
    } else {
        setCaption(padCaption15, LocalizedString("word_8"), engine::Color3B::WHITE);
        pouchCell(0, false);
    }
}

bool Hud::pouchSubEnter() {
    // Reset first, so leaving early reports no action instead of the last one.
    itemAction = 0;
    bool fromMainMenu = false;
    const engine::Label* label = optionLabel(*this, fromMainMenu);
    if (!label) return false;
    // Copied, because a chooser may close the sub-menu and the label goes with its window, while
    // the key is still needed for the sound below.
    const std::string key = label->getName();
    Item* item = fromMainMenu ? nullptr : itemRet();
    // Keeps the item alive while a chooser runs, even if that takes it out of the list it was
    // found in.
    engine::RefPtr<Item> keep(item);
    const auto code = std::find_if(std::begin(inventory::kOptionCodes), std::end(inventory::kOptionCodes),
                                   [&key](const inventory::OptionCode& o) { return key == o.key; });
    // A key with no code keeps this default: the cell sound plays, itemAction stays 0 and the
    // result is false.
    Choice choice{false, true};
    if (code != std::end(inventory::kOptionCodes)) {
        // Stored before the chooser runs, because pouchSubClose, called from some of them, reads
        // itemAction to decide whether the picks are kept.
        itemAction = code->action;
        choice = chooserOf(key, fromMainMenu, code->action)(*this, item);
    }
    const bool silent = std::any_of(std::begin(inventory::kSilentOptions), std::end(inventory::kSilentOptions),
                                    [&key](const char* k) { return key == k; });
    // Both must agree: a chooser can silence one outcome, such as a refused throw, while the table
    // silences a key whatever its outcome.
    if (choice.sound && !silent) soundEffect("se_cell.wav");
    return choice.carriedOut;
}

// Stand-ins for the item windows and their sub-menu until
// the inventory's own code replaces this file. The windows are inert: they
// draw nothing, but keep the modes, cursors and selections the pad and the item
// commands read. The sub-menu offers the real option rows in their real order
// and turns the chosen row into its action code, so every command can be
// driven from the pad and a replay's row order stays valid later.

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

constexpr int kRowsPerPage = 10;
constexpr int kFloorPage = 3;
constexpr int kPotPage = 4;
constexpr int kPouchLimit = 20;
constexpr int kNoMimicsKind = 29;
constexpr int kMimicTopic = 62;

constexpr int kFramePieceFirstTag = 80;
constexpr int kFramePieceLastTag = 87;
constexpr engine::Color3B kFrameFlash{0, 155, 255};

int wrap(int value, int lowest, int highest) {
    if (value < lowest) return highest;
    if (value > highest) return lowest;
    return value;
}

bool removeFromPot(Item* pot, Item* item) {
    if (!pot->potContents.eraseObject(item)) return false;
    pot->usedCount = std::max(0, pot->usedCount - 1);
    return true;
}

Item* pouchAt(const Hud& hud, int page, int row) {
    const long index = static_cast<long>(page - 1) * kRowsPerPage + row;
    if (page < 1 || index < 0 || index >= static_cast<long>(hud.pouch.size())) return nullptr;
    return hud.pouch.at(static_cast<size_t>(index));
}

Item* footItem(const Hud& hud) {
    if (hud.footItemIndex < 0 || static_cast<size_t>(hud.footItemIndex) >= hud.floorItems.size()) return nullptr;
    return hud.floorItems.at(static_cast<size_t>(hud.footItemIndex));
}

bool inTownForMenu(const Hud& hud) { return hud.inTown && !hud.boxStoreMode && hud.townNumber != 2; }

// Equipment slot of a category: 0 weapon, 1 shield, 2 accessory, 3 the shot slot.
int slotOf(int category) {
    switch (category) {
        case ItemCategory::Weapon: return 0;
        case ItemCategory::Shield: return 1;
        case ItemCategory::Accessory: return 2;
        default: return 3;
    }
}

// The sub-menu's option keys in the order their action codes are tried.
struct OptionAction {
    const char* key;
    int action;
};
constexpr OptionAction kOptionActions[] = {
    {"word_25", 1},   {"word_14", 2},   {"word_12", 3},   {"word_16", 4},   {"word_17", 5},   {"word_13", 6},
    {"word_11", 0},   {"word_15", 7},   {"word_37", 7},   {"word_213", 32}, {"word_18", 8},   {"word_21", 9},
    {"word_216", 33}, {"word_19", 10},  {"word_20", 11},  {"word_22", 12},  {"word_23", 13},  {"word_24", 14},
    {"word_26", 15},  {"word_27", 16},  {"word_32", 22},  {"word_30", 17},  {"word_36", 18},  {"word_52", 19},
    {"word_7", 20},   {"word_63", 21},  {"word_139", 26}, {"word_140", 25}, {"word_141", 24}, {"word_150", 28},
    {"word_151", 29}, {"word_130", 27}, {"word_10", 30},  {"word_152", 31},
};

constexpr int kFirstMenuAction = 19;

// Scroll kinds that first ask for the item they act on.
bool readsOnAnItem(int itemId) {
    return itemId == 1318 || itemId == 1323 || itemId == 1330 || itemId == 1334 || itemId == 1336;
}

}  // namespace

// --- the list window --------------------------------------------------------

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

void Hud::pouchOpen() {
    const int listing = menuState;
    // The list takes the whole pad back from a dialog that led to it.
    closeSentaku(false);
    menuState = listing == MenuState::ShopItemList || listing == MenuState::WhichItem ? listing : MenuState::ItemList;
    itemListPage = 1;
    itemListRow = 0;
    subMenuKeys.clear();
}

void Hud::pouchClose() {
    boxMode = false;
    boxStoreMode = false;
    menuState = MenuState::None;
    subMenuKeys.clear();
    if (padCaption15) padCaption15->setString(LocalizedString("word_53"));
}

void Hud::pouchSelect(int code, bool withSound) {
    (void)withSound;
    if (itemListPage == kPotPage) {
        const Item* pot = potRet();
        const int count = pot ? static_cast<int>(pot->potContents.size()) : 0;
        if (count == 0) return;
        if (code == 2) potContentRow = wrap(potContentRow - 1, 0, count - 1);
        if (code == 6) potContentRow = wrap(potContentRow + 1, 0, count - 1);
        itemListRow = potContentRow;
        return;
    }
    if (itemListPage != kFloorPage) {
        if (code == 2) itemListRow = wrap(itemListRow - 1, 0, kRowsPerPage - 1);
        if (code == 6) itemListRow = wrap(itemListRow + 1, 0, kRowsPerPage - 1);
    }
    if (code == 4 || code == 8) {
        const int lastPage = footItemIndex >= 0 ? kFloorPage : 2;
        itemListPage = wrap(itemListPage + (code == 4 ? 1 : -1), 1, lastPage);
        if (itemListPage == kFloorPage) itemListRow = 0;
    }
}

void Hud::boxSelect(int code, bool withSound) {
    (void)withSound;
    if (code == 2) itemListRow = wrap(itemListRow - 1, 0, kRowsPerPage - 1);
    if (code == 6) itemListRow = wrap(itemListRow + 1, 0, kRowsPerPage - 1);
    if (code == 4) itemListPage = wrap(itemListPage + 1, 1, 10);
    if (code == 8) itemListPage = wrap(itemListPage - 1, 1, 10);
}

void Hud::pouchPage(bool) {}
void Hud::pouchRePage(bool) {}
void Hud::pouchCell(int, bool) {}
void Hud::btnPouchSet() {}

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
}

// --- the selection ------------------------------------------------------------

Item* Hud::itemRet() {
    if (itemListPage == kPotPage) {
        Item* pot = potRet();
        if (!pot || potContentRow < 0 || static_cast<size_t>(potContentRow) >= pot->potContents.size()) return nullptr;
        return pot->potContents.at(static_cast<size_t>(potContentRow));
    }
    if (itemListPage == kFloorPage) return footItem(*this);
    return pouchAt(*this, itemListPage, itemListRow);
}

Item* Hud::potRet() {
    if (!itemOverride.empty()) return itemOverride.at(0);
    if (potPage == kFloorPage) return footItem(*this);
    return pouchAt(*this, potPage, potRow);
}

Item* Hud::doreRet() {
    if (!itemOverride.empty()) return itemOverride.at(0);
    if (dorePage == kFloorPage) return footItem(*this);
    return pouchAt(*this, dorePage, doreRow);
}

Item* Hud::enterRet() { return pouchAt(*this, enterPage, enterRow); }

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

void Hud::itemRemove(Item* item) {
    if (!item) return;
    engine::RefPtr<Item> keep(item);
    if (itemListPage == kPotPage) {
        for (Item* pot : pouch) {
            if (removeFromPot(pot, item)) return;
        }
        for (Item* pot : floorItems) {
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

void Hud::itemSelect() {
    Item* item = itemRet();
    if (!item) return;
    if (!itemOverride.eraseObject(item)) itemOverride.pushBack(item);
}

void Hud::itemSellSelect() {
    Item* item = itemRet();
    if (!item || item->isShopGoods) return;
    if (item->isStarred && setMekkiHogo != 0) {
        soundEffect("se_failed.wav");
        return;
    }
    if (!itemOverride.eraseObject(item)) itemOverride.pushBack(item);
}

// --- equipment ----------------------------------------------------------------

void Hud::itemEquip(bool equip) {
    Item* item = itemRet();
    if (!item) return;
    if (!equip) {
        // A curse shown on a worn item holds it fast.
        if (item->isEquipped && item->curseState == RevealState::Shown) {
            soundEffect("se_curse.wav");
            labelMake(textf("text_16", nameItem(item)), 0);
            return;
        }
        itemReEquip(item);
        return;
    }
    if (item->mimicState != RevealState::None && markedMonsterKind != kNoMimicsKind) {
        dialogTopic = kMimicTopic;
        return;
    }
    if (Item* worn = getEquip(slotOf(item->itemCategory)); worn && worn != item) itemReEquip(worn);
    item->isEquipped = true;
    if (item->curseState == RevealState::Hidden) item->curseState = RevealState::Shown;
    if (item->itemCategory == ItemCategory::Shield || item->itemCategory == ItemCategory::Accessory) {
        equipAbility(item, true);
    }
    if (item->itemCategory == ItemCategory::Wand || item->itemCategory == ItemCategory::Arrow) {
        // The shot button shows what the shot slot now holds.
        changeWand(item);
        wandYaCount(item);
    }
}

void Hud::wandYaCount(Item* item) {
    if (!item || !item->isEquipped || !shotCountLabel) return;
    if (item->identifyState == IdentifyState::Known) {
        shotCountLabel->setString(stringf("[%d]", item->quantity));
    } else if (item->usedCount < 0) {
        shotCountLabel->setString("[0]");  // known to be empty
    } else if (item->usedCount == 0) {
        shotCountLabel->setString("[?]");
    } else {
        shotCountLabel->setString(stringf("[-%d]", item->usedCount));
    }
}

// The quick selectors choose nothing yet.
void Hud::wandYaSelect(bool next) { (void)next; }
void Hud::pierceSelect() {}

// --- the sub-menu -------------------------------------------------------------

std::vector<std::string> Hud::pouchSubSt(Item* item) {
    std::vector<std::string> keys;
    if (!itemOverride.empty()) return {"word_36", "word_14"};
    if (!item) return keys;
    const int category = item->itemCategory;
    const int mode = itemListPage;
    if (inTownForMenu(*this)) {
        if (item->isShopGoods) keys.push_back("word_130");
        keys.push_back("word_11");
        return keys;
    }
    if (mode == kFloorPage) {
        if (category == ItemCategory::Trap) return {"word_24"};
        if (category == ItemCategory::StairsObject) return {item->itemId == ItemId::Stairs ? "word_22" : "word_23"};
        if (category != ItemCategory::MapObject) keys.push_back("word_25");
    } else if (category >= ItemCategory::Wand && category <= ItemCategory::Arrow) {
        const bool shot = category == ItemCategory::Wand || category == ItemCategory::Arrow;
        if (mode != kPotPage || shot) keys.push_back(item->isEquipped ? "word_20" : "word_19");
    }
    switch (category) {
        case ItemCategory::Food: keys.push_back("word_12"); break;
        case ItemCategory::Herb:
            keys.push_back(item->itemId == 1224 && item->abilitySlots[0] == 0 ? "word_213" : "word_16");
            break;
        case ItemCategory::Scroll: keys.push_back(item->itemId == 1399 ? "word_37" : "word_17"); break;
        case ItemCategory::Wand: keys.push_back("word_18"); break;
        case ItemCategory::Arrow: keys.push_back("word_21"); break;
        case ItemCategory::Pot: keys.push_back("word_26"); break;
        default: break;
    }
    if (category == ItemCategory::Pot) {
        const int id = item->itemId;
        keys.push_back(id == 2009 || id == 2011 || id == 2014 ? "word_32" : "word_27");
    }
    if (category != ItemCategory::Arrow && category != ItemCategory::MapObject) keys.push_back("word_13");
    if (category == ItemCategory::MapObject) keys.push_back("word_11");
    if (mode == kPotPage) keys.push_back("word_36");
    if (mode != kFloorPage) {
        keys.push_back("word_14");
        auxValue = 1;
    }
    const int foot = footItemCategory;
    if (footItemIndex >= 0 && foot != ItemCategory::Trap && foot != ItemCategory::StairsObject &&
        foot != ItemCategory::MapObject && !(foot == ItemCategory::Pot && mode == kPotPage)) {
        keys.push_back("word_30");
    }
    const bool unknownKind = item->identifyState == IdentifyState::Unidentified && category != ItemCategory::Weapon &&
                             category != ItemCategory::Shield;
    if (unknownKind || item->itemId == ItemId::StoragePot) keys.push_back("word_15");
    if (mode == kFloorPage && item->itemId == ItemId::Gold) {
        const bool goldPot = std::any_of(pouch.begin(), pouch.end(), [](const Item* p) { return p->itemId == 2012; });
        if (goldPot) keys.push_back("word_216");
    }
    return keys;
}

bool Hud::pouchSubOpen(bool withSound) {
    if (!itemRet()) return false;
    if (withSound) soundEffect("se_cell.wav");
    menuState = MenuState::ItemSubMenu;
    Item* item = itemRet();
    cursorIndex = 0;
    auxValue = 0;
    subMenuKeys = pouchSubSt(item);
    pageIndex = static_cast<int>(subMenuKeys.size());
    return true;
}

void Hud::pouchSubSelect(int code) {
    if (menuState != MenuState::ItemSubMenu || pageIndex <= 0) return;
    if (code == 2) cursorIndex = wrap(cursorIndex - 1, 0, pageIndex - 1);
    if (code == 6) cursorIndex = wrap(cursorIndex + 1, 0, pageIndex - 1);
}

void Hud::pouchSubClose(bool failSound) {
    if (failSound) soundEffect("se_failed.wav");
    menuState = MenuState::ItemList;
    if (itemAction != 2 && itemAction != 18) itemOverride.clear();
    subMenuKeys.clear();
}

bool Hud::pouchSubEnter() {
    itemAction = 0;
    const std::vector<std::string>* keys = nullptr;
    if (uiMode == UiMode::FootItemMenu || uiMode == UiMode::PotSubMenu) keys = &subMenuKeys;
    if (uiMode == UiMode::MainMenu) keys = &menuKeys;
    if (!keys || cursorIndex < 0 || static_cast<size_t>(cursorIndex) >= keys->size()) return false;
    const std::string key = (*keys)[static_cast<size_t>(cursorIndex)];
    Item* item = keys == &subMenuKeys ? itemRet() : nullptr;
    const auto found = std::find_if(std::begin(kOptionActions), std::end(kOptionActions),
                                    [&key](const OptionAction& o) { return key == o.key; });
    if (found == std::end(kOptionActions)) {
        soundEffect("se_cell.wav");
        return false;
    }
    const int action = found->action;
    bool sound = key != "word_19" && key != "word_20" && key != "word_52" && key != "word_139";
    bool result = true;
    itemAction = action;
    if (action >= kFirstMenuAction && keys == &menuKeys) {
        result = false;
    } else if (key == "word_25") {
        const bool joins = item && item->itemCategory == ItemCategory::Arrow && yaGattaiHantei(item);
        const bool valuable = item && item->itemCategory == ItemCategory::Valuable;
        if (static_cast<int>(pouch.size()) >= kPouchLimit && !valuable && !joins) {
            labelMake(LocalizedString("text_11"), 0);
            result = false;
        }
    } else if (key == "word_17") {
        if (item && readsOnAnItem(item->itemId)) {
            itemDorewo(false);
            result = false;
        }
    } else if (key == "word_13") {
        if (item && item->isStarred && setMekkiHogo != 0) {
            soundEffect("se_failed.wav");
            sound = false;
            result = false;
        }
    } else if (key == "word_11") {
        uiMode = UiMode::ItemDescription;
        pouchDescription(false);
        result = false;
    } else if (key == "word_15" || key == "word_37" || key == "word_213") {
        keyboardOpen();
        result = false;
    } else if (key == "word_19" || key == "word_20") {
        const bool equip = key == "word_19";
        const bool shot = item && (item->itemCategory == ItemCategory::Wand || item->itemCategory == ItemCategory::Arrow);
        if (shot) {
            if (equip) itemEquip(true);
            pouchSubClose(false);
            if (!equip) itemEquip(false);
            uiMode = UiMode::ItemList;
            result = false;
        } else {
            if (equip) {
                dialogTopic = 0;
                auxValue = 0;
            }
            itemEquip(equip);
        }
    } else if (key == "word_26") {
        itemOverride.clear();
        itemMiru();
        result = false;
    } else if (key == "word_27") {
        itemOverride.clear();
        itemDorewo(true);
        dialogValue = -1;
        result = false;
    } else if (key == "word_30") {
        messageTimer = 1;
        if (itemListPage == kFloorPage) {
            itemDorewo(false);
            result = false;
        }
    } else if (key == "word_130") {
        if (static_cast<int>(pouch.size()) >= kPouchLimit) {
            labelMake(LocalizedString("text_11"), 0);
            result = false;
        }
    }
    if (sound) soundEffect("se_cell.wav");
    return result;
}

// --- descriptions, pots and the which-item list ----------------------------------

void Hud::pouchDescription(bool withSound) {
    if (withSound) soundEffect("se_cell.wav");
}

// The description has a single page so far: its buttons turn nothing.
void Hud::descSelect(int code, bool withSound) {
    (void)code;
    (void)withSound;
}

void Hud::itemMiru() {
    potPage = itemListPage;
    potRow = itemListRow;
    subMenuKeys.clear();
    menuState = MenuState::ItemList;
    uiMode = UiMode::PotView;
    itemListPage = kPotPage;
    potContentRow = 0;
    itemListRow = 0;
}

void Hud::closePot() {
    soundEffect("se_failed.wav");
    uiMode = UiMode::ItemList;
    menuState = MenuState::ItemList;
    itemOverride.clear();
    itemListPage = potPage >= 1 && potPage <= kFloorPage ? potPage : 1;
    itemListRow = potRow;
}

void Hud::itemDorewo(bool intoPot) {
    (void)intoPot;
    dorePage = itemListPage;
    doreRow = itemListRow;
    subMenuKeys.clear();
    menuState = MenuState::WhichItem;
    uiMode = UiMode::ItemList;
    if (itemListPage >= kFloorPage) {
        itemListPage = 1;
        itemListRow = 0;
    }
}

void Hud::closeDore() {
    menuState = MenuState::ItemList;
    itemListPage = dorePage >= 1 && dorePage <= kFloorPage ? dorePage : 1;
    itemListRow = doreRow;
    uiMode = UiMode::FootItemMenu;
    pouchSubOpen(false);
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
}

void Hud::pouchtoBoxDore() {
    menuState = MenuState::PouchToBox;
    uiMode = UiMode::ItemList;
    itemListPage = 1;
    itemListRow = 0;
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
        return;
    }
    if (static_cast<int>(pouch.size()) >= kPouchLimit) {
        labelMake(LocalizedString("text_11"), 0);
        return;
    }
    storageBox.eraseObject(item);
    pouch.pushBack(item);
    soundEffect("se_pickup.wav");
}

void Hud::btnSetBoxSell() {
    closeSentaku(true);
    uiMode = UiMode::BoxSell;
}

// Every run starts with the tables as they are until the item rules build them.
void Hud::sikiStart(int) {}

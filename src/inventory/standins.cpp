// Stand-ins for what the item windows build on the pouch list: the sub-menu,
// the detail panes and descriptions, until the inventory's own code replaces
// this file. They draw nothing of their own but keep the modes,
// cursors and selections the pad and the item commands read, and redraw the
// list where they change what it shows. The sub-menu offers the real option
// rows in their real order and turns the chosen row into its action code, so
// every command can be driven from the pad and a replay's row order stays
// valid later.

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Label.h"
#include "hud/Hud.h"
#include "inventory/window_rules.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

// The pouch fills pages 1 and 2 at ten rows each, so its limit of 20 items ends just before page
// 3, which stands for the floor. Page 4 stands for the inside of a pot.
constexpr int kRowsPerPage = 10;
constexpr int kFloorPage = 3;
constexpr int kPotPage = 4;
constexpr int kPouchLimit = 20;
constexpr int kNoMimicsKind = 29;
constexpr int kMimicTopic = 62;

// Pages count from 1 and rows from 0, so page 2, row 3 gives (2 - 1) * 10 + 3 = index 13. A place
// past the pouch's end gives null. The page needs its own test: page 0, row 12 would give index 2
// and name a real but wrong item.
Item* pouchAt(const Hud& hud, int page, int row) {
    const long index = static_cast<long>(page - 1) * kRowsPerPage + row;
    if (page < 1 || index < 0 || index >= static_cast<long>(hud.pouch.size())) return nullptr;
    return hud.pouch.at(static_cast<size_t>(index));
}

// A negative footItemIndex means nothing lies underfoot. The upper bound is tested too, so an
// index left over from a longer floor list gives null instead of reading past the end.
Item* footItem(const Hud& hud) {
    if (hud.footItemIndex < 0 || static_cast<size_t>(hud.footItemIndex) >= hud.floorItems.size()) return nullptr;
    return hud.floorItems.at(static_cast<size_t>(hud.footItemIndex));
}

// Town 2 and the putting of items into a box count as outside here, so their items keep the full
// set of options although inTown is set.
bool inTownForMenu(const Hud& hud) { return hud.inTown && !hud.boxPutMode && hud.townNumber != 2; }

// Equipment slot of a category: 0 weapon, 1 shield, 2 accessory, 3 the shot slot.
int slotOf(int category) {
    // Wands and arrows both fall to slot 3, so readying one takes off the other. Other categories
    // land there too, so the caller must pass something that can be worn.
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
// A key stands here once, so the first match is also the only one. word_15 and word_37 share code
// 7, and word_11 has code 0, the same value itemAction holds when nothing was chosen, so the code
// alone does not always tell which row it was.
constexpr OptionAction kOptionActions[] = {
    {"word_25", 1},   {"word_14", 2},   {"word_12", 3},   {"word_16", 4},   {"word_17", 5},   {"word_13", 6},
    {"word_11", 0},   {"word_15", 7},   {"word_37", 7},   {"word_213", 32}, {"word_18", 8},   {"word_21", 9},
    {"word_216", 33}, {"word_19", 10},  {"word_20", 11},  {"word_22", 12},  {"word_23", 13},  {"word_24", 14},
    {"word_26", 15},  {"word_27", 16},  {"word_32", 22},  {"word_30", 17},  {"word_36", 18},  {"word_52", 19},
    {"word_7", 20},   {"word_63", 21},  {"word_139", 26}, {"word_140", 25}, {"word_141", 24}, {"word_150", 28},
    {"word_151", 29}, {"word_130", 27}, {"word_10", 30},  {"word_152", 31},
};

// Codes from here up, when chosen in the main menu, make pouchSubEnter return false. The same
// codes chosen in an item's sub-menu are treated as item actions.
constexpr int kFirstMenuAction = 19;

// Scroll kinds that first ask for the item they act on.
bool readsOnAnItem(int itemId) {
    return itemId == 1318 || itemId == 1323 || itemId == 1330 || itemId == 1334 || itemId == 1336;
}

}  // namespace

// --- sorting and the panes beside the list ------------------------------------

// The panes only show and hide: what fills them comes with the descriptions.
void Hud::removeLc(int mode, Item* item) {
    (void)item;
    // Mode 0 hides the two item panes and mode 2 the pot preview; other modes change nothing.
    if (mode == 0) {
        for (engine::ColorLayer* pane : {itemPowerPane, itemAbilityPane}) {
            if (pane) pane->setVisible(false);
        }
    } else if (mode == 2 && potPreviewWindow) {
        potPreviewWindow->setVisible(false);
    }
}

// --- the selection ------------------------------------------------------------

Item* Hud::itemRet() {
    // Inside a pot two positions work together: potRet finds the pot and potContentRow the item in
    // it. With potPage 2, potRow 1 and potContentRow 0 this is the first thing held by the pot at
    // pouch index 11; itemListRow plays no part.
    if (itemListPage == kPotPage) {
        Item* pot = potRet();
        if (!pot || potContentRow < 0 || static_cast<size_t>(potContentRow) >= pot->potContents.size()) return nullptr;
        return pot->potContents.at(static_cast<size_t>(potContentRow));
    }
    if (itemListPage == kFloorPage) return footItem(*this);
    return pouchAt(*this, itemListPage, itemListRow);
}

// A picked item wins over the remembered page and row, so a pick left in itemOverride would
// redirect this call. That is why the pot options empty it before they start.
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

// Unlike potRet and doreRet this looks neither at the picked items nor at the floor; a place
// outside the pouch gives null.
Item* Hud::enterRet() { return pouchAt(*this, enterPage, enterRow); }

// --- equipment ----------------------------------------------------------------

void Hud::itemEquip(bool equip) {
    // The item is looked up from the current list position rather than passed in, so the page and
    // row must still point at it when this is called.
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
    // This leaves before anything is taken off or marked as worn. The topic it sets is the sign
    // that the equipping did not happen, which is why pouchSubEnter clears dialogTopic before
    // calling.
    if (item->mimicState != RevealState::None && markedMonsterKind != kNoMimicsKind) {
        dialogTopic = kMimicTopic;
        return;
    }
    // The slot is emptied before the new item is marked, so two items never share it through this
    // path. The comparison with item keeps an item that is already worn from being taken off by
    // its own equipping.
    if (Item* worn = getEquip(slotOf(item->itemCategory)); worn && worn != item) itemReEquip(worn);
    item->isEquipped = true;
    // Putting the item on reveals a hidden curse, and from then on the test in the taking-off
    // branch holds it fast.
    if (item->curseState == RevealState::Hidden) item->curseState = RevealState::Shown;
    if (item->itemCategory == ItemCategory::Shield || item->itemCategory == ItemCategory::Accessory) {
        equipAbility(item, true);
    }
    if (item->itemCategory == ItemCategory::Wand || item->itemCategory == ItemCategory::Arrow) {
        // The shot button shows what the shot slot now holds.
        changeWand(item);
        // isEquipped must be set by now, as wandYaCount leaves the label alone for an item that is
        // not worn.
        wandYaCount(item);
    }
}

void Hud::wandYaCount(Item* item) {
    if (!item || !item->isEquipped || !shotCountLabel) return;
    // An item known in full shows what is left, such as [5]. Otherwise the label tells what the
    // player has seen: 3 uses show as [-3], no use yet as [?], and a negative usedCount marks one
    // found empty.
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
    // With items picked the menu is about the picks, so this comes before the null test and item
    // may be null. These two keys carry codes 18 and 2, the two for which pouchSubClose keeps the
    // picks.
    if (!itemOverride.empty()) return {"word_36", "word_14"};
    if (!item) return keys;
    const int category = item->itemCategory;
    const int mode = itemListPage;
    // In town the list ends here: goods of the shop get the buying row above the description,
    // other items the description alone.
    if (inTownForMenu(*this)) {
        if (item->isShopGoods) keys.push_back("word_130");
        keys.push_back("word_11");
        return keys;
    }
    // Traps and stairs underfoot have a single row and return at once, so none of the shared
    // options below reach them. A map object goes on without the pick-up row.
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
            // Item 1224 with an empty first ability slot gets the row that opens the keyboard in
            // place of the usual herb row.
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
        // Three pot kinds swap the putting-in row for word_32, which has its own code 22; the row
        // above it, word_26, stays the same for all pots.
        keys.push_back(id == 2009 || id == 2011 || id == 2014 ? "word_32" : "word_27");
    }
    if (category != ItemCategory::Arrow && category != ItemCategory::MapObject) keys.push_back("word_13");
    if (category == ItemCategory::MapObject) keys.push_back("word_11");
    if (mode == kPotPage) keys.push_back("word_36");
    if (mode != kFloorPage) {
        keys.push_back("word_14");
        // A side effect on the window: auxValue tells that word_14 is offered. pouchSubOpen zeroes
        // it before calling, so the order there matters.
        auxValue = 1;
    }
    const int foot = footItemCategory;
    // Exchanging needs something underfoot that can be lifted. A pot underfoot is also ruled out
    // while the list shows a pot's inside, so that no pot is offered a place within a pot.
    if (footItemIndex >= 0 && foot != ItemCategory::Trap && foot != ItemCategory::StairsObject &&
        foot != ItemCategory::MapObject && !(foot == ItemCategory::Pot && mode == kPotPage)) {
        keys.push_back("word_30");
    }
    // Naming is offered for kinds not yet identified, but not for weapons and shields. A storage
    // pot gets the row even when identified.
    const bool unknownKind = item->identifyState == IdentifyState::Unidentified && category != ItemCategory::Weapon &&
                             category != ItemCategory::Shield;
    if (unknownKind || item->itemId == ItemId::StoragePot) keys.push_back("word_15");
    if (mode == kFloorPage && item->itemId == ItemId::Gold) {
        // The search covers the pouch itself and not what its pots hold. With no item 2012 there,
        // gold on the floor gets no extra row.
        const bool goldPot = std::any_of(pouch.begin(), pouch.end(), [](const Item* p) { return p->itemId == 2012; });
        if (goldPot) keys.push_back("word_216");
    }
    return keys;
}

bool Hud::pouchSubOpen(bool withSound) {
    // Nothing is changed when there is no item, so a failed opening leaves the list's state and
    // cursor as they were.
    if (!itemRet()) return false;
    if (withSound) soundEffect("se_cell.wav");
    menuState = MenuState::ItemSubMenu;
    Item* item = itemRet();
    cursorIndex = 0;
    auxValue = 0;
    subMenuKeys = pouchSubSt(item);
    // pageIndex serves as the number of rows while the sub-menu is open, and pouchSubSelect takes
    // its wrapping bound from it.
    pageIndex = static_cast<int>(subMenuKeys.size());
    return true;
}

void Hud::pouchSubSelect(int code) {
    // Without rows the bounds would be 0 and -1, so the cursor stays put. With 4 rows it moves
    // between 0 and 3, code 2 going back and code 6 forward.
    if (menuState != MenuState::ItemSubMenu || pageIndex <= 0) return;
    if (code == 2) cursorIndex = inventory::wrapAround(cursorIndex - 1, 0, pageIndex - 1);
    if (code == 6) cursorIndex = inventory::wrapAround(cursorIndex + 1, 0, pageIndex - 1);
}

void Hud::pouchSubClose(bool failSound) {
    if (failSound) soundEffect("se_failed.wav");
    menuState = MenuState::ItemList;
    // Actions 2 and 18 still need the picked items after the menu is gone; closing for another
    // action drops them.
    if (itemAction != 2 && itemAction != 18) itemOverride.clear();
    subMenuKeys.clear();
}

bool Hud::pouchSubEnter() {
    // Cleared first, so a press that finds no option cannot leave an earlier action behind. A true
    // result means the action in itemAction is still to be carried out; false means it was
    // refused, dealt with here, or needs another step first.
    itemAction = 0;
    const std::vector<std::string>* keys = nullptr;
    if (uiMode == UiMode::FootItemMenu || uiMode == UiMode::PotSubMenu) keys = &subMenuKeys;
    if (uiMode == UiMode::MainMenu) keys = &menuKeys;
    if (!keys || cursorIndex < 0 || static_cast<size_t>(cursorIndex) >= keys->size()) return false;
    // Copied because pouchSubClose, called further down, clears subMenuKeys and would leave a
    // reference dangling.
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
    // Tested before the keys, so a main menu row with such a code reaches none of the item
    // branches below, even where the key matches.
    if (action >= kFirstMenuAction && keys == &menuKeys) {
        result = false;
    } else if (key == "word_25") {
        // A full pouch still takes valuables, and arrows that find a stack of their kind to join.
        // Other items are refused at 20.
        const bool joins = item && item->itemCategory == ItemCategory::Arrow && yaGattaiHantei(item);
        const bool valuable = item && item->itemCategory == ItemCategory::Valuable;
        if (static_cast<int>(pouch.size()) >= kPouchLimit && !valuable && !joins) {
            labelMake(LocalizedString("text_11"), 0);
            result = false;
        }
    } else if (key == "word_17") {
        // A scroll that needs a target goes to the selection first; itemAction keeps code 5
        // meanwhile.
        if (item && readsOnAnItem(item->itemId)) {
            itemDorewo(false);
            result = false;
        }
    } else if (key == "word_13") {
        // A starred item is protected when the setting is on. The failure sound replaces the usual
        // one, so both flags are cleared.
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
            // Closing the menu first does not lose the item: itemEquip finds it again by the list
            // position, which pouchSubClose leaves alone.
            if (!equip) itemEquip(false);
            uiMode = UiMode::ItemList;
            result = false;
        } else {
            if (equip) {
                // Cleared beforehand so that a topic found after itemEquip was set by that call.
                dialogTopic = 0;
                auxValue = 0;
            }
            itemEquip(equip);
        }
    } else if (key == "word_26") {
        // With no pick left, potRet goes by the remembered page and row.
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
        // An item already underfoot needs a pouch item to change places with, so the selection
        // opens. From the pouch the other side is known and the action can go ahead.
        if (itemListPage == kFloorPage) {
            itemDorewo(false);
            result = false;
        }
    } else if (key == "word_130") {
        // Buying makes no exception for arrows that could join a stack, unlike picking up.
        if (static_cast<int>(pouch.size()) >= kPouchLimit) {
            labelMake(LocalizedString("text_11"), 0);
            result = false;
        }
    }
    if (sound) soundEffect("se_cell.wav");
    return result;
}

// --- descriptions ------------------------------------------------------------------

void Hud::pouchDescription(bool withSound) {
    if (withSound) soundEffect("se_cell.wav");
}

// The description has a single page so far: its buttons turn nothing.
void Hud::descSelect(int code, bool withSound) {
    (void)code;
    (void)withSound;
}

// The which-item lists: the second item of a two-item action picked from the
// pouch or underfoot, several at once for a pot; looking into a pot, whose
// storage kind lets its contents be picked; and the shop's sell list.

#include "inventory/item_pick.h"

#include "catalogue/Item.h"
#include "engine/Label.h"
#include "hud/Hud.h"
#include "inventory/sub_menu.h"
#include "inventory/window_rules.h"
#include "text/LocalizedString.h"

namespace {

constexpr const char* kFont = "PixelMplus12-Regular.ttf";
constexpr engine::Color3B kPickColour{255, 130, 230};

engine::Node* pickButton(const Hud& hud) {
    return hud.padPanel ? hud.padPanel->getChildByTag(inventory::kPickButton) : nullptr;
}

// Whether the list shows a row where the cursor is (the item underfoot always has one).
bool onARow(const Hud& hud) {
    // The foot page is accepted before the list window is checked, so it needs neither a window
    // nor a tagged row.
    if (hud.itemListPage == inventory::kFootPage) return true;
    return hud.itemListWindow && hud.itemListWindow->getChildByTag(inventory::kRowTag + hud.itemListRow);
}

// The list drawn again with its marks, the cursor where it was.
void remark(Hud& hud) {
    hud.savedListRow = hud.itemListRow;
    hud.auxCursor = hud.itemListRow;
    hud.pouchPage(false);
}

}  // namespace

// The button's visibility doubles as the switch for picking: itemDorewo hides it for a single
// choice, and itemSelect then does nothing. A missing button counts as shown, so picking works
// without the pad.
bool inventory::pickButtonShown(const Hud& hud) {
    const engine::Node* button = pickButton(hud);
    return !button || button->isVisible();
}

void inventory::showPickButton(Hud& hud, bool shown) {
    if (engine::Node* button = pickButton(hud)) button->setVisible(shown);
}

void inventory::pickCaption(Hud& hud) {
    if (!hud.padCaption15) return;
    hud.padCaption15->setString(LocalizedString("word_33"));
    hud.padCaption15->setColor(kPickColour);
}

void inventory::showPickPrompt(Hud& hud) {
    engine::ColorLayer* window = hud.whichItemWindow;
    if (!window) return;
    // Prompts left from an earlier opening are removed first, or the new one would be drawn over
    // them.
    window->setVisible(true);
    while (window->getChildByTag(kPromptTag)) window->removeChildByTag(kPromptTag);
    engine::Label* prompt = engine::Label::createWithTTF(LocalizedString("word_34"), kFont, 32);
    prompt->enableOutline(engine::Color4B(0, 0, 0, 0), 2);
    if (hud.setShadow != 0) prompt->enableShadow(engine::Color4B(0, 0, 0, 255), engine::Size(2, -2), 0);
    const engine::Size size = window->getContentSize();
    prompt->setPosition(size.width / 2, size.height / 2);
    window->addChild(prompt, 1, kPromptTag);
    hud.wakuColor(window, 0);
}

void inventory::pickFromFirstPage(Hud& hud) {
    // The place of the first item is saved before the page and row are reset, since afterwards the
    // cursor points at the candidates for the second item.
    hud.doreRow = hud.itemListRow;
    hud.dorePage = hud.itemListPage;
    hud.savedListRow = 0;
    hud.itemListPage = 1;
    hud.pouchPage(false);
}

// Turns the pouch list into the list for the second item. Mode, button and prompt are set before
// the last call, because that one redraws the list.
void Hud::itemDorewo(bool intoPot) {
    pouchSubClose(false);
    uiMode = UiMode::ItemList;
    menuState = MenuState::WhichItem;
    if (intoPot) {
        inventory::showPickButton(*this, true);
        inventory::pickCaption(*this);
    } else {
        // A scroll or a swap takes one item only.
        inventory::showPickButton(*this, false);
    }
    inventory::showPickPrompt(*this);
    inventory::pickFromFirstPage(*this);
}

// Toggles the item under the cursor in itemOverride, whose entry 0 is the item the action started
// from. With A as that item, picking B gives [A, B]; picking B again leaves [A], which is then
// cleared, so an empty list means nothing is chosen.
void Hud::itemSelect() {
    if (!inventory::pickButtonShown(*this) || !onARow(*this)) return;
    Item* item = itemRet();
    if (!item) return;
    if (itemOverride.empty()) {
        Item* first = doreRet();
        if (!first) return;
        itemOverride.pushBack(first);
    }
    // Below 1 the item is either entry 0 or not in the list. The comparison with entry 0 tells
    // these apart, so the first item can be neither removed nor added twice.
    const long at = itemOverride.getIndex(item);
    if (at >= 1) {
        itemOverride.erase(static_cast<size_t>(at));
        soundEffect("se_failed.wav");
    } else if (item != itemOverride.at(0)) {
        itemOverride.pushBack(item);
        soundEffect("se_select_2.wav");
    } else {
        soundEffect("se_failed.wav");
    }
    // The first item alone is no choice.
    if (itemOverride.size() == 1) itemOverride.clear();
    remark(*this);
}

// Here the list holds nothing but items to sell, with no leading entry as in itemSelect. Items
// underfoot are turned away.
void Hud::itemSellSelect() {
    if (!inventory::pickButtonShown(*this) || itemListPage == inventory::kFootPage || !onARow(*this)) return;
    Item* item = itemRet();
    if (!item) return;
    // Taking an item off the list is tried before the star is checked, so a starred item that is
    // already listed can still be removed.
    if (itemOverride.eraseObject(item)) {
        soundEffect("se_failed.wav");
    } else if (setMekkiHogo != 0 && item->isStarred) {
        soundEffect("se_failed.wav");
        // Nothing changed, so the list is not drawn again.
        return;
    } else {
        itemOverride.pushBack(item);
        soundEffect("se_select_2.wav");
    }
    remark(*this);
}

void Hud::itemMiru() {
    potContentRow = 0;
    // The pot's place is saved twice before the page changes: potPage and potRow beside the cursor
    // in the contents, and doreRow and dorePage for closePot to return to.
    potPage = itemListPage;
    potRow = itemListRow;
    auxCursor = 0;
    doreRow = itemListRow;
    dorePage = itemListPage;
    itemListPage = inventory::kPotPage;
    uiMode = UiMode::PotView;
    menuState = MenuState::ItemList;
    if (itemPageLabel) itemPageLabel->setString(LocalizedString("word_35"));
    // Selection inside a pot depends on this button being visible, so it is shown here even if an
    // earlier single choice hid it.
    inventory::showPickButton(*this, true);
    inventory::pickCaption(*this);
    inventory::dropSubMenu(*this);
    subMenuKeys.clear();
    pouchPage(false);
}

// Undoes itemMiru: picks are dropped, and the saved row and page are put back before pouchPage
// draws the list from them. The caption and its colour, changed by pickCaption, are reset as well.
void Hud::closePot() {
    itemOverride.clear();
    savedListRow = doreRow;
    itemListPage = dorePage;
    uiMode = UiMode::ItemList;
    pouchPage(true);
    if (padCaption15) {
        padCaption15->setString(LocalizedString("word_8"));
        padCaption15->setColor(engine::Color3B::WHITE);
    }
    inventory::showPickButton(*this, true);
}

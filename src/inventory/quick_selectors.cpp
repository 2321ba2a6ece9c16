// The pad's shortcuts to equipment: the shot selector steps the worn wand or
// arrows through all the hero carries, the accessory selector steps a cursor
// over the accessories and asks whether to wear the one under it. Both list
// their candidates in the gold window under the message window.

#include "inventory/quick_selectors.h"

#include <string>
#include <vector>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "hud/MessageKind.h"
#include "inventory/pouch_window.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

// Steps through the hero's shot items or accessories, one step per call, and shows the candidates
// as a single text label. Both selectors first check that the hero may use them, clear the old
// list, and collect candidates from the pouch afresh. wandYaSelect changes what is worn at once
// and finds its place by the isEquipped mark. pierceSelect only moves subCursor, leaves the choice
// on the Hud as page and row, and opens a question.
constexpr int kListTag = 1;
constexpr int kListFontSize = 20;
constexpr size_t kListedLines = 17;
constexpr int kHandTag = 0;

bool isShot(const Item& item) {
    return item.itemCategory == ItemCategory::Wand || item.itemCategory == ItemCategory::Arrow;
}

// The transformed and the sealed hero use no shortcut.
bool refused(Hud& hud) {
    // The hero is the first entry of floorMonsters. With no entry the shortcut is refused
    // silently, while the two cases below give a message and a sound.
    const Enemy* hero = hud.floorMonsters.empty() ? nullptr : hud.floorMonsters.at(0);
    if (!hero) return true;
    if (hero->monsterKind != 0) {
        hud.soundEffect("se_failed.wav");
        hud.labelMake(LocalizedString("text_201"), 0);
        return true;
    }
    if (hero->specialSeal != 0) {
        hud.labelMake(LocalizedString("text_264"), 0);
        hud.soundEffect("se_huuin.wav");
        return true;
    }
    return false;
}

// Runs before the candidates are counted, so an earlier list does not stay on screen beside the
// message that there is nothing to choose.
void clearList(Hud& hud) {
    if (!hud.goldWindow) return;
    hud.goldWindow->setVisible(true);
    while (hud.goldWindow->getChildByTag(kListTag)) hud.goldWindow->removeChildByTag(kListTag);
}

void showList(Hud& hud, const std::vector<std::string>& lines) {
    if (!hud.goldWindow) return;
    const std::string text = inventory::joinListLines(lines);
    engine::Label* label = inventory::windowLabel(hud, text, kListFontSize);
    label->setAnchorPoint(engine::Vec2(0, 0));
    label->setPosition(10, 10);
    while (hud.goldWindow->getChildByTag(kListTag)) hud.goldWindow->removeChildByTag(kListTag);
    hud.goldWindow->addChild(label, 1, kListTag);
    const engine::Size size = label->getContentSize();
    // The label sits 10 in from the lower left corner, so adding 20 leaves the same margin on the
    // far sides: a 200 by 300 label gets a 220 by 320 window.
    hud.goldWindow->changeWidthAndHeight(size.width + 20, size.height + 20);
    hud.goldWindow->setVisible(true);
}

const char* wornMark(const Item& item) { return item.isEquipped ? "E " : "  "; }

void wearShot(Hud& hud, Item* item) {
    item->isEquipped = true;
    if (item->itemCategory == ItemCategory::Wand) {
        hud.changeWand(item);
    } else {
        Enemy* hero = hud.floorMonsters.empty() ? nullptr : hud.floorMonsters.at(0);
        // Without a hero or a hand sprite only the bow picture is skipped; the icon and the count
        // are still updated.
        if (auto* hand = hero ? hero->getChildByTag<engine::Sprite>(kHandTag) : nullptr) {
            hud.changeSprite("yumi.png", hand);
        }
        hud.changeSprite(Item::itemFrameName(item->itemId), hud.shotIcon);
    }
    hud.wandYaCount(item);
}

}  // namespace

// The pointers are borrowed from the pouch and the pot, so they are good only while those lists
// keep the items. A pot lying inside the storage pot is not searched.
std::vector<Item*> inventory::shotCandidates(const Hud& hud) {
    std::vector<Item*> found;
    for (Item* item : hud.pouch) {
        if (isShot(*item)) found.push_back(item);
        if (item->itemId != ItemId::StoragePot) continue;
        for (Item* inside : item->potContents) {
            if (isShot(*inside)) found.push_back(inside);
        }
    }
    return found;
}

// With five candidates, forward from 4 gives 0 and back from 0 gives 4. From -1, forward gives 0
// and back gives 4. The count must be above 0 for the result to be a usable index.
int inventory::steppedIndex(int current, int count, bool forward) {
    const int next = current + (forward ? 1 : -1);
    if (next < 0) return count - 1;
    if (next >= count) return 0;
    return next;
}

std::string inventory::joinListLines(const std::vector<std::string>& lines) {
    std::string text;
    // Only the text is cut short; wandYaSelect still steps through candidates beyond the last line
    // shown.
    for (size_t i = 0; i < lines.size() && i < kListedLines; ++i) {
        if (i != 0) text += "\n";
        text += lines[i];
    }
    return text;
}

void Hud::wandYaSelect(bool forward) {
    if (refused(*this)) return;
    clearList(*this);
    const std::vector<Item*> candidates = inventory::shotCandidates(*this);
    int current = -1;
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (!candidates[i]->isEquipped) continue;
        // One shot item is worn at a time: a second mark goes.
        if (current < 0) {
            // The first marked item in pouch order is the one the step starts from.
            current = static_cast<int>(i);
        } else {
            candidates[i]->isEquipped = false;
        }
    }
    if (candidates.empty()) {
        labelMake(LocalizedString("text_38"), 0);
        return;
    }
    // The old mark has to go before wearShot sets the new one. With a single candidate both are
    // the same item, and the reverse order would leave it unworn.
    if (current >= 0) candidates[static_cast<size_t>(current)]->isEquipped = false;
    Item* chosen = candidates[static_cast<size_t>(
        inventory::steppedIndex(current, static_cast<int>(candidates.size()), forward))];
    wearShot(*this, chosen);
    // Read before uiMode changes below, so the equip sound belongs to a call made from the free
    // state and the other sound to calls from other modes.
    soundEffect(uiMode == UiMode::Free ? "se_equip_1.wav" : "se_select_1.wav");
    labelMake(textf("text_17", nameItem(chosen)), static_cast<int>(MessageKind::ClearAndShow));
    uiMode = UiMode::WandArrowSelector;
    menuState = MenuState::WandArrowSelector;
    std::vector<std::string> lines;
    // Built after the change, so the E already stands beside the newly worn item.
    for (Item* item : candidates) lines.push_back(wornMark(*item) + nameItem(item));
    showList(*this, lines);
}

void Hud::pierceSelect() {
    if (refused(*this)) return;
    dialogTopic = 0;
    auxValue = 0;
    clearList(*this);
    std::vector<int> indices;
    // Only accessories lying directly in the pouch count. The indices are places in the whole
    // pouch.
    for (size_t i = 0; i < pouch.size(); ++i) {
        if (pouch.at(i)->itemCategory == ItemCategory::Accessory) indices.push_back(static_cast<int>(i));
    }
    if (indices.empty()) {
        subCursor = 0;
        soundEffect("se_failed.wav");
        labelMake(LocalizedString("text_364"), 0);
        return;
    }
    // With three accessories the cursor goes 0, 1, 2 and back to 0. A cursor left too high by a
    // list that has since shrunk, or one below -1, also starts again at 0.
    subCursor = subCursor + 1 >= static_cast<int>(indices.size()) || subCursor < -1 ? 0 : subCursor + 1;
    Item* chosen = pouch.at(static_cast<size_t>(indices[static_cast<size_t>(subCursor)]));
    itemListPage = 1;
    // The row holds the place in the whole pouch and is not split into pages: an accessory at
    // index 13 is stored as page 1, row 13.
    itemListRow = indices[static_cast<size_t>(subCursor)];
    soundEffect("se_select_1.wav");
    std::string abilities;
    // The second bound keeps the slot within the fixed number of slots even if the item's own
    // count is larger.
    for (int slot = 0; slot < chosen->abilitySlotCount && slot < Item::kAbilitySlotCount; ++slot) {
        abilities += nameAbility(slot, chosen);
    }
    const std::string name = nameItem(chosen);
    const std::string ask = chosen->isEquipped ? textf("text_366", abilities, name) : textf("text_365", abilities, name);
    labelMake(ask, static_cast<int>(MessageKind::Sticky));
    uiMode = UiMode::AccessorySelector;
    openSentaku();
    std::vector<std::string> lines;
    for (size_t k = 0; k < indices.size(); ++k) {
        Item* item = pouch.at(static_cast<size_t>(indices[k]));
        lines.push_back(std::string(static_cast<int>(k) == subCursor ? "→" : "\u3000") + wornMark(*item) + nameItem(item));
    }
    showList(*this, lines);
}

// The panes beside the pouch list (the power change of a weapon or shield,
// the ability slots of equipment, the contents of a pot) and the large
// description window with its ability cursor.

#include "inventory/item_description.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "catalogue/Item.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "inventory/description_tables.h"
#include "inventory/pouch_window.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

// Shared by two kinds of parent: the side panes use it for their labels, the description window
// for its stats and rank lines. Clearing a pane by this tag therefore leaves the window alone.
constexpr int kPaneLabelTag = 1;
constexpr int kAbilityLineTag = 2;
constexpr int kAbilityTextTag = 3;
constexpr int kDescZ = 11;
constexpr int kPaneFontSize = 28;
constexpr int kSlotFontSize = 26;
constexpr int kMainFontSize = 32;
constexpr float kTightSpacing = -1.6f;
constexpr int kPreviewRowPitch = 32;
constexpr int kPreviewFontSize = 24;
// Children with these tags are taken off the pot preview before a redraw and when it closes. A row
// part added under another tag would stay behind.
constexpr int kPreviewTags[] = {101, 98, 150, 96, 80, 81, 82, 83, 84, 85, 86, 87};
// Pad positions that stay visible while the description is open; hideOtherButtons hides the rest
// of 2 to 15.
constexpr int kDescButtons[] = {4, 8, 11};
constexpr int kKindHerb = 1224;
constexpr const char* kUnknownSlot = "[？]";
constexpr const char* kEmptySlot = "[ ]";

bool isWeaponOrShield(const Item& item) {
    return item.itemCategory == ItemCategory::Weapon || item.itemCategory == ItemCategory::Shield;
}
// The stored count is clamped before it drives a loop over slots, so a negative or oversized value
// cannot lead past the slots an item has.
int usableSlots(const Item& item) { return std::clamp(item.abilitySlotCount, 0, Item::kAbilitySlotCount); }

// Loops because several children may share a tag, as the two labels of the power pane do, and one
// call to removeChildByTag does not cover them. A null window is accepted, which lets removeLc
// pass its panes unchecked.
void removeTagged(engine::Node* window, int tag) {
    if (!window) return;
    while (window->getChildByTag(tag)) window->removeChildByTag(tag);
}

engine::Label* addLabel(Hud& hud, engine::Node* parent, const std::string& text, int size, engine::Vec2 anchor,
                        engine::Vec2 at, int tag) {
    engine::Label* label = inventory::windowLabel(hud, text, size);
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    parent->addChild(label, 1, tag);
    return label;
}

// ---------------------------------------------------------------- the panes

void showPowerPane(Hud& hud, Item& item) {
    engine::ColorLayer* pane = hud.itemPowerPane;
    if (!pane) return;
    const Item* worn = hud.getEquip(item.itemCategory == ItemCategory::Weapon ? 0 : 1);
    // With nothing worn the change is counted from 0, so an identified item of power 8 and plus 1
    // reads as 0 → 9.
    const int wornPower = worn ? worn->itemPower + worn->plusValue : 0;
    const float x = pane->getContentSize().width / 2;
    const float middle = pane->getContentSize().height / 2;
    const std::string caption = LocalizedString(item.itemCategory == ItemCategory::Weapon ? inventory::kWeaponPowerKey
                                                                                       : inventory::kShieldPowerKey);
    addLabel(hud, pane, caption, kPaneFontSize, {0.5f, 0.5f}, {x, middle + 22}, kPaneLabelTag);
    addLabel(hud, pane, inventory::powerChangeText(wornPower, item), kPaneFontSize, {0.5f, 0.5f}, {x, middle - 22},
             kPaneLabelTag);
    pane->setVisible(true);
}

// Adds its label without clearing the pane, as showPowerPane does too. Mode 0 of removeLc has to
// run before mode 1, or new labels land on top of the old ones.
void showAbilityPane(Hud& hud, Item& item) {
    engine::ColorLayer* pane = hud.itemAbilityPane;
    if (!pane) return;
    // Every slot's line follows a line break, the first one too.
    std::string text;
    for (int slot = 0; slot < usableSlots(item); ++slot) text = stringf("%s\n%s", text, hud.nameAbility(slot, &item));
    // Anchored by its top left corner 23 above the pane, which makes up for the empty first line
    // of the text.
    engine::Label* label = addLabel(hud, pane, text, kSlotFontSize, {0, 1}, {5, pane->getContentSize().height + 23},
                                    kPaneLabelTag);
    label->setLineSpacing(kTightSpacing);
    pane->setVisible(true);
}

void showEquipmentPanes(Hud& hud, Item* item) {
    if (!item) return;
    if (hud.itemListPage == 4 && !hud.boxMode) {
        // Equipment looked at inside another pot than the storage pot shows nothing.
        const Item* pot = hud.potRet();
        if (!pot || pot->itemId != ItemId::StoragePot) return;
    }
    // A weapon or shield fills both panes, an accessory just the ability pane, and other
    // categories neither.
    if (isWeaponOrShield(*item)) showPowerPane(hud, *item);
    if (isWeaponOrShield(*item) || item->itemCategory == ItemCategory::Accessory) showAbilityPane(hud, *item);
}

void showPotPreview(Hud& hud, Item* pot) {
    engine::ColorLayer* preview = hud.potPreviewWindow;
    if (!preview || !pot) return;
    for (int tag : kPreviewTags) removeTagged(preview, tag);
    // The height follows quantity while the rows follow potContents. A quantity of 3 gives 32 * 3
    // + 14 = 110, and the rows then land at y 103, 71 and 39.
    const float height = static_cast<float>(kPreviewRowPitch * pot->quantity + 14);
    preview->changeWidthAndHeight(preview->getContentSize().width, height);
    hud.textBoxWaku(preview);
    float y = height + 25;
    for (Item* content : pot->potContents) {
        y -= kPreviewRowPitch;
        Item* shown = inventory::showsMadeUpItems(*pot) ? inventory::madeUpPotItem(hud) : content;
        hud.cellMake(shown, preview, y, 1, kPreviewFontSize);
    }
    preview->setVisible(pot->quantity != 0);
}

// ---------------------------------------------------------------- the window

std::string curseNote(const Item& item) {
    const char* key = inventory::curseNoteKey(item.curseState);
    return key ? LocalizedString(key) : std::string();
}

std::string bodyText(const Item& item) {
    // Tested before the identification state, so a kind herb with its first slot filled gets this
    // text even while unidentified.
    if (item.itemId == kKindHerb && item.abilitySlots[0] != 0) return LocalizedString("text_328");
    // Weapons and shields show their own description in any state, because their names do not hide
    // the kind; just the plus value is unknown.
    if (item.identifyState != IdentifyState::Unidentified || isWeaponOrShield(item)) {
        return LocalizedString(stringf("desc_%d", item.itemId));
    }
    return LocalizedString("text_15");
}

// The plus value is added in once the item is Known. With power 12 and plus 3 that reads [15];
// before that it reads [12?], so the question mark marks a base power and gives nothing away.
// Accessories have no power part.
std::string statsText(const Item& item) {
    if (item.itemCategory == ItemCategory::Accessory) return stringf("%s[%d]", LocalizedString("word_127"), item.abilitySlotCount);
    if (item.identifyState == IdentifyState::Known) {
        return stringf("%s[%d] %s[%d]", LocalizedString("word_126"), item.itemPower + item.plusValue,
                       LocalizedString("word_127"), item.abilitySlotCount);
    }
    return stringf("%s[%d?] %s[%d]", LocalizedString("word_126"), item.itemPower, LocalizedString("word_127"),
                   item.abilitySlotCount);
}

// Which extra parts the description window gets. With abilities set, the ability line and the text
// of the chosen ability take the place of the item's body text.
struct View {
    bool stats = false;
    bool abilities = false;
};

View viewOf(const Item& item) {
    // Without slots even a weapon gets the plain description. With slots but an empty first one,
    // it gets the stats line and still keeps its body text.
    if (item.abilitySlotCount == 0) return {};
    if (isWeaponOrShield(item)) return {true, item.abilitySlots[0] != 0};
    if (item.itemCategory == ItemCategory::Accessory) return {true, true};
    return {};
}

void hideOtherButtons(const Hud& hud) {
    if (!hud.padPanel) return;
    for (int position = 2; position <= 15; ++position) {
        engine::Node* button = hud.padPanel->getChildByTag(position);
        const bool kept = std::find(std::begin(kDescButtons), std::end(kDescButtons), position) != std::end(kDescButtons);
        if (button && !kept) button->setVisible(false);
    }
}

// The ability line, centred and shrunk to fit, with its cursor.
void addAbilityLine(Hud& hud, engine::ColorLayer& window, Item& item) {
    std::string text;
    for (int slot = 0; slot < usableSlots(item); ++slot) text = stringf("%s%s", text, hud.nameAbility(slot, &item));
    const float width = window.getContentSize().width;
    const float height = window.getContentSize().height;
    engine::Label* line = addLabel(hud, &window, text, kSlotFontSize, {0, 0}, {0, 0}, kAbilityLineTag);
    const float room = inventory::kAbilityLineShare * width;
    const float lineWidth = line->getContentSize().width;
    if (lineWidth > room) line->setScale(room / lineWidth);
    // The line is anchored at its left edge, so half of its drawn width is taken off the centre.
    // The scale must be set before this, and the cursor placed after it.
    line->setPosition(width / 2 - lineWidth * line->getScale() / 2, height - 130);
    hud.descCursorSprite = hud.spSelectMake();
    hud.descCursorSprite->setRotation(-90);
    hud.descCursorSprite->setPosition(line->getPosition() + engine::Vec2(5, -22));
    window.addChild(hud.descCursorSprite, 1);
}

}  // namespace

// ------------------------------------------------------------------ rules

std::string inventory::powerChangeText(int wornPower, const Item& item) {
    // An equipped item shows what taking it off would do, so wornPower is ignored: power 10 with
    // plus 2 reads 12 → 0.
    if (item.isEquipped) return stringf("%d → 0", item.itemPower + item.plusValue);
    // The plus value is left out and a question mark added, so the pane does not betray it before
    // the item is identified.
    if (item.identifyState != IdentifyState::Known) return stringf("%d → %d?", wornPower, item.itemPower);
    return stringf("%d → %d", wornPower, item.itemPower + item.plusValue);
}

engine::Color3B inventory::rankColour(int rank) {
    for (const RankColour& row : kRankColours) {
        if (row.rank == rank) return row.colour;
    }
    return engine::Color3B::WHITE;
}

const char* inventory::curseNoteKey(int curseState) {
    for (const CurseNote& note : kCurseNotes) {
        if (note.curseState == curseState) return note.key;
    }
    return nullptr;
}

// Walks the closing brackets one by one. For "[A][B]" and n = 2, the first pass ends at index 2
// and moves start to 3; the second gives the prefix "[A][B]" and the piece "[B". An n below 1
// returns both parts empty, and too few slots return the whole line as prefix.
inventory::LinePiece inventory::abilityPiece(const std::string& line, int n) {
    LinePiece cut;
    size_t start = 0;
    for (int k = 1; k <= n; ++k) {
        // A byte search is enough: in UTF-8 the byte of "]" does not occur inside a longer
        // character.
        const size_t end = line.find(']', start);
        if (end == std::string::npos) {
            cut.prefix = line;
            cut.piece.clear();
            return cut;
        }
        cut.prefix = line.substr(0, end + 1);
        cut.piece = line.substr(start, end - start);
        start = end + 1;
    }
    return cut;
}

// ------------------------------------------------------------------ members

void Hud::removeLc(int mode, Item* item) {
    // Even modes close and odd modes open: 0 and 1 for the equipment panes, 2 and 3 for the pot
    // preview. Mode 3 clears its old rows itself, mode 1 does not.
    switch (mode) {
        case 0:
            for (engine::ColorLayer* pane : {itemPowerPane, itemAbilityPane}) {
                removeTagged(pane, kPaneLabelTag);
                if (pane) pane->setVisible(false);
            }
            break;
        case 1: showEquipmentPanes(*this, item); break;
        case 2:
            for (int tag : kPreviewTags) removeTagged(potPreviewWindow, tag);
            if (potPreviewWindow) potPreviewWindow->setVisible(false);
            break;
        case 3: showPotPreview(*this, item); break;
        default: break;
    }
}

std::string Hud::nameAbility(int slot, Item* item) {
    if (!item) return kEmptySlot;
    // Checked before the ability is looked up, so an unidentified accessory shows the same mark
    // for filled and empty slots. Weapons and shields name theirs in any state.
    if (item->itemCategory == ItemCategory::Accessory && item->identifyState == IdentifyState::Unidentified) {
        return kUnknownSlot;
    }
    const int id = gouseiRetAbility(slot, item);
    return id == 0 ? std::string(kEmptySlot) : LocalizedString(stringf("abi_%d", id));
}

void Hud::pouchDescription(bool withSound) {
    Item* item = itemRet();
    if (itemWindowLayer) itemWindowLayer->setVisible(false);
    // The slot number counts from 1 once descSelect has run, so starting at 0 makes its first
    // forward step land on slot 1.
    dialogValue = 0;
    if (withSound) soundEffect("se_cell.wav");
    if (subCursorSprite) {
        engine::ActionManager::getInstance().pauseTarget(subCursorSprite);
        changeSprite("select_2.png", subCursorSprite);
    }
    hideOtherButtons(*this);
    if (infoWindow) infoWindow->removeFromParent();
    // The old cursor was a child of the window just removed, so the pointer is cleared before
    // anything can use it. addAbilityLine sets a new one if there is a line to point at.
    descCursorSprite = nullptr;
    infoWindow = engine::ColorLayer::create(windowColor, inventory::kDescWidth, inventory::kDescHeight);
    infoWindow->setPosition(10, 540);
    addChild(infoWindow, kDescZ);
    textBoxWaku(infoWindow);
    // An empty row still opens the framed window, just without text.
    if (!item) return;
    const float width = infoWindow->getContentSize().width;
    const float height = infoWindow->getContentSize().height;
    const View view = viewOf(*item);
    std::string text;
    if (view.abilities) {
        addAbilityLine(*this, *infoWindow, *item);
        text = stringf("- %s - %s", nameItem(item), curseNote(*item));
    } else {
        text = stringf("- %s - %s\n%s", nameItem(item), curseNote(*item), bodyText(*item));
    }
    engine::Label* main = addLabel(*this, infoWindow, text, kMainFontSize, {0, 1}, {24, height - 30}, 0);
    main->setLineSpacing(4);
    if (view.stats) {
        addLabel(*this, infoWindow, statsText(*item), kSlotFontSize, {0, 1}, {15, 53}, kPaneLabelTag)
            ->setLineSpacing(kTightSpacing);
        // Has to follow addAbilityLine, whose line and cursor it looks up. For a weapon without
        // abilities there is no line, and the call returns before drawing.
        descSelect(4, false);
    }
    // Rank is held back from an unidentified item, since it would narrow down what the item is.
    if (item->identifyState != IdentifyState::Unidentified) {
        engine::Label* rank = addLabel(*this, infoWindow, stringf("%s[%d]", LocalizedString("word_197"), item->itemRank),
                                       kSlotFontSize, {1, 1}, {width - 10, 53}, kPaneLabelTag);
        rank->setColor(inventory::rankColour(item->itemRank));
    }
}

void Hud::descSelect(int direction, bool withSound) {
    if (withSound) soundEffect("se_cell.wav");
    Item* item = itemRet();
    const int slots = item ? item->abilitySlotCount : 0;
    // Direction 4 steps forward, other values step back, and the result is held between 1 and the
    // slot count. With 3 slots, forward from 3 stays at 3 and back from 1 stays at 1; with none
    // the value is 1.
    dialogValue = std::max(std::min(dialogValue + (direction == 4 ? 1 : -1), slots), 1);
    auto* line = infoWindow ? infoWindow->getChildByTag<engine::Label>(kAbilityLineTag) : nullptr;
    if (!line || !item) return;
    const inventory::LinePiece cut = inventory::abilityPiece(line->getString(), dialogValue);
    // dialogValue counts slots from 1, while the lookup counts from 0.
    int id = gouseiRetAbility(dialogValue - 1, item);
    if (id == 0) {
        // The cursor stays on the last filled slot.
        if (direction == 4) dialogValue -= 1;
        return;
    }
    // This label is not added to the window; it measures how far the line runs up to the end of
    // the chosen slot. Its font size must match the line's, and the line's scale is applied
    // afterwards.
    engine::Label* measure = inventory::windowLabel(*this, cut.prefix, kSlotFontSize);
    const float scale = line->getScale();
    const float measured = measure->getContentSize().width * scale;
    // Steps back from the slot's right end by 5 per byte as an estimate of half its width. A
    // measured width of 120 and a piece of 6 bytes at scale 1 put the cursor 90 from the line's
    // left edge.
    const float step = 5.0f * static_cast<float>(cut.piece.size()) * scale;
    if (descCursorSprite) {
        descCursorSprite->setPosition(line->getPosition() + engine::Vec2(measured - step, -5));
        changeSprite("select_1.png", descCursorSprite);
    }
    removeTagged(infoWindow, kAbilityTextTag);
    // Set to 0 after the empty-slot test, so the cursor still moves along an unidentified
    // accessory while the text shown is that of abid_0, not the real ability.
    if (item->identifyState == IdentifyState::Unidentified && !isWeaponOrShield(*item)) id = 0;
    addLabel(*this, infoWindow, LocalizedString(stringf("abid_%d", id)), kMainFontSize, {0, 1},
             {31, infoWindow->getContentSize().height - 170}, kAbilityTextTag);
}

// One row of an item list: the item's name cut to the row, its colour, marks,
// price tag and group picture, and on the first row the list cursor.

#include <algorithm>

#include "catalogue/Item.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "inventory/pouch_window.h"
#include "inventory/window_rules.h"
#include "text/TextFormat.h"
#include "text/Utf8.h"

namespace {

// Builds the nodes of one list row and hangs them on the list window. cellMake makes the label
// first, then the price tag, the marks and the group picture, and on row 0 the cursor. Price and
// marks are placed from the row's own position, while picture and cursor follow the label, so the
// cursor has to come after the picture has shifted it. A row label has its own tag, kRowTag plus
// the row; the other tagged nodes share one tag per kind across rows.
constexpr const char* kFont = "PixelMplus12-Regular.ttf";
constexpr int kSelectionMarkSize = 24;
constexpr engine::Color3B kSelectionMarkColour{255, 130, 230};
constexpr engine::Color4B kPriceBoxColour{0, 255, 100, 255};
constexpr int kCursedAndShownCurse = 3;

engine::Label* itemLabel(const std::string& text, int fontSize, bool shadow) {
    engine::Label* label = engine::Label::createWithTTF(text, kFont, static_cast<float>(fontSize));
    label->enableOutline(engine::Color4B(0, 0, 0, 0), 2);
    if (shadow) label->enableShadow(engine::Color4B(0, 0, 0, 255), engine::Size(2, -2), 0);
    return label;
}

// The longest run of whole characters from the start that fits; widths only
// grow as characters are added, so the cut is found in a few layouts even for
// a damaged, very long label.
void fitText(engine::Label& label, const std::string& text, float limit) {
    // A text that fits is kept whole after this single layout.
    label.setString(text);
    if (label.getContentSize().width <= limit) return;
    // The first `fits` characters are taken to fit and the first `tooLong` are known not to, and
    // the loop closes the gap between them. With 20 characters and room for 7 it tries 10, 5, 7
    // and 8, and ends at 7.
    size_t fits = 0;
    size_t tooLong = utf8Length(text);
    while (tooLong - fits > 1) {
        const size_t middle = fits + (tooLong - fits) / 2;
        label.setString(utf8Prefix(text, middle));
        if (label.getContentSize().width <= limit) {
            fits = middle;
        } else {
            tooLong = middle;
        }
    }
    // The last prefix tried may have been too long, so the one found is set again; when not even
    // one character fits, the label ends up empty.
    label.setString(utf8Prefix(text, fits));
}

// `at` is the label position before the group picture shifts it, so the marks keep their column
// whether pictures are shown or not.
void addMarks(Hud& hud, Item& item, engine::ColorLayer& window, engine::Vec2 at, int fontSize) {
    if (item.isEquipped) {
        engine::Sprite* worn = engine::Sprite::createWithSpriteFrameName("equip_1.png");
        worn->setPosition(at + engine::Vec2(-12, -14));
        window.addChild(worn, 1, inventory::kMarkTag);
    }
    if (item.curseState >= RevealState::Shown) {
        const char* frame = item.curseState == kCursedAndShownCurse ? "equip_3.png" : "equip_2.png";
        engine::Sprite* curse = engine::Sprite::createWithSpriteFrameName(frame);
        // The offset follows the font: size 24 puts the curse mark 19 below the row's top edge.
        curse->setPosition(at + engine::Vec2(-12, static_cast<float>(5 - fontSize)));
        window.addChild(curse, 1, inventory::kMarkTag);
    }
    // A negative index means the item is not among the picked ones and gets no selection mark.
    const long picked = hud.itemOverride.getIndex(&item);
    if (picked < 0) return;
    std::string text = stringf("%d", picked);
    // The shop list is tested first, so there even the first pick shows ◆. Elsewhere index 0 shows
    // ※ and the later picks show their index, so the third shows 2.
    if (hud.menuState == MenuState::ShopItemList) {
        text = "◆";
    } else if (picked == 0) {
        text = "※";
    }
    engine::Label* mark = itemLabel(text, kSelectionMarkSize, hud.setShadow != 0);
    mark->setColor(kSelectionMarkColour);
    mark->setPosition(at + engine::Vec2(-46, -18));
    window.addChild(mark, 0, inventory::kSelectionMarkTag);
}

// The category picture left of the name, which moves right to make room.
void addGroupSprite(const Item& item, engine::ColorLayer& window, engine::Label& label, int fontSize) {
    engine::Sprite* group = engine::Sprite::createWithSpriteFrameName(Item::groupFrameName(item.itemCategory));
    group->setAliased(true);
    const bool listRow = fontSize == inventory::kListFontSize;
    // The label moves first because the picture is placed from its new position: in a list row the
    // label goes 30 right and the picture ends 13 right of the old label position.
    label.setPositionX(label.getPositionX() + (listRow ? 30.0f : 15.0f));
    group->setScale(listRow ? 1.7f : 1.25f);
    group->setPosition(label.getPosition() + (listRow ? engine::Vec2(-17, -20) : engine::Vec2(-14, -15)));
    // Valuables other than gold keep an invisible picture, so their names still line up with the
    // other rows.
    if (item.itemCategory == ItemCategory::Valuable && item.itemId != ItemId::Gold) group->setScale(0.0f);
    window.addChild(group, 0, inventory::kGroupSpriteTag);
}

}  // namespace

void inventory::fitRowText(const Hud& hud, engine::Label& label, const std::string& text, int fontSize) {
    fitText(label, text, rowTextLimit(fontSize, hud.isCellGroupSprite != 0));
}

engine::Label* inventory::windowLabel(const Hud& hud, const std::string& text, int fontSize) {
    return itemLabel(text, fontSize, hud.setShadow != 0);
}

// The label starts empty because fitRowText sets the text itself while measuring it.
engine::Label* Hud::labelCell(const std::string& text, int fontSize) {
    engine::Label* label = itemLabel("", fontSize, setShadow != 0);
    inventory::fitRowText(*this, *label, text, fontSize);
    return label;
}

void Hud::cellMake(Item* item, engine::ColorLayer* window, float y, int row, int fontSize) {
    if (!item || !window) return;
    engine::Label* label = labelCell(nameItem(item), fontSize);
    // Anchored at its top left corner, so `y` is the top edge of the row.
    label->setAnchorPoint(engine::Vec2(0, 1));
    const engine::Vec2 at(inventory::rowLabelX(fontSize), y);
    label->setPosition(at);
    window->addChild(label, 1, inventory::kRowTag + row);
    label->setColor(inventory::rowColour(*item));
    if (item->isShopGoods) labelMakeShopPrice(item, window, fontSize, y);
    addMarks(*this, *item, *window, at, fontSize);
    if (isCellGroupSprite != 0) addGroupSprite(*item, *window, *label, fontSize);
    if (row != 0) return;
    // Only row 0 makes a cursor; its place is read from the label after any shift for the group
    // picture.
    cursorSprite = spSelectMake();
    cursorSprite->setPosition(label->getPosition() + listCursorOffset);
    window->addChild(cursorSprite, 1);
}

void Hud::labelMakeShopPrice(Item* item, engine::ColorLayer* window, int fontSize, float y) {
    if (!item || !window) return;
    engine::Label* tag = itemLabel(stringf("%d", shopItemPrice(item, false, false)), fontSize - 4, false);
    tag->setColor(engine::Color3B::BLACK);
    tag->setAnchorPoint(engine::Vec2(1, 0));
    // The tag's bottom right corner: with font size 24 and y 100 it lies at height 72, 5 in from
    // the window's right edge.
    const engine::Vec2 corner(window->getContentSize().width - 5, y - 4 - static_cast<float>(fontSize));
    tag->setPosition(corner);
    window->addChild(tag, 11, inventory::kPriceTag);
    const engine::Size size = tag->getContentSize();
    auto* box = engine::ColorLayer::create(kPriceBoxColour, size.width, size.height);
    box->setPosition(corner - engine::Vec2(size.width, 0));
    // Order 10 keeps the box behind the price text at 11; its size is the measured size of that
    // text.
    window->addChild(box, 10, inventory::kPriceTag);
}

// The name-entry keyboard: a key grid drawn from a tiled map of three layers
// of key faces, a cursor the pad moves over it, and the name box above it.
// The typed name lives only in the name label until the keyboard closes and
// stores it as the label of the item's kind.

#include <cmath>
#include <string>

#include "catalogue/Item.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "inventory/textentry/entry_window.h"
#include "inventory/textentry/key_tables.h"
#include "inventory/textentry/text_entry_rules.h"
#include "text/LocalizedString.h"
#include "text/Utf8.h"

namespace {

using textentry::KeyCell;
using textentry::nameOf;

constexpr const char* kKeyboardMap = "map_keyboard.tmx";
constexpr float kWindowWidth = 620;
constexpr float kWindowHeight = 370;
constexpr engine::Vec2 kWindowAt{10, 550};
constexpr float kBoxWidth = 310;
constexpr float kBoxHeight = 70;
constexpr engine::Vec2 kBoxAt{165, 400};
constexpr float kNameX = 10;
constexpr float kNameSize = 36;
constexpr float kMapScale = 1.5f;
constexpr int kMapZ = 20;
constexpr float kCursorFrameSeconds = 0.3f;
constexpr float kTintBackSeconds = 0.2f;
constexpr engine::Color3B kGreen{0, 255, 0};
constexpr engine::Color3B kRed{255, 0, 0};
constexpr engine::Color3B kBlue{0, 0, 255};

constexpr int kMapViewButton = 13;
constexpr int kSortButton = 15;

// A null layer counts as hidden, so code that asks which layer is showing works even when the map
// or one of its layers failed to load.
bool shown(const engine::Node* node) { return node && node->isVisible(); }

// The cursor cell is kept in floats; truncation drops the fraction toward zero, so (3.9, 2.0) is
// column 3, row 2.
KeyCell cellOf(const TilePos& p) {
    return {static_cast<int>(std::trunc(p.x)), static_cast<int>(std::trunc(p.y))};
}

bool shotSlotKeyboard(int uiMode) {
    return uiMode == UiMode::KeyboardShotSlot || uiMode == UiMode::FlickKeyboardShotSlot;
}

// The flick mode of the shot slot satisfies both this test and shotSlotKeyboard, so the two are
// independent questions and not alternatives.
bool flickKeyboard(int uiMode) {
    return uiMode == UiMode::FlickKeyboard || uiMode == UiMode::FlickKeyboardShotSlot;
}

bool keyboardMode(int uiMode) {
    return textentry::isPickerMode(uiMode) || uiMode == UiMode::NameKeyboard || shotSlotKeyboard(uiMode) ||
           flickKeyboard(uiMode);
}

// The cursor is a child of the map, so its position is in the map's own unscaled pixels, which is
// what tilecoordMapKey returns. Without a map there is no cursor and the call does nothing.
void placeCursor(Hud& hud) {
    if (!hud.keyboardCursor) return;
    const engine::Vec2 cell(hud.keyCursorCell.x, hud.keyCursorCell.y);
    hud.keyboardCursor->setPosition(hud.tilecoordMapKey(true, cell));
}

void tintCursor(Hud& hud, const engine::Color3B& colour) {
    if (hud.keyboardCursor) hud.keyboardCursor->setColor(colour);
}

// An empty name stores nothing, so a player who deletes all the text and closes keeps the label
// the kind had before. The name is read from the label on screen, so this has to run before the
// entry window is removed.
void storeName(Hud& hud, const Item* item, bool redraw) {
    const std::string name = nameOf(hud);
    if (name.empty() || !item) return;
    const int index = textentry::labelIndexOf(hud, item->itemId);
    if (index < 0) return;
    hud.identifyLabels[static_cast<size_t>(index)] = name;
    if (redraw) hud.pouchRePage(false);
}

// The tiled map of key faces with only its first layer showing, and the key
// cursor on (0, 0). A missing map leaves a keyboard that types nothing.
void makeKeyMap(Hud& hud) {
    engine::TileMap* map = engine::TileMap::create(kKeyboardMap);
    if (!map) {
        engine::logWarn("keyboard", std::string("no ") + kKeyboardMap + ": the keyboard has no keys");
        return;
    }
    hud.keyboardMap = map;
    hud.keyboardHiraLayer = map->getLayer("hiraLayer");
    hud.keyboardKanaLayer = map->getLayer("kanaLayer");
    hud.keyboardAlphabetLayer = map->getLayer("alphabetLayer");
    // Visibility doubles as the typing state: keyboardString types from the layer that is showing.
    // One layer is therefore left visible here, the hiragana one when kana are offered and the
    // alphabet otherwise.
    if (hud.keyboardKanaLayer) hud.keyboardKanaLayer->setVisible(false);
    if (textentry::kanaLayersOffered()) {
        if (hud.keyboardAlphabetLayer) hud.keyboardAlphabetLayer->setVisible(false);
    } else {
        if (hud.keyboardHiraLayer) hud.keyboardHiraLayer->setVisible(false);
        // With the alphabet alone there is no other layer to switch to, so the button goes;
        // keyboardClose shows it again.
        textentry::showPadButton(hud, kSortButton, false);
    }
    map->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    map->setScale(kMapScale);
    // The window's size centres the map, so hud.keyboardWindow must be set before makeKeyMap is
    // called.
    const engine::Size size = hud.keyboardWindow->getContentSize();
    map->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    hud.keyboardWindow->addChild(map, kMapZ);

    engine::Sprite* cursor = engine::Sprite::createWithSpriteFrameName("keyboard_select_1.png");
    hud.animeSprite(cursor, {"keyboard_select_1.png", "keyboard_select_2.png"}, kCursorFrameSeconds, -1);
    // Hanging the cursor on the map and not on the window gives it the map's scale and keeps it on
    // its key wherever the map stands.
    map->addChild(cursor);
    hud.keyboardCursor = cursor;
}

// The keyboard's window, key map, cursor and name box, starting with `name`.
void openKeyGrid(Hud& hud, const std::string& name) {
    textentry::setCaption(hud.padCaption10, LocalizedString("word_45"));
    textentry::setCaption(hud.padCaption15, LocalizedString("word_44"));
    textentry::setCaption(hud.padCaption13, textentry::kZeroKey);
    textentry::showPadButton(hud, kMapViewButton, true);

    // The order from here on matters: the window carries the box and the map, makeKeyMap creates
    // the cursor, and placeCursor then needs both the cursor and the map's tile size.
    engine::ColorLayer* window = textentry::openEntryWindow(hud, kWindowWidth, kWindowHeight, kWindowAt);
    auto* box = engine::ColorLayer::create(hud.windowColor, kBoxWidth, kBoxHeight);
    box->setPosition(kBoxAt);
    window->addChild(box);
    hud.textBoxWaku(box);
    hud.keyboardLabelWindow = box;

    makeKeyMap(hud);
    hud.keyCursorCell = TilePos();
    placeCursor(hud);

    // The label starts empty and gets its text from setName at the end, once keyboardTextLabel
    // points to it.
    engine::Label* label = textentry::entryLabel(hud, "", kNameSize);
    // Anchored at the middle of its left edge, the text starts at x 10 and grows to the right,
    // centred on y 35 of the 70 high box.
    label->setAnchorPoint(engine::Vec2(0, 0.5f));
    label->setPosition(engine::Vec2(kNameX, kBoxHeight / 2));
    box->addChild(label);
    hud.keyboardTextLabel = label;
    // A label read from the save may hold broken bytes or be too wide for the box.
    textentry::setName(hud, utf8Clean(name));
}

// The key grid in `gridMode`, or the flick keypad over it in `flickMode`
// while the setting asks for it, starting from the label at `index`.
void startTyping(Hud& hud, int index, int gridMode, int flickMode) {
    // `index` is used unchecked, so it must be a valid label index; both callers turn away a
    // negative one first. The grid is always built, even for the flick keypad, because the name
    // box and the key map belong to it.
    hud.uiMode = gridMode;
    hud.menuState = MenuState::Keyboard;
    openKeyGrid(hud, hud.identifyLabels[static_cast<size_t>(index)]);
    // Zero leaves the grid as the way to type. For any other value the mode and menu state set
    // above are replaced before the keypad goes up.
    if (hud.setKeyFrick == 0) return;
    hud.uiMode = flickMode;
    hud.menuState = MenuState::FlickKeyboard66;
    textentry::putKeypadUp(hud);
}

}  // namespace

// Does nothing without an item or while an entry window is already open, so a repeated press
// cannot stack a second window or overwrite the saved return state.
void Hud::keyboardOpen() {
    Item* item = itemRet();
    if (!item || keyboardWindow) return;
    const bool picker = textentry::getsPicker(*item);
    const int index = picker ? -1 : textentry::labelIndexOf(*this, item->itemId);
    // A kind without a record in the table has no label to show or replace.
    if (!picker && index < 0) {
        soundEffect("se_failed.wav");
        return;
    }
    // Both values are saved before startTyping overwrites them; keyboardClose puts them back.
    keyboardReturnMenu = menuState;
    keyboardReturnMode = uiMode;
    // The item windows are hidden after the refusals above, so a failed attempt leaves the screen
    // as it was.
    textentry::showItemWindows(*this, false);
    if (picker) {
        textentry::openListPicker(*this, *item);
        return;
    }
    startTyping(*this, index, UiMode::NameKeyboard, UiMode::FlickKeyboard);
}

// The shot slot's way in takes unidentified items alone. It saves no return menu or mode, because
// keyboardCloseSC does not restore them.
void Hud::keyboardOpenSC() {
    Item* item = retWandYa(nullptr, true);
    if (!item || item->identifyState != IdentifyState::Unidentified || keyboardWindow) return;
    const int index = textentry::labelIndexOf(*this, item->itemId);
    if (index < 0) {
        soundEffect("se_failed.wav");
        return;
    }
    textentry::showItemWindows(*this, false);
    startTyping(*this, index, UiMode::KeyboardShotSlot, UiMode::FlickKeyboardShotSlot);
}

// Closing runs in a fixed order. The name or the picker's choice is stored while the window still
// exists, the keypad comes down while uiMode still tells that it was up, and the earlier menu and
// mode return after that. In any mode that is not a keyboard or picker the call is ignored.
void Hud::keyboardClose() {
    if (!keyboardMode(uiMode)) return;
    if (textentry::isPickerMode(uiMode)) {
        textentry::storePickerChoice(*this);
    } else {
        storeName(*this, itemRet(), true);
    }
    if (flickKeyboard(uiMode)) {
        subCursor = 0;
        textentry::takeKeypadDown(*this);
    }
    textentry::removeEntryWindow(*this);
    soundEffect("se_item_close.wav");
    menuState = keyboardReturnMenu;
    uiMode = keyboardReturnMode;
    textentry::showItemWindows(*this, true);
    // Undoes the hiding in makeKeyMap, and is harmless when the button was never hidden.
    textentry::showPadButton(*this, kSortButton, true);
    textentry::setCaption(padCaption10, LocalizedString("word_2"));
    textentry::setCaption(padCaption12, LocalizedString("word_9"));
    textentry::setCaption(padCaption13, LocalizedString("word_5"));
    textentry::showPadButton(*this, kMapViewButton, false);
    textentry::setCaption(padCaption15, LocalizedString("word_11"), kGreen);
}

// The caller finishes the closing: the map again and the pouch closed.
void Hud::keyboardCloseSC() {
    // No redraw is asked for, since the pouch is about to close. As in keyboardClose, the name is
    // stored before the window that holds it goes.
    storeName(*this, retWandYa(nullptr, false), false);
    textentry::removeEntryWindow(*this);
    textentry::setCaption(padCaption13, LocalizedString("word_5"));
    subCursor = -1;
    if (uiMode == UiMode::FlickKeyboardShotSlot) textentry::takeKeypadDown(*this);
}

// Even codes are the moves and click; odd ones are silent, and moveKeyCell leaves the cell where
// it is.
void Hud::keyboardKeyMove(int code) {
    if (code % 2 == 0) soundEffect("se_item_cell.wav");
    KeyCell cell = cellOf(keyCursorCell);
    // A cell off the grid starts again from (0, 0), because moveKeyCell expects to begin on the
    // grid.
    if (!textentry::onGrid(cell)) cell = KeyCell{};
    // The gap column is skipped unless the alphabet layer is showing, so the cursor can stand on
    // that column for letters but not for kana.
    cell = textentry::moveKeyCell(cell, code, !shown(keyboardAlphabetLayer));
    keyCursorCell = TilePos(static_cast<float>(cell.column), static_cast<float>(cell.row));
    placeCursor(*this);
}

// Key 11 deletes, 13 types the zero key's text and 10 types the key under the cursor. Another key
// changes no text, but the label, tint and caption are still refreshed.
void Hud::keyboardInput(int key) {
    std::string name = nameOf(*this);
    if (key == 11) {
        soundEffect("se_failed.wav");
        tintCursor(*this, kRed);
        // Deleting from an empty name closes the keyboard. The return has to follow at once,
        // because the window and its label are gone by then.
        if (name.empty()) {
            if (shotSlotKeyboard(uiMode)) {
                keyboardCloseSC();
            } else {
                keyboardClose();
            }
            return;
        }
        name = utf8DropLast(name);
    } else if (key == 13) {
        tintCursor(*this, engine::Color3B::BLACK);
        soundEffect("se_cell.wav");
        name += textentry::kZeroKey;
    } else if (key == 10) {
        std::string typed;
        bool markKey = false;
        // The grid cursor's tint and its mark keys apply only while the flick setting is off; with
        // it on, key 10 goes straight to typing the current cell.
        if (setKeyFrick == 0) {
            tintCursor(*this, kBlue);
            const KeyCell cell = cellOf(keyCursorCell);
            markKey = !shown(keyboardAlphabetLayer) && textentry::isMarkKey(cell);
            // The column tells the two mark keys apart: true asks for the dakuten, false for the
            // handakuten.
            if (markKey) typed = keyboardDaku(cell.column == textentry::kDakutenColumn, false, false);
        }
        if (!markKey) soundEffect("se_cell.wav");
        // An ordinary key leaves `typed` empty and takes the cell's face here. So does a mark that
        // changed nothing, which then gives whatever its own key types.
        if (typed.empty()) typed = keyboardString();
        // A mark has just taken the last character off the name.
        name = nameOf(*this) + typed;
    }
    textentry::setName(*this, name);
    // Fades the red, black or blue set above back to white, the sprite's untinted colour.
    if (keyboardCursor) keyboardCursor->runAction(engine::TintTo::create(kTintBackSeconds, 255, 255, 255));
    placeCursor(*this);
    // The caption depends on the name as the label now holds it, so it is read again after
    // setName.
    textentry::setCaption(padCaption12, LocalizedString(nameOf(*this).empty() ? "word_9" : "word_46"));
}

// The visible layer picks the table. With no map all three layers are null, and the result is the
// empty string.
std::string Hud::keyboardString() {
    const KeyCell cell = cellOf(keyCursorCell);
    if (shown(keyboardHiraLayer)) return std::string(textentry::keyFace(textentry::KeyLayer::Hiragana, cell));
    if (shown(keyboardKanaLayer)) return std::string(textentry::keyFace(textentry::KeyLayer::Katakana, cell));
    if (shown(keyboardAlphabetLayer)) return std::string(textentry::keyFace(textentry::KeyLayer::Alphabet, cell));
    return {};
}

// Cells count rows from the top while map pixels count up from the bottom, so y is flipped both
// ways. With 8 rows of 40 by 40 tiles, cell (2, 1) has its centre at x = 2 * 40 + 20 = 100 and y =
// (8 - 1) * 40 - 20 = 260. Back again, 100 / 40 truncates to 2 and (320 - 260) / 40 = 1.5 to 1.
engine::Vec2 Hud::tilecoordMapKey(bool toPixel, const engine::Vec2& p) {
    if (!keyboardMap) return {};
    const int rows = static_cast<int>(keyboardMap->getMapSize().height);
    const int tw = static_cast<int>(keyboardMap->getTileSize().width);
    const int th = static_cast<int>(keyboardMap->getTileSize().height);
    // A map without a tile size would make the pixel-to-cell branch divide by zero.
    if (tw <= 0 || th <= 0) return {};
    if (toPixel) {
        return {p.x * static_cast<float>(tw) + static_cast<float>(tw / 2),
                (static_cast<float>(rows) - p.y) * static_cast<float>(th) - static_cast<float>(th / 2)};
    }
    return {std::trunc(p.x / static_cast<float>(tw)),
            std::trunc((static_cast<float>(rows * th) - p.y) / static_cast<float>(th))};
}

void Hud::keyboardTouchReset() {
    if (flickKeyboard(uiMode)) subCursor = 0;
    flickStartPoint = engine::Vec2();
}

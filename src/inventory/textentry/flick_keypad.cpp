// The flick keypad: the pad's buttons 1 to 10 as the keys of a phone's kana
// keypad. Every flick becomes a cell of the key grid, which stays on screen
// and types it, so the grid cursor shows the key typed.

#include <optional>
#include <string>

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "inventory/textentry/entry_window.h"
#include "inventory/textentry/flick_tables.h"
#include "inventory/textentry/text_entry_rules.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

using textentry::KeyCell;

// putKeypadUp hangs each key's caption under its button with this tag, and captionOf finds it
// again by the tag, so no separate handles are kept.
constexpr int kCaptionTag = 1;
constexpr int kCaptionZ = 1;
constexpr float kCaptionSize = 30;
constexpr int kRestButton = 14;
// The corner buttons of kPadGrid. BlankKeys makes buttons 1 to 9 visible, and takeKeypadDown hides
// these four again.
constexpr int kDiagonals[] = {1, 3, 5, 7};

enum Layout { BlankKeys = 0, KanaPage = 1, CaptionsDown = 2, DigitPage = 3 };

engine::Label* captionOf(const Hud& hud, int button) {
    engine::Node* node = textentry::padButton(hud, button);
    return node ? node->getChildByTag<engine::Label>(kCaptionTag) : nullptr;
}

void setKeyCaption(const Hud& hud, int button, const std::string& text) {
    if (engine::Label* caption = captionOf(hud, button)) caption->setString(text);
}

// The cell has to be in keyCursorCell before keyboardInput runs, since the call passes no cell of
// its own.
void typeCell(Hud& hud, KeyCell cell) {
    hud.keyCursorCell = TilePos(static_cast<float>(cell.column), static_cast<float>(cell.row));
    hud.keyboardInput(10);
}

}  // namespace

// BlankKeys and CaptionsDown only change the buttons. The two pages also play a sound and set
// menuState, which keybordFrickInput later reads to tell digits from kana. Captions that don't
// exist yet are skipped silently, so they must be created before a page is chosen.
void Hud::keybordFrickBtnSet(int layout) {
    for (int button = 1; button <= textentry::kFlickCaptionKeys; ++button) {
        switch (layout) {
            case BlankKeys:
                if (auto* key = dynamic_cast<engine::Sprite*>(textentry::padButton(*this, button))) {
                    key->setVisible(true);
                    changeSprite("control_20_1.png", key);
                }
                break;
            case KanaPage: setKeyCaption(*this, button, textentry::kKanaCaptions[button - 1]); break;
            case CaptionsDown:
                if (engine::Label* caption = captionOf(*this, button)) caption->removeFromParentAndCleanup(true);
                break;
            case DigitPage: setKeyCaption(*this, button, stringf("%d", textentry::kDigitCaptions[button - 1])); break;
            default: break;
        }
    }
    if (layout == KanaPage) {
        soundEffect("se_item_cell.wav");
        menuState = MenuState::FlickKeyboard66;
        textentry::setCaption(padCaption10, textentry::kKanaPageConfirm);
        textentry::setCaption(padCaption13, textentry::kKanaPageMarks);
        textentry::setCaption(padCaption14, textentry::kKanaPageSmall);
        textentry::setCaption(padCaption15, textentry::kKanaPageDigits);
        // No key counts as pressed on a fresh kana page.
        subCursor = 0;
    } else if (layout == DigitPage) {
        soundEffect("se_item_cell.wav");
        menuState = MenuState::FlickKeyboard67;
        // Buttons 10 and 14 have no use among the digits, so their captions are emptied; 13
        // becomes the zero key.
        textentry::setCaption(padCaption10, "");
        textentry::setCaption(padCaption14, "");
        textentry::setCaption(padCaption13, textentry::kZeroKey);
        textentry::setCaption(padCaption15, LocalizedString("word_43"));
    }
}

// subCursor holds the pressed key and flickStartPoint where the touch began. On the kana page, key
// 2 slid 30 to the left gives direction 1, so the cell is column 1, row 1: き on the hiragana
// layer. A flick without a cell types nothing.
void Hud::keybordFrickInput(int, const engine::Vec2& releasePoint) {
    if (menuState == MenuState::FlickKeyboard67) {
        const KeyCell cell = textentry::digitCell(subCursor).value_or(KeyCell{});
        keyCursorCell = TilePos(static_cast<float>(cell.column), static_cast<float>(cell.row));
        // Digit cells all lie in row 7, so row 0 means the press was no digit key. Button 4 gives
        // column 6, row 7, which types ６.
        if (cell.row != 0) keyboardInput(10);
    } else {
        const int direction = textentry::flickDirection(flickStartPoint, releasePoint);
        if (const std::optional<KeyCell> cell = textentry::flickCell(subCursor, direction)) typeCell(*this, *cell);
    }
    // Cleared whether or not something was typed, so the next touch can't inherit this key or
    // starting point.
    subCursor = 0;
    flickStartPoint = engine::Vec2();
}

namespace textentry {

// The order matters: blank the keys, create the captions, then choose the kana page, which fills
// them and switches menuState.
void putKeypadUp(Hud& hud) {
    hud.keybordFrickBtnSet(BlankKeys);
    for (int button = 1; button <= kFlickCaptionKeys; ++button) {
        engine::Node* key = padButton(hud, button);
        // A caption left from an earlier call is kept, so calling this twice doesn't stack two
        // labels on one key.
        if (!key || key->getChildByTag(kCaptionTag)) continue;
        engine::Label* caption = engine::Label::createWithTTF("", kEntryFont, kCaptionSize);
        caption->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        const engine::Size size = key->getContentSize();
        caption->setPosition(engine::Vec2(size.width / 2, size.height / 2));
        key->addChild(caption, kCaptionZ, kCaptionTag);
    }
    showPadButton(hud, kRestButton, true);
    hud.keybordFrickBtnSet(KanaPage);
}

// The pad's own pictures come back at its next redraw, once the mode has left the keypad.
void takeKeypadDown(Hud& hud) {
    // Removing the captions lets the next putKeypadUp create them afresh. menuState is not touched
    // here; leaving the keypad's mode is up to the caller.
    hud.keybordFrickBtnSet(CaptionsDown);
    for (int button : kDiagonals) showPadButton(hud, button, false);
    setCaption(hud.padCaption14, LocalizedString("word_6"));
    showPadButton(hud, kRestButton, false);
}

}  // namespace textentry

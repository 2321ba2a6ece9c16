// The voicing marks and the small-kana toggle: they change the last
// character of the name instead of typing one of their own.

#include <string>

#include "engine/Label.h"
#include "hud/Hud.h"
#include "inventory/textentry/entry_window.h"
#include "inventory/textentry/text_entry_rules.h"
#include "text/Utf8.h"

namespace {

// On the digit page both mark keys type the zero.
constexpr textentry::KeyCell kZeroCell{10, 7};

}  // namespace

std::string Hud::keyboardDaku(bool dakuten, bool applyNow, bool small) {
    if (menuState == MenuState::FlickKeyboard67) {
        keyCursorCell = TilePos(static_cast<float>(kZeroCell.column), static_cast<float>(kZeroCell.row));
        keyboardInput(10);
        return {};
    }
    engine::Label* label = keyboardTextLabel;
    const std::string name = label ? label->getString() : std::string();
    std::string result;
    if (!name.empty()) {
        result = keyboardRetDaku(std::string(utf8Last(name)), dakuten, small);
        if (!result.empty()) {
            label->setString(utf8DropLast(name));
            soundEffect("se_select_1.wav");
        }
    }
    if (applyNow) {
        if (label && !result.empty()) textentry::setName(*this, label->getString() + result);
        result.clear();
    }
    return result;
}

std::string Hud::keyboardRetDaku(const std::string& character, bool dakuten, bool small) {
    if (small) return textentry::smallToggled(character);
    return textentry::markedKana(character, dakuten, setKeyFrick != 0);
}

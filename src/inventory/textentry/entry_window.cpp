/*
 * Manages the one window that the keyboard and the list pickers share, through handles kept on the
 * Hud. openEntryWindow stores the new window in keyboardWindow, and removeEntryWindow removes it
 * and clears the handles together. The typed name has no copy here: it lives in keyboardTextLabel,
 * where nameOf reads it and setName writes it. The pad and caption helpers do nothing when their
 * node is missing, so they can be called before the pad is built.
 */
#include "inventory/textentry/entry_window.h"

#include <cmath>

#include "catalogue/Item.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "inventory/textentry/text_entry_rules.h"
#include "text/LocalizedString.h"

namespace textentry {

namespace {

// The name box is 310 wide and the name starts 10 in.
constexpr float kNameWidthLimit = 295;

}  // namespace

engine::Node* padButton(const Hud& hud, int button) {
    return hud.padPanel ? hud.padPanel->getChildByTag(button) : nullptr;
}

void showPadButton(const Hud& hud, int button, bool shown) {
    if (engine::Node* node = padButton(hud, button)) node->setVisible(shown);
}

bool padButtonShown(const Hud& hud, int button) {
    const engine::Node* node = padButton(hud, button);
    return node && node->isVisible();
}

void setCaption(engine::Label* caption, const std::string& text, const engine::Color3B& colour) {
    if (!caption) return;
    caption->setString(text);
    caption->setColor(colour);
}

engine::Label* entryLabel(const Hud& hud, const std::string& text, float size) {
    engine::Label* label = engine::Label::createWithTTF(text, kEntryFont, size);
    label->enableOutline(engine::Color4B(0, 0, 0, 0), 2);
    if (hud.setShadow != 0) label->enableShadow(engine::Color4B(0, 0, 0, 255), engine::Size(2, -2), 0);
    return label;
}

// Close an open entry window first: keyboardWindow is simply overwritten, and the old window would
// stay on the Hud with no handle to remove it by.
engine::ColorLayer* openEntryWindow(Hud& hud, float width, float height, engine::Vec2 at) {
    auto* window = engine::ColorLayer::create(hud.windowColor, width, height);
    window->setPosition(at);
    hud.addChild(window, kEntryWindowZ);
    hud.textBoxWaku(window);
    hud.keyboardWindow = window;
    return window;
}

void removeEntryWindow(Hud& hud) {
    if (hud.keyboardWindow) hud.keyboardWindow->removeFromParentAndCleanup(true);
    // These handles point into the window just removed, so none may outlive it.
    hud.keyboardWindow = nullptr;
    hud.keyboardLabelWindow = nullptr;
    hud.keyboardTextLabel = nullptr;
    hud.keyboardMap = nullptr;
    hud.keyboardHiraLayer = nullptr;
    hud.keyboardKanaLayer = nullptr;
    hud.keyboardAlphabetLayer = nullptr;
    hud.keyboardCursor = nullptr;
    hud.keyCursorCell = TilePos();
    hud.flickStartPoint = engine::Vec2();
}

void showItemWindows(Hud& hud, bool shown) {
    if (hud.subWindowLayer) hud.subWindowLayer->setVisible(shown);
}

std::string nameOf(const Hud& hud) { return hud.keyboardTextLabel ? hud.keyboardTextLabel->getString() : ""; }

void setName(Hud& hud, const std::string& name) {
    engine::Label* label = hud.keyboardTextLabel;
    if (!label) return;
    const std::string fitted = fitToWidth(name, kNameWidthLimit, [label](const std::string& text) {
        label->setString(text);
        return label->getContentSize().width;
    });
    // Measuring wrote each tried text into the label itself, so the fitted name has to be set once
    // more at the end.
    label->setString(fitted);
}

// Table and labels run in parallel. The first record of the kind decides: found at index 5 with
// only 5 labels, it gives -1 and the search stops.
int labelIndexOf(Hud& hud, int itemId) {
    for (size_t i = 0; i < hud.identifyTable.size(); ++i) {
        const Record4& r = hud.identifyTable[i];
        if (!std::isfinite(r.x) || std::trunc(r.x) != static_cast<float>(itemId)) continue;
        return i < hud.identifyLabels.size() ? static_cast<int>(i) : -1;
    }
    return -1;
}

bool kanaLayersOffered() { return LocalizedString("en") == "jp"; }

}  // namespace textentry

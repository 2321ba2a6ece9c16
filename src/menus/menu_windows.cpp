/*
 * Builds and takes down the layer, windows and labels that the menu screens share, and sets the
 * pad to match. A screen starts with a new back layer, hangs its framed windows on it and fills
 * them with labels. The Hud holds the one current layer and the handles into it, so opening a
 * screen replaces the one before, and removal clears the handles along with the nodes.
 */
#include "menus/menu_windows.h"

#include <algorithm>

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/PadButton.h"
#include "text/LocalizedString.h"

namespace menus {

namespace {

// Climbs the parents from the node; the root itself counts as inside.
bool inside(const engine::Node* node, const engine::Node* root) {
    for (const engine::Node* n = node; n; n = n->getParent()) {
        if (n == root) return true;
    }
    return false;
}

// A handle whose node goes with the layer must not outlive it.
template <class T>
void forgetUnder(T*& handle, const engine::Node* root) {
    if (handle && inside(handle, root)) handle = nullptr;
}

void setCaption(engine::Label* caption, const char* key) {
    // A null key leaves the caption as it stands, so a screen can skip a button.
    if (caption && key) caption->setString(LocalizedString(key));
}

}  // namespace

engine::Label* menuLabel(const Hud& hud, const std::string& text, float size) {
    engine::Label* label = engine::Label::createWithTTF(text, kMenuFont, size);
    label->enableOutline(engine::Color4B(0, 0, 0, 0), 2);
    if (hud.setShadow != 0) label->enableShadow(engine::Color4B(0, 0, 0, 255), engine::Size(2, -2), 0);
    return label;
}

engine::Label* placeLabel(engine::Node* parent, engine::Label* label, int tag, const engine::Vec2& anchor,
                          const engine::Vec2& at) {
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    parent->addChild(label, 1, tag);
    return label;
}

void removeBackLayer(Hud& hud) {
    engine::ColorLayer* layer = hud.menuBackLayer;
    if (!layer) return;
    // The handles are cleared while the parent links can still be followed. One that points to a
    // node outside this layer is kept.
    forgetUnder(hud.menuWindow, layer);
    forgetUnder(hud.cursorSprite, layer);
    forgetUnder(hud.subCursorSprite, layer);
    forgetUnder(hud.valueCursorSprite, layer);
    forgetUnder(hud.sampleMap, layer);
    hud.menuBackLayer = nullptr;
    layer->removeFromParentAndCleanup(true);
}

engine::ColorLayer* newBackLayer(Hud& hud, int z) {
    removeBackLayer(hud);
    hud.menuBackLayer = engine::ColorLayer::create(engine::Color4B(0, 0, 0, 0));
    hud.addChild(hud.menuBackLayer, z);
    return hud.menuBackLayer;
}

engine::ColorLayer* framedWindow(Hud& hud, const engine::Color4B& colour, float width, float height,
                                 bool anchored) {
    engine::ColorLayer* window = engine::ColorLayer::create(colour, width, height);
    // Needed by callers that place the window by an anchor point, as the main menu does with its
    // top left corner.
    if (anchored) window->setIgnoreAnchorPointForPosition(false);
    hud.textBoxWaku(window);
    return window;
}

// The box is found on the back layer and the label inside the box, so both can use tag 2.
constexpr int kPageBoxTag = 2;
constexpr int kPageLabelTag = 2;

// Needs an open back layer. The box is sized to this first text, and pageBoxText later changes the
// string without resizing it.
void addPageBox(Hud& hud, const std::string& text, const engine::Vec2& at) {
    engine::Label* label = menuLabel(hud, text, 32);
    const engine::Size size = label->getContentSize();
    engine::ColorLayer* box = framedWindow(hud, hud.windowColor, size.width + 40, size.height + 20);
    box->setPosition(at);
    placeLabel(box, label, kPageLabelTag, engine::Vec2(0.5f, 0.5f),
               engine::Vec2(box->getContentSize().width / 2, box->getContentSize().height / 2));
    hud.menuBackLayer->addChild(box, 1, kPageBoxTag);
}

engine::ColorLayer* pageBox(const Hud& hud) {
    // Null when no layer is open or it has no page box; pageBoxText then does nothing.
    return hud.menuBackLayer ? hud.menuBackLayer->getChildByTag<engine::ColorLayer>(kPageBoxTag) : nullptr;
}

void pageBoxText(const Hud& hud, const std::string& text) {
    engine::ColorLayer* box = pageBox(hud);
    if (auto* label = box ? box->getChildByTag<engine::Label>(kPageLabelTag) : nullptr) label->setString(text);
}

void padOnly(Hud& hud, std::initializer_list<int> shown) {
    for (int button = 1; button <= kPadButtonCount; ++button) {
        engine::Node* sprite = hud.padPanel ? hud.padPanel->getChildByTag(button) : nullptr;
        // Sets every button both ways, so each call replaces the previous selection and needs no
        // reset in between.
        if (sprite) sprite->setVisible(std::find(shown.begin(), shown.end(), button) != shown.end());
    }
    if (hud.weaponIcon) hud.weaponIcon->setVisible(false);
    if (hud.shotIcon) hud.shotIcon->setVisible(false);
    if (hud.shotCountLabel) hud.shotCountLabel->setVisible(false);
}

void padCaptions(Hud& hud, const char* confirm, const char* cancel, const char* third) {
    setCaption(hud.padCaption10, confirm);
    setCaption(hud.padCaption11, cancel);
    setCaption(hud.padCaption12, third);
}

void whiteThirdCaption(Hud& hud) {
    if (hud.padCaption12) hud.padCaption12->setColor(engine::Color3B::WHITE);
}

}  // namespace menus

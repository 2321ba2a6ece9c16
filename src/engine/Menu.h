#pragma once
// Menus of tappable items. An item fires its callback when a touch that began
// on it is released on it (it shows as selected while the touch is on it).
// Hidden menus (a hidden ancestor included) and hidden or disabled items take
// no touches; a menu that takes a touch keeps it from the nodes behind. An
// item's hit box is its bounding box, edges included.

#include <functional>
#include <vector>

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

namespace engine {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref*)>;
    void setCallback(Callback cb) { callback_ = std::move(cb); }
    virtual void activate();
    virtual void selected() { setDrawn(selected_, true); }
    virtual void unselected() { setDrawn(selected_, false); }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool e) { setDrawn(enabled_, e); }
    bool isEnabled() const { return enabled_; }
    // The item's rectangle in its parent's space.
    Rect rect() const { return getBoundingBox(); }
    // Takes the size of what the item shows (a label whose text changed since);
    // the menu calls it before every hit test and drawing does too.
    virtual void syncContentSize() {}
    const char* typeName() const override { return "MenuItem"; }

protected:
    MenuItem();
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// An item showing a label; the label is the item's child and sets its size.
class MenuItemLabel : public MenuItem {
public:
    static MenuItemLabel* create(Label* label, Callback cb = nullptr);
    Label* getLabel() const { return label_; }
    void setLabel(Label* label);
    void syncContentSize() override;
    void visit(Renderer& renderer, const AffineTransform& parent, uint8_t inheritedOpacity) override;
    const char* typeName() const override { return "MenuItemLabel"; }
    std::string dumpText() const override { return label_ ? label_->getString() : std::string(); }

private:
    MenuItemLabel() = default;
    Label* label_ = nullptr;
};

// An item showing sprites: normal, selected (while pressed) and disabled.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected = nullptr, Node* disabled = nullptr,
                                  Callback cb = nullptr);
    void selected() override;
    void unselected() override;
    void setEnabled(bool e) override;
    void syncContentSize() override;
    Node* getNormalImage() const { return normal_; }
    const char* typeName() const override { return "MenuItemSprite"; }

private:
    MenuItemSprite() = default;
    void updateImages();
    Node* normal_ = nullptr;
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
};

class Menu : public Layer {
public:
    static Menu* create();
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    template <class... I>
    static Menu* create(I*... items) { return createWithArray(std::vector<MenuItem*>{items...}); }
    void addChild(Node* child, int localZOrder = 0, int tag = kInvalidTag) override;
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    void onEnter() override;
    const char* typeName() const override { return "Menu"; }

    // The front-most visible, enabled item under a design point, or nullptr.
    MenuItem* itemForTouch(const Vec2& worldPoint) const;

private:
    Menu();
    // The menu and every ancestor are visible.
    bool isShownInTree() const;
    bool touchBegan(const Vec2& p);
    void touchMoved(const Vec2& p);
    void touchEnded(const Vec2& p);
    void touchCancelled();
    bool enabled_ = true;
    RefPtr<MenuItem> selectedItem_;  // the item the current touch began on
    bool listening_ = false;
};

}  // namespace engine

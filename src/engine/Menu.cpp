/*
 * Turns touches into item callbacks and keeps an item's size and picture in step with what it
 * shows. On entering the scene a menu registers one swallowing listener, whose handlers lead to
 * the four touch methods. touchBegan picks an item and stores it in selectedItem_, touchMoved
 * shows it selected or not as the finger crosses its edge, and touchEnded clears it and tests the
 * hit again before calling activate. Those tests go through itemForTouch, which syncs an item's
 * size before reading its rectangle.
 */
#include "engine/Menu.h"

#include "engine/Touch.h"

namespace engine {

// ---------------------------------------------------------------- items

MenuItem::MenuItem() {
    // Scaling and rotation work around the anchor, so a centred one makes an item grow in place.
    anchorPoint_ = Vec2(0.5f, 0.5f);
    cascadeOpacity_ = true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may remove the item or replace its own callback.
    RefPtr<MenuItem> keep(this);
    // Replacing callback_ from inside the call would destroy the function while it runs, so a copy
    // is called.
    Callback cb = callback_;
    cb(this);
}

MenuItemLabel* MenuItemLabel::create(Label* label, Callback cb) {
    auto* item = new MenuItemLabel();
    item->init();
    item->setLabel(label);
    item->setCallback(std::move(cb));
    item->autorelease();
    return item;
}

void MenuItemLabel::setLabel(Label* label) {
    if (label == label_) return;
    if (label_) removeChild(label_, true);
    label_ = label;
    if (label_) {
        label_->setAnchorPoint(Vec2(0, 0));
        label_->setPosition(Vec2(0, 0));
        addChild(label_);
    }
    syncContentSize();
}

void MenuItemLabel::syncContentSize() {
    Size s = label_ ? label_->getContentSize() : Size();
    if (s != contentSize_) setContentSize(s);
}

// The size is synced first because the base visit builds the transform from it: the anchor offset
// is a share of contentSize_.
void MenuItemLabel::visit(Renderer& renderer, const AffineTransform& parent, uint8_t inheritedOpacity) {
    syncContentSize();
    MenuItem::visit(renderer, parent, inheritedOpacity);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback cb) {
    auto* item = new MenuItemSprite();
    item->init();
    item->normal_ = normal;
    item->selectedImage_ = selected;
    item->disabled_ = disabled;
    for (Node* image : {normal, selected, disabled}) {
        if (!image) continue;
        image->setAnchorPoint(Vec2(0, 0));
        image->setPosition(Vec2(0, 0));
        item->addChild(image);
    }
    item->setCallback(std::move(cb));
    item->syncContentSize();
    item->updateImages();
    item->autorelease();
    return item;
}

// The base call must come first, since updateImages reads the flag it sets.
void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImages();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImages();
}

void MenuItemSprite::setEnabled(bool e) {
    MenuItem::setEnabled(e);
    updateImages();
}

void MenuItemSprite::syncContentSize() {
    Size s = normal_ ? normal_->getContentSize() : Size();
    if (s != contentSize_) setContentSize(s);
}

void MenuItemSprite::updateImages() {
    // One picture at a time; a missing one falls back to the normal picture.
    Node* shown = normal_;
    // Disabled outranks selected: an item disabled while pressed shows disabled_, or normal_ if it
    // has none.
    if (!enabled_ && disabled_) {
        shown = disabled_;
    } else if (enabled_ && selected_ && selectedImage_) {
        shown = selectedImage_;
    }
    for (Node* image : {normal_, selectedImage_, disabled_})
        if (image) image->setVisible(image == shown);
}

// ---------------------------------------------------------------- menu

Menu::Menu() { cascadeOpacity_ = true; }

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    menu->init();
    for (MenuItem* item : items)
        if (item) menu->addChild(item);
    menu->autorelease();
    return menu;
}

void Menu::addChild(Node* child, int localZOrder, int tag) { Layer::addChild(child, localZOrder, tag); }

void Menu::onEnter() {
    Layer::onEnter();
    // onEnter runs again each time the menu returns to a scene, while its listener stays in
    // touchListeners_ through exit and clean-up; the flag prevents a second one.
    if (listening_) return;
    listening_ = true;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event*) { return touchBegan(t->getLocation()); };
    listener->onTouchMoved = [this](Touch* t, Event*) { touchMoved(t->getLocation()); };
    listener->onTouchEnded = [this](Touch* t, Event*) { touchEnded(t->getLocation()); };
    listener->onTouchCancelled = [this](Touch*, Event*) { touchCancelled(); };
    addTouchListener(listener);
}

bool Menu::isShownInTree() const {
    // Hiding an ancestor leaves this node's own flag set, so the whole parent chain is checked.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

MenuItem* Menu::itemForTouch(const Vec2& worldPoint) const {
    Vec2 local = convertToNodeSpace(worldPoint);
    const auto& children = getChildren();
    // Front-most first: the reverse of the drawing order.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        // A skipped child does not block: the search goes on to the ones behind it.
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        item->syncContentSize();
        if (item->rect().containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::touchBegan(const Vec2& p) {
    // One touch at a time: while an item is held, a second finger is refused.
    if (!enabled_ || selectedItem_ || !isShownInTree()) return false;
    MenuItem* item = itemForTouch(p);
    if (!item) return false;
    selectedItem_ = item;
    item->selected();
    return true;
}

void Menu::touchMoved(const Vec2& p) {
    if (!selectedItem_) return;
    bool inside = enabled_ && isShownInTree() && itemForTouch(p) == selectedItem_.get();
    if (inside != selectedItem_->isSelected()) {
        if (inside) {
            selectedItem_->selected();
        } else {
            selectedItem_->unselected();
        }
    }
}

void Menu::touchEnded(const Vec2& p) {
    // The callback may drop the last reference to this menu.
    RefPtr<Menu> keep(this);
    RefPtr<MenuItem> item = selectedItem_;
    // Cleared before activate, so the menu is already free for a new touch when the callback runs.
    selectedItem_ = nullptr;
    if (!item) return;
    item->unselected();
    // Whatever happened meanwhile (the menu hidden, the item disabled or moved
    // away) is judged at the release.
    if (enabled_ && isShownInTree() && item->getParent() == this && itemForTouch(p) == item.get())
        item->activate();
}

void Menu::touchCancelled() {
    RefPtr<MenuItem> item = selectedItem_;
    selectedItem_ = nullptr;
    if (item) item->unselected();
}

}  // namespace engine

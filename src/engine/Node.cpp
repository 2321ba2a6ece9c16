/*
 * Keeps the node tree, its coordinate maths and its drawing walk, and ties a node's life in the
 * scene to the scheduler, the action manager and the touch dispatcher. A parent holds one
 * reference to each child, taken in addChild and given back in detachChild or the destructor.
 * running_ spreads down through onEnter and onExit, which resume and pause the node's updates and
 * actions, while cleanup drops them. Changes to the child list set childrenDirty_ where order may
 * suffer, and sorting waits until getChildren or visit needs it.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Actions.h"
#include "engine/Renderer.h"
#include "engine/Scheduler.h"
#include "engine/Touch.h"

namespace engine {

namespace {
// Shared by all parents and raised before use, so a later insertion gets a higher number until the
// counter wraps.
unsigned gArrivalCounter = 0;
}

Node::Node() = default;

Node::~Node() {
    // A child may outlive this node through another reference, so its parent_ is cleared before
    // the release.
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    // A node dying with registrations left (never cleaned up) must not leave
    // dangling pointers behind.
    ActionManager::getInstance().removeAllActionsFromTarget(this);
    Scheduler::getInstance().unscheduleAllForTarget(this);
    removeTouchListeners();
}

Node* Node::create() {
    auto* n = new Node();
    n->init();
    n->autorelease();
    return n;
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    assert(child && child != this);
    if (!child) return;
    // This is the reference children_ holds. It must come before the old parent lets go, or a
    // child owned by that parent alone would be destroyed in the move.
    child->retain();
    if (child->parent_) child->removeFromParentAndCleanup(false);
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    // Without a tag argument the child keeps the tag it already has.
    if (tag != kInvalidTag) child->tag_ = tag;
    child->orderOfArrival_ = ++gArrivalCounter;
    children_.push_back(child);
    childrenDirty_ = true;
    markSceneChanged();
    // Entering comes last, so the child's onEnter finds its parent and its place in the list
    // already set.
    if (running_) child->onEnter();
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    addChild(child, localZOrder, kInvalidTag);
    child->setName(name);
}

// The child leaves and is cleaned up while still attached, and the release comes last because it
// may destroy it. Erasing keeps the others in order, so no new sort is needed. The index must be
// the child's own position in children_.
void Node::detachChild(Node* child, size_t index, bool cleanup) {
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    markSceneChanged();
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i] == child) {
            detachChild(child, i, cleanup);
            return;
        }
    }
}

// One child goes per call; others with the same tag stay.
void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

// Working from the back means erasing shifts no other child.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!children_.empty()) detachChild(children_.back(), children_.size() - 1, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_)
        if (child->name_ == name) return child;
    return nullptr;
}

void Node::sortChildrenIfNeeded() const {
    if (!childrenDirty_) return;
    // Sorting changes the order but not the membership, so const callers may trigger it. Children
    // with z 0, 0, -1 and arrivals 1, 2, 3 end up with arrivals 3, 1, 2.
    auto& kids = const_cast<std::vector<Node*>&>(children_);
    std::stable_sort(kids.begin(), kids.end(), [](const Node* a, const Node* b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenDirty_ = false;
}

const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return children_;
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) return;
    child->localZOrder_ = localZOrder;
    // A fresh number puts the child in front of its equals in z, even when its z stays the same.
    child->orderOfArrival_ = ++gArrivalCounter;
    childrenDirty_ = true;
    markSceneChanged();
}

void Node::setLocalZOrder(int z) {
    if (parent_) {
        parent_->reorderChild(this, z);
    } else {
        // Without a parent there is no list to sort, and a later addChild overwrites this value
        // with its own argument.
        setDrawn(localZOrder_, z);
    }
}

AffineTransform Node::getNodeToParentTransform() const {
    // Scale and rotate around the anchor, then place the anchor at the position.
    Vec2 anchorPx(anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height);
    // rotation_ is clockwise, while the matrix below turns counter-clockwise for positive angles,
    // hence the minus.
    float radians = -rotation_ * std::numbers::pi_v<float> / 180.0f;
    float cs = std::cos(radians);
    float sn = std::sin(radians);
    AffineTransform t;
    t.a = cs * scaleX_;
    t.b = sn * scaleX_;
    t.c = -sn * scaleY_;
    t.d = cs * scaleY_;
    Vec2 pos = position_;
    if (ignoreAnchorForPosition_) pos += anchorPx;
    // Chosen so that the anchor lands on pos. For a 100 x 50 node with anchor (0.5, 0.5), scale 2,
    // no rotation and position (200, 100), tx = 200 - 2 * 50 = 100 and ty = 100 - 2 * 25 = 50.
    t.tx = pos.x - (t.a * anchorPx.x + t.c * anchorPx.y);
    t.ty = pos.y - (t.b * anchorPx.x + t.d * anchorPx.y);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor multiplies from the left, so the node's own transform applies first and the
    // root's last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // On a node outside the scene the action starts paused, and onEnter resumes it.
    ActionManager::getInstance().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { ActionManager::getInstance().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { ActionManager::getInstance().removeAction(action); }
void Node::stopActionByTag(int tag) { ActionManager::getInstance().removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const {
    return ActionManager::getInstance().getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
    return ActionManager::getInstance().getNumberOfRunningActionsInTarget(this);
}

void Node::scheduleUpdate() { Scheduler::getInstance().scheduleUpdate(this, !running_); }
void Node::unscheduleUpdate() { Scheduler::getInstance().unscheduleUpdate(this); }
bool Node::isUpdateScheduled() const { return Scheduler::getInstance().isUpdateScheduled(this); }

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, kRepeatForever, 0.0f, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    Scheduler::getInstance().schedule(std::move(callback), this, interval, repeat, delay, !running_, key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    // Zero extra repeats leave the single call after the delay.
    schedule(std::move(callback), 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) { Scheduler::getInstance().unschedule(key, this); }
void Node::unscheduleAllCallbacks() { Scheduler::getInstance().unscheduleAllForTarget(this); }

void Node::addTouchListener(EventListenerTouchOneByOne* listener) {
    if (!listener) return;
    listener->setNode(this);
    touchListeners_.emplace_back(listener);
}

void Node::removeTouchListeners() {
    for (auto& l : touchListeners_) {
        // The dispatcher is told while the listener still knows its node; the link is then cleared
        // because others may still hold the listener.
        TouchDispatcher::getInstance().listenerRemoved(l.get());
        l->setNode(nullptr);
    }
    touchListeners_.clear();
}

void Node::onEnter() {
    // Set before the children are entered, so one added meanwhile is entered by addChild itself;
    // the running_ test below then keeps it from entering twice.
    running_ = true;
    Scheduler::getInstance().resumeTarget(this);
    ActionManager::getInstance().resumeTarget(this);
    // Copy: a child's onEnter may add or remove siblings.
    std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    for (auto& child : kids)
        if (child->parent_ == this && !child->running_) child->onEnter();
}

void Node::onExit() {
    running_ = false;
    Scheduler::getInstance().pauseTarget(this);
    ActionManager::getInstance().pauseTarget(this);
    std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    for (auto& child : kids)
        if (child->parent_ == this && child->running_) child->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    unscheduleUpdate();
    // The listeners stay in touchListeners_, so a node added to a scene again still has them.
    for (auto& l : touchListeners_) TouchDispatcher::getInstance().listenerRemoved(l.get());
    std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    for (auto& child : kids) child->cleanup();
}

void Node::visit(Renderer& renderer, const AffineTransform& parent, uint8_t inheritedOpacity) {
    if (!visible_) return;
    AffineTransform t = parent * getNodeToParentTransform();
    // Adding 127 rounds to nearest: 150 and 200 give 30127 / 255 = 118, where plain division would
    // give 117.
    uint8_t shown = static_cast<uint8_t>((opacity_ * inheritedOpacity + 127) / 255);
    // A node that does not cascade also stops what its ancestors passed down: its children start
    // again from 255.
    uint8_t passDown = cascadeOpacity_ ? shown : 255;
    sortChildrenIfNeeded();
    // Copy: drawing must survive a child list changed by nothing, but stay cheap.
    size_t i = 0;
    // The index carries on into the second loop, so the node's own drawing falls between negative
    // and other children.
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
        children_[i]->visit(renderer, t, passDown);
    draw(renderer, t, shown);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, t, passDown);
}

void Node::draw(Renderer&, const AffineTransform&, uint8_t) {}

// --- Scene, Layer, ColorLayer ---

Scene::Scene() {
    contentSize_ = Size(kDesignWidth, kDesignHeight);
    ignoreAnchorForPosition_ = true;
}

Scene* Scene::create() {
    auto* s = new Scene();
    s->init();
    s->autorelease();
    return s;
}

Layer::Layer() {
    contentSize_ = Size(kDesignWidth, kDesignHeight);
    ignoreAnchorForPosition_ = true;
}

Layer* Layer::create() {
    auto* l = new Layer();
    l->init();
    l->autorelease();
    return l;
}

// Alpha 0 means nothing is drawn until the opacity is raised.
ColorLayer* ColorLayer::create() { return create(Color4B(0, 0, 0, 0)); }

ColorLayer* ColorLayer::create(const Color4B& color) {
    return create(color, kDesignWidth, kDesignHeight);
}

ColorLayer* ColorLayer::create(const Color4B& color, float width, float height) {
    auto* l = new ColorLayer();
    l->initWithColor(color, width, height);
    l->autorelease();
    return l;
}

bool ColorLayer::initWithColor(const Color4B& color, float width, float height) {
    color_ = Color3B(color.r, color.g, color.b);
    // The alpha becomes the node's opacity, so setOpacity later replaces it.
    opacity_ = color.a;
    contentSize_ = Size(width, height);
    return init();
}

void ColorLayer::draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity) {
    if (opacity == 0 || contentSize_.width <= 0 || contentSize_.height <= 0) return;
    // The opacity passed in already includes opacity_, so it is not multiplied again here.
    renderer.fillRect(contentSize_, transform, Color4B(color_, opacity));
}

}  // namespace engine

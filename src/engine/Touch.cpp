/*
 * Turns finger events into callbacks on listeners attached to nodes of the running scene.
 * touchBegan walks the node tree, offers the touch to one listener after another and records those
 * that accept in claims_, keyed by finger id. Moves, ends and cancels are then looked up by that
 * id and go to the claiming listeners, with no new walk of the tree. Callbacks may remove nodes or
 * change claims_, so the loops run on copies and held references.
 */
#include "engine/Touch.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Node.h"

namespace engine {

Touch* Touch::create(int id, const Vec2& location) {
    auto* t = new Touch();
    t->id_ = id;
    // All three points start equal, so getDelta is zero until the first moveTo.
    t->location_ = t->previous_ = t->start_ = location;
    t->autorelease();
    return t;
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* l = new EventListenerTouchOneByOne();
    l->autorelease();
    return l;
}

TouchDispatcher& TouchDispatcher::getInstance() {
    static TouchDispatcher* dispatcher = new TouchDispatcher();
    return *dispatcher;
}

namespace {

bool effectivelyVisible(const Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// Listeners in drawing order (children of negative z, the node, the rest).
void collect(Node* node, std::vector<EventListenerTouchOneByOne*>& out) {
    const auto& kids = node->getChildren();
    size_t i = 0;
    // Relies on children sorted by ascending z: the loop stops at the first child that is not
    // negative and i carries on from there below. With z of -1, 0 and 2 the order is child -1,
    // this node's own listeners, then children 0 and 2.
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) collect(kids[i], out);
    for (const auto& l : node->getTouchListeners()) out.push_back(l.get());
    for (; i < kids.size(); ++i) collect(kids[i], out);
}

// The front-most node is asked first: reverse drawing order.
std::vector<EventListenerTouchOneByOne*> listenersInTouchOrder(Node* scene) {
    std::vector<EventListenerTouchOneByOne*> out;
    collect(scene, out);
    std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace

void TouchDispatcher::touchBegan(int id, const Vec2& p) {
    if (!enabled_) return;
    Scene* scene = Director::getInstance().getRunningScene();
    if (!scene) return;
    // A finger id still claimed (a lost release) starts over.
    if (findClaim(id)) endTouch(id, p, true);
    RefPtr<Touch> touch = Touch::create(id, p);
    Claim claim{id, touch, {}};
    std::vector<EventListenerTouchOneByOne*> order = listenersInTouchOrder(scene);
    // The vector order holds raw pointers; these references keep the listeners alive if a callback
    // removes a node whose turn is still to come.
    std::vector<RefPtr<EventListenerTouchOneByOne>> keep(order.begin(), order.end());
    Event event;
    for (auto* l : order) {
        // Tested again each round, because a callback may have disabled the dispatcher.
        if (!enabled_) break;
        Node* node = l->getNode();
        if (!node || !l->isEnabled() || !l->onTouchBegan || !node->isRunning() || !effectivelyVisible(node))
            continue;
        if (l->onTouchBegan(touch.get(), &event)) {
            // A listener whose node went away inside its own callback claims nothing.
            if (l->getNode() && l->getNode()->isRunning()) claim.listeners.emplace_back(l);
            if (l->isSwallowTouches()) break;
        }
    }
    // A touch nobody claimed is not stored, so its later moves and its end find no claim and
    // return at once.
    if (!claim.listeners.empty()) claims_.push_back(std::move(claim));
}

TouchDispatcher::Claim* TouchDispatcher::findClaim(int id) {
    for (auto& c : claims_)
        if (c.id == id) return &c;
    return nullptr;
}

void TouchDispatcher::touchMoved(int id, const Vec2& p) {
    Claim* c = findClaim(id);
    if (!c) return;
    c->touch->moveTo(p);
    // c points into claims_, which a callback may change, so the loop uses these copies and looks
    // the claim up again for each listener.
    RefPtr<Touch> touch = c->touch;
    std::vector<RefPtr<EventListenerTouchOneByOne>> listeners = c->listeners;
    Event event;
    for (const auto& l : listeners) {
        Claim* still = findClaim(id);
        if (!still || std::find(still->listeners.begin(), still->listeners.end(), l) == still->listeners.end())
            continue;
        if (!l->getNode() || !l->onTouchMoved || !l->isEnabled()) continue;
        // A copy: the callback may remove the node that owns this function.
        auto moved = l->onTouchMoved;
        moved(touch.get(), &event);
    }
}

void TouchDispatcher::endTouch(int id, const Vec2& p, bool cancelled) {
    auto it = std::find_if(claims_.begin(), claims_.end(), [id](const Claim& c) { return c.id == id; });
    if (it == claims_.end()) return;
    Claim claim = std::move(*it);
    // Taken out before the callbacks run, so one that begins or ends touches cannot disturb this
    // loop or have the same end delivered twice.
    claims_.erase(it);
    claim.touch->moveTo(p);
    Event event;
    for (const auto& l : claim.listeners) {
        // A copy: the callback may remove the node that owns this function.
        auto fn = cancelled ? l->onTouchCancelled : l->onTouchEnded;
        if (fn && l->getNode()) fn(claim.touch.get(), &event);
    }
}

void TouchDispatcher::touchEnded(int id, const Vec2& p) { endTouch(id, p, false); }
void TouchDispatcher::touchCancelled(int id, const Vec2& p) { endTouch(id, p, true); }

void TouchDispatcher::listenerRemoved(EventListenerTouchOneByOne* listener) {
    for (auto& c : claims_)
        std::erase_if(c.listeners, [listener](const auto& p) { return p.get() == listener; });
    // A claim left without listeners goes too; further events for that finger are ignored.
    claims_.erase(std::remove_if(claims_.begin(), claims_.end(), [](const Claim& c) { return c.listeners.empty(); }),
                  claims_.end());
}

void TouchDispatcher::reset() {
    // Claims are dropped silently: onTouchCancelled is not called.
    claims_.clear();
    enabled_ = true;
}

}  // namespace engine

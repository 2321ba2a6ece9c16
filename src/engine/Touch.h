#pragma once
// One-by-one touch listeners. Points are in design coordinates (640 x 1136,
// origin bottom left). The first finger down has id 0.

#include <functional>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Node;

class Touch : public Ref {
public:
    static Touch* create(int id, const Vec2& location);
    int getId() const { return id_; }
    const Vec2& getLocation() const { return location_; }
    const Vec2& getPreviousLocation() const { return previous_; }
    const Vec2& getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    void moveTo(const Vec2& p) { previous_ = location_; location_ = p; }

private:
    Touch() = default;
    int id_ = 0;
    Vec2 location_;
    Vec2 previous_;
    Vec2 start_;
};

class Event {};

class EventListenerTouchOneByOne : public Ref {
public:
    static EventListenerTouchOneByOne* create();
    // Returning true claims the touch: its moves and its end come to this listener.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    // A claimed touch is not offered to the listeners behind.
    void setSwallowTouches(bool s) { swallow_ = s; }
    bool isSwallowTouches() const { return swallow_; }
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    Node* getNode() const { return node_; }
    void setNode(Node* n) { node_ = n; }

private:
    EventListenerTouchOneByOne() = default;
    bool swallow_ = false;
    bool enabled_ = true;
    Node* node_ = nullptr;  // not retained: the node owns its listeners
};

// Delivers touches to the listeners of the running scene, front-most first.
class TouchDispatcher {
public:
    static TouchDispatcher& getInstance();
    void touchBegan(int id, const Vec2& p);
    void touchMoved(int id, const Vec2& p);
    void touchEnded(int id, const Vec2& p);
    void touchCancelled(int id, const Vec2& p);
    // Forgets claimed touches of listeners that went away.
    void listenerRemoved(EventListenerTouchOneByOne* listener);
    // Nothing is delivered while disabled (scene transitions).
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    void reset();

private:
    struct Claim {
        int id;
        RefPtr<Touch> touch;
        // Held, so a callback that removes a node cannot free a listener still in use.
        std::vector<RefPtr<EventListenerTouchOneByOne>> listeners;
    };
    std::vector<Claim> claims_;
    bool enabled_ = true;
    Claim* findClaim(int id);
    void endTouch(int id, const Vec2& p, bool cancelled);
};

}  // namespace engine

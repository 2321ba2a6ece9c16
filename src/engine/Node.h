#pragma once
// The scene graph. Children are kept ordered by local z, then by insertion;
// drawing visits children of negative z, the node itself, then the rest.
//
// A node is "running" while it is inside the running scene (or a scene that is
// entering). Updates and actions of a node that is not running are paused, not
// lost; `cleanup()` (removal with clean-up, or the end of a scene) drops them.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Touch.h"
#include "engine/Types.h"

namespace engine {

class Action;
class Renderer;

// The revision of everything a frame is drawn from: node attributes and the
// tree, sprite frames, label text and style, tiles, clipping, menu item states
// and scene changes each bump it. A still screen leaves it alone, so the
// window can skip drawing a frame it would draw the same as the last one.
namespace detail {
inline unsigned long long sceneRevision = 0;
}
inline unsigned long long sceneRevision() { return detail::sceneRevision; }
inline void markSceneChanged() { ++detail::sceneRevision; }
// Sets `field` to `value`, bumping the revision only when it changes.
template <class T, class U>
inline void setDrawn(T& field, const U& value) {
    if (field == value) return;
    field = value;
    markSceneChanged();
}

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    virtual bool init() { return true; }
    ~Node() override;

    // --- tree ---
    // A child that already has a parent is first taken from it (without clean-up),
    // so singletons can be moved from one scene to the next.
    virtual void addChild(Node* child, int localZOrder = 0, int tag = kInvalidTag);
    void addChild(Node* child, int localZOrder, const std::string& name);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    template <class T>
    T* getChildByTag(int tag) const { return dynamic_cast<T*>(getChildByTag(tag)); }
    // Children in drawing order (z, then insertion).
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    void reorderChild(Node* child, int localZOrder);

    // --- attributes ---
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    int getLocalZOrder() const { return localZOrder_; }
    void setLocalZOrder(int z);

    const Vec2& getPosition() const { return position_; }
    virtual void setPosition(const Vec2& p) { setDrawn(position_, p); }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    virtual void setAnchorPoint(const Vec2& a) { setDrawn(anchorPoint_, a); }
    // Layers place their lower-left corner at their position whatever their
    // anchor; false makes a layer's position the point its anchor sits on.
    void setIgnoreAnchorPointForPosition(bool ignore) { setDrawn(ignoreAnchorForPosition_, ignore); }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition_; }
    const Size& getContentSize() const { return contentSize_; }
    virtual void setContentSize(const Size& s) { setDrawn(contentSize_, s); }
    float getScale() const { return scaleX_; }
    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy) {
        setDrawn(scaleX_, sx);
        setDrawn(scaleY_, sy);
    }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setScaleX(float s) { setDrawn(scaleX_, s); }
    void setScaleY(float s) { setDrawn(scaleY_, s); }
    // Clockwise, in degrees.
    float getRotation() const { return rotation_; }
    void setRotation(float degrees) { setDrawn(rotation_, degrees); }
    bool isVisible() const { return visible_; }
    virtual void setVisible(bool v) { setDrawn(visible_, v); }
    // Opacity and colour apply to this node only; children keep their own.
    uint8_t getOpacity() const { return opacity_; }
    virtual void setOpacity(uint8_t o) { setDrawn(opacity_, o); }
    // When on, this node's opacity also scales its children's (menus use it).
    void setCascadeOpacityEnabled(bool on) { setDrawn(cascadeOpacity_, on); }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    const Color3B& getColor() const { return color_; }
    virtual void setColor(const Color3B& c) { setDrawn(color_, c); }

    // --- geometry ---
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;

    // --- actions ---
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- updates ---
    // Registering twice still runs update once a frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    bool isUpdateScheduled() const;
    virtual void update(float dt) { (void)dt; }
    // A callback every `interval` seconds (0: every frame), `repeat` extra times
    // after the first (kRepeatForever for no end), first after `delay` seconds.
    static constexpr unsigned kRepeatForever = 0xffffffffu;
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();

    // --- touch ---
    // Scene-graph priority: the front-most node's listener is asked first.
    void addTouchListener(EventListenerTouchOneByOne* listener);
    void removeTouchListeners();
    const std::vector<RefPtr<EventListenerTouchOneByOne>>& getTouchListeners() const { return touchListeners_; }

    // --- life in the scene ---
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onExit();
    // Stops this node's and its children's actions, updates and callbacks.
    virtual void cleanup();

    // --- drawing ---
    // Draws this node and its subtree. `parent` maps the parent's space to design
    // space; `inheritedOpacity` is 255 unless an ancestor cascades its opacity.
    virtual void visit(Renderer& renderer, const AffineTransform& parent, uint8_t inheritedOpacity);
    // Draws the node's own content; the transform maps node space to design
    // space and `opacity` is the opacity to draw with (own x inherited).
    virtual void draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity);

    // Type name shown in the driver's dump.
    virtual const char* typeName() const { return "Node"; }
    // Extra fields for the dump (text of labels, frame of sprites).
    virtual std::string dumpText() const { return {}; }
    virtual std::string dumpFrame() const { return {}; }

    // Order number of the last insertion, for stable z ordering.
    unsigned getOrderOfArrival() const { return orderOfArrival_; }

protected:
    Node();
    void sortChildrenIfNeeded() const;
    void detachChild(Node* child, size_t index, bool cleanup);

    std::vector<Node*> children_;  // each retained
    mutable bool childrenDirty_ = false;
    Node* parent_ = nullptr;
    int tag_ = kInvalidTag;
    std::string name_;
    int localZOrder_ = 0;
    unsigned orderOfArrival_ = 0;
    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool running_ = false;
    bool cascadeOpacity_ = false;
    // Anchor the node's position refers to; layers and scenes ignore it.
    bool ignoreAnchorForPosition_ = false;
    std::vector<RefPtr<EventListenerTouchOneByOne>> touchListeners_;
};

class Scene : public Node {
public:
    static Scene* create();
    const char* typeName() const override { return "Scene"; }

protected:
    Scene();
};

// A full-screen node whose position is its bottom-left corner.
class Layer : public Node {
public:
    static Layer* create();
    const char* typeName() const override { return "Layer"; }

protected:
    Layer();
};

// A solid rectangle: colour and opacity of its own, resizable.
class ColorLayer : public Layer {
public:
    static ColorLayer* create();
    static ColorLayer* create(const Color4B& color);
    static ColorLayer* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);
    void changeWidth(float w) { setContentSize(Size(w, contentSize_.height)); }
    void changeHeight(float h) { setContentSize(Size(contentSize_.width, h)); }
    void changeWidthAndHeight(float w, float h) { setContentSize(Size(w, h)); }
    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity) override;
    const char* typeName() const override { return "ColorLayer"; }

protected:
    ColorLayer() = default;
};

}  // namespace engine

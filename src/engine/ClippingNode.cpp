/*
 * Draws the stencil into a mask and then the node's content through it. The stencil is not a
 * child, so the overrides pass enter, exit and cleanup on to it themselves.
 */
#include "engine/ClippingNode.h"

#include "engine/Renderer.h"

namespace engine {

namespace {

void collectRects(const Node* node, const AffineTransform& parent, std::vector<Rect>& out) {
    // A hidden node hides its whole subtree, while a visible one without a size still has its
    // children collected.
    if (!node->isVisible()) return;
    AffineTransform t = parent * node->getNodeToParentTransform();
    const Size& size = node->getContentSize();
    if (size.width > 0 && size.height > 0) {
        Rect r = t.applyToRect(Rect(0, 0, size.width, size.height));
        // A part scaled to 0 (the light's way of hiding one) covers nothing.
        if (r.size.width > 0 && r.size.height > 0) out.push_back(r);
    }
    for (const Node* child : node->getChildren()) collectRects(child, t, out);
}

}  // namespace

ClippingNode* ClippingNode::create() { return create(nullptr); }

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* node = new ClippingNode();
    node->init();
    node->setStencil(stencil);
    node->autorelease();
    return node;
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == stencil_.get()) return;
    // Keeps the old stencil alive past the assignment, which may drop its last other reference, so
    // onExit can still be called on it.
    RefPtr<Node> old = stencil_;
    stencil_ = stencil;
    markSceneChanged();
    if (old && old->isRunning()) {
        old->onExit();
    }
    if (stencil_ && running_ && !stencil_->isRunning()) stencil_->onEnter();
}

std::vector<Rect> ClippingNode::getStencilRects() const {
    std::vector<Rect> rects;
    if (stencil_) collectRects(stencil_.get(), getNodeToWorldTransform(), rects);
    return rects;
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parent, uint8_t inheritedOpacity) {
    if (!visible_) return;
    AffineTransform t = parent * getNodeToParentTransform();
    renderer.beginMask();
    // The stencil lives in this node's space, hence t. Opacity 255 keeps a fading parent from
    // altering the mask.
    if (stencil_) stencil_->visit(renderer, t, 255);
    renderer.endMask(alphaThreshold_, inverted_);
    Node::visit(renderer, parent, inheritedOpacity);
    renderer.popMask();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    // The check keeps a stencil that already runs from being entered twice.
    if (stencil_ && !stencil_->isRunning()) stencil_->onEnter();
}

void ClippingNode::onExit() {
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencil_) stencil_->cleanup();
    Node::cleanup();
}

}  // namespace engine

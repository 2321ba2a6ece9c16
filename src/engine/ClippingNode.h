#pragma once
// A node whose children draw only where its stencil draws (or, inverted, only
// where it does not). The stencil is a node tree of its own, in the clipping
// node's space but not one of its children: it can be moved, re-framed and
// re-scaled every step without touching the content. It runs its actions
// while the clipping node is in the running scene.

#include <vector>

#include "engine/Node.h"

namespace engine {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);

    Node* getStencil() const { return stencil_.get(); }
    void setStencil(Node* stencil);
    // A stencil pixel counts when its alpha is above threshold x 255, so the
    // default 0 counts every pixel that is not fully transparent.
    float getAlphaThreshold() const { return alphaThreshold_; }
    void setAlphaThreshold(float threshold) { setDrawn(alphaThreshold_, threshold); }
    bool isInverted() const { return inverted_; }
    void setInverted(bool inverted) { setDrawn(inverted_, inverted); }

    // Design-space bounding boxes of the stencil's visible nodes that have a
    // size, the stencil first then its subtree in drawing order (for the dump
    // and for tests that run without drawing).
    std::vector<Rect> getStencilRects() const;

    void visit(Renderer& renderer, const AffineTransform& parent, uint8_t inheritedOpacity) override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    const char* typeName() const override { return "ClippingNode"; }

protected:
    ClippingNode() = default;
    RefPtr<Node> stencil_;
    float alphaThreshold_ = 0.0f;
    bool inverted_ = false;
};

}  // namespace engine

#pragma once
// Software renderer: everything is drawn into one RGBA canvas of the design
// size. Design points have their origin at the bottom left; canvas rows start
// at the top. Clipping nodes draw their stencil into a coverage mask and push
// it; while masks are pushed, every pixel written must pass all of them.

#include <cstdint>
#include <vector>

#include "engine/Image.h"
#include "engine/Types.h"

namespace engine {

class Renderer {
public:
    Renderer(int width = kDesignWidth, int height = kDesignHeight);

    int width() const { return width_; }
    int height() const { return height_; }
    const Image& canvas() const { return canvas_; }
    void clear(const Color4B& color);

    // Draws the texel rectangle `src` of `image` (pixels, top-left origin) onto
    // the node-space quad (0, 0)-(quad.width, quad.height), mapped to design
    // space by `transform`. `tint` multiplies the texels' colour and its alpha
    // scales their alpha. Flips mirror the texels inside the quad.
    void drawImage(const Image& image, const Rect& src, const Size& quad,
                   const AffineTransform& transform, const Color4B& tint, bool nearest,
                   bool flipX = false, bool flipY = false);
    // A solid node-space rectangle (0, 0)-(size), colour alpha as opacity.
    void fillRect(const Size& size, const AffineTransform& transform, const Color4B& color);

    // Stencils: between beginMask and endMask, drawing goes into a coverage
    // buffer instead of the canvas; endMask turns it into a mask (pixels whose
    // stencil alpha is above `alphaThreshold` x 255; with a threshold of 0 any
    // non-transparent pixel counts) and pushes it, inverted if asked.
    void beginMask();
    void endMask(float alphaThreshold, bool inverted);
    void popMask();
    size_t maskDepth() const { return masks_.size(); }

    // Pixels written since construction (benchmarks).
    uint64_t pixelsWritten() const { return pixelsWritten_; }

private:
    struct Mask {
        std::vector<uint8_t> allowed;  // 1 where drawing is allowed
    };
    // Where drawing goes: the canvas, or the alpha buffer of a stencil capture.
    bool capturing() const { return !captures_.empty(); }
    inline void blend(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    bool allowed(int x, int y) const;

    int width_;
    int height_;
    Image canvas_;
    std::vector<Mask> masks_;
    std::vector<std::vector<uint8_t>> captures_;
    std::vector<uint8_t> combinedMask_;  // AND of all pushed masks, empty when none
    uint64_t pixelsWritten_ = 0;
    void rebuildCombinedMask();
};

}  // namespace engine

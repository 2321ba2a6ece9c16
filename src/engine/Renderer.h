#pragma once
// Software renderer: everything is drawn into one RGBA canvas of the design
// size. Design points have their origin at the bottom left; canvas rows start
// at the top. Clipping nodes draw their stencil into a coverage mask and push
// it; while masks are pushed, every pixel written must pass all of them.

#include <algorithm>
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

    // The design-space rectangle that drawing can still change: the canvas,
    // narrowed to the pushed masks' bounds. Empty when the masks allow nothing.
    Rect drawableRect() const;

    // Pixels written since construction (benchmarks).
    uint64_t pixelsWritten() const { return pixelsWritten_; }

private:
    // A pixel rectangle [x0, x1) x [y0, y1) of the canvas.
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x0 >= x1 || y0 >= y1; }
        // Grows to take in `o` (non-empty); an empty box becomes `o`.
        void cover(const Box& o) {
            if (empty()) {
                *this = o;
                return;
            }
            x0 = std::min(x0, o.x0);
            y0 = std::min(y0, o.y0);
            x1 = std::max(x1, o.x1);
            y1 = std::max(y1, o.y1);
        }
    };
    struct Mask {
        std::vector<uint8_t> allowed;  // 1 where drawing is allowed
        Box bounds;                    // nothing is allowed outside
    };
    // A stencil being drawn: coverage per pixel, and where any was drawn.
    struct Capture {
        std::vector<uint8_t> coverage;
        Box touched;
    };
    // Where the pushed masks allow drawing on one canvas row: [lo, hi), and
    // whether every pixel between is allowed (else the row's cells decide).
    struct RowSpan {
        int lo = 0, hi = 0;
        bool solid = true;
    };
    bool capturing() const { return !captures_.empty(); }
    bool masked() const { return !masks_.empty(); }
    // Draws n pixels at (x, y) of a row whose texels are in `src`; `scratch`
    // says src is the renderer's own row buffer, which may then be altered.
    void putRow(int x, int y, int n, const uint8_t* src, bool scratch);
    // Narrows [x0, x1) on row y to what the masks allow there.
    void clipToMaskRow(int y, int& x0, int& x1) const;
    uint8_t* rowBuffer(int n);
    // The AND of all pushed masks (only while there are some).
    const uint8_t* combinedMask() const {
        return masks_.size() == 1 ? masks_.front().allowed.data() : combined_.data();
    }
    void rebuildCombinedMask();

    int width_;
    int height_;
    Image canvas_;
    std::vector<Mask> masks_;
    std::vector<Capture> captures_;
    std::vector<std::vector<uint8_t>> spareCoverage_;  // all zero, for the next stencil
    std::vector<uint8_t> combined_;       // AND of the pushed masks when there are two or more
    std::vector<RowSpan> maskRows_;       // per canvas row, while masks are pushed
    Box maskBounds_;                      // where the pushed masks allow anything
    std::vector<uint8_t> row_;            // one row of gathered texels
    std::vector<uint8_t> row2_;           // a copy of a row that must be altered
    std::vector<int> rowTexels_;          // texel row of each canvas row of an upright sprite
    uint64_t pixelsWritten_ = 0;
};

}  // namespace engine

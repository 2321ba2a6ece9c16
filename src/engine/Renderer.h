#pragma once
// Software renderer: everything is drawn into one RGBA canvas of the design
// size. Design points have their origin at the bottom left; canvas rows start
// at the top. Clipping nodes draw their stencil into a coverage mask and push
// it; while masks are pushed, every pixel written must pass all of them.
//
// A stencil's drawing calls are noted first and drawn only when no mask made
// of the very same calls (same pictures, rectangles, transforms and colours,
// on the same masks below) is kept from an earlier frame: a still camera and
// a still light reuse last frame's masks and their row spans.
//
// The calls a frame starts with that last a while (the floor's layers) are
// kept as a picture; under a moving camera that picture moves with them by
// whole pixels, and only the strip it uncovers is drawn (src/engine/KeptHead.cpp).

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Image.h"
#include "engine/Types.h"

namespace engine {

class Renderer {
public:
    Renderer(int width = kDesignWidth, int height = kDesignHeight);

    int width() const { return width_; }
    int height() const { return height_; }
    const Image& canvas() const {
        settleRows(0, height_);
        return canvas_;
    }
    // The canvas' rows are filled only when something is drawn on them (or
    // the canvas is read), so a clear under a full opaque fill costs nothing
    // and a row's fill happens just before its first drawing, while it is
    // still in the cache.
    void clear(const Color4B& color);

    // A frame: drawing onto the canvas between beginFrame and endFrame is
    // noted, and endFrame draws only where the frame differs from the one the
    // canvas shows (a still frame costs no pixels). Stencils are drawn as
    // they are asked for. The picture is the same as drawing every call.
    void beginFrame();
    void endFrame();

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
    size_t maskDepth() const { return states_.size(); }
    // Masks made by drawing their stencil, and masks taken over unchanged
    // from an earlier frame, since construction (benchmarks and tests).
    uint64_t masksDrawn() const { return masksDrawn_; }
    uint64_t masksReused() const { return masksReused_; }

    // The design-space rectangle that drawing can still change: the canvas,
    // narrowed to the pushed masks' bounds. Empty when the masks allow nothing.
    Rect drawableRect() const;

    // Pixels written since construction (benchmarks).
    uint64_t pixelsWritten() const { return pixelsWritten_; }
    // Frames whose kept head was moved with the camera rather than drawn
    // again, since construction (tests and benchmarks).
    uint64_t keptHeadScrolls() const { return keptHeadScrolls_; }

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
    // Where the pushed masks allow drawing on one canvas row: [lo, hi), and
    // whether every pixel between is allowed (else the row's cells decide).
    struct RowSpan {
        int lo = 0, hi = 0;
        bool solid = true;
    };
    // One drawing call of a stencil, as it was asked for.
    struct StencilDraw {
        const Image* image = nullptr;  // nullptr: a filled rectangle of `quad`
        uint64_t serial = 0;           // the picture's content serial
        Rect src;
        Size quad;
        AffineTransform transform;
        Color4B tint;
        bool nearest = false, flipX = false, flipY = false;
        bool sameAs(const StencilDraw& o) const;
    };
    using Cells = std::vector<uint8_t>;
    struct Mask {
        uint64_t id = 0;
        std::shared_ptr<const Cells> allowed;  // 1 where drawing is allowed
        Box bounds;                            // nothing is allowed outside
    };
    // The pushed masks together: their AND, its row spans and bounds.
    struct MaskState {
        uint64_t id = 0;
        std::shared_ptr<const Cells> allowed;
        Box limit;                  // the masks' bounds, intersected
        std::vector<RowSpan> rows;  // per canvas row
        Box bounds;                 // where anything is allowed
    };
    // A stencil being drawn: its calls, noted; and once drawn (`live`), its
    // coverage per pixel and where any was drawn.
    struct Capture {
        std::vector<StencilDraw> draws;
        bool live = false;
        bool reusable = true;  // false once a stencil inside it pushed a mask
        Cells coverage;
        Box touched;
    };
    struct KeptMask {
        std::vector<StencilDraw> draws;
        int threshold = 0;
        bool inverted = false;
        uint64_t below = 0;  // the mask state it was drawn on (0: none)
        std::shared_ptr<const Mask> mask;
        uint64_t lastUse = 0;
    };
    struct KeptState {
        uint64_t below = 0, mask = 0;
        std::shared_ptr<const MaskState> state;
        uint64_t lastUse = 0;
    };
    // What a drawImage call works out before touching a pixel: its texel
    // map, the rows and columns it may reach, and for an upright nearest
    // draw (same texel columns on every row) its columns and first texel.
    struct ImagePlan {
        const Image* image = nullptr;
        double a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;  // canvas pixel -> texel
        int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        double minU = 0, maxU = 0, minV = 0, maxV = 0;
        int texMinX = 0, texMaxX = 0, texMinY = 0, texMaxY = 0;
        bool plainTint = true, nearest = false, columnsFixed = false, upright = false;
        uint8_t tint[4] = {255, 255, 255, 255};
        double fixedLo = 0, fixedHi = 0;
        int64_t du = 0, dv = 0;
        int sx0 = 0, sx1 = 0;
        int64_t fu = 0;
    };
    // One noted drawing call of a frame, with the masks it was asked under.
    // Its key (words in the frame's key list) says everything its pixels
    // depend on, so equal keys on equal canvases give equal pixels.
    struct FrameOp {
        enum class Kind : uint8_t { Clear, Image, Rect } kind = Kind::Clear;
        ImagePlan plan;
        Size size;
        AffineTransform transform;
        Color4B colour;
        std::shared_ptr<const MaskState> mask;
        Box bounds;  // every pixel it may change lies inside
        size_t keyAt = 0, keyLength = 0;
        bool wholeCanvas = false;  // an unmasked fill of every pixel
    };
    // A move of a whole picture by whole pixels: what showed at (x, y) shows
    // at (x + dx, y + dy), canvas rows growing down.
    struct Shift {
        int dx = 0, dy = 0;
        bool none() const { return dx == 0 && dy == 0; }
    };
    // Enough for every clipping node of a frame (the fog's and the sight's).
    static constexpr size_t kKeptMasks = 4;
    bool capturing() const { return !captures_.empty(); }
    bool masked() const { return !states_.empty(); }
    const MaskState& top() const { return *states_.back(); }
    uint64_t topId() const { return states_.empty() ? 0 : states_.back()->id; }
    // Draws n pixels at (x, y) of a row whose texels are in `src`; `scratch`
    // says src is the renderer's own row buffer, which may then be altered.
    void putRow(int x, int y, int n, const uint8_t* src, bool scratch);
    // Whether putRow on canvas row y alters a scratch row it is given (it
    // masks it in place only for a stencil's coverage).
    bool rowAltered(int y) const { return capturing() && masked() && !top().rows[static_cast<size_t>(y)].solid; }
    // Narrows [x0, x1) on row y to what the masks allow there.
    void clipToMaskRow(int y, int& x0, int& x1) const;
    uint8_t* rowBuffer(int n);
    // The AND of all pushed masks (only while there are some).
    const uint8_t* combinedMask() const { return top().allowed->data(); }
    // Draws the noted calls of the innermost stencil into its coverage.
    void drawCapture();
    std::shared_ptr<const Mask> maskOf(Capture& capture, int threshold, bool inverted);
    void pushMask(const std::shared_ptr<const Mask>& mask);
    std::shared_ptr<const MaskState> stateOf(const MaskState* below, const Mask& mask);

    void clearNow(const Color4B& color);
    void fillRectNow(const Size& size, const AffineTransform& transform, const Color4B& color);
    bool planImage(const Image& image, const Rect& src, const Size& quad, const AffineTransform& transform,
                   const Color4B& tint, bool nearest, bool flipX, bool flipY, ImagePlan& out) const;
    void uprightRowTexels(const ImagePlan& p, std::vector<int>& out) const;
    // The texel row an upright draw shows on canvas row py; -1 for none.
    int uprightRowTexel(const ImagePlan& p, int py) const;
    // Whether canvas rows [y0, y1) of `a` show the texel rows `b` showed dy
    // rows above (-1 where either shows none).
    bool sameRowTexels(const ImagePlan& a, const ImagePlan& b, int dy, int y0, int y1) const;
    void drawPlanned(const ImagePlan& p);
    void drawUpright(const ImagePlan& p);
    void drawRows(const ImagePlan& p);
    void smoothRow(const ImagePlan& p, double u, double v, int skip, int n);
    // Narrows [x0, x1) on row y to the pixels being drawn (clip_); false if none.
    bool clipToDirty(int y, int& x0, int& x1) const;

    static uint64_t packColour(const Color4B& c) {
        return static_cast<uint64_t>(c.r) | static_cast<uint64_t>(c.g) << 8 | static_cast<uint64_t>(c.b) << 16 |
               static_cast<uint64_t>(c.a) << 24;
    }
    void pushKey(uint64_t word);
    void pushKeyBits(double v);
    FrameOp& newOp(FrameOp::Kind kind, const Box& bounds);
    void closeOp(FrameOp& op);
    void noteClear(const Color4B& color);
    void noteImage(const ImagePlan& p);
    void noteRect(const Size& size, const AffineTransform& transform, const Color4B& color);
    static bool sameOp(const FrameOp& a, const std::vector<uint64_t>& aKeys, const FrameOp& b,
                       const std::vector<uint64_t>& bKeys);
    void markDirty(const Box& b);
    void findDirty();
    // Whether the frame's first call covers the whole canvas.
    bool startsClear() const;
    // Takes out of the changed pixels what an opaque unmasked upright fill
    // covers; true if any were.
    bool hideUnderFill(const FrameOp& op);
    void fillDirty(const Color4B& color);
    void drawFrame();
    // Draws frameOps_[first, last) within clip_.
    void drawOps(size_t first, size_t last);
    // The last call of the frame that gives every pixel of the canvas a
    // colour of its own (a clear, an opaque fill or picture over all of it):
    // nothing before it shows, so nothing before it is drawn (nor decoded).
    size_t coveringCall() const;
    bool coversEverything(const FrameOp& op) const;

    // The kept head (src/engine/KeptHead.cpp). How a frame's first calls
    // follow an earlier frame's first `wasLimit` ones: each left as it was, or
    // all moved by one shift, tiles coming into view and going out of it
    // left out; how many calls of each it took.
    struct Following {
        size_t now = 0, was = 0;
        Shift shift;
    };
    Following followingHead(const std::vector<FrameOp>& now, const std::vector<uint64_t>& nowKeys,
                            const std::vector<FrameOp>& was, const std::vector<uint64_t>& wasKeys,
                            size_t wasLimit) const;
    Following alignedBy(const Shift& d, Following from, const std::vector<FrameOp>& now,
                        const std::vector<uint64_t>& nowKeys, const std::vector<FrameOp>& was,
                        const std::vector<uint64_t>& wasKeys, size_t wasLimit) const;
    // A call whose pixels do not depend on where the picture is: a clear, a
    // fill of the whole canvas.
    static bool sameWherever(const FrameOp& now, const std::vector<uint64_t>& nowKeys, const FrameOp& was,
                             const std::vector<uint64_t>& wasKeys);
    // An upright draw of one texel a pixel, unmasked: a floor tile, which
    // moves with the head.
    static bool movable(const FrameOp& op);
    // Whether a movable call, moved by `moved`, has pixels where the kept
    // picture moved by d lies.
    bool reachesKept(const FrameOp& op, const Shift& moved, const Shift& d) const;
    // The shift that would take `was` to `now`, two draws of one texel a pixel.
    bool shiftBetween(const FrameOp& now, const FrameOp& was, Shift& out) const;
    // Whether `now` puts every pixel the kept picture moved by `d` keeps
    // where `was` put it, and no other.
    bool movedBy(const FrameOp& now, const std::vector<uint64_t>& nowKeys, const FrameOp& was,
                 const std::vector<uint64_t>& wasKeys, const Shift& d) const;
    // The kept head moved by d, now the frame's first `calls` calls.
    void scrollKeptHead(const Shift& d, size_t calls);
    // The canvas after frameOps_[0, at) becomes the kept head.
    void keepHead(size_t at);
    // The kept head is now the picture of frameOps_[0, calls).
    void keptCalls(size_t calls);
    // Copies between the kept head and the canvas where `spans` say.
    void keptToCanvas(const std::vector<RowSpan>& spans, const Box& box);
    void canvasToKept(const std::vector<RowSpan>& spans, const Box& box);

    // Fills the rows of [y0, y1) still waiting for the clear's colour.
    void settleRows(int y0, int y1) const;

    int width_;
    int height_;
    mutable Image canvas_;
    mutable std::vector<uint8_t> rowPending_;  // 1: the row still waits for pendingColour_
    mutable int pendingRows_ = 0;
    Color4B pendingColour_;
    std::vector<std::shared_ptr<const MaskState>> states_;  // one per pushed mask
    std::vector<Capture> captures_;
    std::vector<Cells> spareCoverage_;  // all zero, for the next stencil
    std::vector<KeptMask> keptMasks_;
    std::vector<KeptState> keptStates_;
    uint64_t nextId_ = 0;
    uint64_t useClock_ = 0;
    uint64_t masksDrawn_ = 0;
    uint64_t masksReused_ = 0;
    std::vector<uint8_t> row_;            // one row of gathered texels
    std::vector<uint8_t> row2_;           // a copy of a row that must be altered
    std::vector<int> rowTexels_;          // texel row of each canvas row of an upright sprite
    uint64_t pixelsWritten_ = 0;

    bool framing_ = false;
    bool shownValid_ = false;  // the canvas shows exactly shownOps_
    std::vector<FrameOp> frameOps_, shownOps_;
    std::vector<uint64_t> frameKeys_, shownKeys_;
    std::vector<RowSpan> dirty_;  // per canvas row, the frame's changed pixels
    Box dirtyBox_;
    const std::vector<RowSpan>* clip_ = nullptr;  // set while a frame is drawn
    Box clipBox_;                                 // where clip_ has pixels
    size_t sameHead_ = 0;         // calls at the frame's start the shown frame shares
    // The canvas after the first keptHeadAt_ calls (keptOps_), stored turned
    // about: its pixel (x, y) is at ((x + keptX_) mod width, (y + keptY_) mod
    // height), so moving it with the camera moves no pixel.
    std::vector<uint8_t> keptHead_;
    int keptX_ = 0, keptY_ = 0;
    std::vector<FrameOp> keptOps_;
    std::vector<uint64_t> keptKeys_;
    size_t keptHeadAt_ = 0;
    bool headKept_ = false;
    std::vector<RowSpan> strip_;      // what a moved kept head does not cover
    std::vector<uint8_t> stripSaved_;  // the canvas under the strip meanwhile
    uint64_t keptHeadScrolls_ = 0;
};

}  // namespace engine

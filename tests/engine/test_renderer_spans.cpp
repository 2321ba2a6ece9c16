// The renderer's row paths against a plain renderer written pixel by pixel
// from the rules: nearest and smooth sampling, tints, opacities, flips,
// rotations, fills, stencils (plain, inverted, nested) over random scenes,
// and each width of the row blend against the per-pixel rule.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "engine/Image.h"
#include "engine/PixelRows.h"
#include "engine/Renderer.h"

using namespace engine;

namespace {

// ---- The reference: every pixel on its own, no shortcuts.

struct PixelMap {
    // A pixel (px, py) maps to x = a*px + b*py + c and y = d*px + e*py + f. The half pixel that
    // moves the sample to the pixel's centre is already inside c and f, so callers pass whole
    // pixel indices.
    double a, b, c, d, e, f;
};

// Inverts the transform to get from canvas pixels back to local units. Canvas rows count down
// while local y counts up, so the second row is negated and taken from the canvas height. With the
// identity and a height of 97, row 0 lands on y = 96.5, the centre of the topmost row.
bool canvasToLocal(const AffineTransform& m, int canvasHeight, PixelMap& out) {
    double A = m.a, B = m.c, C = m.tx;
    double D = -m.b, E = -m.d, F = canvasHeight - m.ty;
    double det = A * E - B * D;
    // A transform squashed to a line or a point has no inverse. Both draw calls return on false,
    // so such a shape leaves no pixels.
    if (std::fabs(det) < 1e-12) return false;
    double ia = E / det, ib = -B / det, id = -D / det, ie = A / det;
    out = {ia, ib, -ia * C - ib * F + 0.5 * (ia + ib), id, ie, -id * C - ie * F + 0.5 * (id + ie)};
    return true;
}

// Narrows [lo, hi) to the pixels where k*px + q lies between the limits. It only ever shrinks the
// span, so calling it once for each axis leaves the intersection.
void clipSpan(double k, double q, double lower, double upper, double& lo, double& hi) {
    // The value is constant along the row, so the row is in or out as a whole and there is no
    // slope to divide by. Setting hi to lo empties the span.
    if (std::fabs(k) < 1e-12) {
        if (q < lower || q >= upper) hi = lo;
        return;
    }
    double p0 = (lower - q) / k, p1 = (upper - q) / k;
    // A falling value crosses the upper limit first. With k = -1, q = 10 and limits 0 and 4 the
    // crossings come out as 10 and 6, and the swap orders them as 6 and 10.
    if (p0 > p1) std::swap(p0, p1);
    lo = std::max(lo, p0);
    hi = std::min(hi, p1);
}

// Product of two 0..255 values scaled back to 0..255, rounded to nearest by adding 127 before the
// division. 255 leaves the other factor as it is, and 128 * 128 gives 16511 / 255 = 64.
uint8_t mul(unsigned a, unsigned b) { return static_cast<uint8_t>((a * b + 127) / 255); }

// Straight-alpha source over, rounded to nearest: out = (s*a + d*(255-a)) / 255.
uint8_t over(unsigned s, unsigned d, unsigned a) {
    // The two weights add up to 255, so the result stays within a byte. For s = 200, d = 100, a =
    // 128 the sum is 38300 and the result 150. An alpha of 255 gives s exactly, and 0 gives d.
    const unsigned t = s * a + d * (255 - a);
    return static_cast<uint8_t>((t + 127) / 255);
}

// Takes the same drawing and mask calls as the Renderer, so play() can drive either. Each draw
// works out the pixels it covers and a colour for each, then hands them to put(), the one place
// where masks, captures and blending are applied.
class Reference {
public:
    // The canvas starts opaque black. The first test does not clear, so this start colour shows
    // wherever the background sprite is not opaque, and it has to agree with the Renderer's own.
    Reference(int w, int h) : w_(w), h_(h), canvas_(w, h, Color4B(0, 0, 0, 255)) {}
    // Writes straight to the canvas: masks in force don't cut a clear, and an open capture doesn't
    // receive it.
    void clear(const Color4B& c) { canvas_.fill(c); }
    const Image& canvas() const { return canvas_; }

    // x and y must lie inside the canvas. The callers clamp their spans to it, and nothing is
    // checked here.
    void put(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        if (a == 0) return;
        // With nested masks, a pixel needs the consent of every one. This comes before the capture
        // test, so a stencil drawn while a mask is in force is itself cut by that mask.
        for (const auto& m : masks_)
            if (!m[static_cast<size_t>(y) * w_ + x]) return;
        // While a capture is open, drawing goes into the innermost one and the canvas stays as it
        // was. Only alpha counts, and overlaps keep the highest rather than adding up: 100 and 180
        // on the same pixel give 180.
        if (!captures_.empty()) {
            uint8_t& c = captures_.back()[static_cast<size_t>(y) * w_ + x];
            c = std::max(c, a);
            return;
        }
        uint8_t* p = canvas_.pixelAt(x, y);
        p[0] = over(r, p[0], a);
        p[1] = over(g, p[1], a);
        p[2] = over(b, p[2], a);
        // Alpha blends as if the source channel were 255. An opaque canvas stays opaque, and a
        // fully clear one takes on the source's alpha.
        p[3] = over(255, p[3], a);
    }

    // Finds the rows and columns the quad may touch, cuts each row to the pixels whose centres
    // fall in the source rectangle, and samples a texel or a mix of four for each. The sampled
    // colour is tinted and passed to put().
    void drawImage(const Image& image, const Rect& src, const Size& quad, const AffineTransform& transform,
                   const Color4B& tint, bool nearest, bool flipX, bool flipY) {
        // The quad's sides are divisors below, so empty sizes have to leave here, along with empty
        // images and fully transparent tints.
        if (image.empty() || tint.a == 0 || quad.width <= 0 || quad.height <= 0 || src.size.width <= 0 ||
            src.size.height <= 0)
            return;
        PixelMap L;
        if (!canvasToLocal(transform, h_, L)) return;
        // Texels per local unit, and the texel coordinate at local x = 0. A flip starts at the far
        // edge and walks back. For a source 8 wide at x = 4 on a quad 16 wide, local x = 2 reads u
        // = 5, or 11 when flipped.
        double su = src.size.width / quad.width, ou = src.origin.x;
        if (flipX) {
            su = -su;
            ou = src.origin.x + src.size.width;
        }
        // Image rows run down and local y runs up, so the unflipped case starts at the source's
        // lower edge with a negative step. flipY turns that into a positive step from the upper
        // edge.
        double sv = -src.size.height / quad.height, ov = src.origin.y + src.size.height;
        if (flipY) {
            sv = -sv;
            ov = src.origin.y;
        }
        // Chains the two maps, so one multiply and add leads from a pixel to its texel coordinate.
        // c and f still carry the half pixel offset.
        PixelMap T{L.a * su, L.b * su, L.c * su + ou, L.d * sv, L.e * sv, L.f * sv + ov};
        Rect box = transform.applyToRect(Rect(0, 0, quad.width, quad.height));
        // The box has y up, so its top edge gives the first row: on a canvas 97 high, a box from y
        // = 10 to 30 covers rows 67 up to but not including 87. Rounding outward keeps partly
        // touched rows, and the span clipping decides the rest.
        int y0 = std::max(0, static_cast<int>(std::floor(h_ - box.getMaxY())));
        int y1 = std::min(h_, static_cast<int>(std::ceil(h_ - box.getMinY())));
        int x0 = std::max(0, static_cast<int>(std::floor(box.getMinX())));
        int x1 = std::min(w_, static_cast<int>(std::ceil(box.getMaxX())));
        const double minU = src.origin.x, maxU = src.origin.x + src.size.width;
        const double minV = src.origin.y, maxV = src.origin.y + src.size.height;
        // The texel limits keep sampling inside the source rectangle, so neighbours on the same
        // sheet don't bleed in. The last index is inclusive: an edge at 12 gives texel 11, an edge
        // at 12.5 gives texel 12.
        const int texMaxX = std::min(image.width() - 1, static_cast<int>(std::ceil(maxU)) - 1);
        const int texMaxY = std::min(image.height() - 1, static_cast<int>(std::ceil(maxV)) - 1);
        const int texMinX = std::max(0, static_cast<int>(minU));
        const int texMinY = std::max(0, static_cast<int>(minV));
        // At one texel a pixel with centres lined up, smooth sampling should return the texel
        // itself. A rounding error could still spoil that: fx = 2.9999999 would give texel 2 with
        // wx = 255 and mix a little of it into texel 3. Nearest sampling avoids this.
        if (!nearest && T.b == 0 && T.d == 0 && std::fabs(T.a) == 1.0 && std::fabs(T.e) == 1.0 &&
            std::fabs(T.c - 0.5 - std::round(T.c - 0.5)) < 1e-6 && std::fabs(T.f - 0.5 - std::round(T.f - 0.5)) < 1e-6)
            nearest = true;
        for (int py = y0; py < y1; ++py) {
            double lo = x0, hi = x1;
            clipSpan(T.a, T.b * py + T.c, minU, maxU, lo, hi);
            clipSpan(T.d, T.e * py + T.f, minV, maxV, lo, hi);
            // The small tolerance absorbs rounding noise. A span start of 5.0000000001 would
            // otherwise round up to 6 and lose pixel 5. The end is treated the same way, so two
            // quads sharing an edge neither overlap nor leave a gap there.
            int sx0 = std::max(x0, static_cast<int>(std::ceil(lo - 1e-9)));
            int sx1 = std::min(x1, static_cast<int>(std::ceil(hi - 1e-9)));
            double u = T.a * sx0 + T.b * py + T.c;
            double v = T.d * sx0 + T.e * py + T.f;
            // Nearest sampling steps in fixed point with 16 fraction bits. The step is rounded, so
            // its error, at most half of 1/65536 texel a pixel, builds up from sx0. Which pixel
            // the span starts at is therefore part of the rule, and starting elsewhere could
            // choose another texel near a boundary.
            auto fu = static_cast<int64_t>(std::floor(u * 65536.0));
            auto fv = static_cast<int64_t>(std::floor(v * 65536.0));
            const auto du = static_cast<int64_t>(std::llround(T.a * 65536.0));
            const auto dv = static_cast<int64_t>(std::llround(T.d * 65536.0));
            for (int px = sx0; px < sx1; ++px, fu += du, fv += dv, u += T.a, v += T.d) {
                uint8_t r, g, b, a;
                if (nearest) {
                    // The shift rounds down for negative values as well, in line with the floor
                    // above. The clamp catches coordinates that land just outside the source
                    // through rounding or the built-up step error.
                    int tx = std::clamp(static_cast<int>(fu >> 16), texMinX, texMaxX);
                    int ty = std::clamp(static_cast<int>(fv >> 16), texMinY, texMaxY);
                    Color4B t = image.getPixel(tx, ty);
                    r = t.r, g = t.g, b = t.b, a = t.a;
                } else {
                    // Texel centres sit at halves, hence the shift. For u = 3.75, fx is 3.25:
                    // texel 3 gets 192 of 256 parts and texel 4 gets 64. The weights are cut to
                    // whole 256ths, not rounded, and this affects the resulting bytes.
                    double fx = u - 0.5, fy = v - 0.5;
                    int tx = static_cast<int>(std::floor(fx)), ty = static_cast<int>(std::floor(fy));
                    const unsigned wx = static_cast<unsigned>((fx - tx) * 256.0);
                    const unsigned wy = static_cast<unsigned>((fy - ty) * 256.0);
                    // Each of the four indices is clamped on its own, so at the border of the
                    // source the edge texel stands in for the missing neighbour.
                    Color4B q[4] = {image.getPixel(std::clamp(tx, texMinX, texMaxX), std::clamp(ty, texMinY, texMaxY)),
                                    image.getPixel(std::clamp(tx + 1, texMinX, texMaxX), std::clamp(ty, texMinY, texMaxY)),
                                    image.getPixel(std::clamp(tx, texMinX, texMaxX), std::clamp(ty + 1, texMinY, texMaxY)),
                                    image.getPixel(std::clamp(tx + 1, texMinX, texMaxX),
                                                   std::clamp(ty + 1, texMinY, texMaxY))};
                    // The four weights always add up to 65536, which is why the alpha below is
                    // brought back with a shift of 16.
                    const unsigned w[4] = {(256 - wx) * (256 - wy), wx * (256 - wy), (256 - wx) * wy, wx * wy};
                    // Colours are weighted by alpha as well as by distance, so the hidden colour
                    // of a clear texel doesn't tint an edge. Halfway between opaque red and a
                    // clear texel the result is full red at alpha 128, not a darker red.
                    unsigned aw[4], aa = 0;
                    for (int k = 0; k < 4; ++k) aa += aw[k] = q[k].a * w[k];
                    // All four texels are clear or without weight. There is nothing to draw, and
                    // aa is the divisor in the colour average.
                    if (aa == 0) continue;
                    auto ch = [&](uint8_t Color4B::*c) {
                        uint64_t sum = 0;
                        for (int k = 0; k < 4; ++k) sum += static_cast<uint64_t>(q[k].*c) * aw[k];
                        return static_cast<uint8_t>(std::min<uint64_t>(255, (sum + aa / 2) / aa));
                    };
                    r = ch(&Color4B::r), g = ch(&Color4B::g), b = ch(&Color4B::b);
                    a = static_cast<uint8_t>(std::min<unsigned>(255, (aa + 32768) >> 16));
                }
                // The tint scales each channel, and its alpha acts as the opacity. The alpha may
                // round down to 0 here, in which case put() drops the pixel.
                put(px, py, mul(r, tint.r), mul(g, tint.g), mul(b, tint.b), mul(a, tint.a));
            }
        }
    }

    // Covers pixels by the same box and span rules as drawImage, but tests the local coordinates
    // directly against the rectangle's size, as there is no texture to map to.
    void fillRect(const Size& size, const AffineTransform& transform, const Color4B& c) {
        if (c.a == 0 || size.width <= 0 || size.height <= 0) return;
        PixelMap L;
        if (!canvasToLocal(transform, h_, L)) return;
        Rect box = transform.applyToRect(Rect(0, 0, size.width, size.height));
        int y0 = std::max(0, static_cast<int>(std::floor(h_ - box.getMaxY())));
        int y1 = std::min(h_, static_cast<int>(std::ceil(h_ - box.getMinY())));
        int x0 = std::max(0, static_cast<int>(std::floor(box.getMinX())));
        int x1 = std::min(w_, static_cast<int>(std::ceil(box.getMaxX())));
        for (int py = y0; py < y1; ++py) {
            double lo = x0, hi = x1;
            clipSpan(L.a, L.b * py + L.c, 0, size.width, lo, hi);
            clipSpan(L.d, L.e * py + L.f, 0, size.height, lo, hi);
            int sx0 = std::max(x0, static_cast<int>(std::ceil(lo - 1e-9)));
            int sx1 = std::min(x1, static_cast<int>(std::ceil(hi - 1e-9)));
            for (int px = sx0; px < sx1; ++px) put(px, py, c.r, c.g, c.b, c.a);
        }
    }

    // Starts an empty stencil, one byte of coverage a pixel. Until endMask(), whatever is drawn
    // lands in it instead of on the canvas.
    void beginMask() { captures_.emplace_back(static_cast<size_t>(w_) * h_, 0); }
    // Turns the innermost capture into a mask that applies from the next draw on. It needs an open
    // capture: back() on an empty vector is undefined.
    void endMask(float threshold, bool inverted) {
        std::vector<uint8_t> cov = std::move(captures_.back());
        captures_.pop_back();
        // The comparison below is strict. A threshold of 0 lets through any coverage from 1 up,
        // 0.5 becomes 128 and needs at least 129, and 1 becomes 255, which no coverage can exceed.
        int t = static_cast<int>(std::lround(std::clamp(threshold, 0.0f, 1.0f) * 255.0f));
        std::vector<uint8_t> m(cov.size());
        // Comparing with inverted flips the answer when it is set, so pixels the stencil did not
        // touch become the open ones.
        for (size_t i = 0; i < cov.size(); ++i) m[i] = ((cov[i] > t) != inverted) ? 1 : 0;
        masks_.push_back(std::move(m));
    }
    // Lifts the newest mask. There must be one on the stack.
    void popMask() { masks_.pop_back(); }

private:
    int w_, h_;
    Image canvas_;
    // Finished masks, outermost first, one byte a pixel: 1 lets drawing through, 0 blocks it.
    std::vector<std::vector<uint8_t>> masks_;
    // Stencils still being drawn, the innermost last. Captures and masks are separate stacks, so a
    // capture can be open while older masks are in force.
    std::vector<std::vector<uint8_t>> captures_;
};

// ---- Random scenes drawn by both.

struct Scene {
    // Every random choice of a scene comes from this one generator, so adding, removing or
    // reordering a call changes everything the seed produces after it. The standard leaves the
    // distributions' algorithms open, so a seed that fails with one standard library may build
    // another scene with a different one.
    std::mt19937 rng;
    explicit Scene(unsigned seed) : rng(seed) {}
    // Both ends are included, so pick(0, 3) has four outcomes and chances are read from that.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    float real(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    uint8_t byte() { return static_cast<uint8_t>(pick(0, 255)); }

    // Runs of opaque, transparent and translucent texels, as sprites have.
    std::shared_ptr<Image> sprite() {
        auto img = std::make_shared<Image>(pick(1, 40), pick(1, 40));
        int run = 0;
        uint8_t alpha = 255;
        for (int y = 0; y < img->height(); ++y)
            for (int x = 0; x < img->width(); ++x) {
                // A run lasts one texel more than the number picked, 1 to 21 in all, and carries
                // over from the end of one row to the start of the next.
                if (run-- <= 0) {
                    run = pick(0, 20);
                    int kind = pick(0, 3);
                    // Kinds 2 and 3 both fall to the last case, so about half the runs are given a
                    // random alpha.
                    alpha = kind == 0 ? 0 : kind == 1 ? 255 : byte();
                }
                // About one texel in ten ignores its run's alpha, which breaks up long uniform
                // stretches.
                img->setPixel(x, y, Color4B(byte(), byte(), byte(), pick(0, 9) == 0 ? byte() : alpha));
            }
        return img;
    }

    std::vector<std::shared_ptr<Image>> sprites(int n) {
        std::vector<std::shared_ptr<Image>> out;
        for (int i = 0; i < n; ++i) out.push_back(sprite());
        return out;
    }

    // Picks a random placement for a quad of the given size. The size is only used for turning it
    // about its middle, and the offsets range far enough for the quad to hang over an edge or miss
    // the canvas altogether.
    AffineTransform place(float w, float h) {
        const float s = pick(0, 2) == 0 ? 1.0f : real(0.3f, 3.5f);
        const float sy = pick(0, 1) ? s : real(0.3f, 3.5f);
        AffineTransform t{s, 0, 0, sy, static_cast<float>(pick(-40, 120)), static_cast<float>(pick(-40, 110))};
        if (pick(0, 1)) {  // whole pixels, or not
            t.tx += real(0, 1);
            t.ty += real(0, 1);
        }
        if (pick(0, 4) == 0) {  // turned about its middle
            // 3.2 is just past pi, so every angle can come up.
            float r = real(-3.2f, 3.2f), c = std::cos(r), si = std::sin(r);
            AffineTransform rot{c, si, -si, c, 0, 0};
            AffineTransform centre{1, 0, 0, 1, -w / 2, -h / 2};
            t = t * rot * centre;
        }
        return t;
    }

    Color4B tint() {
        // Cases 2 and 3 share the default, so half of the tints have random colours, and half of
        // those are opaque.
        switch (pick(0, 3)) {
            case 0: return Color4B(255, 255, 255, 255);
            case 1: return Color4B(255, 255, 255, byte());  // opacity only
            default: return Color4B(byte(), byte(), byte(), pick(0, 1) ? 255 : byte());
        }
    }

};

// One step of a scene, kept so both renderers get the same.
struct Op {
    // The kind decides which fields count: a fill reads quad, t and color, an End reads threshold
    // and inverted, and Begin and Pop read none.
    enum Kind { Draw, Fill, Begin, End, Pop } kind = Draw;
    int sprite = 0;
    Rect src;
    Size quad;
    AffineTransform t;
    Color4B color;
    bool nearest = false, flipX = false, flipY = false;
    float threshold = 0;
    bool inverted = false;
};

// The remaining fields keep their defaults, so a bare End has threshold 0 and is not inverted.
Op opOf(Op::Kind kind) {
    Op op;
    op.kind = kind;
    return op;
}

// A template because the two renderers share no base class here: each must offer these five calls
// with matching arguments. Stencil calls are passed on as listed, so the list itself has to be
// well nested.
template <class R>
void play(R& r, const std::vector<Op>& ops, const std::vector<std::shared_ptr<Image>>& sprites) {
    for (const Op& op : ops) {
        switch (op.kind) {
            case Op::Draw:
                r.drawImage(*sprites[static_cast<size_t>(op.sprite)], op.src, op.quad, op.t, op.color, op.nearest,
                            op.flipX, op.flipY);
                break;
            case Op::Fill: r.fillRect(op.quad, op.t, op.color); break;
            case Op::Begin: r.beginMask(); break;
            case Op::End: r.endMask(op.threshold, op.inverted); break;
            case Op::Pop: r.popMask(); break;
        }
    }
}

// Sprite 0 stretched over the canvas, so blends have something to mix with.
Op background(const Image& sprite, int canvasW, int canvasH) {
    // The sprite index stays at 0, so the image passed in must be the first of the list later
    // given to play().
    Op back = opOf(Op::Draw);
    back.src = Rect(0, 0, static_cast<float>(sprite.width()), static_cast<float>(sprite.height()));
    back.quad = Size(static_cast<float>(canvasW), static_cast<float>(canvasH));
    back.color = Color4B(255, 255, 255, 255);
    back.nearest = true;
    return back;
}

// Builds a list that is valid for the mask stack: an End only after a Begin, a Pop only when a
// mask is up and no capture is open. A roll that isn't allowed at that moment becomes an image
// draw. Masks may still be pushed when the list ends.
std::vector<Op> randomOps(Scene& s, const std::vector<std::shared_ptr<Image>>& sprites, int canvasW, int canvasH) {
    std::vector<Op> ops{background(*sprites[0], canvasW, canvasH)};
    int depth = 0, capturing = 0;
    const int steps = s.pick(4, 24);
    for (int i = 0; i < steps; ++i) {
        const int roll = s.pick(0, 9);
        // One capture at a time and at most two finished masks. A second stencil can still be
        // drawn under the first, which covers the nested case.
        if (roll == 0 && capturing == 0 && depth < 2) {
            ops.push_back(opOf(Op::Begin));
            capturing = 1;
        } else if (roll == 1 && capturing) {
            Op end = opOf(Op::End);
            // Half the stencils count any coverage at all, the others cut at a random level.
            end.threshold = s.pick(0, 1) ? 0.0f : s.real(0, 1);
            end.inverted = s.pick(0, 2) == 0;
            ops.push_back(end);
            capturing = 0;
            ++depth;
        } else if (roll == 2 && depth > 0 && !capturing) {
            ops.push_back(opOf(Op::Pop));
            --depth;
        } else if (roll == 3) {
            Op fill = opOf(Op::Fill);
            fill.quad = Size(s.real(1, 90), s.real(1, 90));
            fill.t = s.place(fill.quad.width, fill.quad.height);
            fill.color = Color4B(s.byte(), s.byte(), s.byte(), s.pick(0, 1) ? 255 : s.byte());
            ops.push_back(fill);
        } else {
            Op draw = opOf(Op::Draw);
            // Sprite 0 is kept for the background, so the list needs at least two sprites.
            draw.sprite = s.pick(1, static_cast<int>(sprites.size()) - 1);
            const Image& img = *sprites[static_cast<size_t>(draw.sprite)];
            // The source rectangle stays inside the image: with a width of 10 and sx = 7, its own
            // width is 1 to 3.
            const int sx = s.pick(0, img.width() - 1), sy = s.pick(0, img.height() - 1);
            draw.src = Rect(static_cast<float>(sx), static_cast<float>(sy), static_cast<float>(s.pick(1, img.width() - sx)),
                            static_cast<float>(s.pick(1, img.height() - sy)));
            // This sizes the quad, and place() scales again on top. Texels map one to one to
            // pixels only when both come out as 1.
            const float scale = s.pick(0, 1) ? 1.0f : s.real(0.4f, 3.0f);
            draw.quad = Size(draw.src.size.width * scale, draw.src.size.height * scale);
            draw.t = s.place(draw.quad.width, draw.quad.height);
            draw.color = s.tint();
            draw.nearest = s.pick(0, 1) != 0;
            draw.flipX = s.pick(0, 3) == 0;
            draw.flipY = s.pick(0, 3) == 0;
            ops.push_back(draw);
        }
    }
    // Closes a stencil left open, so no capture stays on either renderer's stack after the list
    // has been played.
    if (capturing) ops.push_back(opOf(Op::End));
    return ops;
}

// Returns the first differing pixel as y * width + x, or -1 if there is none. The tests split it
// again with % W and / W. Both images must have the same size, as only the first one's is used.
int firstDifference(const Image& a, const Image& b) {
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (std::memcmp(a.pixelAt(x, y), b.pixelAt(x, y), 4) != 0) return y * a.width() + x;
    return -1;
}

TEST(RendererSpans, RandomScenesMatchThePixelByPixelReference) {
    constexpr int W = 113, H = 97;
    // Each seed is a scene of its own on new renderers. A failed assertion ends the whole test,
    // and the trace names the seed that led to it.
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        Scene s(seed);
        const std::vector<std::shared_ptr<Image>> sprites = s.sprites(7);
        std::vector<Op> ops = randomOps(s, sprites, W, H);
        Renderer fast(W, H);
        Reference plain(W, H);
        play(fast, ops, sprites);
        play(plain, ops, sprites);
        const int at = firstDifference(fast.canvas(), plain.canvas());
        ASSERT_EQ(at, -1) << "pixel (" << at % W << ", " << at / W << ")";
    }
}

// A cleared canvas with nothing under the drawing: fills over the clear that
// cover all of it, some rows or a part of a row, then the same scenes' draws.
TEST(RendererSpans, DrawingOverAClearMatchesTheReference) {
    constexpr int W = 101, H = 83;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        // The factor keeps these seeds away from the 1 to 300 used above, so the scenes are
        // different ones.
        Scene s(seed * 104729u);
        const std::vector<std::shared_ptr<Image>> sprites = s.sprites(5);
        std::vector<Op> ops;
        // 0 gives a fill about the size of the canvas, 1 a band of rows, and 2 or 3 no fill,
        // leaving the draws directly on the clear.
        const int first = s.pick(0, 3);
        if (first <= 1) {
            // The whole canvas, or a band of rows the canvas' width, opaque.
            Op fill = opOf(Op::Fill);
            // The extra size and the shift are picked apart, so the first kind may also stop short
            // of an edge. A width of W + 0.5 shifted by -2 ends at W - 1.5 and leaves the last two
            // columns in the clear colour.
            fill.quad = first == 0 ? Size(W + s.real(0, 5), H + s.real(0, 5)) : Size(W + 2, s.real(1, H));
            fill.t = AffineTransform{1, 0, 0, 1, first == 0 ? -s.real(0, 2) : -1, first == 0 ? -s.real(0, 2) : s.real(0, H)};
            fill.color = Color4B(s.byte(), s.byte(), s.byte(), 255);
            ops.push_back(fill);
        }
        std::vector<Op> more = randomOps(s, sprites, W, H);
        ops.insert(ops.end(), more.begin() + 1, more.end());  // without the background
        Renderer fast(W, H);
        Reference plain(W, H);
        // Half of the clears may be translucent, so the blending of the canvas' own alpha is
        // compared too.
        const Color4B colour(s.byte(), s.byte(), s.byte(), s.pick(0, 1) ? 255 : s.byte());
        fast.clear(colour);
        plain.clear(colour);
        play(fast, ops, sprites);
        play(plain, ops, sprites);
        const int at = firstDifference(fast.canvas(), plain.canvas());
        ASSERT_EQ(at, -1) << "pixel (" << at % W << ", " << at / W << ")";
    }
}

// A stencil of one sprite, the content cut to it: rows of the mask that are
// whole, ragged or empty, and content reaching past the stencil.
TEST(RendererSpans, MaskedRowsMatchTheReferenceRowByRow) {
    constexpr int W = 90, H = 70;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        Scene s(seed * 7919u);
        std::vector<std::shared_ptr<Image>> sprites{s.sprite(), s.sprite(), s.sprite()};
        Op begin = opOf(Op::Begin), end = opOf(Op::End), stencil = opOf(Op::Draw), pop = opOf(Op::Pop);
        stencil.sprite = 1;
        stencil.src = Rect(0, 0, static_cast<float>(sprites[1]->width()), static_cast<float>(sprites[1]->height()));
        // The placement may put the stencil wholly off the canvas. The mask is then closed
        // everywhere, or open everywhere when inverted.
        stencil.quad = Size(s.real(10, 80), s.real(10, 60));
        stencil.t = s.place(stencil.quad.width, stencil.quad.height);
        stencil.color = Color4B(255, 255, 255, 255);
        stencil.nearest = s.pick(0, 1) != 0;
        end.inverted = s.pick(0, 1) != 0;
        // Copies the stencil for its sampling mode. The picture, size, place and colour are
        // replaced below.
        Op content = stencil;
        content.sprite = 2;
        content.src = Rect(0, 0, static_cast<float>(sprites[2]->width()), static_cast<float>(sprites[2]->height()));
        // 135 by 105 units from (-10, -10) reach past the 90 by 70 canvas on every side, so the
        // content's own edges stay out of view and the mask alone sets the outline.
        content.quad = Size(W * 1.5f, H * 1.5f);
        content.t = AffineTransform{1, 0, 0, 1, -10, -10};
        content.color = s.tint();
        // The order matters: the stencil must lie between begin and end to be captured, and the
        // content between end and pop to be cut by it.
        std::vector<Op> ops{background(*sprites[0], W, H), begin, stencil, end, content, pop};
        Renderer fast(W, H);
        Reference plain(W, H);
        play(fast, ops, sprites);
        play(plain, ops, sprites);
        const int at = firstDifference(fast.canvas(), plain.canvas());
        ASSERT_EQ(at, -1) << "pixel (" << at % W << ", " << at / W << ")";
    }
}

// Every width of the row blend gives the per-pixel rule's bytes, at every
// start offset and length, over rows mixing opaque, clear and translucent runs.
TEST(RendererSpans, RowBlendsOfEveryWidthMatchTheRule) {
    // The raw generator is used without distributions, and the standard fixes its sequence.
    std::mt19937 rng(99);
    auto byte = [&] { return static_cast<uint8_t>(rng() & 255); };
    for (int trial = 0; trial < 400; ++trial) {
        // 0 to 149 pixels, so empty rows and rows with a remainder after the last wide step both
        // occur.
        const int n = static_cast<int>(rng() % 150);
        // One spare pixel follows the row. It is part of the comparison below, so a blend that
        // writes past n pixels fails.
        std::vector<uint8_t> src(static_cast<size_t>(n) * 4 + 4), dst(src.size());
        for (int i = 0; i < n; ++i) {
            // Runs of 7 pixels don't line up with steps of 4 or 8, so one step often holds two
            // kinds. Adding the trial number changes which kind comes first.
            const int kind = (i / 7 + trial) % 4;
            for (int c = 0; c < 3; ++c) src[4 * i + c] = byte();
            src[4 * i + 3] = kind == 0 ? 0 : kind == 1 ? 255 : byte();
        }
        for (auto& b : dst) b = byte();
        std::vector<uint8_t> expected = dst;
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < 4; ++c)
                expected[4 * i + c] = over(c == 3 ? 255 : src[4 * i + c], dst[4 * i + c], src[4 * i + 3]);
        using Blend = void (*)(uint8_t*, const uint8_t*, int);
        std::vector<std::pair<const char*, Blend>> widths{{"scalar", pixels::blendRowScalar},
                                                          {"sse2", pixels::blendRowSse2}};
#if ENGINE_PIXEL_ROWS_AVX2
        // Being compiled in isn't enough: the processor running the test must have AVX2 as well,
        // or the call would stop on an illegal instruction.
        if (pixels::hasAvx2()) widths.emplace_back("avx2", pixels::blendRowAvx2);
#endif
        for (const auto& [name, blend] : widths) {
            // The blend works in place, so each width gets its own copy of the untouched row.
            std::vector<uint8_t> out = dst;
            blend(out.data(), src.data(), n);
            ASSERT_EQ(out, expected) << name << " n=" << n;
        }
    }
}

// Picking a row's texels eight at a time gives what one at a time gives,
// stepping either way, clamped at both ends of the row.
TEST(RendererSpans, GatheredRowsMatchOneTexelAtATime) {
    std::mt19937 rng(17);
    std::vector<uint8_t> texRow(64 * 4);
    for (auto& b : texRow) b = static_cast<uint8_t>(rng());
    for (int trial = 0; trial < 500; ++trial) {
        const int n = static_cast<int>(rng() % 90);
        // maxX is at most 19 + 43 = 62, inside the row of 64 texels. It can equal minX, in which
        // case every pixel takes the same texel.
        const int minX = static_cast<int>(rng() % 20), maxX = minX + static_cast<int>(rng() % 44);
        // Fixed point with 16 fraction bits: starts run from 8 texels before the row to just under
        // 72, past its end. The cast comes before the subtraction, so the result can be negative.
        const int64_t fu = static_cast<int64_t>(rng() % (80 << 16)) - (8 << 16);
        // Steps from -1.5 to just under 1.5 texels a pixel, covering both directions, repeated
        // texels and skipped ones.
        const int64_t du = static_cast<int64_t>(rng() % (3 << 16)) - (3 << 15);
        std::vector<uint8_t> plain(static_cast<size_t>(n) * 4 + 4, 0), fast = plain;
        // The one-at-a-time version supplies the expected bytes. The spare pixel after the row
        // starts at 0 in both buffers, so a write beyond n shows up as a difference.
        pixels::gatherRowScalar(plain.data(), texRow.data(), fu, du, n, minX, maxX);
        pixels::gatherRow(fast.data(), texRow.data(), fu, du, n, minX, maxX);
        ASSERT_EQ(fast, plain) << "fu=" << fu << " du=" << du << " n=" << n;
    }
}

TEST(RendererSpans, TintsColourBlendsAndFillsMatchTheRule) {
    std::mt19937 rng(5);
    for (int trial = 0; trial < 200; ++trial) {
        const int n = static_cast<int>(rng() % 70);
        const uint8_t tint[4] = {static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()),
                                 static_cast<uint8_t>(rng())};
        std::vector<uint8_t> px(static_cast<size_t>(n) * 4);
        for (auto& b : px) b = static_cast<uint8_t>(rng());
        std::vector<uint8_t> expected = px;
        // i % 4 picks the tint's channel, so alpha is scaled by the tint's alpha just as each
        // colour is by its own.
        for (size_t i = 0; i < expected.size(); ++i) expected[i] = mul(expected[i], tint[i % 4]);
        pixels::tintRow(px.data(), n, tint);
        ASSERT_EQ(px, expected);

        // Second part: one colour blended over a whole row, again with a spare pixel at the end to
        // catch writes past it.
        std::vector<uint8_t> under(static_cast<size_t>(n) * 4 + 4);
        for (auto& b : under) b = static_cast<uint8_t>(rng());
        std::vector<uint8_t> blended = under;
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < 4; ++c)
                blended[4 * i + c] = over(c == 3 ? 255 : tint[c], under[4 * i + c], tint[3]);
        using ColourBlend = void (*)(uint8_t*, int, const uint8_t*);
        std::vector<std::pair<const char*, ColourBlend>> widths{{"sse2", pixels::blendColourRowSse2}};
#if ENGINE_PIXEL_ROWS_AVX2
        if (pixels::hasAvx2()) widths.emplace_back("avx2", pixels::blendColourRowAvx2);
#endif
        for (const auto& [name, blend] : widths) {
            std::vector<uint8_t> out = under;
            blend(out.data(), n, tint);
            ASSERT_EQ(out, blended) << name << " n=" << n;
        }

        // Guard bytes of 7 surround the row, four on each side. For n = 3 the buffer has 20 bytes,
        // the row takes 4 to 15, and byte 3 and byte 16 are the nearest neighbours checked.
        std::vector<uint8_t> filled(static_cast<size_t>(n) * 4 + 8, 7);
        pixels::fillRow(filled.data() + 4, static_cast<size_t>(n), tint);
        for (int i = 0; i < n; ++i) ASSERT_EQ(std::memcmp(filled.data() + 4 + 4 * i, tint, 4), 0);
        ASSERT_EQ(filled[3], 7);
        ASSERT_EQ(filled[filled.size() - 4], 7) << "nothing written past the row";
    }
}

// The fog's shade under its mask: long allowed and forbidden runs, lone cells,
// and rows shorter than one wide step, against masking a row of the colour
// and blending it.
TEST(RendererSpans, MaskedColourBlendMatchesMaskingThenBlending) {
    std::mt19937 rng(11);
    for (int trial = 0; trial < 300; ++trial) {
        const int n = static_cast<int>(rng() % 140);
        // Alpha runs from 1 to 255, so a blend of the colour is never asked to draw nothing.
        const uint8_t rgba[4] = {static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()),
                                 static_cast<uint8_t>(1 + rng() % 255)};
        std::vector<uint8_t> allowed(static_cast<size_t>(n));
        const int runLength = 1 + static_cast<int>(rng() % 40);
        // Every third trial decides cell by cell, which gives lone cells. The others alternate
        // runs of equal length, starting with a forbidden one. Non-zero cells hold any value from
        // 1 to 255, not just 1.
        for (int i = 0; i < n; ++i)
            allowed[static_cast<size_t>(i)] =
                trial % 3 == 0 ? static_cast<uint8_t>(rng() % 2 * (1 + rng() % 255))
                               : static_cast<uint8_t>((i / runLength) % 2 == 0 ? 0 : 1 + rng() % 255);
        std::vector<uint8_t> under(static_cast<size_t>(n) * 4 + 4);
        for (auto& b : under) b = static_cast<uint8_t>(rng());

        // The expected bytes come from the long way round: a row of the colour, masked, then put
        // through the scalar blend that another test checks against the per-pixel rule.
        std::vector<uint8_t> row(static_cast<size_t>(n) * 4);
        pixels::fillRow(row.data(), static_cast<size_t>(n), rgba);
        pixels::maskRow(row.data(), allowed.data(), n);
        std::vector<uint8_t> expected = under;
        pixels::blendRowScalar(expected.data(), row.data(), n);

        std::vector<uint8_t> out = under;
        pixels::blendColourMaskedRow(out.data(), allowed.data(), n, rgba);
        ASSERT_EQ(out, expected) << "trial " << trial << " n=" << n;
    }
}

}  // namespace

// Frames drawn only where they differ from the last one, against the same
// calls drawn whole every frame: scenes that change a little each frame (a
// layer scrolling by a fraction of a pixel, a sprite stepping, tints, calls
// coming and going, a picture's pixels, stencils moving, opaque fills over
// the changes or over the whole canvas) and now and then a frame drawn over
// the last without a clear.
TEST(RendererSpans, FramesDrawnWhereTheyChangeMatchDrawingEveryCall) {
    constexpr int W = 97, H = 89;
    for (unsigned seed = 1; seed <= 120; ++seed) {
        SCOPED_TRACE(seed);
        Scene s(seed * 7919u);
        const std::vector<std::shared_ptr<Image>> sprites = s.sprites(6);
        std::vector<Op> ops = randomOps(s, sprites, W, H);
        // A layer under the rest that scrolls 0.4 pixels a frame.
        Op layer = opOf(Op::Draw);
        layer.sprite = 1;
        layer.src = Rect(0, 0, static_cast<float>(sprites[1]->width()), static_cast<float>(sprites[1]->height()));
        layer.quad = Size(layer.src.size.width * 2, layer.src.size.height * 2);
        layer.t = AffineTransform{1, 0, 0, 1, 5, 7};
        layer.color = Color4B(255, 255, 255, 180);
        layer.nearest = true;
        // Index 1 puts the layer just above the background and below everything else.
        ops.insert(ops.begin() + 1, layer);
        Renderer framed(W, H);
        Renderer whole(W, H);
        const Color4B clearColour(s.byte(), s.byte(), s.byte(), 255);
        for (int frame = 0; frame < 40; ++frame) {
            SCOPED_TRACE(frame);
            // Index 1 scrolls every frame, whatever is there. A copy inserted at 0 or 1 further
            // down moves another draw to this index, and that one scrolls from then on. Erasing is
            // limited to higher indices, so there is always an entry here.
            ops[1].t.tx += 0.4f;
            const int change = s.pick(0, 9);
            const int at = s.pick(0, static_cast<int>(ops.size()) - 1);
            Op& op = ops[static_cast<size_t>(at)];
            if (change == 0 && op.kind == Op::Draw) {
                op.t.tx += static_cast<float>(s.pick(-3, 3));
            } else if (change == 1 && op.kind != Op::Begin && op.kind != Op::End && op.kind != Op::Pop) {
                op.color = Color4B(s.byte(), s.byte(), s.byte(), s.pick(0, 1) ? 255 : s.byte());
            } else if (change == 2 && at > 1 && (op.kind == Op::Draw || op.kind == Op::Fill)) {
                // Only draws and fills are removed. Taking out a Begin, End or Pop would leave the
                // mask stack unbalanced.
                ops.erase(ops.begin() + at);
            } else if (change == 3 && op.kind == Op::Draw) {
                // Copied before the insert, which may move the vector's storage and leave op
                // dangling. op must not be used after it.
                Op copy = op;
                copy.t.ty += s.real(-4, 4);
                ops.insert(ops.begin() + at, copy);
            } else if (change == 4) {
                // No call changes here, only the pixels behind one, so comparing the calls alone
                // with the last frame's would miss it.
                Image& img = *sprites[static_cast<size_t>(s.pick(0, 5))];
                img.setPixel(s.pick(0, img.width() - 1), s.pick(0, img.height() - 1),
                             Color4B(s.byte(), s.byte(), s.byte(), s.byte()));
            } else if (change == 5 && op.kind == Op::Fill) {
                op.t.ty += s.real(-2, 2);
            } else if (change == 6) {
                // An opaque band across the canvas at the end, over whatever changed.
                Op band = opOf(Op::Fill);
                band.quad = Size(W + 4, s.real(2, 40));
                band.t = AffineTransform{1, 0, 0, 1, -2, s.real(-5, H)};
                band.color = Color4B(s.byte(), s.byte(), s.byte(), 255);
                // The band stays in the list for the remaining frames, and it is still cut by any
                // masks the scene leaves pushed.
                ops.push_back(band);
            }
            // For this frame only, an opaque fill of the whole canvas: nothing before it shows.
            std::vector<Op> shown = ops;
            // The cover goes in at a random place. Between a Begin and its End it fills the
            // stencil instead of the canvas.
            if (change == 7 && at > 1) {
                Op cover = opOf(Op::Fill);
                cover.quad = Size(W + 6, H + 6);
                cover.t = AffineTransform{1, 0, 0, 1, -3, -3};
                cover.color = Color4B(s.byte(), s.byte(), s.byte(), 255);
                shown.insert(shown.begin() + at, cover);
            }
            // About one frame in ten skips the clear on both sides and draws over the previous
            // picture.
            const bool cleared = s.pick(0, 9) != 0;
            // Only this renderer is told where frames begin and end. The other gets the same calls
            // without them and serves as the reference.
            framed.beginFrame();
            if (cleared) {
                framed.clear(clearColour);
                whole.clear(clearColour);
            }
            play(framed, shown, sprites);
            play(whole, shown, sprites);
            // Now and then the masks stay pushed into the next frame, under its clear.
            if (frame % 3 != 0) {
                while (framed.maskDepth() > 0) framed.popMask();
                while (whole.maskDepth() > 0) whole.popMask();
            }
            // The loops above run for both renderers or for neither, so both enter the next frame
            // with the same masks. The pictures are compared only once the frame has ended.
            framed.endFrame();
            const int diff = firstDifference(framed.canvas(), whole.canvas());
            ASSERT_EQ(diff, -1) << "pixel (" << diff % W << ", " << diff / W << ")";
        }
    }
}

// A floor of tiles one texel a pixel under a camera that moves: by whole
// pixels, by fractions, diagonally, not at all, and now and then by more than
// the canvas; over it an actor that walks on its own, a stencilled light and
// an opaque panel. Each frame must be the picture of drawing every call, and
// the kept floor must have moved with the camera instead of being drawn again.
TEST(RendererSpans, AFloorUnderAMovingCameraMatchesDrawingEveryCall) {
    constexpr int W = 120, H = 100, kTile = 16, kCols = 24, kRows = 16;
    // Counted over all seeds and compared once at the end.
    uint64_t scrolls = 0, smallMoves = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        Scene s(seed * 104729u);
        // A sheet of four tiles, two of them with holes for the layer below.
        auto sheet = std::make_shared<Image>(4 * kTile, kTile);
        for (int t = 0; t < 4; ++t)
            for (int y = 0; y < kTile; ++y)
                for (int x = 0; x < kTile; ++x)
                    sheet->setPixel(t * kTile + x, y,
                                    Color4B(s.byte(), s.byte(), s.byte(), t >= 2 && (x + y) % 5 == 0 ? 0 : 255));
        const std::vector<std::shared_ptr<Image>> sprites = {sheet, s.sprite(), s.sprite()};
        // Two layers of 24 by 16 cells, each naming a tile. The same cells serve all frames of a
        // seed, so only the camera moves the floor.
        std::vector<int> cells(2 * kCols * kRows);
        for (int& c : cells) c = s.pick(0, 3);
        float camX = 3, camY = 2;
        Renderer framed(W, H);
        Renderer whole(W, H);
        // Reads camX and camY by reference, so each call builds the list for the camera as it
        // stands at that moment.
        const auto frameOps = [&](float actorX) {
            std::vector<Op> ops;
            for (int layer = 0; layer < 2; ++layer)
                for (int r = 0; r < kRows; ++r)
                    for (int c = 0; c < kCols; ++c) {
                        // Layers follow each other, row by row: layer 1, row 2, column 3 is (16 +
                        // 2) * 24 + 3 = 435.
                        const int tile = cells[static_cast<size_t>((layer * kRows + r) * kCols + c)];
                        if (layer == 1 && tile < 2) continue;  // the upper layer is mostly empty
                        Op draw = opOf(Op::Draw);
                        draw.src = Rect(static_cast<float>(tile * kTile), 0, kTile, kTile);
                        draw.quad = Size(kTile, kTile);
                        draw.t = AffineTransform{1, 0, 0, 1, camX - 20 + static_cast<float>(c * kTile),
                                                 camY - 30 + static_cast<float>(r * kTile)};
                        draw.color = Color4B(255, 255, 255, 255);
                        draw.nearest = true;
                        ops.push_back(draw);
                    }
            Op actor = opOf(Op::Draw);
            actor.sprite = 1;
            actor.src = Rect(0, 0, static_cast<float>(sprites[1]->width()), static_cast<float>(sprites[1]->height()));
            actor.quad = Size(actor.src.size.width * 2.5f, actor.src.size.height * 2.5f);
            actor.t = AffineTransform{1, 0, 0, 1, actorX, 40};
            actor.color = Color4B(255, 255, 255, 255);
            actor.nearest = true;
            ops.push_back(actor);
            // The light: a stencil that stays, and what shows through it.
            Op disc = opOf(Op::Fill);
            disc.quad = Size(50, 40);
            disc.t = AffineTransform{1, 0, 0, 1, 35, 30};
            disc.color = Color4B(255, 255, 255, 255);
            Op shade = opOf(Op::Fill);
            shade.quad = Size(W, H);
            shade.color = Color4B(0, 0, 0, 160);
            Op end = opOf(Op::End);
            // The stencil is inverted, so the shade falls everywhere except on the 50 by 40
            // rectangle, which stays lit.
            end.inverted = true;
            ops.insert(ops.end(), {opOf(Op::Begin), disc, end, shade, opOf(Op::Pop)});
            Op panel = opOf(Op::Fill);
            panel.quad = Size(W, 22);
            panel.color = Color4B(30, 40, 50, 255);
            ops.push_back(panel);
            return ops;
        };
        for (int frame = 0; frame < 30; ++frame) {
            SCOPED_TRACE(frame);
            const float wasX = camX, wasY = camY;
            switch (s.pick(0, 5)) {
                case 0: camX += static_cast<float>(s.pick(-6, 6)); break;
                case 1: camY += static_cast<float>(s.pick(-6, 6)); break;
                case 2:
                    camX += s.real(-6, 6);
                    camY += s.real(-6, 6);
                    break;
                // A jump of 127 pixels on a canvas 120 wide leaves nothing of the last picture to
                // reuse. The direction depends on where the camera is, to stay within the limits
                // below.
                case 3: camX += static_cast<float>(camX > -100 ? -W - 7 : W + 7); break;
                default: break;
            }
            // The floor covers the canvas but now and then an edge of it.
            camX = std::clamp(camX, -250.0f, 25.0f);
            camY = std::clamp(camY, -140.0f, 35.0f);
            // Counted after the clamp, so a camera held at a limit doesn't count as moved, and
            // neither do the long jumps.
            if ((camX != wasX || camY != wasY) && std::abs(camX - wasX) < 8 && std::abs(camY - wasY) < 8) ++smallMoves;
            // The actor steps one pixel a frame from 30 to 36 and then goes back to 30,
            // independently of the camera.
            const std::vector<Op> ops = frameOps(30 + static_cast<float>(frame % 7));
            const Color4B clearColour(9, 9, 9, 255);
            framed.beginFrame();
            framed.clear(clearColour);
            whole.clear(clearColour);
            play(framed, ops, sprites);
            play(whole, ops, sprites);
            framed.endFrame();
            const int diff = firstDifference(framed.canvas(), whole.canvas());
            ASSERT_EQ(diff, -1) << "pixel (" << diff % W << ", " << diff / W << ")";
        }
        // The renderer is new for each seed, so its count is added here before it goes out of
        // scope.
        scrolls += framed.keptHeadScrolls();
    }
    // A move right after one the kept floor could not follow keeps it anew.
    EXPECT_GE(scrolls * 2, smallMoves) << "the kept floor moved with the camera";
}

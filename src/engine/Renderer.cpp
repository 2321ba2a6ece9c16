#include "engine/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/PixelRows.h"

namespace engine {

Renderer::Renderer(int width, int height) : width_(width), height_(height), canvas_(width, height) {
    clear(Color4B(0, 0, 0, 255));
}

void Renderer::clear(const Color4B& color) { canvas_.fill(color); }

namespace {

// Canvas pixel centres (px + 0.5, py + 0.5), rows from the top, mapped to a
// 2D coordinate space by an affine map: s = a*px + b*py + c, t = d*px + e*py + f.
struct PixelMap {
    double a, b, c, d, e, f;
};

// Builds the map from canvas pixels to quad-local coordinates (origin bottom
// left of the quad) for a node-to-design transform.
bool canvasToLocal(const AffineTransform& m, int canvasHeight, PixelMap& out) {
    // local -> canvas: X = m.a*u + m.c*v + m.tx ; Y = H - (m.b*u + m.d*v + m.ty)
    double A = m.a, B = m.c, C = m.tx;
    double D = -m.b, E = -m.d, F = canvasHeight - m.ty;
    double det = A * E - B * D;
    if (std::fabs(det) < 1e-12) return false;
    double ia = E / det, ib = -B / det, id = -D / det, ie = A / det;
    // inverse: u = ia*(X - C) + ib*(Y - F), v = id*(X - C) + ie*(Y - F), with X = px + 0.5
    out.a = ia;
    out.b = ib;
    out.c = -ia * C - ib * F + 0.5 * (ia + ib);
    out.d = id;
    out.e = ie;
    out.f = -id * C - ie * F + 0.5 * (id + ie);
    return true;
}

// Narrows [lo, hi) of px on row py to where lo <= k*px + q < hiBound.
void clipSpan(double k, double q, double lower, double upper, double& lo, double& hi) {
    if (std::fabs(k) < 1e-12) {
        if (q < lower || q >= upper) hi = lo;  // empty
        return;
    }
    double p0 = (lower - q) / k;
    double p1 = (upper - q) / k;
    if (p0 > p1) std::swap(p0, p1);
    lo = std::max(lo, p0);
    hi = std::min(hi, p1);
}

// std::floor and std::ceil are library calls here; the rows need them several
// times each. These give the same integers.
inline int64_t floorToInt64(double v) {
    const auto i = static_cast<int64_t>(v);
    return static_cast<double>(i) > v ? i - 1 : i;
}

// static_cast<int>(std::ceil(v)) held to [lo, hi].
inline int ceilWithin(double v, int lo, int hi) {
    if (!(v > lo)) return lo;
    if (v >= hi) return hi;
    const auto i = static_cast<int>(v);
    return static_cast<double>(i) < v ? i + 1 : i;
}

}  // namespace

uint8_t* Renderer::rowBuffer(int n) {
    const size_t bytes = static_cast<size_t>(n) * 4;
    if (row_.size() < bytes) row_.resize(bytes);
    return row_.data();
}

void Renderer::clipToMaskRow(int y, int& x0, int& x1) const {
    const RowSpan& span = top().rows[static_cast<size_t>(y)];
    x0 = std::max(x0, span.lo);
    x1 = std::min(x1, span.hi);
}

void Renderer::putRow(int x, int y, int n, const uint8_t* src, bool scratch) {
    const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
    if (masked() && !top().rows[static_cast<size_t>(y)].solid) {
        uint8_t* own = const_cast<uint8_t*>(src);  // row_ itself when scratch
        if (!scratch) {
            const size_t bytes = static_cast<size_t>(n) * 4;
            if (row2_.size() < bytes) row2_.resize(bytes);
            std::memcpy(row2_.data(), src, bytes);
            own = row2_.data();
        }
        pixels::maskRow(own, combinedMask() + at, n);
        src = own;
    }
    if (capturing()) {
        Capture& capture = captures_.back();
        pixels::coverRow(capture.coverage.data() + at, src, n);
        capture.touched.cover(Box{x, y, x + n, y + 1});
        return;
    }
    pixels::blendRow(canvas_.pixelAt(x, y), src, n);
    pixelsWritten_ += static_cast<uint64_t>(n);
}

Rect Renderer::drawableRect() const {
    if (!masked()) return Rect(0, 0, static_cast<float>(width_), static_cast<float>(height_));
    const Box& b = top().bounds;
    if (b.empty()) return Rect(0, 0, 0, 0);
    return Rect(static_cast<float>(b.x0), static_cast<float>(height_ - b.y1), static_cast<float>(b.x1 - b.x0),
                static_cast<float>(b.y1 - b.y0));
}

void Renderer::drawImage(const Image& image, const Rect& src, const Size& quad, const AffineTransform& transform,
                         const Color4B& tint, bool nearest, bool flipX, bool flipY) {
    if (capturing() && !captures_.back().live) {
        captures_.back().draws.push_back(
            StencilDraw{&image, image.contentSerial(), src, quad, transform, tint, nearest, flipX, flipY});
        return;
    }
    if (image.empty() || tint.a == 0 || quad.width <= 0 || quad.height <= 0 || src.size.width <= 0 ||
        src.size.height <= 0)
        return;
    PixelMap toLocal;
    if (!canvasToLocal(transform, height_, toLocal)) return;

    // Texel coordinates from local ones: tu = su*u + ou, tv = sv*v + ov.
    double su = src.size.width / quad.width;
    double ou = src.origin.x;
    if (flipX) {
        su = -su;
        ou = src.origin.x + src.size.width;
    }
    double sv = -src.size.height / quad.height;  // local v grows up, texel rows grow down
    double ov = src.origin.y + src.size.height;
    if (flipY) {
        sv = -sv;
        ov = src.origin.y;
    }
    PixelMap toTex{toLocal.a * su, toLocal.b * su, toLocal.c * su + ou,
                   toLocal.d * sv, toLocal.e * sv, toLocal.f * sv + ov};

    Rect box = transform.applyToRect(Rect(0, 0, quad.width, quad.height));
    int y0 = std::max(0, static_cast<int>(std::floor(height_ - box.getMaxY())));
    int y1 = std::min(height_, static_cast<int>(std::ceil(height_ - box.getMinY())));
    // Rows start where they always did (the stepping along a row must not
    // change), but rows and pixels the masks forbid are never visited.
    const int x0 = std::max(0, static_cast<int>(std::floor(box.getMinX())));
    const int x1 = std::min(width_, static_cast<int>(std::ceil(box.getMaxX())));
    if (masked()) {
        const Box& allowed = top().bounds;
        y0 = std::max(y0, allowed.y0);
        y1 = std::min(y1, allowed.y1);
        if (std::max(x0, allowed.x0) >= std::min(x1, allowed.x1)) return;
    }
    if (x0 >= x1 || y0 >= y1) return;

    const double minU = src.origin.x, maxU = src.origin.x + src.size.width;
    const double minV = src.origin.y, maxV = src.origin.y + src.size.height;
    const int texMaxX = std::min(image.width() - 1, static_cast<int>(std::ceil(maxU)) - 1);
    const int texMaxY = std::min(image.height() - 1, static_cast<int>(std::ceil(maxV)) - 1);
    const int texMinX = std::max(0, static_cast<int>(minU));
    const int texMinY = std::max(0, static_cast<int>(minV));
    const bool plainTint = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    const uint8_t tintBytes[4] = {tint.r, tint.g, tint.b, tint.a};
    // One texel per pixel on whole-pixel positions: smooth sampling would give
    // the same colours, at several times the cost.
    if (!nearest && toTex.b == 0 && toTex.d == 0 && std::fabs(toTex.a) == 1.0 && std::fabs(toTex.e) == 1.0 &&
        std::fabs(toTex.c - 0.5 - std::round(toTex.c - 0.5)) < 1e-6 &&
        std::fabs(toTex.f - 0.5 - std::round(toTex.f - 0.5)) < 1e-6)
        nearest = true;
    const uint8_t* texels = image.data();
    const size_t stride = image.stride();

    // Scaled sprites repeat a gathered row on the next canvas rows.
    const uint8_t* gatheredFrom = nullptr;
    int64_t gatheredU = 0;
    int gatheredX = 0, gatheredN = 0;

    // Unrotated sprites keep the same texel columns on every row: their
    // horizontal limits (two divisions) are worked out once.
    const bool columnsFixed = toTex.b == 0;
    double fixedLo = x0, fixedHi = x1;
    if (columnsFixed) clipSpan(toTex.a, toTex.c, minU, maxU, fixedLo, fixedHi);
    const auto du = static_cast<int64_t>(std::llround(toTex.a * 65536.0));
    const auto dv = static_cast<int64_t>(std::llround(toTex.d * 65536.0));

    // Upright sprites and tiles straight onto the canvas, scaled or not: the
    // same columns on every row, so only the texel row is found per row, and
    // a row of texels is gathered (and tinted) once for all the rows it covers.
    if (nearest && columnsFixed && toTex.d == 0 && !masked() && !capturing()) {
        const int sx0 = ceilWithin(fixedLo - 1e-9, x0, x1);
        const int sx1 = ceilWithin(fixedHi - 1e-9, x0, x1);
        if (sx0 >= sx1) return;
        const int n = sx1 - sx0;
        const int64_t fu = floorToInt64((toTex.a * sx0 + toTex.c) * 65536.0);
        const int tx = static_cast<int>(fu >> 16);
        const bool direct = plainTint && du == 65536 && tx >= texMinX && tx + n - 1 <= texMaxX;
        // Each row's texel row first (-1: none), in a loop of its own that
        // does not wait on the blends.
        rowTexels_.resize(static_cast<size_t>(y1 - y0));
        for (int py = y0; py < y1; ++py) {
            const double v = toTex.e * py + toTex.f;
            const bool inside = !(v < minV || v >= maxV);  // clipSpan's test when the row's slope is 0
            const int ty = std::clamp(static_cast<int>(floorToInt64(v * 65536.0) >> 16), texMinY, texMaxY);
            rowTexels_[static_cast<size_t>(py - y0)] = inside ? ty : -1;
        }
        const uint8_t* gathered = nullptr;
        for (int py = y0; py < y1; ++py) {
            const int ty = rowTexels_[static_cast<size_t>(py - y0)];
            if (ty < 0) continue;
            const uint8_t* texRow = texels + static_cast<size_t>(ty) * stride;
            uint8_t* out = canvas_.pixelAt(sx0, py);
            if (direct) {
                pixels::blendRow(out, texRow + static_cast<size_t>(tx) * 4, n);
            } else {
                uint8_t* row = rowBuffer(n);
                if (texRow != gathered) {
                    pixels::gatherRow(row, texRow, fu, du, n, texMinX, texMaxX);
                    if (!plainTint) pixels::tintRow(row, n, tintBytes);
                    gathered = texRow;
                }
                pixels::blendRow(out, row, n);
            }
            pixelsWritten_ += static_cast<uint64_t>(n);
        }
        return;
    }

    for (int py = y0; py < y1; ++py) {
        double lo = fixedLo, hi = fixedHi;
        if (!columnsFixed) {
            lo = x0;
            hi = x1;
            clipSpan(toTex.a, toTex.b * py + toTex.c, minU, maxU, lo, hi);
        }
        clipSpan(toTex.d, toTex.e * py + toTex.f, minV, maxV, lo, hi);
        const int sx0 = ceilWithin(lo - 1e-9, x0, x1);
        const int sx1 = ceilWithin(hi - 1e-9, x0, x1);
        if (sx0 >= sx1) continue;
        int cx0 = sx0, cx1 = sx1;
        if (masked()) {
            clipToMaskRow(py, cx0, cx1);
            if (cx0 >= cx1) continue;
        }
        const int skip = cx0 - sx0;
        const int n = cx1 - cx0;
        double u = toTex.a * sx0 + toTex.b * py + toTex.c;
        double v = toTex.d * sx0 + toTex.e * py + toTex.f;
        if (nearest) {
            // 16.16 fixed point: one add per pixel instead of a floor of a double.
            int64_t fu = floorToInt64(u * 65536.0);
            int64_t fv = floorToInt64(v * 65536.0);
            fu += du * skip;
            fv += dv * skip;
            if (dv == 0) {
                // Upright: one texel row for the whole span.
                const int ty = std::clamp(static_cast<int>(fv >> 16), texMinY, texMaxY);
                const uint8_t* texRow = texels + static_cast<size_t>(ty) * stride;
                if (plainTint && du == 65536) {
                    const int tx = static_cast<int>(fu >> 16);
                    if (tx >= texMinX && tx + n - 1 <= texMaxX) {
                        putRow(cx0, py, n, texRow + static_cast<size_t>(tx) * 4, false);
                        continue;
                    }
                }
                if (texRow == gatheredFrom && fu == gatheredU && cx0 == gatheredX && n == gatheredN) {
                    putRow(cx0, py, n, row_.data(), true);
                    if (masked() && !top().rows[static_cast<size_t>(py)].solid) gatheredFrom = nullptr;
                    continue;
                }
                uint8_t* out = rowBuffer(n);
                pixels::gatherRow(out, texRow, fu, du, n, texMinX, texMaxX);
                if (!plainTint) pixels::tintRow(out, n, tintBytes);
                const bool altered = masked() && !top().rows[static_cast<size_t>(py)].solid;
                gatheredFrom = altered ? nullptr : texRow;
                gatheredU = fu;
                gatheredX = cx0;
                gatheredN = n;
                putRow(cx0, py, n, out, true);
                continue;
            }
            uint8_t* out = rowBuffer(n);
            for (int i = 0; i < n; ++i, fu += du, fv += dv) {
                const int tx = std::clamp(static_cast<int>(fu >> 16), texMinX, texMaxX);
                const int ty = std::clamp(static_cast<int>(fv >> 16), texMinY, texMaxY);
                std::memcpy(out + 4 * i, texels + static_cast<size_t>(ty) * stride + static_cast<size_t>(tx) * 4, 4);
            }
            if (!plainTint) pixels::tintRow(out, n, tintBytes);
            putRow(cx0, py, n, out, true);
            continue;
        }
        // Smooth sampling steps its position pixel by pixel from the row's start.
        for (int i = 0; i < skip; ++i) {
            u += toTex.a;
            v += toTex.d;
        }
        uint8_t* out = rowBuffer(n);
        for (int i = 0; i < n; ++i, u += toTex.a, v += toTex.d) {
            uint8_t* o = out + 4 * i;
            double fu = u - 0.5, fv = v - 0.5;
            int tx = static_cast<int>(floorToInt64(fu));
            int ty = static_cast<int>(floorToInt64(fv));
            // Weights in 1/256 steps keep the inner work in integers.
            const unsigned wx = static_cast<unsigned>((fu - tx) * 256.0);
            const unsigned wy = static_cast<unsigned>((fv - ty) * 256.0);
            int tx0 = std::clamp(tx, texMinX, texMaxX), tx1 = std::clamp(tx + 1, texMinX, texMaxX);
            int ty0 = std::clamp(ty, texMinY, texMaxY), ty1 = std::clamp(ty + 1, texMinY, texMaxY);
            const uint8_t* row0 = texels + static_cast<size_t>(ty0) * stride;
            const uint8_t* row1 = texels + static_cast<size_t>(ty1) * stride;
            const uint8_t* p00 = row0 + static_cast<size_t>(tx0) * 4;
            const uint8_t* p10 = row0 + static_cast<size_t>(tx1) * 4;
            const uint8_t* p01 = row1 + static_cast<size_t>(tx0) * 4;
            const uint8_t* p11 = row1 + static_cast<size_t>(tx1) * 4;
            const unsigned w00 = (256 - wx) * (256 - wy), w10 = wx * (256 - wy), w01 = (256 - wx) * wy, w11 = wx * wy;
            // Colours weighted by alpha so transparent texels do not darken edges.
            const unsigned a00 = p00[3] * w00, a10 = p10[3] * w10, a01 = p01[3] * w01, a11 = p11[3] * w11;
            const unsigned aa = a00 + a10 + a01 + a11;  // alpha x 65536
            if (aa == 0) {
                std::memset(o, 0, 4);
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                uint64_t sum = static_cast<uint64_t>(p00[c]) * a00 + static_cast<uint64_t>(p10[c]) * a10 +
                               static_cast<uint64_t>(p01[c]) * a01 + static_cast<uint64_t>(p11[c]) * a11;
                o[c] = static_cast<uint8_t>(std::min<uint64_t>(255, (sum + aa / 2) / aa));
            }
            o[3] = static_cast<uint8_t>(std::min<unsigned>(255, (aa + 32768) >> 16));
        }
        if (!plainTint) pixels::tintRow(out, n, tintBytes);
        putRow(cx0, py, n, out, true);
    }
}

void Renderer::fillRect(const Size& size, const AffineTransform& transform, const Color4B& color) {
    if (capturing() && !captures_.back().live) {
        captures_.back().draws.push_back(StencilDraw{nullptr, 0, Rect(), size, transform, color});
        return;
    }
    if (color.a == 0 || size.width <= 0 || size.height <= 0) return;
    PixelMap toLocal;
    if (!canvasToLocal(transform, height_, toLocal)) return;
    Rect box = transform.applyToRect(Rect(0, 0, size.width, size.height));
    int y0 = std::max(0, static_cast<int>(std::floor(height_ - box.getMaxY())));
    int y1 = std::min(height_, static_cast<int>(std::ceil(height_ - box.getMinY())));
    int x0 = std::max(0, static_cast<int>(std::floor(box.getMinX())));
    int x1 = std::min(width_, static_cast<int>(std::ceil(box.getMaxX())));
    if (masked()) {
        y0 = std::max(y0, top().bounds.y0);
        y1 = std::min(y1, top().bounds.y1);
    }
    if (x0 >= x1 || y0 >= y1) return;
    const uint8_t rgba[4] = {color.r, color.g, color.b, color.a};
    const bool straight = color.a == 255 && !masked() && !capturing();
    // The colour as a row of pixels, for blending, masks and stencils.
    const uint8_t* colourRow = nullptr;
    if (capturing()) {
        uint8_t* row = rowBuffer(x1 - x0);
        pixels::fillRow(row, static_cast<size_t>(x1 - x0), rgba);
        colourRow = row;
    }
    for (int py = y0; py < y1; ++py) {
        double lo = x0, hi = x1;
        clipSpan(toLocal.a, toLocal.b * py + toLocal.c, 0, size.width, lo, hi);
        clipSpan(toLocal.d, toLocal.e * py + toLocal.f, 0, size.height, lo, hi);
        int sx0 = ceilWithin(lo - 1e-9, x0, x1);
        int sx1 = ceilWithin(hi - 1e-9, x0, x1);
        if (masked()) clipToMaskRow(py, sx0, sx1);
        if (sx0 >= sx1) continue;
        if (straight) {
            pixels::fillRow(canvas_.pixelAt(sx0, py), static_cast<size_t>(sx1 - sx0), rgba);
            pixelsWritten_ += static_cast<uint64_t>(sx1 - sx0);
        } else if (!masked() && !capturing()) {
            pixels::blendColourRow(canvas_.pixelAt(sx0, py), sx1 - sx0, rgba);
            pixelsWritten_ += static_cast<uint64_t>(sx1 - sx0);
        } else if (!capturing()) {
            // Under masks only: one colour needs no row of pixels to be masked.
            const RowSpan& span = top().rows[static_cast<size_t>(py)];
            uint8_t* out = canvas_.pixelAt(sx0, py);
            if (span.solid) {
                pixels::blendColourRow(out, sx1 - sx0, rgba);
            } else {
                const size_t at = static_cast<size_t>(py) * static_cast<size_t>(width_) + static_cast<size_t>(sx0);
                pixels::blendColourMaskedRow(out, combinedMask() + at, sx1 - sx0, rgba);
            }
            pixelsWritten_ += static_cast<uint64_t>(sx1 - sx0);
        } else {
            putRow(sx0, py, sx1 - sx0, colourRow, false);
        }
    }
}

bool Renderer::StencilDraw::sameAs(const StencilDraw& o) const {
    const auto sameRect = [](const Rect& p, const Rect& q) {
        return p.origin.x == q.origin.x && p.origin.y == q.origin.y && p.size.width == q.size.width &&
               p.size.height == q.size.height;
    };
    const AffineTransform& t = transform;
    const AffineTransform& u = o.transform;
    return image == o.image && serial == o.serial && sameRect(src, o.src) && quad.width == o.quad.width &&
           quad.height == o.quad.height && t.a == u.a && t.b == u.b && t.c == u.c && t.d == u.d &&
           t.tx == u.tx && t.ty == u.ty && tint.r == o.tint.r && tint.g == o.tint.g && tint.b == o.tint.b &&
           tint.a == o.tint.a && nearest == o.nearest && flipX == o.flipX && flipY == o.flipY;
}

void Renderer::beginMask() {
    // A stencil inside a stencil: the outer one's calls so far are drawn now,
    // under the masks they were asked under, and it is not kept.
    if (capturing() && !captures_.back().live) drawCapture();
    if (capturing()) captures_.back().reusable = false;
    captures_.emplace_back();
}

void Renderer::drawCapture() {
    Capture& capture = captures_.back();
    const size_t cells = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    if (!spareCoverage_.empty() && spareCoverage_.back().size() == cells) {
        capture.coverage = std::move(spareCoverage_.back());
        spareCoverage_.pop_back();
    } else {
        capture.coverage.assign(cells, 0);
    }
    capture.live = true;
    // Drawing may not add to the list it walks.
    std::vector<StencilDraw> draws = std::move(capture.draws);
    for (const StencilDraw& d : draws) {
        if (d.image)
            drawImage(*d.image, d.src, d.quad, d.transform, d.tint, d.nearest, d.flipX, d.flipY);
        else
            fillRect(d.quad, d.transform, d.tint);
    }
    captures_.back().draws = std::move(draws);
}

std::shared_ptr<const Renderer::Mask> Renderer::maskOf(Capture& capture, int threshold, bool inverted) {
    const bool keep = capture.reusable && !capture.live;
    if (keep) {
        for (KeptMask& kept : keptMasks_) {
            if (kept.threshold != threshold || kept.inverted != inverted || kept.below != topId() ||
                kept.draws.size() != capture.draws.size())
                continue;
            if (!std::equal(kept.draws.begin(), kept.draws.end(), capture.draws.begin(),
                            [](const StencilDraw& a, const StencilDraw& b) { return a.sameAs(b); }))
                continue;
            kept.lastUse = ++useClock_;
            ++masksReused_;
            return kept.mask;
        }
    }
    if (!capture.live) drawCapture();
    ++masksDrawn_;
    const size_t w = static_cast<size_t>(width_);
    auto mask = std::make_shared<Mask>();
    mask->id = ++nextId_;
    auto allowed = std::make_shared<Cells>(capture.coverage.size(), inverted ? 1 : 0);
    // Outside what the stencil touched its coverage is 0: outside the mask.
    const Box& t = capture.touched;
    for (int y = t.y0; y < t.y1; ++y) {
        const uint8_t* cov = capture.coverage.data() + static_cast<size_t>(y) * w;
        uint8_t* out = allowed->data() + static_cast<size_t>(y) * w;
        for (int x = t.x0; x < t.x1; ++x) out[x] = static_cast<uint8_t>((cov[x] > threshold) != inverted);
    }
    mask->allowed = std::move(allowed);
    mask->bounds = inverted ? Box{0, 0, width_, height_} : t;
    // Handed back all zero for the next stencil.
    for (int y = t.y0; y < t.y1; ++y)
        std::memset(capture.coverage.data() + static_cast<size_t>(y) * w + static_cast<size_t>(t.x0), 0,
                    static_cast<size_t>(t.x1 - t.x0));
    spareCoverage_.push_back(std::move(capture.coverage));
    if (keep) {
        auto oldest = std::min_element(keptMasks_.begin(), keptMasks_.end(),
                                       [](const KeptMask& a, const KeptMask& b) { return a.lastUse < b.lastUse; });
        KeptMask kept{std::move(capture.draws), threshold, inverted, topId(), mask, ++useClock_};
        if (keptMasks_.size() < kKeptMasks)
            keptMasks_.push_back(std::move(kept));
        else
            *oldest = std::move(kept);
    }
    return mask;
}

void Renderer::endMask(float alphaThreshold, bool inverted) {
    if (captures_.empty()) return;
    const int threshold = static_cast<int>(std::lround(std::clamp(alphaThreshold, 0.0f, 1.0f) * 255.0f));
    std::shared_ptr<const Mask> mask = maskOf(captures_.back(), threshold, inverted);
    captures_.pop_back();
    pushMask(mask);
}

void Renderer::popMask() {
    if (!states_.empty()) states_.pop_back();
}

void Renderer::pushMask(const std::shared_ptr<const Mask>& mask) {
    const uint64_t below = topId();
    for (KeptState& kept : keptStates_) {
        if (kept.below == below && kept.mask == mask->id) {
            kept.lastUse = ++useClock_;
            states_.push_back(kept.state);
            return;
        }
    }
    std::shared_ptr<const MaskState> state = stateOf(states_.empty() ? nullptr : &top(), *mask);
    KeptState kept{below, mask->id, state, ++useClock_};
    if (keptStates_.size() < kKeptMasks) {
        keptStates_.push_back(std::move(kept));
    } else {
        *std::min_element(keptStates_.begin(), keptStates_.end(),
                          [](const KeptState& a, const KeptState& b) { return a.lastUse < b.lastUse; }) =
            std::move(kept);
    }
    states_.push_back(std::move(state));
}

std::shared_ptr<const Renderer::MaskState> Renderer::stateOf(const MaskState* below, const Mask& mask) {
    auto state = std::make_shared<MaskState>();
    state->id = ++nextId_;
    Box b = below ? below->limit : Box{0, 0, width_, height_};
    b.x0 = std::max(b.x0, mask.bounds.x0);
    b.y0 = std::max(b.y0, mask.bounds.y0);
    b.x1 = std::min(b.x1, mask.bounds.x1);
    b.y1 = std::min(b.y1, mask.bounds.y1);
    state->limit = b;
    if (below) {
        auto combined = std::make_shared<Cells>(*below->allowed);
        const Cells& more = *mask.allowed;
        for (size_t i = 0; i < combined->size(); ++i) (*combined)[i] &= more[i];
        state->allowed = std::move(combined);
    } else {
        state->allowed = mask.allowed;
    }
    state->rows.assign(static_cast<size_t>(height_), RowSpan{});
    Box out;
    for (int y = b.y0; y < b.y1; ++y) {
        const uint8_t* row = state->allowed->data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
        int lo = b.x0;
        while (lo < b.x1 && !row[lo]) ++lo;
        if (lo == b.x1) continue;
        int hi = b.x1;
        while (!row[hi - 1]) --hi;
        int allowedCount = 0;
        for (int x = lo; x < hi; ++x) allowedCount += row[x];
        state->rows[static_cast<size_t>(y)] = RowSpan{lo, hi, allowedCount == hi - lo};
        out.cover(Box{lo, y, hi, y + 1});
    }
    state->bounds = out;
    return state;
}

}  // namespace engine

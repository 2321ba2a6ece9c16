#include "engine/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/PixelRows.h"

namespace engine {

Renderer::Renderer(int width, int height)
    : width_(width), height_(height), canvas_(width, height), rowPending_(static_cast<size_t>(std::max(0, height))) {
    clear(Color4B(0, 0, 0, 255));
}

void Renderer::clear(const Color4B& color) {
    if (framing_ && !capturing()) {
        noteClear(color);
        return;
    }
    shownValid_ = false;
    clearNow(color);
}

void Renderer::clearNow(const Color4B& color) {
    pendingColour_ = color;
    std::fill(rowPending_.begin(), rowPending_.end(), uint8_t{1});
    pendingRows_ = height_;
}

void Renderer::settleRows(int y0, int y1) const {
    if (pendingRows_ == 0) return;
    y0 = std::max(y0, 0);
    y1 = std::min(y1, height_);
    const uint8_t rgba[4] = {pendingColour_.r, pendingColour_.g, pendingColour_.b, pendingColour_.a};
    for (int y = y0; y < y1; ++y) {
        if (!rowPending_[static_cast<size_t>(y)]) continue;
        pixels::fillRow(canvas_.pixelAt(0, y), static_cast<size_t>(width_), rgba);
        rowPending_[static_cast<size_t>(y)] = 0;
        --pendingRows_;
    }
}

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

// Whether fillRect's rows, as it works them out, are all whole canvas rows.
// Only upright rectangles are tried: their rows share one horizontal span.
bool coversCanvas(const Size& size, const PixelMap& toLocal, int x0, int y0, int x1, int y1, int width, int height) {
    if (x0 != 0 || y0 != 0 || x1 != width || y1 != height || toLocal.b != 0 || toLocal.d != 0) return false;
    double lo = x0, hi = x1;
    clipSpan(toLocal.a, toLocal.c, 0, size.width, lo, hi);
    if (ceilWithin(lo - 1e-9, x0, x1) != 0 || ceilWithin(hi - 1e-9, x0, x1) != width) return false;
    for (int py = 0; py < height; ++py) {
        const double q = toLocal.e * py + toLocal.f;
        if (q < 0 || q >= size.height) return false;
    }
    return true;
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
    if (masked() && !capturing() && !top().rows[static_cast<size_t>(y)].solid) {
        pixels::blendMaskedRow(canvas_.pixelAt(x, y), src, combinedMask() + at, n);
        pixelsWritten_ += static_cast<uint64_t>(n);
        return;
    }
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
    ImagePlan plan;
    if (!planImage(image, src, quad, transform, tint, nearest, flipX, flipY, plan)) return;
    if (framing_ && !capturing()) {
        noteImage(plan);
        return;
    }
    if (!capturing()) shownValid_ = false;
    drawPlanned(plan);
}

bool Renderer::planImage(const Image& image, const Rect& src, const Size& quad, const AffineTransform& transform,
                         const Color4B& tint, bool nearest, bool flipX, bool flipY, ImagePlan& p) const {
    if (image.empty() || tint.a == 0 || quad.width <= 0 || quad.height <= 0 || src.size.width <= 0 ||
        src.size.height <= 0)
        return false;
    PixelMap toLocal;
    if (!canvasToLocal(transform, height_, toLocal)) return false;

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
    const PixelMap toTex{toLocal.a * su, toLocal.b * su, toLocal.c * su + ou,
                         toLocal.d * sv, toLocal.e * sv, toLocal.f * sv + ov};
    p.a = toTex.a;
    p.b = toTex.b;
    p.c = toTex.c;
    p.d = toTex.d;
    p.e = toTex.e;
    p.f = toTex.f;

    Rect box = transform.applyToRect(Rect(0, 0, quad.width, quad.height));
    p.y0 = std::max(0, static_cast<int>(std::floor(height_ - box.getMaxY())));
    p.y1 = std::min(height_, static_cast<int>(std::ceil(height_ - box.getMinY())));
    // Rows start where they always did (the stepping along a row must not
    // change), but rows and pixels the masks forbid are never visited.
    p.x0 = std::max(0, static_cast<int>(std::floor(box.getMinX())));
    p.x1 = std::min(width_, static_cast<int>(std::ceil(box.getMaxX())));
    if (masked()) {
        const Box& allowed = top().bounds;
        p.y0 = std::max(p.y0, allowed.y0);
        p.y1 = std::min(p.y1, allowed.y1);
        if (std::max(p.x0, allowed.x0) >= std::min(p.x1, allowed.x1)) return false;
    }
    if (p.x0 >= p.x1 || p.y0 >= p.y1) return false;

    p.image = &image;
    p.minU = src.origin.x;
    p.maxU = src.origin.x + src.size.width;
    p.minV = src.origin.y;
    p.maxV = src.origin.y + src.size.height;
    p.texMaxX = std::min(image.width() - 1, static_cast<int>(std::ceil(p.maxU)) - 1);
    p.texMaxY = std::min(image.height() - 1, static_cast<int>(std::ceil(p.maxV)) - 1);
    p.texMinX = std::max(0, static_cast<int>(p.minU));
    p.texMinY = std::max(0, static_cast<int>(p.minV));
    p.plainTint = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    p.tint[0] = tint.r;
    p.tint[1] = tint.g;
    p.tint[2] = tint.b;
    p.tint[3] = tint.a;
    // One texel per pixel on whole-pixel positions: smooth sampling would give
    // the same colours, at several times the cost.
    if (!nearest && toTex.b == 0 && toTex.d == 0 && std::fabs(toTex.a) == 1.0 && std::fabs(toTex.e) == 1.0 &&
        std::fabs(toTex.c - 0.5 - std::round(toTex.c - 0.5)) < 1e-6 &&
        std::fabs(toTex.f - 0.5 - std::round(toTex.f - 0.5)) < 1e-6)
        nearest = true;
    p.nearest = nearest;

    // Unrotated sprites keep the same texel columns on every row: their
    // horizontal limits (two divisions) are worked out once.
    p.columnsFixed = toTex.b == 0;
    p.fixedLo = p.x0;
    p.fixedHi = p.x1;
    if (p.columnsFixed) clipSpan(toTex.a, toTex.c, p.minU, p.maxU, p.fixedLo, p.fixedHi);
    p.du = static_cast<int64_t>(std::llround(toTex.a * 65536.0));
    p.dv = static_cast<int64_t>(std::llround(toTex.d * 65536.0));
    p.upright = nearest && p.columnsFixed && toTex.d == 0;
    if (p.upright) {
        p.sx0 = ceilWithin(p.fixedLo - 1e-9, p.x0, p.x1);
        p.sx1 = ceilWithin(p.fixedHi - 1e-9, p.x0, p.x1);
        if (p.sx0 >= p.sx1) return false;
        p.fu = floorToInt64((toTex.a * p.sx0 + toTex.c) * 65536.0);
    }
    return true;
}

int Renderer::uprightRowTexel(const ImagePlan& p, int py) const {
    const double v = p.e * py + p.f;
    const bool inside = !(v < p.minV || v >= p.maxV);  // clipSpan's test when the row's slope is 0
    const int ty = std::clamp(static_cast<int>(floorToInt64(v * 65536.0) >> 16), p.texMinY, p.texMaxY);
    return inside ? ty : -1;
}

bool Renderer::sameRowTexels(const ImagePlan& a, const ImagePlan& b, int dy, int y0, int y1) const {
    const auto texel = [](const ImagePlan& p, int py) {
        if (py < p.y0 || py >= p.y1) return -1;
        const double v = p.e * py + p.f;
        if (v < p.minV || v >= p.maxV) return -1;
        return std::clamp(static_cast<int>(floorToInt64(v * 65536.0) >> 16), p.texMinY, p.texMaxY);
    };
    for (int y = y0; y < y1; ++y)
        if (texel(a, y) != texel(b, y - dy)) return false;
    return true;
}

void Renderer::uprightRowTexels(const ImagePlan& p, std::vector<int>& out) const {
    out.resize(static_cast<size_t>(p.y1 - p.y0));
    for (int py = p.y0; py < p.y1; ++py) out[static_cast<size_t>(py - p.y0)] = uprightRowTexel(p, py);
}

void Renderer::drawPlanned(const ImagePlan& p) {
    if (!capturing()) settleRows(p.y0, p.y1);
    if (p.upright && !masked() && !capturing())
        drawUpright(p);
    else
        drawRows(p);
}

bool Renderer::clipToDirty(int y, int& x0, int& x1) const {
    const RowSpan& span = (*clip_)[static_cast<size_t>(y)];
    x0 = std::max(x0, span.lo);
    x1 = std::min(x1, span.hi);
    return x0 < x1;
}

// Upright sprites and tiles straight onto the canvas, scaled or not: the
// same columns on every row, so only the texel row is found per row, and
// a row of texels is gathered (and tinted) once for all the rows it covers.
void Renderer::drawUpright(const ImagePlan& p) {
    const int n = p.sx1 - p.sx0;
    const int tx = static_cast<int>(p.fu >> 16);
    const bool direct = p.plainTint && p.du == 65536 && tx >= p.texMinX && tx + n - 1 <= p.texMaxX;
    // Each row's texel row first (-1: none), in a loop of its own that
    // does not wait on the blends.
    uprightRowTexels(p, rowTexels_);
    const uint8_t* texels = p.image->rowsData(p.texMaxY + 1);
    const size_t stride = p.image->stride();
    const uint8_t* gathered = nullptr;
    for (int py = p.y0; py < p.y1; ++py) {
        const int ty = rowTexels_[static_cast<size_t>(py - p.y0)];
        if (ty < 0) continue;
        int cx0 = p.sx0, cx1 = p.sx1;
        if (clip_ && !clipToDirty(py, cx0, cx1)) continue;
        const int skip = cx0 - p.sx0;
        const uint8_t* texRow = texels + static_cast<size_t>(ty) * stride;
        uint8_t* out = canvas_.pixelAt(cx0, py);
        if (direct) {
            pixels::blendRow(out, texRow + static_cast<size_t>(tx + skip) * 4, cx1 - cx0);
        } else {
            uint8_t* row = rowBuffer(n);
            if (texRow != gathered) {
                pixels::gatherRow(row, texRow, p.fu, p.du, n, p.texMinX, p.texMaxX);
                if (!p.plainTint) pixels::tintRow(row, n, p.tint);
                gathered = texRow;
            }
            pixels::blendRow(out, row + static_cast<size_t>(skip) * 4, cx1 - cx0);
        }
        pixelsWritten_ += static_cast<uint64_t>(cx1 - cx0);
    }
}

// Every other drawing, row by row: under masks, into stencils, turned,
// sheared or smoothly sampled.
void Renderer::drawRows(const ImagePlan& p) {
    const uint8_t* texels = p.image->rowsData(p.texMaxY + 1);
    const size_t stride = p.image->stride();
    // Scaled sprites repeat a gathered row on the next canvas rows.
    const uint8_t* gatheredFrom = nullptr;
    int64_t gatheredU = 0;
    int gatheredX = 0, gatheredN = 0;
    for (int py = p.y0; py < p.y1; ++py) {
        double lo = p.fixedLo, hi = p.fixedHi;
        if (!p.columnsFixed) {
            lo = p.x0;
            hi = p.x1;
            clipSpan(p.a, p.b * py + p.c, p.minU, p.maxU, lo, hi);
        }
        clipSpan(p.d, p.e * py + p.f, p.minV, p.maxV, lo, hi);
        const int sx0 = ceilWithin(lo - 1e-9, p.x0, p.x1);
        const int sx1 = ceilWithin(hi - 1e-9, p.x0, p.x1);
        if (sx0 >= sx1) continue;
        int cx0 = sx0, cx1 = sx1;
        if (masked()) clipToMaskRow(py, cx0, cx1);
        if (clip_) clipToDirty(py, cx0, cx1);
        if (cx0 >= cx1) continue;
        const int skip = cx0 - sx0;
        const int n = cx1 - cx0;
        double u = p.a * sx0 + p.b * py + p.c;
        double v = p.d * sx0 + p.e * py + p.f;
        if (!p.nearest) {
            smoothRow(p, u, v, skip, n);
            putRow(cx0, py, n, row_.data(), true);
            continue;
        }
        // 16.16 fixed point: one add per pixel instead of a floor of a double.
        int64_t fu = floorToInt64(u * 65536.0);
        int64_t fv = floorToInt64(v * 65536.0);
        fu += p.du * skip;
        fv += p.dv * skip;
        if (p.dv != 0) {
            uint8_t* out = rowBuffer(n);
            for (int i = 0; i < n; ++i, fu += p.du, fv += p.dv) {
                const int tx = std::clamp(static_cast<int>(fu >> 16), p.texMinX, p.texMaxX);
                const int ty = std::clamp(static_cast<int>(fv >> 16), p.texMinY, p.texMaxY);
                std::memcpy(out + 4 * i, texels + static_cast<size_t>(ty) * stride + static_cast<size_t>(tx) * 4, 4);
            }
            if (!p.plainTint) pixels::tintRow(out, n, p.tint);
            putRow(cx0, py, n, out, true);
            continue;
        }
        // Upright: one texel row for the whole span.
        const int ty = std::clamp(static_cast<int>(fv >> 16), p.texMinY, p.texMaxY);
        const uint8_t* texRow = texels + static_cast<size_t>(ty) * stride;
        if (p.plainTint && p.du == 65536) {
            const int tx = static_cast<int>(fu >> 16);
            if (tx >= p.texMinX && tx + n - 1 <= p.texMaxX) {
                putRow(cx0, py, n, texRow + static_cast<size_t>(tx) * 4, false);
                continue;
            }
        }
        if (texRow == gatheredFrom && fu == gatheredU && cx0 == gatheredX && n == gatheredN) {
            putRow(cx0, py, n, row_.data(), true);
            if (rowAltered(py)) gatheredFrom = nullptr;
            continue;
        }
        uint8_t* out = rowBuffer(n);
        pixels::gatherRow(out, texRow, fu, p.du, n, p.texMinX, p.texMaxX);
        if (!p.plainTint) pixels::tintRow(out, n, p.tint);
        gatheredFrom = rowAltered(py) ? nullptr : texRow;
        gatheredU = fu;
        gatheredX = cx0;
        gatheredN = n;
        putRow(cx0, py, n, out, true);
    }
}

// Smooth sampling steps its position pixel by pixel from the row's start,
// into the row buffer.
void Renderer::smoothRow(const ImagePlan& p, double u, double v, int skip, int n) {
    for (int i = 0; i < skip; ++i) {
        u += p.a;
        v += p.d;
    }
    const uint8_t* texels = p.image->rowsData(p.texMaxY + 1);
    const size_t stride = p.image->stride();
    uint8_t* out = rowBuffer(n);
    for (int i = 0; i < n; ++i, u += p.a, v += p.d) {
        uint8_t* o = out + 4 * i;
        double fu = u - 0.5, fv = v - 0.5;
        int tx = static_cast<int>(floorToInt64(fu));
        int ty = static_cast<int>(floorToInt64(fv));
        // Weights in 1/256 steps keep the inner work in integers.
        const unsigned wx = static_cast<unsigned>((fu - tx) * 256.0);
        const unsigned wy = static_cast<unsigned>((fv - ty) * 256.0);
        int tx0 = std::clamp(tx, p.texMinX, p.texMaxX), tx1 = std::clamp(tx + 1, p.texMinX, p.texMaxX);
        int ty0 = std::clamp(ty, p.texMinY, p.texMaxY), ty1 = std::clamp(ty + 1, p.texMinY, p.texMaxY);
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
    if (!p.plainTint) pixels::tintRow(out, n, p.tint);
}

void Renderer::fillRect(const Size& size, const AffineTransform& transform, const Color4B& color) {
    if (capturing() && !captures_.back().live) {
        captures_.back().draws.push_back(StencilDraw{nullptr, 0, Rect(), size, transform, color});
        return;
    }
    if (color.a == 0 || size.width <= 0 || size.height <= 0) return;
    if (framing_ && !capturing()) {
        noteRect(size, transform, color);
        return;
    }
    if (!capturing()) shownValid_ = false;
    fillRectNow(size, transform, color);
}

void Renderer::fillRectNow(const Size& size, const AffineTransform& transform, const Color4B& color) {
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
    if (straight && !clip_ && coversCanvas(size, toLocal, x0, y0, x1, y1, width_, height_)) {
        // Every pixel becomes this colour: it waits, as a clear does.
        clearNow(color);
        return;
    }
    // A straight fill settles its rows itself, leaving out what it covers.
    if (!capturing() && !straight) settleRows(y0, y1);
    const uint8_t clearRgba[4] = {pendingColour_.r, pendingColour_.g, pendingColour_.b, pendingColour_.a};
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
        if (clip_) clipToDirty(py, sx0, sx1);
        if (straight && pendingRows_ > 0 && rowPending_[static_cast<size_t>(py)]) {
            uint8_t* row = canvas_.pixelAt(0, py);
            const int a = std::min(sx0, sx1);  // the whole row when the span is empty
            const int b = std::max(a, sx1);
            pixels::fillRow(row, static_cast<size_t>(a), clearRgba);
            pixels::fillRow(row + 4 * static_cast<size_t>(b), static_cast<size_t>(width_ - b), clearRgba);
            rowPending_[static_cast<size_t>(py)] = 0;
            --pendingRows_;
        }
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

// ---------------------------------------------------------------- frames

void Renderer::beginFrame() {
    if (capturing()) return;
    // A frame left unfinished (its drawing stopped by a throw) is dropped.
    framing_ = true;
    frameOps_.clear();
    frameKeys_.clear();
}

void Renderer::pushKey(uint64_t word) { frameKeys_.push_back(word); }

void Renderer::pushKeyBits(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    frameKeys_.push_back(bits);
}

Renderer::FrameOp& Renderer::newOp(FrameOp::Kind kind, const Box& bounds) {
    FrameOp& op = frameOps_.emplace_back();
    op.kind = kind;
    op.bounds = bounds;
    if (masked() && kind != FrameOp::Kind::Clear) {  // a clear ignores masks
        op.mask = states_.back();
        const Box& allowed = top().bounds;
        op.bounds.x0 = std::max(op.bounds.x0, allowed.x0);
        op.bounds.y0 = std::max(op.bounds.y0, allowed.y0);
        op.bounds.x1 = std::min(op.bounds.x1, allowed.x1);
        op.bounds.y1 = std::min(op.bounds.y1, allowed.y1);
    }
    op.keyAt = frameKeys_.size();
    pushKey(static_cast<uint64_t>(kind));
    pushKey(topId());
    return op;
}

void Renderer::closeOp(FrameOp& op) { op.keyLength = frameKeys_.size() - op.keyAt; }

void Renderer::noteClear(const Color4B& color) {
    FrameOp& op = newOp(FrameOp::Kind::Clear, Box{0, 0, width_, height_});
    op.colour = color;
    pushKey(packColour(color));
    closeOp(op);
}

void Renderer::noteImage(const ImagePlan& p) {
    Box bounds{p.x0, p.y0, p.x1, p.y1};
    if (p.upright) {
        bounds.x0 = p.sx0;
        bounds.x1 = p.sx1;
    }
    FrameOp& op = newOp(FrameOp::Kind::Image, bounds);
    op.plan = p;
    pushKey(p.image->contentSerial());
    pushKey(packColour(Color4B(p.tint[0], p.tint[1], p.tint[2], p.tint[3])));
    if (p.upright) {
        // What an upright nearest draw puts where: its columns, its first
        // texel and step, and the texel row of each canvas row. Positions a
        // fraction of a pixel apart that pick the same texels give one key,
        // so a slowly scrolling layer changes only when its pixels do.
        pushKey(static_cast<uint64_t>(static_cast<uint32_t>(p.sx0)) << 32 | static_cast<uint32_t>(p.sx1));
        // At one texel a pixel only the first texel counts, not the fraction.
        pushKey(static_cast<uint64_t>(p.du == 65536 ? p.fu >> 16 : p.fu));
        pushKey(static_cast<uint64_t>(p.du));
        pushKey(static_cast<uint64_t>(static_cast<uint32_t>(p.texMinX)) << 32 | static_cast<uint32_t>(p.texMaxX));
        pushKey(static_cast<uint64_t>(static_cast<uint32_t>(p.y0)) << 32 | static_cast<uint32_t>(p.y1));
        // The texel rows come from these alone (uprightRowTexels).
        pushKey(static_cast<uint64_t>(static_cast<uint32_t>(p.texMinY)) << 32 | static_cast<uint32_t>(p.texMaxY));
        for (double v : {p.e, p.f, p.minV, p.maxV}) pushKeyBits(v);
    } else {
        for (double v : {p.a, p.b, p.c, p.d, p.e, p.f, p.minU, p.maxU, p.minV, p.maxV}) pushKeyBits(v);
        pushKey(static_cast<uint64_t>(static_cast<uint32_t>(p.x0)) << 32 | static_cast<uint32_t>(p.x1));
        pushKey(static_cast<uint64_t>(static_cast<uint32_t>(p.y0)) << 32 | static_cast<uint32_t>(p.y1));
        pushKey(static_cast<uint64_t>(p.nearest));
    }
    closeOp(op);
}

void Renderer::noteRect(const Size& size, const AffineTransform& transform, const Color4B& color) {
    Rect box = transform.applyToRect(Rect(0, 0, size.width, size.height));
    const Box bounds{std::max(0, static_cast<int>(std::floor(box.getMinX()))),
                     std::max(0, static_cast<int>(std::floor(height_ - box.getMaxY()))),
                     std::min(width_, static_cast<int>(std::ceil(box.getMaxX()))),
                     std::min(height_, static_cast<int>(std::ceil(height_ - box.getMinY())))};
    if (bounds.empty()) return;
    FrameOp& op = newOp(FrameOp::Kind::Rect, bounds);
    op.size = size;
    op.transform = transform;
    op.colour = color;
    PixelMap toLocal;
    op.wholeCanvas = !op.mask && canvasToLocal(transform, height_, toLocal) &&
                     coversCanvas(size, toLocal, bounds.x0, bounds.y0, bounds.x1, bounds.y1, width_, height_);
    for (float v : {size.width, size.height, transform.a, transform.b, transform.c, transform.d, transform.tx,
                    transform.ty})
        pushKeyBits(v);
    pushKey(packColour(color));
    closeOp(op);
}

bool Renderer::sameOp(const FrameOp& a, const std::vector<uint64_t>& aKeys, const FrameOp& b,
                      const std::vector<uint64_t>& bKeys) {
    return a.keyLength == b.keyLength &&
           std::equal(aKeys.begin() + static_cast<std::ptrdiff_t>(a.keyAt),
                      aKeys.begin() + static_cast<std::ptrdiff_t>(a.keyAt + a.keyLength),
                      bKeys.begin() + static_cast<std::ptrdiff_t>(b.keyAt));
}

void Renderer::markDirty(const Box& b) {
    if (b.empty()) return;
    for (int y = b.y0; y < b.y1; ++y) {
        RowSpan& span = dirty_[static_cast<size_t>(y)];
        span.lo = std::min(span.lo, b.x0);
        span.hi = std::max(span.hi, b.x1);
    }
    dirtyBox_.cover(b);
}

// Only what differs from the frame on the canvas is drawn: the calls both
// frames share at their start and at their end are the same calls on the
// same pixels, so wherever no other call of either frame reaches, the canvas
// already holds this frame's picture.
void Renderer::findDirty() {
    dirty_.assign(static_cast<size_t>(height_), RowSpan{width_, 0, true});
    dirtyBox_ = Box{};
    sameHead_ = 0;
    if (!shownValid_ || !startsClear()) {
        markDirty(Box{0, 0, width_, height_});
        return;
    }
    const size_t n = frameOps_.size(), m = shownOps_.size();
    size_t head = 0;
    while (head < n && head < m && sameOp(frameOps_[head], frameKeys_, shownOps_[head], shownKeys_)) ++head;
    size_t tail = 0;
    while (tail < n - head && tail < m - head &&
           sameOp(frameOps_[n - 1 - tail], frameKeys_, shownOps_[m - 1 - tail], shownKeys_))
        ++tail;
    sameHead_ = head;
    for (size_t i = head; i < n - tail; ++i) markDirty(frameOps_[i].bounds);
    for (size_t i = head; i < m - tail; ++i) markDirty(shownOps_[i].bounds);
    // An opaque fill both frames share after every change hides what the
    // change did beneath it (the pad's panel over a scrolling fog).
    bool hidden = false;
    for (size_t i = n - tail; i < n && !dirtyBox_.empty(); ++i)
        if (frameOps_[i].kind == FrameOp::Kind::Rect) hidden = hideUnderFill(frameOps_[i]) || hidden;
    if (hidden) {
        Box left;
        for (int y = dirtyBox_.y0; y < dirtyBox_.y1; ++y) {
            const RowSpan& span = dirty_[static_cast<size_t>(y)];
            if (span.lo < span.hi) left.cover(Box{span.lo, y, span.hi, y + 1});
        }
        dirtyBox_ = left;
    }
}

bool Renderer::hideUnderFill(const FrameOp& op) {
    if (op.mask || op.colour.a != 255) return false;
    PixelMap toLocal;
    if (!canvasToLocal(op.transform, height_, toLocal) || toLocal.b != 0 || toLocal.d != 0) return false;
    const Box& b = op.bounds;
    // The columns and rows fillRectNow fills, worked out as it does.
    double lo = b.x0, hi = b.x1;
    clipSpan(toLocal.a, toLocal.c, 0, op.size.width, lo, hi);
    const int sx0 = ceilWithin(lo - 1e-9, b.x0, b.x1);
    const int sx1 = ceilWithin(hi - 1e-9, b.x0, b.x1);
    if (sx0 >= sx1) return false;
    bool any = false;
    for (int y = std::max(b.y0, dirtyBox_.y0); y < std::min(b.y1, dirtyBox_.y1); ++y) {
        const double q = toLocal.e * y + toLocal.f;
        if (q < 0 || q >= op.size.height) continue;
        RowSpan& span = dirty_[static_cast<size_t>(y)];
        if (span.lo >= span.hi || sx1 <= span.lo || sx0 >= span.hi) continue;
        if (sx0 <= span.lo && sx1 >= span.hi) {
            span.lo = width_;
            span.hi = 0;
        } else if (sx0 <= span.lo) {
            span.lo = sx1;
        } else if (sx1 >= span.hi) {
            span.hi = sx0;
        } else {
            continue;  // a hole in the middle of the row: the row stays whole
        }
        any = true;
    }
    return any;
}

void Renderer::endFrame() {
    if (!framing_) return;
    framing_ = false;
    findDirty();
    if (!dirtyBox_.empty()) drawFrame();
    // A frame drawn over the last one's picture depends on it: the next
    // frame cannot start from this one's calls alone.
    shownValid_ = startsClear();
    shownOps_.swap(frameOps_);
    shownKeys_.swap(frameKeys_);
    frameOps_.clear();
    frameKeys_.clear();
}

bool Renderer::startsClear() const { return !frameOps_.empty() && frameOps_.front().kind == FrameOp::Kind::Clear; }

// The calls at the head of the frame that stay the same for a while (the
// floor under a scrolling fog) are kept as a picture of the canvas after
// them: when a large part of the frame changes, the changed pixels start
// from that picture and only the calls after the head are drawn. Calls that
// all moved by whole pixels (the floor under a moving camera) move the kept
// picture with them.
void Renderer::drawFrame() {
    settleRows(0, height_);
    bool scrolled = false;
    if (headKept_ && sameHead_ < keptHeadAt_) {
        const Following f = followingHead(frameOps_, frameKeys_, keptOps_, keptKeys_, keptHeadAt_);
        scrolled = f.was == keptHeadAt_ && f.now > 0;
        if (!scrolled)
            headKept_ = false;
        else if (!f.shift.none())
            scrollKeptHead(f.shift, f.now);
    }
    const int64_t area = static_cast<int64_t>(width_) * height_;
    const int64_t changed = static_cast<int64_t>(dirtyBox_.x1 - dirtyBox_.x0) * (dirtyBox_.y1 - dirtyBox_.y0);
    // A large change with a longer lasting head than the kept one (or none
    // kept) draws the whole canvas once and keeps the new head's picture.
    const bool large = changed * 4 >= area;
    size_t head = sameHead_;
    // A head that does not start with a clear depends on the last picture.
    if (large && !scrolled && startsClear()) {
        // A moved head is worth keeping when it holds a good part of a floor.
        constexpr size_t kMovedHeadCalls = 16;
        const Following f = followingHead(frameOps_, frameKeys_, shownOps_, shownKeys_, shownOps_.size());
        if (f.shift.none() || f.now >= kMovedHeadCalls) head = std::max(head, f.now);
    }
    const size_t cover = coveringCall();
    size_t keepAt = large && head > (headKept_ ? keptHeadAt_ : 0) ? head : 0;
    if (keepAt <= cover) keepAt = 0;  // the calls before the cover are not drawn
    if (keepAt > 0) markDirty(Box{0, 0, width_, height_});
    size_t first = cover;
    if (headKept_ && keptHeadAt_ > cover) {
        keptToCanvas(dirty_, dirtyBox_);
        first = keptHeadAt_;
    }
    std::vector<std::shared_ptr<const MaskState>> outside = std::move(states_);
    clip_ = &dirty_;
    clipBox_ = dirtyBox_;
    if (keepAt > 0) {
        drawOps(first, keepAt);
        keepHead(keepAt);
        first = keepAt;
    }
    drawOps(first, frameOps_.size());
    clip_ = nullptr;
    states_ = std::move(outside);
}

bool Renderer::coversEverything(const FrameOp& op) const {
    if (op.kind == FrameOp::Kind::Clear) return true;
    if (op.kind == FrameOp::Kind::Rect) return op.wholeCanvas && op.colour.a == 255;
    const ImagePlan& p = op.plan;
    if (op.mask || !p.upright || p.tint[3] != 255 || p.sx0 != 0 || p.sx1 != width_ || p.y0 != 0 || p.y1 != height_)
        return false;
    for (int y = 0; y < height_; ++y)
        if (uprightRowTexel(p, y) < 0) return false;
    return p.image->opaque();
}

size_t Renderer::coveringCall() const {
    for (size_t i = frameOps_.size(); i > 0; --i)
        if (coversEverything(frameOps_[i - 1])) return i - 1;
    return 0;
}

void Renderer::drawOps(size_t first, size_t last) {
    const Box& clip = clipBox_;
    for (size_t i = first; i < last; ++i) {
        const FrameOp& op = frameOps_[i];
        const Box& b = op.bounds;
        if (b.x0 >= clip.x1 || b.x1 <= clip.x0 || b.y0 >= clip.y1 || b.y1 <= clip.y0) continue;
        states_.clear();
        if (op.mask) states_.push_back(op.mask);
        switch (op.kind) {
            case FrameOp::Kind::Clear: fillDirty(op.colour); break;
            case FrameOp::Kind::Image: drawPlanned(op.plan); break;
            case FrameOp::Kind::Rect: fillRectNow(op.size, op.transform, op.colour); break;
        }
    }
    states_.clear();
}

void Renderer::fillDirty(const Color4B& color) {
    const uint8_t rgba[4] = {color.r, color.g, color.b, color.a};
    for (int y = clipBox_.y0; y < clipBox_.y1; ++y) {
        const RowSpan& span = (*clip_)[static_cast<size_t>(y)];
        if (span.lo >= span.hi) continue;
        pixels::fillRow(canvas_.pixelAt(span.lo, y), static_cast<size_t>(span.hi - span.lo), rgba);
        pixelsWritten_ += static_cast<uint64_t>(span.hi - span.lo);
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

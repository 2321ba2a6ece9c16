#include "engine/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

inline uint8_t mul255(unsigned a, unsigned b) { return static_cast<uint8_t>((a * b + 127) / 255); }

// Source over destination, straight alpha, destination opaque or not.
// Red and blue travel together in one word (pixels are R, G, B, A bytes, so
// a little-endian word holds them at bits 0 and 16), green and alpha in another.
inline void blendOver(uint8_t* p, unsigned r, unsigned g, unsigned b, unsigned a) {
    const uint32_t ia = 255 - a;
    uint32_t dst;
    std::memcpy(&dst, p, 4);
    uint32_t srcRB = r | (b << 16);
    uint32_t rb = srcRB * a + (dst & 0x00ff00ffu) * ia + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    uint32_t dstGA = (dst >> 8) & 0x00ff00ffu;  // green at 0, alpha at 16
    uint32_t ga = (g | (255u << 16)) * a + dstGA * ia + 0x00800080u;
    ga = ((ga + ((ga >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    uint32_t out = rb | (ga << 8);
    std::memcpy(p, &out, 4);
}

}  // namespace

bool Renderer::allowed(int x, int y) const {
    return combinedMask_.empty() || combinedMask_[static_cast<size_t>(y) * width_ + x] != 0;
}

inline void Renderer::blend(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (a == 0) return;
    if (!combinedMask_.empty() && !combinedMask_[static_cast<size_t>(y) * width_ + x]) return;
    if (capturing()) {
        uint8_t& cov = captures_.back()[static_cast<size_t>(y) * width_ + x];
        cov = std::max(cov, a);
        return;
    }
    ++pixelsWritten_;
    uint8_t* p = canvas_.pixelAt(x, y);
    if (a == 255) {
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = 255;
        return;
    }
    blendOver(p, r, g, b, a);
}

void Renderer::drawImage(const Image& image, const Rect& src, const Size& quad, const AffineTransform& transform,
                         const Color4B& tint, bool nearest, bool flipX, bool flipY) {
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
    int x0 = std::max(0, static_cast<int>(std::floor(box.getMinX())));
    int x1 = std::min(width_, static_cast<int>(std::ceil(box.getMaxX())));
    if (x0 >= x1 || y0 >= y1) return;

    const double minU = src.origin.x, maxU = src.origin.x + src.size.width;
    const double minV = src.origin.y, maxV = src.origin.y + src.size.height;
    const int texMaxX = std::min(image.width() - 1, static_cast<int>(std::ceil(maxU)) - 1);
    const int texMaxY = std::min(image.height() - 1, static_cast<int>(std::ceil(maxV)) - 1);
    const int texMinX = std::max(0, static_cast<int>(minU));
    const int texMinY = std::max(0, static_cast<int>(minV));
    const bool plainTint = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    // One texel per pixel on whole-pixel positions: smooth sampling would give
    // the same colours, at several times the cost.
    if (!nearest && toTex.b == 0 && toTex.d == 0 && std::fabs(toTex.a) == 1.0 && std::fabs(toTex.e) == 1.0 &&
        std::fabs(toTex.c - 0.5 - std::round(toTex.c - 0.5)) < 1e-6 &&
        std::fabs(toTex.f - 0.5 - std::round(toTex.f - 0.5)) < 1e-6)
        nearest = true;
    const uint8_t* texels = image.data();
    const size_t stride = image.stride();

    for (int py = y0; py < y1; ++py) {
        double lo = x0, hi = x1;
        clipSpan(toTex.a, toTex.b * py + toTex.c, minU, maxU, lo, hi);
        clipSpan(toTex.d, toTex.e * py + toTex.f, minV, maxV, lo, hi);
        int sx0 = std::max(x0, static_cast<int>(std::ceil(lo - 1e-9)));
        int sx1 = std::min(x1, static_cast<int>(std::ceil(hi - 1e-9)));
        if (sx0 >= sx1) continue;
        double u = toTex.a * sx0 + toTex.b * py + toTex.c;
        double v = toTex.d * sx0 + toTex.e * py + toTex.f;
        uint8_t* out = canvas_.pixelAt(sx0, py);
        const uint8_t* maskRow = combinedMask_.empty() ? nullptr : &combinedMask_[static_cast<size_t>(py) * width_];
        if (nearest) {
            // 16.16 fixed point: one add per pixel instead of a floor of a double.
            auto fu = static_cast<int64_t>(std::floor(u * 65536.0));
            auto fv = static_cast<int64_t>(std::floor(v * 65536.0));
            const auto du = static_cast<int64_t>(std::llround(toTex.a * 65536.0));
            const auto dv = static_cast<int64_t>(std::llround(toTex.d * 65536.0));
            const bool direct = plainTint && !maskRow && !capturing();
            if (direct && dv == 0) {
                // Upright sprites: one texel row for the whole span. This loop and
                // the one below are kept apart on purpose: sharing their body
                // through a helper costs a third of the speed here.
                int ty = std::clamp(static_cast<int>(fv >> 16), texMinY, texMaxY);
                const uint8_t* texRow = texels + static_cast<size_t>(ty) * stride;
                for (int px = sx0; px < sx1; ++px, fu += du, out += 4) {
                    int tx = std::clamp(static_cast<int>(fu >> 16), texMinX, texMaxX);
                    const uint8_t* t = texRow + static_cast<size_t>(tx) * 4;
                    const unsigned a = t[3];
                    if (a == 255) {
                        std::memcpy(out, t, 4);
                    } else if (a != 0) {
                        blendOver(out, t[0], t[1], t[2], a);
                    }
                }
                pixelsWritten_ += static_cast<uint64_t>(sx1 - sx0);
                continue;
            }
            if (plainTint && maskRow && !capturing() && dv == 0) {
                // The same under a clipping mask: floors under the light.
                int ty = std::clamp(static_cast<int>(fv >> 16), texMinY, texMaxY);
                const uint8_t* texRow = texels + static_cast<size_t>(ty) * stride;
                for (int px = sx0; px < sx1; ++px, fu += du, out += 4) {
                    if (!maskRow[px]) continue;
                    int tx = std::clamp(static_cast<int>(fu >> 16), texMinX, texMaxX);
                    const uint8_t* t = texRow + static_cast<size_t>(tx) * 4;
                    const unsigned a = t[3];
                    if (a == 255) {
                        std::memcpy(out, t, 4);
                    } else if (a != 0) {
                        blendOver(out, t[0], t[1], t[2], a);
                    }
                    ++pixelsWritten_;
                }
                continue;
            }
            for (int px = sx0; px < sx1; ++px, fu += du, fv += dv, out += 4) {
                int tx = std::clamp(static_cast<int>(fu >> 16), texMinX, texMaxX);
                int ty = std::clamp(static_cast<int>(fv >> 16), texMinY, texMaxY);
                const uint8_t* t = texels + static_cast<size_t>(ty) * stride + static_cast<size_t>(tx) * 4;
                if (direct) {
                    const unsigned a = t[3];
                    if (a == 255) {
                        std::memcpy(out, t, 4);
                    } else if (a != 0) {
                        blendOver(out, t[0], t[1], t[2], a);
                    }
                    continue;
                }
                uint8_t r = t[0], g = t[1], b = t[2], a = t[3];
                if (!plainTint) {
                    r = mul255(r, tint.r);
                    g = mul255(g, tint.g);
                    b = mul255(b, tint.b);
                    a = mul255(a, tint.a);
                }
                blend(px, py, r, g, b, a);
            }
            if (direct) pixelsWritten_ += static_cast<uint64_t>(sx1 - sx0);
            continue;
        }
        for (int px = sx0; px < sx1; ++px, u += toTex.a, v += toTex.d) {
            double fu = u - 0.5, fv = v - 0.5;
            int tx = static_cast<int>(std::floor(fu));
            int ty = static_cast<int>(std::floor(fv));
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
            if (aa == 0) continue;
            auto ch = [&](int i) {
                uint64_t sum = static_cast<uint64_t>(p00[i]) * a00 + static_cast<uint64_t>(p10[i]) * a10 +
                               static_cast<uint64_t>(p01[i]) * a01 + static_cast<uint64_t>(p11[i]) * a11;
                return static_cast<uint8_t>(std::min<uint64_t>(255, (sum + aa / 2) / aa));
            };
            uint8_t r = ch(0), g = ch(1), b = ch(2);
            uint8_t a = static_cast<uint8_t>(std::min<unsigned>(255, (aa + 32768) >> 16));
            if (!plainTint) {
                r = mul255(r, tint.r);
                g = mul255(g, tint.g);
                b = mul255(b, tint.b);
                a = mul255(a, tint.a);
            }
            blend(px, py, r, g, b, a);
        }
    }
}

void Renderer::fillRect(const Size& size, const AffineTransform& transform, const Color4B& color) {
    if (color.a == 0 || size.width <= 0 || size.height <= 0) return;
    PixelMap toLocal;
    if (!canvasToLocal(transform, height_, toLocal)) return;
    Rect box = transform.applyToRect(Rect(0, 0, size.width, size.height));
    int y0 = std::max(0, static_cast<int>(std::floor(height_ - box.getMaxY())));
    int y1 = std::min(height_, static_cast<int>(std::ceil(height_ - box.getMinY())));
    int x0 = std::max(0, static_cast<int>(std::floor(box.getMinX())));
    int x1 = std::min(width_, static_cast<int>(std::ceil(box.getMaxX())));
    for (int py = y0; py < y1; ++py) {
        double lo = x0, hi = x1;
        clipSpan(toLocal.a, toLocal.b * py + toLocal.c, 0, size.width, lo, hi);
        clipSpan(toLocal.d, toLocal.e * py + toLocal.f, 0, size.height, lo, hi);
        int sx0 = std::max(x0, static_cast<int>(std::ceil(lo - 1e-9)));
        int sx1 = std::min(x1, static_cast<int>(std::ceil(hi - 1e-9)));
        for (int px = sx0; px < sx1; ++px) blend(px, py, color.r, color.g, color.b, color.a);
    }
}

void Renderer::beginMask() {
    captures_.emplace_back(static_cast<size_t>(width_) * height_, 0);
}

void Renderer::endMask(float alphaThreshold, bool inverted) {
    if (captures_.empty()) return;
    std::vector<uint8_t> coverage = std::move(captures_.back());
    captures_.pop_back();
    Mask mask;
    mask.allowed.resize(coverage.size());
    int threshold = static_cast<int>(std::lround(std::clamp(alphaThreshold, 0.0f, 1.0f) * 255.0f));
    for (size_t i = 0; i < coverage.size(); ++i) {
        bool inside = threshold == 0 ? coverage[i] > 0 : coverage[i] > threshold;
        mask.allowed[i] = (inside != inverted) ? 1 : 0;
    }
    masks_.push_back(std::move(mask));
    rebuildCombinedMask();
}

void Renderer::popMask() {
    if (masks_.empty()) return;
    masks_.pop_back();
    rebuildCombinedMask();
}

void Renderer::rebuildCombinedMask() {
    if (masks_.empty()) {
        combinedMask_.clear();
        return;
    }
    combinedMask_ = masks_.front().allowed;
    for (size_t m = 1; m < masks_.size(); ++m)
        for (size_t i = 0; i < combinedMask_.size(); ++i) combinedMask_[i] &= masks_[m].allowed[i];
}

}  // namespace engine

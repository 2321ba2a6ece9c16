// The kept head of the frame: the picture of the calls a frame starts with
// that last a while, and how it follows a camera that moves by whole pixels.
//
// A call follows the kept one moved by (dx, dy) when every pixel it gives
// inside the part of the canvas the moved picture still covers is the pixel
// the kept call gave dx, dy away, and it gives none the kept call did not:
// the same picture, tint and texel steps, its texel columns and rows moved
// with it. Only upright draws of one texel a pixel move (the floor's tiles);
// clears and fills of the whole canvas follow any shift. Tiles that come into
// view lie in the strip the moved picture leaves open, tiles that went out of
// it lie outside the canvas: both are passed over. Checked call by call and
// row by row, so a moved head gives the very pixels of drawing it again.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/Renderer.h"

namespace engine {

namespace {

// n mod m in [0, m).
int wrap(int n, int m) {
    const int r = n % m;
    return r < 0 ? r + m : r;
}

// The key word of a noted image draw: its picture's content serial and its
// tint (noteImage writes them first, after the kind and the masks).
constexpr size_t kSerialWord = 2;
constexpr size_t kTintWord = 3;

}  // namespace

bool Renderer::sameWherever(const FrameOp& now, const std::vector<uint64_t>& nowKeys, const FrameOp& was,
                            const std::vector<uint64_t>& wasKeys) {
    if (now.kind != was.kind || !sameOp(now, nowKeys, was, wasKeys)) return false;
    return now.kind == FrameOp::Kind::Clear || (now.kind == FrameOp::Kind::Rect && now.wholeCanvas);
}

bool Renderer::movable(const FrameOp& op) {
    const ImagePlan& p = op.plan;
    return op.kind == FrameOp::Kind::Image && !op.mask && p.upright && p.du == 65536 && std::abs(p.e) == 1.0;
}

bool Renderer::reachesKept(const FrameOp& op, const Shift& moved, const Shift& d) const {
    const ImagePlan& p = op.plan;
    const int kx0 = std::max(0, d.dx), kx1 = std::min(width_, width_ + d.dx);
    const int ky0 = std::max(0, d.dy), ky1 = std::min(height_, height_ + d.dy);
    return std::max(p.sx0 + moved.dx, kx0) < std::min(p.sx1 + moved.dx, kx1) &&
           std::max(p.y0 + moved.dy, ky0) < std::min(p.y1 + moved.dy, ky1);
}

bool Renderer::shiftBetween(const FrameOp& now, const FrameOp& was, Shift& out) const {
    const ImagePlan& a = now.plan;
    const ImagePlan& b = was.plan;
    if (!movable(now) || !movable(was) || a.e != b.e || a.image != b.image || a.texMinX != b.texMinX ||
        a.texMaxX != b.texMaxX || a.texMinY != b.texMinY || a.texMaxY != b.texMaxY)
        return false;
    // One texel a pixel: the texel column is the canvas column plus a constant.
    out.dx = static_cast<int>((b.fu >> 16) - b.sx0 - ((a.fu >> 16) - a.sx0));
    // And the texel row is the canvas row (or its mirror) plus a constant.
    const auto rowConstant = [this](const ImagePlan& p, int& k) {
        for (int y = p.y0; y < p.y1; ++y) {
            const int t = uprightRowTexel(p, y);
            if (t < 0) continue;
            k = t - static_cast<int>(p.e) * y;
            return true;
        }
        return false;
    };
    int ka = 0, kb = 0;
    if (!rowConstant(a, ka) || !rowConstant(b, kb)) return false;
    out.dy = static_cast<int>(a.e) * (kb - ka);
    return !out.none() && std::abs(out.dx) < width_ && std::abs(out.dy) < height_;
}

bool Renderer::movedBy(const FrameOp& now, const std::vector<uint64_t>& nowKeys, const FrameOp& was,
                       const std::vector<uint64_t>& wasKeys, const Shift& d) const {
    if (sameWherever(now, nowKeys, was, wasKeys)) return true;
    if (d.none()) return sameOp(now, nowKeys, was, wasKeys);
    const ImagePlan& a = now.plan;
    const ImagePlan& b = was.plan;
    // Only the floor's kind of draw moves with the head: actors drawn larger
    // move and change on their own, and would only cut the kept head short.
    if (!movable(now) || !movable(was) || a.image != b.image ||
        nowKeys[now.keyAt + kSerialWord] != wasKeys[was.keyAt + kSerialWord] ||
        nowKeys[now.keyAt + kTintWord] != wasKeys[was.keyAt + kTintWord] || a.texMinX != b.texMinX ||
        a.texMaxX != b.texMaxX || a.texMinY != b.texMinY || a.texMaxY != b.texMaxY)
        return false;
    // The part of the canvas the moved picture covers.
    const int kx0 = std::max(0, d.dx), kx1 = std::min(width_, width_ + d.dx);
    const int ky0 = std::max(0, d.dy), ky1 = std::min(height_, height_ + d.dy);
    // Columns: the same ones there, showing the same texel columns.
    const int ax0 = std::max(a.sx0, kx0), ax1 = std::min(a.sx1, kx1);
    const int bx0 = std::max(b.sx0 + d.dx, kx0), bx1 = std::min(b.sx1 + d.dx, kx1);
    const bool aNone = ax0 >= ax1, bNone = bx0 >= bx1;
    if (aNone || bNone) return aNone && bNone;
    if (ax0 != bx0 || ax1 != bx1) return false;
    // One texel a pixel: only the first texel counts, as in the frame's key.
    if ((a.fu >> 16) - a.sx0 != (b.fu >> 16) - b.sx0 - d.dx) return false;
    // Rows: each shows the texel row the kept one showed d.dy above. Moved
    // sideways only, the same rows and row mapping say so at once.
    if (d.dy == 0 && a.y0 == b.y0 && a.y1 == b.y1 && a.e == b.e && a.f == b.f && a.minV == b.minV &&
        a.maxV == b.maxV)
        return true;
    return sameRowTexels(a, b, d.dy, std::max(std::min(a.y0, b.y0 + d.dy), ky0),
                         std::min(std::max(a.y1, b.y1 + d.dy), ky1));
}

Renderer::Following Renderer::alignedBy(const Shift& d, Following at, const std::vector<FrameOp>& now,
                                        const std::vector<uint64_t>& nowKeys, const std::vector<FrameOp>& was,
                                        const std::vector<uint64_t>& wasKeys, size_t wasLimit) const {
    at.shift = d;
    const size_t n = now.size(), m = std::min(wasLimit, was.size());
    while (at.now < n && at.was < m) {
        const FrameOp& a = now[at.now];
        const FrameOp& b = was[at.was];
        if (d.none()) {
            if (!sameOp(a, nowKeys, b, wasKeys)) break;
        } else if (!movedBy(a, nowKeys, b, wasKeys, d)) {
            if (movable(a) && !reachesKept(a, Shift{}, d)) {
                ++at.now;  // came into view in the strip
                continue;
            }
            if (movable(b) && !reachesKept(b, d, d)) {
                ++at.was;  // went out of view
                continue;
            }
            break;
        }
        ++at.now;
        ++at.was;
    }
    // Tiles come into view after the last kept one too.
    while (!d.none() && at.was == m && at.now < n && movable(now[at.now]) && !reachesKept(now[at.now], Shift{}, d))
        ++at.now;
    return at;
}

Renderer::Following Renderer::followingHead(const std::vector<FrameOp>& now, const std::vector<uint64_t>& nowKeys,
                                            const std::vector<FrameOp>& was, const std::vector<uint64_t>& wasKeys,
                                            size_t wasLimit) const {
    const size_t m = std::min(wasLimit, was.size());
    Following start;
    while (start.now < now.size() && start.was < m &&
           sameWherever(now[start.now], nowKeys, was[start.was], wasKeys)) {
        ++start.now;
        ++start.was;
    }
    if (start.now == now.size() || start.was == m) return start;
    const FrameOp& first = now[start.now];
    Following best = start;
    if (sameOp(first, nowKeys, was[start.was], wasKeys))
        best = alignedBy(Shift{}, start, now, nowKeys, was, wasKeys, m);
    if (best.was == m || !movable(first)) return best;
    // The first tile's picture among the next kept calls (tiles that came
    // into view or went out of it may stand between them), nearest first: a
    // camera moves a few pixels a frame.
    constexpr size_t kLookAhead = 32;
    std::vector<Shift> shifts;
    for (size_t k = start.was; k < std::min(m, start.was + kLookAhead); ++k) {
        Shift d;
        if (shiftBetween(first, was[k], d)) shifts.push_back(d);
    }
    std::stable_sort(shifts.begin(), shifts.end(), [](const Shift& p, const Shift& q) {
        return std::abs(p.dx) + std::abs(p.dy) < std::abs(q.dx) + std::abs(q.dy);
    });
    for (const Shift& d : shifts) {
        const Following tried = alignedBy(d, start, now, nowKeys, was, wasKeys, m);
        if (tried.was == m) return tried;
        if (tried.now > best.now) best = tried;
    }
    return best;
}

void Renderer::keepHead(size_t at) {
    keptHead_.resize(canvas_.bytes().size());
    std::memcpy(keptHead_.data(), canvas_.data(), keptHead_.size());
    keptX_ = keptY_ = 0;
    keptCalls(at);
    headKept_ = true;
}

void Renderer::keptCalls(size_t calls) {
    keptOps_.assign(frameOps_.begin(), frameOps_.begin() + static_cast<std::ptrdiff_t>(calls));
    const FrameOp& last = frameOps_[calls - 1];
    const auto keys = static_cast<std::ptrdiff_t>(last.keyAt + last.keyLength);
    keptKeys_.assign(frameKeys_.begin(), frameKeys_.begin() + keys);
    keptHeadAt_ = calls;
}

void Renderer::keptToCanvas(const std::vector<RowSpan>& spans, const Box& box) {
    const size_t rowBytes = static_cast<size_t>(width_) * 4;
    for (int y = box.y0; y < box.y1; ++y) {
        const RowSpan& span = spans[static_cast<size_t>(y)];
        if (span.lo >= span.hi) continue;
        const uint8_t* row = keptHead_.data() + static_cast<size_t>(wrap(y + keptY_, height_)) * rowBytes;
        const int from = wrap(span.lo + keptX_, width_);
        const int n = span.hi - span.lo;
        const int first = std::min(n, width_ - from);
        uint8_t* out = canvas_.pixelAt(span.lo, y);
        std::memcpy(out, row + static_cast<size_t>(from) * 4, static_cast<size_t>(first) * 4);
        if (first < n) std::memcpy(out + static_cast<size_t>(first) * 4, row, static_cast<size_t>(n - first) * 4);
    }
}

void Renderer::canvasToKept(const std::vector<RowSpan>& spans, const Box& box) {
    const size_t rowBytes = static_cast<size_t>(width_) * 4;
    for (int y = box.y0; y < box.y1; ++y) {
        const RowSpan& span = spans[static_cast<size_t>(y)];
        if (span.lo >= span.hi) continue;
        uint8_t* row = keptHead_.data() + static_cast<size_t>(wrap(y + keptY_, height_)) * rowBytes;
        const int to = wrap(span.lo + keptX_, width_);
        const int n = span.hi - span.lo;
        const int first = std::min(n, width_ - to);
        const uint8_t* in = canvas_.pixelAt(span.lo, y);
        std::memcpy(row + static_cast<size_t>(to) * 4, in, static_cast<size_t>(first) * 4);
        if (first < n) std::memcpy(row, in + static_cast<size_t>(first) * 4, static_cast<size_t>(n - first) * 4);
    }
}

// The kept picture moves by d without a pixel copied (its origin turns), and
// the head's calls are drawn on the strip it no longer covers: on the canvas,
// whose own pixels there are put back afterwards, as the frame may not be
// drawn there.
void Renderer::scrollKeptHead(const Shift& d, size_t calls) {
    keptX_ = wrap(keptX_ - d.dx, width_);
    keptY_ = wrap(keptY_ - d.dy, height_);
    strip_.assign(static_cast<size_t>(height_), RowSpan{width_, 0, true});
    Box box;
    for (int y = 0; y < height_; ++y) {
        RowSpan& span = strip_[static_cast<size_t>(y)];
        if (y < d.dy || y >= height_ + d.dy) {
            span = RowSpan{0, width_, true};
        } else if (d.dx > 0) {
            span = RowSpan{0, d.dx, true};
        } else if (d.dx < 0) {
            span = RowSpan{width_ + d.dx, width_, true};
        } else {
            continue;
        }
        box.cover(Box{span.lo, y, span.hi, y + 1});
    }
    keptCalls(calls);
    ++keptHeadScrolls_;
    // The canvas under the strip, row by row.
    stripSaved_.clear();
    for (int y = box.y0; y < box.y1; ++y) {
        const RowSpan& span = strip_[static_cast<size_t>(y)];
        const uint8_t* at = canvas_.pixelAt(span.lo, y);
        stripSaved_.insert(stripSaved_.end(), at, at + static_cast<size_t>(span.hi - span.lo) * 4);
    }
    std::vector<std::shared_ptr<const MaskState>> outside = std::move(states_);
    clip_ = &strip_;
    clipBox_ = box;
    drawOps(0, keptHeadAt_);
    clip_ = nullptr;
    states_ = std::move(outside);
    canvasToKept(strip_, box);
    const uint8_t* saved = stripSaved_.data();
    for (int y = box.y0; y < box.y1; ++y) {
        const RowSpan& span = strip_[static_cast<size_t>(y)];
        const size_t bytes = static_cast<size_t>(span.hi - span.lo) * 4;
        std::memcpy(canvas_.pixelAt(span.lo, y), saved, bytes);
        saved += bytes;
    }
}

}  // namespace engine

#pragma once
// A picture in memory: width x height pixels of 4 bytes in R, G, B, A order,
// straight (not premultiplied) alpha, row 0 at the top. A plain value type so
// the renderer can read the bytes directly.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Types.h"

namespace engine {

// Grows a vector without zeroing the new bytes: every way a picture gets its
// pixels writes all of them, so zeroing first would only cost a pass.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
    using value_type = T;
    UninitialisedAllocator() = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    template <class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

class Image {
public:
    static constexpr int kBytesPerPixel = 4;

    Image() = default;
    Image(int width, int height, Color4B fill = {0, 0, 0, 0});
    Image(const Image& o) : width_(o.width_), height_(o.height_), bytes_((o.settle(), o.bytes_)) {}
    Image(Image&& o) noexcept
        : width_(o.width_), height_(o.height_), bytes_(std::move(o.bytes_)), pending_(std::move(o.pending_)) {
        o.width_ = o.height_ = 0;
        o.bytes_.clear();
        o.changed();
    }
    Image& operator=(const Image& o) {
        if (this != &o) {
            o.settle();
            width_ = o.width_;
            height_ = o.height_;
            bytes_ = o.bytes_;
            pending_.reset();
            changed();
        }
        return *this;
    }
    Image& operator=(Image&& o) noexcept {
        if (this != &o) {
            width_ = o.width_;
            height_ = o.height_;
            bytes_ = std::move(o.bytes_);
            pending_ = std::move(o.pending_);
            o.width_ = o.height_ = 0;
            o.bytes_.clear();
            changed();
            o.changed();
        }
        return *this;
    }
    ~Image() = default;

    // Resizes to width x height (negative sizes count as 0) and fills every pixel.
    void reset(int width, int height, Color4B fill = {0, 0, 0, 0});
    void fill(Color4B color);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    // Bytes of one row.
    size_t stride() const { return static_cast<size_t>(width_) * kBytesPerPixel; }

    uint8_t* data() {
        settle();
        changed();
        return bytes_.data();
    }
    const uint8_t* data() const {
        settle();
        return bytes_.data();
    }
    using Bytes = std::vector<uint8_t, UninitialisedAllocator<uint8_t>>;
    const Bytes& bytes() const {
        settle();
        return bytes_;
    }
    // First byte (red) of pixel (x, y); unchecked, for inner loops.
    uint8_t* pixelAt(int x, int y) {
        settle();
        changed();
        return bytes_.data() + offset(x, y);
    }
    const uint8_t* pixelAt(int x, int y) const {
        settle();
        return bytes_.data() + offset(x, y);
    }

    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    // Outside the picture a read gives transparent black and a write does nothing.
    Color4B getPixel(int x, int y) const;
    void setPixel(int x, int y, Color4B color);

    // Reads a PNG file (relative names through the asset search path). On
    // failure logs a line naming the file, leaves `out` empty and returns false.
    static bool loadPNG(const std::string& path, Image& out);
    // The same from bytes in memory; silent, the caller knows what to name.
    static bool loadPNGFromMemory(const unsigned char* data, size_t size, Image& out);
    // As loadPNG, but a plain PNG (8-bit RGB or RGBA, as the pack's are) is
    // only read: its size comes from its header and its pixels are decoded
    // the first time anything reads them, so a picture that is never drawn
    // costs neither the time nor the memory. A PNG that fails then logs its
    // line, calls `failed` and shows transparent pixels of its size.
    static bool loadPNGWhenUsed(const std::string& path, Image& out, std::function<void()> failed = {});
    // Whether the pixels wait to be decoded.
    bool decodePending() const { return pending_ != nullptr; }
    // The bytes with at least the first `rows` rows decoded (all of them but
    // in a large picture read for later, whose rows are decoded as far as
    // they are drawn): for the renderer, which reads no row below.
    const uint8_t* rowsData(int rows) const {
        if (pending_) const_cast<Image*>(this)->decodeRows(rows);
        return bytes_.data();
    }
    // Whether every pixel's alpha is 255 (worked out once per content).
    bool opaque() const;
    // PNG bytes of the picture (empty for an empty picture).
    std::vector<unsigned char> encodePNG() const;
    // Written atomically: the old file stays whole if anything fails.
    bool savePNG(const std::string& path) const;

    bool operator==(const Image& o) const {
        settle();
        o.settle();
        return width_ == o.width_ && height_ == o.height_ && bytes_ == o.bytes_;
    }
    bool operator!=(const Image& o) const { return !(*this == o); }

    // Names what the pixels are now: it is never 0, no other picture ever had
    // it, and it changes once the pixels may have (any writing access), so
    // equal serials mean equal pixels without looking at them.
    uint64_t contentSerial() const;

private:
    // Sizes the picture, its bytes left for the caller to write, every one;
    // room for `slack` bytes more is reserved.
    void allocate(int width, int height, size_t slack = 0);
    size_t offset(int x, int y) const {
        return (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) *
               kBytesPerPixel;
    }

    void changed() { serial_.store(0, std::memory_order_relaxed); }
    // Decodes the pixels of a picture read by loadPNGWhenUsed, once.
    void settle() const {
        if (pending_) const_cast<Image*>(this)->decodeNow();
    }
    void decodeNow();
    void decodeRows(int rows);
    void decodeFailed(const std::string& why);

    // A PNG read by loadPNGWhenUsed, waiting for its pixels to be wanted
    // (src/engine/Image.cpp).
    struct Pending;
    struct PendingDelete {
        void operator()(Pending* p) const;
    };
    int width_ = 0;
    int height_ = 0;
    Bytes bytes_;
    std::unique_ptr<Pending, PendingDelete> pending_;
    mutable std::atomic<uint64_t> serial_{0};  // 0: not named since the last change
    mutable uint64_t opaqueSerial_ = 0;           // the content opaque_ was worked out for
    mutable bool opaque_ = false;
};

}  // namespace engine

#pragma once
// A picture in memory: width x height pixels of 4 bytes in R, G, B, A order,
// straight (not premultiplied) alpha, row 0 at the top. A plain value type so
// the renderer can read the bytes directly.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Types.h"

namespace engine {

class Image {
public:
    static constexpr int kBytesPerPixel = 4;

    Image() = default;
    Image(int width, int height, Color4B fill = {0, 0, 0, 0});

    // Resizes to width x height (negative sizes count as 0) and fills every pixel.
    void reset(int width, int height, Color4B fill = {0, 0, 0, 0});
    void fill(Color4B color);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    // Bytes of one row.
    size_t stride() const { return static_cast<size_t>(width_) * kBytesPerPixel; }

    uint8_t* data() { return bytes_.data(); }
    const uint8_t* data() const { return bytes_.data(); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    // First byte (red) of pixel (x, y); unchecked, for inner loops.
    uint8_t* pixelAt(int x, int y) { return bytes_.data() + offset(x, y); }
    const uint8_t* pixelAt(int x, int y) const { return bytes_.data() + offset(x, y); }

    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    // Outside the picture a read gives transparent black and a write does nothing.
    Color4B getPixel(int x, int y) const;
    void setPixel(int x, int y, Color4B color);

    // Reads a PNG file (relative names through the asset search path). On
    // failure logs a line naming the file, leaves `out` empty and returns false.
    static bool loadPNG(const std::string& path, Image& out);
    // The same from bytes in memory; silent, the caller knows what to name.
    static bool loadPNGFromMemory(const unsigned char* data, size_t size, Image& out);
    // PNG bytes of the picture (empty for an empty picture).
    std::vector<unsigned char> encodePNG() const;
    // Written atomically: the old file stays whole if anything fails.
    bool savePNG(const std::string& path) const;

    bool operator==(const Image& o) const {
        return width_ == o.width_ && height_ == o.height_ && bytes_ == o.bytes_;
    }
    bool operator!=(const Image& o) const { return !(*this == o); }

private:
    size_t offset(int x, int y) const {
        return (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) *
               kBytesPerPixel;
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> bytes_;
};

}  // namespace engine

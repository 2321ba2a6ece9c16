#include "engine/Image.h"

#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PixelRows.h"

namespace engine {

namespace {
constexpr const char* kTag = "image";
// PNG limits a side to 2^31 - 1; we refuse anything our int sizes and memory
// could not hold long before that.
constexpr int kMaxSide = 1 << 15;

void putBigEndian32(std::vector<unsigned char>& out, uint32_t v) {
    out.push_back(static_cast<unsigned char>(v >> 24));
    out.push_back(static_cast<unsigned char>(v >> 16));
    out.push_back(static_cast<unsigned char>(v >> 8));
    out.push_back(static_cast<unsigned char>(v));
}

void putChunk(std::vector<unsigned char>& out, const char type[4], const unsigned char* data, size_t size) {
    putBigEndian32(out, static_cast<uint32_t>(size));
    size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    if (size > 0) out.insert(out.end(), data, data + size);
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, out.data() + typeAt, static_cast<uInt>(4 + size));
    putBigEndian32(out, static_cast<uint32_t>(crc));
}
}  // namespace

Image::Image(int width, int height, Color4B fill) { reset(width, height, fill); }

void Image::allocate(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    if (width_ == 0 || height_ == 0) width_ = height_ = 0;
    bytes_.clear();
    bytes_.resize(stride() * static_cast<size_t>(height_));
}

void Image::reset(int width, int height, Color4B color) {
    allocate(width, height);
    fill(color);
}

void Image::fill(Color4B color) {
    const uint8_t rgba[4] = {color.r, color.g, color.b, color.a};
    pixels::fillRow(bytes_.data(), bytes_.size() / kBytesPerPixel, rgba);
}

Color4B Image::getPixel(int x, int y) const {
    if (!contains(x, y)) return {0, 0, 0, 0};
    const uint8_t* p = pixelAt(x, y);
    return {p[0], p[1], p[2], p[3]};
}

void Image::setPixel(int x, int y, Color4B color) {
    if (!contains(x, y)) return;
    uint8_t* p = pixelAt(x, y);
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    p[3] = color.a;
}

bool Image::loadPNGFromMemory(const unsigned char* data, size_t size, Image& out) {
    out = Image();
    if (!data || size == 0) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(std::min<size_t>(size, INT32_MAX)));
    if (!rw) return false;
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) return false;
    // RGBA32 is R, G, B, A in memory whatever the byte order of the machine:
    // a PNG with alpha usually decodes to it already, and is then not converted.
    SDL_Surface* rgba = loaded;
    if (loaded->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        if (!rgba) return false;
    }
    bool ok = rgba->w > 0 && rgba->h > 0 && rgba->w <= kMaxSide && rgba->h <= kMaxSide;
    if (ok) {
        bool locked = SDL_MUSTLOCK(rgba) ? SDL_LockSurface(rgba) == 0 : true;
        if (locked) {
            out.allocate(rgba->w, rgba->h);
            const auto* src = static_cast<const uint8_t*>(rgba->pixels);
            const auto pitch = static_cast<size_t>(rgba->pitch);
            if (pitch == out.stride()) {
                std::memcpy(out.data(), src, out.bytes_.size());
            } else {
                for (int y = 0; y < out.height_; ++y)
                    std::memcpy(out.pixelAt(0, y), src + static_cast<size_t>(y) * pitch, out.stride());
            }
            if (SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba);
        } else {
            ok = false;
        }
    }
    SDL_FreeSurface(rgba);
    return ok;
}

bool Image::loadPNG(const std::string& path, Image& out) {
    out = Image();
    FileUtils& files = FileUtils::getInstance();
    std::string full = files.fullPathForFilename(path);
    if (full.empty() || !files.isFileExist(full)) {
        logError(kTag, "missing image " + path);
        return false;
    }
    std::vector<unsigned char> data = files.getDataFromFile(full);
    if (!loadPNGFromMemory(data.data(), data.size(), out)) {
        logError(kTag, "cannot decode image " + full + " (" + IMG_GetError() + ")");
        return false;
    }
    return true;
}

std::vector<unsigned char> Image::encodePNG() const {
    std::vector<unsigned char> png;
    if (empty()) return png;

    // Every row starts with filter type 0 (none).
    std::vector<unsigned char> raw;
    raw.reserve((stride() + 1) * static_cast<size_t>(height_));
    for (int y = 0; y < height_; ++y) {
        raw.push_back(0);
        const uint8_t* row = pixelAt(0, y);
        raw.insert(raw.end(), row, row + stride());
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) return png;
    packed.resize(packedSize);

    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    png.insert(png.end(), kSignature, kSignature + 8);
    std::vector<unsigned char> header;
    putBigEndian32(header, static_cast<uint32_t>(width_));
    putBigEndian32(header, static_cast<uint32_t>(height_));
    // 8 bits per channel, colour type 6 (RGBA), deflate, adaptive filters, no interlace.
    const unsigned char format[5] = {8, 6, 0, 0, 0};
    header.insert(header.end(), format, format + 5);
    putChunk(png, "IHDR", header.data(), header.size());
    putChunk(png, "IDAT", packed.data(), packed.size());
    putChunk(png, "IEND", nullptr, 0);
    return png;
}

bool Image::savePNG(const std::string& path) const {
    std::vector<unsigned char> png = encodePNG();
    if (png.empty()) {
        logError(kTag, "cannot save " + path + ": the picture is empty");
        return false;
    }
    return FileUtils::getInstance().writeDataToFile(png, path);
}

}  // namespace engine

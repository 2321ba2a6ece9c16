#include "engine/Image.h"

#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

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
uint32_t bigEndian32(const unsigned char* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

inline uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
    return static_cast<uint8_t>(pb <= pc ? b : c);
}

// Undoes a row's PNG filter in place; `prev` is the row above, unfiltered
// (zeros for the first row). bpp bytes make one pixel.
bool unfilterRow(int filter, uint8_t* row, const uint8_t* prev, size_t size, size_t bpp) {
    switch (filter) {
        case 0: return true;
        case 1:
            for (size_t i = bpp; i < size; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - bpp]);
            return true;
        case 2:
            for (size_t i = 0; i < size; ++i) row[i] = static_cast<uint8_t>(row[i] + prev[i]);
            return true;
        case 3:
            for (size_t i = 0; i < bpp; ++i) row[i] = static_cast<uint8_t>(row[i] + (prev[i] >> 1));
            for (size_t i = bpp; i < size; ++i)
                row[i] = static_cast<uint8_t>(row[i] + ((row[i - bpp] + prev[i]) >> 1));
            return true;
        case 4:
            for (size_t i = 0; i < bpp; ++i) row[i] = static_cast<uint8_t>(row[i] + prev[i]);
            for (size_t i = bpp; i < size; ++i)
                row[i] = static_cast<uint8_t>(row[i] + paeth(row[i - bpp], prev[i], prev[i - bpp]));
            return true;
        default: return false;
    }
}

enum class Decoded { Done, Unsupported, Broken };

// The common case decoded straight into the picture: 8-bit RGBA or RGB, not
// interlaced, no transparent colour key. Rows are inflated one at a time
// into the picture itself, so there is no intermediate copy of the whole
// picture. Anything else is left to SDL_image.
Decoded decodePlainPNG(const unsigned char* data, size_t size, const std::function<uint8_t*(int, int)>& allocate) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return Decoded::Unsupported;
    size_t at = 8;
    int width = 0, height = 0;
    size_t bpp = 0;
    bool header = false;
    z_stream z{};
    bool zOpen = false;
    bool zlibHeaderSkipped = false;
    unsigned char zlibHeader[2];
    size_t zlibHeaderHave = 0;
    std::vector<uint8_t> rows[2];  // the row being inflated (filter byte first) and the one above
    size_t rowSize = 0;
    int y = 0;
    uint8_t* pixels = nullptr;
    Decoded result = Decoded::Broken;
    auto finish = [&](Decoded r) {
        if (zOpen) inflateEnd(&z);
        return r;
    };
    while (at + 12 <= size) {
        const uint32_t length = bigEndian32(data + at);
        const unsigned char* type = data + at + 4;
        if (length > size - at - 12) return finish(Decoded::Broken);
        const unsigned char* body = data + at + 8;
        at += 12 + static_cast<size_t>(length);
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (length != 13 || header) return finish(Decoded::Broken);
            const uint32_t w = bigEndian32(body), h = bigEndian32(body + 4);
            const unsigned depth = body[8], colour = body[9];
            if (depth != 8 || (colour != 6 && colour != 2) || body[10] != 0 || body[11] != 0 || body[12] != 0)
                return finish(Decoded::Unsupported);
            if (w == 0 || h == 0 || w > static_cast<uint32_t>(kMaxSide) || h > static_cast<uint32_t>(kMaxSide))
                return finish(Decoded::Unsupported);
            width = static_cast<int>(w);
            height = static_cast<int>(h);
            bpp = colour == 6 ? 4 : 3;
            rowSize = static_cast<size_t>(width) * bpp;
            header = true;
        } else if (!header) {
            return finish(Decoded::Unsupported);
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            return finish(Decoded::Unsupported);
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            size_t used = 0;
            if (!zlibHeaderSkipped) {
                // Raw inflate after the two-byte zlib header: the picture's
                // rows are checked by their filters and sizes, not by adler32.
                while (zlibHeaderHave < 2 && used < length) zlibHeader[zlibHeaderHave++] = body[used++];
                if (zlibHeaderHave < 2) continue;
                if ((zlibHeader[0] & 0x0F) != 8 || (zlibHeader[1] & 0x20) != 0 ||
                    ((zlibHeader[0] << 8) | zlibHeader[1]) % 31 != 0)
                    return finish(Decoded::Broken);
                if (inflateInit2(&z, -15) != Z_OK) return finish(Decoded::Broken);
                zOpen = true;
                zlibHeaderSkipped = true;
                rows[0].assign(rowSize + 1, 0);
                rows[1].assign(rowSize + 1, 0);
                pixels = allocate(width, height);
                z.next_out = rows[0].data();
                z.avail_out = static_cast<uInt>(rowSize + 1);
            }
            if (y >= height) continue;  // trailing data after the last row
            z.next_in = const_cast<Bytef*>(body + used);
            z.avail_in = static_cast<uInt>(length - used);
            while (z.avail_in > 0 && y < height) {
                const int status = inflate(&z, Z_NO_FLUSH);
                if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) return finish(Decoded::Broken);
                if (z.avail_out == 0) {
                    std::vector<uint8_t>& row = rows[y & 1];
                    const std::vector<uint8_t>& prev = rows[(y + 1) & 1];
                    if (!unfilterRow(row[0], row.data() + 1, prev.data() + 1, rowSize, bpp))
                        return finish(Decoded::Broken);
                    uint8_t* dst = pixels + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
                    if (bpp == 4) {
                        std::memcpy(dst, row.data() + 1, rowSize);
                    } else {
                        const uint8_t* src = row.data() + 1;
                        for (int x = 0; x < width; ++x) {
                            dst[4 * x] = src[3 * x];
                            dst[4 * x + 1] = src[3 * x + 1];
                            dst[4 * x + 2] = src[3 * x + 2];
                            dst[4 * x + 3] = 255;
                        }
                    }
                    ++y;
                    std::vector<uint8_t>& next = rows[y & 1];
                    z.next_out = next.data();
                    z.avail_out = static_cast<uInt>(rowSize + 1);
                }
                if (status == Z_STREAM_END) break;
                if (status == Z_BUF_ERROR && z.avail_in > 0 && z.avail_out > 0) return finish(Decoded::Broken);
            }
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            result = y == height && height > 0 ? Decoded::Done : Decoded::Broken;
            break;
        }
    }
    return finish(result);
}
}  // namespace

Image::Image(int width, int height, Color4B fill) { reset(width, height, fill); }

uint64_t Image::contentSerial() const {
    static std::atomic<uint64_t> next{0};
    uint64_t serial = serial_.load(std::memory_order_relaxed);
    if (serial == 0) {
        serial = next.fetch_add(1, std::memory_order_relaxed) + 1;
        serial_.store(serial, std::memory_order_relaxed);
    }
    return serial;
}

void Image::allocate(int width, int height) {
    changed();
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
    changed();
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
    const Decoded plain = decodePlainPNG(data, size, [&out](int w, int h) {
        out.allocate(w, h);
        return out.data();
    });
    if (plain == Decoded::Done) return true;
    out = Image();
    if (plain == Decoded::Broken) {
        SDL_SetError("damaged PNG data");
        return false;
    }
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

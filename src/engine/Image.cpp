#include "engine/Image.h"

#include <SDL.h>
#include <SDL_image.h>
#include <dlfcn.h>
#include <libdeflate.h>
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

// What the chunks of a plain PNG (8-bit RGBA or RGB, not interlaced, no
// transparent colour key) say: its size, its pixel format and where its
// compressed rows are (one IDAT chunk in place, several joined).
struct PlainChunks {
    int width = 0, height = 0;
    size_t bpp = 0;
    const unsigned char* rows = nullptr;
    size_t rowsSize = 0;
    std::vector<unsigned char> joined;
};

Decoded readChunks(const unsigned char* data, size_t size, PlainChunks& out) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return Decoded::Unsupported;
    size_t at = 8;
    bool header = false;
    int idats = 0;
    while (at + 12 <= size) {
        const uint32_t length = bigEndian32(data + at);
        const unsigned char* type = data + at + 4;
        if (length > size - at - 12) return Decoded::Broken;
        const unsigned char* body = data + at + 8;
        at += 12 + static_cast<size_t>(length);
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (length != 13 || header) return Decoded::Broken;
            const uint32_t w = bigEndian32(body), h = bigEndian32(body + 4);
            const unsigned depth = body[8], colour = body[9];
            if (depth != 8 || (colour != 6 && colour != 2) || body[10] != 0 || body[11] != 0 || body[12] != 0)
                return Decoded::Unsupported;
            if (w == 0 || h == 0 || w > static_cast<uint32_t>(kMaxSide) || h > static_cast<uint32_t>(kMaxSide))
                return Decoded::Unsupported;
            out.width = static_cast<int>(w);
            out.height = static_cast<int>(h);
            out.bpp = colour == 6 ? 4 : 3;
            header = true;
        } else if (!header) {
            return Decoded::Unsupported;
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            return Decoded::Unsupported;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            if (++idats == 1) {
                out.rows = body;
                out.rowsSize = length;
            } else {
                if (idats == 2) out.joined.assign(out.rows, out.rows + out.rowsSize);
                out.joined.insert(out.joined.end(), body, body + length);
            }
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            if (idats > 1) {
                out.rows = out.joined.data();
                out.rowsSize = out.joined.size();
            }
            return idats > 0 ? Decoded::Done : Decoded::Broken;
        }
    }
    return Decoded::Broken;
}

// One unfiltered row of the PNG into the picture's RGBA row.
void putRow(uint8_t* dst, const uint8_t* src, size_t bpp, int width) {
    if (bpp == 4) {
        std::memcpy(dst, src, static_cast<size_t>(width) * 4);
        return;
    }
    for (int x = 0; x < width; ++x) {
        dst[4 * x] = src[3 * x];
        dst[4 * x + 1] = src[3 * x + 1];
        dst[4 * x + 2] = src[3 * x + 2];
        dst[4 * x + 3] = 255;
    }
}

// The zlib header the rows start with: deflate, no preset dictionary. The
// rows are checked by their filters and sizes, not by adler32.
bool zlibHeaderSound(const PlainChunks& c) {
    if (c.rowsSize < 2) return false;
    const unsigned char h0 = c.rows[0], h1 = c.rows[1];
    return (h0 & 0x0F) == 8 && (h1 & 0x20) == 0 && ((h0 << 8) | h1) % 31 == 0;
}

// Rows inflated one at a time into the picture, as far as they are wanted
// and no further: what nobody draws is neither decoded nor in memory. Also
// the slow road of a whole decode, for what libdeflate does not take (bytes
// past the last row).
class RowInflater {
public:
    RowInflater(const PlainChunks& c, uint8_t* pixels)
        : c_(c), pixels_(pixels), rowSize_(static_cast<size_t>(c.width) * c.bpp) {}
    RowInflater(const RowInflater&) = delete;
    RowInflater& operator=(const RowInflater&) = delete;
    ~RowInflater() {
        if (open_) inflateEnd(&z_);
    }
    int rowsDone() const { return y_; }
    bool broken() const { return broken_; }

    // Inflates rows until `rows` of them are done; false once the data broke.
    bool upTo(int rows) {
        if (broken_) return false;
        if (!open_ && !open()) return broken_ = true, false;
        rows = std::min(rows, c_.height);
        while (y_ < rows) {
            if (z_.avail_in == 0 && z_.avail_out > 0) return broken_ = true, false;  // the rows end early
            const int status = inflate(&z_, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) return broken_ = true, false;
            if (z_.avail_out == 0 && !rowDone()) return broken_ = true, false;
            if (status == Z_STREAM_END && y_ < c_.height && z_.avail_out > 0) return broken_ = true, false;
            if (status == Z_BUF_ERROR && z_.avail_in > 0 && z_.avail_out > 0) return broken_ = true, false;
        }
        return true;
    }

private:
    bool open() {
        if (!zlibHeaderSound(c_) || inflateInit2(&z_, -15) != Z_OK) return false;
        open_ = true;
        rows_[0].assign(rowSize_ + 1, 0);
        rows_[1].assign(rowSize_ + 1, 0);
        z_.next_in = const_cast<Bytef*>(c_.rows + 2);
        z_.avail_in = static_cast<uInt>(c_.rowsSize - 2);
        z_.next_out = rows_[0].data();
        z_.avail_out = static_cast<uInt>(rowSize_ + 1);
        return true;
    }
    // The row just inflated, unfiltered into the picture.
    bool rowDone() {
        std::vector<uint8_t>& row = rows_[y_ & 1];
        const std::vector<uint8_t>& prev = rows_[(y_ + 1) & 1];
        if (!unfilterRow(row[0], row.data() + 1, prev.data() + 1, rowSize_, c_.bpp)) return false;
        putRow(pixels_ + static_cast<size_t>(y_) * static_cast<size_t>(c_.width) * 4, row.data() + 1, c_.bpp,
               c_.width);
        ++y_;
        z_.next_out = rows_[y_ & 1].data();
        z_.avail_out = static_cast<uInt>(rowSize_ + 1);
        return true;
    }

    const PlainChunks& c_;
    uint8_t* pixels_;
    size_t rowSize_;
    z_stream z_{};
    bool open_ = false;
    bool broken_ = false;
    std::vector<uint8_t> rows_[2];  // the row being inflated (filter byte first) and the one above
    int y_ = 0;
};

// The compressed rows inflated at once (libdeflate, several times zlib's
// speed on a large sheet) into `out`, which holds exactly the filtered rows.
bool inflateAtOnce(const PlainChunks& c, uint8_t* out, size_t expected) {
    if (!zlibHeaderSound(c)) return false;
    static libdeflate_decompressor* const inflater = libdeflate_alloc_decompressor();
    if (!inflater) return false;
    size_t got = 0;
    const libdeflate_result r =
        libdeflate_deflate_decompress(inflater, c.rows + 2, c.rowsSize - 2, out, expected, &got);
    return r == LIBDEFLATE_SUCCESS && got == expected;
}

Decoded inflateRows(const PlainChunks& c, uint8_t* pixels) {
    RowInflater rows(c, pixels);
    return rows.upTo(c.height) ? Decoded::Done : Decoded::Broken;
}

// A plain PNG decoded straight into the picture; anything else is left to
// SDL_image. `allocate(width, height, slack)` gives the picture's bytes with
// room for slack bytes more.
Decoded decodePlainPNG(const PlainChunks& c, const std::function<uint8_t*(int, int, size_t)>& allocate) {
    const size_t rowSize = static_cast<size_t>(c.width) * c.bpp;
    const size_t stride = static_cast<size_t>(c.width) * 4;
    const size_t filtered = (rowSize + 1) * static_cast<size_t>(c.height);
    const std::vector<uint8_t> zeros(rowSize, 0);
    if (c.bpp == 4) {
        // Inflated into the picture's own bytes, a filter byte before each
        // row; each row then moves up into place and is unfiltered there.
        uint8_t* pixels = allocate(c.width, c.height, static_cast<size_t>(c.height));
        if (!inflateAtOnce(c, pixels, filtered)) return inflateRows(c, pixels);
        for (int y = 0; y < c.height; ++y) {
            uint8_t* row = pixels + static_cast<size_t>(y) * stride;
            const uint8_t* from = pixels + static_cast<size_t>(y) * (rowSize + 1);
            const int filter = from[0];
            std::memmove(row, from + 1, rowSize);
            if (!unfilterRow(filter, row, y == 0 ? zeros.data() : row - stride, rowSize, 4)) return Decoded::Broken;
        }
        return Decoded::Done;
    }
    std::vector<uint8_t> rows(filtered);
    uint8_t* pixels = allocate(c.width, c.height, 0);
    if (!inflateAtOnce(c, rows.data(), filtered)) return inflateRows(c, pixels);
    for (int y = 0; y < c.height; ++y) {
        uint8_t* src = rows.data() + static_cast<size_t>(y) * (rowSize + 1);
        const uint8_t* prev = y == 0 ? zeros.data() : src - rowSize;
        if (!unfilterRow(src[0], src + 1, prev, rowSize, 3)) return Decoded::Broken;
        putRow(pixels + static_cast<size_t>(y) * stride, src + 1, 3, c.width);
    }
    return Decoded::Done;
}
}  // namespace

// Pictures this large are decoded as far as their rows are drawn: the sheet,
// most of whose monsters a scene never shows.
constexpr size_t kRowsAsDrawnBytes = 8u << 20;

struct Image::Pending {
    std::vector<unsigned char> file;
    PlainChunks chunks;  // points into file
    std::string fullPath;
    std::function<void()> failed;
    bool byRows = false;
    std::unique_ptr<RowInflater> rows;  // once the first rows were wanted
};

void Image::PendingDelete::operator()(Pending* p) const { delete p; }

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

void Image::allocate(int width, int height, size_t slack) {
    changed();
    pending_.reset();
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    if (width_ == 0 || height_ == 0) width_ = height_ = 0;
    bytes_.clear();
    bytes_.reserve(stride() * static_cast<size_t>(height_) + slack);
    bytes_.resize(stride() * static_cast<size_t>(height_));
}

void Image::reset(int width, int height, Color4B color) {
    allocate(width, height);
    fill(color);
}

void Image::fill(Color4B color) {
    settle();
    changed();
    const uint8_t rgba[4] = {color.r, color.g, color.b, color.a};
    pixels::fillRow(bytes_.data(), bytes_.size() / kBytesPerPixel, rgba);
}

bool Image::opaque() const {
    const uint64_t serial = contentSerial();
    if (opaqueSerial_ == serial) return opaque_;
    settle();
    bool all = !bytes_.empty();
    for (size_t i = 3; i < bytes_.size() && all; i += kBytesPerPixel) all = bytes_[i] == 255;
    opaque_ = all;
    opaqueSerial_ = serial;
    return all;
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
    PlainChunks chunks;
    Decoded plain = readChunks(data, size, chunks);
    if (plain == Decoded::Done) {
        plain = decodePlainPNG(chunks, [&out](int w, int h, size_t slack) {
            out.allocate(w, h, slack);
            out.bytes_.resize(out.bytes_.size() + slack);
            return out.data();
        });
    }
    if (plain == Decoded::Done) {
        out.bytes_.resize(out.stride() * static_cast<size_t>(out.height_));
        return true;
    }
    out = Image();
    if (plain == Decoded::Broken) {
        SDL_SetError("damaged PNG data");
        return false;
    }
    // SDL_image is loaded the first time a picture needs it: the pack's own
    // pictures never do, so a start does not load its decoders.
    static const auto load = [] {
        void* library = ::dlopen("libSDL2_image-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        return library ? reinterpret_cast<decltype(&::IMG_Load_RW)>(::dlsym(library, "IMG_Load_RW")) : nullptr;
    }();
    if (!load) {
        SDL_SetError("no picture library for this kind of picture");
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(std::min<size_t>(size, INT32_MAX)));
    if (!rw) return false;
    SDL_Surface* loaded = load(rw, 1);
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

bool Image::loadPNGWhenUsed(const std::string& path, Image& out, std::function<void()> failed) {
    out = Image();
    FileUtils& files = FileUtils::getInstance();
    std::string full = files.fullPathForFilename(path);
    if (full.empty() || !files.isFileExist(full)) {
        logError(kTag, "missing image " + path);
        return false;
    }
    auto pending = std::unique_ptr<Pending, PendingDelete>(new Pending{});
    pending->file = files.getDataFromFile(full);
    const std::vector<unsigned char>& data = pending->file;
    if (readChunks(data.data(), data.size(), pending->chunks) != Decoded::Done) {
        // Anything but a sound plain PNG is decoded now, and fails now.
        if (!loadPNGFromMemory(data.data(), data.size(), out)) {
            logError(kTag, "cannot decode image " + full + " (" + IMG_GetError() + ")");
            return false;
        }
        return true;
    }
    out.width_ = pending->chunks.width;
    out.height_ = pending->chunks.height;
    pending->byRows = out.stride() * static_cast<size_t>(out.height_) >= kRowsAsDrawnBytes;
    pending->fullPath = std::move(full);
    pending->failed = std::move(failed);
    out.pending_ = std::move(pending);
    return true;
}

void Image::decodeNow() {
    if (pending_->byRows) {
        decodeRows(height_);
        return;
    }
    std::unique_ptr<Pending, PendingDelete> pending = std::move(pending_);
    // The pixels were these all along: their name does not change.
    const uint64_t serial = serial_.load(std::memory_order_relaxed);
    Image decoded;
    if (loadPNGFromMemory(pending->file.data(), pending->file.size(), decoded) && decoded.width_ == width_ &&
        decoded.height_ == height_) {
        bytes_ = std::move(decoded.bytes_);
    } else {
        pending_ = std::move(pending);
        decodeFailed(IMG_GetError());
    }
    serial_.store(serial, std::memory_order_relaxed);
}

void Image::decodeRows(int rows) {
    Pending& p = *pending_;
    if (!p.byRows) {
        decodeNow();
        return;
    }
    if (!p.rows) {
        // Every byte is written by its row's decoding; rows never decoded
        // are never touched, so they take no memory.
        bytes_.clear();
        bytes_.resize(stride() * static_cast<size_t>(height_));
        p.rows = std::make_unique<RowInflater>(p.chunks, bytes_.data());
    }
    if (!p.rows->upTo(rows)) {
        decodeFailed("damaged PNG data");
        return;
    }
    if (p.rows->rowsDone() == height_) pending_.reset();
}

// As a picture that failed at once: one line, and transparent pixels.
void Image::decodeFailed(const std::string& why) {
    std::unique_ptr<Pending, PendingDelete> pending = std::move(pending_);
    logError(kTag, "cannot decode image " + pending->fullPath + " (" + why + ")");
    if (pending->failed) pending->failed();
    bytes_.assign(stride() * static_cast<size_t>(height_), 0);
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

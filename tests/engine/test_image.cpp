// Pictures: PNG files in and out, pixel access at the edges.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include <zlib.h>

#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "support/Harness.h"

namespace fs = std::filesystem;
using engine::Color4B;
using engine::FileUtils;
using engine::Image;

namespace {

using testing_support::readBytes;


// Gives a test its own directory and an empty, quiet log. Several tests count log lines exactly,
// so lines left by an earlier test would break them.
class Pictures : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogQuiet(true);
        engine::clearLogLines();
        static int serial = 0;
        // The process id keeps test programs running side by side apart, and the serial does the
        // same for tests within one process.
        dir_ = fs::temp_directory_path() / ("image-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // FileUtils is shared by the whole process. A test that stops at a failed ASSERT before
        // clearing its fault would otherwise make the saves of later tests fail.
        FileUtils::getInstance().setWriteFault(FileUtils::WriteFault::None);
        std::error_code ec;
        // The overload with an error code does not throw, so a directory that can't be removed
        // does not fail the test.
        fs::remove_all(dir_, ec);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

// Rows and columns all differ, so a flipped, shifted or swizzled copy shows.
Image testPattern(int w, int h) {
    Image image(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The casts wrap modulo 256, so large pictures are fine too. Pixel (2, 1) gets red
            // 2*37+1 = 75, green 53+2 = 55, blue (2^1)*11 = 33 and alpha 255-3 = 252.
            image.setPixel(x, y, {static_cast<uint8_t>(x * 37 + 1), static_cast<uint8_t>(y * 53 + 2),
                                  static_cast<uint8_t>((x ^ y) * 11), static_cast<uint8_t>(255 - x - y)});
        }
    }
    // Straight alpha: the colour under a transparent or half-transparent pixel is kept.
    image.setPixel(0, h - 1, {200, 100, 50, 0});
    // In a picture one pixel wide this lies outside and setPixel ignores it. A 1x1 picture
    // therefore holds just the transparent pixel set above.
    image.setPixel(1, 0, {10, 250, 30, 128});
    return image;
}

TEST_F(Pictures, PngRoundTripKeepsEveryByteAndRowOrder) {
    // The three sizes overwrite the same file, so the 97x61 picture is the one left for the checks
    // after the loop. A new size must go before it, or the row 60 used there may not exist.
    for (auto [w, h] : {std::pair{3, 2}, std::pair{1, 1}, std::pair{97, 61}}) {
        Image original = testPattern(w, h);
        ASSERT_TRUE(original.savePNG(path("shot.png"))) << w << "x" << h;
        Image back;
        ASSERT_TRUE(Image::loadPNG(path("shot.png"), back)) << w << "x" << h;
        EXPECT_EQ(back.width(), w);
        EXPECT_EQ(back.height(), h);
        EXPECT_TRUE(back == original) << w << "x" << h;
    }
    Image back;
    ASSERT_TRUE(Image::loadPNG(path("shot.png"), back));
    const uint8_t* first = back.data();  // row 0 is the top row, bytes in R, G, B, A order
    EXPECT_EQ(first[0], 1);
    EXPECT_EQ(first[1], 2);
    EXPECT_EQ(first[2], 0);
    EXPECT_EQ(first[3], 255);
    // The bottom-left pixel has alpha 0 but keeps its colour. Saving or loading with premultiplied
    // alpha would turn it to black.
    EXPECT_EQ(back.getPixel(0, 60), (Color4B{200, 100, 50, 0}));
}

// A PNG written the way other tools write them: every row filter, RGB or
// RGBA, the compressed stream cut over several IDAT chunks; `pastLastRow`
// bytes more after the rows, and the row filter `badFilter` on row 1 when
// it is not -1.
std::vector<unsigned char> pngWithFilters(const Image& image, bool withAlpha, int chunkSize, int pastLastRow = 0,
                                          int badFilter = -1) {
    // Without alpha a pixel takes three bytes, and the filters below look back by that distance.
    // The caller's alpha values are then lost, so it must compare against an opaque picture.
    const int w = image.width(), h = image.height();
    const size_t bpp = withAlpha ? 4 : 3, rowSize = static_cast<size_t>(w) * bpp;
    // The row above the first one counts as zeros in PNG filtering, hence the zero-filled prev.
    std::vector<unsigned char> raw, prev(rowSize, 0), row(rowSize);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            for (size_t c = 0; c < bpp; ++c) row[static_cast<size_t>(x) * bpp + c] = image.pixelAt(x, y)[c];
        // Rows go through the filters none, left, up, average and Paeth in turn, so a picture
        // needs at least five rows to contain them all.
        const int filter = y % 5;
        raw.push_back(static_cast<unsigned char>(filter));
        for (size_t i = 0; i < rowSize; ++i) {
            // The neighbours are the same colour byte of the pixel to the left (a), above (b) and
            // above left (c). Left of the first pixel they are 0.
            const int a = i >= bpp ? row[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
            int predicted = 0;
            if (filter == 1) predicted = a;
            if (filter == 2) predicted = b;
            if (filter == 3) predicted = (a + b) / 2;
            if (filter == 4) {
                // Paeth picks the neighbour closest to a + b - c, and ties go to a, then b. With a
                // = 10, b = 20, c = 15 the estimate is 15, the distances are 5, 5 and 0, and c is
                // chosen.
                const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            // The difference is kept modulo 256 and the decoder's addition wraps back: 5 predicted
            // as 10 is stored as 251, and 251 + 10 gives 5 again.
            raw.push_back(static_cast<unsigned char>(row[i] - predicted));
        }
        // The plain row is kept, not the filtered one, because a decoder predicts from rows it has
        // already restored.
        prev = row;
    }
    // A row takes rowSize + 1 bytes with its filter byte in front, so this is the filter byte of
    // row 1. For 31 RGBA pixels it is byte 125. The picture needs two rows for it. The row's data
    // stays as encoded for its real filter.
    if (badFilter >= 0) raw[rowSize + 1] = static_cast<unsigned char>(badFilter);
    // The extra bytes go in before compression, so the zlib stream itself stays valid and merely
    // unpacks to more than the rows need.
    raw.insert(raw.end(), static_cast<size_t>(pastLastRow), 0x5a);
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> packed(packedSize);
    // packedSize goes in as the room available and comes out as the bytes used, so the buffer is
    // cut to it afterwards.
    EXPECT_EQ(compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9), Z_OK);
    packed.resize(packedSize);
    std::vector<unsigned char> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // PNG stores its numbers with the highest byte first.
    auto put32 = [&](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) png.push_back(static_cast<unsigned char>(v >> s));
    };
    // Appends length, type, data and checksum. The checksum covers type and data but not the
    // length, hence the position taken after put32. An index is kept instead of a pointer because
    // the inserts may move the buffer.
    auto chunk = [&](const char* type, const unsigned char* data, size_t size) {
        put32(static_cast<uint32_t>(size));
        const size_t typeAt = png.size();
        png.insert(png.end(), type, type + 4);
        png.insert(png.end(), data, data + size);
        put32(static_cast<uint32_t>(crc32(0, png.data() + typeAt, static_cast<uInt>(size + 4))));
    };
    // Width and height are followed by 8 bits a channel, colour type 6 for RGBA or 2 for RGB, and
    // zeros for compression, filter method and no interlacing.
    const unsigned char header[13] = {static_cast<unsigned char>(w >> 24), static_cast<unsigned char>(w >> 16),
                                      static_cast<unsigned char>(w >> 8),  static_cast<unsigned char>(w),
                                      static_cast<unsigned char>(h >> 24), static_cast<unsigned char>(h >> 16),
                                      static_cast<unsigned char>(h >> 8),  static_cast<unsigned char>(h),
                                      8, static_cast<unsigned char>(withAlpha ? 6 : 2), 0, 0, 0};
    chunk("IHDR", header, 13);
    // The last chunk takes what is left over. chunkSize must be above 0, or the loop would not
    // advance.
    for (size_t at = 0; at < packed.size(); at += static_cast<size_t>(chunkSize))
        chunk("IDAT", packed.data() + at, std::min(packed.size() - at, static_cast<size_t>(chunkSize)));
    chunk("IEND", nullptr, 0);
    return png;
}

TEST_F(Pictures, PngOfEveryRowFilterAndChunkingDecodesToItsPixels) {
    for (bool withAlpha : {true, false}) {
        // One byte a chunk splits even the two-byte zlib header, 7 cuts at odd places, and 1 << 20
        // keeps the whole stream together.
        for (int chunkSize : {1, 7, 1 << 20}) {
            SCOPED_TRACE(std::to_string(withAlpha) + " " + std::to_string(chunkSize));
            Image original = testPattern(29, 23);
            // An RGB file carries no alpha and decodes as opaque, so the expected picture is made
            // opaque first.
            if (!withAlpha)
                for (int y = 0; y < 23; ++y)
                    for (int x = 0; x < 29; ++x) original.pixelAt(x, y)[3] = 255;
            std::vector<unsigned char> png = pngWithFilters(original, withAlpha, chunkSize);
            Image decoded;
            ASSERT_TRUE(Image::loadPNGFromMemory(png.data(), png.size(), decoded));
            EXPECT_TRUE(decoded == original);
            // Cut anywhere inside the picture's data, it fails and stays empty.
            for (size_t cut : {png.size() / 3, png.size() / 2, png.size() - 13}) {
                // It starts out filled, so finding it empty proves that the failed load cleared
                // it. The closing IEND chunk is 12 bytes long, so the cut at size - 13 also takes
                // the last checksum byte of the final IDAT.
                Image partial = testPattern(2, 2);
                EXPECT_FALSE(Image::loadPNGFromMemory(png.data(), cut, partial)) << cut;
                EXPECT_TRUE(partial.empty()) << cut;
            }
        }
    }
}

// Bytes past the last row are left over, as they always were; a row filter
// PNG does not have fails the picture.
TEST_F(Pictures, PngWithBytesPastItsRowsDecodesAndOneWithABadFilterFails) {
    for (bool withAlpha : {true, false}) {
        SCOPED_TRACE(withAlpha);
        Image original = testPattern(31, 17);
        if (!withAlpha)
            for (int y = 0; y < 17; ++y)
                for (int x = 0; x < 31; ++x) original.pixelAt(x, y)[3] = 255;
        // One surplus byte and a few hundred, both after complete rows.
        for (int past : {1, 500}) {
            const std::vector<unsigned char> png = pngWithFilters(original, withAlpha, 1 << 20, past);
            Image decoded;
            ASSERT_TRUE(Image::loadPNGFromMemory(png.data(), png.size(), decoded)) << past;
            EXPECT_TRUE(decoded == original) << past;
        }
        // PNG defines the filters 0 to 4, so 5 is the first unknown one. It sits on row 1, after a
        // good row has been read, and the picture must still end up empty.
        const std::vector<unsigned char> png = pngWithFilters(original, withAlpha, 1 << 20, 0, 5);
        Image decoded = testPattern(2, 2);
        EXPECT_FALSE(Image::loadPNGFromMemory(png.data(), png.size(), decoded));
        EXPECT_TRUE(decoded.empty());
    }
}

// A picture read for later is decoded when a frame first draws it, to the
// pixels of decoding it at once; under a picture that hides the whole canvas
// it is neither drawn nor decoded.
TEST_F(Pictures, APictureReadForLaterIsDecodedWhenAFrameFirstShowsIt) {
    constexpr int W = 40, H = 30;
    Image cover(W, H, Color4B(10, 20, 30, 255));
    ASSERT_TRUE(testPattern(23, 17).savePNG(path("sprite.png")));
    ASSERT_TRUE(cover.savePNG(path("cover.png")));
    Image now, later, hiding;
    ASSERT_TRUE(Image::loadPNG(path("sprite.png"), now));
    ASSERT_TRUE(Image::loadPNGWhenUsed(path("sprite.png"), later));
    ASSERT_TRUE(Image::loadPNGWhenUsed(path("cover.png"), hiding));
    // The size comes from the header, so it is known while the pixels still wait.
    EXPECT_TRUE(later.decodePending());
    EXPECT_EQ(later.width(), 23);
    EXPECT_EQ(later.height(), 17);
    // Draws the sprite at twice its size, which fills the 40x30 canvas, and on request the opaque
    // cover over it. Both renderers go through the same calls, so their canvases differ only if
    // the late decoding changes pixels.
    const auto frame = [&](engine::Renderer& r, const Image& sprite, bool hidden) {
        r.beginFrame();
        r.clear(Color4B(0, 0, 0, 255));
        r.drawImage(sprite, engine::Rect(0, 0, 23, 17), engine::Size(46, 34), engine::AffineTransform::identity(),
                    Color4B(255, 255, 255, 255), true);
        if (hidden)
            r.drawImage(hiding, engine::Rect(0, 0, W, H), engine::Size(W, H), engine::AffineTransform::identity(),
                        Color4B(255, 255, 255, 255), true);
        r.endFrame();
        // The lambda returns by value, so the picture is a copy that the next frame does not
        // alter.
        return r.canvas();
    };
    engine::Renderer framed(W, H), reference(W, H);
    // The hidden frame has to come first. Once a frame has shown the sprite it is decoded for
    // good, and the check that it still waits would fail.
    EXPECT_TRUE(frame(framed, later, true) == frame(reference, now, true));
    EXPECT_TRUE(later.decodePending()) << "hidden under the cover";
    EXPECT_TRUE(frame(framed, later, false) == frame(reference, now, false));
    EXPECT_FALSE(later.decodePending());
    EXPECT_TRUE(later == now);
}

// A sheet as large as the actor sheet is decoded only as far down as frames
// drawn from it reach, to the pixels of decoding it at once.
TEST_F(Pictures, ALargePictureIsDecodedAsFarAsItsDrawnRowsReach) {
    constexpr int W = 2048, H = 1100, kFrame = 32;
    Image sheet(W, H);
    // Red repeats every 256 rows, so rows read from a nearby wrong place change the result: the
    // frame at row 40 starts with red 40, the one at row 1068 with red 44.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; x += 7) sheet.setPixel(x, y, Color4B(static_cast<uint8_t>(y), 9, static_cast<uint8_t>(x), 200));
    ASSERT_TRUE(sheet.savePNG(path("sheet.png")));
    Image now, later;
    ASSERT_TRUE(Image::loadPNG(path("sheet.png"), now));
    ASSERT_TRUE(Image::loadPNGWhenUsed(path("sheet.png"), later));
    // Cuts a 32x32 frame at the given row and draws it at 80x80, 2.5 times its size, fully inside
    // the 120x100 canvas.
    const auto frameAt = [&](engine::Renderer& r, const Image& from, int row) {
        r.beginFrame();
        r.clear(Color4B(0, 0, 0, 255));
        r.drawImage(from, engine::Rect(64, static_cast<float>(row), kFrame, kFrame), engine::Size(80, 80),
                    engine::AffineTransform{1, 0, 0, 1, 10, 10}, Color4B(255, 255, 255, 255), true);
        r.endFrame();
        return r.canvas();
    };
    engine::Renderer framed(120, 100), reference(120, 100);
    EXPECT_TRUE(frameAt(framed, later, 40) == frameAt(reference, now, 40));
    EXPECT_TRUE(later.decodePending()) << "the rows below the frame wait";
    // The frame starts at row 1068 and ends with row 1099, the last of the sheet, so nothing is
    // left to decode. Drawing it before the frame at row 40 would leave no partly decoded state to
    // check.
    EXPECT_TRUE(frameAt(framed, later, H - kFrame) == frameAt(reference, now, H - kFrame));
    EXPECT_FALSE(later.decodePending());
    EXPECT_TRUE(later == now);
}

// A PNG whose header is sound but whose rows are damaged fails when first
// used: its line is logged then, and it shows transparent pixels of its size.
TEST_F(Pictures, APictureReadForLaterThatFailsLogsWhenUsedAndShowsNothing) {
    // A small picture decodes at once when used, a large one row by row.
    for (const auto& [w, h] : {std::pair{16, 12}, std::pair{2048, 1100}}) {
        SCOPED_TRACE(w);
        engine::clearLogLines();
        ASSERT_TRUE(testPattern(w, h).savePNG(path("good.png")));
        std::string bytes = readBytes(path("good.png"));
        const size_t idat = bytes.find("IDAT");
        ASSERT_NE(idat, std::string::npos);
        // The damage starts six bytes into the chunk's data, past the two-byte zlib header, and
        // stops short of the 12-byte IEND chunk. The picture's header stays intact, which is why
        // loading for later still succeeds.
        for (size_t i = idat + 10; i < idat + 30 && i + 12 < bytes.size(); ++i) bytes[i] = static_cast<char>(0xff);
        // The unnamed stream closes at the end of the statement, so the bytes are in the file
        // before it is read.
        std::ofstream(path("damaged.png"), std::ios::binary | std::ios::trunc) << bytes;
        Image later;
        int told = 0;
        ASSERT_TRUE(Image::loadPNGWhenUsed(path("damaged.png"), later, [&told] { ++told; }));
        EXPECT_TRUE(engine::logLines().empty()) << "nothing is wrong yet as far as anyone knows";
        // This read is what sets off the decoding. The check for an empty log has to stand before
        // it, the checks on the callback and the log line after it.
        EXPECT_EQ(later.getPixel(3, 3), (Color4B{0, 0, 0, 0}));
        // The callback runs once for the failure; told must outlive the picture's first use
        // because it is captured by reference.
        EXPECT_EQ(told, 1);
        ASSERT_EQ(engine::logLines().size(), 1u);
        EXPECT_NE(engine::logLines()[0].find("damaged.png"), std::string::npos);
        EXPECT_EQ(later.width(), w);
        EXPECT_EQ(later.height(), h);
    }
}

TEST_F(Pictures, DamagedOrMissingPngFailsWithALogLine) {
    ASSERT_TRUE(testPattern(8, 8).savePNG(path("good.png")));
    std::string bytes = readBytes(path("good.png"));
    std::ofstream(path("cut.png"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    std::ofstream(path("text.png"), std::ios::binary) << "not a picture";

    for (const char* name : {"cut.png", "text.png", "missing.png"}) {
        engine::clearLogLines();
        // A filled picture goes in, so an empty one afterwards shows that the failed load cleared
        // it.
        Image out = testPattern(2, 2);
        EXPECT_FALSE(Image::loadPNG(path(name), out)) << name;
        EXPECT_TRUE(out.empty()) << name;
        // The log is cleared for each name, so this counts the lines of a single load: one per
        // failure, naming the file.
        ASSERT_EQ(engine::logLines().size(), 1u) << name;
        EXPECT_NE(engine::logLines()[0].find(name), std::string::npos) << name;
    }
}

TEST_F(Pictures, FailedSaveKeepsTheOldPicture) {
    ASSERT_TRUE(testPattern(4, 4).savePNG(path("shot.png")));
    std::string before = readBytes(path("shot.png"));
    // With the short write in force, a save that wrote straight over the old file would leave it
    // cut. The 9x9 picture differs from the 4x4 one, so even a partial replacement would show in
    // the bytes.
    FileUtils::getInstance().setWriteFault(FileUtils::WriteFault::ShortWrite);
    EXPECT_FALSE(testPattern(9, 9).savePNG(path("shot.png")));
    FileUtils::getInstance().setWriteFault(FileUtils::WriteFault::None);
    EXPECT_EQ(readBytes(path("shot.png")), before);
    // The fault is already lifted, so this save fails because the picture has no pixels, and it
    // must not leave a file behind.
    EXPECT_FALSE(Image().savePNG(path("empty.png")));
    EXPECT_FALSE(fs::exists(path("empty.png")));
}

TEST_F(Pictures, PixelAccessOutsideThePictureIsHarmless) {
    Image image(2, 3, {1, 2, 3, 4});
    // Two pixels of four bytes make a row of 8, with no padding, and three rows make 24.
    EXPECT_EQ(image.stride(), 8u);
    EXPECT_EQ(image.bytes().size(), 24u);
    // One step past each of the four edges. Without a check on x, (2, 0) would land on byte 8,
    // which is pixel (0, 1).
    for (auto [x, y] : {std::pair{-1, 0}, std::pair{0, -1}, std::pair{2, 0}, std::pair{0, 3}}) {
        image.setPixel(x, y, {9, 9, 9, 9});
        EXPECT_EQ(image.getPixel(x, y), (Color4B{0, 0, 0, 0}));
    }
    EXPECT_TRUE(image == Image(2, 3, {1, 2, 3, 4}));
    // A zero or negative side gives an empty picture, and the other side is dropped as well: 0 by
    // 5 reports height 0.
    EXPECT_TRUE(Image(-4, 5).empty());
    EXPECT_EQ(Image(0, 5).height(), 0);
}

}  // namespace

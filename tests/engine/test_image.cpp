// Pictures: PNG files in and out, pixel access at the edges.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "support/Harness.h"

namespace fs = std::filesystem;
using engine::Color4B;
using engine::FileUtils;
using engine::Image;

namespace {

using testing_support::readBytes;


class Pictures : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogQuiet(true);
        engine::clearLogLines();
        static int serial = 0;
        dir_ = fs::temp_directory_path() / ("image-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        FileUtils::getInstance().setWriteFault(FileUtils::WriteFault::None);
        std::error_code ec;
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
            image.setPixel(x, y, {static_cast<uint8_t>(x * 37 + 1), static_cast<uint8_t>(y * 53 + 2),
                                  static_cast<uint8_t>((x ^ y) * 11), static_cast<uint8_t>(255 - x - y)});
        }
    }
    // Straight alpha: the colour under a transparent or half-transparent pixel is kept.
    image.setPixel(0, h - 1, {200, 100, 50, 0});
    image.setPixel(1, 0, {10, 250, 30, 128});
    return image;
}

TEST_F(Pictures, PngRoundTripKeepsEveryByteAndRowOrder) {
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
    EXPECT_EQ(back.getPixel(0, 60), (Color4B{200, 100, 50, 0}));
}

TEST_F(Pictures, DamagedOrMissingPngFailsWithALogLine) {
    ASSERT_TRUE(testPattern(8, 8).savePNG(path("good.png")));
    std::string bytes = readBytes(path("good.png"));
    std::ofstream(path("cut.png"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    std::ofstream(path("text.png"), std::ios::binary) << "not a picture";

    for (const char* name : {"cut.png", "text.png", "missing.png"}) {
        engine::clearLogLines();
        Image out = testPattern(2, 2);
        EXPECT_FALSE(Image::loadPNG(path(name), out)) << name;
        EXPECT_TRUE(out.empty()) << name;
        ASSERT_EQ(engine::logLines().size(), 1u) << name;
        EXPECT_NE(engine::logLines()[0].find(name), std::string::npos) << name;
    }
}

TEST_F(Pictures, FailedSaveKeepsTheOldPicture) {
    ASSERT_TRUE(testPattern(4, 4).savePNG(path("shot.png")));
    std::string before = readBytes(path("shot.png"));
    FileUtils::getInstance().setWriteFault(FileUtils::WriteFault::ShortWrite);
    EXPECT_FALSE(testPattern(9, 9).savePNG(path("shot.png")));
    FileUtils::getInstance().setWriteFault(FileUtils::WriteFault::None);
    EXPECT_EQ(readBytes(path("shot.png")), before);
    EXPECT_FALSE(Image().savePNG(path("empty.png")));
    EXPECT_FALSE(fs::exists(path("empty.png")));
}

TEST_F(Pictures, PixelAccessOutsideThePictureIsHarmless) {
    Image image(2, 3, {1, 2, 3, 4});
    EXPECT_EQ(image.stride(), 8u);
    EXPECT_EQ(image.bytes().size(), 24u);
    for (auto [x, y] : {std::pair{-1, 0}, std::pair{0, -1}, std::pair{2, 0}, std::pair{0, 3}}) {
        image.setPixel(x, y, {9, 9, 9, 9});
        EXPECT_EQ(image.getPixel(x, y), (Color4B{0, 0, 0, 0}));
    }
    EXPECT_TRUE(image == Image(2, 3, {1, 2, 3, 4}));
    EXPECT_TRUE(Image(-4, 5).empty());
    EXPECT_EQ(Image(0, 5).height(), 0);
}

}  // namespace

// The sprite sheet of the pack: every frame of the manifest is in it at its
// size, the frames lie apart inside the texture, and the frames the game's
// code names (actors, items, deaths) are all there.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "PackLint.h"
#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"

namespace {

// A frame's place in the sheet, in pixels from the texture's top left. The all-zero default also
// stands for an entry that could not be read as four numbers.
struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// "{{x,y},{w,h}}" or "{w,h}": the numbers in order.
std::vector<int> numbers(const std::string& s) {
    // Digits build up in v, and the first character that is neither a digit nor '-' closes the
    // number, so braces, commas and blanks all separate. "{{34,2},{32,32}}" gives 34, 2, 32, 32.
    std::vector<int> out;
    int v = 0;
    bool in = false, neg = false;
    for (char c : s) {
        if (c == '-') {
            neg = true;
        } else if (c >= '0' && c <= '9') {
            v = v * 10 + (c - '0');
            in = true;
        } else {
            if (in) out.push_back(neg ? -v : v);
            v = 0;
            in = neg = false;
        }
    }
    // A string that ends on a digit has no separator after it to push the last number.
    if (in) out.push_back(neg ? -v : v);
    return out;
}

class SheetLint : public testing::Test {
protected:
    // googletest runs this once before the suite's first test, so the sheet is parsed and decoded
    // a single time. The results sit in static members because each test gets a fixture object of
    // its own.
    static void SetUpTestSuite() {
        bool ok = false;
        std::string text = assetlint::readText(assetlint::packDir() / "_sheet_Zentharo.plist");
        root_ = engine::FileUtils::valueMapFromPlist(text, &ok);
        parsed_ = ok;
        for (const auto& [name, entry] : root_["frames"].asValueMap()) {
            std::vector<int> n = numbers(entry.asValueMap().at("frame").asString());
            // A frame without exactly four numbers keeps its name with a zero Rect: has() still
            // finds it, and the width check in FramesLieInsideTheTextureAndApart reports it.
            frames_[name] = n.size() == 4 ? Rect{n[0], n[1], n[2], n[3]} : Rect{};
        }
        engine::Image::loadPNG((assetlint::packDir() / "_sheet_Zentharo.png").string(), texture_);
    }

    // Looks up with count, since operator[] would add a zero frame for a missing name and change
    // the size later tests compare.
    static bool has(const std::string& name) { return frames_.count(name) != 0; }

    static inline engine::ValueMap root_;
    static inline bool parsed_ = false;
    static inline std::map<std::string, Rect> frames_;
    static inline engine::Image texture_;
};

TEST_F(SheetLint, ListNamesItsTextureAndItsSize) {
    ASSERT_TRUE(parsed_);
    const engine::ValueMap& meta = root_["metadata"].asValueMap();
    EXPECT_EQ(meta.at("textureFileName").asString(), "_sheet_Zentharo.png");
    EXPECT_EQ(meta.at("format").asInt(), 2);
    ASSERT_FALSE(texture_.empty());
    std::vector<int> size = numbers(meta.at("size").asString());
    ASSERT_EQ(size.size(), 2u);
    EXPECT_EQ(size[0], texture_.width());
    EXPECT_EQ(size[1], texture_.height());
}

TEST_F(SheetLint, FramesLieInsideTheTextureAndApart) {
    ASSERT_FALSE(frames_.empty());
    std::vector<std::pair<std::string, Rect>> all(frames_.begin(), frames_.end());
    // Sorted by top edge, so the inner loop can stop at the first frame that starts at or below
    // the bottom of r; all later ones start no higher.
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.second.y < b.second.y; });
    for (size_t i = 0; i < all.size(); ++i) {
        const Rect& r = all[i].second;
        EXPECT_GT(r.w, 0) << all[i].first;
        // Right and bottom edges are exclusive: in a texture 1024 wide, a frame at x 992 with
        // width 32 just fits.
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= texture_.width() && r.y + r.h <= texture_.height())
            << all[i].first;
        for (size_t j = i + 1; j < all.size() && all[j].second.y < r.y + r.h; ++j) {
            const Rect& o = all[j].second;
            // Touching edges count as apart: a frame at x 0 with width 32 and one at x 32 share no
            // pixel.
            bool apart = o.x >= r.x + r.w || r.x >= o.x + o.w || o.y >= r.y + r.h || r.y >= o.y + o.h;
            EXPECT_TRUE(apart) << all[i].first << " overlaps " << all[j].first;
        }
    }
}

TEST_F(SheetLint, EveryManifestFrameIsInTheSheetAtItsSize) {
    std::vector<assetlint::ManifestFrame> manifest = assetlint::manifestFrames();
    // An empty or cut-off manifest would otherwise let the loop pass with little or nothing
    // checked.
    ASSERT_GT(manifest.size(), 1000u);
    for (const assetlint::ManifestFrame& f : manifest) {
        // Must stop the test here, because frames_[f.name] below would insert a missing name and
        // spoil the count comparison at the end.
        ASSERT_TRUE(has(f.name)) << f.name;
        EXPECT_EQ(frames_[f.name].w, f.width) << f.name;
        EXPECT_EQ(frames_[f.name].h, f.height) << f.name;
    }
    EXPECT_EQ(manifest.size(), frames_.size()) << "the sheet holds frames the manifest does not list";
}

TEST_F(SheetLint, EngineLoadsEveryFrame) {
    engine::FileUtils::getInstance().setSearchPaths({assetlint::packDir().string()});
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    // The cache is shared by the whole process; emptying it first makes the load start from
    // nothing, and emptying it afterwards leaves no frames to other tests.
    cache.removeAll();
    EXPECT_EQ(cache.addSpriteFramesWithFile("_sheet_Zentharo.plist"), static_cast<int>(frames_.size()));
    EXPECT_TRUE(cache.hasSpriteFrame("obj_000_6_1.png"));
    cache.removeAll();
    engine::TextureCache::getInstance().removeAll();
    engine::AutoreleasePool::getInstance().clear();
}

TEST_F(SheetLint, EveryItemOfTheTableHasItsPicture) {
    int kinds = 0;
    for (int id = 1000; id <= 2399; ++id) {
        // Rank 0 marks a number in the range that is passed over as no item.
        if (Item::retItem(id, ItemAttr::Rank) == 0) continue;
        ++kinds;
        EXPECT_TRUE(has(Item::itemFrameName(id))) << id;
    }
    // The exact count keeps the loop honest: if the table answered 0 for every id, no picture
    // would be checked and nothing else would fail.
    EXPECT_EQ(kinds, 247);
    for (int category = 0; category <= 13; ++category) EXPECT_TRUE(has(Item::groupFrameName(category))) << category;
    EXPECT_TRUE(has("item_1400_siki.png"));
}

TEST_F(SheetLint, EveryKindHasEveryPoseAndFrameTheSceneShows) {
    static constexpr int kFrames[] = {1, 2, 3, 4, 7, 9};  // walk, attack, hurt, ice slide
    for (int kind = 0; kind <= 46; ++kind) {
        for (int pose = 1; pose <= 9; ++pose)
            for (int frame : kFrames) EXPECT_TRUE(has(Enemy::frameName(kind, pose, frame))) << kind << " " << pose << " " << frame;
        // The death frames go by style, not by kind: a style of 3 asks for death_3_1.png to
        // death_3_5.png.
        int death = Enemy::retValue(kind, UnitAttribute::DeathStyle);
        for (int f = 1; f <= 5; ++f) EXPECT_TRUE(has("death_" + std::to_string(death) + "_" + std::to_string(f) + ".png")) << kind;
    }
    // These further frames are asked of kind 0 in pose 6 alone.
    for (int frame : {10, 11, 12, 13, 22, 23, 32, 33}) EXPECT_TRUE(has(Enemy::frameName(0, 6, frame)));
}

// A frame name with the width and height in pixels it must have.
struct SizedFrame {
    const char* name;
    int w, h;
};

// Frames whose size a layout or a light shape is built on.
constexpr SizedFrame kSized[] = {
    {"spot_5.png", 120, 120}, {"spot_2.png", 80, 80},      {"spot_1.png", 240, 240},
    {"spot_3.png", 10, 10},   {"control_1_1.png", 100, 100}, {"control_10_1.png", 148, 110},
    {"control_12_1.png", 148, 80}, {"control_16_1.png", 148, 76}, {"control_20_2.png", 100, 100},
    {"masu.png", 32, 32},     {"obj_000_6_1.png", 32, 32},  {"item_2100.png", 32, 32},
};

TEST_F(SheetLint, LayoutFramesHaveTheirSizes) {
    for (const SizedFrame& f : kSized) {
        ASSERT_TRUE(has(f.name)) << f.name;
        EXPECT_EQ(frames_[f.name].w, f.w) << f.name;
        EXPECT_EQ(frames_[f.name].h, f.h) << f.name;
    }
}

// Alpha of a frame's pixel.
int alphaAt(const engine::Image& tex, const Rect& r, int x, int y) { return tex.getPixel(r.x + x, r.y + y).a; }

TEST_F(SheetLint, ShapesThatCarryMeaning) {
    ASSERT_FALSE(texture_.empty());
    // "empty.png" must hide what it stands for.
    const Rect& empty = frames_["empty.png"];
    for (int y = 0; y < empty.h; ++y)
        for (int x = 0; x < empty.w; ++x) ASSERT_EQ(alphaAt(texture_, empty, x, y), 0);
    // The facing arrow points up-left: its ink lies toward that corner.
    const Rect& arrow = frames_["yajirusi.png"];
    // Sums of the columns and rows of all pixels with any ink, and their number, from which the
    // centre of the ink follows.
    long sx = 0, sy = 0, n = 0;
    for (int y = 0; y < arrow.h; ++y)
        for (int x = 0; x < arrow.w; ++x)
            if (alphaAt(texture_, arrow, x, y) > 0) sx += x, sy += y, ++n;
    ASSERT_GT(n, 0);
    // The mean column sx / n must lie left of the middle (w - 1) / 2, multiplied out to stay in
    // whole numbers. With 100 inked pixels in a frame 32 wide, sx must be below 1550, a mean under
    // 15.5.
    EXPECT_LT(sx * 2, n * (arrow.w - 1));
    EXPECT_LT(sy * 2, n * (arrow.h - 1));
    EXPECT_GT(alphaAt(texture_, arrow, 0, 0), 0);
    // Ink at the top left but none at the top right tells the arrow from one mirrored left to
    // right.
    EXPECT_EQ(alphaAt(texture_, arrow, arrow.w - 1, 0), 0);
    // The light spots are solid where the stencil must pass: disc centre yes, corner no.
    const Rect& disc = frames_["spot_5.png"];
    // 60, 60 is the middle of the 120 by 120 size that kSized demands of this frame.
    EXPECT_EQ(alphaAt(texture_, disc, 60, 60), 255);
    EXPECT_EQ(alphaAt(texture_, disc, 0, 0), 0);
    const Rect& square = frames_["spot_2.png"];
    EXPECT_EQ(alphaAt(texture_, square, 0, 0), 255);
    // 79 is the last column and row of the 80 by 80 frame, so the square is tested at two opposite
    // corners.
    EXPECT_EQ(alphaAt(texture_, square, 79, 79), 255);
}

}  // namespace

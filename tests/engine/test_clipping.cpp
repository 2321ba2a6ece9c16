// Clipping nodes: a stencil tree of sprites masks the content, plainly or
// inverted, by the stencil's alpha; the stencil moves on its own. Ends with a
// whole scene of labels, a tiled map and a clipping node written as a PNG.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Actions.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/TileMap.h"
#include "support/Harness.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Draws small clipping scenes and reads single pixels back to see what the stencil lets through.
// makeStencil builds a two-part stencil and makeClip puts it over a green layer, so green means
// content shown and black means untouched canvas. Most tests visit the nodes directly with an
// identity transform, while the last two go through the director. Node y grows upwards and image
// rows grow downwards, so a point at height y is read at row height - 1 - y. The nested clips also
// check that a renderer redraws its stored masks only when something they depend on has changed.
constexpr Color4B kGreen{0, 200, 0, 255};
constexpr Color4B kBlack{0, 0, 0, 255};

SpriteFrame* frameOf(std::shared_ptr<Image> image) {
    return SpriteFrame::create(Texture::createWithImage(std::move(image)),
                               Rect(0, 0, static_cast<float>(image->width()), static_cast<float>(image->height())));
}

// 20 x 20: columns 0..9 opaque, 10..14 alpha 1, 15..19 fully transparent.
std::shared_ptr<Image> stencilPicture() {
    auto img = std::make_shared<Image>(20, 20);
    // The faint band separates the thresholds: alpha 1 is about 0.004 of full, above a threshold
    // of 0 and below one of 0.5.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) img->setPixel(x, y, Color4B(255, 255, 255, x < 10 ? 255 : x < 15 ? 1 : 0));
    return img;
}

// The stencil of the light: a sprite with a child of its own anchor, place and scale.
Sprite* makeStencil() {
    Sprite* root = Sprite::createWithSpriteFrame(frameOf(stencilPicture()));
    // With the anchor in the corner, the 20 x 20 root covers 10 to 30 on both axes of the clipping
    // node.
    root->setAnchorPoint(Vec2(0, 0));
    root->setPosition(Vec2(10, 10));
    Sprite* part = Sprite::createWithSpriteFrame(frameOf(std::make_shared<Image>(10, 10, Color4B(255, 255, 255, 255))));
    part->setAnchorPoint(Vec2(0.5f, 0.5f));
    part->setPosition(Vec2(40, 5));
    part->setScale(2);  // covers (30..50, -5..15) of the root, (40..60, 5..25) of the clipping node
    root->addChild(part);
    return root;
}

ClippingNode* makeClip(bool inverted, Vec2 at) {
    ClippingNode* clip = ClippingNode::create(makeStencil());
    clip->setInverted(inverted);
    // At threshold 0 a stencil pixel of alpha 1 still lets content through, and one of alpha 0
    // does not.
    clip->setAlphaThreshold(0);
    clip->setPosition(at);
    // The content is larger than the stencil on every side, so points both inside and outside have
    // something to show or hide. At 40 high it fills half of an 80-pixel canvas, which leaves room
    // for a second clip.
    clip->addChild(ColorLayer::create(kGreen, 120, 40));
    return clip;
}

class Clipping : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance().reset();
        setLogQuiet(true);
    }
    void TearDown() override {
        Director::getInstance().reset();
        setLogQuiet(false);
    }
};

struct PointCase {
    const char* name;
    Vec2 point;  // in the clipping node's space
    bool inside;
};
// Points are chosen by stencil column: x 22 minus the root's 10 is column 12, in the faint band,
// and x 27 is column 17, fully transparent. (50, 15) is the centre of the scaled child, and 59 and
// 61 lie on either side of its right edge at 60.
constexpr PointCase kPoints[] = {
    {"opaque stencil pixel", {15, 20}, true},
    {"stencil pixel of alpha 1", {22, 20}, true},
    {"transparent stencil pixel", {27, 20}, false},
    {"child of the stencil", {50, 15}, true},
    {"child's scaled edge", {59, 24}, true},
    {"past the child's scaled edge", {61, 20}, false},
    {"outside every stencil node", {5, 5}, false},
    {"above the stencil", {15, 35}, false},
};

TEST_F(Clipping, PlainAndInvertedClipsShowTheContentInsideAndOutsideTheStencil) {
    Renderer renderer(120, 80);
    // The plain clip takes the upper half of the canvas and the inverted one the lower half, so
    // one canvas serves both without overlap.
    RefPtr<ClippingNode> plain = makeClip(false, Vec2(0, 40));
    RefPtr<ClippingNode> inverted = makeClip(true, Vec2(0, 0));
    plain->visit(renderer, AffineTransform::identity(), 255);
    inverted->visit(renderer, AffineTransform::identity(), 255);
    // Every mask pushed during a visit must be popped again, or it would go on clipping whatever
    // is drawn next.
    EXPECT_EQ(renderer.maskDepth(), 0u);
    const Image& c = renderer.canvas();
    for (const auto& p : kPoints) {
        SCOPED_TRACE(p.name);
        int x = static_cast<int>(p.point.x);
        int y = static_cast<int>(p.point.y);
        // The plain clip sits at y 40, so its row is 79 - (40 + y) = 39 - y. The point (15, 20) is
        // read at row 19 here and at row 59 for the inverted clip.
        EXPECT_EQ(c.getPixel(x, 39 - y), p.inside ? kGreen : kBlack) << "plain";
        EXPECT_EQ(c.getPixel(x, 79 - y), p.inside ? kBlack : kGreen) << "inverted";
    }
}

TEST_F(Clipping, AlphaThresholdDropsFaintStencilPixels) {
    Renderer renderer(120, 40);
    RefPtr<ClippingNode> clip = makeClip(false, Vec2(0, 0));
    clip->setAlphaThreshold(0.5f);
    clip->visit(renderer, AffineTransform::identity(), 255);
    // x 15 is stencil column 5, opaque and kept; x 22 is column 12, whose alpha of 1 now falls
    // below the threshold.
    EXPECT_EQ(renderer.canvas().getPixel(15, 39 - 20), kGreen);
    EXPECT_EQ(renderer.canvas().getPixel(22, 39 - 20), kBlack);
}

TEST_F(Clipping, StencilMovesReframesAndRescalesWithoutTheContent) {
    Renderer renderer(120, 40);
    RefPtr<ClippingNode> clip = makeClip(false, Vec2(0, 0));
    auto* stencil = static_cast<Sprite*>(clip->getStencil());
    Node* part = stencil->getChildren()[0];
    Node* content = clip->getChildren()[0];
    // Each step the light follows the player: moved, given a new frame, its part hidden by scale 0.
    stencil->setPosition(Vec2(70, 10));
    // The sprite takes the size of its new frame, so the stencil now covers x 70 to 100 and y 10
    // to 15.
    stencil->setSpriteFrame(frameOf(std::make_shared<Image>(30, 5, Color4B(255, 255, 255, 255))));
    part->setScale(0);
    clip->visit(renderer, AffineTransform::identity(), 255);
    const Image& c = renderer.canvas();
    // The stencil is no ordinary child of the clip: moving it leaves the content where it was.
    EXPECT_EQ(content->getPosition(), Vec2(0, 0));
    EXPECT_EQ(c.getPixel(15, 39 - 12), kBlack) << "old place of the stencil";
    EXPECT_EQ(c.getPixel(50, 39 - 15), kBlack) << "the part, scaled to 0";
    EXPECT_EQ(c.getPixel(75, 39 - 12), kGreen);
    // The last column and top row of the new frame, while the check at height 16 lies just beyond
    // it.
    EXPECT_EQ(c.getPixel(99, 39 - 14), kGreen);
    EXPECT_EQ(c.getPixel(75, 39 - 16), kBlack) << "above the new 5-pixel frame";
    std::vector<Rect> rects = clip->getStencilRects();
    ASSERT_EQ(rects.size(), 1u) << "a part of scale 0 has no area";
    EXPECT_EQ(rects[0], Rect(70, 10, 30, 5));
}

// Two clips, the second inside the first, over a backdrop: the picture of one
// frame, drawn by `renderer`.
struct NestedClips {
    RefPtr<Node> root = Node::create();
    RefPtr<ClippingNode> outer = makeClip(true, Vec2(0, 0));
    RefPtr<ClippingNode> inner = makeClip(false, Vec2(5, 3));
    // The picture stays reachable here so that a test can change its pixels after a texture has
    // been made from it.
    std::shared_ptr<Image> picture = stencilPicture();
    NestedClips() {
        root->addChild(ColorLayer::create(Color4B(90, 20, 20, 255), 120, 40), -1);
        root->addChild(outer);
        outer->addChild(inner);
        // makeClip gave the inner stencil a picture of its own, so it is swapped for the shared
        // one; otherwise edits to `picture` would have no effect.
        static_cast<Sprite*>(inner->getStencil())->setSpriteFrame(frameOf(picture));
    }
    Image frame(Renderer& renderer) const {
        // The same renderer draws several frames, so without clearing, the last one would show
        // through wherever nothing is drawn.
        renderer.clear(kBlack);
        root->visit(renderer, AffineTransform::identity(), 255);
        // Returned by value, so the result stays as it is when the renderer draws its next frame.
        return renderer.canvas();
    }
};

struct StencilChange {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing and get
    // the clips as an argument.
    void (*apply)(NestedClips&);
    uint64_t redrawn;  // masks drawn again for the frame after the change
};
// The count follows what a mask is built from. Changing the content alone costs nothing, and a
// change to the inner clip's stencil, threshold or place redraws one mask. The inner mask lies on
// the outer one, so changing the outer clip redraws both.
const StencilChange kStencilChanges[] = {
    {"nothing", [](NestedClips&) {}, 0},
    {"content only", [](NestedClips& n) { n.inner->getChildren()[0]->setOpacity(128); }, 0},
    {"inner stencil moved", [](NestedClips& n) { n.inner->getStencil()->setPosition(Vec2(30, 12)); }, 1},
    {"inner stencil's part scaled", [](NestedClips& n) { n.inner->getStencil()->getChildren()[0]->setScale(0.5f); },
     1},
    {"inner stencil's pixels", [](NestedClips& n) { n.picture->setPixel(17, 3, Color4B(255, 255, 255, 255)); }, 1},
    {"inner clip moved", [](NestedClips& n) { n.inner->setPosition(Vec2(8, 3)); }, 1},
    {"inner threshold", [](NestedClips& n) { n.inner->setAlphaThreshold(0.5f); }, 1},
    {"outer stencil moved: the inner one lies on other masks", [](NestedClips& n) {
         n.outer->getStencil()->setPosition(Vec2(60, 0));
     }, 2},
    {"outer inverted no more", [](NestedClips& n) { n.outer->setInverted(false); }, 2},
};

TEST_F(Clipping, MasksAreDrawnAgainOnlyWhenTheirStencilOrWhatLiesUnderChangesAndLookTheSame) {
    for (const StencilChange& change : kStencilChanges) {
        SCOPED_TRACE(change.name);
        // Built anew for each change, so that changes do not add up from case to case.
        NestedClips clips;
        Renderer kept(120, 40);
        clips.frame(kept);
        // The first frame draws both masks and the second takes both from store, which gives 2
        // drawn and 2 reused as the base for the count after the change.
        clips.frame(kept);
        EXPECT_EQ(kept.masksDrawn(), 2u) << "a still frame reuses both masks";
        EXPECT_EQ(kept.masksReused(), 2u);
        change.apply(clips);
        const Image after = clips.frame(kept);
        EXPECT_EQ(kept.masksDrawn(), 2u + change.redrawn);
        // Counting alone would miss a mask that was kept although it was out of date. A renderer
        // without any stored mask must therefore give the same picture.
        Renderer fresh(120, 40);
        EXPECT_TRUE(after == clips.frame(fresh)) << "the same picture as a renderer with nothing kept";
    }
}

TEST_F(Clipping, StencilGeometryIsKnownWithoutDrawing) {
    // The rectangles include the clip's own position: the root starts at 100 + 10 and 200 + 10.
    // The child is centred on (150, 215) with a half-size of 10, so it starts at (140, 205).
    // Inverting the clip does not change them.
    RefPtr<ClippingNode> clip = makeClip(true, Vec2(100, 200));
    std::vector<Rect> rects = clip->getStencilRects();
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0], Rect(110, 210, 20, 20));
    EXPECT_EQ(rects[1], Rect(140, 205, 20, 20));
    clip->getStencil()->setVisible(false);
    EXPECT_TRUE(clip->getStencilRects().empty());
}

TEST_F(Clipping, InvisibleOrMissingStencilHidesPlainContentAndShowsInvertedContent) {
    Renderer renderer(120, 80);
    RefPtr<ClippingNode> plain = makeClip(false, Vec2(0, 40));
    RefPtr<ClippingNode> inverted = makeClip(true, Vec2(0, 0));
    // A hidden stencil and a null one both leave the mask empty: a plain clip then shows nothing
    // and an inverted one shows everything. The point read, (15, 20), would give the opposite
    // result with the usual stencil.
    plain->getStencil()->setVisible(false);
    inverted->setStencil(nullptr);
    plain->visit(renderer, AffineTransform::identity(), 255);
    inverted->visit(renderer, AffineTransform::identity(), 255);
    EXPECT_EQ(renderer.canvas().getPixel(15, 39 - 20), kBlack);
    EXPECT_EQ(renderer.canvas().getPixel(15, 79 - 20), kGreen);
}

TEST_F(Clipping, StencilRunsActionsWhileTheClipIsInTheRunningScene) {
    Scene* scene = Scene::create();
    ClippingNode* clip = makeClip(false, Vec2(0, 0));
    scene->addChild(clip);
    Node* stencil = clip->getStencil();
    // Started before the scene runs, the action still gets its full 30 frames afterwards and takes
    // x from 10 to 40.
    stencil->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
    Director::getInstance().runWithScene(scene);
    for (int i = 0; i < 30; ++i) Director::getInstance().mainLoop(false);
    EXPECT_EQ(stencil->getPosition(), Vec2(40, 10));
    // Removed with clean-up, the stencil's actions end with the clip's.
    RefPtr<Node> keep = stencil;
    stencil->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    clip->removeFromParent();
    // Still running, the move would have carried the stencil about 17 further in these 10 frames.
    for (int i = 0; i < 10; ++i) Director::getInstance().mainLoop(false);
    EXPECT_EQ(keep->getPosition(), Vec2(40, 10));
    EXPECT_EQ(keep->getNumberOfRunningActions(), 0u);
}

// The picture the driver's shot would show: a tiled map under a fog that
// leaves a lit disc, and labels above.
TEST_F(Clipping, SceneOfLabelsMapAndClipRendersToAPng) {
    // The search paths are shared by the whole process, so they are saved here and put back at the
    // end of the test.
    std::vector<std::string> saved = FileUtils::getInstance().getSearchPaths();
    FileUtils::getInstance().setSearchPaths(
        {std::string(DUNGEON_FIXTURE_DIR) + "/tmx/", "/usr/share/fonts/opentype/mplus/"});

    Scene* scene = Scene::create();
    scene->addChild(ColorLayer::create(Color4B(20, 30, 60, 255)), -1);
    TileMap* map = TileMap::create("map_csv.tmx");
    ASSERT_TRUE(map);
    map->setScale(10);  // 480 x 320, bottom-left at (80, 600)
    map->setPosition(Vec2(80, 600));
    scene->addChild(map, 0);

    // Fog: dark outside a disc of radius 60 centred on (200, 760).
    auto disc = std::make_shared<Image>(120, 120);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x)
            if ((x - 59.5) * (x - 59.5) + (y - 59.5) * (y - 59.5) <= 60.0 * 60.0)
                disc->setPixel(x, y, Color4B(255, 255, 255, 255));
    // The sprite keeps its default anchor, so the 120-pixel disc is centred on its position.
    Sprite* light = Sprite::createWithSpriteFrame(frameOf(disc));
    light->setPosition(Vec2(200, 760));
    ClippingNode* fog = ClippingNode::create(light);
    fog->setInverted(true);
    fog->setAlphaThreshold(0);
    fog->addChild(ColorLayer::create(Color4B(0, 0, 0, 160)), 1, 1);
    // Between the map at 0 and the labels at 2, so the fog darkens the map and the background but
    // not the text.
    scene->addChild(fog, 1);

    Label* title = Label::createWithTTF("HP 15/15 あいう", "Mplus1Code-Regular.otf", 36);
    title->setAnchorPoint(Vec2(0, 0));
    title->setPosition(Vec2(20, 1040));
    title->enableOutline(Color4B(0, 0, 0, 255), 3);
    title->setColor(Color3B(255, 200, 80));
    scene->addChild(title, 2);
    Label* caption = Label::createWithTTF("v6", "Mplus1Code-Regular.otf", 26);
    caption->setAnchorPoint(Vec2(1, 0));
    caption->setPosition(Vec2(630, 230));
    caption->enableShadow();
    scene->addChild(caption, 2);

    Director& director = Director::getInstance();
    director.runWithScene(scene);
    director.mainLoop(false);
    director.drawScene();
    const Image& canvas = director.getRenderer().canvas();
    // Points are given from the bottom-left and the canvas is 1136 rows high, so a height of 770
    // is read at row 365.
    auto at = [&](float x, float y) { return canvas.getPixel(static_cast<int>(x), 1135 - static_cast<int>(y)); };
    // Cell (col, row) of the map spans design x 80 + 80 col .. and y 600 + 80 (3 - row) ..
    EXPECT_EQ(at(200, 770), (Color4B{0, 128, 0, 255})) << "lit: cell (1, 1), gid 10 of the front layer";
    // 45 to the left and 20 above the centre is about 49 away, still inside the radius of 60.
    EXPECT_EQ(at(155, 780), (Color4B{128, 128, 128, 255})) << "lit: cell (0, 1), gid 7";
    // Black of opacity 160 leaves 95/255 of what lies below, so a blue of 255 becomes 95. The
    // background (20, 30, 60) turns into (7, 11, 22) in the same way, with fractions dropped.
    EXPECT_EQ(at(530, 650), (Color4B{0, 0, 95, 255})) << "fogged: cell (5, 3), blue under black of opacity 160";
    EXPECT_EQ(at(40, 400), (Color4B{7, 11, 22, 255})) << "no map here: the fogged background";
    EXPECT_EQ(at(200, 720), (Color4B{20, 30, 60, 255})) << "lit background: cell (1, 2) is empty";
    // The title's glyphs are in its colour, its outline black around them.
    bool titleInk = false;
    // Glyph edges blend with the outline, and the exact place of the strokes depends on the font.
    // The whole area is searched for one pixel of pure title colour instead of reading a fixed
    // point.
    for (int x = 20; x < 200; ++x)
        for (int y = 1040; y < 1085; ++y) titleInk = titleInk || at(x, y) == Color4B(255, 200, 80, 255);
    EXPECT_TRUE(titleInk);

    const fs::path dir = testing_support::makeTempDir("engine-scene");
    const fs::path png = dir / "engine_scene.png";
    // The results are only stored at first, because a failing ASSERT leaves the test at once and
    // would skip removing the directory.
    const bool written = canvas.savePNG(png.string());
    Image back;
    const bool loaded = written && Image::loadPNG(png.string(), back);
    std::error_code ec;
    fs::remove_all(dir, ec);
    ASSERT_TRUE(written);
    ASSERT_TRUE(loaded);
    // PNG is lossless, so the loaded picture must equal the canvas exactly.
    EXPECT_EQ(back, canvas);
    FileUtils::getInstance().setSearchPaths(saved);
}

}  // namespace

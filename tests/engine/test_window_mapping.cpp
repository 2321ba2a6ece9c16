// Mouse points in the desktop window map to design points whatever size the
// window has been given: the canvas keeps its shape, with black bands, under
// both resolution policies; and the window opens at a size that fits the screen.
#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/SdlShell.h"

using namespace engine;

namespace {

// Checks windowToDesign, which turns a mouse point with y running down into a design point with y
// running up, and windowSizeFor, which picks the opening size from the usable screen. The design
// canvas is 640 by 1136 throughout. The mapping depends on the resolution policy held by the
// shared Director, so the first test sets it for each row before converting.
struct MappingCase {
    const char* name;
    ResolutionPolicy policy;
    int windowW, windowH;
    float wx, wy;
    bool inside;
    float dx, dy;
};

TEST(WindowMapping, MousePointsLandOnTheRightDesignPoints) {
    // For a 1000 by 568 window the scale is the smaller of 1000/640 and 568/1136, which is 0.5.
    // The canvas is then 320 wide with bands of 340, so x 100 maps to (100 - 340) / 0.5 = -480,
    // and y 284 to 1136 - 284 / 0.5 = 568.
    const MappingCase cases[] = {
        {"exact fit: top-left corner", ResolutionPolicy::ExactFit, 320, 568, 0, 0, true, 0, 1136},
        {"exact fit: centre", ResolutionPolicy::ExactFit, 320, 568, 160, 284, true, 320, 568},
        {"exact fit: a wide window has bands, not a stretched canvas", ResolutionPolicy::ExactFit, 1280, 568, 640,
         568, true, 320, 0},
        {"exact fit: a point in the band is outside", ResolutionPolicy::ExactFit, 1280, 568, 100, 284, false, -760,
         568},
        {"exact fit: a tall window has bands above and below", ResolutionPolicy::ExactFit, 320, 768, 160, 100, true,
         320, 1136},
        {"letterbox: wide window has bands left and right", ResolutionPolicy::ShowAll, 1000, 568, 340, 0, true, 0, 1136},
        {"letterbox: a point in the band is outside", ResolutionPolicy::ShowAll, 1000, 568, 100, 284, false, -480, 568},
        {"letterbox: tall window has bands above and below", ResolutionPolicy::ShowAll, 320, 768, 160, 100, true, 320, 1136},
        {"letterbox: same shape as the canvas", ResolutionPolicy::ShowAll, 640, 1136, 10, 1126, true, 10, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Director::getInstance().setResolutionPolicy(c.policy);
        float dx = 0, dy = 0;
        // The design point is filled in even when the result is false, so band points are checked
        // for their coordinates too.
        EXPECT_EQ(windowToDesign(c.windowW, c.windowH, c.wx, c.wy, dx, dy), c.inside);
        EXPECT_NEAR(dx, c.dx, 0.01);
        EXPECT_NEAR(dy, c.dy, 0.01);
    }
    // The Director outlives this test; without this line later tests would inherit ShowAll from
    // the last row.
    Director::getInstance().setResolutionPolicy(ResolutionPolicy::ExactFit);
}

TEST(WindowMapping, TheWindowOpensCanvasShapedAndAsLargeAsTheScreenAllows) {
    struct SizeCase {
        const char* name;
        int usableW, usableH;
        int width, height;
    };
    // For 1920 by 1050 the height is 0.9 * 1050 = 945 and the width 945 * 640 / 1136, cut to 532.
    // For the narrow screen the width is 0.95 * 400 = 380, which gives a height of 674.
    const SizeCase cases[] = {
        {"a laptop screen: nine tenths of its height", 1920, 1050, 532, 945},
        {"a tall screen: the canvas's own size at most", 2160, 3800, 640, 1136},
        {"a narrow screen: its width decides", 400, 1050, 380, 674},
        {"a tiny screen: a quarter of the canvas at least", 100, 100, 160, 284},
        {"no screen known: a phone-shaped window", 0, 0, 450, 800},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowSize size = windowSizeFor(c.usableW, c.usableH);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
        if (c.usableW > 0) {
            // The tolerance covers whole-pixel sizes: 380 by 674 is 0.5638 against 0.5634.
            EXPECT_NEAR(static_cast<double>(size.width) / size.height, 640.0 / 1136.0, 0.003);
        }
    }
}

}  // namespace

// Mouse points in the desktop window map to design points under both
// resolution policies, whatever size the window has been given.
#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/SdlShell.h"

using namespace engine;

namespace {

struct MappingCase {
    const char* name;
    ResolutionPolicy policy;
    int windowW, windowH;
    float wx, wy;
    bool inside;
    float dx, dy;
};

TEST(WindowMapping, MousePointsLandOnTheRightDesignPoints) {
    const MappingCase cases[] = {
        {"stretch: top-left corner", ResolutionPolicy::ExactFit, 320, 568, 0, 0, true, 0, 1136},
        {"stretch: centre", ResolutionPolicy::ExactFit, 320, 568, 160, 284, true, 320, 568},
        {"stretch: a wide window stretches x", ResolutionPolicy::ExactFit, 1280, 568, 640, 568, true, 320, 0},
        {"letterbox: wide window has bands left and right", ResolutionPolicy::ShowAll, 1000, 568, 340, 0, true, 0, 1136},
        {"letterbox: a point in the band is outside", ResolutionPolicy::ShowAll, 1000, 568, 100, 284, false, -480, 568},
        {"letterbox: tall window has bands above and below", ResolutionPolicy::ShowAll, 320, 768, 160, 100, true, 320, 1136},
        {"letterbox: same shape as the canvas", ResolutionPolicy::ShowAll, 640, 1136, 10, 1126, true, 10, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Director::getInstance().setResolutionPolicy(c.policy);
        float dx = 0, dy = 0;
        EXPECT_EQ(windowToDesign(c.windowW, c.windowH, c.wx, c.wy, dx, dy), c.inside);
        EXPECT_NEAR(dx, c.dx, 0.01);
        EXPECT_NEAR(dy, c.dy, 0.01);
    }
    Director::getInstance().setResolutionPolicy(ResolutionPolicy::ExactFit);
}

}  // namespace

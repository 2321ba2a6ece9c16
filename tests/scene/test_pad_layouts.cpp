// Every pad layout the settings offer, laid out with the pack's pictures:
// which buttons share screen points. The pad hits every button under the
// finger, so these pairs are where one press reaches two buttons.

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "engine/FileUtils.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "hud/PadButton.h"
#include "support/Harness.h"

namespace {

using Pair = std::pair<int, int>;

// How far two rectangles reach into each other; 0 or less when apart.
float depthOf(const engine::Rect& r, const engine::Rect& s) {
    const float dx = std::min(r.getMaxX(), s.getMaxX()) - std::max(r.getMinX(), s.getMinX());
    const float dy = std::min(r.getMaxY(), s.getMaxY()) - std::max(r.getMinY(), s.getMinY());
    return std::min(dx, dy);
}

// The tablet layouts scale the pictures; neighbours then meet with float
// slivers far below a pixel, which no touch lands in.
constexpr float kSliver = 0.01f;

class PadLayouts : public ::testing::Test {
protected:
    void SetUp() override {
        Hud::resetForTests();
        engine::FileUtils::getInstance().setSearchPaths({testing_support::assetDir()});
        engine::SpriteFrameCache::getInstance().removeAll();
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("_sheet_Zentharo.plist");
        hud = Hud::getInstance();
    }
    void TearDown() override { Hud::resetForTests(); }

    std::set<Pair> overlapsOf(int type1, int type2, int type3, int tablet) {
        hud->setPadType1 = type1;
        hud->setPadType2 = type2;
        hud->setPadType3 = type3;
        hud->setTabletMode = tablet;
        hud->btnReSet();
        std::set<Pair> found;
        for (int a = 1; a <= kPadButtonCount; ++a) {
            for (int b = a + 1; b <= kPadButtonCount; ++b) {
                const engine::Rect ra = hud->padPanel->getChildByTag(a)->getBoundingBox();
                const engine::Rect rb = hud->padPanel->getChildByTag(b)->getBoundingBox();
                if (depthOf(ra, rb) > kSliver) found.insert({a, b});
            }
        }
        return found;
    }

    testing_support::TempSaveFolder saves{"pad_layouts"};
    Hud* hud = nullptr;
};

TEST_F(PadLayouts, OverlappingButtonsAreTheMenuColumnAndTheMovableButton15) {
    // By pad height (setPadType3): every pair that overlaps in some layout.
    std::map<int, std::set<Pair>> byHeight;
    int layouts = 0;
    int overlapping = 0;
    for (int tablet = 0; tablet < 9; ++tablet) {
        // The phone's column variants apply only without a tablet layout.
        const int variants = tablet == 0 ? 6 : 1;
        for (int type1 = 0; type1 < variants; ++type1) {
            for (int type2 = 0; type2 < 24; ++type2) {
                for (int type3 = 0; type3 < 4; ++type3) {
                    const std::set<Pair> pairs = overlapsOf(type1, type2, type3, tablet);
                    byHeight[type3].insert(pairs.begin(), pairs.end());
                    ++layouts;
                    if (!pairs.empty()) ++overlapping;
                }
            }
        }
    }
    EXPECT_EQ(layouts, 14 * 24 * 4);
    // The low pad: button 15 follows the quick-button placement and can land
    // on the lower direction row or on cancel.
    EXPECT_EQ(byHeight[0], (std::set<Pair>{{5, 15}, {6, 15}, {7, 15}, {11, 15}}));
    EXPECT_TRUE(byHeight[1].empty());
    // The wide menu column stacks 12 to 15 a few pixels into each other.
    EXPECT_EQ(byHeight[2], (std::set<Pair>{{12, 13}, {13, 14}, {14, 15}}));
    EXPECT_EQ(byHeight[3], (std::set<Pair>{{12, 13}, {13, 14}, {14, 15}}));
    EXPECT_EQ(overlapping, 924) << "layouts with at least one shared point";
}

TEST_F(PadLayouts, TheDefaultLayoutSharesNoPoint) {
    EXPECT_TRUE(overlapsOf(0, 0, 0, 0).empty());
    EXPECT_TRUE(overlapsOf(0, 0, 1, 0).empty());
}

}  // namespace

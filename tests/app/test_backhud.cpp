// The flashing backdrop: its grey cycle frame by frame, and one flash layer per
// dungeon visit however often the player comes back from the title.
#include <gtest/gtest.h>

#include <vector>

#include "app/BackHud.h"
#include "engine/Director.h"
#include "engine/Log.h"

namespace {

void runFrames(int n) {
    for (int i = 0; i < n; ++i) engine::Director::getInstance().mainLoop(false);
}

size_t flashLayers(const BackHud* back) {
    size_t n = 0;
    for (const engine::Node* child : back->getChildren()) {
        if (child->getTag() == 1) ++n;
    }
    return n;
}

class Backdrop : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogQuiet(true);
        engine::Director::getInstance().reset();
        BackHud::resetForTests();
    }
    void TearDown() override {
        BackHud::resetForTests();
        engine::Director::getInstance().reset();
    }

    // What the dungeon scene does with the backdrop when it is made and starts.
    engine::Scene* enterDungeon() {
        engine::Scene* scene = engine::Scene::create();
        BackHud::getInstance()->attachToScene(scene);
        BackHud::getInstance()->hudMake();
        return scene;
    }
};

}  // namespace

TEST_F(Backdrop, GetInstanceMakesOneBackdropWithoutALayer) {
    BackHud* back = BackHud::getInstance();
    EXPECT_EQ(BackHud::getInstance(), back);
    EXPECT_EQ(BackHud::backHud_Singleton, back);
    EXPECT_EQ(back->getChildrenCount(), 0u);
    EXPECT_EQ(back->flashLayer, nullptr);
}

TEST_F(Backdrop, TheColourJumpsEveryPointFourSecondsThroughTheGreys) {
    engine::Director::getInstance().runWithScene(enterDungeon());
    engine::ColorLayer* layer = BackHud::getInstance()->flashLayer;
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getContentSize(), engine::Size(640, 1136));
    EXPECT_EQ(layer->getOpacity(), 255);
    EXPECT_EQ(layer->getLocalZOrder(), 1);

    // Three whole cycles: black, 120, 205, 120, each held 24 frames. A 0.4 s wait
    // ends on its 24th step and the next tint runs in that same step, so the
    // colour changes on steps 24, 48, 72, 96, ...
    const uint8_t order[4] = {0, 120, 205, 120};
    std::vector<uint8_t> seen;
    for (int frame = 0; frame < 3 * 96; ++frame) {
        runFrames(1);
        const engine::Color3B c = layer->getColor();
        ASSERT_TRUE(c.r == c.g && c.g == c.b) << frame;
        seen.push_back(c.r);
    }
    for (size_t step = 1; step <= seen.size(); ++step) {
        EXPECT_EQ(seen[step - 1], order[(step / 24) % 4]) << "step " << step;
    }
}

TEST_F(Backdrop, HiddenTheCycleRunsOnAndShowsWhereItHasGot) {
    engine::Director::getInstance().runWithScene(enterDungeon());
    BackHud* back = BackHud::getInstance();
    runFrames(10);
    back->setVisible(false);
    runFrames(40);
    back->setVisible(true);
    EXPECT_EQ(back->flashLayer->getColor(), engine::Color3B(205, 205, 205));
}

TEST_F(Backdrop, TwoTripsFromTheTitleLeaveExactlyOneFlashLayer) {
    auto& director = engine::Director::getInstance();
    director.runWithScene(engine::Scene::create());  // the title
    runFrames(2);
    for (int trip = 0; trip < 2; ++trip) {
        director.replaceScene(enterDungeon());
        runFrames(30);
        // The return to the title takes the layer away first.
        BackHud::getInstance()->flashLayer->removeFromParentAndCleanup(true);
        director.replaceScene(engine::Scene::create());
        runFrames(2);
    }
    engine::Scene* dungeon = enterDungeon();
    director.replaceScene(dungeon);
    runFrames(2);
    BackHud* back = BackHud::getInstance();
    EXPECT_EQ(flashLayers(back), 1u);
    EXPECT_EQ(back->getChildrenCount(), 1u);
    EXPECT_EQ(back->getParent(), dungeon);
    EXPECT_EQ(back->getLocalZOrder(), -1);
    EXPECT_EQ(dungeon->getChildrenCount(), 1u);
    EXPECT_EQ(back->getChildren().front(), back->flashLayer);
}

TEST_F(Backdrop, ALayerNotTakenAwayStaysBelowTheNewOne) {
    enterDungeon();
    engine::ColorLayer* first = BackHud::getInstance()->flashLayer;
    BackHud::getInstance()->hudMake();
    BackHud* back = BackHud::getInstance();
    ASSERT_EQ(back->getChildrenCount(), 2u);
    EXPECT_EQ(back->getChildren().front(), first);
    EXPECT_EQ(back->getChildren().back(), back->flashLayer);
}

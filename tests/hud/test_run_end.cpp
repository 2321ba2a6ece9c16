// The end of a run, frame by frame: the curtain darkens, the way out and the
// board appear behind it, the curtain lifts into the record dialog, and the
// confirmed record gives way to the return prompt.

#include <string>

#include <gtest/gtest.h>

#include "app/GameGlobals.h"
#include "catalogue/Enemy.h"
#include "engine/TileMap.h"
#include "hud/HudScreenFixture.h"

namespace {

// Drives exitDungeon by step number and counts frames to check when each part of the ending
// appears and goes. Steps 1 and 6 start a darkening of 30 frames and then a lift of 30 more, which
// ends in a new uiMode; step 3 closes the board and moves on again. The fixture puts one friendly
// monster on the floor and pins the global saveTime, and its TearDown undoes both before the base
// fixture goes.
class RunEnd : public hudtest::HudScreen {
protected:
    void SetUp() override {
        HudScreen::SetUp();
        saved_ = saveTime;
        saveTime = static_cast<int>(kPinnedEpoch);
        hud->inTown = false;
        hud->dungeonId = 1;
        hud->floorNumber = 3;
        Enemy* player = Enemy::createEnemy(0);
        player->isFriend = true;
        hud->floorMonsters.pushBack(player);
    }
    void TearDown() override {
        hud->floorMonsters.clear();
        saveTime = saved_;
        HudScreen::TearDown();
    }
    engine::Node* exitMap() const { return hud->fadeLayer ? hud->fadeLayer->getChildByTag(0) : nullptr; }
    bool padButtonShown(int b) const { return button(b)->isVisible(); }

    int saved_ = 0;
};

TEST_F(RunEnd, OrdinaryEndDarkensShowsTheRecordAndWaitsForConfirm) {
    // Both values start away from zero, so the checks can tell a reset from a value left alone:
    // itemAction must drop to 0 at once, the gold must still be 300 at the end.
    hud->itemAction = 5;
    hud->dungeonGold = 300;
    hud->exitDungeon(1);
    EXPECT_EQ(hud->uiMode, 74);
    EXPECT_EQ(hud->itemAction, 0);
    ASSERT_TRUE(hud->fadeLayer && hud->exitCover);
    EXPECT_EQ(hud->fadeLayer->getParent(), hud);
    EXPECT_EQ(hud->fadeLayer->getTag(), 1);
    EXPECT_EQ(hud->exitCover->getParent(), hud->fadeLayer);
    EXPECT_EQ(hud->exitCover->getOpacity(), 0);
    for (int b = 1; b <= 18; ++b) EXPECT_FALSE(padButtonShown(b)) << "button " << b << " while darkening";

    // One frame short of the 30 that make up the 0.5 s, so the board's arrival is pinned to the
    // exact frame.
    frames(29);
    EXPECT_FALSE(hud->menuBackLayer) << "the board waits for the curtain";
    EXPECT_GT(hud->exitCover->getOpacity(), 200);
    frames(1);
    ASSERT_TRUE(hud->menuBackLayer) << "the record after 0.5 s";
    EXPECT_EQ(hud->exitCover->getOpacity(), 255);
    ASSERT_TRUE(exitMap());
    EXPECT_EQ(exitMap()->getLocalZOrder(), -1);
    EXPECT_EQ(exitMap()->getPosition(), engine::Vec2(0, -20));
    EXPECT_EQ(hud->uiMode, 74);

    frames(29);
    EXPECT_EQ(hud->uiMode, 74) << "still lifting";
    frames(1);
    EXPECT_EQ(hud->uiMode, 75);
    EXPECT_EQ(hud->exitCover, nullptr);
    EXPECT_EQ(hud->fadeLayer->getChildByTag(1), nullptr) << "the curtain is gone";
    EXPECT_TRUE(padButtonShown(10));
    EXPECT_EQ(hud->dungeonGold, 300) << "an ordinary end leaves the gold to the caller";

    hud->exitDungeon(3);
    EXPECT_EQ(hud->uiMode, 76);
    EXPECT_EQ(hud->menuBackLayer, nullptr);
    EXPECT_TRUE(exitMap()) << "the way out stays until the town is built";
}

struct QuestCase {
    int oneShot;
    int mode;
};

TEST_F(RunEnd, QuestEndShowsTheCountBoardAndClearsTheGold) {
    // Both passes share one hud and its curtain is not cleared in between, so the second end
    // starts with the first curtain still in place.
    for (QuestCase c : {QuestCase{1, 87}, QuestCase{0, 85}}) {
        hud->oneShotFlag = c.oneShot;
        hud->dungeonGold = 120;
        hud->exitDungeon(6);
        frames(30);
        ASSERT_TRUE(hud->menuBackLayer);
        EXPECT_EQ(hud->menuWindow->getContentSize().height, 215) << "the count board";
        EXPECT_EQ(hud->dungeonGold, 120);
        frames(30);
        EXPECT_EQ(hud->uiMode, c.mode);
        EXPECT_EQ(hud->dungeonGold, 0);
        hud->menuBackLayer->removeFromParent();
        // Without the null, the check for a board in the second pass would pass on the old
        // pointer.
        hud->menuBackLayer = nullptr;
    }
    int curtains = 0;
    for (engine::Node* child : hud->getChildren()) curtains += child->getTag() == 1 && child == hud->fadeLayer ? 1 : 0;
    EXPECT_EQ(curtains, 1) << "a second end replaces the first curtain";
}

TEST_F(RunEnd, UnknownStepChangesNothing) {
    hud->uiMode = 0;
    hud->exitDungeon(4);
    hud->exitDungeon(0);
    EXPECT_EQ(hud->uiMode, 0);
    EXPECT_EQ(hud->fadeLayer, nullptr);
}

}  // namespace

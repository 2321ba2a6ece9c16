// The floor's quake in the running game on the play floor (time limit 1000):
// the two warnings shake for their own number of frames and play goes on;
// the last stage caves in under the hero, takes half his hit points, the
// shop's unpaid goods and some of his things, and drops him a floor.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "hud/Hud.h"
#include "items/PlayFloorItems.h"
#include "scene/GameScene.h"
#include "support/Harness.h"

namespace {

using namespace playfloor;
using testing_support::packText;
using testing_support::packTextf;

class Quake : public PlayFloorItems {
protected:
    bool idle() const { return hud().uiMode == UiMode::Free && hud().inputWait == 1 && scene().liveContinuations() == 0; }
};

TEST_F(Quake, EachWarningShakesForItsFramesAndPlayGoesOn) {
    ASSERT_EQ(hud().floorTurnLimit, 1000);
    struct Stage {
        int counterBefore;
        int stage;
        int framesShaking;
        const char* message;
    } stages[] = {{999, 1, 96, "text_179"}, {1099, 2, 80, "text_180"}};
    for (const Stage& s : stages) {
        SCOPED_TRACE(s.stage);
        run({"set /hud/turnCounter " + std::to_string(s.counterBefore), "pass"});
        int shaking = 0;
        ASSERT_TRUE(stepUntil([&] {
            if (hud().uiMode == UiMode::FloorQuake) ++shaking;
            return idle();
        }));
        run({"check"});
        EXPECT_EQ(shaking, s.framesShaking) << "eight moves of whole frames";
        EXPECT_EQ(hud().quakeStage, s.stage);
        EXPECT_TRUE(said(packText(s.message)));
        EXPECT_EQ(hud().floorNumber, -1) << "a warning only";
    }
}

// The last stage: with unpaid goods the take-back pauses the cave-in, so one
// thing fewer is lost.
TEST_F(Quake, TheLastStageHalvesTheHeroTakesHisThingsAndDropsHimAFloor) {
    struct Case {
        const char* what;
        bool unpaid;
        size_t pouchAfter;  // of 5 food, a worn sword and maybe an unpaid herb
        bool pausedForTheShop;
    } cases[] = {{"nothing unpaid: four lost", false, 2, false},
                 {"an unpaid herb taken back: three lost", true, 3, true}};
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshFloorUnlessFirst(first);
        std::vector<std::string> staging = {"set /hud/floorMonsters/0/maxHitPoints 100",
                                            "set /hud/floorMonsters/0/hitPoints 100", "give 1500 equip"};
        for (int n = 0; n < 5; ++n) staging.push_back("give 1100");
        if (c.unpaid) staging.insert(staging.end(), {"give 1200", "set /hud/pouch/6/isShopGoods true"});
        staging.insert(staging.end(), {"set /hud/quakeStage 2", "set /hud/turnCounter 1199", "pass"});
        run(staging);
        ASSERT_TRUE(stepUntil([] { return hud().floorNumber == -2; }, 1500)) << "one floor deeper";
        untilIdle();
        EXPECT_EQ(hud().pouch.size(), c.pouchAfter);
        EXPECT_TRUE(hud().pouch.at(0)->isEquipped) << "worn things stay";
        for (const Item* item : hud().pouch) EXPECT_FALSE(item->isShopGoods);
        EXPECT_EQ(said(packText("text_182")), c.pausedForTheShop);
        EXPECT_TRUE(said(packTextf("text_185", 50)));
        EXPECT_GE(hero().hitPoints, 50);
        EXPECT_LE(hero().hitPoints, 51);
        EXPECT_EQ(hud().quakeStage, 0) << "the new floor starts calm";
    }
}

}  // namespace

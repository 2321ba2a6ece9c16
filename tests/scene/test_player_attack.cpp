// The hero's attack command on the test floor: a companion ahead is talked
// to, a monster ahead is the blow's target, a wall without a breaking weapon
// just takes the lunge.

#include <gtest/gtest.h>

#include "DungeonFixture.h"

namespace {

class PlayerAttack : public DungeonFixture {
protected:
    void placeHero(TilePos cell, int facing) {
        Enemy& p = hero();
        p.tilePos = cell;
        p.nextTilePos = cell;
        p.facing = facing;
        p.setPosition(map().tileCoordDecoord(cell, false, true).toVec2());
        p.stepTargetPos = PixelPos(p.getPosition());
    }
};

TEST_F(PlayerAttack, ACompanionAheadIsTalkedTo) {
    Enemy* pal = addMonster(7, {10, 9});
    pal->isFriend = true;
    hero().facing = 6;
    hud().uiMode = UiMode::Free;
    scene().playerAttack();
    EXPECT_EQ(hud().talkTargetIndex, 1);
    EXPECT_EQ(hud().uiMode, UiMode::Talking) << "talking opens the companion's window and strikes nothing";
    EXPECT_EQ(hud().turnCounter, 0);
    hud().uiMode = UiMode::Free;
    // Confused, the hero strikes instead, and the plain blow finds the companion.
    hero().confusedTurns = 3;
    hero().facing = 6;
    scene().playerAttack();
    EXPECT_EQ(hud().talkTargetIndex, -1);
}

TEST_F(PlayerAttack, AMonsterAheadIsTheTarget) {
    Enemy* m = addMonster(7, {10, 9});
    hero().facing = 6;
    scene().playerAttack();
    EXPECT_EQ(hud().talkTargetIndex, -1);
    EXPECT_TRUE(scene().actingUnit.names(&hero()));
    EXPECT_TRUE(scene().actionTarget.names(m));
    EXPECT_TRUE(scene().areaTargets.empty());
}

TEST_F(PlayerAttack, AMonsterInsideRockIsReachedOnlyByAWallPasser) {
    Enemy* m = addMonster(7, {10, 5});
    placeHero({10, 6}, 2);
    scene().playerAttack();
    EXPECT_FALSE(scene().actionTarget.isSet()) << "the wall takes the blow";
    for (int n = 0; n < 120 && scene().liveContinuations() > 0; ++n) frame();
    ASSERT_EQ(scene().liveContinuations(), 0);
    placeHero({10, 6}, 2);
    hero().passWalls = 1;
    scene().playerAttack();
    EXPECT_TRUE(scene().actionTarget.names(m));
}

}  // namespace

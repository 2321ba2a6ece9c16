// Blasts in the running game on the test floor: an exploding trap under the
// hero hands the turn back as a trap does, the wand's big blast breaks the
// walls around and ends the attack.

#include <gtest/gtest.h>

#include "catalogue/Item.h"
#include "support/FloorStage.h"

namespace {

// Stages a blast by hand on the test floor, then lets the running game carry it through frame by
// frame. SetUp lays the floor; a test places the foe and the item, sets the UI mode and turn state
// the blast starts from, and fires it with a single call. playOut then runs frames until a command
// is accepted again, and only after that are hit points, walls and the turn counter read.
class Blasts : public testing_support::FloorStage {
protected:
    void SetUp() override {
        FloorStage::SetUp();
        stagePlayFloor();
    }
    void placeHero(TilePos cell) {
        Enemy& p = hero();
        // Both tiles get the same value and the step target equals the sprite's position, so the
        // hero stands still on the cell rather than in the middle of a step.
        p.tilePos = p.nextTilePos = cell;
        p.setPosition(map().tileCoordDecoord(cell, false, true).toVec2());
        p.stepTargetPos = PixelPos(p.getPosition());
    }
    bool inputReady() const {
        return hud().uiMode == UiMode::Free && hud().inputWait == 1 && scene().liveContinuations() == 0;
    }
    // Frames until the game waits for a command, never more than one continuation live.
    void playOut(int limit = 400) {
        // Readiness is tested before each frame, so a game that is already waiting runs none. A
        // failed assertion leaves only playOut, and the calling test still goes on to its own
        // checks.
        for (int n = 0; n < limit && !inputReady(); ++n) {
            frame();
            ASSERT_LE(scene().liveContinuations(), 1);
        }
        ASSERT_TRUE(inputReady());
    }
    Enemy* heldFoe(TilePos cell, int hp) {
        Enemy* m = addMonster(7, cell);
        m->maxHitPoints = m->hitPoints = hp;
        m->paralysisTurns = 99;  // it never strikes back
        return m;
    }
};

TEST_F(Blasts, AnExplodingTrapHurtsEveryoneAroundAndEndsAsATrap) {
    hero().maxHitPoints = hero().hitPoints = 300;
    Enemy* foe = heldFoe({11, 9}, 500);
    Item* trap = Item::createItem(1907, engine::Vec2());
    trap->itemTilePos = hero().tilePos;
    hud().floorItems.pushBack(trap);
    hud().inputWait = 0;
    hud().uiMode = UiMode::TrapEffect;
    scene().holdTurn();
    scene().inputLocked = true;
    scene().trapStart2(&hero(), trap, 1, 0, 0.3f);
    playOut();
    EXPECT_GE(hero().hitPoints, 150) << "half of his hit points, then a turn's regeneration";
    EXPECT_LE(hero().hitPoints, 151);
    EXPECT_EQ(foe->hitPoints, 400);
    EXPECT_TRUE(hud().floorItems.contains(trap)) << "the trap itself stays";
    EXPECT_TRUE(attackEnds.empty()) << "a trap ends as a trap, not as an attack";
    EXPECT_FALSE(scene().inputLocked);
    EXPECT_EQ(hud().turnCounter, 1);
}

TEST_F(Blasts, TheWandsBigBlastBreaksTheWallsAroundAndEndsTheAttack) {
    placeHero({10, 6});
    hero().maxHitPoints = hero().hitPoints = 300;
    Enemy* foe = heldFoe({11, 7}, 5000);
    hud().uiMode = UiMode::Attack;
    scene().actingUnit = &hero();
    Item* shot = Item::createItem(1439, engine::Vec2());
    shot->isTemporaryItem = true;
    shot->itemTilePos = hero().tilePos;
    scene().weaponBlast(shot);
    playOut();
    // The hero stands at {10, 6}, so these are the three cells of the row next to him; {10, 4} is
    // two rows away.
    for (float x : {9.0f, 10.0f, 11.0f}) EXPECT_EQ(meta({x, 5}), 0) << x;
    EXPECT_EQ(meta({10, 4}), 256) << "beyond the blast the rock stays";
    EXPECT_GE(hero().hitPoints, 1) << "a big blast leaves a friend one point (and a turn's regeneration)";
    EXPECT_LE(hero().hitPoints, 2);
    // With 5000 points the foe outlives the 999 damage with 4001 left, so no defeat mixes into the
    // attack's end.
    EXPECT_EQ(foe->hitPoints, 5000 - 999);
    EXPECT_EQ(attackEnds.size(), 1u);
    EXPECT_EQ(hud().turnCounter, 1);
}

}  // namespace

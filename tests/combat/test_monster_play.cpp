// Monsters on the test floor over whole turns: a pack closing in round the
// player without ever sharing a cell or standing in rock, a digger
// tunnelling to him and the tunnel surviving a save and a reload, sleepers
// beside him waking, and the chase moving to a decoy and back.

#include <set>
#include <utility>

#include "support/FloorStage.h"
#include "engine/Log.h"
#include "mapgen/FloorModel.h"
#include "combat/monster_rules.h"
#include "platform/Random.h"

namespace {

using testing_support::HarnessOptions;

// Plays turns on the staged scene, map and hud. expectFloorSound belongs between turns: during a
// step tilePos and nextTilePos may differ, and its last check would fail.
class MonsterPlay : public testing_support::FloorStage {
protected:
    // Every actor on a cell it may stand on, no two on one cell.
    void expectFloorSound() {
        std::set<std::pair<float, float>> cells;
        for (Enemy* actor : hud().floorMonsters) {
            // emplace reports false in second when the cell is already in the set, which is how a
            // shared cell shows up.
            EXPECT_TRUE(cells.emplace(actor->tilePos.x, actor->tilePos.y).second)
                << "two actors on " << actor->tilePos.x << "," << actor->tilePos.y;
            // A collision result of 0 means that this actor may stand on the cell.
            EXPECT_EQ(map().collisionMap(actor, actor->tilePos, 0, false, false, true), 0)
                << actor->unitName << " stands where it may not: " << actor->tilePos.x << "," << actor->tilePos.y;
            EXPECT_EQ(actor->tilePos, actor->nextTilePos) << "between turns everyone is settled";
        }
    }
};

TEST_F(MonsterPlay, SixAwakeMonstersCloseInAndSurroundThePlayer) {
    stagePlayFloor();
    map().playerActor->maxHitPoints = map().playerActor->hitPoints = 999;  // the pack strikes once it arrives
    // The player stands at (10, 8). The farthest starts, (18, 8) and (9, 16), are eight cells
    // away, so at one cell a turn they need seven turns to be beside him; the limit of 16 below
    // leaves room for detours round the others.
    const TilePos starts[] = {{6, 6}, {13, 6}, {6, 11}, {13, 11}, {18, 8}, {9, 16}};
    // Held as handles so that surrounded() can test whether a monster is still there before it
    // reads its cell.
    std::vector<ActorHandle> pack;
    for (TilePos cell : starts) {
        Enemy* m = addMonster(2, cell);
        m->awareness = 30;
        m->speedState = SpeedState::Normal;
        m->actionsPerTurn = 1;
        pack.emplace_back(m);
    }
    const Enemy* hero = scene().player;
    int turns = 0;
    auto surrounded = [&] {
        for (const ActorHandle& m : pack) {
            if (!m || !combatrules::besideCell(m->tilePos, hero->tilePos)) return false;
        }
        return true;
    };
    // The loop may run to 30 turns, well past the 16 allowed below, so a slow pack fails with its
    // real turn count instead of being cut off at the limit.
    while (!surrounded() && turns < 30) {
        ASSERT_TRUE(playTurn());
        ++turns;
        expectFloorSound();
        // The EXPECT checks in expectFloorSound do not end the test, so this stops at the first
        // bad turn instead of repeating its failures for the rest of the loop.
        if (HasFailure()) return;
    }
    EXPECT_TRUE(surrounded()) << "after " << turns << " turns";
    EXPECT_LE(turns, 16);
    EXPECT_EQ(hero->tilePos, TilePos(10, 8));
}

TEST_F(MonsterPlay, ADiggerTunnelsToThePlayerAndTheTunnelSurvivesAReload) {
    // The directory is kept by name because the second harness below has to open the same data.
    keepDir_ = testing_support::makeTempDir("dig-reload");
    enterDungeon(HarnessOptions{.seed = 13, .dataDir = keepDir_});
    layPlayFloor({9, 15});
    map().saveMap0();  // the floor's geometry, as a floor build leaves it
    scene().player->stepTargetPos = PixelPos(scene().player->getPosition());
    Enemy* digger = addMonster(13, {16, 15});
    digger->facing = 8;
    const ActorHandle held(digger);
    // 256 is uncarved rock and 0 an open cell. This makes sure the way was solid first, or the
    // open cells found later would prove nothing.
    ASSERT_EQ(meta(TilePos(12, 15)), 256);
    // From x 16 to x 10 are six cells, and the loop allows twice that many turns.
    for (int turn = 0; turn < 12 && held->tilePos.x > 10; ++turn) {
        ASSERT_TRUE(playTurn());
        expectFloorSound();
    }
    ASSERT_TRUE(held);
    EXPECT_EQ(held->tilePos, TilePos(10, 15)) << "beside the player";
    for (int x = 10; x <= 15; ++x) {
        const TilePos c(static_cast<float>(x), 15);
        EXPECT_EQ(meta(c), 0) << x;
        EXPECT_EQ(back(c), 62) << x;
        EXPECT_TRUE(changed(c)) << x;
    }
    const size_t opened = hud().changedCells.size();
    // The six cells from x 10 to 15 must be among the recorded changes. The exact count is kept to
    // compare after the reload.
    ASSERT_GE(opened, 6u);

    // The order matters: background() needs the live harness, which is then destroyed, and the hud
    // is reset last so that the tunnel cannot simply linger in memory. The new seed, 14 instead of
    // 13, means the same cells cannot come from repeating the first run's draws.
    h_->background();
    h_.reset();
    Hud::resetForTests();
    enterDungeon(HarnessOptions{.seed = 14, .dataDir = keepDir_});
    // Prints the log as failures before the assertion below ends the test, so that a failed resume
    // shows its reason.
    if (!hud().resumeFlag) {
        for (const std::string& line : engine::logLines()) ADD_FAILURE() << line;
    }
    ASSERT_TRUE(hud().resumeFlag);
    h_->press(10);
    h_->step(5);
    EXPECT_EQ(hud().changedCells.size(), opened);
    for (int x = 10; x <= 15; ++x) {
        const TilePos c(static_cast<float>(x), 15);
        EXPECT_EQ(meta(c), 0) << "still open after the reload: " << x;
        EXPECT_EQ(back(c), 62) << x;
    }
    // The floor comes back on its dungeon's own tiles, whose rock may be river or fall.
    EXPECT_EQ(meta(TilePos(16, 14)), mapgen::uncarvedTerrain(hud().tilesetNumber)) << "the rock round it stays";
}

TEST_F(MonsterPlay, ASleeperBesideThePlayerWakesOnMostSeeds) {
    stagePlayFloor();
    int woken = 0;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        // Seeded before the monster is added, so whatever adding it may draw also depends on this
        // seed alone.
        platform::seedRandom(seed);
        Enemy* m = addMonster(2, {11, 9});
        m->sleepTurns = 40;
        ASSERT_TRUE(playTurn());
        if (m->sleepTurns == 0) ++woken;
        EXPECT_TRUE(m->sleepTurns == 0 || m->sleepTurns == 40) << "in sight it does not count down";
        // The cell must be free again before the next seed puts a new sleeper on it.
        scene().retire(m);
        untilIdle();
    }
    // The two bounds together show that waking is a matter of chance: at least half the seeds wake
    // it, but not all twenty.
    EXPECT_GE(woken, 10);
    EXPECT_LT(woken, 20);
}

TEST_F(MonsterPlay, APriorityDecoyIsChasedFromTheNextTurnEnd) {
    stagePlayFloor();
    Enemy* decoy = addMonster(2, {7, 10});
    decoy->isFriend = false;
    decoy->decoyState = 2;
    Enemy* hunter = addMonster(2, {12, 10});
    EXPECT_TRUE(scene().chaseTarget.names(scene().player));
    ASSERT_TRUE(playTurn());
    EXPECT_TRUE(scene().chaseTarget.names(decoy));
    ASSERT_TRUE(playTurn());
    // A goal with x 0 is no goal at all; the hunter's own column is then compared with the
    // decoy's.
    EXPECT_EQ(hunter->chaseGoal.x == 0 ? hunter->tilePos.x : hunter->chaseGoal.x, decoy->nextTilePos.x)
        << "the hunter heads for the decoy";
}

TEST_F(MonsterPlay, ADecoyThatFallsOrLeavesIsChasedNoMore) {
    stagePlayFloor();
    Enemy* decoy = addMonster(2, {7, 10});
    decoy->decoyState = 1;
    Enemy* hunter = addMonster(2, {12, 6});
    hunter->awareness = 5;
    // Picks the chase target directly, without playing a turn.
    scene().enemyReMigawari(false);
    ASSERT_TRUE(scene().chaseTarget.names(decoy));

    decoy->hitPoints = 0;  // its fall; the defeat has not taken it off the floor yet
    // Choosing this hunter's move notices the fallen decoy, puts the player back as the target and
    // aims at him in the same call.
    scene().enemyMoveSet(hunter);
    EXPECT_TRUE(scene().chaseTarget.names(scene().player));
    EXPECT_EQ(hunter->chaseGoal, scene().player->nextTilePos);

    // The decoy is revived and chosen again so that leaving the floor is tested apart from
    // falling. After retire() no further call is made: it has to switch the target itself.
    decoy->hitPoints = 10;
    scene().enemyReMigawari(false);
    ASSERT_TRUE(scene().chaseTarget.names(decoy));
    scene().retire(decoy);
    EXPECT_TRUE(scene().chaseTarget.names(scene().player)) << "left the floor: the player is chased at once";
}

TEST_F(MonsterPlay, PlacingAndCancellingAStep) {
    stagePlayFloor();
    Enemy* m = addMonster(2, {7, 7});
    // Placing sets the current cell, the next cell and the goal alike, so neither an old step nor
    // an old goal is left over.
    scene().enemyRePos(m, TilePos(12, 10));
    EXPECT_EQ(m->tilePos, TilePos(12, 10));
    EXPECT_EQ(m->nextTilePos, TilePos(12, 10));
    EXPECT_EQ(m->chaseGoal, TilePos(12, 10));
    EXPECT_EQ(m->roomIndex, 0);
    EXPECT_EQ(PixelPos(m->getPosition()), map().tileCoordDecoord(TilePos(12, 10), false, true));
    EXPECT_TRUE(m->inSight) << "placing runs the noticing step";

    map().spawnCells.clear();
    const TilePos before = m->tilePos;
    // Moves the figure off its cell first; otherwise the redraw checked below could not be told
    // from doing nothing.
    m->setPosition(engine::Vec2(1, 1));
    scene().enemyRePos(m, TilePos());
    EXPECT_EQ(m->tilePos, before) << "no free point: it stays on its own cell";
    EXPECT_EQ(PixelPos(m->getPosition()), map().tileCoordDecoord(before, false, true)) << "but is redrawn there";

    // Sets up a half-made step and a pending attack in which m is neither attacker nor target.
    // Stopping m cancels just its step; stopping the target afterwards cancels the attack as well.
    m->nextTilePos = TilePos(13, 10);
    scene().attackPending = true;
    scene().actingUnit = scene().player;
    scene().actionTarget = addMonster(2, {6, 6});
    scene().enemyStop(m);
    EXPECT_EQ(m->nextTilePos, m->tilePos);
    EXPECT_TRUE(scene().attackPending) << "not in the pending attack: it stays pending";
    scene().enemyStop(scene().actionTarget);
    EXPECT_FALSE(scene().attackPending);
    EXPECT_FALSE(scene().actingUnit);
    EXPECT_EQ(scene().waitHundredths, 0);
    scene().attackPending = false;
}

}  // namespace

// The step choice on small drawn floors with fixed draws: held actors,
// goals from awareness, flight, posts and orders, wandering by exits and
// along corridors, the up-left goal of a dead end, digging, side-steps, the
// late pass and the countdowns.

#include "RuleFloor.h"

namespace {

using combatrules::chooseStep;
using combatrules::StepResult;
using combatrules::StepVerdict;

// Directions run clockwise with y growing downward: 1 up-left, 2 up, 3 up-right, 4 right, 5
// down-right, 6 down, 7 down-left, 8 left. The opposite is four further on, wrapping after 8, so 6
// turns round to 2. A default TilePos, (0, 0), means no goal or no cell.
class MonsterSteps : public RuleFloor {
protected:
    // Rock everywhere but the listed cells.
    void carve(std::initializer_list<TilePos> cells) {
        for (std::string& row : rows) row.assign(row.size(), '#');
        // Rows are indexed by y first, then x, and nothing checks the range, so listed cells must
        // lie on the drawn floor.
        for (TilePos c : cells) rows[static_cast<size_t>(c.y)][static_cast<size_t>(c.x)] = '.';
    }
    // The values are handed out in order, so a test's list also fixes which branches it expects to
    // draw. A leftover value fails the test even when the step itself is right.
    StepResult decide(Enemy& m, std::vector<int> values, const Enemy* target = nullptr) {
        const StepResult r = chooseStep(m, view(target), draws(std::move(values)));
        EXPECT_TRUE(allDrawn()) << "every scripted draw is used";
        return r;
    }
};

TEST_F(MonsterSteps, AHeldActorGetsNoVelocityAndKeepsItsGoalAndFacing) {
    for (int which = 0; which < 4; ++which) {
        Enemy* m = addActor(2, {5, 5}, 0);
        m->chaseGoal = TilePos(7, 7);
        m->facing = 3;
        m->awareness = 5;
        m->stepVelocityX = 2;
        m->stepVelocityY = -2;
        // Any one of the four countdowns is enough to hold the actor, so each gets a round with
        // the other three untouched.
        int* counters[] = {&m->sleepTurns, &m->paralysisTurns, &m->frozenTurns, &m->trappedTurns};
        *counters[which] = 3;
        EXPECT_EQ(decide(*m, {}).verdict, StepVerdict::Held);
        EXPECT_EQ(m->stepVelocityX, 0);
        EXPECT_EQ(m->stepVelocityY, 0);
        EXPECT_EQ(m->chaseGoal, TilePos(7, 7));
        EXPECT_EQ(m->facing, 3);
        EXPECT_EQ(m->awareness, 5);
        // The actor is taken off again, or the next round would place its own on an occupied cell.
        actors.popBack();
    }
}

TEST_F(MonsterSteps, AnAwareFleeingMonsterHeadsForThePointMirroredAwayFromTheTarget) {
    hero->tilePos = hero->nextTilePos = TilePos(12, 10);
    hero->roomIndex = 0;
    Enemy* m = addActor(2, {10, 10}, 0);
    m->aiMode = 1;
    m->awareness = 5;
    const StepResult r = decide(*m, {});
    EXPECT_TRUE(r.walks);
    // The target's offset is mirrored through the monster: it stands 2 to the right of x 10, so
    // the goal is 2 to the left, x 8.
    EXPECT_EQ(m->chaseGoal, TilePos(8, 10));
    EXPECT_EQ(m->nextTilePos, TilePos(9, 10));
    EXPECT_EQ(m->facing, 8);
    EXPECT_EQ(m->awareness, 4) << "one point a step in a room";
}

// A targetRoom of -1 puts the target in a corridor. The draws are those the flee decision itself
// uses up.
struct FleeCase {
    const char* name;
    int aiMode;
    int targetRoom;
    std::vector<int> draws;
    bool flees;
};
const FleeCase kFlees[] = {
    {"mode 9 flees a target in a room", 9, 0, {}, true},
    {"mode 9 flees a target in a corridor on a draw of 1", 9, -1, {1}, true},
    {"and otherwise chases it", 9, -1, {2}, false},
    {"mode 2 flees when the target is near even unaware", 2, -1, {}, true},
};

TEST_F(MonsterSteps, FleeingByModeAndWhereTheTargetStands) {
    for (const FleeCase& c : kFlees) {
        SCOPED_TRACE(c.name);
        hero->tilePos = hero->nextTilePos = TilePos(11, 10);
        hero->roomIndex = c.targetRoom;
        Enemy* m = addActor(2, {10, 10}, 0);
        m->aiMode = c.aiMode;
        // Mode 2 gets no awareness, which shows that nearness alone makes it flee; the mode 9
        // cases are aware.
        m->awareness = c.aiMode == 2 ? 0 : 5;
        m->facing = 4;
        decide(*m, c.draws);
        // With the target at x 11 and the monster at x 10, fleeing aims at x 9 and chasing at x
        // 11, so the goal alone tells which was chosen.
        EXPECT_EQ(m->chaseGoal, c.flees ? TilePos(9, 10) : TilePos(11, 10));
        actors.popBack();
    }
}

TEST_F(MonsterSteps, AGoalessMonsterTakesTheExitBehindItOnlyAfterItWasSkippedOnce) {
    // The third number is the room the exit belongs to; the monster is in room 0 as well.
    exits = {{5, 2, 0, 2}};
    Enemy* m = addActor(2, {5, 3}, 0);
    m->facing = 6;  // the exit is behind it
    // blockedCount also remembers a skipped exit: -1 marks a new actor, which may take the exit
    // behind it at once. At 0 it passes the exit over, takes a random neighbour and goes to 1, and
    // at 1 it takes the exit.
    m->blockedCount = -1;
    decide(*m, {});
    EXPECT_EQ(m->chaseGoal, TilePos(5, 2)) << "a new actor takes it at once";
    EXPECT_EQ(m->nextTilePos, TilePos(5, 2));

    m->tilePos = m->nextTilePos = TilePos(5, 3);
    m->chaseGoal = TilePos();
    m->facing = 6;
    m->blockedCount = 0;
    decide(*m, {3});  // the random neighbour: code 4
    EXPECT_EQ(m->blockedCount, 1);
    EXPECT_EQ(m->chaseGoal, TilePos(6, 3));
    EXPECT_EQ(m->nextTilePos, TilePos(6, 3));

    // Cell, goal and facing are put back by hand, but blockedCount stays at 1, since that is what
    // lets this decision take the exit.
    m->tilePos = m->nextTilePos = TilePos(5, 3);
    m->chaseGoal = TilePos();
    m->facing = 6;
    decide(*m, {});
    EXPECT_EQ(m->chaseGoal, TilePos(5, 2)) << "the next decision takes the exit";
}

TEST_F(MonsterSteps, ExitsOfOtherRoomsAreNotWanderedTo) {
    // The exit of room 1 is listed first, so taking the first entry without looking at its room
    // would fail here.
    exits = {{15, 2, 1, 2}, {9, 4, 0, 4}};
    Enemy* m = addActor(2, {5, 4}, 0);
    decide(*m, {});
    EXPECT_EQ(m->chaseGoal, TilePos(9, 4));
}

TEST_F(MonsterSteps, ACorridorWalkerTurnsNinetyDegreesAtABendWithBothDiagonalsBlocked) {
    for (int side : {0, 1}) {
        SCOPED_TRACE(side);
        // The corridor comes from the left and bends down at (5, 5), with rock ahead at (6, 5).
        // The cell it came from is open too, but must not be chosen.
        carve({{2, 5}, {3, 5}, {4, 5}, {5, 5}, {5, 6}, {5, 7}});
        Enemy* m = addActor(2, {5, 5});
        m->facing = 4;
        // The 0 lets it turn instead of keeping its way, and the second draw picks the side tried
        // first. With a 1 the order is 3, 5, 2, all rock here, which leaves 6. Both sides must end
        // there.
        decide(*m, {0, side});
        EXPECT_EQ(m->facing, 6);
        EXPECT_EQ(m->chaseGoal, TilePos(5, 6));
        EXPECT_EQ(m->nextTilePos, TilePos(5, 6));
        actors.popBack();
    }
}

TEST_F(MonsterSteps, ACorridorWalkerWithTheWayAheadOpenKeepsItOnOddDraws) {
    carve({{3, 5}, {4, 5}, {5, 5}, {6, 5}, {5, 4}});
    Enemy* m = addActor(2, {5, 5});
    m->facing = 4;
    decide(*m, {1});
    EXPECT_EQ(m->nextTilePos, TilePos(6, 5));
    // A decision changes cell, goal and facing, so all three are put back before the same spot is
    // decided again.
    m->tilePos = m->nextTilePos = TilePos(5, 5);
    m->chaseGoal = TilePos();
    m->facing = 4;
    decide(*m, {0, 1});  // then turns: s = -1 tries 3, 5, 2 (open)
    EXPECT_EQ(m->facing, 2);
    EXPECT_EQ(m->nextTilePos, TilePos(5, 4));
}

TEST_F(MonsterSteps, ADeadEndLeavesNoGoalSoTheStepPointsUpLeftAndSideStepsBack) {
    carve({{2, 5}, {3, 5}, {4, 5}, {5, 5}});
    // The target lies exactly on the up-left diagonal, so both side-steps are equally near and the
    // tie goes to direction 2 first. That is rock at (5, 4), so 8 is next and leads back to (4,
    // 5).
    hero->tilePos = hero->nextTilePos = TilePos(2, 2);
    Enemy* m = addActor(2, {5, 5});
    m->facing = 4;
    const StepResult r = decide(*m, {0, 0});
    EXPECT_TRUE(r.walks);
    EXPECT_EQ(m->nextTilePos, TilePos(4, 5)) << "around direction 1: 2, then 8 is open";
    EXPECT_EQ(m->facing, 8);
    EXPECT_EQ(m->blockedCount, 0);
}

// The first two draws go to the corridor choice, and the third decides whether to turn round. The
// fast case lists no third draw.
struct TrappedCase {
    const char* name;
    int awareness;
    int speed;
    std::vector<int> draws;
    int facingAfter;
};
const TrappedCase kTrapped[] = {
    {"an unaware monster turns round on a 7", 0, SpeedState::Normal, {0, 0, 7}, 8},
    {"and keeps its facing otherwise", 0, SpeedState::Normal, {0, 0, 6}, 4},
    {"a fast one never turns", 0, SpeedState::Fast, {0, 0}, 4},
};

TEST_F(MonsterSteps, AWalledInMonsterStaysAndSometimesTurnsRound) {
    for (const TrappedCase& c : kTrapped) {
        SCOPED_TRACE(c.name);
        carve({{5, 5}});
        Enemy* m = addActor(2, {5, 5});
        m->facing = 4;
        m->awareness = c.awareness;
        m->speedState = c.speed;
        const StepResult r = decide(*m, c.draws);
        // It stays with stepFlag set and no goal. A turn changes just the facing, from 4 to its
        // opposite 8.
        EXPECT_FALSE(r.walks);
        EXPECT_EQ(m->nextTilePos, TilePos(5, 5));
        EXPECT_TRUE(m->stepFlag);
        EXPECT_EQ(m->chaseGoal, TilePos());
        EXPECT_EQ(m->facing, c.facingAfter);
        actors.popBack();
    }
}

TEST_F(MonsterSteps, ABlockedRandomStepDoesNotHoldThePlace) {
    carve({{5, 5}});
    Enemy* m = addActor(2, {5, 5});
    m->confusedTurns = 3;
    m->facing = 6;
    // The 3 picks direction 4, which is rock. The facing is not set to 4 by the failed step: the 7
    // turns it round from the old 6, giving 2. Unlike the walled-in case above, stepFlag stays
    // clear.
    decide(*m, {3, 7});
    EXPECT_FALSE(m->stepFlag);
    EXPECT_EQ(m->facing, 2) << "a 7 turned it round from 6";
}

// Staying and holding are separate: a companion ordered to stay does not walk, yet its stepFlag
// stays clear because it is not waiting beside the player.
struct CompanionCase {
    const char* name;
    TilePos cell;
    int room;
    int order;
    std::vector<int> draws;
    bool stays;
    bool holds;  // stepFlag: waits beside the player
};
// The player at (5, 5): in room 0 for the first cases, in a corridor after.
const CompanionCase kCompanions[] = {
    {"diagonal beside him in his room", {6, 6}, 0, OrderMode::Follow, {}, true, true},
    {"two cells off in his room walks", {7, 7}, 0, OrderMode::Follow, {}, false, false},
    {"acting freely never waits beside him", {6, 6}, 0, OrderMode::Free, {}, false, false},
    {"ordered to stay, stays anywhere", {9, 9}, 0, OrderMode::Stay, {}, true, false},
    {"orthogonally beside him in a corridor", {6, 5}, -1, OrderMode::Follow, {}, true, true},
    {"diagonally beside him in a corridor walks", {6, 6}, -1, OrderMode::Follow, {}, false, false},
};

TEST_F(MonsterSteps, ACompanionWaitsBesideThePlayerByRoomAndCorridor) {
    for (const CompanionCase& c : kCompanions) {
        SCOPED_TRACE(c.name);
        hero->tilePos = hero->nextTilePos = TilePos(5, 5);
        hero->roomIndex = c.room;
        run.currentRoom = c.room;
        Enemy* f = addActor(2, c.cell, c.room);
        f->isFriend = true;
        f->orderMode = c.order;
        f->awareness = c.order == OrderMode::Free ? 0 : 3;
        // The free companion is unaware of anything, so this exit in its room gives it somewhere
        // to walk to.
        if (c.order == OrderMode::Free) exits = {{12, 12, 0, 2}};
        const StepResult r = decide(*f, c.draws);
        EXPECT_EQ(r.walks, !c.stays);
        EXPECT_EQ(f->stepFlag, c.holds);
        if (c.stays) {
            // A companion that stays has its own cell as its goal, so no older goal is left to
            // pull it away.
            EXPECT_EQ(f->chaseGoal, c.cell);
        }
        exits.clear();
        actors.popBack();
    }
}

// A default dug cell means that nothing is dug and the digger does not walk.
struct DigCase {
    const char* name;
    bool inTown;
    int fixedMapType;
    bool awaited;
    std::vector<int> draws;
    TilePos dug;
};
const DigCase kDigs[] = {
    {"a diagonal into rock digs the cell below on an odd bit", false, 0, false, {1}, {5, 6}},
    {"and the cell beside on an even one", false, 0, false, {0}, {6, 5}},
    {"never in a town", true, 0, false, {}, {}},
    {"never on a hand-made floor of type 3", false, 3, false, {}, {}},
    {"never into a cell another actor is about to enter", false, 0, true, {1}, {}},
};

TEST_F(MonsterSteps, ADiggerOpensAnOrthogonalCellTowardItsGoal) {
    for (const DigCase& c : kDigs) {
        SCOPED_TRACE(c.name);
        carve({{5, 5}});
        // The goal lies down and to the right, direction 5, but a dig is orthogonal. The draw
        // therefore splits the diagonal: odd gives (5, 6) below, even gives (6, 5) beside.
        hero->tilePos = hero->nextTilePos = TilePos(9, 9);
        run.inTown = c.inTown;
        run.fixedMapType = c.fixedMapType;
        Enemy* m = addActor(2, {5, 5});
        m->specialKind = 1;
        m->awareness = 5;
        Enemy* other = addActor(2, {12, 2});
        // Just the next cell is set; the other actor still stands at (12, 2). The draw of 1 picks
        // (5, 6), and as that is awaited nothing is dug, not even (6, 5).
        if (c.awaited) other->nextTilePos = TilePos(5, 6);
        const StepResult r = decide(*m, c.draws);
        EXPECT_EQ(r.digCell, c.dug);
        EXPECT_EQ(r.walks, c.dug.x != 0);
        if (c.dug.x != 0) {
            EXPECT_EQ(m->nextTilePos, c.dug);
            // The facing follows the cell that was dug, 6 for down or 4 for right, and not the
            // diagonal it was aiming along.
            EXPECT_EQ(m->facing, c.dug.y == 6 ? 6 : 4);
        }
        // Awareness drops from 5 to 3 in all the cases, including those where no dig takes place.
        EXPECT_EQ(m->awareness, 3) << "a corridor step costs two";
        actors.popBack();
        actors.popBack();
    }
}

TEST_F(MonsterSteps, AChargingDiggerDigsOnlyWhileAware) {
    carve({{5, 5}});
    Enemy* m = addActor(2, {5, 5});
    m->specialKind = 19;
    m->facing = 6;
    m->chaseGoal = TilePos(5, 9);
    m->speedState = SpeedState::Fast;  // no turning round while walled in
    EXPECT_EQ(decide(*m, {}).digCell, TilePos());
    m->awareness = 5;
    // The target now stands on the same cell the goal named before, so the direction is unchanged
    // and awareness is what makes the difference.
    hero->tilePos = hero->nextTilePos = TilePos(5, 9);
    EXPECT_EQ(decide(*m, {}).digCell, TilePos(5, 6));
}

TEST_F(MonsterSteps, TheFirstPassLeavesAnUndecidedBlockerForTheLatePassThatSideSteps) {
    hero->tilePos = hero->nextTilePos = TilePos(9, 5);
    hero->roomIndex = 0;
    Enemy* m = addActor(2, {5, 5}, 0);
    m->awareness = 3;
    Enemy* blocker = addActor(2, {6, 5}, 0);
    // Zero marks an actor that has not decided yet and may still move off. The monster is
    // therefore put off instead of side-stepping, and keeps its awareness, which would otherwise
    // be spent twice in a turn.
    blocker->moveDecision = 0;
    EXPECT_EQ(decide(*m, {}).verdict, StepVerdict::Late);
    EXPECT_EQ(m->moveDecision, 0);
    EXPECT_EQ(m->awareness, 3);
    EXPECT_EQ(m->nextTilePos, TilePos(5, 5));

    // A 2 puts it in the late pass, where the blocker no longer makes it wait. The target is
    // straight ahead, so directions 3 and 5 tie and 5 wins, leading to (6, 6).
    m->moveDecision = 2;
    const StepResult r = decide(*m, {});
    EXPECT_EQ(r.verdict, StepVerdict::Decided);
    EXPECT_EQ(m->nextTilePos, TilePos(6, 6)) << "ties go to the right-hand side";
    EXPECT_EQ(m->blockedCount, 0);
    EXPECT_EQ(m->awareness, 2);
}

TEST_F(MonsterSteps, ADecidedBlockerIsSideSteppedAtOnce) {
    Enemy* m = addActor(2, {5, 5}, 0);
    m->awareness = 3;
    addActor(2, {6, 5}, 0);  // moveDecision 1: reported as 242
    hero->tilePos = hero->nextTilePos = TilePos(9, 5);
    decide(*m, {});
    EXPECT_EQ(m->nextTilePos, TilePos(6, 6));
}

TEST_F(MonsterSteps, TheShopkeeperGoesToThePaymentCellWhileGoodsAreUnpaid) {
    // The keeper has two posts in its room: the door at (5, 5) and the payment cell at (7, 5). The
    // unpaid total chooses between them, and (6, 5) is the step in either direction.
    run.shopRoom = 1;
    run.shopDoorCell = TilePos(5, 5);
    run.shopKeeperCell = TilePos(7, 5);
    Enemy* k = addActor(1, {5, 5}, 1);
    k->aiMode = AiMode::Shopkeeper;
    run.unpaidTotal = 120;
    decide(*k, {});
    EXPECT_EQ(k->chaseGoal, TilePos(7, 5));
    EXPECT_EQ(k->nextTilePos, TilePos(6, 5));
    k->tilePos = k->nextTilePos = TilePos(7, 5);
    decide(*k, {});
    EXPECT_TRUE(k->stepFlag) << "at its post it holds";
    // It held its post in the decision before, so its cell needs no resetting; the total alone
    // sends it back.
    run.unpaidTotal = 0;
    decide(*k, {});
    EXPECT_EQ(k->chaseGoal, TilePos(5, 5)) << "paid: back to the door";
    EXPECT_EQ(k->nextTilePos, TilePos(6, 5));
}

TEST_F(MonsterSteps, ModesThatHoldTheirGround) {
    hero->tilePos = hero->nextTilePos = TilePos(7, 5);
    Enemy* fixture = addActor(2, {5, 5}, 0);
    fixture->aiMode = AiMode::Fixture;
    EXPECT_FALSE(decide(*fixture, {}).walks);
    EXPECT_TRUE(fixture->stepFlag);
    // From (6, 6) the target at (7, 5) is about 1.4 away, inside the 2.5, so the guard holds. From
    // (3, 8) it is 5 away, and the guard walks.
    Enemy* guard = addActor(2, {6, 6}, 0);
    guard->aiMode = 8;
    guard->awareness = 4;
    EXPECT_FALSE(decide(*guard, {}).walks) << "within 2.5 of the target in a room";
    guard->tilePos = guard->nextTilePos = TilePos(3, 8);
    EXPECT_TRUE(decide(*guard, {}).walks);
}

TEST_F(MonsterSteps, AWandererTakesARandomStepOnHalfItsDecisions) {
    Enemy* m = addActor(2, {5, 5}, 0);
    m->aiMode = 7;
    m->awareness = 5;
    hero->tilePos = hero->nextTilePos = TilePos(9, 5);
    // The second draw is the random direction less one, so 5 gives direction 6, the cell below.
    // When the coin cancels the random step, no direction is drawn.
    decide(*m, {1, 5});  // the coin lets it, code 6
    EXPECT_EQ(m->nextTilePos, TilePos(5, 6));
    m->tilePos = m->nextTilePos = TilePos(5, 5);
    decide(*m, {0});
    EXPECT_EQ(m->nextTilePos, TilePos(6, 5)) << "the coin cancels it: it chases";
}

TEST_F(MonsterSteps, ABlindActorWalksStraightOn) {
    Enemy* m = addActor(2, {5, 5}, 0);
    m->blindTurns = 2;
    // The facing alone chooses the step: direction 3 from (5, 5) is (6, 4).
    m->facing = 3;
    decide(*m, {});
    EXPECT_EQ(m->nextTilePos, TilePos(6, 4));
}

TEST_F(MonsterSteps, AMonsterInARoomHeadsForTheCellWhereThePlayerLeftIt) {
    // The player has gone from the room into a corridor at (12, 2). An awareness of 10 sends the
    // monster to the cell he left by; 25 makes it a tracker that goes for his own cell.
    run.roomLeaveCell = TilePos(9, 3);
    hero->roomIndex = -1;
    hero->tilePos = hero->nextTilePos = TilePos(12, 2);
    Enemy* m = addActor(2, {5, 5}, 0);
    m->awareness = 10;
    decide(*m, {});
    EXPECT_EQ(m->chaseGoal, TilePos(9, 3));
    hero->tilePos = hero->nextTilePos = TilePos(6, 6);
    // The goal is not cleared between the decisions, because an aware monster gets a new one each
    // time here.
    m->tilePos = m->nextTilePos = TilePos(5, 5);
    decide(*m, {});
    EXPECT_EQ(m->chaseGoal, TilePos(6, 6)) << "unless he is right beside it";
    m->awareness = 25;
    hero->tilePos = hero->nextTilePos = TilePos(12, 2);
    m->tilePos = m->nextTilePos = TilePos(5, 5);
    decide(*m, {});
    EXPECT_EQ(m->chaseGoal, TilePos(12, 2)) << "a tracker follows him";
}

TEST_F(MonsterSteps, AwarenessRunsDownTwiceAsFastInCorridorsAndTrackersKeepTwenty) {
    Enemy* inRoom = addActor(2, {5, 5}, 0);
    inRoom->awareness = 6;
    decide(*inRoom, {});
    EXPECT_EQ(inRoom->awareness, 5);
    Enemy* inCorridor = addActor(2, {5, 9});
    inCorridor->awareness = 6;
    decide(*inCorridor, {});
    EXPECT_EQ(inCorridor->awareness, 4);
    // On this tileset an actor that can swim tracks the target: its awareness is brought to 20,
    // and the corridor step then takes two, leaving 18.
    run.tilesetNumber = 2;
    Enemy* swimmer = addActor(2, {9, 9});
    swimmer->canSwim = true;
    decide(*swimmer, {});
    EXPECT_EQ(swimmer->awareness, 18);
    // Spending the last point leaves awareness at 0, and the goal goes with it, so the monster
    // does not keep walking to a place it no longer knows about.
    inRoom->awareness = 1;
    inRoom->tilePos = inRoom->nextTilePos = TilePos(5, 5);
    inRoom->chaseGoal = TilePos();
    decide(*inRoom, {});
    EXPECT_EQ(inRoom->awareness, 0);
    EXPECT_EQ(inRoom->chaseGoal, TilePos()) << "the last point of awareness drops the goal";
}

TEST_F(MonsterSteps, TheBlockedRuleDropsAGoalAfterThreeBlocks) {
    Enemy* m = addActor(2, {5, 5}, 0);
    m->chaseGoal = TilePos(10, 10);
    m->blockedCount = 3;
    decide(*m, {});
    // The step is still taken toward (10, 10); without a goal it would have pointed up-left to (4,
    // 4). The goal and the count are cleared after that, so the next decision starts afresh.
    EXPECT_EQ(m->nextTilePos, TilePos(6, 6));
    EXPECT_EQ(m->chaseGoal, TilePos());
    EXPECT_EQ(m->blockedCount, 0);
}

TEST_F(MonsterSteps, TheStepPointsAtTheGoalAndANoGoalPointsUpLeft) {
    using combatrules::stepDirection;
    EXPECT_EQ(stepDirection({5, 5}, {9, 5}, 6), 4);
    // The signs of the two differences decide, not the angle: -3 and +4 give down-left. In the
    // same way (40, 2) to (0, 0) is up-left, although it lies almost level.
    EXPECT_EQ(stepDirection({5, 5}, {2, 9}, 6), 7);
    EXPECT_EQ(stepDirection({5, 5}, {5, 5}, 3), 3) << "its own cell: the facing";
    EXPECT_EQ(stepDirection({5, 5}, {0, 0}, 6), 1);
    EXPECT_EQ(stepDirection({40, 2}, {0, 0}, 6), 1) << "from every cell";
}

TEST_F(MonsterSteps, TheGoalAloneLeavesTheStepUntested) {
    Enemy* m = addActor(2, {5, 5}, 0);
    m->aiMode = AiMode::Fixture;
    // chooseGoal settles the goal and leaves nextTilePos alone; testing and taking the step are
    // left to chooseStep.
    const combatrules::GoalChoice g = combatrules::chooseGoal(*m, view(), draws({}));
    EXPECT_TRUE(g.stay);
    EXPECT_FALSE(g.randomStep);
    EXPECT_EQ(m->nextTilePos, TilePos(5, 5));
    m->aiMode = 0;
    m->confusedTurns = 2;
    const combatrules::GoalChoice r = combatrules::chooseGoal(*m, view(), draws({1}));
    EXPECT_TRUE(r.randomStep);
    // The draw of 1 is direction 2, so the goal is the cell above.
    EXPECT_EQ(m->chaseGoal, TilePos(5, 4));
}

TEST_F(MonsterSteps, SideStepsTryTheSideNearerTheTargetFirst) {
    using combatrules::sideStepOrder;
    EXPECT_EQ(sideStepOrder(4, {5, 5}, {9, 5}), (std::array<int, 4>{5, 3, 6, 2})) << "a tie goes to +1";
    // Direction 3 leads to (6, 4), about 3.6 from the target, and direction 5 to (6, 6), which is
    // 5 away. The nearer side leads in both pairs, the 45 degree turns before the 90 degree ones.
    EXPECT_EQ(sideStepOrder(4, {5, 5}, {9, 2}), (std::array<int, 4>{3, 5, 2, 6}));
    EXPECT_EQ(sideStepOrder(1, {5, 5}, {2, 2}), (std::array<int, 4>{2, 8, 3, 7}));
    // Directions wrap round: from 8, one further is 1 and two further is 2. Here 7 comes first,
    // because (4, 6) is nearer to (1, 9) than (4, 4) is.
    EXPECT_EQ(sideStepOrder(8, {5, 5}, {1, 9}), (std::array<int, 4>{7, 1, 6, 2}));
}

TEST_F(MonsterSteps, TheSwappedCompanionWalksToTheCellItWasGivenWithoutATest) {
    Enemy* f = addActor(2, {6, 5}, 0);
    f->isFriend = true;
    f->moveAtOnce = true;
    // The swap has already chosen the next cell, so the decision keeps it and turns the companion
    // toward it: from x 6 to x 5 is direction 8.
    f->nextTilePos = TilePos(5, 5);
    hero->tilePos = hero->nextTilePos = TilePos(5, 5);  // still on it: no test is made
    const StepResult r = decide(*f, {});
    EXPECT_TRUE(r.walks);
    EXPECT_EQ(f->nextTilePos, TilePos(5, 5));
    EXPECT_EQ(f->facing, 8);
}

}  // namespace

// Noticing on a small drawn floor with fixed draws: sight and the room's
// ring, sleepers waking beside the player, the dash that stops, noticing by
// room, adjacency or the line of sight, turning, the minimap marker, and the
// choice of the chased actor.

#include "RuleFloor.h"

namespace {

using combatrules::notice;
using combatrules::NoticeResult;

// Fixture for calling notice directly, one monster at a time. The hero starts on (5, 5) in room 0,
// and the draws a test hands in are the rolls that notice may use, so an empty list stands for a
// case that must be settled without a roll.
class Noticing : public RuleFloor {
protected:
    // The base set-up has to run first: the lines after it overwrite the room list, the run state
    // and the hero it leaves behind.
    void SetUp() override {
        RuleFloor::SetUp();
        rooms = {{3, 3, 6, 5}};  // x 3..8, y 3..7
        run.currentRoom = 0;
        // Equal current and next cells mean the hero is standing still. A test that wants him in
        // mid-step changes nextTilePos alone.
        hero->tilePos = hero->nextTilePos = TilePos(5, 5);
        hero->roomIndex = 0;
    }
};

// One row of the waking table: the sleep count before the call, the cell, whether sleepers are
// kept asleep, the rolls handed in, and the sleep count expected afterwards.
struct WakeCase {
    const char* name;
    int sleep;
    TilePos cell;
    bool charm;
    std::vector<int> draws;
    int after;
};
// The rows sit on both sides of each limit. A roll of 69 wakes and 70 does not; a count of 9998
// can be woken from beside while 9999 cannot; (9, 8) lies on the ring around x 3..8, y 3..7 and
// holds the count, while (10, 8) is one cell further and loses a turn.
const WakeCase kWakes[] = {
    {"a sleeper beside the player wakes on 69", 40, {6, 6}, false, {69}, 0},
    {"and stays asleep on 70, in sight so not counting", 40, {6, 6}, false, {70}, 40},
    {"a sleeper until woken never wakes by adjacency", 9999, {6, 6}, false, {}, 9999},
    {"a house sleeper may wake", 9998, {4, 4}, false, {0}, 0},
    {"the quiet accessory or charm lets it lie, without a draw", 40, {6, 6}, true, {}, 40},
    {"out of sight the count runs down by one", 5, {15, 10}, false, {}, 4},
    {"in the room's view but not beside: no draw, no countdown", 5, {8, 7}, false, {}, 5},
    {"one on the room's wall ring is in view too", 5, {9, 8}, false, {}, 5},
    {"one a cell beyond the ring counts down", 5, {10, 8}, false, {}, 4},
};

TEST_F(Noticing, WakingAndTheSleepCountdownFollowSightAndTheRoll) {
    for (const WakeCase& c : kWakes) {
        SCOPED_TRACE(c.name);
        Enemy* m = addActor(2, c.cell);
        m->sleepTurns = c.sleep;
        // Written for every row, because the run state outlives the row's monster and a charm left
        // on would keep later sleepers down.
        run.sleepersStayAsleep = c.charm;
        notice(*m, view(), draws(c.draws));
        EXPECT_EQ(m->sleepTurns, c.after);
        // Catches a rule that settles the case without taking the roll it was given, which the
        // sleep count alone could not show.
        EXPECT_TRUE(allDrawn());
        // Removes the row's monster so the next row again works with a single one.
        actors.popBack();
    }
}

// The count falls 5, 4, 3, 2, 1, 0 over the five calls. The call that brings it to 0 still treats
// the monster as asleep, so noticing can start with the next call at the earliest.
TEST_F(Noticing, ASleeperOutOfSightWakesAfterExactlyItsCount) {
    Enemy* m = addActor(2, {15, 10});
    m->sleepTurns = 5;
    for (int i = 0; i < 5; ++i) notice(*m, view(), draws({}));
    EXPECT_EQ(m->sleepTurns, 0);
    EXPECT_EQ(m->awareness, 0) << "it was asleep at every step, so it noticed nothing";
}

// Both cells lie in the hero's room, so without blindness the room would put both in view.
// Blindness takes the room away and leaves adjacency: (6, 6) touches (5, 5), (8, 7) does not.
TEST_F(Noticing, ABlindPlayerSeesOnlyWhatIsBesideHim) {
    hero->blindTurns = 3;
    Enemy* far = addActor(2, {8, 7});
    Enemy* near = addActor(2, {6, 6});
    notice(*far, view(), draws({}));
    notice(*near, view(), draws({}));
    EXPECT_FALSE(far->inSight);
    EXPECT_TRUE(near->inSight);
}

// Both actors stand beside the hero, so distance cannot explain the difference. The hostile one
// gets marker 0 and stays out of sight; the friend keeps its own marker, 243, in spite of its
// invisible turns.
TEST_F(Noticing, AnInvisibleMonsterIsNeverInSightButAnInvisibleFriendIs) {
    Enemy* m = addActor(2, {6, 6});
    m->invisibleTurns = 9999;
    Enemy* f = addActor(2, {4, 4});
    f->isFriend = true;
    f->invisibleTurns = 5;
    EXPECT_EQ(notice(*m, view(), draws({})).markerTile, 0);
    EXPECT_FALSE(m->inSight);
    EXPECT_EQ(notice(*f, view(), draws({})).markerTile, 243);
}

// One row of the noticing table. A room of -1 puts the monster outside any room, so it must notice
// by adjacency or along its facing. The straight rows fix the range: (10, 5) is five cells from
// the player and is noticed, (11, 5) is six and is not.
struct SightCase {
    const char* name;
    TilePos cell;
    int room;
    int facing;
    bool noticed;
    int facingAfter;
};
// The player stands at (5, 5) in room 0.
const SightCase kSights[] = {
    {"in the same room whatever its facing, and turns to him", {8, 7}, 0, 4, true, 1},
    {"straight along its facing within range, through walls", {10, 5}, -1, 8, true, 8},
    {"but not beyond its sight range", {11, 5}, -1, 8, false, 8},
    {"nor when facing away", {10, 5}, -1, 4, false, 4},
    {"beside him in a corridor cell, turning to him", {6, 4}, -1, 4, true, 7},
    {"a diagonal line counts", {9, 9}, -1, 1, true, 1},
};

TEST_F(Noticing, TheChaseTargetIsNoticedByRoomAdjacencyOrLineOfSight) {
    // An open floor with a single inner wall at (9, 5). It lies on the row between the monster at
    // (10, 5) and the player, so that row passes only if walls do not stop the line of sight.
    draw({
        "####################",
        "#..................#",
        "#..................#",
        "#..................#",
        "#..................#",
        "#........#.........#",  // a wall between (10, 5) and the player
        "#..................#",
        "#..................#",
        "#..................#",
        "#..................#",
        "#..................#",
        "#..................#",
        "#..................#",
        "####################",
    });
    // Takes the lit room away from the player's view but leaves his roomIndex at 0. The first row
    // is therefore noticed because both actors share a room index, not because the room is the
    // current one.
    run.currentRoom = -1;
    for (const SightCase& c : kSights) {
        SCOPED_TRACE(c.name);
        Enemy* m = addActor(2, c.cell, c.room);
        m->facing = c.facing;
        notice(*m, view(), draws({}));
        // Ten is the awareness that noticing gives; 0 is what the fresh monster keeps when it
        // notices nothing.
        EXPECT_EQ(m->awareness, c.noticed ? 10 : 0);
        EXPECT_EQ(m->facing, c.facingAfter);
        actors.popBack();
    }
}

TEST_F(Noticing, AdjacencyGivesTheChaseTargetsCellAsGoalAndAwarenessIsRaisedToTen) {
    Enemy* m = addActor(2, {6, 6});  // in the doorway, so not by the room
    // Current and next cell now differ, (5, 5) against (6, 5), which lets the goal check below
    // tell which of the two is chased: it is the cell he is stepping to.
    hero->nextTilePos = TilePos(6, 5);  // he is stepping
    m->awareness = 4;
    notice(*m, view(), draws({}));
    EXPECT_EQ(m->chaseGoal, TilePos(6, 5));
    EXPECT_EQ(m->awareness, 10);
    // Awareness becomes the larger of its old value and ten: 4 rises to 10, while 15 stays as it
    // is.
    m->awareness = 15;
    notice(*m, view(), draws({}));
    EXPECT_EQ(m->awareness, 15) << "raised, never lowered";
}

TEST_F(Noticing, TwoActorsInCorridorsCountAsOneRoomSoTheMonsterTurnsFarApart) {
    hero->roomIndex = -1;
    run.currentRoom = -1;
    hero->tilePos = hero->nextTilePos = TilePos(9, 3);
    // From (15, 9), six steps of one cell left and one up end on the hero at (9, 3). Facing 1 is
    // that diagonal, and six is inside the sight range of 8 set below.
    Enemy* m = addActor(2, {15, 9});
    m->facing = 1;
    m->sightRange = 8;
    notice(*m, view(), draws({}));
    EXPECT_EQ(m->awareness, 10) << "seen six cells up the line";
    EXPECT_EQ(m->facing, 1);
    hero->roomIndex = 0;
    // Cleared because noticing never lowers awareness; the ten left by the first call would
    // satisfy the next check by itself.
    m->awareness = 0;
    m->facing = 2;
    // Now straight below the hero, six cells off along facing 2, with the hero counted in room 0
    // and the monster not.
    m->tilePos = m->nextTilePos = TilePos(9, 9);
    notice(*m, view(), draws({}));
    EXPECT_EQ(m->awareness, 10);
    EXPECT_EQ(m->facing, 2) << "far off and in different places: no turn";
}

// The monster shares the hero's room, which is enough to be noticed in the table above. Each pass
// adds one obstacle, so that obstacle alone must account for awareness staying at 0.
TEST_F(Noticing, NothingIsNoticedWhileHeldBlindOrWhenTheTargetCannotBeSeen) {
    for (int which = 0; which < 5; ++which) {
        Enemy* m = addActor(2, {8, 7}, 0);
        if (which == 0) m->sleepTurns = 9999;
        if (which == 1) m->paralysisTurns = 3;
        if (which == 2) m->frozenTurns = 3;
        if (which == 3) m->blindTurns = 3;
        if (which == 4) hero->invisibleLook = true;
        notice(*m, view(), draws({}));
        EXPECT_EQ(m->awareness, 0) << which;
        // The hero lives on through the loop while the monster is replaced, so his flag has to be
        // taken back by hand.
        hero->invisibleLook = false;
        actors.popBack();
    }
}

// One row of the dash table. wallAt holds two digits, x and then y, so "65" puts a wall on (6, 5);
// the form reaches coordinates 0 to 9 only. That wall touches both (5, 5) and (6, 4) and closes
// the diagonal between them.
struct DashCase {
    const char* name;
    TilePos cell;
    bool flipOptions;
    const char* wallAt;  // "" none
    bool stops;
    int heroFacing;
};
// The dashing player stands at (5, 5) facing right (4).
const DashCase kDashes[] = {
    {"the cell he just left does not stop him", {4, 5}, true, "", false, 4},
    {"one beside him stops him and he turns to it", {5, 4}, true, "", true, 2},
    {"a diagonal neighbour: he turns when the diagonal is open", {6, 4}, true, "", true, 3},
    {"but not past a wall corner", {6, 4}, true, "65", true, 4},
    {"with the turning options off he only stops", {5, 4}, false, "", true, 4},
    {"one two cells away does nothing", {7, 5}, true, "", false, 4},
};

TEST_F(Noticing, ADashStopsBesideAnActorAndTurnsOnlyWhenAllowed) {
    for (const DashCase& c : kDashes) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> floor = rows;
        // The floor is indexed by row first, hence the second digit, y, before the first. An empty
        // string leaves the floor as drawn.
        if (c.wallAt[0] != 0) floor[static_cast<size_t>(c.wallAt[1] - '0')][static_cast<size_t>(c.wallAt[0] - '0')] = '#';
        const std::vector<std::string> saved = rows;
        rows = floor;
        hero->facing = 4;
        run.dashMode = true;
        run.flipAuto = c.flipOptions;
        run.dashFlip = true;
        Enemy* m = addActor(2, c.cell, 0);
        // Any facing but the hero's own 4 would do: a monster looking the way he runs does not
        // stop a dash.
        m->facing = 6;
        const NoticeResult r = notice(*m, view(), draws({}));
        EXPECT_EQ(r.stopDash, c.stops);
        // A playerFacing of 0 means that no turn is asked for, so it is read as the facing he
        // already has, 4.
        EXPECT_EQ(r.playerFacing == 0 ? 4 : r.playerFacing, c.heroFacing);
        actors.popBack();
        rows = saved;
    }
}

// One monster on (5, 4), beside the hero, goes through the exemptions in turn. Each is undone
// before the next is set, so that a single reason is at work in each check.
TEST_F(Noticing, ADashIsNotStoppedByFriendsShopkeepersOrOneFacingHisWay) {
    run.dashMode = true;
    hero->facing = 4;
    Enemy* f = addActor(2, {5, 4}, 0);
    f->isFriend = true;
    EXPECT_FALSE(notice(*f, view(), draws({})).stopDash);
    f->isFriend = false;
    f->aiMode = AiMode::Shopkeeper;
    EXPECT_FALSE(notice(*f, view(), draws({})).stopDash);
    f->aiMode = 0;
    f->facing = 4;
    EXPECT_FALSE(notice(*f, view(), draws({})).stopDash);
    // Hostile, no shopkeeper and looking elsewhere, the monster has lost its exemptions; what
    // holds the answer at false now is the stop request that is already set.
    f->facing = 2;
    run.dashStopRequest = true;
    EXPECT_FALSE(notice(*f, view(), draws({})).stopDash) << "already asked to stop";
}

// Three outcomes: 242 for a hostile monster in view, 0 when it is out of view, and 244 for marker
// style 3, which shows although the monster is still out of view at (15, 11).
TEST_F(Noticing, TheMinimapMarkerFollowsSightAndStyle) {
    Enemy* m = addActor(2, {8, 7}, 0);
    EXPECT_EQ(notice(*m, view(), draws({})).markerTile, 242);
    m->tilePos = m->nextTilePos = TilePos(15, 11);
    m->roomIndex = -1;
    EXPECT_EQ(notice(*m, view(), draws({})).markerTile, 0) << "out of sight: removed";
    m->mapMarker = 3;
    EXPECT_EQ(notice(*m, view(), draws({})).markerTile, 244);
}

// State 2 outranks state 1. Among the 2s the last in the list wins, so c comes before b; among the
// 1s the first wins, so a comes before b. Candidates without hit points or off the floor are
// passed over: with c fallen and b gone, the choice drops back to a.
TEST_F(Noticing, TheChasedActorIsTheLastLivingPriorityDecoyElseTheFirstDecoy) {
    Enemy* a = addActor(2, {10, 10});
    Enemy* b = addActor(2, {11, 10});
    Enemy* c = addActor(2, {12, 10});
    EXPECT_EQ(combatrules::chooseChaseTarget(actors), nullptr) << "no decoy: the player";
    a->decoyState = 1;
    b->decoyState = 1;
    EXPECT_EQ(combatrules::chooseChaseTarget(actors), a);
    b->decoyState = 2;
    c->decoyState = 2;
    EXPECT_EQ(combatrules::chooseChaseTarget(actors), c);
    c->hitPoints = 0;
    EXPECT_EQ(combatrules::chooseChaseTarget(actors), b) << "a fallen decoy is chased no more";
    b->offFloor = true;
    EXPECT_EQ(combatrules::chooseChaseTarget(actors), a);
}

}  // namespace

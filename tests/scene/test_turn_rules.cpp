// The plain rules of the turn: game speed, weapon wear and its draw, the
// threat scan that keeps steps slow, minimap markers, the life gauge and the
// frames every turn delay lasts at each speed, and how the turn trace counts
// a turn cut short.

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/Enemy.h"
#include "engine/Actions.h"
#include "engine/Ref.h"
#include "scene/TurnRules.h"
#include "scene/TurnTrace.h"

namespace {

struct SpeedCase {
    int option;
    int stepFrames;
    float baseWait;
    int baseWaitFrames;
    int attackStepFrames;  // the short step before a pending attack
};

constexpr SpeedCase kSpeeds[] = {
    {0, 18, 0.6f, 36, 7},
    {1, 15, 0.4f, 24, 4},
    {2, 13, 0.2f, 12, 2},
    {7, 13, 0.2f, 12, 2},  // out of range plays as the fastest
};

// How many frames a delay of `seconds` takes before its call fires, counted
// the way the engine runs an action: one step a frame.
int framesUntilCall(float seconds) {
    bool fired = false;
    engine::RefPtr<engine::Action> seq(engine::Sequence::create(engine::DelayTime::create(seconds),
                                                                engine::CallFunc::create([&] { fired = true; })));
    engine::RefPtr<engine::Node> node(engine::Node::create());
    seq->startWithTarget(node);
    int frames = 0;
    while (!fired && frames < 1000) {
        seq->step();
        ++frames;
    }
    return frames;
}

TEST(TurnRules, SpeedOptionGivesStepLengthAndBaseWait) {
    for (const SpeedCase& c : kSpeeds) {
        SCOPED_TRACE(c.option);
        const turnrules::GameSpeed s = turnrules::gameSpeed(c.option);
        EXPECT_EQ(s.stepFrames, c.stepFrames);
        EXPECT_FLOAT_EQ(s.baseWaitSeconds, c.baseWait);
        EXPECT_EQ(s.stepFrames - 11, c.attackStepFrames);
    }
}

TEST(TurnRules, EveryTurnDelayLastsItsFramesAtEachSpeed) {
    for (const SpeedCase& c : kSpeeds) {
        SCOPED_TRACE(c.option);
        const float base = turnrules::gameSpeed(c.option).baseWaitSeconds;
        // The fast actors' second attack at the mid-turn point.
        EXPECT_EQ(framesUntilCall(base), c.baseWaitFrames);
        // turnNext and attackEnd: at once with company, a moment when alone.
        EXPECT_EQ(framesUntilCall(turnrules::continueDelay(2)), 1);
        EXPECT_EQ(framesUntilCall(turnrules::continueDelay(1)), 12);
        // gameWait of 50 hundredths, as rest and traps ask.
        EXPECT_EQ(framesUntilCall(static_cast<float>(50) * 0.01f), 30);
        EXPECT_EQ(framesUntilCall(static_cast<float>(0) * 0.01f), 1);
    }
}

struct WearCase {
    const char* name;
    int plusValue;
    bool has1519, has1439;
    int roll;
    bool breaks;
    int draws;
};

TEST(TurnRules, WeaponWearDrawsOnlyBelowMinusNineteen) {
    const WearCase cases[] = {
        {"worn out, seven", -20, true, false, 7, true, 1},
        {"worn out, not seven", -20, true, false, 3, false, 1},
        {"not worn enough: no draw", -19, true, false, 7, false, 0},
        {"seven without the ability", -20, false, false, 7, false, 1},
        {"breaks when worn", 0, false, true, 0, true, 0},
        {"breaks when worn, draw still made", -30, false, true, 2, true, 1},
        {"plain weapon", 5, false, false, 0, false, 0},
    };
    for (const WearCase& c : cases) {
        SCOPED_TRACE(c.name);
        int draws = 0;
        const bool breaks = turnrules::weaponBreaks(c.plusValue, c.has1519, c.has1439, [&](int n) {
            EXPECT_EQ(n, 10);
            ++draws;
            return c.roll;
        });
        EXPECT_EQ(breaks, c.breaks);
        EXPECT_EQ(draws, c.draws);
    }
}

struct ThreatCase {
    const char* name;
    float dx;
    bool isFriend;
    int confused, sleep;
    bool stepFlag;
    bool threat;
};

TEST(TurnRules, ThreatScanKeepsStepsSlowOnlyForAnAwakeFoeWithinRange) {
    const ThreatCase cases[] = {
        {"awake foe at 4.58", 4.58f, false, 0, 0, false, true},
        {"awake foe at 4.69", 4.69f, false, 0, 0, false, false},
        {"exactly 4.6 is out", 4.6f, false, 0, 0, false, false},
        {"asleep", 1, false, 0, 5, false, false},
        {"step flag", 1, false, 0, 0, true, false},
        {"companion", 1, true, 0, 0, false, false},
        {"confused companion", 1, true, 3, 0, false, true},
    };
    for (const ThreatCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RefPtr<Enemy> actor(Enemy::createEnemy(7));
        actor->tilePos = TilePos(10 + c.dx, 8);
        actor->isFriend = c.isFriend;
        actor->confusedTurns = c.confused;
        actor->sleepTurns = c.sleep;
        actor->stepFlag = c.stepFlag;
        EXPECT_EQ(turnrules::threatensPlayer(*actor, TilePos(10, 8)), c.threat);
    }
}

TEST(TurnRules, MinimapMarkerIdsAndLifeGaugeTenths) {
    EXPECT_EQ(turnrules::markerTile(false, 0), 242);
    EXPECT_EQ(turnrules::markerTile(true, 0), 243);
    EXPECT_EQ(turnrules::markerTile(false, 2), 243);
    EXPECT_EQ(turnrules::markerTile(true, 3), 245);
    const int gauge[][3] = {
        {0, 100, 1}, {19, 100, 1}, {20, 100, 2}, {99, 100, 9}, {100, 100, 10}, {150, 100, 10},
        {1, 3, 3},   {2, 3, 6},    {15, 15, 10}, {7, 0, 10},  // no maximum: full, never a division by zero
    };
    for (const auto& g : gauge) EXPECT_EQ(turnrules::lifeGaugeTenths(g[0], g[1]), g[2]) << g[0] << "/" << g[1];
}

}  // namespace

TEST(TurnTraceCounts, ATurnCutShortCountsAsStartedOnlyWhenNoneIsRunning) {
    TurnTrace trace;
    trace.cutShort();  // the player acted, no rounds yet: the cut turn is counted
    trace.ended();
    EXPECT_EQ(trace.starts(), 1);
    EXPECT_EQ(trace.ends(), 1);
    trace.started();  // a turn's rounds are running
    trace.cutShort();
    trace.ended();
    EXPECT_EQ(trace.starts(), 2) << "the running turn is the one cut short";
    EXPECT_EQ(trace.ends(), 2);
}

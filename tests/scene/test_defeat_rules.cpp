// The rules of a defeat's outcome over fixed draws: sides, the hero's share,
// who may roll for a joiner and how the joiner starts.

#include <cstdint>
#include <deque>

#include <gtest/gtest.h>

#include "catalogue/Enemy.h"
#include "hud/Hud.h"
#include "scene/DefeatRules.h"

namespace {

// Checks the decisions behind a defeat as plain function calls on units made by createEnemy, with
// no floor or running scene. Sides, shares, the right to roll for a joiner and the joiner's curve
// depend only on the arguments passed in. Where chance is involved, the random source is passed in
// too, so a test can feed fixed draws and work out the exact result.
TEST(DefeatRules, Sides) {
    Enemy& hero = *Enemy::createEnemy(0);
    hero.isFriend = true;
    Enemy& pal = *Enemy::createEnemy(7);
    pal.isFriend = true;
    Enemy& m = *Enemy::createEnemy(7);
    m.isFriend = false;
    Enemy& m2 = *Enemy::createEnemy(8);
    m2.isFriend = false;
    EXPECT_EQ(defeat::sideOf(hero, m), defeat::Side::Victory);
    EXPECT_EQ(defeat::sideOf(pal, m), defeat::Side::Victory);
    EXPECT_EQ(defeat::sideOf(hero, pal), defeat::Side::FriendlyFire);
    // The killer comes first and the dead second. The same unit in both places counts as its own
    // doing, which must be told apart from one monster felling another.
    EXPECT_EQ(defeat::sideOf(m, m), defeat::Side::ByItself);
    EXPECT_EQ(defeat::sideOf(m, m2), defeat::Side::MonsterWins);
    EXPECT_EQ(defeat::sideOf(m, hero), defeat::Side::MonsterWins);
}

TEST(DefeatRules, ShareIsFourFifthsRoundedDown) {
    // Four fifths of 4 is 3.2 and gives 3; of 123 it is 98.4 and gives 98. A reward of 1 leaves
    // the hero nothing.
    const int cases[][2] = {{10, 8}, {1, 0}, {4, 3}, {5, 4}, {123, 98}};
    for (const auto& c : cases) EXPECT_EQ(defeat::shareOf(c[0]), c[1]) << c[0];
}

TEST(DefeatRules, JoinRollNeedsAPlainMeleeBlowInHumanForm) {
    Enemy& hero = *Enemy::createEnemy(0);
    EXPECT_TRUE(defeat::joinRollAllowed(true, UiMode::Attack, hero));
    EXPECT_FALSE(defeat::joinRollAllowed(false, UiMode::Attack, hero));
    EXPECT_FALSE(defeat::joinRollAllowed(true, UiMode::SpecialAttack, hero));
    EXPECT_FALSE(defeat::joinRollAllowed(true, UiMode::AttackVariant4, hero));
    // From here one condition at a time is set and then cleared again, so each refusal has a
    // single cause.
    hero.confusedTurns = 2;
    EXPECT_FALSE(defeat::joinRollAllowed(true, UiMode::Attack, hero));
    hero.confusedTurns = 0;
    hero.berserkTurns = 1;
    EXPECT_FALSE(defeat::joinRollAllowed(true, UiMode::Attack, hero));
    hero.berserkTurns = 0;
    hero.invisibleTurns = 5;
    EXPECT_FALSE(defeat::joinRollAllowed(true, UiMode::Attack, hero));
    hero.invisibleTurns = 0;
    hero.monsterKind = 12;
    EXPECT_FALSE(defeat::joinRollAllowed(true, UiMode::Attack, hero));
}

TEST(DefeatRules, JoinerCurveByRoll) {
    // The rolls sit on the edges of the bands: 109 still gives curve 6, 110 to 776 give -1, and
    // 777 alone is picked out for curve 7.
    const int cases[][2] = {{0, 0},  {19, 0}, {20, 1},  {59, 2},   {79, 3},   {89, 4},
                            {99, 5}, {109, 6}, {110, -1}, {776, -1}, {777, 7}, {999, -1}};
    for (const auto& c : cases) EXPECT_EQ(defeat::joinerCurve(c[0]), c[1]) << c[0];
}

TEST(DefeatRules, JoinerStartsInertWithNudgedStats) {
    Enemy& dead = *Enemy::createEnemy(7);
    dead.facing = 3;
    Enemy& j = *Enemy::createEnemy(7);
    j.attackPower = 18;
    j.defencePower = 5;
    j.maxHitPoints = 30;
    j.expCurve = 4;
    j.sleepTurns = 9999;
    // The first three draws nudge attack, defence and hit points in that order, 7 and 5 are the
    // extra draws for attack and hit points, and 777 picks the curve. A draw more or less would
    // shift all that follow.
    std::deque<uint32_t> draws = {3, 2, 1, 7, 5, 777};
    int taken = 0;
    defeat::shapeJoiner(j, dead, [&] {
        ++taken;
        const uint32_t v = draws.front();
        draws.pop_front();
        return v;
    });
    // 18+3 = 21 > 19 takes 7 % 2; 5+2 stays; 30+1 = 31 takes 5 % 3.
    EXPECT_EQ(j.attackPower, 22);
    EXPECT_EQ(j.defencePower, 7);
    EXPECT_EQ(j.maxHitPoints, 33);
    // Defence stays low enough to need no extra draw, so exactly the six queued values are used.
    EXPECT_EQ(taken, 6);
    EXPECT_EQ(j.expCurve, 7);
    EXPECT_EQ(j.hitPoints, 1);
    EXPECT_EQ(j.trappedTurns, defeat::kJoinerRooted);
    EXPECT_EQ(j.orderMode, defeat::kJoinerOrder);
    // Taken from the dead monster, whose facing was set to 3 above.
    EXPECT_EQ(j.facing, 3);
    EXPECT_EQ(j.expReward, 0);
    EXPECT_EQ(j.dropChance, 0);
    EXPECT_EQ(j.remainsSteps, 0);
    EXPECT_EQ(j.sleepTurns, 0);
}

}  // namespace

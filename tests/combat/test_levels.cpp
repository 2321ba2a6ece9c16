// Level steps over fixed draws: chains, caps, the way down and the monster's
// stats, which grow by a different rule up than down.

#include <cstdint>
#include <deque>

#include <gtest/gtest.h>

#include "catalogue/Enemy.h"
#include "combat/levels.h"

namespace {

// Hands out the given draws, then zeros; counts what was taken.
struct Draws {
    std::deque<uint32_t> values;
    int taken = 0;
    // The lambda keeps a pointer to this Draws, so the object must outlive the function it hands
    // out. The count goes up before the empty check, so draws past the end of the script are
    // counted too.
    levels::Draw fn() {
        return [this] {
            ++taken;
            if (values.empty()) return 0u;
            const uint32_t v = values.front();
            values.pop_front();
            return v;
        };
    }
};

// Starts at 40 of 50 hit points: the gap of 10 lets a test tell growth from healing to the
// maximum. Experience is 0, so a test that needs a level to be due sets its own.
Enemy& friendAt(int level, int kind = 0) {
    Enemy& e = *Enemy::createEnemy(kind);
    e.isFriend = true;
    e.unitLevel = level;
    e.expPoints = 0;
    e.maxHitPoints = 50;
    e.hitPoints = 40;
    return e;
}

TEST(LevelSteps, ChainRisesEveryThresholdAndShowsOnce) {
    Enemy& hero = friendAt(5);
    // Experience sits exactly on the threshold of level 8, so one call climbs from 5 to 8. The
    // three draws 0, 1 and 3 are worth 3, 4 and 6 hit points: the draw plus 3.
    hero.expPoints = Enemy::valuLevel(hero.expCurve, 8);
    Draws d{{0, 1, 3}, 0};
    ASSERT_TRUE(levels::levelDue(hero));
    const levels::Step s = levels::up(hero, true, {}, d.fn());
    EXPECT_EQ(hero.unitLevel, 8);
    EXPECT_EQ(d.taken, 3);
    EXPECT_EQ(hero.maxHitPoints, 50 + 3 + 4 + 6);
    // Current hit points gain the same 13 as the maximum, 40 to 53; a friend is not filled up to
    // 63.
    EXPECT_EQ(hero.hitPoints, 40 + 3 + 4 + 6);
    EXPECT_EQ(s.shown, levels::Shown::FriendUp);
    EXPECT_TRUE(s.sound);
    EXPECT_FALSE(levels::levelDue(hero));
}

TEST(LevelSteps, TopLevelIsNinetyNine) {
    Enemy& hero = friendAt(98);
    hero.expPoints = levels::kExpCap + 5;
    Draws d;
    ASSERT_TRUE(levels::levelDue(hero));
    // levelDue is more than a query: it trims the experience to the cap itself, before up() has
    // run.
    EXPECT_EQ(hero.expPoints, levels::kExpCap);
    levels::up(hero, true, {}, d.fn());
    EXPECT_EQ(hero.unitLevel, 99);
    EXPECT_EQ(d.taken, 1);
    EXPECT_FALSE(levels::levelDue(hero));
    EXPECT_EQ(hero.unitLevel, 99);
    // An item's raise past the top changes nothing and shows nothing.
    const int hp = hero.maxHitPoints;
    const levels::Step s = levels::up(hero, true, {}, d.fn());
    EXPECT_EQ(hero.unitLevel, 99);
    EXPECT_EQ(hero.maxHitPoints, hp);
    EXPECT_EQ(s.shown, levels::Shown::Nothing);
    EXPECT_FALSE(s.sound);
    // Levels above 98 read as 99 without a step.
    hero.unitLevel = 120;
    EXPECT_FALSE(levels::levelDue(hero));
    EXPECT_EQ(hero.unitLevel, 99);
}

TEST(LevelSteps, LifeGrowthByKindAndCap) {
    struct Case {
        bool player;
        int kind;
        int startMax;
        int expectMax;
    } cases[] = {
        {false, levels::kNoHpGrowthKind, 50, 50},  // that companion kind never grows
        {true, levels::kNoHpGrowthKind, 50, 56},   // the hero always does
        {false, 7, 50, 56},
        {true, 0, 998, 999},  // capped on the way up
    };
    for (const Case& c : cases) {
        Enemy& a = friendAt(3, c.kind);
        a.maxHitPoints = c.startMax;
        a.hitPoints = c.startMax;
        Draws d{{3}, 0};
        // Experience is still 0 here, so up() takes one step without a level being due. The draw
        // of 3 is worth 6: 50 becomes 56, while 998 would reach 1004 and stops at 999.
        levels::up(a, c.player, {}, d.fn());
        EXPECT_EQ(a.maxHitPoints, c.expectMax) << "kind " << c.kind << " player " << c.player;
        EXPECT_EQ(a.hitPoints, c.expectMax);
    }
}

TEST(LevelSteps, MonsterStatsUpAndDown) {
    const levels::Bases base{5, 3, 7};
    Enemy& m = *Enemy::createEnemy(7);
    m.isFriend = false;
    m.unitLevel = 3;
    levels::Step s = levels::down(m, base);
    EXPECT_EQ(m.unitLevel, 2);
    // On the way down the bases are multiplied by the new level: 5 * 2 = 10, 3 * 2 = 6 and 7 * 2 =
    // 14.
    EXPECT_EQ(m.attackPower, 10);
    EXPECT_EQ(m.defencePower, 6);
    EXPECT_EQ(m.expReward, 14);
    EXPECT_EQ(s.shown, levels::Shown::Down);
    Draws d;
    m.hitPoints = 1;
    s = levels::up(m, false, base, d.fn());
    EXPECT_EQ(m.unitLevel, 3);
    // On the way up the level adds to the base: 5 + 20 * 3 = 65 here, and 5 + 20 * 9 = 185 at
    // level 9 below. Defence fits 3 + 10 * 3 = 33.
    EXPECT_EQ(m.attackPower, 65);
    EXPECT_EQ(m.defencePower, 33);
    EXPECT_EQ(m.expReward, 42);
    EXPECT_EQ(m.hitPoints, m.maxHitPoints);
    EXPECT_EQ(s.shown, levels::Shown::MonsterUp);
    EXPECT_EQ(d.taken, 0);
    // At its top it stays there, healed and recomputed all the same.
    m.unitLevel = 9;
    m.hitPoints = 1;
    levels::up(m, false, base, d.fn());
    EXPECT_EQ(m.unitLevel, 9);
    EXPECT_EQ(m.hitPoints, m.maxHitPoints);
    EXPECT_EQ(m.attackPower, 185);
    // A shopkeeper grows silently.
    m.monsterKind = levels::kShopkeeperKind;
    EXPECT_EQ(levels::up(m, false, base, d.fn()).shown, levels::Shown::Nothing);
}

TEST(LevelSteps, FriendDownAndFloor) {
    Enemy& hero = friendAt(1);
    const levels::Step none = levels::down(hero, {});
    EXPECT_EQ(hero.unitLevel, 1);
    EXPECT_FALSE(none.sound);
    EXPECT_EQ(none.shown, levels::Shown::Nothing);

    Enemy& c = friendAt(6, 7);
    // Hit points this low show the floor: the loss stops at 1 for both the maximum and the current
    // value.
    c.maxHitPoints = 3;
    c.hitPoints = 2;
    c.expPoints = 1;
    levels::down(c, {});
    EXPECT_EQ(c.unitLevel, 5);
    // Experience goes from 1 up to one point short of level 6, so it is set, not subtracted from.
    // That keeps the lost level from being due again at once.
    EXPECT_EQ(c.expPoints, Enemy::valuLevel(c.expCurve, 6) - 1);
    EXPECT_EQ(c.maxHitPoints, 1);
    EXPECT_EQ(c.hitPoints, 1);
    EXPECT_FALSE(levels::levelDue(c));
}

}  // namespace

/*
 * Pins down the two monster tables, read through Enemy::retValue for a kind and an attribute and
 * Enemy::valuLevel for a growth curve and a level. Checksums reveal any changed value, and the
 * remaining tests say which value or rule it was. Both lookups must answer 0 outside their ranges
 * instead of reading past the table. An intended change to either table means a new checksum as
 * well as new expectations for the rows it touches.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "catalogue/Enemy.h"
#include "support/TableChecksum.h"

namespace {

using Fnv1a = testing_support::TableChecksum;

TEST(MonsterTable, WholeKindTableMatchesItsChecksum) {
    Fnv1a sum;
    // 47 kinds with 27 attributes each give 1269 values.
    for (int kind = 0; kind < 47; ++kind)
        for (int attr = 0; attr < 27; ++attr) sum.add(Enemy::retValue(kind, attr));
    EXPECT_EQ(sum.value(), 0x45af37b0c38c8e87ull);
}

TEST(MonsterTable, WholeGrowthTableMatchesItsChecksum) {
    Fnv1a sum;
    // Levels count from 1 to 99, not from 0, so 16 curves give 1584 values.
    for (int curve = 0; curve < 16; ++curve)
        for (int level = 1; level <= 99; ++level) sum.add(Enemy::valuLevel(curve, level));
    EXPECT_EQ(sum.value(), 0xf21ebbe1e7de7a01ull);
}

// One shape serves both lookups: a and b are kind and attribute in one test, curve and level in
// the other.
struct LookupCase {
    const char* name;
    int a;
    int b;
    int expected;
};

TEST(MonsterTable, NamedKindValuesAndOutOfRangeZeros) {
    // Kind 47 and attribute 27 are the first values past the end, and -1 is the first below the
    // start, so a limit that is off by one shows up here.
    const LookupCase cases[] = {
        {"player hit points", 0, UnitAttribute::MaxHitPoints, 15},
        {"player hit rate", 0, UnitAttribute::HitRate, 91},
        {"boss reward", 46, UnitAttribute::ExpReward, 9999},
        {"shopkeeper never stays behind", 1, UnitAttribute::RemainsSteps, -1},
        {"kind past the table", 47, UnitAttribute::MaxHitPoints, 0},
        {"attribute past the table", 5, 27, 0},
        {"negative kind", -1, 0, 0},
        {"negative attribute", 0, -1, 0},
        {"far out kind", 100000, 1, 0},
    };
    for (const LookupCase& c : cases) EXPECT_EQ(Enemy::retValue(c.a, c.b), c.expected) << c.name;
}

TEST(MonsterTable, NamedCurveValuesAndOutOfRangeZeros) {
    // Level 0 and level 100 frame the valid levels. The rows around steps, such as levels 5 and 6
    // of curve 13 or 98 and 99 of curve 12, catch a run of levels that starts one too early or too
    // late.
    const LookupCase cases[] = {
        {"level 2 of the player's curve", 0, 2, 10},
        {"level 99 of the player's curve", 0, 99, 3590000},
        {"curve 12 jumps to 10 at level 99", 12, 99, 10},
        {"curve 12 at level 98", 12, 98, 9},
        {"curve 13 dips at level 6", 13, 6, 4},
        {"curve 13 at level 5", 13, 5, 5},
        {"curves 8 end at 145", 8, 99, 145},
        {"curves 8 reach 141 at 98", 8, 98, 141},
        {"curves 9 reach 141 at 98", 9, 98, 141},
        {"first level of a stepped run", 1, 1, 0},
        {"last level of a stepped run", 1, 3, 6},
        {"level 0", 8, 0, 0},
        {"level 100", 1, 100, 0},
        {"curve past the table", 16, 5, 0},
        {"negative curve", -1, 5, 0},
    };
    for (const LookupCase& c : cases) EXPECT_EQ(Enemy::valuLevel(c.a, c.b), c.expected) << c.name;
}

TEST(MonsterTable, CurveShapesTheRulesRelyOn) {
    // Curves 0 and 5 share their first 29 levels and must have parted by level 31, so one cannot
    // stand in for the other.
    for (int level = 1; level <= 29; ++level)
        EXPECT_EQ(Enemy::valuLevel(0, level), Enemy::valuLevel(5, level)) << "level " << level;
    EXPECT_NE(Enemy::valuLevel(0, 31), Enemy::valuLevel(5, 31));
    for (int level = 2; level <= 15; ++level) EXPECT_EQ(Enemy::valuLevel(4, level), 100);
    // Only curves 0 to 7 are held to these rules. Others may fall, as curve 13 does from 5 to 4 at
    // level 6.
    for (int curve = 0; curve <= 7; ++curve) {
        EXPECT_EQ(Enemy::valuLevel(curve, 1), 0) << "no experience is needed for level 1";
        for (int level = 2; level <= 99; ++level)
            EXPECT_GE(Enemy::valuLevel(curve, level), Enemy::valuLevel(curve, level - 1))
                << "curve " << curve << " level " << level;
    }
}

TEST(MonsterTable, EveryKindCanBeDrawnAndHit) {
    for (int kind = 0; kind < 47; ++kind) {
        // Creation copies this value into the current hit points, so a 0 here would produce an
        // actor that starts with none.
        EXPECT_GT(Enemy::retValue(kind, UnitAttribute::MaxHitPoints), 0) << kind;
        int frames = Enemy::retValue(kind, UnitAttribute::AnimFrameCount);
        EXPECT_TRUE(frames >= 1 && frames <= 3) << kind;
    }
}

// Each special role is checked for all 47 kinds, so a value that slipped into a neighbouring row
// fails twice: once where it is missing and once where it turned up.
TEST(MonsterTable, RoleColumnsBelongToTheirKinds) {
    for (int kind = 0; kind < 47; ++kind) {
        SCOPED_TRACE(kind);
        int hitRate = kind == 0 ? 91 : kind == 46 ? 100 : 88;
        EXPECT_EQ(Enemy::retValue(kind, UnitAttribute::HitRate), hitRate);
        EXPECT_EQ(Enemy::retValue(kind, UnitAttribute::IsFixture) != 0, kind == 28);
        EXPECT_EQ(Enemy::retValue(kind, UnitAttribute::PassWalls) != 0, kind == 35 || kind == 44);
        EXPECT_EQ(Enemy::retValue(kind, UnitAttribute::IsFriend) != 0, kind == 0);
        // Kinds 0 and 1 use curve 0, the player's own; all the others use curve 1.
        EXPECT_EQ(Enemy::retValue(kind, UnitAttribute::ExpCurve), kind <= 1 ? 0 : 1);
        int resist = (kind == 1 || kind == 8 || kind == 29 || kind == 46) ? 1
                     : (kind == 39 || kind == 42)                         ? 5
                                                                          : 0;
        EXPECT_EQ(Enemy::retValue(kind, UnitAttribute::ResistRank), resist);
        int ban = kind == 4 ? 1
                  : (kind == 20 || kind == 22 || kind == 24 || kind == 37 || kind == 39) ? 2
                                                                                        : 0;
        EXPECT_EQ(Enemy::retValue(kind, UnitAttribute::AttackBan), ban);
        int speed = Enemy::retValue(kind, UnitAttribute::SpeedState);
        // The value 1 must not occur in this column, and the next check ties the slow state to
        // kind 45 alone.
        EXPECT_TRUE(speed == 0 || speed == 2 || speed == 3);
        EXPECT_EQ(speed == SpeedState::Slow, kind == 45);
        // No kind starts out confused or berserk; those counters begin at 0.
        EXPECT_EQ(Enemy::retValue(kind, UnitAttribute::ConfusedTurns), 0);
        EXPECT_EQ(Enemy::retValue(kind, UnitAttribute::BerserkTurns), 0);
    }
    EXPECT_EQ(Enemy::retValue(MonsterKind::Shopkeeper, UnitAttribute::AiMode), AiMode::Shopkeeper);
    EXPECT_EQ(Enemy::retValue(MonsterKind::Fixture, UnitAttribute::AiMode), AiMode::Fixture);
}

}  // namespace

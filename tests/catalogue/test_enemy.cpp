/*
 * Checks the actors that Enemy::createEnemy builds: whether table values reach the right fields,
 * how speed and walk frames turn into action counts and an animation bias, how many random rolls
 * creation takes, which picture name results and who owns the new actor. The fixture seeds the
 * generator and points the file search at the test assets before each test, then empties the
 * autorelease pool afterwards. The tests can therefore work with raw pointers, because the pool
 * holds a created actor until it is cleared.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "catalogue/Enemy.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "platform/Random.h"
#include "support/Harness.h"

namespace {

class EnemyTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogQuiet(true);
        // A fixed seed makes the drawn facings repeat from run to run; a test that compares exact
        // rolls seeds again itself.
        platform::seedRandom(20240501);
        // Names are read from the pack.
        engine::FileUtils::getInstance().setSearchPaths({testing_support::assetDir()});
    }
    void TearDown() override { engine::AutoreleasePool::getInstance().clear(); }
};

// Which actor field each kind-table column fills.
struct Column {
    int attr;
    // Flag fields are cast to int in their accessors so that one function type serves every
    // column.
    std::function<int(const Enemy&)> field;
};

const Column kColumns[] = {
    {UnitAttribute::ResistRank, [](const Enemy& e) { return e.resistRank; }},
    {UnitAttribute::MaxHitPoints, [](const Enemy& e) { return e.maxHitPoints; }},
    {UnitAttribute::AttackPower, [](const Enemy& e) { return e.attackPower; }},
    {UnitAttribute::HitRate, [](const Enemy& e) { return e.hitRate; }},
    {UnitAttribute::DefencePower, [](const Enemy& e) { return e.defencePower; }},
    {UnitAttribute::CritChance, [](const Enemy& e) { return e.critChance; }},
    {UnitAttribute::SpecialKind, [](const Enemy& e) { return e.specialKind; }},
    {UnitAttribute::HeldItem, [](const Enemy& e) { return e.heldItem; }},
    {UnitAttribute::AnimFrameCount, [](const Enemy& e) { return e.animFrameCount; }},
    {UnitAttribute::CanSwim, [](const Enemy& e) { return int(e.canSwim); }},
    {UnitAttribute::CanFly, [](const Enemy& e) { return int(e.canFly); }},
    {UnitAttribute::ExpReward, [](const Enemy& e) { return e.expReward; }},
    {UnitAttribute::IsFixture, [](const Enemy& e) { return int(e.isFixture); }},
    {UnitAttribute::AiMode, [](const Enemy& e) { return e.aiMode; }},
    {UnitAttribute::SpeedState, [](const Enemy& e) { return e.speedState; }},
    {UnitAttribute::ConfusedTurns, [](const Enemy& e) { return e.confusedTurns; }},
    {UnitAttribute::BerserkTurns, [](const Enemy& e) { return e.berserkTurns; }},
    {UnitAttribute::IsFriend, [](const Enemy& e) { return int(e.isFriend); }},
    {UnitAttribute::AttackBan, [](const Enemy& e) { return e.attackBan; }},
    {UnitAttribute::DropChance, [](const Enemy& e) { return e.dropChance; }},
    {UnitAttribute::RareDropItem, [](const Enemy& e) { return e.rareDropItem; }},
    {UnitAttribute::ExpCurve, [](const Enemy& e) { return e.expCurve; }},
    {UnitAttribute::Element1, [](const Enemy& e) { return e.element1; }},
    {UnitAttribute::Element2, [](const Enemy& e) { return e.element2; }},
    {UnitAttribute::RemainsSteps, [](const Enemy& e) { return e.remainsSteps; }},
    {UnitAttribute::PassWalls, [](const Enemy& e) { return e.passWalls; }},
    {UnitAttribute::DeathStyle, [](const Enemy& e) { return e.deathStyle; }},
};

TEST_F(EnemyTest, EveryKindFillsEachFieldFromItsOwnColumn) {
    // The loop below checks only what the list holds, so a row dropped from it would go unnoticed
    // without this count.
    ASSERT_EQ(std::size(kColumns), 27u);
    for (int kind = 0; kind < 47; ++kind) {
        const Enemy& e = *Enemy::createEnemy(kind);
        SCOPED_TRACE(kind);
        for (const Column& c : kColumns) {
            int value = Enemy::retValue(kind, c.attr);
            // These four attributes land in yes/no fields, so a nonzero table value of whatever
            // size must read back as 1. The other columns must arrive unchanged.
            bool flag = c.attr == UnitAttribute::CanSwim || c.attr == UnitAttribute::CanFly ||
                        c.attr == UnitAttribute::IsFixture || c.attr == UnitAttribute::IsFriend;
            EXPECT_EQ(c.field(e), flag ? int(value != 0) : value) << "attribute " << c.attr;
        }
        EXPECT_EQ(e.monsterKind, kind);
        EXPECT_EQ(e.hitPoints, e.maxHitPoints);
        EXPECT_EQ(e.unitName, testing_support::packText("name_" + std::to_string(kind)));
        // Fields the kind table does not set keep the defaults of a new actor.
        EXPECT_EQ(e.unitLevel, 1);
        EXPECT_EQ(e.satiety, 1009);
        EXPECT_EQ(e.maxSatiety, 1009);
        EXPECT_EQ(e.sightRange, 5);
        EXPECT_EQ(e.roomIndex, -1);
        EXPECT_EQ(e.blockedCount, -1);
        EXPECT_EQ(e.attackCurve, GrowthCurve::FirstAttack);
        EXPECT_EQ(e.defenceCurve, GrowthCurve::FirstDefence);
        EXPECT_EQ(e.animFrame, 1);
        EXPECT_EQ(e.sleepTurns, 0);
        EXPECT_EQ(e.friendTag, 0);
        EXPECT_EQ(e.orderMode, OrderMode::Follow);
        EXPECT_EQ(e.tilePos, TilePos());
    }
}

TEST_F(EnemyTest, PlayerFormStartsAsALevelOneHero) {
    Enemy* p = Enemy::createEnemy(MonsterKind::Player);
    EXPECT_EQ(p->hitPoints, 15);
    EXPECT_EQ(p->maxHitPoints, 15);
    EXPECT_EQ(p->attackPower, 8);
    EXPECT_EQ(p->hitRate, 91);
    EXPECT_EQ(p->defencePower, 8);
    EXPECT_EQ(p->critChance, 2);
    EXPECT_EQ(p->animFrameCount, 3);
    EXPECT_TRUE(p->isFriend);
    EXPECT_EQ(p->expCurve, GrowthCurve::PlayerExp);
}

struct SpeedCase {
    const char* name;
    int kind;
    int actionsLeft;
    int actionsPerTurn;
    int speedTurns;
    int animDelayBias;
};

// The rows cross speed with walk-frame count. A fast kind gets 2 actions and 9999 speed turns, and
// two walk frames give a bias of -2 at either speed. The slow kind starts with the same single
// action and 0 speed turns as a normal one, so at creation only its bias of -4 sets it apart here.
TEST_F(EnemyTest, SpeedAndWalkFramesSetActionsAndAnimationBias) {
    const SpeedCase cases[] = {
        {"fast kind with two walk frames", 4, 2, 2, 9999, -2},
        {"fast kind with three walk frames", 37, 2, 2, 9999, 0},
        {"normal kind with two walk frames", 2, 1, 1, 0, -2},
        {"normal kind with three walk frames", 5, 1, 1, 0, 0},
        {"the slow kind with three walk frames", 45, 1, 1, 0, -4},
        {"the still fixture", 28, 1, 1, 0, 0},
    };
    for (const SpeedCase& c : cases) {
        Enemy* e = Enemy::createEnemy(c.kind);
        EXPECT_EQ(e->actionsLeft, c.actionsLeft) << c.name;
        EXPECT_EQ(e->actionsPerTurn, c.actionsPerTurn) << c.name;
        EXPECT_EQ(e->speedTurns, c.speedTurns) << c.name;
        EXPECT_EQ(e->animDelayBias, c.animDelayBias) << c.name;
    }
}

TEST_F(EnemyTest, FacingIsDrawnFromOneToEightButTheFirstFrameRests) {
    std::set<int> facings;
    // With eight equally likely facings, 400 creations make a missing value practically
    // impossible, so the set comparison below proves both ends of the range. The picture must
    // still be facing 6, frame 1 each time, whatever facing was drawn.
    for (int i = 0; i < 400; ++i) {
        Enemy* e = Enemy::createEnemy(12);
        facings.insert(e->facing);
        EXPECT_EQ(e->getSpriteFrameName(), "obj_012_6_1.png");
    }
    EXPECT_EQ(facings, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(EnemyTest, CreationDrawsExactlyOneRoll) {
    platform::seedRandom(7);
    uint32_t first = platform::random32();
    uint32_t second = platform::random32();
    // Seeding with 7 again replays the same sequence, so creation must use up the first roll and
    // leave the second for the next caller. A first roll of 13, for example, would give facing 13
    // % 8 + 1 = 6.
    platform::seedRandom(7);
    Enemy* e = Enemy::createEnemy(3);
    EXPECT_EQ(e->facing, static_cast<int>(first % 8) + 1);
    EXPECT_EQ(platform::random32(), second);
}

TEST_F(EnemyTest, FrameNamesFollowFacingWalkFrameFixtureAndDecoy) {
    EXPECT_EQ(Enemy::frameName(5, 2, 3), "obj_005_2_3.png");
    EXPECT_EQ(Enemy::frameName(46, 8, 1), "obj_046_8_1.png");

    Enemy* e = Enemy::createEnemy(17);
    e->facing = 4;
    e->animFrame = 2;
    EXPECT_EQ(e->currentFrameName(), "obj_017_4_2.png");
    e->showCurrentFrame();
    EXPECT_EQ(e->getSpriteFrameName(), "obj_017_4_2.png");
    // A decoy swaps only the kind part of the name for 000; facing 4 and frame 2 stay as they
    // were.
    e->decoyState = 1;
    EXPECT_EQ(e->currentFrameName(), "obj_000_4_2.png");

    Enemy* fixture = Enemy::createEnemy(MonsterKind::Fixture);
    // Facing and frame are set to values that must not show: the fixture kind keeps facing 6,
    // frame 1 in its name.
    fixture->facing = 2;
    fixture->animFrame = 3;
    EXPECT_EQ(fixture->currentFrameName(), "obj_028_6_1.png");
}

TEST_F(EnemyTest, CreatedActorIsHeldOnlyByTheFramePool) {
    auto& pool = engine::AutoreleasePool::getInstance();
    // Starting from an empty pool means that the clear further down releases nothing but this
    // test's actor.
    pool.clear();
    Enemy* e = Enemy::createEnemy(9);
    EXPECT_TRUE(pool.contains(e));
    EXPECT_EQ(e->getReferenceCount(), 1u);
    engine::RefVector<Enemy> floorMonsters;
    // The list adds a second reference, and clearing the pool drops the first, so the count is
    // back at 1 with the list as sole holder. Without this line the clear would destroy the actor,
    // and reading its count afterwards would touch freed memory.
    floorMonsters.pushBack(e);
    pool.clear();
    EXPECT_EQ(e->getReferenceCount(), 1u) << "the list keeps the actor past the frame";
}

}  // namespace

// Overlays on actors: one per tag, the mouth marks sharing a tag, labels
// without a tag, timings of the self-removing ones and the life gauge.

#include <cstdint>

#include "engine/Label.h"
#include "support/SceneStage.h"
#include "map/StatusMarkTable.h"
#include "map/StatusMarks.h"

namespace {

// Shows marks on one monster through enemyStatusEffect, then reads the result back from the
// monster's child nodes: how many there are, under which tag, and with what text, frame, place and
// depth. Time passes only through frames(n), at 60 frames a second, so a self-removing mark is
// checked just before and just after its end. The table and gauge tests at the end need no actor
// and check the data and arithmetic directly.
class StatusMarks : public testing_support::MapFloorStage {
protected:
    // The base count is taken after the monster is placed, so children it already carries are not
    // mistaken for marks.
    void SetUp() override {
        MapFloorStage::SetUp();
        unit = addMonster(7, {10, 9}, 0);
        base = unit->getChildrenCount();
    }
    // Counts all matching children, because a lookup by tag returns a single node and would hide a
    // duplicate.
    size_t withTag(int tag) const {
        size_t n = 0;
        for (const engine::Node* c : unit->getChildren()) n += c->getTag() == tag ? 1 : 0;
        return n;
    }
    // The subtraction is unsigned: with fewer children than at the start it wraps to a huge number
    // and the comparison fails.
    size_t added() const { return unit->getChildrenCount() - base; }

    Enemy* unit = nullptr;
    size_t base = 0;
};

TEST_F(StatusMarks, ShowingAMarkTwiceLeavesOneOverlayPerTag) {
    for (const statusmarks::MarkRow& row : statusmarks::kMarkRows) {
        // Rows without a tag, or filed under another mark's tag as 16 is under 15, would not give
        // a count of one under their own number.
        if (row.tag == statusmarks::kNoTag || row.mark != row.tag) continue;
        map->enemyStatusEffect(unit, row.mark);
        map->enemyStatusEffect(unit, row.mark);
        EXPECT_EQ(withTag(row.mark), 1u) << row.mark;
    }
}

TEST_F(StatusMarks, SleepOverlaySitsOnTheActorAndAnimatesForever) {
    map->enemyStatusEffect(unit, 17);
    auto* sleep = unit->getChildByTag<engine::Sprite>(17);
    ASSERT_NE(sleep, nullptr);
    EXPECT_EQ(sleep->getLocalZOrder(), 10);
    EXPECT_EQ(sleep->getPosition(),
              engine::Vec2(unit->getContentSize().width / 2, unit->getContentSize().height / 2));
    frames(600);
    // After 10 seconds the very same node is still there, not a fresh one. Its current frame
    // depends on the moment, so only the name's prefix is compared.
    EXPECT_EQ(unit->getChildByTag(17), sleep);
    EXPECT_EQ(sleep->getSpriteFrameName().rfind("effect_sleep_", 0), 0u);
}

TEST_F(StatusMarks, MouthMarksShareTagFifteen) {
    map->enemyStatusEffect(unit, 15);
    map->enemyStatusEffect(unit, 16);
    EXPECT_EQ(withTag(15), 2u);
    EXPECT_EQ(withTag(16), 0u);
    map->enemyStatusEffect(unit, 15);
    EXPECT_EQ(withTag(15), 2u);  // one replaced, the other stays
}

TEST_F(StatusMarks, LevelLabelsHaveNoTagSoTwoShowAndEachGoesAfterItsAction) {
    unit->unitLevel = 12;
    map->enemyStatusEffect(unit, 27);
    map->enemyStatusEffect(unit, 27);
    EXPECT_EQ(added(), 2u);
    // With no tag to look it up by, the label just added is taken as the last child.
    auto* label = dynamic_cast<engine::Label*>(unit->getChildren().back());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Lv12");
    EXPECT_EQ(label->getAnchorPoint(), engine::Vec2(0.5f, 0));
    EXPECT_FLOAT_EQ(label->getScale(), 0.4f);
    EXPECT_EQ(label->getPosition(), engine::Vec2(unit->getContentSize().width / 2, 30));
    // The jump of 1 s and the fade of 0.1 s: gone after 66 frames, not before 60.
    frames(60);
    EXPECT_EQ(added(), 2u);
    frames(8);
    EXPECT_EQ(added(), 0u);

    // The level is still 12 here, so the text "Lv-1" is not built from it.
    map->enemyStatusEffect(unit, 34);
    auto* down = dynamic_cast<engine::Label*>(unit->getChildren().back());
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->getString(), "Lv-1");
    EXPECT_EQ(down->getPosition(), engine::Vec2(unit->getContentSize().width / 2, 20));
}

TEST_F(StatusMarks, FlashesRunTheirCountThenGo) {
    map->enemyStatusEffect(unit, 25);  // 2 frames of 0.02 s, three times: 0.12 s
    auto* flash = unit->getChildByTag<engine::Sprite>(25);
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->getColor(), engine::Color3B(255, 255, 0));
    EXPECT_EQ(flash->getLocalZOrder(), 15);
    // 12 frames are 0.2 s, comfortably past the 0.12 s the flash lasts.
    frames(12);
    EXPECT_EQ(unit->getChildByTag(25), nullptr);

    map->enemyStatusEffect(unit, 35);
    auto* aura = unit->getChildByTag<engine::Sprite>(35);
    ASSERT_NE(aura, nullptr);
    EXPECT_EQ(aura->getOpacity(), 150);
    EXPECT_EQ(aura->getColor(), engine::Color3B(255, 55, 0));
}

TEST_F(StatusMarks, NamePlateShowsTheLevelAndTheForbiddenSpecial) {
    unit->unitLevel = 7;
    map->enemyStatusEffect(unit, 22);
    auto* plate = unit->getChildByTag<engine::Label>(22);
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->getString(), "Lv7");
    EXPECT_EQ(plate->getAnchorPoint(), engine::Vec2(1, 0));
    EXPECT_EQ(plate->getPosition(), engine::Vec2(unit->getContentSize().width - 3, 0));
    // Showing the mark again replaces the plate with one that reflects the seal, so the count
    // under tag 22 stays at one.
    unit->specialSeal = SpecialSeal::Forbidden;
    map->enemyStatusEffect(unit, 22);
    EXPECT_EQ(unit->getChildByTag<engine::Label>(22)->getString(), "xLv7");
    EXPECT_EQ(withTag(22), 1u);
    frames(300);
    EXPECT_EQ(withTag(22), 1u);
}

TEST_F(StatusMarks, GasCloudAndCoinRemoveThemselves) {
    map->enemyStatusEffect(unit, 31);
    map->enemyStatusEffect(unit, 40);
    EXPECT_EQ(added(), 2u);
    // 20 frames are 0.33 s, short of the coin's 0.4 s; the next 6 make 0.43 s. The cloud is
    // checked likewise at 40 frames (0.67 s) and 45 (0.75 s).
    frames(20);
    EXPECT_NE(unit->getChildByTag(40), nullptr);
    frames(6);
    EXPECT_EQ(unit->getChildByTag(40), nullptr);  // after its 0.4 s rise
    frames(14);
    EXPECT_NE(unit->getChildByTag(31), nullptr);
    frames(5);
    EXPECT_EQ(unit->getChildByTag(31), nullptr);  // after its 0.7 s swell
}

TEST_F(StatusMarks, MarksWithoutARowOnlyClearTheirTag) {
    // 23 and 41 are gaps inside the table, 0 and 99 lie outside its range. A placeholder is put
    // under each tag first, so that the clearing can be seen.
    for (int mark : {23, 41, 0, 99}) {
        unit->addChild(engine::Sprite::createWithSpriteFrameName("empty.png"), 0, mark);
        map->enemyStatusEffect(unit, mark);
        EXPECT_EQ(withTag(mark), 0u) << mark;
    }
    EXPECT_EQ(added(), 0u);
    map->enemyStatusEffect(nullptr, 17);  // no actor: nothing happens
}

struct GaugeCase {
    int hp;
    int maxHp;
    int step;
};
// The step is the tenth of life reached, rounded down and kept within 1 to 10: 3/20 is 15% and
// gives 1, 4/20 is 20% and gives 2, 19/20 still gives 9. Life above the maximum stays at 10, and a
// zero or negative maximum gives 1 whatever the life.
constexpr GaugeCase kGauges[] = {
    {0, 20, 1},  {1, 20, 1},   {2, 20, 1},  {3, 20, 1},  {4, 20, 2},   {19, 20, 9},
    {20, 20, 10}, {95, 100, 9}, {99, 100, 9}, {50, 100, 5}, {30, 20, 10}, {5, 0, 1},
    {0, 0, 1},   {7, -4, 1},
};

TEST(LifeGauge, StepBySharePercentAndNoDivisionByAnEmptyMaximum) {
    for (const GaugeCase& c : kGauges) {
        EXPECT_EQ(statusmarks::lifeGaugeStep(c.hp, c.maxHp), c.step) << c.hp << "/" << c.maxHp;
    }
    EXPECT_EQ(statusmarks::lifeGaugeFrame(95, 100), "effect_life_1_9.png");
}

TEST_F(StatusMarks, LifeGaugeShowsItsFrameUnderTheOtherMarks) {
    unit->maxHitPoints = 40;
    unit->hitPoints = 40;
    map->enemyStatusEffect(unit, 32);
    auto* gauge = unit->getChildByTag<engine::Sprite>(32);
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->getSpriteFrameName(), "effect_life_1_10.png");
    // Depth 9 puts the gauge beneath the sleep overlay at 10 and the flash at 15.
    EXPECT_EQ(gauge->getLocalZOrder(), 9);
    unit->hitPoints = 0;
    unit->maxHitPoints = 0;
    map->enemyStatusEffect(unit, 32);
    // Looked up afresh, since the earlier pointer may not outlive the second showing.
    EXPECT_EQ(unit->getChildByTag<engine::Sprite>(32)->getSpriteFrameName(), "effect_life_1_1.png");
    EXPECT_EQ(withTag(32), 1u);
}

// Marks must rise strictly, which also rules out duplicates. The gaps at 23 and 41 leave 9 + 17 +
// 5 = 31 rows, so adding or removing a mark means changing that count too.
TEST(StatusMarkTable, RowsInOrderWithTheirTagsAndTimings) {
    int previous = 0;
    for (const statusmarks::MarkRow& row : statusmarks::kMarkRows) {
        EXPECT_GT(row.mark, previous);
        previous = row.mark;
        // Only the first frameCount entries have to be filled.
        for (int i = 0; i < row.frameCount; ++i) EXPECT_NE(row.frames[i], nullptr) << row.mark;
    }
    // 14..22, 24..40 and 42..46.
    EXPECT_EQ(sizeof(statusmarks::kMarkRows) / sizeof(statusmarks::kMarkRows[0]), 31u);
    EXPECT_EQ(statusmarks::markRow(16)->tag, 15);
    EXPECT_EQ(statusmarks::markRow(27)->tag, statusmarks::kNoTag);
    EXPECT_EQ(statusmarks::markRow(34)->tag, statusmarks::kNoTag);
    // A gap yields null rather than a neighbouring row, so a caller has to test the result before
    // using it.
    EXPECT_EQ(statusmarks::markRow(23), nullptr);
    EXPECT_EQ(statusmarks::markRow(41), nullptr);
    EXPECT_FLOAT_EQ(statusmarks::markRow(28)->delay, 0.1f);
    EXPECT_EQ(statusmarks::markRow(29)->repeats, 2);
    EXPECT_FLOAT_EQ(statusmarks::markRow(39)->delay, 0.05f);
    EXPECT_EQ(statusmarks::markRow(39)->opacity, 200);
    EXPECT_EQ(statusmarks::markRow(46)->opacity, 255);
    EXPECT_EQ(statusmarks::markRow(46)->repeats, 2);
    // Wrapped in std::string so that the text is compared, not the pointers.
    EXPECT_EQ(std::string(statusmarks::markRow(33)->frames[0]), "effect_magic_6.png");
    EXPECT_EQ(std::string(statusmarks::markRow(18)->frames[5]), "effect_panic_2.png");
    EXPECT_EQ(statusmarks::markRow(32)->z, 9);
}

}  // namespace

// The numbers of scrolls without a scene: plating caps by story stage, the
// strongest area scroll's backfire, the summons' limits and the area-scroll
// table.

#include <gtest/gtest.h>

#include <cstdint>

#include "items/scroll_rules.h"
#include "support/TableChecksum.h"

namespace {

// Pure functions of scrollrules are checked against small tables: the inputs, dice rolls included,
// go in as plain numbers and the results come back as values, so nothing has to be set up and the
// tests can run in any order. In the case tables the name comes first, then the inputs, then the
// expected results, and SCOPED_TRACE puts the name into a failure. The area-scroll table is held
// as a whole by a checksum, with a few lookups and square checks beside it.
struct PlateCase {
    const char* name;
    int plusValue, step, bonus, stage;
    int after, cap, raisedBy;
};

// The rise is step plus bonus: 2 with step 1 and bonus 2 gives 5, raised by 3. raisedBy stays the
// full rise even when the cap cuts it, as with 8 + 3 brought down to 10. A cap of 0 means no stage
// cap was met, also where 99 stopped the value.
TEST(ScrollRules, PlatingStopsAtTheCapOfEachStoryStageAndAtNinetyNine) {
    const PlateCase cases[] = {
        {"+8 by 3 at stage 3 meets 10", 8, 3, 0, 3, 10, 10, 3},
        {"+6 by 3 at stage 3 stays below", 6, 3, 0, 3, 9, 0, 3},
        {"+2 by 1 with the bonus at stage 7", 2, 1, 2, 7, 5, 0, 3},
        {"+19 by 1 at stage 5 meets 20", 19, 1, 0, 5, 20, 20, 1},
        {"+17 by 1 at stage 5 stays below", 17, 1, 0, 5, 18, 0, 1},
        {"+28 by 3 at stage 6 meets 30", 28, 3, 0, 6, 30, 30, 3},
        {"+97 by 3 from stage 7 on stops at 99", 97, 3, 0, 9, 99, 0, 3},
        // Decided: a cap met sets the value to the cap, so an item already
        // above it is lowered.
        {"+15 by 1 at stage 3 comes down to 10", 15, 1, 0, 3, 10, 10, 1},
        {"-3 by 3 at stage 0 rises", -3, 3, 0, 0, 0, 0, 3},
    };
    for (const PlateCase& c : cases) {
        SCOPED_TRACE(c.name);
        const scrollrules::Plating p = scrollrules::plate(c.plusValue, c.step, c.bonus, c.stage);
        EXPECT_EQ(p.plusValue, c.after);
        EXPECT_EQ(p.cap, c.cap);
        EXPECT_EQ(p.raisedBy, c.raisedBy);
    }
    EXPECT_FALSE(scrollrules::platingCap(7).has_value());
}

TEST(ScrollRules, TheRareRollsComeUpOnTheirOneValue) {
    for (int roll = 0; roll < 10; ++roll) EXPECT_EQ(scrollrules::rareBonus(roll), roll == 2 ? 2 : 0) << roll;
    EXPECT_TRUE(scrollrules::identifiesAll(7));
    // 32007 leaves 7 when divided by 32, so a plain comparison with 7 inside identifiesAll would
    // fail here.
    EXPECT_TRUE(scrollrules::identifiesAll(7 + 32 * 1000));
    EXPECT_FALSE(scrollrules::identifiesAll(39 - 1));
}

struct BackfireCase {
    const char* name;
    int level, rank, roll;
    bool backfires;
};

TEST(ScrollRules, TheStrongestAreaScrollBackfiresOnAWeakReader) {
    // Without resistance, a level below 10 loses even to roll 0; from 10 on the roll must be
    // higher than the level to backfire.
    const BackfireCase cases[] = {
        {"level 9 without resistance, whatever the roll", 9, 0, 0, true},
        {"level 10 below the roll", 10, 0, 11, true},
        {"level 10 at the roll", 10, 0, 10, false},
        {"resistance 1 at level 1, the highest roll", 1, 1, 30, false},
        {"level 30 at the highest roll", 30, 0, 30, false},
    };
    for (const BackfireCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scrollrules::backfires(c.level, c.rank, c.roll), c.backfires);
    }
}

TEST(ScrollRules, SummonsStopAtFiftyActorsAndAFixtureNeedsRoomForOne) {
    EXPECT_TRUE(scrollrules::roomForSummon(49));
    EXPECT_FALSE(scrollrules::roomForSummon(50));
    EXPECT_TRUE(scrollrules::roomForFixture(49));
    EXPECT_FALSE(scrollrules::roomForFixture(50));
    EXPECT_EQ(scrollrules::summonCount(1324, 7), 4);
    EXPECT_EQ(scrollrules::summonCount(1325, 7), 8);
    // Here the second argument is the count, while for 1324 and 1325 the 7 is ignored.
    EXPECT_EQ(scrollrules::summonCount(2014, 3), 3);
}

TEST(ScrollRules, TheAreaScrollTableAndItsSquares) {
    testing_support::TableChecksum sum;
    for (const scrollrules::AreaRow& r : scrollrules::kAreaScrolls) {
        // The flag and the enum are cast because a braced list in a range-for needs one common
        // type.
        for (int32_t v : {r.scroll, r.reach, static_cast<int32_t>(r.wholeRoom), r.effect,
                          static_cast<int32_t>(r.hit), r.hitValue, r.picture})
            sum.add(v);
    }
    EXPECT_EQ(sum.value(), 0x9296810edfd18c4dull);
    EXPECT_EQ(scrollrules::areaScroll(1312), nullptr);
    // ASSERT rather than EXPECT, because the next line dereferences the row.
    ASSERT_NE(scrollrules::areaScroll(1315), nullptr);
    EXPECT_TRUE(scrollrules::areaScroll(1315)->wholeRoom);
    // A 5 x 5 square reaches two cells off diagonally; a 3 x 3 one does not.
    EXPECT_TRUE(scrollrules::inSquare(10, 8, 12, 10, 2));
    EXPECT_FALSE(scrollrules::inSquare(10, 8, 12, 10, 1));
    EXPECT_TRUE(scrollrules::inSquare(10, 8, 9, 7, 1));
    EXPECT_FALSE(scrollrules::inSquare(10, 8, 8, 8, 1));
}

}  // namespace

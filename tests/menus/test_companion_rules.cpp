// The companion screens' plain rules: the record a roster row means on every
// page, the rows a page lists, the sub-menu's rows, where lines stand, and
// the figures of the status window.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/Enemy.h"
#include "catalogue/GrowthTable.h"
#include "menus/companion_rules.h"
#include "menus/companion_table.h"

namespace {

using menus::rosterRecord;
using menus::rosterRows;

TEST(CompanionRules, ARosterRowMeansItsRecordOnPagesOneToThreeOnly) {
    struct Case {
        int page;
        int cursor;
        int record;
    };
    // A page holds ten companions of three record rows each, so the index is (page - 1) * 30 +
    // cursor * 3. Page 2, row 9 gives 30 + 27 = 57. Pages outside 1 to 3 and cursors outside 0 to
    // 9 give -1, which callers must test before indexing.
    constexpr Case kCases[] = {
        {0, 0, -1}, {0, 2, -1},  // the followers' page has no record: never a negative index
        {1, 0, 0},  {1, 1, 3},  {1, 9, 27},  {2, 0, 30},  {2, 9, 57},  {3, 0, 60},
        {3, 9, 87}, {4, 0, -1}, {-1, 0, -1}, {1, -1, -1}, {1, 10, -1},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(rosterRecord(c.page, c.cursor), c.record) << "page " << c.page << " row " << c.cursor;
    }
}

TEST(CompanionRules, APageListsOnlyWholeCompanionsUpToTen) {
    struct Case {
        int page;
        size_t rows;  // of the record list
        int listed;
    };
    // The count is the rows left after the page's start, divided by three, rounded down and held
    // to ten. Page 2 with 33 rows has 3 left and lists 1; page 3 with 93 has 33 left, which would
    // be 11, and lists 10.
    constexpr Case kCases[] = {
        {1, 0, 0},  {1, 3, 1},  {1, 30, 10}, {1, 90, 10},
        {2, 30, 0}, {2, 33, 1}, {3, 93, 10},  // page 3 ends at companion 30
        {1, 5, 1},                            // a damaged list: the half companion is not listed
        {1, 2, 0},  {0, 30, 0},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(rosterRows(c.page, c.rows), c.listed) << "page " << c.page << ", " << c.rows << " rows";
    }
    // A companion needs all three of its rows. With five rows, index 0 uses rows 0 to 2, while
    // index 3 would also need row 5, which is past the end. A negative index must be refused
    // before it is compared with the unsigned size.
    const std::vector<Record4> five(5);
    EXPECT_TRUE(menus::holdsCompanion(five, 0));
    EXPECT_FALSE(menus::holdsCompanion(five, 3));
    EXPECT_FALSE(menus::holdsCompanion(five, -3));
}

TEST(CompanionRules, TheSubMenusRowsByPagePlaceAndFollowing) {
    using Keys = std::vector<std::string>;
    struct Case {
        int page;
        bool town;
        bool following;
        Keys keys;
    };
    // On the followers' page the following flag changes nothing; only the place changes the third
    // row. On the roster pages following swaps one row: word_182 for word_183 in town, word_171
    // for word_170 in the dungeon. Pages 1 to 3 share these rows, so the cases use them in turn.
    const Case cases[] = {
        {0, false, false, {"word_168", "word_169", "word_170"}},
        {0, false, true, {"word_168", "word_169", "word_170"}},
        {0, true, false, {"word_168", "word_169", "word_183"}},
        {0, true, true, {"word_168", "word_169", "word_183"}},
        {1, true, false, {"word_168", "word_182", "word_171"}},
        {2, true, true, {"word_168", "word_183", "word_171"}},
        {3, false, false, {"word_168", "word_171"}},
        {1, false, true, {"word_168", "word_170"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << (c.town ? " town" : " dungeon")
                                        << (c.following ? " following" : ""));
        Keys keys;
        // Copied into strings so that the comparison is by text and not by pointer.
        for (const char* k : menus::subMenuKeys(c.page, c.town, c.following)) keys.emplace_back(k);
        EXPECT_EQ(keys, c.keys);
        // The row count is asked without the following flag, so both variants of a page and place
        // must have equally many rows. A table change that breaks this would leave the count wrong
        // for one of them.
        EXPECT_EQ(menus::subMenuRowCount(c.page, c.town), static_cast<int>(c.keys.size()));
    }
    // Eight is two kinds of page, times two places, times following or not.
    EXPECT_EQ(std::size(menus::kCompanionSubMenuRows), 8u) << "every page, place and following once";
}

// Followers are counted from 1 and stand 168 apart, starting 26 below the given height: 474, 306,
// 138. Roster rows are counted from 0 and start 15 below it; row 9 lies nine steps of 48 lower, at
// 485 - 432 = 53.
TEST(CompanionRules, LinesStandWhereTheListsRowsAreLookedFor) {
    EXPECT_EQ(menus::followerTop(500, 1), 474);
    EXPECT_EQ(menus::followerTop(500, 2), 306);
    EXPECT_EQ(menus::followerTop(500, 3), 138);
    EXPECT_EQ(menus::rosterRowY(500, 0), 485);
    EXPECT_EQ(menus::rosterRowY(500, 9), 53);
    const menus::StatusLayout list = menus::statusLayout(true);
    EXPECT_EQ(list.size, engine::Size(480, 600));
    EXPECT_EQ(list.corner, engine::Vec2(80, 470));
    const menus::StatusLayout talk = menus::statusLayout(false);
    EXPECT_EQ(talk.size, engine::Size(540, 420));
    EXPECT_EQ(talk.corner, engine::Vec2(50, 650));
    EXPECT_EQ(talk.a, 30);
    EXPECT_EQ(talk.b, 20);
}

TEST(CompanionRules, KindsOutsideTheCatalogueAreNotKnown) {
    // Both ends of the range are tried: 0 and 46 are the last kinds inside, -1 and 47 the first
    // outside.
    for (int kind : {0, 12, 46}) EXPECT_TRUE(menus::knownKind(kind)) << kind;
    for (int kind : {-1, 47, 99}) EXPECT_FALSE(menus::knownKind(kind)) << kind;
}

TEST(CompanionRules, TheStatusFiguresOfAUnit) {
    // The cases below name these curves by the plain numbers 8 and 12, so their expected values
    // hold only while the two constants have those values.
    const int curve8 = Enemy::valuLevel(GrowthCurve::FirstAttack, 5);
    const int curve12 = Enemy::valuLevel(GrowthCurve::FirstDefence, 5);
    struct Case {
        const char* name;
        menus::StatusUnit unit;
        int next;
        int attack;
        int defence;
        const char* speed;
        const char* movement;
        const char* special;
    };
    // Attack is the curve's value times (8 + bonus) / 16: a bonus of 8 gives the full value, 0
    // gives half, and -13 gives -5/16, rounded toward zero. Defence simply adds its bonus. The
    // experience still needed is the next level's value minus what the unit has, and 0 at level
    // 99. Attack and defence stop at 2147483647 instead of overflowing. When both movement flags
    // are set, the first one decides the text.
    const Case cases[] = {
        {"plain",
         {5, 10, 1, 8, 12, 8, 3, 0, false, false, 0},
         Enemy::valuLevel(1, 6) - 10,
         curve8,
         curve12 + 3,
         "word_176",
         "word_176",
         "word_125"},
        {"weak: truncated toward zero",
         {5, 0, 1, 8, 12, -13, 0, 3, false, true, 19},
         Enemy::valuLevel(1, 6),
         -(curve8 * 5 / 16),
         curve12,
         "word_179",
         "word_177",
         "spe_19"},
        {"slow flier",
         {5, 0, 1, 8, 12, 0, 0, 2, true, true, 2},
         Enemy::valuLevel(1, 6),
         curve8 * 8 / 16,
         curve12,
         "word_180",
         "word_178",
         "spe_2"},
        {"speed 4",
         {5, 0, 1, 8, 12, 0, 0, 4, false, false, 0},
         Enemy::valuLevel(1, 6),
         curve8 / 2,
         curve12,
         "word_181",
         "word_176",
         "word_125"},
        {"level 98 still has a next level",
         {98, 0, 1, 8, 12, 0, 0, 0, false, false, 0},
         Enemy::valuLevel(1, 99),
         Enemy::valuLevel(8, 98) / 2,
         Enemy::valuLevel(12, 98),
         "word_176",
         "word_176",
         "word_125"},
        {"level 99 has none",
         {99, 5, 1, 8, 12, 0, 0, 0, false, false, 0},
         0,
         Enemy::valuLevel(8, 99) / 2,
         Enemy::valuLevel(12, 99),
         "word_176",
         "word_176",
         "word_125"},
        {"a damaged record's huge attack stays a number",
         {99, 0, 7, 11, 15, 2000000000, 2147483647, 0, false, false, 0},
         0,
         2147483647,
         2147483647,
         "word_176",
         "word_176",
         "word_125"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const menus::StatusFigures f = menus::statusFigures(c.unit);
        EXPECT_EQ(f.toNextLevel, c.next);
        EXPECT_EQ(f.attack, c.attack);
        EXPECT_EQ(f.defence, c.defence);
        // The speed and movement keys are C strings and are compared by their characters; plain
        // equality would compare addresses.
        EXPECT_STREQ(f.speedKey, c.speed);
        EXPECT_STREQ(f.movementKey, c.movement);
        EXPECT_EQ(f.specialKey, c.special);
    }
}

}  // namespace

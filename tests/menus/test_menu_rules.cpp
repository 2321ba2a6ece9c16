// The information screens' own rules, without windows: the main menu's rows
// by place and its summary values, the help pages' numbering and wrapping,
// and the message history's scrolling and fitting.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/Enemy.h"
#include "catalogue/GrowthTable.h"
#include "catalogue/Item.h"
#include "menus/help_topics_table.h"
#include "menus/menu_rules.h"

namespace {

using menus::MenuPlace;

// Calls the menu's rule functions directly with tables of inputs and expected results, without
// opening a window or pressing a button. The cases gather at the limits: the last level, the first
// and last page, an empty or shortened history, and a text exactly as wide as its room. Pages,
// entries and history numbers count from 1, while topics, line indexes and scroll positions count
// from 0, so much of what is checked is the step between the two. The expected experience values
// come from the growth table itself, which leaves the tests valid if its numbers change.
struct PlaceCase {
    const char* name;
    bool inTown;
    int dungeonId, townNumber, oneShotFlag;
    MenuPlace place;
    // Rows 3 and 5 are the keys that vary with the place; the test fills in the other four itself.
    const char* row3;
    const char* row5;
};

// Outside a town dungeon 70 is the quest and the feature flag has no effect. In a town the flag
// goes before the town's number: town 5 is TownNoTitle without it and TownFeature with it.
constexpr PlaceCase kPlaces[] = {
    {"a generated dungeon", false, 3, 0, 0, MenuPlace::Dungeon, "word_139", "word_196"},
    {"a dungeon, a feature flag left over", false, 1, 0, 1, MenuPlace::Dungeon, "word_139", "word_196"},
    {"the quest dungeon", false, 70, 0, 0, MenuPlace::Quest, "word_150", "word_151"},
    {"the first town", true, 0, 0, 0, MenuPlace::Town, "word_141", "word_152"},
    {"town 3", true, 0, 3, 0, MenuPlace::Town, "word_141", "word_152"},
    {"town 2, no way to the title", true, 0, 2, 0, MenuPlace::TownNoTitle, "word_141", "word_196"},
    {"town 5, no way to the title", true, 0, 5, 0, MenuPlace::TownNoTitle, "word_141", "word_196"},
    {"town 5 on a feature tile", true, 0, 5, 1, MenuPlace::TownFeature, "word_141", "word_10"},
    {"the first town on a feature tile", true, 0, 0, 1, MenuPlace::TownFeature, "word_141", "word_10"},
};

TEST(MenuRows, EachPlaceHasItsRowsAndTheFixedRowsStayPut) {
    for (const PlaceCase& c : kPlaces) {
        const MenuPlace place = menus::menuPlace(c.inTown, c.dungeonId, c.townNumber, c.oneShotFlag);
        EXPECT_EQ(place, c.place) << c.name;
        const auto& keys = menus::menuRowKeys(place);
        // Turned into strings so that the rows are compared by their text.
        const std::vector<std::string> got(keys.begin(), keys.end());
        const std::vector<std::string> want = {"word_7", "word_52", "word_63", c.row3, "word_140", c.row5};
        EXPECT_EQ(got, want) << c.name;
    }
}

TEST(MenuSummary, ExperienceStillNeededIsZeroAboveLevelNinetyEight) {
    const int curve = GrowthCurve::PlayerExp;
    struct Case {
        int level, exp, needed;
    };
    // Below level 99 the need is the next level's threshold less the experience held: at level 5
    // with 7 points, the threshold of 6 minus 7. At level 99 it is 0, whether the hero has none or
    // far too much.
    const Case cases[] = {
        {1, 0, Enemy::valuLevel(curve, 2)},
        {5, 7, Enemy::valuLevel(curve, 6) - 7},
        {98, 100, Enemy::valuLevel(curve, 99) - 100},
        {99, 9999999, 0},
        {99, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(menus::expStillNeeded(curve, c.level, c.exp), c.needed) << "level " << c.level;
    }
    // The level 98 case takes its expected value from the same table, so it would still agree if
    // the entry for 99 were 0.
    EXPECT_GT(Enemy::valuLevel(curve, 99), 0) << "the table reaches level 99";
}

TEST(MenuSummary, EquipmentValuesAndExtrasAddUp) {
    EXPECT_EQ(menus::equipValue(nullptr), 0) << "nothing worn";
    // The RefPtr holds the item for the whole test, while equipValue gets a plain pointer.
    engine::RefPtr<Item> sword = Item::createItem(1500, engine::Vec2());
    sword->plusValue = 3;
    EXPECT_EQ(menus::equipValue(sword.get()), sword->itemPower + 3);
    // A negative plus value is taken off the item's power.
    sword->plusValue = -5;
    EXPECT_EQ(menus::equipValue(sword.get()), sword->itemPower - 5);

    struct Extra {
        bool worn;
        int bonus, extra;
    };
    // A worn ring adds 3 to the bonus, so a ring with a bonus of 15 gives 18.
    const Extra extras[] = {{false, 0, 0}, {true, 0, 3}, {false, 10, 10}, {true, 15, 18}};
    for (const Extra& e : extras) EXPECT_EQ(menus::statExtra(e.worn, e.bonus), e.extra);

    EXPECT_EQ(menus::stageColour(15), engine::Color3B(255, 0, 0));
    EXPECT_EQ(menus::stageColour(10), engine::Color3B(255, 200, 80));
    EXPECT_EQ(menus::stageColour(0), engine::Color3B::WHITE);
    // 12 lies between the two stages and is still white: the colour needs an exact match, not a
    // minimum.
    EXPECT_EQ(menus::stageColour(12), engine::Color3B::WHITE);
}

// A name from a damaged file may be far too wide: the scale stops at 0.1
// instead of passing 0, where the name would turn invisible or mirrored.
TEST(MenuSummary, ALongNameShrinksInTenthsAndNeverBelowOneTenth) {
    struct Case {
        float width, scale;
    };
    // The scale goes down from 1 by tenths until the name fits in 250. For 600, 0.5 would give
    // 300, so it takes 0.4 and gets 240. At 2500 a tenth fits exactly, and at 2600 it stays
    // although 260 is too wide.
    const Case cases[] = {{100, 1.0f}, {250, 1.0f}, {251, 0.9f}, {600, 0.4f},
                          {2500, 0.1f}, {2600, 0.1f}, {1e6f, 0.1f}};
    for (const Case& c : cases) {
        const float scale = menus::stepScale(c.width, 250);
        EXPECT_FLOAT_EQ(scale, c.scale) << c.width;
        // Wider names are not promised to fit. The small allowance is for rounding in the float
        // product.
        if (c.width <= 2500) {
            EXPECT_LE(c.width * scale, 250.0f + 1e-3f) << c.width;
        }
    }
}

TEST(HelpPages, EntriesAreNumberedFivePerPageAndPagesWrap) {
    struct Case {
        int page, i, n;
    };
    // The number is 5 * page + i - 4: page 2 starts at 10 + 0 - 4 = 6.
    const Case cases[] = {{1, 0, 1}, {1, 4, 5}, {2, 0, 6}, {2, 4, 10}, {15, 0, 71}, {15, 4, 75}};
    for (const Case& c : cases) EXPECT_EQ(menus::helpEntryNumber(c.page, c.i), c.n) << c.page << "/" << c.i;

    // The arguments are the value, the step and the first and last value allowed; stepping past
    // one end gives the other.
    EXPECT_EQ(menus::wrapStep(15, 1, 1, 15), 1) << "down on the last page";
    EXPECT_EQ(menus::wrapStep(1, -1, 1, 15), 15) << "up on the first page";
    EXPECT_EQ(menus::wrapStep(0, -1, 0, 3), 3) << "up on the first topic";
    EXPECT_EQ(menus::wrapStep(3, 1, 0, 3), 0) << "down on the last topic";
    // The 0 lies just outside the range 1 to 9, and a step of 1 from it gives the first page
    // without wrapping.
    EXPECT_EQ(menus::wrapStep(0, 1, 1, 9), 1) << "a topic opens on page 1";
}

TEST(HelpPages, TheTopicsAreTheFourOfTheHelpScreen) {
    struct Want {
        const char* caption;
        int mode;
        const char* family;
        int pages;
        engine::Color3B colour;
    };
    // The modes do not follow the order of the topics: the third has 106 and the fourth 105, so a
    // mode cannot be worked out from the row.
    const Want want[] = {
        {"word_233", 103, "faq_%d", 15, {0, 255, 0}},
        {"word_234", 104, "gou_%d", 9, {255, 100, 220}},
        {"word_235", 106, "skb_%d", 3, {255, 205, 115}},
        {"word_236", 105, "nak_%d", 8, {105, 180, 255}},
    };
    // Stops the test on a difference, because the loop uses one index for both tables.
    ASSERT_EQ(std::size(menus::kHelpTopics), std::size(want));
    for (size_t t = 0; t < std::size(want); ++t) {
        const menus::HelpTopic& got = menus::kHelpTopics[t];
        EXPECT_STREQ(got.caption, want[t].caption);
        EXPECT_EQ(got.uiMode, want[t].mode) << t;
        // The ending matters beyond this table: the help screen tests cut the last two characters
        // off to build the text keys.
        EXPECT_STREQ(got.family, want[t].family);
        EXPECT_EQ(got.pages, want[t].pages) << t;
        EXPECT_EQ(got.colour, want[t].colour) << t;
    }
}

// Up scrolls back to older lines, down forward; an empty history has no
// oldest line to stop at and must stay at 0, not go to -1.
TEST(HistoryScroll, StopsAtTheOldestAndTheNewestLine) {
    struct Case {
        const char* name;
        // The code is the button: 2 goes back, 6 forward, and 0 redraws without a move.
        int scroll, code, lines, after;
    };
    // The result stays between 0 and lines - 1. A redraw applies the limit as well, so position 9
    // in a history cut to 3 lines becomes 2.
    const Case cases[] = {
        {"back one", 0, 2, 5, 1},
        {"back at the oldest", 4, 2, 5, 4},
        {"forward one", 3, 6, 5, 2},
        {"forward at the newest", 0, 6, 5, 0},
        {"redraw keeps it", 2, 0, 5, 2},
        {"empty history, back", 0, 2, 0, 0},
        {"empty history, forward", 0, 6, 0, 0},
        {"one line, back", 0, 2, 1, 0},
        {"a history that shrank", 9, 0, 3, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(menus::historyScroll(c.scroll, c.code, c.lines), c.after) << c.name;
}

TEST(HistoryRows, NewestAtTheBottomAndOnlyWhatFitsBelowTheTop) {
    // With a height of 40 and the 10 left between lines, rows come 50 apart.
    const auto height = [](int) { return 40.0f; };
    // 500 high: the top is 370; lines at 24, 74, 124, ... the seventh (at 324) ends at 364.
    const std::vector<menus::HistoryRow> rows = menus::historyRows(20, 0, 370, height);
    // An eighth line would start at 374, already above the top of 370.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0].index, 19);
    EXPECT_EQ(rows[0].number, 1);
    EXPECT_FLOAT_EQ(rows[0].y, 24);
    // The seventh row is six older than index 19, and its number is 20 - 13 = 7, counted from the
    // newest.
    EXPECT_EQ(rows[6].index, 13);
    EXPECT_EQ(rows[6].number, 7);
    EXPECT_FLOAT_EQ(rows[6].y, 324);

    const std::vector<menus::HistoryRow> back = menus::historyRows(20, 1, 370, height);
    ASSERT_FALSE(back.empty());
    EXPECT_EQ(back[0].number, 2) << "one step back: the bottom line is the second newest";

    const std::vector<menus::HistoryRow> oldest = menus::historyRows(20, 19, 370, height);
    ASSERT_EQ(oldest.size(), 1u) << "scrolled to the oldest, nothing older follows";
    // Scrolled back by 19, the bottom line is 20 - 1 - 19 = 0, the oldest, and its number is 20.
    EXPECT_EQ(oldest[0].index, 0);
    EXPECT_EQ(oldest[0].number, 20);

    EXPECT_TRUE(menus::historyRows(0, 0, 370, height).empty());
    // Index 2 is the newest and comes first: 24 + 400 = 424 passes the top of 370. The page ends
    // there, and the shorter, older lines are not used to fill it.
    const auto tall = [](int i) { return i == 2 ? 400.0f : 40.0f; };
    EXPECT_EQ(menus::historyRows(3, 0, 370, tall).size(), 0u) << "a line too tall stops the page";
}

TEST(HistoryRows, OnlyLinesWiderThanTheirRoomAreScaled) {
    // 522 is 87 % of the history window's 600. A line of exactly that width still fits, and twice
    // the width is halved.
    EXPECT_FLOAT_EQ(menus::fitScale(400, 522), 1.0f);
    EXPECT_FLOAT_EQ(menus::fitScale(522, 522), 1.0f);
    EXPECT_FLOAT_EQ(menus::fitScale(1044, 522), 0.5f);
    // Width 0, as for an empty line, fits and keeps its full scale.
    EXPECT_FLOAT_EQ(menus::fitScale(0, 522), 1.0f);
}

}  // namespace

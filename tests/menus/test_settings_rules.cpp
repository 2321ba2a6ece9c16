// The settings pages as data and the editor's steps, without windows: what
// every row shows for its values, what explains it, how one step changes each
// value and where it stops; the minimap's colour tiles and scales.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "hud/Hud.h"
#include "menus/settings_rules.h"
#include "support/Harness.h"

namespace {

using testing_support::packText;

// Checks the settings table and its step arithmetic directly, with no window opened: a page and
// row pick an entry, and the functions under test turn a value into its text, its explanation or
// the next value. The expectations sit in tables that loops walk through, and the page and row in
// a failure's message tell which entry broke. Pages count from 1 and rows from 0. The fixture
// points the file search at the test assets; the minimap case at the end needs a Hud as well and
// sets up its own surroundings.
class SettingsRules : public ::testing::Test {
protected:
    void SetUp() override { engine::FileUtils::getInstance().setSearchPaths({testing_support::assetDir()}); }
};

// Takes a double so that whole numbers and volumes go through the same call: 0.3f arrives as
// slightly more than 0.3 and must still read 0.3.
std::string shown(int page, int row, double value) {
    return menus::settingValueText(menus::settingPageRow(page, row), value);
}

// One of the two pointers is set in each entry, and the key goes first when it is there. An empty
// literal means that the row must show nothing, which differs from a null one: a string cannot be
// built from null.
struct TextCase {
    int page, row;
    double value;
    const char* key;      // the text of this key, or
    const char* literal;  // this text itself
};

// Every row with a value, at its values and past them.
constexpr TextCase kTexts[] = {
    {1, 0, 10.0, nullptr, "10.0"},
    {1, 0, 0.3f, nullptr, "0.3"},
    {1, 1, 0.0, nullptr, "0.0"},
    {1, 1, 2.0, nullptr, "2.0"},
    {1, 2, 0, nullptr, "1"},
    {1, 2, 5, nullptr, "6"},
    {1, 3, 23, nullptr, "24"},
    {1, 4, 3, nullptr, "4"},
    {1, 5, 0, "word_81", nullptr},
    {1, 6, 0, "word_82", nullptr},
    {1, 6, 1, "word_83", nullptr},
    {1, 6, 2, "word_84", nullptr},
    {1, 6, 3, "word_85", nullptr},
    {1, 6, 4, nullptr, ""},
    {1, 6, -1, nullptr, ""},
    {1, 7, 0, "word_208", nullptr},
    {1, 7, 1, "word_85", nullptr},
    {1, 7, 2, "word_84", nullptr},
    {1, 7, 3, "word_83", nullptr},
    {1, 7, 4, "word_82", nullptr},
    {1, 7, 5, nullptr, ""},
    {2, 0, 0, "word_87", nullptr},
    {2, 0, 1, "word_86", nullptr},
    {2, 1, 0, "word_87", nullptr},
    {2, 1, 7, "word_86", nullptr},
    {2, 2, 6, nullptr, "6"},
    {2, 3, 0, "word_119", nullptr},
    {2, 3, 1, "word_118", nullptr},
    {2, 3, 2, "word_89", nullptr},
    {2, 3, 3, nullptr, ""},
    {2, 4, 0, "word_81", nullptr},
    {2, 4, 1, "word_80", nullptr},
    {2, 5, 0, "word_119", nullptr},
    {2, 5, 1, "word_118", nullptr},
    {2, 6, 3, nullptr, "3"},
    {2, 7, 0, "word_119", nullptr},
    {2, 7, 1, "word_118", nullptr},
    {3, 0, 150, nullptr, "10"},
    {3, 1, 14, nullptr, "0"},
    {3, 2, 30, nullptr, "2"},
    {3, 3, 255, nullptr, "10"},
    {3, 3, 230, nullptr, "9"},
    {3, 4, 0, "word_155", nullptr},
    {3, 4, 1, "word_154", nullptr},
    {4, 0, 0, "word_90", nullptr},
    {4, 0, 3, "word_93", nullptr},
    {4, 1, 0, "word_125", nullptr},
    {4, 1, 1, "word_94", nullptr},
    {4, 1, 2, "word_95", nullptr},
    {4, 1, 3, "word_96", nullptr},
    {4, 2, 0, "word_100", nullptr},
    {4, 2, 12, "word_112", nullptr},
    {4, 2, 13, nullptr, ""},
    {4, 3, 7, "word_107", nullptr},
    {4, 4, 0, "word_97", nullptr},
    {4, 4, 2, "word_99", nullptr},
    {4, 5, 0, "word_119", nullptr},
    {4, 5, 1, "word_118", nullptr},
    {4, 6, 0, "word_239", nullptr},
    {4, 6, 1, "word_238", nullptr},
    {5, 0, 0, "word_118", nullptr},  // the screen: on at 0, as the shop row
    {5, 0, 1, "word_119", nullptr},
    {5, 1, 0, "word_155", nullptr},
    {5, 1, 1, "word_154", nullptr},
    {5, 2, 0, "word_119", nullptr},
    {5, 3, 0, "word_125", nullptr},
    {5, 3, 1, "word_118", nullptr},
    {5, 4, 0, "word_125", nullptr},
    {5, 4, 1, "word_220", nullptr},
    {5, 4, 2, "word_221", nullptr},
    {5, 4, 3, "word_222", nullptr},
    {5, 5, 1, "word_118", nullptr},
    {5, 6, 0, "word_118", nullptr},
    {5, 6, 1, "word_119", nullptr},
    {5, 7, 0, "word_81", nullptr},
    {5, 7, 1, "word_80", nullptr},
    {6, 0, 0, "word_119", nullptr},
    {6, 0, 1, "word_118", nullptr},
    {6, 1, 0, "word_81", nullptr},
    {6, 1, 1, "word_80", nullptr},
};

TEST_F(SettingsRules, EveryRowShowsItsValueAndNothingForAValueItsListLacks) {
    // The number shown is often not the number stored. Layouts are shown one higher (23 as 24),
    // colour parts in steps of 15 (14 as 0, 30 as 2) and opacity in steps of 25 (230 as 9).
    for (const TextCase& c : kTexts) {
        const std::string want = c.key ? packText(c.key) : std::string(c.literal);
        EXPECT_EQ(shown(c.page, c.row, c.value), want) << c.page << "." << c.row << " at " << c.value;
    }
    EXPECT_EQ(shown(1, 5, 3), packText("word_124") + "3") << "the tablet's number straight after its word";
}

TEST_F(SettingsRules, CaptionsAndExplanationsByRow) {
    struct Case {
        int page, row;
        const char* caption;
        const char* info;
    };
    // The pouch order, 2.6, is left out here because its explanation depends on the value; it has
    // its own check below. The rows in this table are asked with the value 1.
    const Case cases[] = {
        {1, 0, "word_64", "info_9"},    {1, 1, "word_65", "info_9"},    {1, 2, "word_66", "info_14"},
        {1, 3, "word_67", "info_11"},   {1, 4, "word_123", "info_12"},  {1, 5, "word_68", "info_1"},
        {1, 6, "word_69", "info_2"},    {1, 7, "word_70", "info_3"},    {2, 0, "word_72", "info_6"},
        {2, 1, "word_73", "info_5"},    {2, 2, "word_74", "info_7"},    {2, 3, "word_88", "info_13"},
        {2, 4, "word_120", "info_10"},  {2, 5, "word_71", "info_4"},    {2, 7, "word_132", "info_23"},
        {3, 0, "word_114", "info_8"},   {3, 1, "word_115", "info_8"},   {3, 2, "word_116", "info_8"},
        {3, 3, "word_117", "info_8"},   {3, 4, "word_153", "info_13"},  {4, 0, "word_75", "info_15"},
        {4, 1, "word_76", "info_16"},   {4, 2, "word_77", "info_17"},   {4, 3, "word_78", "info_17"},
        {4, 4, "word_79", "info_19"},   {4, 5, "word_136", "info_24"},  {4, 6, "word_237", "info_31"},
        {5, 0, "word_135", "info_25"},  {5, 1, "word_156", "info_26"},  {5, 2, "word_157", "info_27"},
        {5, 3, "word_204", "info_28"},  {5, 4, "word_219", "info_29"},  {5, 5, "word_230", "info_30"},
        {5, 6, "word_245", "info_32"},  {5, 7, "word_246", "info_33"},  {6, 0, "word_247", "info_34"},
        {6, 1, "word_249", "info_35"},
    };
    for (const Case& c : cases) {
        const menus::SettingPageRow& row = menus::settingPageRow(c.page, c.row);
        EXPECT_STREQ(row.caption, c.caption) << c.page << "." << c.row;
        EXPECT_STREQ(menus::settingInfoKey(row, 1), c.info) << c.page << "." << c.row;
    }
    // The pouch order explains the order chosen, and nothing for another value.
    const menus::SettingPageRow& tidy = menus::settingPageRow(2, 6);
    EXPECT_STREQ(tidy.caption, "word_131");
    // The index is the value asked for. Orders run from 1 to 3, so 0 and 4 lie just outside and
    // must give an empty text, not a neighbour's.
    const char* byValue[] = {"", "info_20", "info_21", "info_22", ""};
    for (int v = 0; v <= 4; ++v) EXPECT_STREQ(menus::settingInfoKey(tidy, v), byValue[v]) << v;
}

TEST_F(SettingsRules, EmptyRowsShowNothingExplainNothingAndEditNothing) {
    // An empty row still has an entry, with an empty caption, so a window can ask for it like any
    // other. What marks it as not editable is the null step.
    const int empty[][2] = {{3, 5}, {3, 6}, {3, 7}, {4, 7}, {6, 2}, {6, 3}, {6, 4}, {6, 5}, {6, 6}, {6, 7}};
    for (const auto& at : empty) {
        const menus::SettingPageRow& row = menus::settingPageRow(at[0], at[1]);
        EXPECT_STREQ(row.caption, "") << at[0] << "." << at[1];
        EXPECT_EQ(shown(at[0], at[1], 0), "");
        EXPECT_STREQ(menus::settingInfoKey(row, 0), "");
        EXPECT_EQ(menus::settingStep(at[0], at[1]), nullptr);
    }
    // Every other row edits something, and a place off the pages is an empty row.
    int editable = 0;
    for (int page = 1; page <= menus::kSettingPages; ++page)
        for (int r = 0; r < menus::kSettingRows; ++r) editable += menus::settingStep(page, r) != nullptr;
    // Six pages of eight rows are 48 places, and the ten empty ones above leave 38. A new setting
    // changes this number and takes its place out of the list of empty rows.
    EXPECT_EQ(editable, 38);
    // Just past the last page, before the first, and just past the last row. The lookup returns a
    // reference, so even these places have to yield a real, empty row.
    EXPECT_STREQ(menus::settingPageRow(7, 0).caption, "");
    EXPECT_STREQ(menus::settingPageRow(0, 0).caption, "");
    EXPECT_STREQ(menus::settingPageRow(1, 8).caption, "");
}

TEST_F(SettingsRules, EachRowStoresUnderItsOwnKey) {
    // Values are saved under these names, so a renamed key would no longer find what was stored
    // before. A null marks a place without a setting; the loop skips it, as the empty rows have
    // their own test.
    const char* keys[][8] = {
        {"setVolBGM", "setVolSE", "setPadType1", "setPadType2", "setPadType3", "setTabletMode",
         "setGameSpeed", "setDashSpeed"},
        {"isCellGroupSprite", "setAutoEquip", "setClockBattery", "setCursorType", "setKeyboardEng",
         "setFlipAuto", "setTidyType", "setPotOpen"},
        {"layerColorR", "layerColorG", "layerColorB", "layerColorA", "setShadow", nullptr, nullptr, nullptr},
        {"setMapType", "setMapSize", "setMapRoom", "setMapWay", "setMapAlpha", "setMapFlip", "setMapZ",
         nullptr},
        {"isShowAll", "setSuperDash", "setDashFlip", "setPutSC", "setPopup", "setWandBtn", "setShopNoWindow",
         "setKeyFrick"},
        {"setMekkiHogo", "setPierceChange", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    for (int page = 1; page <= 6; ++page) {
        for (int r = 0; r < 8; ++r) {
            const menus::SettingStep* s = menus::settingStep(page, r);
            const char* want = keys[page - 1][r];
            if (!want) continue;
            ASSERT_NE(s, nullptr) << page << "." << r;
            EXPECT_STREQ(s->key, want) << page << "." << r;
        }
    }
}

// One step from a value in a direction, 1 for right and -1 for left, and the value it must give.
struct StepCase {
    int page, row;
    int from;
    int direction;
    int to;
};

// The ends of every row that has them, and the toggles either way.
constexpr StepCase kSteps[] = {
    {1, 2, 5, 1, 0},   {1, 2, 0, -1, 5},  {1, 2, 2, 1, 3},   {1, 3, 23, 1, 0}, {1, 3, 0, -1, 23},
    {1, 4, 3, 1, 0},   {1, 4, 0, -1, 3},  {1, 5, 8, 1, 0},   {1, 5, 0, -1, 8}, {1, 6, 2, 1, 2},
    {1, 6, 0, -1, 0},  {1, 6, 1, -1, 0},  {1, 7, 1, 1, 0},   {1, 7, 0, 1, 0},  {1, 7, 4, -1, 4},
    {1, 7, 3, -1, 4},  {2, 2, 6, 1, 6},   {2, 2, 0, -1, 0},  {2, 3, 2, 1, 2},  {2, 3, 0, -1, 0},
    {2, 6, 3, 1, 3},   {2, 6, 1, -1, 1},  {4, 0, 3, 1, 3},   {4, 1, 0, -1, 0}, {4, 1, 3, 1, 3},
    {4, 2, 12, 1, 12}, {4, 3, 0, -1, 0},  {4, 4, 2, 1, 2},   {5, 4, 3, 1, 3},  {5, 4, 0, -1, 0},
    {2, 0, 0, 1, 1},   {2, 0, 1, -1, 0},  {2, 1, 5, 1, 0},   {3, 4, 0, -1, 1}, {4, 5, 1, 1, 0},
    {4, 6, 0, -1, 1},  {5, 0, 0, 1, 1},   {5, 0, 1, -1, 0},  {6, 1, 0, -1, 1}, {5, 6, 1, 1, 0},
    {3, 0, 150, 1, 150}, {3, 0, 15, -1, 0}, {3, 1, 0, -1, 0}, {3, 2, 135, 1, 150}, {3, 2, 5, 1, 20},
    {3, 3, 0, 1, 25},  {3, 3, 255, 1, 255},
};

TEST_F(SettingsRules, EveryStepStopsOrWrapsAtItsRowsEnds) {
    // Layouts and the tablet pad wrap (5 to 0, 0 to 8), while speeds, styles and map choices stop
    // at their ends. Dash speed runs backwards: right lowers it, left raises it up to 4. A toggle
    // takes a value other than 0 to 0, so 5 becomes 0, and 0 becomes 1 in either direction. Colour
    // parts add 15 to what they hold without rounding, so 5 becomes 20.
    for (const StepCase& c : kSteps) {
        const menus::SettingStep* s = menus::settingStep(c.page, c.row);
        // Ends the test at a row without a step, because the next line follows the pointer.
        ASSERT_NE(s, nullptr) << c.page << "." << c.row;
        EXPECT_EQ(menus::settingStepValue(*s, c.from, c.direction), c.to)
            << c.page << "." << c.row << " from " << c.from << " by " << c.direction;
    }
}

// Feeds each result into the next step and returns the results without the starting value, so the
// list is as long as the number of steps. The row must be an editable one, as its step is used
// without a check for null.
std::vector<int> walk(int page, int row, int from, int direction, int steps) {
    const menus::SettingStep& s = *menus::settingStep(page, row);
    std::vector<int> values;
    for (int v = from; steps-- > 0;) values.push_back(v = menus::settingStepValue(s, v, direction));
    return values;
}

TEST_F(SettingsRules, OpacityStepsByTwentyFiveToFullAndBackToNone) {
    // The fifth step would reach 275 and is held at 255. The sixth shows that full opacity stays
    // put and does not wrap.
    EXPECT_EQ(walk(3, 3, 150, 1, 6), (std::vector<int>{175, 200, 225, 250, 255, 255}));
    EXPECT_EQ(walk(3, 3, 255, -1, 11),
              (std::vector<int>{230, 205, 180, 155, 130, 105, 80, 55, 30, 0, 0})) << "5 is below 15";
    // Rows 0 to 2 are red, green and blue, which share a step of 15 and a ceiling of 150. Ten
    // steps climb there from 0, and the last two of the twelve stay.
    for (int part = 0; part < 3; ++part) {
        std::vector<int> up = walk(3, part, 0, 1, 12);
        EXPECT_EQ(up, (std::vector<int>{15, 30, 45, 60, 75, 90, 105, 120, 135, 150, 150, 150})) << part;
        // Ten steps lead from 150 down to 0; the eleventh must not go below it.
        EXPECT_EQ(walk(3, part, 150, -1, 11).back(), 0);
    }
}

// Tenths, so that every step lands on a value the row shows and stores exactly.
TEST_F(SettingsRules, VolumesStepByTenthsBelowOneAndByOnesAbove) {
    // Volumes are counted in tenths here, so 10 is 1.0. Going up, 9 becomes 10 by a single tenth,
    // and from 10 on a step adds ten, which makes 20.
    const std::vector<int> up = walk(1, 0, 0, 1, 21);
    EXPECT_EQ(
        up, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 100, 100}));
    // Going down, the step stays ten until 10 is reached and is one from there on, so 10 is
    // followed by 9 and not by 0.
    const std::vector<int> down = walk(1, 1, 100, -1, 21);
    EXPECT_EQ(down,
              (std::vector<int>{90, 80, 70, 60, 50, 40, 30, 20, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0}));
    EXPECT_EQ(menus::volumeStep(10, -1), 9) << "left from 1.0";
    // The step size depends on where the value stands, not on where it lands: 15 is above 10, so
    // ten is taken off and 5 is left.
    EXPECT_EQ(menus::volumeStep(15, -1), 5) << "above 1.0 a whole one";
    // A volume a file held off the tenths is taken at its nearest tenth.
    EXPECT_EQ(menus::volumeTenths(0.9999999f), 10);
    // Rounding to the nearest tenth is what decides the next step: a value read as just above 1.0
    // would lose a whole one on the way down, and cutting off the fraction would turn 0.9999999
    // into 9.
    EXPECT_EQ(menus::volumeTenths(1.0000001f), 10);
    EXPECT_EQ(menus::volumeTenths(0.3f), 3);
    EXPECT_EQ(menus::volumeTenths(10.0f), 100);
}

// Stands outside the fixture because it asks a live Hud. The save folder is declared first, so it
// is still there when the Hud is reset at the end of the body.
TEST(MapStyles, ColourChoicesGiveTheirTilesAndSizesTheirScales) {
    testing_support::TempSaveFolder folder;
    engine::Director::getInstance().reset();
    engine::FileUtils::getInstance().setSearchPaths({testing_support::assetDir()});
    Hud::resetForTests();
    Hud& hud = *Hud::getInstance();
    // The position in the array is the colour choice, from 0 to 13.
    const int tiles[] = {239, 238, 230, 237, 231, 236, 240, 234, 235, 232, 229, 228, 227, 209};
    for (int choice = 0; choice <= 13; ++choice) EXPECT_EQ(hud.colorSample(choice), tiles[choice]) << choice;
    // A choice outside the list gets tile 237, the same as choice 3, so a bad value still gives a
    // tile.
    for (int other : {-1, 14, 99}) EXPECT_EQ(hud.colorSample(other), 237) << other;
    // Paired by position with the sizes below. Size 0 scales the map to nothing, 1 and 2 shrink
    // it, and 3 is full size; 4 and -1 are no sizes of the row and fall back to full size.
    const float scales[] = {0.0f, 0.55f, 0.72f, 1.0f, 1.0f, 1.0f};
    const int sizes[] = {0, 1, 2, 3, 4, -1};
    for (int i = 0; i < 6; ++i) {
        hud.setMapSize = sizes[i];
        EXPECT_FLOAT_EQ(hud.mapScale(), scales[i]) << sizes[i];
    }
    // The Hud and the director are shared by the whole process, so both are reset again to keep
    // the map size set here out of later tests.
    Hud::resetForTests();
    engine::Director::getInstance().reset();
}

}  // namespace

// The help screen from the town's help spot, its topics and their pages, and
// the controls help from the main menu, as a player pages through them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuFixture.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "menus/help_topics_table.h"
#include "support/Harness.h"
#include "text/TextFormat.h"

namespace {

using testing_support::packText;
using testing_support::packTextf;

// Drives the help screens through button presses and reads the result back from the Hud and its
// window. The fixture puts the hero on the help spot, turns the open page into a list of strings,
// and builds the same list from the topic's table row and the text pack, so one comparison covers
// title, numbers and texts. The topic tests start with onTheHelpSpot. The controls help starts on
// the play floor and is reached through the main menu. In the Hud, cursorIndex is the row from 0
// in the topic list but the page from 1 inside a topic.
class HelpScreens : public menutest::MenuFixture {
protected:
    // Town 2, the hero on its help spot.
    void onTheHelpSpot() {
        inTown();
        hud().townNumber = 2;
        // Runs after townNumber is set, so the town is made with number 2 in place.
        scene().mapLayer->mapMakeTown();
        h->step(2);
        // Cleared before the spot is entered, so a later played() answers for the opening of the
        // help.
        clearSounds();
        scene().townFind(TilePos(6, 9), true);
    }
    static std::string text(int tag) { return textIn(hud().menuWindow, tag); }
    // The title, then each entry as its number and text.
    static std::vector<std::string> page() {
        // Tag 99 is the title, 100 to 104 the numbers and 110 to 114 the texts, which gives six
        // strings in all.
        std::vector<std::string> out = {text(99)};
        for (int i = 0; i < 5; ++i) out.push_back(text(100 + i) + " " + text(110 + i));
        return out;
    }
    static std::vector<std::string> expectedPage(const menus::HelpTopic& topic, int page) {
        // Cuts the two characters "%d" off the family: "faq_%d" becomes "faq_", so the title is
        // "faq_0" and the entries "faq_1" onwards. The family has to end in that placeholder.
        const std::string prefix = std::string(topic.family).substr(0, std::string(topic.family).size() - 2);
        std::vector<std::string> out = {packTextf(prefix + "0", page, topic.pages)};
        for (int i = 0; i < 5; ++i) {
            // Pages count from 1 and i from 0: page 1 starts at 5 + 0 - 4 = 1, and page 15 ends at
            // 75 + 4 - 4 = 75.
            const int n = 5 * page + i - 4;
            out.push_back(stringf("%02d.", n) + " " + packText(prefix + std::to_string(n)));
        }
        return out;
    }
};

TEST_F(HelpScreens, TheHelpSpotOpensTheTopicsAndTheirPagesWrap) {
    onTheHelpSpot();
    ASSERT_EQ(hud().uiMode, UiMode::Help);
    EXPECT_EQ(hud().menuState, MenuState::Help);
    EXPECT_TRUE(played("se_select_3.wav"));
    ASSERT_TRUE(hud().menuBackLayer);
    EXPECT_EQ(hud().menuBackLayer->getLocalZOrder(), 10);
    EXPECT_EQ(hud().menuWindow->getContentSize(), engine::Size(320, 195));
    EXPECT_EQ(hud().menuWindow->getPosition(), engine::Vec2(30, 860));
    for (int r = 0; r < 4; ++r) {
        const engine::Label* row = labelIn(hud().menuWindow, 100 + r);
        ASSERT_TRUE(row);
        // The label's name keeps the text key while its string holds the text looked up with it.
        EXPECT_EQ(row->getName(), menus::kHelpTopics[r].caption);
        EXPECT_EQ(row->getString(), packText(menus::kHelpTopics[r].caption));
        EXPECT_EQ(row->getPosition(), engine::Vec2(31, 184 - 45 * r));
    }
    EXPECT_EQ(hud().valueCursorSprite->getPosition(), engine::Vec2(21, 165));
    EXPECT_EQ(shownButtons(), (std::vector<int>{2, 6, 10, 11, 12}));
    EXPECT_EQ(hud().padCaption10->getString(), packText("word_2"));

    run({"press 10"});
    EXPECT_EQ(hud().uiMode, 103);
    EXPECT_EQ(hud().menuState, MenuState::Help);
    // Inside a topic pageIndex holds the number of pages, not the current one, which is in
    // cursorIndex.
    EXPECT_EQ(hud().pageIndex, 15);
    EXPECT_EQ(hud().cursorIndex, 1);
    EXPECT_EQ(hud().menuBackLayer->getLocalZOrder(), 10);
    engine::ColorLayer* window = hud().menuWindow;
    EXPECT_EQ(window->getContentSize(), engine::Size(620, 590));
    EXPECT_EQ(window->getPosition(), engine::Vec2(10, 480));
    EXPECT_EQ(window->getColor(), engine::Color3B(20, 20, 20));
    EXPECT_EQ(window->getOpacity(), 255) << "the pages are opaque whatever the window colour";
    EXPECT_EQ(shownButtons(), (std::vector<int>{2, 6, 11, 12}));
    EXPECT_EQ(page(), expectedPage(menus::kHelpTopics[0], 1));
    // These literal numbers do not depend on the arithmetic in expectedPage.
    EXPECT_EQ(text(100), "01.");
    EXPECT_EQ(text(104), "05.");
    EXPECT_EQ(labelIn(window, 99)->getColor(), engine::Color3B(0, 255, 0));
    EXPECT_EQ(labelIn(window, 100)->getColor(), engine::Color3B(0, 255, 0));
    EXPECT_EQ(labelIn(window, 110)->getColor(), engine::Color3B::WHITE);

    run({"press 2"});
    EXPECT_EQ(hud().cursorIndex, 15) << "up on page 1";
    EXPECT_EQ(page(), expectedPage(menus::kHelpTopics[0], 15));
    EXPECT_EQ(text(100), "71.");
    EXPECT_EQ(text(104), "75.");
    run({"press 6"});
    EXPECT_EQ(hud().cursorIndex, 1) << "down on page 15";
    run({"press 6"});
    EXPECT_EQ(text(100), "06.");
    EXPECT_EQ(text(104), "10.");
    run({"press 10"});
    EXPECT_EQ(hud().uiMode, 103) << "confirm does nothing in the pages";
    EXPECT_EQ(hud().cursorIndex, 2);

    run({"press 11"});
    EXPECT_EQ(hud().uiMode, UiMode::Help);
    EXPECT_EQ(hud().cursorIndex, 0) << "back on the first topic";
    // Tag 100 is used by both screens: an entry's number in the pages, the first topic's caption
    // here.
    EXPECT_EQ(text(100), packText("word_233"));
    run({"press 2"});
    EXPECT_EQ(hud().cursorIndex, 3) << "up on topic 0";
    run({"press 6"});
    EXPECT_EQ(hud().cursorIndex, 0) << "down on topic 3";
    clearSounds();
    run({"press 11"});
    EXPECT_EQ(hud().uiMode, UiMode::Free);
    EXPECT_TRUE(played("se_failed.wav"));
    EXPECT_FALSE(hud().menuBackLayer);
}

TEST_F(HelpScreens, EachTopicOpensWithItsModePagesAndColour) {
    onTheHelpSpot();
    for (int t = 0; t < 4; ++t) {
        const menus::HelpTopic& topic = menus::kHelpTopics[t];
        SCOPED_TRACE(topic.caption);
        ASSERT_EQ(hud().uiMode, UiMode::Help);
        // Going back from the pages lands on topic 0, so t presses down reach topic t in each
        // round.
        for (int k = 0; k < t; ++k) run({"press 6"});
        run({"press 10"});
        EXPECT_EQ(hud().uiMode, topic.uiMode);
        EXPECT_EQ(hud().pageIndex, topic.pages);
        EXPECT_EQ(labelIn(hud().menuWindow, 99)->getColor(), topic.colour);
        EXPECT_EQ(labelIn(hud().menuWindow, 104)->getColor(), topic.colour);
        // Up on page 1 wraps to the last page, for instance page 9 of the second topic, so the
        // page count is checked by its contents too.
        run({"press 2"});
        EXPECT_EQ(page(), expectedPage(topic, topic.pages)) << "the last page";
        run({"press 11"});
    }
    clearSounds();
    // The loop ends in the topic list on topic 0. Button 11 would go back one screen, while 12
    // leaves the help altogether.
    run({"press 10", "press 12"});
    EXPECT_EQ(hud().uiMode, UiMode::Free) << "button 12 closes from the pages";
    EXPECT_TRUE(played("se_closes_2.wav"));
}

TEST_F(HelpScreens, AHeldDirectionRepeatsInTheTopicsAndTheirPages) {
    onTheHelpSpot();
    // Frames at which the index moved during a hold of 30: at the press, 14 frames later, then
    // every fifth.
    const std::vector<int> repeats = {0, 14, 19, 24, 29};
    EXPECT_EQ(movesWhileHeld(6, 30, hud().cursorIndex), repeats) << "the topic list";
    run({"press 10"});
    // Five moves down a list of four end on topic 1, not topic 0, so the check takes a topic's
    // mode from 103 up instead of one fixed mode.
    ASSERT_GE(hud().uiMode, 103);
    EXPECT_EQ(movesWhileHeld(2, 30, hud().cursorIndex), repeats) << "a topic's pages";
}

TEST_F(HelpScreens, TheControlsHelpPagesThroughSixPagesAndGoesBackToTheMenu) {
    struct Case {
        int windowAlpha;
        int opacity;
    };
    // The opacity is the window colour's alpha raised to at least 220: 150 and 219 become 220,
    // while 220 and 255 stay.
    for (const Case c : {Case{150, 220}, Case{219, 220}, Case{220, 220}, Case{255, 255}}) {
        SCOPED_TRACE(c.windowAlpha);
        onPlayFloor();
        hud().windowColor.a = static_cast<uint8_t>(c.windowAlpha);
        // Four presses down from row 0 reach row 4, the controls help, and 10 confirms it.
        run({"press 15", "press 6", "press 6", "press 6", "press 6", "press 10"});
        ASSERT_EQ(hud().uiMode, UiMode::ControlsHelp);
        EXPECT_EQ(hud().menuState, MenuState::ControlsHelp);
        EXPECT_EQ(hud().menuBackLayer->getLocalZOrder(), 10);
        EXPECT_EQ(hud().menuWindow->getContentSize(), engine::Size(590, 590));
        EXPECT_EQ(hud().menuWindow->getPosition(), engine::Vec2(25, 480));
        EXPECT_EQ(hud().menuWindow->getOpacity(), c.opacity);
        EXPECT_EQ(shownButtons(), (std::vector<int>{2, 6, 11, 12}));
        EXPECT_EQ(text(100), packTextf("sousa_1", 1, 6));
        EXPECT_EQ(labelIn(hud().menuWindow, 100)->getPosition(), engine::Vec2(10, 560));
        run({"press 2"});
        EXPECT_EQ(text(100), packTextf("sousa_6", 6, 6)) << "up on page 1";
        // Page 6 wraps to page 1, and the second press goes on to page 2.
        run({"press 6", "press 6"});
        EXPECT_EQ(text(100), packTextf("sousa_2", 2, 6));
        run({"press 10"});
        EXPECT_EQ(hud().uiMode, UiMode::ControlsHelp) << "confirm does nothing";
        clearSounds();
        run({"press 11"});
        EXPECT_EQ(hud().uiMode, UiMode::MainMenu);
        EXPECT_TRUE(played("se_failed.wav"));
        run({"press 11"});
        // Dropping the harness and resetting the Hud keeps one case's menu and window colour out
        // of the next.
        h.reset();
        Hud::resetForTests();
    }
}

}  // namespace

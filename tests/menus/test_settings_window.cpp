// The settings window as a player opens it from the main menu: the window,
// its rows, separators and page box, the cursor over the rows and pages and
// its key repeat, the explanations in the message window, and the way back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SettingsFixture.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "hud/Hud.h"
#include "support/Harness.h"
#include "text/TextFormat.h"

namespace {

using testing_support::packText;

// Opens the settings window by pad presses through the fixture's run and reads the outcome back
// from the state hud() shares between tests' steps: mode, page, cursor, labels and message, with
// the key-value store beside it. In the list, 2 and 6 move the cursor up and down, 8 and 4 turn
// the page left and right, 10 starts and ends an edit, 11 steps back and 12 closes the menu. A few
// tests call the HUD's own methods or write the store directly, to reach cases that no key press
// gives.
class SettingsWindow : public menutest::SettingsFixture {};

TEST_F(SettingsWindow, TheGameSpeedFromTheFirstPageSlowsTheNextStep) {
    onPlayFloor();
    run({"press 15", "press 10"});
    EXPECT_EQ(hud().uiMode, UiMode::SettingsList);
    EXPECT_EQ(pageText(), "1／6");
    // Six steps down from row 0 land on row 6, the row whose caption is checked next.
    run({"press 6", "press 6", "press 6", "press 6", "press 6", "press 6"});
    EXPECT_EQ(caption(6), packText("word_69"));
    // The first press 10 starts the edit and press 8 lowers the value to 0. Both the store and the
    // row are checked before the closing press 10, so the change has to be written at once and not
    // on leaving the edit.
    run({"press 10", "expect /hud/uiMode 26", "press 8", "expect /hud/setGameSpeed 0"});
    EXPECT_EQ(stored("setGameSpeed"), "0");
    EXPECT_EQ(value(6), packText("word_82"));
    run({"press 10", "expect /hud/uiMode 22", "expect /turn/stepFrames 18"});
    // Compared with a tolerance because 0.6 has no exact binary form.
    EXPECT_NEAR(hud().baseWaitSeconds, 0.6f, 1e-6);
}

TEST_F(SettingsWindow, OpensOnTheFirstPageWithItsRowsSeparatorsAndPageBox) {
    onPlayFloor();
    // Cleared before the window is opened, so that the shadow check on each label further down has
    // a known setting to follow.
    hud().setShadow = 0;
    clearSounds();
    openSettings();
    EXPECT_EQ(hud().menuState, MenuState::SettingsList);
    ASSERT_TRUE(hud().menuBackLayer);
    EXPECT_EQ(hud().menuBackLayer->getLocalZOrder(), 1);
    engine::ColorLayer* window = hud().menuWindow;
    // The checks below dereference the window, so the test has to stop here when there is none.
    ASSERT_TRUE(window);
    EXPECT_EQ(window->getParent(), hud().menuBackLayer);
    EXPECT_EQ(window->getTag(), 1);
    EXPECT_EQ(window->getLocalZOrder(), 1);
    EXPECT_EQ(window->getContentSize(), engine::Size(450, 400));
    EXPECT_EQ(window->getPosition(), engine::Vec2(160, 650));
    EXPECT_TRUE(window->getChildByTag(80)) << "framed";
    EXPECT_EQ(window->getColor(), engine::Color3B(0, 0, 30));
    EXPECT_EQ(window->getOpacity(), 150);

    const char* captions[] = {"word_64",  "word_65", "word_66", "word_67",
                              "word_123", "word_68", "word_69", "word_70"};
    const std::string values[] = {"10.0", "10.0", "1", "1", "1", packText("word_81"), packText("word_83"),
                                  packText("word_83")};
    int separators = 0;
    for (engine::Node* child : window->getChildren()) {
        // The separators carry tag 1, the same number as the window itself. The window is not
        // counted because the loop walks its children only, and the labels are passed over because
        // theirs start at 100.
        if (child->getTag() != 1) continue;
        ++separators;
        EXPECT_EQ(child->getContentSize(), engine::Size(410, 2));
        EXPECT_EQ(child->getColor(), engine::Color3B(166, 166, 166));
        EXPECT_EQ(child->getPositionX(), 20);
    }
    EXPECT_EQ(separators, 7) << "under rows 0 to 6";
    for (int r = 0; r < 8; ++r) {
        SCOPED_TRACE(r);
        // Rows are 48 apart from the top: row 0 is at 386 and row 7 at 386 - 336 = 50. Captions
        // have tags 100 to 107 and values 110 to 117.
        const float y = 386.0f - 48.0f * static_cast<float>(r);
        engine::Label* c = labelIn(window, 100 + r);
        engine::Label* v = labelIn(window, 110 + r);
        ASSERT_TRUE(c && v);
        // The label's name keeps the text key while its string holds the text looked up for it, so
        // both are checked.
        EXPECT_EQ(c->getName(), captions[r]);
        EXPECT_EQ(c->getString(), packText(captions[r]));
        EXPECT_EQ(c->getPosition(), engine::Vec2(33, y));
        EXPECT_EQ(c->getAnchorPoint(), engine::Vec2(0, 1));
        EXPECT_EQ(v->getString(), values[r]);
        // With the anchor at the top right, 430 is where every value ends, however wide it is. The
        // separators end there too: 20 + 410.
        EXPECT_EQ(v->getPosition(), engine::Vec2(430, y)) << "right-aligned";
        EXPECT_EQ(v->getAnchorPoint(), engine::Vec2(1, 1));
        EXPECT_FALSE(c->isShadowEnabled()) << "the labels follow the shadow setting";
    }
    ASSERT_TRUE(hud().cursorSprite);
    EXPECT_EQ(hud().cursorSprite->getParent(), window);
    // This is row 0's caption position (33, 386) moved by (-15, -19), the same offset that the
    // paging test applies to row 7.
    EXPECT_EQ(hud().cursorSprite->getPosition(), engine::Vec2(18, 367));

    engine::Node* box = pageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->getPosition(), engine::Vec2(30, 996));
    const engine::Label* page = labelIn(box, 2);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->getString(), "1／6");
    // The box is measured from its text, 40 wider and 20 higher, so a longer page text widens it.
    EXPECT_EQ(box->getContentSize(),
              engine::Size(page->getContentSize().width + 40, page->getContentSize().height + 20));
    EXPECT_TRUE(box->getChildByTag(80));

    EXPECT_EQ(message(), packText("info_9"));
    EXPECT_TRUE(hud().messageHistory.empty()) << "explanations are not kept";
    EXPECT_EQ(hud().messageTimer, 9999);
    EXPECT_EQ(shownButtons(), (std::vector<int>{2, 4, 6, 8, 9, 10, 11, 12}));
    EXPECT_EQ(hud().padCaption12->getColor(), engine::Color3B::WHITE);
}

TEST_F(SettingsWindow, TheCursorWrapsOverEveryRowOfEveryPageAndPagesWrapRound) {
    openSettings();
    // Each pass wraps the cursor up from row 0 to 7 and down again to 0, then leaves it on row 2
    // before turning the page. Without those two steps the next pass could not tell a reset cursor
    // from one that had never moved. The sixth turn goes round to page 1.
    for (int page = 1; page <= 6; ++page) {
        SCOPED_TRACE(page);
        ASSERT_EQ(hud().pageIndex, page);
        EXPECT_EQ(pageText(), stringf("%d／6", page));
        EXPECT_EQ(hud().cursorIndex, 0) << "a new page starts on its first row";
        run({"press 2"});
        EXPECT_EQ(hud().cursorIndex, 7);
        // Tag 107 is the caption of row 7. The last page is included, so the label must exist and
        // take the cursor even where its text is empty.
        EXPECT_EQ(hud().cursorSprite->getPosition(),
                  labelIn(hud().menuWindow, 107)->getPosition() + engine::Vec2(-15, -19));
        run({"press 6"});
        EXPECT_EQ(hud().cursorIndex, 0);
        run({"press 6", "press 6", "press 4"});
    }
    EXPECT_EQ(hud().pageIndex, 1) << "right on the last page shows the first";
    EXPECT_EQ(caption(0), packText("word_64"));
    clearSounds();
    run({"press 8"});
    EXPECT_EQ(hud().pageIndex, 6) << "left on the first shows the last";
    EXPECT_EQ(pageText(), "6／6");
    EXPECT_EQ(caption(0), packText("word_247"));
    EXPECT_EQ(caption(2), "") << "the empty rows of the last page";
    EXPECT_EQ(value(7), "");
    EXPECT_TRUE(played("se_item_cell.wav"));
    // Three turns to the left from page 6 pass 5 and 4 and stop on 3.
    run({"press 8", "press 8", "press 8"});
    EXPECT_EQ(hud().pageIndex, 3);
    EXPECT_EQ(caption(0), packText("word_114"));
    EXPECT_EQ(value(3), "6") << "opacity 150 shows 6";
}

TEST_F(SettingsWindow, AnEmptyRowShowsAnEmptyLineAndTheTidyOrderItsOwnExplanation) {
    openSettings();
    // Tries to edit row 7 of page 4, which leaves the cursor on it. The two presses of 8 below
    // count on that page: 4, 3, 2.
    editRow(4, 7);
    EXPECT_EQ(hud().uiMode, UiMode::SettingsList) << "an empty row cannot be edited";
    EXPECT_EQ(message(), "");
    run({"press 8", "press 8"});
    ASSERT_EQ(hud().pageIndex, 2);
    toRow(6);
    EXPECT_EQ(message(), packText("info_20"));
    // The field is set directly and setteiInfo called to write the message again. The row stays
    // the same while the text goes from info_20 to info_22, so the explanation depends on the
    // value as well as the row.
    hud().setTidyType = 3;
    hud().setteiInfo();
    EXPECT_EQ(message(), packText("info_22"));
    EXPECT_TRUE(hud().messageHistory.empty());
}

TEST_F(SettingsWindow, TheScreenRowReadsTheKeyValueStoreEachTimeItIsDrawn) {
    openSettings();
    toPage(5);
    EXPECT_EQ(value(0), packText("word_118")) << "0 stretches the canvas over the screen";
    // Written past the HUD, straight into the store. Drawing the page again with setteiPage(0)
    // must show the new value, which a copy taken when the window opened would not.
    engine::UserDefault::getInstance().setIntegerForKey("isShowAll", 1);
    hud().setteiPage(0);
    EXPECT_EQ(value(0), packText("word_119"));
}

TEST_F(SettingsWindow, HeldUpOrDownRepeatsAsInEveryListAndOtherCodesDoNothing) {
    openSettings();
    // The first move comes on frame 0, the next after 14 frames and the rest every 5: 14, 19, 24,
    // 29.
    EXPECT_EQ(movesWhileHeld(6, 30, hud().cursorIndex), (std::vector<int>{0, 14, 19, 24, 29}));
    const int row = hud().cursorIndex;
    clearSounds();
    // Called directly, since 10 and 1 would not reach the cursor code as directions from the pad.
    // The sounds are cleared first because the held key has just played some.
    hud().setteiSelect(10);
    hud().setteiSelect(1);
    EXPECT_EQ(hud().cursorIndex, row);
    EXPECT_FALSE(played("se_item_cell.wav")) << "no sound for a code that is no direction";
}

TEST_F(SettingsWindow, CancelGoesBackToTheMainMenuAndTheMenuButtonClosesEverything) {
    openSettings();
    // Leaves from page 2, so that finding page 1 after the reopening proves that the page was
    // reset.
    run({"press 6", "press 4", "press 11"});
    EXPECT_EQ(hud().uiMode, UiMode::MainMenu);
    EXPECT_EQ(hud().menuState, MenuState::MainMenu);
    EXPECT_EQ(hud().menuKeys.front(), "word_7");
    // No cursor move comes before this press, so the main menu has to return with its cursor on
    // the settings entry.
    run({"press 10"});
    EXPECT_EQ(hud().pageIndex, 1) << "nothing of the last opening is kept";
    EXPECT_EQ(hud().cursorIndex, 0);
    run({"press 12"});
    EXPECT_EQ(hud().uiMode, UiMode::Free);
    // These read the HUD's own pointers: closing must null them as well as take the nodes off the
    // screen.
    EXPECT_FALSE(hud().menuBackLayer);
    EXPECT_FALSE(hud().menuWindow);
    EXPECT_FALSE(hud().cursorSprite);
    EXPECT_TRUE(scene().mapLayer->hudMap->isVisible());
}

}  // namespace

// The message window counted in frames: showing, waiting in the queue,
// fading, folding and the 20-line history; and the held-direction repeat of
// the per-frame update.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "hud/HudScreenFixture.h"

namespace {

// The tests here call labelMake with a text and a kind, advance the HUD with frames(n), then read
// the label, timer, queue and history straight from hud. Time is counted in frames, so an expected
// timer can be worked out by hand from the frames run since the line appeared.
class Messages : public hudtest::HudScreen {
protected:
    void SetUp() override {
        // The assignments below write through hud, so the base set-up has to run before them.
        HudScreen::SetUp();
        // Lines in town skip the queue; these tests are about the dungeon's rules.
        hud->inTown = false;
        // The settings list also shows lines at once and records none, so that mode would defeat
        // the queue tests just as town does.
        hud->uiMode = UiMode::Free;
    }
    std::string shown() const { return hud->messageLabel->getString(); }
    // Oldest line first, so a test can compare the whole history with a list written in the order
    // the lines were shown.
    std::vector<std::string> history() const { return hud->messageHistory; }
};

TEST_F(Messages, WindowStartsFoldedAndEmpty) {
    EXPECT_EQ(hud->getChildByTag(90), hud->messageWindow);
    EXPECT_EQ(hud->messageWindow->getLocalZOrder(), 90);
    EXPECT_EQ(hud->messageWindow->getPosition(), engine::Vec2(30, 510));
    EXPECT_EQ(hud->messageWindow->getContentSize(), engine::Size(580, 110));
    // Folded means a vertical scale of 0: the window stays attached to the HUD and keeps its full
    // content size.
    EXPECT_FLOAT_EQ(hud->messageWindow->getScaleY(), 0);
    EXPECT_EQ(hud->messageLabel->getPosition(), engine::Vec2(16, 100));
    // The anchor is the top left corner, so text hangs down from y 100, 10 below the top of the
    // 110-high window.
    EXPECT_EQ(hud->messageLabel->getAnchorPoint(), engine::Vec2(0, 1));
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(hud->messageTimer, 0);
}

TEST_F(Messages, SecondLineOfAFrameWaitsSixteenFrames) {
    hud->labelMake("first", 0);
    // The first line has just set the timer to 150, above the limit of 130, so this one is queued
    // instead of replacing it.
    hud->labelMake("second", 0);
    EXPECT_EQ(shown(), "first");
    EXPECT_EQ(hud->messageTimer, 150);
    EXPECT_FLOAT_EQ(hud->messageWindow->getScaleY(), 1);
    ASSERT_EQ(hud->messageQueue.size(), 1u);
    // The queue stores the resolved time, not the kind passed in: kind 0 has already become 150.
    EXPECT_EQ(hud->messageQueueKinds.front(), 150);
    // 150 - 15 = 135 with the first line still up. The next frame swaps in the second line, which
    // starts on its own full 150.
    frames(15);
    EXPECT_EQ(shown(), "first");
    EXPECT_EQ(hud->messageTimer, 135);
    frames(1);
    EXPECT_EQ(shown(), "second");
    EXPECT_EQ(hud->messageTimer, 150);
    EXPECT_TRUE(hud->messageQueue.empty());
    EXPECT_EQ(history(), (std::vector<std::string>{"first", "second"}));
}

// A line waits while the current one is fresher than 130 frames.
TEST_F(Messages, FreshnessDecidesWhetherALineWaits) {
    struct Case {
        int timer;
        bool waits;
    };
    // 131 and 130 sit on either side of the limit. 9999 counts as fresh as well, so an ordinary
    // line waits behind a sticky prompt, while 0 means the window is free.
    for (const Case& c : {Case{131, true}, Case{130, false}, Case{9999, true}, Case{0, false}}) {
        // Texts and times are kept in two parallel queues, so both are emptied together; clearing
        // one alone would pair later lines with the wrong times.
        hud->messageQueue.clear();
        hud->messageQueueKinds.clear();
        hud->messageTimer = 0;
        hud->labelMake("current", 0);
        // The timer is overwritten after "current" is up, which sets its freshness directly
        // without running frames.
        hud->messageTimer = c.timer;
        hud->labelMake("next", 40);
        EXPECT_EQ(shown(), c.waits ? "current" : "next") << c.timer;
        EXPECT_EQ(hud->messageQueue.size(), c.waits ? 1u : 0u) << c.timer;
        if (!c.waits) {
            EXPECT_EQ(hud->messageTimer, 40) << c.timer;
        }
    }
}

TEST_F(Messages, QueuedLineKeepsItsOwnTime) {
    hud->labelMake("first", 0);
    // The 20 frames start when the line appears, not when it is queued; otherwise the wait of 16
    // frames would leave it only 4.
    hud->labelMake("short", 20);
    frames(16);
    EXPECT_EQ(shown(), "short");
    EXPECT_EQ(hud->messageTimer, 20);
}

// What each kind does to the window, the queue and the history.
TEST_F(Messages, KindsDecideQueueHistoryAndTime) {
    struct Case {
        const char* name;
        int kind;
        bool whileFresh;       // another line is showing and a line already waits
        bool shownNow;
        int timer;             // when shown
        bool inHistory;
        bool queueCleared;
    };
    // Adding 1000 to a kind means "do not wait": 1045 shows at once for 1045 - 1000 = 45 frames,
    // and 1000 becomes kind 0, so 150. 148 and 149 stay out of the history. 148 and 9999 also
    // empty the queue, but 1148 leaves it alone.
    const Case cases[] = {
        {"ordinary, window free", 0, false, true, 150, true, false},
        {"ordinary with a time", 77, false, true, 77, true, false},
        {"ordinary waits", 0, true, false, 0, false, false},
        {"clear and show", 148, true, true, 148, false, true},
        {"low priority, window free", 149, false, true, 149, false, false},
        {"show now", 1000, true, true, 150, true, false},
        {"show now with a time", 1045, true, true, 45, true, false},
        {"show now, unrecorded", 1148, true, true, 148, false, false},
        {"show nothing", 1149, true, false, 0, false, false},
        {"sticky prompt", 9999, true, true, 9999, true, true},
    };
    for (const Case& c : cases) {
        hud->messageHistory.clear();
        hud->messageQueue.clear();
        hud->messageQueueKinds.clear();
        hud->messageTimer = 0;
        // Kind 1000 puts up "before" with a fresh timer of 150, so the "waiting" line that follows
        // is sure to be queued.
        hud->labelMake("before", 1000);
        if (c.whileFresh) {
            hud->labelMake("waiting", 0);
            ASSERT_EQ(hud->messageQueue.size(), 1u) << c.name;
        } else {
            // The label still reads "before", but a timer of 0 makes the window count as free.
            hud->messageTimer = 0;
        }
        // "before" was recorded when it appeared; clearing again leaves the line under test as the
        // one possible entry.
        hud->messageHistory.clear();
        hud->labelMake("line", c.kind);
        EXPECT_EQ(shown(), c.shownNow ? "line" : "before") << c.name;
        if (c.shownNow) {
            EXPECT_EQ(hud->messageTimer, c.timer) << c.name;
        }
        EXPECT_EQ(!history().empty() && history().back() == "line", c.inHistory) << c.name;
        if (c.whileFresh) {
            // One line already waits, so the expected size is 2 if this one joins it, 1 if it was
            // shown or dropped, and 0 if its kind clears the queue. 1149 is neither shown nor
            // queued.
            const bool queued = !c.shownNow && c.kind != 1149;
            EXPECT_EQ(hud->messageQueue.size(), c.queueCleared ? 0u : queued ? 2u : 1u) << c.name;
        }
    }
}

TEST_F(Messages, LowPriorityLineThatHadToWaitIsNeverShown) {
    hud->labelMake("first", 0);
    hud->labelMake("minor", 149);
    ASSERT_EQ(hud->messageQueue.size(), 1u);
    // The minor line leaves the queue on the sixteenth frame like any other, but "first" is still
    // on screen then, so it is discarded instead of shown.
    frames(16);
    EXPECT_EQ(shown(), "first");
    EXPECT_TRUE(hud->messageQueue.empty());
    // Long enough for "first" to run out, which proves the minor line does not turn up once the
    // window is free.
    frames(200);
    EXPECT_EQ(history(), (std::vector<std::string>{"first"}));
}

TEST_F(Messages, FadeFoldsTheWindowAtTheEnd) {
    // Made visible first, so that the later check can tell that the fold hides the gold window
    // too.
    hud->goldWindow->setVisible(true);
    hud->labelMake("fading", 60);
    struct Step {
        int timer;
        int opacity;
    };
    // Frames from the start to each timer value, and the opacity then.
    const Step steps[] = {{31, 255}, {30, 255}, {20, 165}, {10, 75}, {2, 3}};
    for (const Step& s : steps) {
        // The step is relative to the current timer, so the rows must stay in descending order or
        // the frame count would go negative.
        frames(hud->messageTimer - s.timer);
        ASSERT_EQ(hud->messageTimer, s.timer);
        EXPECT_EQ(hud->messageLabel->getOpacity(), s.opacity) << s.timer;
        EXPECT_FLOAT_EQ(hud->messageWindow->getScaleY(), 1) << s.timer;
    }
    frames(1);  // timer 1: the opacity would be below 1, so the window folds
    EXPECT_EQ(hud->messageTimer, 0);
    EXPECT_EQ(hud->messageLabel->getOpacity(), 0);
    EXPECT_FALSE(hud->goldWindow->isVisible());
    frames(6);  // the fold takes 0.1 s
    EXPECT_FLOAT_EQ(hud->messageWindow->getScaleY(), 0);
    EXPECT_FLOAT_EQ(hud->messageWindow->getScaleX(), 1);
    // A finished window stays at 0 and does not count on into negative values.
    frames(100);
    EXPECT_EQ(hud->messageTimer, 0);
}

TEST_F(Messages, TimerSetToOneFoldsAtTheNextFrameUnlessALineWaits) {
    hud->labelMake("prompt", 9999);
    frames(50);
    EXPECT_EQ(hud->messageTimer, 9999);
    // A sticky prompt does not count down by itself, so writing 1 to the timer is how it is
    // brought to an end.
    hud->messageTimer = 1;
    frames(1);
    EXPECT_EQ(hud->messageTimer, 0);

    hud->labelMake("prompt", 9999);
    // The waiting line takes precedence over the fold: on the next frame it replaces the prompt
    // with a full 150.
    hud->labelMake("waiting", 0);
    hud->messageTimer = 1;
    frames(1);
    EXPECT_EQ(shown(), "waiting");
    EXPECT_EQ(hud->messageTimer, 150);
}

TEST_F(Messages, NewLineWhileFoldingOpensTheWindowAgain) {
    hud->labelMake("old", 31);
    // The fold starts on the thirtieth frame, when the timer drops from 2 to 0, so these frames
    // and the two below stop partway through its 0.1 s.
    frames(33);
    EXPECT_EQ(hud->messageTimer, 0);
    frames(2);
    EXPECT_LT(hud->messageWindow->getScaleY(), 1);
    hud->labelMake("new", 0);
    // Ten frames outlast what was left of the fold, so a fold still running against the new line
    // would show as a scale below 1.
    frames(10);
    EXPECT_FLOAT_EQ(hud->messageWindow->getScaleY(), 1);
    EXPECT_EQ(hud->messageLabel->getOpacity(), 255);
}

TEST_F(Messages, HistoryKeepsTheTwentyNewestLines) {
    for (int i = 1; i <= 21; ++i) hud->labelMake("line " + std::to_string(i), 1000);
    ASSERT_EQ(history().size(), 20u);
    EXPECT_EQ(history().front(), "line 2");
    EXPECT_EQ(history().back(), "line 21");
}

TEST_F(Messages, TownAndSettingsShowEveryLineAtOnceAndKeepNone) {
    struct Case {
        const char* name;
        bool town;
        int mode;
        int kind;
        int timer;
    };
    // Here the kind is taken as a plain frame count, except that 0 still means 150. So 1003 lasts
    // 1003 frames instead of 3, and 1149, which shows nothing in the dungeon while a line is
    // fresh, is displayed.
    const Case cases[] = {
        {"town, kind 0", true, UiMode::Free, 0, 150},
        {"town, kind 1003 keeps 1003 frames", true, UiMode::Free, 1003, 1003},
        {"town, low priority", true, UiMode::Free, 149, 149},
        {"settings list", false, UiMode::SettingsList, 1149, 1149},
    };
    for (const Case& c : cases) {
        hud->inTown = c.town;
        hud->uiMode = c.mode;
        hud->messageHistory.clear();
        // Leaves the timer at 150, which would make the next line wait under the dungeon's rules.
        hud->labelMake("busy", 0);
        hud->labelMake("news", c.kind);
        EXPECT_EQ(shown(), "news") << c.name;
        EXPECT_EQ(hud->messageTimer, c.timer) << c.name;
        EXPECT_TRUE(history().empty()) << c.name;
        EXPECT_TRUE(hud->messageQueue.empty()) << c.name;
    }
}

TEST_F(Messages, WideLinesShrinkToFitAndStayLonger) {
    // The test needs real glyph widths; without a font the width check below could not be relied
    // on.
    if (!fontAvailable()) GTEST_SKIP() << "no label font in the asset pack or the system";
    const std::string wide(60, 'W');
    hud->labelMake(wide, 0);
    const float width = hud->messageLabel->getContentSize().width;
    ASSERT_GT(width, 551);
    const float scale = 551 / width;
    EXPECT_NEAR(hud->messageLabel->getScale(), scale, 1e-4);
    EXPECT_EQ(hud->messageTimer, static_cast<int>(150 * (2 - scale)));

    // A sticky line shrinks too, but its timer must stay exactly 9999, since a lengthened value
    // would no longer be the one that does not count down.
    hud->labelMake(wide, 9999);
    EXPECT_NEAR(hud->messageLabel->getScale(), scale, 1e-4);
    EXPECT_EQ(hud->messageTimer, 9999);
    frames(600);
    EXPECT_EQ(hud->messageTimer, 9999);
    EXPECT_EQ(shown(), wide);

    // The label is reused, so a short line has to put the scale back to 1 after a wide one.
    hud->labelMake("short", 1000);
    EXPECT_FLOAT_EQ(hud->messageLabel->getScale(), 1);
    EXPECT_EQ(hud->messageTimer, 150);
}

TEST_F(Messages, NewLineRemovesTheDialogCursor) {
    // The last argument is the tag, by which the check below looks for the cursor.
    hud->messageWindow->addChild(engine::Sprite::create(), 10, 1);
    hud->labelMake("answer", 1000);
    EXPECT_EQ(hud->messageWindow->getChildByTag(1), nullptr);
}

// An unknown kind used to come round the queue for ever and hold back every
// line after it.
TEST_F(Messages, UnknownKindIsShownOnceAndNeverWedgesTheQueue) {
    // The values cover a negative number, the gap between the 1000 range and 9999, and the first
    // number above 9999.
    for (int kind : {-7, 2000, 5000, 9998, 10000}) {
        hud->messageHistory.clear();
        hud->messageQueue.clear();
        hud->messageQueueKinds.clear();
        hud->messageTimer = 0;
        hud->labelMake("first", 0);
        hud->labelMake("odd", kind);
        hud->labelMake("after", 0);
        frames(16);
        EXPECT_EQ(shown(), "odd") << kind;
        EXPECT_EQ(hud->messageTimer, 150) << kind;
        frames(16);
        EXPECT_EQ(shown(), "after") << kind;
        EXPECT_TRUE(hud->messageQueue.empty()) << kind;
        // One entry for each line, in order, shows that the odd line was displayed once and not
        // queued again.
        EXPECT_EQ(history(), (std::vector<std::string>{"first", "odd", "after"})) << kind;
    }
    // Shown at once when nothing is fresh, as an ordinary line.
    hud->messageTimer = 0;
    hud->labelMake("alone", -3);
    EXPECT_EQ(shown(), "alone");
    EXPECT_EQ(hud->messageTimer, 150);
}

TEST_F(Messages, QueueDropsTheOldestWaitingLinesBeyondItsLimit) {
    hud->labelMake("showing", 0);
    // "showing" is on screen and not in the queue, so 500 lines compete for 200 places: 0 to 299
    // are dropped and 300 becomes the oldest.
    for (int i = 0; i < 500; ++i) hud->labelMake("waiting " + std::to_string(i), 0);
    ASSERT_EQ(hud->messageQueue.size(), 200u);
    // Both queues must be trimmed together, or the remaining lines would take over the times of
    // dropped ones.
    ASSERT_EQ(hud->messageQueueKinds.size(), 200u);
    EXPECT_EQ(hud->messageQueue.front(), "waiting 300");
    EXPECT_EQ(hud->messageQueue.back(), "waiting 499");
}

// --- held-direction repeat ---------------------------------------------------

class KeyRepeat : public hudtest::HudScreen {
protected:
    // Frames (counted from 1) on which the list moved, over `span` frames.
    // Frame 1 stands for the frame of the press, whose update follows the
    // touch: a move on frame 15 is the first repeat, 14 frames after it.
    std::vector<int> movesOver(int span, const int& watched) {
        std::vector<int> moves;
        int last = watched;
        for (int frame = 1; frame <= span; ++frame) {
            frames(1);
            if (watched != last) moves.push_back(frame);
            last = watched;
        }
        return moves;
    }
};

TEST_F(KeyRepeat, HeldDirectionRepeatsAfterFourteenFramesThenEveryFifth) {
    struct Case {
        const char* name;
        int start;
        std::vector<int> moves;
    };
    // The sign gives the direction, negative for down, and the count moves away from 0 by one a
    // frame. Starting at -1, frame 15 begins at -15 and repeats; starting at -10, frame 6 does. A
    // count of 0 means nothing is held.
    const Case cases[] = {
        {"down held from the first press", -1, {15, 20, 25, 30}},
        {"up held from the first press", 1, {15, 20, 25, 30}},
        {"down held from a repeat start", -10, {6, 11, 16, 21, 26}},
        {"up held from a repeat start", 10, {6, 11, 16, 21, 26}},
        {"released", 0, {}},
    };
    for (const Case& c : cases) {
        hud->menuState = MenuState::ItemList;
        // Five moves up from row 5 end at row 0, so the up cases do not depend on wrapping.
        hud->itemListRow = 5;
        hud->keyRepeatVertical = c.start;
        EXPECT_EQ(movesOver(30, hud->itemListRow), c.moves) << c.name;
    }
    // Down moves the row down, up moves it up.
    hud->itemListRow = 5;
    hud->keyRepeatVertical = -1;
    frames(15);
    EXPECT_EQ(hud->itemListRow, 6);
    hud->keyRepeatVertical = 1;
    frames(15);
    EXPECT_EQ(hud->itemListRow, 5);
    // A repeat does not restart the count: 15 frames take it from 1 to 16, past the move made at
    // 15.
    EXPECT_EQ(hud->keyRepeatVertical, 16);
}

TEST_F(KeyRepeat, RepeatGoesToTheListThatHasThePad) {
    struct Case {
        const char* name;
        int menu;
        bool boxMode;
        // A pointer to member lets a row name which of the HUD's cursor fields the menu should
        // move.
        int Hud::*cursor;
        int before;
        int after;  // one repeat of down
    };
    // Some rows start on the last entry to show the wrap to 0: 9 in the storage box, 7 in
    // settings, 2 in orders. The last two rows have no list to move, so the cursor stays put.
    const Case cases[] = {
        {"item list", MenuState::ItemList, false, &Hud::itemListRow, 3, 4},
        {"storage box", MenuState::ItemList, true, &Hud::itemListRow, 9, 0},
        {"pouch to box", MenuState::PouchToBox, false, &Hud::itemListRow, 2, 3},
        {"which item", MenuState::WhichItem, false, &Hud::itemListRow, 2, 3},
        {"shop list", MenuState::ShopItemList, false, &Hud::itemListRow, 2, 3},
        {"settings", MenuState::SettingsList, false, &Hud::cursorIndex, 7, 0},
        {"main menu", MenuState::MainMenu, false, &Hud::cursorIndex, 4, 5},
        {"quest list", MenuState::QuestList, false, &Hud::cursorIndex, 1, 2},
        {"orders", MenuState::CompanionOrders, false, &Hud::auxCursor, 2, 0},
        {"no window", MenuState::None, false, &Hud::itemListRow, 3, 3},
        {"controls help", MenuState::ControlsHelp, false, &Hud::itemListRow, 3, 3},
    };
    for (const Case& c : cases) {
        // The three cursors are cleared so that no row starts from a position left by the one
        // before.
        hud->itemListRow = hud->cursorIndex = hud->auxCursor = 0;
        hud->menuState = c.menu;
        hud->boxMode = c.boxMode;
        hud->*c.cursor = c.before;
        hud->keyRepeatVertical = -11;  // the fifth frame begins at -15: the first repeat
        frames(5);
        EXPECT_EQ(hud->*c.cursor, c.after) << c.name;
    }
}

TEST_F(KeyRepeat, HorizontalCountRunsWhileHeldAndStopsOnRelease) {
    hud->menuState = MenuState::Keyboard;
    hud->keyRepeatHorizontal = -1;
    // One step a frame away from 0: -1 - 14 = -15.
    frames(14);
    EXPECT_EQ(hud->keyRepeatHorizontal, -15);
    // Release is written as 0, and a count of 0 must stay there instead of starting up again.
    hud->keyRepeatHorizontal = 0;
    frames(5);
    EXPECT_EQ(hud->keyRepeatHorizontal, 0);
}

}  // namespace

// The choice dialog: the prompt and captions of every row, which buttons stay,
// the sound and the cursor; giving the pad back; and long messages.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/Enemy.h"
#include "engine/Audio.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "hud/HudScreenFixture.h"
#include "text/LocalizedString.h"

namespace {

// Drives the choice dialog on a Hud in a running scene: a test sets uiMode, calls openSentaku,
// then reads the message label, captions, buttons, cursor and recorded sound calls. closeSentaku
// must afterwards hand the pad back in the state that the town or dungeon calls for. The captions
// and the message are first filled with known texts, so that a mode which leaves them alone can be
// told from one that writes them. Expected wording is looked up by key, so rewording a text
// doesn't break the table.
constexpr const char* kUnchanged = "(as before)";

class Dialog : public hudtest::HudScreen {
protected:
    // The base SetUp has to run first, since the lines after it use hud. The sound calls are
    // cleared last, so that nothing recorded during setup counts for a test.
    void SetUp() override {
        HudScreen::SetUp();
        hud->inTown = false;
        hud->labelMake("(earlier line)", 1000);
        hud->padCaption10->setString(kUnchanged);
        hud->padCaption11->setString(kUnchanged);
        hud->padCaption12->setString(kUnchanged);
        engine::AudioEngine::getInstance().clearCalls();
    }
    void TearDown() override {
        // Some tests put units into the Hud's list; it is emptied while hud can still be used,
        // before the base takes the stage down.
        hud->floorMonsters.clear();
        HudScreen::TearDown();
    }
    // Buttons are found by their tags 1 to 18 in padPanel. The result is dereferenced directly, so
    // all 18 have to exist, hidden or not.
    std::set<int> visibleButtons() const {
        std::set<int> visible;
        for (int position = 1; position <= 18; ++position) {
            if (button(position)->isVisible()) visible.insert(position);
        }
        return visible;
    }
    // Compares whole recorded calls, so the kind of call belongs in the text, as in "effect
    // se_sentaku.wav".
    static bool played(const std::string& call) {
        const auto& calls = engine::AudioEngine::getInstance().calls();
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    // Looked up afresh on each call by tag 1, so a removed cursor shows as null rather than as a
    // stale pointer.
    engine::Node* cursor() const { return hud->messageWindow->getChildByTag(1); }
    // An empty key stands for an empty caption and is not looked up in the text pack.
    static std::string text(const char* key) { return *key ? testing_support::packText(key) : std::string(); }
};

// What openSentaku must leave behind for one uiMode. The sound flag stands for se_sentaku.wav, the
// cursor flag for the child tagged 1 in the message window.
struct Row {
    int mode;
    const char* prompt;   // nullptr: the earlier line stays
    const char* confirm;  // kUnchanged: left as it was; "" an empty caption
    const char* cancel;
    bool sound;
    bool cursor;
};

// The whole table, one row per mode that has one.
const Row kRows[] = {
    {42, "text_36", "word_40", "word_41", true, true},
    {43, "text_36", "word_39", "word_41", true, true},
    {44, "text_340", "word_218", "word_41", true, true},
    {50, "text_150", "word_86", "word_87", true, true},
    {51, "text_149", "word_86", "word_87", false, true},
    {52, "text_151", "word_86", "word_87", true, true},
    {53, "text_152", "word_86", "word_87", true, true},
    {69, nullptr, "word_129", "word_38", true, true},
    {70, nullptr, "word_130", "word_38", true, true},
    {71, nullptr, "word_26", "word_9", true, true},
    {72, nullptr, "", "word_9", true, true},
    {73, nullptr, "word_86", "word_87", true, true},
    {74, nullptr, "", "", false, false},
    {75, nullptr, "word_137", "", false, false},
    {76, "text_146", "word_86", "", true, true},
    {80, nullptr, "word_129", "word_38", true, true},
    {81, nullptr, "word_137", "", true, true},
    {82, "text_202", "word_86", "word_87", true, true},
    {83, "text_211", "word_86", "word_87", true, true},
    {84, nullptr, "word_86", "word_87", true, true},
    {87, nullptr, "word_151", "word_150", true, true},
    {89, nullptr, "word_86", "word_87", true, true},
    {90, nullptr, "word_129", "word_38", true, true},
    {91, nullptr, "word_175", "word_9", true, true},
    {93, nullptr, "word_86", "word_87", false, true},
    {94, nullptr, "word_86", "word_87", true, true},
    {95, nullptr, "word_86", "word_87", true, true},
    {96, nullptr, "word_86", "word_87", true, true},
    {97, nullptr, "word_86", "word_87", true, true},
    {98, nullptr, "word_86", "word_87", true, true},
    {99, nullptr, "", "word_9", true, true},
    {101, nullptr, "", "word_9", true, true},
    {102, nullptr, "word_86", "word_87", true, true},
    {107, nullptr, "word_86", "word_87", false, true},
    {45, nullptr, kUnchanged, kUnchanged, true, true},  // a mode without a row
    {0, nullptr, kUnchanged, kUnchanged, true, true},
};

TEST_F(Dialog, EveryRowShowsItsPromptCaptionsSoundAndCursor) {
    for (const Row& r : kRows) {
        SCOPED_TRACE("uiMode " + std::to_string(r.mode));
        // Rows share one Hud, so each starts by undoing the one before. Closing comes before the
        // captions are filled, because closing writes captions itself and would wipe the marker
        // text.
        hud->closeSentaku(false);
        hud->labelMake("(earlier line)", 1000);
        hud->padCaption10->setString(kUnchanged);
        hud->padCaption11->setString(kUnchanged);
        engine::AudioEngine::getInstance().clearCalls();

        hud->uiMode = r.mode;
        hud->openSentaku();

        if (r.prompt) {
            EXPECT_EQ(hud->messageLabel->getString(), testing_support::packText(r.prompt));
            // labelMake set 1000 just before, so 9999 shows that the prompt was put up by the
            // dialog with its own long time.
            EXPECT_EQ(hud->messageTimer, 9999);
            EXPECT_EQ(hud->messageHistory.back(), testing_support::packText(r.prompt));
        } else {
            EXPECT_EQ(hud->messageLabel->getString(), "(earlier line)");
        }
        // This compares pointers, not text: it holds because the rows use the kUnchanged constant
        // itself. A row that spelled the same words out would be taken for a text key.
        EXPECT_EQ(hud->padCaption10->getString(), r.confirm == kUnchanged ? kUnchanged : text(r.confirm));
        EXPECT_EQ(hud->padCaption11->getString(), r.cancel == kUnchanged ? kUnchanged : text(r.cancel));
        EXPECT_EQ(played("effect se_sentaku.wav"), r.sound);
        EXPECT_EQ(cursor() != nullptr, r.cursor);
        if (r.cursor) {
            EXPECT_EQ(cursor()->getPosition(), engine::Vec2(560, 18));
            EXPECT_FLOAT_EQ(cursor()->getRotation(), 90);
            EXPECT_EQ(cursor()->getLocalZOrder(), 10);
        }

        // Confirm (10) and cancel (11) are what normally stays. Mode 74 hides these as well, 71
        // adds button 12 and 107 adds button 18; mode 75 keeps both although it has no sound or
        // cursor.
        std::set<int> expected{10, 11};
        if (r.mode == 74) expected.clear();
        if (r.mode == 71) expected.insert(12);
        if (r.mode == 107) expected.insert(18);
        EXPECT_EQ(visibleButtons(), expected);
        EXPECT_FALSE(hud->weaponIcon->isVisible());
        EXPECT_FALSE(hud->shotIcon->isVisible());
        EXPECT_FALSE(hud->shotCountLabel->isVisible());
        if (r.mode == 71) {
            EXPECT_EQ(hud->padCaption12->getString(), testing_support::packText("word_27"));
        }
        // A timer of 1 runs out in the next frame, so these two modes fold the message window
        // instead of holding it open.
        if (r.mode == 74 || r.mode == 75) {
            EXPECT_EQ(hud->messageTimer, 1);
        }
    }
}

TEST_F(Dialog, ResumePromptSaysWhyTheFloorIsResumed) {
    struct Case {
        int dead;
        int waiting;
        const char* prompt;
    };
    // Death outranks waiting: with both flags set the prompt is still text_188. Waiting matters
    // just for a living player, where it chooses between text_147 and text_148.
    const Case cases[] = {{1, 1, "text_188"}, {1, 0, "text_188"}, {0, 1, "text_147"}, {0, 0, "text_148"}};
    for (const Case& c : cases) {
        hud->playerDead = c.dead;
        hud->inputWait = c.waiting;
        hud->uiMode = UiMode::ResumeDialog;
        // The dialog isn't closed between cases, so each opening has to replace the previous
        // prompt by itself.
        hud->openSentaku();
        const std::string prompt = testing_support::packText(c.prompt);
        EXPECT_EQ(hud->messageLabel->getString(), prompt) << c.dead << c.waiting;
        EXPECT_EQ(hud->padCaption10->getString(), testing_support::packText("word_86"));
        EXPECT_EQ(hud->padCaption11->getString(), "");
        // Its one answer is a yes: the line asks what it agrees to.
        EXPECT_EQ(prompt.back(), '?') << c.prompt << ": " << prompt;
    }
}

TEST_F(Dialog, QuestFloorOffersNoOnwardOnItsLastFloor) {
    hud->floorsInDungeon = 5;
    // Floor 3 of 5 still offers word_149; on floor 5 the confirm caption is empty, while word_150
    // stays on the other button both times.
    for (int floor : {3, 5}) {
        hud->floorNumber = floor;
        hud->uiMode = UiMode::QuestRunEnd85;
        hud->openSentaku();
        EXPECT_EQ(hud->padCaption10->getString(), floor == 5 ? "" : testing_support::packText("word_149")) << floor;
        EXPECT_EQ(hud->padCaption11->getString(), testing_support::packText("word_150")) << floor;
    }
}

TEST_F(Dialog, OpeningTwiceLeavesOneCursor) {
    hud->uiMode = UiMode::TalkDialog84;
    hud->openSentaku();
    hud->openSentaku();
    int cursors = 0;
    // getChildByTag would hide a duplicate by returning a single node, so the children are
    // counted; each comparison adds 0 or 1.
    for (engine::Node* child : hud->messageWindow->getChildren()) cursors += child->getTag() == 1;
    EXPECT_EQ(cursors, 1);
}

TEST_F(Dialog, CursorGoesWithTheNextLineOrTheFold) {
    hud->uiMode = UiMode::TalkDialog84;
    hud->openSentaku();
    ASSERT_NE(cursor(), nullptr);
    // A new line takes the cursor away at once, without any frame being run.
    hud->labelMake("someone answers", 1000);
    EXPECT_EQ(cursor(), nullptr);

    hud->openSentaku();
    ASSERT_NE(cursor(), nullptr);
    // The other way out: the timer reaches zero during the next frame and the cursor goes with the
    // folding window.
    hud->messageTimer = 1;
    frames(1);
    EXPECT_EQ(cursor(), nullptr);
}

TEST_F(Dialog, ClosingGivesThePadBack) {
    struct Case {
        const char* name;
        bool town;
        int townNumber;
        std::set<int> hidden;
    };
    // The set lists the buttons that stay hidden after closing. Towns 1 and 3 hold back 13, 14, 16
    // and 17; town 2 and the dungeon show all 18, although the dungeon case has the same
    // townNumber as town 1.
    const Case cases[] = {
        {"dungeon", false, 1, {}},
        {"town 1", true, 1, {13, 14, 16, 17}},
        {"town 2", true, 2, {}},
        {"town 3", true, 3, {13, 14, 16, 17}},
    };
    // A unit of kind 0 serves as the player, so the usual captions are expected; a changed kind
    // gets others, as the next test shows.
    hud->floorMonsters.pushBack(Enemy::createEnemy(0));
    for (const Case& c : cases) {
        hud->inTown = c.town;
        hud->townNumber = c.townNumber;
        hud->uiMode = UiMode::TalkDialog84;
        // Set to something other than None, so that the check below proves that closing resets it.
        hud->menuState = MenuState::ItemList;
        hud->openSentaku();
        hud->closeSentaku(false);
        std::set<int> visible = visibleButtons();
        for (int position = 1; position <= 18; ++position) {
            // Both sides are true or false, so a button must be hidden exactly when it is listed.
            EXPECT_EQ(visible.count(position) == 0, c.hidden.count(position) == 1) << c.name << " " << position;
        }
        EXPECT_EQ(hud->menuState, MenuState::None) << c.name;
        EXPECT_TRUE(hud->weaponIcon->isVisible()) << c.name;
        EXPECT_TRUE(hud->shotIcon->isVisible()) << c.name;
        EXPECT_TRUE(hud->shotCountLabel->isVisible()) << c.name;
        EXPECT_EQ(hud->padCaption10->getString(), "") << c.name;
        EXPECT_EQ(hud->padCaption11->getString(), "") << c.name;
        EXPECT_EQ(hud->padCaption12->getString(), testing_support::packText("word_4")) << c.name;
        EXPECT_EQ(hud->padCaption12->getColor(), engine::Color3B::WHITE) << c.name;
    }
}

TEST_F(Dialog, TransformedPlayerGetsItsOwnCaptions) {
    Enemy* player = Enemy::createEnemy(0);
    // Changing the kind of a unit made as 0 is what marks the player as transformed. No dialog
    // needs to be open: closeSentaku rewrites the captions anyway.
    player->monsterKind = 12;
    hud->floorMonsters.pushBack(player);
    hud->closeSentaku(false);
    EXPECT_EQ(hud->padCaption12->getString(), testing_support::packText("word_3"));
    EXPECT_EQ(hud->padCaption12->getColor(), engine::Color3B(255, 0, 255));
    EXPECT_EQ(hud->padCaption11->getString(), testing_support::packText("word_147"));
    EXPECT_EQ(hud->padCaption10->getString(), "");
}

TEST_F(Dialog, ClosingWithoutAPlayerKeepsTheUsualCaptions) {
    // floorMonsters is empty here, so the captions can't depend on a first unit being there and
    // fall back to word_4.
    hud->closeSentaku(false);
    EXPECT_EQ(hud->padCaption12->getString(), testing_support::packText("word_4"));
}

TEST_F(Dialog, CloseFoldsTheWindowOnlyWhenAsked) {
    hud->uiMode = UiMode::TalkDialog84;
    hud->labelMake("question", 9999);
    hud->openSentaku();
    hud->closeSentaku(false);
    // After five frames the timer is still 9999: that value holds the message instead of counting
    // down.
    frames(5);
    EXPECT_EQ(hud->messageTimer, 9999);
    EXPECT_EQ(hud->messageLabel->getString(), "question");
    hud->closeSentaku(true);
    // Asked to fold, closing just sets the timer to 1; the next frame brings it to 0.
    EXPECT_EQ(hud->messageTimer, 1);
    frames(1);
    EXPECT_EQ(hud->messageTimer, 0);
}

TEST_F(Dialog, LongMessageShowsItsFirstPageAndTheRightButton) {
    struct Case {
        int pages;
        const char* confirm;
    };
    for (const Case& c : {Case{1, "word_9"}, Case{3, "word_137"}}) {
        // longMessage opens the dialog by itself, at page 1, with the text key built from topic
        // and page: topic 8 gives long_8_1. With one page the button already reads word_9; with
        // three it reads word_137 until the last.
        hud->longMessage(8, c.pages);
        EXPECT_EQ(hud->uiMode, UiMode::LongMessage);
        EXPECT_EQ(hud->dialogTopic, 8);
        EXPECT_EQ(hud->dialogValue, 1);
        EXPECT_EQ(hud->dialogPageCount, c.pages);
        EXPECT_EQ(hud->messageLabel->getString(), testing_support::packText("long_8_1"));
        EXPECT_EQ(hud->messageTimer, 9999);
        EXPECT_EQ(hud->padCaption10->getString(), testing_support::packText(c.confirm)) << c.pages;
        EXPECT_EQ(hud->padCaption11->getString(), "");
        EXPECT_NE(cursor(), nullptr);
    }
    // The pad handler turns the pages; on the last one the button closes.
    hud->dialogValue = 3;
    // Page 3 equals the dialogPageCount of 3 left by the last case, so reopening must switch the
    // button to word_9.
    hud->openSentaku();
    EXPECT_EQ(hud->padCaption10->getString(), testing_support::packText("word_9"));
}

TEST_F(Dialog, LongMessageWithoutPagesIsOnePage) {
    // A page count of 0 is raised to 1, which makes the first page the last one too.
    hud->longMessage(4, 0);
    EXPECT_EQ(hud->dialogPageCount, 1);
    EXPECT_EQ(hud->padCaption10->getString(), testing_support::packText("word_9"));
}

}  // namespace

// The list pickers as a player drives them from the item sub-menu: the blank
// scroll's list of the scroll kinds read, the kind herb's list of companion
// kinds, the storage pot's labels; what each choice makes of the item, what
// is refused, and how each list closes.

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/TurnProbe.h"
#include "catalogue/Item.h"
#include "engine/Audio.h"
#include "engine/Label.h"
#include "hud/Hud.h"
#include "inventory/NamingFixture.h"
#include "support/Harness.h"
#include "text/Utf8.h"

namespace {

// Opens each list through the item's sub-menu and works it with pad presses, then looks at the
// rows, the sounds, the mode and the item left in the pouch. The lists share keyboardWindow, and
// the cursor is split in two: dialogTopic is the offset of the column or page and dialogPageCount
// the row in it, so their sum picks the cell. Button 10 chooses, 2 and 6 move up and down, 4 and 8
// go forward and back by a column or page. The last test plays random input instead and lets the
// turn ledger judge the items.
class ListPicker : public NamingFixture {
protected:
    // Some tests call this again by hand for a fresh game, so it must work more than once within
    // one test.
    void SetUp() override {
        NamingFixture::SetUp();
        start();
    }
    static engine::Label* row(int tag) {
        // A closed window gives null, which text() turns into a readable mismatch. Calls that use
        // the row directly need the window open.
        return hud().keyboardWindow ? hud().keyboardWindow->getChildByTag<engine::Label>(tag) : nullptr;
    }
    // What changed in the item lists since the last count is what the game noted.
    static void expectItemsCounted() {
        turnprobe::Violations found;
        turnprobe::watch().ledger.check(hud(), found);
        EXPECT_TRUE(found.empty()) << turnprobe::describe(found);
    }
    static std::string text(int tag) {
        const engine::Label* label = row(tag);
        return label ? label->getString() : "<no row " + std::to_string(tag) + ">";
    }
};

TEST_F(ListPicker, TheBlankScrollBecomesAReadKindAndOnlyThat) {
    carry(1399);
    hud().knownScrollStore(1305, 1);
    hud().knownScrollStore(1339, 1);  // a key for a kind the items lack
    choose("word_37");
    ASSERT_EQ(hud().uiMode, UiMode::ScrollPicker);
    EXPECT_EQ(hud().menuState, MenuState::KeyboardPicker15);
    ASSERT_NE(hud().keyboardWindow, nullptr);
    EXPECT_EQ(hud().keyboardWindow->getLocalZOrder(), 20);
    EXPECT_EQ(hud().keyboardWindow->getContentSize().width, 540);
    EXPECT_FALSE(hud().padPanel->getChildByTag(15)->isVisible());
    const std::string name = testing_support::packText("item_1305");
    for (int column = 0; column < 4; ++column) {
        for (int r = 0; r < 10; ++r) {
            // Tag and kind run in step: tag 105 is column 0, row 5, and so kind 1305.
            const int tag = 100 + 10 * column + r;
            // The cell shows the name without its last two characters, dropped as whole UTF-8
            // characters and not as bytes. Unread kinds show "?", as does 1339 despite its stored
            // key.
            EXPECT_EQ(text(tag), tag == 105 ? utf8DropLast(utf8DropLast(name)) : "?") << "cell " << tag;
            EXPECT_EQ(row(tag)->getPosition().y, 426 - 42 * r);
        }
    }
    EXPECT_EQ(row(125)->getPosition().x, 295);
    // A kind never read is refused; the list stays.
    clearSounds();
    // The cursor starts on cell 0, kind 1300, which was not stored as read.
    h->press(10);
    EXPECT_TRUE(played("se_failed.wav"));
    EXPECT_EQ(hud().uiMode, UiMode::ScrollPicker);
    // The last cell, held in the file or not, is no kind.
    h->press(8);
    // Back from column 0 wraps to offset 30 and up from row 0 wraps to row 9, so the cell is 39
    // and the kind 1339.
    h->press(2);
    EXPECT_EQ(hud().dialogTopic, 30);
    EXPECT_EQ(hud().dialogPageCount, 9);
    clearSounds();
    h->press(10);
    EXPECT_TRUE(played("se_failed.wav"));
    // Back to column 0, row 5: the scroll read.
    h->press(4);
    // After the wrap to column 0 the cursor is still on row 9; six steps down go through row 0 and
    // end on row 5.
    presses(6, 6);
    clearSounds();
    h->press(10);
    EXPECT_TRUE(played("se_mekki.wav"));
    EXPECT_EQ(hud().uiMode, UiMode::ItemList);
    EXPECT_EQ(hud().keyboardWindow, nullptr);
    ASSERT_EQ(hud().pouch.size(), 1u);
    EXPECT_EQ(hud().pouch.at(0)->itemId, 1305);
    // A scroll made this way carries 1 in slot 0, the value that gives its name the written
    // prefix.
    EXPECT_EQ(hud().pouch.at(0)->abilitySlots[0], 1);
}

TEST_F(ListPicker, AnUnpaidBlankScrollIsBilledBeforeItChanges) {
    Item* blank = carry(1399);
    blank->isShopGoods = true;
    // Taken before the choice, because the debt must be the blank scroll's price and not that of
    // the kind it becomes.
    const int price = hud().shopItemPrice(blank, false, false);
    hud().knownScrollStore(1300, 1);
    choose("word_37");
    h->press(10);
    ASSERT_EQ(hud().pouch.at(0)->itemId, 1300);
    EXPECT_FALSE(hud().pouch.at(0)->isShopGoods);
    EXPECT_EQ(hud().shopDebt, price);
}

TEST_F(ListPicker, TheKindHerbTakesOnlyAKindOfLevelNinetyNine) {
    struct Case {
        int points;
        int opacity;
        bool taken;
    };
    // Ten points make a level and the rest is cut off: 990 is level 99, while 989 is 98 and one
    // point short.
    for (const Case& c : {Case{990, 255, true}, Case{989, 70, false}}) {
        SCOPED_TRACE(c.points);
        // The framework has already set up the first case. Each pass ends with its own TearDown,
        // so the second needs a new game, and the last one is torn down twice.
        if (c.points != 990) SetUp();
        carry(1224);
        hud().monsterRecordStore(5, c.points);
        choose("word_213");
        ASSERT_EQ(hud().uiMode, UiMode::KindHerbPicker);
        EXPECT_EQ(text(99), "1");
        EXPECT_EQ(text(102), "★0:???");
        // The first row, tag 102, is kind 2, so kind 5 is three rows down at tag 105.
        presses(6, 3);
        const int level = c.points / 10;
        EXPECT_EQ(text(105), "★" + std::to_string(level) + ":" + testing_support::packText("name_5"));
        EXPECT_EQ(row(105)->getOpacity(), c.opacity);
        clearSounds();
        h->press(10);
        if (c.taken) {
            EXPECT_EQ(hud().uiMode, UiMode::ItemList);
            // Unlike the blank scroll, the herb keeps its id; the chosen kind goes into slot 0.
            EXPECT_EQ(hud().pouch.at(0)->itemId, 1224);
            EXPECT_EQ(hud().pouch.at(0)->abilitySlots[0], 5);
        } else {
            EXPECT_TRUE(played("se_failed.wav"));
            EXPECT_EQ(hud().uiMode, UiMode::KindHerbPicker);
            EXPECT_EQ(hud().pouch.at(0)->abilitySlots[0], 0);
        }
        TearDown();
    }
}

TEST_F(ListPicker, CompanionPagesSkipThoseNoKindHasAnyLevelOn) {
    carry(1224);
    hud().monsterRecordStore(45, 990);
    hud().monsterRecordStore(50, 990);  // no monster kind 50: it reads nothing
    choose("word_213");
    h->press(8);
    // One step back from the first page lands on offset 40, past the empty pages above it. That
    // page shows kinds 42 to 51, so kind 45 is its fourth row, and its number is 40 / 10 + 1 = 5.
    EXPECT_EQ(hud().dialogTopic, 40);
    EXPECT_EQ(text(99), "5");
    EXPECT_EQ(text(102 + 3), "★99:" + testing_support::packText("name_45"));
    EXPECT_EQ(text(102 + 8), "★0:???");
    EXPECT_EQ(row(102 + 8)->getOpacity(), 70);
    h->press(6);
    // The step down before this moved the cursor off row 0, so the row of 0 checked below shows
    // that turning the page resets it.
    h->press(4);
    EXPECT_EQ(hud().dialogTopic, 0) << "kinds 52 to 111 have no page";
    EXPECT_EQ(hud().dialogPageCount, 0);
    EXPECT_EQ(text(99), "1");
    // Up from row 0 goes to row 9.
    h->press(2);
    EXPECT_EQ(hud().dialogPageCount, 9);
    // 12 closes only the list here.
    h->press(12);
    EXPECT_EQ(hud().uiMode, UiMode::FootItemMenu);
    EXPECT_EQ(hud().keyboardWindow, nullptr);
}

TEST_F(ListPicker, WithoutAnyCompanionTheFirstPageIsAllThereIs) {
    carry(1224);
    choose("word_213");
    // Tried both ways, since a search for the next page with a level must also end when there is
    // none.
    for (int button : {4, 8}) {
        h->press(button);
        EXPECT_EQ(hud().dialogTopic, 0);
        EXPECT_EQ(text(99), "1");
    }
}

TEST_F(ListPicker, TheStoragePotTakesALabelOrLosesItsOwn) {
    Item* pot = carry(2000);
    pot->identifyState = IdentifyState::Known;
    choose("word_15");
    ASSERT_EQ(hud().uiMode, UiMode::KeyboardPicker27);
    EXPECT_EQ(text(100), testing_support::packText("hozon_100"));
    EXPECT_EQ(text(129), testing_support::packText("hozon_129"));
    EXPECT_EQ(row(110)->getPosition().x, 190);
    presses(4, 3);
    EXPECT_EQ(hud().dialogTopic, 0) << "right from the third column goes to the first";
    h->press(4);
    // Column 1 and three rows down give 10 + 3 = 13, and so label 113.
    presses(6, 3);
    h->press(10);
    EXPECT_EQ(hud().pouch.at(0)->customLabel, 113);
    EXPECT_EQ(hud().uiMode, UiMode::FootItemMenu) << "back in the sub-menu";
    h->press(10);
    const auto& keys = hud().subMenuKeys;
    // The cursor is still on the naming option.
    ASSERT_EQ(keys.at(static_cast<size_t>(hud().cursorIndex)), "word_15");
    // Button 11 does more than close the list: the 113 chosen before is reset to 0.
    h->press(11);
    EXPECT_EQ(hud().pouch.at(0)->customLabel, 0) << "leaving the list takes the label off";
    EXPECT_EQ(hud().uiMode, UiMode::FootItemMenu);
}

TEST_F(ListPicker, TwelveInTheScrollListClosesThePouchToo) {
    carry(1399);
    choose("word_37");
    h->press(12);
    EXPECT_EQ(hud().uiMode, UiMode::Free);
    EXPECT_EQ(hud().menuState, MenuState::None);
    EXPECT_EQ(hud().keyboardWindow, nullptr);
    EXPECT_EQ(hud().pouch.at(0)->itemId, 1399);
}

// Random presses and slides in every naming window, the windows opened again
// whenever they close: no item may appear or vanish but by a choice, and the
// turn's checks hold whenever the game waits.
TEST_F(ListPicker, RandomInputInEveryNamingWindowKeepsTheItemsCounted) {
    struct Case {
        const char* name;
        int itemId;
        const char* option;
        bool flick;
    };
    const Case cases[] = {
        {"keyboard", 1204, "word_15", false}, {"flick keypad", 1204, "word_15", true},
        {"scroll kinds", 1399, "word_37", false}, {"companion kinds", 1224, "word_213", false},
        {"storage labels", 2000, "word_15", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework's SetUp has already run, so each case first ends the game before it. The
        // framework's own TearDown then matches the last SetUp.
        TearDown();
        SetUp();
        // Record and label are added together to keep the two lists matched by index.
        hud().identifyTable.push_back(Record4{1204, 0, 3, 0});
        hud().identifyLabels.push_back("");
        // Every third scroll kind is read, so random presses meet both cells that are accepted and
        // cells that are refused.
        for (int kind = 1300; kind < 1340; kind += 3) hud().knownScrollStore(kind, 1);
        for (int kind = 2; kind < 12; kind += 2) hud().monsterRecordStore(kind, 990);
        if (c.flick) h->commands({"set /hud/setKeyFrick 1"});
        // The count starts on this floor, as the game waits on it.
        turnprobe::watch().ledger.start(hud());
        // A fixed seed, used with plain remainders, gives each case the same numbers on every run,
        // so a failure can be repeated.
        std::mt19937 rng(7);
        int opened = 0;
        int changed = 0;
        for (int step = 0; step < 300; ++step) {
            const Item* held = hud().pouch.empty() ? nullptr : hud().pouch.at(0);
            // A choice shows as a missing item, another id or a filled slot 0. A storage label or
            // a typed name changes none of these, which is why only the scroll and the kind herb
            // are held to a count of changes at the end.
            if (!held || held->itemId != c.itemId || held->abilitySlots[0] != 0) {
                // The choice is counted before the pouch is made afresh.
                if (held) ++changed;
                // Must come before the pouch is emptied by command, or the choice and the refill
                // would be counted as one change.
                expectItemsCounted();
                h->commands({"empty-pouch", "give " + std::to_string(c.itemId)});
                hud().pouch.at(0)->identifyState =
                    c.itemId == 1204 ? IdentifyState::Unidentified : IdentifyState::Known;
            }
            // Back in free play a turn is passed and checked before the window is opened again, so
            // trouble left by a closed window shows up close to its cause.
            if (hud().uiMode == UiMode::Free) {
                expectItemsCounted();
                h->commands({"pass", "turn", "check"});
                choose(c.option);
                ++opened;
                continue;
            }
            // These are the menus around the naming window; 12 leaves them so the steps go to the
            // window itself.
            if (hud().uiMode == UiMode::ItemList || hud().uiMode == UiMode::FootItemMenu) {
                h->press(12);
                continue;
            }
            const int button = static_cast<int>(rng() % 15) + 1;
            // One input in three is a plain press. The others start at a button's centre and slide
            // by up to 40 each way, which may end on another button or on none.
            const int slide = static_cast<int>(rng() % 3);
            const engine::Vec2 at = hud().padButtonCentre(button);
            if (slide == 0) {
                h->press(button);
            } else {
                const float dx = static_cast<float>(rng() % 81) - 40;
                const float dy = static_cast<float>(rng() % 81) - 40;
                h->touch(at.x, at.y);
                h->move(at.x + dx, at.y + dy);
                h->release();
            }
        }
        EXPECT_GT(opened, 3) << "the window was opened again and again";
        if (c.itemId == 1399 || c.itemId == 1224) {
            EXPECT_GT(changed, 0) << "some choice was made";
        }
        // A window and the menus behind it may need several presses to close; the limit keeps a
        // stuck mode from looping forever, and the check below then fails.
        for (int i = 0; i < 4 && hud().uiMode != UiMode::Free; ++i) h->press(12);
        EXPECT_EQ(hud().uiMode, UiMode::Free);
        expectItemsCounted();
        h->commands({"pass", "turn", "check"});
    }
}

}  // namespace

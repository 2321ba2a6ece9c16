// The name keyboard as a player drives it on the play floor: opening it from
// the item sub-menu, moving and typing, the voicing marks by key and by slide,
// the flick keypad, the width of a name, storing it, and both text settings
// (the kana layers only with the Japanese one).

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/Item.h"
#include "engine/Audio.h"
#include "engine/Label.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "scene/GameScene.h"
#include "inventory/NamingFixture.h"
#include "support/Harness.h"
#include "text/LocalizedString.h"

namespace {

// Adds to the naming fixture a shortcut for each end of a play. Records and labels are written
// straight into the Hud and the cursor can be put on any cell, while opening, typing, marking and
// closing go through the pad as a player's presses and slides do. What came of it is read back
// from the keyboard's label and from identifyLabels. The Hud is shared by all helpers, so start()
// has to come first in a test, then the item, then the opening of the keyboard.
class NameKeyboard : public NamingFixture {
protected:
    // An unidentified item of a kind recorded in the identification table
    // with `label`, after `before` records of other kinds; the pouch's last row.
    Item* carryUnknown(int itemId, const std::string& label = "", int before = 0) {
        // The table and the labels are parallel lists, so each record needs its label pushed with
        // it. With before = 1 the named kind's record is at index 1, behind an "other" at index 0,
        // and a name stored at the wrong index shows.
        for (int i = 0; i < before; ++i) {
            hud().identifyTable.push_back(Record4{static_cast<float>(1100 + i), 0, 1, 0});
            hud().identifyLabels.push_back("other");
        }
        hud().identifyTable.push_back(Record4{static_cast<float>(itemId), 0, 3, 0});
        hud().identifyLabels.push_back(label);
        Item* item = carry(itemId);
        // Set after carry(), because the test needs this state whatever the item came with. The
        // shot slot's test shows that a known kind does not open the keyboard there.
        item->identifyState = IdentifyState::Unidentified;
        return item;
    }
    void goTo(int column, int row) {
        // Writes the cell without any bounds check, wrap or sound. Tests rely on that to reach the
        // gap column, and even a cell far outside the grid.
        hud().keyCursorCell = TilePos(static_cast<float>(column), static_cast<float>(row));
    }
    static std::string name() {
        // Without a keyboard the marker text comes back instead of a read through a null label, so
        // a failed opening shows up as a plain mismatch in the next comparison.
        return hud().keyboardTextLabel ? hud().keyboardTextLabel->getString() : std::string("<no keyboard>");
    }
    static TilePos cell() { return hud().keyCursorCell; }
};

TEST_F(NameKeyboard, TypingDeletingAndClosingStoreTheHerbsName) {
    start(true);
    carryUnknown(1204);
    choose("word_15");
    EXPECT_EQ(hud().uiMode, UiMode::NameKeyboard);
    EXPECT_EQ(hud().menuState, MenuState::Keyboard);
    EXPECT_EQ(cell(), TilePos(0, 0));
    // Button 10 types the cell under the cursor, 11 takes off the last character, and 12 stores
    // the name and closes. The cursor starts on (0, 0), which is あ on the hiragana layer.
    h->press(10);
    EXPECT_EQ(name(), "あ");
    goTo(6, 5);
    h->press(10);
    EXPECT_EQ(name(), "あゃ");
    h->press(11);
    EXPECT_EQ(name(), "あ");
    // The caption of button 12 follows the name: word_46 while there is text to store, word_9 once
    // the name is empty, as the next test checks.
    EXPECT_EQ(hud().padCaption12->getString(), testing_support::packText("word_46"));
    h->press(12);
    EXPECT_EQ(hud().uiMode, UiMode::FootItemMenu) << "back in the sub-menu";
    EXPECT_EQ(hud().menuState, MenuState::ItemSubMenu);
    EXPECT_EQ(hud().keyboardWindow, nullptr);
    // The size is asserted first because the next line indexes the list. Exactly one label also
    // proves that storing filled the record's own label and did not append a second one.
    ASSERT_EQ(hud().identifyLabels.size(), 1u);
    EXPECT_EQ(hud().identifyLabels[0], "あ");
    EXPECT_TRUE(played("se_item_close.wav"));
}

TEST_F(NameKeyboard, TheKeyboardStandsAboveTheItemWindowsAndStartsFromTheKindsLabel) {
    start(true);
    carryUnknown(1204, "くさ");
    choose("word_15");
    ASSERT_NE(hud().keyboardWindow, nullptr);
    // Being a direct child of the Hud, the window is ordered against the Hud's other children, so
    // its z-order of 20 is what puts it over those with a lower one.
    EXPECT_EQ(hud().keyboardWindow->getParent(), &hud());
    EXPECT_EQ(hud().keyboardWindow->getLocalZOrder(), 20);
    EXPECT_EQ(name(), "くさ");
    EXPECT_EQ(cell(), TilePos(0, 0));
    ASSERT_NE(hud().keyboardMap, nullptr);
    // The three layers are separate and one is shown at a time. With the Japanese setting the
    // hiragana layer comes first.
    EXPECT_TRUE(hud().keyboardHiraLayer->isVisible());
    EXPECT_FALSE(hud().keyboardKanaLayer->isVisible());
    EXPECT_FALSE(hud().keyboardAlphabetLayer->isVisible());
    // Pad buttons are children of padPanel tagged with their button number. 13 and 15 are shown
    // for the keyboard, and 13 must be hidden again when it closes.
    EXPECT_TRUE(hud().padPanel->getChildByTag(13)->isVisible());
    EXPECT_TRUE(hud().padPanel->getChildByTag(15)->isVisible());
    // Two deletions leave nothing, and the third closes with the old label kept.
    h->press(11);
    h->press(11);
    EXPECT_EQ(name(), "");
    EXPECT_EQ(hud().padCaption12->getString(), testing_support::packText("word_9"));
    // Button 11 has two meanings: with text it deletes, without text it closes. "くさ" therefore
    // takes two presses to empty, and the third leaves without storing.
    h->press(11);
    EXPECT_EQ(hud().keyboardWindow, nullptr);
    EXPECT_EQ(hud().uiMode, UiMode::FootItemMenu);
    EXPECT_EQ(hud().identifyLabels[0], "くさ") << "an empty name never clears a label";
    EXPECT_FALSE(hud().padPanel->getChildByTag(13)->isVisible());
}

TEST_F(NameKeyboard, AHeldDirectionRepeatsFourteenFramesAfterThePressThenEveryFive) {
    start(true);
    carryUnknown(1204);
    choose("word_15");
    goTo(0, 0);
    std::vector<int> moved;
    float last = cell().x;
    // Button 4 is the right direction. The test touches the button's centre and keeps the finger
    // down, since a press() would let go before the repeat could start.
    const engine::Vec2 at = hud().padButtonCentre(4);
    h->touch(at.x, at.y);
    // The touch itself already moves the cursor, before a frame has been stepped, so this move is
    // noted as frame 0.
    if (cell().x != last) moved.push_back(0);
    for (int frame = 1; frame < 30; ++frame) {
        // The column is read again before each step, so a move is noticed as a change from the
        // frame before and the jump over the gap counts as one move.
        last = cell().x;
        h->step(1);
        if (cell().x != last) moved.push_back(frame);
    }
    h->release();
    // The first repeat comes 14 frames after the press and the later ones 5 apart: 14, 19, 24, 29.
    // That is five moves in all, and from column 0 they pass 1, 2, 3 and 4 and end on 6, because
    // column 5 is the gap.
    EXPECT_EQ(moved, (std::vector<int>{0, 14, 19, 24, 29}));
    EXPECT_EQ(cell(), TilePos(6, 0)) << "0, 1, 2, 3, 4 and over the gap to 6";
    // The script's hold of as many frames moves as far.
    goTo(0, 0);
    h->commands({"hold 4 30"});
    EXPECT_EQ(cell(), TilePos(6, 0));
    goTo(0, 3);
    // Left from column 0 wraps to column 10, the last one.
    h->press(8);
    EXPECT_EQ(cell(), TilePos(10, 3));
    // Four steps up from row 3 pass rows 2, 1 and 0 and then wrap to 7, so the grid has rows 0 to
    // 7.
    h->press(2);
    h->press(2);
    h->press(2);
    h->press(2);
    EXPECT_EQ(cell(), TilePos(10, 7)) << "up from row 0 wraps to row 7";
    clearSounds();
    h->press(1);
    EXPECT_EQ(cell(), TilePos(10, 7));
    EXPECT_FALSE(played("se_item_cell.wav")) << "a diagonal neither moves nor sounds";
}

TEST_F(NameKeyboard, MarksComeFromTheirKeysAndFromSlidesOfMoreThanThirtyPoints) {
    start(true);
    carryUnknown(1204);
    choose("word_15");
    goTo(6, 0);
    // The last argument is the vertical distance, positive upwards. On this keyboard a slide has
    // to be longer than 30 points: 31 types the marked character, while 30 still counts as a plain
    // press.
    slide(10, 0, 31);
    EXPECT_EQ(name(), "ぱ") << "は, slid up";
    h->press(11);
    slide(10, 0, 30);
    EXPECT_EQ(name(), "は") << "exactly 30 points is no slide";
    slide(10, 0, -31);
    // The は before it is the one typed by the 30-point slide. It was left standing, so two
    // deletions are needed to get back to an empty name.
    EXPECT_EQ(name(), "はば") << "slid down: dakuten";
    h->press(11);
    h->press(11);
    goTo(0, 1);
    h->press(10);
    // On the kana layers (9, 4) is the dakuten key and (10, 4) the handakuten key. They change the
    // last character of the name in place and add none of their own.
    goTo(9, 4);
    h->press(10);
    EXPECT_EQ(name(), "が");
    h->press(10);
    EXPECT_EQ(name(), "か") << "the dakuten key again takes it off";
    // か has no handakuten form, so this key falls back to the dakuten and gives が. After は the two
    // marks would give different characters.
    goTo(10, 4);
    h->press(10);
    EXPECT_EQ(name(), "が") << "the handakuten key voices か too";
    goTo(0, 0);
    h->press(10);
    // Cleared only after あ has been typed, since typing makes a sound of its own and the checks
    // below are about the refused mark alone.
    clearSounds();
    goTo(9, 4);
    h->press(10);
    EXPECT_EQ(name(), "があ") << "a mark on あ types nothing";
    EXPECT_FALSE(played("se_cell.wav"));
    EXPECT_FALSE(played("se_select_1.wav"));
}

TEST_F(NameKeyboard, ButtonFifteenCyclesTheLayersAndThirteenTypesZeroOnEach) {
    start(true);
    carryUnknown(1204);
    choose("word_15");
    // The cursor stays on (0, 0) when the layer changes, so the same cell now gives ア. The second
    // press of 15 comes back to hiragana: with the Japanese setting the alphabet is not part of
    // the cycle.
    h->press(15);
    EXPECT_TRUE(hud().keyboardKanaLayer->isVisible());
    h->press(10);
    EXPECT_EQ(name(), "ア");
    h->press(13);
    EXPECT_EQ(name(), "ア０");
    h->press(15);
    EXPECT_TRUE(hud().keyboardHiraLayer->isVisible());
    // Column 5 is the gap between the two halves of the grid. Moving skips it, so the test has to
    // put the cursor there directly.
    goTo(5, 2);
    h->press(10);
    EXPECT_EQ(name(), "ア０") << "the gap column types nothing";
}

TEST_F(NameKeyboard, TheFlickKeypadTypesByTheDirectionOfTheSlide) {
    start(true);
    carryUnknown(1204);
    // Set before the sub-menu row is chosen, because opening the keyboard is when the setting
    // decides between the grid and the flick keypad.
    h->commands({"set /hud/setKeyFrick 1"});
    choose("word_15");
    EXPECT_EQ(hud().uiMode, UiMode::FlickKeyboard);
    EXPECT_EQ(hud().menuState, MenuState::FlickKeyboard66);
    EXPECT_EQ(hud().padCaption15->getString(), "数字");
    // The keypad writes its characters into labels with tag 1 under the pad buttons. This pointer
    // is used again after the page change, which rewrites the same label. Closing removes the
    // label, so the pointer must not be used after that.
    const auto* key9 = hud().padPanel->getChildByTag(9)->getChildByTag<engine::Label>(1);
    ASSERT_NE(key9, nullptr);
    EXPECT_EQ(key9->getString(), "な");
    // A slide of 25 points is enough here, though 30 is still a press on the grid keyboard. Down
    // gives the fifth kana of the key's row, so な becomes の.
    slide(9, 0, -25);
    EXPECT_EQ(name(), "の");
    EXPECT_EQ(cell(), TilePos(4, 4)) << "the grid's cursor shows the key typed";
    // Both axes pass the needed length, and the larger one decides: 30 down against 25 left gives
    // の again.
    slide(9, -25, -30);
    EXPECT_EQ(name(), "のの") << "the longer slide, down, wins";
    h->press(9);
    EXPECT_EQ(name(), "ののな");
    slide(10, 25, 0);
    EXPECT_EQ(name(), "ののなー");
    slide(10, 0, -25);
    EXPECT_EQ(name(), "ののなー") << "わ slid down types nothing";
    slide(6, -25, 0);
    EXPECT_EQ(name(), "ののなー") << "や slid left types nothing";
    // A slide towards an empty cell types nothing, but the cursor still goes to the cell it points
    // at.
    EXPECT_EQ(cell(), TilePos(7, 2));
    // は cycles through its marks on the one mark key.
    h->press(4);
    // On the kana page 13 is the mark key and works on the last character in a cycle: は, ば, ぱ and
    // back to は. On the grid keyboard the same button types a zero.
    h->press(13);
    EXPECT_EQ(name(), "ののなーば");
    h->press(13);
    EXPECT_EQ(name(), "ののなーぱ");
    h->press(13);
    EXPECT_EQ(name(), "ののなーは");
    slide(8, 0, 25);
    // 8 slid up types つ, and 14 then turns that last character into its small form っ in place.
    h->press(14);
    EXPECT_EQ(name(), "ののなーはっ");
    // The digit page.
    h->press(15);
    EXPECT_EQ(hud().menuState, MenuState::FlickKeyboard67);
    // The page changes under the same buttons: 9 now shows 5. The key shows a half-width digit,
    // but what goes into the name is full-width, as the ９ from button 5 shows.
    EXPECT_EQ(key9->getString(), "5");
    h->press(5);
    EXPECT_EQ(name(), "ののなーはっ９");
    h->press(10);
    EXPECT_EQ(name(), "ののなーはっ９") << "10 types nothing on the digits";
    h->press(14);
    EXPECT_EQ(name(), "ののなーはっ９０") << "both mark keys type zero here";
    // Closing takes the keypad down.
    h->press(12);
    EXPECT_EQ(hud().uiMode, UiMode::FootItemMenu);
    EXPECT_EQ(hud().identifyLabels[0], "ののなーはっ９０");
    EXPECT_EQ(hud().padPanel->getChildByTag(9)->getChildByTag(1), nullptr);
    EXPECT_FALSE(hud().padPanel->getChildByTag(14)->isVisible());
    EXPECT_FALSE(hud().padPanel->getChildByTag(1)->isVisible());
}

TEST_F(NameKeyboard, AFlickLetGoWithoutAReleaseTypesNothingAfterwards) {
    start(true);
    carryUnknown(1204);
    h->commands({"set /hud/setKeyFrick 1"});
    choose("word_15");
    struct Case {
        const char* name;
        bool background;
    };
    // Two ways for a touch to end with no normal release. In both a release still arrives
    // afterwards, and it must find neither a held key nor a start point to measure a slide from.
    for (const Case& c : {Case{"a cancelled touch", false}, Case{"the app sent away", true}}) {
        SCOPED_TRACE(c.name);
        const engine::Vec2 at = hud().padButtonCentre(9);
        h->touch(at.x, at.y);
        // Proves that the key was really held before the interruption. Without this check an empty
        // name could just mean that the touch missed the button.
        EXPECT_EQ(hud().subCursor, 9);
        if (c.background) {
            h->background();
            h->foreground();
            h->release();
        } else {
            // The scene's cancel handler is called directly with null arguments, so this route
            // must work without reading the touch or the event.
            GameScene::running()->onTouchCancelled(nullptr, nullptr);
            h->release();
        }
        EXPECT_EQ(name(), "");
        EXPECT_EQ(hud().subCursor, 0);
        // The start point has to be cleared along with the held key. A leftover one would be taken
        // as the start of a slide by the next release.
        EXPECT_EQ(hud().flickStartPoint, engine::Vec2());
    }
}

TEST_F(NameKeyboard, WithThePacksOwnTextOnlyTheAlphabetIsOffered) {
    start(false);
    carryUnknown(1204);
    choose("word_15");
    EXPECT_FALSE(hud().keyboardHiraLayer->isVisible());
    EXPECT_FALSE(hud().keyboardKanaLayer->isVisible());
    EXPECT_TRUE(hud().keyboardAlphabetLayer->isVisible());
    EXPECT_FALSE(hud().padPanel->getChildByTag(15)->isVisible());
    h->press(10);
    // These two cells hold the mark keys on the kana layers. On the alphabet they hold 2 and 3 and
    // type like the other cells.
    goTo(9, 4);
    h->press(10);
    goTo(10, 4);
    h->press(10);
    EXPECT_EQ(name(), "A23") << "no mark keys on the alphabet";
    goTo(4, 0);
    // From column 4 the cursor goes to 5, where the kana layers would skip to 6, so the gap
    // depends on the layer shown.
    h->press(4);
    EXPECT_EQ(cell(), TilePos(5, 0)) << "no gap either";
    h->press(15);
    EXPECT_TRUE(hud().keyboardAlphabetLayer->isVisible()) << "the hidden layer button does nothing";
}

TEST_F(NameKeyboard, WithThePacksOwnTextTheKeypadTypesTheAlphabetsCells) {
    start(false);
    carryUnknown(1204);
    h->commands({"set /hud/setKeyFrick 1"});
    choose("word_15");
    // The keypad finds its cell by the kana layout and then reads the character there from the
    // layer in use. Key 1 is あ at (0, 0), which reads A, and 9 slid down is の at (4, 4), which
    // reads e.
    h->press(1);
    slide(9, 0, -25);
    EXPECT_EQ(name(), "Ae") << "あ's cell, then の's (4, 4)";
}

// A name is limited by how wide it draws, not by how many characters it has.
TEST_F(NameKeyboard, ANameStopsAtTheWidthOfItsBox) {
    for (bool japanese : {true, false}) {
        SCOPED_TRACE(japanese ? "kana" : "alphabet");
        start(japanese);
        carryUnknown(1204);
        choose("word_15");
        goTo(japanese ? 10 : 4, japanese ? 5 : 4);  // ー or e
        // Forty presses are meant to be more than fit, so the later ones are refused. The probe
        // below fails the test if the limit was never reached.
        for (int i = 0; i < 40; ++i) h->press(10);
        const engine::Label* label = hud().keyboardTextLabel;
        ASSERT_NE(label, nullptr);
        EXPECT_LE(label->getContentSize().width, 295.99f);
        const size_t kept = label->getString().size();
        // The probe needs the same font, size, outline and shadow as the label in the box, because
        // its width is compared with the same limit of 295.99.
        engine::Label* probe = engine::Label::createWithTTF(label->getString() + (japanese ? "ー" : "e"),
                                                            "PixelMplus12-Regular.ttf", 36);
        probe->enableOutline(engine::Color4B(0, 0, 0, 0), 2);
        if (hud().setShadow != 0) probe->enableShadow(engine::Color4B(0, 0, 0, 255), engine::Size(2, -2), 0);
        EXPECT_GT(probe->getContentSize().width, 295.99f) << "one more would not have fitted";
        EXPECT_GT(kept, 0u);
        // Ends the play by hand so that the next setting starts from a new one. The test framework
        // calls TearDown once more after the body, so it has to bear being run twice.
        TearDown();
    }
}

// ------------------------------------------------------------------- mends

TEST_F(NameKeyboard, AKindWithoutARecordIsNeverOpenedAndOthersKeepTheirLabels) {
    start(true);
    // One foreign record comes first, so this kind's record is at index 1 and its row in the pouch
    // is 0. Row and record differ, and mixing them up would write over "other".
    carryUnknown(1204, "", 1);
    h->commands({"give 1205"});
    hud().pouch.back()->identifyState = IdentifyState::Unidentified;
    // The second herb has no record: naming it is refused and changes nothing.
    h->press(12);
    h->press(6);
    h->press(10);
    // A reference to the Hud's live list, so it also shows the rows of the sub-menu opened later.
    // Iterators into it do not carry over: the search is made anew once the menu has been opened
    // again.
    const auto& keys = hud().subMenuKeys;
    const auto at = std::find(keys.begin(), keys.end(), "word_15");
    ASSERT_NE(at, keys.end());
    // One press down for each row above the naming row. The row is looked up by key, so the test
    // does not depend on how many rows the sub-menu has.
    for (auto i = keys.begin(); i != at; ++i) h->press(6);
    clearSounds();
    h->press(10);
    EXPECT_TRUE(played("se_failed.wav"));
    EXPECT_EQ(hud().keyboardWindow, nullptr);
    EXPECT_EQ(hud().uiMode, UiMode::FootItemMenu);
    EXPECT_EQ(hud().menuState, MenuState::ItemSubMenu);
    EXPECT_EQ(hud().identifyLabels, (std::vector<std::string>{"other", ""}));
    // The first one's record is the second: its name goes there and nowhere else.
    h->press(11);
    // Button 11 has gone back to the list, and one step up leads from the second herb to the
    // first, the one with a record.
    h->press(2);
    h->press(10);
    for (auto i = keys.begin(); i != std::find(keys.begin(), keys.end(), "word_15"); ++i) h->press(6);
    h->press(10);
    ASSERT_NE(hud().keyboardWindow, nullptr);
    h->press(10);
    h->press(12);
    EXPECT_EQ(hud().identifyLabels, (std::vector<std::string>{"other", "あ"}));
}

TEST_F(NameKeyboard, LabelsFromTheFileAreEditedByWholeCharactersOfAnyLength) {
    struct Case {
        const char* name;
        std::string label;
        // The name as the keyboard shows it on opening, with broken bytes already dropped, and
        // below it the name after one press of 11.
        std::string opened;
        std::string afterDelete;
    };
    // Labels are UTF-8, and a character here takes one to four bytes. The third label ends in the
    // first two bytes of a three-byte character: they are dropped on opening, あ remains, and one
    // deletion leaves nothing.
    const Case cases[] = {
        {"a four-byte character goes whole", "か😀", "か😀", "か"},
        {"a two-byte character goes whole", "aé", "aé", "a"},
        {"a cut tail is left out", "あ\xE3\x81", "あ", ""},
        {"a stray byte in the middle is left out", "あ\x80い", "あい", "あ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(true);
        carryUnknown(1204, c.label);
        choose("word_15");
        EXPECT_EQ(name(), c.opened);
        // A mark on a last character it does not fit changes nothing.
        clearSounds();
        goTo(9, 4);
        h->press(10);
        EXPECT_EQ(name(), c.opened);
        EXPECT_FALSE(played("se_select_1.wav"));
        h->press(11);
        EXPECT_EQ(name(), c.afterDelete);
        goTo(0, 0);
        h->press(10);
        h->press(12);
        // The edited text is stored without the bytes dropped on opening, so the cut label ends up
        // as あ alone.
        EXPECT_EQ(hud().identifyLabels.back(), c.afterDelete + "あ");
        TearDown();
    }
}

TEST_F(NameKeyboard, ACursorOffTheGridTypesNothingAndComesBackOnItsFirstMove) {
    start(true);
    carryUnknown(1204);
    choose("word_15");
    // Far outside the grid's 11 columns and 8 rows. Reading the cell must give an empty string
    // instead of looking past the layer.
    goTo(320, 200);
    EXPECT_EQ(hud().keyboardString(), "");
    h->press(10);
    EXPECT_EQ(name(), "");
    h->press(4);
    // The first move starts from (0, 0) and not from the bad cell, so one step right lands on (1,
    // 0).
    EXPECT_EQ(cell(), TilePos(1, 0));
    h->press(12);
    EXPECT_EQ(cell(), TilePos(0, 0)) << "closing forgets the cell";
}

// ------------------------------------------------------------ shot slot

TEST_F(NameKeyboard, TheShotSlotsKeyboardOpensOnASwipeUpAndClosesThePouch) {
    start(true);
    carryUnknown(1400);
    h->commands({"set /hud/pouch/0/isEquipped true"});
    // Sliding up on button 12 opens the keyboard for the item in the shot slot, which is why the
    // item has to be marked as equipped first.
    slide(12, 0, 31);
    ASSERT_EQ(hud().uiMode, UiMode::KeyboardShotSlot);
    EXPECT_EQ(hud().menuState, MenuState::Keyboard);
    h->press(10);
    h->press(12);
    // There is no sub-menu to go back to here, so closing leads to free play, where the keyboard
    // opened from the sub-menu returns to FootItemMenu.
    EXPECT_EQ(hud().uiMode, UiMode::Free);
    EXPECT_EQ(hud().menuState, MenuState::None);
    EXPECT_EQ(hud().keyboardWindow, nullptr);
    EXPECT_EQ(hud().identifyLabels[0], "あ");
    // Cancel on an empty name closes it, and the pouch with it.
    h->commands({"empty-pouch"});
    // Emptying the pouch leaves the identification table alone, so this kind's record is the
    // second one and its label is at index 1.
    carryUnknown(1401);
    h->commands({"set /hud/pouch/0/isEquipped true"});
    slide(12, 0, 31);
    ASSERT_EQ(hud().uiMode, UiMode::KeyboardShotSlot);
    h->press(11);
    EXPECT_EQ(hud().uiMode, UiMode::Free);
    EXPECT_EQ(hud().menuState, MenuState::None);
    EXPECT_EQ(hud().subCursor, 0);
    EXPECT_EQ(hud().keyboardWindow, nullptr);
    EXPECT_EQ(hud().identifyLabels[1], "") << "nothing typed, nothing stored";
    // A known wand opens nothing.
    hud().pouch.at(0)->identifyState = IdentifyState::KindKnown;
    // With its kind known there is nothing to name, and the same slide opens the item list.
    slide(12, 0, 31);
    EXPECT_EQ(hud().uiMode, UiMode::ItemList);
    EXPECT_EQ(hud().keyboardWindow, nullptr);
}

}  // namespace

// The settings value editor as a player uses it: the arrows and the pad while
// editing, the refusals, each step stored at once and what it changes at once
// (volumes, pad, window colour, cursor, screen scaling, captions), the user
// file kept whole, and a run that goes on after every row was edited.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SettingsFixture.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "hud/Hud.h"
#include "hud/SaveCommit.h"
#include "hud/UserFileKeys.h"
#include "support/Harness.h"
#include "text/TextFormat.h"

namespace {

using testing_support::packText;

// Plays the settings list through scripted button presses and, after a press, compares four places
// that must agree: the text on the row, the Hud field, the stored value, and the part of the game
// the setting controls. Confirm (10) turns the list into the editor and back, 4 and 8 step the
// value right and left, and 2 and 6 move between rows once the editor is left. Presses carry on
// from where the previous ones ended, so a changed start value or row order shifts what later
// presses reach. Some cases write Hud fields before the list opens, because its rows are built
// from them.
class SettingsEditor : public menutest::SettingsFixture {
protected:
    // The value label's position is its right edge, so the text grows to the left. A text 40 wide
    // puts the left arrow 48 to the left of that position, while the right arrow needs no width
    // and stays at +6.
    static engine::Vec2 leftArrowFor(int row) {
        const engine::Label* v = valueLabel(row);
        return v->getPosition() + engine::Vec2(-(v->getContentSize().width + 8), -20);
    }
};

TEST_F(SettingsEditor, EditingPutsArrowsBesideTheValueAndOnlyConfirmLeaves) {
    openSettings();
    clearSounds();
    run({"press 10"});
    EXPECT_EQ(hud().uiMode, UiMode::SettingEdit);
    EXPECT_EQ(hud().menuState, MenuState::SettingEdit);
    EXPECT_TRUE(played("se_cell.wav"));
    EXPECT_EQ(shownButtons(), (std::vector<int>{4, 8, 10}));
    // These are plain pointers to sprites that exist while a value is edited. After the confirm
    // further down the Hud's own pointers are checked instead, as the sprites behind these two may
    // be gone.
    engine::Sprite* left = hud().subCursorSprite;
    engine::Sprite* right = hud().valueCursorSprite;
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->getParent(), hud().menuWindow);
    EXPECT_TRUE(left->isFlippedX());
    EXPECT_FALSE(right->isFlippedX());
    EXPECT_EQ(left->getPosition(), leftArrowFor(0));
    const engine::Vec2 rightAt = valueLabel(0)->getPosition() + engine::Vec2(6, -20);
    EXPECT_EQ(right->getPosition(), rightAt);
    // The list's cursor rests on its second frame while the value is edited.
    EXPECT_EQ(hud().cursorSprite->getSpriteFrameName(), "select_2.png");
    // Ninety frames are more than the sixty in which the blinking is seen again further down, so
    // an animation still running under the editor would show up here.
    h->step(90);
    EXPECT_EQ(hud().cursorSprite->getSpriteFrameName(), "select_2.png");

    // The step from 10.0 to 9.0 loses a digit, which makes the text narrower: the left arrow has
    // to be placed again from the new width, and the right one must not move.
    run({"press 8"});
    EXPECT_EQ(value(0), "9.0");
    EXPECT_EQ(left->getPosition(), leftArrowFor(0)) << "the left arrow follows the text's left edge";
    EXPECT_EQ(right->getPosition(), rightAt);
    run({"press 11", "press 12", "press 2", "press 6"});
    EXPECT_EQ(hud().uiMode, UiMode::SettingEdit) << "cancel, close and up and down do nothing";
    EXPECT_EQ(value(0), "9.0");
    EXPECT_EQ(hud().cursorIndex, 0);
    // Two things are checked by one hold of 40 frames: the list's cursor reports no move, and the
    // value goes from 9.0 to 8.0 once. In a list the same hold would repeat several times.
    EXPECT_EQ(movesWhileHeld(8, 40, hud().cursorIndex), std::vector<int>{});
    EXPECT_FLOAT_EQ(hud().setVolBGM, 8.0f) << "a held direction steps once";

    clearSounds();
    run({"press 10"});
    EXPECT_EQ(hud().uiMode, UiMode::SettingsList);
    EXPECT_EQ(hud().menuState, MenuState::SettingsList);
    EXPECT_TRUE(played("se_cell.wav"));
    EXPECT_FALSE(hud().subCursorSprite);
    EXPECT_FALSE(hud().valueCursorSprite);
    // Counts the sprites among the window's children, because cleared Hud pointers alone would not
    // show that the arrows were also taken out of the window.
    int sprites = 0;
    for (engine::Node* child : hud().menuWindow->getChildren())
        sprites += dynamic_cast<engine::Sprite*>(child) != nullptr;
    EXPECT_EQ(sprites, 1) << "only the list's cursor is left";
    EXPECT_EQ(hud().cursorSprite->getSpriteFrameName(), "select_1.png");
    std::vector<std::string> frames;
    for (int f = 0; f < 60; ++f) {
        h->step(1);
        frames.push_back(hud().cursorSprite->getSpriteFrameName());
    }
    EXPECT_NE(std::find(frames.begin(), frames.end(), "empty.png"), frames.end()) << "it blinks again";
    EXPECT_EQ(shownButtons(), (std::vector<int>{2, 4, 6, 8, 9, 10, 11, 12}));
    EXPECT_EQ(value(0), "8.0");
}

TEST_F(SettingsEditor, AValueThatShowsNothingAndThePadLayoutUnderATabletPadAreRefused) {
    onPlayFloor();
    // Set before the list opens, so that the row is built from it. Game speed has texts for 0 to
    // 3, so 5 gives an empty text, and the editor refuses a row without one.
    hud().setGameSpeed = 5;  // a value no list names
    openSettings();
    toRow(6);
    ASSERT_EQ(value(6), "");
    clearSounds();
    run({"press 10"});
    EXPECT_EQ(hud().uiMode, UiMode::SettingsList);
    EXPECT_TRUE(engine::AudioEngine::getInstance().calls().empty()) << "nothing played";

    // The second refusal is a different one: the row has a text, but a tablet pad is chosen, and
    // the layout row then answers with a message and the failure sound where the empty row stayed
    // silent.
    hud().setTabletMode = 2;
    toRow(2);
    clearSounds();
    run({"press 10"});
    EXPECT_EQ(hud().uiMode, UiMode::SettingsList);
    EXPECT_EQ(message(), packText("text_78"));
    EXPECT_TRUE(played("se_failed.wav"));
    EXPECT_FALSE(hud().subCursorSprite);
    EXPECT_EQ(shownButtons(), (std::vector<int>{2, 4, 6, 8, 9, 10, 11, 12}));
}

TEST_F(SettingsEditor, ThePadRowsShowTheWholePadDimmedWhileTheyAreEdited) {
    openSettings();
    // Rows 2 to 5 are the three pad layouts and the tablet pad. The press of 4 changes the pad
    // while it is previewed, so the dimming is checked after the pad has been laid out again and a
    // button has gone down and up.
    for (int row = 2; row <= 5; ++row) {
        SCOPED_TRACE(row);
        toRow(row);
        run({"press 10", "press 4"});
        for (int b = 1; b <= 18; ++b) {
            const engine::Node* button = hud().padPanel->getChildByTag(b);
            // The three buttons the editor answers to stay at full opacity. The others drop to 70
            // and what they carry to 40, as a child's own opacity is set apart from its parent's.
            const bool kept = b == 4 || b == 8 || b == 10;
            EXPECT_TRUE(button->isVisible()) << b;
            EXPECT_EQ(button->getOpacity(), kept ? 255 : 70) << b << ", also after a press is released";
            for (const engine::Node* child : button->getChildren()) {
                if (!kept) {
                    EXPECT_EQ(child->getOpacity(), 40) << b;
                }
            }
        }
        // One step back undoes the step above, so the next row starts from the same pad. That
        // matters for row 5: a tablet pad left on would make the layout row refuse to open.
        run({"press 8", "press 10"});
        EXPECT_EQ(shownButtons(), (std::vector<int>{2, 4, 6, 8, 9, 10, 11, 12}));
        for (int b = 1; b <= 18; ++b) EXPECT_EQ(hud().padPanel->getChildByTag(b)->getOpacity(), 255) << b;
    }
    toRow(6);
    run({"press 10"});
    EXPECT_EQ(shownButtons(), (std::vector<int>{4, 8, 10})) << "no preview for the speed";
}

TEST_F(SettingsEditor, EveryTabletStepSetsThePadLayoutToTwo) {
    onPlayFloor();
    hud().setPadType1 = 4;
    openSettings();
    // Steps through the tablet row from 0, which has no tablet pad: right to 1, left to 0, left
    // again round to 8, and right round to 0. Both directions across the wrap are covered.
    editRow(1, 5);
    const struct {
        int button;
        int tablet;
    } steps[] = {{4, 1}, {8, 0}, {8, 8}, {4, 0}};
    for (const auto& s : steps) {
        // The layout is moved off its expected value before each press. Without this, the first
        // step would leave 1 behind and the later ones would pass even if they wrote nothing.
        hud().setPadType1 = 3;
        run({"press " + std::to_string(s.button)});
        EXPECT_EQ(hud().setTabletMode, s.tablet);
        EXPECT_EQ(hud().setPadType1, 1) << s.tablet;
        EXPECT_EQ(stored("setPadType1"), "1");
        EXPECT_EQ(stored("setTabletMode"), std::to_string(s.tablet));
        // Layouts are stored from 0 and shown from 1, so the stored 1 reads as 2 on the row.
        EXPECT_EQ(value(2), "2");
        EXPECT_EQ(value(5),
                  s.tablet == 0 ? packText("word_81") : packText("word_124") + std::to_string(s.tablet));
    }
    // The two keys reach the file in one write, so a kill between them cannot
    // leave a tablet pad with a phone layout stored.
    static std::vector<std::string> writes;
    // A static vector can be filled by a lambda that captures nothing. It outlives the test body,
    // so it is emptied first in case the test is run again in the same process.
    writes.clear();
    savecommit::setWriteHook([](const std::string& fileKey) { writes.push_back(fileKey); });
    run({"press 4"});
    savecommit::setWriteHook(nullptr);
    // One press gives exactly one write of the user file, followed by the record file. Saving the
    // two keys one after the other would put a second user file entry in this list.
    EXPECT_EQ(writes, (std::vector<std::string>{savefiles::kUserFile, savecommit::kRecordFile}));
}

TEST_F(SettingsEditor, MusicStepsByTenthsToTenAndBackAndStoresWhatItShows) {
    onPlayFloor();
    // Starting at 1.0 puts the first press right on the border between the two step sizes: left
    // from here takes a tenth and gives 0.9, not a whole one.
    hud().setVolBGM = 1.0f;
    openSettings();
    run({"press 10", "press 8"});
    EXPECT_FLOAT_EQ(hud().setVolBGM, 0.9f);
    EXPECT_EQ(stored("setVolBGM"), "0.9");
    run({"press 8", "press 8", "press 8", "press 8", "press 8", "press 8", "press 8", "press 8", "press 8"});
    // Nine more tenths down from 0.9. The comparison is exact on purpose: repeated subtraction of
    // 0.1f could end a little beside zero and still print as 0.0.
    ASSERT_EQ(hud().setVolBGM, 0.0f);
    // Every step lands exactly on its value: a sum of tenths drifts off them.
    const int tenthsUp[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 100, 100};
    std::vector<std::string> up;
    // The field runs from 0 to 10 and the audio engine from 0 to 1, so 20 tenths are 2.0 in the
    // Hud and 0.2 in the engine. The 21 presses are ten tenths, nine whole steps and two more
    // against the upper end.
    for (int tenths : tenthsUp) {
        run({"press 4"});
        up.push_back(value(0));
        EXPECT_EQ(hud().setVolBGM, static_cast<float>(tenths) / 10.0f);
        EXPECT_EQ(stored("setVolBGM"), value(0));
        EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance().getBackgroundMusicVolume(), hud().setVolBGM / 10);
    }
    const std::vector<std::string> wantUp = {"0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7",
                                             "0.8", "0.9", "1.0", "2.0", "3.0", "4.0", "5.0",
                                             "6.0", "7.0", "8.0", "9.0", "10.0", "10.0", "10.0"};
    EXPECT_EQ(up, wantUp);
    EXPECT_EQ(hud().setVolBGM, 10.0f);
    std::vector<std::string> down;
    // The same 21 steps in reverse: nine whole ones to 1.0, ten tenths to 0.0 and two that stay
    // there.
    for (int i = 0; i < 21; ++i) {
        run({"press 8"});
        down.push_back(value(0));
    }
    const std::vector<std::string> wantDown = {"9.0", "8.0", "7.0", "6.0", "5.0", "4.0", "3.0",
                                               "2.0", "1.0", "0.9", "0.8", "0.7", "0.6", "0.5",
                                               "0.4", "0.3", "0.2", "0.1", "0.0", "0.0", "0.0"};
    EXPECT_EQ(down, wantDown);
    EXPECT_EQ(hud().setVolBGM, 0.0f);
    // Turning back from 2.0: a sum a little past 1.0 would fall from 1.0 to nothing.
    steps(4, 11);
    // Eleven presses from 0.0 are ten tenths and one whole step.
    ASSERT_EQ(value(0), "2.0");
    std::vector<std::string> back;
    for (int i = 0; i < 3; ++i) {
        run({"press 8"});
        back.push_back(value(0));
    }
    EXPECT_EQ(back, (std::vector<std::string>{"1.0", "0.9", "0.8"}));
    // Eight tenths bring 0.8 back to silence. The sound effects row below is then edited with the
    // music at 0, so its engine volume of 0.9 comes from its own setting.
    steps(8, 8);
    run({"press 10", "press 6", "press 10", "press 8"});
    EXPECT_EQ(value(1), "9.0");
    EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance().getEffectsVolume(), 0.9f);
}

TEST_F(SettingsEditor, OpacityStepsColourEveryWindowAndThePageBoxAtOnce) {
    openSettings();
    editRow(3, 3);
    std::vector<int> up;
    // Opacity starts at 150 and rises by 25: the fifth step would be 275 and is cut to 255, and
    // the sixth stays there.
    for (int i = 0; i < 6; ++i) {
        run({"press 4"});
        up.push_back(hud().windowColor.a);
    }
    EXPECT_EQ(up, (std::vector<int>{175, 200, 225, 250, 255, 255}));
    EXPECT_EQ(stored("layerColorA"), "255");
    EXPECT_EQ(value(3), "10");
    std::vector<int> down;
    // Coming down from 255 gives other values than going up, such as 230 where 225 was. The tenth
    // step would leave 5, which counts as 0.
    for (int i = 0; i < 11; ++i) {
        run({"press 8"});
        down.push_back(hud().windowColor.a);
    }
    EXPECT_EQ(down, (std::vector<int>{230, 205, 180, 155, 130, 105, 80, 55, 30, 0, 0}));
    // The first press lifts the opacity from 0 to 25, the value the windows are compared with
    // below. Then the editor is left, the cursor goes up three rows to red, and editing begins
    // again.
    run({"press 4", "press 10", "press 2", "press 2", "press 2", "press 10"});
    ASSERT_EQ(hud().cursorIndex, 0);
    // Red moves by 15 up to 150, so ten steps would cover the whole range from 0, and the eleventh
    // presses against the end.
    for (int i = 0; i < 11; ++i) run({"press 4"});
    EXPECT_EQ(hud().windowColor.r, 150) << "red never passes 150";
    EXPECT_EQ(stored("layerColorR"), "150");
    const engine::Color3B rgb(150, 0, 30);
    // Colour and opacity are separate on a node, so both are checked on windows outside the
    // settings page too. A window that is missing from the recolouring fails here.
    engine::Node* windows[] = {hud().messageWindow, hud().menuWindow, hud().goldWindow, hud().promptWindow,
                               hud().detailWindow, pageBox()};
    for (engine::Node* w : windows) {
        ASSERT_TRUE(w);
        EXPECT_EQ(w->getColor(), rgb);
        EXPECT_EQ(w->getOpacity(), 25);
    }
}

TEST_F(SettingsEditor, TheCursorStyleRebuildsTheCursorAtOnce) {
    openSettings();
    editRow(2, 3);
    // The reference keeps the old cursor alive after it is replaced. Without it, asking for its
    // parent would read freed memory, and the new sprite could get the same address and look
    // unchanged.
    const engine::RefPtr<engine::Sprite> before(hud().cursorSprite);
    run({"press 4"});
    EXPECT_EQ(hud().setCursorType, 2);
    ASSERT_TRUE(hud().cursorSprite);
    EXPECT_NE(hud().cursorSprite, before.get());
    EXPECT_FALSE(before->getParent()) << "the old cursor is gone";
    EXPECT_EQ(hud().cursorSprite->getParent(), hud().menuWindow);
    // Row labels are tagged 100 plus their row, so 103 is the cursor style's own row. The new
    // cursor must be placed there again, since a fresh sprite does not inherit a position.
    EXPECT_EQ(hud().cursorSprite->getPosition(),
              labelIn(hud().menuWindow, 103)->getPosition() + engine::Vec2(-15, -19));
    std::vector<std::string> frames;
    // Both frames must turn up while the value is still being edited, so that the player sees how
    // the chosen style moves. A cursor not rebuilt by a step rests on its second frame instead.
    for (int f = 0; f < 60; ++f) {
        h->step(1);
        frames.push_back(hud().cursorSprite->getSpriteFrameName());
    }
    EXPECT_NE(std::find(frames.begin(), frames.end(), "select_2.png"), frames.end())
        << "the new cursor animates";
    EXPECT_NE(std::find(frames.begin(), frames.end(), "select_1.png"), frames.end());
    run({"press 10"});
    EXPECT_EQ(hud().cursorSprite->getSpriteFrameName(), "select_1.png");
}

TEST_F(SettingsEditor, TheScreenRowRescalesAtOnceAndTwoStepsLeaveItAsItWas) {
    openSettings();
    engine::Director& director = engine::Director::getInstance();
    ASSERT_EQ(director.getResolutionPolicy(), engine::ResolutionPolicy::ExactFit);
    editRow(5, 0);
    // The row is a toggle, so left takes it from 0 to 1 just as right would, and right then takes
    // it back. Its texts run the other way round from most toggles: 1 is shown by the word other
    // rows use for 0.
    run({"press 8"});
    EXPECT_EQ(director.getResolutionPolicy(), engine::ResolutionPolicy::ShowAll);
    EXPECT_EQ(value(0), packText("word_119"));
    engine::UserDefault::getInstance().reset();  // what the file holds, flushed
    EXPECT_EQ(engine::UserDefault::getInstance().getIntegerForKey("isShowAll", 0), 1);
    EXPECT_EQ(stored("isShowAll"), "<missing>") << "not a key of the user file";
    run({"press 4"});
    EXPECT_EQ(director.getResolutionPolicy(), engine::ResolutionPolicy::ExactFit);
    engine::UserDefault::getInstance().reset();
    // The fallback of 7 tells a stored 0 from a missing key; with 0 as the fallback both would
    // look the same.
    EXPECT_EQ(engine::UserDefault::getInstance().getIntegerForKey("isShowAll", 7), 0);
}

TEST_F(SettingsEditor, OtherRowsChangeWhatTheyNameAtOnce) {
    openSettings();
    editRow(2, 0);
    run({"press 4"});
    EXPECT_EQ(hud().listCursorOffset, engine::Vec2(-30, -19)) << "item rows without pictures";
    run({"press 4"});
    EXPECT_EQ(hud().listCursorOffset, engine::Vec2(-60, -19));
    // Leaves the row, moves down two to the clock and turns it on. The tick counter starts with it
    // and goes back to 0 when the clock is hidden again.
    run({"press 10", "press 6", "press 6", "press 10", "press 4"});
    EXPECT_EQ(hud().setClockBattery, 1);
    EXPECT_GE(hud().clockTick, 1) << "the clock ticks";
    EXPECT_TRUE(hud().clockLabel->isVisible());
    EXPECT_FALSE(hud().clockLabel->getString().empty());
    run({"press 8"});
    EXPECT_EQ(hud().clockTick, 0);
    EXPECT_FALSE(hud().clockLabel->isVisible());
    run({"press 10", "press 6", "press 6", "press 6", "press 6", "press 10"});
    ASSERT_EQ(hud().cursorIndex, 6);
    // The orders run from 1 to 3, so the third press at the latest meets the end. The value stays
    // at 3, and the step still shows that order's explanation.
    run({"press 4", "press 4", "press 4"});
    EXPECT_EQ(hud().setTidyType, 3) << "it stops at the last order";
    EXPECT_EQ(message(), packText("info_22")) << "and says so again";
    EXPECT_EQ(stored("setTidyType"), "3");
    // In the list, 4 turns to the next page with the cursor on row 0. Four presses up from there
    // wrap past the page's three empty rows and end on row 4, the text shadow.
    run({"press 10", "press 4", "press 2", "press 2", "press 2", "press 2", "press 10"});
    ASSERT_EQ(hud().pageIndex, 3);
    ASSERT_EQ(hud().cursorIndex, 4);
    run({"press 4"});
    EXPECT_EQ(hud().setShadow, 0);
    EXPECT_FALSE(hud().messageLabel->isShadowEnabled());
    EXPECT_TRUE(labelIn(hud().menuWindow, 100)->isShadowEnabled())
        << "the window's labels keep theirs until reopened";
    run({"press 4"});
    EXPECT_TRUE(hud().messageLabel->isShadowEnabled());
    // Three pages on and one row down is the last editable row. Its value picks the caption of pad
    // button 18, which must change in both directions without the pad being opened again.
    run({"press 10", "press 4", "press 4", "press 4", "press 6", "press 10", "press 4"});
    ASSERT_EQ(hud().pageIndex, 6);
    EXPECT_EQ(hud().setPierceChange, 1);
    EXPECT_EQ(hud().padCaption18->getString(), packText("word_122"));
    run({"press 8"});
    EXPECT_EQ(hud().padCaption18->getString(), packText("word_63"));
    EXPECT_EQ(stored("setPierceChange"), "0");
}

// A stored value its row does not allow would show no text, and such a row
// can never be edited back: the loader gives it its first-start value.
TEST_F(SettingsEditor, AValueTheFileHoldsOutOfRangeLoadsEditable) {
    inTown();
    // Pairs a bad stored text with the Hud field it loads into, so one loop can check fields of
    // different names through a member pointer.
    struct Case {
        const char* key;
        const char* storedText;
        int page, row;
        int Hud::*field;
        int loaded;
    };
    // The fallback is the row's first-start value and not the nearest end: 13 for the map's rooms
    // becomes 3, although the row goes up to 12, and a dash speed of -2 becomes 3 and not 0.
    const Case cases[] = {
        {"setTidyType", "9", 2, 6, &Hud::setTidyType, 1},
        {"setGameSpeed", "7", 1, 6, &Hud::setGameSpeed, 1},
        {"setDashSpeed", "-2", 1, 7, &Hud::setDashSpeed, 3},
        {"setCursorType", "5", 2, 3, &Hud::setCursorType, 1},
        {"setMapRoom", "13", 4, 2, &Hud::setMapRoom, 3},
        {"setMapSize", "4", 4, 1, &Hud::setMapSize, 3},
        {"setPopup", "8", 5, 4, &Hud::setPopup, 1},
        {"setMapAlpha", "3", 4, 4, &Hud::setMapAlpha, 0},
    };
    // Goes straight to the file's keys, past the editor that would refuse such values. The
    // relaunch is needed because the values are put right while loading.
    for (const Case& c : cases) hud().userSave(c.key, c.storedText);
    run({"relaunch", "wait 3", "tap 320 568", "wait 120"});
    ASSERT_TRUE(hud().inTown);
    for (const Case& c : cases) EXPECT_EQ(hud().*c.field, c.loaded) << c.key;
    run({"press 15", "press 10"});
    ASSERT_EQ(hud().uiMode, UiMode::SettingsList);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        editRow(c.page, c.row);
        EXPECT_FALSE(value(c.row).empty());
        ASSERT_EQ(hud().uiMode, UiMode::SettingEdit);
        run({"press 10"});
    }
    // A loaded value must also step on normally: the order went from 9 to 1 at loading, and one
    // press right makes it 2 and stores it.
    editRow(2, 6);
    run({"press 4", "press 10"});
    EXPECT_EQ(hud().setTidyType, 2);
    EXPECT_EQ(stored("setTidyType"), "2");
}

// Each step writes the whole user file, and the run's scrambled counters live
// in it too: a step keeps them, and a write that fails keeps the file whole.
TEST_F(SettingsEditor, StepsRewriteTheUserFileWholeAndAFailedWriteKeepsIt) {
    openSettings();
    // Written before the snapshot is taken, so the snapshot holds the counter and the comparison
    // below covers it.
    hud().userSave(userkeys::kTownGold, Hud::scrambledText(777));
    const engine::ValueMap before =
        engine::FileUtils::getInstance().getValueMapFromFile(h->savePath(savefiles::kUserFile).string());
    editRow(1, 7);
    run({"press 4", "press 4"});
    EXPECT_EQ(hud().setDashSpeed, 1) << "right makes the dash faster";
    engine::ValueMap after =
        engine::FileUtils::getInstance().getValueMapFromFile(h->savePath(savefiles::kUserFile).string());
    EXPECT_EQ(after["setDashSpeed"].asString(), "1");
    // Puts the old dash speed back into the new map, so that one comparison of the two maps covers
    // the remaining keys. The two presses lowered it from 3 to 1.
    after["setDashSpeed"] = before.at("setDashSpeed");
    EXPECT_EQ(after, before) << "nothing else of the file changed";
    EXPECT_EQ(hud().userLoad(userkeys::kTownGold), 777);

    using Fault = engine::FileUtils::WriteFault;
    // In each round a step left is stored while the write fails at a different stage. The file
    // must still be readable, with as many keys as before and the counter intact.
    for (Fault fault : {Fault::ShortWrite, Fault::Sync, Fault::Rename, Fault::Interrupt}) {
        engine::FileUtils::getInstance().setWriteFault(fault);
        run({"press 8"});
        // Cleared before the file is read, and so that the press right at the end of the round
        // takes the speed back with a write that succeeds.
        engine::FileUtils::getInstance().setWriteFault(Fault::None);
        const engine::ValueMap kept =
            engine::FileUtils::getInstance().getValueMapFromFile(h->savePath(savefiles::kUserFile).string());
        EXPECT_FALSE(engine::FileUtils::getInstance().lastReadFailed());
        EXPECT_EQ(kept.size(), before.size());
        EXPECT_EQ(hud().userLoad(userkeys::kTownGold), 777);
        run({"press 4"});
    }
}

// Every row, stepped both ways and left: the run goes on as before.
TEST_F(SettingsEditor, EditingEveryRowLeavesTheTurnWhole) {
    onPlayFloor();
    // A monster and an item give the run something to lose, so the checks after the editing look
    // at a floor in play and not an empty one.
    run({"monster 7 12 8 0", "give 1100"});
    openSettings();
    for (int page = 1; page <= 6; ++page) {
        for (int row = 0; row < 8; ++row) {
            toRow(row);
            run({"press 10"});
            // Confirm leaves the list open on a row without a setting, such as the last three of
            // page 3. Pressing on there would turn pages instead of stepping values, so the row is
            // passed over.
            if (hud().uiMode != UiMode::SettingEdit) continue;
            run({"press 4", "press 4", "press 8", "hold 4 20", "press 10"});
            ASSERT_EQ(hud().uiMode, UiMode::SettingsList) << page << "." << row;
        }
        run({"press 4"});
    }
    // Closes the list and plays on: a check before a turn is taken, another after passing, and a
    // third after a press of 6, which is a move again and no longer a step between rows.
    run({"press 12", "check", "pass", "turn", "check", "press 6", "turn", "check"});
    EXPECT_EQ(hud().uiMode, UiMode::Free);
    EXPECT_GE(hud().turnCounter, 1);
}

}  // namespace

// Wearing things from the pad, in the running game on the play floor: the
// sub-menu's rows and the description it opens, a weapon put on and a cursed
// one that stays, and the shot selector's list, its holding repeat and its
// end with the finger.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "scene/GameScene.h"
#include "support/Harness.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

// Asks for the instance at every call, so no test keeps a reference to a Hud from before a reset.
Hud& hud() { return *Hud::getInstance(); }

// Fixture that drives the game through the harness with scripted presses and touches, then reads
// the outcome from the Hud singleton. Each test starts on the play floor with the turn counter at
// 0.
class EquipmentPad : public ::testing::Test {
protected:
    // The Hud is reset before the harness is built, so nothing carries over from an earlier test.
    // The counter is zeroed after the prelude, which lets the tests expect absolute values such as
    // 1 and 2.
    void SetUp() override {
        Hud::resetForTests();
        h_ = std::make_unique<testing_support::Harness>();
        h_->commands(testing_support::playFloorPrelude());
        run({"set /hud/turnCounter 0"});
    }
    // The harness goes first and the Hud is reset afterwards, the reverse of the set-up order.
    void TearDown() override {
        h_.reset();
        Hud::resetForTests();
    }
    void run(const std::vector<std::string>& lines) { h_->commands(lines); }

    // Collects row names from tag 100 upwards and stops at the first tag without a child, so rows
    // must be numbered without gaps. Without a window the list is empty.
    std::vector<std::string> subMenuRows() const {
        std::vector<std::string> rows;
        for (int tag = 100; hud().subMenuWindow && hud().subMenuWindow->getChildByTag(tag); ++tag) {
            rows.push_back(hud().subMenuWindow->getChildByTag(tag)->getName());
        }
        return rows;
    }
    // Looks in the history and in the queue, so a message counts whether it is still waiting or
    // already filed.
    static bool said(const std::string& text) {
        const auto& h = hud().messageHistory;
        const auto& q = hud().messageQueue;
        return std::find(h.begin(), h.end(), text) != h.end() || std::find(q.begin(), q.end(), text) != q.end();
    }
    static engine::Vec2 padCentre(int button) { return hud().padButtonCentre(button); }
    // Null has two causes, no window at all or a window without the label. Tests that care about
    // the window check it separately.
    const engine::Label* shotList() const {
        return hud().goldWindow ? hud().goldWindow->getChildByTag<engine::Label>(1) : nullptr;
    }

    std::unique_ptr<testing_support::Harness> h_;
};

TEST_F(EquipmentPad, AWeaponPutOnFromTheSubMenuShowsOnThePadAndEndsOneTurn) {
    // The first press opens the item list and the second opens the sub-menu on the sword. A
    // further press of 10 takes its first row, word_19, which puts the weapon on.
    run({"give 1500", "press 12", "press 10"});
    EXPECT_EQ(hud().uiMode, UiMode::FootItemMenu);
    EXPECT_EQ(subMenuRows(), (std::vector<std::string>{"word_19", "word_13", "word_14"}));
    Item* sword = hud().pouch.at(0);
    run({"press 10"});
    EXPECT_TRUE(sword->isEquipped);
    ASSERT_NE(hud().weaponIcon, nullptr);
    EXPECT_EQ(hud().weaponIcon->getSpriteFrameName(), "item_1500.png");
    EXPECT_TRUE(said(textf("text_17", hud().nameItem(sword))));
    run({"turn", "check"});
    EXPECT_EQ(hud().turnCounter, 1);
    EXPECT_EQ(GameScene::running()->liveContinuations(), 0);
}

TEST_F(EquipmentPad, ACursedWeaponShowsItsCurseAndWillNotComeOffButTheTurnPasses) {
    // The curse is set to 1, hidden, before the sword is worn, so wearing it has to turn the state
    // to Shown.
    run({"give 1500", "set /hud/pouch/0/curseState 1", "press 12", "press 10", "press 10", "turn", "check"});
    Item* sword = hud().pouch.at(0);
    const std::string name = hud().nameItem(sword);
    EXPECT_EQ(sword->curseState, RevealState::Shown);
    EXPECT_TRUE(said(textf("text_79", name, name)));
    EXPECT_EQ(hud().turnCounter, 1);

    run({"press 12", "press 10"});
    // With the sword worn, the first row is word_20 in place of word_19, so the same press now
    // asks to take it off.
    EXPECT_EQ(subMenuRows().front(), "word_20");
    run({"press 10"});
    EXPECT_TRUE(said(textf("text_16", name)));
    EXPECT_TRUE(sword->isEquipped);
    run({"turn", "check"});
    EXPECT_EQ(hud().turnCounter, 2) << "a refusal after the choice still ends the turn";
}

TEST_F(EquipmentPad, TheDescriptionOpensOverTheSubMenuAndCancelReturnsToIt) {
    run({"give 1500", "press 12", "press 10", "press 15"});
    EXPECT_EQ(hud().uiMode, UiMode::ItemDescription);
    ASSERT_NE(hud().infoWindow, nullptr);
    // The middle part is empty because this sword has no curse note, which leaves only the space
    // after the second dash before the line break.
    const std::string expected =
        stringf("- %s - %s\n%s", hud().nameItem(hud().pouch.at(0)), std::string(), LocalizedString("desc_1500"));
    const auto* main = hud().infoWindow->getChildByTag<engine::Label>(0);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->getString(), expected);
    // The list is hidden, not closed, while the description is open, so cancelling can bring it
    // back with the sub-menu still active.
    EXPECT_FALSE(hud().itemWindowLayer->isVisible());
    run({"press 11"});
    EXPECT_EQ(hud().uiMode, UiMode::FootItemMenu);
    EXPECT_EQ(hud().infoWindow, nullptr);
    EXPECT_TRUE(hud().itemWindowLayer->isVisible());
}

TEST_F(EquipmentPad, TheShotChoiceListsWhileTheFingerIsDownAndEndsWithIt) {
    run({"give 1401", "give 1800"});
    Item* wand = hud().pouch.at(0);
    Item* arrows = hud().pouch.at(1);
    const engine::Vec2 at = padCentre(16);
    // The finger stays down from here until release, and the checks in between see the list as it
    // stands during the hold.
    h_->touch(at.x, at.y);
    h_->step(2);
    EXPECT_TRUE(wand->isEquipped);
    EXPECT_EQ(hud().uiMode, UiMode::WandArrowSelector);
    ASSERT_NE(shotList(), nullptr);
    EXPECT_TRUE(hud().goldWindow->isVisible());
    // The worn item is marked with "E " and the other with two spaces, which keeps the names
    // aligned.
    EXPECT_EQ(shotList()->getString(), "E " + hud().nameItem(wand) + "\n  " + hud().nameItem(arrows));

    h_->release();
    EXPECT_EQ(hud().uiMode, UiMode::Free);
    EXPECT_EQ(hud().menuState, MenuState::None);
    EXPECT_EQ(shotList(), nullptr);
    EXPECT_FALSE(hud().goldWindow->isVisible());
    // The list borrows goldWindow, so its size has to return to the constants once the finger
    // lifts.
    EXPECT_EQ(hud().goldWindow->getContentSize().width, Hud::kGoldWindowWidth) << "the shop line's window again";
    EXPECT_EQ(hud().goldWindow->getContentSize().height, Hud::kGoldWindowHeight);

    // A fresh press moves on from the wand to the next shot item, the arrows, and wearing them
    // takes the wand off.
    run({"press 16"});
    EXPECT_TRUE(arrows->isEquipped);
    EXPECT_FALSE(wand->isEquipped);
    run({"check"});
}

TEST_F(EquipmentPad, HoldingTheShotButtonStepsAtThePressThenAfterFourteenAndEveryFiveFrames) {
    run({"give 1401", "give 1800"});
    h_->step(20);  // the message of the gifts has gone
    const engine::Vec2 at = padCentre(16);
    std::vector<int> steps;
    const Item* worn = nullptr;
    h_->touch(at.x, at.y);
    for (int frame = 0; frame < 30; ++frame) {
        // Two items can be shot, so each step changes what is worn and a change marks a step.
        // Reading before the frame advances makes frame 0 the effect of the touch itself; the next
        // change comes at 14, then 19, 24 and 29.
        const Item* now = hud().getEquip(3);
        if (now != worn) steps.push_back(frame);
        worn = now;
        h_->step(1);
    }
    h_->release();
    EXPECT_EQ(steps, (std::vector<int>{0, 14, 19, 24, 29}));
}

TEST_F(EquipmentPad, TheAccessoryPromptWearsTheSightAndTheMonstersShowOnTheMinimap) {
    // The item 1100 is given first and takes index 0, which puts the sight at index 1.
    run({"monster 7 12 9 0", "give 1100", "give 1726"});
    hud().setPierceChange = 1;
    Item* sight = hud().pouch.at(1);
    // The slot counts only with abilitySlotCount raised, so both are set by hand.
    sight->abilitySlotCount = 1;
    sight->abilitySlots[0] = 1726;
    Enemy* monster = hud().floorMonsters.back();
    // Cleared first, so that the 3 expected later must come from putting the sight on.
    monster->mapMarker = 0;
    run({"press 18"});
    EXPECT_EQ(hud().uiMode, UiMode::AccessorySelector);
    EXPECT_EQ(hud().itemRet(), sight);
    run({"press 10", "turn", "check"});
    EXPECT_TRUE(sight->isEquipped);
    EXPECT_EQ(monster->mapMarker, 3);
    EXPECT_EQ(hud().turnCounter, 1);
    // The same two presses now take the sight off, clear the marker and use a second turn.
    run({"press 18", "press 10", "turn", "check"});
    EXPECT_FALSE(sight->isEquipped);
    EXPECT_EQ(monster->mapMarker, 0);
    EXPECT_EQ(hud().turnCounter, 2);
}

}  // namespace

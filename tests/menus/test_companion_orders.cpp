// The orders window: opened from the companion sub-menu or by talking to a
// companion; the three orders, where each road goes back to, and the switch
// of pad button 12 that forbids a companion's special.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CompanionFixture.h"
#include "catalogue/Enemy.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "support/Harness.h"
#include "text/TextFormat.h"

namespace {

using testing_support::packText;
using testing_support::packTextf;

// Each test begins on a play floor with no companion records and adds its own companions with
// store() and follow(). The window is then driven by button presses: 2 and 6 move the cursor up
// and down, 10 gives the order under it, 11 cancels and 12 works the special's switch.
class CompanionOrders : public menutest::CompanionFixture {
protected:
    void SetUp() override {
        CompanionFixture::SetUp();
        onPlayFloor();
        // With the list emptied first, a test can count rows from the companions it stores itself.
        hud().companionRecords.clear();
    }
    // The orders of the list's row `row` on `page`.
    void ordersOf(int page, int row) {
        listAt(page, row);
        // The first 10 opens the row's sub-menu and 6 steps to its second row, which leads to the
        // orders. Sounds are cleared before the last press, so a played() right after this helper
        // hears the window opening and not the way there.
        run({"press 10", "press 6"});
        clearSounds();
        run({"press 10"});
        // A failed ASSERT returns from this helper alone; the calling test would still run on.
        ASSERT_EQ(hud().uiMode, UiMode::CompanionOrders);
    }
    // Whether a label showing `text` stands anywhere under `node`.
    static bool shows(const engine::Node* node, const std::string& text) {
        // Searches depth first, the node itself before its children, and stops at the first match.
        // The whole text must be equal, not a part of it. The cast accepts a null node but
        // getChildren() does not, so callers must pass a live one.
        const auto* label = dynamic_cast<const engine::Label*>(node);
        if (label && label->getString() == text) return true;
        for (const engine::Node* child : node->getChildren()) {
            if (shows(child, text)) return true;
        }
        return false;
    }
    static std::string plate(const Enemy& unit) {
        // The fallback text makes a missing plate show up as a readable mismatch instead of a null
        // access.
        const auto* label = unit.getChildByTag<engine::Label>(22);
        return label ? label->getString() : std::string("<no plate>");
    }
};

TEST_F(CompanionOrders, TheWindowStartsOnTheFirstOrderWhateverTheCompanionFollows) {
    store(12, 1);
    // Free is the third order, cursor row 2. A window that opened on the companion's current order
    // would therefore put the cursor on 2, not on the 0 expected below.
    follow(0)->orderMode = OrderMode::Free;
    ordersOf(0, 0);
    EXPECT_TRUE(played("se_select_3.wav"));
    EXPECT_EQ(hud().menuState, MenuState::CompanionOrders);
    EXPECT_FALSE(hud().menuBackLayer->isVisible());
    ASSERT_TRUE(status());
    EXPECT_EQ(status()->getParent(), &hud());
    EXPECT_EQ(status()->getLocalZOrder(), 1);
    EXPECT_EQ(status()->getTag(), 1);
    EXPECT_EQ(status()->getContentSize(), engine::Size(220, 155));
    EXPECT_EQ(status()->getPosition(), engine::Vec2(390, 660));
    const char* keys[] = {"word_172", "word_173", "word_174"};
    // The rows are 45 apart: 144, 99 and 54. The cursor keeps the same step, so it stands at 125
    // for row 0 and at 125 - 2 * 45 = 35 for row 2.
    for (int k = 0; k < 3; ++k) {
        engine::Label* row = labelIn(status(), 100 + k);
        ASSERT_TRUE(row) << k;
        EXPECT_EQ(row->getName(), keys[k]);
        EXPECT_EQ(row->getString(), packText(keys[k]));
        EXPECT_EQ(row->getPosition(), engine::Vec2(31, 144 - 45 * k));
    }
    EXPECT_EQ(hud().auxCursor, 0);
    EXPECT_EQ(hud().valueCursorSprite->getPosition(), engine::Vec2(21, 125));
    EXPECT_EQ(shownButtons(), (std::vector<int>{2, 6, 9, 10, 11}));
    run({"press 2"});
    EXPECT_EQ(hud().auxCursor, 2) << "up from the first order";
    EXPECT_EQ(hud().valueCursorSprite->getPosition(), engine::Vec2(21, 35));
    run({"press 6"});
    EXPECT_EQ(hud().auxCursor, 0) << "down from the last";
    clearSounds();
    run({"press 11"});
    EXPECT_TRUE(played("se_failed.wav"));
    EXPECT_EQ(hud().uiMode, UiMode::CompanionSubMenu);
    EXPECT_FALSE(status());
    EXPECT_FALSE(hud().valueCursorSprite);
    EXPECT_TRUE(hud().menuBackLayer->isVisible());
    EXPECT_EQ(hud().floorMonsters.at(1)->orderMode, OrderMode::Free) << "cancel gives no order";
}

// The sub-menu offers orders on the followers' page only; opened for a roster
// row (as the window itself allows), an order keeps that sub-menu.
TEST_F(CompanionOrders, ForARosterRowAnOrderKeepsTheSubMenuAndWithoutTheCompanionOnlyCloses) {
    store(12, 1);
    store(13, 0);
    Enemy* f = follow(0);
    hud().monsterRecordStore(12, 500);
    hud().monsterRecordStore(13, 500);
    struct Case {
        int row;
        bool onFloor;
    };
    // The order of the cases matters: the second pass expects the seal and the order that the
    // first pass left on the follower.
    for (const Case c : {Case{0, true}, Case{1, false}}) {
        SCOPED_TRACE(c.row);
        run({"press 18", "press 4"});
        for (int r = 0; r < c.row; ++r) run({"press 6"});
        run({"press 10"});
        // The back layer is hidden by hand before the window opens, so finding it visible at the
        // end of the pass shows that giving the order brought it back.
        hud().menuBackLayer->setVisible(false);
        hud().meireiOpen();
        EXPECT_EQ(hud().padButton12->isVisible(), c.onFloor) << "a companion not there has no switch";
        // Forced visible for row 1, where the window hid it, so that the press is tried there too
        // and must leave the other companion's seal alone.
        hud().padButton12->setVisible(true);
        run({"press 12", "press 6", "press 6"});
        EXPECT_EQ(f->specialSeal, SpecialSeal::Forbidden)
            << "switched on the first pass, untouched on the second";
        EXPECT_EQ(hud().uiMode, UiMode::CompanionOrders);
        clearSounds();
        run({"press 10"});
        EXPECT_TRUE(played("se_select_4.wav"));
        EXPECT_FALSE(played("se_failed.wav"));
        EXPECT_EQ(f->orderMode, OrderMode::Free) << "given on the first pass, kept on the second";
        EXPECT_EQ(hud().uiMode, UiMode::CompanionSubMenu);
        EXPECT_EQ(hud().pageIndex, 1);
        EXPECT_TRUE(subMenu());
        EXPECT_TRUE(hud().menuBackLayer->isVisible());
        // Back in the sub-menu, button 12 no longer works the switch: if this press changed the
        // seal, the second pass would not find it Forbidden.
        run({"press 12"});
    }
}

TEST_F(CompanionOrders, TheSpecialSwitchComesAtRecordLevelTenAndChangesTheNamePlate) {
    store(12, 1);
    Enemy* f = follow(0);
    struct Case {
        int points;
        int seal;
        bool offered;
        int after;  // the seal after one switch
        const char* caption;
        const char* plate;
    };
    // 99 and 100 points stand on either side of the limit for offering the switch. Seals 0 and 1
    // both become 3, and 3 goes back to 0, so a seal of 1 is not restored by switching twice. Seal
    // 2 refuses the switch. A null caption marks the case without a switch, a null plate the
    // refused one.
    const Case cases[] = {
        {99, 0, false, 0, nullptr, "Lv%d"}, {100, 0, true, 3, "x", "xLv%d"},  {100, 3, true, 0, "o", "Lv%d"},
        {100, 1, true, 3, "x", "xLv%d"},    {1000, 2, true, 2, "o", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << " points, seal " << c.seal);
        hud().monsterRecordStore(12, c.points);
        // Points and seal must be set before the window opens, because the button's visibility and
        // caption are checked as soon as it is open.
        f->specialSeal = c.seal;
        ordersOf(0, 0);
        EXPECT_EQ(hud().padButton12->isVisible(), c.offered);
        if (c.offered) {
            EXPECT_EQ(hud().padCaption12->getString(), packText("word_147") + (c.seal == 3 ? "x" : "o"));
        }
        // Compared with the plate as it stood, so the cases that change nothing hold whatever text
        // an earlier case left there.
        const std::string before = plate(*f);
        clearSounds();
        run({"press 12"});
        EXPECT_EQ(f->specialSeal, c.after);
        // The order of these branches keeps the table's null pointers away from the string
        // addition and from stringf().
        if (!c.offered) {
            EXPECT_EQ(plate(*f), before);
        } else if (!c.plate) {
            EXPECT_TRUE(played("se_failed.wav"));
            EXPECT_TRUE(said(packText("text_368")));
            EXPECT_EQ(plate(*f), before);
        } else {
            EXPECT_TRUE(played(c.after == 3 ? "se_select_3.wav" : "se_select_4.wav"));
            EXPECT_EQ(hud().padCaption12->getString(), packText("word_147") + c.caption);
            EXPECT_EQ(plate(*f), stringf(c.plate, f->unitLevel));
            // Looked up again after the press, so the check holds whether the switch rewrites the
            // label or puts a new one in its place.
            const auto* label = f->getChildByTag<engine::Label>(22);
            EXPECT_EQ(label->getLocalZOrder(), 10);
            EXPECT_FLOAT_EQ(label->getScale(), 0.25f);
            EXPECT_EQ(label->getAnchorPoint(), engine::Vec2(1, 0));
        }
        run({"press 11"});
        // The window borrows the caption of button 12, and cancelling has to give the sub-menu its
        // own text back.
        EXPECT_EQ(hud().padCaption12->getString(), packText("word_9"));
        run({"press 12"});
    }
}

TEST_F(CompanionOrders, TalkingToACompanionGivesItsOrderOnTheMapAndCancelCloses) {
    store(12, 1);
    Enemy* f = follow(0);
    scene().enemyRePos(f, TilePos(11, 8));
    hud().talkTargetIndex = 1;
    // Giving comes first: one step down from the first order is Stay, and the cancelling pass then
    // expects that same Stay to be left untouched.
    for (const bool give : {true, false}) {
        SCOPED_TRACE(give);
        scene().playerTalk();
        ASSERT_EQ(hud().uiMode, UiMode::Talking);
        ASSERT_TRUE(status());
        clearSounds();
        run(give ? std::vector<std::string>{"press 6", "press 10"} : std::vector<std::string>{"press 11"});
        // Opened by talking, the window has no sub-menu to go back to, so both giving and
        // cancelling end in free play.
        EXPECT_EQ(hud().uiMode, UiMode::Free);
        EXPECT_EQ(hud().menuState, MenuState::None);
        EXPECT_FALSE(status());
        EXPECT_EQ(f->orderMode, OrderMode::Stay);
        EXPECT_TRUE(played(give ? "se_select_4.wav" : "se_failed.wav"));
        if (give) {
            EXPECT_TRUE(shows(scene().mapLayer, packText("meirei_1"))) << "the new order pops up over it";
        }
    }
}

}  // namespace

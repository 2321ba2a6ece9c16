// The main menu as a player opens it on the play floor and in the town: its
// rows by place, the summary beside them, the gold window, the pad in menu
// mode, the cursor and its key repeat, and what closing gives back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuFixture.h"
#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "support/Harness.h"
#include "text/TextFormat.h"

namespace {

using testing_support::packText;
using testing_support::packTextf;

// Opens the main menu as a player does and reads rows, summary, gold, pad captions and message
// history back from the Hud's nodes. A test first sets up the play floor or the town and stages
// values on the Hud or the hero, then presses 15 to open; 2 and 6 move, 10 confirms, 11 goes back
// and 12 closes. The summary is searched for afresh on each call, so its helpers need an open
// menu. One test sets the mode and calls settingOpen and settingClose itself, to run many staged
// heroes through one floor.
class MainMenu : public menutest::MenuFixture {
protected:
    // Looks among the direct children of menuBackLayer, which must exist, and returns null if no
    // window has that width. The width is the sole mark of the summary here, so a second window
    // 560 wide would make the result depend on the order of the children.
    engine::Node* summary() const {
        // The summary is the back layer's window 560 wide.
        for (engine::Node* child : hud().menuBackLayer->getChildren()) {
            if (child->getContentSize().width == 560) return child;
        }
        return nullptr;
    }
    std::string line(int n) const { return textIn(summary(), 100 + n); }
    engine::Label* lineLabel(int n) const { return labelIn(summary(), 100 + n); }
    // The hero is the first of floorMonsters, so a floor or town must be set up first. The
    // reference is to the live object: tests change the hero by writing through it.
    Enemy& hero() const { return *hud().floorMonsters.at(0); }
};

TEST_F(MainMenu, OpensWithItsRowsNamedByTheirKeysAndThePadInMenuMode) {
    onPlayFloor();
    clearSounds();
    run({"press 15"});
    EXPECT_EQ(hud().uiMode, UiMode::MainMenu);
    EXPECT_EQ(hud().menuState, MenuState::MainMenu);
    EXPECT_TRUE(played("se_item_close.wav"));
    ASSERT_TRUE(hud().menuBackLayer);
    // The help screens use 10 for this layer; the main menu stays at 1.
    EXPECT_EQ(hud().menuBackLayer->getLocalZOrder(), 1);
    engine::ColorLayer* window = hud().menuWindow;
    ASSERT_TRUE(window);
    EXPECT_EQ(window->getParent(), hud().menuBackLayer);
    EXPECT_EQ(window->getContentSize(), engine::Size(170, 264));
    // A bounding box starts at its bottom-left corner, so the top edge is origin.y plus the
    // height: 776 + 264 = 1040.
    const engine::Rect box = window->getBoundingBox();
    EXPECT_FLOAT_EQ(box.origin.x, 40) << "anchored by its top-left corner at (40, 1040)";
    EXPECT_FLOAT_EQ(box.origin.y + box.size.height, 1040);
    EXPECT_TRUE(window->getChildByTag(80)) << "framed";

    const std::vector<std::string> keys = {"word_7", "word_52", "word_63", "word_139", "word_140", "word_196"};
    // A row's place in menuKeys is also its label's place: keys[r] belongs to the label with tag
    // 100 + r.
    EXPECT_EQ(hud().menuKeys, keys);
    for (int r = 0; r < 6; ++r) {
        engine::Label* row = labelIn(window, 100 + r);
        ASSERT_TRUE(row) << r;
        EXPECT_EQ(row->getName(), keys[static_cast<size_t>(r)]);
        EXPECT_EQ(row->getString(), packText(keys[static_cast<size_t>(r)]));
        // Rows are 40 apart, from 250 for row 0 down to 50 for row 5.
        EXPECT_EQ(row->getPosition(), engine::Vec2(33, 250 - 40 * r)) << r;
        EXPECT_EQ(row->getAnchorPoint(), engine::Vec2(0, 1));
    }
    ASSERT_TRUE(hud().cursorSprite);
    EXPECT_EQ(hud().cursorSprite->getPosition(), engine::Vec2(18, 231)) << "row 0 + (-15, -19)";
    EXPECT_EQ(shownButtons(), (std::vector<int>{2, 4, 6, 8, 9, 10, 11, 12}));
    EXPECT_FALSE(hud().weaponIcon->isVisible());
    EXPECT_FALSE(hud().shotIcon->isVisible());
    EXPECT_EQ(hud().padCaption10->getString(), packText("word_2"));
    EXPECT_EQ(hud().padCaption11->getString(), packText("word_3"));
    EXPECT_EQ(hud().padCaption12->getString(), packText("word_9"));
    // Hidden while the menu is open; closing has to show it again, which the next test checks.
    EXPECT_FALSE(scene().mapLayer->hudMap->isVisible());
}

TEST_F(MainMenu, TheSummaryShowsTheWornWeaponAndTheFullnessUntilClosing) {
    onPlayFloor();
    // The sword is equipped and given its plus value before the menu opens, so the first summary
    // line has to be its power plus 4.
    run({"give 1500 equip", "set /hud/pouch/0/plusValue 4", "press 15"});
    const Item* sword = hud().pouch.at(0);
    ASSERT_TRUE(summary());
    EXPECT_EQ(line(0), packTextf("word_54", sword->itemPower + 4));
    EXPECT_EQ(line(1), packTextf("word_55", 0)) << "no shield worn";
    EXPECT_EQ(line(2), packTextf("word_59", hero().expPoints));
    EXPECT_EQ(line(4), packTextf("word_62", hero().unitName));
    EXPECT_EQ(line(7), packTextf("word_58", hero().resistRank));
    EXPECT_EQ(lineLabel(0)->getPosition(), engine::Vec2(33, 190));
    EXPECT_EQ(lineLabel(3)->getPosition(), engine::Vec2(33, 58));
    EXPECT_EQ(lineLabel(4)->getPosition(), engine::Vec2(325, 190));
    EXPECT_EQ(lineLabel(7)->getPosition(), engine::Vec2(325, 58));
    // Here the name repeats the text shown, unlike the menu's rows, whose names are text keys.
    EXPECT_EQ(lineLabel(0)->getName(), line(0));
    EXPECT_EQ(summary()->getPosition(), engine::Vec2(40, 488));
    // Satiety is kept in tenths of a percent and whole-number division drops the rest: 995 shows
    // as 99. The open menu shows the value and its maximum.
    EXPECT_EQ(hud().fullnessLabel->getString(),
              stringf("%d/%d%%", hero().satiety / 10, hero().maxSatiety / 10));
    run({"press 11"});
    EXPECT_EQ(hud().uiMode, UiMode::Free);
    // Closing rewrites the same label in its short form, with the heart and without the maximum.
    EXPECT_EQ(hud().fullnessLabel->getString(), stringf("♡%d%%", hero().satiety / 10));
    EXPECT_FALSE(hud().menuBackLayer);
    EXPECT_TRUE(scene().mapLayer->hudMap->isVisible());
}

// One staged hero. The bonuses take the values 0, 10 or 15, which also choose the colour of their
// lines, and a worn ring adds 3 to its own value.
struct SummaryCase {
    const char* name;
    int level, strengthBonus, defenseBonus;
    bool strengthRing, defenceRing;
    const char* unitName;
};

TEST_F(MainMenu, SummaryValuesFollowLevelStagesAndRings) {
    onPlayFloor();
    // The table keeps a bare pointer to these characters, so the string has to outlive it.
    static const std::string damaged(400, 'W');
    const SummaryCase cases[] = {
        {"a plain hero", 3, 0, 0, false, false, "Hero"},
        {"level 99 needs nothing more", 99, 0, 0, false, false, "Hero"},
        {"the high stage and both rings", 10, 15, 10, true, true, "Hero"},
        {"a long name", 5, 10, 15, false, true, "A name far too long for the summary column to hold"},
        {"a name from a damaged file", 5, 0, 0, false, false, damaged.c_str()},
    };
    for (const SummaryCase& c : cases) {
        SCOPED_TRACE(c.name);
        hero().unitLevel = c.level;
        hero().unitName = c.unitName;
        hud().strengthBonus = c.strengthBonus;
        hud().defenseBonus = c.defenseBonus;
        // Flag 1 stands for the strength ring and flag 2 for the defence ring.
        hud().abilityFlags[1] = c.strengthRing;
        hud().abilityFlags[2] = c.defenceRing;
        // The mode is set by hand because no button is pressed here: settingOpen is called
        // directly for each staged hero.
        hud().uiMode = UiMode::MainMenu;
        hud().settingOpen(false);
        // Opening recomputes nothing: the bonuses are the run's as staged.
        const int strength = (c.strengthRing ? 3 : 0) + c.strengthBonus;
        // In the case with both rings, defence gains 3 + 10 = 13 and strength 3 + 15 = 18. The
        // gain goes on both the current value and the maximum.
        const int defence = (c.defenceRing ? 3 : 0) + c.defenseBonus;
        // Level 99 has no next level, so nothing is needed. Below that it is the threshold of the
        // next level less the experience held: at level 3, valuLevel for 4 minus expPoints.
        const int needed =
            c.level > 98 ? 0 : Enemy::valuLevel(hero().expCurve, c.level + 1) - hero().expPoints;
        EXPECT_EQ(line(3), packTextf("word_60", needed));
        EXPECT_EQ(line(5), packTextf("word_56", hud().strength + strength, hud().strengthMax + strength));
        EXPECT_EQ(line(6), packTextf("word_57", hud().defense + defence, hud().defenseMax + defence));
        // The colour goes by exact value, 15 or 10, and anything else is white.
        auto stage = [](int bonus) {
            return bonus == 15 ? engine::Color3B(255, 0, 0)
                               : bonus == 10 ? engine::Color3B(255, 200, 80) : engine::Color3B::WHITE;
        };
        EXPECT_EQ(lineLabel(5)->getColor(), stage(c.strengthBonus));
        EXPECT_EQ(lineLabel(6)->getColor(), stage(c.defenseBonus));
        const engine::Label* name = lineLabel(4);
        // The bounding box includes the scale and the content size does not, so this is the width
        // as drawn.
        const float width = name->getBoundingBox().size.width;
        // 2500 is the widest name that a scale of 0.1 still brings down to the column's 250.
        // Beyond it the name may overflow, and the scale is checked instead.
        if (name->getContentSize().width <= 2500) {
            EXPECT_LE(width, 250.0f) << "scale " << name->getScale();
        } else {
            EXPECT_FLOAT_EQ(name->getScale(), 0.1f) << "shrunk no further than a tenth";
        }
        EXPECT_GT(name->getScale(), 0.0f);
        if (name->getContentSize().width <= 250) {
            EXPECT_FLOAT_EQ(name->getScale(), 1.0f);
        }
        // Opened by hand, so closed by hand: the next case must start without an open menu.
        hud().settingClose();
        hud().uiMode = UiMode::Free;
    }
}

TEST_F(MainMenu, TheGoldWindowShowsTheDungeonsGoldInWhiteAndNamesTheDungeon) {
    onPlayFloor();
    hud().dungeonGold = 1234567;
    run({"press 15"});
    engine::Label* gold = nullptr;
    engine::Label* dungeonName = nullptr;
    // Two levels are searched. A label directly on the back layer is the dungeon's name, while the
    // gold label sits inside one of the windows and is known by its " G".
    for (engine::Node* child : hud().menuBackLayer->getChildren()) {
        if (auto* label = dynamic_cast<engine::Label*>(child)) dungeonName = label;
        for (engine::Node* inner : child->getChildren()) {
            auto* label = dynamic_cast<engine::Label*>(inner);
            if (label && label->getString().find(" G") != std::string::npos) gold = label;
        }
    }
    ASSERT_TRUE(gold);
    EXPECT_EQ(gold->getString(), "1,234,567 G");
    EXPECT_EQ(gold->getColor(), engine::Color3B::WHITE);
    const engine::Node* frame = gold->getParent();
    const engine::Rect box = frame->getBoundingBox();
    // The right edge stays at 600 whatever the amount, so a longer number widens the window to the
    // left.
    EXPECT_FLOAT_EQ(box.origin.x + box.size.width, 600) << "anchored by its top-right corner";
    EXPECT_FLOAT_EQ(box.origin.y + box.size.height, 1040);
    // The window is as wide as its text plus 20, and the text is centred, which leaves 10 on
    // either side.
    EXPECT_FLOAT_EQ(frame->getContentSize().width, gold->getContentSize().width + 20);
    EXPECT_EQ(gold->getPosition(), engine::Vec2(frame->getContentSize().width / 2, frame->getContentSize().height / 2));
    ASSERT_TRUE(dungeonName);
    EXPECT_EQ(dungeonName->getString(), packText("dungeon_1"));
    EXPECT_EQ(dungeonName->getPosition(), engine::Vec2(5, 1066));
}

TEST_F(MainMenu, InTheTownTheGoldIsTheTownsAndNoDungeonIsNamed) {
    inTown();
    // Staged before opening; the town's menu reads townGold where the dungeon's reads dungeonGold.
    hud().townGold = 5000;
    run({"press 15"});
    ASSERT_EQ(hud().uiMode, UiMode::MainMenu);
    // Rows 3 and 5 are the ones that depend on the place: on the play floor they are "word_139"
    // and "word_196".
    EXPECT_EQ(hud().menuKeys[3], "word_141");
    EXPECT_EQ(hud().menuKeys[5], "word_152");
    // A dungeon's name would lie directly on the layer, so counting labels there shows that none
    // was added.
    int labelsOnTheLayer = 0;
    engine::Label* gold = nullptr;
    for (engine::Node* child : hud().menuBackLayer->getChildren()) {
        if (dynamic_cast<engine::Label*>(child)) ++labelsOnTheLayer;
        for (engine::Node* inner : child->getChildren()) {
            auto* label = dynamic_cast<engine::Label*>(inner);
            if (label && label->getString() == "5,000 G") gold = label;
        }
    }
    EXPECT_EQ(labelsOnTheLayer, 0) << "no dungeon name in the town";
    ASSERT_TRUE(gold);
    EXPECT_EQ(gold->getColor(), engine::Color3B(255, 255, 55));
}

TEST_F(MainMenu, TheCursorWrapsAndConfirmingTheEmptyRowChangesNothing) {
    onPlayFloor();
    run({"press 15"});
    clearSounds();
    run({"press 2"});
    EXPECT_EQ(hud().cursorIndex, 5) << "up on row 0";
    EXPECT_TRUE(played("se_item_cell.wav"));
    // The cursor keeps its offset from the chosen row: row 5 at (33, 50) puts it at (18, 31).
    EXPECT_EQ(hud().cursorSprite->getPosition(), labelIn(hud().menuWindow, 105)->getPosition() + engine::Vec2(-15, -19));
    run({"press 6"});
    EXPECT_EQ(hud().cursorIndex, 0) << "down on row 5";
    run({"press 4", "press 8"});
    EXPECT_EQ(hud().cursorIndex, 0) << "only up and down move it";
    // Goes back up from row 0 to row 5, the row without an action. The sounds are cleared next, so
    // "se_cell.wav" has to come from the confirm.
    run({"press 2"});
    clearSounds();
    run({"press 10"});
    EXPECT_EQ(hud().uiMode, UiMode::MainMenu) << "\"word_196\" does nothing";
    EXPECT_TRUE(played("se_cell.wav"));
    EXPECT_TRUE(hud().menuBackLayer);
}

TEST_F(MainMenu, ClosingGivesATransformedHeroHisCaptionsBack) {
    onPlayFloor();
    // A monsterKind other than 0 makes the hero count as transformed, which decides the captions
    // written when the menu closes.
    hero().monsterKind = 5;
    run({"press 15"});
    EXPECT_EQ(hud().padCaption12->getColor(), engine::Color3B::WHITE) << "white while the menu is open";
    run({"press 11"});
    EXPECT_EQ(hud().padCaption12->getString(), packText("word_3"));
    EXPECT_EQ(hud().padCaption12->getColor(), engine::Color3B(255, 0, 255));
    EXPECT_EQ(hud().padCaption11->getString(), packText("word_147"));
    EXPECT_EQ(hud().padCaption15->getString(), packText("word_53"));
    EXPECT_EQ(hud().menuState, MenuState::None);

    // The same hero turned back, closed with 12 this time: the captions must follow his present
    // state and keep nothing of the magenta one.
    hero().monsterKind = 0;
    run({"press 15", "press 12"});
    EXPECT_EQ(hud().padCaption12->getString(), packText("word_4"));
    EXPECT_EQ(hud().padCaption12->getColor(), engine::Color3B::WHITE);
}

TEST_F(MainMenu, TheHistoryShowsTheNewestAtTheBottomAndGoesBackToTheMenu) {
    onPlayFloor();
    // Oldest first: new messages go to the end of the list.
    hud().messageHistory = {"the oldest line", "a middle line", "the newest line"};
    run({"press 15", "press 6", "press 10"});
    ASSERT_EQ(hud().uiMode, UiMode::MessageHistory);
    EXPECT_EQ(hud().menuState, MenuState::MessageHistory);
    engine::ColorLayer* window = hud().menuWindow;
    ASSERT_TRUE(window);
    EXPECT_EQ(window->getContentSize(), engine::Size(600, 500));
    EXPECT_EQ(window->getPosition(), engine::Vec2(20, 530));
    EXPECT_EQ(shownButtons(), (std::vector<int>{2, 6, 11, 12}));
    // Asks the Hud for its window on each call instead of using the pointer above, so it reads
    // what is shown after a scroll. If no line is drawn, both strings are empty.
    auto bottom = [&] {
        // The lowest line and the number beside it.
        const engine::Label* line = nullptr;
        const engine::Label* number = nullptr;
        for (engine::Node* child : hud().menuWindow->getChildren()) {
            auto* label = dynamic_cast<engine::Label*>(child);
            if (!label || label->getTag() != 1) continue;
            // Lines and their numbers share tag 1. An anchor at the bottom right marks a number;
            // the rest are lines.
            if (label->getAnchorPoint() == engine::Vec2(1, 0)) {
                if (!number || label->getPositionY() < number->getPositionY()) number = label;
            } else if (!line || label->getPositionY() < line->getPositionY()) {
                line = label;
            }
        }
        return std::make_pair(line ? line->getString() : "", number ? number->getString() : "");
    };
    EXPECT_EQ(bottom(), std::make_pair(std::string("the newest line"), std::string("1.")));
    run({"press 2"});
    EXPECT_EQ(bottom(), std::make_pair(std::string("a middle line"), std::string("2.")));
    // The first of these presses moves from 1 to 2, the last position for three lines, and the
    // second has nowhere to go.
    run({"press 2", "press 2"});
    EXPECT_EQ(hud().cursorIndex, 2) << "stops with the oldest at the bottom";
    EXPECT_EQ(bottom().second, "3.");
    clearSounds();
    run({"press 11"});
    EXPECT_EQ(hud().uiMode, UiMode::MainMenu);
    EXPECT_TRUE(played("se_failed.wav"));
    // The menu comes back on row 0, not on row 1 from which the history was opened.
    EXPECT_EQ(hud().cursorIndex, 0) << "back on row 0";
    clearSounds();
    run({"press 12"});
    EXPECT_EQ(hud().uiMode, UiMode::Free);
    EXPECT_TRUE(played("se_closes_2.wav"));
    EXPECT_FALSE(hud().menuBackLayer);
}

TEST_F(MainMenu, AnEmptyHistoryScrollsWithoutAFault) {
    onPlayFloor();
    ASSERT_TRUE(hud().messageHistory.empty());
    // With no lines the last position would be 0 - 1 = -1, so the presses up are the ones that
    // could push the index out of range.
    run({"press 15", "press 6", "press 10", "press 2", "press 2", "press 6"});
    ASSERT_EQ(hud().uiMode, UiMode::MessageHistory);
    EXPECT_EQ(hud().cursorIndex, 0);
    // Tag 1 covers both lines and numbers, so one lookup rules out both.
    EXPECT_FALSE(hud().menuWindow->getChildByTag(1)) << "nothing drawn";
    EXPECT_TRUE(hud().menuWindow->getChildByTag(80)) << "the frame stays";
}

TEST_F(MainMenu, TheHistoryFitsWhatRoomThereIsAndScalesWideLines) {
    onPlayFloor();
    hud().messageHistory.clear();
    for (int i = 1; i <= 20; ++i) hud().messageHistory.push_back("line " + std::to_string(i));
    // The wide line replaces the newest one. That one is at the bottom before any scrolling, so it
    // is among those drawn.
    hud().messageHistory.back() = std::string(120, 'M');
    run({"press 15", "press 6", "press 10"});
    float highest = 0;
    int lines = 0;
    for (engine::Node* child : hud().menuWindow->getChildren()) {
        auto* label = dynamic_cast<engine::Label*>(child);
        // An anchor at the bottom left picks the text lines and leaves out their numbers.
        if (!label || label->getTag() != 1 || label->getAnchorPoint() != engine::Vec2(0, 0)) continue;
        ++lines;
        highest = std::max(highest, label->getPositionY() + label->getContentSize().height);
        if (label->getString().size() == 120) {
            // 87 % of the window's 600 is 522; half a unit is allowed for rounding.
            EXPECT_NEAR(label->getBoundingBox().size.width, 0.87f * 600, 0.5f) << "the wide line fits 87 %";
        } else {
            EXPECT_FLOAT_EQ(label->getScale(), 1.0f);
        }
    }
    EXPECT_GT(lines, 1);
    EXPECT_LT(lines, 20) << "older lines wait for scrolling";
    // The top 130 of the window's 500 stay free, so no line may end above 370.
    EXPECT_LE(highest, 500 - 130);
}

// Held up or down repeats in the main menu and its screens as in every list:
// the first repeat 14 frames after the press, then every fifth frame.
TEST_F(MainMenu, AHeldDirectionRepeatsInTheMenuAndItsScreens) {
    onPlayFloor();
    run({"press 15"});
    const std::vector<int> menu = movesWhileHeld(6, 30, hud().cursorIndex);
    // Twenty lines leave room for the five moves of the hold. A short history would stop at its
    // oldest line and the index would no longer change.
    hud().messageHistory.assign(20, "a line");
    // The hold left the cursor on row 5. Closing and opening again puts it back on row 0, from
    // where one press down reaches the history.
    run({"press 11", "press 15", "press 6", "press 10"});
    ASSERT_EQ(hud().uiMode, UiMode::MessageHistory);
    const std::vector<int> history = movesWhileHeld(2, 30, hud().cursorIndex);
    EXPECT_EQ(menu, (std::vector<int>{0, 14, 19, 24, 29}));
    EXPECT_EQ(history, menu);
}

}  // namespace

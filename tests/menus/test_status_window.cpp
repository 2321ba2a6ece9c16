// The monster status window: opened from the companion sub-menu for a
// follower or a roster companion, and from a talk with a monster that would
// join; its layouts, lines and picture, and the close back to the sub-menu.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CompanionFixture.h"
#include "catalogue/Enemy.h"
#include "catalogue/MonsterTable.h"
#include "engine/ClippingNode.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "support/Harness.h"
#include "text/TextFormat.h"

namespace {

using testing_support::packText;
using testing_support::packTextf;

// Opens the status window on prepared monsters and reads its labels, special lines and picture
// back from the children of status(). A test first stores a companion record, and may put it on
// the floor as a follower, then statusOf walks through the list and the sub-menu to the window.
// Whatever the window is to show has to be set before that walk. From the window, 11 returns to
// the sub-menu and 12 then closes the menu, which the looping tests do before they start the next
// case. The talk test skips the records and opens the window from a unit on the floor.
class StatusWindow : public menutest::CompanionFixture {
protected:
    // The base set-up has to run first, as the floor and the HUD are used right after it. The
    // records are emptied so that the one a test stores is found on row 0.
    void SetUp() override {
        CompanionFixture::SetUp();
        onPlayFloor();
        hud().companionRecords.clear();
    }
    // The status of the list's row `row` on `page`.
    void statusOf(int page, int row) {
        // The first press 10 opens the sub-menu of the row and the second chooses its status
        // entry. The sounds are cleared between the two, so played() afterwards answers for the
        // opening of the window alone. The tests find followers on page 0 and roster companions on
        // page 1.
        listAt(page, row);
        run({"press 10"});
        clearSounds();
        run({"press 10"});
    }
    // Picks the picture by its scale, as other sprites such as the check mark may be children too.
    // The exact comparison works because 2.5 has an exact float form. The window must be open, and
    // the result is null when no sprite has that scale.
    static engine::Sprite* picture() {
        for (engine::Node* child : status()->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            if (sprite && sprite->getScale() == 2.5f) return sprite;
        }
        return nullptr;
    }
    // Several labels share tag 130, and a lookup by tag would give just one of them. They are
    // returned in child order, which the tests rely on when they index the result.
    static std::vector<engine::Label*> specialLines() {
        std::vector<engine::Label*> lines;
        for (engine::Node* child : status()->getChildren()) {
            if (child->getTag() == 130) lines.push_back(dynamic_cast<engine::Label*>(child));
        }
        return lines;
    }
};

TEST_F(StatusWindow, AFollowerShowsItsFiguresWithACheckMarkBesideTheList) {
    // Kind 12 with special 2, the number that comes back in spe_2 below. The second argument is 1
    // here for a companion that follows and 0 in the tests of those that do not.
    store(12, 1, 2);
    Enemy& f = *follow(0);
    // Set on the live unit and not in its record, so the window must take a follower's figures
    // from the unit on the floor.
    f.unitLevel = 5;
    f.expPoints = 30;
    f.hitPoints = 20;
    // 57 points make record level 5, the first figure expected in text_238.
    hud().monsterRecordStore(12, 57);
    statusOf(0, 0);
    EXPECT_TRUE(played("se_select_3.wav"));
    EXPECT_EQ(hud().uiMode, UiMode::UnitStatus);
    EXPECT_EQ(hud().menuState, MenuState::None);
    EXPECT_EQ(shownButtons(), (std::vector<int>{10, 11}));
    EXPECT_FALSE(hud().menuBackLayer->isVisible()) << "the list waits hidden";
    ASSERT_TRUE(status());
    EXPECT_EQ(status()->getParent(), &hud());
    EXPECT_EQ(status()->getLocalZOrder(), 10);
    EXPECT_EQ(status()->getContentSize(), engine::Size(480, 600));
    EXPECT_EQ(status()->getPosition(), engine::Vec2(80, 470));
    EXPECT_TRUE(status()->getChildByTag(80)) << "framed";

    // The product is formed before the division by 16; dividing first would drop the remainder.
    // Attack power 40, as in the roster test, gives 48 / 16, or three times the curve's value.
    const int attack = Enemy::valuLevel(f.attackCurve, 5) * (f.attackPower + 8) / 16;
    const int defence = Enemy::valuLevel(f.defenceCurve, 5) + f.defencePower;
    // Points still needed: the curve's value for level 6, one above the unit's, less the 30 it
    // already has.
    const int next = Enemy::valuLevel(f.expCurve, 6) - 30;
    struct Line {
        int tag;
        std::string text;
        engine::Vec2 at;
    };
    // Each line is found by its tag and placed by its top left corner. In text_237 element2 comes
    // before element1.
    const Line lines[] = {
        {100, packTextf("text_236", f.unitName, 5, 20, f.maxHitPoints), {130, 565}},
        {110,
         packTextf("text_237", attack, defence, 30, next, hud().nameGrowth(f.expCurve), packText("word_176"),
                   packText(stringf("abi_%d", f.element2)), packText(stringf("abi_%d", f.element1))),
         {50, 455}},
        {120,
         packTextf("text_238", 5, packText("word_176"), packText(stringf("strdef_%d", f.attackCurve)),
                   packText(stringf("strdef_%d", f.defenceCurve))),
         {260, 455}},
    };
    for (const Line& l : lines) {
        SCOPED_TRACE(l.tag);
        engine::Label* label = labelIn(status(), l.tag);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->getString(), l.text);
        EXPECT_EQ(label->getPosition(), l.at);
        EXPECT_EQ(label->getAnchorPoint(), engine::Vec2(0, 1));
    }
    const std::vector<engine::Label*> special = specialLines();
    ASSERT_EQ(special.size(), 2u);
    EXPECT_EQ(special[0]->getString(), packTextf("text_239", packText("spe_2")));
    EXPECT_EQ(special[0]->getPosition(), engine::Vec2(50, 160));
    EXPECT_EQ(special[0]->getColor(), engine::Color3B(55, 255, 140));
    EXPECT_EQ(special[1]->getString(), packText("spd_2"));
    EXPECT_EQ(special[1]->getPosition(), engine::Vec2(25, 125));
    EXPECT_EQ(special[1]->getColor(), engine::Color3B(100, 255, 145));
    EXPECT_EQ(spritesShowing(status(), "check.png"), 1);
    ASSERT_TRUE(picture());
    EXPECT_EQ(picture()->getPosition(), engine::Vec2(75, 525));
    EXPECT_TRUE(picture()->getTexture() && picture()->getTexture()->isAliased());
    EXPECT_GT(picture()->getNumberOfRunningActions(), 0u) << "animated";

    // Both keys must close the window in the same way. The press 10 at the end of a pass opens it
    // again for the next, which works because the sub-menu's cursor is still on the status entry.
    for (const char* close : {"press 11", "press 10"}) {
        SCOPED_TRACE(close);
        clearSounds();
        run({close});
        EXPECT_TRUE(played("se_failed.wav"));
        EXPECT_EQ(hud().uiMode, UiMode::CompanionSubMenu);
        EXPECT_EQ(hud().menuState, MenuState::CompanionSubMenu);
        EXPECT_FALSE(status());
        EXPECT_TRUE(hud().menuBackLayer->isVisible());
        EXPECT_EQ(shownButtons(), (std::vector<int>{2, 4, 6, 8, 9, 10, 11, 12}));
        EXPECT_EQ(hud().padCaption12->getString(), packText("word_9"));
        run({"press 10"});
    }
}

TEST_F(StatusWindow, ARosterCompanionOffTheFloorShowsItsRecordAtFullHealthWithoutACheck) {
    // Kind 12 with curves 1 / 9 / 13, attack 40, defence 12, 55 hit points, special 5.
    store(12, 0, 5);
    statusOf(1, 0);
    ASSERT_TRUE(status());
    // Made just for the kind's name. The figures are worked out from the record's numbers, so a
    // window that read them from elsewhere would not match.
    const Enemy* fresh = Enemy::createEnemy(12);
    const int attack = Enemy::valuLevel(9, 1) * (40 + 8) / 16;
    // Level 1 with 55 of 55 hit points: a record off the floor has no wounds to show.
    EXPECT_EQ(textIn(status(), 100), packTextf("text_236", fresh->unitName, 1, 55, 55));
    // With no points yet, the need is the whole value of curve 1 at level 2, and nothing is
    // subtracted.
    EXPECT_EQ(textIn(status(), 110),
              packTextf("text_237", attack, Enemy::valuLevel(13, 1) + 12, 0, Enemy::valuLevel(1, 2),
                        hud().nameGrowth(1), packText("word_176"), packText("abi_0"), packText("abi_1403")))
        << "kind 12's elements 1403 and none, the second first";
    // The level is 0 because this test stores no points for kind 12.
    EXPECT_EQ(textIn(status(), 120),
              packTextf("text_238", 0, packText("word_176"), packText("strdef_9"), packText("strdef_13")));
    EXPECT_EQ(specialLines().front()->getString(), packTextf("text_239", packText("spe_5")));
    EXPECT_EQ(spritesShowing(status(), "check.png"), 0);
}

TEST_F(StatusWindow, TheRecordLevelIsTheKindsPointsByTenAtMostNinetyNine) {
    store(12, 0);
    struct Case {
        int points;
        int level;
    };
    // Whole tens count: 95 gives 9 and 100 gives 10. 999 reaches 99 by itself, while 1000 would be
    // 100 and is held at 99.
    for (const Case c : {Case{0, 0}, Case{9, 0}, Case{95, 9}, Case{100, 10}, Case{999, 99}, Case{1000, 99},
                         Case{40000, 99}}) {
        SCOPED_TRACE(c.points);
        // The points must not add up over the passes: 0 + 9 + 95 would be 104 and show level 10
        // where 9 is expected.
        hud().monsterRecordStore(12, c.points);
        statusOf(1, 0);
        EXPECT_EQ(textIn(status(), 120), packTextf("text_238", c.level, packText("word_176"),
                                                   packText("strdef_9"), packText("strdef_13")));
        // Back to the sub-menu and then out of the menu, so that the next pass can open the list
        // anew.
        run({"press 11", "press 12"});
    }
}

TEST_F(StatusWindow, AFixedObjectStandsStillAndAThreeFrameKindWalksBackAndForth) {
    struct Case {
        int kind;
        size_t actions;
    };
    for (const Case c : {Case{MonsterKind::Fixture, 0u}, Case{12, 1u}}) {
        SCOPED_TRACE(c.kind);
        // Without this the first kind's record would still hold row 0 on the second pass.
        hud().companionRecords.clear();
        store(c.kind, 0);
        statusOf(1, 0);
        ASSERT_TRUE(picture());
        // The kind is padded to three digits, so 12 starts on obj_012_6_1.png.
        EXPECT_EQ(picture()->getSpriteFrameName(), stringf("obj_%03d_6_1.png", c.kind));
        EXPECT_EQ(picture()->getNumberOfRunningActions(), c.actions);
        if (c.actions) {
            // Kind 12 walks in three frames: 1, 2, 3, 2 at 0.13 s (8 frames) each.
            std::vector<std::string> seen;
            // The name is read before each step of 8 frames. At 60 frames a second that is 0.133
            // s, just over the 0.13 s a picture lasts, so each reading finds the next one.
            for (int f = 0; f < 4; ++f) {
                seen.push_back(picture()->getSpriteFrameName());
                h->step(8);
            }
            EXPECT_EQ(seen, (std::vector<std::string>{"obj_012_6_1.png", "obj_012_6_2.png", "obj_012_6_3.png",
                                                      "obj_012_6_2.png"}));
        }
        run({"press 11", "press 12"});
    }
}

TEST_F(StatusWindow, ATalkShowsTheSmallerWindowAtFullHealthBesideTheJoinQuestion) {
    Enemy* unit = Enemy::createEnemy(12);
    unit->orderMode = OrderMode::Inert;
    // Wounded on purpose: the window must show the maximum twice, and a 3 in the text would mean
    // it had read the current hit points.
    unit->hitPoints = 3;
    unit->tilePos = TilePos(11, 8);
    unit->setPosition(scene().mapLayer->tileCoordDecoord(unit->tilePos, false, true).toVec2());
    scene().mapLayer->sightClip->addChild(unit, 1);
    hud().floorMonsters.pushBack(unit);
    // The index points into floorMonsters, so it can be taken only after the unit has been added;
    // the last place is size - 1.
    hud().talkTargetIndex = static_cast<int>(hud().floorMonsters.size()) - 1;
    scene().playerTalk();
    EXPECT_EQ(hud().uiMode, UiMode::TalkDialog93);
    ASSERT_TRUE(status());
    EXPECT_EQ(status()->getContentSize(), engine::Size(540, 420));
    EXPECT_EQ(status()->getPosition(), engine::Vec2(50, 650));
    EXPECT_EQ(textIn(status(), 100),
              packTextf("text_236", unit->unitName, 1, unit->maxHitPoints, unit->maxHitPoints));
    EXPECT_EQ(labelIn(status(), 100)->getPosition(), engine::Vec2(160, 385));
    EXPECT_EQ(labelIn(status(), 110)->getPosition(), engine::Vec2(50, 295));
    EXPECT_EQ(labelIn(status(), 120)->getPosition(), engine::Vec2(290, 295));
    // A follower's window has two lines with tag 130. Here one is left, at a place of its own
    // beside the join question.
    ASSERT_EQ(specialLines().size(), 1u) << "no special's description from a talk";
    EXPECT_EQ(specialLines().front()->getPosition(), engine::Vec2(290, 212));
    EXPECT_EQ(picture()->getPosition(), engine::Vec2(105, 345));
    EXPECT_EQ(spritesShowing(status(), "check.png"), 0);
    run({"press 11"});
    EXPECT_FALSE(status()) << "either answer takes the window away";
}

}  // namespace

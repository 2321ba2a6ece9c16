// The companion list as a player opens it with pad button 18: the followers'
// page and the roster's pages, the sub-menu by page and place, and what each
// of its rows does to the party, the roster and the floor.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "CompanionFixture.h"
#include "catalogue/Enemy.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "support/Harness.h"
#include "text/TextFormat.h"

namespace {

using testing_support::packText;
using testing_support::packTextf;

// One expected sub-menu: where it is opened and the captions it must show, top down.
struct SubMenuCase {
    const char* name;
    int page;
    int tag;  // of the roster's first companion
    std::vector<std::string> rows;
};

class CompanionList : public menutest::CompanionFixture {
protected:
    void onFloor() {
        onPlayFloor();
        // Clearing after the start-up commands makes the first stored companion number 1, at
        // record row 0. Each companion takes three records, so the next ones begin at rows 3 and
        // 6.
        hud().companionRecords.clear();
    }
    void town() {
        inTown();
        hud().companionRecords.clear();
    }
    // The list on roster page `page`, its row `row` under the cursor, the sub-menu open.
    void subMenuOn(int page, int row) {
        // The list is opened with button 18, so the caller has to be on the map with no menu open.
        listAt(page, row);
        run({"press 10"});
        // A fatal check ends this helper only, not the test that called it.
        ASSERT_EQ(hud().uiMode, UiMode::CompanionSubMenu);
    }
    // The sub-menu's row of `key` under its cursor.
    void subMenuTo(const std::string& key) {
        // The presses are counted from the top row, so the sub-menu must be freshly opened: a
        // caption at index 2 needs two presses down.
        const std::vector<std::string> rows = subMenuRows();
        for (size_t k = 0; k < rows.size(); ++k) {
            if (rows[k] != key) continue;
            for (size_t i = 0; i < k; ++i) run({"press 6"});
            return;
        }
        FAIL() << key << " is not offered";
    }
    // Each case's sub-menu, opened by `open`: its rows, window and cursor.
    void checkSubMenus(const std::vector<SubMenuCase>& cases,
                       const std::function<void(const SubMenuCase&)>& open) {
        // Each round ends back on the map, because `open` begins by opening the list again.
        for (const SubMenuCase& c : cases) {
            SCOPED_TRACE(c.name);
            open(c);
            ASSERT_TRUE(subMenu());
            EXPECT_EQ(subMenuRows(), c.rows);
            const bool three = c.rows.size() == 3;
            EXPECT_EQ(subMenu()->getContentSize(), engine::Size(180, three ? 150 : 110));
            // Position and height add up to 975 in both sizes, 825 + 150 and 865 + 110, so the
            // window grows downwards. The cursor likewise stays 30 below the top, at 120 or 80.
            EXPECT_EQ(subMenu()->getPosition(), engine::Vec2(440, three ? 825 : 865));
            EXPECT_EQ(hud().subCursorSprite->getPosition(), engine::Vec2(21, (three ? 150 : 110) + 34 - 64));
            EXPECT_EQ(hud().menuState, MenuState::CompanionSubMenu);
            // Down past the last row comes back to the first.
            for (size_t k = 0; k < c.rows.size(); ++k) run({"press 6"});
            EXPECT_EQ(hud().potContentRow, 0);
            // Button 11 goes back one step to the list; button 12 then closes the list for the
            // next case.
            run({"press 11"});
            EXPECT_EQ(hud().uiMode, UiMode::CompanionList);
            run({"press 12"});
        }
    }
};

TEST_F(CompanionList, PageZeroShowsTheFirstThreeFollowersWithTheirLevelAndOrder) {
    onFloor();
    // The tag is worked out before the companion is appended: with no records it is 0 / 3 + 1 = 1,
    // with nine records it is 4.
    for (int kind : {12, 13, 14, 15}) store(kind, static_cast<int>(hud().companionRecords.size() / 3 + 1));
    for (int i = 0; i < 4; ++i) follow(3 * i);
    // The first entry of floorMonsters is not a follower, so follower n stands at index n. Giving
    // the second one its own order and hit points shows that each row reads its own actor.
    hud().floorMonsters.at(2)->orderMode = 2;
    hud().floorMonsters.at(2)->hitPoints = 30;
    run({"press 18"});
    EXPECT_EQ(hud().uiMode, UiMode::CompanionList);
    EXPECT_EQ(hud().menuState, MenuState::CompanionList);
    ASSERT_TRUE(hud().menuBackLayer);
    EXPECT_EQ(hud().menuBackLayer->getLocalZOrder(), 1);
    engine::Node* window = list();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->getParent(), hud().menuBackLayer);
    EXPECT_EQ(window->getTag(), 1);
    EXPECT_EQ(window->getContentSize(), engine::Size(405, 500));
    EXPECT_EQ(window->getPosition(), engine::Vec2(20, 475));
    EXPECT_TRUE(window->getChildByTag(80)) << "framed";
    EXPECT_EQ(hud().itemListRow, 3) << "at most three on the page";

    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const Enemy& unit = *hud().floorMonsters.at(static_cast<size_t>(n));
        // Each follower takes 168 units of height: the names lie at 474, 306 and 138.
        const float y = 500 + 142 - 168 * n;
        engine::Label* name = labelIn(window, 99 + n);
        ASSERT_TRUE(name);
        EXPECT_EQ(name->getString(), packTextf("text_232", n, unit.unitName));
        EXPECT_EQ(name->getPosition(), engine::Vec2(100, y));
        EXPECT_EQ(name->getAnchorPoint(), engine::Vec2(0, 1));
        engine::Label* stats = labelIn(window, 110 + n);
        ASSERT_TRUE(stats);
        EXPECT_EQ(stats->getString(),
                  packTextf("text_233", unit.unitLevel, unit.hitPoints, unit.maxHitPoints));
        EXPECT_EQ(stats->getPosition(), engine::Vec2(140, y - 43));
        engine::Label* order = labelIn(window, 120 + n);
        ASSERT_TRUE(order);
        EXPECT_EQ(order->getString(), packTextf("text_234", packText(stringf("meirei_%d", unit.orderMode))));
        EXPECT_EQ(order->getPosition(), engine::Vec2(140, y - 86));
        EXPECT_EQ(order->getColor(), engine::Color3B(255, 145, 195));
    }
    // Names are tagged from 100 up, so 103 would belong to a fourth follower.
    EXPECT_FALSE(window->getChildByTag(103)) << "the fourth follower is not listed";
    EXPECT_NE(textIn(window, 112).find("30/"), std::string::npos);
    EXPECT_EQ(spritesShowing(window, "check.png"), 3);
    // The sum runs over all four kinds, so a picture of the fourth follower would raise it to 4.
    EXPECT_EQ(spritesShowing(window, "obj_012_6_1.png") + spritesShowing(window, "obj_013_6_1.png") +
                  spritesShowing(window, "obj_014_6_1.png") + spritesShowing(window, "obj_015_6_1.png"),
              3);
    ASSERT_TRUE(hud().cursorSprite);
    // This is the first name's position, (100, 474), moved by (-10, -19), the same offset as
    // checked below for the third.
    EXPECT_EQ(hud().cursorSprite->getPosition(), engine::Vec2(90, 455));
    EXPECT_EQ(hud().cursorSprite->getLocalZOrder(), 2);
    const engine::Node* separator = window->getChildByTag(1);
    ASSERT_TRUE(separator);
    EXPECT_EQ(separator->getContentSize(), engine::Size(365, 2));
    EXPECT_EQ(separator->getPosition(), engine::Vec2(20, 330));
    const engine::Node* title = window->getChildByTag(2);
    ASSERT_TRUE(title);
    EXPECT_EQ(textIn(title, 2), packText("word_166"));
    EXPECT_EQ(title->getPosition(), engine::Vec2(0, 515));
    std::vector<std::pair<engine::Vec2, bool>> arrows;
    for (const engine::Node* child : window->getChildren()) {
        const auto* sprite = dynamic_cast<const engine::Sprite*>(child);
        // The two arrows are told apart from the other sprites by their drawing order of 10; one
        // of them is the other mirrored.
        if (sprite && sprite->getLocalZOrder() == 10)
            arrows.emplace_back(sprite->getPosition(), sprite->isFlippedX());
    }
    EXPECT_EQ(arrows, (std::vector<std::pair<engine::Vec2, bool>>{{{380, 500}, false}, {{360, 500}, true}}));
    EXPECT_EQ(shownButtons(), (std::vector<int>{2, 4, 6, 8, 9, 10, 11, 12}));

    // With three rows the cursor wraps both ways: up from 0 gives 2, and down from 2 gives 0.
    run({"press 2"});
    EXPECT_EQ(hud().cursorIndex, 2) << "up from the first follower";
    EXPECT_EQ(hud().cursorSprite->getPosition(),
              labelIn(window, 102)->getPosition() + engine::Vec2(-10, -19));
    run({"press 6"});
    EXPECT_EQ(hud().cursorIndex, 0);
}

TEST_F(CompanionList, TheRosterPagesListTenEachInJoiningOrderAndColourThoseThatFollow) {
    onFloor();
    // Kinds run from 11 to 39 and then start again at 10 for companion 30. Every fourth companion
    // gets a tag, with no actor put on the floor, so the row colour can come from the record
    // alone.
    for (int c = 1; c <= 31; ++c) store(10 + c % 30, c % 4 == 0 ? c : 0);
    run({"press 18", "press 4"});
    EXPECT_EQ(hud().pageIndex, 1);
    engine::Node* window = list();
    EXPECT_EQ(hud().itemListRow, 10);
    for (int r = 0; r < 10; ++r) {
        SCOPED_TRACE(r);
        engine::Label* row = labelIn(window, 100 + r);
        ASSERT_TRUE(row);
        // Rows count from 0 and companions from 1.
        const int c = r + 1;
        EXPECT_EQ(row->getString(),
                  packTextf("text_235", c, packText(stringf("name_%d", 10 + c % 30)), hud().nameGrowth(1)));
        EXPECT_EQ(row->getPosition(), engine::Vec2(63, 485 - 48 * r));
        EXPECT_EQ(row->getColor(), c % 4 == 0 ? engine::Color3B(100, 225, 255) : engine::Color3B::WHITE);
    }
    EXPECT_EQ(hud().cursorSprite->getPosition(), engine::Vec2(28, 466));
    EXPECT_EQ(textIn(window->getChildByTag(2), 2), packTextf("word_167", 1));
    EXPECT_TRUE(window->getChildByTag(80)) << "framed again after the page change";

    run({"press 4", "press 4"});
    EXPECT_EQ(hud().pageIndex, 3);
    // Page 3 holds companions 21 to 30. The thirty-first is stored to show that the list stops
    // there even with more in the roster.
    EXPECT_EQ(hud().itemListRow, 10) << "page 3 ends at companion 30";
    // Tag 109 is the tenth row, so it shows companion 2 * 10 + 10 = 30, whose kind is 10.
    EXPECT_EQ(textIn(list(), 109), packTextf("text_235", 30, packText("name_10"), hud().nameGrowth(1)));
    run({"press 4"});
    EXPECT_EQ(hud().pageIndex, 0) << "right of page 3 is page 0";
    run({"press 8"});
    EXPECT_EQ(hud().pageIndex, 3) << "left of page 0 is page 3";
}

TEST_F(CompanionList, WithoutRecordsEveryPageShowsOnlyTheNoCompanionsText) {
    onFloor();
    // The same text must appear on page 0 and on two roster pages, so the check is repeated after
    // each turn.
    for (const char* turn : {"press 18", "press 4", "press 4"}) {
        SCOPED_TRACE(turn);
        run({turn});
        // The window is fetched again for each page instead of keeping a pointer across the page
        // change.
        engine::Node* window = list();
        ASSERT_TRUE(window);
        std::vector<std::string> texts;
        for (const engine::Node* child : window->getChildren()) {
            if (const auto* label = dynamic_cast<const engine::Label*>(child))
                texts.push_back(label->getString());
        }
        EXPECT_EQ(texts, (std::vector<std::string>{packText("info_18")}));
        EXPECT_FALSE(window->getChildByTag(2)) << "no title";
        EXPECT_EQ(spritesShowing(window, "select_1.png"), 0) << "no arrows, no cursor";
        EXPECT_EQ(hud().itemListRow, 0);
    }
    // With no rows there is nothing to wrap around, so the cursor has to stay at 0.
    run({"press 2", "press 10"});
    EXPECT_EQ(hud().cursorIndex, 0);
    EXPECT_EQ(hud().uiMode, UiMode::CompanionList) << "confirm on an empty page does nothing";
}

TEST_F(CompanionList, AnEmptyRosterPageHasNoRowsAndTakesNoConfirm) {
    onFloor();
    // Three companions fill part of page 1, and page 2 would begin with the eleventh. Unlike a
    // roster without records, this page still has its title.
    for (int c = 0; c < 3; ++c) store(12, 0);
    run({"press 18", "press 4", "press 4"});
    EXPECT_EQ(hud().pageIndex, 2);
    EXPECT_EQ(hud().itemListRow, 0);
    EXPECT_FALSE(list()->getChildByTag(100));
    EXPECT_EQ(textIn(list()->getChildByTag(2), 2), packTextf("word_167", 2));
    run({"press 6", "press 2", "press 10"});
    EXPECT_EQ(hud().cursorIndex, 0);
    EXPECT_EQ(hud().uiMode, UiMode::CompanionList);
    EXPECT_FALSE(subMenu());
}

TEST_F(CompanionList, TheSubMenuOffersItsRowsByPageAndPlace) {
    onFloor();
    store(12, 1);
    store(13, 0);
    follow(0);
    const std::vector<SubMenuCase> dungeon = {
        {"a follower", 0, 1, {"word_168", "word_169", "word_170"}},
        {"the roster, following", 1, 1, {"word_168", "word_170"}},
        {"the roster, staying behind", 1, 0, {"word_168", "word_171"}},
    };
    checkSubMenus(dungeon, [this](const SubMenuCase& c) {
        run({"press 18"});
        if (c.page == 1) run({"press 4"});
        // Tag 0 picks the second companion, the one stored as staying behind, so the cursor goes
        // down one row.
        if (c.page == 1 && c.tag == 0) run({"press 6"});
        // Clearing after the moves leaves just the confirm to account for the sound.
        clearSounds();
        run({"press 10"});
        EXPECT_TRUE(played("se_cell.wav"));
    });
}

TEST_F(CompanionList, InTheTownTheSubMenuTakesAlongAndLeavesBehind) {
    town();
    store(12, 1);
    store(13, 0);
    follow(0);
    // The captions stand for what the tests below do with them: word_182 takes a companion along,
    // word_183 leaves it behind and word_171 releases it for good. On the play floor a follower
    // gets word_170, which sends it away, in place of word_183.
    const std::vector<SubMenuCase> inTown = {
        {"a follower", 0, 1, {"word_168", "word_169", "word_183"}},
        {"the roster, following", 1, 1, {"word_168", "word_183", "word_171"}},
        {"the roster, staying behind", 1, 0, {"word_168", "word_182", "word_171"}},
    };
    checkSubMenus(inTown, [this](const SubMenuCase& c) {
        run({"press 18"});
        if (c.page == 1) run({"press 4"});
        if (c.page == 1 && c.tag == 0) run({"press 6"});
        run({"press 10"});
    });
}

TEST_F(CompanionList, TheListCursorWaitsOnTheChosenCompanionWhileTheSubMenuIsOpen) {
    onFloor();
    store(12, 1);
    follow(0);
    hud().setCursorType = 1;
    run({"press 18", "press 10"});
    engine::Sprite* cursor = hud().cursorSprite;
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->getSpriteFrameName(), "select_2.png");
    // Thirty frames give a running animation time to change the picture; the same frame afterwards
    // shows that it is stopped.
    h->step(30);
    EXPECT_EQ(cursor->getSpriteFrameName(), "select_2.png") << "paused";
    clearSounds();
    run({"press 11"});
    EXPECT_TRUE(played("se_failed.wav"));
    EXPECT_EQ(hud().menuState, MenuState::CompanionList);
    EXPECT_FALSE(subMenu());
    EXPECT_EQ(cursor->getSpriteFrameName(), "select_1.png");
    // Going back must start the animation again as well as restore the picture.
    EXPECT_GT(cursor->getNumberOfRunningActions(), 0u);
}

// Followers joined in one order stand on the floor in another: the
// renumbering must follow each actor's own tag, not its place in the list.
TEST_F(CompanionList, ReleasingAFollowerForGoodRenumbersTheOthersWhereverTheyStand) {
    town();
    hud().companionLimit = 3;
    store(12, 1);
    store(13, 2);
    store(14, 3);
    // The floor order is the reverse of the roster order, so renumbering by place on the floor
    // would give the wrong companion number 1.
    Enemy* third = follow(6);
    Enemy* second = follow(3);
    follow(0);
    subMenuOn(1, 0);
    EXPECT_EQ(subMenuRows(), (std::vector<std::string>{"word_168", "word_183", "word_171"}));
    subMenuTo("word_171");
    // The first confirm closes the menus and asks; the records change after the second one.
    run({"press 10"});
    EXPECT_EQ(hud().uiMode, UiMode::CompanionDialog97);
    EXPECT_FALSE(hud().menuBackLayer);
    EXPECT_FALSE(hud().subMenuWindow) << "no handle into the removed list";
    EXPECT_TRUE(said(packTextf("text_248", packText("name_12"))));
    run({"press 10"});
    EXPECT_EQ(hud().uiMode, UiMode::Free);
    // Three companions made nine records, and the release removes the three of the first. The
    // former numbers 2 and 3 then move up to 1 and 2.
    ASSERT_EQ(hud().companionRecords.size(), 6u);
    EXPECT_EQ(static_cast<int>(hud().companionRecords[0].y), 13);
    EXPECT_EQ(recordTags(), (std::vector<int>{1, 2}));
    EXPECT_EQ(second->friendTag, 1) << "the kind-13 companion is now number 1";
    EXPECT_EQ(third->friendTag, 2);
    EXPECT_EQ(tagsOnFloor().size(), 2u);
}

TEST_F(CompanionList, ReleasingAFollowerNoActorCarriesOnlySaysSoAndRenumbers) {
    town();
    store(12, 1);  // follows, but nobody on the floor carries its tag
    store(13, 2);
    Enemy* second = follow(3);
    subMenuOn(1, 0);
    subMenuTo("word_171");
    run({"press 10"});
    // Sounds are cleared between the question and the answer, so the one checked belongs to the
    // release itself.
    clearSounds();
    run({"press 10"});
    EXPECT_TRUE(played("se_smoke.wav"));
    EXPECT_TRUE(said(packTextf("text_249", packText("name_12"))));
    ASSERT_EQ(hud().companionRecords.size(), 3u);
    EXPECT_EQ(recordTags(), (std::vector<int>{1}));
    // The renumbering still reaches the actor that is on the floor: its tag goes from 2 to 1.
    EXPECT_EQ(second->friendTag, 1);
    EXPECT_EQ(hud().uiMode, UiMode::Free);
}

// A follower behind one that stays takes its own number, not the next free
// one: whoever is taken along later gets its number and shares no tag.
TEST_F(CompanionList, AfterAReleaseEachFollowerWearsItsCompanionNumber) {
    town();
    hud().companionLimit = 3;
    store(12, 1);
    store(13, 0);
    // The third companion carries tag 3 although only two follow, because a tag is the place in
    // the roster and not a count of followers.
    store(14, 3);
    Enemy* last = follow(6);
    follow(0);
    subMenuOn(1, 0);
    subMenuTo("word_171");
    run({"press 10"});
    run({"press 10"});
    // Kind 13 moves to place 1 and still stays behind; kind 14 moves to place 2 and wears 2. Tag 1
    // is left free for kind 13.
    EXPECT_EQ(recordTags(), (std::vector<int>{0, 2}));
    EXPECT_EQ(last->friendTag, 2);

    subMenuOn(1, 0);
    subMenuTo("word_182");
    run({"press 10"});
    // Taking kind 13 along gives it tag 1. Had the other follower been numbered 1, two actors
    // would share a tag.
    EXPECT_EQ(recordTags(), (std::vector<int>{1, 2}));
    std::vector<int> tags = tagsOnFloor();
    // The floor lists actors in the order they were put there, so the tags are sorted before
    // comparing.
    std::sort(tags.begin(), tags.end());
    EXPECT_EQ(tags, (std::vector<int>{1, 2}));
}

TEST_F(CompanionList, TakingOneAlongIsRefusedAtTheLimitAndPutsItBesideTheHeroBelowIt) {
    town();
    hud().companionLimit = 1;
    store(12, 1);
    store(13, 0);
    follow(0);
    subMenuOn(1, 1);
    subMenuTo("word_182");
    // This is a copy, so any change to the records by the refused confirm shows up.
    const std::vector<Record4> before = hud().companionRecords;
    clearSounds();
    run({"press 10"});
    EXPECT_TRUE(played("se_failed.wav"));
    EXPECT_EQ(hud().companionRecords, before);
    EXPECT_EQ(hud().uiMode, UiMode::CompanionSubMenu) << "the sub-menu stays";
    EXPECT_EQ(tagsOnFloor(), (std::vector<int>{1}));

    // The sub-menu is still open on the same row, so raising the limit and confirming again tries
    // the same request below the limit.
    hud().companionLimit = 2;
    clearSounds();
    run({"press 10"});
    EXPECT_TRUE(played("se_smoke.wav"));
    EXPECT_EQ(hud().uiMode, UiMode::CompanionList);
    EXPECT_FALSE(subMenu());
    EXPECT_EQ(recordTags(), (std::vector<int>{1, 2}));
    EXPECT_EQ(tagsOnFloor(), (std::vector<int>{1, 2}));
    // The list is still on its page, and the row must already show the colour of a follower.
    EXPECT_EQ(labelIn(list(), 101)->getColor(), engine::Color3B(100, 225, 255));
    EXPECT_EQ(hud().floorMonsters.back()->monsterKind, 13);
}

TEST_F(CompanionList, LeavingOneBehindTakesItOffTheFloorOrOnlyClearsItsTag) {
    town();
    hud().companionLimit = 3;
    store(12, 1);
    // Leaving this one behind has no actor to remove, so its tag is cleared and the other follower
    // keeps its place on the floor.
    store(13, 2);  // follows, not on the floor
    follow(0);
    subMenuOn(1, 1);
    subMenuTo("word_183");
    run({"press 10"});
    EXPECT_EQ(recordTags(), (std::vector<int>{1, 0}));
    EXPECT_EQ(labelIn(list(), 101)->getColor(), engine::Color3B::WHITE);
    EXPECT_EQ(hud().uiMode, UiMode::CompanionList);
    EXPECT_EQ(tagsOnFloor(), (std::vector<int>{1}));

    // The list has to be closed first, since subMenuOn opens it from the map.
    run({"press 12"});
    subMenuOn(0, 0);
    subMenuTo("word_183");
    run({"press 10"});
    EXPECT_EQ(recordTags(), (std::vector<int>{0, 0}));
    EXPECT_TRUE(tagsOnFloor().empty());
    EXPECT_EQ(hud().uiMode, UiMode::CompanionList) << "the followers' page drawn again";
    EXPECT_EQ(hud().pageIndex, 0);
    // The last follower has gone, so the page that was open a moment ago now has no rows and no
    // cursor.
    EXPECT_EQ(hud().itemListRow, 0);
    EXPECT_FALSE(list()->getChildByTag(100));
    EXPECT_EQ(hud().cursorSprite, nullptr) << "no cursor left from the old page";
    // Presses on the emptied page must still work without a cursor: down has nothing to move to,
    // and right turns to the roster.
    run({"press 6", "press 4"});
    EXPECT_EQ(hud().pageIndex, 1);
}

TEST_F(CompanionList, SendingAwayAsksFirstAndSendsTheFollowerToTheRoster) {
    onFloor();
    store(12, 1);
    Enemy* f = follow(0);
    // The name is copied while the actor is there, since sending it away takes it off the floor.
    const std::string name = f->unitName;
    subMenuOn(0, 0);
    subMenuTo("word_170");
    run({"press 10"});
    EXPECT_EQ(hud().uiMode, UiMode::CompanionDialog95);
    EXPECT_EQ(hud().menuState, MenuState::None);
    EXPECT_FALSE(hud().menuBackLayer);
    EXPECT_TRUE(said(packTextf("text_240", name)));
    run({"press 10"});
    EXPECT_EQ(hud().uiMode, UiMode::Free);
    // Sending away differs from releasing: the record stays in the roster and only its tag goes to
    // 0.
    EXPECT_EQ(recordTags(), (std::vector<int>{0}));
    EXPECT_TRUE(tagsOnFloor().empty());
}

// A damaged roster can name a kind the catalogue lacks: no actor is ever made of it.
TEST_F(CompanionList, ARecordOfAnUnknownKindIsNeverMadeIntoAnActor) {
    town();
    hud().companionLimit = 3;
    store(99, 0);
    // Both rows would need an actor, one to show its status and one to stand on the floor, so both
    // must refuse and leave everything as it was.
    for (const char* key : {"word_168", "word_182"}) {
        SCOPED_TRACE(key);
        subMenuOn(1, 0);
        subMenuTo(key);
        const std::vector<Record4> before = hud().companionRecords;
        const size_t actors = hud().floorMonsters.size();
        clearSounds();
        run({"press 10"});
        EXPECT_TRUE(played("se_failed.wav"));
        EXPECT_EQ(hud().uiMode, UiMode::CompanionSubMenu);
        EXPECT_FALSE(status());
        // The list must stay in view, since no status window opens to take its place.
        EXPECT_TRUE(hud().menuBackLayer->isVisible());
        EXPECT_EQ(hud().companionRecords, before);
        EXPECT_EQ(hud().floorMonsters.size(), actors);
        // Closing everything lets the next round open the list from the map again.
        run({"press 12"});
    }
}

TEST_F(CompanionList, HeldDirectionsRepeatInTheListTheSubMenuAndTheOrders) {
    onFloor();
    for (int c = 1; c <= 10; ++c) store(12, c == 1 ? 1 : 0);
    follow(0);
    // The cursor moves at the touch itself, then after 14 frames and every 5 frames from there:
    // 14, 19, 24, 29.
    const std::vector<int> repeats = {0, 14, 19, 24, 29};
    run({"press 18", "press 4"});
    EXPECT_EQ(movesWhileHeld(6, 30, hud().cursorIndex), repeats) << "the list";
    // Button 8 turns back to the followers' page, whose sub-menu has the orders row needed below.
    run({"press 8", "press 10"});
    ASSERT_EQ(hud().uiMode, UiMode::CompanionSubMenu);
    EXPECT_EQ(movesWhileHeld(6, 30, hud().potContentRow), repeats) << "the sub-menu";
    // Leaving and opening the sub-menu again puts its cursor back on the top row, from which
    // subMenuTo counts.
    run({"press 11", "press 10"});
    subMenuTo("word_169");
    run({"press 10"});
    ASSERT_EQ(hud().uiMode, UiMode::CompanionOrders);
    EXPECT_EQ(movesWhileHeld(2, 30, hud().auxCursor), repeats) << "the orders";
}

// Random presses through every companion screen and its dialogs, with the
// turn's invariants checked after each.
TEST_F(CompanionList, RandomPressesThroughTheCompanionScreensKeepEveryInvariant) {
    onFloor();
    hud().companionLimit = 3;
    for (int c = 1; c <= 14; ++c) store(10 + c, c <= 2 ? c : 0);
    follow(0);
    follow(3);
    hud().monsterRecordStore(11, 150);
    unsigned state = 7;
    // A small generator of its own keeps the presses the same on each run, apart from the game's
    // random draws. Unsigned overflow wraps by definition, and the upper bits are used because the
    // low bits of such a generator repeat quickly.
    auto next = [&state](unsigned n) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % n;
    };
    // Confirm is listed three times, so it comes up in about three of ten presses and reaches the
    // sub-menus and dialogs more often.
    constexpr int kButtons[] = {2, 4, 6, 8, 10, 10, 10, 11, 12, 18};
    int screens = 0;
    for (int i = 0; i < 600; ++i) {
        // The mode is read before the press, since it decides which button makes sense.
        const int mode = hud().uiMode;
        const bool companions = mode == UiMode::CompanionList || mode == UiMode::CompanionSubMenu ||
                                mode == UiMode::UnitStatus || mode == UiMode::CompanionOrders ||
                                mode == UiMode::CompanionDialog95 || mode == UiMode::CompanionDialog97;
        screens += companions ? 1 : 0;
        // From the map the list opens again; anything else the presses led to is left.
        const int button =
            companions ? kButtons[next(std::size(kButtons))] : (mode == UiMode::Free ? 18 : 11);
        run({"press " + std::to_string(button)});
        // A turn is played after each press, so the check sees the floor after it has moved on
        // with the changed companions.
        run({"turn"});
        std::string error;
        // The check stops at the first broken invariant and names the press, which can be reached
        // again because the sequence is fixed.
        ASSERT_EQ(h->command("check", &error), 0) << "press " << i << ": " << error;
    }
    // More than half of the 600 presses have to fall on companion screens; otherwise the test
    // could pass while hardly visiting them.
    EXPECT_GT(screens, 300);
}

}  // namespace

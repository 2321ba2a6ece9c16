// The pouch and box window as a player sees it on the play floor (the hero at
// (10, 8), an empty pouch) and in the town: rows, captions, pages, the cursor
// and the held-direction repeat, pots and boxes, and taking items out of
// whichever list holds them; and its layout rules as tables.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/Item.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "inventory/window_rules.h"
#include "platform/Random.h"
#include "scene/GameScene.h"
#include "support/FloorStage.h"
#include "support/Harness.h"
#include "text/Utf8.h"

namespace {

using testing_support::Harness;
using testing_support::packText;

// ------------------------------------------------------------ layout rules

struct PageTurn {
    // Pages 1 and 2 are the pouch, and page 3 is the item underfoot, which exists only while the
    // flag below is true.
    int page;
    // Pad button number: 4 turns forward and 8 turns back, while 2 and 6 belong to the rows and
    // must leave the page alone.
    int direction;
    bool underfoot;
    int next;
};
// With nothing underfoot there are two pages, so 4 and 8 both swap 1 and 2. With an item underfoot
// the cycle has three, and direction starts to matter: from page 1, 4 gives 2 but 8 gives 3. The
// last two rows check that the row directions return the page they were given.
constexpr PageTurn kPouchPageTurns[] = {
    {1, 4, false, 2}, {2, 4, false, 1}, {1, 4, true, 2}, {2, 4, true, 3}, {3, 4, true, 1},
    {1, 8, false, 2}, {2, 8, false, 1}, {1, 8, true, 3}, {3, 8, true, 2}, {2, 8, true, 1},
    {1, 2, true, 1},  {2, 6, false, 2},
};

TEST(PouchWindowRules, PagesCycleOneTwoAndTheItemUnderfootOnlyWhenThereIsOne) {
    for (const PageTurn& t : kPouchPageTurns) {
        EXPECT_EQ(inventory::nextPouchPage(t.page, t.direction, t.underfoot), t.next)
            << "page " << t.page << " direction " << t.direction << " underfoot " << t.underfoot;
    }
}

TEST(PouchWindowRules, BoxPagesAndRowsWrapRound) {
    // Each entry is page, direction, expected page. The ten box pages wrap at both ends, 10 to 1
    // with 4 and 1 to 10 with 8, and a row direction such as 6 changes nothing.
    const int boxTurns[][3] = {{1, 4, 2}, {10, 4, 1}, {1, 8, 10}, {5, 8, 4}, {5, 6, 5}};
    for (const auto& t : boxTurns) EXPECT_EQ(inventory::nextBoxPage(t[0], t[1]), t[2]) << t[0] << " " << t[1];
    // Each entry is row, direction, expected row, counted from 0 at the top: 2 goes up and 6 goes
    // down. This rule wraps over a full page of ten; shorter pages are covered by the window tests
    // below.
    const int rowMoves[][3] = {{0, 2, 9}, {9, 6, 0}, {4, 2, 3}, {4, 6, 5}, {4, 4, 4}, {4, 0, 4}};
    for (const auto& m : rowMoves) EXPECT_EQ(inventory::nextRow(m[0], m[1]), m[2]) << m[0] << " " << m[1];
}

TEST(PouchWindowRules, ListsBesideAPromptShiftAndRowsStandFortyNinePointsApart) {
    // These states show a prompt beside the list, so the list shifts by 147 and the page window
    // moves with it. The states in the second loop, 29 among them, keep the list unshifted.
    for (int state : {30, 32, 58}) {
        EXPECT_EQ(inventory::listShift(state), 147.0f) << state;
        EXPECT_EQ(inventory::pageWindowPosition(state), engine::Vec2(20, 904)) << state;
    }
    for (int state : {0, 11, 12, 29}) {
        EXPECT_EQ(inventory::listShift(state), 0.0f) << state;
        EXPECT_EQ(inventory::pageWindowPosition(state), engine::Vec2(476, 980)) << state;
    }
    // Rows count downwards while y grows upwards, so each row lies 49 lower than the one before:
    // row 0 is 19 below the height of 520, and row 9 is at 501 - 9 * 49 = 60.
    EXPECT_EQ(inventory::listRowY(520, 0), 501.0f);
    EXPECT_EQ(inventory::listRowY(520, 9), 60.0f);
    EXPECT_EQ(inventory::previewRowY(142, 1), 103.0f);
    EXPECT_EQ(inventory::rowLabelX(32), 59.0f);
    EXPECT_EQ(inventory::rowLabelX(24), 19.0f);
    // The height is 49 for each of the four places plus 30, so 226. Position and height belong
    // together: 814 + 226 is 1040, the same sum as 963 + 77 for the one-row page underfoot, so a
    // change to one needs the other.
    EXPECT_EQ(inventory::potListHeight(4), 226.0f);
    EXPECT_EQ(inventory::potListPosition(4), engine::Vec2(27, 814));
    // The limit depends on the font size, and the flag narrows it further, by 20 at size 32 and by
    // 15 at size 24. The row text tests below measure real labels against these limits.
    EXPECT_EQ(inventory::rowTextLimit(32, false), 360.0f);
    EXPECT_EQ(inventory::rowTextLimit(32, true), 340.0f);
    EXPECT_EQ(inventory::rowTextLimit(24, false), 230.0f);
    EXPECT_EQ(inventory::rowTextLimit(24, true), 215.0f);
}

TEST(PouchWindowRules, BoxWindowsTakeTheirBoxsColourAndAnyOtherBoxIsClear) {
    // Indexed by box number. Only 1 to 5 and 8 have a window colour; 0, 6 and 7 are fully clear,
    // which differs from the black of box 8 only in the alpha.
    const engine::Color4B expected[] = {{0, 0, 0, 0},      {0, 0, 80, 200},  {80, 0, 0, 200},
                                        {0, 80, 0, 200},   {80, 80, 0, 200}, {80, 80, 80, 200},
                                        {0, 0, 0, 0},      {0, 0, 0, 0},     {0, 0, 0, 200}};
    for (int box = 0; box <= 8; ++box) EXPECT_EQ(inventory::boxColour(box), expected[box]) << "box " << box;
    // A negative number must also fall through to clear, so the rule cannot simply index a table
    // with it.
    EXPECT_EQ(inventory::boxColour(-3), engine::Color4B(0, 0, 0, 0));
}

struct ColourCase {
    const char* name;
    int itemId;
    // Goes into identifyState. In the cases below 0 is fully known, 1 is a known kind with
    // something still hidden, and 2 is unknown.
    int state;
    bool ownLabel;
    // A value of -1 marks a wand the player knows to be empty, which turns its row white even
    // though its state is still 1.
    int usedCount;
    // May hold the item's own id, as for the wand and the accessory below. That alone does not
    // count as an extra ability, so it earns no cyan.
    int slot0;
    int slot1;
    engine::Color3B colour;
};
constexpr engine::Color3B kWhite{255, 255, 255};
constexpr engine::Color3B kGreen{55, 255, 60};
constexpr engine::Color3B kGold{255, 210, 60};
constexpr engine::Color3B kCyan{60, 225, 255};
// The cases fix which rule wins when several apply. The player's own label beats unknown, so green
// replaces gold. Unknown beats an ability: weapon 1500 with ability 1401 is cyan in state 0 but
// gold in state 2, so the colour never gives the secret away. In state 1 a second ability on an
// accessory does show, and cyan beats gold.
const ColourCase kColours[] = {
    {"a known herb", 1200, 0, false, 0, 0, 0, kWhite},
    {"an unknown herb", 1200, 2, false, 0, 0, 0, kGold},
    {"a herb under the player's label", 1200, 2, true, 0, 0, 0, kGreen},
    {"a wand of unknown charges", 1400, 1, false, 0, 1400, 0, kGold},
    {"a wand known to be empty", 1400, 1, false, -1, 1400, 0, kWhite},
    {"a known weapon with an ability", 1500, 0, false, 0, 1401, 0, kCyan},
    {"a weapon whose ability is not known yet", 1500, 2, false, 0, 1401, 0, kGold},
    {"a plain known weapon", 1500, 0, false, 0, 0, 0, kWhite},
    {"an accessory of a known kind", 1700, 1, false, 0, 1700, 0, kGold},
    {"an accessory of a known kind with a second ability", 1700, 1, false, 0, 1700, 1402, kCyan},
    {"an unknown accessory with a second ability stays hidden", 1700, 2, false, 0, 1700, 1402, kGold},
};

TEST(PouchWindowRules, RowColoursFollowTheirRulesInOrder) {
    for (const ColourCase& c : kColours) {
        Item* item = Item::createItem(c.itemId, {});
        item->identifyState = c.state;
        item->showsOwnLabel = c.ownLabel;
        item->usedCount = c.usedCount;
        item->abilitySlots[0] = c.slot0;
        item->abilitySlots[1] = c.slot1;
        EXPECT_EQ(inventory::rowColour(*item), c.colour) << c.name;
    }
    // No list takes these items and no scene is stepped here, so the pool is emptied by hand to
    // let them go before the next test.
    engine::AutoreleasePool::getInstance().clear();
}

// ------------------------------------------------------------ on the play floor

class PouchWindow : public ::testing::Test {
protected:
    // The Hud is a singleton that outlives a test, so it is reset before the harness is built;
    // otherwise the pouch, page and cursor of an earlier test would show through.
    void SetUp() override {
        engine::setLogQuiet(true);
        Hud::resetForTests();
        h = std::make_unique<Harness>();
        h->commands(testing_support::playFloorPrelude());
    }
    // The harness goes first, while the Hud is still there, and only then is the Hud reset.
    void TearDown() override {
        h.reset();
        Hud::resetForTests();
    }
    static Hud& hud() { return *Hud::getInstance(); }
    void run(const std::vector<std::string>& lines) { h->commands(lines); }
    // Finds a row by its tag, kRowTag plus the row number from the top. Null means either that the
    // window is closed or that the page has no such row.
    static const engine::Label* row(int r) {
        return hud().itemListWindow ? hud().itemListWindow->getChildByTag<engine::Label>(inventory::kRowTag + r)
                                    : nullptr;
    }
    static std::string rowText(int r) {
        const engine::Label* label = row(r);
        return label ? label->getString() : "<no row>";
    }
    // Counts up to the first missing tag, so it relies on rows being tagged without gaps. A closed
    // window counts as 0 rows.
    static int rows() {
        int n = 0;
        while (row(n)) ++n;
        return n;
    }
    // The price label and the box behind it share one tag, so a plain lookup by tag could return
    // the box; the cast picks out the label. Call it only while the list window is open, and note
    // that it returns the first tag of possibly several.
    static const engine::Label* priceTag() {
        for (const engine::Node* child : hud().itemListWindow->getChildren()) {
            const auto* label = dynamic_cast<const engine::Label*>(child);
            if (label && label->getTag() == inventory::kPriceTag) return label;
        }
        return nullptr;
    }
    static std::string caption() { return hud().itemPageLabel ? hud().itemPageLabel->getString() : "<none>"; }
    // The pouch filled with `count` herbs.
    void give(int count, int id = 1200) {
        // Each command adds an entry of its own, so give(12) fills the ten rows of page 1 and puts
        // two on page 2.
        for (int n = 0; n < count; ++n) run({"give " + std::to_string(id)});
    }
    std::unique_ptr<Harness> h;
};

TEST_F(PouchWindow, RowsReadTheNamesAndPagesTurnOneTwoOne) {
    // The quantity is set before button 12 opens the pouch, so the first drawing already has to
    // show the count in front of the name.
    run({"give 1100", "give 1800", "set /hud/pouch/1/quantity 12", "press 12"});
    EXPECT_EQ(hud().uiMode, UiMode::ItemList);
    EXPECT_EQ(hud().menuState, MenuState::ItemList);
    EXPECT_EQ(rowText(0), packText("item_1100"));
    EXPECT_EQ(rowText(1), "12" + packText("word_31") + packText("item_1800"));
    EXPECT_EQ(caption(), "1／2");
    run({"press 4"});
    EXPECT_EQ(caption(), "2／2");
    // Two items fit on page 1, yet page 2 can still be reached and is drawn empty. With no row to
    // stand on there is no cursor sprite either, so code that uses the cursor must allow for null.
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(hud().cursorSprite, nullptr) << "the cursor went with the rows";
    run({"press 4"});
    EXPECT_EQ(caption(), "1／2");
    EXPECT_EQ(rows(), 2);
    ASSERT_NE(hud().cursorSprite, nullptr);
    // The cursor is a child of the window, which puts its position in the same coordinates as the
    // rows.
    EXPECT_EQ(hud().cursorSprite->getParent(), hud().itemListWindow);
}

TEST_F(PouchWindow, TheItemUnderfootIsAPageOnlyWhenThereIsOne) {
    run({"give 1100", "press 12", "press 8"});
    EXPECT_EQ(hud().itemListPage, 2) << "nothing underfoot";
    // The first press closes the pouch, and the item is then laid on the hero's own square (10, 8)
    // before reopening. A single 8 reaches page 3 only because reopening starts at page 1; from
    // page 2 it would give 1.
    run({"press 12", "item 1200 10 8", "press 12", "press 8"});
    EXPECT_EQ(hud().itemListPage, 3);
    EXPECT_EQ(caption(), packText("word_10"));
    EXPECT_EQ(rowText(0), packText("item_1200"));
    EXPECT_EQ(hud().itemListWindow->getContentSize().height, 77.0f);
    EXPECT_EQ(hud().itemListWindow->getPosition(), engine::Vec2(27, 963));
    run({"press 6"});
    EXPECT_EQ(hud().itemListRow, 0) << "one row only";
    run({"press 4"});
    EXPECT_EQ(hud().itemListPage, 1);
}

TEST_F(PouchWindow, TheCursorWrapsOverTheRowsThereAreAndAPageTurnStartsAtTheTop) {
    give(12);
    run({"press 12", "press 2"});
    EXPECT_EQ(hud().itemListRow, 9) << "up from the top of a full page";
    run({"press 4"});
    EXPECT_EQ(hud().itemListPage, 2);
    EXPECT_EQ(hud().itemListRow, 0);
    // Twelve herbs leave rows 0 and 1 on page 2, so two steps down go 0, 1, 0. The wrap follows
    // the rows drawn, not the full ten.
    run({"press 6", "press 6"});
    EXPECT_EQ(hud().itemListRow, 0) << "down from the last of two rows";
    run({"press 2"});
    EXPECT_EQ(hud().itemListRow, 1) << "up from the top to the last row there is";
    const engine::Label* label = row(1);
    ASSERT_NE(label, nullptr);
    // Checked after the wrap, so that the sprite is known to have moved with the row number and
    // not just the number itself.
    EXPECT_EQ(hud().cursorSprite->getPosition(), label->getPosition() + hud().listCursorOffset);
}

TEST_F(PouchWindow, ARememberedRowIsUsedOnceAndPulledBackOnlyOnPageTwo) {
    give(13);
    run({"press 12"});
    // Set by hand in place of an earlier visit. Thirteen herbs leave three rows on page 2, so the
    // remembered 7 is pulled back to row 2, while the redraw after it finds nothing remembered and
    // starts at 0.
    hud().savedListRow = 7;
    hud().itemListPage = 2;
    hud().pouchPage(false);
    EXPECT_EQ(hud().itemListRow, 2) << "beyond the three rows of page 2: the last row";
    EXPECT_EQ(hud().savedListRow, 0) << "consumed by the drawing";
    hud().pouchPage(false);
    EXPECT_EQ(hud().itemListRow, 0);
    run({"press 12", "empty-pouch"});
    give(3);
    run({"press 12"});
    // The same remembered row on page 1 with only three items: the limit applied on page 2 is not
    // applied here.
    hud().savedListRow = 7;
    hud().pouchPage(false);
    EXPECT_EQ(hud().itemListRow, 7) << "page 1 keeps the row as it is";
}

TEST_F(PouchWindow, UnpaidGoodsWearTheirPriceAndANegativePlusValueCostsNothing) {
    // The goods flag and the plus value are set before the pouch opens, because the tag is made
    // when the page is drawn. A value of -99 would push the price below zero, and the tag, the
    // recount and the unpaid total must all stop at 0.
    run({"give 1500", "set /hud/pouch/0/isShopGoods true", "set /hud/pouch/0/plusValue -99", "press 12"});
    const engine::Label* tag = priceTag();
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->getString(), "0");
    EXPECT_EQ(hud().shopPouchRePrice(), 0);
    EXPECT_EQ(hud().unpaidTotal, 0);
}

TEST_F(PouchWindow, RewritingThePageRenamesTheRowsAndRedrawsTheTags) {
    run({"give 1500", "give 1200", "set /hud/pouch/0/isShopGoods true", "press 12"});
    Item* sword = hud().pouch.at(0);
    sword->plusValue = 3;
    sword->identifyState = IdentifyState::Known;
    // Unlike a page drawing, this rewrites the page already open. The sword was changed behind the
    // window's back, so both its name and its price are out of date until this call.
    hud().pouchRePage(false);
    EXPECT_EQ(rowText(0), packText("item_1500") + "+3");
    int tags = 0;
    for (const engine::Node* child : hud().itemListWindow->getChildren()) {
        if (child->getTag() == inventory::kPriceTag) ++tags;
    }
    EXPECT_EQ(tags, 2) << "one label and one box, not a second pair";
    const engine::Label* tag = priceTag();
    ASSERT_NE(tag, nullptr);
    // Compared with the price of the sword as it is now, at +3, so a tag left over from the first
    // drawing would not pass unless both prices were equal.
    EXPECT_EQ(tag->getString(), std::to_string(hud().shopItemPrice(sword, false, false)));
}

// Frames counted from the finger going down: the press moves on the first.
TEST_F(PouchWindow, HeldDownRepeatsFourteenFramesAfterThePressThenEveryFifth) {
    give(12);
    run({"press 12"});
    const engine::Vec2 down = hud().padButtonCentre(6);
    std::vector<int> moves;
    // Read before the finger goes down, so the move made by the press itself is counted as frame
    // 1.
    int last = hud().itemListRow;
    h->touch(down.x, down.y);
    for (int frame = 1; frame <= 40; ++frame) {
        // The row is compared before the frame is stepped, so frame n sees the result of n - 1
        // steps: the first repeat, noted at 15, comes after 14 steps. Seven moves from row 0 end
        // on row 7, short of the ten rows of page 1, so no wrap hides a move.
        if (hud().itemListRow != last) moves.push_back(frame);
        last = hud().itemListRow;
        h->step(1);
    }
    h->release();
    const std::vector<int> expected = {1, 15, 20, 25, 30, 35, 40};
    EXPECT_EQ(moves, expected);
    EXPECT_EQ(hud().itemListRow, 7);
}

TEST_F(PouchWindow, APotIsLeftOnlyByCancelAndTheMadeUpPotShowsNewItemsWithoutMovingTheGamesDraws) {
    run({"give 2008", "press 12"});
    Item* pot = hud().pouch.at(0);
    // Room for four but only three items inside: the window height below follows the room, 49 * 4
    // + 30, while the number of rows follows the contents.
    pot->quantity = 4;
    for (int n = 0; n < 3; ++n) pot->potContents.pushBack(Item::createItem(1100, {}));
    // Page 1, row 0 names the pouch place of the pot being looked into, here index 0. These
    // fields, the page and the mode are set together because the test skips the sub-menu that
    // normally leads here.
    hud().potPage = hud().dorePage = 1;
    hud().potRow = hud().doreRow = 0;
    hud().itemListPage = inventory::kPotPage;
    hud().auxCursor = 0;
    hud().uiMode = UiMode::PotView;
    // Taken after the pot is filled, so that only the eight redraws lie between the two counts.
    const platform::DrawCounts before = platform::drawCounts();
    std::vector<std::string> seen;
    for (int redraw = 0; redraw < 8; ++redraw) {
        hud().pouchPage(false);
        ASSERT_EQ(rows(), 3);
        for (int r = 0; r < 3; ++r) seen.push_back(rowText(r));
    }
    EXPECT_EQ(platform::drawCounts(), before) << "looking never draws from the game's sources";
    std::sort(seen.begin(), seen.end());
    // The sorted texts are cut down to distinct ones. The real contents are three of item 1100 and
    // would give one text, and one made-up set kept for all redraws would give at most three, so
    // more than three proves fresh items.
    EXPECT_GT(std::unique(seen.begin(), seen.end()) - seen.begin(), 3) << "new made-up items at each drawing";
    EXPECT_EQ(hud().itemListWindow->getContentSize().height, 49.0f * 4 + 30);
    EXPECT_FALSE(hud().cursorSprite->isVisible()) << "only the storage pot lets the cursor pick";
    // Neither page direction may leave the pot; only button 11 does, and it leads back to page 1
    // of the pouch list.
    run({"press 4", "press 8"});
    EXPECT_EQ(hud().itemListPage, inventory::kPotPage);
    run({"press 11"});
    EXPECT_EQ(hud().itemListPage, 1);
    EXPECT_EQ(hud().uiMode, UiMode::ItemList);
}

// The made-up rows are drawn from items of their own that live only while
// shown: looking inside leaves every living item in a place.
TEST_F(PouchWindow, TheMadeUpPotsRowsLeaveNoItemOutsideThePlaces) {
    run({"give 2008", "give 1100 in 0", "give 1200 in 0", "press 12", "press 10"});
    const std::vector<std::string> keys = hud().subMenuKeys;
    // The place of the look-inside entry depends on what the sub-menu offers, so it is searched
    // for by key and the cursor is stepped down that many times instead of assuming a fixed place.
    const auto look = std::find(keys.begin(), keys.end(), "word_26");
    ASSERT_NE(look, keys.end());
    for (auto k = keys.begin(); k != look; ++k) run({"press 6"});
    run({"press 10"});
    ASSERT_EQ(hud().uiMode, UiMode::PotView);
    ASSERT_EQ(rows(), 2);
    // The check runs while the made-up rows are shown, again after the cursor has moved and frames
    // have passed, and once more after leaving, so an item left over at any of these stages is
    // caught.
    run({"check", "press 6", "press 2", "wait 2", "check", "press 11", "check"});
    EXPECT_EQ(hud().pouch.at(0)->potContents.size(), 2u);
}

TEST_F(PouchWindow, ClosingLeavesTheBoxToItsSceneAndForgetsTheRememberedRow) {
    run({"give 1100", "press 12"});
    // Both box flags are set to show that closing treats them differently: boxPutMode is cleared,
    // while boxMode stays until the scene closes the box.
    hud().boxMode = true;
    hud().boxPutMode = true;
    hud().savedListRow = 4;
    hud().pouchClose();
    EXPECT_TRUE(hud().boxMode);
    EXPECT_FALSE(hud().boxPutMode);
    EXPECT_EQ(hud().savedListRow, 0);
    EXPECT_EQ(hud().menuState, MenuState::None);
    EXPECT_EQ(hud().itemListWindow, nullptr);
    EXPECT_EQ(hud().cursorSprite, nullptr);
    EXPECT_FALSE(hud().itemWindowLayer->isVisible());
    // Closing left the flag set on purpose, so the test puts it back itself.
    hud().boxMode = false;
}

TEST_F(PouchWindow, LeavingAWhichItemListReturnsToThePouchListAtTheFirstItem) {
    give(12);
    run({"press 12"});
    hud().menuState = MenuState::WhichItem;
    // Page 2, row 1 is the last of the twelve herbs. It is the place of the first item chosen, and
    // the list must come back to it rather than to the top.
    hud().dorePage = 2;
    hud().doreRow = 1;
    hud().closeDore();
    EXPECT_EQ(hud().menuState, MenuState::ItemList);
    EXPECT_EQ(hud().uiMode, UiMode::ItemList) << "the list, not the sub-menu";
    EXPECT_EQ(hud().itemListPage, 2);
    EXPECT_EQ(hud().itemListRow, 1);
    EXPECT_FALSE(hud().boxMode);
    EXPECT_FALSE(hud().whichItemWindow->isVisible());
}

// The item leaves the list that holds it, whatever the list mode says by then.
TEST_F(PouchWindow, TakingAnItemOutFindsItInWhicheverListHoldsIt) {
    run({"give 2001", "give 1100"});
    Item* carriedPot = hud().pouch.at(0);
    Item* herb = Item::createItem(1200, {});
    carriedPot->potContents.pushBack(herb);
    // Set by hand because pushing straight into the contents does not go through the code that
    // keeps the count. Taking the herb out must bring it back to 0.
    carriedPot->usedCount = 1;
    run({"item 2001 12 8"});
    Item* lyingPot = hud().floorItems.at(0);
    Item* scroll = Item::createItem(1300, {});
    lyingPot->potContents.pushBack(scroll);
    lyingPot->usedCount = 0;  // lagging behind what it holds
    Item* food = hud().pouch.at(1);
    hud().itemListPage = inventory::kPotPage;  // stale: no pot is being looked into
    hud().itemRemove(food);
    EXPECT_EQ(hud().pouch.size(), 1u);
    hud().itemListPage = 1;
    hud().itemRemove(herb);
    EXPECT_TRUE(carriedPot->potContents.empty());
    EXPECT_EQ(carriedPot->usedCount, 0);
    hud().itemRemove(scroll);
    EXPECT_TRUE(lyingPot->potContents.empty());
    EXPECT_EQ(lyingPot->usedCount, 0) << "never below 0";
    // Nothing holds this item, so the reference keeps it alive through the call. Removing an item
    // that is in no list must change none of them, which the final pouch size confirms.
    engine::RefPtr<Item> stray(Item::createItem(1100, {}));
    hud().itemRemove(stray.get());
    hud().itemRemove(lyingPot);
    EXPECT_TRUE(hud().floorItems.empty());
    EXPECT_EQ(lyingPot->getParent(), nullptr) << "off the map as well";
    EXPECT_EQ(hud().pouch.size(), 1u);
}

// Browsing moves nothing: the ledger hears of no item and every list stays as it was.
TEST_F(PouchWindow, PagingAndMovingThroughEveryListMovesNoItem) {
    give(13);
    run({"give 2001", "item 1300 10 8"});
    // The thirteen herbs take indexes 0 to 12, so the pot is 13, on row 3 of page 2. With the
    // scroll underfoot, all three pages have something to browse.
    Item* pot = hud().pouch.at(13);
    pot->potContents.pushBack(Item::createItem(1100, {}));
    long notes = 0;
    // Installed only after the lists are filled, so just the browsing is counted. The listener
    // refers to a local counter and must be taken off before the test returns; the checks
    // therefore come after it is put back, and none of them can leave early.
    itemledger::Listener previous = itemledger::setListener([&notes](const itemledger::Event&) { ++notes; });
    const size_t pouchSize = hud().pouch.size();
    const size_t floorSize = hud().floorItems.size();
    run({"press 12"});
    const int presses[] = {2, 4, 6, 6, 8, 8, 2, 4, 6, 4, 4, 8, 2, 6, 6, 6, 4};
    for (int round = 0; round < 4; ++round) {
        for (int b : presses) run({"press " + std::to_string(b)});
    }
    // The holds take the held-direction repeat through the same test, and the last press closes
    // the pouch so that closing is covered as well.
    run({"hold 6 30", "hold 2 30", "press 12", "check"});
    itemledger::setListener(previous);
    EXPECT_EQ(notes, 0);
    EXPECT_EQ(hud().pouch.size(), pouchSize);
    EXPECT_EQ(hud().floorItems.size(), floorSize);
    EXPECT_EQ(pot->potContents.size(), 1u);
}

// ------------------------------------------------------------ row text

class RowText : public PouchWindow {};

// Cut by whole characters to the widest text that fits, never inside one.
TEST_F(RowText, ALongNameIsShortenedByWholeCharactersAndDamagedBytesNeverHang) {
    const std::string kana = "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほ";
    // A three-byte character missing its last byte, then two bytes that cannot start a character,
    // then enough wide letters to force a cut, and a lone first byte at the very end. A cutter
    // that trusts the first byte's length could run past the end or stop advancing.
    const std::string damaged = std::string("ab\xE3\x81") + "\xFF\x80" + std::string(300, 'W') + "\xE3";
    for (const std::string& text : {kana, damaged, std::string(5000, 'M'), std::string()}) {
        for (int size : {32, 24}) {
            engine::Label* label = hud().labelCell(text, size);
            const float limit = inventory::rowTextLimit(size, hud().isCellGroupSprite != 0);
            const std::string& shown = label->getString();
            EXPECT_LE(label->getContentSize().width, limit);
            EXPECT_EQ(text.compare(0, shown.size(), shown), 0) << "a prefix of the name";
            if (shown.size() < text.size()) {
                // Putting back one more whole character must go over the limit. Without this, a
                // cutter that shortened far too much would still pass the width and prefix checks.
                const size_t next = utf8CharBytes(text, shown.size());
                label->setString(text.substr(0, shown.size() + next));
                EXPECT_GT(label->getContentSize().width, limit) << "one character more would not fit";
            }
            EXPECT_EQ(utf8Length(shown), utf8Length(text.substr(0, shown.size())));
        }
    }
    engine::Label* kanaRow = hud().labelCell(kana, 32);
    // The text must really have been cut, or the check for whole kana would pass on the untouched
    // name.
    EXPECT_LT(kanaRow->getString().size(), kana.size());
    EXPECT_EQ(kanaRow->getString().size() % 3, 0u) << "three bytes a kana: no character cut";
}

// ------------------------------------------------------------ boxes in town

TEST(PouchWindowInTown, BoxPagesWrapAndTheLostItemsBoxIsBlackWithoutSortOrSell) {
    engine::setLogQuiet(true);
    Hud::resetForTests();
    {
        // The inner block ends the harness before the Hud is reset, the order that the fixture
        // above keeps in its TearDown.
        Harness h;
        testing_support::enterFromTitle(h);
        Hud& hud = *Hud::getInstance();
        GameScene& scene = *GameScene::running();
        // Box 3 stands for an ordinary coloured box, and box 8 is the black one without sort or
        // sell.
        for (int box : {3, 8}) {
            hud.boxNumber = box;
            // The box number, the mode and the contents are in place before the window opens,
            // because they decide which list is drawn and in which colour.
            hud.boxMode = true;
            hud.storageBox.clear();
            for (int n = 0; n < 12; ++n) hud.storageBox.pushBack(Item::createItem(1100, {}));
            scene.pouchOpen();
            ASSERT_NE(hud.itemListWindow, nullptr);
            EXPECT_EQ(hud.uiMode, UiMode::BoxSell);
            // The node's colour has no alpha, so only red, green and blue are compared.
            EXPECT_EQ(hud.itemListWindow->getColor(), engine::Color3B(inventory::boxColour(box).r,
                                                                       inventory::boxColour(box).g,
                                                                       inventory::boxColour(box).b));
            // Twelve items would fit on two pages, but a box has ten pages whatever it holds, so
            // turning back from page 1 lands on page 10, which is empty.
            EXPECT_EQ(hud.itemPageLabel->getString(), "1／10");
            hud.boxSelect(8, false);
            EXPECT_EQ(hud.itemListPage, 10);
            EXPECT_EQ(hud.itemListRow, 0);
            // Two turns forward go from 10 to 1 and then to 2, where twelve items leave exactly
            // two rows: the second exists and the third does not.
            hud.boxSelect(4, false);
            hud.boxSelect(4, false);
            EXPECT_EQ(hud.itemListPage, 2);
            EXPECT_NE(hud.itemListWindow->getChildByTag(inventory::kRowTag + 1), nullptr);
            EXPECT_EQ(hud.itemListWindow->getChildByTag(inventory::kRowTag + 2), nullptr);
            const engine::Node* sort = hud.padPanel->getChildByTag(15);
            EXPECT_EQ(sort->isVisible(), box != 8) << "box " << box;
            EXPECT_EQ(hud.padCaption11->getString().empty(), box == 8) << "box " << box;
            // Closing through the scene clears boxMode, which pouchClose alone leaves set, so the
            // next box starts from a closed window.
            scene.boxClose();
            EXPECT_FALSE(hud.boxMode);
        }
    }
    Hud::resetForTests();
}

}  // namespace

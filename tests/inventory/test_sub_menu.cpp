// The item sub-menu: which options an item gets where it lies, in their order,
// and the action code each option turns into, with the refusals that keep the
// sub-menu open; the main menu's rows and their codes.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/Item.h"
#include "hud/HudFixture.h"
#include "engine/Audio.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "inventory/sub_menu.h"
#include "text/LocalizedString.h"

namespace {

using Keys = std::vector<std::string>;

// The helpers lay one item either in the pouch or underfoot and point the item list at it. Tests
// that build more than one Hud call Hud::resetForTests between them, so that no pouch, floor or
// mode carries over.
class SubMenu : public HudFixture {
protected:
    Item* make(int itemId) {
        Item* item = Item::createItem(itemId, engine::Vec2());
        // Identified from the start, because an unknown item can get another set of options, as
        // the herb does further down.
        item->identifyState = IdentifyState::Known;
        return item;
    }
    // The hero in the dungeon with `item` as the pouch's first row.
    Hud& carrying(Item* item) {
        Hud& hud = makeHud();
        // Set outright, because the first town gives a pouch item quite different options.
        hud.inTown = false;
        hud.pouch.pushBack(item);
        // Page and row, not the pointer, are how itemRet finds the chosen item; page 1 with row 0
        // is the pouch's first.
        hud.itemListPage = 1;
        hud.itemListRow = 0;
        return hud;
    }
    // The same for an item on the floor: page 3 of the list stands for what lies underfoot.
    Hud& standingOn(Item* item) {
        Hud& hud = makeHud();
        hud.inTown = false;
        hud.floorItems.pushBack(item);
        hud.footItemIndex = 0;
        // The category underfoot is kept apart from the index, so a test that lays something there
        // has to set both.
        hud.footItemCategory = item->itemCategory;
        hud.itemListPage = 3;
        return hud;
    }
};

TEST_F(SubMenu, EachKindOfItemGetsItsOptionsInOrder) {
    struct Case {
        const char* name;
        int itemId;
        bool worn;
        Keys keys;
    };
    // The keys are compared as whole lists, so an option out of order fails like a missing one.
    // Wearing changes the first key alone: word_20 when worn, word_19 when not.
    const Case cases[] = {
        {"food", 1100, false, {"word_12", "word_13", "word_14"}},
        {"a worn weapon", 1500, true, {"word_20", "word_13", "word_14"}},
        {"a shield to wear", 1600, false, {"word_19", "word_13", "word_14"}},
        {"arrows are shot, never thrown", 1800, false, {"word_19", "word_21", "word_14"}},
        {"a wand", 1400, false, {"word_19", "word_18", "word_13", "word_14"}},
        {"a pot to fill", 2001, false, {"word_26", "word_27", "word_13", "word_14"}},
        {"a pot used as it is", 2009, false, {"word_26", "word_32", "word_13", "word_14"}},
        {"the storage pot can be named", 2000, false, {"word_26", "word_27", "word_13", "word_14", "word_15"}},
        {"the blank scroll is written", 1399, false, {"word_37", "word_13", "word_14"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Item* item = make(c.itemId);
        item->isEquipped = c.worn;
        Hud& hud = carrying(item);
        EXPECT_EQ(hud.pouchSubSt(item), c.keys);
        EXPECT_EQ(hud.auxValue, 1) << "a pouch item may be swiped down";
        Hud::resetForTests();
    }
}

TEST_F(SubMenu, WhatLiesUnderfootAndWhereTheHeroIsChangeTheOptions) {
    {
        Item* trap = make(1908);
        EXPECT_EQ(standingOn(trap).pouchSubSt(trap), Keys{"word_24"});
        Hud::resetForTests();
    }
    {
        Item* stairs = make(2100);
        EXPECT_EQ(standingOn(stairs).pouchSubSt(stairs), Keys{"word_22"});
        Hud::resetForTests();
    }
    {
        Item* food = make(1100);
        // Underfoot, food gains word_25 in front and word_30 at the end, and loses word_14.
        Hud& hud = standingOn(food);
        EXPECT_EQ(hud.pouchSubSt(food), (Keys{"word_25", "word_12", "word_13", "word_30"}));
        EXPECT_EQ(hud.auxValue, 0) << "the item underfoot is not put down";
        Hud::resetForTests();
    }
    {
        Item* food = make(1100);
        Hud& hud = carrying(food);
        // The same food in the pouch keeps word_14 and gains just word_30, because something else
        // lies underfoot.
        hud.floorItems.pushBack(make(1101));
        hud.footItemIndex = 0;
        hud.footItemCategory = ItemCategory::Food;
        EXPECT_EQ(hud.pouchSubSt(food), (Keys{"word_12", "word_13", "word_14", "word_30"}));
        Hud::resetForTests();
    }
    // The town's number matters as well as being in one: the ware gets the short list in town 1
    // and its usual first option in town 2.
    for (int town : {1, 2}) {
        SCOPED_TRACE(town);
        Item* ware = make(1100);
        ware->isShopGoods = true;
        Hud& hud = carrying(ware);
        hud.inTown = true;
        hud.townNumber = town;
        const Keys keys = hud.pouchSubSt(ware);
        if (town == 1) {
            EXPECT_EQ(keys, (Keys{"word_130", "word_11"}));
        } else {
            EXPECT_EQ(keys.front(), "word_12") << "the second town's pouch works as in a dungeon";
        }
        Hud::resetForTests();
    }
    {
        Item* pot = make(2001);
        Item* weapon = make(1500);
        Item* wand = make(1400);
        pot->potContents.pushBack(weapon);
        pot->potContents.pushBack(wand);
        Hud& hud = carrying(pot);
        // Page 4 of the item list is the inside of a pot, which is itself found by potPage and
        // potRow, here the pouch's first item.
        hud.potPage = 1;
        hud.potRow = 0;
        hud.itemListPage = 4;
        EXPECT_EQ(hud.pouchSubSt(weapon), (Keys{"word_13", "word_36", "word_14"})) << "no equipping inside a pot";
        EXPECT_EQ(hud.pouchSubSt(wand).front(), "word_19") << "but a wand may be readied";
        // Having anything picked is enough to cut the options down: the list holds the pot here,
        // and the wand still loses all but two.
        hud.itemOverride.pushBack(pot);
        EXPECT_EQ(hud.pouchSubSt(wand), (Keys{"word_36", "word_14"})) << "picked items: take out or put down";
        Hud::resetForTests();
    }
}

TEST_F(SubMenu, EachOptionTurnsIntoItsActionCode) {
    struct Case {
        const char* key;
        int action;
        // What pouchSubEnter returns. The codes 0, 7, 15 and 16 are set as well, but with false.
        bool carriedOut;  // the pad runs the command
    };
    const Case cases[] = {
        {"word_25", 1, true},  {"word_14", 2, true},  {"word_12", 3, true},   {"word_16", 4, true},
        {"word_17", 5, true},  {"word_13", 6, true},  {"word_18", 8, true},   {"word_21", 9, true},
        {"word_22", 12, true}, {"word_23", 13, true}, {"word_24", 14, true},  {"word_32", 22, true},
        {"word_30", 17, true}, {"word_36", 18, true}, {"word_216", 33, true}, {"word_130", 27, true},
        {"word_11", 0, false}, {"word_15", 7, false}, {"word_26", 15, false}, {"word_27", 16, false},
    };
    // One food serves for all the keys, since drawSubMenu shows the keys it is handed whatever the
    // item is.
    Hud& hud = carrying(make(1100));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Set for each case, because outside the sub-menus pouchSubEnter chooses nothing, as the
        // end of this test shows.
        hud.uiMode = UiMode::FootItemMenu;
        hud.itemListPage = 1;
        inventory::drawSubMenu(hud, {c.key});
        // The menu has a single row, so index 0 is the option under test.
        hud.cursorIndex = 0;
        EXPECT_EQ(hud.pouchSubEnter(), c.carriedOut);
        EXPECT_EQ(hud.itemAction, c.action);
    }
    hud.uiMode = UiMode::Free;
    inventory::drawSubMenu(hud, {"word_14"});
    EXPECT_FALSE(hud.pouchSubEnter()) << "outside the sub-menus nothing is chosen";
    // The last case left 16 here, so the 0 shows that a refused choice also wipes the old code.
    EXPECT_EQ(hud.itemAction, 0);
}

TEST_F(SubMenu, RefusalsKeepTheSubMenuOpenWithoutACommand) {
    Item* star = make(1100);
    star->isStarred = true;
    Hud& hud = carrying(star);
    // The star alone does not refuse a throw; this setting has to be on too.
    hud.setMekkiHogo = 1;
    hud.uiMode = UiMode::FootItemMenu;
    inventory::drawSubMenu(hud, {"word_13"});
    hud.cursorIndex = 0;
    EXPECT_FALSE(hud.pouchSubEnter()) << "a protected starred item is not thrown";
    while (hud.pouch.size() < 20) hud.pouch.pushBack(make(1101));
    // From here the chosen item is the one on the floor, by index 0 and page 3, while the pouch is
    // filled to twenty.
    hud.floorItems.pushBack(make(1100));
    hud.footItemIndex = 0;
    hud.itemListPage = 3;
    inventory::drawSubMenu(hud, {"word_25"});
    EXPECT_FALSE(hud.pouchSubEnter()) << "a full pouch picks nothing up";
    hud.floorItems.clear();
    hud.floorItems.pushBack(make(2300));
    // Nothing is redrawn after the refusal: the row, the cursor and the mode are still there, so
    // the same press now works on the gold that took the food's place at index 0.
    EXPECT_TRUE(hud.pouchSubEnter()) << "but gold always fits";
}

TEST_F(SubMenu, TheMainMenuRowsFollowWhereTheHeroIsAndGiveTheirCodes) {
    Hud& hud = makeHud();
    hud.inTown = false;
    hud.dungeonId = 1;
    // The keys are worked out anew at each opening, so a change of place shows up only after
    // settingOpen runs again.
    hud.settingOpen(false);
    EXPECT_EQ(hud.menuKeys, (Keys{"word_7", "word_52", "word_63", "word_139", "word_140", "word_196"}));
    // Dungeon 70 changes the fourth and sixth rows; the first town changes the same two again, and
    // there oneShotFlag decides the sixth.
    hud.dungeonId = 70;
    hud.settingOpen(false);
    EXPECT_EQ(hud.menuKeys[3], "word_150");
    EXPECT_EQ(hud.menuKeys[5], "word_151");
    hud.inTown = true;
    hud.townNumber = 1;
    hud.oneShotFlag = 0;
    hud.settingOpen(false);
    EXPECT_EQ(hud.menuKeys[3], "word_141");
    EXPECT_EQ(hud.menuKeys[5], "word_152");
    hud.oneShotFlag = 1;
    hud.settingOpen(false);
    EXPECT_EQ(hud.menuKeys[5], "word_10");

    // One code per row of the menu opened last, in town 1 with the flag set, so the sixth code
    // belongs to word_10.
    const int codes[] = {20, 19, 21, 24, 25, 30};
    hud.uiMode = UiMode::MainMenu;
    for (int row = 0; row < 6; ++row) {
        hud.cursorIndex = row;
        // The same method serves the main menu, but here false does not mean a refusal: the code
        // is set, and the caller has to read itemAction.
        EXPECT_FALSE(hud.pouchSubEnter()) << "the menu acts on the code itself";
        EXPECT_EQ(hud.itemAction, codes[row]) << hud.menuKeys[static_cast<size_t>(row)];
    }
}

}  // namespace

namespace {

// The open sub-menu's rows, by tag.
std::vector<std::string> rowsOf(const Hud& hud) {
    std::vector<std::string> rows;
    // Rows are tagged from 100 without gaps, so the first missing tag ends the list. A closed
    // sub-menu gives an empty list. Each row is named after its option's key.
    for (int tag = 100; hud.subMenuWindow && hud.subMenuWindow->getChildByTag(tag); ++tag) {
        rows.push_back(hud.subMenuWindow->getChildByTag(tag)->getName());
    }
    return rows;
}

TEST_F(SubMenu, MoreOptionsByWhatTheItemIsAndWhatLiesUnderIt) {
    struct Case {
        const char* name;
        int itemId;
        int identifyState;
        int listPage;
        int footCategory;  // -1 nothing underfoot
        Keys keys;
    };
    // Being unknown adds word_15 to the herb but not to the sword. Something underfoot adds
    // word_30, unless it is a trap.
    const Case cases[] = {
        {"an unknown herb is named", 1200, IdentifyState::Unidentified, 1, -1, {"word_16", "word_13", "word_14", "word_15"}},
        {"an unknown sword is not", 1500, IdentifyState::Unidentified, 1, -1, {"word_19", "word_13", "word_14"}},
        {"the kind herb without its kind", 1224, IdentifyState::Known, 1, -1, {"word_213", "word_13", "word_14"}},
        {"a map object is only looked at", 2200, IdentifyState::Known, 1, -1, {"word_11", "word_14"}},
        {"a pot over a trap: no exchange", 2001, IdentifyState::Known, 1, ItemCategory::Trap,
         {"word_26", "word_27", "word_13", "word_14"}},
        {"a pot over food", 2001, IdentifyState::Known, 1, ItemCategory::Food,
         {"word_26", "word_27", "word_13", "word_14", "word_30"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Item* item = make(c.itemId);
        item->identifyState = c.identifyState;
        Hud& hud = carrying(item);
        hud.itemListPage = c.listPage;
        if (c.footCategory >= 0) {
            // The item on the floor is made to agree with the category, since the Hud holds the
            // two separately.
            hud.floorItems.pushBack(make(c.footCategory == ItemCategory::Trap ? 1908 : 1100));
            hud.footItemIndex = 0;
            hud.footItemCategory = c.footCategory;
        }
        EXPECT_EQ(hud.pouchSubSt(item), c.keys);
        Hud::resetForTests();
    }
    // Gold underfoot goes into a gold pot in the pouch.
    Item* gold = make(2300);
    Hud& hud = standingOn(gold);
    EXPECT_EQ(hud.pouchSubSt(gold), (Keys{"word_25", "word_13", "word_30"})) << "not without the pot";
    // Carrying the gold pot adds word_216 at the end and leaves the other three options as they
    // were.
    hud.pouch.pushBack(make(2012));
    EXPECT_EQ(hud.pouchSubSt(gold), (Keys{"word_25", "word_13", "word_30", "word_216"}));
}

TEST_F(SubMenu, TheWindowHoldsOneNamedRowPerOptionBesideTheList) {
    Hud& hud = makeHud();
    hud.inTown = false;
    hud.pouchOpen();
    hud.pouch.pushBack(make(1400));
    // The row has to be drawn after the wand goes into the pouch: pouchSubOpen refuses when the
    // list has no row to open beside.
    hud.pouchPage(false);
    ASSERT_TRUE(hud.pouchSubOpen(true));
    EXPECT_EQ(hud.menuState, MenuState::ItemSubMenu);
    EXPECT_EQ(rowsOf(hud), (Keys{"word_19", "word_18", "word_13", "word_14"}));
    EXPECT_EQ(hud.pageIndex, 4);
    const engine::ColorLayer* window = hud.subMenuWindow;
    EXPECT_EQ(window->getContentSize().width, 140);
    // Four options at 50 each and 12 more make 212.
    EXPECT_EQ(window->getContentSize().height, 50 * 4 + 12);
    // The position is the lower left corner with y growing upward, so a top edge at 966 puts y at
    // 966 - 212 = 754.
    EXPECT_EQ(window->getPosition(), engine::Vec2(476, 966 - 212)) << "its top left at (476, 966)";
    // Tag 102 is the third row. Its place is measured down from the window's top edge, which gives
    // 212 - 15 - 98 = 99.
    EXPECT_EQ(window->getChildByTag(102)->getPosition(), engine::Vec2(31, 212 - 15 - 98));
    EXPECT_EQ(hud.padCaption15->getString(), LocalizedString("word_11"));
    EXPECT_EQ(hud.cursorSprite->getSpriteFrameName(), "select_2.png") << "the list's cursor waits";

    hud.uiMode = UiMode::FootItemMenu;
    // The directions are numbers: 2 is up, 6 is down and 4 is sideways. With four rows, up from 0
    // gives 3 and down from 3 gives 0.
    hud.pouchSubSelect(2);
    EXPECT_EQ(hud.cursorIndex, 3) << "up from the top comes round to the last";
    // The sub-menu's cursor is placed relative to the chosen row, so it follows wherever the row
    // is laid out.
    EXPECT_EQ(hud.subCursorSprite->getPosition(), window->getChildByTag(103)->getPosition() + engine::Vec2(-15, -19));
    hud.pouchSubSelect(6);
    EXPECT_EQ(hud.cursorIndex, 0);
    hud.pouchSubSelect(4);
    EXPECT_EQ(hud.cursorIndex, 0) << "sideways moves nothing";

    hud.pouchSubClose(false);
    // Closing gives the list back its state, its caption and its own cursor picture, which were
    // all changed while the sub-menu was open.
    EXPECT_EQ(hud.subMenuWindow, nullptr);
    EXPECT_EQ(hud.menuState, MenuState::ItemList);
    EXPECT_EQ(hud.padCaption15->getString(), LocalizedString("word_8"));
    EXPECT_EQ(hud.cursorSprite->getSpriteFrameName(), "select_1.png");
}

TEST_F(SubMenu, ClosingKeepsThePickedItemsOnlyForPuttingDownAndTakingOut) {
    // 2 and 18 are the codes of word_14 and word_36, the two options offered for picked items. Any
    // other code here, with 0 for no choice, drops the picked items.
    for (int action : {2, 18, 16, 0}) {
        SCOPED_TRACE(action);
        Item* food = make(1100);
        Hud& hud = carrying(food);
        hud.itemOverride.pushBack(food);
        hud.itemAction = action;
        hud.pouchSubClose(false);
        EXPECT_EQ(hud.itemOverride.empty(), action != 2 && action != 18);
        Hud::resetForTests();
    }
}

TEST_F(SubMenu, EveryAccessorIsNullOutsideItsList) {
    Hud& hud = makeHud();
    // Sixteen items fill indexes 0 to 15. The index is (page - 1) * 10 + row, so page 1 with row
    // 15 finds the last one and page 2 with row 6 gives 16, one past the end.
    for (int i = 0; i < 16; ++i) hud.pouch.pushBack(make(1100));
    struct Case {
        const char* name;
        int page;
        int row;
        bool found;
    };
    const Case cases[] = {
        {"a row past ten on page one", 1, 15, true}, {"past the pouch's end", 2, 6, false},
        {"page zero", 0, 3, false},                  {"a negative index", 1, -1, false},
        {"nothing underfoot on page three", 3, 0, false},
    };
    hud.footItemIndex = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hud.itemListPage = c.page;
        hud.itemListRow = c.row;
        // The four lists keep their own page and row, so each pair gets the same values and all
        // four accessors are put to the same test.
        hud.potPage = c.page;
        hud.potRow = c.row;
        hud.dorePage = c.page;
        hud.doreRow = c.row;
        hud.enterPage = c.page;
        hud.enterRow = c.row;
        EXPECT_EQ(hud.itemRet() != nullptr, c.found);
        EXPECT_EQ(hud.potRet() != nullptr, c.found);
        EXPECT_EQ(hud.doreRet() != nullptr, c.found);
        EXPECT_EQ(hud.enterRet() != nullptr, c.found && c.page != 3);
    }
    // The floor is empty, so the index has to be held against the floor's size and not just
    // against -1.
    hud.footItemIndex = 4;  // a stale index past the floor's items
    hud.itemListPage = 3;
    EXPECT_EQ(hud.itemRet(), nullptr);
    hud.itemListPage = 1;
    hud.itemListRow = 0;
    // The pouch does have an item at this row, but the list was never drawn, and the sub-menu
    // needs the drawn row.
    EXPECT_FALSE(hud.pouchSubOpen(false)) << "no row drawn, no sub-menu";
}

}  // namespace

namespace {

TEST_F(SubMenu, WearingAndARefusedThrowPlayNoOptionSound) {
    struct Case {
        const char* key;
        bool starred;
        bool optionSound;
    };
    // word_13 stands here twice: starred, the throw is refused and makes no option sound;
    // unstarred, it does.
    const Case cases[] = {
        {"word_19", false, false}, {"word_20", false, false}, {"word_13", true, false},
        {"word_13", false, true},  {"word_12", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Item* sword = make(1500);
        sword->isStarred = c.starred;
        Hud& hud = carrying(sword);
        // The protection is on in all cases, so the star alone makes the difference between the
        // two throws.
        hud.setMekkiHogo = 1;
        hud.uiMode = UiMode::FootItemMenu;
        inventory::drawSubMenu(hud, {c.key});
        hud.cursorIndex = 0;
        // Cleared after the menu is drawn, so that just the sounds of the choice itself are looked
        // at.
        engine::AudioEngine::getInstance().clearCalls();
        hud.pouchSubEnter();
        const auto& calls = engine::AudioEngine::getInstance().calls();
        // Other sounds may well be among the calls; the question is whether the option's own sound
        // is one of them.
        const bool option = std::any_of(calls.begin(), calls.end(),
                                        [](const std::string& call) { return call.find("se_cell.wav") != std::string::npos; });
        EXPECT_EQ(option, c.optionSound);
        Hud::resetForTests();
    }
}

}  // namespace

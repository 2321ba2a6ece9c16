// The item sub-menu: which options an item gets where it lies, in their order,
// and the action code each option turns into, with the refusals that keep the
// sub-menu open; the main menu's rows and their codes.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/Item.h"
#include "hud/HudFixture.h"
#include "inventory/sub_menu.h"

namespace {

using Keys = std::vector<std::string>;

class SubMenu : public HudFixture {
protected:
    Item* make(int itemId) {
        Item* item = Item::createItem(itemId, engine::Vec2());
        item->identifyState = IdentifyState::Known;
        return item;
    }
    // The hero in the dungeon with `item` as the pouch's first row.
    Hud& carrying(Item* item) {
        Hud& hud = makeHud();
        hud.inTown = false;
        hud.pouch.pushBack(item);
        hud.itemListPage = 1;
        hud.itemListRow = 0;
        return hud;
    }
    Hud& standingOn(Item* item) {
        Hud& hud = makeHud();
        hud.inTown = false;
        hud.floorItems.pushBack(item);
        hud.footItemIndex = 0;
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
        Hud& hud = standingOn(food);
        EXPECT_EQ(hud.pouchSubSt(food), (Keys{"word_25", "word_12", "word_13", "word_30"}));
        EXPECT_EQ(hud.auxValue, 0) << "the item underfoot is not put down";
        Hud::resetForTests();
    }
    {
        Item* food = make(1100);
        Hud& hud = carrying(food);
        hud.floorItems.pushBack(make(1101));
        hud.footItemIndex = 0;
        hud.footItemCategory = ItemCategory::Food;
        EXPECT_EQ(hud.pouchSubSt(food), (Keys{"word_12", "word_13", "word_14", "word_30"}));
        Hud::resetForTests();
    }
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
        hud.potPage = 1;
        hud.potRow = 0;
        hud.itemListPage = 4;
        EXPECT_EQ(hud.pouchSubSt(weapon), (Keys{"word_13", "word_36", "word_14"})) << "no equipping inside a pot";
        EXPECT_EQ(hud.pouchSubSt(wand).front(), "word_19") << "but a wand may be readied";
        hud.itemOverride.pushBack(pot);
        EXPECT_EQ(hud.pouchSubSt(wand), (Keys{"word_36", "word_14"})) << "picked items: take out or put down";
        Hud::resetForTests();
    }
}

TEST_F(SubMenu, EachOptionTurnsIntoItsActionCode) {
    struct Case {
        const char* key;
        int action;
        bool carriedOut;  // the pad runs the command
    };
    const Case cases[] = {
        {"word_25", 1, true},  {"word_14", 2, true},  {"word_12", 3, true},   {"word_16", 4, true},
        {"word_17", 5, true},  {"word_13", 6, true},  {"word_18", 8, true},   {"word_21", 9, true},
        {"word_22", 12, true}, {"word_23", 13, true}, {"word_24", 14, true},  {"word_32", 22, true},
        {"word_30", 17, true}, {"word_36", 18, true}, {"word_216", 33, true}, {"word_130", 27, true},
        {"word_11", 0, false}, {"word_15", 7, false}, {"word_26", 15, false}, {"word_27", 16, false},
    };
    Hud& hud = carrying(make(1100));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        hud.uiMode = UiMode::FootItemMenu;
        hud.itemListPage = 1;
        inventory::drawSubMenu(hud, {c.key});
        hud.cursorIndex = 0;
        EXPECT_EQ(hud.pouchSubEnter(), c.carriedOut);
        EXPECT_EQ(hud.itemAction, c.action);
    }
    hud.uiMode = UiMode::Free;
    inventory::drawSubMenu(hud, {"word_14"});
    EXPECT_FALSE(hud.pouchSubEnter()) << "outside the sub-menus nothing is chosen";
    EXPECT_EQ(hud.itemAction, 0);
}

TEST_F(SubMenu, RefusalsKeepTheSubMenuOpenWithoutACommand) {
    Item* star = make(1100);
    star->isStarred = true;
    Hud& hud = carrying(star);
    hud.setMekkiHogo = 1;
    hud.uiMode = UiMode::FootItemMenu;
    inventory::drawSubMenu(hud, {"word_13"});
    hud.cursorIndex = 0;
    EXPECT_FALSE(hud.pouchSubEnter()) << "a protected starred item is not thrown";
    while (hud.pouch.size() < 20) hud.pouch.pushBack(make(1101));
    hud.floorItems.pushBack(make(1100));
    hud.footItemIndex = 0;
    hud.itemListPage = 3;
    inventory::drawSubMenu(hud, {"word_25"});
    EXPECT_FALSE(hud.pouchSubEnter()) << "a full pouch picks nothing up";
    hud.floorItems.clear();
    hud.floorItems.pushBack(make(2300));
    EXPECT_TRUE(hud.pouchSubEnter()) << "but gold always fits";
}

TEST_F(SubMenu, TheMainMenuRowsFollowWhereTheHeroIsAndGiveTheirCodes) {
    Hud& hud = makeHud();
    hud.inTown = false;
    hud.dungeonId = 1;
    hud.settingOpen(false);
    EXPECT_EQ(hud.menuKeys, (Keys{"word_7", "word_52", "word_63", "word_139", "word_140", "word_196"}));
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

    const int codes[] = {20, 19, 21, 24, 25, 30};
    hud.uiMode = UiMode::MainMenu;
    for (int row = 0; row < 6; ++row) {
        hud.cursorIndex = row;
        EXPECT_FALSE(hud.pouchSubEnter()) << "the menu acts on the code itself";
        EXPECT_EQ(hud.itemAction, codes[row]) << hud.menuKeys[static_cast<size_t>(row)];
    }
}

}  // namespace

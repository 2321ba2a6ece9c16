// Shop prices, arrow stacks to merge into and identifying a kind everywhere.

#include <gtest/gtest.h>

#include "catalogue/Item.h"
#include "hud/HudFixture.h"
#include "inventory/shop_prices.h"

namespace {

class ItemRules : public HudFixture {
protected:
    static Item* make(int id, int basePrice) {
        Item* item = Item::createItem(id, engine::Vec2());
        item->basePrice = basePrice;
        return item;
    }
};

TEST_F(ItemRules, OwnPricesByCategoryAndSlotBonus) {
    Hud& hud = makeHud();
    Item* sword = make(1500, 300);
    sword->plusValue = 3;
    EXPECT_EQ(hud.shopItemPrice(sword, false, false), 345);
    sword->plusValue = -2;
    EXPECT_EQ(hud.shopItemPrice(sword, false, false), 270);
    Item* arrows = make(1800, 30);
    arrows->quantity = 12;
    EXPECT_EQ(hud.shopItemPrice(arrows, false, false), 360);
    Item* pot = make(2001, 1500);
    pot->quantity = 4;
    pot->usedCount = 1;
    EXPECT_EQ(hud.shopItemPrice(pot, false, false), 1725);
    Item* storage = make(2000, 1500);
    storage->quantity = 4;
    storage->usedCount = 3;
    EXPECT_EQ(hud.shopItemPrice(storage, false, true), 1800);
    Item* shield = make(1600, 0);
    shield->abilitySlots[0] = shield->abilitySlots[1] = shield->abilitySlots[2] = 1401;
    EXPECT_EQ(inventory::slotBonusOfItem(*shield), 2000);
    for (int& s : shield->abilitySlots) s = 1401;
    EXPECT_EQ(inventory::slotBonusOfItem(*shield), 25000);
}

TEST_F(ItemRules, APaidPotAddsItsUnpaidContentsUnlessSelfOnlyAndClearsThemOnRequest) {
    Hud& hud = makeHud();
    Item* pot = make(2001, 1000);
    pot->quantity = 3;
    pot->usedCount = 2;
    for (int n = 0; n < 2; ++n) {
        Item* wand = make(1400, 400);
        wand->quantity = 5;
        wand->isShopGoods = true;
        pot->potContents.pushBack(wand);
    }
    const int own = 1000 + 50 * 1;
    EXPECT_EQ(hud.shopItemPrice(pot, false, true), own);
    EXPECT_EQ(hud.shopItemPrice(pot, false, false), own + 2 * (400 + 20 * 5));
    EXPECT_EQ(hud.shopItemPrice(pot, true, false), own + 2 * (400 + 20 * 5));
    for (Item* inside : pot->potContents) EXPECT_FALSE(inside->isShopGoods);
    EXPECT_EQ(hud.shopItemPrice(pot, false, false), own) << "paid now";
}

TEST_F(ItemRules, TheArrowStackToJoinIsFoundInThePouchOrInAPot) {
    Hud& hud = makeHud();
    Item* incoming = make(1801, 0);
    EXPECT_EQ(hud.yaGattaiHantei(incoming), nullptr);
    Item* pot = make(2001, 0);
    Item* inPot = make(1801, 0);
    pot->potContents.pushBack(inPot);
    hud.pouch.pushBack(make(1800, 0));
    hud.pouch.pushBack(pot);
    EXPECT_EQ(hud.yaGattaiHantei(incoming), inPot);
    Item* carried = make(1801, 0);
    hud.pouch.insert(0, carried);
    EXPECT_EQ(hud.yaGattaiHantei(incoming), carried) << "the first in pouch order";
    EXPECT_EQ(hud.yaGattaiHantei(nullptr), nullptr);
}

TEST_F(ItemRules, IdentifyingAKindRevealsEveryCopyButWhatStaysHidden) {
    Hud& hud = makeHud();
    hud.identifyTable = {{1200, 0, 4, 0}, {1400, 0, 7, 0}};
    hud.identifyLabels = {"green", "stick"};
    auto withState = [](Item* item, int state) {
        item->identifyState = state;
        return item;
    };
    Item* herbCarried = withState(make(1200, 0), 2);
    Item* herbOnFloor = withState(make(1200, 0), 2);
    Item* pot = make(2001, 0);
    Item* herbInPot = withState(make(1200, 0), 2);
    pot->potContents.pushBack(herbInPot);
    Item* otherHerb = withState(make(1201, 0), 2);
    hud.pouch.pushBack(herbCarried);
    hud.pouch.pushBack(pot);
    hud.pouch.pushBack(otherHerb);
    hud.floorItems.pushBack(herbOnFloor);
    Item* wand = withState(make(1400, 0), 2);
    hud.pouch.pushBack(wand);

    hud.sikiBetu(1200);
    EXPECT_EQ(hud.identifyTable[0].z, 0.0f);
    EXPECT_EQ(hud.identifyLabels[0], "");
    EXPECT_EQ(hud.identifyLabels[1], "stick");
    for (Item* item : {herbCarried, herbOnFloor, herbInPot}) EXPECT_EQ(item->identifyState, 0);
    EXPECT_EQ(otherHerb->identifyState, 2);
    hud.sikiBetu(1400);
    EXPECT_EQ(wand->identifyState, 1) << "a wand's charges stay unknown";
}

}  // namespace

// Shop prices: own prices by category with the slot bonus, what a pot's
// unpaid contents add, selling, the unpaid total and settling the bill.

#include <algorithm>
#include <climits>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/Item.h"
#include "hud/HudFixture.h"
#include "hud/ItemLedger.h"
#include "inventory/shop_prices.h"
#include "inventory/slot_bonus_table.h"
#include "support/Harness.h"

namespace {

class ShopPrices : public HudFixture {
protected:
    // The base price is set by hand, so the expected sums rest on the numbers in the tests and not
    // on the catalogue's prices.
    static Item* make(int id, int basePrice) {
        Item* item = Item::createItem(id, engine::Vec2());
        item->basePrice = basePrice;
        return item;
    }
};

// What quantity means depends on the category: the number of arrows, a pot's capacity, a wand's
// charges. The herb's price ignores it. The last field is half the price, rounded down, as 345
// gives 172.
struct PriceCase {
    const char* name;
    int itemId;
    int basePrice;
    int plusValue;
    int quantity;
    int usedCount;
    int contents;
    int filledSlots;  // ability slots filled from the first
    int price;
    int sells;
};

// The steps are a twentieth of the base price: +3 on 300 adds 3 * 15, three free places in a pot
// of 1500 add 3 * 75, five charges on 400 add 5 * 20. The floor at 0 comes after the slot bonus:
// 300 - 99 * 15 + 2000 leaves 815, where flooring first would give 2000. A count times a price
// stops at INT_MAX.
const PriceCase kPrices[] = {
    {"a sword at +3", 1500, 300, 3, 1, 0, 0, 0, 345, 172},
    {"a sword at -2", 1500, 300, -2, 1, 0, 0, 0, 270, 135},
    {"a sword at -99 costs nothing", 1500, 300, -99, 1, 0, 0, 0, 0, 0},
    {"a sword at -99 with abilities keeps what is left", 1500, 300, -99, 1, 0, 0, 3, 815, 407},
    {"twelve arrows", 1800, 30, 0, 12, 0, 0, 0, 360, 180},
    {"a pot of four holding one", 2001, 1500, 0, 4, 1, 1, 0, 1725, 862},
    {"a pot whose used count lags is priced by what it holds", 2001, 1500, 0, 4, 3, 0, 0, 1800, 900},
    {"an overfull pot has no free place, never fewer", 2001, 1500, 0, 2, 0, 5, 0, 1500, 750},
    {"the storage pot by its capacity", 2000, 1500, 0, 4, 3, 3, 0, 1800, 900},
    {"a wand by its charges", 1400, 400, 0, 5, 0, 0, 0, 500, 250},
    {"a shield with three slots filled", 1600, 500, 0, 1, 0, 0, 3, 2500, 1250},
    {"a shield with all ten slots filled", 1600, 500, 0, 1, 0, 0, 10, 25500, 12750},
    {"a herb", 1200, 50, 0, 3, 0, 0, 0, 50, 25},
    {"counts that would overflow an int", 1800, INT_MAX, 0, INT_MAX, 0, 0, 0, INT_MAX, INT_MAX / 2},
};

TEST_F(ShopPrices, OwnPricesSaleAndTheUnpaidTotalByCategory) {
    Hud& hud = makeHud();
    for (const PriceCase& c : kPrices) {
        SCOPED_TRACE(c.name);
        Item* item = make(c.itemId, c.basePrice);
        item->plusValue = c.plusValue;
        item->quantity = c.quantity;
        item->usedCount = c.usedCount;
        // These contents are not marked as shop goods; they matter to the price by the places they
        // take up.
        for (int n = 0; n < c.contents; ++n) item->potContents.pushBack(make(1100, 100));
        // The bonus goes by which slots are filled, so any id other than 0 will do here.
        for (int s = 0; s < Item::kAbilitySlotCount; ++s) item->abilitySlots[s] = s < c.filledSlots ? 1700 + s : 0;
        // The second argument clears the unpaid marks of what is inside, and the third asks for
        // the item's own price without its contents.
        EXPECT_EQ(hud.shopItemPrice(item, false, true), c.price);
        EXPECT_EQ(hud.shopItemPrice(item, false, false), c.price) << "paid contents add nothing";
        EXPECT_EQ(hud.shopPriceSell(item), c.sells);
        // Marked unpaid and alone in the pouch, the item makes up the whole bill, so the total
        // must equal its own price.
        item->isShopGoods = true;
        hud.pouch.clear();
        hud.pouch.pushBack(item);
        EXPECT_EQ(hud.shopPouchRePrice(), c.price);
        // The sum is both returned and kept in the Hud.
        EXPECT_EQ(hud.unpaidTotal, c.price);
    }
}

TEST_F(ShopPrices, APouchOfDamagedStacksSumsToTheMostAnIntHolds) {
    Hud& hud = makeHud();
    for (int n = 0; n < 20; ++n) {
        Item* arrows = make(1800, INT_MAX);
        // Each stack's price already stops at INT_MAX, so the sum over the pouch has to stop there
        // too; a plain int addition would overflow at the second stack.
        arrows->quantity = INT_MAX;
        arrows->isShopGoods = true;
        hud.pouch.pushBack(arrows);
    }
    EXPECT_EQ(hud.shopPouchRePrice(), INT_MAX);
}

TEST_F(ShopPrices, SlotBonusesByTheTable) {
    const int bonus[] = {0, 1000, 1000, 2000, 2000, 3000, 3000, 4000, 4000, 5000};
    for (int s = 0; s < Item::kAbilitySlotCount; ++s) EXPECT_EQ(inventory::kSlotBonus[s], bonus[s]) << s;
    Item* shield = make(1600, 0);
    // Three equal abilities in the first three slots give 0 + 1000 + 1000: the position counts,
    // and repeats are not left out.
    shield->abilitySlots[0] = shield->abilitySlots[1] = shield->abilitySlots[2] = 1401;
    EXPECT_EQ(inventory::slotBonusOfItem(*shield), 2000) << "the first slot adds nothing";
}

TEST_F(ShopPrices, APaidPotAddsItsUnpaidContentsUnlessSelfOnlyAndClearsThemOnRequest) {
    Hud& hud = makeHud();
    Item* pot = make(2001, 1000);
    pot->quantity = 4;
    for (int n = 0; n < 2; ++n) {
        Item* wand = make(1400, 400);
        wand->quantity = 5;
        wand->isShopGoods = true;
        // Only the second slot is filled, which is worth 1000 although the first is empty.
        wand->abilitySlots[1] = 1401;
        pot->potContents.pushBack(wand);
    }
    Item* sword = make(1500, 300);
    sword->plusValue = -99;
    sword->isShopGoods = true;
    pot->potContents.pushBack(sword);
    // Three of the four places are taken, so one free place adds a twentieth of 1000.
    const int own = 1000 + 50 * 1;
    // Each wand comes to 1500, so the pot with its contents is 1050 + 3000 = 4050.
    const int wand = 400 + 20 * 5 + 1000;
    EXPECT_EQ(hud.shopItemPrice(pot, false, true), own);
    EXPECT_EQ(hud.shopItemPrice(pot, false, false), own + 2 * wand) << "the ruined sword inside adds nothing";
    // The price is still the full one, since the marks are cleared by the same call that counts
    // them; a second call would find nothing unpaid.
    EXPECT_EQ(hud.shopItemPrice(pot, true, false), own + 2 * wand);
    // The sword loses its mark as well, although its price was 0.
    for (Item* inside : pot->potContents) EXPECT_FALSE(inside->isShopGoods);
    EXPECT_EQ(hud.shopItemPrice(pot, false, false), own) << "paid now";
}

TEST_F(ShopPrices, SettlingTheBillPaysForThePouchAndOnRequestTheFloor) {
    Hud& hud = makeHud();
    // Debt and unpaid total are put in by hand and need not match the wares; settling has to leave
    // both at 0.
    hud.shopDebt = 300;
    hud.unpaidTotal = 400;
    Item* pot = make(2001, 100);
    pot->isShopGoods = true;
    Item* inside = make(1200, 50);
    inside->isShopGoods = true;
    pot->potContents.pushBack(inside);
    hud.pouch.pushBack(pot);
    Item* lying = make(1300, 80);
    lying->isShopGoods = true;
    hud.floorItems.pushBack(lying);
    itemledger::Counts noted;
    std::vector<itemledger::Reason> reasons;
    // The listener captures this test's locals by reference, so the previous one must be put back
    // before they go out of scope.
    itemledger::Listener previous = itemledger::setListener([&](const itemledger::Event& e) {
        noted += e.change;
        reasons.push_back(e.reason);
    });
    hud.shopBuy(false);
    // The pot and the herb inside it each count as one ware. The ware on the floor is not part of
    // this bill.
    EXPECT_EQ(noted, (itemledger::Counts{.unpaid = -2, .debt = -300})) << "the bill and both wares go through the ledger";
    EXPECT_EQ(hud.shopDebt, 0);
    EXPECT_EQ(hud.unpaidTotal, 0);
    EXPECT_FALSE(pot->isShopGoods);
    EXPECT_FALSE(inside->isShopGoods);
    EXPECT_TRUE(lying->isShopGoods);
    // The pouch is already paid for, so the floor's ware is all that is left to change, taking the
    // running count from -2 to -3.
    hud.shopBuy(true, itemledger::Reason::Theft);
    itemledger::setListener(previous);
    EXPECT_FALSE(lying->isShopGoods);
    EXPECT_EQ(noted.unpaid, -3);
    // Counted over both calls: the second settling adds no event under Buy.
    EXPECT_EQ(std::count(reasons.begin(), reasons.end(), itemledger::Reason::Buy), 2);
    EXPECT_EQ(reasons.back(), itemledger::Reason::Theft) << "the floor's ware taken under the reason given";
}

// On the play floor: a sword at -99 costs nothing, and stepping into a shop
// reprices what is carried to 0, never below.
TEST(ShopPriceScripts, ANegativePlusValueLeavesTheUnpaidTotalAtZeroInAShop) {
    // The script runs in the program, and its exit status decides the test; the output is printed
    // when that is not 0.
    const testing_support::ScriptRun run = testing_support::runScriptInProgram("shop_reprice.txt");
    EXPECT_EQ(run.status, 0) << run.output;
}

}  // namespace

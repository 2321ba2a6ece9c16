// Scrolls and the pots used for an effect, played in the running game on the
// play floor (the hero on (10, 8) in room 0, the shop's room at (26, 5), an
// empty pouch). Each effect is handed on as the hero's use hands it on, and
// the turn runs to its end; the items add up at every wait.

#include <gtest/gtest.h>

#include <string>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "items/ScrollPlay.h"
#include "map/Collision.h"
#include "map/Coordinates.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"
#include "support/Harness.h"

namespace {

using namespace scrollplay;
using testing_support::packText;
using testing_support::packTextf;

// ---------------------------------------------------------------- plating

struct PlatingCase {
    const char* name;
    int scroll, worn, plus, curse, stage;
    bool rare;
    int after;
    const char* text;
    int shown;  // the number the message names
};

// The number in the message has two meanings. When the stage's cap is met, text_333 names the cap,
// 10 for both +8 by 3 and +15 by 1. Otherwise text_125 names the rise, so the rare reading of +2
// by 1 shows 1 + 2 = 3 while the shield ends at 5.
TEST_F(Scrolls, PlatingRaisesTheWornPieceUpToTheStagesCapAndLiftsItsCurse) {
    const PlatingCase cases[] = {
        {"+8 weapon by 3 at stage 3", 1302, 1500, 8, 0, 3, false, 10, "text_333", 10},
        {"cursed +2 shield by 1 at stage 7", 1303, 1600, 2, 1, 7, false, 3, "text_125", 1},
        {"cursed +2 shield by 1 at stage 7, rare", 1303, 1600, 2, 2, 7, true, 5, "text_125", 3},
        {"+15 weapon by 1 at stage 3 is brought to the cap", 1301, 1500, 15, 0, 3, false, 10, "text_333", 10},
        {"cursed +9 shield by 3 at stage 5", 1304, 1600, 9, 1, 5, false, 12, "text_125", 3},
    };
    for (const PlatingCase& c : cases) {
        SCOPED_TRACE(c.name);
        run({"empty-pouch", "give " + std::to_string(c.worn) + " equip"});
        Item* piece = hud().pouch.back();
        piece->plusValue = c.plus;
        piece->curseState = c.curse;
        setStage(c.stage);
        clearMessages();
        // The message names the piece as it was before the plating, so the name has to be taken
        // before the scroll is used.
        const std::string before = hud().nameItem(piece);
        Item* scroll = give(c.scroll);
        // The bonus comes up on roll 2 of 0 to 9. The seed is set right before the use, since a
        // roll drawn in between would take the prepared value.
        testing_support::seedForNextRoll(10, [&c](int roll) { return (roll == 2) == c.rare; });
        useOnHero(scroll);
        EXPECT_EQ(piece->plusValue, c.after);
        EXPECT_EQ(piece->curseState, 0);
        EXPECT_TRUE(said(packTextf(c.text, before, c.shown)));
        EXPECT_EQ(poppedUp(packText("word_217")), c.rare);
        EXPECT_EQ(hud().pouch.getIndex(scroll), -1) << "read, the scroll is gone";
    }
}

// Two kinds of failure share one outcome. The plating scrolls 1301 and 1304 are read with no piece
// worn, and the other three are turned on a monster although they work for the reader. Either way
// text_98 appears and the scroll is spent.
TEST_F(Scrolls, PlatingWithNothingWornAndEveryReaderScrollOnAMonsterUseTheScrollUp) {
    for (int id : {1301, 1304, 1308, 1329, 1330}) {
        SCOPED_TRACE(id);
        clearMessages();
        Item* scroll = give(id);
        if (id == 1301 || id == 1304) {
            useOnHero(scroll);
        } else {
            Enemy* m = monster(TilePos(12, 8));
            scene().itemKouka2(m, scroll, false, true, true, false);
            // The effect was started directly on the scene, so the test has to run the turn to its
            // end before it looks at the messages and the pouch.
            untilIdle();
        }
        EXPECT_TRUE(said(packText("text_98")));
        EXPECT_TRUE(hud().pouch.empty());
    }
}

TEST_F(Scrolls, ProtectionStarsTheWornPiecesAndSaysWhetherACurseWent) {
    run({"give 1500 equip"});
    Item* weapon = hud().pouch.back();
    weapon->curseState = 1;
    useOnHero(give(1308));
    EXPECT_TRUE(weapon->isStarred);
    EXPECT_EQ(weapon->curseState, 0);
    EXPECT_TRUE(said(packTextf("text_127", hud().nameItem(weapon))));
    // The weapon is still worn, but its curse went with the first scroll. This second reading
    // therefore finds no curse to lift and gives text_128, while the shield still gets its star.
    run({"give 1600 equip"});
    useOnHero(give(1308));
    EXPECT_TRUE(hud().pouch.back()->isStarred);
    EXPECT_TRUE(said(packText("text_128")));
}

// ------------------------------------------------------------ the chosen item

struct PotCase {
    const char* name;
    int scroll, capacity;
    const char* text;
    int capacityAfter;
    bool starred;
};

// 1334 adds one place to the chosen pot, 4 to 5, but leaves a pot of 9 as it is and says so with a
// text of its own. 1318 sets the star and does not touch the places.
TEST_F(Scrolls, PotScrollsStarOrWidenTheChosenPotAndFailOnAnythingElse) {
    const PotCase cases[] = {
        {"room at the most", 1334, 9, "text_301", 9, false},
        {"room added", 1334, 4, "text_300", 5, false},
        {"star", 1318, 4, "text_299", 4, true},
    };
    for (const PotCase& c : cases) {
        SCOPED_TRACE(c.name);
        run({"empty-pouch"});
        Item* pot = give(2000);
        // For this pot, quantity is the number of places, not how many things lie inside.
        pot->quantity = c.capacity;
        pot->isStarred = false;
        clearMessages();
        // The scroll works on the item aimed at, so the aim has to be set before the scroll is
        // used.
        aimAt(pot);
        useOnHero(give(c.scroll));
        EXPECT_EQ(pot->quantity, c.capacityAfter);
        EXPECT_EQ(pot->isStarred, c.starred);
        EXPECT_TRUE(said(packTextf(c.text, hud().nameItem(pot))));
    }
    run({"empty-pouch"});
    Item* food = give(1100);
    aimAt(food);
    clearMessages();
    useOnHero(give(1318));
    EXPECT_FALSE(food->isStarred);
    EXPECT_TRUE(said(packText("text_98")));
}

// The message names the loss, 30 - 1 = 29. A second scroll would take nothing from a unit at 1, so
// it counts as a failure and must not bring the monster to 0.
TEST_F(Scrolls, OneHitPointLeftFailsOnAUnitThatHasOnlyOne) {
    Enemy* m = monster(TilePos(12, 8));
    m->hitPoints = 30;
    scene().itemKouka2(m, give(1321), false, true, true, false);
    untilIdle();
    EXPECT_EQ(m->hitPoints, 1);
    EXPECT_TRUE(said(packTextf("text_309", 29)));
    clearMessages();
    scene().itemKouka2(m, give(1321), false, true, true, false);
    untilIdle();
    EXPECT_EQ(m->hitPoints, 1);
    EXPECT_TRUE(said(packText("text_98")));
}

TEST_F(Scrolls, IdentificationNamesTheCurseItFoundOrOnARareRollEverything) {
    Item* herb = give(1200);
    Item* sword = give(1500);
    for (Item* item : {herb, sword}) item->identifyState = IdentifyState::Unidentified;
    sword->curseState = RevealState::Hidden;
    const std::string before = hud().nameItem(sword);
    aimAt(sword);
    // Roll 7 of 0 to 31 would identify everything, so it is kept out here; otherwise the check
    // that the herb stays unidentified would fail now and then.
    testing_support::seedForNextRoll(32, [](int roll) { return roll != 7; });
    useOnHero(give(1323));
    EXPECT_EQ(sword->identifyState, IdentifyState::Known);
    EXPECT_EQ(sword->curseState, RevealState::Shown);
    EXPECT_EQ(herb->identifyState, IdentifyState::Unidentified) << "only the chosen item";
    EXPECT_TRUE(said(packTextf("text_76", before, packText("word_211"), "", hud().nameItem(sword))));

    testing_support::seedForNextRoll(32, [](int roll) { return roll == 7; });
    useOnHero(give(1323));
    // The herb was never aimed at, so only the rare roll can have identified it.
    EXPECT_EQ(herb->identifyState, IdentifyState::Known);
    EXPECT_TRUE(said(packText("text_353")));
    EXPECT_TRUE(poppedUp(packText("word_217")));
}

TEST_F(Scrolls, CurseRemovalUncursesEveryWornPieceOrFails) {
    run({"give 1500 equip", "give 1600 equip"});
    for (Item* item : hud().pouch) item->curseState = RevealState::Shown;
    useOnHero(give(1329));
    for (Item* item : hud().pouch) EXPECT_EQ(item->curseState, 0);
    EXPECT_TRUE(said(packText("text_130")));
    clearMessages();
    // The first scroll left no curse on the worn pieces, so the same reading now has nothing to do
    // and fails.
    useOnHero(give(1329));
    EXPECT_TRUE(said(packText("text_98")));
}

TEST_F(Scrolls, TheLastingMuzzleStaysOnTheHero) {
    useOnHero(give(1331));
    EXPECT_EQ(hud().persistentStatus, 2);
    EXPECT_TRUE(said(packTextf("text_308", hero().unitName)));
}

// -------------------------------------------------------------- into food

struct FoodRefusal {
    const char* name;
    int id;
    bool starred;
    bool withContents;
};

// A refused target stays in the pouch while the scroll is still used up. Turning a filled pot into
// food would take its contents with it, which is why the pot has to be empty.
TEST_F(Scrolls, TurningIntoFoodRefusesStarredItemsTheScrollItselfAndPotsThatHoldSomething) {
    const FoodRefusal cases[] = {
        {"starred", 1500, true, false},
        {"a pot holding a herb", 2000, false, true},
    };
    for (const FoodRefusal& c : cases) {
        SCOPED_TRACE(c.name);
        run({"empty-pouch"});
        Item* target = give(c.id);
        target->isStarred = c.starred;
        // The 0 is the pouch row of the pot, which is right only because the pouch was emptied
        // just before and the pot came first.
        if (c.withContents) run({"give 1200 in 0"});
        clearMessages();
        aimAt(target);
        useOnHero(give(1330));
        ASSERT_EQ(hud().pouch.size(), 1u);
        // Comparing the pointer shows that the very same item is still there, not a new one in its
        // row.
        EXPECT_EQ(hud().pouch.at(0), target);
        if (c.withContents) {
            EXPECT_EQ(target->potContents.size(), 1u) << "the contents are kept";
        }
        EXPECT_TRUE(said(packText("text_98")));
    }
    run({"empty-pouch"});
    Item* scroll = give(1330);
    aimAt(scroll);
    clearMessages();
    useOnHero(scroll);
    EXPECT_TRUE(said(packText("text_98")));
    // An empty pouch shows both that the scroll was spent and that no food came out of it.
    EXPECT_TRUE(hud().pouch.empty());
}

TEST_F(Scrolls, TurningWornCursedArmourIntoFoodTakesItOffAndLeavesFoodInItsRow) {
    // The shield lies between two other things, so food put at the end of the pouch instead of in
    // the shield's row would be noticed.
    run({"give 1100", "give 1600 equip", "give 1200"});
    Item* shield = hud().pouch.at(1);
    shield->curseState = RevealState::Shown;
    // Taken now because the shield no longer exists once the scroll has worked, and the message
    // still names it.
    const std::string name = hud().nameItem(shield);
    aimAt(shield);
    useOnHero(give(1330));
    ASSERT_EQ(hud().pouch.size(), 3u);
    EXPECT_EQ(hud().pouch.at(1)->itemId, 1101);
    // The shield is gone, nothing is worn in its slot, and the food is not worn.
    EXPECT_EQ(hud().getEquip(1), nullptr);
    EXPECT_FALSE(hud().pouch.at(1)->isEquipped);
    EXPECT_TRUE(said(packTextf("text_298", name, nameOf(1101))));
}

TEST_F(Scrolls, TurningAnUnpaidItemIntoFoodBillsItFirst) {
    run({"shop 26 5 8 7"});
    Item* herb = give(1200);
    stage([&] { herb->isShopGoods = true; });
    // The price is asked while the herb still exists, since the debt is compared with it after the
    // herb has become food. The two asserts below keep that comparison from passing with 0 on both
    // sides or with an older debt.
    const int price = hud().shopItemPrice(herb, false, false);
    ASSERT_GT(price, 0);
    ASSERT_EQ(hud().shopDebt, 0);
    aimAt(herb);
    useOnHero(give(1330));
    EXPECT_EQ(hud().pouch.at(0)->itemId, 1101);
    EXPECT_FALSE(hud().pouch.at(0)->isShopGoods);
    EXPECT_EQ(hud().shopDebt, price);
}

TEST_F(Scrolls, TurningTheItemUnderfootIntoFoodShowsTheFoodThere) {
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "a hidden item" : "a shown item");
        // The first round leaves its food on the hero's cell, so the second moves him one cell on
        // to have a fresh cell for the hidden item.
        const TilePos cell = hero().tilePos + TilePos(hidden ? 1.0f : 0.0f, 0);
        scene().enemyRePos(&hero(), cell);
        run({cellLine("item", 1500, cell) + (hidden ? " hidden" : "")});
        // Page 3 together with the index makes the item on the floor the target, where the other
        // tests aim at a thing in the pouch.
        hud().enterPage = 3;
        hud().footItemIndex = static_cast<int>(hud().floorItems.size() - 1);
        useOnHero(give(1330));
        const Item* food = hud().floorItems.back();
        EXPECT_EQ(food->itemId, 1101);
        EXPECT_EQ(food->itemTilePos, cell);
        // The map has to show the food's own picture, even where the item before it was hidden and
        // had none on view.
        EXPECT_EQ(maprules::gidAt(map().frontLayer, cell), food->itemTileGid);
    }
}

// ------------------------------------------------------------ emptying a pot

TEST_F(Scrolls, EmptyingAPotPutsItsContentsDownAndTheScrollGoesNotThePot) {
    Item* pot = give(2000);
    pot->quantity = 5;
    run({"give 1100 in 0", "give 1200 in 0"});
    Item* scroll = give(1336);
    aimAt(pot);
    // The pouch's selection still shows the pot the scroll was read on.
    hud().itemListPage = 1;
    hud().itemListRow = 0;
    // Two things are put down, yet the turn may end only once, so the count of ends is noted
    // before the use and must be one higher after it.
    const long ends = scene().trace.ends();
    useOnHero(scroll);
    // The selection points at the pot in row 0, so removing by selection instead of by the scroll
    // itself would take the wrong thing.
    ASSERT_EQ(hud().pouch.size(), 1u);
    EXPECT_EQ(hud().pouch.at(0), pot);
    EXPECT_TRUE(pot->potContents.empty());
    EXPECT_EQ(hud().floorItems.size(), 2u);
    EXPECT_EQ(scene().trace.ends(), ends + 1);
}

// A scroll read from inside the pot does not count as contents to put down. With nothing else in
// there, that case fails just like the empty pot.
TEST_F(Scrolls, EmptyingAnEmptyPotOrOneHoldingOnlyTheScrollFails) {
    for (const bool scrollInside : {false, true}) {
        SCOPED_TRACE(scrollInside ? "only the scroll inside" : "empty");
        run({"empty-pouch"});
        Item* pot = give(2000);
        pot->quantity = 5;
        Item* scroll = nullptr;
        if (scrollInside) {
            run({"give 1336 in 0"});
            scroll = pot->potContents.at(0);
        } else {
            scroll = give(1336);
        }
        aimAt(pot);
        clearMessages();
        useOnHero(scroll);
        EXPECT_TRUE(said(packText("text_98")));
        EXPECT_TRUE(hud().floorItems.empty());
        // A failed emptying must not leave an entry behind in itemOverride.
        EXPECT_TRUE(hud().itemOverride.empty());
    }
}

// ------------------------------------------------------------- used pots

TEST_F(Scrolls, TheHealingPotMakesTheHeroWholeWhileItHasCharges) {
    Item* pot = give(2009);
    // Here quantity counts the charges left. One use takes it from 2 to 1 and fills the hit points
    // from 5 to 40.
    pot->quantity = 2;
    hero().maxHitPoints = 40;
    hero().hitPoints = 5;
    useOnHero(pot);
    EXPECT_EQ(hero().hitPoints, 40);
    EXPECT_EQ(pot->quantity, 1);
    EXPECT_TRUE(said(packText("text_97")));
    // With no charge left the use fails, and the count has to stay at 0 rather than go below it.
    pot->quantity = 0;
    hero().hitPoints = 5;
    clearMessages();
    useOnHero(pot);
    EXPECT_EQ(hero().hitPoints, 5);
    EXPECT_EQ(pot->quantity, 0);
    EXPECT_TRUE(said(packText("text_98")));
}

struct SuctionCase {
    const char* name;
    int facing;     // from the hero on (10, 8)
    int itemAt;     // cells ahead where a herb lies; 0 none
    int capacity, inside;
    bool pulled;
    int capacityAfter;
    const char* text;
};

// A pull fills a place: the capacity stays 3 while the contents and usedCount go up to 1. A pull
// that meets nothing costs a place instead, 3 to 2 or 1 to 0. A pot of 1 with 1 inside is full and
// keeps its numbers, even with a herb in line.
TEST_F(Scrolls, TheSuctionPotPullsTheFirstItemInLineAndLosesACharge) {
    const SuctionCase cases[] = {
        {"a herb three cells ahead", 4, 3, 3, 0, true, 3, "text_100"},
        {"one free place and nothing in line", 4, 0, 1, 0, false, 0, "text_101"},
        {"facing the wall next to the hero", 2, 0, 3, 0, false, 2, "text_101"},
        {"no room: nothing changes", 4, 3, 1, 1, false, 1, "text_98"},
    };
    for (const SuctionCase& c : cases) {
        SCOPED_TRACE(c.name);
        run({"empty-pouch"});
        Item* pot = give(2011);
        pot->quantity = c.capacity;
        for (int i = 0; i < c.inside; ++i) run({"give 1100 in 0"});
        // Every case is played from row 6, and the herb is laid in the same row, so three cells
        // ahead is (13, 6).
        scene().enemyRePos(&hero(), TilePos(10, 6));
        hero().facing = c.facing;
        // Counted before the herb is laid, so a successful pull brings the floor back to exactly
        // this number and the clean-up below knows where to stop.
        const size_t lying = hud().floorItems.size();
        if (c.itemAt > 0) run({cellLine("item", 1200, TilePos(10 + static_cast<float>(c.itemAt), 6))});
        clearMessages();
        useOnHero(pot);
        EXPECT_EQ(pot->quantity, c.capacityAfter);
        EXPECT_EQ(pot->potContents.size(), static_cast<size_t>(c.inside + (c.pulled ? 1 : 0)));
        EXPECT_EQ(pot->usedCount, c.inside + (c.pulled ? 1 : 0));
        if (c.pulled) {
            EXPECT_EQ(hud().floorItems.size(), lying);
            EXPECT_TRUE(said(packTextf(c.text, hud().nameItem(pot), nameOf(1200))));
        } else {
            EXPECT_TRUE(said(packText(c.text)));
        }
        // What is left lying goes before the next case.
        while (hud().floorItems.size() > lying) {
            Item* rest = hud().floorItems.back();
            // The item's picture is taken off both layers by its position, so this comes before
            // the item leaves the list.
            map().frontLayer->removeTileAt(maprules::layerCell(rest->itemTilePos));
            map().hudItemLayer->removeTileAt(maprules::layerCell(rest->itemTilePos));
            // The items are counted at every wait, so a removal by hand has to be reported to the
            // ledger, or the herb would be missed there.
            itemledger::removed(itemledger::Reason::Script, *rest);
            hud().floorItems.eraseObject(rest);
        }
    }
}

// The hero never enters the shop: the pot reaches from (24, 8) to the ware two cells away at (26,
// 8). The pull alone has to turn shopRoom from a room number into -2 and clear the ware's shop
// mark.
TEST_F(Scrolls, TheSuctionPotPullingAnUnpaidWareFromOutsideTheShopStartsTheTheft) {
    run({"shop 26 5 8 7"});
    ASSERT_GE(hud().shopRoom, 0);
    Item* pot = give(2011);
    pot->quantity = 3;
    // In the corridor west of the shop, facing a ware in its first column.
    scene().enemyRePos(&hero(), TilePos(24, 8));
    // The room is set by hand to match the corridor cell the hero was just moved to.
    hud().currentRoom = -1;
    hero().facing = 4;
    run({cellLine("item", 1200, TilePos(26, 8))});
    Item* ware = hud().floorItems.back();
    stage([&] { ware->isShopGoods = true; });
    useOnHero(pot);
    ASSERT_EQ(pot->potContents.size(), 1u);
    EXPECT_EQ(pot->potContents.at(0), ware);
    EXPECT_EQ(hud().shopRoom, -2) << "the theft began";
    EXPECT_FALSE(ware->isShopGoods);
}

}  // namespace

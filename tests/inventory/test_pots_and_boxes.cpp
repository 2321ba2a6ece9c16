// Which-item lists, putting items into pots, synthesis, the storage boxes and
// the sort button, played in the running game on the play floor (the hero on
// (10, 8), an empty pouch). Every play ends with the items adding up.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/Item.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "hud/UserFileKeys.h"
#include "inventory/window_rules.h"
#include "items/PlayFloorItems.h"
#include "items/item_command_rules.h"
#include "scene/GameScene.h"
#include "support/Harness.h"

namespace {

using namespace playfloor;
using testing_support::packText;
using testing_support::packTextf;

// Mixes two ways of playing. Scripted presses go through the real menus, while putDirect() and
// direct Hud calls set up the choice by hand to reach a single rule. The item ledger runs beside
// both: a test that changes a quantity, a debt mark or the storage box by hand has to note it
// there, or the check made by settle() finds that the items do not add up.
class PotsAndBoxes : public PlayFloorItems {
protected:
    // The marks of the rows shown, top to bottom.
    static std::vector<std::string> marks() {
        // Rows and marks are children of the same window. A mark is told apart by being a label
        // with the mark's tag, and the result keeps the order of the children.
        std::vector<std::string> out;
        for (const engine::Node* child : hud().itemListWindow->getChildren()) {
            const auto* label = dynamic_cast<const engine::Label*>(child);
            if (label && label->getTag() == inventory::kSelectionMarkTag) out.push_back(label->getString());
        }
        return out;
    }
    static bool pickButtonShown() { return hud().padPanel->getChildByTag(15)->isVisible(); }
    // The sub-menu of the pouch item at `index`, then its row of `key`.
    void itemMenu(int index, const std::string& key) {
        // Button 12 opens the pouch, so it must be closed when this is called; tests that come
        // from an open list leave it first. One press of 6 moves down one row from the top.
        run({"press 12"});
        for (int n = 0; n < index; ++n) run({"press 6"});
        run({"press 10"});
        choose(key);
    }
    Item* potOf(int id, int capacity) {
        Item* pot = give(id);
        // For a pot quantity is the number of places and usedCount how many are taken. The pot is
        // made known because some refusals and the menus depend on its kind being known.
        pot->quantity = capacity;
        pot->identifyState = IdentifyState::Known;
        return pot;
    }
    // The put of the pouch item at `item` into the pouch pot at `pot`, as the
    // which-item list hands it over.
    static int putDirect(int pot, int item) {
        // The pot is named by dorePage and doreRow, the item by itemListPage and itemListRow, and
        // action 16 is the put. The result is 0 for a refusal and 1 for an item taken in, while
        // the drop pot gives 4 and the cannon pot 5. Rows count from 0 as the pouch stands before
        // the put.
        hud().itemAction = 16;
        hud().dorePage = 1;
        hud().doreRow = pot;
        hud().itemListPage = 1;
        hud().itemListRow = item;
        return hud().enterDore();
    }
    // The frame ends, letting go of what was used up, and the items add up.
    void settle() {
        // The step has to come before the check, because used-up items are let go at the end of
        // the frame and would otherwise still be counted.
        h_->step(1);
        run({"check"});
    }
    // A stack of `quantity` arrows given to the pouch.
    Item* arrows(int id, int quantity) {
        Item* stack = give(id);
        // The difference must be worked out before the quantity is overwritten; afterwards it
        // would be 0 and the ledger would miss the change.
        itemledger::note(itemledger::Reason::Script, id, {.arrows = quantity - stack->quantity});
        stack->quantity = quantity;
        return stack;
    }
    // Stores the step as decimal text passed through angou, the form the tests use for this key.
    // The cap on plus values in a synthesis depends on it.
    static void storyStep(int step) { hud().userSave(userkeys::kScenarioStep, Hud::angou(std::to_string(step))); }
};

// ------------------------------------------------------------ which-item lists

TEST_F(PotsAndBoxes, ThreeItemsPickedForTheStoragePotGoInAStepApartInOneTurn) {
    Item* pot = potOf(2000, 4);
    for (int id : {1100, 1101, 1102}) give(id);
    itemMenu(0, "word_27");
    ASSERT_EQ(hud().menuState, MenuState::WhichItem);
    EXPECT_TRUE(pickButtonShown());
    EXPECT_EQ(hud().padCaption15->getString(), packText("word_33"));
    ASSERT_NE(hud().whichItemWindow->getChildByTag(inventory::kPromptTag), nullptr);
    // The cursor starts on the pot's row, so each round moves down one row and picks it. The pot
    // carries ※ and the picks are numbered from 1.
    for (int n = 0; n < 3; ++n) run({"press 6", "press 15"});
    EXPECT_EQ(marks(), (std::vector<std::string>{"※", "1", "2", "3"}));
    // Read before the confirming press, so that the last check can show three puts costing one
    // turn together.
    const int turn = hud().turnCounter;
    run({"press 10"});
    // The first item goes in with the press itself. Only the second and third wait a step each.
    EXPECT_EQ(pot->usedCount, 1);
    const int step = static_cast<int>(std::lround(itemcmd::stepSeconds(hud().baseWaitSeconds) * 60));
    EXPECT_EQ(step, 18) << "at speed 1";
    for (int count = 2; count <= 3; ++count) {
        int frames = 0;
        // The condition is asked again and again while the game steps, and the comma expression
        // counts those calls as frames. Two frames of tolerance cover where the count starts and
        // stops.
        ASSERT_TRUE(stepUntil([&] { return ++frames, pot->usedCount == count; }));
        EXPECT_NEAR(frames, step, 2) << "put " << count;
    }
    untilIdle();
    EXPECT_EQ(pot->usedCount, 3);
    EXPECT_EQ(pot->potContents.size(), 3u);
    EXPECT_EQ(hud().pouch.size(), 1u);
    EXPECT_EQ(hud().turnCounter, turn + 1);
}

TEST_F(PotsAndBoxes, PickingMarksInOrderAndUnpickingTheLastLeavesNoChoice) {
    potOf(2000, 4);
    give(1100);
    give(1101);
    itemMenu(0, "word_27");
    run({"press 15"});  // the pot itself
    EXPECT_TRUE(hud().itemOverride.empty()) << "the first item is no pick";
    run({"press 6", "press 15"});
    EXPECT_EQ(marks(), (std::vector<std::string>{"※", "1"}));
    // Entry 0 of the choice is the pot and is put there with the first pick. Taking back the last
    // pick has to remove the pot as well, or the choice would count as not empty.
    run({"press 15"});
    EXPECT_TRUE(hud().itemOverride.empty()) << "not the pot alone";
    EXPECT_TRUE(marks().empty());
    // From row 1 this goes down and picks 1101, goes up and picks 1100 as number 2, then goes back
    // and unpicks 1101. 1100 moves up to number 1, at index 1 behind the pot.
    run({"press 6", "press 15", "press 2", "press 15", "press 6", "press 15"});
    EXPECT_EQ(marks(), (std::vector<std::string>{"※", "1"})) << "unpicked, the later pick moves up";
    EXPECT_EQ(hud().itemOverride.at(1)->itemId, 1100);
    run({"press 11"});
    EXPECT_TRUE(hud().itemOverride.empty());
    EXPECT_EQ(hud().menuState, MenuState::ItemList);
    EXPECT_TRUE(pickButtonShown());
}

TEST_F(PotsAndBoxes, AScrollsTargetIsPickedAloneAndTheSwapListHidesPickingToo) {
    give(1318);
    give(1100);
    itemMenu(0, "word_17");
    ASSERT_EQ(hud().menuState, MenuState::WhichItem);
    EXPECT_FALSE(pickButtonShown());
    // Called directly because the button is hidden here. The function has to refuse by itself, and
    // the scroll's own place in dorePage and doreRow must stay untouched.
    hud().itemSelect();
    EXPECT_TRUE(hud().itemOverride.empty());
    EXPECT_EQ(hud().dorePage, 1);
    EXPECT_EQ(hud().doreRow, 0);
}

TEST_F(PotsAndBoxes, LookingIntoAPotPicksOnlyFromTheStoragePotAndLeavesAtThePot) {
    give(1100);
    Item* storage = potOf(2000, 4);
    putIn(storage, 1200);
    putIn(storage, 1201);
    Item* other = potOf(2001, 4);
    putIn(other, 1202);
    itemMenu(1, "word_26");
    EXPECT_EQ(hud().uiMode, UiMode::PotView);
    EXPECT_EQ(hud().subMenuWindow, nullptr);
    EXPECT_EQ(hud().subCursorSprite, nullptr) << "the sub-menu's cursor went with its window";
    EXPECT_EQ(hud().itemPageLabel->getString(), packText("word_35"));
    run({"press 6", "press 15"});
    // The choice holds the pot and the one content picked. Just one mark shows, since the pot has
    // no row in the list of its own contents.
    ASSERT_EQ(hud().itemOverride.size(), 2u);
    EXPECT_EQ(hud().itemOverride.at(0), storage) << "the pot comes first";
    EXPECT_EQ(marks(), (std::vector<std::string>{"1"}));
    run({"press 11"});
    EXPECT_EQ(hud().uiMode, UiMode::ItemList);
    EXPECT_TRUE(hud().itemOverride.empty());
    EXPECT_EQ(hud().itemListPage, 1);
    EXPECT_EQ(hud().itemListRow, 1) << "back on the pot's row";
    // Leaves the item list as well, because itemMenu() begins by opening a closed pouch.
    run({"press 11"});
    itemMenu(2, "word_26");
    EXPECT_FALSE(pickButtonShown()) << "other pots are only looked into";
    hud().itemSelect();
    EXPECT_TRUE(hud().itemOverride.empty());
    run({"press 11"});
    EXPECT_TRUE(pickButtonShown());
}

TEST_F(PotsAndBoxes, TheSellListMarksEveryPickAndNeverTheItemUnderfoot) {
    run({"item 1100 10 8"});
    give(1200);
    Item* starred = give(1201);
    starred->isStarred = true;
    hud().setMekkiHogo = 1;
    scene().pouchOpen();
    // The shop's state is set by hand on an open pouch, and the page is then built again so that
    // the list is the selling one.
    hud().menuState = MenuState::ShopItemList;
    hud().pouchPage(false);
    hud().itemSellSelect();
    hud().itemListRow = 1;
    hud().itemSellSelect();
    // The first call picked the herb in row 0. The second, on the starred item in row 1, adds
    // nothing because setMekkiHogo is on.
    EXPECT_EQ(hud().itemOverride.size(), 1u) << "a starred item stays while it is protected";
    EXPECT_EQ(marks(), (std::vector<std::string>{"◆"}));
    // The foot page shows what lies under the hero. Picking there must leave the choice as it was,
    // though an item does lie there.
    hud().itemListPage = inventory::kFootPage;
    hud().footItemIndex = 0;
    hud().itemSellSelect();
    EXPECT_EQ(hud().itemOverride.size(), 1u);
    hud().pouchClose();
}

// ------------------------------------------------------------------ into pots

TEST_F(PotsAndBoxes, ArrowsIntoTheTransformPotBecomeAsManyItemsAsItHasRoomFor) {
    hud().setPotOpen = 0;  // the pouch does not open again after the put
    for (const bool onlyTraps : {false, true}) {
        SCOPED_TRACE(onlyTraps ? "the floor gives only traps" : "a plain floor");
        run({"empty-pouch"});
        // With nothing but traps to draw from, the pot gives up and falls back to 1100 for each
        // place. This case comes second because the changed list is not put back afterwards.
        if (onlyTraps) hud().floorItemKinds = {1905, 1910};
        Item* pot = potOf(2002, 3);
        // Twelve arrows for three places: the pot fills up with three new items, the other arrows
        // give nothing, and the whole stack is gone.
        arrows(1800, 12);
        itemMenu(0, "word_27");
        run({"press 6", "press 10"});
        untilIdle();
        ASSERT_EQ(pot->potContents.size(), 3u);
        EXPECT_EQ(pot->usedCount, 3);
        for (const Item* made : pot->potContents) {
            EXPECT_LE(made->itemId, 1899);
            if (onlyTraps) {
                EXPECT_EQ(made->itemId, 1100);
            }
        }
        EXPECT_EQ(hud().pouch.size(), 1u) << "the arrows are gone";
    }
}

TEST_F(PotsAndBoxes, AnUnpaidItemTransformedOrMergedIsBilledAtItsOwnPrice) {
    for (const int potKind : {2002, 2010}) {
        SCOPED_TRACE(potKind);
        run({"empty-pouch"});
        Item* pot = potOf(potKind, 2);
        // The synthesis pot needs a sword inside for the new one to merge into. The transform pot
        // changes the item without any content.
        if (potKind == 2010) putIn(pot, 1500);
        Item* sword = give(1501);
        sword->isShopGoods = true;
        itemledger::note(itemledger::Reason::Script, 1501, {.unpaid = 1});
        // Asked before the put, since the sword no longer exists as an item of its own afterwards.
        // Using it up counts as buying it, so the debt must grow by this amount.
        const int price = hud().shopItemPrice(sword, false, true);
        ASSERT_GT(price, 0);
        const int debt = hud().shopDebt;
        scene().pouchOpen();
        EXPECT_EQ(putDirect(0, 1), 1);
        EXPECT_EQ(hud().shopDebt, debt + price);
        EXPECT_EQ(hud().pouch.size(), 1u);
        hud().pouchClose();
        settle();
    }
}

TEST_F(PotsAndBoxes, RefusalsNameTheItemAndChangeNothing) {
    struct Case {
        const char* what;
        int pot;
        int item;
        const char* key;
    };
    const Case cases[] = {
        {"a pot into a pot", 2000, 2001, "text_21"},
        {"a herb into the gold pot", 2012, 1200, "text_224"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run({"empty-pouch"});
        Item* pot = potOf(c.pot, 4);
        Item* item = give(c.item);
        scene().pouchOpen();
        EXPECT_EQ(putDirect(0, 1), 0);
        EXPECT_TRUE(said(packTextf(c.key, hud().nameItem(item))));
        // A refused put must take no place in the pot and leave both things in the pouch.
        EXPECT_EQ(pot->usedCount, 0);
        EXPECT_EQ(hud().pouch.size(), 2u);
        hud().pouchClose();
    }
    // A full pot names nothing and ends the choice.
    run({"empty-pouch"});
    Item* pot = potOf(2000, 1);
    putIn(pot, 1100);
    give(1200);
    scene().pouchOpen();
    // The pot is put into the choice by hand, so that the check below can see the full pot clear
    // it.
    hud().itemOverride.pushBack(pot);
    EXPECT_EQ(putDirect(0, 1), 0);
    EXPECT_TRUE(said(packText("text_20")));
    EXPECT_TRUE(hud().itemOverride.empty());
    hud().pouchClose();
    settle();
}

TEST_F(PotsAndBoxes, AWornCurseStaysInHandAndTheListStaysOpen) {
    potOf(2000, 4);
    Item* sword = give(1500);
    run({"give 1500 equip"});
    // Two swords of the same kind are in the pouch: row 1 holds the loose one and row 2 the worn
    // one. The pointer has to move on to the worn one before the curse is set.
    sword = hud().pouch.back();
    sword->curseState = RevealState::Shown;
    scene().pouchOpen();
    // Opens the which-item list for real, so the menu state checked after the refusal is one that
    // a put could have changed.
    hud().itemDorewo(true);
    EXPECT_EQ(putDirect(0, 2), 0);
    EXPECT_TRUE(said(packTextf("text_16", hud().nameItem(sword))));
    EXPECT_TRUE(sword->isEquipped);
    EXPECT_EQ(hud().menuState, MenuState::WhichItem);
    EXPECT_EQ(hero().hurtTimer, -11);
    hud().pouchClose();
}

TEST_F(PotsAndBoxes, AWornWandStaysWornInTheStoragePotInThePouchOnly) {
    Item* pot = potOf(2000, 4);
    run({"give 1401 equip"});
    Item* wand = hud().pouch.back();
    scene().pouchOpen();
    EXPECT_EQ(putDirect(0, 1), 1);
    EXPECT_TRUE(wand->isEquipped);
    // Slot 3 is the shot slot. The wand is found there although it now lies in the pot, so it is
    // the same item in both places and not a copy.
    EXPECT_EQ(hud().getEquip(3), wand);
    EXPECT_EQ(pot->potContents.at(0), wand);
    hud().pouchClose();
    // The same pot lying at the feet takes it off.
    run({"empty-pouch", "item 2000 10 8", "give 1401 equip"});
    Item* lying = hud().floorItems.back();
    lying->quantity = 4;
    wand = hud().pouch.back();
    scene().pouchOpen();
    hud().itemAction = 16;
    // A pot underfoot is named by the foot page and footItemIndex, and doreRow is not used. The
    // wand is in row 0 because the pouch holds nothing else.
    hud().dorePage = inventory::kFootPage;
    hud().footItemIndex = static_cast<int>(hud().floorItems.size()) - 1;
    hud().itemListPage = 1;
    hud().itemListRow = 0;
    EXPECT_EQ(hud().enterDore(), 1);
    EXPECT_FALSE(wand->isEquipped);
    EXPECT_EQ(hud().getEquip(3), nullptr);
    hud().pouchClose();
    settle();
}

TEST_F(PotsAndBoxes, EveryItemIntoAnUnpaidPotCostsATwentiethOfItsPrice) {
    Item* pot = potOf(2001, 4);
    pot->isShopGoods = true;
    pot->basePrice = 1500;
    give(1100);
    give(1101);
    scene().pouchOpen();
    const int debt = hud().shopDebt;
    putDirect(0, 1);
    // The first put has taken 1100 out of the pouch, so 1101 has moved up to row 1 and the same
    // call now puts that one in.
    scene().pouchOpen();
    putDirect(0, 1);
    // A twentieth of 1500 is 75, charged for each of the two puts. Both items are paid for, so the
    // 150 come from using the pot alone.
    EXPECT_EQ(hud().shopDebt, debt + 2 * 75);
    EXPECT_EQ(pot->usedCount, 2);
    hud().pouchClose();
    settle();
}

TEST_F(PotsAndBoxes, TheDropAndCannonPotsHandTheItemBack) {
    Item* drop = potOf(2013, 4);
    give(1100);
    scene().pouchOpen();
    // The pot does not keep the item. The result 4 tells the caller so, and no place is counted as
    // used.
    EXPECT_EQ(putDirect(0, 1), 4);
    EXPECT_EQ(drop->usedCount, 0);
    run({"empty-pouch"});
    Item* cannon = potOf(2016, 4);
    cannon->isShopGoods = true;
    cannon->basePrice = 1000;
    give(1100);
    const int debt = hud().shopDebt;
    EXPECT_EQ(putDirect(0, 1), 5);
    // The cannon pot pays with capacity: quantity falls from 4 to 3 while usedCount stays 0. Being
    // unpaid it also charges a twentieth of its price, 50 of 1000.
    EXPECT_EQ(cannon->quantity, 3) << "a place less";
    EXPECT_EQ(cannon->usedCount, 0);
    EXPECT_EQ(hud().shopDebt, debt + 50);
    hud().pouchClose();
}

// ------------------------------------------------------------------ synthesis

TEST_F(PotsAndBoxes, SynthesisAddsChargesAndPlusValuesWithinTheirCaps) {
    struct Case {
        const char* what;
        int id;
        int baseValue;
        int addedValue;
        int step;
        int expected;
    };
    // One table serves for charges, plus values and gold. A wand's value is its quantity, the
    // others use plusValue, which is also where gold keeps its amount. The step matters to the +8
    // and +5 rows: 13 is cut to 10 at step 3 and kept at step 7.
    const Case cases[] = {
        {"wand charges 4 and 3", 1401, 4, 3, 3, 8},   {"wand charges 6 and 6", 1401, 6, 6, 3, 10},
        {"+8 and +5 at step 3", 1500, 8, 5, 3, 10},   {"+8 and +5 at step 7", 1500, 8, 5, 7, 13},
        {"-60 and -60", 1500, -60, -60, 3, -99},      {"+15 and +0 at step 3", 1500, 15, 0, 3, 10},
        {"gold past its cap", 2300, 9'999'000, 5'000, 3, 9'999'999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run({"empty-pouch"});
        storyStep(c.step);
        const bool gold = c.id == 2300;
        Item* pot = potOf(gold ? 2012 : 2010, 3);
        Item* base = putIn(pot, c.id);
        Item* added = give(c.id);
        const bool wand = c.id == 1401;
        (wand ? base->quantity : base->plusValue) = c.baseValue;
        (wand ? added->quantity : added->plusValue) = c.addedValue;
        // Counted after the amounts are set by hand, so the difference measured below comes from
        // the merge alone.
        const long goldBefore = itemledger::countPlaces(hud()).gold;
        scene().pouchOpen();
        EXPECT_EQ(putDirect(0, 1), 1);
        EXPECT_EQ(wand ? base->quantity : base->plusValue, c.expected);
        ASSERT_EQ(pot->potContents.size(), 1u);
        // The added item is absorbed by the first, so no further place is taken. The synthesis pot
        // pays with one place of its capacity instead, going from 3 to 2.
        EXPECT_EQ(pot->usedCount, 1) << "unchanged";
        EXPECT_EQ(pot->quantity, gold ? 1 : 2) << "a place less";
        EXPECT_EQ(hud().pouch.size(), 1u);
        if (gold) {
            // 9,999,000 and 5,000 make 10,004,000. With the cap at 9,999,999 the total over all
            // places has to fall by 4,001.
            EXPECT_EQ(itemledger::countPlaces(hud()).gold, goldBefore - 4'001) << "the gold past the cap";
        }
        hud().pouchClose();
        settle();
    }
}

TEST_F(PotsAndBoxes, GoldJoinsTheGoldInAFullGoldPot) {
    // One place, and it is taken. A merge needs no free place, so the put must not be refused as
    // it is for a full storage pot, and the pot's numbers stay as they are.
    Item* pot = potOf(2012, 1);
    putIn(pot, 2300)->plusValue = 100;
    give(2300)->plusValue = 250;
    scene().pouchOpen();
    EXPECT_EQ(putDirect(0, 1), 1);
    ASSERT_EQ(pot->potContents.size(), 1u);
    EXPECT_EQ(pot->potContents.at(0)->plusValue, 350);
    EXPECT_EQ(pot->quantity, 1);
    EXPECT_EQ(pot->usedCount, 1);
    hud().pouchClose();
    settle();
}

TEST_F(PotsAndBoxes, AbilitiesFillTheFreeUsableSlotsAndTheSlotScrollAddsOne) {
    Item* pot = potOf(2010, 3);
    Item* sword = putIn(pot, 1500);
    sword->abilitySlotCount = 3;
    for (int& slot : sword->abilitySlots) slot = 0;
    sword->abilitySlots[0] = 1510;
    Item* other = give(1501);
    for (int& slot : other->abilitySlots) slot = 0;
    // The other sword has abilities in its first, third and fourth slots. The base has two free
    // slots, the second and third, and they take 1511 and 1512 in that order. The gap in between
    // is skipped and not copied.
    other->abilitySlots[0] = 1511;
    other->abilitySlots[2] = 1512;
    other->abilitySlots[3] = 1513;  // past the sword's three: not read
    scene().pouchOpen();
    putDirect(0, 1);
    EXPECT_EQ(sword->abilitySlots[0], 1510);
    EXPECT_EQ(sword->abilitySlots[1], 1511);
    EXPECT_EQ(sword->abilitySlots[2], 1512);
    // 0 means that no usable slot is empty, so a further ability would find no room.
    EXPECT_EQ(hud().gouseiCheckAbilityNum(sword), 0);
    give(1399);
    const int rank = sword->itemRank;
    scene().pouchOpen();
    putDirect(0, 1);
    EXPECT_EQ(sword->abilitySlotCount, 4);
    EXPECT_EQ(sword->itemRank, std::min(rank + 1, 9));
    // The scroll has made a fourth slot usable, and it is empty, so the number of the first empty
    // slot is now 4. The rank rises with it but stops at 9.
    EXPECT_EQ(hud().gouseiCheckAbilityNum(sword), 4);
    hud().pouchClose();
    settle();
}

// ------------------------------------------------------------------ sorting

TEST_F(PotsAndBoxes, TheSortKeepsWhatNoOrderNamesAndMergesPaidArrowsWithTheWornMark) {
    for (int id : {1100, 1200, 2201, 1201, 1500}) give(id);
    run({"press 12", "press 15"});
    std::vector<int> order;
    for (const Item* item : hud().pouch) order.push_back(item->itemId);
    // 2201 belongs to no category of the sort orders. It goes to the end and must not drop out of
    // the pouch.
    EXPECT_EQ(order, (std::vector<int>{1500, 1100, 1200, 1201, 2201}));
    run({"press 12", "empty-pouch"});
    arrows(1800, 60);
    run({"give 1800 equip"});
    Item* worn = hud().pouch.back();
    // Noted before the quantity is set, for the same reason as in arrows(). That helper cannot be
    // used here because the stack has to be given as worn.
    itemledger::note(itemledger::Reason::Script, 1800, {.arrows = 50 - worn->quantity});
    worn->quantity = 50;
    Item* unpaid = give(1800);
    unpaid->isShopGoods = true;
    itemledger::note(itemledger::Reason::Script, 1800, {.unpaid = 1});
    run({"press 12", "press 15"});
    ASSERT_EQ(hud().pouch.size(), 2u);
    Item* merged = hud().pouch.at(0);
    // 60 and 50 come to 110, so 99 stay and 11 are lost. The sort must report that loss to the
    // ledger itself, or settle() fails at the end.
    EXPECT_EQ(merged->quantity, 99);
    EXPECT_TRUE(merged->isEquipped) << "the worn stack's mark goes to the stack it joined";
    // The worn stack is gone, so the slot has to lead to the stack that took it in, and the number
    // on the shot button has to follow.
    EXPECT_EQ(hud().getEquip(3), merged);
    EXPECT_EQ(hud().shotCountLabel->getString(), "[99]");
    EXPECT_EQ(hud().pouch.at(1), unpaid);
    run({"press 12"});
    settle();
}

// ------------------------------------------------------------------ boxes

TEST_F(PotsAndBoxes, ABoxCountsWhatItsPotsHoldTowardItsHundredPlaces) {
    // A pot with three things in it takes four places. On top of 97 that is 101 and is refused; on
    // top of 96 it is exactly 100 and fits.
    for (const int held : {97, 96}) {
        SCOPED_TRACE(held);
        run({"empty-pouch"});
        // The ledger reads the contents of the box, so they must be reported as removed before the
        // box is cleared and as added after it has been filled again.
        itemledger::removed(itemledger::Reason::Script, hud().storageBox);
        hud().storageBox.clear();
        for (int n = 0; n < held; ++n) hud().storageBox.pushBack(Item::createItem(1100, engine::Vec2()));
        itemledger::added(itemledger::Reason::Script, hud().storageBox);
        Item* pot = potOf(2000, 4);
        for (int id : {1200, 1201}) putIn(pot, id);
        // Puts the wand into the pot at pouch index 0 while it is still worn, so that the move
        // into the box has a worn mark to take off.
        run({"give 1401 equip in 0"});
        Item* wand = pot->potContents.back();
        hud().boxNumber = 2;
        hud().boxPutMode = true;
        scene().pouchOpen();
        hud().pouchtoBoxDore();
        hud().pouchtoBox();
        const bool fits = held == 96;
        // The box itself gains one entry, the pot. The caption counts places, so it shows 100 with
        // 97 things lying in the box.
        EXPECT_EQ(hud().storageBox.size(), static_cast<size_t>(held + (fits ? 1 : 0)));
        if (!fits) {
            EXPECT_TRUE(said(packText("text_143")));
        }
        const auto* caption = hud().itemListWindow->getChildByTag<engine::Label>(30);
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->getString(), packText("word_134") + "2" + (fits ? " [100/100]" : " [97/100]"));
        if (fits) {
            EXPECT_FALSE(wand->isEquipped) << "nothing in the box stays worn";
            EXPECT_EQ(hud().getEquip(3), nullptr);
        }
        hud().pouchClose();
        hud().boxPutMode = false;
        settle();
    }
}

TEST_F(PotsAndBoxes, TakingOutNeedsRoomInThePouchAndSellingDoesNot) {
    hud().boxNumber = 8;
    hud().boxMode = true;
    for (int id : {1100, 1200}) hud().storageBox.pushBack(Item::createItem(id, engine::Vec2()));
    itemledger::added(itemledger::Reason::Script, hud().storageBox);
    // Twenty items fill the pouch, so taking one out of the box must be refused and leave the box
    // as it was.
    for (int n = 0; n < 20; ++n) give(1101);
    scene().pouchOpen();
    const auto* caption = hud().itemListWindow->getChildByTag<engine::Label>(30);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getString(), packText("word_243") + " [2/100]");
    hud().boxtoPouch(false);
    EXPECT_TRUE(said(packText("text_11")));
    EXPECT_EQ(hud().storageBox.size(), 2u);
    hud().saleAmount = 30;
    const int gold = hud().townGold;
    // With true the item is sold and does not pass through the pouch, so the full pouch is no
    // hindrance. The amount comes from saleAmount, which is reset so that it cannot be paid twice.
    hud().boxtoPouch(true);
    EXPECT_EQ(hud().townGold, gold + 30);
    EXPECT_EQ(hud().saleAmount, 0);
    ASSERT_EQ(hud().storageBox.size(), 1u);
    run({"empty-pouch"});
    // The page is built again after the pouch was emptied by script, before the list is used for
    // the next take.
    hud().pouchPage(false);
    hud().boxtoPouch(false);
    EXPECT_TRUE(hud().storageBox.empty());
    ASSERT_EQ(hud().pouch.size(), 1u);
    // 1100 was the item sold, so the one left to take out is 1200.
    EXPECT_EQ(hud().pouch.at(0)->itemId, 1200);
    EXPECT_TRUE(said(packTextf("text_142", hud().nameItem(hud().pouch.at(0)))));
    hud().pouchClose();
    hud().boxMode = false;
    settle();
}

}  // namespace

namespace {

using namespace playfloor;

class PotSold : public PlayFloorItems {};

// Whatever way a pot leaves the pouch, nothing it holds stays in the hand.
TEST_F(PotSold, ASoldPotTakesOffTheWandItHolds) {
    Item* pot = give(2000);
    pot->quantity = 4;
    run({"give 1401 equip in 0"});
    {
        // The sale lets go of the pot and its contents, and this reference keeps the wand alive
        // long enough to look at. The inner block ends before the step and the check, so the test
        // no longer holds the wand when the items are counted.
        const engine::RefPtr<Item> wand(pot->potContents.back());  // looked at once sold
        ASSERT_EQ(hud().getEquip(3), wand.get());
        scene().pouchOpen();
        hud().menuState = MenuState::ShopItemList;
        hud().saleAmount = 0;
        hud().pouchPage(false);
        // The first press asks for the sale and brings up the dialog; the second one confirms it.
        run({"press 10"});
        ASSERT_EQ(hud().uiMode, UiMode::Dialog90);
        run({"press 10"});
        EXPECT_TRUE(hud().pouch.empty());
        // The wand leaves along with its pot and is never sold by itself. Its worn mark and the
        // shot slot must be cleared all the same, or the slot would go on pointing at an item the
        // player no longer has.
        EXPECT_FALSE(wand->isEquipped);
        EXPECT_EQ(hud().shotCountLabel->getString(), "[ ]") << "the shot button shows an empty slot";
    }
    h_->step(1);
    run({"check"});
}

}  // namespace

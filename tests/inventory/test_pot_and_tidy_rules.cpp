// The rules of putting into pots and of the sort button, as plain functions:
// the refusals in their order, what a synthesis merges into and the caps it
// keeps, the transform pot's bounded draw, the sort's gathering and the merge
// walk of arrow stacks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/Item.h"
#include "engine/Ref.h"
#include "inventory/pot_rules.h"
#include "inventory/tidy_rules.h"

namespace {

using namespace inventory;

// Items made for one case live as long as the case.
class Made {
public:
    // The caller gets a borrowed pointer: the list holds the reference, so nothing has to be
    // released and the item is good until this object goes. That is also what lets a test pass
    // *made(id) straight into a rule.
    Item* operator()(int id) {
        Item* item = Item::createItem(id, engine::Vec2());
        held_.pushBack(item);
        return item;
    }

private:
    // Holds a reference to each item made. Items that a rule drops from a test's own list
    // therefore stay valid to the end of the case.
    engine::RefVector<Item> held_;
};

TEST(PotRules, RefusalsComeInThePotsOrder) {
    struct Case {
        const char* what;
        int pot;
        int item;
        bool worn;
        bool starred;
        // False leaves the pot unidentified. Together with protect below it decides whether a star
        // counts for the transform pot.
        bool knownPot;
        bool protect;
        PutRefusal expected;
    };
    // A starred item is refused by the transform pot while the pot's kind is known and the
    // protection is on. The two rows after that one switch off one condition each, and the item
    // goes in. The gold pot shows the order of the checks: a pot offered to it gets CannotGoIn and
    // not OnlyGold, because the general bar is tested first.
    const Case cases[] = {
        {"a worn charm into the cannon", kCannonPot, 1700, true, false, true, false, PutRefusal::CannotGoIn},
        {"a charm off into the cannon", kCannonPot, 1700, false, false, true, false, PutRefusal::None},
        {"a starred item into a known transform pot", kTransformPot, 1500, false, true, true, true,
         PutRefusal::CannotGoIn},
        {"starred, the protection off", kTransformPot, 1500, false, true, true, false, PutRefusal::None},
        {"starred, into a pot of unknown kind", kTransformPot, 1500, false, true, false, true, PutRefusal::None},
        {"a pot into a pot", 2000, 2001, false, false, true, false, PutRefusal::CannotGoIn},
        {"a trap", 2000, 1900, false, false, true, false, PutRefusal::CannotGoIn},
        {"a jewel", 2000, 2301, false, false, true, false, PutRefusal::CannotGoIn},
        {"gold into a storage pot", 2000, 2300, false, false, true, false, PutRefusal::None},
        {"a herb into the gold pot", kGoldPot, 1200, false, false, true, false, PutRefusal::OnlyGold},
        {"a pot into the gold pot: barred first", kGoldPot, 2000, false, false, true, false, PutRefusal::CannotGoIn},
        {"gold into the gold pot", kGoldPot, 2300, false, false, true, false, PutRefusal::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // New items for each case, so that a mark set for one row cannot reach the next.
        Made made;
        Item* pot = made(c.pot);
        pot->identifyState = c.knownPot ? IdentifyState::Known : IdentifyState::Unidentified;
        Item* item = made(c.item);
        item->isEquipped = c.worn;
        item->isStarred = c.starred;
        EXPECT_EQ(putRefusal(*pot, *item, c.protect), c.expected);
    }
}

TEST(PotRules, ASwapIsRefusedForFixedThingsJewelsCursesAndTheFloorItemItself) {
    struct Case {
        int item;
        // Sets two things at once, worn and with a shown curse, since CurseHolds is about a cursed
        // item that is being worn.
        bool wornCursed;
        bool underfoot;
        SwapRefusal expected;
    };
    // The first and last rows use the same item. It can be swapped as such and is refused only
    // when it is itself the thing underfoot.
    const Case cases[] = {
        {1100, false, false, SwapRefusal::None},     {2000, false, false, SwapRefusal::None},
        {2300, false, false, SwapRefusal::None},     {1900, false, false, SwapRefusal::CannotSwap},
        {2100, false, false, SwapRefusal::CannotSwap}, {2201, false, false, SwapRefusal::CannotSwap},
        {2301, false, false, SwapRefusal::CannotSwap}, {1500, true, false, SwapRefusal::CurseHolds},
        {1100, false, true, SwapRefusal::CannotSwap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        Made made;
        Item* item = made(c.item);
        item->isEquipped = c.wornCursed;
        item->curseState = c.wornCursed ? RevealState::Shown : RevealState::None;
        EXPECT_EQ(swapRefusal(*item, c.underfoot), c.expected);
    }
}

TEST(PotRules, OnlyAShotItemKeptInTheStoragePotInThePouchStaysWorn) {
    Made made;
    // Three conditions have to hold together: the storage pot, a shot item such as 1401 or 1800,
    // and the pot being in the pouch, which is the last argument. Each false case below changes
    // just one of them.
    EXPECT_TRUE(staysWornInside(*made(2000), *made(1401), true));
    EXPECT_TRUE(staysWornInside(*made(2000), *made(1800), true));
    EXPECT_FALSE(staysWornInside(*made(2000), *made(1401), false)) << "the pot lies at the feet";
    EXPECT_FALSE(staysWornInside(*made(2001), *made(1401), true));
    EXPECT_FALSE(staysWornInside(*made(2000), *made(1500), true));
}

TEST(PotRules, SynthesisCapsPlusValuesChargesGoldSlotsAndRank) {
    // The story step's cap on plus values: 0 is none.
    const std::pair<int, int> caps[] = {{0, 10}, {3, 10}, {4, 10}, {5, 20}, {6, 30}, {7, 0}, {12, 0}};
    // Up to step 4 the cap is 10, then 20 and 30 for steps 5 and 6. From step 7 the function gives
    // 0, which cappedPlus takes as no cap and not as a limit of zero.
    for (const auto& [step, cap] : caps) EXPECT_EQ(plusCap(step), cap) << "step " << step;
    // 8 and 5 add up to 13. At step 3 that is cut to 10, and at step 7 it stays 13.
    EXPECT_EQ(cappedPlus(mergedPlus(8, 5), plusCap(3)), 10);
    EXPECT_EQ(cappedPlus(mergedPlus(8, 5), plusCap(7)), 13);
    EXPECT_EQ(cappedPlus(mergedPlus(-60, -60), plusCap(3)), -99) << "only the upper side is capped";
    // The sum of 120 is held to 99 by mergedPlus itself, so this limit applies even when the story
    // step sets no cap.
    EXPECT_EQ(mergedPlus(60, 60), 99);
    // As the rule is written, a content already above the cap comes down to it.
    EXPECT_EQ(cappedPlus(mergedPlus(15, 0), plusCap(3)), 10);
    // A merge of wands gives one charge on top of the sum: 4 + 3 + 1 is 8. For 6 and 6 the 13 is
    // cut to 10.
    EXPECT_EQ(mergedCharges(4, 3), 8);
    EXPECT_EQ(mergedCharges(6, 6), 10);
    // The sum would be 10,004,000, so the merge stops at 9,999,999 and the remaining 4,001 are
    // gone.
    EXPECT_EQ(mergedGold(9'999'000, 5'000), 9'999'999);
    EXPECT_EQ(mergedGold(150, 250), 400);
    EXPECT_EQ(raisedSlotCount(9), 10);
    EXPECT_EQ(raisedSlotCount(10), 10);
    EXPECT_EQ(raisedRank(8), 9);
    EXPECT_EQ(raisedRank(9), 9);
}

TEST(PotRules, TheFirstEmptySlotCountsOnlyUsableSlots) {
    Made made;
    Item* sword = made(1500);
    sword->abilitySlotCount = 3;
    // All slots are cleared first, the ones beyond the usable three as well, so the result does
    // not depend on what a new sword comes with.
    for (int& slot : sword->abilitySlots) slot = 0;
    // The result is a slot number counted from 1, while the array counts from 0. That leaves 0
    // free to mean that no usable slot is empty, as it also must when the item has no slots at
    // all.
    EXPECT_EQ(firstEmptySlot(*sword), 1);
    sword->abilitySlots[0] = 1510;
    sword->abilitySlots[1] = 1511;
    EXPECT_EQ(firstEmptySlot(*sword), 3);
    sword->abilitySlots[2] = 1512;
    EXPECT_EQ(firstEmptySlot(*sword), 0) << "slot 4 is empty but not usable";
    sword->abilitySlotCount = 0;
    EXPECT_EQ(firstEmptySlot(*sword), 0);
}

TEST(PotRules, AContentTakesOnlyWhatItsKindMergesWith) {
    struct Case {
        const char* what;
        int content;
        int contentSlots;  // usable slots, all empty
        int item;
        bool merges;
    };
    // Two ways to merge are mixed here. Like goes into like without needing a slot, as with sword
    // into sword. A wand going into a sword, or a charm into another charm, needs a free ability
    // slot. The slot scroll follows a rule of its own: a sword takes it up to 9 slots and refuses
    // it at 10, while a charm already refuses it at 2.
    const Case cases[] = {
        {"a wand of its kind", 1401, 0, 1401, true},
        {"a wand of another kind", 1401, 0, 1402, false},
        {"a sword takes a sword", 1500, 0, 1501, true},
        {"a sword takes no shield", 1500, 2, 1600, false},
        {"a sword with a free slot takes a wand", 1500, 1, 1401, true},
        {"a sword without one does not", 1500, 0, 1401, false},
        {"a sword of 9 slots takes the slot scroll", 1500, 9, 1399, true},
        {"a sword of 10 does not", 1500, 10, 1399, false},
        {"a charm takes the merging ring", 1700, 0, 1732, true},
        {"a charm with a free slot takes a charm", 1700, 1, 1701, true},
        {"a charm of 2 slots refuses the slot scroll", 1700, 2, 1399, false},
        {"gold takes gold", 2300, 0, 2300, true},
        {"a herb takes nothing", 1200, 0, 1200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Made made;
        Item* content = made(c.content);
        content->abilitySlotCount = c.contentSlots;
        // With the slots emptied, the number of usable slots is also the number of free ones,
        // which is what the table means.
        for (int& slot : content->abilitySlots) slot = 0;
        EXPECT_EQ(mergesInto(*content, *made(c.item)), c.merges);
    }
}

TEST(PotRules, TheTransformDrawEndsEvenWhenTheFloorGivesOnlyTrapsAndObjects) {
    int draws = 0;
    // Starts as true so that the check below proves a successful draw writes false and does not
    // just leave the flag alone.
    bool gaveUp = true;
    // The first three draws give 1950, which is not accepted, and the fourth gives 1205. The draw
    // is passed in as a function, so the test can count how often it is asked.
    EXPECT_EQ(transformedId([&draws] { return ++draws < 4 ? 1950 : 1205; }, &gaveUp), 1205);
    EXPECT_FALSE(gaveUp);
    EXPECT_EQ(draws, 4);
    draws = 0;
    // Here the draw never gives anything usable. The loop must stop after kTransformDraws tries,
    // return the fallback kind and report that it gave up.
    EXPECT_EQ(transformedId([&draws] { return ++draws, 1950; }, &gaveUp), kTransformFallback);
    EXPECT_TRUE(gaveUp);
    EXPECT_EQ(draws, kTransformDraws);
}

// ------------------------------------------------------------------ the sort

std::vector<int> ids(const std::vector<Item*>& items) {
    std::vector<int> out;
    for (const Item* item : items) out.push_back(item->itemId);
    return out;
}

TEST(TidyRules, TheOrdersAreTheSettingsRowsAndAnyOtherSettingSortsAsTheFirst) {
    ASSERT_EQ(std::size(kTidyOrders), 3u);
    const std::vector<int32_t> first{5, 6, 7, 8, 4, 1, 2, 3, 10, 13};
    const std::vector<int32_t> second{5, 6, 7, 8, 1, 2, 3, 4, 10, 13};
    const std::vector<int32_t> third{5, 6, 8, 7, 1, 10, 4, 3, 2, 13};
    // A span has no comparison of its own, so the orders are copied into vectors, which can be
    // compared and are printed when a check fails.
    const auto as = [](std::span<const int32_t> s) { return std::vector<int32_t>(s.begin(), s.end()); };
    EXPECT_EQ(as(tidyOrder(1)), first);
    EXPECT_EQ(as(tidyOrder(2)), second);
    EXPECT_EQ(as(tidyOrder(3)), third);
    // Settings start at 1, so 0 and 9 stand for values below and above the rows. Both must give
    // the first order and not read outside the table.
    EXPECT_EQ(as(tidyOrder(0)), first);
    EXPECT_EQ(as(tidyOrder(9)), first);
}

TEST(TidyRules, ItemsGatherByCategoryThenKindInOldOrderAndNothingIsLeftOut) {
    struct Case {
        const char* what;
        int tidyType;
        std::vector<int> before;
        std::vector<int> after;
    };
    // The numbers in an order are categories: 1500 belongs to 5, 1800 to 8 and 1401 to 4. Within a
    // category, kinds follow their first appearance and not their id, so 1501 stays ahead of 1500
    // when it came first. 2201 and 2101 belong to categories the order does not name, and they
    // follow at the end as they stood.
    const std::vector<Case> cases = {
        {"herb, sword, other herb, shield, sword of the first kind", 1,
         {1200, 1500, 1201, 1600, 1500}, {1500, 1500, 1600, 1200, 1201}},
        {"kinds in the order each first appears", 1, {1501, 1500, 1501, 1500}, {1501, 1501, 1500, 1500}},
        {"wands after arrows in the first order", 1, {1401, 1800, 1100}, {1800, 1401, 1100}},
        {"wands after scrolls in the second", 2, {1401, 1300, 1100}, {1100, 1300, 1401}},
        {"the third puts pots before wands", 3, {1401, 2000, 1700, 1800}, {1800, 1700, 2000, 1401}},
        {"objects and what no order names keep their old order at the end", 1,
         {2201, 1100, 2101, 1200, 1500}, {1500, 1100, 1200, 2201, 2101}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Made made;
        std::vector<Item*> items;
        for (int id : c.before) items.push_back(made(id));
        EXPECT_EQ(ids(tidyGather(items, tidyOrder(c.tidyType))), c.after);
    }
}

TEST(TidyRules, EveryPaidKindOfArrowsJoinsItsFirstStackUpTo99) {
    struct Stack {
        int id;
        int quantity;
        bool unpaid;
    };
    struct Case {
        const char* what;
        std::vector<Stack> before;
        std::vector<std::pair<int, int>> after;  // id, quantity
        // Arrows above 99 that go into no stack, summed over all merges of the case.
        int lost;
    };
    // The base is the first paid stack of a kind, and later paid ones go into it: 60 + 50 is 110,
    // so 99 stay and 11 are lost. In the third case stacks of two kinds are interleaved and the
    // last one merges too, so removing a stack during the walk must neither skip the next one nor
    // run past the end.
    const std::vector<Case> cases = {
        {"60 and 50 make 99; 11 are lost", {{1800, 60, false}, {1800, 50, false}}, {{1800, 99}}, 11},
        {"an unpaid stack stays apart", {{1800, 5, false}, {1800, 7, true}, {1800, 3, false}},
         {{1800, 8}, {1800, 7}}, 0},
        {"the last stack merged, a later kind still merges",
         {{1800, 1, false}, {1801, 2, false}, {1801, 3, false}, {1800, 4, false}},
         {{1800, 5}, {1801, 5}}, 0},
        {"other items between stay where they are", {{1800, 1, false}, {1100, 1, false}, {1800, 1, false}},
         {{1800, 2}, {1100, 1}}, 0},
        {"a full base still takes in and loses the rest", {{1800, 99, false}, {1800, 4, false}}, {{1800, 99}}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Made made;
        std::vector<Item*> items;
        for (const Stack& s : c.before) {
            Item* item = made(s.id);
            item->quantity = s.quantity;
            item->isShopGoods = s.unpaid;
            items.push_back(item);
        }
        int lost = 0;
        // The call shortens the list itself and returns one record for each merge. The stacks
        // taken out remain valid because the case's Made still holds them.
        for (const StackMerge& m : mergeArrowStacks(items)) lost += m.lost;
        std::vector<std::pair<int, int>> after;
        for (const Item* item : items) after.emplace_back(item->itemId, item->quantity);
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(lost, c.lost);
    }
}

}  // namespace

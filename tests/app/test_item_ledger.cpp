// The item ledger: each counter fails on a change nobody noted and passes
// when the change is noted; each rule of the places breaks and mends; the
// driver's item staging and its scripts; a floor change keeps the count.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/TurnProbe.h"
#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Sprite.h"
#include "hud/Dump.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "support/Harness.h"

namespace {

using itemledger::Counts;
using itemledger::Event;
using itemledger::Reason;
using testing_support::Harness;

// The rule name must match in full, so "items" does not find "items N"; an empty list gives false.
bool reports(const turnprobe::Violations& found, const std::string& rule) {
    return std::any_of(found.begin(), found.end(), [&](const turnprobe::Violation& v) { return v.rule == rule; });
}

// Takes the first violation of the rule. With none the text is empty, so a search in it fails and
// the test that wanted a detail fails with it.
std::string detailOf(const turnprobe::Violations& found, const std::string& rule) {
    for (const turnprobe::Violation& v : found)
        if (v.rule == rule) return v.detail;
    return {};
}

// The first match in list order, or nullptr. Callers use the result without a check, so the
// staging must hold the id they ask for.
Item* firstOf(const engine::RefVector<Item>& list, int itemId) {
    for (Item* item : list)
        if (item->itemId == itemId) return item;
    return nullptr;
}

// The play floor with a pouch of food, herbs, arrows and a pot holding two
// things, gold lying on the floor and a worn wand.
class StagedItems : public ::testing::Test {
protected:
    void SetUp() override {
        // A harness for each test, built before any command, since the game state the commands and
        // the Hud pointer reach runs inside it.
        h_ = std::make_unique<Harness>();
        h_->commands(testing_support::playFloorPrelude());
        // The order of these commands fixes the pouch indexes the tests name: the eight foods take
        // 0 to 7, then 1101, 1200 and 1801 take 8, 9 and 10, which puts the pot at 11 and the wand
        // at 12. An item given earlier would shift the paths in the commands below.
        for (int i = 0; i < 8; ++i) h_->commands({"give 1100"});
        // Pouch 11 is the pot, 12 the worn wand.
        h_->commands({"give 1101", "give 1200", "give 1801", "give 2000", "set /hud/pouch/11/quantity 6", "give 1100 in 11", "give 1200 in 11",
                      "give 1402 equip", "item 2300 11 9", "item 1300 12 9"});
        hud_ = Hud::getInstance();
        h_->step(1);
    }
    void TearDown() override { h_.reset(); }

    // Holds the ledger's last counts against the Hud and returns what this check alone found. A
    // check also moves the base: the counter cases make their change twice, note it once, and
    // expect the second check to find nothing.
    turnprobe::Violations check(turnprobe::ItemLedger& ledger) {
        turnprobe::Violations found;
        ledger.check(*hud_, found);
        return found;
    }
    // Judges the running world as it stands. It takes no ledger and no earlier state, so it can be
    // called after any direct change to the Hud.
    turnprobe::Violations places() {
        turnprobe::Violations found;
        turnprobe::checkItems(turnprobe::runningWorld(), found);
        return found;
    }

    std::unique_ptr<Harness> h_;
    // Borrowed from the game, not owned, and of no use once TearDown has dropped the harness.
    Hud* hud_ = nullptr;
};

// ------------------------------------------------------------------ counters

struct CounterCase {
    const char* what;
    const char* rule;  // what reports the change nobody noted
    // A plain function pointer, so the lambdas can capture nothing. It runs twice in each case and
    // must make the same change both times.
    void (*change)(Hud&);
    // What one run of the change amounts to. The deltas must add up to it, or the second check
    // still finds a rest.
    std::vector<Event> explains;
};

// The cases share one staged pouch and their changes pile up. Of the eight foods 1100 the first
// case erases two, the second turns two into 1101 and the ware case marks two, so two are left.
// The second case also shows that the ledger tells kinds apart: the total stays the same, yet
// "items N" must report until both the -1 and the +1 are noted.
const CounterCase kCounters[] = {
    {"a pouch item vanishes", "items N",
     [](Hud& h) { h.pouch.erase(0); },
     {{Reason::Use, 1100, {.items = -1}}}},
    {"an item turns into another kind", "items N",
     [](Hud& h) { firstOf(h.pouch, 1100)->itemId = 1101; },
     {{Reason::Transform, 1100, {.items = -1}}, {Reason::Transform, 1101, {.items = 1}}}},
    {"arrows leave their stack", "items A",
     [](Hud& h) { firstOf(h.pouch, 1801)->quantity -= 2; },
     {{Reason::Shot, 1801, {.arrows = -2}}}},
    {"the purse grows", "items G",
     [](Hud& h) { h.dungeonGold += 50; },
     {{Reason::Pickup, 0, {.gold = 50}}}},
    {"gold lying on the floor grows", "items G",
     [](Hud& h) { firstOf(h.floorItems, ItemId::Gold)->plusValue += 10; },
     {{Reason::Script, 0, {.gold = 10}}}},
    {"a pouch item becomes a ware", "items U",
     [](Hud& h) {
         // Foods already marked are passed over, so the second run marks the next one. Setting the
         // same flag again would change nothing, and the noted +1 would then be wrong.
         for (Item* item : h.pouch)
             if (!item->isShopGoods && item->itemId == 1100) {
                 // One item for each run, to match the single unpaid the event tells.
                 item->isShopGoods = true;
                 return;
             }
     },
     {{Reason::Sale, 1100, {.unpaid = 1}}}},
    {"the bill grows", "items D",
     [](Hud& h) { h.shopDebt += 120; },
     {{Reason::Bill, 0, {.debt = 120}}}},
};

TEST_F(StagedItems, EachCounterFailsOnAChangeNobodyNotedAndPassesWhenNoted) {
    for (const CounterCase& c : kCounters) {
        SCOPED_TRACE(c.what);
        // A new ledger for each case takes the pouch as the case before left it, so earlier
        // changes are part of its base.
        turnprobe::ItemLedger ledger;
        // The base must be taken before the change, or there is nothing to compare.
        ledger.start(*hud_);
        c.change(*hud_);
        turnprobe::Violations found = check(ledger);
        ASSERT_TRUE(reports(found, c.rule)) << turnprobe::describe(found);
        EXPECT_NE(detailOf(found, c.rule).find("unexplained"), std::string::npos) << detailOf(found, c.rule);
        // The same change again, told this time.
        c.change(*hud_);
        // Noted after the change but before the check, which is when the two are compared.
        for (const Event& e : c.explains) ledger.note(e);
        found = check(ledger);
        // No rule at all may report here, so a change that also moved a counter it does not
        // explain fails too.
        EXPECT_TRUE(found.empty()) << turnprobe::describe(found);
    }
}

TEST_F(StagedItems, AFailureNamesTheCounterTheChangeAndTheEventsNoted) {
    turnprobe::ItemLedger ledger;
    ledger.start(*hud_);
    // Read before the erase, because the expected text is built from it: with 20 items before, the
    // detail must hold "20 -> 19 (-1)".
    const long before = itemledger::countPlaces(*hud_).items;
    hud_->pouch.erase(0);
    // An event without deltas, and of another kind than the erased food. It explains nothing, but
    // the failure must still list it, so that a reader sees what was told since the last check.
    ledger.note({Reason::Pickup, 1300, {}});
    const std::string detail = detailOf(check(ledger), "items N");
    EXPECT_NE(detail.find(std::to_string(before) + " -> " + std::to_string(before - 1) + " (-1)"), std::string::npos)
        << detail;
    EXPECT_NE(detail.find("pickup x1 (no change)"), std::string::npos) << detail;
    EXPECT_NE(detail.find("-1 unexplained"), std::string::npos) << detail;
}

TEST_F(StagedItems, AnUnpaidItemEndsOnlyByABillATheftATakeBackAPurchaseOrASale) {
    // The staging holds one 1101, so the pointer stays on the same item while its flag goes back
    // and forth.
    Item* food = firstOf(hud_->pouch, 1101);
    food->isShopGoods = true;
    turnprobe::ItemLedger ledger;
    ledger.start(*hud_);
    food->isShopGoods = false;
    // The delta matches the change exactly, and the ledger must report all the same: for unpaid
    // goods the reason counts as well as the sum.
    ledger.note({Reason::Remove, 1101, {.unpaid = -1}});
    EXPECT_TRUE(reports(check(ledger), "items U")) << "taken off the bill by no payment";
    food->isShopGoods = true;
    // Starts over with the flag set again, so the failure above does not reach the second half.
    ledger.start(*hud_);
    // The debt is raised by hand because billed() does not raise it: it clears the item's flag and
    // tells the listener of the 40. If it added the 40 as well, the debt would be up by 80 with 40
    // noted.
    hud_->shopDebt += 40;
    // Events go to this test's ledger for the one call. The listener holds a reference to a local,
    // so the earlier one is put back before the ledger goes out of scope.
    itemledger::Listener saved = itemledger::setListener([&ledger](const Event& e) { ledger.note(e); });
    itemledger::billed(*food, 40);
    itemledger::setListener(std::move(saved));
    const turnprobe::Violations found = check(ledger);
    EXPECT_FALSE(food->isShopGoods);
    EXPECT_TRUE(found.empty()) << turnprobe::describe(found);
}

TEST_F(StagedItems, AThrowThatEndsUnpaidGoodsWithoutABillIsReported) {
    // Hits, shots and flights are real: none may let unpaid goods go unbilled,
    // and the dump lists no counter left off.
    EXPECT_TRUE(itemledger::standInsOff().empty());
    // The noted -1 is the true change for each reason, so a report can come only from the reason
    // not being one that may end unpaid goods.
    for (itemledger::Reason why : {itemledger::Reason::Hit, itemledger::Reason::Shot, itemledger::Reason::Lost}) {
        // Each round leaves the flag cleared, so the next finds the same food in the same state.
        Item* food = firstOf(hud_->pouch, 1101);
        food->isShopGoods = true;
        turnprobe::ItemLedger ledger;
        ledger.start(*hud_);
        food->isShopGoods = false;
        ledger.note({why, 1101, {.unpaid = -1}});
        const turnprobe::Violations found = check(ledger);
        EXPECT_FALSE(found.empty()) << itemledger::reasonName(why);
        EXPECT_TRUE(ledger.offText().empty()) << ledger.offText();
    }
    // The dump must agree with standInsOff above that no counter is left off.
    const nlohmann::json dumped = dump::dumpState();
    EXPECT_TRUE(dumped["turn"]["itemLedger"]["off"].empty());
}

TEST_F(StagedItems, ASwitchedOffLedgerReportsNothing) {
    turnprobe::ItemLedger ledger;
    // Set before start, so the ledger is off for the whole run. The same erase with a ledger left
    // on is the first counter case and reports "items N".
    ledger.enabled = false;
    ledger.start(*hud_);
    hud_->pouch.erase(0);
    EXPECT_TRUE(check(ledger).empty());
}

// --------------------------------------------------------------- the places

struct PlaceCase {
    const char* what;
    // The rule that must be among those found; the break may trip others as well.
    const char* rule;
    void (*breakIt)(Hud&, Harness&);
    // Must leave a state that passes every rule, since the next case starts from it. That need not
    // be the staged state: the pouch is mended to 20 items, not back to 13.
    void (*mend)(Hud&, Harness&);
};

// A worn weapon in the pouch besides the staged things.
Item* wornWeapon(Hud& h) {
    // The new item goes to the end of the pouch, which is why the mend can take it off with
    // popBack.
    Item* sword = Item::createItem(1500, engine::Vec2());
    h.pouch.pushBack(sword);
    // Set directly and not through the game's own equipping, so two swords can be worn at once.
    sword->isEquipped = true;
    return sword;
}

// Looked up by id at each use, so the cases do not depend on its index.
Item* stagedPot(Hud& h) { return firstOf(h.pouch, 2000); }

// Some mends also mark the near side of a limit: 20 pouch items and 99 arrows must pass where 21
// and 100 fail. The harness is handed over for the mends that need a frame to pass before an item
// they let go is gone.
const PlaceCase kPlaces[] = {
    {"an item in the pouch and on the floor", "item places",
     [](Hud& h, Harness&) { h.floorItems.pushBack(h.pouch.at(0)); },
     [](Hud& h, Harness&) { h.floorItems.popBack(); }},
    {"a temporary item in the pouch", "temporary",
     [](Hud& h, Harness&) { h.pouch.at(0)->isTemporaryItem = true; },
     [](Hud& h, Harness&) { h.pouch.at(0)->isTemporaryItem = false; }},
    {"a pot counting one of its two contents", "pot",
     [](Hud& h, Harness&) { stagedPot(h)->usedCount = 1; },
     [](Hud& h, Harness&) { stagedPot(h)->usedCount = 2; }},
    {"a pot inside a pot", "pot",
     [](Hud& h, Harness&) {
         // The count goes up with the contents, from 2 to 3. Left at 2 it would break the counting
         // rule, which reports under the same name "pot", and the case would pass without the
         // nesting ever being noticed.
         stagedPot(h)->potContents.pushBack(Item::createItem(2001, engine::Vec2()));
         stagedPot(h)->usedCount += 1;
     },
     [](Hud& h, Harness&) {
         stagedPot(h)->potContents.popBack();
         stagedPot(h)->usedCount -= 1;
     }},
    {"a herb holding an item", "pot",
     [](Hud& h, Harness&) { firstOf(h.pouch, 1200)->potContents.pushBack(Item::createItem(1100, engine::Vec2())); },
     [](Hud& h, Harness&) { firstOf(h.pouch, 1200)->potContents.clear(); }},
    {"a worn item on the floor", "worn",
     [](Hud& h, Harness&) { firstOf(h.floorItems, 1300)->isEquipped = true; },
     [](Hud& h, Harness&) { firstOf(h.floorItems, 1300)->isEquipped = false; }},
    {"food worn", "worn",
     [](Hud& h, Harness&) { firstOf(h.pouch, 1101)->isEquipped = true; },
     [](Hud& h, Harness&) { firstOf(h.pouch, 1101)->isEquipped = false; }},
    {"two weapons worn", "worn",
     [](Hud& h, Harness&) {
         wornWeapon(h);
         wornWeapon(h);
     },
     [](Hud& h, Harness&) {
         h.pouch.popBack();
         h.pouch.popBack();
     }},
    {"a worn sword inside a pot", "worn",
     [](Hud& h, Harness&) {
         // Built inside the pot with the count kept right, so that "worn" is the rule under test.
         // A wand or arrows may be worn in a pot; a sword may not.
         Item* sword = Item::createItem(1500, engine::Vec2());
         sword->isEquipped = true;
         stagedPot(h)->potContents.pushBack(sword);
         stagedPot(h)->usedCount += 1;
     },
     [](Hud& h, Harness&) {
         stagedPot(h)->potContents.popBack();
         stagedPot(h)->usedCount -= 1;
     }},
    {"the shot icon showing another item for the worn wand", "worn",
     [](Hud& h, Harness&) { h.shotIcon->setSpriteFrame("item_1801.png"); },
     [](Hud& h, Harness&) { h.changeWand(h.getEquip(3)); }},
    {"the shot icon showing an item for an empty shot slot", "worn",
     [](Hud& h, Harness&) { h.itemReEquip(h.getEquip(3)); h.shotIcon->setSpriteFrame("item_1402.png"); },
     [](Hud& h, Harness&) { h.shotIcon->setSpriteFrame("empty.png"); }},
    {"twenty-one items in the pouch", "pouch size",
     [](Hud& h, Harness&) {
         while (h.pouch.size() < 21) h.pouch.pushBack(Item::createItem(1100, engine::Vec2()));
     },
     [](Hud& h, Harness&) {
         while (h.pouch.size() > 20) h.pouch.popBack();
     }},
    {"an open box of 101 items", "box size",
     [](Hud& h, Harness&) {
         for (int i = 0; i < 101; ++i) h.storageBox.pushBack(Item::createItem(1100, engine::Vec2()));
     },
     [](Hud& h, Harness&) { h.storageBox.clear(); }},
    {"an empty arrow stack", "arrows",
     [](Hud& h, Harness&) { firstOf(h.pouch, 1801)->quantity = 0; },
     [](Hud& h, Harness&) { firstOf(h.pouch, 1801)->quantity = 10; }},
    {"a stack of a hundred arrows", "arrows",
     [](Hud& h, Harness&) { firstOf(h.pouch, 1801)->quantity = 100; },
     [](Hud& h, Harness&) { firstOf(h.pouch, 1801)->quantity = 99; }},
    {"a selection holding an item of no place", "selection",
     [](Hud& h, Harness&) { h.itemOverride.pushBack(Item::createItem(1100, engine::Vec2())); },
     [](Hud& h, Harness& run) {
         // Clearing takes the item out of its last list, but it stays alive until a frame has
         // passed.
         h.itemOverride.clear();
         run.step(1);
     }},
    {"the item window naming a floor item away from the hero", "foot item",
     [](Hud& h, Harness&) {
         h.uiMode = UiMode::ItemList;
         // The index alone names the item; the hero stands on another cell, which is what the rule
         // objects to.
         h.footItemIndex = 0;
     },
     [](Hud& h, Harness&) {
         // -1 names no floor item.
         h.footItemIndex = -1;
         h.uiMode = UiMode::Free;
     }},
    {"a temporary item alive at rest", "items T",
     [](Hud&, Harness&) { Item::createItem(1402, engine::Vec2())->isTemporaryItem = true; },
     [](Hud&, Harness& run) { run.step(1); }},
    {"an item alive in no place", "items L",
     [](Hud&, Harness&) { Item::createItem(1100, engine::Vec2()); },
     [](Hud&, Harness& run) { run.step(1); }},
};

TEST_F(StagedItems, EachRuleOfThePlacesBreaksAndMends) {
    // The staged state must pass first. A rule already broken here would let its case succeed
    // whatever the break did.
    turnprobe::Violations found = places();
    ASSERT_TRUE(found.empty()) << "staged: " << turnprobe::describe(found);
    for (const PlaceCase& c : kPlaces) {
        SCOPED_TRACE(c.what);
        c.breakIt(*hud_, *h_);
        found = places();
        // Asks for the named rule only, while the check after the mend asks that nothing at all is
        // found.
        EXPECT_TRUE(reports(found, c.rule)) << turnprobe::describe(found);
        c.mend(*hud_, *h_);
        h_->step(1);  // what the mend let go leaves with the frame
        found = places();
        EXPECT_TRUE(found.empty()) << turnprobe::describe(found);
    }
    hud_->uiMode = UiMode::Free;
}

// A floor loaded while the setting kept it from re-equipping leaves the worn
// wand unshown, whatever the setting says later; a wrong picture is wrong.
TEST_F(StagedItems, TheShotIconMayShowNothingAfterALoadThatDidNotReEquip) {
    // No picture for a worn wand is let through. The opposite, a picture for an empty slot, is one
    // of the broken cases above.
    hud_->shotIcon->setSpriteFrame("empty.png");
    turnprobe::Violations found = places();
    EXPECT_TRUE(found.empty()) << turnprobe::describe(found);
    // The arrows' picture while the wand is worn.
    hud_->shotIcon->setSpriteFrame("item_1801.png");
    found = places();
    EXPECT_TRUE(reports(found, "worn")) << turnprobe::describe(found);
    hud_->changeWand(hud_->getEquip(3));
}

TEST_F(StagedItems, TheFloorListHasNoLimit) {
    // Far over the 20 of the pouch, and over the 101 that breaks the box.
    for (int i = 0; i < 210; ++i) {
        Item* item = Item::createItem(1100, engine::Vec2());
        // The items share one cell, so stacking on a cell must pass as well.
        item->itemTilePos = TilePos(12, 10);
        hud_->floorItems.pushBack(item);
    }
    const turnprobe::Violations found = places();
    EXPECT_TRUE(found.empty()) << turnprobe::describe(found);
}

// ----------------------------------------------------------- the driver's staging

TEST_F(StagedItems, GiveAndItemPutTheirItemIntoAPotAndNoteIt) {
    std::string error;
    EXPECT_EQ(h_->command("give 1201 in 11", &error), 0) << error;
    EXPECT_EQ(stagedPot(*hud_)->potContents.size(), 3u);
    EXPECT_EQ(stagedPot(*hud_)->usedCount, 3);
    EXPECT_EQ(h_->command("item 2001 12 10", &error), 0) << error;
    // A new floor item goes to the end of the list, so the pot's index is the size less one, read
    // before anything else is laid down.
    const std::string floorPot = std::to_string(hud_->floorItems.size() - 1);
    EXPECT_EQ(h_->command("item 1100 12 10 in " + floorPot, &error), 0) << error;
    // The food went into the pot and not onto the floor list, so the pot is still the last floor
    // item.
    EXPECT_EQ(hud_->floorItems.back()->usedCount, 1);
    // A wand or arrows may be worn in a pot of the pouch: the shot slot changes hands.
    EXPECT_EQ(h_->command("give 1801 equip in 11", &error), 0) << error;
    // Slot 3 held the staged wand until now.
    EXPECT_EQ(hud_->getEquip(3), stagedPot(*hud_)->potContents.back());
    EXPECT_EQ(hud_->shotIcon->getSpriteFrameName(), "item_1801.png");
    // Refused: no pot there, a pot on another cell, a sword worn in a pot, food worn.
    for (const std::string& line : {std::string("give 1100 in 0"), "item 1100 11 9 in " + floorPot,
                                    std::string("give 1500 equip in 11"), std::string("give 1100 equip")}) {
        SCOPED_TRACE(line);
        // Status 2 means the command was refused.
        EXPECT_EQ(h_->command(line, &error), 2);
    }
    while (stagedPot(*hud_)->usedCount < stagedPot(*hud_)->quantity) h_->command("give 1100 in 11");
    // The pot has room for 6. It holds the two staged things, the 1201 and the 1801, so the loop
    // adds two foods and the next one must be refused.
    EXPECT_EQ(h_->command("give 1100 in 11", &error), 2);
    EXPECT_NE(error.find("full"), std::string::npos) << error;
    // The watch compares its counts when a turn is played, so the staging above must have been
    // noted by then.
    h_->commands({"pass", "turn"});
    const turnprobe::Violations found = turnprobe::watch().violations();
    EXPECT_TRUE(found.empty()) << turnprobe::describe(found);
}

TEST_F(StagedItems, SetReachesEveryItemAndTheLedgerCountsItAsTheScripts) {
    // Drops what was found before, so the last check speaks of the set commands alone.
    turnprobe::watch().clearViolations();
    std::string error;
    for (const std::string& line :
         {std::string("set /hud/pouch/11/potContents/1/quantity 5"), std::string("set /hud/floorItems/0/plusValue 77"),
          std::string("set /hud/pouch/10/quantity 30"), std::string("set /hud/dungeonGold 500")}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(h_->command(line, &error), 0) << error;
    }
    // The path reached into the pot, to its second content.
    EXPECT_EQ(stagedPot(*hud_)->potContents.at(1)->quantity, 5);
    // Put in by hand and noted by nobody. It has to be out again before the turn below, or the
    // ledger could find it.
    hud_->storageBox.pushBack(Item::createItem(1100, engine::Vec2()));
    EXPECT_EQ(h_->command("set /hud/storageBox/0/isStarred true", &error), 0) << error;
    EXPECT_TRUE(hud_->storageBox.at(0)->isStarred);
    hud_->storageBox.clear();
    // The pot has two contents, so index 9 names nothing; in the next line the food at 0 has no
    // contents to name.
    EXPECT_EQ(h_->command("set /hud/pouch/11/potContents/9/quantity 5", &error), 2);
    EXPECT_EQ(h_->command("set /hud/pouch/0/potContents/0/quantity 5", &error), 2);
    h_->commands({"pass", "turn"});
    const turnprobe::Violations found = turnprobe::watch().violations();
    EXPECT_TRUE(found.empty()) << turnprobe::describe(found);
}

TEST_F(StagedItems, TheDumpShowsEachItemsNameAndEveryFieldWithoutMovingTheHash) {
    // Taken on both sides of the dump: building it may read the state but must not change it.
    const uint64_t before = turnprobe::currentHash();
    const nlohmann::json state = dump::dumpState();
    EXPECT_EQ(turnprobe::currentHash(), before);
    const nlohmann::json& pot = state["hud"]["pouch"][11];
    EXPECT_EQ(pot["name"], hud_->nameItem(stagedPot(*hud_)));
    EXPECT_EQ(pot["usedCount"], 2);
    EXPECT_EQ(pot["potContents"].size(), 2u);
    // Contents keep the order they were put in: 1100 at 0, 1200 at 1.
    EXPECT_EQ(pot["potContents"][1]["itemId"], 1200);
    EXPECT_FALSE(pot["potContents"][1]["name"].get<std::string>().empty());
    // The dump must show the same counts the ledger works from, not a tally of its own.
    EXPECT_EQ(state["turn"]["itemLedger"]["N"], itemledger::countPlaces(*hud_).items);
    EXPECT_EQ(state["turn"]["itemLedger"]["L"], Item::liveCount());
}

// ------------------------------------------------------------ floor changes

TEST(ItemLedgerFloors, AFloorChangeKeepsCountingWhatThePouchCarries) {
    // Without the fixture the pouch starts empty, so the ware is at 1 and the pot at 2.
    Harness h;
    h.commands(testing_support::playFloorPrelude());
    // An unpaid ware carried off its floor, and a full shrinking pot that
    // drops a content on the way down: both are noted by the floor change.
    h.commands({"give 1100", "give 1200", "set /hud/pouch/1/isShopGoods true", "give 2015",
                "set /hud/pouch/2/quantity 2", "give 1300 in 2", "give 1301 in 2", "pass", "turn"});
    turnprobe::watch().clearViolations();
    std::string error;
    ASSERT_EQ(h.command("floor 1 2", &error), 0) << error;
    h.commands({"turn"});
    EXPECT_TRUE(turnprobe::watch().violations().empty()) << turnprobe::describe(turnprobe::watch().violations());
    Hud& hud = *Hud::getInstance();
    // Leaving the floor ends the ware's unpaid state, and the turn above found that noted.
    EXPECT_FALSE(hud.pouch.at(1)->isShopGoods);
    // The pot had room for 2 and held 2, so shrinking by one leaves one content.
    EXPECT_EQ(hud.pouch.at(2)->potContents.size(), 1u);
    // An item lost between the last wait on one floor and the first on the next.
    ASSERT_EQ(h.command("lose-unnoted 0", &error), 0) << error;
    ASSERT_EQ(h.command("floor 1 3", &error), 0) << error;
    // The loss shows up only if the base from the old floor is kept. A ledger started afresh on
    // arrival would take the smaller pouch as right.
    h.commands({"turn"});
    const turnprobe::Violations found = turnprobe::watch().violations();
    EXPECT_TRUE(reports(found, "items N")) << turnprobe::describe(found);
    // Status 3 is for violations found, apart from the 2 of a refused command; the text names the
    // rule.
    EXPECT_EQ(h.command("check", &error), 3);
    EXPECT_NE(error.find("items N"), std::string::npos) << error;
    // The violation was wanted here and must not be left for whatever reads the watch next.
    turnprobe::watch().clearViolations();
}

// ------------------------------------------------------------------- scripts

TEST(ItemLedgerScripts, PotsFilledByTheScriptPassUntilTheirCountIsWrong) {
    const testing_support::ScriptRun run = testing_support::runScriptInProgram("item_pots.txt");
    // The script is meant to end in a failed check, so 3 is the success of this test; a 0 would
    // mean the wrong count went unnoticed.
    EXPECT_EQ(run.status, 3) << run.output;
    EXPECT_NE(run.output.find("check: pot:"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("counts 1 contents and holds 2"), std::string::npos) << run.output;
}

TEST(ItemLedgerScripts, AStorageBoxTakesAnItemGivesItBackAndIsPutAwayWhenClosed) {
    const testing_support::ScriptRun run = testing_support::runScriptInProgram("item_box.txt");
    // The script does its own checking, and status 0 says that each step held.
    EXPECT_EQ(run.status, 0) << run.output;
}

TEST(ItemLedgerScripts, AShopOnTheSecondRoomHasThreeUnpaidWares) {
    const testing_support::ScriptRun run = testing_support::runScriptInProgram("item_shop.txt");
    EXPECT_EQ(run.status, 0) << run.output;
}

}  // namespace

// Traps set off in the running game on the play floor (the hero on (10, 8) in
// room 0, an empty pouch): what each kind does, that each ends exactly one
// turn with at most one continuation live, the hold it keeps meanwhile, and
// what it does to the items.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Label.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "items/PlayFloorItems.h"
#include "map/Coordinates.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"
#include "support/Harness.h"

namespace {

using namespace playfloor;
using testing_support::packText;
using testing_support::packTextf;

const TilePos kHeroCell(10, 8);

bool showsLabel(const engine::Node& node, const std::string& text) {
    if (const auto* label = dynamic_cast<const engine::Label*>(&node); label && label->getString() == text) return true;
    for (const engine::Node* child : node.getChildren()) {
        if (showsLabel(*child, text)) return true;
    }
    return false;
}

class TrapEffects : public PlayFloorItems {
protected:
    void SetUp() override {
        PlayFloorItems::SetUp();
        run({"room 45 28 14 9 spawn"});
    }
    bool idle() const { return hud().uiMode == UiMode::Free && hud().inputWait == 1 && scene().liveContinuations() == 0; }
    int turnEnds() const { return h_->dump()["turn"]["turnEnds"].get<int>(); }
    // The trap of `kind` under the hero, set off from its sub-menu (no escape).
    Item* setOff(int kind) {
        run({cellLine("item", kind, kHeroCell), "press 12", "press 8", "press 10"});
        Item* trap = hud().floorItems.back();
        choose("word_24");
        return trap;
    }
    // Until the game waits for a command, one continuation at a most; the
    // turn invariants and the items' count hold then.
    void playOut(int limit = 900) {
        ASSERT_TRUE(stepUntil([this] { return idle(); }, limit));
        run({"check"});
    }
};

// ------------------------------------------------------- each kind, one turn

struct KindCase {
    const char* name;
    int kind;
    std::vector<std::string> staging;
    std::function<void(Item* trap)> expect;
};

TEST_F(TrapEffects, EachKindSetOffFromTheSubMenuDoesItsEffectAndEndsOneTurn) {
    const KindCase cases[] = {
        {"the falling rock takes 30 % of the maximum",
         1917,
         {"set /hud/floorMonsters/0/maxHitPoints 100", "set /hud/floorMonsters/0/hitPoints 100"},
         [](Item*) {
             EXPECT_GE(hero().hitPoints, 70);
             EXPECT_LE(hero().hitPoints, 71) << "a turn's regeneration at most";
             EXPECT_TRUE(said(packTextf("text_173", 30)));
         }},
        {"the falling rock never takes the last point",
         1917,
         {"set /hud/floorMonsters/0/maxHitPoints 100", "set /hud/floorMonsters/0/hitPoints 20"},
         [](Item*) {
             EXPECT_GE(hero().hitPoints, 1);
             EXPECT_LE(hero().hitPoints, 2);
             EXPECT_TRUE(said(packTextf("text_173", 19)));
         }},
        {"hunger takes a fifth of a full stomach",
         1908,
         {"set /hud/floorMonsters/0/satiety 1000"},
         [](Item*) {
             EXPECT_GE(hero().satiety, 795);
             EXPECT_LE(hero().satiety, 800);
             EXPECT_TRUE(said(packText("text_52")));
         }},
        {"weakening lowers strength and defence",
         1901,
         {},
         [](Item*) {
             EXPECT_EQ(hud().strength, 7);
             EXPECT_EQ(hud().defense, 7);
         }},
        {"panic confuses for 11 turns, one of them spent",
         1903,
         {},
         [](Item*) { EXPECT_EQ(hero().confusedTurns, 10); }},
        {"slowness slows for 20 turns",
         1918,
         {},
         [](Item*) {
             EXPECT_EQ(hero().speedState, SpeedState::Slow);
             EXPECT_GE(hero().speedTurns, 19);
         }},
        {"darkness blinds",
         1919,
         {},
         [](Item*) { EXPECT_GE(hero().blindTurns, 50); }},
        {"the bear trap holds",
         1920,
         {},
         [](Item*) { EXPECT_GE(hero().trappedTurns, 4); }},
        {"unequipping takes off everything worn, in pots too",
         1912,
         {"give 1500 equip", "give 2000", "give 1801 in 1"},
         [](Item*) {
             EXPECT_FALSE(hud().pouch.at(0)->isEquipped);
             EXPECT_TRUE(said(packText("text_50")));
         }},
        {"corrosion takes one from the worn weapon",
         1911,
         {"give 1500 equip", "set /hud/pouch/0/plusValue 3"},
         [](Item*) { EXPECT_EQ(hud().pouch.at(0)->plusValue, 2); }},
        {"the warp lands the hero in another room",
         1906,
         {},
         [](Item*) { EXPECT_NE(hero().tilePos, kHeroCell); }},
        {"the sure warp too",
         1915,
         {},
         [](Item*) { EXPECT_NE(hero().tilePos, kHeroCell); }},
        {"the scattering throws the pouch out around the hero",
         1905,
         {"give 1100", "give 1200", "give 1300"},
         [](Item*) {
             EXPECT_TRUE(hud().pouch.empty());
             EXPECT_EQ(hud().floorItems.size(), 4u) << "three items and the trap";
         }},
        {"the scorch burns the food",
         1916,
         {"give 1100"},
         [](Item*) {
             EXPECT_EQ(hud().pouch.at(0)->itemId, 1107);
             EXPECT_TRUE(said(packText("text_176")));
         }},
        {"the bell calls monsters and goes",
         1909,
         {},
         [](Item* trap) {
             EXPECT_GE(hud().floorMonsters.size(), 4u);
             EXPECT_FALSE(hud().floorItems.contains(trap));
         }},
    };
    bool first = true;
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        freshFloorUnlessFirst(first);
        run(c.staging);
        const int endsBefore = turnEnds();
        // Compared by identity only: the trap may be gone by the end.
        Item* trap = setOff(c.kind);
        bool heldWhileTrapRan = true;
        ASSERT_TRUE(stepUntil([&] {
            const std::vector<std::string> live = scene().liveContinuationNames();
            const bool phaseDue = std::find(live.begin(), live.end(), "trapStart2") != live.end();
            if (phaseDue && !scene().turnHeld()) heldWhileTrapRan = false;
            return idle();
        }));
        run({"check"});
        EXPECT_TRUE(heldWhileTrapRan) << "the trap holds the turn until its end";
        EXPECT_EQ(hud().turnCounter, 1);
        EXPECT_EQ(turnEnds() - endsBefore, 1);
        EXPECT_FALSE(scene().turnHeld());
        c.expect(trap);
    }
}

TEST_F(TrapEffects, HungerShowsItsLossAboveTheHero) {
    run({"set /hud/floorMonsters/0/satiety 1000"});
    setOff(1908);
    ASSERT_TRUE(stepUntil([] { return hero().satiety < 1000; }));
    EXPECT_TRUE(showsLabel(map(), "♡-20%"));
    playOut();
}

// A blast beside a companion and a monster: the small one halves friends and
// takes 100 from the monster, the big one leaves friends one point and takes
// 999; what lies in the 3 x 3 goes but the trap and the gold, and what lies
// two cells away stays.
TEST_F(TrapEffects, ABlastHurtsEveryoneAroundAndDestroysTheItemsThere) {
    struct Case {
        int kind;
        int heroLow, friendLow;  // the hero and the friend may regain a point
        int foeHitPoints, foeLeft;  // 0: gone without a trace
    } cases[] = {{1907, 150, 20, 500, 400}, {1910, 1, 1, 999, 0}};
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        freshFloorUnlessFirst(first);
        run({"set /hud/floorMonsters/0/maxHitPoints 300", "set /hud/floorMonsters/0/hitPoints 300"});
        Enemy* friendly = monster({9, 8});
        friendly->isFriend = true;
        friendly->maxHitPoints = friendly->hitPoints = 40;
        Enemy* foe = monster({11, 9});
        foe->maxHitPoints = foe->hitPoints = c.foeHitPoints;
        foe->paralysisTurns = 99;
        run({cellLine("item", 1100, {11, 7}), cellLine("item", 2000, {9, 9}), cellLine("item", 2300, {11, 8}),
             cellLine("item", 1200, {12, 8})});
        Item* gold = hud().floorItems.at(2);
        Item* farAway = hud().floorItems.at(3);
        Item* trap = setOff(c.kind);
        playOut();
        EXPECT_GE(hero().hitPoints, c.heroLow);
        EXPECT_LE(hero().hitPoints, c.heroLow + 2);
        EXPECT_GE(friendly->hitPoints, c.friendLow);
        EXPECT_LE(friendly->hitPoints, c.friendLow + 1);
        if (c.foeLeft == 0) {
            EXPECT_FALSE(hud().floorMonsters.contains(foe));
            EXPECT_EQ(hud().floorItems.size(), 3u) << "nothing dropped";
        } else {
            EXPECT_EQ(foe->hitPoints, c.foeLeft);
        }
        ASSERT_EQ(hud().floorItems.size(), 3u);
        EXPECT_TRUE(hud().floorItems.contains(trap));
        EXPECT_TRUE(hud().floorItems.contains(gold));
        EXPECT_TRUE(hud().floorItems.contains(farAway));
        EXPECT_EQ(hud().turnCounter, 1);
    }
}

// The scattering breaks a blasting pot it throws out, always, and the blast
// ends the trap; the unbreakable pot lands whole.
TEST_F(TrapEffects, TheScatteringBreaksTheBlastingPotButNeverTheUnbreakableOne) {
    struct Case {
        int pot;
        bool breaks;
    } cases[] = {{2003, true}, {2004, false}};
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pot);
        freshFloorUnlessFirst(first);
        run({"give " + std::to_string(c.pot)});
        const std::string broken = packTextf("text_46", hud().nameItem(hud().pouch.at(0)));
        const int endsBefore = turnEnds();
        setOff(1905);
        playOut();
        EXPECT_TRUE(hud().pouch.empty());
        EXPECT_EQ(said(broken), c.breaks);
        EXPECT_EQ(hud().floorItems.size(), c.breaks ? 1u : 2u) << "the trap, and the pot unless it broke";
        EXPECT_EQ(hud().turnCounter, 1);
        EXPECT_EQ(turnEnds() - endsBefore, 1);
        EXPECT_EQ(Item::temporaryCount(), 0);
    }
}

// Unpaid goods the hero's own trap blows up go on his bill.
TEST_F(TrapEffects, UnpaidGoodsTheHerosBlastDestroysAreBilled) {
    run({cellLine("item", 1100, {11, 8}), "set /hud/floorItems/0/isShopGoods true"});
    const int price = hud().shopItemPrice(hud().floorItems.at(0), false, false);
    ASSERT_GT(price, 0);
    setOff(1907);
    playOut();
    EXPECT_EQ(hud().shopDebt, price);
}

// A status trap keeps the pad locked while its status lasts; each locked
// turn ends, then the pad is the hero's again.
TEST_F(TrapEffects, AStatusTrapLocksItsTurnsThenGivesThePadBack) {
    struct Case {
        int kind;
        int Enemy::*counter;
        int lockedTurns;
    } cases[] = {{1902, &Enemy::paralysisTurns, 5}, {1904, &Enemy::sleepTurns, 15}, {1913, &Enemy::frozenTurns, 10}};
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        freshFloorUnlessFirst(first);
        const int endsBefore = turnEnds();
        setOff(c.kind);
        int lockedEnds = -1;
        bool held = false;
        ASSERT_TRUE(stepUntil([&] {
            held = held || hero().*(c.counter) > 0;
            if (held && hero().*(c.counter) == 0 && lockedEnds < 0) lockedEnds = turnEnds() - endsBefore;
            return idle();
        }, 6000));
        run({"check"});
        EXPECT_EQ(lockedEnds, c.lockedTurns) << "the trap's own turn, then the rest locked";
        EXPECT_FALSE(scene().inputLocked);
        EXPECT_EQ(hud().turnCounter, lockedEnds);
    }
}

TEST_F(TrapEffects, APitfallOpensAHoleThenDropsTheHeroAFloor) {
    setOff(1900);
    ASSERT_TRUE(stepUntil([] { return map().frontLayer->getTileGIDAt(maprules::layerCell(kHeroCell)) == 228; }, 30));
    ASSERT_TRUE(stepUntil([] { return hud().floorNumber == -2; }, 600));
    untilIdle();
    EXPECT_TRUE(said(packText("word_42")));
    EXPECT_FALSE(scene().turnHeld());
}

// ------------------------------------------------------- mends

// The bell goes by itself, not as whatever lies where the hero stands.
TEST_F(TrapEffects, TheBellRemovesItselfNotTheItemUnderTheHero) {
    run({cellLine("item", 1100, kHeroCell), cellLine("item", 1909, {12, 8})});
    Item* food = hud().floorItems.at(0);
    Item* bell = hud().floorItems.at(1);
    hud().dialogPageCount = 1;
    hud().inputWait = 0;
    scene().trapStart(&hero(), bell, 0);
    scene().gameWait(0);
    playOut();
    ASSERT_GE(hud().floorMonsters.size(), 4u);
    EXPECT_TRUE(hud().floorItems.contains(food));
    EXPECT_FALSE(hud().floorItems.contains(bell));
}

// Burnt food is priced as burnt food at once, not only after a reload.
TEST_F(TrapEffects, ScorchedFoodTakesTheBurntKindsPriceAndKeepsItsFlags) {
    run({"give 1103", "set /hud/pouch/0/isShopGoods true"});
    setOff(1916);
    playOut();
    const Item& burnt = *hud().pouch.at(0);
    EXPECT_EQ(burnt.itemId, 1107);
    EXPECT_EQ(burnt.basePrice, Item::retItem(1107, ItemAttr::Price));
    EXPECT_EQ(burnt.itemName, packText("item_1107"));
    EXPECT_TRUE(burnt.isShopGoods) << "still the shop's";
}

// A status trap's end goes on with the turn it recorded; without a record
// (set off by command) the next turn, never a wait that holds for ever.
TEST_F(TrapEffects, AStatusTrapWithNoRecordedContinuationStillEndsTheTurn) {
    hud().inputWait = 0;
    hud().dialogPageCount = 1;
    run({cellLine("item", 1904, kHeroCell)});
    scene().trapStart(&hero(), hud().floorItems.back(), 0);
    hud().dialogValue = 1;
    scene().holdTurn();
    ASSERT_TRUE(stepUntil([] { return hero().sleepTurns == 0 && hud().uiMode == UiMode::Free; }, 4000));
    EXPECT_FALSE(scene().turnHeld());
    EXPECT_GE(hud().turnCounter, 14);
}

// ------------------------------------------------------- the quake trap

TEST_F(TrapEffects, TheQuakeTrapStartsTheQuakeEndsOneTurnAndThePadWalksAfter) {
    run({"set /hud/turnCounter 200"});
    const int endsBefore = turnEnds();
    setOff(1914);
    playOut();
    EXPECT_EQ(hud().turnCounter, hud().floorTurnLimit + 2);
    EXPECT_EQ(hud().floorTurnLimit, 1000);
    EXPECT_EQ(hud().quakeStage, 1);
    EXPECT_EQ(turnEnds() - endsBefore, 1);
    run({"press 6", "turn"});
    EXPECT_EQ(hero().tilePos, TilePos(10, 9)) << "the pad walks again";
}

TEST_F(TrapEffects, TheQuakeTrapAfterTheQuakeBeganOnlySaysNothingHappened) {
    run({"set /hud/quakeStage 1", "set /hud/turnCounter 300"});
    setOff(1914);
    playOut();
    EXPECT_EQ(hud().quakeStage, 1);
    EXPECT_EQ(hud().turnCounter, 301);
    EXPECT_TRUE(said(packText("text_98")));
}

}  // namespace

// Throws played in the running game on the play floor (the hero on (10, 8) in
// room 0, the corridor east, an empty pouch): the flight and its landing, a
// thrown item's damage, pots breaking, unpaid goods billed once and a
// monster's throw spending one action. Items add up at every rest.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Audio.h"
#include "engine/Sprite.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "items/item_command_rules.h"
#include "map/Coordinates.h"
#include "map/FlipCode.h"
#include "map/MapTile.h"
#include "scene/ActorHandle.h"
#include "scene/GameScene.h"
#include "support/Harness.h"
#include "items/PlayFloorItems.h"

namespace {

using namespace playfloor;
using testing_support::packTextf;

// Compares whole log entries, so a sound counts only when its entry is exactly "effect " followed
// by this name. The result covers everything in the recorded list at that moment, not just what
// came after some earlier point.
long playedCount(const std::string& sound) {
    const std::vector<std::string> calls = engine::AudioEngine::getInstance().calls();
    return std::count(calls.begin(), calls.end(), "effect " + sound);
}
// The larger of the two axis distances, so a diagonal neighbour is as near as a straight one: (21,
// 9) and (20, 8) are 1 apart, (22, 9) and (20, 8) are 2 apart. The landing checks use it as "on
// this cell or beside it".
int chebyshev(TilePos a, TilePos b) {
    return static_cast<int>(std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)));
}
// A throw that has reached `target`, as the flight leaves it.
void throwAt(Enemy& thrower, Enemy& target, Item& item) {
    item.isThrown = true;
    item.itemTilePos = target.tilePos;
    item.flightPos = PixelPos(target.getPosition());
    scene().actingUnit = &thrower;
    scene().actionTarget = &target;
}
// The flight's picture: a sprite at z 5 on the map that is no item.
const engine::Sprite* flyingPicture() {
    for (engine::Node* child : map().getChildren()) {
        auto* s = dynamic_cast<engine::Sprite*>(child);
        if (s && !dynamic_cast<Item*>(child) && child->getLocalZOrder() == 5) return s;
    }
    return nullptr;
}

// Tests reach a throw in two ways: through the pouch menu, which plays the whole flight, or
// through throwAt and throwHuriwake, which start at the landing and let the test fix the roll
// first.
class Throws : public playfloor::PlayFloorItems {
protected:
    // The pouch's first item thrown the way the hero faces.
    void throwFirst(int facing) {
        hero().facing = facing;
        run({"press 12", "press 10"});
        choose("word_13");
    }
    // A monster that lives through every throw.
    Enemy* monster(TilePos cell, int kind = 7) {
        // The qualified name is needed: this method hides the base one, and a plain call would
        // call itself without end.
        Enemy* m = PlayFloorItems::monster(cell, kind);
        m->maxHitPoints = 999;
        m->hitPoints = 999;
        return m;
    }
    // What a test sets by hand on the places is its own doing, as a script's.
    void staged(const std::function<void()>& change) {
        const itemledger::Measured measured(hud(), itemledger::Reason::Script);
        change();
    }
    // Fills the pot directly, so the new item has to be reported to the ledger by hand. The push
    // comes first because the report reads the item back from the end of the pot.
    static void putIn(Item* pot, int id) {
        pot->potContents.pushBack(Item::createItem(id, engine::Vec2()));
        itemledger::added(itemledger::Reason::Script, *pot->potContents.back());
    }
};

// ------------------------------------------------------------------ flight

TEST_F(Throws, FoodFliesToTheEleventhCellDropsNearTheTenthAndEndsOneTurn) {
    run({"give 1100", "set /turn/actors/0/facing 4", "press 12", "press 10"});
    ASSERT_NO_FATAL_FAILURE(choose("word_13"));
    const int turn = hud().turnCounter;
    float farthest = 0;
    ASSERT_TRUE(stepUntil([&] {
        // Sampled at every step, since the picture can only be measured while it is in the air.
        // The largest x stays behind after it has gone.
        if (const engine::Sprite* s = flyingPicture()) farthest = std::max(farthest, s->getPosition().x);
        return !hud().floorItems.empty();
    }));
    // The hero stands at x 10, so the eleventh cell of the flight is x 21. The item then lands
    // around x 20, one cell back.
    EXPECT_FLOAT_EQ(farthest, map().tileCoordDecoord(TilePos(21, 8), false, false).x);
    untilIdle();
    EXPECT_TRUE(hud().pouch.empty());
    ASSERT_EQ(hud().floorItems.size(), 1u);
    EXPECT_EQ(hud().floorItems.at(0)->itemId, 1100);
    EXPECT_LE(chebyshev(hud().floorItems.at(0)->itemTilePos, {20, 8}), 1);
    EXPECT_FALSE(hud().floorItems.at(0)->isThrown) << "a floor item like any other";
    EXPECT_EQ(hud().turnCounter, turn + 1);
}

TEST_F(Throws, AUnitOnTheFirstCellIsHitByTheSecondStep) {
    Enemy* m = monster({11, 8});
    // Asleep, the monster takes no action of its own, so it is still on its cell when the throw
    // arrives. The other tests put their targets to sleep for the same reason.
    m->sleepTurns = 5;
    give(1600);
    throwFirst(FlipCode::Right);
    untilIdle();
    // The target is right beside the hero, so this would fail if the flight looked for units only
    // from its second cell on. The 3 is what item 1600 deals when thrown.
    EXPECT_EQ(m->hitPoints, 999 - 3);
    EXPECT_TRUE(hud().floorItems.empty());
}

// ------------------------------------------------------------------ damage

TEST_F(Throws, AShieldAtASleeperDealsItsPowerIsUsedUpAndTheAttackEndsTenFramesLater) {
    Enemy* m = monster({13, 8});
    m->sleepTurns = 5;
    give(1600);
    const int turn = hud().turnCounter;
    throwFirst(FlipCode::Right);
    const long ends = scene().trace.attackEnds();
    // Stops on the very step in which the hit points change, so the frames below are counted from
    // the hit and not from the command.
    ASSERT_TRUE(stepUntil([&] { return m->hitPoints != 999; }));
    EXPECT_EQ(m->hitPoints, 999 - 3);
    EXPECT_EQ(m->sleepTurns, 0) << "it woke";
    EXPECT_TRUE(hud().pouch.empty());
    // Nine frames must pass with no new end and the tenth must bring exactly one, which pins the
    // delay from both sides.
    h_->step(9);
    EXPECT_EQ(scene().trace.attackEnds(), ends);
    h_->step(1);
    EXPECT_EQ(scene().trace.attackEnds(), ends + 1);
    untilIdle();
    EXPECT_TRUE(hud().floorItems.empty());
    EXPECT_EQ(hud().turnCounter, turn + 1);
}

TEST_F(Throws, ThrownGoldDealsATenthUpTo999Or99AgainstKind46AndIsGone) {
    struct Case {
        int kind;
        int damage;
    };
    // A tenth of 12345 is 1234, above both limits, so each case shows its cap: 999 for kind 7 and
    // 99 for kind 46.
    for (const Case c : {Case{7, 999}, Case{46, 99}}) {
        SCOPED_TRACE(c.kind);
        Enemy* m = monster({13, 8}, c.kind);
        m->sleepTurns = 5;
        const std::string unitName = m->unitName;
        // 999 damage takes all of the first target's 999 hit points, so the unit may be gone after
        // the throw. The handle then gives null where a plain pointer would dangle; the name is
        // copied beforehand for the same reason.
        const ActorHandle target(m);
        Item* gold = Item::createItem(ItemId::Gold, engine::Vec2());
        gold->plusValue = 12345;
        hud().pouch.pushBack(gold);
        itemledger::added(itemledger::Reason::Script, *gold);
        // Taken before the throw, because the gold no longer exists when the message is checked.
        const std::string name = hud().nameItem(gold);
        const int purse = hud().dungeonGold;
        throwFirst(FlipCode::Right);
        untilIdle();
        EXPECT_TRUE(said(packTextf("text_186", name, unitName, c.damage)));
        EXPECT_TRUE(hud().pouch.empty());
        EXPECT_TRUE(hud().floorItems.empty());
        // The gold came straight from the pouch, so throwing it must neither charge the purse nor
        // pay into it.
        EXPECT_EQ(hud().dungeonGold, purse);
        if (Enemy* alive = target) scene().retire(alive);
        // A step passes before the next case places its monster on the same cell.
        h_->step(1);
    }
}

TEST_F(Throws, TheArrowThatStaysLeavesOneOnOrNearTheUnitItHit) {
    Enemy* m = monster({13, 8});
    m->sleepTurns = 5;
    Item* arrows = give(1804);
    // With a single arrow the stack is used up by one shot, so the empty pouch and the one arrow
    // on the floor below account for all of it.
    staged([&] { arrows->quantity = 1; });
    hero().facing = FlipCode::Right;
    run({"press 12", "press 10"});
    ASSERT_NO_FATAL_FAILURE(choose("word_21"));
    untilIdle();
    EXPECT_LT(m->hitPoints, 999);
    EXPECT_TRUE(hud().pouch.empty());
    ASSERT_EQ(hud().floorItems.size(), 1u);
    const Item* left = hud().floorItems.at(0);
    EXPECT_EQ(left->itemId, 1804);
    EXPECT_EQ(left->quantity, 1);
    EXPECT_LE(chebyshev(left->itemTilePos, {13, 8}), 1);
    // The floor list and the drawn map are kept separately; the item's tile must be on the front
    // layer at the very cell the item claims.
    EXPECT_EQ(maprules::gidAt(map().frontLayer, left->itemTilePos), left->itemTileGid);
}

TEST_F(Throws, AMonstersThrowSpendsOneActionWhetherItHitsOrMisses) {
    for (const bool miss : {false, true}) {
        SCOPED_TRACE(miss ? "a miss" : "a hit");
        Enemy* thrower = monster({12, 8});
        // Two actions rather than one, so that spending one leaves 1 and can be told apart from
        // losing the whole turn.
        thrower->actionsLeft = 2;
        // The knife lies in no pouch and on no floor, so the test holds its own reference to keep
        // it alive while the throw is settled.
        engine::RefPtr<Item> knife(Item::createItem(1500, engine::Vec2()));
        knife->isTemporaryItem = true;
        throwAt(*thrower, hero(), *knife);
        hud().uiMode = UiMode::TurnRunning;
        scene().attackKind = 3;
        const long ends = scene().trace.attackEnds();
        // Must come before throwHuriwake, since the roll it fixes is the one that call makes.
        nextRollMisses(miss);
        scene().throwHuriwake(knife.get());
        ASSERT_TRUE(stepUntil([&] { return scene().trace.attackEnds() == ends + 1; }));
        EXPECT_EQ(thrower->actionsLeft, 1);
        // A miss leaves the knife on the floor; a hit uses it up.
        EXPECT_EQ(hud().floorItems.size(), miss ? 1u : 0u);
        // Clears away the missed knife inside the measured scope, so the ledger books the loss.
        // Then the thrower goes and a turn is run, so the second pass starts with neither of them.
        staged([&] { hud().floorItems.clear(); });
        scene().retire(thrower);
        run({"turn"});
    }
}

// -------------------------------------------------------------------- pots

TEST_F(Throws, APotAtAWallScattersItsContentsAroundTheCellBeforeIt) {
    Item* pot = give(2000);
    for (int id : {1100, 1101, 1200, 1201, 1300}) putIn(pot, id);
    throwFirst(FlipCode::Up);  // the room's wall is at y 5
    // Stops when the first content lands; the loop below counts its frames from there.
    ASSERT_TRUE(stepUntil([] { return !hud().floorItems.empty(); }));
    // For n = 2, five frames later there is still one item and the sixth brings the second. All
    // five are down 24 frames after the first.
    for (size_t n = 2; n <= 5; ++n) {
        h_->step(5);
        EXPECT_EQ(hud().floorItems.size(), n - 1) << "6 frames apart";
        h_->step(1);
        EXPECT_EQ(hud().floorItems.size(), n);
    }
    untilIdle();
    EXPECT_EQ(playedCount("se_tubo2.wav"), 5);
    EXPECT_TRUE(hud().pouch.empty());
    ASSERT_EQ(hud().floorItems.size(), 5u);
    // Thrown up from (10, 8) with the wall at y 5, the pot breaks at (10, 6), the last open cell.
    for (const Item* item : hud().floorItems) EXPECT_LE(chebyshev(item->itemTilePos, {10, 6}), 1);
}

TEST_F(Throws, APotOfMonstersLetsOutThreeConfusedAndMotionless) {
    Item* pot = give(2014);
    pot->quantity = 3;
    const size_t before = hud().floorMonsters.size();
    throwFirst(FlipCode::Up);
    ASSERT_TRUE(stepUntil([&] { return hud().floorMonsters.size() == before + 3; }));
    // New monsters are appended to the list, so those from the pot are the three entries from
    // index `before` on.
    for (size_t n = before; n < before + 3; ++n) {
        const Enemy* m = hud().floorMonsters.at(n);
        // Set to 11 and 9999, then counted down once as each comes out.
        EXPECT_EQ(m->confusedTurns, 10);
        EXPECT_EQ(m->paralysisTurns, 9998);
        EXPECT_LE(chebyshev(m->tilePos, {10, 6}), 2);
    }
    untilIdle();
    EXPECT_TRUE(hud().pouch.empty());
}

TEST_F(Throws, APotThatExplodesIsNamedAndBlastsAroundTheBreak) {
    Enemy* m = monster({11, 6});
    Item* pot = give(2003);
    pot->identifyState = IdentifyState::Unidentified;
    // Read while the pot is still unidentified, because the message is expected to use the name
    // the hero knew before the break.
    const std::string unknownName = hud().nameItem(pot);
    const int turn = hud().turnCounter;
    throwFirst(FlipCode::Up);
    untilIdle();
    EXPECT_TRUE(said(packTextf("text_335", unknownName)));
    EXPECT_LT(m->hitPoints, 999) << "the blast is at the break, next to the monster";
    EXPECT_TRUE(hud().pouch.empty());
    EXPECT_EQ(hud().turnCounter, turn + 1);
}

TEST_F(Throws, APotOfTrapsLeavesOneThatTheMinimapShows) {
    give(2013);
    throwFirst(FlipCode::Up);
    untilIdle();
    ASSERT_EQ(hud().floorItems.size(), 1u);
    const Item* trap = hud().floorItems.at(0);
    EXPECT_EQ(trap->itemId, 1900);
    EXPECT_LE(chebyshev(trap->itemTilePos, {10, 6}), 1);
    EXPECT_EQ(maprules::gidAt(map().hudItemLayer, trap->itemTilePos), 246);
}

TEST_F(Throws, AnUnpaidContentWithNowhereToLandIsLostAndBilled) {
    hud().shopRoom = 1;
    // Covers the 15 cells from (8, 6) to (12, 8), the open floor around the break at (10, 6), so
    // the content finds no free cell.
    for (int y = 6; y <= 8; ++y) {
        for (int x = 8; x <= 12; ++x) run({cellLine("item", 1101, {float(x), float(y)})});
    }
    const size_t laid = hud().floorItems.size();
    Item* pot = give(2000);
    putIn(pot, 1100);
    Item* content = pot->potContents.at(0);
    staged([&] { content->isShopGoods = true; });
    const std::string name = hud().nameItem(content);
    const int price = hud().shopItemPrice(content, false, false);
    // With a price of zero the debt check below would pass even if nothing were billed.
    ASSERT_GT(price, 0);
    const int debt = hud().shopDebt;
    throwFirst(FlipCode::Up);
    untilIdle();
    EXPECT_TRUE(said(packTextf("text_26", name)));
    EXPECT_EQ(hud().shopDebt, debt + price);
    // The lost content must not have pushed out or joined the items already laid.
    EXPECT_EQ(hud().floorItems.size(), laid);
    EXPECT_TRUE(hud().pouch.empty());
}

// -------------------------------------------------------------------- shop

TEST_F(Throws, AnUnpaidHerbThatMissesInTheShopStaysUnpaidAndUnbilled) {
    hud().shopRoom = 1;  // x 26..33, y 5..11
    // Hero and target both stand inside the shop, so the herb that misses lands on shop floor and
    // still belongs to the shop.
    scene().enemyRePos(&hero(), TilePos(27, 8));
    Enemy* m = monster({29, 8});
    Item* herb = give(1200);
    staged([&] { herb->isShopGoods = true; });
    const int debt = hud().shopDebt;
    throwAt(hero(), *m, *herb);
    nextRollMisses(true);
    scene().throwHuriwake(herb);
    untilIdle();
    EXPECT_EQ(hud().shopDebt, debt);
    ASSERT_EQ(hud().floorItems.size(), 1u);
    EXPECT_TRUE(hud().floorItems.at(0)->isShopGoods);
}

TEST_F(Throws, UnpaidGoodsThrownAwayAreBilledOnce) {
    hud().shopRoom = 1;
    struct Case {
        const char* name;
        int id;
        const char* command;
        bool hits;
    };
    // The arrow flies left and is lost without a hit; the herb flies right into a monster and is
    // used up. Both leave the game unpaid, by different paths.
    for (const Case& c : {Case{"a piercing arrow meeting nobody", 1802, "word_21", false},
                          Case{"a herb taking effect", 1200, "word_13", true}}) {
        SCOPED_TRACE(c.name);
        Enemy* m = c.hits ? monster({12, 8}) : nullptr;
        if (m) m->sleepTurns = 5;
        Item* item = give(c.id);
        staged([&] {
            item->isShopGoods = true;
            item->quantity = 1;
        });
        const std::string name = hud().nameItem(item);
        const int price = hud().shopItemPrice(item, false, false);
        ASSERT_GT(price, 0);
        const int debt = hud().shopDebt;
        hero().facing = c.hits ? FlipCode::Right : FlipCode::Left;
        run({"press 12", "press 10"});
        ASSERT_NO_FATAL_FAILURE(choose(c.command));
        untilIdle();
        // Exactly one price is added: a second bill on either path would show as debt + 2 * price.
        EXPECT_EQ(hud().shopDebt, debt + price);
        // The message is expected for the lost arrow alone; the herb that takes effect is billed
        // without it.
        EXPECT_EQ(said(packTextf("text_26", name)), !c.hits);
        EXPECT_TRUE(hud().pouch.empty());
        EXPECT_TRUE(hud().floorItems.empty());
        if (m) scene().retire(m);
        h_->step(1);
    }
}

}  // namespace

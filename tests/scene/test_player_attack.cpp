// The hero's attack command on the test floor: a companion ahead is talked
// to, a monster ahead is the blow's target, a wall without a breaking weapon
// just takes the lunge, and the weapon's blast goes off around the hero.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/Item.h"
#include "hud/ItemLedger.h"
#include "platform/Random.h"
#include "text/TextFormat.h"
#include "engine/TileMap.h"
#include "support/FloorStage.h"

namespace {

// Sets up the hero, weapon, floor items and monsters on a staged floor, then attacks in one of two
// ways. Tests that call playerAttack() directly can check what the call leaves behind before a
// frame passes, and then step frames for the rest. Tests that press the pad's button step frames
// until inputReady() holds and check the finished turn. Actors are placed before the blow, since
// the hero's cell and facing decide what it meets.
class PlayerAttack : public testing_support::FloorStage {
protected:
    void SetUp() override {
        FloorStage::SetUp();
        stagePlayFloor();
    }
    // Puts the hero at rest in a cell: current cell, next cell, pixels and step target all agree,
    // so no half-made step is left over. From {10, 6}, facing 2 looks at {10, 5} and facing 1 at
    // {9, 5}; facing 4 looks along rising x and facing 6 along rising y.
    void placeHero(TilePos cell, int facing) {
        Enemy& p = hero();
        p.tilePos = cell;
        p.nextTilePos = cell;
        p.facing = facing;
        p.setPosition(map().tileCoordDecoord(cell, false, true).toVec2());
        // Read back from the position just set, so it has to stay after setPosition(); otherwise
        // the step target would keep the old cell's pixels.
        p.stepTargetPos = PixelPos(p.getPosition());
    }
    // A worn weapon whose slots all hold one ability.
    Item* wearWeaponWith(int ability, int slots) {
        // The loop below fills exactly the given number of slots, so the count must fit the item's
        // slot array. With 0 slots nothing is written and the weapon carries no ability from here.
        Item* sword = Item::createItem(1500, engine::Vec2());
        sword->isEquipped = true;
        sword->abilitySlotCount = slots;
        for (int s = 0; s < slots; ++s) sword->abilitySlots[s] = ability;
        hud().pouch.pushBack(sword);
        return sword;
    }
    // Appends to the floor list, so items lie there in the order of the calls; the blast test and
    // the mimic test compare that list afterwards.
    Item* lay(int itemId, TilePos cell) {
        Item* item = Item::createItem(itemId, engine::Vec2());
        item->itemTilePos = cell;
        hud().floorItems.pushBack(item);
        return item;
    }
    // A turn counts as over only when all three hold: no window is open, the hud waits for input
    // and no continuation is still running. The frame loops also stop at a cap, so the checks
    // after them tell a finished turn from one that hangs.
    bool inputReady() const {
        return hud().uiMode == UiMode::Free && hud().inputWait == 1 && scene().liveContinuations() == 0;
    }
};

TEST_F(PlayerAttack, ACompanionAheadIsTalkedTo) {
    Enemy* pal = addMonster(7, {10, 9});
    pal->isFriend = true;
    hero().facing = 6;
    hud().uiMode = UiMode::Free;
    scene().playerAttack();
    // The hero holds index 0 among the actors, so the first monster added is 1.
    EXPECT_EQ(hud().talkTargetIndex, 1);
    EXPECT_EQ(hud().uiMode, UiMode::Talking) << "talking opens the companion's window and strikes nothing";
    EXPECT_EQ(hud().turnCounter, 0);
    // Talking left the mode at Talking; it is put back so that the second attack starts from free
    // play as the first did.
    hud().uiMode = UiMode::Free;
    // Confused, the hero strikes instead, and the plain blow finds the companion.
    hero().confusedTurns = 3;
    hero().facing = 6;
    scene().playerAttack();
    // The first call left 1 here, so -1 shows that the second one cleared the talk target.
    EXPECT_EQ(hud().talkTargetIndex, -1);
}

TEST_F(PlayerAttack, AMonsterAheadIsTheTarget) {
    Enemy* m = addMonster(7, {10, 9});
    hero().facing = 6;
    scene().playerAttack();
    EXPECT_EQ(hud().talkTargetIndex, -1);
    EXPECT_TRUE(scene().actingUnit.names(&hero()));
    EXPECT_TRUE(scene().actionTarget.names(m));
    // The blow of a hero without a blast weapon has its one target in actionTarget, and the area
    // list stays empty.
    EXPECT_TRUE(scene().areaTargets.empty());
}

TEST_F(PlayerAttack, AMonsterInsideRockIsReachedOnlyByAWallPasser) {
    Enemy* m = addMonster(7, {10, 5});
    placeHero({10, 6}, 2);
    scene().playerAttack();
    EXPECT_FALSE(scene().actionTarget.isSet()) << "the wall takes the blow";
    // The first lunge has to run out before the hero is placed again, or two attacks would
    // overlap. The assertion below fails if 120 frames were not enough.
    for (int n = 0; n < 120 && scene().liveContinuations() > 0; ++n) frame();
    ASSERT_EQ(scene().liveContinuations(), 0);
    placeHero({10, 6}, 2);
    hero().passWalls = 1;
    scene().playerAttack();
    EXPECT_TRUE(scene().actionTarget.names(m));
}

TEST_F(PlayerAttack, TheWeaponsBlastSmashesAroundTheHeroAndHurtsEachUnitInTurn) {
    // The blast covers the cells next to the hero, x 9 to 11 and y 5 to 7. The food, the trap, the
    // object, the wall at {10, 5} and two monsters lie inside it; {12, 6} and {12, 8} lie outside.
    placeHero({10, 6}, 6);
    hero().maxHitPoints = hero().hitPoints = 100;
    wearWeaponWith(1420, 5);  // 5 x 20 %: it always goes off
    Enemy* near = addMonster(7, {11, 7});
    // The blast takes 100 from a monster: this one drops from 300 to 200, while the one with 60
    // dies.
    near->maxHitPoints = near->hitPoints = 300;
    Enemy* doomed = addMonster(7, {9, 6});
    doomed->maxHitPoints = doomed->hitPoints = 60;
    // A reward and a certain drop are set so that the unchanged experience and item count below
    // prove something.
    doomed->expReward = 50;
    doomed->dropChance = 100;
    Enemy* far = addMonster(7, {12, 8});
    far->maxHitPoints = far->hitPoints = 300;
    // Held still, so the only attack of the turn is the hero's.
    near->paralysisTurns = far->paralysisTurns = 99;
    // Keeps the monster alive as an object after it leaves the floor, because its hit points are
    // read each frame and onFloor() is asked at the end.
    engine::RefPtr<Enemy> heldDoomed(doomed);
    Item* food = lay(1100, {11, 6});
    Item* trap = lay(1907, {10, 7});
    Item* beyond = lay(1100, {12, 6});
    const TilePos object(9, 7);
    map().metaLayer->setTileGID(249, engine::Vec2(object.x, object.y));
    // Wall, experience and item count are taken before the attack, because the call itself already
    // changes the floor.
    const int wallBefore = meta({10, 5});
    const int exp = hero().expPoints;
    const size_t items = hud().floorItems.size();

    // Items, object and hero are settled within this call, so they are checked before any frame
    // runs. The monsters' losses come later, one by one.
    scene().playerAttack();
    EXPECT_FALSE(hud().floorItems.contains(food)) << "items in the blast are destroyed";
    EXPECT_TRUE(hud().floorItems.contains(trap)) << "traps stay";
    EXPECT_TRUE(hud().floorItems.contains(beyond));
    EXPECT_EQ(meta(object), 0) << "the object is smashed";
    EXPECT_EQ(meta({10, 5}), wallBefore) << "a small blast leaves the wall";
    EXPECT_EQ(hero().hitPoints, 50) << "the hero at the centre loses half";
    EXPECT_TRUE(said(textf("text_47", hero().unitName, 50)));

    std::vector<int> hitAt;
    // Taken after the call, so only losses that fall during the frames are recorded.
    int lastHp[2] = {near->hitPoints, doomed->hitPoints};
    for (int n = 0; n < 300 && !inputReady(); ++n) {
        frame();
        ASSERT_LE(scene().liveContinuations(), 1);
        const int hp[2] = {near->hitPoints, doomed->hitPoints};
        for (int i = 0; i < 2; ++i) {
            // Each change notes its frame. Two monsters hurt in the same frame would give the same
            // number twice and fail the gap check below.
            if (hp[i] != lastHp[i]) hitAt.push_back(frameNumber);
            lastHp[i] = hp[i];
        }
    }
    EXPECT_EQ(hud().inputWait, 1);
    EXPECT_EQ(scene().liveContinuations(), 0);
    EXPECT_EQ(near->hitPoints, 200);
    EXPECT_EQ(far->hitPoints, 300) << "two cells away is out of the blast";
    EXPECT_FALSE(doomed->onFloor()) << "the blast's kill leaves the floor";
    EXPECT_EQ(hero().expPoints, exp) << "and pays nothing";
    // Only the food is gone: the trap and the far item stay, and the dead monster adds nothing.
    EXPECT_EQ(hud().floorItems.size(), items - 1) << "nor drops anything";
    ASSERT_EQ(hitAt.size(), 2u);
    ASSERT_EQ(attackEnds.size(), 1u) << "the attack ends once";
    // Uses the frame number itself as the pause before the first hit, so the count must stand at 0
    // when playerAttack() is called; a frame() added earlier would break the equality below.
    const int firstGap = hitAt[0];
    const int lastGap = attackEnds[0] - hitAt[1];
    EXPECT_EQ(hitAt[1] - hitAt[0], firstGap) << "units in a longer list are a fixed pause apart";
    EXPECT_LT(lastGap, firstGap) << "the last unit's pause is shorter";
    EXPECT_EQ(hud().turnCounter, 1);
}

TEST_F(PlayerAttack, AHeroWithOnePointLeftLosesNothingInHisOwnBlast) {
    placeHero({10, 8}, 6);
    hero().hitPoints = 1;
    wearWeaponWith(1420, 5);
    scene().playerAttack();
    // The loss is half in whole points: 100 loses 50, but 1 loses 0.
    EXPECT_EQ(hero().hitPoints, 1);
    for (int n = 0; n < 200 && scene().liveContinuations() > 0; ++n) frame();
    EXPECT_EQ(attackEnds.size(), 1u);
    EXPECT_EQ(scene().sceneLock, 0);
}

TEST_F(PlayerAttack, ThePadsAttackButtonStrikesAndHeldStrikesAgain) {
    Enemy* m = addMonster(7, {10, 9});
    // Enough hit points to outlast the single blow and all those of the held button.
    m->maxHitPoints = m->hitPoints = 5000;
    m->paralysisTurns = 999;  // struck, it still never strikes back
    hero().facing = 6;
    hero().hitRate = 100;
    hud().uiMode = UiMode::MainMenu;
    h_->press(10);
    EXPECT_EQ(scene().trace.attackEnds(), 0) << "the main menu takes the button itself";
    hud().uiMode = UiMode::Free;
    h_->press(10);
    for (int n = 0; n < 200 && !inputReady(); ++n) frame();
    EXPECT_EQ(attackEnds.size(), 1u);
    EXPECT_LT(m->hitPoints, 5000);
    EXPECT_EQ(hud().turnCounter, 1);
    // Held, the button strikes at the end of every turn.
    h_->press(10, 150);
    // One turn came from the single press, so at least two more must pass while the button is
    // held.
    EXPECT_GE(hud().turnCounter, 3);
    EXPECT_GE(scene().trace.attackEnds(), 3);
}

TEST_F(PlayerAttack, AWallBreakingWeaponOpensTheWallAheadForAPlusPointAndOnlyLungesDiagonally) {
    Item* sword = wearWeaponWith(1519, 1);
    sword->plusValue = 3;
    // Facing 1 from {10, 6} aims at {9, 5}, a wall cell met corner to corner.
    placeHero({10, 6}, 1);
    h_->press(10);
    for (int n = 0; n < 200 && !inputReady(); ++n) frame();
    ASSERT_TRUE(inputReady());
    EXPECT_EQ(meta({9, 5}), 256) << "a diagonal blow just lunges";
    EXPECT_EQ(sword->plusValue, 3);
    EXPECT_EQ(attackEnds.size(), 1u);
    // Facing 2 aims straight at {10, 5}; this blow opens it and takes the plus value from 3 to 2.
    placeHero({10, 6}, 2);
    h_->press(10);
    for (int n = 0; n < 200 && !inputReady(); ++n) {
        frame();
        ASSERT_LE(scene().liveContinuations(), 1);
    }
    ASSERT_TRUE(inputReady());
    EXPECT_EQ(meta({10, 5}), 0) << "the wall ahead is open";
    EXPECT_EQ(sword->plusValue, 2) << "for a plus point";
    EXPECT_EQ(attackEnds.size(), 2u);
    // The lunge that opened nothing cost a turn too.
    EXPECT_EQ(hud().turnCounter, 2);
}

TEST_F(PlayerAttack, ABlowAtRoomWaterDrainsTheRoom) {
    std::vector<TilePos> water;
    for (int x = 11; x <= 13; ++x)
        for (int y = 9; y <= 10; ++y) water.emplace_back(x, y);
    for (const TilePos& c : water) map().metaLayer->setTileGID(251, engine::Vec2(c.x, c.y));
    // Only ever grows the list, so that record 1 exists; a longer list keeps its length.
    hud().floorStateRecords.resize(std::max<size_t>(hud().floorStateRecords.size(), 2));
    hud().floorStateRecords[1].x = 0;  // room 0 is the flooded one
    // The hero faces {11, 9}, one of six water cells, and the single blow must empty them all.
    placeHero({10, 9}, 4);
    h_->press(10);  // no weapon is needed
    for (int n = 0; n < 300 && !inputReady(); ++n) {
        frame();
        ASSERT_LE(scene().liveContinuations(), 1);
    }
    ASSERT_TRUE(inputReady());
    for (const TilePos& c : water) EXPECT_EQ(meta(c), 0) << c.x << "," << c.y;
    EXPECT_EQ(hud().floorStateRecords[1].x, -1.0f) << "the floor has no flooded room any more";
    EXPECT_EQ(attackEnds.size(), 1u);
    EXPECT_EQ(hud().turnCounter, 1);
}

TEST_F(PlayerAttack, AWeaponOfTheObjectsElementBreaksItInOneBlow) {
    Enemy* object = addMonster(28, {10, 9});
    // The test rests on these two catalogue values, so it stops here if they change instead of
    // failing later for an unclear reason.
    ASSERT_TRUE(object->isFixture);
    ASSERT_EQ(object->element1, 1426);
    // The object is asked about after it has left the floor, so a reference is held until then.
    const engine::RefPtr<Enemy> held(object);
    wearWeaponWith(1426, 1);
    hero().facing = 6;
    h_->press(10);
    for (int n = 0; n < 600 && !inputReady(); ++n) frame();
    ASSERT_TRUE(inputReady());
    EXPECT_FALSE(object->onFloor()) << "broken by the first blow, not the third";
}

TEST_F(PlayerAttack, AMimicWeaponWakesAndLeavesTheFloorListAsItWas) {
    hero().maxHitPoints = hero().hitPoints = 2000;  // the awakened mimic strikes back
    Item* sword = wearWeaponWith(0, 0);
    sword->mimicState = RevealState::Hidden;
    lay(1100, {12, 10});
    lay(2000, {7, 7});
    hud().itemListPage = 3;  // left on the floor page by an earlier window
    // A copy of the pointers, so the later comparison covers the same items in the same order, not
    // just their number.
    const std::vector<Item*> floorBefore(hud().floorItems.begin(), hud().floorItems.end());
    const size_t actors = hud().floorMonsters.size();
    h_->press(10);
    for (int n = 0; n < 600 && !inputReady(); ++n) {
        frame();
        ASSERT_LE(scene().liveContinuations(), 1);
    }
    ASSERT_TRUE(inputReady());
    // Only the pointer is compared here; nothing is read through it once the item has left the
    // pouch.
    EXPECT_FALSE(hud().pouch.contains(sword)) << "the weapon left the hero's hands";
    EXPECT_EQ(hud().getEquip(0), nullptr);
    EXPECT_EQ(std::vector<Item*>(hud().floorItems.begin(), hud().floorItems.end()), floorBefore);
    EXPECT_EQ(hud().floorMonsters.size(), actors + 1) << "it wakes as a monster beside him";
    EXPECT_EQ(hud().turnCounter, 1);
}

// A worn mimic wakes when it is used: the message and the smoke, a monster
// beside the hero, and the item gone as the item ledger hears it.
const testing_support::ScriptCase kWakingMimics[] = {
    {"a mimic weapon at the blow",
     {"set /turn/actors/0/maxHitPoints 900", "set /turn/actors/0/hitPoints 900", "give 1500 equip",
      "set /hud/pouch/0/mimicState 1", "press 10", "turn", "expect /hud/messageHistory has \"was a mimic!\"",
      "expect /hud/floorMonsters size 2", "expect /turn/pouch size 0", "check"}},
    {"a mimic wand at the zap",
     {"set /turn/actors/0/maxHitPoints 900", "set /turn/actors/0/hitPoints 900", "give 1402 equip",
      "set /hud/pouch/0/quantity 3", "set /hud/pouch/0/mimicState 1", "press 11", "turn",
      "expect /hud/floorMonsters size 2", "expect /turn/pouch size 0", "check"}},
};

TEST(PlayerAttackScripts, AWornMimicWakesAtItsUseAndLeavesThePouchNoted) {
    testing_support::expectEveryLinePasses(kWakingMimics);
}

TEST_F(PlayerAttack, WhatDrainedWaterTurnsUpIsNotedAsMade) {
    // Declared before the guard below, so it is destroyed after it: the listener writes to this
    // variable by reference and must be gone first.
    long noted = 0;
    // The probe's listener comes back however the test ends.
    struct Restore {
        itemledger::Listener saved;
        ~Restore() { itemledger::setListener(std::move(saved)); }
    } restore{itemledger::setListener([&noted](const itemledger::Event& e) { noted += e.change.items; })};
    long found = 0;
    // The water hides an item now and then: drain rooms until one turns up.
    for (uint32_t seed = 1; seed <= 40 && found == 0; ++seed) {
        platform::seedRandom(seed);
        // The round before drained these 18 cells, so they are flooded again.
        for (int x = 11; x <= 13; ++x)
            for (int y = 6; y <= 11; ++y) map().metaLayer->setTileGID(251, engine::Vec2(x, y));
        placeHero({10, 9}, 4);
        hero().maxHitPoints = hero().hitPoints = 2000;  // whatever rises from the water may strike
        const long before = static_cast<long>(hud().floorItems.size());
        // Cleared each round, so the sum covers the same press as the item count taken just above.
        noted = 0;
        h_->press(10);
        for (int n = 0; n < 400 && !inputReady(); ++n) frame();
        ASSERT_TRUE(inputReady());
        found = static_cast<long>(hud().floorItems.size()) - before;
    }
    // Without this, 40 rounds that found nothing would pass the next check as 0 equals 0.
    ASSERT_GT(found, 0);
    EXPECT_EQ(noted, found);
}

}  // namespace

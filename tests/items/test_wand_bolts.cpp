// The bolts that move, change or make things, played in the running game: on
// the play floor (the hero on (10, 8) in room 0, a corridor east along row 8)
// and on the rules floor (the hero on (11, 13), water to his left, the river
// to his right). Each play leaves one continuation at a time and the items
// add up at every wait.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/TurnProbe.h"
#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Label.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "items/PlayFloorItems.h"
#include "map/Coordinates.h"
#include "map/MapTile.h"
#include "map/RoomRules.h"
#include "platform/Random.h"
#include "scene/GameScene.h"
#include "support/Harness.h"

namespace {

using playfloor::hero;
using playfloor::hud;
using playfloor::said;
using playfloor::scene;
using testing_support::packText;
using testing_support::packTextf;

// A carrier of the bolt's effect, as a zap hands it over.
engine::RefPtr<Item> boltOf(int id, int flightDir = 4) {
    // The caller holds the carrier; tests that keep it in a local drop it right after the call, so
    // that from then on the test no longer keeps it alive.
    engine::RefPtr<Item> item(Item::createItem(id, engine::Vec2()));
    item->isTemporaryItem = true;
    item->flightDir = flightDir;
    return item;
}

// Frames until the named continuation is due; -1 when none of that name is live.
long long dueOf(const std::string& name) {
    for (const auto& [n, left] : scene().liveContinuationsDue()) {
        if (n == name) return left;
    }
    return -1;
}
// A continuation due in 0 frames still counts as live, hence >= 0 and not > 0.
bool live(const std::string& name) { return dueOf(name) >= 0; }
// Straight-line distance: a diagonal neighbour is at about 1.41, so a limit of 1.5 takes in all
// eight cells around.
double distance(TilePos a, TilePos b) { return std::hypot(a.x - b.x, a.y - b.y); }

// After the continuation `first` fired, `then` fired too before the turn ended.
bool firedBeforeTheTurnsEnd(const std::string& first, const std::string& then) {
    // Turn ends before `first` are ignored. The order decides: warpOut, turnNext, turnEnd gives
    // true; warpOut, turnEnd, turnNext gives false, and so does a trace that runs out.
    bool seen = false;
    for (const TurnEvent& e : scene().trace.events()) {
        if (e.what == first) seen = true;
        if (seen && e.what == "turnEnd") return false;
        if (seen && e.what == then) return true;
    }
    return false;
}

// Where warped units land: the corridor's far end, six cells and more from the hero.
constexpr const char* kFarLandings = "room 16 8 10 1 spawn";

// Tests place units by hand, start a bolt and check what has changed at once; then they step to a
// named continuation or to the idle state and check what the wait brought.
class WandBolts : public playfloor::PlayFloorItems {
protected:
    // The bolt reaches the unit as a zap's does: through the thrown-item
    // router, the hero (or `zapper`) acting.
    void zapAt(Enemy* unit, int id, Enemy* zapper = nullptr, int flightDir = 4) {
        // A monster zaps in the monsters' round of a turn the hero started.
        if (zapper) turnUnderWay();
        hud().uiMode = UiMode::TurnRunning;
        // Whoever acts decides how the turn goes on: after the hero's warp bolt turnNext follows,
        // while a monster's leaves the monsters' round running.
        scene().actingUnit = zapper ? zapper : &hero();
        scene().actionTarget = unit;
        scene().itemKouka(unit, boltOf(id, flightDir), false);
    }
    // Takes the items as they stand for the baseline, so it has to come after the test's own gives
    // and drops.
    void countItemsFromHere() { turnprobe::watch().ledger.start(hud()); }
    // The hero has acted: the turn runs, no longer waiting for him.
    static void turnUnderWay() {
        scene().trace.started();
        hud().uiMode = UiMode::TurnRunning;
        hud().inputWait = 0;
    }
    // A monster that stays where the test put it.
    Enemy* held(TilePos cell) {
        Enemy* m = monster(cell);
        // Long enough that the unit does not walk off before its cell is checked.
        m->paralysisTurns = 20;
        return m;
    }
};

// ------------------------------------------------------------ knock-back

struct KnockCase {
    const char* name;
    int wand;
    // Compared with the wand's own id: 1402 on 1402 is hit for 25 instead of 10; 0 means no such
    // element.
    int element;
    TilePos restsOn;
    int damage;
};

TEST_F(WandBolts, TheKnockBackBoltsHurtAndFlyTheirDistance) {
    // The monster starts on (11, 8), right of the hero: one cell takes it to (12, 8), nine to (20,
    // 8).
    const KnockCase cases[] = {
        {"one cell", 1402, 0, {12, 8}, 10},
        {"one cell, harder on its element", 1402, 1402, {12, 8}, 25},
        {"the far one up to nine cells down the corridor", 1422, 0, {20, 8}, 5},
    };
    for (const KnockCase& k : cases) {
        SCOPED_TRACE(k.name);
        Enemy* m = monster({11, 8});
        m->maxHitPoints = m->hitPoints = 60;
        m->element1 = k.element;
        zapAt(m, k.wand);
        untilIdle();
        EXPECT_EQ(m->tilePos, k.restsOn);
        EXPECT_EQ(m->hitPoints, 60 - k.damage);
        EXPECT_TRUE(said(packTextf("text_61", m->unitName, k.damage)));
        // Gone before the next case, or it would stand on (12, 8), in the path of the flight to
        // (20, 8).
        scene().retire(m);
        h_->step(1);
    }
}

TEST_F(WandBolts, AKnockBackThatKillsSaysNothingFliesNothingAndWaitsForTheFall) {
    // The wait is 60 frames per second of base wait plus 13: 36 + 13 = 49, 24 + 13 = 37, 12 + 13 =
    // 25.
    for (const auto& [base, frames] : {std::pair{0.6f, 49}, std::pair{0.4f, 37}, std::pair{0.2f, 25}}) {
        SCOPED_TRACE(base);
        hud().baseWaitSeconds = base;
        Enemy* m = monster({11, 8});
        m->hitPoints = 3;
        hud().messageHistory.clear();
        hud().messageQueue.clear();
        zapAt(m, 1402);
        EXPECT_EQ(dueOf("turnNext"), frames);
        EXPECT_EQ(m->tilePos, TilePos(11, 8));
        EXPECT_FALSE(said(packTextf("text_61", m->unitName, 10)));
        untilIdle();
    }
}

// Either guard holds the hero where he stands; only the bolt's own halves it.
TEST_F(WandBolts, TheHeroGuardedAgainstKnockBackStaysAndHisOwnGuardHalvesIt) {
    struct GuardCase {
        const char* name;
        int guard;
        // Without its own guard the bolt costs 10; the guard with the bolt's id halves that to 5,
        // the other one stops only the flight.
        int damage;
    } cases[] = {{"its own guard", 1402, 5}, {"the far one's guard", 1422, 10}};
    for (const GuardCase& g : cases) {
        SCOPED_TRACE(g.name);
        // Without emptying the pouch the last case's shield would stay in it and its guard could
        // count too.
        run({"empty-pouch", "give 1600 equip"});
        Item* shield = hud().pouch.back();
        shield->abilitySlotCount = 1;
        shield->abilitySlots[0] = g.guard;
        hero().maxHitPoints = hero().hitPoints = 50;
        Enemy* m = held({12, 8});
        // Direction 8 is left: the monster on (12, 8) zaps towards the hero on (10, 8).
        zapAt(&hero(), 1402, m, 8);
        EXPECT_EQ(hero().hitPoints, 50 - g.damage);
        EXPECT_FALSE(hero().stepFlag);
        EXPECT_TRUE(said(packTextf("text_294", hero().unitName, g.damage)));
        untilIdle();
        EXPECT_EQ(hero().tilePos, TilePos(10, 8));
        scene().retire(m);
        h_->step(1);
    }
}

// ------------------------------------------------------------- warping

TEST_F(WandBolts, TheHeroWarpsAMonsterFarAwayAndTheTurnEndsAfterItsWarp) {
    run({kFarLandings});
    Enemy* m = monster({11, 8});
    zapAt(m, 1415);
    EXPECT_FALSE(m->isVisible()) << "out of sight until it lands";
    EXPECT_EQ(dueOf("warpOut"), 18);
    ASSERT_TRUE(stepUntil([] { return !live("warpOut"); }));
    EXPECT_TRUE(m->isVisible());
    // The landing cells begin at x = 16 and the hero stands at x = 10, so the nearest one is
    // exactly 6 away, hence GE.
    EXPECT_GE(std::hypot(m->tilePos.x - hero().tilePos.x, m->tilePos.y - hero().tilePos.y), 6.0);
    EXPECT_EQ(m->hitTimer, 0) << "the warp leaves the monster's attack alone";
    untilIdle();
    EXPECT_TRUE(firedBeforeTheTurnsEnd("warpOut", "turnNext")) << "the hero's zap ends his turn";
}

TEST_F(WandBolts, TheHeroWarpedByAMonstersBoltDropsInAndTheMonstersRoundGoesOn) {
    run({kFarLandings});
    Enemy* zapper = monster({12, 8});
    zapAt(&hero(), 1415, zapper, 8);
    EXPECT_TRUE(said(packTextf("text_29", hero().unitName)));
    EXPECT_EQ(scene().actingUnit.get(), nullptr);
    ASSERT_TRUE(stepUntil([] { return live("dropIn"); }));
    // 0.58 s at 60 frames a second is 34.8, rounded to 35; stepUntil returns after a frame has
    // run, which takes off one.
    EXPECT_EQ(dueOf("dropIn"), 35 - 1) << "0.38 s down, 0.2 s at rest, seen a frame later";
    EXPECT_NE(hero().tilePos, TilePos(10, 8));
    ASSERT_TRUE(stepUntil([] { return !live("dropIn"); }));
    EXPECT_TRUE(hero().isVisible());
    untilIdle();
    EXPECT_FALSE(firedBeforeTheTurnsEnd("dropIn", "turnNext")) << "turnStart2: the monsters' round goes on";
}

TEST_F(WandBolts, AWarpAnnouncedByItsBringerSaysNothingItselfAndAFixedFloorRefusesIt) {
    run({kFarLandings});
    Enemy* m = held({11, 8});
    engine::RefPtr<Item> quiet = boltOf(1415);
    // With this flag the warp itself still happens, but text_29 is left to whoever brought it.
    quiet->warpsQuietly = true;
    hud().uiMode = UiMode::TurnRunning;
    scene().actingUnit = &hero();
    scene().itemKouka(m, quiet, false);
    quiet.reset();
    EXPECT_FALSE(said(packTextf("text_29", m->unitName)));
    untilIdle();
    EXPECT_NE(m->tilePos, TilePos(11, 8));

    hud().fixedMapType = 1;
    const TilePos at = m->tilePos;
    zapAt(m, 1415);
    EXPECT_TRUE(said(packText("text_98")));
    untilIdle();
    EXPECT_EQ(m->tilePos, at);
}

// --------------------------------------------------------------- pulling

TEST_F(WandBolts, ThePullBoltBringsAUnitToTheNearestFreeCellInFrontOfTheHero) {
    struct PullCase {
        const char* name;
        // x = 0 stands for no blocker, so a case cannot place one in column 0.
        TilePos blocker;  // another monster on the line, or none
        TilePos landsOn;
    } cases[] = {
        {"the cell in front", {}, {11, 8}},
        {"past a monster standing in front", {11, 8}, {12, 8}},
    };
    for (const PullCase& p : cases) {
        SCOPED_TRACE(p.name);
        Enemy* blocker = p.blocker.x != 0 ? held(p.blocker) : nullptr;
        Enemy* m = held({16, 8});
        hero().facing = 4;
        zapAt(m, 1421);
        // 24 frames in both cases, although one pull covers five cells (16 to 11) and the other
        // four (16 to 12).
        EXPECT_EQ(dueOf("turnNext"), 24);
        untilIdle();
        EXPECT_EQ(m->tilePos, p.landsOn);
        scene().retire(m);
        if (blocker) scene().retire(blocker);
        h_->step(1);
    }
}

TEST_F(WandBolts, ThePullBoltFailsWhenAWallStandsInFrontOfTheHero) {
    Enemy* m = held({16, 8});
    hero().facing = 2;  // up: the room's wall is two cells away, the unit is not on that line
    // Stands the hero on (10, 6), facing up, where the cell in front cannot take the unit.
    run({"arrive 10 6 2"});
    zapAt(m, 1421);
    EXPECT_TRUE(said(packText("text_98")));
    untilIdle();
    EXPECT_EQ(m->tilePos, TilePos(16, 8));
}

// ------------------------------------------------------------ experience

TEST_F(WandBolts, TheExperienceBoltLiftsTheHeroOneLevelOrGivesFiveHundred) {
    struct ExpCase {
        const char* name;
        int level;
        int missing;  // experience still missing to the next level; -1 at the top
        int levelAfter;
        // The bolt adds 500 at most: 600 short still leaves 100 to go, while 300 short stops at
        // the threshold and the other 200 are dropped.
        int gained;  // -1: lifted exactly to the next level's threshold
    } cases[] = {
        {"at the top level the bonus, and nothing lost", 99, -1, 99, 500},
        {"600 short: the bonus and no level", 10, 600, 10, 500},
        {"300 short: exactly one level", 10, 300, 11, 300},
    };
    for (const ExpCase& e : cases) {
        SCOPED_TRACE(e.name);
        Enemy& h = hero();
        h.unitLevel = e.level;
        const int next = Enemy::valuLevel(h.expCurve, e.level + 1);
        h.expPoints = e.missing < 0 ? 1000000 : next - e.missing;
        const int before = h.expPoints;
        engine::RefPtr<Item> bolt = boltOf(1414);
        // Called directly on the hero, without the router: level and points have changed when it
        // returns, so no frames are stepped.
        scene().itemKouka2(&h, bolt, false, false, false, true);
        EXPECT_EQ(h.unitLevel, e.levelAfter);
        EXPECT_EQ(h.expPoints, before + e.gained);
    }
    hero().unitLevel = 99;
    // 9999800 + 500 = 10000300 would pass the cap.
    hero().expPoints = 9999800;
    scene().itemKouka2(&hero(), boltOf(1414), false, false, false, true);
    EXPECT_EQ(hero().expPoints, 9999999) << "capped";
}

// --------------------------------------------------------- splitting

TEST_F(WandBolts, ASplitBoltMakesNothingWhenEveryNeighbourIsBlocked) {
    Enemy* m = monster({11, 8});
    m->facing = 4;
    for (int d = 1; d <= 8; ++d) {
        // Directions 1 to 8 cover the eight neighbours; the hero already stands on one of them,
        // (10, 8), so no monster goes there.
        const TilePos c = m->tilePos + MapTile::flipAddPoint(d, 0);
        if (c != hero().tilePos) monster(c);
    }
    const size_t before = hud().floorMonsters.size();
    scene().itemKouka2(m, boltOf(1416), false, false, false, true);
    EXPECT_EQ(hud().floorMonsters.size(), before);
    EXPECT_FALSE(scene().bunretuCall(m, false));
}

TEST_F(WandBolts, ASplitTriesTheCellsAroundTheFacingInTurn) {
    Enemy* m = monster({11, 9});
    m->facing = 4;  // right: (12, 9), then down-right (12, 10), then up-right (12, 8)
    monster({12, 9});
    monster({12, 10});
    ASSERT_TRUE(scene().bunretuCall(m, false));
    // New units go to the end of the list, so back() is the split-off; the two monsters placed
    // above block the first two choices.
    EXPECT_EQ(hud().floorMonsters.back()->tilePos, TilePos(12, 8));
    EXPECT_EQ(hud().floorMonsters.back()->monsterKind, m->monsterKind);
}

TEST_F(WandBolts, ABellThatMetTheActorLimitAfterRingingUpCompanySaysSo) {
    Enemy* bell = monster({11, 9});
    while (hud().floorMonsters.size() < 49) hud().floorMonsters.pushBack(Enemy::createEnemy(7));
    // One comes before the limit; on a roll of 8 or 9 the bell rings on and
    // meets the limit at the next cell.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        // A fixed seed makes each pass repeatable, and forty of them give a roll of 8 or 9 many
        // chances to come up.
        platform::seedRandom(seed);
        const size_t before = hud().floorMonsters.size();
        const bool came = scene().bunretuCall(bell, true);
        // True must mean that somebody came, even when the bell then met the limit at a later
        // cell.
        EXPECT_EQ(came, hud().floorMonsters.size() > before);
        while (hud().floorMonsters.size() > before) scene().retire(hud().floorMonsters.back());
    }
}

// --------------------------------------------------------------- food and marker

TEST_F(WandBolts, TheFoodBoltMakesAMonsterDropFoodForSureAndTheMarkerShowsItOnTheMinimap) {
    Enemy* m = monster({12, 8});
    zapAt(m, 1417);
    EXPECT_EQ(m->dropChance, 100);
    EXPECT_EQ(m->rareDropItem, 0);
    const std::vector<int> foods{1100, 1101, 1102, 1107};
    EXPECT_NE(std::find(foods.begin(), foods.end(), m->heldItem), foods.end()) << m->heldItem;
    EXPECT_TRUE(said(packTextf("text_289", m->unitName)));
    untilIdle();
    zapAt(m, 1437);
    EXPECT_EQ(m->mapMarker, 4);
    // The monster is not held and may have moved during the first turn, so the marker is looked
    // for on its nextTilePos and not on (12, 8).
    EXPECT_EQ(maprules::gidAt(scene().mapLayer->hudEnemyLayer, m->nextTilePos), 245);
    untilIdle();
}

TEST_F(WandBolts, TheDelayedBlastGoesOffAfterTheBaseWaitAndHurtsAround) {
    Enemy* m = held({12, 8});
    // Plenty of hit points, so that the loss can be read from a monster that is still standing.
    m->maxHitPoints = m->hitPoints = 200;
    engine::RefPtr<Item> bolt = boltOf(1420);
    // The blast goes off where the carrier is, so its cell and pixel position are filled in by
    // hand; zapAt sets neither.
    bolt->itemTilePos = m->tilePos;
    bolt->flightPos = PixelPos(scene().mapLayer->tileCoordDecoord(m->tilePos, false, true));
    hud().uiMode = UiMode::TurnRunning;
    scene().actingUnit = &hero();
    scene().actionTarget = m;
    scene().itemKouka(m, bolt, false);
    bolt.reset();
    // At a base wait of 0.6 this is 36 frames; rounding takes care of 0.6f not being exact.
    EXPECT_EQ(dueOf("trapStart2"), static_cast<long long>(std::lround(hud().baseWaitSeconds * 60)));
    untilIdle();
    EXPECT_LT(m->hitPoints, 200);
}

TEST_F(WandBolts, AThrownBlastWandLeavesThePouchAndItsCarrierBlastsWhereItStruck) {
    Enemy* m = held({12, 8});
    m->maxHitPoints = m->hitPoints = 200;
    give(1420);
    hero().facing = 4;
    countItemsFromHere();
    run({"press 12", "press 10"});
    // A fatal failure inside the helper only leaves the helper, so this macro is needed to end the
    // test there.
    ASSERT_NO_FATAL_FAILURE(choose("word_13"));
    // Fixes the hit, so that the result does not hang on the throw's chance roll.
    playfloor::nextRollMisses(false);
    untilIdle();
    EXPECT_TRUE(hud().pouch.empty());
    EXPECT_TRUE(hud().floorItems.empty());
    EXPECT_LT(m->hitPoints, 200);
}

// ----------------------------------------------------------- monster into an item

TEST_F(WandBolts, TheMimicBoltLeavesAHiddenMimicAndTheMonsterGoesWithoutReward) {
    struct MimicCase {
        const char* name;
        int markedKind;
        int mimicState;
    } cases[] = {
        {"a hidden mimic", 0, RevealState::Hidden},
        {"while mimics are the marked kind, an ordinary item", 29, RevealState::None},
    };
    for (const MimicCase& k : cases) {
        SCOPED_TRACE(k.name);
        hud().markedMonsterKind = k.markedKind;
        Enemy* m = monster({12, 8});
        const long kills = hud().killCount;
        const int exp = hero().expPoints;
        const size_t lying = hud().floorItems.size();
        countItemsFromHere();
        engine::RefPtr<Item> bolt = boltOf(1436);
        bolt->itemTilePos = m->tilePos;
        hud().uiMode = UiMode::TurnRunning;
        scene().actingUnit = &hero();
        scene().actionTarget = m;
        scene().itemKouka(m, bolt, false);
        bolt.reset();
        EXPECT_FALSE(m->onFloor()) << "taken off the floor at once";
        ASSERT_EQ(hud().floorItems.size(), lying + 1);
        const Item& made = *hud().floorItems.back();
        EXPECT_EQ(made.mimicState, k.mimicState);
        EXPECT_LE(distance(made.itemTilePos, TilePos(12, 8)), 1.5) << "a free cell at or beside the bolt's";
        untilIdle();
        EXPECT_EQ(hud().killCount, kills);
        EXPECT_EQ(hero().expPoints, exp);
        EXPECT_NE(maprules::gidAt(scene().mapLayer->frontLayer, made.itemTilePos), 193) << "the item landed";
    }
}

TEST_F(WandBolts, WithTheFloorFullTheMonsterGoesAndNothingIsMarked) {
    for (int n = 0; n < 201; ++n) {
        Item* lying = Item::createItem(1100, engine::Vec2());
        // All on one cell far from the bolt: it is the number of items that refuses a new one, not
        // a lack of free cells near (12, 8).
        lying->itemTilePos = TilePos(20, 8);
        hud().floorItems.pushBack(lying);
    }
    Enemy* m = monster({12, 8});
    countItemsFromHere();
    engine::RefPtr<Item> bolt = boltOf(1436);
    bolt->itemTilePos = m->tilePos;
    scene().actingUnit = &hero();
    scene().itemKouka(m, bolt, false);
    bolt.reset();
    EXPECT_EQ(hud().floorItems.size(), 201u);
    // back() is the last food laid above; marking the list's last item without knowing that one
    // was made would turn it into a mimic.
    EXPECT_EQ(hud().floorItems.back()->mimicState, RevealState::None) << "an unrelated item made a mimic";
    EXPECT_FALSE(m->onFloor());
    untilIdle();
}

// ------------------------------------------------------------ transformation

TEST_F(WandBolts, ATransformedMonsterIsTakenOffTheFloorAndItsNewFormFacesTheHero) {
    Enemy* m = monster({12, 8});
    hero().facing = 4;
    zapAt(m, 1419);
    EXPECT_FALSE(m->onFloor());
    Enemy* born = hud().floorMonsters.back();
    EXPECT_EQ(born->tilePos, TilePos(12, 8));
    // From (12, 8) the hero on (10, 8) is to the left, which is 8.
    EXPECT_EQ(born->facing, 8);
    EXPECT_EQ(born->actionsLeft, 0);
    EXPECT_TRUE(said(packTextf("text_200", m->unitName, born->unitName)));
    untilIdle();
}

TEST_F(WandBolts, FromABlowTheOldFormLeavesWithTheAttacksEndAfterItsDelay) {
    // The delay is half the base wait at 60 frames a second plus 12: 18 + 12 = 30, 12 + 12 = 24, 6
    // + 12 = 18.
    for (const auto& [base, frames] : {std::pair{0.6f, 30}, std::pair{0.4f, 24}, std::pair{0.2f, 18}}) {
        SCOPED_TRACE(base);
        hud().baseWaitSeconds = base;
        Enemy* m = monster({12, 8});
        // A value other than 0, so that the check below can tell that the change clears the timer.
        m->hitTimer = -16;
        turnUnderWay();  // the hero's blow
        scene().itemKouka2(m, boltOf(1419), false, false, false, true);
        EXPECT_TRUE(m->onFloor()) << "the blow still finds it";
        EXPECT_EQ(m->hitTimer, 0);
        EXPECT_EQ(dueOf("attackEnd"), frames);
        ASSERT_TRUE(stepUntil([] { return !live("attackEnd"); }));
        EXPECT_FALSE(m->onFloor());
        untilIdle();
        // From the back, because retire shortens the list; entry 0 stays.
        for (size_t i = hud().floorMonsters.size(); i > 1; --i) scene().retire(hud().floorMonsters.at(i - 1));
        h_->step(1);
    }
}

// ------------------------------------------------------------ the hero's form

TEST_F(WandBolts, TheFormHerbMakesTheHeroAMonsterAndTheDialogTurnsHimBack) {
    hud().baseWaitSeconds = 0.4f;  // game speed 1
    Item* herb = give(1224);
    // The herb's first slot names the kind the hero becomes, here 25.
    herb->abilitySlots[0] = 25;
    run({"give 1411 equip"});
    Item* wand = hud().pouch.back();
    ASSERT_TRUE(wand->isEquipped);
    run({"press 12", "press 10", "press 10"});
    untilIdle();
    EXPECT_EQ(hero().monsterKind, 25);
    EXPECT_EQ(hud().padCaption12->getString(), packText("word_3"));
    EXPECT_EQ(hud().padCaption12->getColor(), engine::Color3B(255, 0, 255));
    EXPECT_FALSE(wand->isEquipped) << "the shot item is taken off";

    // While he is changed the same button opens the dialog for turning back.
    run({"press 12"});
    ASSERT_EQ(hud().uiMode, UiMode::Dialog82);
    run({"press 10"});
    EXPECT_EQ(hero().monsterKind, 0);
    EXPECT_TRUE(said(packText("text_203")));
    // Seen at the end of the press's frame, which already ran one frame of it.
    EXPECT_EQ(dueOf("turnNext"), 30 - 2);
    untilIdle();
    EXPECT_EQ(hud().padCaption12->getString(), packText("word_4"));
}

TEST_F(WandBolts, AFastFormCostsTheHerosNextAction) {
    int fast = 0;
    // Looks up the first kind whose speedState is 3 or 4, so the test does not depend on one fixed
    // kind; the RefPtr lets go of each probe at the end of its pass.
    for (int kind = 1; kind <= 46 && fast == 0; ++kind) {
        engine::RefPtr<Enemy> form(Enemy::createEnemy(kind));
        if (form->speedState == 3 || form->speedState == 4) fast = kind;
    }
    ASSERT_NE(fast, 0) << "a kind fast by nature";
    scene().skipNextAction = false;
    scene().henge(false, true, fast);
    EXPECT_TRUE(scene().skipNextAction);
    EXPECT_EQ(hero().speedTurns, 9999);
    scene().henge(true, false, 0);
    EXPECT_EQ(hero().speedTurns, 0);
}

// ------------------------------------------------------------ swapping places

class SwapOnTheRulesFloor : public ::testing::Test {
protected:
    void SetUp() override {
        Hud::resetForTests();
        h_ = std::make_unique<testing_support::Harness>();
        std::vector<std::string> lines;
        for (std::string& line :
             testing_support::fixtureScriptLines(std::string(DUNGEON_FIXTURE_DIR) + "/scripts/wands_fizzle.txt")) {
            // Blank lines and remarks are dropped first, so the seven lines kept below are
            // commands.
            if (!line.empty() && line[0] != '#') lines.push_back(std::move(line));
        }
        // resize also lengthens: a script of fewer than seven commands would be filled up with
        // empty ones, and a change to its opening changes this setup.
        lines.resize(7);  // up to the room: the floor, an empty pouch, the hero, the landing cells
        h_->commands(lines);
    }
    void TearDown() override {
        h_.reset();
        Hud::resetForTests();
    }
    std::unique_ptr<testing_support::Harness> h_;
};

TEST_F(SwapOnTheRulesFloor, SwappedOntoWaterTheHeroIsMovedOffUnlessARingHoldsHimUp) {
    struct SwapCase {
        const char* name;
        int facing;
        TilePos monsterOn;
        int ring;  // 0 none
        bool movedOff;
    } cases[] = {
        {"plain floor", 2, {11, 12}, 0, false},
        {"the river, no ring", 4, {12, 13}, 0, true},
        // Last: the probe's cell rule does not know the hero's rings.
        {"the river with the river ring", 4, {12, 13}, 1713, false},
    };
    for (const SwapCase& s : cases) {
        SCOPED_TRACE(s.name);
        // The pouch is empty at this point, so the wand becomes entry 0 and the next command can
        // set its charges.
        h_->commands({"arrive 11 13 4", playfloor::cellLine("monster", 7, s.monsterOn) + " 0", "give 1413 equip",
                      "set /hud/pouch/0/quantity 3"});
        Enemy* m = hud().floorMonsters.back();
        m->paralysisTurns = 20;
        hud().abilityFlags = {};
        if (s.ring != 0) hud().abilityFlags[static_cast<size_t>(roomrules::abilityFlagIndex(s.ring))] = true;
        // arrive left him facing 4; the first case needs 2, towards (11, 12).
        hero().facing = s.facing;
        turnprobe::watch().ledger.start(hud());
        h_->commands({"press 11"});
        bool swapped = false;
        // uiMode may still be Free right after the press, so the loop also waits for the swap
        // itself; 600 frames cap the wait at ten seconds.
        for (int f = 0; f < 600 && !(swapped && hud().uiMode == UiMode::Free); ++f) {
            h_->step(1);
            ASSERT_LE(scene().liveContinuations(), 1);
            swapped = swapped || m->tilePos == TilePos(11, 13);
        }
        EXPECT_TRUE(swapped);
        EXPECT_EQ(m->tilePos, TilePos(11, 13));
        // The swap puts him on the monster's old cell, so being elsewhere at the end means he was
        // moved off.
        EXPECT_EQ(hero().tilePos != s.monsterOn, s.movedOff);
        // With a ring the probe's cell rule would object to the hero on water, so "turn" is run in
        // place of "check".
        h_->commands({s.ring == 0 ? "check" : "turn"});
        scene().retire(m);
        h_->commands({"empty-pouch"});
        h_->step(2);
    }
}

}  // namespace

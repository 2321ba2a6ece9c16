// What items do to the unit they reach, played in the running game on the
// play floor (the hero on (10, 8) in room 0, an empty pouch): eaten and read
// from the pad, zapped, thrown, or handed straight to the effect as a blow's
// after-effect. Each play ends with one turn end and one continuation at a
// time; the items add up at every wait.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/TurnProbe.h"
#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Audio.h"
#include "engine/Label.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "map/Coordinates.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"
#include "support/FloorStage.h"
#include "support/Harness.h"

namespace {

using testing_support::Harness;
using testing_support::packText;
using testing_support::packTextf;

// These three look the object up again at each call instead of holding a pointer, so they stay
// right when the fixture resets the Hud and builds a new game between tests. The hero is entry 0
// of floorMonsters; at() throws if the list is empty.
Hud& hud() { return *Hud::getInstance(); }
GameScene& scene() { return *GameScene::running(); }
Enemy& hero() { return *hud().floorMonsters.at(0); }

// Matches a whole line, in either the history or the queue, so it does not matter whether the line
// has been moved from one to the other yet. Lines stay until a test clears both lists, which is
// why the tests that loop over cases clear them before each one; otherwise an earlier case's line
// would satisfy a later check.
bool said(const std::string& text) {
    const auto has = [&](const std::vector<std::string>& v) { return std::find(v.begin(), v.end(), text) != v.end(); };
    return has(hud().messageHistory) || has(hud().messageQueue);
}

// The sound effects played, in order.
std::vector<std::string> sounds() {
    // A recorded call reads "effect se_eat.wav"; the prefix is seven characters long, so substr(7)
    // leaves "se_eat.wav". Calls that do not start with this prefix are skipped, and the order of
    // play is kept.
    std::vector<std::string> out;
    for (const std::string& call : engine::AudioEngine::getInstance().calls()) {
        if (call.rfind("effect ", 0) == 0) out.push_back(call.substr(7));
    }
    return out;
}
bool played(const std::string& sound) {
    const std::vector<std::string> all = sounds();
    return std::find(all.begin(), all.end(), sound) != all.end();
}
// `first` was played, and `then` after it.
bool playedInOrder(const std::string& first, const std::string& then) {
    // Other sounds may lie between the two. The search for the second starts one past the first
    // match, so asking for the same sound twice needs two plays of it. The end test must stay in
    // front: a + 1 may not be formed when the first sound is not found.
    const std::vector<std::string> all = sounds();
    const auto a = std::find(all.begin(), all.end(), first);
    return a != all.end() && std::find(a + 1, all.end(), then) != all.end();
}

// A pop-up of this text floats over the map.
bool poppedUp(const std::string& text) {
    // Looks at the direct children of the map layer, as they stand at this moment. A pop-up that
    // has been taken off again is no longer found, so the tests ask right after the effect and
    // before they run the game on to rest.
    for (engine::Node* child : scene().mapLayer->getChildren()) {
        if (auto* label = dynamic_cast<engine::Label*>(child); label && label->getString() == text) return true;
    }
    return false;
}

// The tile id on the front layer at a cell; the tests below read 0 as no tile there.
[[maybe_unused]] int front(TilePos c) { return maprules::gidAt(scene().mapLayer->frontLayer, c); }

// The base of every test here. A test sets the stage with harness commands, marks the items as
// counted, triggers one use, steps to the frame of interest with stepUntil, and then lets
// untilIdle finish the turn and check the invariants. Tests that call the effect directly skip the
// key presses but read the same Hud, scene and sound log.
class ItemEffects : public ::testing::Test {
protected:
    // The Hud is reset before the harness builds its game on it, and the sound log is cleared
    // last, so that sounds made while the play floor was being set up cannot be taken for sounds
    // of the play.
    void SetUp() override {
        Hud::resetForTests();
        h_ = std::make_unique<Harness>();
        h_->commands(testing_support::playFloorPrelude());
        engine::AudioEngine::getInstance().clearCalls();
    }
    // The harness goes first and the Hud is reset after it, the reverse of SetUp, so the game is
    // gone before the state it played on is cleared for the next test.
    void TearDown() override {
        h_.reset();
        Hud::resetForTests();
    }

    void run(const std::vector<std::string>& lines) { h_->commands(lines); }
    // Items are counted from here: what the test gave or laid is not the play's doing.
    void countItemsFromHere() { turnprobe::watch().ledger.start(hud()); }
    // Until the game waits for input; the turn invariants hold throughout.
    void untilIdle() { run({"turn", "check"}); }
    // The first row of the pouch's first item's sub-menu: eat, drink, read.
    void useFirst() { run({"press 12", "press 10", "press 10"}); }
    // In the open sub-menu, the row of `key`.
    void choose(const std::string& key) {
        // A copy, because each key press below runs the game and the iterators must outlive that.
        // One press of 6 is sent for each row above the wanted one, then 10 picks it: for a key at
        // index 2 that is 6, 6, 10. It counts from the first row, so call it on a sub-menu just
        // opened. A missing key ends only this function, hence the ASSERT_NO_FATAL_FAILURE around
        // the calls.
        const std::vector<std::string> keys = hud().subMenuKeys;
        const auto row = std::find(keys.begin(), keys.end(), key);
        ASSERT_NE(row, keys.end()) << key;
        for (auto k = keys.begin(); k != row; ++k) run({"press 6"});
        run({"press 10"});
    }

    // Places a unit through the harness and takes the last entry of floorMonsters as the one just
    // added. Paralysis and sleep are cleared so that a status seen later comes from the item under
    // test and not from how the unit was placed.
    Enemy* monster(TilePos cell, int kind = 7) {
        run({"monster " + std::to_string(kind) + " " + std::to_string(static_cast<int>(cell.x)) + " " +
             std::to_string(static_cast<int>(cell.y)) + " 0"});
        Enemy* m = hud().floorMonsters.back();
        m->paralysisTurns = 0;
        m->sleepTurns = 0;
        return m;
    }
    // The same unit as monster() gives, made a friend after it is placed, so any difference in
    // outcome between the two comes from isFriend alone.
    Enemy* companion(TilePos cell) {
        Enemy* c = monster(cell);
        c->isFriend = true;
        return c;
    }
    // The item's effect as a blow's after-effect: the caller goes on, so
    // nothing but the effect happens.
    void afterEffect(Enemy* unit, int itemId) {
        // The item lies neither in the pouch nor on the floor; this RefPtr holds it for the call
        // and lets go at the end, which a temporary item needs. The fourth argument is false, so
        // an ordinary herb does not feed the hero on this path, and the last one is true, so the
        // effect schedules no continuation of the turn.
        engine::RefPtr<Item> item(Item::createItem(itemId, engine::Vec2()));
        item->isTemporaryItem = true;
        scene().itemKouka2(unit, item, false, false, false, true);
    }
    // Frames until `done` holds (at most `limit`); false when it never did.
    bool stepUntil(const std::function<bool()>& done, int limit = 400) {
        // The condition is tested before each frame, so nothing is stepped if it already holds,
        // and the game stops on the first frame that fulfils it. That lets a test see short-lived
        // things such as pop-ups. The continuation count is checked after each frame with EXPECT,
        // so a breach fails the test but the stepping goes on.
        for (int n = 0; n < limit; ++n) {
            if (done()) return true;
            h_->step(1);
            EXPECT_LE(scene().liveContinuations(), 1);
        }
        return done();
    }

    std::unique_ptr<Harness> h_;
};

// ---------------------------------------------------------------- from the pad

TEST_F(ItemEffects, AHealingHerbEatenFromThePadFeedsHealsAndEndsOneTurn) {
    // He starts at 10 of 50 hit points, so the herb's 30 fits without touching the maximum, and at
    // 500 satiety, so the 50 for a herb is seen apart from the healing.
    run({"set /hud/floorMonsters/0/hitPoints 10", "set /hud/floorMonsters/0/maxHitPoints 50",
         "set /hud/floorMonsters/0/satiety 500", "give 1200"});
    countItemsFromHere();
    // Noted before the use, since the trace counts on from whatever came earlier; only the
    // difference of one is checked at the end.
    const long ends = scene().trace.ends();
    useFirst();
    ASSERT_TRUE(stepUntil([] { return hero().hitPoints != 10; }));
    EXPECT_TRUE(poppedUp("30"));
    EXPECT_EQ(hero().satiety, 550) << "a herb feeds 50 tenths";
    untilIdle();
    EXPECT_EQ(hero().hitPoints, 40);
    // The eaten herb is gone by now, so its name in the expected line is taken from a newly
    // created item of the same id.
    EXPECT_TRUE(said(packTextf("text_66", hero().unitName, hud().nameItem(Item::createItem(1200, engine::Vec2())))));
    EXPECT_TRUE(said(packTextf("text_102", hero().unitName, 30)));
    EXPECT_TRUE(playedInOrder("se_eat.wav", "se_life_up.wav"));
    EXPECT_TRUE(hud().pouch.empty());
    EXPECT_EQ(scene().trace.ends(), ends + 1);
    EXPECT_EQ(hud().turnCounter, 1);
}

TEST_F(ItemEffects, TheEffectComesAfterTheUseAndTheTurnHalfABaseWaitLaterAtEachSpeed) {
    // The frames are half the base wait at 60 frames a second: 0.6 s gives 0.3 s or 18 frames, 0.4
    // s gives 12, and 0.2 s gives 6.
    struct Speed {
        float base;
        int frames;
    };
    for (const Speed& s : {Speed{0.6f, 18}, Speed{0.4f, 12}, Speed{0.2f, 6}}) {
        SCOPED_TRACE(s.base);
        hud().baseWaitSeconds = s.base;
        run({"give 1100"});
        useFirst();
        // The pouch becomes empty in the frame in which the food is used, so the continuation is
        // looked at in the very frame that scheduled it. Running on to idle first would leave
        // nothing to measure.
        ASSERT_TRUE(stepUntil([] { return hud().pouch.empty(); }));
        const std::vector<std::pair<std::string, long long>> due = scene().liveContinuationsDue();
        ASSERT_EQ(due.size(), 1u);
        EXPECT_EQ(due[0].first, "turnNext");
        // Seen at the end of the frame that scheduled it.
        EXPECT_EQ(due[0].second, s.frames - 1);
        untilIdle();
    }
}

// One meal with the hero's satiety before and after it. Satiety is counted in tenths, the pop-up
// in whole units.
struct MealCase {
    const char* name;
    int itemId;
    int satiety, maxSatiety;
    int satietyAfter, maxAfter;
    const char* popUp;
    std::string line;  // what the meal says (the pack's text), or "" for nothing
};

TEST_F(ItemEffects, MealsFillTheHeroAndNameTheirAmount) {
    // A meal adds ten times its pop-up amount and 9 more: 300 + 509 = 809, and 100 + 309 = 409.
    // Where that passes the maximum, the maximum grows and the hero is filled to it: 810 + 1009 is
    // over 1009, so both end at 1049. The huge meal shows the ceiling of 2009, to which a maximum
    // of 1990 is raised.
    const MealCase cases[] = {
        {"big rice ball at 810 of 1009", 1101, 810, 1009, 1049, 1049, "♡+100", packTextf("text_86", 100)},
        {"rice ball at 300", 1100, 300, 1009, 809, 1009, "♡+50", packTextf("text_87", 50)},
        {"huge meal at a maximum of 1990", 1106, 100, 1990, 2009, 2009, "♡+200", packText("text_88")},
        {"small strength food, silent about its amount", 1103, 100, 1009, 409, 1009, "♡+30", ""},
    };
    // The cases share one game, so satiety, maximum and both message lists are set anew each time.
    // The four pop-up texts all differ, so one still floating from an earlier meal cannot pass for
    // the next.
    for (const MealCase& c : cases) {
        SCOPED_TRACE(c.name);
        hero().satiety = c.satiety;
        hero().maxSatiety = c.maxSatiety;
        hud().messageHistory.clear();
        hud().messageQueue.clear();
        run({"give " + std::to_string(c.itemId)});
        useFirst();
        ASSERT_TRUE(stepUntil([] { return hud().pouch.empty(); }));
        EXPECT_TRUE(poppedUp(c.popUp));
        EXPECT_EQ(hero().satiety, c.satietyAfter);
        EXPECT_EQ(hero().maxSatiety, c.maxAfter);
        untilIdle();
        if (!c.line.empty()) {
            EXPECT_TRUE(said(c.line));
        }
        // For a silent meal there is no line to look for, so the test makes sure that neither of
        // the two amount lines was said with its 30.
        if (c.line.empty()) {
            EXPECT_FALSE(said(packTextf("text_87", 30)) || said(packTextf("text_86", 30)));
        }
    }
}

TEST_F(ItemEffects, AScrollWithoutAnEffectSaysNothingHappenedAndIsUsedUp) {
    run({"give 1312"});
    countItemsFromHere();
    useFirst();
    untilIdle();
    EXPECT_TRUE(said(packText("text_98")));
    // Both sounds are expected: the reading has its own sound even when the outcome is a failure.
    // The scroll and the turn are spent all the same.
    EXPECT_TRUE(played("se_failed.wav"));
    EXPECT_TRUE(played("se_magic.wav"));
    EXPECT_TRUE(hud().pouch.empty());
    EXPECT_EQ(hud().turnCounter, 1);
}

TEST_F(ItemEffects, UnpaidGoodsUsedUpGoOnTheBillAndAnUnpaidPotIsBilledForItsUse) {
    run({"give 1200", "set /hud/pouch/0/isShopGoods true"});
    // Read before the use, because the herb no longer exists afterwards. It must be above 0, or
    // the comparison with the debt would also hold if nothing had been billed.
    const int price = hud().shopItemPrice(hud().pouch.at(0), false, false);
    ASSERT_GT(price, 0);
    useFirst();
    untilIdle();
    EXPECT_TRUE(hud().pouch.empty());
    EXPECT_EQ(hud().shopDebt, price);
    run({"give 2009", "set /hud/pouch/0/isShopGoods true", "set /hud/pouch/0/quantity 2"});
    // A used pot is billed a twentieth of its base price, rounded down by the integer division,
    // and not its whole price, since it stays in the pouch. The debt adds up, so the herb's price
    // from the first half is still in it.
    const int share = hud().pouch.at(0)->basePrice / 20;
    // Opens the pot's sub-menu without picking a row; choose then finds the row by its key, so the
    // test does not depend on where that row stands.
    run({"press 12", "press 10"});
    ASSERT_NO_FATAL_FAILURE(choose("word_32"));
    untilIdle();
    EXPECT_EQ(hud().shopDebt, price + share);
    ASSERT_EQ(hud().pouch.size(), 1u) << "the pot stays, unpaid";
    EXPECT_TRUE(hud().pouch.at(0)->isShopGoods);
}

TEST_F(ItemEffects, TheSpeedHerbRestartsTheTurnAtOnceWithTheHeroQuick) {
    run({"give 1221"});
    // Ends and starts are counted apart because this herb breaks their usual pairing: the turn
    // ends once but two starts are recorded, one for the turn cut short and one for the turn that
    // follows in the same call.
    const long ends = scene().trace.ends();
    const long starts = scene().trace.starts();
    useFirst();
    ASSERT_TRUE(stepUntil([] { return hero().actionsPerTurn == 2; }));
    EXPECT_EQ(scene().trace.ends(), ends + 1) << "the turn ended in the same call";
    EXPECT_EQ(scene().trace.starts(), starts + 2) << "cut short before its rounds, and the next one started";
    const std::vector<std::string> live = scene().liveContinuationNames();
    // An ordinary use leaves a delayed turnNext. Here the next turn has already started, so one
    // left over would take the turn on a second time.
    EXPECT_EQ(std::count(live.begin(), live.end(), "turnNext"), 0) << "no delayed continuation";
    EXPECT_TRUE(hud().pouch.empty());
    EXPECT_EQ(hero().speedState, SpeedState::Fast);
    untilIdle();
    EXPECT_EQ(hero().actionsPerTurn, 2);
    // His second action ends the new turn, once.
    run({"pass"});
    // The quick hero has two actions in the new turn, and this pass was the second. It brings the
    // ends to two more than at first, while the starts stay at the two already counted.
    untilIdle();
    EXPECT_EQ(scene().trace.ends(), ends + 2);
    EXPECT_EQ(scene().trace.starts(), starts + 2);
}

TEST_F(ItemEffects, TheRageHerbLocksThePadAndTheHeroActsByHimself) {
    run({"give 1223"});
    useFirst();
    // Stops on the frame in which the rage begins, so the full 50 turns are still there and the
    // continuation that will move the hero has not fired yet.
    ASSERT_TRUE(stepUntil([] { return hero().berserkTurns != 0; }));
    EXPECT_EQ(hero().berserkTurns, 50);
    EXPECT_TRUE(scene().inputLocked);
    EXPECT_EQ(hud().uiMode, UiMode::TurnRunning);
    EXPECT_NE(hero().getChildByTag(19), nullptr) << "the rage mark";
    // The whole list is compared, not just searched: playerAuto has to be the one continuation,
    // with no turnNext beside it, or the turn would be carried on twice.
    ASSERT_EQ(scene().liveContinuationNames(), std::vector<std::string>{"playerAuto"});
    const TilePos before = hero().tilePos;
    const long starts = scene().trace.starts();
    // Either a step to a new cell or a turn start ends the wait, as it is not known beforehand
    // what he will do. The check below then demands the turn start in both cases.
    ASSERT_TRUE(stepUntil([&] { return hero().nextTilePos != before || scene().trace.starts() != starts; }));
    EXPECT_GT(scene().trace.starts(), starts) << "the hero's own action started the turn";
    // The rage ends at this turn's end; then the pad is his again.
    hero().berserkTurns = 1;
    // With the count at 1 the rage runs out at this turn's end. Left at 50, the hero would go on
    // acting by himself and the pad would stay locked.
    untilIdle();
    EXPECT_FALSE(scene().inputLocked);
}

// ---------------------------------------------------------------- wands zapped

TEST_F(ItemEffects, ASleepBoltPutsAMonsterToSleepForGoodAndACompanionForFifteenTurns) {
    // Both kinds of target are played in one game. The target stands two cells from the hero on
    // his row, and facing 4 points towards it, so the bolt crosses one free cell before it
    // strikes.
    for (const bool friendly : {false, true}) {
        SCOPED_TRACE(friendly ? "companion" : "monster");
        Enemy* target = friendly ? companion({12, 8}) : monster({12, 8});
        run({"give 1411 equip", "set /hud/pouch/0/quantity 3"});
        hero().facing = 4;
        countItemsFromHere();
        run({"press 11"});
        ASSERT_TRUE(stepUntil([&] { return target->sleepTurns != 0; }));
        EXPECT_EQ(target->sleepTurns, friendly ? 15 : 9999);
        EXPECT_EQ(target->actionsLeft, 0);
        EXPECT_NE(target->getChildByTag(17), nullptr) << "the sleep mark";
        EXPECT_TRUE(said(packTextf("text_40", target->unitName)));
        untilIdle();
        // 9999 stands for good: a whole turn has passed and the count is unchanged. A companion's
        // 15 is an ordinary count, so it is not compared again after the turn.
        if (!friendly) {
            EXPECT_EQ(target->sleepTurns, 9999);
        }
        // Clears the cell and the pouch for the second pass, which places its target on the same
        // cell and addresses its wand as the first pouch item.
        scene().retire(target);
        run({"empty-pouch"});
        h_->step(1);
    }
}

// ---------------------------------------------------------- the common end

TEST_F(ItemEffects, ADishEatenFromUnderTheHeroLeavesOnlyItselfAndItsTile) {
    // The dish lies under the hero and two other meals next to him, so that removing the wrong
    // item or the wrong tile would show.
    run({"item 1102 10 8", "item 1100 11 8", "item 1101 9 9"});
    countItemsFromHere();
    // The tile at (0, 0) is remembered because an item with no place of its own has that cell as
    // its position; the end of the play compares it again. The two checks below make sure there
    // are tiles to lose in the first place.
    const int corner = front({0, 0});
    ASSERT_NE(front({11, 8}), 0);
    ASSERT_NE(front({10, 8}), 0);
    run({"press 12", "press 8"});
    ASSERT_EQ(hud().itemListPage, 3);
    run({"press 10"});
    // Takes the second row if there is one and the first otherwise, so a menu of a single row
    // fails with a readable comparison instead of an exception from at().
    ASSERT_EQ(hud().subMenuKeys.at(hud().subMenuKeys.size() > 1 ? 1 : 0), "word_12") << "eat, after pick up";
    run({"press 6", "press 10"});
    untilIdle();
    // Two of the three are left, in the order they were laid, so the dish was the one removed.
    ASSERT_EQ(hud().floorItems.size(), 2u);
    EXPECT_EQ(hud().floorItems.at(0)->itemId, 1100);
    EXPECT_EQ(hud().floorItems.at(1)->itemId, 1101);
    EXPECT_EQ(front({10, 8}), 0) << "the dish's tile went with it";
    EXPECT_NE(front({11, 8}), 0);
    EXPECT_NE(front({9, 9}), 0);
    // The dish's herb lies nowhere: its end must not take a tile at its zero cell.
    EXPECT_EQ(front({0, 0}), corner);
    EXPECT_EQ(hero().tilePos, TilePos(10, 8));
    EXPECT_EQ(hud().turnCounter, 1);
}

TEST_F(ItemEffects, AnItemThrownFromUnderTheHeroLeavesTheTileWhereItStruckAlone) {
    // The food to be thrown lies under the hero, and another meal lies under the target. The throw
    // strikes a cell that holds an item of its own, which is the case in which a tile could be
    // removed at the wrong place.
    Enemy* target = monster({12, 8});
    run({"item 1100 10 8", "item 1101 12 8"});
    countItemsFromHere();
    const int struckCell = front({12, 8});
    // Without a tile here from the start, the comparison after the throw would prove nothing.
    ASSERT_NE(struckCell, 0);
    hero().facing = 4;
    // 12 and 8 lead to the list of what lies on the floor, and 10 opens the sub-menu of the item
    // under the hero; the throw is then chosen by its key.
    run({"press 12", "press 8", "press 10"});
    ASSERT_NO_FATAL_FAILURE(choose("word_13"));
    untilIdle();
    ASSERT_EQ(hud().floorItems.size(), 1u) << "the thrown food hit and was used up";
    EXPECT_EQ(hud().floorItems.at(0)->itemId, 1101);
    EXPECT_EQ(front({12, 8}), struckCell) << "the item lying where it struck keeps its tile";
    EXPECT_EQ(front({10, 8}), 0);
    EXPECT_TRUE(played("se_life_up.wav")) << "food on a monster";
    (void)target;
}

TEST_F(ItemEffects, AHerbThrownByAMonsterThatEnragesTheHeroLeavesOneContinuation) {
    // The monster's turn is set up by hand instead of waiting for it to throw: the turn is marked
    // as running, with the thrower as the acting unit and the hero as its target.
    Enemy* thrower = monster({12, 8});
    countItemsFromHere();
    const long attackEnds = scene().trace.attackEnds();
    hud().uiMode = UiMode::TurnRunning;
    scene().actingUnit = thrower;
    scene().actionTarget = &hero();
    // Made as a thrown item that belongs to nobody. The test holds it in a RefPtr through the call
    // and has to release it before the game comes to rest.
    engine::RefPtr<Item> herb(Item::createItem(1223, engine::Vec2()));
    herb->isTemporaryItem = true;
    herb->isThrown = true;
    // A throw that hits.
    testing_support::seedForNextRoll(100, [](int roll) { return roll > 11; });
    scene().itemKouka(&hero(), herb, false);
    // Let go as its thrower would: a temporary item alive at rest is a fault.
    herb.reset();
    EXPECT_EQ(hero().berserkTurns, 50);
    EXPECT_EQ(scene().liveContinuationNames(), std::vector<std::string>{"playerAuto"});
    // No frame has been stepped since the throw, so all of this happened inside the one call. The
    // rage leaves playerAuto to go on with the turn; had the thrower's attack ended as usual too,
    // there would be two ways on.
    EXPECT_EQ(scene().trace.attackEnds(), attackEnds) << "the rage takes the turn on, not the thrower's end";
    EXPECT_EQ(thrower->actionsLeft, 0) << "the throw cost its action";
    // Lets the hero's own action begin, or the continuations run out, before the rage is cut to
    // its last turn; untilIdle can then reach the point where the pad is free.
    ASSERT_TRUE(stepUntil([] { return scene().liveContinuations() == 0 || hero().nextTilePos != hero().tilePos; }));
    hero().berserkTurns = 1;
    untilIdle();
}

// An item handed over in combat, and whether the hero or a monster receives it.
struct CombatCase {
    const char* name;
    int itemId;
    bool onHero;
};

// A blow, a blast or a special hands over its item and goes on itself: the
// effect disposes of nothing and leaves no continuation of its own.
TEST_F(ItemEffects, FromCombatTheEffectDisposesOfNothingAndLeavesTheTurnToTheCaller) {
    // The kinds are chosen because outside combat they end differently: food is used up, a pot
    // loses a charge, a trap stays, and the two herbs for rage and speed take over the turn. With
    // the last argument true, all of them have to leave the item and the turn alone.
    const CombatCase cases[] = {
        {"food", 1100, true},         {"a kind without an effect", 1312, true},
        {"a used pot", 2009, true},   {"the slowing trap", 1918, true},
        {"the dish on a monster", 1102, false}, {"the rage herb", 1223, true},
        {"the speed herb", 1221, true},
    };
    for (const CombatCase& c : cases) {
        SCOPED_TRACE(c.name);
        run({"empty-pouch", "give " + std::to_string(c.itemId)});
        Item* item = hud().pouch.at(0);
        // A count of 3, so that a charge or a piece taken away would show in the quantity even if
        // the item itself stayed in the pouch.
        item->quantity = 3;
        Enemy* unit = c.onHero ? &hero() : monster({12, 8});
        scene().itemKouka2(unit, item, false, true, false, true);
        ASSERT_EQ(hud().pouch.size(), 1u) << "still the caller's";
        // Compares the pointer, not just the id: it must be the same object, not a new one of the
        // same kind.
        EXPECT_EQ(hud().pouch.at(0), item);
        EXPECT_EQ(item->quantity, 3);
        const std::vector<std::string> live = scene().liveContinuationNames();
        EXPECT_EQ(std::count(live.begin(), live.end(), "turnNext"), 0);
        EXPECT_EQ(std::count(live.begin(), live.end(), "playerAuto"), 0);
        // The effect was called without a turn around it, so what the rage herb changed is put
        // back by hand. Otherwise the next case would begin with a raging hero and a locked pad.
        hero().berserkTurns = 0;
        scene().inputLocked = false;
        hud().uiMode = UiMode::Free;
        if (c.itemId == 1221) untilIdle();
        if (!c.onHero) scene().retire(unit);
        h_->step(1);
    }
}

TEST_F(ItemEffects, AnItemReachingASleeperWakesItFirstEvenWhenNothingHappens) {
    // The sleep and its mark are set after monster() has run, since that function clears sleep.
    // Scroll 1312 has no effect of its own, so the waking must come from the item reaching the
    // unit.
    Enemy* sleeper = monster({12, 8});
    sleeper->sleepTurns = 9999;
    scene().mapLayer->enemyStatusEffect(sleeper, 17);
    afterEffect(sleeper, 1312);
    EXPECT_EQ(sleeper->sleepTurns, 0);
    EXPECT_EQ(sleeper->getChildByTag(17), nullptr);
    EXPECT_TRUE(said(packText("text_98")));
}

// ------------------------------------------------------ each handler's rows

enum class On { Hero, Monster, Companion };

// One line of the tables below. stage prepares the unit or the Hud just before the effect and may
// be null when the fresh state will do; expect is called without a check and must be set.
struct Row {
    const char* name;
    int itemId;
    On on;
    std::function<void(Enemy&)> stage;
    std::function<void(Enemy&)> expect;
};

bool heard(const std::string& sound) { return played(sound); }
std::string nameOf(const Enemy& u) { return u.unitName; }

// Runs tables of rows, each from the same known state. Since the effect is called directly and
// schedules nothing, a row's outcome can be read at once, without stepping the game.
class EffectRows : public ItemEffects {
protected:
    // The hero as a run starts him, nothing worn.
    void freshHero() {
        run({"empty-pouch"});
        Enemy& h = hero();
        // Full health on purpose: several herbs heal a hurt hero but raise the maximum of a
        // healthy one. A row that wants healing has to lower hitPoints in its stage.
        h.hitPoints = h.maxHitPoints = 50;
        h.satiety = 500;
        h.maxSatiety = 1009;
        h.sleepTurns = h.paralysisTurns = h.frozenTurns = h.blindTurns = h.confusedTurns = h.berserkTurns = 0;
        h.invisibleTurns = 0;
        h.hurtTimer = 0;
        h.specialSeal = 0;
        h.speedTurns = 0;
        h.actionsPerTurn = 1;
        h.speedState = SpeedState::Normal;
        h.unitLevel = 5;
        h.setOpacity(255);
        // The marks are child nodes and do not vanish when the counters are set to 0, so they are
        // taken off by tag. A row that checks for a mark would otherwise find the one left by an
        // earlier row.
        for (int tag : {14, 15, 17, 18, 19, 20, 21, 33, 42, 43}) h.removeChildByTag(tag);
        Hud& d = hud();
        d.boostTurns = 0;
        // Strength and defence start at their maximum, so a gain raises the maximum too unless the
        // stage lowers the value first. As the start is 8, a later 7 means one lost and a 9 one
        // gained.
        d.strength = d.strengthMax = d.defense = d.defenseMax = 8;
        d.persistentStatus = 0;
        d.floorEffects = {};
        d.abilityFlags = {};
    }
    // Gives one fixed shield and writes the wanted ability into its first slot, so the guard
    // depends on the ability and not on the kind of shield. The abilities passed are mostly the
    // ids of the wands they guard against. The empty-pouch in freshHero takes the shield away
    // again.
    void wearShield(int ability) {
        run({"give 1600 equip"});
        Item* shield = hud().pouch.back();
        shield->abilitySlotCount = 1;
        shield->abilitySlots[0] = ability;
    }
    // Sets the flag directly, with no charm in the pouch. 1717 gives index 18 and 1720 gives 21.
    // An id below 1699 would turn negative and wrap to a huge index.
    static void wearCharm(int accessory) { hud().abilityFlags[static_cast<size_t>(1 + accessory - 1700)] = true; }

    void play(std::span<const Row> rows) {
        for (const Row& r : rows) {
            SCOPED_TRACE(r.name);
            freshHero();
            // Goes from the back down to index 1, so the hero at index 0 stays and a removal does
            // not shift the units still to be retired. Cell (12, 8) is then free for the next
            // unit.
            for (size_t i = hud().floorMonsters.size(); i > 1; --i) scene().retire(hud().floorMonsters.at(i - 1));
            h_->step(1);
            // Cleared after the hero is reset and a frame has passed, so that messages and sounds
            // from that tidying do not count. Some rows demand that nothing at all was said or
            // heard.
            hud().messageHistory.clear();
            hud().messageQueue.clear();
            engine::AudioEngine::getInstance().clearCalls();
            Enemy* unit = r.on == On::Hero ? &hero() : r.on == On::Monster ? monster({12, 8}) : companion({12, 8});
            // The stage runs after freshHero and after the unit is placed, so what it sets is not
            // overwritten before the effect.
            if (r.stage) r.stage(*unit);
            afterEffect(unit, r.itemId);
            r.expect(*unit);
            EXPECT_EQ(scene().liveContinuations(), 0) << "a blow's after-effect leaves the turn to the blow";
        }
    }
};

TEST_F(EffectRows, Food) {
    const Row rows[] = {
        {"food on a monster only sounds", 1100, On::Monster, nullptr,
         [](Enemy&) {
             EXPECT_TRUE(heard("se_life_up.wav"));
             EXPECT_TRUE(hud().messageHistory.empty() && hud().messageQueue.empty());
         }},
        {"strength food at its maximum raises it", 1103, On::Hero, nullptr,
         [](Enemy& u) {
             EXPECT_EQ(hud().strength, 9);
             EXPECT_EQ(hud().strengthMax, 9);
             EXPECT_TRUE(said(packTextf("text_135", nameOf(u))));
             // 500 + 309, the same gain as from the pad: food feeds the hero even when a blow
             // hands it over.
             EXPECT_EQ(u.satiety, 809);
         }},
        {"defence food below its maximum", 1104, On::Hero, [](Enemy&) { hud().defense = 5; },
         [](Enemy& u) {
             // Below the maximum only the current value rises, from 5 to 6, and the maximum of 8
             // stays. The strength row above starts at the maximum and raises both.
             EXPECT_EQ(hud().defense, 6);
             EXPECT_EQ(hud().defenseMax, 8);
             EXPECT_TRUE(said(packTextf("text_136", nameOf(u))));
         }},
        {"the sealing meal marks the hero for good", 1107, On::Hero, nullptr,
         [](Enemy& u) {
             EXPECT_EQ(hud().persistentStatus, 1);
             EXPECT_NE(u.getChildByTag(15), nullptr);
             EXPECT_TRUE(said(packText("text_133")));
         }},
        {"the surprise meal has one of its outcomes", 1105, On::Hero, nullptr,
         [](Enemy& u) {
             // The outcome is random, so the row counts how many of the possible lines were said.
             // Exactly one passes; none, or two effects at once, both fail. text_124 is the line
             // that the invisibility rows expect.
             int lines = 0;
             for (const char* key : {"text_313", "text_314", "text_315", "text_316", "text_317", "text_318",
                                     "text_319", "text_320", "text_321"})
                 lines += said(packText(key)) ? 1 : 0;
             lines += said(packTextf("text_124", nameOf(u))) ? 1 : 0;
             EXPECT_EQ(lines, 1);
         }},
        {"the dish hands a monster one of six herbs and it flashes", 1102, On::Monster,
         [](Enemy& u) { u.attackPower = u.defencePower = 40; },
         [](Enemy& u) {
             EXPECT_EQ(u.hurtTimer, -16);
             // Each comparison counts as 1 when that herb took effect. Both powers were staged at
             // 40, so a halved one reads 20. The sum must be 1, so one herb acted and the other
             // five did not.
             const int took = (u.paralysisTurns == 5) + (u.confusedTurns == 10) + (u.sleepTurns == 9999) +
                              (u.blindTurns == 9999) + (u.attackPower == 20) + (u.defencePower == 20);
             EXPECT_EQ(took, 1);
         }},
    };
    play(rows);
}

TEST_F(EffectRows, HealingHerbs) {
    const Row rows[] = {
        {"1200 hurt", 1200, On::Hero, [](Enemy& u) { u.hitPoints = 10; },
         [](Enemy& u) {
             // 10 + 30. The maximum is 50, so nothing is cut off and the message names the full
             // 30.
             EXPECT_EQ(u.hitPoints, 40);
             EXPECT_TRUE(said(packTextf("text_102", nameOf(u), 30)));
             EXPECT_TRUE(poppedUp("30"));
             EXPECT_TRUE(heard("se_life_up.wav"));
         }},
        {"1201 at full health with the boost", 1201, On::Hero, [](Enemy&) { hud().boostTurns = 3; },
         [](Enemy& u) {
             // At full health the herb raises the maximum instead, here by 4 with the boost, and
             // the current value follows it. The pop-up still shows the herb's healing power of
             // 200 and not the points gained.
             EXPECT_EQ(u.maxHitPoints, 54);
             EXPECT_EQ(u.hitPoints, 54);
             EXPECT_TRUE(poppedUp("200"));
             EXPECT_TRUE(said(packTextf("text_352", 4)));
         }},
        {"1202 hurt restores the stats too", 1202, On::Hero,
         [](Enemy& u) {
             u.hitPoints = 10;
             hud().strength = 3;
             hud().defense = 2;
         },
         [](Enemy& u) {
             // Healing stops at the maximum of 50, though the pop-up says 999. Strength and
             // defence come back from 3 and 2 to their maximum of 8.
             EXPECT_EQ(u.hitPoints, 50);
             EXPECT_EQ(hud().strength, 8);
             EXPECT_EQ(hud().defense, 8);
             EXPECT_TRUE(said(packTextf("text_106", nameOf(u))));
             EXPECT_TRUE(poppedUp("999"));
         }},
        {"1202 at full health", 1202, On::Hero, nullptr,
         [](Enemy& u) {
             // Plus 3 here and plus 6 in the next row: the boost doubles the gain. How many turns
             // of boost are left makes no difference.
             EXPECT_EQ(u.maxHitPoints, 53);
             EXPECT_TRUE(said(packTextf("text_103", 3)));
         }},
        {"1202 at full health with the boost", 1202, On::Hero, [](Enemy&) { hud().boostTurns = 1; },
         [](Enemy& u) { EXPECT_EQ(u.maxHitPoints, 56); }},
        {"1203 at full health also fills the belly", 1203, On::Hero, nullptr,
         [](Enemy& u) {
             EXPECT_EQ(u.maxHitPoints, 55);
             EXPECT_EQ(u.satiety, u.maxSatiety);
             EXPECT_TRUE(said(packTextf("text_105", nameOf(u), 5)));
         }},
        {"1203 near the cap", 1203, On::Monster, [](Enemy& u) { u.hitPoints = u.maxHitPoints = 997; },
         [](Enemy& u) {
             // 997 + 5 would be 1002; both values stop at 999.
             EXPECT_EQ(u.maxHitPoints, 999);
             EXPECT_EQ(u.hitPoints, 999);
         }},
        {"1213 raises the maximum", 1213, On::Hero, nullptr,
         [](Enemy& u) {
             EXPECT_EQ(u.maxHitPoints, 55);
             EXPECT_TRUE(said(packTextf("text_121", nameOf(u), 5)));
         }},
        {"1213 with the boost", 1213, On::Hero, [](Enemy&) { hud().boostTurns = 2; },
         [](Enemy& u) { EXPECT_EQ(u.maxHitPoints, 60); }},
        {"1208 with the boost heals and restores", 1208, On::Hero,
         [](Enemy& u) {
             hud().boostTurns = 1;
             u.hitPoints = 10;
             hud().strength = 1;
         },
         [](Enemy& u) {
             EXPECT_EQ(u.hitPoints, 50);
             EXPECT_TRUE(poppedUp("999"));
             EXPECT_EQ(hud().strength, 8);
             EXPECT_TRUE(said(packTextf("text_123", nameOf(u))));
         }},
        {"1208 on a monster does nothing but sound", 1208, On::Monster, nullptr,
         [](Enemy&) {
             // The line that nothing happened and the healing sound come together, so neither
             // alone tells whether the herb worked.
             EXPECT_TRUE(said(packText("text_98")));
             EXPECT_TRUE(heard("se_life_up.wav"));
         }},
    };
    play(rows);
}

TEST_F(EffectRows, HerbsOfStrengthLevelsAndHunger) {
    const Row rows[] = {
        {"1206 at the maximum", 1206, On::Hero, nullptr,
         [](Enemy& u) {
             EXPECT_EQ(hud().strength, 9);
             EXPECT_EQ(hud().strengthMax, 9);
             EXPECT_TRUE(said(packTextf("text_68", nameOf(u), 1)));
             EXPECT_TRUE(heard("se_power_up_1.wav"));
         }},
        {"1206 below it with the boost", 1206, On::Hero,
         [](Enemy&) {
             // With the boost the herb gives 2 instead of 1: 5 + 2 = 7, still below 8, so the
             // maximum is left alone.
             hud().boostTurns = 1;
             hud().strength = 5;
         },
         [](Enemy& u) {
             EXPECT_EQ(hud().strength, 7);
             EXPECT_EQ(hud().strengthMax, 8);
             EXPECT_TRUE(said(packTextf("text_69", nameOf(u), 2)));
         }},
        {"1206 on a monster grows by half", 1206, On::Monster, [](Enemy& u) { u.attackPower = 41; },
         [](Enemy& u) {
             // Half of 41 is 20 in integer division, and 41 + 20 = 61. The odd start value shows
             // that the half is rounded down. A companion gets a flat 1 instead.
             EXPECT_EQ(u.attackPower, 61);
             EXPECT_TRUE(said(packTextf("text_70", nameOf(u))));
         }},
        {"1206 on a companion adds one", 1206, On::Companion, [](Enemy& u) { u.attackPower = 10; },
         [](Enemy& u) { EXPECT_EQ(u.attackPower, 11); }},
        {"1207 on a monster", 1207, On::Monster, [](Enemy& u) { u.defencePower = 41; },
         [](Enemy& u) {
             EXPECT_EQ(u.defencePower, 61);
             EXPECT_TRUE(said(packTextf("text_110", nameOf(u))));
         }},
        {"1207 at the maximum of 99", 1207, On::Hero, [](Enemy&) { hud().defense = hud().defenseMax = 99; },
         [](Enemy& u) {
             // The maximum does not pass 99, yet the message still names a gain of 1.
             EXPECT_EQ(hud().defenseMax, 99);
             EXPECT_TRUE(said(packTextf("text_108", nameOf(u), 1)));
         }},
        {"1209 a companion rises a level", 1209, On::Companion, [](Enemy& u) { u.unitLevel = 3; },
         [](Enemy& u) { EXPECT_EQ(u.unitLevel, 4); }},
        {"1209 the boosted hero rises two", 1209, On::Hero,
         [](Enemy& u) {
             hud().boostTurns = 1;
             u.unitLevel = 3;
             // The level was set by hand, so the experience is set to what level 3 takes on the
             // hero's own curve. Otherwise the rise would be worked out from points that belong to
             // another level.
             u.expPoints = Enemy::valuLevel(u.expCurve, 3);
         },
         [](Enemy& u) { EXPECT_EQ(u.unitLevel, 5); }},
        {"1210 a boosted hero of level 2 loses exactly one", 1210, On::Hero,
         [](Enemy& u) {
             // The boost would take two levels, as in the next row from 5 to 3, but from level 2
             // it stops at 1.
             hud().boostTurns = 1;
             u.unitLevel = 2;
         },
         [](Enemy& u) { EXPECT_EQ(u.unitLevel, 1); }},
        {"1210 a boosted hero of level 5 loses two", 1210, On::Hero, [](Enemy&) { hud().boostTurns = 1; },
         [](Enemy& u) { EXPECT_EQ(u.unitLevel, 3); }},
        {"1210 the level guard of the shield", 1210, On::Hero, [this](Enemy&) { wearShield(1414); },
         [](Enemy& u) { EXPECT_EQ(u.unitLevel, 5); }},
        {"1215 raises the hero's belly", 1215, On::Hero, nullptr,
         [](Enemy& u) {
             // 100 tenths more, which the message gives as 10.
             EXPECT_EQ(u.maxSatiety, 1109);
             EXPECT_TRUE(said(packTextf("text_122", nameOf(u), 10)));
         }},
        {"1215 boosted near the cap", 1215, On::Hero,
         [](Enemy& u) {
             // The boosted gain would be 200, and 1900 + 200 = 2100 is over the ceiling, so the
             // maximum ends at 2009.
             hud().boostTurns = 1;
             u.maxSatiety = 1900;
         },
         [](Enemy& u) { EXPECT_EQ(u.maxSatiety, 2009); }},
        {"1226 boosts the hero", 1226, On::Hero, nullptr,
         [](Enemy& u) {
             EXPECT_EQ(hud().boostTurns, 6);
             EXPECT_NE(u.getChildByTag(43), nullptr);
             EXPECT_TRUE(said(packTextf("text_322", nameOf(u))));
             EXPECT_TRUE(heard("se_plating.wav"));
         }},
        {"1226 on a monster fails", 1226, On::Monster, nullptr,
         [](Enemy&) {
             EXPECT_TRUE(said(packText("text_98")));
             EXPECT_TRUE(heard("se_failed.wav"));
             // The herb's own sound is played as well as the one for failure; only the boost
             // itself is missing.
             EXPECT_TRUE(heard("se_plating.wav"));
             EXPECT_EQ(hud().boostTurns, 0);
         }},
    };
    play(rows);
}

TEST_F(EffectRows, PoisonsCalmingAndInvisibility) {
    const Row rows[] = {
        {"1217 on the hero", 1217, On::Hero, nullptr,
         [](Enemy& u) {
             EXPECT_EQ(hud().strength, 7);
             EXPECT_EQ(hud().defense, 7);
             EXPECT_EQ(u.maxHitPoints, 50);
             EXPECT_EQ(u.hurtTimer, -16);
             EXPECT_TRUE(said(packTextf("text_117", nameOf(u), 1)));
             EXPECT_TRUE(heard("se_power_down_1.wav"));
         }},
        {"1218 on the boosted hero", 1218, On::Hero, [](Enemy&) { hud().boostTurns = 1; },
         [](Enemy& u) {
             // The poison takes 3 and the boost makes it 6: 8 falls to 2 and 50 to 44. Satiety and
             // its maximum lose ten times as much, being tenths: 500 to 440 and 1009 to 949.
             EXPECT_EQ(hud().strength, 2);
             EXPECT_EQ(hud().defense, 2);
             EXPECT_EQ(u.maxHitPoints, 44);
             EXPECT_EQ(u.hitPoints, 44);
             EXPECT_EQ(u.maxSatiety, 949);
             EXPECT_EQ(u.satiety, 440);
             EXPECT_TRUE(said(packTextf("text_116", nameOf(u), 6)));
         }},
        {"1218 at a hit point keeps one", 1218, On::Hero, [](Enemy& u) { u.hitPoints = 2; },
         [](Enemy& u) {
             // 2 - 3 would be below zero, so one hit point is kept. The maximum still loses its
             // full 3 and goes to 47.
             EXPECT_EQ(u.hitPoints, 1);
             EXPECT_EQ(u.maxHitPoints, 47);
         }},
        {"1218 halves a monster twice", 1218, On::Monster, [](Enemy& u) { u.attackPower = u.defencePower = 41; },
         [](Enemy& u) {
             // Halved twice with rounding down: 41 to 20, then 20 to 10. The weaker 1217 halves
             // once and stops at 20.
             EXPECT_EQ(u.attackPower, 10);
             EXPECT_EQ(u.defencePower, 10);
             EXPECT_TRUE(said(packTextf("text_118", nameOf(u))));
         }},
        {"1217 halves a monster once", 1217, On::Monster, [](Enemy& u) { u.attackPower = u.defencePower = 41; },
         [](Enemy& u) { EXPECT_EQ(u.attackPower, 20); }},
        {"1218 takes three from a companion, below nothing", 1218, On::Companion,
         [](Enemy& u) { u.attackPower = u.defencePower = 2; },
         [](Enemy& u) {
             // A companion loses a flat 3, and 2 - 3 gives -1: this loss is not stopped at 0,
             // while the one from 1220 further down is.
             EXPECT_EQ(u.attackPower, -1);
             EXPECT_EQ(u.defencePower, -1);
         }},
        {"1217 on the hero guarded by the charm", 1217, On::Hero, [](Enemy&) { wearCharm(1717); },
         [](Enemy& u) {
             EXPECT_EQ(hud().strength, 8);
             EXPECT_TRUE(said(packTextf("text_342", nameOf(u))));
             EXPECT_TRUE(heard("se_taisei.wav"));
             // A guarded hero shows none of the signs of a hit: no sound of loss and no flash.
             EXPECT_FALSE(heard("se_power_down_1.wav"));
             EXPECT_EQ(u.hurtTimer, 0);
         }},
        {"1219 on the boosted hero", 1219, On::Hero, [](Enemy&) { hud().boostTurns = 1; },
         [](Enemy& u) {
             EXPECT_EQ(hud().strength, 6);
             EXPECT_TRUE(said(packTextf("text_111", nameOf(u), 2)));
         }},
        {"1219 halves a monster", 1219, On::Monster, [](Enemy& u) { u.attackPower = 41; },
         [](Enemy& u) {
             EXPECT_EQ(u.attackPower, 20);
             EXPECT_TRUE(said(packTextf("text_113", nameOf(u))));
         }},
        {"1220 takes one from a companion, not below 0", 1220, On::Companion, [](Enemy& u) { u.defencePower = 0; },
         [](Enemy& u) {
             EXPECT_EQ(u.defencePower, 0);
             EXPECT_TRUE(said(packTextf("text_114", nameOf(u))));
         }},
        {"1220 on the hero", 1220, On::Hero, nullptr,
         [](Enemy& u) {
             EXPECT_EQ(hud().defense, 7);
             EXPECT_TRUE(said(packTextf("text_112", nameOf(u), 1)));
         }},
        {"1214 calms a raging hero at his next turn end", 1214, On::Hero,
         [](Enemy& u) {
             // Both the counter and the mark are set, because the effect has to clear the two of
             // them separately.
             u.berserkTurns = 30;
             scene().mapLayer->enemyStatusEffect(&u, 19);
         },
         [](Enemy& u) {
             // The hero's rage is cut to its last turn, not to 0, so the turn's end finishes it in
             // the usual way and gives the pad back. A monster has no pad to be freed, and its
             // rage drops to 0 at once.
             EXPECT_EQ(u.berserkTurns, 1);
             EXPECT_EQ(u.getChildByTag(19), nullptr);
             EXPECT_TRUE(said(packTextf("text_337", nameOf(u))));
             // An exception: other herbs handed over this way do not feed him, as the test on
             // feeding shows, but this one adds its 50.
             EXPECT_EQ(u.satiety, 550) << "fed as it came from a blow";
         }},
        {"1225 calms a raging monster at once", 1225, On::Monster, [](Enemy& u) { u.berserkTurns = 9999; },
         [](Enemy& u) { EXPECT_EQ(u.berserkTurns, 0); }},
        {"1214 on a calm hero", 1214, On::Hero, nullptr,
         [](Enemy& u) { EXPECT_TRUE(said(packTextf("text_115", nameOf(u)))); }},
        {"1211 hides a monster for good", 1211, On::Monster, nullptr,
         [](Enemy& u) {
             // A monster vanishes completely, while the hero and a companion keep an opacity of
             // 100, so the player can still see his own side.
             EXPECT_EQ(u.getOpacity(), 0);
             EXPECT_EQ(u.invisibleTurns, 9999);
             EXPECT_TRUE(u.invisibleLook);
             EXPECT_TRUE(said(packTextf("text_124", nameOf(u))));
             EXPECT_TRUE(heard("se_trans.wav"));
         }},
        {"1211 on the boosted hero", 1211, On::Hero, [](Enemy&) { hud().boostTurns = 1; },
         [](Enemy& u) {
             EXPECT_EQ(u.getOpacity(), 100);
             EXPECT_EQ(u.invisibleTurns, 20);
         }},
        {"1211 on a companion", 1211, On::Companion, nullptr,
         [](Enemy& u) {
             EXPECT_EQ(u.getOpacity(), 100);
             EXPECT_EQ(u.invisibleTurns, 10);
         }},
    };
    play(rows);
}

TEST_F(EffectRows, CountedStatusesOnTheHeroACompanionAndAMonster) {
    // Two rules run through these rows. The boost doubles what a herb does to the hero but not
    // what a wand does: sleep is 30 turns from herb 1205 and 15 from wand 1411. And several
    // statuses that last a counted time on the hero or a companion are set to 9999 on a monster.
    const Row rows[] = {
        {"freeze on a monster", 1401, On::Monster, nullptr,
         [](Enemy& u) {
             EXPECT_EQ(u.frozenTurns, 10);
             EXPECT_NE(u.getChildByTag(20), nullptr);
             EXPECT_TRUE(said(packTextf("text_44", nameOf(u))));
             EXPECT_TRUE(heard("se_ice.wav"));
         }},
        {"seal on the hero lasts twenty turns", 1410, On::Hero, nullptr,
         [](Enemy& u) {
             EXPECT_EQ(u.specialSeal, 20);
             EXPECT_NE(u.getChildByTag(42), nullptr);
             EXPECT_TRUE(said(packTextf("text_262", nameOf(u))));
         }},
        {"seal on a monster", 1410, On::Monster, nullptr,
         [](Enemy& u) {
             EXPECT_EQ(u.specialSeal, SpecialSeal::Sealed);
             EXPECT_TRUE(said(packTextf("text_261", nameOf(u))));
         }},
        {"sleep on the hero", 1411, On::Hero, nullptr,
         [](Enemy& u) {
             EXPECT_EQ(u.sleepTurns, 15);
             EXPECT_NE(u.getChildByTag(17), nullptr);
         }},
        {"the sleep herb on the boosted hero", 1205, On::Hero, [](Enemy&) { hud().boostTurns = 1; },
         [](Enemy& u) { EXPECT_EQ(u.sleepTurns, 30); }},
        {"the sleep wand on the boosted hero", 1411, On::Hero, [](Enemy&) { hud().boostTurns = 1; },
         [](Enemy& u) { EXPECT_EQ(u.sleepTurns, 15); }},
        {"sleep on a monster", 1411, On::Monster, nullptr,
         [](Enemy& u) {
             EXPECT_EQ(u.sleepTurns, 9999);
             EXPECT_EQ(u.actionsLeft, 0);
         }},
        {"confusion herb boosted", 1204, On::Hero, [](Enemy&) { hud().boostTurns = 1; },
         [](Enemy& u) {
             EXPECT_EQ(u.confusedTurns, 21);
             EXPECT_NE(u.getChildByTag(18), nullptr);
             EXPECT_TRUE(said(packTextf("text_49", nameOf(u))));
         }},
        {"blindness on the hero", 1429, On::Hero, nullptr,
         [](Enemy& u) {
             // 50 turns and one more. The boosted herb in the next row gives 101, twice 50 and one
             // more.
             EXPECT_EQ(u.blindTurns, 51);
             EXPECT_TRUE(said(packTextf("text_60", nameOf(u))));
             EXPECT_NE(u.getChildByTag(21), nullptr);
         }},
        {"the blinding herb boosted", 1212, On::Hero, [](Enemy&) { hud().boostTurns = 1; },
         [](Enemy& u) { EXPECT_EQ(u.blindTurns, 101); }},
        {"blindness on a monster", 1429, On::Monster, nullptr,
         [](Enemy& u) {
             EXPECT_EQ(u.blindTurns, 9999);
             EXPECT_TRUE(said(packTextf("text_57", nameOf(u))));
         }},
        {"blindness on a companion", 1429, On::Companion, nullptr, [](Enemy& u) { EXPECT_EQ(u.blindTurns, 51); }},
        {"the numbing herb with three turns of boost", 1216, On::Hero, [](Enemy&) { hud().boostTurns = 3; },
         [](Enemy& u) {
             // Twice the 5 turns of the wand. Three turns of boost still only double the effect;
             // they do not multiply it by three.
             EXPECT_EQ(u.paralysisTurns, 10);
             EXPECT_NE(u.getChildByTag(14), nullptr);
             EXPECT_TRUE(said(packTextf("text_43", nameOf(u))));
         }},
        {"the numbing wand always five", 1433, On::Hero, [](Enemy&) { hud().boostTurns = 3; },
         [](Enemy& u) { EXPECT_EQ(u.paralysisTurns, 5); }},
        {"weakness on the hero", 1424, On::Hero, nullptr,
         [](Enemy& u) {
             // Weakness takes 1 from each of the hero's two stats but halves both powers of a
             // monster. A companion whose powers are 0 stays at 0.
             EXPECT_EQ(hud().strength, 7);
             EXPECT_EQ(hud().defense, 7);
             EXPECT_NE(u.getChildByTag(33), nullptr);
             EXPECT_TRUE(said(packTextf("text_267", nameOf(u))));
         }},
        {"weakness on a monster", 1424, On::Monster, [](Enemy& u) { u.attackPower = u.defencePower = 41; },
         [](Enemy& u) {
             EXPECT_EQ(u.attackPower, 20);
             EXPECT_EQ(u.defencePower, 20);
             EXPECT_TRUE(said(packTextf("text_284", nameOf(u))));
         }},
        {"weakness on a companion at 0", 1424, On::Companion, [](Enemy& u) { u.attackPower = u.defencePower = 0; },
         [](Enemy& u) {
             EXPECT_EQ(u.attackPower, 0);
             EXPECT_EQ(u.defencePower, 0);
         }},
    };
    play(rows);
}

TEST_F(EffectRows, SpeedRageAndTheDecoy) {
    const Row rows[] = {
        {"slowing the hero", 1428, On::Hero, nullptr,
         [](Enemy& u) {
             EXPECT_EQ(u.speedTurns, 20);
             // The hero keeps one action per turn when slowed; the slowness lies in speedState.
             // The fast monster two rows down is set to 0 actions instead.
             EXPECT_EQ(u.actionsPerTurn, 1);
             EXPECT_EQ(u.actionsLeft, 0);
             EXPECT_EQ(u.speedState, SpeedState::Slow);
             // The delay added to the animation depends on how many frames it has, so the expected
             // value is chosen from the unit itself.
             EXPECT_EQ(u.animDelayBias, u.animFrameCount == 2 ? -8 : -7);
             EXPECT_TRUE(said(packTextf("text_64", nameOf(u))));
             EXPECT_TRUE(heard("se_speed_down.wav"));
         }},
        {"the slowing herb boosted", 1222, On::Hero, [](Enemy&) { hud().boostTurns = 1; },
         [](Enemy& u) { EXPECT_EQ(u.speedTurns, 40); }},
        {"slowing a fast monster for good", 1428, On::Monster, [](Enemy& u) { u.speedTurns = 9999; },
         [](Enemy& u) {
             // 9999 marks a unit whose speed is lasting. Changing its speed leaves that count as
             // it is instead of replacing it with 20.
             EXPECT_EQ(u.speedTurns, 9999);
             EXPECT_EQ(u.actionsPerTurn, 0);
         }},
        {"slowing a companion", 1428, On::Companion, nullptr, [](Enemy& u) { EXPECT_EQ(u.speedTurns, 20); }},
        {"the slowing trap", 1918, On::Monster, nullptr,
         [](Enemy& u) { EXPECT_EQ(u.speedState, SpeedState::Slow); }},
        {"speeding a monster", 1427, On::Monster, nullptr,
         [](Enemy& u) {
             EXPECT_EQ(u.actionsPerTurn, 2);
             EXPECT_EQ(u.speedTurns, 20);
             EXPECT_EQ(u.speedState, SpeedState::Fast);
             EXPECT_TRUE(said(packTextf("text_63", nameOf(u))));
             EXPECT_TRUE(heard("se_baisoku.wav"));
         }},
        {"speeding one fast by nature", 1427, On::Monster, [](Enemy& u) { u.speedTurns = 9999; },
         [](Enemy& u) { EXPECT_EQ(u.speedTurns, 9999); }},
        {"speeding a shopkeeper does nothing", 1427, On::Monster, [](Enemy& u) { u.aiMode = AiMode::Shopkeeper; },
         [](Enemy& u) {
             EXPECT_EQ(u.actionsPerTurn, 1);
             EXPECT_TRUE(said(packText("text_98")));
             EXPECT_FALSE(heard("se_baisoku.wav"));
         }},
        {"rage on a monster", 1432, On::Monster, nullptr,
         [](Enemy& u) {
             EXPECT_EQ(u.berserkTurns, 9999);
             EXPECT_NE(u.getChildByTag(19), nullptr);
             EXPECT_TRUE(said(packTextf("text_71", nameOf(u))));
         }},
        {"rage on a companion counts down", 1432, On::Companion, nullptr,
         [](Enemy& u) { EXPECT_EQ(u.berserkTurns, 50); }},
        {"rage on a monster of rank 1 by a blow shows nothing", 1432, On::Monster, [](Enemy& u) { u.resistRank = 1; },
         [](Enemy& u) {
             // The resistance is silent on this path: no status, no message and no sound. The row
             // can ask for empty lists because play cleared them just before.
             EXPECT_EQ(u.berserkTurns, 0);
             EXPECT_TRUE(hud().messageHistory.empty() && hud().messageQueue.empty());
             EXPECT_TRUE(sounds().empty());
         }},
        {"the decoy on the hero confuses him", 1431, On::Hero, nullptr,
         [](Enemy& u) {
             // The hero cannot become a decoy; he is confused for 10 turns and decoyState stays 0.
             EXPECT_EQ(u.confusedTurns, 10);
             EXPECT_EQ(u.decoyState, 0);
         }},
    };
    play(rows);
}

TEST_F(EffectRows, TheNewestDecoyIsChasedFirst) {
    // Written without play, which retires the other units before each row: here two decoys have to
    // stand on the floor together.
    freshHero();
    Enemy* old = monster({12, 8});
    afterEffect(old, 1431);
    EXPECT_EQ(old->decoyState, 2);
    Enemy* fresh = monster({12, 9});
    afterEffect(fresh, 1431);
    EXPECT_EQ(fresh->decoyState, 2);
    // The older decoy is not released but drops from 2 to 1 when the new one takes its place, so
    // of the two only the newest has the value 2 and is the chase target.
    EXPECT_EQ(old->decoyState, 1);
    EXPECT_TRUE(scene().chaseTarget.names(fresh));
    EXPECT_EQ(fresh->confusedTurns, 10);
    EXPECT_NE(fresh->getChildByTag(18), nullptr);
    EXPECT_TRUE(said(packTextf("text_73", fresh->unitName)));
}

// An item sent at a hero with one guard, the line that reports the resistance, and a check that
// the status or stat did not change.
struct GuardRow {
    const char* name;
    int itemId;
    int shieldAbility;  // 0: none worn
    int charm;          // 0: none worn
    const char* resisted;
    std::function<bool(const Enemy&)> untouched;
};

// Any strength of the wand's ability on the shield guards the hero; so do some
// charms. He is then only shown the resisted picture and message.
TEST_F(EffectRows, AGuardedHeroOnlyResists) {
    // Guards reach beyond the item they are named after: the ability 1411 also stops the sleep
    // herb 1205, and 1428 also stops the trap 1918. Each row wears one guard alone, so it must be
    // that one which worked.
    const GuardRow rows[] = {
        {"freeze, shield", 1401, 1401, 0, "text_271", [](const Enemy& u) { return u.frozenTurns == 0; }},
        {"seal, shield", 1410, 1410, 0, "text_268", [](const Enemy& u) { return u.specialSeal == 0; }},
        {"sleep wand, shield", 1411, 1411, 0, "text_270", [](const Enemy& u) { return u.sleepTurns == 0; }},
        {"sleep herb, shield of the wand", 1205, 1411, 0, "text_270", [](const Enemy& u) { return u.sleepTurns == 0; }},
        {"sleep herb, charm", 1205, 0, 1720, "text_270", [](const Enemy& u) { return u.sleepTurns == 0; }},
        {"confusion, charm", 1412, 0, 1719, "text_272", [](const Enemy& u) { return u.confusedTurns == 0; }},
        {"blindness, shield", 1212, 1429, 0, "text_273", [](const Enemy& u) { return u.blindTurns == 0; }},
        {"numbing, charm", 1216, 0, 1718, "text_269", [](const Enemy& u) { return u.paralysisTurns == 0; }},
        {"weakness, shield", 1424, 1424, 0, "text_325", [](const Enemy&) { return hud().strength == 8; }},
        {"slowing, shield", 1918, 1428, 0, "text_274", [](const Enemy& u) { return u.speedTurns == 0; }},
        {"rage, shield", 1223, 1432, 0, "text_277", [](const Enemy& u) { return u.berserkTurns == 0; }},
        {"strength poison, shield", 1219, 1424, 0, "text_325", [](const Enemy&) { return hud().strength == 8; }},
        {"stat poison, shield", 1218, 1612, 0, "text_342", [](const Enemy&) { return hud().strength == 8; }},
    };
    for (const GuardRow& r : rows) {
        SCOPED_TRACE(r.name);
        freshHero();
        if (r.shieldAbility != 0) wearShield(r.shieldAbility);
        if (r.charm != 0) wearCharm(r.charm);
        // Cleared after the guard is put on, so that nothing said or played while equipping is
        // counted. The check for exactly one message below depends on it.
        hud().messageHistory.clear();
        hud().messageQueue.clear();
        engine::AudioEngine::getInstance().clearCalls();
        afterEffect(&hero(), r.itemId);
        EXPECT_TRUE(r.untouched(hero()));
        EXPECT_TRUE(said(packTextf(r.resisted, hero().unitName)));
        EXPECT_TRUE(heard("se_taisei.wav")) << "the resisted picture";
        // The message may be in the history or still in the queue, so the two sizes are added.
        EXPECT_EQ(hud().messageHistory.size() + hud().messageQueue.size(), 1u) << "and nothing else said";
    }
    // The decoy and the speed-up know no guard.
    freshHero();
    wearShield(1431);
    afterEffect(&hero(), 1431);
    EXPECT_EQ(hero().confusedTurns, 10);
}

// A herb that reaches the hero feeds him unless a bolt's copy carried it;
// every herb leaves him no fuller than his maximum.
TEST_F(EffectRows, AHerbFeedsTheHeroOnlyWhenItReachedHimItself) {
    // usedOrThrown is passed on as the fourth argument of the effect; boltsCopy is carried by the
    // item itself.
    struct Case {
        const char* name;
        bool usedOrThrown;
        bool boltsCopy;
        int satiety, maxSatiety, after;
    };
    // 1000 + 50 would be 1050 and is cut to 1009. The last case is not fed at all, but its 1100 is
    // still lowered to 1009, so the limit applies apart from the feeding.
    const Case cases[] = {
        {"eaten or thrown", true, false, 500, 1009, 550},
        {"a bolt's copy", true, true, 500, 1009, 500},
        {"handed over by a blow", false, false, 500, 1009, 500},
        {"fed up to the maximum", true, false, 1000, 1009, 1009},
        {"above the maximum, lowered", false, false, 1100, 1009, 1009},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshHero();
        hero().satiety = c.satiety;
        hero().maxSatiety = c.maxSatiety;
        // This herb raises the maximum of hit points and leaves satiety alone, so any change in
        // satiety comes from the common rule for herbs.
        engine::RefPtr<Item> herb(Item::createItem(1213, engine::Vec2()));
        herb->isTemporaryItem = true;
        // A 1 in the third slot marks the item as the copy that a bolt carries, and that alone
        // turns the feeding off.
        if (c.boltsCopy) herb->abilitySlots[2] = 1;
        scene().itemKouka2(&hero(), herb, false, c.usedOrThrown, false, true);
        EXPECT_EQ(hero().satiety, c.after);
    }
    freshHero();
    hero().satiety = 1100;
    afterEffect(&hero(), 1411);
    EXPECT_EQ(hero().satiety, 1100) << "only herbs are weighed against the maximum";
}

// ------------------------------------------------------- pots, traps, gone

TEST_F(ItemEffects, APotUsedLosesAChargeTheSummoningPotGoesAndATrapStays) {
    // An ASSERT inside the lambda ends only the lambda. The test itself goes on, which is why the
    // pouch is checked again after the use before its first item is read.
    auto useByKey = [this] {
        run({"press 12", "press 10"});
        ASSERT_NO_FATAL_FAILURE(choose("word_32"));
        untilIdle();
    };
    // Starting from 0 shows that a use does not push the count to -1. From 2 it goes down by
    // exactly one.
    run({"give 2009", "set /hud/pouch/0/quantity 0"});
    useByKey();
    ASSERT_EQ(hud().pouch.size(), 1u);
    EXPECT_EQ(hud().pouch.at(0)->quantity, 0) << "an empty pot stays empty";
    run({"set /hud/pouch/0/quantity 2"});
    useByKey();
    EXPECT_EQ(hud().pouch.at(0)->quantity, 1);
    run({"empty-pouch", "give 2014"});
    // Started after the pot was given, so the ledger knows of the pot and its loss counts as part
    // of the play.
    countItemsFromHere();
    useByKey();
    EXPECT_TRUE(hud().pouch.empty()) << "the summoning pot goes after one use";

    run({"item 1918 12 8"});
    Item* trap = hud().floorItems.back();
    // Page 3 is the list of what lies on the floor, the page from which the dish was eaten above.
    // With it set, the effect ends as for an item used from the floor, and the trap still has to
    // stay.
    hud().itemListPage = 3;
    Enemy* walker = monster({12, 8});
    // The last argument is false here, so the effect deals with the item and carries on with the
    // turn itself. That is why untilIdle follows.
    scene().itemKouka2(walker, trap, false, true, false, false);
    untilIdle();
    ASSERT_FALSE(hud().floorItems.empty());
    EXPECT_EQ(hud().floorItems.back(), trap) << "a trap stays where it lies";
    EXPECT_EQ(walker->speedState, SpeedState::Slow);
}

// The unit may be gone by the time the effect comes due, so a null unit has to be accepted. The
// item is still spent and the turn still goes on; without a continuation the game would never wait
// for input again.
TEST_F(ItemEffects, AnEffectWhoseUnitLeftTheFloorStillUsesTheItemUpAndGoesOn) {
    run({"give 1100"});
    Item* food = hud().pouch.at(0);
    countItemsFromHere();
    scene().itemKouka2(nullptr, food, false, true, true, false);
    EXPECT_TRUE(hud().pouch.empty());
    // Checked before any frame is stepped: the food was removed and the one continuation scheduled
    // within the call.
    EXPECT_EQ(scene().liveContinuationNames(), std::vector<std::string>{"turnNext"});
    untilIdle();
}

}  // namespace

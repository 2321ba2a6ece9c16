// What the hero finds under his feet and what the end of his move does, in
// the running game on the test floor: pickups, gold, a full pouch, arrows
// merging, a dash stopping on an item, traps that end exactly one turn, a
// paralysis trap, a mimic, hunger's warning, the quake and a held rest; a
// blow decided over a trap.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/ClippingNode.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/PadButton.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"
#include "scene/PadTable.h"
#include "support/FloorStage.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

// Both cells lie in the first listed room, which covers x 6 to 13 and y 6 to 11, so one step in
// direction 4 leads from the first to the second without crossing an exit.
constexpr TilePos kStart(10, 8);
constexpr TilePos kEast(11, 8);

// Two kinds of test share this fixture. Some drive a whole step with stepTo and wait for the turn
// to end; others set the hero's cell by hand and call playerFoot directly, where 1 means the item
// was taken and 0 that it stayed.
class Underfoot : public testing_support::FloorStage {
protected:
    // The kept items are released before the base class destroys the harness, so no reference held
    // by the test outlives the running program.
    void TearDown() override {
        kept_.clear();
        FloorStage::TearDown();
    }

    // A failed ASSERT in a helper only returns from that helper, so the fatal flag is checked
    // after each one. The turn counter is set to a small number well away from the quake test's
    // limit.
    void enterFloor() {
        enterDungeon();
        if (HasFatalFailure()) return;
        layPlayFloor(kStart);
        if (HasFatalFailure()) return;
        hud().turnCounter = 10;
        ASSERT_GT(untilIdle(), 0);
    }

    // Relies on createItem appending to floorItems, so the new item is the last entry. Its mimic
    // state is cleared here, so a test that wants a mimic must set Hidden after this call.
    Item* lay(int itemId, TilePos cell) {
        EXPECT_TRUE(map().createItem(itemId, cell, false));
        Item* item = hud().floorItems.back();
        item->mimicState = RevealState::None;
        kept_.emplace_back(item);  // the test reads it after it left the floor
        return item;
    }

    // The hero's step one tile in a direction, as his step command starts it.
    void stepTo(int dir) {
        Enemy& p = hero();
        p.facing = dir;
        // The target cell is fixed first, then its pixel position. The velocity is the remaining
        // distance divided by the frames of the current step, so the hero arrives just as those
        // frames run out.
        p.nextTilePos = p.tilePos + MapTile::flipAddPoint(dir, 0);
        p.stepTargetPos = map().tileCoordDecoord(p.nextTilePos, false, true);
        const float frames = static_cast<float>(scene().stepFramesNow);
        p.stepVelocityX = (p.stepTargetPos.x - p.getPosition().x) / frames;
        p.stepVelocityY = (p.stepTargetPos.y - p.getPosition().y) / frames;
        // The step flag, the closed input and the running mode must all be set before turnStart1,
        // which starts the turn from this state.
        scene().playerStepped = true;
        hud().inputWait = 0;
        hud().uiMode = UiMode::TurnRunning;
        scene().turnStart1(false);
    }

    // Frames until idle, checking every frame: at most one live continuation,
    // the turn ends once, and while the trap runs uiMode stays 45.
    struct Watch {
        // Stays -1 when the limit passes without the game going idle, so callers test for a value
        // above 0.
        int frames = -1;
        int turnEnds = 0;
        int maxLive = 0;
        // Set when uiMode leaves TrapEffect after the trap was seen but before the first turn end.
        bool leftTrapMode = false;
        bool trapSeen = false;
    };
    // Steps one frame at a time, because a second continuation or a brief change of mode could
    // come and go between two wider samples.
    Watch watchTrap(int limit = 400) {
        Watch w;
        int turn = hud().turnCounter;
        for (int n = 1; n <= limit; ++n) {
            h_->step(1);
            w.maxLive = std::max(w.maxLive, scene().liveContinuations());
            // Adds the difference rather than one, so a counter that goes from 10 to 12 in a
            // single frame counts as two turn ends.
            if (hud().turnCounter != turn) {
                w.turnEnds += hud().turnCounter - turn;
                turn = hud().turnCounter;
            }
            if (hud().uiMode == UiMode::TrapEffect) w.trapSeen = true;
            // The turn counter is read earlier in the same pass, so a mode that changes in the
            // very frame the turn ends is not held against the trap.
            if (w.trapSeen && w.turnEnds == 0 && hud().uiMode != UiMode::TrapEffect) w.leftTrapMode = true;
            if (hud().inputWait == 1 && scene().liveContinuations() == 0 && scene().stepFramesLeft == 0) {
                w.frames = n;
                return w;
            }
        }
        return w;
    }

    // Owning references: an item that is picked up, merged or destroyed by its trap can still be
    // read through the raw pointer that lay returned.
    std::vector<engine::RefPtr<Item>> kept_;
};

// The gold's amount is in plusValue. Taking it must clear both records of the item, the floorItems
// entry and the tile on the front layer.
TEST_F(Underfoot, GoldGoesToTheTripPurseInADungeonWithItsMessage) {
    enterFloor();
    Item* gold = lay(ItemId::Gold, kEast);
    gold->plusValue = 120;
    const int before = hud().dungeonGold;
    stepTo(4);
    ASSERT_GT(untilIdle(), 0);
    EXPECT_EQ(hud().dungeonGold, before + 120);
    EXPECT_TRUE(hud().pouch.empty()) << "gold never goes into the pouch";
    EXPECT_FALSE(hud().floorItems.contains(gold));
    EXPECT_EQ(map().frontLayer->getTileGIDAt(engine::Vec2(kEast.x, kEast.y)), 0);
    EXPECT_TRUE(said(textf("text_336", hud().nameItem(gold), Hud::convertCommaSeparatedNumber(hud().dungeonGold))));
}

// Calls playerFoot without running a turn, so a message counted afterwards could only come from
// the pickup. With the purse at 0 and 1500 on the floor, the label must read 1,500 with its comma.
TEST_F(Underfoot, GoldInTownOnlyUpdatesTheGoldLine) {
    enterFloor();
    hud().inTown = true;
    Item* gold = lay(ItemId::Gold, kEast);
    gold->plusValue = 1500;
    hud().townGold = 0;
    const size_t messages = hud().messageHistory.size() + hud().messageQueue.size();
    scene().player->tilePos = kEast;
    EXPECT_EQ(scene().playerFoot(), 1);
    EXPECT_EQ(hud().townGold, 1500);
    ASSERT_NE(hud().goldLabel, nullptr);
    EXPECT_EQ(hud().goldLabel->getString(), stringf("%s %s G", LocalizedString("word_201"), std::string("1,500")));
    EXPECT_EQ(hud().messageHistory.size() + hud().messageQueue.size(), messages) << "no message in town";
}

// Nineteen items and one stack of 90 arrows fill the pouch to 20 entries. A new kind of item is
// refused, but 15 more arrows need no entry of their own: 90 + 15 = 105, cut to 99, and the size
// stays 20.
TEST_F(Underfoot, AFullPouchRefusesButArrowsStillJoinTheirStackCappedAt99) {
    enterFloor();
    for (int n = 0; n < 19; ++n) hud().pouch.pushBack(Item::createItem(1100, engine::Vec2()));
    Item* stack = Item::createItem(1801, engine::Vec2());
    stack->quantity = 90;
    hud().pouch.pushBack(stack);
    Item* herb = lay(1200, kEast);
    hero().tilePos = kEast;
    EXPECT_EQ(scene().playerFoot(), 0);
    EXPECT_TRUE(hud().floorItems.contains(herb));
    EXPECT_TRUE(said(textf("text_7", hud().nameItem(herb))));

    // The refused herb still occupies the cell, so it is taken out of the list and off the front
    // layer before the arrows are laid there.
    hud().floorItems.eraseObject(herb);
    map().frontLayer->removeTileAt(engine::Vec2(kEast.x, kEast.y));
    Item* arrows = lay(1801, kEast);
    arrows->quantity = 15;
    EXPECT_EQ(scene().playerFoot(), 1);
    EXPECT_EQ(stack->quantity, 99) << "the extra arrows are lost";
    EXPECT_EQ(hud().pouch.size(), 20u);
    EXPECT_FALSE(hud().floorItems.contains(arrows));
}

// The same herb on the same cell is tried twice, with only dashMode changed between the calls, so
// the different result comes from the dash alone.
TEST_F(Underfoot, DashingOntoAnItemStopsOnItWalkingTakesIt) {
    enterFloor();
    Item* herb = lay(1200, kEast);
    scene().dashMode = true;
    hero().tilePos = kEast;
    EXPECT_EQ(scene().playerFoot(), 0);
    EXPECT_TRUE(said(textf("text_9", hud().nameItem(herb))));
    EXPECT_TRUE(hud().dashStopRequest);
    EXPECT_TRUE(hud().floorItems.contains(herb));
    scene().dashMode = false;
    EXPECT_EQ(scene().playerFoot(), 1);
    EXPECT_TRUE(hud().pouch.contains(herb));
    EXPECT_EQ(scene().waitHundredths, 5);
    // The pickup left a wait of 5 hundredths behind; it is cleared because no turn runs here to
    // use it up.
    scene().waitHundredths = 0;
}

// With floorEffects[0] set to 1, the pickup itself turns the pot from Unidentified to Known. The
// label number 103 must survive that change while the showsOwnLabel flag is dropped.
TEST_F(Underfoot, IdentifiedOnPickupAStoragePotKeepsItsLabelButNotThePlayersFlag) {
    enterFloor();
    hud().floorEffects[0] = 1;
    Item* pot = lay(2000, kEast);
    pot->identifyState = IdentifyState::Unidentified;
    pot->customLabel = 103;
    pot->showsOwnLabel = true;
    hero().tilePos = kEast;
    EXPECT_EQ(scene().playerFoot(), 1);
    ASSERT_TRUE(hud().pouch.contains(pot));
    EXPECT_EQ(pot->identifyState, IdentifyState::Known);
    EXPECT_EQ(pot->customLabel, 103);
    EXPECT_FALSE(pot->showsOwnLabel);
}

// Every trap outcome ends exactly one turn, with one continuation at a time,
// uiMode 45 until the turn's end and the pad unlocked after it.
TEST_F(Underfoot, EachTrapEndsExactlyOneTurn) {
    // With sureDodge the ability flag is set and the trap must be dodged; without it the dungeon
    // is changed so that the trap goes off.
    struct Case {
        const char* name;
        bool sureDodge;
        int trap;
        bool monster;
    };
    const Case cases[] = {
        {"dodged with 1705", true, 1901, false},
        {"set off", false, 1901, false},
        {"set off beside a monster", false, 1908, true},
        {"a bear trap", false, 1920, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enterFloor();
        if (!c.sureDodge) hud().dungeonId = 70;  // no roll dodges here
        // The index works out as 1 + 1705 - 1700 = 6. It is written in both cases, so the flag is
        // explicitly off when the trap has to go off.
        hud().abilityFlags[1 + 1705 - 1700] = c.sureDodge;
        Enemy* monster = c.monster ? addMonster(7, TilePos(12, 10)) : nullptr;
        Item* trap = lay(c.trap, kEast);
        const int turn = hud().turnCounter;
        stepTo(4);
        const Watch w = watchTrap();
        ASSERT_GT(w.frames, 0);
        EXPECT_EQ(w.turnEnds, 1);
        EXPECT_EQ(hud().turnCounter, turn + 1);
        EXPECT_LE(w.maxLive, 1);
        EXPECT_TRUE(w.trapSeen);
        EXPECT_FALSE(w.leftTrapMode) << "uiMode 45 until the turn ends";
        EXPECT_EQ(hud().uiMode, UiMode::Free);
        // Ten more frames give a late continuation time to fire; a second turn end would show in
        // the counter below.
        h_->step(10);
        EXPECT_FALSE(scene().inputLocked);
        EXPECT_EQ(hud().turnCounter, turn + 1) << "and nothing ends it again";
        if (c.sureDodge) {
            EXPECT_TRUE(said(textf("text_190", trap->itemName)));
        }
        if (monster) {
            EXPECT_EQ(monster->actionsLeft, 0);
        }
        // The order matters: item references go first, then the harness, then the shared Hud.
        // Without the explicit reset, the next enterDungeon would build its new harness while the
        // old one was still alive.
        kept_.clear();
        h_.reset();
        Hud::resetForTests();
    }
}

// The monster's blow pending at the step's end plays once, after the trap.
TEST_F(Underfoot, ABlowPendingAtTheStepEndWaitsForTheTrapAndPlaysOnce) {
    enterFloor();
    hud().dungeonId = 70;
    addMonster(7, TilePos(12, 8));
    lay(1901, kEast);
    const int turn = hud().turnCounter;
    stepTo(4);
    // Set after stepTo has started the turn and before a frame has run, so the blow is already
    // pending when the hero lands on the trap.
    scene().attackPending = true;  // the monster decided on its blow this round
    int attackEnds = 0;
    bool trapDoneFirst = true;
    int live = 0;
    // The blow may end inside the frame tick, its continuation firing in the
    // same frame: count the ends themselves.
    long endsSeen = scene().trace.attackEnds();
    for (int n = 0; n < 400; ++n) {
        h_->step(1);
        if (scene().trace.attackEnds() != endsSeen) {
            attackEnds += static_cast<int>(scene().trace.attackEnds() - endsSeen);
            endsSeen = scene().trace.attackEnds();
            // A turn still held when a blow ends means the blow did not wait for the trap to
            // finish.
            if (scene().turnHeld()) trapDoneFirst = false;
        }
        live = std::max(live, scene().liveContinuations());
        if (hud().inputWait == 1 && scene().liveContinuations() == 0 && scene().stepFramesLeft == 0) break;
    }
    EXPECT_TRUE(trapDoneFirst);
    EXPECT_EQ(attackEnds, 1) << "the blow played once";
    EXPECT_LE(live, 1);
    EXPECT_EQ(hud().turnCounter, turn + 1);
}

// The same with a pitfall and with a bear trap whose put-off blow fells the
// hero, as a driver script: no blow is left pending once the game waits.
TEST(UnderfootScript, ABlowDecidedOverATrapIsDroppedByAFallOrPlayedInTheTurn) {
    const testing_support::ScriptRun run = testing_support::runScriptInProgram("trap_blows.txt");
    EXPECT_EQ(run.status, 0) << run.output;
}

// One turn for the step onto the trap and four lost to paralysis make turn + 5. The wait gets a
// limit of 1200 frames because it has to span all five turns.
TEST_F(Underfoot, AParalysisTrapTakesFourMoreTurnsAndGivesThePadBackWithText42) {
    enterFloor();
    hud().dungeonId = 70;
    lay(1902, kEast);
    const int turn = hud().turnCounter;
    stepTo(4);
    ASSERT_GT(untilIdle(1200), 0);
    EXPECT_EQ(hud().turnCounter, turn + 5) << "the trap's turn and four lost ones";
    EXPECT_EQ(hero().paralysisTurns, 0);
    EXPECT_FALSE(scene().inputLocked);
    EXPECT_TRUE(said(textf("text_42", hero().unitName)));
    EXPECT_EQ(hud().uiMode, UiMode::Free);
}

// layPlayFloor leaves one unit in floorMonsters, so a size of 2 means the mimic was added, at
// index 1. No actions left with the counter only one higher shows that it acted within the hero's
// own turn.
TEST_F(Underfoot, AHiddenMimicComesAliveWithTwoActionsAndActsBeforeTheNextCommand) {
    enterFloor();
    hero().maxHitPoints = hero().hitPoints = 999;  // the mimic's two blows land
    Item* herb = lay(1200, kEast);
    herb->mimicState = RevealState::Hidden;
    const int turn = hud().turnCounter;
    stepTo(4);
    ASSERT_GT(untilIdle(), 0);
    ASSERT_EQ(hud().floorMonsters.size(), 2u) << "the mimic";
    Enemy* mimic = hud().floorMonsters.at(1);
    EXPECT_EQ(mimic->actionsLeft, 0) << "its extra action was spent before the turn ended";
    EXPECT_EQ(hud().turnCounter, turn + 1);
    EXPECT_FALSE(hud().floorItems.contains(herb));
    EXPECT_TRUE(said(textf("text_290", hud().nameItem(herb))));
}

// The carried item becomes a mimic on the cell where another item lies. The tile is read before
// and after, since clearing it would leave the lying item in the list but out of sight.
TEST_F(Underfoot, AMimicFromTheListLeavesTheItemLyingUnderTheHeroOnShow) {
    enterFloor();
    Item* lying = lay(1200, kStart);
    Item* carried = Item::createItem(1100, engine::Vec2());
    hud().pouch.pushBack(carried);
    hud().itemListPage = 4;
    const int gid = map().frontLayer->getTileGIDAt(engine::Vec2(kStart.x, kStart.y));
    ASSERT_NE(gid, 0);
    EXPECT_EQ(scene().itemToMimic(false, kStart, carried), 1);
    EXPECT_FALSE(hud().pouch.contains(carried)) << "taken out by identity, whatever the page";
    EXPECT_TRUE(hud().floorItems.contains(lying));
    EXPECT_EQ(map().frontLayer->getTileGIDAt(engine::Vec2(kStart.x, kStart.y)), gid);
}

TEST_F(Underfoot, Satiety101WarnsOnTheTurnItReaches100) {
    enterFloor();
    hero().satiety = 101;
    scene().playerRest();
    ASSERT_GT(untilIdle(), 0);
    EXPECT_EQ(hero().satiety, 100);
    EXPECT_TRUE(said(LocalizedString("text_119")));
}

// The rest takes the counter from 1499 to the limit of 1500. Watching 200 frames leaves room past
// the expected 96, so a quake that ran too long would be counted too.
TEST_F(Underfoot, TheQuakeShakesFor96FramesAtTheLimitButNotInTownOrDuringATrap) {
    enterFloor();
    hud().turnCounter = 1499;
    hud().floorTurnLimit = 1500;
    scene().playerRest();
    int quakeFrames = 0;
    for (int n = 0; n < 200; ++n) {
        h_->step(1);
        if (hud().uiMode == UiMode::FloorQuake) quakeFrames += 1;
    }
    EXPECT_EQ(hud().quakeStage, 1);
    EXPECT_EQ(quakeFrames, 96);
    EXPECT_EQ(hud().uiMode, UiMode::Free);

    // The stage is put back to 0 while the turn count is not, so a new quake would show as a
    // change of stage.
    hud().quakeStage = 0;
    hud().inTown = true;
    scene().playerMoveEnd();
    EXPECT_EQ(hud().quakeStage, 0) << "never in town";
    hud().inTown = false;
    hud().uiMode = UiMode::TrapEffect;
    scene().playerMoveEnd();
    EXPECT_EQ(hud().quakeStage, 0) << "never during a trap";
}

// Three turns within 30 frames are only possible if the rests follow one another without a new
// command. Clearing heldCommand lets the turn in progress finish and the game go idle.
TEST_F(Underfoot, AHeldRestRepeatsUntilReleased) {
    enterFloor();
    const int turn = hud().turnCounter;
    scene().heldCommand = 14;
    scene().playerRest();
    h_->step(30);
    EXPECT_GE(hud().turnCounter, turn + 3) << "each turn's end rests again";
    EXPECT_TRUE(scene().isResting);
    scene().heldCommand = 0;
    ASSERT_GT(untilIdle(), 0);
    EXPECT_EQ(hud().uiMode, UiMode::Free);
}

// Calls playerMoveEnd from two modes: Talking must be left alone, while TurnRunning must go back
// to Free.
TEST_F(Underfoot, TheCompanionsOrdersWindowStaysOpenAtTheMovesEnd) {
    enterFloor();
    hud().uiMode = UiMode::Talking;
    scene().playerMoveEnd();
    EXPECT_EQ(hud().uiMode, UiMode::Talking);
    hud().uiMode = UiMode::TurnRunning;
    scene().playerMoveEnd();
    EXPECT_EQ(hud().uiMode, UiMode::Free);
}

TEST_F(Underfoot, AStairsObjectOpensItsPromptAtTheMovesEndAndRefusingClosesIt) {
    enterFloor();
    Item* stairs = lay(2100, kEast);
    // Turns the laid item into a stairs object by overwriting its category and power before the
    // hero steps on it.
    stairs->itemCategory = ItemCategory::StairsObject;
    stairs->itemPower = 1;
    stepTo(4);
    ASSERT_GT(untilIdle(), 0);
    EXPECT_EQ(hud().uiMode, UiMode::StairPrompt43);
    // Looks up the Cancel row for the current mode in the pad table and runs its action directly,
    // so the test covers the table's entry without depending on where a button is drawn.
    const pad::PadRow* row = pad::findRow(pad::padTables(), pad::Gesture::Press, hud().uiMode,
                                          static_cast<int>(PadButton::Cancel));
    ASSERT_NE(row, nullptr);
    row->action({scene(), hud(), static_cast<int>(PadButton::Cancel), engine::Vec2()});
    EXPECT_EQ(hud().uiMode, UiMode::Free);
}

}  // namespace

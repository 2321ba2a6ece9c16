// The hero's item commands played in the running game on the play floor (the
// hero on (10, 8) in room 0, an empty pouch): using with its refusals and the
// known-scrolls file, a throw's miss, putting down with its jump and landing,
// taking out of a pot, swapping with the item underfoot, a valuable's reward,
// the equipment shown on the map, two-item actions and a box closed. Each play
// ends with one turn end and one continuation at a time; items add up at rest.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Audio.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "hud/SaveFiles.h"
#include "hud/UserFileKeys.h"
#include "items/item_command_rules.h"
#include "map/Coordinates.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"
#include "support/Harness.h"
#include "items/PlayFloorItems.h"

namespace {

using namespace playfloor;
using testing_support::packText;
using testing_support::packTextf;

bool played(const std::string& sound) {
    const std::vector<std::string> calls = engine::AudioEngine::getInstance().calls();
    return std::find(calls.begin(), calls.end(), "effect " + sound) != calls.end();
}
int front(TilePos c) { return maprules::gidAt(map().frontLayer, c); }
int minimapItem(TilePos c) { return maprules::gidAt(map().hudItemLayer, c); }
// Changes the meta layer alone: the rules see the new terrain while the floor's picture layers
// keep their tiles.
void setGround(TilePos c, int terrain) { map().metaLayer->setTileGID(static_cast<uint32_t>(terrain), maprules::layerCell(c)); }
// The larger of the two offsets, so a diagonal step counts as one. A limit of 2.0 is thus the 5 x
// 5 square around a cell.
double cellsApart(TilePos a, TilePos b) { return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)); }
int frames(float seconds) { return static_cast<int>(std::lround(seconds * 60.0f)); }

class ItemCommands : public playfloor::PlayFloorItems {
protected:
    // The base set-up comes first because run() needs its harness, and the audio log is cleared
    // last so that no sound of the set-up counts for a test.
    void SetUp() override {
        PlayFloorItems::SetUp();
        // A room where a warped hero comes down.
        run({"room 45 28 14 9 spawn"});
        engine::AudioEngine::getInstance().clearCalls();
    }

    // The sub-menu of the pouch's first item, then its row of `key`.
    void firstItem(const std::string& key) {
        // Works on the pouch's first row, so a test that goes through several cases has to empty
        // the pouch between them.
        run({"press 12", "press 10"});
        choose(key);
    }
    // The one live continuation and the frames until it fires, as the frame
    // that scheduled it ends.
    std::pair<std::string, long long> due() const {
        const auto live = scene().liveContinuationsDue();
        // Anything but exactly one live continuation gives an empty name and -1, so each
        // comparison with due() also proves that no second continuation is pending.
        return live.size() == 1 ? live[0] : std::pair<std::string, long long>{"", -1};
    }
    // The pouch emptied between cases, what its pots hold with it.
    static void emptyPouch() {
        for (Item* item : hud().pouch) {
            // The order matters: a worn item is taken off first, then the ledger is told while the
            // item is still there to be read, and last the list lets go of it.
            if (item->isEquipped) hud().itemReEquip(item);
            itemledger::removed(itemledger::Reason::Script, *item);
        }
        hud().pouch.clear();
    }
    // The floor emptied between cases, its tiles with it.
    static void clearFloor() {
        for (Item* item : hud().floorItems) {
            // The tiles are cleared while the item can still give its cell. Dropping the list
            // first would leave pictures on the map and the minimap with no item behind them.
            map().frontLayer->removeTileAt(maprules::layerCell(item->itemTilePos));
            map().hudItemLayer->removeTileAt(maprules::layerCell(item->itemTilePos));
            itemledger::removed(itemledger::Reason::Script, *item);
        }
        hud().floorItems.clear();
    }
    // The pad's presses hold their button a frame: the continuation a press
    // scheduled is seen a frame later than the frame that scheduled it.
    std::pair<std::string, long long> dueAfterPress(const std::string& name, float seconds) const {
        // Two frames fewer than the rule's own length: a step of 1.0 second is 60 frames and is
        // seen with 58 left.
        return {name, frames(seconds) - 2};
    }
};

// ------------------------------------------------------------------ using

TEST_F(ItemCommands, EatingFromThePadTakesTheFoodSixtyFramesLaterAndEndsOneTurn) {
    run({"give 1100", "press 12", "press 10", "press 10"});
    EXPECT_EQ(due(), dueAfterPress("playerUse", 1.0f));
    // The use is due 58 frames after the presses, so 57 frames must leave the food in the pouch
    // and one more must take it.
    h_->step(57);
    EXPECT_EQ(hud().pouch.size(), 1u) << "not yet";
    h_->step(1);
    EXPECT_TRUE(hud().pouch.empty());
    // Read after the food is gone and before the turn has ended, so the one end counted below
    // belongs to this use.
    const long ends = scene().trace.ends();
    untilIdle();
    EXPECT_EQ(scene().trace.ends(), ends + 1);
    EXPECT_EQ(hud().turnCounter, 1);
}

TEST_F(ItemCommands, TheItemUsedIsTheOneChosenWhateverTheSelectionShowsMeanwhile) {
    give(1100);
    Item* herb = give(1200);
    hero().satiety = 300;
    run({"press 12", "press 10", "press 10"});
    // Moved while playerUse is still waiting. If the use looked up the selected row when it fires,
    // the herb would go; the item chosen at the press has to be remembered instead.
    hud().itemListRow = 1;  // the list's selection moved to the herb
    untilIdle();
    ASSERT_EQ(hud().pouch.size(), 1u);
    EXPECT_EQ(hud().pouch.at(0), herb) << "the food was eaten, not the herb under the selection";
    EXPECT_GE(hero().satiety, 800);
}

TEST_F(ItemCommands, AnItemGoneBeforeItsUseEndsTheTurnWithoutAnEffect) {
    give(1100);
    Item* herb = give(1200);
    hero().satiety = 300;
    const long ends = scene().trace.ends();
    run({"press 12", "press 10", "press 10"});
    // The erase bypasses the game's own removal, so the ledger is told by hand. Afterwards the
    // herb stands at index 0 and a new food behind it, which catches a use that finds its item
    // again by index or by kind.
    hud().pouch.erase(0);  // taken away while the hero lifted it
    itemledger::note(1100, -1);
    run({"give 1100"});  // and another of its kind in its place
    untilIdle();
    // At most 300, not exactly 300, which leaves room for the turn itself to lower it.
    EXPECT_LE(hero().satiety, 300) << "nothing was eaten";
    ASSERT_EQ(hud().pouch.size(), 2u);
    EXPECT_EQ(hud().pouch.at(0), herb);
    EXPECT_EQ(scene().trace.ends(), ends + 1);
}

struct LastingCase {
    const char* name;
    int status;
    int itemId;
    const char* row;      // the sub-menu's row that uses it
    const char* refusal;  // null: used as usual
};

TEST_F(ItemCommands, TheLastingStatusRefusesWithAFlashAndTheTurnGoesOnLater) {
    // Status 1 lets a scroll through and status 2 refuses it too. The pot under status 2 shows
    // that even the stricter one does not bar everything.
    const LastingCase cases[] = {
        {"food while eating is barred", 1, 1100, "word_12", "text_220"},
        {"a scroll is read while only eating is barred", 1, 1312, "word_17", nullptr},
        {"food while reading is barred too", 2, 1100, "word_12", "text_221"},
        {"a herb", 2, 1200, "word_16", "text_221"},
        {"a scroll", 2, 1312, "word_17", "text_221"},
        {"a pot is used", 2, 2009, "word_32", nullptr},
    };
    for (const LastingCase& c : cases) {
        SCOPED_TRACE(c.name);
        hud().persistentStatus = c.status;
        // Messages and sounds of the case before would otherwise satisfy this case's checks.
        hud().messageHistory.clear();
        engine::AudioEngine::getInstance().clearCalls();
        give(c.itemId)->quantity = 2;
        firstItem(c.row);
        if (c.refusal) {
            EXPECT_TRUE(said(packText(c.refusal)));
            EXPECT_TRUE(played("se_curse.wav"));
            EXPECT_LT(hero().hurtTimer, -5) << "the refusal's short flash";
            // A refusal schedules turnNext directly, so playerUse is not reached and the item
            // stays.
            EXPECT_EQ(due(), dueAfterPress("turnNext", itemcmd::refusedUseSeconds(hud().baseWaitSeconds)));
        } else {
            EXPECT_EQ(due().first, "playerUse");
        }
        untilIdle();
        // One item is left after a refusal, and also after the pot's use, since a pot is not
        // consumed. A scroll that was read is gone.
        EXPECT_EQ(hud().pouch.size(), c.refusal || c.itemId == 2009 ? 1u : 0u);
        run({"empty-pouch"});
    }
}

TEST_F(ItemCommands, AMimicShowsItselfInsteadOfBeingEatenUnlessItsKindIsMarked) {
    give(1100)->mimicState = RevealState::Hidden;
    const size_t actors = hud().floorMonsters.size();
    run({"press 12", "press 10", "press 10"});
    // Checked without stepping any frames after the presses: the mimic is already on the floor
    // while turnNext is still waiting.
    EXPECT_EQ(hud().floorMonsters.size(), actors + 1) << "the mimic stands beside the hero";
    EXPECT_TRUE(hud().pouch.empty());
    EXPECT_EQ(due(), dueAfterPress("turnNext", itemcmd::mimicSeconds(hud().baseWaitSeconds)));
    // The mimic is retired before the turn runs on, which also brings the number of actors back to
    // the one compared at the end.
    scene().retire(hud().floorMonsters.back());
    untilIdle();

    // With kind 29 marked, an item hidden in the same way is simply eaten, and satiety rises from
    // 300 to at least 800.
    hud().markedMonsterKind = 29;
    hero().satiety = 300;
    give(1100)->mimicState = RevealState::Hidden;
    run({"press 12", "press 10", "press 10"});
    untilIdle();
    EXPECT_EQ(hud().floorMonsters.size(), actors);
    EXPECT_TRUE(hud().pouch.empty());
    EXPECT_GE(hero().satiety, 800) << "eaten like any other";
}

TEST_F(ItemCommands, EveryScrollReadMarksItsKindInTheKnownScrollsFileKnownOrNot) {
    const std::string file = h_->savePath(savefiles::kKnownScrollFile).string();
    give(1312)->identifyState = IdentifyState::Unidentified;
    run({"press 12", "press 10", "press 10"});
    untilIdle();
    engine::ValueMap known = engine::FileUtils::getInstance().getValueMapFromFile(file);
    ASSERT_EQ(known.size(), 1u);
    // The file keeps its values scrambled, so they are read through scrambledValue; a reading
    // stores a number from 1 to 1000.
    EXPECT_GE(Hud::scrambledValue(known, "1312"), 1);
    EXPECT_LE(Hud::scrambledValue(known, "1312"), 1000);

    // Read again, now known: its key is written afresh.
    known["1312"] = Hud::scrambledText(0);
    known["1305"] = Hud::scrambledText(7);
    engine::FileUtils::getInstance().writeValueMapToFile(known, file);
    give(1312);
    run({"press 12", "press 10", "press 10"});
    untilIdle();
    // Read from the disk again, because the map in memory still holds what the test itself wrote.
    // The 7 under 1305 would be lost if the reading replaced the file instead of adding to it.
    known = engine::FileUtils::getInstance().getValueMapFromFile(file);
    EXPECT_TRUE(hud().scrollKnown(1312));
    EXPECT_EQ(Hud::scrambledValue(known, "1305"), 7) << "the other kinds are kept";
}

// ------------------------------------------------------------- thrown items

struct ThrowCase {
    const char* name;
    // Changes one fact about the target, the item or the HUD just before the throw. The target is
    // the hero when byMonster is set.
    std::function<void(Enemy& target, Item& item)> stage;
    bool byMonster;
    bool misses;
};

// A throw that has reached `target`, as the flight leaves it: the item on the
// target's cell, the thrower acting and the target struck.
void throwAt(Enemy& thrower, Enemy& target, Item& item) {
    item.isThrown = true;
    // The cell and the pixel position are both taken from the target, so they name the same place.
    // The item stays in whatever list holds it.
    item.itemTilePos = target.tilePos;
    item.flightPos = PixelPos(target.getPosition());
    scene().actingUnit = &thrower;
    scene().actionTarget = &target;
}

TEST_F(ItemCommands, AThrowMissesOnALowRollUnlessTheHeroThrewAtAnEasyTarget) {
    // The first and the last case miss. The last has a sleeping target like the second, which
    // shows that a held target helps the hero's throws and not a monster's.
    const ThrowCase cases[] = {
        {"the hero at an awake monster", [](Enemy&, Item&) {}, false, true},
        {"at a sleeper", [](Enemy& t, Item&) { t.sleepTurns = 5; }, false, false},
        {"at a numbed monster", [](Enemy& t, Item&) { t.paralysisTurns = 5; }, false, false},
        {"at a frozen one", [](Enemy& t, Item&) { t.frozenTurns = 5; }, false, false},
        {"at a fixture", [](Enemy& t, Item&) { t.isFixture = true; }, false, false},
        {"in the quest dungeon", [](Enemy&, Item&) { hud().dungeonId = 70; }, false, false},
        {"out of the cannon", [](Enemy&, Item& i) { i.flightSteps = -99; }, false, false},
        {"wearing the sure-hit charm", [](Enemy&, Item&) { hud().abilityFlags[10] = true; }, false, false},
        {"a monster at the sleeping hero", [](Enemy&, Item&) { hero().sleepTurns = 5; }, true, true},
    };
    // Kept because one case moves the game to dungeon 70, and leaving it there would make every
    // later throw of the hero a sure hit.
    const int dungeon = hud().dungeonId;
    for (const ThrowCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::AudioEngine::getInstance().clearCalls();
        Enemy* m = monster({12, 8});
        Item* herb = give(1200);
        Enemy& target = c.byMonster ? hero() : *m;
        c.stage(target, *herb);
        throwAt(c.byMonster ? *m : hero(), target, *herb);
        // Forces a low roll, so a case that hits does so by the sure-hit rule and not by luck. It
        // is set last, right before the effect that rolls.
        nextRollMisses(true);
        scene().itemKouka(&target, herb, false);
        EXPECT_EQ(played("se_miss.wav"), c.misses);
        untilIdle();
        EXPECT_TRUE(hud().pouch.empty());
        // A hit uses the herb up, while a miss leaves it lying on the floor, so the floor list
        // tells the two apart.
        ASSERT_EQ(hud().floorItems.size(), c.misses ? 1u : 0u);
        if (c.misses) {
            EXPECT_EQ(hud().floorItems.at(0)->itemId, 1200);
            // Measured from the monster's cell in both missing cases; the hero's own cell (10, 8)
            // is exactly two away and still counts.
            EXPECT_LE(cellsApart(hud().floorItems.at(0)->itemTilePos, {12, 8}), 2.0);
            EXPECT_TRUE(said(packTextf("text_35", hud().nameItem(hud().floorItems.at(0)))));
        }
        // What a case may have changed is put back: the dungeon, the charm's flag and the hero's
        // sleep. The monster and the floor items go too, so the next case again starts with (12,
        // 8) free.
        hud().dungeonId = dungeon;
        hud().abilityFlags[10] = false;
        hero().sleepTurns = 0;
        scene().retire(m);
        clearFloor();
        h_->step(1);
    }
}

TEST_F(ItemCommands, AMonstersMissedThrowLandsItsItemAndEndsItsAttack) {
    Enemy* thrower = monster({12, 8});
    thrower->actionsLeft = 2;
    // Held by the test and not by the pouch, as a monster's throw has no pouch item behind it.
    // This reference also allows the count at the end.
    engine::RefPtr<Item> herb(Item::createItem(1200, engine::Vec2()));
    herb->isTemporaryItem = true;
    throwAt(*thrower, hero(), *herb);
    hud().uiMode = UiMode::TurnRunning;
    scene().attackKind = 3;
    const long attackEnds = scene().trace.attackEnds();
    nextRollMisses(true);
    scene().itemKouka(&hero(), herb, false);
    // The full 12 frames, without the two that dueAfterPress takes off, because itemKouka is
    // called directly and no button press comes between.
    EXPECT_EQ(due(), (std::pair<std::string, long long>{"itemJump", frames(itemcmd::kMissJumpSeconds)}));
    ASSERT_TRUE(stepUntil([] { return !hud().floorItems.empty(); }));
    EXPECT_EQ(hud().floorItems.at(0)->itemId, 1200);
    EXPECT_FALSE(hud().floorItems.at(0)->isTemporaryItem) << "a floor item like any other";
    EXPECT_EQ(scene().attackKind, 0);
    EXPECT_EQ(thrower->actionsLeft, 1) << "the throw cost its action";
    EXPECT_EQ(scene().trace.attackEnds(), attackEnds + 1);
    // A count of one means that the test's own pointer is the last holder, so what lies on the
    // floor is another object.
    EXPECT_EQ(herb->getReferenceCount(), 1u) << "the flight's item is let go";
    // The staged attack was no turn's: the turn's count is not checked.
    run({"turn"});
}

TEST_F(ItemCommands, AMissedThrowWithNoFreeCellNearIsLost) {
    Enemy* m = monster({9, 8});
    // Fills the 5 x 5 square centred on the monster at (9, 8), 25 cells in all. A missed item
    // lands within two cells of its target, so no cell is left for it.
    for (int y = 6; y <= 10; ++y) {
        for (int x = 7; x <= 11; ++x) run({cellLine("item", 1101, {float(x), float(y)})});
    }
    // Held by nothing but the pouch: the check finds no lost item alive.
    Item* herb = give(1200);
    // The name is copied beforehand, because the herb no longer exists when the message is
    // checked.
    const std::string name = hud().nameItem(herb);
    throwAt(hero(), *m, *herb);
    nextRollMisses(true);
    scene().itemKouka(m, herb, false);
    untilIdle();
    EXPECT_TRUE(said(packTextf("text_26", name)));
    EXPECT_TRUE(hud().pouch.empty());
    EXPECT_EQ(hud().floorItems.size(), 25u);
}

// ---------------------------------------------------------------- putting down

TEST_F(ItemCommands, APutFliesItsJumpAtEachSpeedLandsNearTheHeroAndEndsOneTurn) {
    for (const float base : {0.6f, 0.4f, 0.2f}) {
        SCOPED_TRACE(base);
        hud().baseWaitSeconds = base;
        const int turn = hud().turnCounter;
        // After the pouch and its first item are opened, 6 moves down twice and 10 confirms, so
        // the third row of the food's sub-menu is the put.
        run({"give 1100", "press 12", "press 10", "press 6", "press 6", "press 10"});
        EXPECT_EQ(due(), dueAfterPress("itemJump", itemcmd::putJumpSeconds(base)));
        engine::Sprite* picture = nullptr;
        for (engine::Node* child : map().getChildren()) {
            auto* s = dynamic_cast<engine::Sprite*>(child);
            // An Item is a sprite too, so items are filtered out. What remains on z 5 is the plain
            // picture made for the flight.
            if (s && !dynamic_cast<Item*>(child) && child->getLocalZOrder() == itemcmd::kLandingZ) picture = s;
        }
        ASSERT_NE(picture, nullptr) << "the item's picture flies at z 5";
        // The food is still in the pouch during the flight; it leaves the list when it lands.
        EXPECT_TRUE(said(packTextf("text_14", hud().nameItem(hud().pouch.at(0)))));
        untilIdle();
        EXPECT_TRUE(hud().pouch.empty());
        EXPECT_EQ(hud().turnCounter, turn + 1);
        EXPECT_TRUE(scene().liveContinuationNames().empty());
        ASSERT_EQ(hud().floorItems.size(), 1u);
        const Item* food = hud().floorItems.at(0);
        EXPECT_EQ(food->itemId, 1100);
        EXPECT_LE(cellsApart(food->itemTilePos, {10, 8}), 2.0);
        // The item in the list and its two tiles have to agree. The minimap uses an icon of its
        // own, which hudTile derives from the floor tile.
        EXPECT_EQ(front(food->itemTilePos), food->itemTileGid);
        EXPECT_EQ(minimapItem(food->itemTilePos), MapTile::hudTile(food->itemTileGid));
        clearFloor();
    }
}

TEST_F(ItemCommands, WithMoreThanTwoHundredFloorItemsAPutFindsNoRoomAndTheTurnPasses) {
    int laid = 0;
    // The first block is the 14 x 9 room added in SetUp, 126 cells. The second supplies the other
    // 75 of its 80, and both loops stop at 201, one more than two hundred.
    for (int y = 28; y <= 36 && laid < 201; ++y) {
        for (int x = 45; x <= 58 && laid < 201; ++x, ++laid) run({cellLine("item", 1101, {float(x), float(y)})});
    }
    for (int y = 20; y <= 27 && laid < 201; ++y) {
        for (int x = 5; x <= 14 && laid < 201; ++x, ++laid) run({cellLine("item", 1101, {float(x), float(y)})});
    }
    ASSERT_EQ(hud().floorItems.size(), 201u);
    run({"give 1100", "press 12", "press 10", "press 6", "press 6", "press 10"});
    EXPECT_TRUE(said(packText("text_13")));
    // A put without room waits the plain base time under its own continuation. The item stays in
    // the pouch, yet the turn is spent.
    EXPECT_EQ(due(), dueAfterPress("putNowhere", hud().baseWaitSeconds));
    untilIdle();
    EXPECT_EQ(hud().pouch.size(), 1u);
    EXPECT_EQ(hud().floorItems.size(), 201u);
    EXPECT_EQ(hud().turnCounter, 1);
}

struct RefusedPut {
    const char* name;
    int itemId;
    bool cursed;
    int ground;
    std::string line;
};

TEST_F(ItemCommands, AWornItemThatHoldsTheHeroUpOrACurseStaysWornAndTheTurnPasses) {
    // The curse's line is left empty here because its text names the item, which exists only once
    // the case has given it; the loop builds it then.
    const RefusedPut cases[] = {
        {"the river charm in a river", 1713, false, 255, packText("text_367")},
        {"the wall charm in a wall", 1728, false, 256, packText("text_367")},
        {"a known curse", 1500, true, 0, ""},
    };
    for (const RefusedPut& c : cases) {
        SCOPED_TRACE(c.name);
        run({"give " + std::to_string(c.itemId) + " equip"});
        Item* worn = hud().pouch.at(0);
        if (c.cursed) worn->curseState = RevealState::Shown;
        if (c.ground != 0) setGround({10, 8}, c.ground);
        engine::AudioEngine::getInstance().clearCalls();
        run({"press 12", "press 10"});
        // A failed assertion inside choose() ends just that helper. The wrapper ends the test as
        // well, so the checks below do not run against the wrong menu.
        ASSERT_NO_FATAL_FAILURE(choose("word_14"));
        EXPECT_TRUE(said(c.cursed ? packTextf("text_16", hud().nameItem(worn)) : c.line));
        EXPECT_TRUE(played("se_curse.wav"));
        EXPECT_EQ(due().first, "putRefused");
        // The ground is made plain again before the turn runs on, so the rest of the case does not
        // depend on the terrain.
        setGround({10, 8}, 0);
        untilIdle();
        EXPECT_TRUE(worn->isEquipped);
        EXPECT_EQ(hud().pouch.size(), 1u);
        EXPECT_TRUE(hud().floorItems.empty());
        run({"empty-pouch"});
    }
}

TEST_F(ItemCommands, APotPutDownTakesOffTheShotItemItHolds) {
    Item* pot = give(2000);
    Item* wand = putIn(pot, 1400);
    wand->isEquipped = true;
    run({"press 12", "press 10"});
    ASSERT_NO_FATAL_FAILURE(choose("word_14"));
    untilIdle();
    ASSERT_EQ(hud().floorItems.size(), 1u);
    // Fetched from the floor list, because the put lands a clone: the pot pointer above belongs to
    // the one that flew.
    const Item* landed = hud().floorItems.at(0);
    ASSERT_EQ(landed->potContents.size(), 1u);
    EXPECT_FALSE(landed->potContents.at(0)->isEquipped);
    // Slot 3 has to be empty as well: the content's flag and the HUD's view of what is worn must
    // not disagree once the pot is out of the pouch.
    EXPECT_EQ(hud().getEquip(3), nullptr);
}

TEST_F(ItemCommands, APotPutDownLeavesOnlyItsCloneWithContentsOfItsOwn) {
    Item* pot = give(2000);
    putIn(pot, 1100);
    putIn(pot, 1200);
    // Addresses only: the originals are gone once the clone lands.
    std::set<const Item*> originals{pot};
    // The contents are recorded along with the pot, so a clone that copied just the list and
    // shared the items in it would be found out.
    for (const Item* inside : pot->potContents) originals.insert(inside);
    run({"press 12", "press 10"});
    ASSERT_NO_FATAL_FAILURE(choose("word_14"));
    untilIdle();  // L = N: nothing holds the pot that flew or its contents
    ASSERT_EQ(hud().floorItems.size(), 1u);
    const Item* clone = hud().floorItems.at(0);
    ASSERT_EQ(clone->potContents.size(), 2u);
    for (const Item* inside : clone->potContents) {
        EXPECT_FALSE(originals.count(inside)) << "the clone shares no content";
    }
}

TEST_F(ItemCommands, UnpaidGoodsLandingInTheShopStayUnpaidAndOutsideAreBilled) {
    hud().shopRoom = 1;  // x 26..33, y 5..11
    for (const bool outside : {false, true}) {
        SCOPED_TRACE(outside ? "one cell outside the shop" : "in the shop");
        // The two cells lie on either side of the shop's western edge: x 26 is its first column
        // and x 25 is already outside.
        scene().enemyRePos(&hero(), outside ? TilePos(25, 8) : TilePos(26, 8));
        Item* food = give(1100);
        {
            const itemledger::Measured staged(hud(), itemledger::Reason::Script);
            food->isShopGoods = true;
        }
        // The price is asked while the food is still unpaid and in the pouch. Outside the shop
        // exactly this amount must be added to the debt.
        const int price = hud().shopItemPrice(food, false, false);
        ASSERT_GT(price, 0);
        const int debt = hud().shopDebt;
        // Emptied so that the shop's words found below were written in this case and not left over
        // from the one before.
        hud().goldLabel->setString("");
        run({"press 12", "press 10"});
        ASSERT_NO_FATAL_FAILURE(choose("word_14"));
        untilIdle();
        ASSERT_EQ(hud().floorItems.size(), 1u);
        const Item* landed = hud().floorItems.at(0);
        // The hero's own cell is free, so the item lands there, and his place decides whether the
        // goods lie inside the shop. Clearing the floor at the end of each case keeps this true.
        EXPECT_EQ(landed->itemTilePos, hero().tilePos);
        EXPECT_EQ(landed->isShopGoods, !outside);
        EXPECT_EQ(hud().shopDebt, debt + (outside ? price : 0));
        EXPECT_NE(hud().goldLabel->getString().find(packText("word_200")), std::string::npos)
            << "the shop's line is shown wherever it lands";
        clearFloor();
    }
}

TEST_F(ItemCommands, ChosenContentsArePutDownOneAfterAnotherAndEndOneTurn) {
    Item* pot = give(2000);
    putIn(pot, 1100);
    putIn(pot, 1101);
    putIn(pot, 1102);
    // The choice is a flat list with the pot first and its chosen contents after it; playerPut
    // works through it from there.
    hud().itemOverride.pushBack(pot);
    for (Item* inside : pot->potContents) hud().itemOverride.pushBack(inside);
    const long ends = scene().trace.ends();
    hud().uiMode = UiMode::PutDown;
    scene().playerPut();
    const int jump = frames(itemcmd::putJumpSeconds(hud().baseWaitSeconds));
    for (size_t landed = 1; landed <= 3; ++landed) {
        // playerPut is called directly, so each landing comes after exactly one jump, with no
        // frames to take off for a press. The second and third jumps follow without a turn end
        // between them.
        h_->step(jump);
        EXPECT_EQ(hud().floorItems.size(), landed);
    }
    untilIdle();
    EXPECT_TRUE(pot->potContents.empty());
    // Contents put down do not count as a use of the pot, whereas taking one out into the pouch
    // does.
    EXPECT_EQ(pot->usedCount, 0);
    EXPECT_TRUE(hud().itemOverride.empty());
    EXPECT_EQ(scene().trace.ends(), ends + 1);
}

// A multi-selection whose put is refused ends there, its list cleared: the
// pot it names must not be taken up later by another command.
TEST_F(ItemCommands, ARefusedPutOfChosenContentsClearsTheChoice) {
    for (const bool noRoom : {true, false}) {
        SCOPED_TRACE(noRoom ? "no room on the floor" : "a worn curse");
        Item* pot = give(2000);
        // Only a shot item is worn inside a pot.
        if (noRoom) {
            putIn(pot, 1100);
        } else {
            run({"give 1400 equip in " + std::to_string(hud().pouch.getIndex(pot))});
            pot->potContents.at(0)->curseState = RevealState::Shown;
        }
        putIn(pot, 1101);
        // Remembered so that the filler items, and nothing else, are removed at the end of the
        // case.
        const size_t before = hud().floorItems.size();
        if (noRoom) {
            // Pushed straight into the list without tiles, since the put is refused on the number
            // of items alone. The ledger has to be told of all 201 by hand.
            for (int n = 0; n < 201; ++n) hud().floorItems.pushBack(Item::createItem(1102, engine::Vec2()));
            itemledger::note(1102, 201);
        }
        hud().itemOverride.pushBack(pot);
        for (Item* inside : pot->potContents) hud().itemOverride.pushBack(inside);
        hud().uiMode = UiMode::PutDown;
        scene().playerPut();
        // The choice is gone as soon as the put is refused, not just when the turn ends.
        EXPECT_TRUE(hud().itemOverride.empty());
        EXPECT_EQ(due().first, noRoom ? "putNowhere" : "putRefused");
        run({"turn"});
        EXPECT_EQ(pot->potContents.size(), 2u);
        EXPECT_EQ(hud().potRet(), nullptr) << "no stale pot";
        // Takes the filler items out of the ledger again: 201 after the case without room, 0 after
        // the curse. This comes before the pops, while the list's size still gives the number.
        itemledger::note(1102, -static_cast<long>(hud().floorItems.size() - before));
        while (hud().floorItems.size() > before) hud().floorItems.popBack();
        run({"check"});
        emptyPouch();
    }
}

// ----------------------------------------------------------------- taking out

TEST_F(ItemCommands, TakingOutOfAPotPutsTheContentInThePouchUnlessThePouchIsFull) {
    run({"give 2000", "give 1100 in 0", "give 1200 in 0"});
    Item* pot = hud().pouch.at(0);
    // Opens the pot's own view, where the next press of 10 picks its first content.
    firstItem("word_26");
    ASSERT_EQ(hud().uiMode, UiMode::PotView);
    run({"press 10"});
    ASSERT_NO_FATAL_FAILURE(choose("word_36"));
    EXPECT_EQ(due(), dueAfterPress("playerDasu", itemcmd::stepSeconds(hud().baseWaitSeconds)));
    untilIdle();
    // The pot and the food taken out. That one take is also counted as a use of the pot.
    EXPECT_EQ(hud().pouch.size(), 2u);
    EXPECT_EQ(hud().pouch.at(1)->itemId, 1100);
    EXPECT_EQ(pot->usedCount, 1);
    EXPECT_EQ(hud().turnCounter, 1);

    // With the pot and the food, 18 more make 20, the full pouch. The second attempt then leaves
    // the herb in the pot and still costs a turn.
    for (int n = 0; n < 18; ++n) give(1101);
    firstItem("word_26");
    run({"press 10"});
    ASSERT_NO_FATAL_FAILURE(choose("word_36"));
    EXPECT_TRUE(said(packText("text_23")));
    untilIdle();
    EXPECT_EQ(hud().pouch.size(), 20u);
    EXPECT_EQ(pot->potContents.size(), 1u);
    EXPECT_EQ(hud().turnCounter, 2);
}

TEST_F(ItemCommands, ChosenContentsComeOutOneAStepUntilThePouchIsFull) {
    Item* pot = give(2000);
    for (int id : {1100, 1101, 1102}) putIn(pot, id);
    // The pot and 17 herbs make 18, which leaves two places for three chosen contents.
    for (int n = 0; n < 17; ++n) give(1200);
    hud().itemOverride.pushBack(pot);
    for (Item* inside : pot->potContents) hud().itemOverride.pushBack(inside);
    const long ends = scene().trace.ends();
    hud().uiMode = UiMode::TakeOutOfPot;
    scene().playerDasu();
    // The first content comes out during the call itself and the second one step later. The third
    // finds 20 items in the pouch, which ends the series.
    EXPECT_EQ(hud().pouch.size(), 19u);
    h_->step(frames(itemcmd::stepSeconds(hud().baseWaitSeconds)));
    EXPECT_EQ(hud().pouch.size(), 20u);
    untilIdle();
    EXPECT_EQ(pot->potContents.size(), 1u) << "the third stays: the pouch is full";
    EXPECT_TRUE(said(packText("text_23")));
    EXPECT_TRUE(hud().itemOverride.empty());
    EXPECT_EQ(scene().trace.ends(), ends + 1);
}

// ------------------------------------------------------------------- swapping

TEST_F(ItemCommands, GoldSwappedForAPouchItemGoesToThePurse) {
    // A gold item keeps its amount in plusValue, so the purse should grow by exactly 150 and the
    // gold should not enter the pouch.
    run({"item 2300 10 8", "set /hud/floorItems/0/plusValue 150", "give 1100"});
    const int gold = hud().dungeonGold;
    firstItem("word_30");
    untilIdle();
    EXPECT_EQ(hud().dungeonGold, gold + 150);
    EXPECT_TRUE(hud().pouch.empty());
    ASSERT_EQ(hud().floorItems.size(), 1u);
    EXPECT_EQ(hud().floorItems.at(0)->itemId, 1100);
    // A swapped item takes the place of the one picked up, so it lies under the hero and is not
    // sent to a free cell nearby.
    EXPECT_EQ(hud().floorItems.at(0)->itemTilePos, TilePos(10, 8));
    EXPECT_EQ(front({10, 8}), hud().floorItems.at(0)->itemTileGid);
    EXPECT_EQ(hud().turnCounter, 1);
}

TEST_F(ItemCommands, TheCrownSwappedInCountsARareFind) {
    run({"item 2303 10 8", "give 1100"});
    firstItem("word_30");
    EXPECT_NE(hero().getChildByTag(40), nullptr) << "the find's mark";
    untilIdle();
    EXPECT_TRUE(hud().pouch.empty());
    // The crown raises the stored count to 1 and uses mark 40. The jewel tested further down has
    // mark 31 and leaves the count at 0.
    EXPECT_EQ(hud().userLoad(userkeys::kRareFindCount), 1);
    EXPECT_TRUE(played("se_rare.wav"));
    EXPECT_TRUE(said(packTextf("text_214", hud().nameItem(Item::createItem(2303, engine::Vec2())), 1)));
}

TEST_F(ItemCommands, AContentSwappedTakesItsPlaceInThePot) {
    run({"item 1101 10 8"});
    Item* pot = give(2000);
    putIn(pot, 1200);
    putIn(pot, 1100);
    firstItem("word_26");
    // Moves down to the pot's second content, index 1. The floor item has to come in at this same
    // index and not at the end of the list.
    run({"press 6", "press 10"});
    ASSERT_NO_FATAL_FAILURE(choose("word_30"));
    untilIdle();
    ASSERT_EQ(pot->potContents.size(), 2u);
    EXPECT_EQ(pot->potContents.at(1)->itemId, 1101);
    ASSERT_EQ(hud().floorItems.size(), 1u);
    EXPECT_EQ(hud().floorItems.at(0)->itemId, 1100);
}

TEST_F(ItemCommands, TheCharmThatHoldsTheHeroInARiverIsNotSwappedAway) {
    run({"item 1100 10 8", "give 1728 equip"});
    // Charm 1728 also holds in a river, so swapping it away would leave the hero without support.
    // The swap is refused, but the turn still passes.
    setGround({10, 8}, 255);
    Item* charm = hud().pouch.at(0);
    firstItem("word_30");
    EXPECT_TRUE(said(packText("text_367")));
    setGround({10, 8}, 0);
    untilIdle();
    ASSERT_EQ(hud().pouch.size(), 1u);
    EXPECT_EQ(hud().pouch.at(0), charm);
    EXPECT_TRUE(charm->isEquipped);
    ASSERT_EQ(hud().floorItems.size(), 1u);
    EXPECT_EQ(hud().floorItems.at(0)->itemId, 1100);
    EXPECT_EQ(hud().turnCounter, 1);
}

TEST_F(ItemCommands, APotSwappedAwayLeavesWhatItHoldsWornBehind) {
    run({"item 1100 10 8"});
    Item* pot = give(2000);
    putIn(pot, 1400)->isEquipped = true;
    firstItem("word_30");
    untilIdle();
    ASSERT_EQ(hud().floorItems.size(), 1u);
    const Item* lying = hud().floorItems.at(0);
    ASSERT_EQ(lying->itemId, 2000);
    // As with a pot put down, the content is no longer worn once the pot has left the pouch, and
    // slot 3 is empty.
    EXPECT_FALSE(lying->potContents.at(0)->isEquipped);
    EXPECT_EQ(hud().getEquip(3), nullptr);
}

// After the which-item list of the floor item's swap, the selection is back on
// the floor item chosen first, and the pouch item picked is kept apart.
TEST_F(ItemCommands, TheSwapChosenOnTheFloorItemTakesItAndLeavesThePouchItem) {
    run({"item 1101 10 8", "give 1100"});
    Item* picked = hud().pouch.at(0);
    Item* lying = hud().floorItems.at(0);
    scene().pouchOpen();
    // enterPage and enterRow name the pouch item picked in the list. itemListPage 3 is the floor
    // item, since the pouch's twenty places fill pages 1 and 2.
    hud().enterPage = 1;
    hud().enterRow = 0;
    hud().itemListPage = 3;
    hud().itemListRow = 0;
    scene().playerKoukan(true);
    ASSERT_EQ(hud().pouch.size(), 1u);
    // The floor item enters the pouch as the same object, while the pouch item goes down as a
    // clone. Pointers to the two therefore fare differently after a swap.
    EXPECT_EQ(hud().pouch.at(0), lying);
    ASSERT_EQ(hud().floorItems.size(), 1u);
    EXPECT_EQ(hud().floorItems.at(0)->itemId, 1100);
    EXPECT_NE(hud().floorItems.at(0), picked) << "a clone of it lies there";
    hud().uiMode = UiMode::Free;
    hud().pouchClose();
    h_->step(1);  // the frame ends and lets go of what the swap gave up
    run({"check"});
}

// ----------------------------------------------------------------- valuables

TEST_F(ItemCommands, AJewelPickedUpShowsItsMarkAndCountsNothing) {
    // The jewel lies one cell below the hero, and the press of 6 walks him onto it.
    run({"item 2301 10 9", "press 6"});
    ASSERT_TRUE(stepUntil([] { return hero().getChildByTag(31) != nullptr; })) << "the find's mark";
    untilIdle();
    EXPECT_TRUE(played("se_rare.wav"));
    EXPECT_TRUE(said(packTextf("text_213", hud().nameItem(Item::createItem(2301, engine::Vec2())))));
    EXPECT_EQ(hud().userLoad(userkeys::kRareFindCount), 0);
}

// ------------------------------------------------------- equipment on the map

TEST_F(ItemCommands, WornCharmsShowHiddenItemsAndTrapsAndHideThemAgainWhenTakenOff) {
    run({"item 1100 12 9 hidden", "item 1902 8 9 hidden"});
    const TilePos food(12, 9);
    const TilePos trap(8, 9);
    // The flags are set directly instead of wearing the charms, so soubi is tested on its own.
    hud().abilityFlags[31] = true;  // 1730
    hud().abilityFlags[32] = true;  // 1731
    scene().soubi(true, false);
    const int icon = MapTile::hudTile(hud().floorItems.at(0)->itemTileGid);
    EXPECT_EQ(minimapItem(food), icon);
    // A trap in view has tile 226 and a hidden one 202. Hiding it swaps the tile back and does not
    // clear the cell, while the hidden food's minimap icon goes to 0.
    EXPECT_EQ(front(trap), 226);
    // Taking off the traps' charm hides the trap; the items' charm still shows the food.
    hud().abilityFlags[32] = false;
    scene().soubi(false, false);
    EXPECT_EQ(minimapItem(food), icon);
    EXPECT_EQ(front(trap), 202);
    hud().abilityFlags[31] = false;
    scene().soubi(false, false);
    EXPECT_EQ(minimapItem(food), 0);
}

struct GroundCase {
    const char* name;
    int terrain;
    int charm;  // worn, 0 none
    std::function<void()> stage;
};

TEST_F(ItemCommands, NobodyFallsWhereACharmHoldsHimWhileAFloorIsBuiltOrTheResumeQuestionWaits) {
    // The first three cases differ in their charm. The next two stand in a river with no charm at
    // all, where only the state of the game prevents the fall. The last two are grounds that need
    // no charm.
    const GroundCase cases[] = {
        {"a river with the river charm", 255, 1713, [] {}},
        {"a fall with the charm of every ground", 254, 1728, [] {}},
        {"a wall with the charm of every ground", 256, 1728, [] {}},
        {"a river while the floor is built", 255, 0, [] { scene().floorRebuilding = true; }},
        {"a river while the resume question waits", 255, 0, [] { hud().uiMode = UiMode::ResumeDialog; }},
        {"plain floor", 0, 0, [] {}},
        {"water", 251, 0, [] {}},
    };
    for (const GroundCase& c : cases) {
        SCOPED_TRACE(c.name);
        hud().abilityFlags.fill(false);
        // A charm's flag sits at its id less 1700, plus 1: 1713 gives 14 and 1728 gives 29. By the
        // same rule 1730 is the flag 31 used above.
        if (c.charm != 0) hud().abilityFlags[static_cast<size_t>(1 + c.charm - 1700)] = true;
        setGround(hero().tilePos, c.terrain);
        c.stage();
        EXPECT_EQ(scene().soubi(false, false), 0);
        // The return value alone would not show a fall that had been scheduled for later, so the
        // continuations are checked as well.
        EXPECT_TRUE(scene().liveContinuationNames().empty());
        // Both states set by a case are put back, otherwise they would also protect the hero in
        // the cases after it.
        scene().floorRebuilding = false;
        hud().uiMode = UiMode::Free;
    }
    setGround(hero().tilePos, 0);
}

struct TakenOff {
    const char* name;
    int charm;
    int terrain;
};

// The charm taken off from the sub-menu: the ground's check drops the hero,
// and his fall, not the equipping, ends the turn, once.
TEST_F(ItemCommands, AHeroLeftWhereNoCharmHoldsHimUpFallsAndTheFallEndsTheTurn) {
    const TakenOff cases[] = {
        {"the river charm in a river", 1713, 255},
        {"the charm of every ground in a wall", 1728, 256},
    };
    for (const TakenOff& c : cases) {
        SCOPED_TRACE(c.name);
        run({"give " + std::to_string(c.charm) + " equip"});
        setGround(hero().tilePos, c.terrain);
        // Counted before the charm comes off, so a turn ended by both the equipping and the fall
        // would show as two.
        const long ends = scene().trace.ends();
        EXPECT_EQ(scene().soubi(false, true), 0) << "never without the ground's check";
        firstItem("word_20");
        EXPECT_FALSE(hud().pouch.at(0)->isEquipped);
        EXPECT_TRUE(said(packTextf("text_29", hero().unitName)));
        // The cell is made plain again once the fall has begun, so the terrain does not act a
        // second time.
        setGround({10, 8}, 0);
        untilIdle();
        EXPECT_EQ(scene().trace.ends(), ends + 1);
        run({"empty-pouch"});
        // The fall may bring the hero down elsewhere, and the next case again needs him on (10,
        // 8).
        scene().enemyRePos(&hero(), {10, 8});
    }
}

// ---------------------------------------------------------- two-item actions

TEST_F(ItemCommands, APutIntoAPotThatIsRefusedStillEndsTheTurn) {
    Item* pot = give(2001);
    give(2000);  // a pot never goes into a pot
    firstItem("word_27");
    ASSERT_EQ(hud().menuState, MenuState::WhichItem);
    // Moves to the second row, which is the other pot, and confirms it.
    run({"press 6", "press 10"});
    EXPECT_TRUE(said(packTextf("text_21", hud().nameItem(hud().pouch.at(1)))));
    // The end is scheduled after one step even though nothing went into the pot, so the pot counts
    // no use and the turn still passes.
    EXPECT_EQ(due(), dueAfterPress("doreEnterEnd", itemcmd::stepSeconds(hud().baseWaitSeconds)));
    untilIdle();
    EXPECT_EQ(pot->usedCount, 0);
    EXPECT_EQ(hud().pouch.size(), 2u);
    EXPECT_EQ(hud().turnCounter, 1);
}

TEST_F(ItemCommands, ThreeChosenItemsAreTriedAStepApartAndEndOneTurn) {
    Item* pot = give(2001);
    // Four places are more than the three items need, so none is refused for lack of room.
    pot->quantity = 4;
    hud().itemOverride.pushBack(pot);
    // give() also puts each item into the pouch, so the list names items that are really there,
    // behind the pot at its head.
    for (int id : {1100, 1101, 1102}) hud().itemOverride.pushBack(give(id));
    hud().itemAction = 16;
    hud().dorePage = 1;
    hud().doreRow = 0;
    const long ends = scene().trace.ends();
    hud().uiMode = UiMode::FloorChange;
    scene().doreEnter();
    const int step = frames(itemcmd::stepSeconds(hud().baseWaitSeconds));
    // The first item is tried during the call, the second after one step and the third after two.
    // That is why doreEnter is seen twice before doreEnterEnd.
    EXPECT_EQ(due(), (std::pair<std::string, long long>{"doreEnter", step}));
    h_->step(step);
    EXPECT_EQ(due().first, "doreEnter");
    h_->step(step);
    EXPECT_EQ(due().first, "doreEnterEnd");
    untilIdle();
    EXPECT_EQ(pot->usedCount, 3);
    ASSERT_EQ(pot->potContents.size(), 3u);
    // The contents keep the order in which they were chosen: 1100, 1101, 1102.
    for (int n = 0; n < 3; ++n) EXPECT_EQ(pot->potContents.at(static_cast<size_t>(n))->itemId, 1100 + n);
    EXPECT_EQ(hud().pouch.size(), 1u);
    EXPECT_TRUE(hud().itemOverride.empty());
    EXPECT_EQ(scene().trace.ends(), ends + 1);
}

// ------------------------------------------------------------------ boxes

TEST_F(ItemCommands, ClosingTheLostItemsBoxLeavesTheLostItemsAsTheBoxShowedThem) {
    hud().boxNumber = 8;
    hud().boxMode = true;
    hud().storageBox.pushBack(Item::createItem(1100, engine::Vec2()));
    hud().storageBox.pushBack(Item::createItem(1500, engine::Vec2()));
    // This item is in the lost items but not in the box. Two entries after closing, and not three,
    // show that the box's list replaces the old one instead of being added to it.
    hud().lostItems.pushBack(Item::createItem(1200, engine::Vec2()));
    hud().uiMode = UiMode::BoxSell;
    scene().boxClose();
    ASSERT_EQ(hud().lostItems.size(), 2u);
    EXPECT_EQ(hud().lostItems.at(0)->itemId, 1100);
    EXPECT_EQ(hud().lostItems.at(1)->itemId, 1500);
    EXPECT_EQ(hud().uiMode, UiMode::Free);
    EXPECT_FALSE(hud().boxMode);
}

}  // namespace

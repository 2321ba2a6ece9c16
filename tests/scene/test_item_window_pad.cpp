// The pad in the item windows and the menus as a player drives it, on the play
// floor (the hero at (10, 8) in room 0) and in the town: the pouch and its
// sub-menu, commands that end exactly one turn, refusals, the main menu, the
// map view, the option editor, the town's limits and a storage box.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/Item.h"
#include "engine/Audio.h"
#include "engine/Label.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"
#include "support/FloorStage.h"
#include "support/Harness.h"

namespace {

using testing_support::Harness;

using testing_support::ScriptCase;

// Sub-menu of a food item in the pouch: Eat, Throw, Put down (and Swap when
// something lies underfoot).
const ScriptCase kCases[] = {
    {"the pouch opens, its sub-menu opens, and putting down ends one turn with the item on the floor",
     {"give 1100", "press 12", "expect /hud/uiMode 11", "press 10", "expect /hud/uiMode 12", "press 6", "press 6",
      "press 10", "expect /hud/uiMode 35", "turn", "expect /hud/turnCounter 1", "expect /hud/pouch []",
      "expect /hud/floorItems/0/itemId 1100", "expect /hud/floorItems/0/itemTilePos [10,8]",
      "expect /turn/liveContinuations []", "expect /turn/turnStarts 1", "expect /turn/turnEnds 1"}},
    {"swapping with the item underfoot ends exactly one turn",
     {"item 1101 10 8", "give 1100", "press 12", "press 10", "press 6", "press 6", "press 6", "press 10",
      "expect /hud/uiMode 40", "turn", "expect /hud/turnCounter 1", "expect /turn/turnStarts 1",
      "expect /turn/turnEnds 1", "expect /hud/pouch/0/itemId 1101", "expect /hud/floorItems/0/itemId 1100",
      "expect /turn/liveContinuations []", "check"}},
    {"setting off the trap underfoot from its sub-menu ends exactly one turn",
     {"item 1908 10 8", "press 12", "press 8", "expect /hud/itemListPage 3", "press 10", "expect /hud/uiMode 12",
      "press 10", "turn", "expect /hud/turnCounter 1", "expect /turn/turnStarts 1", "expect /turn/turnEnds 1",
      "expect /turn/turnHeld false", "expect /turn/liveContinuations []", "check"}},
    {"throwing a worn cursed weapon is refused and the turn goes on after the delay",
     {"give 1500 equip", "set /hud/pouch/0/curseState 2", "press 12", "press 10", "press 6", "press 10",
      "expect /hud/uiMode 8", "turn", "expect /hud/turnCounter 1", "expect /hud/pouch/0/itemId 1500",
      "expect /hud/pouch/0/isEquipped true", "expect /hud/floorItems []", "check"}},
    {"picking up from the sub-menu ends one turn, and gold taken that way goes into the pouch",
     {"item 2300 10 8", "press 12", "press 8", "press 10", "expect /hud/uiMode 12", "press 10",
      "expect /hud/uiMode 36", "turn", "expect /hud/turnCounter 1", "expect /turn/turnStarts 1",
      "expect /turn/turnEnds 1", "expect /hud/pouch/0/itemId 2300", "expect /hud/dungeonGold 0",
      "expect /hud/floorItems []", "expect /turn/liveContinuations []", "check"}},
    {"equipping from the sub-menu wears the item and ends one turn as the accessory prompt does",
     {"give 1500", "press 12", "press 10", "press 10", "expect /hud/uiMode 38", "expect /hud/dialogValue 1",
      "turn", "expect /hud/turnCounter 1", "expect /hud/pouch/0/isEquipped true", "expect /turn/turnEnds 1",
      "check"}},
    {"a thrown item lands, a piercing one flies as a copy and leaves the pouch for good",
     {"give 1100", "give 1408", "press 12", "press 10", "press 6", "press 10", "expect /hud/uiMode 37", "turn",
      "expect /hud/floorItems/0/itemId 1100", "expect /hud/pouch/0/itemId 1408", "press 12", "press 10",
      "press 6", "press 6", "press 10", "expect /hud/uiMode 37", "turn", "expect /hud/pouch []",
      "expect /hud/floorItems/0/itemId 1100", "expect /hud/turnCounter 2", "check"}},
    {"shooting takes one arrow off the stack, and the last one takes the stack; each lands where it falls",
     {"give 1800", "set /hud/pouch/0/quantity 2", "press 12", "press 10", "press 6", "press 10",
      "expect /hud/uiMode 37", "turn", "expect /turn/pouch/0/quantity 1", "press 12", "press 10", "press 6",
      "press 10", "turn", "expect /hud/pouch []", "expect /hud/floorItems/0/itemId 1800",
      "expect /hud/floorItems/1/itemId 1800", "expect /hud/turnCounter 2", "check"}},
    {"wearing arrows from the sub-menu shows them on the shot button",
     {"give 1801", "press 12", "press 10", "press 10", "expect /hud/uiMode 11", "expect /hud/pouch/0/isEquipped true",
      "check", "press 11", "expect /hud/uiMode 0", "check"}},
    {"a worn cursed weapon does not come off",
     {"give 1500 equip", "set /hud/pouch/0/curseState 2", "press 12", "press 10", "press 10", "turn",
      "expect /hud/pouch/0/isEquipped true", "expect /hud/turnCounter 1"}},
    {"cancel in the sub-menu goes back to the list, and again closes the pouch",
     {"give 1100", "press 12", "press 10", "press 11", "expect /hud/uiMode 11", "expect /hud/menuState 11",
      "press 11", "expect /hud/uiMode 0", "expect /hud/menuState 0", "expect /hud/turnCounter 0"}},
    {"cancel in the sub-menu of the shop goods stepped on closes the whole pouch",
     {"item 1100 10 9", "set /hud/floorItems/0/isShopGoods true", "press 6", "turn", "expect /hud/uiMode 12",
      "expect /hud/itemListPage 3", "press 11", "expect /hud/uiMode 0", "expect /hud/menuState 0",
      "expect /turn/pendingFootMenu 0"}},
    {"cancel on an empty name closes either keyboard, the shot slot's with the pouch",
     {"set /hud/uiMode 19", "press 11", "expect /hud/uiMode 0", "set /hud/uiMode 20", "set /hud/menuState 11",
      "press 11", "expect /hud/uiMode 0", "expect /hud/subCursor 0", "expect /hud/menuState 0"}},
    {"the option editor leaves only on confirm",
     {"set /hud/uiMode 26", "press 11", "press 12", "expect /hud/uiMode 26", "press 10", "expect /hud/uiMode 22",
      "press 11", "expect /hud/uiMode 55", "press 11", "expect /hud/uiMode 0"}},
    {"the quest's retry empties the pouch and builds the same floor again",
     {"give 1100", "set /hud/dungeonId 70", "press 15", "press 2", "expect /hud/cursorIndex 5", "press 10",
      "wait 200", "expect /hud/floorNumber -1", "expect /hud/pouch []", "expect /hud/uiMode 0"}},
    {"the main menu opens on 15 and 12 closes everything",
     {"press 15", "expect /hud/uiMode 55", "expect /hud/menuState 55", "press 12", "expect /hud/uiMode 0",
      "expect /hud/menuState 0"}},
};

// Runs the table above. In its first case 12 opens the pouch (mode 11), 10 opens the sub-menu
// (mode 12), two presses of 6 go down to the third row and 10 puts the item down. Comparing
// turnStarts and turnEnds as well as the counter catches a command that ends its turn twice or
// leaves one open.
TEST(ItemWindowScripts, EveryLineOfEachCasePasses) {
    testing_support::expectEveryLinePasses(kCases);
}

// Serves the checks a script line cannot make, such as sounds, scales and the order of events: a
// test presses buttons through the harness and then reads or sets the hud and the scene directly.
// The hud is one object shared by the whole program, so it is reset before the harness starts and
// again after it is gone, and no test sees the state of another.
class PadOnThePlayFloor : public ::testing::Test {
protected:
    void SetUp() override {
        Hud::resetForTests();
        h = std::make_unique<Harness>();
        h->commands(testing_support::playFloorPrelude());
    }
    void TearDown() override {
        // The harness goes first, so the running game is gone before the hud it works with is
        // reset.
        h.reset();
        Hud::resetForTests();
    }
    // This and scene() dereference what they are given without a check, so they are for use only
    // while the harness is running.
    static Hud& hud() { return *Hud::getInstance(); }
    static GameScene& scene() { return *GameScene::running(); }
    void run(const std::vector<std::string>& lines) { h->commands(lines); }
    // Searches the audio log for the exact entry, \"effect \" followed by the file name. The log
    // keeps earlier calls, so a test clears it before the action it wants to hear.
    bool played(const std::string& sound) const {
        for (const std::string& call : engine::AudioEngine::getInstance().calls()) {
            if (call == "effect " + sound) return true;
        }
        return false;
    }
    std::unique_ptr<Harness> h;
};

TEST_F(PadOnThePlayFloor, ClosingTheMainMenuWithThePouchButtonPlaysItsSound) {
    run({"press 15"});
    ASSERT_EQ(hud().uiMode, UiMode::MainMenu);
    // Cleared after the menu has opened, so only sounds from the closing press can satisfy the
    // check.
    engine::AudioEngine::getInstance().clearCalls();
    EXPECT_FALSE(scene().mapLayer->hudMap->isVisible()) << "the menu hides the minimap";
    EXPECT_FALSE(played("se_closes_2.wav"));
    run({"press 12"});
    EXPECT_EQ(hud().uiMode, UiMode::Free);
    EXPECT_TRUE(played("se_closes_2.wav"));
    EXPECT_TRUE(scene().mapLayer->hudMap->isVisible());
}

// The quake trap hands the turn on only to whoever holds it: set off from the
// sub-menu, the hold must outlast the command's own writes.
TEST_F(PadOnThePlayFloor, AQuakeTrapSetOffFromTheSubMenuStillEndsItsTurnOnce) {
    // 12 opens the pouch, 8 turns to the page of what lies underfoot, the first 10 opens the
    // sub-menu and the second sets off the trap.
    run({"item 1914 10 8", "press 12", "press 8", "press 10", "press 10", "turn"});
    const nlohmann::json events = h->dump()["turn"]["events"];
    int quakes = 0;
    int endsAfter = 0;
    for (const auto& e : events) {
        if (e["what"] == "quakeMap2") ++quakes;
        // The events are read in the order they happened, so a turn end counts only once the quake
        // has been seen. Two would mean that both the command and the quake had ended the turn.
        if (quakes > 0 && e["what"] == "turnEnd") ++endsAfter;
    }
    EXPECT_EQ(quakes, 1);
    EXPECT_EQ(endsAfter, 1) << events.dump();
    EXPECT_FALSE(scene().turnHeld());
    EXPECT_EQ(scene().liveContinuations(), 0);
}

TEST_F(PadOnThePlayFloor, TheMapViewLastsWhileItsButtonIsHeldAndGivesTheMinimapItsScaleBack) {
    hud().setMapSize = 1;
    // The size option is written straight into the hud, so its scale is applied by hand. That
    // gives the minimap 0.55 to return to, clearly different from the 1.0 of the map view.
    scene().mapLayer->hudMap->setScale(hud().mapScale());
    const engine::Vec2 at = hud().padButtonCentre(13);
    h->touch(at.x, at.y);
    EXPECT_EQ(hud().uiMode, UiMode::MapOverview);
    EXPECT_FLOAT_EQ(scene().mapLayer->hudMap->getScale(), 1.0f);
    // The view must last on a finger that does not move; these frames would show it closing by
    // itself.
    h->step(30);
    EXPECT_EQ(hud().uiMode, UiMode::MapOverview);
    h->release();
    EXPECT_EQ(hud().uiMode, UiMode::Free);
    EXPECT_FLOAT_EQ(scene().mapLayer->hudMap->getScale(), 0.55f);
    EXPECT_EQ(hud().turnCounter, 0);
}

// Settings is the menu's first row, the game speed the first page's seventh.
TEST_F(PadOnThePlayFloor, SpeedZeroFromTheEditorMakesTheNextStepEighteenFramesLong) {
    // Six presses of 6 lead to index 6, the seventh row. 11 and 12 are tried inside the editor to
    // show that they do not leave it; 8 then lowers the speed to 0 and 10 confirms.
    run({"monster 7 12 8 0", "press 15", "press 10", "expect /hud/uiMode 22", "press 6", "press 6", "press 6",
         "press 6", "press 6", "press 6", "expect /hud/cursorIndex 6", "press 10", "expect /hud/uiMode 26",
         "press 11", "press 12", "expect /hud/uiMode 26", "press 8", "expect /hud/setGameSpeed 0", "press 10",
         "expect /hud/uiMode 22", "press 12", "expect /hud/uiMode 0"});
    EXPECT_EQ(scene().stepFrames, 18);
    EXPECT_EQ(scene().stepFramesNow, 18);
    EXPECT_NEAR(hud().baseWaitSeconds, 0.6f, 1e-6);
    // The monster is awake for this step, so the hero's pace is measured with another active unit
    // on the floor.
    hud().floorMonsters.at(1)->sleepTurns = 0;
    run({"press 6"});
    int frames = 0;
    // Counts the frames still left once the press is over. The press may use some of the 18
    // itself, so 16 is enough, and it still exceeds the 15 of the next speed. The limit of 100
    // ends the loop if the step never finishes.
    while (scene().stepFramesLeft > 0 && frames < 100) {
        h->step(1);
        ++frames;
    }
    EXPECT_EQ(scene().stepFrames, 18);
    EXPECT_GE(frames, 16) << "a step of the slow speed, not of the fast one";
}

TEST_F(PadOnThePlayFloor, EndingTheEditorAppliesTheSpeedAndTheDashOptionsAtOnce) {
    struct SpeedCase {
        int speed;
        int frames;
        float wait;
    };
    for (const SpeedCase& c : {SpeedCase{0, 18, 0.6f}, SpeedCase{1, 15, 0.4f}, SpeedCase{2, 13, 0.2f}}) {
        SCOPED_TRACE(c.speed);
        // The editor's state is written directly instead of being reached through the menu: row 6
        // of this page is the game speed, and the confirm press has to apply the value already
        // stored.
        hud().uiMode = UiMode::SettingEdit;
        hud().pageIndex = 1;
        hud().cursorIndex = 6;
        hud().setGameSpeed = c.speed;
        // No speed in the table gives 2, so an old value left in place would be noticed in each
        // round.
        scene().stepFramesNow = 2;
        h->press(10);
        EXPECT_EQ(hud().uiMode, UiMode::SettingsList);
        EXPECT_EQ(scene().stepFrames, c.frames);
        EXPECT_EQ(scene().stepFramesNow, c.frames);
        EXPECT_NEAR(hud().baseWaitSeconds, c.wait, 1e-6);
    }
    // Button 9 switches the dash only in free mode, so the editor is left for that press and
    // entered again on row 7, the dash speed.
    hud().uiMode = UiMode::Free;
    h->press(9);
    ASSERT_TRUE(scene().dashMode);
    hud().uiMode = UiMode::SettingEdit;
    hud().cursorIndex = 7;
    h->press(10);
    EXPECT_FALSE(scene().dashMode) << "a new dash speed switches the dash off";
}

// Button 15 of the name keyboard: hiragana, katakana, then the alphabet only
// with the English option, back to hiragana.
TEST_F(PadOnThePlayFloor, TheNameKeyboardsLayerButtonCyclesByTheEnglishOption) {
    // Three layers of one empty cell are enough, because the test looks only at which of them is
    // visible.
    const std::string tmx =
        "<?xml version=\"1.0\"?><map version=\"1.10\" orientation=\"orthogonal\" width=\"1\" height=\"1\" "
        "tilewidth=\"8\" tileheight=\"8\"><layer id=\"1\" name=\"hiraLayer\" width=\"1\" height=\"1\"><data "
        "encoding=\"csv\">0</data></layer><layer id=\"2\" name=\"kanaLayer\" width=\"1\" height=\"1\"><data "
        "encoding=\"csv\">0</data></layer><layer id=\"3\" name=\"alphabetLayer\" width=\"1\" height=\"1\"><data "
        "encoding=\"csv\">0</data></layer></map>";
    engine::TileMap* keys = engine::TileMap::createWithXML(tmx, testing_support::assetDir(), "keys.tmx");
    ASSERT_NE(keys, nullptr);
    scene().addChild(keys);
    Hud& k = hud();
    k.keyboardHiraLayer = keys->getLayer("hiraLayer");
    k.keyboardKanaLayer = keys->getLayer("kanaLayer");
    k.keyboardAlphabetLayer = keys->getLayer("alphabetLayer");
    // Names the first visible layer in this order, so hiragana hides the others from the answer.
    auto shownLayer = [&k] {
        if (k.keyboardHiraLayer->isVisible()) return std::string("hira");
        if (k.keyboardKanaLayer->isVisible()) return std::string("kana");
        return std::string(k.keyboardAlphabetLayer->isVisible() ? "alphabet" : "none");
    };
    for (int english : {0, 1}) {
        SCOPED_TRACE(english);
        k.setKeyboardEng = english;
        k.keyboardHiraLayer->setVisible(true);
        k.keyboardKanaLayer->setVisible(false);
        k.keyboardAlphabetLayer->setVisible(false);
        k.uiMode = UiMode::NameKeyboard;
        // The keyboard shows its layer button only where the layers exist.
        k.padPanel->getChildByTag(15)->setVisible(false);
        h->press(15);
        EXPECT_EQ(shownLayer(), "hira") << "a hidden layer button does nothing";
        k.padPanel->getChildByTag(15)->setVisible(true);
        std::vector<std::pair<std::string, std::string>> seen;
        // Three presses make one full circle with the alphabet, and a circle of two and one step
        // more without it, so both ways back to the start are covered.
        for (int press = 0; press < 3; ++press) {
            h->press(15);
            seen.emplace_back(shownLayer(), k.padCaption15->getString());
        }
        const auto text = [](const char* key) { return testing_support::packText(key); };
        // The caption belongs to the layer the next press brings, not to the one shown. Katakana
        // therefore carries word_121 when the alphabet follows but word_43 when hiragana does, and
        // hiragana carries word_44 in both cases.
        if (english) {
            EXPECT_EQ(seen[0], std::make_pair(std::string("kana"), text("word_121")));
            EXPECT_EQ(seen[1], std::make_pair(std::string("alphabet"), text("word_43")));
            EXPECT_EQ(seen[2], std::make_pair(std::string("hira"), text("word_44")));
        } else {
            EXPECT_EQ(seen[0], std::make_pair(std::string("kana"), text("word_43")));
            EXPECT_EQ(seen[1], std::make_pair(std::string("hira"), text("word_44")));
            EXPECT_EQ(seen[2], std::make_pair(std::string("kana"), text("word_43")));
        }
    }
    // The hud outlives this scene and its key map, so it must not keep pointers to their layers.
    k.keyboardHiraLayer = k.keyboardKanaLayer = k.keyboardAlphabetLayer = nullptr;
    k.uiMode = UiMode::Free;
}

TEST(PadInTown, TheFirstTownIgnoresMapViewRestAndQuickShotsAndTheSecondTakesThem) {
    Hud::resetForTests();
    {
        // The harness lives in an inner block so that it is destroyed before the hud is reset
        // below it.
        Harness h;
        h.commands({"wait 3", "tap 320 568", "wait 120"});
        Hud& hud = *Hud::getInstance();
        ASSERT_TRUE(hud.inTown);
        // The choice window is closed and free mode set by hand, so that the pad's buttons act on
        // the walk and not on a dialogue.
        hud.closeSentaku(false);
        hud.uiMode = UiMode::Free;
        for (int town : {1, 2}) {
            SCOPED_TRACE(town);
            // Both rounds use the same map; the number alone decides what the pad may do.
            hud.townNumber = town;
            const int turns = hud.turnCounter;
            const engine::Vec2 at = hud.padButtonCentre(13);
            // The view is checked while the finger is down, since releasing the button ends it in
            // either town.
            h.touch(at.x, at.y);
            EXPECT_EQ(hud.uiMode, town == 1 ? UiMode::Free : UiMode::MapOverview);
            h.release();
            h.press(16);
            h.press(17);
            EXPECT_EQ(hud.uiMode, UiMode::Free);
            // Button 14 rests, which passes one turn in the second town and none in the first. The
            // turn is played out before counting.
            h.press(14);
            h.command("turn");
            EXPECT_EQ(hud.turnCounter, town == 1 ? turns : turns + 1);
        }
    }
    Hud::resetForTests();
}

// Buying the ware underfoot from its sub-menu (its second row is the
// description): the special ware's low price is kept for good, and the fourth
// town sells a copy and keeps its ware.
TEST(PadInTown, BuyingTheWareUnderfootPaysItsPriceAndTheFourthTownSellsACopy) {
    for (int town : {1, 4}) {
        SCOPED_TRACE(town);
        // Each town starts from a new hud and a new game, so the first purchase leaves neither
        // gold nor wares behind for the second.
        Hud::resetForTests();
        {
            Harness h;
            h.commands({"wait 3", "tap 320 568", "wait 120"});
            Hud& hud = *Hud::getInstance();
            GameScene& scene = *GameScene::running();
            hud.closeSentaku(false);
            hud.uiMode = UiMode::Free;
            hud.townNumber = town;
            const TilePos at = scene.player->tilePos;
            h.commands({"item 1729 " + std::to_string(static_cast<int>(at.x)) + " " +
                        std::to_string(static_cast<int>(at.y))});
            // The item just made is the last in the list. It becomes a ware before its price is
            // asked, and the town number has been set by then too.
            Item* ware = hud.floorItems.back();
            ware->isShopGoods = true;
            const size_t wares = hud.floorItems.size();
            const int price = hud.shopItemPrice(ware, false, false);
            // The purse holds the price and nothing more, so a comparison that demanded more than
            // the price would refuse the sale.
            hud.townGold = price;
            h.press(12);
            h.press(8);
            ASSERT_EQ(hud.itemListPage, 3);
            h.press(10);
            // The rows are checked before confirming, because the next press takes whichever
            // stands first.
            ASSERT_EQ(hud.subMenuKeys, (std::vector<std::string>{"word_130", "word_11"}));
            h.press(10);
            EXPECT_EQ(hud.uiMode, UiMode::Free);
            EXPECT_EQ(hud.townGold, 0) << "exactly the price is enough";
            EXPECT_EQ(hud.userLoad("mV8d0g2xPXt1ehf7Sp4n"), 7);
            ASSERT_EQ(hud.pouch.size(), 1u);
            EXPECT_EQ(hud.pouch.at(0)->itemId, 1729);
            EXPECT_FALSE(hud.pouch.at(0)->isShopGoods);
            // In the fourth town the pouch holds a different object and the floor keeps its count;
            // elsewhere the very same object moves from the floor into the pouch, so the count
            // falls by one.
            if (town == 4) {
                EXPECT_EQ(hud.floorItems.size(), wares) << "the ware stays for the next buyer";
                EXPECT_NE(hud.pouch.at(0), ware);
            } else {
                EXPECT_EQ(hud.floorItems.size(), wares - 1);
                EXPECT_EQ(hud.pouch.at(0), ware);
                EXPECT_EQ(ware->basePrice, 200);
            }
        }
        Hud::resetForTests();
    }
}

TEST(PadInTown, AStorageBoxOpensOnYesAndThePouchButtonClosesItOnAClosedBoxTile) {
    Hud::resetForTests();
    {
        Harness h;
        h.commands({"wait 3", "tap 320 568", "wait 120"});
        Hud& hud = *Hud::getInstance();
        GameScene& scene = *GameScene::running();
        ASSERT_NE(scene.mapLayer->frontLayer, nullptr);
        const engine::Vec2 cell(4, 4);
        hud.townNumber = 1;
        // The dialogue is set to the point where its question is asked, so the test needs no walk
        // to the box and no paging; openSentaku then shows the choice and 10 takes its first
        // answer.
        hud.boxNumber = 2;
        hud.dialogPageCount = 4;
        hud.dialogTopic = 4;
        hud.uiMode = UiMode::TownDialog71;
        hud.openSentaku();
        h.press(10);
        EXPECT_EQ(hud.uiMode, UiMode::BoxSell);
        EXPECT_TRUE(hud.boxMode);
        EXPECT_EQ(scene.mapLayer->frontLayer->getTileGIDAt(cell), 103) << "the open box";
        // Confirm in the box list takes the item out; it is not sold.
        hud.storageBox.pushBack(Item::createItem(1100, engine::Vec2()));
        hud.pouchPage(false);  // its row is shown
        // Gold and pouch are noted first because the mode is called BoxSell: the same confirm
        // button must move the item over and leave the gold as it was.
        const int gold = hud.townGold;
        const size_t carried = hud.pouch.size();
        h.press(10);
        EXPECT_TRUE(hud.storageBox.empty());
        EXPECT_EQ(hud.pouch.size(), carried + 1);
        EXPECT_EQ(hud.townGold, gold);
        // Closing has to undo all that opening did: the mode, the box flag and the tile in the
        // front layer, which goes from 103 back to 45.
        h.press(12);
        EXPECT_EQ(hud.uiMode, UiMode::Free);
        EXPECT_FALSE(hud.boxMode);
        EXPECT_EQ(scene.mapLayer->frontLayer->getTileGIDAt(cell), 45) << "the closed box";
    }
    Hud::resetForTests();
}

}  // namespace

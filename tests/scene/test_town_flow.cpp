// The town in the running game: a new game reaches town 0 with its story, the
// story scenes follow their table, the town build brings the companions, the
// markers and the pad buttons, the exits and boards act under the hero, and
// the end of a run leads home through its dialogs, frame by frame.

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/BackHud.h"
#include "app/HelloWorld.h"
#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/MessageKind.h"
#include "hud/SaveFiles.h"
#include "hud/UserFileKeys.h"
#include "map/ItemFiles.h"
#include "map/MapTile.h"
#include "map/StoryTable.h"
#include "map/TownRules.h"
#include "scene/GameScene.h"
#include "support/Harness.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

namespace fs = std::filesystem;

// --------------------------------------------------------------- plain rules

struct StoryCase {
    int step, progress;
    int message;  // 0: none
    int stored;
};

// A scene shows when the progress has reached its step. The step then becomes the larger of step +
// 1 and progress, so 0 with 3 gives 3. When nothing shows it is the larger of step and progress,
// so 1 with 2 gives 2.
constexpr StoryCase kStory[] = {
    {0, 0, 8, 1},    // the first arrival
    {1, 0, 0, 1},    // nothing until the first guardian falls
    {1, 1, 9, 2},
    {1, 2, 0, 2},    // ran ahead: scene 9 is skipped for good
    {2, 2, 10, 3},
    {3, 3, 11, 4},
    {4, 4, 12, 5},
    {5, 5, 3, 6},
    {0, 3, 8, 3},    // the first scene shows, then the step catches up
    {6, 5, 0, 6},
    {-1, 0, 0, 0},
};

TEST(StoryTable, ScenesShowInTheirOrderAndTheStepOnlyGrows) {
    for (const StoryCase& c : kStory) {
        const story::Scene* scene = story::sceneFor(c.step, c.progress);
        EXPECT_EQ(scene ? scene->longMessage : 0, c.message) << c.step << "/" << c.progress;
        EXPECT_EQ(story::stepAfterArrival(c.step, c.progress), c.stored) << c.step << "/" << c.progress;
    }
    // Each page count is weighted by its step + 1, so two scenes exchanging their lengths would
    // change the sum, which a plain total would miss. The terms stand for 5, 4, 2, 3, 3 and 6
    // pages.
    int pages = 0;
    for (const story::Scene& s : story::kScenes) pages += s.pages * (s.step + 1);
    EXPECT_EQ(pages, 5 + 8 + 6 + 12 + 15 + 36);
}

TEST(CompanionRecords, OnlyAsManyAsTheLimitComeAlong) {
    // Three rows make a record and the tag is the z of its first. The last two rows are too few
    // for a record and must be passed over without being read as one.
    std::vector<Record4> records = {
        {0, 5, 1, 0}, {0, 1, 2, 3}, {7, 4, 0, 30},
        {0, 6, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},  // a free slot
        {0, 8, 2, 0}, {0, 1, 2, 3}, {9, 9, 0, 40},
        {0, 9, 3, 0}, {0, 1, 2, 3},               // cut short: ignored
    };
    // With a limit of 1 the first tagged record comes along. The next tagged one, at row 6, loses
    // its tag but keeps its rows.
    const std::vector<size_t> coming = town::admitCompanions(records, 1);
    ASSERT_EQ(coming, std::vector<size_t>({0}));
    EXPECT_EQ(records[6].z, 0) << "the surplus record is freed";
    EXPECT_EQ(records[0].z, 1);
}

// The fields next and savesItems mean something only when exit is true; the test skips them
// otherwise.
struct ExitCase {
    int town;
    int marker;
    bool exit;
    int next;
    bool savesItems;
};

TEST(TownExits, EachMarkerLeadsOnOrBackAndOnlyLeavingTownTwoBackSavesItsGround) {
    // Markers 1 to 15 lead on by their own number: town 1 by marker 3 gives 4. Markers from 17
    // lead back by the marker less 16: town 4 by 18 gives 2. The values 0, 16 and 32 are no exits.
    // Going back saves the ground in town 2 but not in towns 3, 4 or 5.
    const ExitCase cases[] = {
        {1, 3, true, 4, false},   {4, 18, true, 2, false}, {0, 1, true, 1, false},  {2, 1, true, 3, false},
        {2, 17, true, 1, true},   {2, 18, true, 0, true},  {3, 17, true, 2, false}, {2, 16, false, 0, false},
        {2, 32, false, 0, false}, {1, 0, false, 0, false}, {1, 15, true, 16, false}, {5, 20, true, 1, false},
    };
    for (const ExitCase& c : cases) {
        EXPECT_EQ(town::isTownExit(c.marker), c.exit) << c.marker;
        if (!c.exit) continue;
        EXPECT_EQ(town::townBeyondExit(c.town, c.marker), c.next) << c.town << " by " << c.marker;
        EXPECT_EQ(town::savesGroundItems(c.town, c.marker), c.savesItems) << c.town << " by " << c.marker;
    }
}

// ------------------------------------------------------------ in the game

class TownFlow : public ::testing::Test {
protected:
    void SetUp() override {
        Hud::resetForTests();
        engine::FileUtils::getInstance().setSearchPaths({testing_support::assetDir()});
    }
    void TearDown() override { Hud::resetForTests(); }

    static GameScene* scene() { return GameScene::running(); }
    // Null while no GameScene runs, so tests that depend on it check it first.
    static MapTile* map() { return scene() ? scene()->mapLayer : nullptr; }
    static Hud& hud() { return *Hud::getInstance(); }

    // From the title into the game, the first story message on screen.
    static void newGame(testing_support::Harness& h) {
        // A few frames bring up the title before the tap, and the 120 after it carry the game
        // through to the first story page.
        h.step(3);
        h.tap(320, 568);
        h.step(120);
    }
    // Through every page of the open long message.
    static void readThrough(testing_support::Harness& h) {
        // One press per page, with the last press closing the message. The bound of 12 is above
        // the longest story's six pages and ends the loop if a message refuses to close.
        for (int i = 0; i < 12 && hud().uiMode == UiMode::LongMessage; ++i) {
            h.press(10);
            h.step(1);
        }
    }
    static void keepShot(testing_support::Harness& h, const char* env, const char* name) {
        const fs::path shot = h.dataDir() / name;
        h.shot(shot);
        ASSERT_TRUE(fs::exists(shot));
        // The picture is copied out only when the named environment variable gives a path, since
        // the harness's data directory is not meant to be kept.
        if (const char* keep = std::getenv(env)) fs::copy_file(shot, keep, fs::copy_options::overwrite_existing);
    }
    static void rebuild(testing_support::Harness& h) {
        // Builds the town directly, without a curtain, so one frame is enough before the checks.
        map()->mapMakeTown();
        h.step(1);
    }
    static int stored(const char* key) { return hud().userLoad(key); }
    static int frontAt(TilePos cell) {
        // A tile number of 0 means that the front layer has no tile on that cell.
        return map()->frontLayer->getTileGIDAt(engine::Vec2(cell.x, cell.y));
    }
    static int actorsOfKind(int kind) {
        int n = 0;
        // The hero is in this list too, so he is counted if his kind is asked for.
        for (Enemy* unit : hud().floorMonsters) n += unit->monsterKind == kind ? 1 : 0;
        return n;
    }
};

TEST_F(TownFlow, NewGameReachesTownZeroAndThePadClosesItsStory) {
    testing_support::Harness h;
    newGame(h);
    nlohmann::json d = h.dump();
    ASSERT_EQ(d["scene"], "GameScene");
    EXPECT_EQ(d["floor"]["mapFile"], "map_town_0.tmx");
    EXPECT_EQ(d["floor"]["inTown"], true);
    EXPECT_EQ(d["dialog"]["uiMode"], 92);
    EXPECT_EQ(d["dialog"]["dialogTopic"], 8);
    EXPECT_EQ(d["dialog"]["prompt"], testing_support::packText("long_8_1"));
    // The step is already saved while the first page is on screen, so a game left in mid-story
    // does not show the scene again.
    EXPECT_EQ(stored(userkeys::kScenarioStep), 1);
    ASSERT_TRUE(map());
    EXPECT_FALSE(map()->floorMap->isVisible()) << "the story hides the town";
    EXPECT_FALSE(BackHud::getInstance()->isVisible());
    EXPECT_FALSE(hud().floorMonsters.at(1)->isVisible());
    EXPECT_TRUE(map()->playerActor->isVisible());
    keepShot(h, "TOWN_STORY_SHOT", "town_story.png");

    // Page 1 opened by itself, so four presses reach page 5, the last.
    for (int page = 2; page <= 5; ++page) {
        h.press(10);
        h.step(1);
        EXPECT_EQ(hud().dialogValue, page);
        EXPECT_EQ(h.dump()["dialog"]["prompt"], testing_support::packText(stringf("long_8_%d", page)));
    }
    EXPECT_EQ(h.dump()["dialog"]["confirm"], testing_support::packText("word_9")) << "the last page closes";
    h.press(11);
    EXPECT_EQ(hud().uiMode, UiMode::LongMessage) << "cancel does not leave a story";
    h.press(10);
    h.step(2);
    d = h.dump();
    EXPECT_EQ(d["dialog"]["uiMode"], 0);
    EXPECT_EQ(d["dialog"]["open"], false);
    EXPECT_TRUE(map()->floorMap->isVisible());
    EXPECT_TRUE(BackHud::getInstance()->isVisible());
    for (Enemy* unit : hud().floorMonsters) EXPECT_TRUE(unit->isVisible());
    EXPECT_EQ(d["floor"]["player"]["tilePos"], nlohmann::json::array({17.0, 13.0}));
    keepShot(h, "TOWN_SHOT", "town_0.png");

    // The next arrival shows nothing until the first guardian falls.
    rebuild(h);
    EXPECT_NE(hud().uiMode, UiMode::LongMessage);
    EXPECT_EQ(stored(userkeys::kScenarioStep), 1);
}

TEST_F(TownFlow, StoryScenesOfEachArrivalFollowTheProgress) {
    testing_support::Harness h;
    newGame(h);
    readThrough(h);
    for (const StoryCase& c : kStory) {
        // The row with a negative step is covered by the plain rule test alone.
        if (c.step < 0) continue;
        // Saved in the scrambled form that userLoad reads back, as the game's own values are.
        hud().userSave(userkeys::kScenarioStep, Hud::scrambledText(c.step));
        hud().userSave(userkeys::kStoryProgress, Hud::scrambledText(c.progress));
        // Without this a mode left over from the case before could be taken for a new story.
        hud().uiMode = UiMode::Free;
        rebuild(h);
        SCOPED_TRACE(stringf("step %d, progress %d", c.step, c.progress));
        // The topic counts only while a long message is open; otherwise it may be left from an
        // earlier scene, and the case reads as 0.
        EXPECT_EQ(hud().uiMode == UiMode::LongMessage ? hud().dialogTopic : 0, c.message);
        EXPECT_EQ(stored(userkeys::kScenarioStep), c.stored);
        readThrough(h);
    }
}

TEST_F(TownFlow, TownBuildLaysItsMarkersBringsCompanionsAndSavesAtOnce) {
    testing_support::Harness h;
    newGame(h);
    readThrough(h);
    // Two tagged records against a limit of 1, so the second has to stay behind with its tag
    // cleared.
    hud().companionLimit = 1;
    hud().companionRecords = {
        {0, 12, 1, 0}, {0, 1, 2, 3}, {7, 4, 0, 30},
        {0, 14, 2, 0}, {0, 1, 2, 3}, {9, 9, 0, 40},
    };
    // Filled in beforehand so that the empty tables below prove that the town build clears them.
    hud().identifyTable = {{1, 2, 3, 4}};
    hud().identifyLabels = {"a"};
    hud().townGold = 1234567;
    rebuild(h);

    ASSERT_EQ(actorsOfKind(12), 1);
    EXPECT_EQ(actorsOfKind(14), 0) << "beyond the limit";
    EXPECT_EQ(hud().companionRecords[3].z, 0);
    Enemy* friendUnit = nullptr;
    for (Enemy* unit : hud().floorMonsters) {
        if (unit->monsterKind == 12) friendUnit = unit;
    }
    ASSERT_TRUE(friendUnit);
    EXPECT_TRUE(friendUnit->isFriend);
    EXPECT_EQ(friendUnit->friendTag, 1);
    EXPECT_EQ(friendUnit->attackPower, 7);
    EXPECT_EQ(friendUnit->hitPoints, 30);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // name begins with the star.
    EXPECT_EQ(friendUnit->unitName.rfind('*', 0), 0u);
    EXPECT_NE(friendUnit->tilePos, TilePos(1, 1)) << "seated beside the player";

    // Townsfolk stand rooted and awake; the keeper marks the shop.
    for (Enemy* unit : hud().floorMonsters) {
        // The rooted and awake state is for townsfolk; the hero and his companion must stay free
        // to move.
        if (unit == map()->playerActor || unit->isFriend) continue;
        EXPECT_EQ(unit->trappedTurns, 9999) << unit->monsterKind;
        EXPECT_EQ(unit->sleepTurns, 0) << unit->monsterKind;
    }
    EXPECT_EQ(hud().shopKeeperCell, TilePos(7, 10));
    EXPECT_EQ(map()->rooms.size(), 1u);
    ASSERT_EQ(hud().floorItems.size(), 6u);
    for (Item* ware : hud().floorItems) {
        EXPECT_TRUE(ware->isShopGoods);
        EXPECT_EQ(ware->identifyState, 0);
    }
    EXPECT_EQ(hud().mapRevealLevel, 1);
    EXPECT_TRUE(hud().identifyTable.empty());
    EXPECT_TRUE(hud().identifyLabels.empty());
    EXPECT_EQ(hud().goldLabel->getString(), testing_support::packText("word_201") + " 1,234,567 G");
    EXPECT_TRUE(hud().goldLabel->isVisible());
    ASSERT_EQ(hud().floorStateRecords.size(), 7u);
    // The last two numbers are the hero's cell, (17, 13), where he stands on arriving in town 0.
    // They are written by the build itself.
    EXPECT_EQ(hud().floorStateRecords[4], (Record4{0, 0, 17, 13}));
    EXPECT_FALSE(map()->hudMap->isVisible()) << "no minimap in town";
}

TEST_F(TownFlow, ATownWithoutAMapOrACompanionWithoutAKindFallsBackWholeAndSaysSo) {
    testing_support::Harness h;
    newGame(h);
    readThrough(h);
    // Emptied so that only warnings from this rebuild are counted.
    engine::clearLogLines();
    hud().townNumber = 9;
    hud().companionRecords = {{0, 99, 1, 0}, {0, 1, 2, 3}, {7, 4, 0, 30}};
    // Taken in town 0 with no companions. The rebuild falls back to the same town and skips the
    // unknown kind, so the count must be the same.
    const size_t before = hud().floorMonsters.size();
    rebuild(h);
    EXPECT_EQ(hud().townNumber, 0) << "the run names the town it stands in";
    EXPECT_EQ(h.dump()["floor"]["mapFile"], "map_town_0.tmx");
    EXPECT_EQ(hud().floorMonsters.size(), before) << "no actor of an unknown kind";
    int warned = 0;
    for (const std::string& line : engine::logLines()) {
        warned += line.find("no map for town 9") != std::string::npos ? 1 : 0;
        warned += line.find("names no monster kind (99)") != std::string::npos ? 1 : 0;
    }
    // Exactly one line for the town and one for the companion; a warning given twice would fail as
    // well.
    EXPECT_EQ(warned, 2);
}

TEST_F(TownFlow, TownTwoKeepsItsPadButtonsAndTheGateOpensByTheStory) {
    testing_support::Harness h;
    newGame(h);
    readThrough(h);
    hud().townNumber = 2;
    rebuild(h);
    EXPECT_TRUE(hud().padButton13->isVisible());
    EXPECT_TRUE(hud().padButton17->isVisible());
    EXPECT_EQ(h.dump()["floor"]["mapFile"], "map_town_2.tmx");

    hud().townNumber = 3;
    hud().userSave(userkeys::kStoryProgress, Hud::scrambledText(3));
    // Step 9 is past the last step that has a scene in the table above, so no story opens over the
    // town.
    hud().userSave(userkeys::kScenarioStep, Hud::scrambledText(9));
    rebuild(h);
    EXPECT_FALSE(hud().padButton13->isVisible());
    EXPECT_EQ(frontAt(TilePos(12, 16)), 111) << "gate key 4 stays shut at progress 3";
    hud().userSave(userkeys::kStoryProgress, Hud::scrambledText(4));
    rebuild(h);
    // The gate's tile is removed by the town build, so the new progress takes effect only after a
    // rebuild.
    EXPECT_EQ(frontAt(TilePos(12, 16)), 0) << "open at progress 4";
}

TEST_F(TownFlow, ExitsLeadToTheNextTownOnlyFromAStraightDirection) {
    testing_support::Harness h;
    newGame(h);
    readThrough(h);
    GameScene* game = scene();
    ASSERT_TRUE(game);
    Enemy* player = map()->playerActor;
    // An odd direction is a diagonal one, which the exit ignores when the second argument is
    // false. Passing true for the same cell and direction lets the exit act.
    player->facing = 3;
    game->townFind(TilePos(25, 13), false);
    EXPECT_EQ(hud().townNumber, 0) << "a diagonal bump does nothing";
    game->townFind(TilePos(25, 13), true);
    EXPECT_EQ(hud().uiMode, UiMode::FloorChange);
    EXPECT_TRUE(game->floorRebuilding);
    h.step(60);
    EXPECT_EQ(hud().townNumber, 1);
    EXPECT_FALSE(game->floorRebuilding);
    EXPECT_EQ(hud().uiMode, UiMode::Free);
    EXPECT_EQ(h.dump()["floor"]["mapFile"], "map_town_1.tmx");
    // He arrives one cell from the exit leading back, which is at (4, 11). Going back sets him at
    // (24, 13), again one cell from the exit he first used.
    EXPECT_EQ(map()->playerActor->tilePos, TilePos(5, 11));

    map()->playerActor->facing = 8;
    game->townFind(TilePos(4, 11), false);
    h.step(60);
    EXPECT_EQ(hud().townNumber, 0);
    EXPECT_EQ(map()->playerActor->tilePos, TilePos(24, 13));

    // A finger kept on a direction through the change walks on in the new town.
    map()->playerActor->facing = 6;
    game->townFind(TilePos(25, 13), false);
    // Set after the change has begun, so the press has to last through the rebuild and be taken up
    // as a held command in the new town.
    game->touchedButton = 6;
    h.step(60);
    ASSERT_EQ(hud().townNumber, 1);
    EXPECT_EQ(game->heldCommand, 6);
    EXPECT_NE(map()->playerActor->tilePos, TilePos(5, 11)) << "he walked on from where he arrived";
}

TEST_F(TownFlow, AGateStartsTheRunWithFoodAndAsManyCompanionsAsTheLimit) {
    testing_support::Harness h;
    newGame(h);
    readThrough(h);
    // Three tagged records against a limit of 2: kinds 12 and 14 come along, and kind 5 stays in
    // the roster.
    hud().companionLimit = 2;
    hud().companionRecords = {
        {0, 12, 1, 0}, {0, 1, 2, 3}, {7, 4, 0, 30},
        {0, 14, 2, 0}, {0, 1, 2, 3}, {9, 9, 0, 40},
        {0, 5, 3, 0},  {0, 1, 2, 3}, {8, 6, 0, 20},
    };
    // Emptied first, so the one item found later must be the food handed out at the start of the
    // run.
    hud().pouch.clear();
    // The gate's dialog carries the dungeon's number, which becomes dungeonId when the press
    // confirms it.
    hud().dialogValue = 1;
    hud().uiMode = UiMode::TownDialog73;
    hud().openSentaku();
    h.press(10);
    ASSERT_TRUE(h.stepUntilFloorShown());
    h.step(2);
    EXPECT_FALSE(hud().inTown);
    EXPECT_EQ(hud().dungeonId, 1);
    EXPECT_EQ(hud().floorNumber, -1);
    ASSERT_EQ(hud().pouch.size(), 1u);
    EXPECT_EQ(hud().pouch.at(0)->itemId, 1101);
    int companions = 0;  // besides the hero
    for (size_t i = 1; i < hud().floorMonsters.size(); ++i) {
        const Enemy* unit = hud().floorMonsters.at(i);
        if (!unit->isFriend) continue;
        ++companions;
        EXPECT_NE(unit->tilePos, TilePos(1, 1)) << "the floor build seats it";
    }
    EXPECT_EQ(companions, 2);
    EXPECT_EQ(actorsOfKind(12), 1);
    EXPECT_EQ(actorsOfKind(14), 1);
    EXPECT_EQ(actorsOfKind(5), 0) << "beyond the limit";
    // All nine rows remain. Being left behind costs the third record only its tag, which is why
    // row 6 still names kind 5.
    ASSERT_EQ(hud().companionRecords.size(), 9u) << "the third stays in the roster";
    EXPECT_EQ(hud().companionRecords[6].y, 5);
    EXPECT_EQ(hud().companionRecords[6].z, 0);
}

TEST_F(TownFlow, BoardOpensOnItsDialogAndCancelPutsItAway) {
    testing_support::Harness h;
    newGame(h);
    readThrough(h);
    scene()->townFind(TilePos(6, 14), false);
    EXPECT_EQ(hud().uiMode, UiMode::TownBoard);
    ASSERT_TRUE(hud().menuWindow);
    EXPECT_EQ(hud().menuWindow->getChildByTag<engine::Label>(100)->getString(), testing_support::packText("sekiban_1"));
    h.step(2);
    keepShot(h, "TOWN_BOARD_SHOT", "town_board.png");
    h.press(10);
    EXPECT_TRUE(hud().menuBackLayer) << "the board has no confirm";
    // Cleared so that the sound looked for below comes from the cancel press and not from opening
    // the board or from the press that did nothing.
    engine::AudioEngine::getInstance().clearCalls();
    h.press(11);
    EXPECT_EQ(hud().menuBackLayer, nullptr);
    EXPECT_EQ(hud().uiMode, UiMode::Free);
    const std::vector<std::string> sounds = engine::AudioEngine::getInstance().calls();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "effect se_failed.wav"), sounds.end())
        << "putting a board away sounds like a refusal";

    // The play record tablet books the time since the last booking.
    scene()->townFind(TilePos(23, 6), false);
    ASSERT_TRUE(hud().menuWindow);
    EXPECT_EQ(hud().menuWindow->getContentSize().height, 535);
    h.press(11);
}

TEST_F(TownFlow, EndOfARunLeadsHomeThroughItsDialogsFrameByFrame) {
    testing_support::Harness h;
    newGame(h);
    readThrough(h);
    Hud& hd = hud();
    hd.inTown = false;
    hd.dungeonId = 1;
    hd.floorNumber = -4;
    hd.dungeonGold = 1500;
    hd.townGold = 200;
    // The cell he returns to. Arrival in town must use it instead of the town's usual start.
    hd.savedPlayerPos = TilePos(20, 20);
    hd.runEndCause = testing_support::packText("text_162");
    hd.exitDungeon(1);
    EXPECT_EQ(h.dump()["dialog"]["visibleButtons"].size(), 0u) << "no button while darkening";
    h.press(10);
    EXPECT_EQ(hd.uiMode, UiMode::RunEndDarken) << "a press changes nothing while darkening";
    // After 29 frames the record's layer is there, but its mode is checked only after 30 more,
    // when the darkening is over and the pad answers again.
    h.step(29);
    ASSERT_TRUE(hd.menuBackLayer);
    h.step(30);
    ASSERT_EQ(hd.uiMode, UiMode::RunEndRecord);
    keepShot(h, "RUN_RECORD_SHOT", "run_record.png");
    h.press(11);
    EXPECT_EQ(hd.uiMode, UiMode::RunEndRecord);
    h.press(10);
    EXPECT_EQ(hd.uiMode, UiMode::RunEndReturn);
    EXPECT_EQ(hd.menuBackLayer, nullptr);
    ASSERT_TRUE(hd.fadeLayer && hd.fadeLayer->getChildByTag(0)) << "the way out stays";
    h.press(10);
    EXPECT_EQ(hd.uiMode, UiMode::RunEndToTown);
    ASSERT_TRUE(hd.exitCover);
    // Frames are stepped in small groups to pin the order: at 35 it is still darkening, at 37 the
    // rebuild has begun, at 57 the town stands behind the curtain and at 97 the hero is free.
    h.step(35);
    EXPECT_TRUE(hd.fadeLayer) << "still darkening";
    h.step(2);
    EXPECT_EQ(hd.uiMode, UiMode::FloorChange) << "the rebuild has begun";
    EXPECT_EQ(hd.fadeLayer->getChildByTag(0), nullptr) << "the way out is gone";
    h.step(20);
    EXPECT_EQ(hd.fadeLayer, nullptr) << "the town is built behind the curtain";
    EXPECT_TRUE(hd.inTown);
    // The gold of the run is added to the town's: 200 + 1500 = 1700. The run's own purse is then
    // emptied.
    EXPECT_EQ(hd.townGold, 1700);
    EXPECT_EQ(hd.dungeonGold, 0);
    EXPECT_EQ(map()->playerActor->tilePos, TilePos(20, 20));
    h.step(40);
    EXPECT_EQ(hd.uiMode, UiMode::Free);
    EXPECT_FALSE(scene()->floorRebuilding);
}

TEST_F(TownFlow, QuestCountBoardGoesOnBehindAShortCurtainExceptOnTheLastFloor) {
    testing_support::Harness h;
    newGame(h);
    readThrough(h);
    Hud& hd = hud();
    hd.inTown = false;
    hd.dungeonId = 70;
    hd.floorsInDungeon = 5;
    // Floor 5 of 5. Quest floors count upward, so this is the end of the series and the board must
    // not lead on.
    hd.floorNumber = 5;
    hd.oneShotFlag = 0;
    // The test keeps its own reference, because the pouch is emptied below and the sword's fields
    // are read after that.
    engine::RefPtr<Item> sword(Item::createItem(1500, engine::Vec2()));
    sword->isEquipped = true;
    sword->identifyState = 2;
    hd.pouch.clear();
    hd.pouch.pushBack(sword.get());
    hd.exitDungeon(6);
    h.step(60);
    ASSERT_EQ(hd.uiMode, UiMode::QuestRunEnd85);

    // The last floor of the series goes nowhere yet.
    h.press(10);
    EXPECT_EQ(hd.uiMode, UiMode::QuestRunEnd85);
    EXPECT_TRUE(hd.menuBackLayer) << "the count board stays";
    EXPECT_EQ(hd.pouch.size(), 1u);
    EXPECT_EQ(h.dump()["dialog"]["prompt"], testing_support::packText("kari_6"));

    // With floors left the same press goes on: the pouch is emptied and the sword is no longer
    // worn or identified.
    hd.floorNumber = 2;
    h.press(10);
    EXPECT_EQ(hd.uiMode, UiMode::QuestNextFloor);
    EXPECT_EQ(hd.menuBackLayer, nullptr);
    EXPECT_TRUE(hd.pouch.empty());
    EXPECT_FALSE(sword->isEquipped);
    EXPECT_EQ(sword->identifyState, 0);
    ASSERT_TRUE(hd.exitCover);
    EXPECT_LT(hd.exitCover->getOpacity(), 255) << "a fresh curtain, still fading in";
    // The press itself held the button for two frames of the 0.2 s.
    h.step(9);
    EXPECT_EQ(hd.floorNumber, 2) << "the next floor waits for the curtain";
    h.step(2);
    EXPECT_EQ(hd.floorNumber, 3) << "after 0.2 s";
}

// The title's emergency return, as its three confirmations run it.
void runRepair(testing_support::Harness& h) {
    auto* running = engine::Director::getInstance().getRunningScene();
    ASSERT_TRUE(running && !running->getChildren().empty());
    auto* title = dynamic_cast<HelloWorld*>(running->getChildren().front());
    ASSERT_TRUE(title);
    title->tapBtnSaveOpen();
    h.step(1);
    title->repairStep = 0;
    // The popup is taken away by hand before each call, since tapKikan is called directly and not
    // through the popup's own entry.
    title->titlePopup->removeFromParentAndCleanup(true);
    title->tapKikan();
    for (int i = 0; i < 3; ++i) {
        title->titlePopup->removeFromParentAndCleanup(true);
        title->tapKikan();
    }
    // The first call opens the repair and the three in the loop confirm it; only then does the
    // step reach 40.
    ASSERT_EQ(title->repairStep, 40);
    // Closed as its close entry does, back to the title's menu.
    title->titleMenu->setVisible(true);
    title->titlePopup->removeFromParentAndCleanup(true);
    // The popup has just been removed, so the title must not keep a pointer to it.
    title->titlePopup = nullptr;
}

Item* made(int id, bool worn = false) {
    Item* item = Item::createItem(id, engine::Vec2());
    item->isEquipped = worn;
    return item;
}

TEST_F(TownFlow, RepairFromTheTitleKeepsWornEquipmentAndOffersTheRestInTownFive) {
    // Both harnesses use this directory, so what the first one saves is all that the second one
    // starts from.
    const fs::path dir = testing_support::makeTempDir("town-repair");
    testing_support::HarnessOptions options;
    options.dataDir = dir;
    {
        testing_support::Harness h(options);
        newGame(h);
        readThrough(h);
        // An earlier strip left a scroll unsold on the resale list.
        hud().pouch.clear();
        hud().pouch.pushBack(made(1300));
        // Writes the pouch to the resale list. The pouch is then refilled, so the scroll exists
        // only in that list and not in the saved run.
        MapTile::saveItem(14);
        // The pouch of the run: a worn sword and shield, a herb, a pot with bread.
        hud().pouch.clear();
        hud().pouch.pushBack(made(1500, true));
        hud().pouch.pushBack(made(1200));
        hud().pouch.pushBack(made(1600, true));
        Item* pot = made(2000);
        pot->potContents.pushBack(made(1100));
        hud().pouch.pushBack(pot);
        MapTile::saveMap(false);
    }
    // The first harness has ended with its block. Resetting the Hud as well leaves only the files
    // to carry anything over.
    Hud::resetForTests();
    {
        testing_support::Harness h(options);
        h.step(2);
        runRepair(h);
        h.tap(320, 568);
        h.step(120);
        ASSERT_TRUE(map());
        EXPECT_EQ(h.dump()["floor"]["mapFile"], "map_town_0.tmx");
        EXPECT_FALSE(hud().pouchToResale) << "the strip happens once";
        // Only the worn sword and shield stay. The herb and the pot go to the resale list behind
        // the scroll already there.
        ASSERT_EQ(hud().pouch.size(), 2u);
        EXPECT_EQ(hud().pouch.at(0)->itemId, 1500);
        EXPECT_EQ(hud().pouch.at(1)->itemId, 1600);
        for (Item* kept : hud().pouch) EXPECT_FALSE(kept->isEquipped) << "taken off on arrival";
        EXPECT_EQ(hud().floorStateRecords.at(6), (Record4{0, 0, 0, 0})) << "the saved town clears the repair";

        readThrough(h);
        hud().townNumber = 5;
        rebuild(h);
        std::vector<int> onShelf;
        for (Item* item : hud().floorItems) {
            // Items without a cell are not lying in the shop, so they are left out of the
            // comparison.
            if (item->itemTilePos.isNone()) continue;
            onShelf.push_back(item->itemId);
        }
        ASSERT_EQ(onShelf, std::vector<int>({1300, 1200, 2000})) << "the unsold scroll first, then the new goods";
        // The shelf is filled from x 39 along row 25 in list order, so the oldest goods come
        // first.
        const TilePos cells[] = {{39, 25}, {40, 25}, {41, 25}};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(hud().floorItems.at(i)->itemTilePos, cells[i]) << i;
            EXPECT_TRUE(hud().floorItems.at(i)->isShopGoods) << i;
        }
        Item* pot = hud().floorItems.at(2);
        ASSERT_EQ(pot->potContents.size(), 1u);
        EXPECT_EQ(pot->potContents.at(0)->itemId, 1100) << "the pot keeps its bread";
    }
    std::error_code ec;
    // Given an error code, so a directory that can't be deleted neither throws nor fails the test.
    fs::remove_all(dir, ec);
}

// Strip after strip the resale list never outgrows the shop's 20 cells: the oldest unsold goods go first.
TEST_F(TownFlow, ResaleListKeepsToTheShopsCellsDroppingTheOldest) {
    const fs::path dir = testing_support::makeTempDir("town-resale");
    testing_support::HarnessOptions options;
    options.dataDir = dir;
    {
        testing_support::Harness h(options);
        newGame(h);
        readThrough(h);
        // 19 scrolls left unsold, the first of them a different one.
        hud().pouch.clear();
        // Item 1301 is the oldest entry and the only one of its kind, so its absence later shows
        // which end of the list was cut.
        hud().pouch.pushBack(made(1301));
        for (int i = 0; i < 18; ++i) hud().pouch.pushBack(made(1300));
        MapTile::saveItem(14);
        hud().pouch.clear();
        // The worn sword is kept, so only the herb and the bread join the 19 scrolls. That makes
        // 21 goods for 20 cells, and one has to go.
        hud().pouch.pushBack(made(1500, true));
        hud().pouch.pushBack(made(1200));
        hud().pouch.pushBack(made(1100));
        MapTile::saveMap(false);
    }
    Hud::resetForTests();
    {
        testing_support::Harness h(options);
        h.step(2);
        engine::clearLogLines();
        runRepair(h);
        h.tap(320, 568);
        h.step(120);
        ASSERT_TRUE(map());
        // Loading the list adds to the floor items, so the entries from this index on are exactly
        // the resale list.
        const size_t before = hud().floorItems.size();
        runsave::loadItemList(hud(), nullptr, runsave::ItemListSlot::Resale);
        std::vector<int> listed;
        for (size_t i = before; i < hud().floorItems.size(); ++i) listed.push_back(hud().floorItems.at(i)->itemId);
        ASSERT_EQ(listed.size(), 20u);
        EXPECT_EQ(listed.front(), 1300) << "the oldest scroll dropped";
        // The 18 remaining scrolls fill places 0 to 17, which puts the two new goods, in pouch
        // order, at 18 and 19.
        EXPECT_EQ(listed[18], 1200);
        EXPECT_EQ(listed[19], 1100);
        const auto& lines = engine::logLines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("resale list over the shop's 20 cells: the 1 oldest items dropped") != std::string::npos;
        }));
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// The checked-in driver script runs on the real binary and leaves its dumps and pictures.
TEST(TownScript, NewGameScriptReachesTheTownAndClosesItsStory) {
    const fs::path dir = testing_support::makeTempDir("town-script");
    const std::string script = std::string(DUNGEON_FIXTURE_DIR) + "/scripts/town_new_game.txt";
    // The command first changes into the temporary directory, so out.txt and the script's dumps
    // and pictures are written there. A fixed seed and clock make the run repeatable.
    const std::string command = "cd '" + dir.string() + "' && '" + DUNGEON_BINARY + "' --headless --data '" +
                                (dir / "data").string() + "' --seed 1 --clock 1767225600 --assets '" +
                                testing_support::assetDir() + "' --script '" + script + "' > out.txt 2>&1";
    const int status = std::system(command.c_str());
    // If the program fails, its captured output is printed with the failure; the directory is
    // removed only at the end of the test.
    ASSERT_EQ(WEXITSTATUS(status), 0) << testing_support::readBytes(dir / "out.txt");

    const nlohmann::json story = nlohmann::json::parse(testing_support::readBytes(dir / "town_story.json"));
    EXPECT_EQ(story["dialog"]["uiMode"], 92);
    EXPECT_EQ(story["dialog"]["dialogTopic"], 8);
    const nlohmann::json town = nlohmann::json::parse(testing_support::readBytes(dir / "town_0.json"));
    EXPECT_EQ(town["scene"], "GameScene");
    EXPECT_EQ(town["dialog"]["open"], false);
    EXPECT_EQ(town["floor"]["mapFile"], "map_town_0.tmx");
    EXPECT_EQ(town["floor"]["townNumber"], 0);
    EXPECT_EQ(town["floor"]["player"]["tilePos"], nlohmann::json::array({17.0, 13.0}));
    EXPECT_GE(town["floor"]["actors"].size(), 7u) << "the player, the keeper and the townsfolk";
    for (const char* shot : {"town_story.png", "town_0.png"}) EXPECT_TRUE(fs::exists(dir / shot)) << shot;
    if (const char* keep = std::getenv("TOWN_SCRIPT_SHOT")) {
        fs::copy_file(dir / "town_0.png", keep, fs::copy_options::overwrite_existing);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

TEST(TownScript, TheBossEventLeftBeforeItsFirstStepPlaysOnResumeAndLogsNothingOfIt) {
    const testing_support::ScriptRun run = testing_support::runScriptInProgram("boss_floor_relaunch.txt");
    EXPECT_EQ(run.status, 0) << run.output;
    // An exit status of 0 is not enough: the log must not report the event as dropped, nor mention
    // its step by name.
    EXPECT_EQ(run.output.find("dropped before it fired"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("eventYusha"), std::string::npos) << run.output;
}

}  // namespace

TEST(StoryPages, EveryPageIsSetInTheSameFontSizeAsTheFirst) {
    // A page too wide for one line used to be shrunk to fit, so one page of a
    // story read smaller than the next: every page fits the window unscaled.
    testing_support::Harness h;
    // The game has to be entered first, because the message label is checked and used below. The
    // pages are then set directly, without playing through the stories.
    h.step(3);
    h.tap(320, 568);
    h.step(120);
    Hud& hud = *Hud::getInstance();
    ASSERT_NE(hud.messageLabel, nullptr);
    for (const story::Scene& scene : story::kScenes) {
        for (int page = 1; page <= scene.pages; ++page) {
            const std::string key = "long_" + std::to_string(scene.longMessage) + "_" + std::to_string(page);
            hud.labelMake(LocalizedString(key), static_cast<int>(MessageKind::Sticky));
            // The label shrinks a text that is too wide by its scale, so a scale of exactly 1
            // means the page fitted as it was. The key is printed to name the page that did not.
            EXPECT_EQ(hud.messageLabel->getScale(), 1.0f) << key << ": " << hud.messageLabel->getString();
        }
    }
}

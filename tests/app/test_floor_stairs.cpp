// Stairs and resume end to end: the run taken down to a floor, the app sent to
// the background and started again on the same folder gets the same floor; a
// floor-build mark of 50 or more rebuilds a fresh floor at the same depth.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/Driver.h"
#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Audio.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/UserFileKeys.h"
#include "engine/Sprite.h"
#include "map/MapTile.h"
#include "mapgen/MapParams.h"
#include "scene/GameScene.h"
#include "support/FloorStage.h"
#include "support/Harness.h"
#include "text/TextFormat.h"

namespace {

using testing_support::Harness;
using testing_support::HarnessOptions;

using testing_support::enterFromTitle;

// Plays floor changes and restarts in this process and compares what is left in the scene, in the
// Hud and in the save folder. takeStairs() sets up the Hud, calls the scene's stair code and steps
// frames until the new floor stands; picture() and saveFiles() then turn the floor or the folder
// into plain values that can be compared. A restart is played by letting one Harness go out of
// scope and making another on the same folder, so only the save files carry over. The running
// scene is asked for afresh through the function below.
GameScene* gameScene() { return GameScene::running(); }

// As the driver's `floor` command: down the stairs to that floor.
void takeStairs(int dungeon, int depth) {
    Hud& hud = *Hud::getInstance();
    // Read before the stairs are taken: leaving the town is what makes this a new run, while a
    // change between two dungeon floors continues the old one.
    const bool newRun = hud.inTown;
    hud.dungeonId = dungeon;
    // Sets the floor above the wanted one, since the stairs then go down by one: for depth 4 this
    // is 1 - 4 = -3, and the floor reached is -4.
    hud.floorNumber = 1 - depth;
    hud.uiMode = UiMode::StairPrompt43;
    gameScene()->stairDownUp(newRun);
    // The floor is built behind the curtain.
    for (int frame = 0; frame < 600 && gameScene() && gameScene()->floorRebuilding; ++frame) {
        // The limit of 600 frames keeps a rebuild that never ends from hanging the test. The loop
        // condition asks for the scene again before each frame because a step may leave none
        // running.
        app::ScriptRunner::stepFrames(1);
    }
}

// Everything a player sees of the floor: every cell of the four layers, the
// items and the actors.
struct FloorPicture {
    // Stored layer by layer, then row by row, 63 cells to a row and 41 rows to a layer. Index 2650
    // is therefore layer 1, column 4, row 1, which is how the resume test names a cell that
    // differs.
    std::vector<uint32_t> cells;
    // One text line per item, then one per actor, in list order, so two floors with the same
    // things in another order count as different.
    std::vector<std::string> things;
    bool operator==(const FloorPicture&) const = default;
};

FloorPicture picture() {
    FloorPicture p;
    const MapTile* map = gameScene()->mapLayer;
    for (const engine::TileLayer* layer : {map->frontLayer, map->backLayer, map->metaLayer, map->overLayer}) {
        // A layer the map lacks adds no cells, so the number of cells can differ between floors
        // and has to be compared before the cells are.
        if (!layer) continue;
        for (float y = 0; y < 41; ++y)
            for (float x = 0; x < 63; ++x) p.cells.push_back(static_cast<uint32_t>(layer->getTileGIDAt({x, y})));
    }
    const Hud& hud = *Hud::getInstance();
    for (const Item* item : hud.floorItems)
        p.things.push_back("item " + std::to_string(item->itemId) + " " + std::to_string(item->itemTilePos.x) + "," +
                           std::to_string(item->itemTilePos.y));
    for (const Enemy* unit : hud.floorMonsters)
        p.things.push_back("actor " + std::to_string(unit->monsterKind) + " " + std::to_string(unit->tilePos.x) + "," +
                           std::to_string(unit->tilePos.y));
    return p;
}

// The pad buttons shown, by number.
std::vector<int> shownPadButtons() {
    std::vector<int> shown;
    const Hud& hud = *Hud::getInstance();
    // With no panel the result is an empty list, which the size check in the restart test tells
    // apart from a full pad.
    if (!hud.padPanel) return shown;
    for (int number = 1; number <= 18; ++number)
        if (const engine::Node* button = hud.padPanel->getChildByTag(number); button && button->isVisible())
            shown.push_back(number);
    return shown;
}

// Keyed by bare file name, because the folders compared have different paths, and held in a sorted
// map, because directory order is not fixed. Subfolders are not entered.
std::map<std::string, std::string> saveFiles(const std::filesystem::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.is_regular_file()) files[entry.path().filename().string()] = testing_support::readBytes(entry.path());
    return files;
}

// Each start uses a different seed, so an equal floor in the second block must come from the save
// files and not from generating the same floor again.
TEST(FloorStairs, AFloorComesBackAfterARestartAndAMarkOfFiftyRebuildsIt) {
    const std::filesystem::path dir = testing_support::makeTempDir("floor-stairs");
    FloorPicture first;
    std::vector<int> pad;
    {
        Harness h(HarnessOptions{.seed = 21, .dataDir = dir});
        enterFromTitle(h);
        ASSERT_NE(gameScene(), nullptr);
        Hud& hud = *Hud::getInstance();
        // The town's story is read to its end first, as a player does before the stairs.
        for (int i = 0; i < 12 && hud.uiMode == UiMode::LongMessage; ++i) {
            // Each round presses once and gives the game a frame to act on it; the limit of 12
            // stops a story that never closes.
            h.press(10);
            h.step(1);
        }
        takeStairs(2, 4);
        h.step(2);
        EXPECT_EQ(hud.floorNumber, -4);
        EXPECT_FALSE(hud.inTown);
        EXPECT_LT(hud.userLoad(userkeys::kFloorBuildMark), 50);
        ASSERT_EQ(hud.floorStateRecords.size(), 7u);
        EXPECT_EQ(gameScene()->floorMap, gameScene()->mapLayer->floorMap);
        EXPECT_EQ(gameScene()->player, hud.floorMonsters.at(0));
        first = picture();
        EXPECT_FALSE(first.things.empty());
        pad = shownPadButtons();
        EXPECT_EQ(pad.size(), 18u) << "the town's hidden buttons come back on a dungeon floor";
        // Comes last in the block, so that the floor recorded in first is the one the app leaves
        // behind when it goes to the background.
        h.background();
    }
    {
        Harness h(HarnessOptions{.seed = 99, .dataDir = dir});
        enterFromTitle(h);
        Hud& hud = *Hud::getInstance();
        EXPECT_TRUE(hud.resumeFlag);
        EXPECT_EQ(hud.dungeonId, 2);
        EXPECT_EQ(hud.floorNumber, -4);
        const FloorPicture again = picture();
        EXPECT_EQ(again.things, first.things);
        // Stops on unequal sizes, since the loop below indexes both lists by the same number.
        ASSERT_EQ(again.cells.size(), first.cells.size());
        for (size_t i = 0; i < first.cells.size(); ++i)
            EXPECT_EQ(again.cells[i], first.cells[i]) << "layer " << i / (63 * 41) << " cell " << i % 63 << ","
                                                      << (i / 63) % 41;
        // 50 is the lowest mark that asks for a rebuild, so this tests the boundary itself.
        // Hud::angou puts the number in the form userLoad() reads back.
        hud.userSave(userkeys::kFloorBuildMark, Hud::angou("50"));
    }
    {
        Harness h(HarnessOptions{.seed = 7, .dataDir = dir});
        // Clears the log of the earlier starts, so the line searched for below can only come from
        // this one.
        engine::clearLogLines();
        enterFromTitle(h);
        Hud& hud = *Hud::getInstance();
        EXPECT_FALSE(hud.resumeFlag);
        EXPECT_EQ(hud.dungeonId, 2);
        EXPECT_EQ(hud.floorNumber, -4) << "rebuilt at the same depth";
        bool logged = false;
        for (const std::string& line : engine::logLines())
            logged = logged || line.find("**************REMAKE") != std::string::npos;
        EXPECT_TRUE(logged);
        EXPECT_NE(picture(), first) << "a fresh floor";
        // The rebuild must also bring the mark back under 50, or the next start would rebuild the
        // floor once more.
        EXPECT_LT(hud.userLoad(userkeys::kFloorBuildMark), 50);
        EXPECT_EQ(shownPadButtons(), pad) << "a rebuilt floor has the pad of a stair change";
    }
    std::filesystem::remove_all(dir);
}

TEST(FloorStairs, CompanionsComeAlongAndGainTheirPoints) {
    HarnessOptions options;
    options.seed = 4;
    Harness h(options);
    enterFromTitle(h);
    takeStairs(3, 1);
    h.step(2);
    Hud& hud = *Hud::getInstance();
    Enemy* friendUnit = Enemy::createEnemy(7);
    friendUnit->isFriend = true;
    friendUnit->unitName = "*pal";
    friendUnit->sleepTurns = 5;
    // A unit on the floor is held in two places, the node tree under sightClip and the
    // floorMonsters list, so the test has to add it to both.
    gameScene()->mapLayer->sightClip->addChild(friendUnit, 1);
    hud.floorMonsters.pushBack(friendUnit);
    // Held so that a monster of the new floor cannot take its address.
    engine::RefPtr<Enemy> stranger(Enemy::createEnemy(9));
    gameScene()->mapLayer->sightClip->addChild(stranger.get(), 1);
    hud.floorMonsters.pushBack(stranger.get());
    // Starts kind 7 at 9 points. One floor in dungeon 3 adds 3, and the resulting 12 crosses from
    // level 0 to level 1, which is what sets off the sound and the message checked below.
    hud.monsterRecordStore(7, 9);
    // Drops the calls recorded so far, so the sound found later was played by this stair change.
    engine::AudioEngine::getInstance().clearCalls();

    takeStairs(3, 2);
    h.step(2);
    EXPECT_EQ(hud.monsterRecordPoints(7), 12) << "three points a floor in dungeon 3";
    EXPECT_EQ(friendUnit->sleepTurns, 0);
    bool sound = false;
    for (const std::string& call : engine::AudioEngine::getInstance().calls())
        sound = sound || call.find("se_nakamaire.wav") != std::string::npos;
    EXPECT_TRUE(sound) << "level 0 to 1";
    bool message = false;
    // The message may have been shown already or may still be waiting, depending on how far the
    // frames got, so both lists are searched.
    for (const std::string& line : hud.messageHistory) message = message || line == testing_support::packTextf("text_327", "*pal");
    for (const std::string& line : hud.messageQueue) message = message || line == testing_support::packTextf("text_327", "*pal");
    EXPECT_TRUE(message);
    bool strangerLeft = true;
    for (const Enemy* unit : hud.floorMonsters) strangerLeft = strangerLeft && unit != stranger.get();
    EXPECT_TRUE(strangerLeft) << "only companions come along";
    const TilePos hero = hud.floorMonsters.at(0)->tilePos;
    // The companion must stand within two cells of the hero on each axis, but not on the hero's
    // own cell.
    EXPECT_LE(std::abs(friendUnit->tilePos.x - hero.x), 2.0f);
    EXPECT_LE(std::abs(friendUnit->tilePos.y - hero.y), 2.0f);
    EXPECT_NE(friendUnit->tilePos, hero);
}

TEST(FloorStairs, ASeedAndAPinnedClockGiveTheSameSaveFilesByteForByte) {
    std::vector<std::map<std::string, std::string>> runs;
    for (int run = 0; run < 2; ++run) {
        const std::filesystem::path dir = testing_support::makeTempDir("floor-bytes");
        {
            Harness h(HarnessOptions{.seed = 5, .dataDir = dir});
            enterFromTitle(h);
            takeStairs(4, 6);
            h.step(2);
            takeStairs(4, 7);
            h.step(2);
        }
        // Read after the Harness is gone, so anything written while it shuts down is compared too.
        runs.push_back(saveFiles(dir));
        std::filesystem::remove_all(dir);
    }
    // Two empty folders would also be equal; the count makes sure there is something to compare.
    EXPECT_GT(runs[0].size(), 20u);
    EXPECT_EQ(runs[0], runs[1]);
}

TEST(FloorStairs, CountersOutliveTheFloorAndTheQuestGoalEndsTheRun) {
    HarnessOptions options;
    options.seed = 6;
    Harness h(options);
    enterFromTitle(h);
    Hud& hud = *Hud::getInstance();
    ASSERT_TRUE(hud.inTown);
    // Leftovers from an earlier run, put in while still in town: starting a new run must clear
    // these fields and the play time, and raise the run count from 3 to 4.
    hud.markedMonsterKind = 8;
    hud.keptCounter = 5;
    hud.userSave(userkeys::kRunCount, Hud::angou("3"));
    hud.userSave(userkeys::kRunPlayTime, Hud::angou("77"));
    takeStairs(2, 1);
    h.step(2);
    EXPECT_EQ(hud.userLoad(userkeys::kRunCount), 4) << "a new run counts once";
    EXPECT_EQ(hud.userLoad(userkeys::kRunPlayTime), 0);
    EXPECT_EQ(hud.userLoad(userkeys::kMarkedMonsterKind), 0);
    EXPECT_EQ(hud.markedMonsterKind, 0);
    EXPECT_EQ(hud.keptCounter, 0);

    // The effects live both in the Hud and in the save, so both are filled here and both are
    // checked after the stairs.
    hud.floorEffects = {1, 2, 3, 4, 5};
    for (size_t i = 0; i < 5; ++i) hud.userSave(userkeys::kFloorEffects[i], Hud::angou("1"));
    // With shopRoom at -2 the stairs count a theft. The count already stands at 99999999, so one
    // more must leave it there and not make it 100000000.
    hud.shopRoom = -2;
    hud.userSave(userkeys::kTheftCount, Hud::angou("99999999"));
    takeStairs(2, 2);
    h.step(2);
    EXPECT_EQ(hud.userLoad(userkeys::kRunCount), 4) << "the stairs inside a run count no run";
    EXPECT_EQ(hud.userLoad(userkeys::kTheftCount), 99999999) << "capped";
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(hud.floorEffects[i], 0) << i;
        EXPECT_EQ(hud.userLoad(userkeys::kFloorEffects[i]), 0) << i;
    }
    // Has to be set again for each theft: the later change to depth 4 leaves it alone, and the
    // count then stays at 6.
    hud.shopRoom = -2;
    hud.userSave(userkeys::kTheftCount, Hud::angou("6"));
    takeStairs(2, 3);
    h.step(2);
    EXPECT_EQ(hud.userLoad(userkeys::kTheftCount), 7);
    hud.userSave(userkeys::kTheftCount, Hud::angou("6"));
    takeStairs(2, 4);  // no theft on the floor left
    h.step(2);
    EXPECT_EQ(hud.userLoad(userkeys::kTheftCount), 6);

    // Calls stairDownUp() directly, because takeStairs() would overwrite the floor number and the
    // prompt mode set here. Clearing this quest floor ends the run, so the floor number must still
    // be 4 afterwards.
    hud.dungeonId = 70;
    hud.floorNumber = 4;
    hud.uiMode = UiMode::StairPrompt42;
    EXPECT_FALSE(hud.questFloorCleared(4));
    gameScene()->stairDownUp(false);
    EXPECT_TRUE(hud.questFloorCleared(4));
    EXPECT_EQ(hud.floorNumber, 4) << "no new floor";
    EXPECT_EQ(hud.runEndCause, testing_support::packText("text_161"));
    EXPECT_EQ(hud.uiMode, UiMode::RunEndDarken);
}

TEST(FloorStairs, ANewRunWearsTheFirstUncursedWeaponOfThePouch) {
    HarnessOptions options;
    options.seed = 6;
    Harness h(options);
    enterFromTitle(h);
    Hud& hud = *Hud::getInstance();
    ASSERT_TRUE(hud.inTown);
    // Empties the pouch so that the choice lies between these two weapons alone, with the cursed
    // one first: taking simply the first weapon would fail the test.
    hud.pouch.clear();
    Item* cursed = Item::createItem(1500, engine::Vec2());
    cursed->curseState = 1;
    Item* sword = Item::createItem(1501, engine::Vec2());
    hud.pouch.pushBack(cursed);
    hud.pouch.pushBack(sword);
    takeStairs(1, 1);
    h.step(2);
    EXPECT_FALSE(cursed->isEquipped) << "a cursed weapon is never chosen";
    EXPECT_TRUE(sword->isEquipped);
}

// Generated depths of a tileset, first ones first.
std::vector<std::pair<int, int>> generatedDepthsOf(int tileset) {
    std::vector<std::pair<int, int>> out;
    // The tables are asked with 1 - depth, the same number takeStairs() puts in the Hud, so a pair
    // from this list can be passed to it as it stands. A FixedFloor value of 0 keeps only
    // generated floors.
    for (int dungeon = 1; dungeon <= 5; ++dungeon)
        for (int depth = 1; depth <= 30; ++depth)
            if (mapgen::mapValue(mapgen::MapParam::FixedFloor, dungeon, 1 - depth, nullptr) == 0 &&
                mapgen::mapValue(mapgen::MapParam::Tileset, dungeon, 1 - depth, nullptr) == tileset)
                out.emplace_back(dungeon, depth);
    return out;
}

TEST(FloorStairs, AFloorChangeKeepsTheSheetsTheNextFloorUsesAndDropsTheRest) {
    Harness h;
    enterFromTitle(h);
    const auto first = generatedDepthsOf(1);
    const auto second = generatedDepthsOf(2);
    // The test needs two floors sharing tileset 1 and one with tileset 2; these checks guard the
    // indexing further down.
    ASSERT_GE(first.size(), 2u);
    ASSERT_FALSE(second.empty());
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    // Maps name their sheets from their own folder, the pack's.
    auto& files = engine::FileUtils::getInstance();
    const std::string sheet1 = files.fullPathForFilename("tiles_floor_1.png");
    const std::string sheet2 = files.fullPathForFilename("tiles_floor_2.png");
    takeStairs(first[0].first, first[0].second);
    h.step(1);
    ASSERT_NE(cache.getTextureForKey(sheet1), nullptr);
    // The baseline is taken once the first floor stands, so whatever was decoded for the title,
    // the town and this floor is left out of the comparison.
    const size_t decoded = cache.decodedCount();
    takeStairs(first[1].first, first[1].second);
    h.step(1);
    EXPECT_EQ(cache.decodedCount(), decoded) << "the same tile sheet and actor sheet serve the next floor";
    takeStairs(second[0].first, second[0].second);
    h.step(1);
    // The count is a running total of decodes, not of sheets held: it goes up by one although the
    // first sheet is dropped in the same change.
    EXPECT_EQ(cache.decodedCount(), decoded + 1) << "only the new tileset's sheet is decoded";
    EXPECT_EQ(cache.getTextureForKey(sheet1), nullptr) << "no floor needs it any more";
    EXPECT_NE(cache.getTextureForKey(sheet2), nullptr);
}

}  // namespace

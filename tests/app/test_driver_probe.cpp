// The driver's probe commands: expect and set on dump paths, items on the
// floor and in the pouch, and a loaded floor that starts empty.
#include <gtest/gtest.h>

#include <string>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Ref.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"
#include "support/Harness.h"

namespace {

using testing_support::Harness;

// Feeds single driver commands to a game running in this process and checks the returned status,
// the error text and the state left in the Hud. Status 0 means the line was carried out, 2 that it
// was refused, and 3 that an expect line was understood but did not hold. The fixture gives each
// of its tests a fresh Harness on the same staged floor. The last two tests start from the title
// with a Harness of their own, because they need a generated floor or a relaunch.
class ProbeCommands : public ::testing::Test {
protected:
    // The tests count on the order this leaves: the hero at index 0 of floorMonsters on cell (10,
    // 8), the kind 7 monster at index 1 on (12, 8), and no items on the floor.
    void SetUp() override {
        h_.commands(testing_support::playFloorPrelude());
        h_.commands({"monster 7 12 8 0"});
    }
    // error_ is shared by all calls in a test, so its text must be read before the next run().
    int run(const std::string& line) { return h_.command(line, &error_); }
    Harness h_;
    std::string error_;
};

TEST_F(ProbeCommands, ExpectComparesJsonValuesAndNumbers) {
    // Without an operator the values are compared as JSON, where 10 equals 10.0, so [10, 8]
    // matches a position dumped as [10.0,8.0]. With an operator the comparison is numeric, and the
    // space after it may be left out, as in "<1".
    const char* holds[] = {
        "expect /hud/turnCounter 0",
        "expect /hud/turnCounter >= 0",
        "expect /hud/turnCounter <1",
        "expect /hud/floorMonsters/1/monsterKind 7",
        "expect /hud/floorMonsters/0/tilePos [10, 8]",
        "expect /hud/floorItems []",
        "expect /hud/inTown false",
        "expect /hud/saveSlotPrefix \"S1\"",
    };
    for (const char* line : holds) EXPECT_EQ(run(line), 0) << line << ": " << error_;
}

TEST_F(ProbeCommands, AMissStopsWithStatusThreeAndShowsWhatWasFound) {
    struct Case {
        const char* line;
        int status;
        const char* message;
    };
    // The split between 3 and 2 matters: a value that differs, a path with nothing there, or a
    // boolean met by a numeric operator is a miss, while a missing value, a path without its
    // leading slash or an unreadable operand is a bad line.
    const Case cases[] = {
        {"expect /hud/turnCounter 1", 3, "found 0"},
        {"expect /hud/turnCounter > 0", 3, "found 0"},
        {"expect /hud/floorMonsters/0/tilePos [10, 9]", 3, "found [10.0,8.0]"},
        {"expect /hud/floorMonsters/5 {}", 3, "nothing there"},
        {"expect /hud/inTown < 1", 3, "found false"},
        {"expect /hud/turnCounter", 2, "usage: expect PATH VALUE"},
        {"expect hud/turnCounter 0", 2, "is not a JSON pointer"},
        {"expect /hud/turnCounter <= [1]", 2, "a number must follow"},
        {"expect /hud/turnCounter zero", 2, "expected a JSON value"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.line), c.status) << c.line;
        EXPECT_NE(error_.find(c.message), std::string::npos) << c.line << ": " << error_;
    }
}

TEST_F(ProbeCommands, SetWritesHudFieldsAndActorFieldsAndRefusesTheRest) {
    EXPECT_EQ(run("set /hud/dungeonGold 120"), 0) << error_;
    EXPECT_EQ(Hud::getInstance()->dungeonGold, 120);
    EXPECT_EQ(run("set /hud/floorMonsters/1/tilePos [12, 9]"), 0) << error_;
    EXPECT_EQ(Hud::getInstance()->floorMonsters.at(1)->tilePos, TilePos(12, 9));
    EXPECT_EQ(run("set /hud/floorMonsters/1/canFly true"), 0) << error_;
    EXPECT_TRUE(Hud::getInstance()->floorMonsters.at(1)->canFly);
    // Each line fails at a different point: unknown field, missing index, wrong type, or a section
    // that cannot be set. 99999999999 is above 2147483647, the largest 32-bit int, and must be
    // refused rather than wrapped.
    const std::pair<const char*, const char*> refused[] = {
        {"set /hud/nothing 1", "no settable field nothing"},
        {"set /hud/floorMonsters/9/hitPoints 1", "no entry 9"},
        {"set /hud/floorMonsters/1/wings 1", "no field wings"},
        {"set /hud/dungeonGold 1.5", "expected a whole number"},
        {"set /hud/dungeonGold 99999999999", "expected a whole number"},
        {"set /hud/floorMonsters/1/tilePos 3", "expected [x, y]"},
        {"set /frame 3", "nothing in the frame section can be set"},
        {"set /hud 3", "set needs a field below /hud"},
    };
    for (const auto& [line, message] : refused) {
        EXPECT_EQ(run(line), 2) << line;
        EXPECT_NE(error_.find(message), std::string::npos) << line << ": " << error_;
    }
    EXPECT_EQ(Hud::getInstance()->dungeonGold, 120) << "a refused set changes nothing";
}

TEST_F(ProbeCommands, StagingOffTheFloorOrOutOfAFieldsRangeIsRefused) {
    // Cells run from 0 to 62 across and 0 to 40 down, so x 63 is the first one outside. Areas are
    // checked by their last cell: the room at (60, 38) sized 8 x 6 ends at 60 + 8 - 1 = 67 and 38
    // + 6 - 1 = 43. The corridor two cells high on row 40 reaches row 41, while the same one with
    // height 1, used further down, still fits.
    const std::pair<const char*, const char*> refused[] = {
        {"monster 7 999 999 0", "(999, 999) lies outside the floor's 63 x 41 cells"},
        {"monster 7 63 8 0", "(63, 8) lies outside the floor's 63 x 41 cells"},
        {"room 60 38 8 6", "(60, 38) to (67, 43) lies outside the floor's 63 x 41 cells"},
        {"corridor 14 40 12 2", "(14, 40) to (25, 41) lies outside"},
        {"set /turn/actors/0/hitPoints -5", "out of range: hit points: actor 0 (kind 0): 0 <= -5"},
        {"set /hud/floorMonsters/1/hitPoints 9999", "out of range: hit points"},
        {"set /turn/actors/0/maxHitPoints 1000", "out of range: hit points"},
        {"set /turn/actors/1/unitLevel 0", "out of range: level"},
        {"set /turn/actors/0/expPoints -1", "out of range: experience"},
    };
    Hud& hud = *Hud::getInstance();
    // Taken before the refused lines run, so the checks after the loop can tell that no actor was
    // added and no hit points were changed.
    const size_t actors = hud.floorMonsters.size();
    const int hp = hud.floorMonsters.at(0)->hitPoints;
    for (const auto& [line, message] : refused) {
        EXPECT_EQ(run(line), 2) << line;
        EXPECT_NE(error_.find(message), std::string::npos) << line << ": " << error_;
    }
    EXPECT_EQ(hud.floorMonsters.size(), actors);
    EXPECT_EQ(hud.floorMonsters.at(0)->hitPoints, hp) << "a refused set changes nothing";
    EXPECT_EQ(hud.floorMonsters.at(1)->unitLevel, 1);
    // The edges of the ranges still pass.
    for (const char* line : {"monster 7 58 36 0", "set /turn/actors/0/hitPoints 0", "corridor 14 40 12 1"})
        EXPECT_EQ(run(line), 0) << line << ": " << error_;
}

TEST_F(ProbeCommands, AFallenHeroTakesNoStairs) {
    const int floor = Hud::getInstance()->floorNumber;
    ASSERT_EQ(run("set /turn/actors/0/hitPoints 0"), 0) << error_;
    // Floor 2 exists in dungeon 1, so the refusal can come only from the hero's hit points being
    // 0, not from the range check on floors.
    EXPECT_EQ(run("floor 1 2"), 2);
    EXPECT_NE(error_.find("the hero has fallen"), std::string::npos) << error_;
    EXPECT_EQ(Hud::getInstance()->floorNumber, floor);
    EXPECT_EQ(Hud::getInstance()->floorMonsters.at(0)->hitPoints, 0) << "not brought back";
}

TEST_F(ProbeCommands, ItemLaysOnTheFloorAndGivePutsInThePouch) {
    Hud& hud = *Hud::getInstance();
    const size_t pouch = hud.pouch.size();
    ASSERT_EQ(run("item 1100 11 9"), 0) << error_;
    ASSERT_EQ(run("item 1200 12 9 hidden"), 0) << error_;
    ASSERT_EQ(hud.floorItems.size(), 2u);
    EXPECT_EQ(hud.floorItems.at(0)->itemTilePos, TilePos(11, 9));
    EXPECT_EQ(hud.floorItems.at(0)->isHiddenOnMap, 0);
    EXPECT_EQ(hud.floorItems.at(1)->isHiddenOnMap, 1);
    ASSERT_EQ(run("give 1400 equip"), 0) << error_;
    ASSERT_EQ(hud.pouch.size(), pouch + 1);
    // The pouch may already hold things when the test starts, so its old size is the index of the
    // item just given.
    EXPECT_EQ(hud.pouch.at(pouch)->itemId, 1400);
    EXPECT_TRUE(hud.pouch.at(pouch)->isEquipped);
    for (const char* bad : {"item 1001 11 9", "item 1100 2 2", "item 1100 11 9 shown", "give 77", "give 1100 wear"})
        EXPECT_EQ(run(bad), 2) << bad;
}

// Staging never overfills the pouch the game keeps at 20 (an armed soak run
// that kept a full pouch once gave it a 21st).
TEST_F(ProbeCommands, GiveRefusesAFullPouch) {
    // The ASSERT also ends the loop: if give were refused before the pouch held 20, the size would
    // stop growing and the loop would never finish.
    Hud& hud = *Hud::getInstance();
    while (hud.pouch.size() < 20) ASSERT_EQ(run("give 1100"), 0) << error_;
    // The same line succeeds in the test above, so here it is the full pouch that refuses it.
    EXPECT_EQ(run("give 1400 equip"), 2);
    EXPECT_NE(error_.find("the pouch is full"), std::string::npos) << error_;
    EXPECT_EQ(hud.pouch.size(), 20u);
}

TEST(LoadFloor, TheReplacedFloorsActorsAndItemsGoTheHeroStays) {
    Harness h;
    h.commands({"wait 3", "tap 320 568", "wait 120", "floor 1 1"});
    Hud& hud = *Hud::getInstance();
    ASSERT_GT(hud.floorMonsters.size(), 1u) << "a generated floor has monsters";
    ASSERT_GT(hud.floorItems.size(), 0u) << "and items";
    Enemy* hero = hud.floorMonsters.at(0);
    // The extra reference keeps the monster alive after the floor lets go of it, so offFloor and
    // getParent() can still be read below.
    engine::RefPtr<Enemy> old(hud.floorMonsters.at(1));
    h.commands({std::string("load-floor ") + DUNGEON_FIXTURE_DIR + "/tmx/floor_play.tmx 10 8"});
    ASSERT_EQ(hud.floorMonsters.size(), 1u);
    // Compares addresses: the same hero object must be carried over, not a new one made with equal
    // values.
    EXPECT_EQ(hud.floorMonsters.at(0), hero);
    EXPECT_TRUE(hud.floorItems.empty());
    EXPECT_EQ(hero->getParent() != nullptr, true) << "the hero stays on the floor";
    EXPECT_TRUE(old->offFloor);
    EXPECT_EQ(old->getParent(), nullptr) << "its sprite goes once the frame's loops are done";
    // The scene's own map pointers follow the laid floor: the old minimap is freed.
    GameScene* scene = GameScene::running();
    ASSERT_NE(scene, nullptr);
    // The scene keeps its own copies of these two pointers beside those of mapLayer, and both must
    // change when a floor is loaded.
    EXPECT_EQ(scene->floorMap, scene->mapLayer->floorMap);
    EXPECT_EQ(scene->hudMap, scene->mapLayer->hudMap);
}

}  // namespace

namespace {

TEST(Relaunch, AStartOnTheSameFolderOffersToResumeTheRun) {
    Harness h;
    // One turn is played before the app goes to the background, so a resumed run shows turnCounter
    // 1, where a newly started one would show 0.
    h.commands({"wait 3", "tap 320 568", "wait 120", "floor 1 1", "pass", "turn", "background", "relaunch"});
    EXPECT_EQ(GameScene::running(), nullptr) << "the app starts at its title again";
    h.commands({"wait 3", "tap 320 568", "wait 30", "tap 320 568", "wait 30"});
    std::string error;
    EXPECT_EQ(h.command("expect /hud/uiMode 79", &error), 0) << error;
    EXPECT_EQ(h.command("expect /hud/turnCounter 1", &error), 0) << error;
}

}  // namespace

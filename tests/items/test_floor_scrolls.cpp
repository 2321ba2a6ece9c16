// Scrolls on the floor and its monsters, the monster pot, the area scrolls
// and the big room, played in the running game on the play floor (the hero
// on (10, 8) in room 0, the shop's room at (26, 5), room 3 at (45, 28) for
// the crowd). Each effect is handed on as the hero's use or a throw hands it
// on, and the turn runs to its end; the items add up at every wait.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Node.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "hud/UserFileKeys.h"
#include "items/ScrollPlay.h"
#include "map/Collision.h"
#include "map/Coordinates.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"
#include "support/Harness.h"

namespace {

using namespace scrollplay;
using testing_support::packText;
using testing_support::packTextf;

// The helpers fill the floor, hand on a throw and read what the turn is waiting for. Tests that
// check timing call itemKouka2 themselves and read due() before untilIdle, since running to the
// end uses the wait up.
class FloorScrolls : public Scrolls {
protected:
    // Monsters in room 3 until the floor holds `actors`.
    void crowdTo(size_t actors) {
        // The counter moves on at every pass, also when a cell is taken, so the loop never tries
        // the same cell twice. Rows are 14 wide: number 15 goes to (46, 29). The hero stands in
        // floorMonsters too, so he counts as one of the actors.
        for (; hud().floorMonsters.size() < actors; ++crowd_) {
            const TilePos cell(45 + static_cast<float>(crowd_ % 14), 28 + static_cast<float>(crowd_ / 14));
            if (hud().isEnemyCollision(cell)) continue;
            run({cellLine("monster", 7, cell) + " 0"});
            // Rooted, so the crowd stays where it was put.
            hud().floorMonsters.back()->trappedTurns = 9999;
        }
    }
    // Kept between calls, so a later and larger crowd goes on from the cell after the last one
    // tried.
    int crowd_ = 0;
    // A scroll thrown at the unit, as the flight hands its copy on.
    void throwAt(Enemy* unit, int id) {
        Item* copy = Item::createItem(id, engine::Vec2());
        copy->isTemporaryItem = true;
        copy->isThrown = true;
        scene().addChild(copy);
        copy->setVisible(false);
        // The fifth argument is false here and true where the tests read a scroll from the pouch;
        // the unit passed first is the one hit.
        scene().itemKouka2(unit, copy, false, true, false, false);
        untilIdle();
    }
    // The turn's one continuation and its frames to go.
    std::pair<std::string, long long> due() const {
        const auto live = scene().liveContinuationsDue();
        // Anything but exactly one waiting continuation gives an empty name and -1, so a
        // comparison also fails when a second one is pending.
        return live.size() == 1 ? live[0] : std::pair<std::string, long long>{"", -1};
    }
    // The unit is looked up by its pointer, which lets a test ask about one that has already been
    // taken off the floor.
    bool onFloor(const Enemy* unit) const { return hud().floorMonsters.contains(unit); }
};

// ------------------------------------------------------------------ summons

struct CrowdCase {
    const char* name;
    int scroll;
    // Both counts include the hero.
    size_t actors;
    size_t after;
    const char* text;
};

// One scroll calls four and the other eight, cut to the places left: with 47 actors only three of
// the eight appear. When nobody can come, the text is a different one.
TEST_F(FloorScrolls, SummonsFillTheFloorUpToFiftyActors) {
    // In order: each case's crowd is the one before and more.
    const CrowdCase cases[] = {
        {"four called", 1324, 10, 14, "text_99"},
        {"eight called with 47 on the floor", 1325, 47, 50, "text_99"},
        {"none with 50", 1325, 50, 50, "text_98"},
    };
    for (const CrowdCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The helper only adds, which is why the counts must not fall from one case to the next.
        crowdTo(c.actors);
        clearMessages();
        useOnHero(give(c.scroll));
        EXPECT_EQ(hud().floorMonsters.size(), c.after);
        EXPECT_TRUE(said(packText(c.text)));
    }
}

TEST_F(FloorScrolls, TheMonsterPotReleasesItsQuantityAndIsGone) {
    const size_t before = hud().floorMonsters.size();
    Item* pot = give(2014);
    // The quantity decides how many monsters come out, so it is set before the pot is used.
    pot->quantity = 3;
    useOnHero(pot);
    EXPECT_EQ(hud().floorMonsters.size(), before + 3);
    EXPECT_TRUE(hud().pouch.empty());
}

// The frames are the base wait plus 0.1 seconds at 60 frames a second: 0.6 gives 0.7 times 60,
// which is 42.
TEST_F(FloorScrolls, SummonsEndTheTurnATenthAfterTheBaseWaitAtEachSpeed) {
    struct Speed {
        float base;
        int frames;
    };
    for (const Speed& s : {Speed{0.6f, 42}, Speed{0.4f, 30}, Speed{0.2f, 18}}) {
        SCOPED_TRACE(s.base);
        hud().baseWaitSeconds = s.base;
        // The next case may start only after untilIdle, or two turns would overlap and due() would
        // find more than one continuation.
        scene().itemKouka2(&hero(), give(1324), false, true, true, false);
        EXPECT_EQ(due(), std::make_pair(std::string("turnNext"), static_cast<long long>(s.frames)));
        untilIdle();
    }
}

// Up to three fixtures are made, one for each free place: 47 actors leave room for all three, 49
// for one, and 50 for none, which brings the failure text.
TEST_F(FloorScrolls, FixturesNeedRoomForOneMoreActorEach) {
    struct Case {
        size_t actors, after;
        const char* text;
    };
    // In order: each case's crowd is the one before and more.
    for (const Case& c : {Case{47, 50, "text_285"}, Case{49, 50, "text_285"}, Case{50, 50, "text_98"}}) {
        SCOPED_TRACE(c.actors);
        crowdTo(c.actors);
        clearMessages();
        hero().facing = 4;
        useOnHero(give(1311));
        EXPECT_EQ(hud().floorMonsters.size(), c.after);
        EXPECT_TRUE(said(packText(c.text)));
        // The fixtures go, so the next case finds the cells ahead free.
        std::vector<Enemy*> made;
        // The fixtures are gathered first, because taking units off the list while walking it
        // would upset the walk.
        for (Enemy* unit : hud().floorMonsters) {
            if (unit->isFixture) made.push_back(unit);
        }
        for (Enemy* unit : made) scene().sendAway(unit, "", false);
        // The removals must be finished before crowdTo counts again: after three fixtures go the
        // floor is back at 47, and two more monsters make 49.
        untilIdle();
    }
}

// ---------------------------------------------------------------- banishing

TEST_F(FloorScrolls, BanishingAKindSparesItsCompanionsAndTheHeroInItsForm) {
    Enemy* target = monster(TilePos(12, 8), 7);
    Enemy* other = monster(TilePos(12, 10), 7);
    Enemy* friendOfKind = monster(TilePos(8, 8), 7);
    friendOfKind->isFriend = true;
    // The hero now matches the banished kind, so a removal that went by kind alone would take him
    // as well.
    hero().monsterKind = 7;
    throwAt(target, 1327);
    EXPECT_FALSE(onFloor(target));
    EXPECT_FALSE(onFloor(other));
    EXPECT_TRUE(onFloor(friendOfKind)) << "a companion of the kind stays";
    EXPECT_TRUE(onFloor(&hero()));
    EXPECT_EQ(hud().markedMonsterKind, 7);
    // The kind is kept in two places, on the hud and in the stored user values, and both must
    // agree.
    EXPECT_EQ(hud().userLoad(userkeys::kMarkedMonsterKind), 7);
}

// Reading the scroll and throwing it at a companion fail with different texts, so the two cases
// are told apart.
TEST_F(FloorScrolls, BanishingReadFromThePouchOrThrownAtAFriendDoesNothing) {
    Enemy* m = monster(TilePos(12, 8), 7);
    useOnHero(give(1327));
    EXPECT_TRUE(said(packText("text_311")));
    EXPECT_TRUE(onFloor(m));
    Enemy* companion = monster(TilePos(8, 8), 9);
    companion->isFriend = true;
    // Without this, a text left from the reading could satisfy the next check.
    clearMessages();
    throwAt(companion, 1327);
    EXPECT_TRUE(said(packText("text_98")));
    EXPECT_TRUE(onFloor(companion));
}

// --------------------------------------------------------------- traps, objects

TEST_F(FloorScrolls, RemovingTrapsTakesEveryTrapButTheSureWarpAndCountsThem) {
    // Side by side in the floor's list, so a removal that skipped the next one would show.
    for (int id : {1907, 1902, 1915, 1904, 1904}) {
        // The column follows from the number of items already lying, so each trap goes one cell to
        // the right of the one before: 8, then 9 and so on.
        run({cellLine("item", id, TilePos(8 + static_cast<float>(hud().floorItems.size()), 10))});
    }
    run({cellLine("item", 1100, TilePos(12, 10))});
    useOnHero(give(1319));
    // Four of the five traps go, leaving 1915 and the food, in the order in which they were put
    // down.
    ASSERT_EQ(hud().floorItems.size(), 2u);
    EXPECT_EQ(hud().floorItems.at(0)->itemId, 1915);
    EXPECT_EQ(hud().floorItems.at(1)->itemId, 1100);
    // The trap's picture on the front layer has to go along with its entry in the item list.
    EXPECT_EQ(maprules::gidAt(map().frontLayer, TilePos(8, 10)), 0);
    EXPECT_TRUE(said(packText("text_306")));
}

TEST_F(FloorScrolls, MakingTrapsHidesThemAroundTheHeroButNotOnHandMadeFloors) {
    useOnHero(give(1322));
    int traps = 0;
    for (const Item* item : hud().floorItems) {
        if (item->itemCategory != ItemCategory::Trap) continue;
        ++traps;
        EXPECT_TRUE(item->isHiddenOnMap);
        // The larger of the two distances is at most 2, which is the square of 5 by 5 cells around
        // the hero at (10, 8).
        EXPECT_LE(std::max(std::abs(item->itemTilePos.x - 10), std::abs(item->itemTilePos.y - 8)), 2.0f);
    }
    // The number of traps is not fixed, so the test asks only for at least one; without it the
    // loop could pass having checked nothing.
    EXPECT_GT(traps, 0);
    EXPECT_TRUE(said(packText("text_303")));
    hud().fixedMapType = 1;
    clearMessages();
    const size_t lying = hud().floorItems.size();
    useOnHero(give(1322));
    // The traps from the first reading still lie here, so the count is compared with the one taken
    // just before.
    EXPECT_EQ(hud().floorItems.size(), lying);
    EXPECT_TRUE(said(packText("text_98")));
}

// Where an item could be put, the hero's own cell first: he stands on it, as
// anyone may on an object an item made.
TEST_F(FloorScrolls, AnObjectRisesWhereAnItemCouldBePutAndCountsAsMade) {
    useOnHero(give(1300));
    ASSERT_EQ(hud().floorItems.size(), 1u);
    const Item* object = hud().floorItems.at(0);
    EXPECT_EQ(object->itemId, 2201);
    EXPECT_EQ(object->itemTilePos, hero().tilePos);
    // The object exists twice, as an item in the list and as a tile on the meta layer, and both
    // must name the same cell.
    EXPECT_EQ(maprules::gidAt(map().metaLayer, object->itemTilePos), 248);
    EXPECT_TRUE(said(packText("text_140")));
}

// The near monster touches the hero, while the one at (13, 11) is three cells off and is reached
// only through the shared room. The companion is next to the hero and in his room, and is still
// spared.
TEST_F(FloorScrolls, HoldingStrikesTheOtherSideInTheSquareAndTheRoom) {
    Enemy* near = monster(TilePos(11, 9));
    Enemy* inRoom = monster(TilePos(13, 11));
    Enemy* outside = monster(TilePos(20, 8));
    Enemy* companion = monster(TilePos(9, 8));
    companion->isFriend = true;
    // The room numbers are set by hand so that the rule has definite values to compare.
    hero().roomIndex = 0;
    near->roomIndex = 0;
    inRoom->roomIndex = 0;
    companion->roomIndex = 0;
    useOnHero(give(1337));
    EXPECT_EQ(near->trappedTurns, 5);
    EXPECT_EQ(inRoom->trappedTurns, 5);
    EXPECT_EQ(outside->trappedTurns, 0);
    EXPECT_EQ(companion->trappedTurns, 0);
    // The number in the text is the count of monsters held, here two.
    EXPECT_TRUE(said(packTextf("text_307", 2)));
}

TEST_F(FloorScrolls, TheMapScrollShowsTheMinimapAndTheMonsterScrollMarksEveryMonster) {
    const TilePos far(50, 30);
    // The cell is hidden first, so that finding it visible afterwards proves the scroll did it.
    map().hudFrontLayer->setTileVisible(maprules::layerCell(far), false);
    useOnHero(give(1305));
    EXPECT_TRUE(map().hudFrontLayer->isTileVisible(maprules::layerCell(far)));
    // Showing the tile is not enough: the cell must also be recorded in the list of explored
    // cells.
    EXPECT_NE(std::find(hud().exploredFrontCells.begin(), hud().exploredFrontCells.end(), far),
              hud().exploredFrontCells.end());
    EXPECT_TRUE(played("se_success.wav"));

    Enemy* m = monster(TilePos(50, 30));
    m->mapMarker = 0;
    useOnHero(give(1306));
    EXPECT_EQ(m->mapMarker, 1);
    // The marker is drawn at nextTilePos, the cell the monster is bound for, rather than at
    // tilePos.
    EXPECT_EQ(maprules::gidAt(map().hudEnemyLayer, m->nextTilePos), 242);
    EXPECT_EQ(hud().mapRevealLevel, 2);
}

// ------------------------------------------------------------ area scrolls

struct AreaCase {
    const char* name;
    int scroll;
    bool twoAway;  // the monster two cells off diagonally is struck
};

// The first monster is one cell off diagonally and the second two, so the second separates a reach
// of 1 from a reach of 2. The companion stands inside both squares.
TEST_F(FloorScrolls, AreaScrollsStrikeTheirSquareAndNeverACompanion) {
    const AreaCase cases[] = {
        {"3 x 3", 1313, false},
        {"5 x 5", 1314, true},
    };
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(c.name);
        Enemy* next = monster(TilePos(11, 9));
        Enemy* twoOff = monster(TilePos(12, 10));
        Enemy* companion = monster(TilePos(9, 8));
        companion->isFriend = true;
        // Both numbers are set together, so no unit has more hit points than its maximum.
        for (Enemy* unit : {next, twoOff, companion}) unit->hitPoints = unit->maxHitPoints = 500;
        scene().itemKouka2(&hero(), give(c.scroll), false, true, true, false);
        std::vector<const Enemy*> struck;
        // The targets are copied while the damage still waits, because the list need not survive
        // the end of the turn. Later the copies are only compared as pointers, never read through.
        for (const ActorHandle& h : scene().areaTargets) struck.push_back(h);
        EXPECT_EQ(due().first, "rangeDamage");
        untilIdle();
        EXPECT_NE(std::find(struck.begin(), struck.end(), next), struck.end());
        EXPECT_EQ(std::find(struck.begin(), struck.end(), twoOff) != struck.end(), c.twoAway);
        EXPECT_EQ(std::find(struck.begin(), struck.end(), companion), struck.end());
        for (Enemy* unit : {next, twoOff, companion}) {
            // A struck unit may already have left the floor, so only those still there are sent
            // away; the next case needs the same three cells free.
            if (onFloor(unit)) scene().sendAway(unit, "", false);
        }
        untilIdle();
    }
}

TEST_F(FloorScrolls, TheStrongestAreaScrollBackfiresOnAWeakReaderAndInACorridorStrikesOnlyTheSquare) {
    // The first reading fails at level 9 with rank 0. The second works at the same level with rank
    // 1, so the rank alone is enough to avoid the backfire.
    hero().unitLevel = 9;
    hero().resistRank = 0;
    useOnHero(give(1315));
    EXPECT_TRUE(said(packText("text_53")));
    EXPECT_TRUE(scene().areaTargets.empty());

    hero().resistRank = 1;
    scene().enemyRePos(&hero(), TilePos(20, 8));
    // The value -1 stands for being in no room, and the hero's own number has to match the cell he
    // was moved to.
    hero().roomIndex = -1;
    Enemy* inCorridor = monster(TilePos(21, 8));
    Enemy* inRoom = monster(TilePos(11, 9));
    inCorridor->roomIndex = -1;
    // This monster stands far off but carries the same -1 as the hero. A rule that only compared
    // room numbers would strike it, so the corridor has to be handled apart.
    inRoom->roomIndex = -1;
    scene().itemKouka2(&hero(), give(1315), false, true, true, false);
    // The size must be certain before front() is called, which is undefined on an empty list.
    ASSERT_EQ(scene().areaTargets.size(), 1u);
    EXPECT_EQ(static_cast<Enemy*>(scene().areaTargets.front()), inCorridor);
    untilIdle();
}

// The wait is the base wait alone at 60 frames a second, 0.6 giving 36, without the extra tenth
// that the summons add.
TEST_F(FloorScrolls, AreaHitsComeABaseWaitAfterTheReadingAtEachSpeed) {
    struct Speed {
        float base;
        int frames;
    };
    for (const Speed& s : {Speed{0.6f, 36}, Speed{0.4f, 24}, Speed{0.2f, 12}}) {
        SCOPED_TRACE(s.base);
        hud().baseWaitSeconds = s.base;
        scene().itemKouka2(&hero(), give(1313), false, true, true, false);
        EXPECT_EQ(due(), std::make_pair(std::string("rangeDamage"), static_cast<long long>(s.frames)));
        untilIdle();
    }
}

// ------------------------------------------------------------- bombs, escape

TEST_F(FloorScrolls, ABombJumpsTwoCellsAheadAndItsBlastEndsTheTurn) {
    hero().facing = 4;
    const long ends = scene().trace.ends();
    scene().itemKouka2(&hero(), give(1316), false, true, true, false);
    EXPECT_EQ(due(), std::make_pair(std::string("bombLands"), 15LL));
    EXPECT_TRUE(said(packText("text_304")));
    untilIdle();
    EXPECT_EQ(scene().trace.ends(), ends + 1);
    // Temporary items made along the way must all be gone, or they would add up over the turns.
    EXPECT_EQ(Item::temporaryCount(), 0);
}

TEST_F(FloorScrolls, EscapeAfterATheftCountsItAndEndsTheRun) {
    // Set by hand to the state in which an escape counts as a theft.
    hud().shopRoom = -2;
    const int thefts = hud().userLoad(userkeys::kTheftCount);
    scene().itemKouka2(&hero(), give(1310), false, true, true, false);
    EXPECT_EQ(due(), std::make_pair(std::string("exitDungeon"), 30LL));
    // The theft is counted as soon as the scroll is used, before the 30 frames to the exit have
    // passed.
    EXPECT_EQ(hud().userLoad(userkeys::kTheftCount), thefts + 1);
    EXPECT_EQ(hud().uiMode, UiMode::FloorChange);
    // The limit of 40 frames leaves some room beyond the 30 until the exit. The test waits for the
    // mode itself rather than for an idle scene, since the run ends here and no next turn follows.
    ASSERT_TRUE(stepUntil([] { return hud().uiMode == UiMode::RunEndDarken; }, 40));
}

// ------------------------------------------------------------- screen fades

TEST_F(FloorScrolls, TheScreenFadeDimsTheHudRunsTheFloorRoutineAndClearsAgain) {
    // The effect takes two waits in a row, the fade and then the next turn, yet only one end of
    // turn may be added to this count.
    const long ends = scene().trace.ends();
    scene().itemKouka2(&hero(), give(1333), false, true, true, false);
    engine::Node* shade = hud().getChildByTag(104);
    // The shade is found by its tag, and the test must stop here if it is absent, since the next
    // line reads its order.
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(shade->getLocalZOrder(), 0);
    EXPECT_EQ(due(), std::make_pair(std::string("screenFade"), 15LL));
    // Exactly the 15 frames of the first wait, so the second one has only just been scheduled when
    // it is read.
    h_->step(15);
    // Seen at the end of the frame whose timed call scheduled it.
    EXPECT_EQ(due(), std::make_pair(std::string("turnNext"), 59LL));
    untilIdle();
    // The shade must not outlast the effect, or the hud would stay dimmed.
    EXPECT_EQ(hud().getChildByTag(104), nullptr);
    EXPECT_EQ(scene().trace.ends(), ends + 1);
}

}  // namespace

// ---------------------------------------------------------------- the big room

namespace {

// The entries of a geometry file as the slot holds it now, in order.
std::vector<std::string> fileEntries(const std::string& fileKey) {
    // The file is a map whose keys are indexes written as text, and a map does not keep them in
    // number order: "10" may come before "2". Each value is therefore placed by its number.
    const engine::ValueMap map = hud().saveFileRead(fileKey);
    std::vector<std::string> out(map.size());
    for (const auto& [index, value] : map) {
        const size_t i = static_cast<size_t>(std::stoul(index));
        // The list is as long as the map. With a gap, such as keys 0 and 2, the index 2 is dropped
        // and place 1 stays empty, so a comparison with the expected entries shows it.
        if (i < out.size()) out[i] = value.asString();
    }
    return out;
}

TEST_F(FloorScrolls, TheBigRoomLeavesOneRoomInTheFilesAndMovesTheShopToTheStairs) {
    // The scroll works only on the first tileset and on floors not made by hand, so the test stops
    // at once if the floor it was given is another one.
    ASSERT_EQ(hud().tilesetNumber, 1);
    ASSERT_EQ(hud().fixedMapType, 0);
    run({"shop 26 5 8 7", cellLine("monster", 7, TilePos(30, 20)) + " 0"});
    const TilePos stairs(40, 30);
    hud().stairsPos = map().tileCoordDecoord(stairs, false, false);
    // A copy made before the reading, so the corridor file can be compared with what the map held
    // then.
    const std::vector<TilePos> corridors = map().wayCells;
    useOnHero(give(1328));
    // Two files must hold the same single entry, because the one big room replaces the former list
    // in both.
    EXPECT_EQ(fileEntries("44FkqS1TEoFk47tu3fw6"), std::vector<std::string>{"4,4,55,33"});
    EXPECT_EQ(fileEntries("kynWu8RQE6FrameeRBj6"), std::vector<std::string>{"4,4,55,33"});
    // The files that described the other parts of the old layout must end up empty; an entry left
    // behind would speak of a place that is gone.
    for (const char* empty : {"RcSNpOrhv4VliG3f7ArO", "iWHD2YqCoP5QdzNLGF1m", "QPU2F86BS8611gZXz2vM",
                              "gCprvPfx4MChX5X5Yah3"}) {
        EXPECT_TRUE(fileEntries(empty).empty()) << empty;
    }
    EXPECT_EQ(fileEntries("3JEKT1VdS75bImlf1lK7").size(), corridors.size()) << "the corridors are kept";
    // With a single room left, the shop's room can only be index 0.
    EXPECT_EQ(hud().shopRoom, 0);
    EXPECT_EQ(hud().shopKeeperCell, stairs);
    // The larger distance is exactly 1, so the door cell touches the stairs but is never the
    // stairs' own cell, where the keeper stands.
    EXPECT_EQ(std::max(std::abs(hud().shopDoorCell.x - stairs.x), std::abs(hud().shopDoorCell.y - stairs.y)), 1.0f);
    // The walls inside the border give way; the border stays.
    EXPECT_EQ(maprules::gidAt(map().metaLayer, TilePos(20, 20)), 0);
    EXPECT_EQ(maprules::gidAt(map().metaLayer, TilePos(3, 3)), TerrainKind::Wall);
    EXPECT_TRUE(played("se_success.wav"));
}

TEST_F(FloorScrolls, TheBigRoomKeepsObjectsAndWhatLiesOnARiverWhileTheRiverBecomesFloor) {
    const TilePos river(20, 15);
    const TilePos object(22, 15);
    // Both cells are set on the live map before the reading, as the scroll goes by the tiles it
    // finds there.
    map().metaLayer->setTileGID(TerrainKind::River, maprules::layerCell(river));
    map().frontLayer->setTileGID(100, maprules::layerCell(river));
    map().metaLayer->setTileGID(TerrainKind::Object, maprules::layerCell(object));
    useOnHero(give(1328));
    EXPECT_EQ(maprules::gidAt(map().metaLayer, river), 0);
    // Clearing the meta layer alone would leave the river's picture, so the back layer gets a
    // floor tile too, while the front layer keeps its 100.
    EXPECT_EQ(maprules::gidAt(map().backLayer, river), 64);
    EXPECT_EQ(maprules::gidAt(map().frontLayer, river), 100);
    EXPECT_EQ(maprules::gidAt(map().metaLayer, object), TerrainKind::Object);
    // The object has to show on the minimap layer as well as stay on the meta layer.
    EXPECT_EQ(maprules::gidAt(map().hudFrontLayer, object), TerrainKind::Object);
}

TEST_F(FloorScrolls, TheBigRoomFailsOffTheFirstTilesetAndOnHandMadeFloors) {
    // Each pass spoils one condition and keeps the other good, so the refusal can come only from
    // the one named in the trace.
    for (const bool otherTileset : {true, false}) {
        SCOPED_TRACE(otherTileset ? "tileset 2" : "hand-made");
        hud().tilesetNumber = otherTileset ? 2 : 1;
        hud().fixedMapType = otherTileset ? 0 : 1;
        clearMessages();
        useOnHero(give(1328));
        EXPECT_TRUE(said(packText("text_98")));
        // A refused scroll must leave the map alone: this is the cell that turns to 0 when the big
        // room succeeds.
        EXPECT_NE(maprules::gidAt(map().metaLayer, TilePos(20, 20)), 0);
    }
}

}  // namespace

// Breaking and digging in the running game on the test floor, with room 3
// flooded: a corridor wall opened by the hero, a flooded room drained row by
// row, an object smashed, what turns up under the water, and the digging
// rules' tables.

#include <map>
#include <set>
#include <vector>

#include "catalogue/Item.h"
#include "engine/TileMap.h"
#include "support/FloorStage.h"
#include "combat/monster_rules.h"
#include "engine/Audio.h"
#include "platform/Random.h"

namespace {

constexpr int kFloodedRoom = 3;
// Rows 28 to 35 and columns 45 to 58 lie in room 3, {45, 28, 14, 9}, whose last row is 28 + 9 - 1
// = 36. A change to that room in the staged floor must be carried over here.
constexpr int kTopWetRow = 28;
constexpr int kBottomWetRow = 35;  // row 36 stays dry: the hero strikes from there
constexpr int kLeft = 45;
constexpr int kRight = 58;
// The column the hero strikes, so the centre of the sweep; finds come more often there than in the
// columns beside it.
constexpr int kCentreX = 50;

class Breaking : public testing_support::FloorStage {
protected:
    // The floor must be staged before flood(), which writes into the layers of the laid map.
    void SetUp() override {
        FloorStage::SetUp();
        stagePlayFloor({kCentreX, 36});
        flood();
    }

    // Water is meta tile 251. The overlay tile goes on alternate cells only, so draining is seen
    // both where there is an overlay to clear and where there is none. Called again to refill the
    // room between seeds.
    void flood() {
        for (int y = kTopWetRow; y <= kBottomWetRow; ++y) {
            for (int x = kLeft; x <= kRight; ++x) {
                const engine::Vec2 v(static_cast<float>(x), static_cast<float>(y));
                map().metaLayer->setTileGID(251, v);
                map().overLayer->setTileGID((x + y) % 2 != 0 ? 192 : 0, v);
            }
        }
    }

    // What the hero's blow sets up before the breaking sequence runs.
    void strike(TilePos cell, int facing, bool object) {
        Enemy* hero = scene().player;
        hero->facing = facing;
        hud().uiMode = object ? UiMode::AttackVariant6 : UiMode::AttackVariant5;
        scene().impactTile = cell;
        scene().impactDirection = facing;
        // An empty rectangle goes with blows that open single cells; it is filled in only when
        // water inside a room is struck, and then the whole room drains row by row.
        scene().impactRoom = engine::Rect();
        const int room = map().roomNumber(cell);
        if (!object && meta(cell) == 251 && room >= 0) {
            const Record4& r = map().rooms[static_cast<size_t>(room)];
            scene().impactRoom = engine::Rect(r.x, r.y, r.z, r.w);
        }
        hud().inputWait = 0;  // the blow is the player's action of a running turn
        // Clears earlier sounds so that played() hears only those of the breaking.
        engine::AudioEngine::getInstance().clearCalls();
    }

    bool rowWet(int y) const {
        for (int x = kLeft; x <= kRight; ++x) {
            if (meta(TilePos(static_cast<float>(x), static_cast<float>(y))) != 251) return false;
        }
        return true;
    }
    // A row counts as dry only if both layers are cleared and the cells are recorded as changed;
    // one failing cell is enough to refuse it.
    bool rowDry(int y) const {
        for (int x = kLeft; x <= kRight; ++x) {
            const TilePos c(static_cast<float>(x), static_cast<float>(y));
            if (meta(c) != 0 || over(c) != 0 || !changed(c)) return false;
        }
        return true;
    }
    // Matches part of the name, so "se_break" stands for every numbered variant, which the checks
    // for silence rely on.
    static bool played(const std::string& sound) {
        for (const std::string& c : engine::AudioEngine::getInstance().calls()) {
            if (c.find(sound) != std::string::npos) return true;
        }
        return false;
    }
    int roomColour() const { return map().hudRoomGid - 16 * map().hudColorRow; }

    // Strikes the flooded room from below and lets the sequence run out.
    void drain() {
        strike(TilePos(kCentreX, kBottomWetRow), 2, false);
        scene().collisionBreak();
        // The attack ends first, seen by the mode going to TurnRunning; only then is the rest of
        // the round waited for. 60 frames cover the seven rows after the first at up to 5 frames
        // each.
        for (int n = 0; n < 60 && hud().uiMode != UiMode::TurnRunning; ++n) h_->step(1);
        ASSERT_EQ(hud().uiMode, UiMode::TurnRunning) << "the attack ended";
        const int frames = untilIdle();
        ASSERT_GT(frames, 0) << h_->dump()["turn"].dump();
    }
};

TEST_F(Breaking, ACorridorWallBecomesCorridorFloorWithNoFindAndTheAttackEnds) {
    Enemy* hero = scene().player;
    hero->tilePos = hero->nextTilePos = TilePos(20, 8);
    // The hero stands in the corridor, so in no room.
    hud().currentRoom = -1;
    const size_t actors = hud().floorMonsters.size();
    const size_t items = hud().floorItems.size();
    const TilePos wall(20, 7);
    ASSERT_EQ(meta(wall), 256);
    strike(wall, 2, false);
    scene().collisionBreak();
    EXPECT_EQ(meta(wall), 0);
    EXPECT_EQ(front(wall), 0);
    EXPECT_EQ(back(wall), 62);
    EXPECT_EQ(minimap(wall), map().hudWayGid - 16 * map().hudColorRow);
    EXPECT_TRUE(changed(wall));
    EXPECT_TRUE(played("se_break_2.wav"));
    EXPECT_EQ(hud().floorMonsters.size(), actors);
    EXPECT_EQ(hud().floorItems.size(), items);
    // The cell is opened inside the call itself; what still lives is the sequence that goes on to
    // end the attack.
    EXPECT_EQ(scene().liveContinuationNames(), std::vector<std::string>{"collisionBreak"});
    EXPECT_EQ(meta(TilePos(20, 6)), 256) << "one cell only: the one beyond is rock";
    h_->step(2);
    EXPECT_EQ(hud().uiMode, UiMode::TurnRunning) << "attackEnd ran";
    EXPECT_NE(front(TilePos(19, 7)), 0) << "the ring keeps its walls, re-tiled";
}

TEST_F(Breaking, CorridorWaterOpensCellByCellUntilTheWayReachesARoom) {
    Enemy* hero = scene().player;
    hero->tilePos = hero->nextTilePos = TilePos(19, 8);
    hud().currentRoom = -1;
    // Cells 20 to 25 are corridor and 26 is the first column of room 1, so the last wet cell tests
    // where the sequence stops.
    for (int x = 20; x <= 26; ++x) map().metaLayer->setTileGID(251, engine::Vec2(static_cast<float>(x), 8));
    strike(TilePos(20, 8), 4, false);
    ASSERT_EQ(scene().impactRoom.size.width, 0) << "water outside a room";
    scene().collisionBreak();
    for (int n = 0; n < 30 && hud().uiMode != UiMode::TurnRunning; ++n) h_->step(1);
    for (int x = 20; x <= 25; ++x) {
        EXPECT_EQ(meta(TilePos(static_cast<float>(x), 8)), 0) << x;
        EXPECT_EQ(back(TilePos(static_cast<float>(x), 8)), 62) << "corridor floor, so no find: " << x;
    }
    EXPECT_EQ(meta(TilePos(26, 8)), 251) << "the next cell lies in a room: the sequence stops before it";
    EXPECT_EQ(hud().floorItems.size(), 0u);
}

TEST_F(Breaking, StruckRoomWaterDrainsRowByRowWithBothSideLines) {
    hud().floorStateRecords.resize(7);
    hud().floorStateRecords[1].x = -1;  // the blow clears the floor's flooded mark
    strike(TilePos(kCentreX, kBottomWetRow), 2, false);
    scene().collisionBreak();
    EXPECT_TRUE(rowDry(kBottomWetRow));
    EXPECT_TRUE(rowWet(kBottomWetRow - 1));
    for (int y = kBottomWetRow - 1; y >= kTopWetRow; --y) {
        SCOPED_TRACE(y);
        int frames = 0;
        // The call itself dries the bottom row; each row above gets at most 5 frames, and the one
        // beyond must still be wet then, which rules out the room draining at once.
        while (!rowDry(y) && frames < 5) {
            h_->step(1);
            ++frames;
        }
        ASSERT_TRUE(rowDry(y));
        if (y > kTopWetRow) {
            EXPECT_TRUE(rowWet(y - 1)) << "one row a pass";
        }
        EXPECT_NE(hud().uiMode, UiMode::TurnRunning) << "the attack is held open while water is ahead";
    }
    h_->step(3);
    EXPECT_EQ(hud().uiMode, UiMode::TurnRunning);
    for (int y = kTopWetRow; y <= kBottomWetRow; ++y) {
        for (int x = kLeft; x <= kRight; ++x) {
            EXPECT_EQ(minimap(TilePos(static_cast<float>(x), static_cast<float>(y))), roomColour());
        }
    }
    EXPECT_EQ(meta(TilePos(kCentreX, kTopWetRow - 1)), 256) << "the wall beyond stays";
    EXPECT_NE(back(TilePos(kCentreX, kTopWetRow)), 62) << "room floor keeps its own back tile";
}

TEST_F(Breaking, AnObjectIsSmashedInOnePassAndTheAttackEndsAFrameLater) {
    const TilePos cell(kCentreX, 36);
    Enemy* hero = scene().player;
    hero->tilePos = hero->nextTilePos = TilePos(kCentreX - 1, 36);
    map().overLayer->setTileGID(235, engine::Vec2(cell.x, cell.y));
    map().metaLayer->setTileGID(249, engine::Vec2(cell.x, cell.y));
    // Emptied so that the check below sees only what the blow queues.
    map().edgeQueue.clear();
    const size_t actors = hud().floorMonsters.size();
    const size_t items = hud().floorItems.size();
    strike(cell, 4, true);
    scene().collisionBreak();
    EXPECT_EQ(over(cell), 0);
    EXPECT_EQ(meta(cell), 0);
    EXPECT_EQ(minimap(cell), map().hudFloor(cell));
    EXPECT_TRUE(map().edgeQueue.empty()) << "nothing re-tiled";
    EXPECT_FALSE(played("se_break"));
    EXPECT_EQ(scene().impactTile, cell) << "one pass: it does not advance";
    h_->step(2);
    EXPECT_TRUE(played("se_break_3.wav"));
    EXPECT_EQ(hud().uiMode, UiMode::TurnRunning);
    EXPECT_EQ(hud().floorMonsters.size(), actors);
    EXPECT_EQ(hud().floorItems.size(), items);
}

TEST_F(Breaking, FindsUnderTheWaterComeAtTheirRatesOnCentreAndSideCells) {
    struct Count {
        int cells = 0;
        int items = 0;
        int monsters = 0;
    } centre, side;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        // Fixed seeds give the same draws on each run. The floor is then emptied of monsters and
        // items, as finds from the last seed would be counted again.
        platform::seedRandom(seed * 7919u);
        while (hud().floorMonsters.size() > 1) scene().retire(hud().floorMonsters.back());
        hud().floorItems.clear();
        hud().changedCells.clear();
        flood();
        drain();
        for (int y = kTopWetRow; y <= kBottomWetRow; ++y) {
            for (int x = kLeft; x <= kRight; ++x) (x == kCentreX ? centre : side).cells += 1;
        }
        for (Item* item : hud().floorItems) {
            (item->itemTilePos.x == kCentreX ? centre : side).items += 1;
        }
        // Starts past the hero at index 0. A risen monster is held for its first step, so it still
        // stands in the column it came from.
        for (size_t i = 1; i < hud().floorMonsters.size(); ++i) {
            const Enemy* m = hud().floorMonsters.at(i);
            (m->tilePos.x == kCentreX ? centre : side).monsters += 1;
        }
    }
    // 96 centre cells: 12 items and 24 monsters expected; 1248 side cells: 19.5 and 39.
    EXPECT_EQ(centre.cells, 96);
    EXPECT_EQ(side.cells, 1248);
    // Each margin is a little over three standard deviations: 96 cells at 1 in 8 expect 12 items
    // with a deviation of about 3.2, hence 10. A much tighter margin could fail with correct
    // rates.
    EXPECT_NEAR(centre.items, 12, 10);
    EXPECT_NEAR(centre.monsters, 24, 14);
    EXPECT_NEAR(side.items, 19.5, 14);
    EXPECT_NEAR(side.monsters, 39, 20);
}

TEST_F(Breaking, AMonsterFromTheWaterHoldsItsFirstStepThenGoesForTheChaseTarget) {
    Enemy* risen = nullptr;
    for (unsigned seed = 1; seed <= 40 && !risen; ++seed) {
        platform::seedRandom(seed);
        while (hud().floorMonsters.size() > 1) scene().retire(hud().floorMonsters.back());
        flood();
        strike(TilePos(kCentreX, kBottomWetRow), 2, false);
        scene().collisionBreak();  // the first pass only: the row beside the hero
        for (size_t i = 1; i < hud().floorMonsters.size(); ++i) {
            Enemy* m = hud().floorMonsters.at(i);
            // Sleeping, special or speed-changed monsters might not take the plain step this test
            // measures.
            if (m->sleepTurns == 0 && m->aiMode == 0 && m->specialKind == 0 && m->speedState == 0) risen = m;
        }
        // Runs the sequence out, so that the next seed strikes on an idle floor.
        if (!risen) {
            for (int n = 0; n < 60 && hud().uiMode != UiMode::TurnRunning; ++n) h_->step(1);
            untilIdle();
        }
    }
    ASSERT_NE(risen, nullptr) << "some seed raises an awake plain monster";
    // A raw pointer does not notice when its actor goes away, so the handle is checked after
    // frames have run and before risen is read.
    const ActorHandle held(risen);
    const Enemy* hero = scene().player;
    // The large count holds the monster through the round in which it rises; after that round it
    // must be back at 0, so that the next one lets it move.
    EXPECT_EQ(risen->paralysisTurns, 9998);
    EXPECT_EQ(risen->awareness, 30);
    EXPECT_EQ(risen->actionsLeft, 1);
    EXPECT_EQ(risen->chaseGoal, hero->nextTilePos);
    EXPECT_TRUE(risen->animTick == 99 || risen->animTick == 0);
    const TilePos start = risen->tilePos;
    for (int n = 0; n < 60 && hud().uiMode != UiMode::TurnRunning; ++n) h_->step(1);
    ASSERT_GT(untilIdle(), 0);
    ASSERT_TRUE(held);
    EXPECT_EQ(risen->tilePos, start) << "held for its first step";
    EXPECT_EQ(risen->paralysisTurns, 0);
    const float before = combatrules::cellDistance(start, hero->tilePos);
    ASSERT_TRUE(playTurn());
    ASSERT_TRUE(held);
    EXPECT_LT(combatrules::cellDistance(risen->tilePos, hero->tilePos), before) << "then it closes in";
}

TEST_F(Breaking, DiggingIsHeardCloserThanFiveTiles) {
    Enemy* hero = scene().player;
    hero->tilePos = hero->nextTilePos = TilePos(20, 8);
    engine::AudioEngine::getInstance().clearCalls();
    // 3 and 4 cells off make exactly 5, which is already too far. This dig must stay silent, so no
    // clearing is needed before the next.
    scene().enemyDig(TilePos(23, 12));  // exactly 5.0 away
    EXPECT_FALSE(played("se_break"));
    scene().enemyDig(TilePos(24, 6));  // 4.47 away
    EXPECT_TRUE(played("se_break"));
    EXPECT_TRUE(combatrules::digHeard({0, 0}, {4.9f, 0}));
    EXPECT_FALSE(combatrules::digHeard({0, 0}, {5.0f, 0}));
}

TEST_F(Breaking, ADugCellBecomesCorridorAndItsRingKeepsEmptyCellsEmpty) {
    const TilePos cell(20, 7);
    // (21, 6) is a diagonal neighbour of the dug cell, and so lies in the ring that is re-tiled.
    map().frontLayer->setTileGID(219, engine::Vec2(21, 6));
    scene().enemyDig(cell);
    EXPECT_EQ(meta(cell), 0);
    EXPECT_EQ(back(cell), 62);
    EXPECT_EQ(minimap(cell), map().hudWayGid - 16 * map().hudColorRow);
    EXPECT_TRUE(changed(cell));
    EXPECT_NE(std::find(hud().exploredFrontCells.begin(), hud().exploredFrontCells.end(), cell),
              hud().exploredFrontCells.end());
    EXPECT_EQ(front(TilePos(21, 6)), 219) << "219 counts as empty: only its back layer is re-tiled";
    EXPECT_TRUE(map().edgeQueue.empty());
}

struct RetileCase {
    int front;
    bool digging;
    bool empty;
};
// Front tile 0 is empty either way, 219 only while digging, and 38 in neither case.
constexpr RetileCase kRetiles[] = {
    {0, true, true}, {219, true, true}, {0, false, true}, {219, false, false}, {38, true, false}, {38, false, false},
};

TEST(DiggingRules, RingCellsRetileAsEmptyOnlyForTheirFrontTiles) {
    for (const RetileCase& c : kRetiles) {
        EXPECT_EQ(combatrules::retilesAsEmpty(c.front, c.digging), c.empty) << c.front << " " << c.digging;
    }
}

// 1 is an item, 2 and 3 a monster, the other draws tested nothing. That fits the rates counted
// above: a draw out of 8 on the centre column gives 1/8 and 2/8, one out of 64 beside it 1/64 and
// 2/64.
TEST(DiggingRules, FindsByDraw) {
    using combatrules::Find;
    const Find expected[] = {Find::Nothing, Find::Item, Find::Monster, Find::Monster, Find::Nothing, Find::Nothing};
    for (int r = 0; r < 6; ++r) EXPECT_EQ(combatrules::findOf(r), expected[r]) << r;
    EXPECT_EQ(combatrules::findOf(63), Find::Nothing);
}

}  // namespace

/*
 * Boots the real game, then swaps the generated floor for a fixed one so that turns can be played
 * on known ground. enterDungeon() comes first, as it creates the harness and the running scene;
 * layPlayFloor() then replaces the map with its rooms and corridors; addMonster() comes last,
 * since laying the floor cuts the monster list down to its first entry. Turn state lives in the
 * Hud singleton and the running GameScene, which the accessors look up afresh on each call.
 * playTurn() starts a round and steps the harness until the scene is idle again.
 */
#pragma once
// The running game on the test floor "floor_play.tmx" (drawn at the top of
// the file): booted through the harness into a dungeon, the floor laid in
// place of the generated one with its rooms and corridors listed, and
// monsters put on it; turns are played as the player waiting a step.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/ClippingNode.h"
#include "engine/FileUtils.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"
#include "support/Harness.h"

class SceneFloor : public ::testing::Test {
protected:
    static constexpr float kStartX = 190;
    static constexpr float kStartY = 553;

    void SetUp() override {
        Hud::resetForTests();
        engine::FileUtils::getInstance().setSearchPaths({testing_support::assetDir()});
    }
    void TearDown() override {
        h_.reset();
        Hud::resetForTests();
        // Deletes the whole tree below keepDir_, so a test may only set it to a directory of its
        // own; the default empty path deletes nothing.
        if (!keepDir_.empty()) std::filesystem::remove_all(keepDir_);
    }

    static Hud& hud() { return *Hud::getInstance(); }
    static GameScene& scene() { return *GameScene::running(); }
    static MapTile& map() { return *GameScene::running()->mapLayer; }

    // A failed ASSERT leaves only this function, so the calling test goes on unless it checks for
    // a fatal failure itself.
    void enterDungeon(testing_support::HarnessOptions options = {}) {
        h_ = std::make_unique<testing_support::Harness>(options);
        h_->step(80);
        h_->tap(kStartX, kStartY);
        h_->step(80);
        ASSERT_NE(GameScene::running(), nullptr);
        // A resumed run keeps its own floor and pouch; the steps below are for a fresh start.
        if (hud().resumeFlag) return;
        hud().dungeonId = 2;
        hud().floorNumber = -2;
        hud().uiMode = UiMode::StairPrompt43;
        scene().stairDownUp(true);
        ASSERT_TRUE(h_->stepUntilFloorShown());
        h_->step(2);
        // The run's start packs food; staged cases start from an empty pouch.
        hud().pouch.clear();
        hud().closeSentaku(false);
        hud().uiMode = UiMode::Free;
        hud().inputWait = 1;
    }

    void layPlayFloor(TilePos heroCell = {10, 8}) {
        const std::string file = std::string(DUNGEON_FIXTURE_DIR) + "/tmx/floor_play.tmx";
        engine::TileMap* floor = engine::TileMap::createWithXML(testing_support::readBytes(file),
                                                                testing_support::assetDir(), "floor_play.tmx");
        ASSERT_NE(floor, nullptr);
        // The first entry is kept; the digging tests start their monster counts after it. Each
        // unit is detached from its parent while the list still holds it, then popped.
        while (hud().floorMonsters.size() > 1) {
            Enemy* gone = hud().floorMonsters.back();
            gone->removeFromParent();
            hud().floorMonsters.popBack();
        }
        hud().floorItems.clear();
        // The floor state (dungeon, shop, start) stays the generated floor's.
        const std::vector<Record4> floorState = hud().floorStateRecords;
        map().shokika();
        hud().floorStateRecords = floorState;
        map().useFloorMap(floor, -22);
        map().useMinimap(hud());
        // Each room is x, y, width, height: {6, 6, 8, 6} covers columns 6 to 13 and rows 6 to 11.
        // The numbers must match the walls drawn in floor_play.tmx.
        map().rooms = {{6, 6, 8, 6}, {26, 5, 8, 7}, {5, 20, 10, 8}, {45, 28, 14, 9}};
        map().roomStates.clear();
        for (size_t i = 0; i < map().rooms.size(); ++i) map().roomStates.emplace_back(static_cast<float>(i), 0);
        map().wayCells.clear();
        for (int x = 14; x <= 25; ++x) map().wayCells.emplace_back(x, 8);
        for (int y = 12; y <= 19; ++y) map().wayCells.emplace_back(9, y);
        for (int y = 12; y <= 31; ++y) map().wayCells.emplace_back(30, y);
        for (int x = 31; x <= 44; ++x) map().wayCells.emplace_back(x, 31);
        // Each exit is a corridor cell next to a room, then the room's index and the direction
        // leading out of it: (14, 8) touches room 0, whose last column is 13, and leaves it to the
        // right, direction 4.
        map().roomExits = {{14, 8, 0, 4}, {9, 12, 0, 6}, {25, 8, 1, 8}, {30, 12, 1, 6}, {9, 19, 2, 2}, {44, 31, 3, 8}};
        map().spawnCells.clear();
        for (const Record4& r : map().rooms) {
            for (float y = r.y; y < r.y + r.w; ++y) {
                for (float x = r.x; x < r.x + r.z; ++x) map().spawnCells.emplace_back(x, y);
            }
        }
        map().mapHudload();
        map().mapHudRemake();
        hud().inTown = false;
        hud().tilesetNumber = 1;  // the floor's own tiles
        hud().shopRoom = -1;
        hud().monsterHouseRoom = -1;
        Enemy* p = map().playerActor;
        p->tilePos = heroCell;
        p->nextTilePos = heroCell;
        p->setPosition(map().tileCoordDecoord(heroCell, false, true).toVec2());
        p->stepTargetPos = PixelPos(p->getPosition());
        // Asked only after the room list was replaced, since the answer is an index into it.
        p->roomIndex = map().roomNumber(heroCell);
        hud().currentRoom = p->roomIndex;
        p->actionsLeft = 0;
        scene().enemyReMigawari(false);
    }

    // Needs the floor laid, for the room index and the layer it is added to. The unit joins both
    // the node tree and the monster list, awake and with no step pending.
    Enemy* addMonster(int kind, TilePos cell) {
        Enemy* unit = Enemy::createEnemy(kind);
        unit->tilePos = cell;
        unit->nextTilePos = cell;
        unit->roomIndex = map().roomNumber(cell);
        unit->sleepTurns = 0;
        unit->setPosition(map().tileCoordDecoord(cell, false, true).toVec2());
        unit->stepTargetPos = PixelPos(unit->getPosition());
        map().sightClip->addChild(unit, 1);
        hud().floorMonsters.pushBack(unit);
        return unit;
    }

    // The player waits a step; the monsters' round follows.
    void playerWaitsAStep() {
        hud().uiMode = UiMode::TurnRunning;
        scene().turnStart1(false);
    }

    // Steps at least once, then returns the number of the frame on which input is open, no
    // continuation lives and no step frames remain; -1 if that does not happen within the limit.
    int untilIdle(int limit = 400) {
        for (int n = 1; n <= limit; ++n) {
            h_->step(1);
            if (hud().inputWait == 1 && scene().liveContinuations() == 0 && scene().stepFramesLeft == 0) return n;
        }
        return -1;
    }

    bool playTurn() {
        playerWaitsAStep();
        return untilIdle() > 0;
    }

    int meta(TilePos c) const { return maprules::gidAt(map().metaLayer, c); }
    int back(TilePos c) const { return maprules::gidAt(map().backLayer, c); }
    int front(TilePos c) const { return maprules::gidAt(map().frontLayer, c); }
    int over(TilePos c) const { return maprules::gidAt(map().overLayer, c); }
    int minimap(TilePos c) const { return maprules::gidAt(map().hudFrontLayer, c); }
    bool changed(TilePos c) const {
        return std::find(hud().changedCells.begin(), hud().changedCells.end(), c) != hud().changedCells.end();
    }

    std::unique_ptr<testing_support::Harness> h_;
    std::filesystem::path keepDir_;
};

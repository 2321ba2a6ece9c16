/*
 * Takes the real game through its own screens and a forced stair change, then overwrites the
 * result with a fixed layout, so a test begins from known cells. SetUp's steps depend on each
 * other: the accessors dereference the running scene and work only once the tap has opened it, and
 * layPlayFloor comes last. Tests then place units with addMonster and move time on with frame or
 * frames, which fill attackEnds.
 */
#pragma once
// The running game on the test floor "floor_play.tmx": booted through the
// harness from the title into a dungeon, the generated floor swapped for the
// test floor with the hero alone on it, ready for actors and timers staged
// by hand and counted frame by frame.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/Enemy.h"
#include "engine/ClippingNode.h"
#include "engine/FileUtils.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"
#include "support/Harness.h"

class DungeonFixture : public ::testing::Test {
protected:
    static constexpr float kStartX = 190;
    static constexpr float kStartY = 553;

    void SetUp() override {
        // The Hud is a singleton that outlives a test, so it is reset here as well as in TearDown.
        Hud::resetForTests();
        engine::FileUtils::getInstance().setSearchPaths({testing_support::assetDir()});
        h = std::make_unique<testing_support::Harness>();
        h->step(80);
        h->tap(kStartX, kStartY);
        h->step(80);
        // The lines below dereference the running scene. A fatal failure in SetUp also keeps the
        // test body from running.
        ASSERT_NE(GameScene::running(), nullptr);
        hud().dungeonId = 2;
        hud().floorNumber = -2;
        hud().uiMode = UiMode::StairPrompt43;
        scene().stairDownUp(true);
        ASSERT_TRUE(h->stepUntilFloorShown());
        h->step(2);
        hud().closeSentaku(false);
        // Set after closeSentaku, so the mode is Free whatever closing the prompt did to it.
        hud().uiMode = UiMode::Free;
        hud().inputWait = 1;
        layPlayFloor();
    }

    void TearDown() override {
        // The harness is destroyed first, and only then is the Hud reset.
        h.reset();
        Hud::resetForTests();
    }

    static Hud& hud() { return *Hud::getInstance(); }
    static GameScene& scene() { return *GameScene::running(); }
    static MapTile& map() { return *GameScene::running()->mapLayer; }
    static Enemy& hero() { return *map().playerActor; }

    void layPlayFloor() {
        const std::string file = std::string(DUNGEON_FIXTURE_DIR) + "/tmx/floor_play.tmx";
        engine::TileMap* floor = engine::TileMap::createWithXML(testing_support::readBytes(file),
                                                                testing_support::assetDir(), "floor_play.tmx");
        ASSERT_NE(floor, nullptr);
        // Takes units off the back until one entry is left, so the hero has to be the first in the
        // list. Each unit leaves its parent node before the list lets go of it.
        while (hud().floorMonsters.size() > 1) {
            hud().floorMonsters.back()->removeFromParent();
            hud().floorMonsters.popBack();
        }
        map().shokika();
        map().useFloorMap(floor, -22);
        map().useMinimap(hud());
        // Listed by hand, and in place before roomNumber is asked about the hero's cell.
        map().rooms = {{6, 6, 8, 6}, {26, 5, 8, 7}, {5, 20, 10, 8}, {45, 28, 14, 9}};
        map().mapHudload();
        map().mapHudRemake();
        hud().inTown = false;
        Enemy& p = hero();
        p.tilePos = TilePos(10, 8);
        // Next cell, pixel position and step target are all derived from tilePos, so the hero
        // starts at rest with no step half done.
        p.nextTilePos = p.tilePos;
        p.setPosition(map().tileCoordDecoord(p.tilePos, false, true).toVec2());
        p.stepTargetPos = PixelPos(p.getPosition());
        p.roomIndex = map().roomNumber(p.tilePos);
        p.actionsLeft = 0;
    }

    // The unit goes into both the node tree and floorMonsters, the two places layPlayFloor clears.
    // Its cell, pixel position and step target agree, as the hero's do.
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

    // One frame; notes each attack that ended in it.
    void frame() {
        const long before = scene().trace.attackEnds();
        h->step(1);
        // Counted after the step, so the first frame is 1; the steps SetUp made are not included.
        ++frameNumber;
        // attackEnds() is a running total. If it goes from 3 to 5 during frame 7, then 7 is noted
        // twice, so a double end shows up.
        for (long n = before; n < scene().trace.attackEnds(); ++n) attackEnds.push_back(frameNumber);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    std::unique_ptr<testing_support::Harness> h;
    int frameNumber = 0;
    std::vector<int> attackEnds;  // frames in which attackEnd ran
};

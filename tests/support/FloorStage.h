#pragma once
// The running game on a test floor (by default "floor_play.tmx", its layout
// drawn at the top of the file): booted through the harness from the title
// into a dungeon, the generated floor swapped for the test floor with its
// rooms, corridors and exits listed, the hero alone on it with an empty pouch;
// monsters, items and turns are then staged by hand and played frame by frame.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "catalogue/Enemy.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"
#include "support/Harness.h"

namespace engine {
class TileMap;
}

namespace testing_support {

// The test floor `file` of tests/fixtures/tmx, read with the pack's tiles;
// null when it cannot be read.
engine::TileMap* loadTestFloor(const std::string& file);
// The rooms, corridors, exits and spawn cells of "floor_play.tmx" listed on
// the map layer, as a floor build lists them.
void listPlayFloor(MapTile& map);

// From the title into the game scene: the title's frames, a tap on its start
// button, the scene's first frames.
void enterFromTitle(Harness& h);

// A named run of driver lines played on the play floor of playFloorPrelude.
struct ScriptCase {
    const char* name;
    std::vector<std::string> lines;
};
// Each case on a fresh play floor; every line of it must pass.
void expectEveryLinePasses(std::span<const ScriptCase> cases);

class FloorStage : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static Hud& hud() { return *Hud::getInstance(); }
    static GameScene& scene() { return *GameScene::running(); }
    static MapTile& map() { return *GameScene::running()->mapLayer; }
    static Enemy& hero() { return *GameScene::running()->mapLayer->playerActor; }

    // From the title down to a generated floor of dungeon 2, waiting for a
    // command; a launch that resumes a saved run stops at the resumed floor.
    void enterDungeon(HarnessOptions options = {});
    // The test floor `file` (of tests/fixtures/tmx, listed as floor_play's
    // rooms and corridors) in place of the generated one, the hero alone on
    // `heroCell`, no shop or monster house. The floor state records (dungeon,
    // shop, start) stay the generated floor's.
    void layPlayFloor(TilePos heroCell = {10, 8}, const std::string& file = "floor_play.tmx");
    // Both, stopping at the first fatal failure.
    void stagePlayFloor(TilePos heroCell = {10, 8});

    // The actor standing still on the cell.
    void place(Enemy& unit, TilePos cell);
    // An awake monster of `kind` on the cell.
    Enemy* addMonster(int kind, TilePos cell);

    // The player waits a step; the monsters' round follows.
    void playerWaitsAStep();
    // Frames until the scene waits for a command again (`idleLimit` frames at
    // most); how many it took, -1 when it never did.
    int untilIdle() { return untilIdle(idleLimit); }
    int untilIdle(int limit);
    bool playTurn();

    // One frame; notes each attack that ended in it.
    void frame();
    void frames(int n);

    // The line reached the message window (shown, or waiting its turn).
    bool said(const std::string& text) const;

    int meta(TilePos c) const;
    int back(TilePos c) const;
    int front(TilePos c) const;
    int over(TilePos c) const;
    int minimap(TilePos c) const;
    // The cell is among the floor's changed cells.
    bool changed(TilePos c) const;

    // What counts as the scene waiting for a command.
    int idleLimit = 400;
    bool idleWantsFreeMode = false;

    std::unique_ptr<Harness> h_;
    // A data folder kept over two launches; removed after the test.
    std::filesystem::path keepDir_;
    int frameNumber = 0;
    std::vector<int> attackEnds;  // frames in which attackEnd ran
};

}  // namespace testing_support

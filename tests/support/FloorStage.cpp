/*
 * Brings the real game to a known floor and moves it on frame by frame, so tests can stage a
 * situation and read its result. A harness is started and led from the title into a dungeon; then
 * the generated floor is replaced by a fixture map whose rooms, corridors and exits are listed by
 * hand. Units are placed on that map, and turns are run until the game waits for input again. The
 * Hud outlives a harness, so it is reset around each one.
 */
#include "support/FloorStage.h"

#include <algorithm>

#include "catalogue/Item.h"
#include "engine/ClippingNode.h"
#include "engine/FileUtils.h"
#include "engine/TileMap.h"
#include "map/Collision.h"

namespace testing_support {

engine::TileMap* loadTestFloor(const std::string& file) {
    const std::string path = std::string(DUNGEON_FIXTURE_DIR) + "/tmx/" + file;
    return engine::TileMap::createWithXML(readBytes(path), assetDir(), file);
}

// Each room is x, y, width and height, so {6, 6, 8, 6} covers x 6 to 13 and y 6 to 11. These lists
// must agree with the fixture map, because room numbers are looked up from them.
void listPlayFloor(MapTile& map) {
    map.rooms = {{6, 6, 8, 6}, {26, 5, 8, 7}, {5, 20, 10, 8}, {45, 28, 14, 9}};
    map.roomStates.clear();
    for (size_t i = 0; i < map.rooms.size(); ++i) map.roomStates.emplace_back(static_cast<float>(i), 0);
    map.wayCells.clear();
    for (int x = 14; x <= 25; ++x) map.wayCells.emplace_back(x, 8);
    for (int y = 12; y <= 19; ++y) map.wayCells.emplace_back(9, y);
    for (int y = 12; y <= 31; ++y) map.wayCells.emplace_back(30, y);
    for (int x = 31; x <= 44; ++x) map.wayCells.emplace_back(x, 31);
    // Each exit is a corridor cell just outside a room, followed by the room's index and the
    // direction leading out: {14, 8, 0, 4} leaves room 0 eastward. Reordering the rooms would
    // break these indices.
    map.roomExits = {{14, 8, 0, 4}, {9, 12, 0, 6}, {25, 8, 1, 8}, {30, 12, 1, 6}, {9, 19, 2, 2}, {44, 31, 3, 8}};
    map.spawnCells.clear();
    // Lists every cell of the four rooms and none of the corridors: 48 + 56 + 80 + 126 = 310
    // cells.
    for (const Record4& r : map.rooms) {
        for (float y = r.y; y < r.y + r.w; ++y) {
            for (float x = r.x; x < r.x + r.z; ++x) map.spawnCells.emplace_back(x, y);
        }
    }
}

void enterFromTitle(Harness& h) {
    h.step(80);
    h.tap(190, 553);
    h.step(80);
}

// Each case gets a fresh harness, closed by the inner scope before the Hud is reset. A failing
// line ends the whole run, since ASSERT returns from this function.
void expectEveryLinePasses(std::span<const ScriptCase> cases) {
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.name);
        Hud::resetForTests();
        {
            Harness h;
            h.commands(playFloorPrelude());
            for (const std::string& line : c.lines) {
                std::string error;
                ASSERT_EQ(h.command(line, &error), 0) << line << ": " << error;
            }
        }
        Hud::resetForTests();
    }
}

void FloorStage::SetUp() {
    Hud::resetForTests();
    engine::FileUtils::getInstance().setSearchPaths({assetDir()});
}

void FloorStage::TearDown() {
    h_.reset();
    Hud::resetForTests();
    if (!keepDir_.empty()) std::filesystem::remove_all(keepDir_);
}

void FloorStage::enterDungeon(HarnessOptions options) {
    h_ = std::make_unique<Harness>(options);
    enterFromTitle(*h_);
    ASSERT_NE(GameScene::running(), nullptr);
    // A resumed run already has its floor, so the descent below is skipped.
    if (hud().resumeFlag) return;
    hud().dungeonId = 2;
    hud().floorNumber = -2;
    hud().uiMode = UiMode::StairPrompt43;
    scene().stairDownUp(true);
    ASSERT_TRUE(h_->stepUntilFloorShown());
    h_->step(2);
    hud().closeSentaku(false);
    hud().uiMode = UiMode::Free;
    hud().inputWait = 1;
}

void FloorStage::layPlayFloor(TilePos heroCell, const std::string& file) {
    engine::TileMap* floor = loadTestFloor(file);
    ASSERT_NE(floor, nullptr);
    // Stops at one unit, so the first entry stays in the list. Each removed node leaves its parent
    // before the list lets go of it.
    while (hud().floorMonsters.size() > 1) {
        hud().floorMonsters.back()->removeFromParent();
        hud().floorMonsters.popBack();
    }
    while (!hud().floorItems.empty()) {
        hud().floorItems.back()->removeFromParent();
        hud().floorItems.popBack();
    }
    // The run's start packs food; staged cases start from an empty pouch.
    hud().pouch.clear();
    // Saved and put back around shokika, so the records are the same after that call as before it.
    const std::vector<Record4> floorState = hud().floorStateRecords;
    map().shokika();
    hud().floorStateRecords = floorState;
    map().useFloorMap(floor, -22);
    map().useMinimap(hud());
    listPlayFloor(map());
    map().mapHudload();
    map().mapHudRemake();
    hud().inTown = false;
    hud().tilesetNumber = 1;  // the floor's own tiles
    // Rooms are numbered from 0, so -1 matches none of them.
    hud().shopRoom = -1;
    hud().monsterHouseRoom = -1;
    Enemy& p = hero();
    // Must come after listPlayFloor, because place looks up the unit's room from the listed rooms
    // and currentRoom is copied from that.
    place(p, heroCell);
    hud().currentRoom = p.roomIndex;
    p.actionsLeft = 0;
    scene().enemyReMigawari(false);
}

void FloorStage::stagePlayFloor(TilePos heroCell) {
    enterDungeon();
    if (HasFatalFailure()) return;
    layPlayFloor(heroCell);
}

// The current cell, next cell and step target all agree afterwards, so the unit stands still with
// no step half done.
void FloorStage::place(Enemy& unit, TilePos cell) {
    unit.tilePos = cell;
    unit.nextTilePos = cell;
    unit.setPosition(map().tileCoordDecoord(cell, false, true).toVec2());
    unit.stepTargetPos = PixelPos(unit.getPosition());
    unit.roomIndex = map().roomNumber(cell);
}

Enemy* FloorStage::addMonster(int kind, TilePos cell) {
    Enemy* unit = Enemy::createEnemy(kind);
    place(*unit, cell);
    unit->sleepTurns = 0;
    map().sightClip->addChild(unit, 1);
    hud().floorMonsters.pushBack(unit);
    return unit;
}

// Starts a turn without setting a target cell or velocity, so the hero stays on his tile.
void FloorStage::playerWaitsAStep() {
    hud().uiMode = UiMode::TurnRunning;
    scene().turnStart1(false);
}

// Returns the number of frames stepped, at least 1, or -1 when the limit runs out. With
// idleWantsFreeMode set, an open prompt or window does not count as idle.
int FloorStage::untilIdle(int limit) {
    for (int n = 1; n <= limit; ++n) {
        h_->step(1);
        if (idleWantsFreeMode && hud().uiMode != UiMode::Free) continue;
        if (hud().inputWait == 1 && scene().liveContinuations() == 0 && scene().stepFramesLeft == 0) return n;
    }
    return -1;
}

bool FloorStage::playTurn() {
    playerWaitsAStep();
    return untilIdle() > 0;
}

void FloorStage::frame() {
    const long before = scene().trace.attackEnds();
    h_->step(1);
    ++frameNumber;
    // Adds one entry per attack that ended, so two ends in the same frame record that frame number
    // twice.
    for (long n = before; n < scene().trace.attackEnds(); ++n) attackEnds.push_back(frameNumber);
}

void FloorStage::frames(int n) {
    for (int i = 0; i < n; ++i) frame();
}

// Compares whole messages, and looks in the queue as well as the history, so a line still waiting
// to be shown counts as said.
bool FloorStage::said(const std::string& text) const {
    const auto has = [&](const std::vector<std::string>& v) { return std::find(v.begin(), v.end(), text) != v.end(); };
    return has(hud().messageHistory) || has(hud().messageQueue);
}

int FloorStage::meta(TilePos c) const { return maprules::gidAt(map().metaLayer, c); }
int FloorStage::back(TilePos c) const { return maprules::gidAt(map().backLayer, c); }
int FloorStage::front(TilePos c) const { return maprules::gidAt(map().frontLayer, c); }
int FloorStage::over(TilePos c) const { return maprules::gidAt(map().overLayer, c); }
int FloorStage::minimap(TilePos c) const { return maprules::gidAt(map().hudFrontLayer, c); }

bool FloorStage::changed(TilePos c) const {
    return std::find(hud().changedCells.begin(), hud().changedCells.end(), c) != hud().changedCells.end();
}

}  // namespace testing_support

/*
 * Builds a fresh world for each test, because the Hud, the director, the audio engine and the file
 * paths are shared by the whole process. SetUp resets them, points file access at a temporary
 * folder, brings up scene, Hud and layer in that order, and ends in layFloor, which swaps in the
 * floor and fills the room, corridor and spawn lists. putPlayer and addMonster ask the layer for a
 * cell's room, so they belong after those lists are filled. said, played and shot then read the
 * outcome from the Hud, the audio calls and the renderer.
 */
#pragma once
// A map layer in a running scene with the Hud, laid with the test floor
// "floor_play.tmx" (its layout is drawn at the top of the file) and the pack's
// minimap, its stencils and the player's actor, ready for play on the floor:
// placing, rooms, light and minimap, overlays.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Audio.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/HudScreenFixture.h"
#include "map/MapTile.h"
#include "platform/Random.h"
#include "support/Harness.h"
#include "text/LocalizedString.h"

class PlayFixture : public ::testing::Test {
protected:
    static constexpr int kShopRoom = 1;
    static constexpr int kHouseRoom = 2;

    void SetUp() override {
        engine::setLogQuiet(true);
        engine::clearLogLines();
        Hud::resetForTests();
        engine::Director::getInstance().reset();
        engine::AudioEngine::getInstance().clearCalls();
        dir_ = testing_support::makeTempDir("play");
        engine::FileUtils::getInstance().setWritablePath(dir_.string() + "/");
        // The paths must be set before the sprite sheet and the text file are loaded, since both
        // are found through them.
        engine::FileUtils::getInstance().setSearchPaths(hudtest::searchPathsWithFont(dir_));
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("_sheet_Zentharo.plist");
        LocalizedString("text_82");  // loads the text file from the pack
        // A fixed seed, set before the layer exists, so that the random draws of building and
        // playing repeat from run to run.
        platform::seedRandom(77);
        hud = Hud::getInstance();
        scene_ = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene_);
        hud->attachToScene(scene_);
        hud->inTown = false;
        hud->dungeonId = 2;
        hud->floorNumber = -3;
        hud->floorMonsters.clear();
        map = MapTile::create();
        scene_->addChild(map, 0);
        // Creating the layer over an empty folder builds the town, so the dungeon setting is made
        // again before the floor is laid.
        hud->inTown = false;
        // Kept last: a failed ASSERT leaves only layFloor, not SetUp. The recorded fatal failure
        // then makes the framework skip the test body.
        layFloor();
    }

    void TearDown() override {
        Hud::resetForTests();
        engine::Director::getInstance().reset();
        std::error_code ec;
        // The error code overload reports a failed removal through ec instead of throwing out of
        // TearDown.
        std::filesystem::remove_all(dir_, ec);
    }

    void layFloor() {
        const std::string file = std::string(DUNGEON_FIXTURE_DIR) + "/tmx/floor_play.tmx";
        engine::TileMap* floor = engine::TileMap::createWithXML(testing_support::readBytes(file),
                                                                testing_support::assetDir(), "floor_play.tmx");
        ASSERT_NE(floor, nullptr);
        map->shokika();
        map->useFloorMap(floor, -22);
        // The layer's own init made the clipping, the stencils and the player.
        ASSERT_NE(map->fogClip, nullptr);
        ASSERT_NE(map->sightClip, nullptr);
        ASSERT_NE(map->playerActor, nullptr);
        // The player comes first in the list, ahead of the monsters that addMonster appends.
        if (hud->floorMonsters.empty()) hud->floorMonsters.pushBack(map->playerActor);

        map->useMinimap(*hud);
        ASSERT_NE(map->hudMap, nullptr);
        ASSERT_NE(map->hudCursor, nullptr);

        // Each record is left column, top row, width, height. The first covers x 6..13 and y
        // 6..11, which is why the corridors below start at x 14 and y 12.
        map->rooms = {{6, 6, 8, 6}, {26, 5, 8, 7}, {5, 20, 10, 8}, {45, 28, 14, 9}};
        map->roomStates.clear();
        for (size_t i = 0; i < map->rooms.size(); ++i) map->roomStates.emplace_back(static_cast<float>(i), 0);
        map->wayCells.clear();
        for (int x = 14; x <= 25; ++x) map->wayCells.emplace_back(x, 8);
        for (int y = 12; y <= 19; ++y) map->wayCells.emplace_back(9, y);
        for (int y = 12; y <= 31; ++y) map->wayCells.emplace_back(30, y);
        for (int x = 31; x <= 44; ++x) map->wayCells.emplace_back(x, 31);
        map->spawnCells.clear();
        for (const Record4& r : map->rooms) {
            for (float y = r.y; y < r.y + r.w; ++y) {
                for (float x = r.x; x < r.x + r.z; ++x) map->spawnCells.emplace_back(x, y);
            }
        }
        // The floor build paints the minimap and leaves it unexplored.
        map->mapHudload();
        map->mapHudRemake();
        // Needs the rooms above for the lookup; (10, 8) lies in the first one.
        putPlayer({10, 8});
    }

    void putPlayer(TilePos cell) {
        Enemy* p = map->playerActor;
        p->tilePos = cell;
        // Both cells are set alike, so the actor counts as standing still and not as on its way
        // elsewhere.
        p->nextTilePos = cell;
        p->setPosition(map->tileCoordDecoord(cell, false, true).toVec2());
        p->roomIndex = map->roomNumber(cell);
    }

    // An actor of `kind` on the cell, asleep for `sleep` turns (0 awake).
    Enemy* addMonster(int kind, TilePos cell, int sleep) {
        Enemy* unit = Enemy::createEnemy(kind);
        unit->tilePos = cell;
        unit->nextTilePos = cell;
        unit->roomIndex = map->roomNumber(cell);
        unit->sleepTurns = sleep;
        unit->setPosition(map->tileCoordDecoord(cell, false, true).toVec2());
        unit->setScale(2.5f);
        map->sightClip->addChild(unit, 1);
        hud->floorMonsters.pushBack(unit);
        return unit;
    }

    // The line reached the message window (shown, or waiting its turn).
    bool said(const std::string& key) const {
        const std::string text = testing_support::packText(key);
        const auto has = [&](const std::vector<std::string>& v) {
            // The whole line must match the pack's text, unlike in played, where a part of the
            // call is enough.
            return std::find(v.begin(), v.end(), text) != v.end();
        };
        return has(hud->messageHistory) || has(hud->messageQueue);
    }

    static bool played(const std::string& call) {
        for (const std::string& c : engine::AudioEngine::getInstance().calls()) {
            if (c.find(call) != std::string::npos) return true;
        }
        return false;
    }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance().mainLoop(false);
    }

    void shot(const std::filesystem::path& file) const {
        engine::Director::getInstance().drawScene();
        engine::Director::getInstance().getRenderer().canvas().savePNG(file.string());
    }

    Hud* hud = nullptr;
    MapTile* map = nullptr;
    engine::Scene* scene_ = nullptr;
    std::filesystem::path dir_;
};

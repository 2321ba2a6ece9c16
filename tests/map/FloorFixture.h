/*
 * Builds a small world for tests of the collision rules. SetUp loads the map, hands its size and
 * layers to a CollisionWorld and adds the player as the first actor; tests can then place more.
 * The world points at the fixture's own actor list, so later additions show in it at once.
 */
#pragma once
// The rules' test floor "floor_rules.tmx" (its layout is drawn at the top of
// the file), loaded with the pack's tiles, and a few actors on it.

#include <gtest/gtest.h>

#include <string>

#include "catalogue/Enemy.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/TileMap.h"
#include "map/Collision.h"
#include "support/Harness.h"

class FloorRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogQuiet(true);
        const std::string file = std::string(DUNGEON_FIXTURE_DIR) + "/tmx/floor_rules.tmx";
        map = engine::TileMap::createWithXML(testing_support::readBytes(file), testing_support::assetDir(),
                                            "floor_rules.tmx");
        ASSERT_NE(map.get(), nullptr);
        world.floor.widthTiles = map->getMapSize().width;
        world.floor.heightTiles = map->getMapSize().height;
        world.floor.meta = map->getLayer("MetaLayer");
        world.floor.front = map->getLayer("FrontLayer");
        world.floor.back = map->getLayer("BackLayer");
        world.actors = &actors;
        player = addActor({16, 7});
        player->isFriend = true;
        world.player = player;
    }
    void TearDown() override {
        // Actors and map are let go before the pool is cleared, so that the fixture holds nothing
        // from this test any longer.
        actors.clear();
        map = nullptr;
        engine::AutoreleasePool::getInstance().clear();
    }

    Enemy* addActor(TilePos cell) {
        // The first actor becomes kind 0 and later ones 7, so the player has to be added first.
        Enemy* actor = Enemy::createEnemy(static_cast<int>(actors.size()) == 0 ? 0 : 7);
        actor->tilePos = cell;
        actor->nextTilePos = cell;
        actor->hitPoints = 10;
        actors.pushBack(actor);
        return actor;
    }

    engine::RefPtr<engine::TileMap> map;
    engine::RefVector<Enemy> actors;
    maprules::CollisionWorld world;
    Enemy* player = nullptr;
};

/*
 * Puts together a small scene by hand and runs it straight from the Director's main loop. SetUp
 * first resets the shared singletons, then sets up files and random numbers, and builds the scene,
 * the layer and the hero last. Tests add units with addActor, hand stage() to the effect code and
 * step with frames. A child of the layer that is not an Enemy counts as an effect node, and that
 * is how the end of an effect is noticed.
 */
#pragma once
// A plain layer standing in for the map layer in a running scene with the
// Hud, the pack's sprite sheet and font, and the hero on the floor: effects
// and pop-ups play on it frame by frame without a dungeon scene.

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/Enemy.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "hud/HudScreenFixture.h"
#include "platform/Random.h"
#include "scene/EffectNodes.h"
#include "support/Harness.h"

class StageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogQuiet(true);
        engine::clearLogLines();
        Hud::resetForTests();
        engine::Director::getInstance().reset();
        engine::AudioEngine::getInstance().clearCalls();
        dir_ = testing_support::makeTempDir("stage");
        engine::FileUtils::getInstance().setWritablePath(dir_.string() + "/");
        // Has to come before the sprite sheet is loaded, which is looked up by its bare file name.
        engine::FileUtils::getInstance().setSearchPaths(hudtest::searchPathsWithFont(dir_));
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("_sheet_Zentharo.plist");
        // A fixed seed, so effects that draw random numbers play the same way in each run.
        platform::seedRandom(5);
        hud = Hud::getInstance();
        scene_ = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene_);
        hud->attachToScene(scene_);
        layer = engine::Layer::create();
        scene_->addChild(layer, 0);
        // Emptied first so that the hero becomes the first entry.
        hud->floorMonsters.clear();
        player = addActor(0, {300, 500});
        player->isFriend = true;
    }

    void TearDown() override {
        Hud::resetForTests();
        engine::Director::getInstance().reset();
        // With an error code remove_all does not throw on a file system error, so a folder that
        // cannot be deleted does not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    Enemy* addActor(int kind, PixelPos at) {
        Enemy* unit = Enemy::createEnemy(kind);
        unit->setPosition(at.toVec2());
        unit->stepTargetPos = at;
        layer->addChild(unit, 1);
        hud->floorMonsters.pushBack(unit);
        actors_.push_back(unit);
        return unit;
    }

    effects::Stage stage() const { return {layer, hud, player}; }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance().mainLoop(false);
    }

    // The layer's children that are not actors.
    std::vector<engine::Node*> effectNodes() const {
        // A snapshot of plain pointers: a later frame may remove these nodes, so ask again after
        // stepping.
        std::vector<engine::Node*> nodes;
        for (engine::Node* child : layer->getChildren()) {
            if (!dynamic_cast<Enemy*>(child)) nodes.push_back(child);
        }
        return nodes;
    }

    // The cast also accepts classes derived from T. Actors are already filtered out, so asking for
    // Enemy gives an empty list.
    template <class T>
    std::vector<T*> effectNodesOf() const {
        std::vector<T*> nodes;
        for (engine::Node* n : effectNodes()) {
            if (auto* t = dynamic_cast<T*>(n)) nodes.push_back(t);
        }
        return nodes;
    }

    // Frames until the last effect node has gone (limit + 1 when it never does).
    int framesUntilClear(int limit = 400) const {
        // At least one frame runs before the first look, so an already empty layer gives 1, not 0.
        // An effect gone in the twelfth frame gives 12, and one that outlasts the default limit
        // gives 401.
        for (int n = 1; n <= limit; ++n) {
            frames(1);
            if (effectNodes().empty()) return n;
        }
        return limit + 1;
    }

    static std::vector<std::string> soundCalls() {
        std::vector<std::string> sounds;
        for (const std::string& call : engine::AudioEngine::getInstance().calls()) {
            // rfind from position 0 matches only at the start. The prefix has seven characters, so
            // "effect a.wav" becomes "a.wav".
            if (call.rfind("effect ", 0) == 0) sounds.push_back(call.substr(7));
        }
        return sounds;
    }

    Hud* hud = nullptr;
    engine::Layer* layer = nullptr;
    Enemy* player = nullptr;

private:
    std::filesystem::path dir_;
    engine::Scene* scene_ = nullptr;
    std::vector<Enemy*> actors_;
};

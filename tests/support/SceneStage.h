#pragma once
// Stages played without the game scene: a fresh Hud in a running scene of our
// own, in a fresh temporary writable folder whose search paths hold the pack
// and a font for the labels; the log quiet and no sound played yet. On it the
// test floor laid on a map layer (MapFloorStage), or a plain layer standing in
// for the map layer with the hero on it (LayerStage).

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
#include "map/MapTile.h"
#include "platform/Random.h"
#include "scene/EffectNodes.h"
#include "support/Harness.h"
#include "text/LocalizedString.h"

namespace testing_support {

// Where the label font can be found: the asset pack, or else a font of the
// same family from the system, so that text widths are real.
std::vector<std::string> searchPathsWithFont(const std::filesystem::path& scratch);

class SceneStage : public ::testing::Test {
protected:
    explicit SceneStage(std::string folderPrefix) : folderPrefix_(std::move(folderPrefix)) {}

    void SetUp() override;
    void TearDown() override;
    // What the stage wants in place before the Hud is built (pictures, seed).
    virtual void beforeHud() {}

    static void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance().mainLoop(false);
    }

    Hud* hud = nullptr;
    engine::Scene* scene_ = nullptr;
    std::filesystem::path dir_;

private:
    std::string folderPrefix_;
};

// The map layer laid with the test floor "floor_play.tmx" (its layout is
// drawn at the top of the file) and the pack's minimap, its stencils and the
// player's actor on (10, 8), ready for play on the floor: placing, rooms,
// light and minimap, overlays.
class MapFloorStage : public SceneStage {
protected:
    static constexpr int kShopRoom = 1;
    static constexpr int kHouseRoom = 2;

    MapFloorStage() : SceneStage("play") {}
    void beforeHud() override;
    void SetUp() override;

    void layFloor();
    void putPlayer(TilePos cell);
    // An actor of `kind` on the cell, asleep for `sleep` turns (0 awake).
    Enemy* addMonster(int kind, TilePos cell, int sleep);

    // The line of `key` reached the message window (shown, or waiting its turn).
    bool said(const std::string& key) const;
    static bool played(const std::string& call);
    void shot(const std::filesystem::path& file) const;

    MapTile* map = nullptr;
};

// A plain layer standing in for the map layer, the hero on it at (300, 500):
// effects and pop-ups play on it frame by frame.
class LayerStage : public SceneStage {
protected:
    LayerStage() : SceneStage("stage") {}
    void beforeHud() override;
    void SetUp() override;

    Enemy* addActor(int kind, PixelPos at);
    effects::Stage stage() const { return {layer, hud, player}; }

    // The layer's children that are not actors.
    std::vector<engine::Node*> effectNodes() const;
    template <class T>
    std::vector<T*> effectNodesOf() const {
        std::vector<T*> nodes;
        for (engine::Node* n : effectNodes()) {
            if (auto* t = dynamic_cast<T*>(n)) nodes.push_back(t);
        }
        return nodes;
    }
    // Frames until the last effect node has gone (limit + 1 when it never does).
    int framesUntilClear(int limit = 400) const;
    static std::vector<std::string> soundCalls();

    engine::Layer* layer = nullptr;
    Enemy* player = nullptr;
};

}  // namespace testing_support

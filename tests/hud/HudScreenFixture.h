#pragma once
// A fresh Hud in a running scene of its own, with a temporary writable folder,
// a pinned clock and pictures of known sizes for the pad, so layouts and
// timings can be checked frame by frame without the rest of the game.

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "platform/Clock.h"
#include "support/Harness.h"
#include "text/TextFormat.h"

namespace hudtest {

// Every picture name the pad and the dialog ask for, drawn as a plain square.
inline void registerSquareFrames(float size) {
    static const char* names[] = {
        "control_1_1.png", "control_2_1.png", "control_3_1.png",  "control_4_1.png",
        "control_5_1.png", "control_6_1.png", "control_7_1.png",  "control_8_1.png",
        "control_9_1.png", "control_10_1.png", "control_12_1.png", "control_16_1.png",
    };
    const int px = static_cast<int>(size);
    auto image = std::make_shared<engine::Image>(px, px, engine::Color4B(90, 90, 90, 255));
    engine::Texture* texture = engine::Texture::createWithImage(image);
    for (const char* name : names) {
        engine::SpriteFrameCache::getInstance().addSpriteFrame(
            engine::SpriteFrame::create(texture, engine::Rect(0, 0, size, size)), name);
    }
    auto small = std::make_shared<engine::Image>(16, 16, engine::Color4B(200, 200, 200, 255));
    engine::Texture* smallTexture = engine::Texture::createWithImage(small);
    for (const char* name : {"sword_0.png", "empty.png", "select_1.png", "select_2.png"}) {
        engine::SpriteFrameCache::getInstance().addSpriteFrame(
            engine::SpriteFrame::create(smallTexture, engine::Rect(0, 0, 16, 16)), name);
    }
}

// Where the label font can be found: the asset pack, or else a font of the
// same family from the system, so that text widths are real.
inline std::vector<std::string> searchPathsWithFont(const std::filesystem::path& scratch) {
    std::vector<std::string> paths{testing_support::assetDir()};
    engine::FileUtils::getInstance().setSearchPaths(paths);
    if (!engine::FileUtils::getInstance().fullPathForFilename("PixelMplus12-Regular.ttf").empty()) {
        return paths;
    }
    const char* candidates[] = {
        "/usr/share/fonts/opentype/mplus/Mplus1Code-Regular.otf",
        "/usr/share/fonts/opentype/mplus/Mplus1-Regular.otf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    };
    for (const char* candidate : candidates) {
        if (!std::filesystem::exists(candidate)) continue;
        std::filesystem::path fonts = scratch / "fonts";
        std::filesystem::create_directories(fonts);
        std::error_code ec;
        std::filesystem::create_symlink(candidate, fonts / "PixelMplus12-Regular.ttf", ec);
        if (!ec) paths.push_back(fonts.string() + "/");
        break;
    }
    return paths;
}

class HudScreen : public ::testing::Test {
protected:
    static constexpr long long kPinnedEpoch = 1767225600;  // 2026-01-01 00:00:00 UTC

    void SetUp() override {
        engine::setLogQuiet(true);
        engine::clearLogLines();
        Hud::resetForTests();
        engine::Director::getInstance().reset();
        engine::AudioEngine::getInstance().clearCalls();
        dir_ = testing_support::makeTempDir("hud-screen");
        engine::FileUtils::getInstance().setWritablePath(dir_.string() + "/");
        engine::FileUtils::getInstance().setSearchPaths(searchPathsWithFont(dir_));
        platform::pinClock(kPinnedEpoch);
        registerSquareFrames(100);
        beforeHud();
        hud = Hud::getInstance();
        scene_ = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene_);
        hud->attachToScene(scene_);
    }

    void TearDown() override {
        Hud::resetForTests();
        engine::Director::getInstance().reset();
        platform::unpinClock();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Settings a test wants in place before the Hud is built.
    virtual void beforeHud() {}

    static void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance().mainLoop(false);
    }

    static bool fontAvailable() {
        return !engine::FileUtils::getInstance().fullPathForFilename("PixelMplus12-Regular.ttf").empty();
    }

    engine::Sprite* button(int number) const {
        return hud->padPanel->getChildByTag<engine::Sprite>(number);
    }

    Hud* hud = nullptr;
    engine::Scene* scene_ = nullptr;
    std::filesystem::path dir_;
};

}  // namespace hudtest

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
#include "support/SceneStage.h"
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

class HudScreen : public testing_support::SceneStage {
protected:
    static constexpr long long kPinnedEpoch = 1767225600;  // 2026-01-01 00:00:00 UTC

    HudScreen() : SceneStage("hud-screen") {}

    void beforeHud() override {
        platform::pinClock(kPinnedEpoch);
        registerSquareFrames(100);
    }

    void TearDown() override {
        SceneStage::TearDown();
        platform::unpinClock();
    }

    static bool fontAvailable() {
        return !engine::FileUtils::getInstance().fullPathForFilename("PixelMplus12-Regular.ttf").empty();
    }

    engine::Sprite* button(int number) const {
        return hud->padPanel->getChildByTag<engine::Sprite>(number);
    }
};

}  // namespace hudtest

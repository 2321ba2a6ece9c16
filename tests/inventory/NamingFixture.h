#pragma once
// The play floor of a dungeon whose kinds go unidentified, with the pouch's
// first item and its sub-menu at hand: where the naming windows are opened
// from, in the Japanese text setting or in the development pack's own.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "catalogue/Item.h"
#include "engine/Audio.h"
#include "hud/Hud.h"
#include "support/Harness.h"
#include "text/LocalizedString.h"

class NamingFixture : public ::testing::Test {
protected:
    void SetUp() override { Hud::resetForTests(); }
    void TearDown() override {
        h.reset();
        Hud::resetForTests();
        // The Japanese setting was only ever this test's.
        resetLocalizedTable();
    }
    void start(bool japanese = false) {
        h = std::make_unique<testing_support::Harness>();
        h->commands(testing_support::playFloorPrelude());
        if (japanese) overrideLocalizedText("en", "jp");
        hud().dungeonId = 2;
    }
    Item* carry(int itemId) {
        h->commands({"give " + std::to_string(itemId)});
        return hud().pouch.back();
    }
    // The pouch, the first row's sub-menu, and its option `key`.
    void choose(const std::string& key) {
        h->press(12);
        h->press(10);
        const auto& keys = hud().subMenuKeys;
        const auto at = std::find(keys.begin(), keys.end(), key);
        ASSERT_NE(at, keys.end()) << key << " is not offered";
        for (auto i = keys.begin(); i != at; ++i) h->press(6);
        clearSounds();
        h->press(10);
    }
    void presses(int button, int times) {
        for (int i = 0; i < times; ++i) h->press(button);
    }
    // Touch a pad button, slide by (dx, dy), lift.
    void slide(int button, float dx, float dy) {
        const engine::Vec2 at = hud().padButtonCentre(button);
        h->touch(at.x, at.y);
        h->move(at.x + dx, at.y + dy);
        h->release();
    }
    static Hud& hud() { return *Hud::getInstance(); }
    static void clearSounds() { engine::AudioEngine::getInstance().clearCalls(); }
    static bool played(const std::string& sound) {
        const auto& calls = engine::AudioEngine::getInstance().calls();
        return std::find(calls.begin(), calls.end(), "effect " + sound) != calls.end();
    }
    std::unique_ptr<testing_support::Harness> h;
};

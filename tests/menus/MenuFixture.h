#pragma once
// The running game with a menu screen open: the harness on the play floor (or
// in the town), and the windows of the open screen read back by their tags.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "hud/Hud.h"
#include "hud/PadButton.h"
#include "scene/GameScene.h"
#include "support/Harness.h"

namespace menutest {

class MenuFixture : public ::testing::Test {
protected:
    void SetUp() override { Hud::resetForTests(); }
    void TearDown() override {
        h.reset();
        Hud::resetForTests();
    }
    // The play floor: the hero alone on (10, 8) of room 0, an empty pouch.
    void onPlayFloor() {
        h = std::make_unique<testing_support::Harness>();
        h->commands(testing_support::playFloorPrelude());
    }
    // The first town, its story read through.
    void inTown() {
        h = std::make_unique<testing_support::Harness>();
        h->commands({"wait 3", "tap 320 568", "wait 120"});
        for (int i = 0; i < 12 && hud().uiMode == UiMode::LongMessage; ++i) h->press(10);
        h->step(2);
    }
    void run(const std::vector<std::string>& lines) { h->commands(lines); }

    static Hud& hud() { return *Hud::getInstance(); }
    static GameScene& scene() { return *GameScene::running(); }

    static engine::Label* labelIn(const engine::Node* window, int tag) {
        return window ? window->getChildByTag<engine::Label>(tag) : nullptr;
    }
    static std::string textIn(const engine::Node* window, int tag) {
        const engine::Label* label = labelIn(window, tag);
        return label ? label->getString() : std::string("<no label ") + std::to_string(tag) + ">";
    }
    // The pad buttons shown, in order.
    static std::vector<int> shownButtons() {
        std::vector<int> out;
        for (int b = 1; b <= kPadButtonCount; ++b) {
            const engine::Node* button = hud().padPanel->getChildByTag(b);
            if (button && button->isVisible()) out.push_back(b);
        }
        return out;
    }
    static void clearSounds() { engine::AudioEngine::getInstance().clearCalls(); }
    static bool played(const std::string& sound) {
        for (const std::string& call : engine::AudioEngine::getInstance().calls()) {
            if (call == "effect " + sound) return true;
        }
        return false;
    }
    // The frames of `frames` held on `button` in which `cursor` changed.
    std::vector<int> movesWhileHeld(int button, int frames, const int& cursor) {
        std::vector<int> moved;
        int last = cursor;
        h->touch(hud().padButtonCentre(button).x, hud().padButtonCentre(button).y);
        if (cursor != last) moved.push_back(0);
        last = cursor;
        for (int f = 1; f <= frames; ++f) {
            h->step(1);
            if (cursor != last) moved.push_back(f);
            last = cursor;
        }
        h->release();
        h->step(1);
        return moved;
    }

    std::unique_ptr<testing_support::Harness> h;
};

}  // namespace menutest

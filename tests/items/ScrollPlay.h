// The play floor staged for scrolls and the pots used for an effect: the
// effect handed on as the hero's use hands it on, the chosen item of a
// two-step read, the story stage, and staging the ledger is told of.

#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Audio.h"
#include "engine/Label.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "hud/UserFileKeys.h"
#include "items/PlayFloorItems.h"
#include "scene/GameScene.h"
#include "support/Harness.h"

namespace scrollplay {

using namespace playfloor;

inline bool played(const std::string& sound) {
    const std::vector<std::string> calls = engine::AudioEngine::getInstance().calls();
    return std::find(calls.begin(), calls.end(), "effect " + sound) != calls.end();
}
inline bool poppedUp(const std::string& text) {
    for (engine::Node* child : map().getChildren()) {
        if (auto* label = dynamic_cast<engine::Label*>(child); label && label->getString() == text) return true;
    }
    return false;
}
inline int frames(float seconds) { return static_cast<int>(std::lround(seconds * 60.0f)); }
inline std::string nameOf(int id) { return hud().nameItem(Item::createItem(id, engine::Vec2())); }

class Scrolls : public PlayFloorItems {
protected:
    // The effect as the hero's use hands it on, a second after the use
    // began; then the turn to its end.
    void useOnHero(Item* item) {
        scene().itemKouka2(&hero(), item, false, true, true, false);
        untilIdle();
    }
    // The scroll was read on this pouch item (its row on the first page).
    void aimAt(const Item* target) {
        hud().enterPage = 1;
        hud().enterRow = static_cast<int>(hud().pouch.getIndex(target));
    }
    void setStage(int stage) { hud().userSave(userkeys::kScenarioStep, Hud::scrambledText(stage)); }
    // A field of a staged item changed outside any play: the ledger is told.
    template <typename Change>
    void stage(Change change) {
        const itemledger::Measured staged(hud(), itemledger::Reason::Script);
        change();
    }
    void clearMessages() {
        hud().messageHistory.clear();
        hud().messageQueue.clear();
    }
};

}  // namespace scrollplay

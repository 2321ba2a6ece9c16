// The running game on the play floor for the item tests: the hero on (10, 8)
// in room 0, the shop's room at (26, 5), an empty pouch, and the staging and
// driving both the item commands' and the throws' tests share.

#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Audio.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "items/item_command_rules.h"
#include "map/Coordinates.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"
#include "support/Harness.h"

namespace playfloor {

inline Hud& hud() { return *Hud::getInstance(); }
inline GameScene& scene() { return *GameScene::running(); }
inline MapTile& map() { return *scene().mapLayer; }
inline Enemy& hero() { return *hud().floorMonsters.at(0); }

// Said now or earlier on this floor.
inline bool said(const std::string& text) {
    const auto has = [&](const std::vector<std::string>& v) { return std::find(v.begin(), v.end(), text) != v.end(); };
    return has(hud().messageHistory) || has(hud().messageQueue);
}

// A driver line that puts `id` on a cell: "item 1100 12 8".
inline std::string cellLine(const char* command, int id, TilePos c) {
    return std::string(command) + " " + std::to_string(id) + " " + std::to_string(static_cast<int>(c.x)) + " " +
           std::to_string(static_cast<int>(c.y));
}

// The next throw's roll comes out a miss (or not).
inline void nextRollMisses(bool miss) {
    testing_support::seedForNextRoll(100, [miss](int roll) { return itemcmd::misses(roll) == miss; });
}

class PlayFloorItems : public ::testing::Test {
protected:
    void SetUp() override {
        Hud::resetForTests();
        h_ = std::make_unique<testing_support::Harness>();
        h_->commands(testing_support::playFloorPrelude());
        run({"room 26 5 8 7"});
        engine::AudioEngine::getInstance().clearCalls();
    }
    void TearDown() override {
        h_.reset();
        Hud::resetForTests();
    }

    void run(const std::vector<std::string>& lines) { h_->commands(lines); }
    // A table's cases after the first each play on a fresh play floor.
    void freshFloorUnlessFirst(bool& first) {
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
    }
    // Until the game waits for input; the turn invariants and the items' count hold.
    void untilIdle() { run({"turn", "check"}); }
    // In the open sub-menu, the row of `key`.
    void choose(const std::string& key) {
        const std::vector<std::string> keys = hud().subMenuKeys;
        const auto row = std::find(keys.begin(), keys.end(), key);
        std::string all;
        for (const std::string& k : keys) all += k + " ";
        ASSERT_NE(row, keys.end()) << key << " among " << all;
        for (auto k = keys.begin(); k != row; ++k) run({"press 6"});
        run({"press 10"});
    }
    // Frames until `done`, never more than one continuation live meanwhile.
    bool stepUntil(const std::function<bool()>& done, int limit = 600) {
        for (int n = 0; n < limit; ++n) {
            if (done()) return true;
            h_->step(1);
            EXPECT_LE(scene().liveContinuations(), 1);
        }
        return done();
    }
    // A monster awake and free to act.
    Enemy* monster(TilePos cell, int kind = 7) {
        run({cellLine("monster", kind, cell) + " 0"});
        Enemy* m = hud().floorMonsters.back();
        m->paralysisTurns = 0;
        m->sleepTurns = 0;
        return m;
    }
    // An item made inside the pot, as a put would leave it.
    static Item* putIn(Item* pot, int id) {
        Item* item = Item::createItem(id, engine::Vec2());
        pot->potContents.pushBack(item);
        pot->usedCount += 1;
        itemledger::added(itemledger::Reason::Script, *item);
        return item;
    }
    Item* give(int id) {
        run({"give " + std::to_string(id)});
        return hud().pouch.back();
    }

    std::unique_ptr<testing_support::Harness> h_;
};

}  // namespace playfloor

#pragma once
// A fresh Hud over a fresh writable folder, a player actor, a map layer
// without a floor map, and the helpers the save-file tests share.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/GameGlobals.h"
#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "hud/Hud.h"
#include "hud/SaveFiles.h"
#include "map/MapTile.h"
#include "map/ItemFiles.h"
#include "map/RunSave.h"
#include "map/SaveManifest.h"
#include "map/SaveRecords.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "support/Harness.h"

class SaveFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogQuiet(true);
        engine::Director::getInstance().reset();
        // A fresh launch, whatever an earlier test of the process left set.
        isStart = false;
        isLoadFirst = false;
        dir_ = testing_support::makeTempDir("save");
        engine::FileUtils::getInstance().setWritablePath(dir_.string());
        engine::FileUtils::getInstance().setSearchPaths({testing_support::assetDir()});
        Hud::resetForTests();
        hud_ = Hud::getInstance();
        // Over an empty folder the layer builds the town and its player; no
        // game has started yet, whatever an earlier test of the program left.
        isStart = false;
        layer_ = MapTile::create();
        layer_->retain();
        // The town's wares and townsfolk are not the files' business here.
        hud_->floorItems.clear();
        while (hud_->floorMonsters.size() > 1) hud_->floorMonsters.popBack();
        isStart = true;
        // Lines of earlier tests and of the setup's own town are not this test's.
        engine::clearLogLines();
        platform::pinClock(kNow);
        saveTime = static_cast<int>(kNow);
    }
    void TearDown() override {
        runsave::setWriteHook(nullptr);
        isStart = false;
        platform::unpinClock();
        layer_->release();
        Hud::resetForTests();
        engine::Director::getInstance().reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    static constexpr long long kNow = 1767225600;

    Hud& hud() { return *hud_; }
    MapTile& layer() { return *layer_; }
    // The save of a newly built floor: its lists and the run, as one save.
    void saveNewFloor() { layer_->saveMap0(); }

    std::string path(const std::string& fileKey) const { return (dir_ / ("S1" + fileKey)).string(); }
    engine::ValueMap readMap(const std::string& fileKey) const {
        return engine::FileUtils::getInstance().getValueMapFromFile(path(fileKey));
    }
    // As the game writes it: the slot's record learns of it.
    void writeMap(const std::string& fileKey, const engine::ValueMap& map) const {
        ASSERT_TRUE(hud_->saveFileWrite(fileKey, map));
    }
    // Every file of the folder by name, with its bytes.
    std::map<std::string, std::string> snapshot() const {
        std::map<std::string, std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir_)) {
            out[e.path().filename().string()] = testing_support::readBytes(e.path());
        }
        return out;
    }
    static bool logHas(const std::string& part) {
        for (const std::string& line : engine::logLines()) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }

    static Item* item(int id) { return Item::createItem(id, engine::Vec2()); }
    static std::vector<int> ids(const engine::RefVector<Item>& list) {
        std::vector<int> out;
        for (Item* i : list) out.push_back(i->itemId);
        return out;
    }
    static std::vector<int> contentIds(const Item* pot) { return ids(pot->potContents); }
    static int field(const engine::ValueVector& record, size_t j) { return runsave::storedValue(record.at(j)); }

    std::filesystem::path dir_;
    Hud* hud_ = nullptr;
    MapTile* layer_ = nullptr;
};

// Item ids used by the tests: a pot, two herbs, a weapon, an accessory.
inline constexpr int kPot = 2001;
inline constexpr int kHerbA = 1101;
inline constexpr int kHerbB = 1102;
inline constexpr int kWeapon = 1501;
inline constexpr int kAccessory = 1701;

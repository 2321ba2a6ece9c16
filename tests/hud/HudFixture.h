#pragma once
// A fresh Hud over a fresh writable folder for every test: the Hud is a
// process-wide singleton, so each test destroys it again at the end.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "hud/Hud.h"
#include "hud/SaveFiles.h"
#include "platform/Random.h"
#include "support/Harness.h"
#include "support/SaveRecord.h"

class HudFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogQuiet(true);
        engine::Director::getInstance().reset();
        dir_ = testing_support::makeTempDir("hud");
        engine::FileUtils::getInstance().setWritablePath(dir_.string());
        engine::FileUtils::getInstance().setSearchPaths({testing_support::assetDir()});
        Hud::resetForTests();
        // Items and monsters made here roll their own values: a fixed seed
        // keeps every case the same from run to run.
        platform::seedRandom(1);
    }
    void TearDown() override {
        Hud::resetForTests();
        engine::Director::getInstance().reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // The Hud made now, over whatever the folder holds.
    Hud& makeHud() { return *Hud::getInstance(); }

    std::filesystem::path file(const std::string& slot, const std::string& fileKey) const {
        return dir_ / (slot + fileKey);
    }
    engine::ValueMap readMap(const std::filesystem::path& path) const {
        return engine::FileUtils::getInstance().getValueMapFromFile(path.string());
    }
    void writeMap(const std::filesystem::path& path, const engine::ValueMap& map) const {
        ASSERT_TRUE(engine::FileUtils::getInstance().writeValueMapToFile(map, path.string()));
        testing_support::forgetSaveRecord(path);
    }
    static std::string readText(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static bool logHas(const std::string& part) {
        for (const std::string& line : engine::logLines()) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }

    std::filesystem::path dir_;
};

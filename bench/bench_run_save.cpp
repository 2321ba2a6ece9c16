// The run save of a full floor (200 items, 49 actors, every cell explored)
// next to writing the same bytes to the same files with plain atomic writes,
// so the cost of the record descriptions, the scrambling and the save record
// shows against the cost of the files themselves: on tmpfs (/dev/shm), where
// the save's own work shows, and on the disk (the temporary folder), where
// the syncs weigh in.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "app/GameGlobals.h"
#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "map/RunSave.h"
#include "platform/Random.h"

namespace {

namespace fs = std::filesystem;

constexpr int kItems = 200;
constexpr int kActors = 49;
constexpr int kCols = 63;
constexpr int kRows = 41;

struct FullFloor {
    fs::path dir;
    Hud* hud = nullptr;

    explicit FullFloor(bool onDisk) {
        engine::setLogQuiet(true);
        platform::seedRandom(7);
        const fs::path root = onDisk ? fs::temp_directory_path() : fs::path("/dev/shm");
        dir = root / ("bench-run-save-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        engine::FileUtils::getInstance().setWritablePath(dir.string());
        hud = Hud::getInstance();
        hud->floorItems.clear();
        hud->pouch.clear();
        hud->floorMonsters.clear();
        hud->exploredFrontCells.clear();
        hud->exploredBackCells.clear();
        hud->identifyTable.clear();
        hud->companionRecords.clear();
        hud->dungeonId = 3;
        hud->floorStateRecords.assign(7, Record4{});
        hud->floorStateRecords[4].x = 3;
        for (int i = 0; i < kItems; ++i) {
            // Every tenth item a pot holding two of the others' kind.
            Item* item = Item::createItem(i % 10 == 0 ? 2001 : 1101 + i % 5, engine::Vec2());
            item->itemTilePos = TilePos(static_cast<float>(4 + i % 55), static_cast<float>(4 + i / 55));
            if (i % 10 == 0) {
                item->potContents.pushBack(Item::createItem(1101, engine::Vec2()));
                item->potContents.pushBack(Item::createItem(1102, engine::Vec2()));
            }
            hud->floorItems.pushBack(item);
        }
        for (int i = 0; i < 20; ++i) hud->pouch.pushBack(Item::createItem(1501 + i % 3, engine::Vec2()));
        for (int i = 0; i < kActors; ++i) {
            Enemy* actor = Enemy::createEnemy(i % 47);
            actor->tilePos = TilePos(static_cast<float>(5 + i), 9);
            hud->floorMonsters.pushBack(actor);
        }
        for (int y = 0; y < kRows; ++y) {
            for (int x = 0; x < kCols; ++x) {
                hud->exploredFrontCells.emplace_back(static_cast<float>(x), static_cast<float>(y));
                hud->exploredBackCells.emplace_back(static_cast<float>(x), static_cast<float>(y));
            }
        }
        for (int i = 0; i < 60; ++i) hud->identifyTable.push_back({static_cast<float>(1100 + i), 0, 3, 0});
        for (int i = 0; i < 30; ++i) hud->companionRecords.push_back({1, 2, 3, 4});
        hud->identifyLabels = {"", "label"};
        isStart = true;
    }
    ~FullFloor() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // The files one save leaves, with their bytes.
    std::map<std::string, std::string> files() const {
        std::map<std::string, std::string> out;
        for (const auto& e : fs::directory_iterator(dir)) {
            // The previous save's copies are renamed, never written.
            if (e.path().filename().string().find('.') != std::string::npos) continue;
            out[e.path().string()] = engine::FileUtils::getInstance().getStringFromFile(e.path().string());
        }
        return out;
    }
};

void BM_RunSave(benchmark::State& state) {
    FullFloor f(state.range(0) != 0);
    for (auto _ : state) runsave::saveRun(*f.hud, false);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RunSave)->ArgName("disk")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SameBytesPlainAtomicWrites(benchmark::State& state) {
    FullFloor f(state.range(0) != 0);
    runsave::saveRun(*f.hud, false);
    const auto files = f.files();
    size_t bytes = 0;
    for (const auto& [path, text] : files) bytes += text.size();
    auto& io = engine::FileUtils::getInstance();
    for (auto _ : state) {
        for (const auto& [path, text] : files) io.writeStringToFile(text, path);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["files"] = static_cast<double>(files.size());
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SameBytesPlainAtomicWrites)->ArgName("disk")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

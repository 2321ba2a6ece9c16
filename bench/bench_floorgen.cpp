// Floors of every dungeon generated without drawing: on the plain model alone,
// then laid on a real floor map. The baseline copies the bytes of one floor's
// layers. The whole floor change with its save is bench_floor_change.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameGlobals.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "mapgen/FloorChecks.h"
#include "mapgen/FloorLaying.h"
#include "platform/Random.h"

namespace {

namespace fs = std::filesystem;

int depthOf(int64_t i) { return 1 + static_cast<int>(i % 30); }

void BM_FloorLayersCopy(benchmark::State& state) {
    std::vector<uint32_t> from(63 * 41 * 8, 37), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FloorLayersCopy);

void BM_FloorModel(benchmark::State& state) {
    engine::setLogQuiet(true);
    const int dungeon = static_cast<int>(state.range(0));
    int64_t n = 0;
    for (auto _ : state) {
        platform::seedRandom(static_cast<uint32_t>(n));
        mapgen::FloorBuild build;
        const mapgen::FloorOutcome out = mapgen::generateModelFloor(build, mapgen::sweepRun(dungeon, -depthOf(n++)));
        benchmark::DoNotOptimize(out.stairsCell);
    }
}
BENCHMARK(BM_FloorModel)->DenseRange(1, 5)->Unit(benchmark::kMicrosecond);

// The game's map layer on a scratch folder, with the asset pack next to the build.
struct Game {
    fs::path dir;
    MapTile* map = nullptr;
    Game() {
        engine::setLogQuiet(true);
        platform::seedRandom(3);
        dir = fs::temp_directory_path() / ("bench-floorgen-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setWritablePath(dir.string() + "/");
        // The pack next to the build, or where DUNGEON_ASSETS says.
        const char* assets = std::getenv("DUNGEON_ASSETS");
        files.setSearchPaths({assets ? std::string(assets)
                                     : (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "assets").string()});
        isStart = true;
        map = MapTile::create();
        map->retain();
    }
    ~Game() {
        map->release();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Game& game() {
    static Game g;
    return g;
}

void BM_FloorLaid(benchmark::State& state) {
    Game& g = game();
    Hud& hud = *Hud::getInstance();
    const int dungeon = static_cast<int>(state.range(0));
    hud.dungeonId = dungeon;
    hud.floorNumber = -2;
    g.map->mapReMake(false);  // a dungeon floor map to lay on
    int64_t n = 0;
    for (auto _ : state) {
        platform::seedRandom(static_cast<uint32_t>(n));
        mapgen::FloorBuild build;
        mapgen::generateModelFloor(build, mapgen::sweepRun(dungeon, -depthOf(n++)));
        mapgen::layFloorBuild(build, *g.map);
    }
}
BENCHMARK(BM_FloorLaid)->DenseRange(1, 5)->Unit(benchmark::kMicrosecond);

}  // namespace

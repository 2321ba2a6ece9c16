// A floor change as the player gets it: the stairs of the running game (the
// floor built, laid and saved), then what a frame's end releases. Only
// generated depths of every dungeon take part, in turn, so the hand-made
// floors do not stand in for the generator. The run's folder is on the disk
// (the temporary folder) or on tmpfs (/dev/shm); the baseline writes the same
// save files' bytes there with plain atomic writes. "peakRssGrowthMB" is how
// far the peak resident size grew over the timed floor changes, once every
// depth (so every tileset and every change between them) has been seen.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "hud/Hud.h"
#include "mapgen/MapParams.h"
#include "platform/Random.h"
#include "scene/GameScene.h"
#include "support/Harness.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Harness;
using testing_support::HarnessOptions;

constexpr float kEntryX = 640.0f / 2 - 150 + 20;  // the title's Start entry
constexpr float kStartY = 1136.0f / 2 - 15;
constexpr int kConfirmButton = 10;

struct Depth {
    int dungeon, depth;
};

std::vector<Depth> generatedDepths() {
    std::vector<Depth> out;
    for (int dungeon = 1; dungeon <= 5; ++dungeon)
        for (int depth = 1; depth <= 30; ++depth)
            if (mapgen::mapValue(mapgen::MapParam::FixedFloor, dungeon, 1 - depth, nullptr) == 0)
                out.push_back({dungeon, depth});
    return out;
}

fs::path runFolder(bool onDisk) {
    const fs::path root = onDisk ? fs::temp_directory_path() : fs::path("/dev/shm");
    fs::path dir = root / ("bench-floor-change-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// VmHWM (peak resident size) in kB; writing 5 to clear_refs starts it again
// from the current size, so earlier benchmarks' peaks do not hide growth.
long peakRssKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}
void restartPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The game booted on the folder, in town 0 past its story.
struct RunningGame {
    fs::path dir;
    Harness h;
    explicit RunningGame(bool onDisk) : dir(runFolder(onDisk)), h(HarnessOptions{.dataDir = dir}) {
        engine::setLogQuiet(true);
        h.step(80);
        h.tap(kEntryX, kStartY);
        h.step(120);
        for (int i = 0; i < 12 && Hud::getInstance()->uiMode == UiMode::LongMessage; ++i) {
            h.press(kConfirmButton);
            h.step(1);
        }
        h.step(30);
    }
    ~RunningGame() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void takeStairs(const Depth& to, bool newRun) {
        Hud& hud = *Hud::getInstance();
        hud.dungeonId = to.dungeon;
        hud.floorNumber = 1 - to.depth;
        hud.uiMode = UiMode::StairPrompt43;
        GameScene::running()->stairDownUp(newRun);
        h.stepUntilFloorShown();
        engine::AutoreleasePool::getInstance().clear();
    }
};

void floorChanges(benchmark::State& state, bool everyDepthFirst) {
    const bool onDisk = state.range(0) != 0;
    const std::vector<Depth> depths = generatedDepths();
    RunningGame game(onDisk);
    restartPeakRss();
    game.takeStairs(depths.front(), true);
    game.takeStairs(depths.back(), false);  // every cache warm once
    if (everyDepthFirst)
        for (const Depth& d : depths) game.takeStairs(d, false);
    const long startKb = peakRssKb();
    size_t n = 0;
    for (auto _ : state) {
        platform::seedRandom(static_cast<uint32_t>(n));
        game.takeStairs(depths[n++ % depths.size()], false);
    }
    state.counters["depths"] = static_cast<double>(depths.size());
    state.counters["peakRssGrowthMB"] = static_cast<double>(peakRssKb() - startKb) / 1024.0;
}

void BM_FloorChange(benchmark::State& state) { floorChanges(state, false); }
BENCHMARK(BM_FloorChange)->ArgName("disk")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One thousand stairs in one process: the memory must stay flat.
void BM_ThousandFloorChanges(benchmark::State& state) { floorChanges(state, true); }
BENCHMARK(BM_ThousandFloorChanges)->ArgName("disk")->Arg(0)->Iterations(1000)->Unit(benchmark::kMillisecond);

// The files one floor change leaves, written again as they are.
void BM_FloorChangeFilesPlainWrites(benchmark::State& state) {
    const bool onDisk = state.range(0) != 0;
    const std::vector<Depth> depths = generatedDepths();
    RunningGame game(onDisk);
    game.takeStairs(depths.front(), true);
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(game.dir))
        if (e.is_regular_file()) files[e.path().string()] = testing_support::readBytes(e.path());
    auto& io = engine::FileUtils::getInstance();
    for (auto _ : state)
        for (const auto& [path, text] : files) io.writeStringToFile(text, path);
    state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_FloorChangeFilesPlainWrites)->ArgName("disk")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

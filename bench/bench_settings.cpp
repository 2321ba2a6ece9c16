// Quick steps in the settings editor: the music volume from 0.0 to 10.0 and
// past it, 21 presses of right, each a frame of the game that stores the
// whole user file as one transaction. Next to it the same bytes written with
// a plain atomic write each time, so the transaction's own cost shows; on
// tmpfs (/dev/shm) and on the disk (the temporary folder), where the syncs
// weigh in. The counters give the time of one step and the slowest of them,
// against the 16.7 ms of a frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "hud/Hud.h"
#include "hud/SaveFiles.h"
#include "support/Harness.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Harness;

using Clock = std::chrono::steady_clock;

constexpr int kQuickSteps = 21;

fs::path dataFolder(bool onDisk) {
    const fs::path root = onDisk ? fs::temp_directory_path() : fs::path("/dev/shm");
    fs::path dir = root / ("bench-settings-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

// The play floor with the settings open and the music volume being edited.
struct Editing {
    fs::path dir;
    std::unique_ptr<Harness> h;

    explicit Editing(bool onDisk) : dir(dataFolder(onDisk)) {
        engine::setLogQuiet(true);
        testing_support::HarnessOptions o;
        o.dataDir = dir;
        h = std::make_unique<Harness>(o);
        h->commands(testing_support::playFloorPrelude());
        h->commands({"press 15", "press 10", "press 10", "expect /hud/uiMode 26"});
    }
    ~Editing() {
        h.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void BM_QuickVolumeSteps(benchmark::State& state) {
    Editing e(state.range(0) != 0);
    Hud& hud = *Hud::getInstance();
    double worst = 0;
    double total = 0;
    for (auto _ : state) {
        hud.setVolBGM = 0.0f;
        for (int i = 0; i < kQuickSteps; ++i) {
            const auto start = Clock::now();
            e.h->press(4);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            worst = std::max(worst, ms);
            total += ms;
        }
    }
    const double steps = static_cast<double>(state.iterations()) * kQuickSteps;
    state.SetItemsProcessed(static_cast<int64_t>(steps));
    state.counters["step_ms"] = total / steps;
    state.counters["worst_step_ms"] = worst;
}
BENCHMARK(BM_QuickVolumeSteps)->ArgName("disk")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_UserFileBytesPlainAtomicWrites(benchmark::State& state) {
    Editing e(state.range(0) != 0);
    const std::string path = e.h->savePath(savefiles::kUserFile).string();
    auto& io = engine::FileUtils::getInstance();
    const std::string text = io.getStringFromFile(path);
    const std::string copy = path + "-plain";
    for (auto _ : state) {
        for (int i = 0; i < kQuickSteps; ++i) io.writeStringToFile(text, copy);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kQuickSteps);
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_UserFileBytesPlainAtomicWrites)->ArgName("disk")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

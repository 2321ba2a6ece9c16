// Whole frames of the real game, headless: the title, the dungeon scene under
// its Hud, and a cold start up to the first drawn frame. A frame has 1/60 s;
// the "realtime" counter says how many frames fit in that.
#include <benchmark/benchmark.h>

#include "engine/Director.h"
#include "engine/Sprite.h"
#include "support/Harness.h"

namespace {

using testing_support::Harness;

constexpr float kEntryX = 640.0f / 2 - 150 + 20;  // the title's Start entry
constexpr float kStartY = 1136.0f / 2 - 15;

void drawFrames(benchmark::State& state) {
    engine::Director& director = engine::Director::getInstance();
    for (auto _ : state) {
        director.drawScene();
        benchmark::DoNotOptimize(director.getRenderer().canvas().data());
        benchmark::ClobberMemory();
    }
    state.counters["realtime"] = benchmark::Counter(static_cast<double>(state.iterations()) / 60.0,
                                                    benchmark::Counter::kIsRate);
}

void BM_TitleFrame(benchmark::State& state) {
    Harness h;
    h.step(80);  // past the splash
    drawFrames(state);
}
BENCHMARK(BM_TitleFrame)->Unit(benchmark::kMicrosecond);

void BM_DungeonHudFrame(benchmark::State& state) {
    Harness h;
    h.step(80);
    h.tap(kEntryX, kStartY);
    h.step(70);  // through the transition into the dungeon
    drawFrames(state);
}
BENCHMARK(BM_DungeonHudFrame)->Unit(benchmark::kMicrosecond);

// Launch with nothing cached, one frame of the loop, then its picture.
void BM_StartUpToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        engine::TextureCache::getInstance().removeAll();
        engine::SpriteFrameCache::getInstance().removeAll();
        Harness h;
        h.step(1);
        engine::Director::getInstance().drawScene();
        benchmark::DoNotOptimize(engine::Director::getInstance().getRenderer().canvas().data());
    }
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

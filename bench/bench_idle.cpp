// One second (60 frames) of a still screen as the window runs it: every frame
// updated, and drawn either always or only when the scene's revision moved
// since the last drawn frame (what the window does).
#include <benchmark/benchmark.h>

#include "engine/Director.h"
#include "engine/Node.h"
#include "support/Harness.h"

namespace {

using testing_support::Harness;

void secondsOfFrames(benchmark::State& state, bool skipStill) {
    engine::Director& director = engine::Director::getInstance();
    unsigned long long drawn = engine::sceneRevision() - 1;
    long long draws = 0;
    for (auto _ : state) {
        for (int i = 0; i < 60; ++i) {
            director.mainLoop(false);
            if (skipStill && engine::sceneRevision() == drawn) continue;
            director.drawScene();
            drawn = engine::sceneRevision();
            ++draws;
            benchmark::DoNotOptimize(director.getRenderer().canvas().data());
        }
    }
    state.counters["draws_per_second"] = static_cast<double>(draws) / static_cast<double>(state.iterations());
}

void idleTitle(benchmark::State& state) {
    Harness h;
    h.step(240);  // past the splash
    secondsOfFrames(state, state.range(0) != 0);
}
BENCHMARK(idleTitle)->Arg(0)->Arg(1)->ArgName("skip_still")->Unit(benchmark::kMillisecond);

void idleTown(benchmark::State& state) {
    Harness h;
    h.step(3);
    h.tap(320, 568);
    h.step(120);
    for (int i = 0; i < 5; ++i) h.press(10);  // the first story, paged through
    h.step(240);
    secondsOfFrames(state, state.range(0) != 0);
}
BENCHMARK(idleTown)->Arg(0)->Arg(1)->ArgName("skip_still")->Unit(benchmark::kMillisecond);

}  // namespace

// The turn engine's speed, headless and without drawing: one round of
// decisions with 50 actors on the floor against an idle frame of the same
// floor (the baseline), and whole turns of play measured in game time per
// second of real time ("realtime" = how many times faster than real time),
// and one long session whose last turns must cost what its first did.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "app/TurnProbe.h"
#include "catalogue/Enemy.h"
#include "hud/Hud.h"
#include "scene/GameScene.h"
#include "support/Harness.h"

namespace {

using testing_support::Harness;

// The play floor with the hero in room 0 and `monsters` more in the monster
// house (x 5..14, y 20..27) and room 1 (x 26..33, y 5..11).
void stage(Harness& h, int monsters) {
    h.commands(testing_support::playFloorPrelude());
    h.commands({"room 26 5 8 7", "room 5 20 10 8"});
    int placed = 0;
    for (int y = 20; y <= 27 && placed < monsters; ++y)
        for (int x = 5; x <= 14 && placed < monsters; x += 2, ++placed)
            h.commands({"monster 7 " + std::to_string(x) + " " + std::to_string(y) + " 0"});
    for (int y = 5; y <= 11 && placed < monsters; ++y)
        for (int x = 26; x <= 33 && placed < monsters; x += 2, ++placed)
            h.commands({"monster 3 " + std::to_string(x) + " " + std::to_string(y) + " 0"});
    // Nobody sleeps: every actor decides.
    Hud& hud = *Hud::getInstance();
    for (Enemy* unit : hud.floorMonsters) unit->sleepTurns = 0;
    turnprobe::watch().checkFrames = false;
}

void BM_IdleFrameOfTheFloor(benchmark::State& state) {
    Harness h;
    stage(h, 50);
    for (auto _ : state) h.step(1);
    state.SetLabel("baseline");
}
BENCHMARK(BM_IdleFrameOfTheFloor)->Unit(benchmark::kMicrosecond);

// turnStart1 after a rest: every actor gets its actions and the monsters and
// companions decide their steps; the round's step is then put back unplayed.
void BM_DecisionRoundWith50Actors(benchmark::State& state) {
    Harness h;
    stage(h, 50);
    GameScene& scene = *GameScene::running();
    Hud& hud = *Hud::getInstance();
    long movers = 0;
    for (auto _ : state) {
        hud.uiMode = UiMode::TurnRunning;
        scene.turnStart1(true);
        benchmark::DoNotOptimize(scene.stepFramesLeft);
        scene.stepFramesLeft = 0;
        for (Enemy* unit : hud.floorMonsters) {
            movers += unit->nextTilePos != unit->tilePos ? 1 : 0;
            unit->nextTilePos = unit->tilePos;
            unit->stepVelocityX = unit->stepVelocityY = 0;
            unit->moveDecision = 0;
        }
        hud.uiMode = UiMode::Free;
    }
    state.counters["actors"] = static_cast<double>(hud.floorMonsters.size());
    // Actors that chose a step, a round on average (none while monster moves stand in).
    state.counters["movers"] = static_cast<double>(movers) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DecisionRoundWith50Actors)->Unit(benchmark::kMicrosecond);

// The attack phase with everybody able to act. Arg 0, the monsters' phase:
// nobody is next to the hero, so every actor scans its eight neighbours
// against every other actor and nobody attacks. Arg 1, the phase after all
// moves: monsters side by side in the house strike each other and the scan
// stops at the first.
void BM_AttackChoiceWith50Actors(benchmark::State& state) {
    const bool allDone = state.range(0) != 0;
    Harness h;
    stage(h, 50);
    GameScene& scene = *GameScene::running();
    Hud& hud = *Hud::getInstance();
    long attacks = 0;
    for (auto _ : state) {
        for (Enemy* unit : hud.floorMonsters) unit->actionsLeft = 1;
        scene.enemyAttackSet(allDone, false);
        attacks += scene.attackPending ? 1 : 0;
        scene.attackPending = false;
        scene.actingUnit.reset();
        scene.actionTarget.reset();
    }
    state.counters["actors"] = static_cast<double>(hud.floorMonsters.size());
    state.counters["attacks"] = static_cast<double>(attacks) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AttackChoiceWith50Actors)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The hero's upkeep between turns, as a sturdy player's: the monsters' blows
// and hunger would end the run inside the measured turns.
void keepHeroGoing() {
    Enemy& hero = *Hud::getInstance()->floorMonsters.at(0);
    hero.maxHitPoints = hero.hitPoints = 999;
    hero.satiety = hero.maxSatiety;
}

// One rest and every frame until the game waits for input again; its frames.
long restTurn(Harness& h) {
    h.commands({"pass"});
    long frames = 0;
    for (; frames < 5000 && !turnprobe::waitingForInput(); ++frames) h.step(1);
    return frames;
}

// Rest after rest with a few monsters about, every frame of every turn run.
void BM_HeadlessPlay(benchmark::State& state) {
    Harness h;
    stage(h, static_cast<int>(state.range(0)));
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        keepHeroGoing();
        state.ResumeTiming();
        frames += restTurn(h);
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["realtime"] = benchmark::Counter(static_cast<double>(frames) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessPlay)->Arg(1)->Arg(2)->Arg(12)->Arg(50)->Unit(benchmark::kMicrosecond);

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// "VmHWM" or "VmRSS" of this process, in MB.
double residentMb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) return std::strtod(line.c_str() + key.size(), nullptr) / 1024.0;
    }
    return 0;
}

// The peak so far becomes what is resident now, so the session's own growth shows.
void resetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Bytes the heap hands out now, in MB: growth that reuses pages already
// resident shows here and not in the peak.
double heapInUseMb() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// One scene played for a long time: 20,000 rests beside one monster (the
// turns' spawns taken away again, the floor's time limit pushed out of
// reach). The counters: CPU microseconds per turn over the first and the
// last 1,000 turns, how far the peak resident memory rose and how much more
// the heap holds.
void BM_LongSession(benchmark::State& state) {
    constexpr int kTurns = 20000;
    constexpr int kWindow = 1000;
    Harness h;
    stage(h, 1);
    Hud& hud = *Hud::getInstance();
    GameScene& scene = *GameScene::running();
    double first = 0, last = 0, growth = 0, heapGrowth = 0;
    for (auto _ : state) {
        resetPeakResident();
        const double before = residentMb("VmHWM");
        const double heapBefore = heapInUseMb();
        double played = 0;
        for (int turn = 0; turn < kTurns; ++turn) {
            keepHeroGoing();
            hud.floorTurnLimit = hud.turnCounter + 1000;
            while (hud.floorMonsters.size() > 2) scene.retire(hud.floorMonsters.at(hud.floorMonsters.size() - 1));
            const double start = threadSeconds();
            restTurn(h);
            const double spent = threadSeconds() - start;
            played += spent;
            if (turn < kWindow) first += spent;
            if (turn >= kTurns - kWindow) last += spent;
        }
        growth = residentMb("VmHWM") - before;
        heapGrowth = heapInUseMb() - heapBefore;
        state.SetIterationTime(played);
    }
    state.counters["first_us"] = first * 1e6 / kWindow;
    state.counters["last_us"] = last * 1e6 / kWindow;
    state.counters["rss_growth_mb"] = growth;
    state.counters["heap_growth_mb"] = heapGrowth;
    state.counters["actors"] = static_cast<double>(hud.floorMonsters.size());
}
BENCHMARK(BM_LongSession)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

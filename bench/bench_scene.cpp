// Whole frames of the real game, headless, each one a full turn of the frame
// loop with its drawing: the title, the town once its story is read, and a
// generated dungeon floor of each tileset (fog, sight clipping, the hero and
// a dozen monsters in view), the floor with the pouch open, plus a cold start
// up to the first drawn frame.
// A frame has 1/60 s; the "realtime" counter says how many frames fit in that.
// The renderer draws only what changed since the last frame, so still frames
// cost less than frames where everything moves; both are measured.
// The baseline copies the canvas' bytes once per frame: what a frame would
// cost if drawing were only moving its bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Driver.h"
#include "catalogue/Enemy.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "mapgen/MapParams.h"
#include "scene/GameScene.h"
#include "support/Harness.h"

namespace {

using testing_support::Harness;

constexpr float kEntryX = 640.0f / 2 - 150 + 20;  // the title's Start entry
constexpr float kStartY = 1136.0f / 2 - 15;
constexpr int kConfirmButton = 10;
constexpr int kPouchButton = 12;
constexpr int kUpButton = 2;
constexpr int kDownButton = 6;
constexpr int kMonstersInView = 12;

void realtime(benchmark::State& state) {
    state.counters["realtime"] = benchmark::Counter(static_cast<double>(state.iterations()) / 60.0,
                                                    benchmark::Counter::kIsRate);
}

// "canvasPasses": pixels written per frame over the canvas' pixels;
// "masksDrawn": clipping masks drawn (not reused) per frame.
// `beforeFrame`, if given, runs before each frame, inside the timing.
void runFrames(benchmark::State& state, const std::function<void(int64_t)>& beforeFrame = {}) {
    engine::Director& director = engine::Director::getInstance();
    const engine::Renderer& renderer = director.getRenderer();
    const uint64_t pixels = renderer.pixelsWritten();
    const uint64_t masks = renderer.masksDrawn();
    int64_t frame = 0;
    for (auto _ : state) {
        if (beforeFrame) beforeFrame(frame++);
        director.mainLoop(true);
        benchmark::DoNotOptimize(renderer.canvas().data());
        benchmark::ClobberMemory();
    }
    realtime(state);
    const double frames = static_cast<double>(std::max<int64_t>(1, state.iterations()));
    const double canvas = static_cast<double>(renderer.width()) * renderer.height();
    state.counters["canvasPasses"] = static_cast<double>(renderer.pixelsWritten() - pixels) / frames / canvas;
    state.counters["masksDrawn"] = static_cast<double>(renderer.masksDrawn() - masks) / frames;
}

void BM_CanvasBytesCopy(benchmark::State& state) {
    const engine::Image canvas(640, 1136, engine::Color4B(9, 9, 9, 255));
    std::vector<uint8_t> to(canvas.bytes().size());
    for (auto _ : state) {
        std::memcpy(to.data(), canvas.data(), to.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    realtime(state);
}
BENCHMARK(BM_CanvasBytesCopy)->Unit(benchmark::kMicrosecond);

void BM_TitleFrame(benchmark::State& state) {
    Harness h;
    h.step(80);  // past the splash
    runFrames(state);
}
BENCHMARK(BM_TitleFrame)->Unit(benchmark::kMicrosecond);

// A new game: into town 0, through its story, the town shown.
void enterTown(Harness& h) {
    engine::setLogQuiet(true);
    h.step(80);
    h.tap(kEntryX, kStartY);
    h.step(120);
    for (int i = 0; i < 12 && Hud::getInstance()->uiMode == UiMode::LongMessage; ++i) {
        h.press(kConfirmButton);
        h.step(1);
    }
    h.step(30);  // the last message bar fades
}

void BM_TownFrame(benchmark::State& state) {
    Harness h;
    enterTown(h);
    runFrames(state);
}
BENCHMARK(BM_TownFrame)->Unit(benchmark::kMicrosecond);

// The first generated floor that uses the tileset: {dungeon, depth}.
struct FloorPick {
    int dungeon = 0, depth = 0;
};
FloorPick generatedFloorOf(int tileset) {
    for (int dungeon = 1; dungeon <= 5; ++dungeon) {
        for (int depth = 1; depth <= 30; ++depth) {
            const int floorNumber = 1 - depth;
            if (mapgen::mapValue(mapgen::MapParam::FixedFloor, dungeon, floorNumber, nullptr) != 0) continue;
            if (mapgen::mapValue(mapgen::MapParam::Tileset, dungeon, floorNumber, nullptr) == tileset)
                return {dungeon, depth};
        }
    }
    return {};
}

// A new game, down the town's stairs to the picked floor, its sweep in over.
void enterFloor(Harness& h, const FloorPick& pick) {
    enterTown(h);
    Hud& hud = *Hud::getInstance();
    hud.dungeonId = pick.dungeon;
    hud.floorNumber = 1 - pick.depth;
    hud.uiMode = UiMode::StairPrompt43;
    GameScene::running()->stairDownUp(true);
    h.step(70);
}

// Monsters on the free cells nearest the hero, so all of them are in view.
void surroundHero(MapTile& map, int wanted) {
    Hud& hud = *Hud::getInstance();
    const TilePos at = map.playerActor->tilePos;
    int placed = 0;
    for (int r = 1; r <= 6 && placed < wanted; ++r) {
        for (int dy = -r; dy <= r && placed < wanted; ++dy) {
            for (int dx = -r; dx <= r && placed < wanted; ++dx) {
                if (std::max(std::abs(dx), std::abs(dy)) != r) continue;
                const TilePos cell(at.x + static_cast<float>(dx), at.y + static_cast<float>(dy));
                const size_t before = hud.floorMonsters.size();
                if (!map.mapCollisionMax(cell) && map.createEnemy(1 + placed % 20, cell) &&
                    hud.floorMonsters.size() > before)
                    ++placed;
            }
        }
    }
}

void BM_DungeonFloorFrame(benchmark::State& state) {
    const FloorPick pick = generatedFloorOf(static_cast<int>(state.range(0)));
    if (pick.dungeon == 0) {
        state.SkipWithError("no generated floor uses this tileset");
        return;
    }
    Harness h;
    enterFloor(h, pick);
    Hud& hud = *Hud::getInstance();
    MapTile& map = *GameScene::running()->mapLayer;
    surroundHero(map, kMonstersInView);
    h.step(2);
    state.counters["dungeon"] = pick.dungeon;
    state.counters["depth"] = pick.depth;
    state.counters["actors"] = static_cast<double>(hud.floorMonsters.size());
    if (state.range(1) == 0) {
        runFrames(state);
        return;
    }
    // The floor shifted a pixel each frame, as under a walking hero's camera:
    // nothing of the last frame's picture can stay.
    const engine::Vec2 at = map.getPosition();
    runFrames(state, [&map, at](int64_t frame) { map.setPosition({at.x + static_cast<float>(frame % 2), at.y}); });
}
// The camera still (the hero standing: the fog scrolls and the actors move) or moving.
BENCHMARK(BM_DungeonFloorFrame)
    ->ArgNames({"tileset", "camera"})
    ->ArgsProduct({{1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// A dungeon floor (the first tileset) with the pouch open on eight items,
// as the pad's pouch button opens it: still, or with the cursor moving a row
// every frame. It measures whatever the pouch window draws: while the item
// windows draw nothing, this is the floor's frame under an open window.
void BM_PouchOpenFrame(benchmark::State& state) {
    Harness h;
    enterFloor(h, generatedFloorOf(1));
    Hud& hud = *Hud::getInstance();
    h.commands({"empty-pouch"});
    for (int id = 1100; id < 1108; ++id) h.commands({"give " + std::to_string(id)});
    h.press(kPouchButton);
    h.step(10);
    if (hud.uiMode != UiMode::ItemList) {
        state.SkipWithError("the pouch did not open");
        return;
    }
    state.counters["items"] = static_cast<double>(hud.pouch.size());
    if (state.range(0) == 0) {
        runFrames(state);
        return;
    }
    // A touch on down, then on up, every other frame: the cursor walks the
    // list and back, one row each time.
    const std::optional<engine::Vec2> down = app::padButtonCentre(kDownButton);
    const std::optional<engine::Vec2> up = app::padButtonCentre(kUpButton);
    if (!down || !up) {
        state.SkipWithError("no up and down buttons on the pad");
        return;
    }
    engine::Director& director = engine::Director::getInstance();
    runFrames(state, [&](int64_t frame) {
        using Phase = engine::Director::TouchPhase;
        const engine::Vec2 at = frame % 16 < 8 ? *down : *up;
        director.queueTouch(frame % 2 == 0 ? Phase::Began : Phase::Ended, 0, at);
    });
}
BENCHMARK(BM_PouchOpenFrame)->ArgName("cursor")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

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

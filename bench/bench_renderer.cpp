// How the software renderer compares with plain memory copies.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/Image.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"

namespace {

using namespace engine;

// Times full-screen and scaled sprite drawing, clearing and filling, with memcpy and memset over a
// design-sized buffer as the yardsticks. Each benchmark builds its buffers, images and renderer
// before the loop, so only the drawing or copying is timed. Handing the canvas or buffer to
// DoNotOptimize keeps the compiler from dropping work whose result is never read.
std::shared_ptr<Image> makeImage(int w, int h, uint8_t alpha) {
    auto img = std::make_shared<Image>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img->setPixel(x, y, Color4B(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 128, alpha));
    return img;
}

void BM_MemcpyFullScreen(benchmark::State& state) {
    std::vector<uint8_t> src(static_cast<size_t>(kDesignWidth) * kDesignHeight * 4, 7);
    // The vector zeroes its bytes here, so the first touch of its memory falls outside the timing.
    std::vector<uint8_t> dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(src.size()));
}
BENCHMARK(BM_MemcpyFullScreen);

void BM_OpaqueFullScreenSprite(benchmark::State& state) {
    Renderer renderer;
    auto img = makeImage(kDesignWidth, kDesignHeight, 255);
    Rect src(0, 0, kDesignWidth, kDesignHeight);
    for (auto _ : state) {
        renderer.drawImage(*img, src, Size(kDesignWidth, kDesignHeight), AffineTransform::identity(),
                           Color4B(255, 255, 255, 255), true);
        benchmark::DoNotOptimize(renderer.canvas().data());
    }
    // The cast comes first so the whole product is worked out in 64 bits; a high iteration count
    // would overflow an int.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kDesignWidth * kDesignHeight * 4);
}
BENCHMARK(BM_OpaqueFullScreenSprite);

void BM_FiveHundredBlendedSpritesAtScale2_5(benchmark::State& state) {
    Renderer renderer;
    auto img = makeImage(32, 32, 160);
    Rect src(0, 0, 32, 32);
    for (auto _ : state) {
        for (int i = 0; i < 500; ++i) {
            // Steps of 37 and 53 share no factor with 600 and 1100, so no two of the 500 sprites
            // have the same x or y. Each covers 80 by 80 pixels (32 * 2.5), about 3.2 million in
            // all, so they overlap heavily and blend over one another.
            float x = static_cast<float>((i * 37) % 600);
            float y = static_cast<float>((i * 53) % 1100);
            AffineTransform t{2.5f, 0, 0, 2.5f, x, y};
            renderer.drawImage(*img, src, Size(32, 32), t, Color4B(255, 255, 255, 255), true);
        }
        benchmark::DoNotOptimize(renderer.canvas().data());
    }
}
BENCHMARK(BM_FiveHundredBlendedSpritesAtScale2_5);

void BM_MemsetFullScreen(benchmark::State& state) {
    std::vector<uint8_t> dst(static_cast<size_t>(kDesignWidth) * kDesignHeight * 4);
    for (auto _ : state) {
        std::memset(dst.data(), 0, dst.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(dst.size()));
}
BENCHMARK(BM_MemsetFullScreen);

// What every frame starts with.
void BM_ClearCanvas(benchmark::State& state) {
    Renderer renderer;
    for (auto _ : state) {
        // Opaque black is a pattern of four bytes that are not all equal, unlike the single
        // repeated byte of the memset baseline.
        renderer.clear(Color4B(0, 0, 0, 255));
        benchmark::DoNotOptimize(renderer.canvas().data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kDesignWidth * kDesignHeight * 4);
}
BENCHMARK(BM_ClearCanvas);

// A full-screen colour layer: argument 255 is the opaque backdrop, 128 a
// half-transparent veil over the picture.
void BM_FillFullScreen(benchmark::State& state) {
    Renderer renderer;
    // The argument must lie in 0 to 255, as 256 would wrap to 0.
    const auto alpha = static_cast<uint8_t>(state.range(0));
    for (auto _ : state) {
        // Nothing clears the canvas between passes, so at 128 each fill goes over the result of
        // the one before.
        renderer.fillRect(Size(kDesignWidth, kDesignHeight), AffineTransform::identity(), Color4B(20, 40, 60, alpha));
        benchmark::DoNotOptimize(renderer.canvas().data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kDesignWidth * kDesignHeight * 4);
}
BENCHMARK(BM_FillFullScreen)->Arg(255)->Arg(128);

}  // namespace

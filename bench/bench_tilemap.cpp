// A dungeon floor's frame: a 63 x 41 map of 80 x 80 tiles on four visible
// layers, scrolled to its middle, drawn under a clipping node, next to a
// full-screen blit of the same canvas.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/ClippingNode.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/TileMap.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

// With kTile these make 63 * 41 = 2583 cells a layer and a floor of 5040 x 3280 pixels.
constexpr int kCols = 63;
constexpr int kRows = 41;
// The map text below spells the size out as 80, so a change here has to be made there too.
constexpr int kTile = 80;

// The floor: the back layer full, an animation layer a quarter full, the front
// layer (walls, items) 40 % and the over layer 10 %; tiles of a 8 x 8 sheet,
// the upper layers' tiles with transparent corners.
struct Floor {
    fs::path dir;
    // The reference keeps the map alive for the later benchmarks when a clipping node that held it
    // is gone.
    RefPtr<TileMap> map;

    Floor() {
        setLogQuiet(true);
        // The process id keeps the folders of two runs at the same time apart.
        dir = fs::temp_directory_path() / ("bench-tilemap-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        Image sheet(8 * kTile, 8 * kTile);
        // Tile t lies in column t % 8 and row t / 8 of the sheet and has the gid t + 1, as
        // firstgid is 1.
        for (int t = 0; t < 64; ++t)
            for (int y = 0; y < kTile; ++y)
                for (int x = 0; x < kTile; ++x) {
                    // From t = 32 on, the 12 x 12 pixels in the four corners (0 to 11 and 68 to
                    // 79) are transparent. Those are the gids from 33 up, which the three upper
                    // layers use.
                    bool corner = t >= 32 && (x < 12 || x >= 68) && (y < 12 || y >= 68);
                    sheet.setPixel((t % 8) * kTile + x, (t / 8) * kTile + y,
                                   corner ? Color4B(0, 0, 0, 0)
                                          : Color4B(static_cast<uint8_t>(t * 4), static_cast<uint8_t>(x * 3),
                                                    static_cast<uint8_t>(y * 3), 255));
                }
        // The map text names the picture by its bare file name, so it is written to the folder
        // that createWithXML is given.
        sheet.savePNG((dir / "sheet.png").string());
        std::ostringstream tmx;
        tmx << "<map orientation=\"orthogonal\" width=\"" << kCols << "\" height=\"" << kRows
            << "\" tilewidth=\"80\" tileheight=\"80\">"
            << "<tileset firstgid=\"1\" tilewidth=\"80\" tileheight=\"80\" tilecount=\"64\" columns=\"8\">"
            << "<image source=\"sheet.png\"/></tileset>";
        // A layer uses the eight gids from firstTile on: 33 to 40 for AnimLayer1, for example.
        struct LayerFill {
            const char* name;
            int percent;
            int firstTile;
        };
        const LayerFill layers[] = {{"BackLayer", 100, 1}, {"AnimLayer1", 25, 33}, {"FrontLayer", 40, 41},
                                    {"OverLayer", 10, 49}};
        for (const auto& l : layers) {
            tmx << "<layer name=\"" << l.name << "\" width=\"" << kCols << "\" height=\"" << kRows
                << "\"><data encoding=\"csv\">";
            for (int i = 0; i < kCols * kRows; ++i) {
                // A hash of the cell index in wrapping unsigned arithmetic takes the place of a
                // random number, so the floor is the same in every run.
                unsigned h = static_cast<unsigned>(i) * 2654435761u + static_cast<unsigned>(l.firstTile);
                // Gid 0 leaves the cell empty. For AnimLayer1, cell 0 has h = 33, so 0 < 25 and
                // the gid is 33 + 1 = 34; cell 1 has h = 2654435794, so 89 is not below 25 and the
                // cell stays empty.
                int gid = static_cast<int>((h >> 8) % 100) < l.percent ? l.firstTile + static_cast<int>(h % 8) : 0;
                tmx << (i ? "," : "") << gid;
            }
            tmx << "</data></layer>";
        }
        tmx << "</map>";
        map = TileMap::createWithXML(tmx.str(), dir.string() + "/", "bench.tmx");
        // The middle of the floor at the middle of the screen.
        map->setPosition(Vec2(kDesignWidth / 2.0f - kCols * kTile / 2.0f, kDesignHeight / 2.0f - kRows * kTile / 2.0f));
    }
    ~Floor() { fs::remove_all(dir); }
};

// Built on the first call and shared by both map benchmarks; the folder goes when the process
// ends.
Floor& floorMap() {
    static Floor floor;
    return floor;
}

// The light around the player: a disc of radius 240.
Sprite* lightStencil() {
    auto disc = std::make_shared<Image>(480, 480);
    // The centre 239.5 is halfway between pixels 0 and 479, which makes the disc symmetric: pixel
    // (0, 239) is 239.5 away and inside, the corner (0, 0) is 338.7 away and outside.
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 480; ++x)
            if (std::hypot(x - 239.5, y - 239.5) <= 240.0) disc->setPixel(x, y, Color4B(255, 255, 255, 255));
    Texture* texture = Texture::createWithImage(disc);
    Sprite* s = Sprite::createWithSpriteFrame(SpriteFrame::create(texture, Rect(0, 0, 480, 480)));
    s->setPosition(Vec2(320, 812));
    return s;
}

// Adds up what the layers counted in their last draw, so a call after the loop gives the tiles of
// one frame and not of the whole run.
int tilesDrawn(const TileMap* map) {
    int n = 0;
    for (TileLayer* l : map->getLayers()) n += l->lastDrawnTiles();
    return n;
}

void BM_FullScreenBlit(benchmark::State& state) {
    Renderer renderer;
    auto img = std::make_shared<Image>(kDesignWidth, kDesignHeight, Color4B(30, 60, 90, 255));
    Rect src(0, 0, kDesignWidth, kDesignHeight);
    for (auto _ : state) {
        renderer.drawImage(*img, src, Size(kDesignWidth, kDesignHeight), AffineTransform::identity(),
                           Color4B(255, 255, 255, 255), true);
        benchmark::DoNotOptimize(renderer.canvas().data());
    }
}
BENCHMARK(BM_FullScreenBlit)->Unit(benchmark::kMillisecond);

void BM_FloorMapFourLayers(benchmark::State& state) {
    // Fetched before the loop, so building the floor stays out of the measured time.
    Floor& floor = floorMap();
    Renderer renderer;
    for (auto _ : state) {
        // The clear is timed here and in the clipped benchmark alike, so the difference between
        // the two is the cost of the clipping.
        renderer.clear(Color4B(0, 0, 0, 255));
        floor.map->visit(renderer, AffineTransform::identity(), 255);
        benchmark::DoNotOptimize(renderer.canvas().data());
    }
    state.counters["tiles"] = tilesDrawn(floor.map);
}
BENCHMARK(BM_FloorMapFourLayers)->Unit(benchmark::kMillisecond);

void BM_FloorMapFourLayersUnderClippingNode(benchmark::State& state) {
    Floor& floor = floorMap();
    Renderer renderer;
    Sprite* light = lightStencil();
    light->setAliased(state.range(0) != 0);
    RefPtr<ClippingNode> clip = ClippingNode::create(light);
    clip->setAlphaThreshold(0);
    clip->addChild(floor.map);
    for (auto _ : state) {
        renderer.clear(Color4B(0, 0, 0, 255));
        clip->visit(renderer, AffineTransform::identity(), 255);
        benchmark::DoNotOptimize(renderer.canvas().data());
    }
    // The floor outlives this node: it is taken out so that the next run can add it to a new one.
    clip->removeChild(floor.map, false);
    state.counters["tiles"] = tilesDrawn(floor.map);
}
// Argument: 0 samples the stencil smoothly (the sprites' default), 1 by nearest pixel.
BENCHMARK(BM_FloorMapFourLayersUnderClippingNode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

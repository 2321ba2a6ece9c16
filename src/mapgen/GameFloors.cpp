/*
 * Builds generated floors through the game's own map layer and hands back what came out. The
 * constructor sets up the engine, the Hud and a map; build then hangs in a one-off watcher, seeds
 * the random numbers, points the Hud at the wanted floor and remakes the map, and noteFloorBuild
 * passes the result to that watcher. The watcher, the Hud and the engine objects are shared by the
 * whole process, so two GameFloors alive together would disturb each other.
 */
#include "mapgen/GameFloors.h"

#include <random>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "mapgen/FloorLaying.h"
#include "platform/Random.h"

namespace mapgen {

namespace {
// The static sits inside the function, so it exists from the first call on, whichever source file
// makes that call.
FloorBuildWatcher& watcher() {
    static FloorBuildWatcher w;
    return w;
}
}  // namespace

void watchFloorBuilds(FloorBuildWatcher w) { watcher() = std::move(w); }

void noteFloorBuild(const FloorBuild& build, const FloorOutcome& out, size_t actorsBefore) {
    // With no watcher set, the copying below is skipped and a build pays just for this test.
    if (!watcher()) return;
    const Hud& hud = *Hud::getInstance();
    FloorBuild seen = build;
    seen.model.items.clear();
    seen.model.actors.clear();
    for (const Item* item : hud.floorItems)
        seen.model.items.push_back({item->itemId, cellOf(item->itemTilePos), item->isHiddenOnMap != 0, item->plusValue});
    // Units below actorsBefore were there before the build, such as the player, and are left out.
    for (size_t i = actorsBefore; i < hud.floorMonsters.size(); ++i) {
        const Enemy* unit = hud.floorMonsters.at(i);
        seen.model.actors.push_back({unit->monsterKind, cellOf(unit->tilePos)});
    }
    watcher()(seen, out);
}

GameFloors::GameFloors(const std::string& assetDir, const std::filesystem::path& scratch) {
    std::random_device device;
    dataDir_ = scratch / ("floors-" + std::to_string(device()));
    std::filesystem::create_directories(dataDir_);
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setWritablePath(dataDir_.string() + "/");
    files.setSearchPaths({assetDir});
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("_sheet_Zentharo.plist");
    Hud::resetForTests();
    engine::Director::getInstance().reset();
    Hud* hud = Hud::getInstance();
    scene_ = engine::Scene::create();
    engine::Director::getInstance().runWithScene(scene_.get());
    hud->attachToScene(scene_.get());
    hud->floorMonsters.clear();
    map_ = MapTile::create();
    scene_->addChild(map_.get(), 0);
    // Every floor build lets go of unused tile pictures and decodes them again;
    // the game pays that once a floor, a sweep of thousands would pay it each time.
    for (const char* name : {"map_63x41_1_1.tmx", "map_63x41_2_1.tmx", "map_63x41_3_1.tmx", "map_hud_63x41.tmx"})
        if (engine::TileMap* kept = engine::TileMap::create(name)) keptMaps_.emplace_back(kept);
}

// Maps and scene are let go before the Hud and the engine are reset. The folder removal reports
// through an error code, since a destructor must not throw.
GameFloors::~GameFloors() {
    watchFloorBuilds({});
    keptMaps_.clear();
    map_ = nullptr;
    scene_ = nullptr;
    Hud::resetForTests();
    engine::Director::getInstance().reset();
    engine::AutoreleasePool::getInstance().clear();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
}

// If the watcher is not called, generated stays false and the other members keep their defaults.
// Depth 3 becomes floor number -3.
GameFloors::Floor GameFloors::build(int dungeonId, int depth, uint32_t seed) {
    Floor floor;
    // The lambda refers to the local floor, so it is taken off again right after the remake.
    watchFloorBuilds([&floor](const FloorBuild& b, const FloorOutcome& out) {
        floor.generated = true;
        floor.build = b;
        floor.out = out;
    });
    platform::seedRandom(seed);
    Hud& hud = *Hud::getInstance();
    hud.dungeonId = dungeonId;
    hud.floorNumber = -depth;
    hud.inTown = false;
    map_->mapReMake(false);
    watchFloorBuilds({});
    engine::AutoreleasePool::getInstance().clear();
    return floor;
}

}  // namespace mapgen

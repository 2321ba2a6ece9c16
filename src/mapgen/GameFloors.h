#pragma once
// Generated floors built exactly as the game builds them: the floor build of
// the map layer from the shipped asset pack (template maps, item and monster
// creation with their own draws, laying, saving), for the sweep and the tests
// that check the generator's rules on the floors players get.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "mapgen/FloorModel.h"
#include "mapgen/Population.h"

class MapTile;
namespace engine {
class Scene;
class TileMap;
}

namespace mapgen {

// Called at the end of every generated floor build with the build and its
// outcome; the model's items and actors are those the map layer made.
using FloorBuildWatcher = std::function<void(const FloorBuild&, const FloorOutcome&)>;
void watchFloorBuilds(FloorBuildWatcher watcher);
// What the watcher is given: the build with the map layer's new items and
// actors copied into the model's lists.
void noteFloorBuild(const FloorBuild& build, const FloorOutcome& out, size_t actorsBefore);

class GameFloors {
public:
    // `assetDir` holds the built pack; the floor saves go to a fresh folder
    // under `scratch`, removed again when done.
    GameFloors(const std::string& assetDir, const std::filesystem::path& scratch);
    ~GameFloors();
    GameFloors(const GameFloors&) = delete;
    GameFloors& operator=(const GameFloors&) = delete;

    struct Floor {
        bool generated = false;  // false: the depth is a hand-made floor
        FloorBuild build;
        FloorOutcome out;
    };
    // The floor of the dungeon at the depth (1 = the first floor below) from the seed.
    Floor build(int dungeonId, int depth, uint32_t seed);

private:
    std::filesystem::path dataDir_;
    engine::RefPtr<engine::Scene> scene_;
    engine::RefPtr<MapTile> map_;
    // Maps held so that their tile pictures stay decoded between floors.
    std::vector<engine::RefPtr<engine::TileMap>> keptMaps_;
};

}  // namespace mapgen

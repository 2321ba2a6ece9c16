#pragma once
// Whole floors for the room builders: the run of a depth and the first phases
// of a seeded build.

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "RoomFixture.h"
#include "mapgen/Autotile.h"
#include "mapgen/Corridors.h"
#include "mapgen/Decorations.h"
#include "mapgen/FloorPlanner.h"
#include "mapgen/Population.h"
#include "mapgen/MapParams.h"
#include "mapgen/RoomBuilders.h"
#include "mapgen/RoomGeometry.h"
#include "mapgen/RoomShapes.h"
#include "mapgen/Water.h"
#include "engine/Ref.h"
#include "engine/TileMap.h"
#include "mapgen/FloorLaying.h"
#include "support/Harness.h"

namespace mapgen::testing {

inline RunView runOf(int dungeonId, int floorNumber) {
    RunView run;
    run.dungeonId = dungeonId;
    run.floorNumber = floorNumber;
    run.tilesetNumber = mapValue(MapParam::Tileset, dungeonId, floorNumber);
    buildItemPools(dungeonId, floorNumber, false, run.floorItemKinds, run.specialItemKinds);
    return run;
}

// The shipped template of a tileset as the floor build loads it (its variants
// differ only in name).
inline const FloorModel& shippedTemplate(int tileset) {
    static std::map<int, FloorModel> models;
    if (auto it = models.find(tileset); it != models.end()) return it->second;
    const std::string name = "map_63x41_" + std::to_string(tileset) + "_1.tmx";
    const std::string dir = testing_support::assetDir();
    engine::RefPtr<engine::TileMap> map(
        engine::TileMap::createWithXML(testing_support::readBytes(std::filesystem::path(dir) / name), dir, name));
    if (!map) {
        ADD_FAILURE() << name << " is not in the pack";
        return models.emplace(tileset, makeSolidFloor(tileset)).first->second;
    }
    return models.emplace(tileset, readTemplateModel(*map, tileset)).first->second;
}

// A build of the run that starts from its tileset's shipped template.
inline FloorBuild templateBuild(const RunView& run) {
    FloorBuild b = startBuild(run);
    b.model = shippedTemplate(run.tilesetNumber);
    return b;
}

// The first seed from `seed` on whose floor the walk chose the layout; the
// build holds the first phases done.
inline FloorBuild plannedWithLayout(const RunView& run, int layout, uint32_t& seed) {
    engine::setLogQuiet(true);
    for (int tries = 0; tries < 5000; ++tries, ++seed) {
        platform::seedRandom(seed);
        FloorBuild b = templateBuild(run);
        planBlocksAndRooms(b);
        if (b.plan.layout == layout) return b;
    }
    ADD_FAILURE() << "no seed gave layout " << layout;
    return startBuild(run);
}

}  // namespace mapgen::testing

#pragma once
// Whole floors for the room builders: the run of a depth and the first phases
// of a seeded build.

#include <algorithm>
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

namespace mapgen::testing {

inline RunView runOf(int dungeonId, int floorNumber) {
    RunView run;
    run.dungeonId = dungeonId;
    run.floorNumber = floorNumber;
    run.tilesetNumber = mapValue(MapParam::Tileset, dungeonId, floorNumber);
    buildItemPools(dungeonId, floorNumber, false, run.floorItemKinds, run.specialItemKinds);
    return run;
}

// The first seed from `seed` on whose floor the walk chose the layout; the
// build holds the first phases done.
inline FloorBuild plannedWithLayout(const RunView& run, int layout, uint32_t& seed) {
    engine::setLogQuiet(true);
    for (int tries = 0; tries < 5000; ++tries, ++seed) {
        platform::seedRandom(seed);
        FloorBuild b = startBuild(run);
        planBlocksAndRooms(b);
        if (b.plan.layout == layout) return b;
    }
    ADD_FAILURE() << "no seed gave layout " << layout;
    return startBuild(run);
}

}  // namespace mapgen::testing

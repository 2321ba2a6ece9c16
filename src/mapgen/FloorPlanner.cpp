/*
 * Starts a build and runs its first phases in a fixed order over the shared plan.
 */
#include "mapgen/FloorPlanner.h"

#include "mapgen/BlockGraph.h"
#include "mapgen/MapParams.h"
#include "mapgen/Rooms.h"

namespace mapgen {

FloorBuild startBuild(const RunView& run) {
    FloorBuild build;
    build.run = run;
    // Services stay empty here, so items and enemies go to the model's lists unless the caller
    // sets them.
    build.model = makeSolidFloor(run.tilesetNumber);
    return build;
}

void planBlocksAndRooms(FloorBuild& build) {
    readFloorParams(build);
    build.floorTurnLimit = build.plan.params.turnLimit;
    layBlockGrid(build);
    buildCorridorGraph(build);
    chooseMerges(build);
    makeBlockRooms(build);
    makeVault(build);
    digBlockCorridors(build);
    settleMerges(build);
}

}  // namespace mapgen

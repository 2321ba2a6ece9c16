#pragma once
// Whole floors for the room builders: the first phases of a seeded build,
// then this generator's steps in the order the floor build calls them.

#include <algorithm>
#include <vector>

#include "RoomFixture.h"
#include "mapgen/Autotile.h"
#include "mapgen/Corridors.h"
#include "mapgen/Decorations.h"
#include "mapgen/FloorPlanner.h"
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

inline void dedupe(std::vector<Cell>& cells) {
    std::vector<Cell> out;
    CellMask seen(makeSolidFloor(1));
    for (Cell c : cells) {
        if (seen.contains(c)) continue;
        seen.add(c);
        out.push_back(c);
    }
    cells = std::move(out);
}

// Laying, corridors, water and the special rooms, as the floor build orders them.
inline void layAndFurnish(FloorBuild& b, SpecialRooms& s) {
    FloorModel& m = b.model;
    const FloorParams& p = b.plan.params;
    layListedGeometry(m, 1);
    for (int i = 0; i < p.extraCorridors; ++i) {
        Cell c;
        int dir = 0;
        if (pickWallStart(m, c, dir)) mapWayRandMake(m, c, dir);
    }
    dedupe(m.wayCells);
    layListedGeometry(m, 2);
    if (p.lakeType != 0) mapLakeFall(m, p.lakeType);
    if (!b.plan.mazeCandidates.empty()) {
        const int pick = platform::roll(static_cast<int>(b.plan.mazeCandidates.size()));
        const int room = b.plan.mazeCandidates[size_t(pick)];
        if (roomState(m, room) == 0) mapRoomCustum(b, room, 22 + p.maze);
    }
    const auto ends = m.bandEnds;
    for (const Cell3& e : ends) {
        const int dir = 2 * (1 + platform::roll(4));
        if (e.z == TerrainKind::River)
            mapRiverMake(m, {e.x, e.y}, dir);
        else
            mapFallMake(m, {e.x, e.y}, dir);
    }
    for (int i = 0; i < p.rivers + p.falls; ++i) {
        Cell c;
        int dir = 0;
        if (!pickWallStart(m, c, dir)) continue;
        if (i < p.rivers)
            mapRiverMake(m, c, dir);
        else
            mapFallMake(m, c, dir);
    }
    std::vector<Cell> free;
    for (size_t i = 0; i < m.rooms.size(); ++i)
        if (m.rooms[i].width != 0 && roomState(m, int(i)) == 0) free.push_back({int(i), 0});
    const int shopRoll = platform::roll(100);
    const int houseRoll = platform::roll(100);
    if (std::abs(b.run.floorNumber) > 1 && (free.size() > 2 || p.houseChance == 100)) {
        shuffleCells(free);
        for (Cell f : free) {
            const int room = f.x;
            if (houseRoll < p.houseChance && s.monsterHouseRoom == -1) {
                monsHouseMake(b, s, room);
            } else if (shopRoll < p.shopChance && s.shopRoom == -1 && mapRoomKaraWay(b, s, room, false, true)) {
            } else {
                mapRoomCustum(b, room, 0);
            }
        }
    }
    if (b.plan.layout == 11) {
        const int first = platform::roll(2);
        mapRoomCustum(b, 0, first == 0 ? 32 : 31);
        mapRoomCustum(b, 1, first == 0 ? 31 : 32);
    }
    layListedGeometry(m, 3);
    dedupe(m.edgeQueue);
    layListedGeometry(m, 4);
}

}  // namespace mapgen::testing

/*
 * Finds a floor's name key and music number by scanning depth bands from the first row on, so the
 * first match wins.
 */
#include "mapgen/Captions.h"

namespace mapgen {

namespace {
constexpr int kDeepestNamedDungeon = 5;
bool within(int floor, int top, int bottom) { return floor <= top && (bottom == -999 || floor >= bottom); }
}  // namespace

const char* areaNameKey(int dungeonId, int floorNumber) {
    if (dungeonId != kDeepestNamedDungeon) return nullptr;
    for (const AreaNameRow& row : kDeepAreaNames)
        if (within(floorNumber, row.top, row.bottom)) return row.key;
    return nullptr;
}

int dungeonMusic(int dungeonId, int floorNumber) {
    for (const MusicRow& row : kDeepMusic)
        if (row.dungeonId == dungeonId && within(floorNumber, row.top, row.bottom)) return row.number;
    // Floors outside the bands play the track numbered like their dungeon.
    return dungeonId;
}

}  // namespace mapgen

/*
 * Judges cells for items and spawns, sizes gold piles and places falling rocks, working from its
 * arguments alone: it never reads the floor, draws a random number or keeps state. The caller
 * rolls the random starts, fills a facts struct for a cell and acts on the verdict. A search
 * therefore takes its order from candidateCodes and passes the cells one by one to
 * itemCellRejected, twice over if it wants rivers.
 */
#include "map/PlacingRules.h"

namespace placing {

namespace {

constexpr int kNeighbourCount = 8;
constexpr int kRingCount = 16;
constexpr int kFirstRingCode = 9;
constexpr int kFanCells = 9;

// Terrain the item search treats specially.
constexpr int kFall = 254;
constexpr int kRiver = 255;

struct FanRow {
    int dir;
    int offsets[kFanCells][2];
};

// The fan of falling rocks for the four directions the others mirror.
constexpr FanRow kFanRows[] = {
    {5, {{1, 1}, {1, 2}, {2, 1}, {3, 1}, {2, 2}, {1, 3}, {3, 2}, {2, 3}, {3, 3}}},
    {2, {{0, -1}, {-1, -2}, {0, -2}, {1, -2}, {-2, -3}, {-1, -3}, {0, -3}, {1, -3}, {2, -3}}},
    {3, {{1, -1}, {1, -2}, {2, -1}, {3, -1}, {2, -2}, {1, -3}, {3, -2}, {2, -3}, {3, -3}}},
    {4, {{1, 0}, {2, -1}, {2, 0}, {2, 1}, {3, -2}, {3, -1}, {3, 0}, {3, 1}, {3, 2}}},
};

// Directions 1, 6, 7 and 8 fall the mirror way of 5, 2, 3 and 4.
struct FanMirror {
    int dir;
    int source;
};
constexpr FanMirror kFanMirrors[] = {
    {1, 5},
    {6, 2},
    {7, 3},
    {8, 4},
};

}  // namespace

std::array<int, kCandidateCount> candidateCodes(int neighbourStart, int ringStart) {
    std::array<int, kCandidateCount> codes{};
    codes[0] = 0;
    for (int k = 0; k < kNeighbourCount; ++k) {
        // The wrap keeps the codes in 1..8: neighbourStart 6 gives 7, 8, 1, 2, 3, 4, 5, 6.
        codes[1 + k] = 1 + (k + neighbourStart) % kNeighbourCount;
    }
    for (int k = 0; k < kRingCount; ++k) {
        codes[1 + kNeighbourCount + k] = kFirstRingCode + (k + ringStart) % kRingCount;
    }
    return codes;
}

bool itemCellRejected(const ItemCellFacts& facts, bool secondPass, bool riverOk) {
    if (facts.placeTest == kFall) return true;
    // A river let through here must still pass the tile, shop and item tests below.
    if (facts.placeTest != 0 && !(facts.placeTest == kRiver && secondPass && riverOk)) return true;
    return facts.frontTile || facts.shopCell || facts.itemLies;
}

GoldRoll goldRoll(int dungeonId, int floorNumber) {
    GoldRoll g;
    if (dungeonId > 2) {
        g.range += 200;
        g.bonus = 200;
    }
    // Floors count downwards and the steps add up: dungeon 3 on floor -20 has range 800 and bonus
    // 200, so a pile holds 250 to 1049.
    if (floorNumber < -9) g.range += 200;
    if (floorNumber < -19) g.range += 200;
    if (floorNumber < -29) g.range += 200;
    return g;
}

bool mimicFloor(int dungeonId, int floorNumber) {
    // Dungeon 3 starts at floor -10, dungeon 10 already at floor -5.
    return (dungeonId > 2 && floorNumber < -9) || (dungeonId > 9 && floorNumber < -4);
}

bool mimicKind(int itemCategory, int itemId) {
    return itemCategory <= 8 || itemCategory == 10 || itemId == kGoldItem;
}

TilePos stoneOffset(int dir, int n) {
    // Guards the index into offsets, which has nine entries per row.
    if (n < 0 || n >= kFanCells) return {};
    int source = dir;
    float sign = 1.0f;
    for (const FanMirror& m : kFanMirrors) {
        if (m.dir == dir) {
            source = m.source;
            sign = -1.0f;
        }
    }
    for (const FanRow& row : kFanRows) {
        if (row.dir != source) continue;
        // A mirrored direction flips both signs: direction 6 with n = 1 reads {-1, -2} from row 2
        // and returns (1, 2).
        return {sign * static_cast<float>(row.offsets[n][0]), sign * static_cast<float>(row.offsets[n][1])};
    }
    return {};
}

bool spawnCellRejected(const SpawnCellFacts& facts, const SpawnRequest& request) {
    if (facts.freeTest != 0) return true;
    if (facts.isStartCell) return true;
    if (!request.nearPlayerOk && facts.distanceToPlayer < kSpawnMinDistance) return true;
    // An item is not tested against actorStands, nor an actor against itemLies or specialFloor.
    if (request.forItem) {
        if (!request.specialFloorOk && facts.specialFloor) return true;
        if (facts.itemLies) return true;
    } else if (facts.actorStands) {
        return true;
    }
    return false;
}

}  // namespace placing

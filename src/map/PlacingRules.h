#pragma once
// The rules of putting things on a floor, as plain functions: which cells a
// search tries and in what order, which of them it turns down, how much gold a
// pile holds, where the mimics lurk and where falling rocks land. The map
// layer's members read the floor, call these and apply the result.

#include <array>
#include <cstddef>
#include <vector>

#include "catalogue/GridTypes.h"

namespace placing {

// More than this many items on the floor and nothing more is put down: the
// floor holds up to 201.
inline constexpr std::size_t kFloorItemLimit = 200;
inline constexpr bool floorItemsFull(std::size_t count) { return count > kFloorItemLimit; }

// The gold item and the one found as a rare coin.
inline constexpr int kGoldItem = 2300;
// The money bag monsters may carry.
inline constexpr int kHeldItem = 1224;

// A search near a centre tries 25 cells: the centre, its eight neighbours
// clockwise from a random one, then the ring at distance two clockwise from a
// random one. neighbourStart is 0..7, ringStart 0..15; the result holds the
// direction codes of the candidates (0 the centre, 1..8, 9..24).
inline constexpr std::size_t kCandidateCount = 25;
std::array<int, kCandidateCount> candidateCodes(int neighbourStart, int ringStart);

// What an item search learns of one candidate cell.
struct ItemCellFacts {
    int placeTest = 0;          // the placement test's result for the cell
    bool frontTile = false;     // an item, trap, the stairs or an object shows there
    bool shopCell = false;      // the shop's door or the keeper's post
    bool itemLies = false;      // an item of the floor list lies there
};
// True when an item may not be put on the cell. Rivers are accepted only in
// the second pass and only when the caller allows them; a fall never is.
bool itemCellRejected(const ItemCellFacts& facts, bool secondPass, bool riverOk);

// The amount of a pile of gold: random % range + bonus + 50.
struct GoldRoll {
    int range = 200;
    int bonus = 0;
};
GoldRoll goldRoll(int dungeonId, int floorNumber);
inline int goldAmount(const GoldRoll& g, int randomValue) { return randomValue + g.bonus + 50; }

// Deep floors hide mimics among the items.
bool mimicFloor(int dungeonId, int floorNumber);
bool mimicKind(int itemCategory, int itemId);
// One in ten of the items that may be mimics is one.
inline constexpr bool mimicRoll(int randomValue) { return randomValue == 7; }

// The offset of the n-th cell of the falling-rock fan in direction dir; (0, 0)
// for any other direction or n.
TilePos stoneOffset(int dir, int n);

// What the random spawn search learns of one spawn cell.
struct SpawnCellFacts {
    int freeTest = 0;          // the plain free-cell test's result
    bool isStartCell = false;  // where the player starts the floor
    float distanceToPlayer = 0.0f;
    bool specialFloor = false;  // ice or damage floor
    bool itemLies = false;
    bool actorStands = false;
};
struct SpawnRequest {
    bool forItem = false;
    bool nearPlayerOk = false;
    bool specialFloorOk = false;
};
// Spawns keep this far (in cells, straight line) from the player unless allowed nearer.
inline constexpr float kSpawnMinDistance = 6.0f;
bool spawnCellRejected(const SpawnCellFacts& facts, const SpawnRequest& request);
// Index into the spawn list of the k-th cell tried (k = 1..n): every cell once,
// the one after the random start first and the start cell itself last.
inline constexpr std::size_t spawnIndex(std::size_t start, std::size_t k, std::size_t n) {
    return (start + k) % n;
}

}  // namespace placing

/*
 * Settles the way a confused hero goes and what the terrain ahead allows him. The map and the dice
 * come in as callables, so nothing here keeps state.
 */
#include "scene/HeroStepRules.h"

#include "map/Collision.h"
#include "map/FlipCode.h"

namespace herostep {

int confusedDirection(int dir, const Draw& draw) {
    const uint32_t chance = draw() % 5;
    if (chance >= 4) return dir;
    const uint32_t way = draw() & 7;
    return static_cast<int>(way) + 1;
}

bool riverStepAllowed(TilePos from, int dir, const CellTest& cellTest) {
    if (isOrthogonal(dir)) return true;
    // Diagonals are odd, so their neighbours are the two orthogonal cells the step squeezes
    // between: for 3 these are 2 and 4.
    for (int side : {maprules::flipOverSet(dir - 1), maprules::flipOverSet(dir + 1)}) {
        if (cellTest(from + maprules::flipAddPoint(side, 0)) == TerrainKind::Wall) return false;
    }
    return true;
}

TerrainVerdict judgeTerrain(int result, int dir, TilePos from, bool inTown, const Abilities& abilities,
                            const CellTest& cellTest) {
    TerrainVerdict verdict;
    verdict.allowed = result == CollisionResult::Companion;
    if (inTown) return verdict;
    if (result == TerrainKind::River && abilities.crossRivers && riverStepAllowed(from, dir, cellTest)) {
        verdict.allowed = true;
    }
    const bool barrier = result == TerrainKind::Fall || result == TerrainKind::River || result == TerrainKind::Wall;
    // Wall crossing also covers rivers and falls, without the corner test above. Digging is judged
    // separately, so both answers can be true.
    if (abilities.crossWalls && barrier) verdict.allowed = true;
    verdict.dig = result == TerrainKind::Wall && abilities.digs && isOrthogonal(dir);
    return verdict;
}

}  // namespace herostep

/*
 * Answers the small questions of zaps, bolts, pulls and knock-backs from its arguments and fixed
 * limits alone, so no call changes anything and callers may ask in any order.
 */
#include "combat/wand_rules.h"

#include <cmath>

#include "catalogue/ItemTable.h"
#include "map/Collision.h"

namespace wandrules {

double tileDistance(TilePos a, TilePos b) {
    const double dx = static_cast<double>(a.x) - static_cast<double>(b.x);
    const double dy = static_cast<double>(a.y) - static_cast<double>(b.y);
    return std::sqrt(dx * dx + dy * dy);
}

bool boltShows(double distance) { return distance <= kBoltShowRange; }
bool boltAtOnce(double distance) { return distance > kBoltAtOnceRange; }
// Between 5 and 6 tiles a step takes no time yet is not resolved at once: at 5.5 boltShows and
// boltAtOnce are both false.
float boltStepSeconds(double distance) { return boltShows(distance) ? kBoltStepSeconds : 0.0f; }

int foodFor(int roll20) {
    switch (roll20) {
        case 0:
        case 1:
        case 10: return 1107;
        case 2: return 1106;
        case 3:
        case 4:
        case 11: return 1102;
        case 5:
        case 6: return 1101;
        case 7: return 1105;
        case 8: return 1104;
        case 9: return 1103;
        // The rolls 12 to 19 land here, so 1100 comes up in 8 of 20 cases.
        default: return 1100;
    }
}

int zapFee(bool shopGoods, int chargesLeft, int basePrice) {
    // Integer division drops the rest: a price of 110 gives 5, a price below 20 gives no fee.
    return shopGoods && chargesLeft != 0 ? basePrice / 20 : 0;
}

bool knockGoesOn(int stepsTaken) { return stepsTaken <= kKnockLimit; }

int knockCells(int stepsTaken) {
    // The count is raised before it is tested: from 0 the values 1 to 9 pass and give 9 cells,
    // from 8 one is left, from 9 none.
    int cells = 0;
    while (knockGoesOn(++stepsTaken)) ++cells;
    return cells;
}

float knockStepSeconds(double distanceFromHero) {
    return distanceFromHero > kKnockShowRange ? 0.0f : kKnockStepSeconds;
}

bool staysOn(int terrainKind, const Mover& m) {
    switch (terrainKind) {
        // The start marker marks a floor cell; it is no ground to fall from.
        case TerrainKind::Floor:
        case TerrainKind::StartMarker: return true;
        case TerrainKind::Fall:
            return m.canFly || (m.isPlayer && (m.crossesFalls || m.passWalls));
        case TerrainKind::River:
            // Crossing falls implies crossing rivers, but not the other way round.
            return m.canFly || m.canSwim || (m.isPlayer && (m.crossesRivers || m.crossesFalls || m.passWalls));
        default: return false;
    }
}

bool takesItem(int category, int itemId) {
    return category < ItemCategory::Trap || category == ItemCategory::Pot || itemId == 2300;
}

bool fliesBolt(int wandId) {
    switch (wandId) {
        case kTwoAhead:
        case kThreeAhead:
        case kBackfire:
        case kMakeObject:
        case kHealRing:
        case kBlast:
        case kHerbOnSelf: return false;
        default: return true;
    }
}

}  // namespace wandrules

/*
 * Pure decisions and small conversions for the turn engine: each answer comes from the arguments
 * alone, apart from the caller's random draw.
 */
#include "scene/TurnRules.h"

#include <cmath>

#include "catalogue/Enemy.h"

namespace turnrules {

GameSpeed gameSpeed(int option) {
    switch (option) {
        case 0: return {18, 0.6f};
        case 1: return {15, 0.4f};
        default: return {13, 0.2f};
    }
}

bool weaponBreaks(int plusValue, bool hasBreakAbility1519, bool hasBreakAbility1439,
                  const std::function<int(int)>& roll) {
    if (plusValue < -19) {
        // Drawn before the ability is looked at, so random numbers are used up equally with or
        // without it.
        const int r = roll(10);
        if (r == 7 && hasBreakAbility1519) return true;
    }
    return hasBreakAbility1439;
}

bool threatensPlayer(const Enemy& actor, const TilePos& playerCell) {
    // Confusion cancels friendship here, so a confused friend close by counts as a threat.
    const bool friendly = actor.isFriend && actor.confusedTurns == 0;
    if (friendly || actor.sleepTurns != 0 || actor.stepFlag) return false;
    const float dx = actor.tilePos.x - playerCell.x;
    const float dy = actor.tilePos.y - playerCell.y;
    return std::sqrt(dx * dx + dy * dy) < kThreatRange;
}

int markerTile(bool isFriend, int mapMarker) {
    const int side = isFriend ? 1 : 0;
    // Markers 0 and 1 share a tile: 242, or 243 for a friend. Marker 2 gives 243 and 244.
    return mapMarker > 0 ? side + mapMarker + 241 : side + 242;
}

int lifeGaugeTenths(int hitPoints, int maxHitPoints) {
    // A gauge without a maximum shows full rather than dividing by zero.
    if (maxHitPoints <= 0) return 10;
    // Truncated, so 99 of 100 shows 9; 1 of 200 gives 0 and is raised to 1.
    const float tenths = std::trunc(static_cast<float>(hitPoints) / static_cast<float>(maxHitPoints) * 10.0f);
    if (tenths < 1.0f) return 1;
    if (tenths > 10.0f) return 10;
    return static_cast<int>(tenths);
}

float continueDelay(size_t actorsOnFloor) { return actorsOnFloor <= 1 ? 0.2f : 0.0f; }

}  // namespace turnrules

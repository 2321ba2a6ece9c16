#pragma once
// The plain rules of the turn engine: they read plain values and return their
// answer, so tests and sweeps run them without a scene.

#include <functional>

#include "catalogue/GridTypes.h"

class Enemy;

namespace turnrules {

struct GameSpeed {
    int stepFrames;
    float baseWaitSeconds;
};
// By the speed option; any option other than 0 and 1 plays at the fastest.
GameSpeed gameSpeed(int option);

// The worn weapon wears out at an attack's end. `roll(n)` draws once, and only
// for a weapon below -19.
bool weaponBreaks(int plusValue, bool hasBreakAbility1519, bool hasBreakAbility1439,
                  const std::function<int(int)>& roll);

// An awake actor that is no friend (a confused friend is none) within 4.6
// tiles of the player keeps the turn's steps at normal speed.
constexpr float kThreatRange = 4.6f;
bool threatensPlayer(const Enemy& actor, const TilePos& playerCell);

// The minimap tile of an actor's marker.
int markerTile(bool isFriend, int mapMarker);

// Tenths of the life gauge, 1..10.
int lifeGaugeTenths(int hitPoints, int maxHitPoints);

// Before the turn goes on after a non-walking action or an attack: a moment
// when the player is alone on the floor.
float continueDelay(size_t actorsOnFloor);

}  // namespace turnrules

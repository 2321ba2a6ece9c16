#pragma once
// Where a dash ends: beside side openings, items and traps, at a room's
// entrance, or on request in a room; in a corridor with the auto-turn option a
// bend is followed instead.

#include <vector>

#include "catalogue/GridTypes.h"
#include "map/Collision.h"

namespace maprules {

// What the dash rule reads of the run besides the floor and the player.
struct DashRun {
    bool inTown = false;
    int setSuperDash = 0;  // the auto-turn option
    int currentRoom = -1;  // -1 in a corridor
    bool dashStopRequest = false;
    const std::vector<Record4>* rooms = nullptr;
};

struct DashAnswer {
    bool stop = true;
    int autoTurn = 0;            // non-zero: turn the player to this code before the next step
    bool clearRequest = false;   // dashStopRequest is consumed
    int occupantIndex = -1;      // the last occupant the side tests met (talkTargetIndex)
};

// Whether the front-layer tile shows something that ends a dash: an item (also
// one not yet seen), a visible trap, the stairs or another object. 202 is a
// hidden trap.
constexpr bool stopsDashOnFront(int gid) { return gid >= 193 && gid <= 241 && gid != 202; }

DashAnswer dashStop(const CollisionWorld& world, const Enemy& player, const DashRun& run);

// Whether a dash pattern is one of the stop patterns.
bool isStopPattern(int pattern);

}  // namespace maprules

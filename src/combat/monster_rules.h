#pragma once
// How monsters and companions notice, choose their chase target and choose
// their step, and what digging and breaking leave behind, as rules over a
// view of the floor and its actors. The scene's members build the view, call
// the rule and apply what it returns to the map and the nodes.

#include <array>
#include <functional>
#include <vector>

#include "catalogue/GridTypes.h"
#include "engine/Ref.h"

class Enemy;

namespace combatrules {

// One uniform draw: random % n.
using Roll = std::function<int(int)>;
// The floor's collision answer for a mover (null: a pure cell test).
using Collide = std::function<int(const Enemy* mover, TilePos from, int dir, bool step, bool lineTest,
                                  bool placeTest)>;

// The run state the rules read.
struct RunFacts {
    int currentRoom = -1;
    int tilesetNumber = 1;
    bool inTown = false;
    int fixedMapType = 0;
    TilePos roomLeaveCell;
    int shopRoom = -1;
    TilePos shopDoorCell;
    TilePos shopKeeperCell;
    int shopDebt = 0;
    int unpaidTotal = 0;
    bool dashMode = false;
    bool dashStopRequest = false;
    bool flipAuto = true;
    bool dashFlip = true;
    // The accessory that lets sleepers lie, or the floor's sleeping charm.
    bool sleepersStayAsleep = false;
};

struct FloorActors {
    Collide collide;
    const engine::RefVector<Enemy>* actors = nullptr;  // element 0 is the player
    const Enemy* player = nullptr;
    const Enemy* chaseTarget = nullptr;  // the player when no decoy is alive
    const std::vector<Record4>* rooms = nullptr;
    const std::vector<Record4>* roomExits = nullptr;
    RunFacts run;
};

// Straight-line distance between two cells.
float cellDistance(TilePos a, TilePos b);
// One of the eight neighbours of `cell` is `other`.
bool besideCell(TilePos cell, TilePos other);
// The reverse of a facing code.
int reverseFacing(int facing);

// ------------------------------------------------------------------ noticing

// What the noticing step asks of the player and the minimap.
struct NoticeResult {
    bool stopDash = false;
    int playerFacing = 0;  // 0 leaves it
    int markerTile = 0;    // 0 removes the marker at the actor's nextTilePos
};
// The whole noticing step of one actor: sight, waking, the sleep countdown,
// the dash stop, noticing and turning toward the chase target.
NoticeResult notice(Enemy& actor, const FloorActors& view, const Roll& roll);

// The actor monsters chase: the last living decoy of state 2, else the first
// living one of state 1; null when there is none (the player is chased).
Enemy* chooseChaseTarget(const engine::RefVector<Enemy>& actors);

// --------------------------------------------------------------- step choice

enum class StepVerdict {
    Held,     // asleep, paralysed, frozen or trapped: no velocity, nothing else
    Late,     // an undecided actor is in the way: ask again in the late pass
    Decided,  // the actor's fields hold the step (nextTilePos; none when staying)
};
struct StepResult {
    StepVerdict verdict = StepVerdict::Decided;
    bool walks = false;  // nextTilePos is a new cell: set its pixel target and velocity
    TilePos digCell;     // x 0: nothing to dig; else open it before the step
};
// What the goal left for the step: the actor holds its place (no collision
// test), and whether the goal is a random neighbour.
struct GoalChoice {
    bool stay = false;
    bool randomStep = false;
};
// The goal of an actor that may move: from awareness, its side and mode,
// blindness, a random step, the swap, or wandering; writes chaseGoal and the
// fields these rules change.
GoalChoice chooseGoal(Enemy& actor, const FloorActors& view, const Roll& roll);
// The direction of one step toward the goal; the facing when the goal is the
// actor's own cell. A goal of (0, 0) points up-left from every cell.
int stepDirection(TilePos from, TilePos goal, int facing);
// The side-step tries around a blocked direction, nearest the chase target first.
std::array<int, 4> sideStepOrder(int dir, TilePos from, TilePos target);
// The whole step choice of one actor; writes goal, facing, counters, flags and
// nextTilePos, leaving the pixels and velocity to the caller.
StepResult chooseStep(Enemy& actor, const FloorActors& view, const Roll& roll);

// ------------------------------------------------------ digging and breaking

inline constexpr int kObjectTop = 235;
inline constexpr int kDiggingEmptyFront = 219;
inline constexpr int kCorridorBack = 62;
inline constexpr float kDigHearing = 5.0f;
inline constexpr size_t kActorLimit = 50;

// Digging is heard by the player closer than five tiles.
bool digHeard(TilePos heroCell, TilePos cell);
// A queued ring cell is re-tiled as empty (back layer only) for this front tile.
bool retilesAsEmpty(int frontGid, bool digging);
// What opening drained water yields for a draw of random & 7 (centre) or & 63.
enum class Find { Nothing, Item, Monster };
Find findOf(int r);

}  // namespace combatrules

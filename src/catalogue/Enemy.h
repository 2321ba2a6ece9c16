#pragma once
// One actor on a floor: the player (always the first actor of the run's list),
// companions, monsters, townsfolk, the inert remains of defeated monsters and
// fixed objects alike. An actor is a sprite drawn from the frames
// "obj_%03d_%d_%d.png" (kind, pose = facing, walk frame).
//
// Made by createEnemy from its kind's row of the kind table; every other rule of
// the game reads and writes the public fields directly. The engine's reference
// count owns it: createEnemy hands back an autoreleased actor, so the caller adds
// it to a parent node and to the run's actor list (or retains it) in the same
// frame; an actor no holder keeps goes at the end of the frame. Overlays (sleep
// marks, name plate, life gauge) are child nodes found by tag, not fields.

#include <cstdint>
#include <string>

#include "catalogue/GrowthTable.h"
#include "catalogue/MonsterTable.h"
#include "engine/Sprite.h"
#include "engine/Types.h"
#include "catalogue/GridTypes.h"

namespace SpeedState {
enum Value : int32_t {
    Normal = 0,
    Slow = 2,  // acts only while slowToggle is not 1
    Fast = 3,  // two actions a turn
};
}  // namespace SpeedState

// Movement and attack style of a kind. The kind table also uses 1, 2, 4, 7, 8 and
// 9, whose rules belong to monster behaviour.
namespace AiMode {
enum Value : int32_t {
    Plain = 0,
    Fixture = 5,     // never leaves its cell
    Shopkeeper = 6,  // keeps to its post in the shop
};
}  // namespace AiMode

namespace OrderMode {
enum Value : int32_t {
    Follow = 0,
    Stay = 1,
    Free = 2,
    Inert = 99,  // remains and talking townsfolk: never attacks, talking opens its status
};
}  // namespace OrderMode

// On the player, specialSeal holds the turns of seal left instead.
namespace SpecialSeal {
enum Value : int32_t {
    Allowed = 0,
    Spent = 1,      // a thief that has stolen
    Sealed = 2,
    Forbidden = 3,  // by the companion order
};
}  // namespace SpecialSeal

class Enemy : public engine::Sprite {
public:
    // An autoreleased actor of `kind` (0..46), filled from the kind table.
    static Enemy* createEnemy(int kind);
    // Fills the actor from the kind table and shows pose 6, frame 1. Always true.
    bool initWithEnemy(int kind);

    // The kind table: attribute `attr` (UnitAttribute) of `kind`; 0 outside 0..46 x 0..26.
    static int retValue(int kind, int attr) { return catalogue::kindValue(kind, attr); }
    // The growth table: curve `curve` (GrowthCurve) at `level`; 0 outside 0..15 x 1..99.
    static int valuLevel(int curve, int level) { return catalogue::curveValue(curve, level); }

    // "obj_%03d_%d_%d.png" of a kind, pose (a facing code 1..8) and walk frame.
    // Each name is formatted once and kept: the walk cycle asks for one
    // whenever an actor's frame moves on.
    static const std::string& frameName(int kind, int pose, int frame);
    // The frame the actor shows now: its facing and walk frame; a fixture always
    // shows pose 6, frame 1, and a decoy wears the player's look.
    std::string currentFrameName() const;
    // Shows currentFrameName().
    void showCurrentFrame();

    const char* typeName() const override { return "Enemy"; }

    // --- fields, in the order of the actor record ---
    float stepVelocityX = 0;       // pixels a frame of the step in progress; 0 when idle
    float stepVelocityY = 0;
    int32_t animTick = 0;          // frames since the last walk frame
    int32_t animDelayBias = 0;     // negative slows the walk animation
    int32_t animFrame = 1;         // walk frame, the third number of the frame name
    int32_t animFrameCount = 2;    // 1 still, 2 cycle 1-2, 3 ping-pong 1-2-3-2
    bool animReverse = false;      // direction of the ping-pong
    int32_t attackMotion = 0;      // frames of the actor's own attack lunge
    int32_t hitTimer = 0;          // frames that finish an attack on this actor
    int32_t hurtTimer = 0;         // negative frames of the hurt flash
    bool secondStepDone = false;   // a fast actor took its second step this turn
    bool extraRoundDone = false;   // the fast player's extra decision round is over
    int32_t attackedThisRound = 0;
    int32_t actedThisRound = 0;
    bool inSight = false;          // the player sees it at this step
    bool isFixture = false;        // immobile object, drawn in pose 6 frame 1, always hit
    bool stepFlag = false;
    bool canSwim = false;          // may enter river cells
    bool canFly = false;           // may enter fall and river cells, floats over floors
    int32_t decoyState = 0;        // 1 decoy, 2 decoy with priority
    int32_t critChance = 0;        // percent
    int32_t specialKind = 0;       // special attack or trait, 0 none
    bool invisibleLook = false;
    bool criticalBlow = false;     // the blow being played is critical
    int32_t moveDecision = 0;      // 0 none, 1 decided, 2 late
    bool moveAtOnce = false;       // a companion that swapped places with the player
    float regenFraction = 0;       // part of a hit point carried to the next turn
    int32_t element1 = 0;          // element item id a weapon ability hurts it more with
    int32_t element2 = 0;
    int32_t remainsSteps = 0;      // monster: percent chance to stay behind; remains: steps since
    int32_t passWalls = 0;
    int32_t deathStyle = 0;        // "death_%d_%d.png" / "se_death_%d.wav"; 99 vanishes
    std::string unitName;          // the text of "name_%d"; companions carry "*" in front
    int32_t monsterKind = 7;
    int32_t unitLevel = 1;         // 1..99
    int32_t hitPoints = 15;        // 0..maxHitPoints, 0 = dead
    int32_t attackPower = 1;
    int32_t defencePower = 1;
    int32_t expReward = 1;
    int32_t actionsLeft = 1;       // done for the turn below 1
    int32_t facing = 6;            // facing code 1..8, the pose of the frame name
    TilePos tilePos;               // cell, in whole tile coordinates
    TilePos nextTilePos;           // cell the step leads to; tilePos when idle
    PixelPos stepTargetPos;        // sprite position in pixels at the end of the step
    int32_t mapMarker = 0;         // minimap marker style 0..3
    int32_t roomIndex = -1;        // -1 in a corridor
    TilePos chaseGoal;             // (0, 0) none
    int32_t lastActTurn = 0;
    int32_t actionsPerTurn = 1;
    int32_t blockedCount = -1;
    int32_t awareness = 0;         // turns it keeps pursuing after losing sight
    int32_t sightRange = 5;
    int32_t aiMode = AiMode::Plain;
    int32_t speedState = SpeedState::Normal;
    int32_t speedTurns = 0;        // 9999 for kinds fast by nature
    int32_t berserkTurns = 0;
    int32_t slowToggle = 0;
    int32_t confusedTurns = 0;
    bool isFriend = false;         // the player and the companions
    int32_t hitRate = 92;          // percent
    int32_t maxHitPoints = 15;     // at most 999
    int32_t satiety = 1009;        // tenths of a percent
    int32_t maxSatiety = 1009;     // food raises it to at most 2009
    int32_t resistRank = 0;
    int32_t sleepTurns = 0;        // 9999 until woken, 9998 monster-house sleeper, -1 just woken
    int32_t paralysisTurns = 0;
    int32_t frozenTurns = 0;
    int32_t blindTurns = 0;
    int32_t friendExtra = 0;       // carried in the companion record
    int32_t friendTag = 0;         // companion number; 0 not a companion
    int32_t rareDropItem = 0;      // item dropped instead, 1 time in 20
    int32_t heldItem = 0;          // item carried and used, dropped at death
    int32_t dropChance = 0;        // percent
    int32_t invisibleTurns = 0;
    int32_t expPoints = 0;         // at most 9999999
    int32_t expCurve = GrowthCurve::PlayerExp;
    int32_t attackCurve = GrowthCurve::FirstAttack;
    int32_t defenceCurve = GrowthCurve::FirstDefence;
    int32_t attackBan = 0;         // an attack ends the turn; 2 also no attack mid double step
    int32_t trappedTurns = 0;      // 9999 roots townsfolk and remains
    int32_t specialSeal = SpecialSeal::Allowed;
    int32_t orderMode = OrderMode::Follow;
    // Taken off the floor (not saved): hidden, out of every list walk, and
    // erased once its attack timers have run out.
    bool offFloor = false;
    bool onFloor() const { return !offFloor; }

protected:
    Enemy() = default;
};

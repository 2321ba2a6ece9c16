#pragma once
// The player's overlays and facing-mode marks: weapon and shield (tags 0, 1),
// the eight facing arrows (tag = direction code + 1) and the four marks of the
// cells ahead (tags 10..13). Positions are in the actor's own frame, before
// its scale: one cell is 32 pixels there.

#include <array>

#include "engine/Types.h"

class Enemy;

namespace maprules {

inline constexpr int kWeaponTag = 0;
inline constexpr int kShieldTag = 1;
inline constexpr int kFirstArrowTag = 2;  // code 1
inline constexpr int kFirstCellMarkTag = 10;
inline constexpr int kCellMarks = 4;
inline constexpr float kCellMarkStep = 32.0f;
inline constexpr float kCellMarkDrop = 6.0f;

// Where each arrow stands from the sprite's centre, by code 1..8 (y up).
inline constexpr std::array<engine::Vec2, 8> kArrowOffsets = {{
    {-15, 15},   // 1 up-left
    {0, 15},     // 2 up
    {15, 15},    // 3 up-right
    {15, 0},     // 4 right
    {15, -15},   // 5 down-right
    {0, -15},    // 6 down
    {-15, -15},  // 7 down-left
    {-15, 0},    // 8 left
}};

constexpr float arrowRotation(int code) { return 45.0f * static_cast<float>(code - 1); }

// Mark n (0..3) of the cells ahead in direction code 1..8, from the sprite's
// centre: n + 1 cells along the direction, a little lower.
engine::Vec2 cellMarkOffset(int code, int n);

// Makes the overlays, arrows and marks on the player's actor, hidden.
void addActorMarks(Enemy* actor);

}  // namespace maprules

#pragma once
// Where the weapon and the shield stand on the player's picture, by its
// facing and walk frame: positions in the picture's own pixels, the drawing
// order against the player (-1 behind) and the shield's shade.

#include <array>

namespace heropose {

// base + bCoef x b + hCoef x h, where b is 2, 4, 6 for walk frames 1, 2, 3
// (0 otherwise) and h = b / 2.
struct Coord {
    int base;
    int bCoef;
    int hCoef;
    constexpr int at(int b, int h) const { return base + bCoef * b + hCoef * h; }
};

constexpr Coord plusB(int v) { return {v, 1, 0}; }
constexpr Coord minusB(int v) { return {v, -1, 0}; }
constexpr Coord minusH(int v) { return {v, 0, -1}; }

struct PoseRow {
    Coord weaponX, weaponY;
    Coord shieldX, shieldY;
    int weaponOrder;
    int shieldOrder;
    bool shieldGrey;
};

// Facings 1 (up-left) to 8 (left), clockwise.
inline constexpr std::array<PoseRow, 8> kPoseRows = {{
    {minusB(27), plusB(6), minusB(12), minusB(12), -1, -1, true},
    {minusB(29), minusB(12), minusB(12), plusB(3), -1, -1, true},
    {minusB(27), minusB(12), minusB(12), plusB(3), -1, -1, true},
    {minusB(26), minusB(12), minusH(29), plusB(3), 1, -1, true},
    {minusH(13), minusB(11), minusH(29), plusB(3), 1, 1, false},
    {minusB(12), minusB(12), minusB(29), plusB(3), 1, 1, false},
    {minusH(7), plusB(6), minusH(22), minusB(11), 1, 1, false},
    {minusH(7), plusB(6), minusB(14), minusB(10), -1, 1, false},
}};

inline constexpr int kGrey = 80;

struct Point {
    int x = 0;
    int y = 0;
    constexpr bool operator==(const Point&) const = default;
};

struct Pose {
    Point weapon;
    Point shield;
    int weaponOrder = 1;
    int shieldOrder = 1;
    bool shieldGrey = false;
    bool weaponMirrored = false;
    constexpr bool operator==(const Pose&) const = default;
};

constexpr int walkOffset(int frame) { return frame >= 1 && frame <= 3 ? 2 * frame : 0; }

// The pose for a facing and a walk frame; the resting pose while resting.
constexpr Pose poseFor(int facing, int frame, bool resting) {
    Pose pose;
    const int b = walkOffset(frame);
    const int h = b / 2;
    if (facing >= 1 && facing <= 8) {
        const PoseRow& row = kPoseRows[static_cast<size_t>(facing - 1)];
        pose.weapon = {row.weaponX.at(b, h), row.weaponY.at(b, h)};
        pose.shield = {row.shieldX.at(b, h), row.shieldY.at(b, h)};
        pose.weaponOrder = row.weaponOrder;
        pose.shieldOrder = row.shieldOrder;
        pose.shieldGrey = row.shieldGrey;
    }
    pose.weaponMirrored = facing >= 2 && facing <= 5;
    if (resting) {
        pose.weapon = {0, 0};
        pose.shield = {10, 0};
        pose.weaponOrder = 1;
        pose.shieldOrder = 1;
        pose.shieldGrey = false;
    }
    return pose;
}

}  // namespace heropose

#pragma once
// The floor's quake: its three stages and the ground that caves in under
// the hero at the last one.

#include <cstddef>
#include <cstdint>

namespace quaketable {

struct StageRow {
    int32_t stage;
    const char* message;
    float moveSeconds;  // each of the eight moves of the shake
};

// clang-format off
inline constexpr StageRow kStages[] = {
    {1, "text_179", 0.2f},
    {2, "text_180", 0.16f},
    {3, "text_181", 0.12f},
};
// clang-format on

inline constexpr int kLastStage = 3;

// The shake goes down by these (times the stage) and back after each.
inline constexpr float kShakeDrops[] = {10.0f, 15.0f, 15.0f, 5.0f};

// The back layer of the hero's cell and of the eight around it, by direction
// code (0 the hero's own cell).
struct CaveInRow {
    int32_t direction;
    int32_t gid;
};

// clang-format off
inline constexpr CaveInRow kCaveIn[] = {
    {0, 165},
    {1, 129},
    {2, 131},
    {3, 130},
    {4, 132},
    {5, 146},
    {6, 148},
    {7, 145},
    {8, 147},
};
// clang-format on

// The steps of the last stage: rumbles, the cave-in, then the items lost.
inline constexpr int kLastRumble = 8;
inline constexpr int kCaveInStep = 9;
inline constexpr int kLastLossStep = 12;

inline constexpr float kRumbleSeconds = 0.2f;
inline constexpr float kCaveInPauseSeconds = 1.0f;
inline constexpr float kLostItemJumpSeconds = 0.4f;
inline constexpr float kFallSeconds = 0.3f;

}  // namespace quaketable

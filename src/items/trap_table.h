#pragma once
// What each trap kind does once it has gone off: how it shows, what it does
// to the unit and how long the turn waits after it, and its aftermath. One
// row per kind, 1900 to 1920 in order; a kind without a row shows nothing,
// does nothing and ends.

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "catalogue/Enemy.h"

namespace traptable {

// What the trap shows as it goes off, before its effect.
enum class Show : uint8_t {
    Nothing,
    Gas,      // a puff of gas tinted by the kind
    Hole,     // the hole opens under the unit and the fall waits for it
    Scatter,  // the pouch flies out around the unit; a pot may break
};

// What it does to the unit.
enum class Effect : uint8_t {
    Nothing,
    Fall,       // down to the next floor: the trap ends there
    Weaken,     // strength and defence -1
    Status,     // a status of kStatuses
    WarpOut,    // the unit flies up and away
    Blast,      // the blast's picture over the trap
    Hunger,     // fullness -20 %
    Bell,       // monsters come
    Corrode,    // a worn weapon or shield -1
    Unequip,    // everything worn comes off
    Quake,      // the floor's quake starts now
    Scorch,     // the scorch's picture
    Rock,       // a rock falls
    Slow,       // the slowing wand's effect
    Darkness,   // blind, and the light closes in
    BearTrap,   // held fast
};

// The wait between the effect and the aftermath.
enum class Wait : uint8_t {
    Half,      // 0.5 s
    None,      // at once
    Short,     // 0.3 s
    BaseLess,  // the base wait less 0.1 s
};

// What follows the effect.
enum class Aftermath : uint8_t {
    End,          // the trap ends after 0.2 s
    StatusHolds,  // the turn goes on with the pad still locked
    Landing,      // the warped unit lands on a free cell
    BlastArea,    // the blast around the trap's cell, then the area's damage
    Burn,         // the food in the pouch burns
    RockFalls,    // the rock's damage
};

struct Row {
    int32_t kind;
    Show show;
    Effect effect;
    Wait wait;
    Aftermath aftermath;
};

inline constexpr int kFirstKind = 1900;
inline constexpr int kLastKind = 1920;

// clang-format off
inline constexpr Row kTraps[] = {
    {1900, Show::Hole,    Effect::Fall,     Wait::Half,     Aftermath::End},          // pitfall
    {1901, Show::Gas,     Effect::Weaken,   Wait::Half,     Aftermath::End},          // weakening
    {1902, Show::Gas,     Effect::Status,   Wait::Half,     Aftermath::StatusHolds},  // paralysis
    {1903, Show::Gas,     Effect::Status,   Wait::Half,     Aftermath::End},          // panic
    {1904, Show::Gas,     Effect::Status,   Wait::Half,     Aftermath::StatusHolds},  // sleep
    {1905, Show::Scatter, Effect::Nothing,  Wait::None,     Aftermath::End},          // scattering
    {1906, Show::Nothing, Effect::WarpOut,  Wait::Half,     Aftermath::Landing},      // warp
    {1907, Show::Nothing, Effect::Blast,    Wait::Half,     Aftermath::BlastArea},    // small blast
    {1908, Show::Gas,     Effect::Hunger,   Wait::Half,     Aftermath::End},          // hunger
    {1909, Show::Nothing, Effect::Bell,     Wait::Half,     Aftermath::End},          // monster bell
    {1910, Show::Nothing, Effect::Blast,    Wait::Half,     Aftermath::BlastArea},    // big blast
    {1911, Show::Gas,     Effect::Corrode,  Wait::Half,     Aftermath::End},          // corrosion
    {1912, Show::Nothing, Effect::Unequip,  Wait::None,     Aftermath::End},          // unequip
    {1913, Show::Gas,     Effect::Status,   Wait::Half,     Aftermath::StatusHolds},  // ice
    {1914, Show::Nothing, Effect::Quake,    Wait::Half,     Aftermath::End},          // quake
    {1915, Show::Nothing, Effect::WarpOut,  Wait::Half,     Aftermath::Landing},      // sure warp
    {1916, Show::Nothing, Effect::Scorch,   Wait::Half,     Aftermath::Burn},         // scorch
    {1917, Show::Nothing, Effect::Rock,     Wait::Short,    Aftermath::RockFalls},    // falling rock
    {1918, Show::Nothing, Effect::Slow,     Wait::BaseLess, Aftermath::End},          // slowness
    {1919, Show::Nothing, Effect::Darkness, Wait::Short,    Aftermath::End},          // darkness
    {1920, Show::Nothing, Effect::BearTrap, Wait::BaseLess, Aftermath::End},          // bear trap
};
// clang-format on

// A kind without a row (an item that is no trap, or none) shows and does
// nothing and ends.
inline constexpr Row kUnknown = {0, Show::Nothing, Effect::Nothing, Wait::Half, Aftermath::End};

// The hole stays open this long before the fall, whatever the given delay.
inline constexpr float kHoleSeconds = 1.0f;
// From the aftermath to the trap's end, and after a warp's landing.
inline constexpr float kEndSeconds = 0.2f;
inline constexpr float kLandingEndSeconds = 0.4f;

constexpr const Row& rowOf(int kind) {
    if (kind < kFirstKind || kind > kLastKind) return kUnknown;
    return kTraps[static_cast<size_t>(kind - kFirstKind)];
}

constexpr bool inKindOrder() {
    for (size_t i = 0; i < std::size(kTraps); ++i) {
        if (kTraps[i].kind != kFirstKind + static_cast<int>(i)) return false;
    }
    return std::size(kTraps) == static_cast<size_t>(kLastKind - kFirstKind + 1);
}
static_assert(inKindOrder(), "one row per trap kind, in kind order");

// The statuses the traps give, with the sound and mark they show.
struct StatusRow {
    int32_t kind;
    const char* sound;
    int32_t mark;
    int32_t turns;
    int32_t Enemy::*counter;
};

// clang-format off
inline constexpr StatusRow kStatuses[] = {
    {1902, "se_paralysis.wav", 14, 5,  &Enemy::paralysisTurns},
    {1903, "se_panic.wav",     18, 11, &Enemy::confusedTurns},
    {1904, "se_sleep.wav",     17, 15, &Enemy::sleepTurns},
    {1913, "se_ice.wav",       20, 10, &Enemy::frozenTurns},
};
// clang-format on

// The status row of a kind; null for a kind that gives none of them.
constexpr const StatusRow* statusOf(int kind) {
    for (const StatusRow& row : kStatuses) {
        if (row.kind == kind) return &row;
    }
    return nullptr;
}

// Seconds of a wait at the game's base wait.
constexpr float waitSeconds(Wait wait, float baseWaitSeconds) {
    switch (wait) {
        case Wait::None: return 0.0f;
        case Wait::Short: return 0.3f;
        case Wait::BaseLess: return baseWaitSeconds - 0.1f;
        case Wait::Half: break;
    }
    return 0.5f;
}

}  // namespace traptable

#pragma once
// The plain rules of the hero's upkeep: worn abilities, hunger, regeneration,
// floor damage and the quake's calling rule. Plain values in, answers out.

#include <array>
#include <cstddef>

namespace herorules {

// The worn-ability flag of an item kind: 1611, or an accessory 1700 + k; -1 none.
constexpr int abilityFlag(int ability) {
    if (ability == 1611) return 0;
    if (ability >= 1700 && ability <= 1731) return 1 + (ability - 1700);
    return -1;
}
template <size_t N>
bool worn(const std::array<bool, N>& flags, int ability) {
    const int f = abilityFlag(ability);
    return f >= 0 && static_cast<size_t>(f) < N && flags[static_cast<size_t>(f)];
}

struct HungerAbilities {
    bool everyOther = false;  // 1611 or 1724
    bool none = false;        // 1725
    bool doubled = false;     // 1704
    bool extra = false;       // 1712
    bool floorStops = false;  // the floor's second effect flag
};
// How much satiety this turn takes; flips `toggle` for the every-other abilities.
int hungerAmount(const HungerAbilities& a, int satiety, bool& toggle);

// Adds one turn's regeneration to `fraction` and returns the whole hit points
// it gives now (0 while the scene is locked).
int regenerate(float& fraction, int maxHitPoints, bool fast, bool sceneLocked);

// The damage floor's bite: a fifth of the maximum, at least 1.
constexpr int floorDamage(int maxHitPoints) { return maxHitPoints / 5 < 1 ? 1 : maxHitPoints / 5; }

// Whether the end of the move starts the next quake stage.
bool quakeDue(int turnCounter, int floorTurnLimit, int quakeStage);

}  // namespace herorules

#pragma once
// The rules of a defeat's outcome that only compute: who gains, the hero's
// share of a companion's kill, whether a monster asks to join and how the
// joiner starts out.

#include <cstdint>
#include <functional>

class Enemy;

namespace defeat {

using Draw = std::function<uint32_t()>;

constexpr int kJoinAccessory = 1729;
constexpr int kJoinerRooted = 9999;
constexpr int kJoinerOrder = 99;

enum class Side {
    Victory,       // the player's side felled a monster
    FriendlyFire,  // the player's side felled one of its own
    ByItself,      // a monster fell by its own attack
    MonsterWins,   // a monster felled someone else
};
Side sideOf(const Enemy& killer, const Enemy& dead);

// The hero's part of a companion's kill.
int shareOf(int reward);

// Whether the hero's kill may be followed by a joining roll at all: the
// joining accessory, a plain melee blow, no berserk, confusion or
// invisibility, human form.
bool joinRollAllowed(bool accessoryWorn, int uiMode, const Enemy& hero);

// The joiner as it starts: inert, rooted, 1 HP, stats nudged by the draws
// (three small nudges, one larger per stat above 19, then the growth curve).
void shapeJoiner(Enemy& joiner, const Enemy& dead, const Draw& draw);
// The growth curve a roll of 0..999 gives; -1 keeps the kind's.
int joinerCurve(int r);

}  // namespace defeat

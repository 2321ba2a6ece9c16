#pragma once
// The rules of a blast: which kinds explode and how hard, the 3 by 3 cells it
// reaches, what it smashes there and what a unit caught in it loses. Plain
// functions, so a table of cases can check them without a scene.

#include "catalogue/GridTypes.h"

namespace blastrules {

inline constexpr int kSmallTrap = 1907;
inline constexpr int kBigTrap = 1910;
inline constexpr int kSmallShot = 1420;  // the weapon's blast, like the small trap
inline constexpr int kBigShot = 1439;    // the wand's blast, like the big trap
inline constexpr int kBoss = 46;
inline constexpr int kBossCap = 99;
inline constexpr int kFixedNoBreak = 3;

// Collision and floor kinds the blast looks at.
inline constexpr int kObject = 249;
inline constexpr int kWall = 256;
inline constexpr int kIceFloor = 252;
inline constexpr int kDamageFloor = 253;

bool isBlast(int kind);
// The big blasts also break walls and leave a friend at 1 hit point.
bool isBig(int kind);

// A unit at `cell` is caught by the blast centred on `centre`.
bool caught(TilePos centre, TilePos cell);
// A floor item of this category is destroyed; traps, stairs, map objects and
// gold are not.
bool destroys(int itemCategory);

enum class Smash { Nothing, Object, Wall };
// What the blast does to a cell of collision result `collision`.
Smash smashes(int collision, int kind, bool inTown, int fixedMapType);
// An ice or damage floor becomes plain floor.
bool clearsFloor(int floorKind);

struct Hurt {
    int damage = 0;
    bool shielded = false;  // the hero's shield took part of it
};
// What a unit caught in a blast of `kind` loses. `shieldPercent` is the hero's
// shield ability against blasts (0 none; read only for the hero).
Hurt hurtBy(int kind, bool isFriend, bool isHero, int hitPoints, int monsterKind, int shieldPercent);

}  // namespace blastrules

#pragma once
// The rules of the hero's attack command that only compute: what the weapon
// and the hero's form let the blow do, what the struck cell makes of it, the
// cells a wide blow reaches and who is struck there.

#include <functional>
#include <vector>

#include "catalogue/GridTypes.h"

namespace playerattack {

constexpr int kWallBreaker = 1519;
constexpr int kWallBreakerNoWear = 1599;
constexpr int kSweep = 1409;
constexpr int kThrust = 1408;
constexpr int kPull = 1421;
constexpr int kWallAccessory = 1728;
constexpr int kFixedNoBreak = 3;
constexpr int kPlusFloor = -99;

// Collision results that matter to a blow.
constexpr int kOpen = 0;
constexpr int kBorder = 1;
constexpr int kObject = 249;
constexpr int kWater = 251;
constexpr int kWall = 256;

struct Flags {
    bool breaksWalls = false;
    bool noWear = false;
    bool sweep = false;
    bool thrust = false;
    bool pull = false;
};

// The worn weapon's flags by the facing; `percent(id)` is the weapon's
// summed percentage of an ability.
Flags weaponFlags(int facing, const std::function<int(int)>& percent);
// A hero transformed into a digging kind breaks walls straight ahead; the
// town and hand-made floors keep every wall.
void formAndFloor(Flags& flags, int specialKind, int facing, bool inTown, int fixedMapType);

// The collision result of the blow after the corner and wall-passing rules.
int blowResult(int c, const Flags& flags, int frontAlone, bool passesWalls);

struct Impact {
    int uiMode = 2;
    bool atTile = false;      // impactTile = front, impactRoom emptied
    bool trapCheck = false;   // the front cell's hidden trap is looked for
    bool water = false;       // the room struck drains
    bool wear = false;        // the weapon loses a plus point
    bool cannotBreak = false; // "text_81"
};
Impact impactOf(int result, const Flags& flags);

struct Cells {
    TilePos front, left, right, behind;  // (0, 0) where the blow does not reach
};
Cells cellsOf(TilePos hero, int facing, const Flags& flags);

struct Candidate {
    bool isFriend = false;
    TilePos tilePos;
    TilePos nextTilePos;
};
struct Struck {
    int direct = -1;         // index of the unit struck directly
    std::vector<int> area;   // further units, in order
};
Struck gather(const std::vector<Candidate>& actors, const Cells& cells, bool wide);

}  // namespace playerattack

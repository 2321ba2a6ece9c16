#pragma once
// The two types every check of the turn probe shares: what broke, and the
// pieces of the running game a check reads.

#include <string>
#include <vector>

class GameScene;
class Hud;
class MapTile;

namespace turnprobe {

struct Violation {
    std::string rule;
    std::string detail;
};
using Violations = std::vector<Violation>;

// The pieces a check reads; any may be null (then the checks that need it pass).
struct World {
    const Hud* hud = nullptr;
    const MapTile* map = nullptr;
    const GameScene* scene = nullptr;
};

}  // namespace turnprobe

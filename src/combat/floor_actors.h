#pragma once
// The scene's floor and actors as the monster rules read them.

#include "combat/monster_rules.h"

class GameScene;
class Hud;

namespace combatrules {

// The chased actor: the chase target while it stands alive on the floor;
// otherwise the target is chosen again first (the player when no decoy lives).
Enemy* chasedActor(GameScene& scene);
// The view of the running floor; collisions go through the map layer.
FloorActors floorActorsOf(GameScene& scene, Hud& hud);
// The platform's uniform draw.
int platformRoll(int n);

}  // namespace combatrules

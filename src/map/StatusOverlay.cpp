// The map layer's way in to the overlays on actors.

#include "hud/Hud.h"
#include "map/MapTile.h"
#include "map/StatusMarks.h"

void MapTile::enemyStatusEffect(Enemy* unit, int mark) { statusmarks::show(*Hud::getInstance(), unit, mark); }

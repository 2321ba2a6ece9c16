#pragma once
// The wand bolts that are not plain statuses, one handler each (the moves in
// src/items/bolt_moves.cpp, the changes in src/items/bolt_changes.cpp), and
// the bolt family's dispatch by item id.

#include "catalogue/GridTypes.h"
#include "items/effect_call.h"

namespace itemeffect {

Ending knockBack(Call& c);    // 1402, 1422
Ending swap(Call& c);         // 1413
Ending stairsSleep(Call& c);  // 1423
Ending pullUnit(Call& c);     // 1421
Ending experience(Call& c);   // 1414
Ending split(Call& c);        // 1416
Ending foodDrop(Call& c);     // 1417
Ending transform(Call& c);    // 1419, herb 1224
Ending delayedBlast(Call& c); // 1420
Ending halve(Call& c);        // 1425
Ending drain(Call& c);        // 1430
Ending empty(Call& c);        // 1434
Ending toItem(Call& c);       // 1435, 1436
Ending markBolt(Call& c);     // 1437

// Where a unit pulled in front of the hero comes to rest: the first cell on
// the hero's facing line a unit may be put on, or the unit's own cell when it
// comes first; (0, 0) when a wall or the line's end comes first.
TilePos pullCell(GameScene& scene, const Enemy& unit);

}  // namespace itemeffect

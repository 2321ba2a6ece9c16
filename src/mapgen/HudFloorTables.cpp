// The Hud's floor tables: thin members over the generator's plain tables.

#include "hud/Hud.h"
#include "mapgen/FloorTables.h"

void Hud::setFloorItem() {
    mapgen::buildItemPools(dungeonId, floorNumber, inTown, floorItemKinds, specialItemKinds);
}

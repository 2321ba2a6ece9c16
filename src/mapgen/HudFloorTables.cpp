// The Hud's floor tables: thin members over the generator's plain tables.

#include "hud/Hud.h"
#include "mapgen/FloorTables.h"
#include "mapgen/HudRunView.h"

// Gathers what the generator's rules read, so that they need not know the Hud.
mapgen::RunView mapgen::runViewOf(const Hud& hud) {
    mapgen::RunView run;
    run.dungeonId = hud.dungeonId;
    run.floorNumber = hud.floorNumber;
    run.tilesetNumber = hud.tilesetNumber;
    run.inTown = hud.inTown;
    run.markedMonsterKind = hud.markedMonsterKind;
    run.floorItemKinds = hud.floorItemKinds;
    run.specialItemKinds = hud.specialItemKinds;
    return run;
}

// Fills the Hud's own lists. Views made later carry them, so this has to run before items are
// drawn for a new dungeon or floor.
void Hud::setFloorItem() {
    mapgen::buildItemPools(dungeonId, floorNumber, inTown, floorItemKinds, specialItemKinds);
}

// Each draw takes a fresh view and so sees the current floor.
int Hud::floorItem(bool goldChance) { return mapgen::floorItem(mapgen::runViewOf(*this), goldChance); }
int Hud::floorTrap() { return mapgen::floorTrap(mapgen::runViewOf(*this)); }
int Hud::floorEnemy() { return mapgen::floorEnemy(mapgen::runViewOf(*this)); }
int Hud::typeMimic() { return mapgen::typeMimic(mapgen::runViewOf(*this)); }

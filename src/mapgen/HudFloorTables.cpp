// The Hud's floor tables: thin members over the generator's plain tables.

#include "hud/Hud.h"
#include "mapgen/FloorTables.h"

namespace {
mapgen::RunView runOf(const Hud& hud) {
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
}  // namespace

void Hud::setFloorItem() {
    mapgen::buildItemPools(dungeonId, floorNumber, inTown, floorItemKinds, specialItemKinds);
}

int Hud::floorItem(bool goldChance) { return mapgen::floorItem(runOf(*this), goldChance); }
int Hud::floorTrap() { return mapgen::floorTrap(runOf(*this)); }
int Hud::floorEnemy() { return mapgen::floorEnemy(runOf(*this)); }
int Hud::typeMimic() { return mapgen::typeMimic(runOf(*this)); }

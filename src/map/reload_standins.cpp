// The floor records and the marker scan until the generator's floor records
// and the hand-made floor builder land: each does the least the reload needs.
#include "catalogue/Enemy.h"
#include "hud/Hud.h"
#include "map/MapTile.h"

// Saving appends seven records and loading reads them by index from the front, so the push order
// is the format, and the list must be empty before a save for that save to be the one read back.
void Hud::saveLoadVecSave(bool save, int floodedRoom, int ignored, const engine::Rect& floodedRect) {
    (void)ignored;
    // Whole numbers share the float records with positions; the casts on load give them back
    // exactly up to 16777216.
    auto f = [](auto v) { return static_cast<float>(v); };
    if (save) {
        floorStateRecords.push_back({playerStartPos.x, playerStartPos.y, 0, 0});
        floorStateRecords.push_back({f(floodedRoom), f(shopRoom), f(monsterHouseRoom), f(quakeStage)});
        floorStateRecords.push_back(
            {floodedRect.origin.x, floodedRect.origin.y, floodedRect.size.width, floodedRect.size.height});
        floorStateRecords.push_back({shopDoorCell.x, shopDoorCell.y, shopKeeperCell.x, shopKeeperCell.y});
        floorStateRecords.push_back({f(dungeonId), f(townNumber), savedPlayerPos.x, savedPlayerPos.y});
        floorStateRecords.push_back({f(floorTurnLimit), f(fixedMapType), stairsPos.x, stairsPos.y});
        floorStateRecords.push_back({0, 0, 0, 0});
        return;
    }
    // Six records are enough because the seventh, all zeros, is not read. With fewer, every field
    // keeps its value.
    if (floorStateRecords.size() < 6) return;
    const auto& r = floorStateRecords;
    playerStartPos = PixelPos(r[0].x, r[0].y);
    // r[1].x and r[2] are skipped: the flooded room and its rectangle were saved from arguments,
    // not from fields.
    shopRoom = static_cast<int>(r[1].y);
    monsterHouseRoom = static_cast<int>(r[1].z);
    quakeStage = static_cast<int>(r[1].w);
    shopDoorCell = TilePos(r[3].x, r[3].y);
    shopKeeperCell = TilePos(r[3].z, r[3].w);
    dungeonId = static_cast<int>(r[4].x);
    townNumber = static_cast<int>(r[4].y);
    savedPlayerPos = TilePos(r[4].z, r[4].w);
    floorTurnLimit = static_cast<int>(r[5].x);
    fixedMapType = static_cast<int>(r[5].y);
    stairsPos = PixelPos(r[5].z, r[5].w);
}

// A null actor or a nonzero mode changes nothing, fixedMapType included.
void Hud::enemyResetValue(Enemy* actor, int mode) {
    if (!actor || mode != 0) return;
    fixedMapType = 0;
    actor->maxHitPoints = actor->hitPoints = 15;
    actor->maxSatiety = actor->satiety = 1009;
    actor->unitLevel = 1;
    strength = strengthMax = defense = defenseMax = 8;
}

void MapTile::mapCheck(bool reload, bool itemPass) {
    (void)reload;
    (void)itemPass;
}

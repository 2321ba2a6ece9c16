// Stand-ins for what the town and the record boards ask of screens that are
// not built yet. Each does the least its callers here rely on; the owning
// screen's code replaces it.

#include "catalogue/Item.h"
#include "hud/Hud.h"
#include "text/TextFormat.h"

// The item lists' display name: the kind's name, with its plus value.
std::string Hud::nameItem(Item* item) {
    if (!item) return {};
    if (item->plusValue == 0) return item->itemName;
    return stringf("%s%+d", item->itemName, item->plusValue);
}

// The ability in one slot, by the name of the kind that gave it.
std::string Hud::nameAbility(int slot, Item* item) {
    if (!item || slot < 0 || slot >= Item::kAbilitySlotCount) return {};
    const int id = item->abilitySlots[slot];
    if (id == 0) return {};
    return stringf("[%s]", LocalizedString(stringf("item_%d", id)));
}

// --- floor records and the player's reset, until the generator's own -------

#include "catalogue/Enemy.h"
#include "map/MapTile.h"

void Hud::saveLoadVecSave(bool save, int floodedRoom, int ignored, const engine::Rect& floodedRect) {
    (void)ignored;
    auto f = [](auto v) { return static_cast<float>(v); };
    if (save) {
        floorStateRecords.push_back({playerStartPos.x, playerStartPos.y, 0, 0});
        floorStateRecords.push_back({f(floodedRoom), f(shopRoom), f(monsterHouseRoom), f(quakeStage)});
        floorStateRecords.push_back({floodedRect.origin.x, floodedRect.origin.y, floodedRect.size.width,
                                     floodedRect.size.height});
        floorStateRecords.push_back({shopDoorCell.x, shopDoorCell.y, shopKeeperCell.x, shopKeeperCell.y});
        floorStateRecords.push_back({f(dungeonId), f(townNumber), savedPlayerPos.x, savedPlayerPos.y});
        floorStateRecords.push_back({f(floorTurnLimit), f(fixedMapType), stairsPos.x, stairsPos.y});
        floorStateRecords.push_back({0, 0, 0, 0});
        return;
    }
    if (floorStateRecords.size() < 6) return;
    const auto& r = floorStateRecords;
    playerStartPos = PixelPos(r[0].x, r[0].y);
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

// The player back to a fresh level-1 hero (mode 0); the temporary states the
// other modes clear are the combat code's.
void Hud::enemyResetValue(Enemy* actor, int mode) {
    if (!actor || mode > 1) return;
    actor->speedState = SpeedState::Normal;
    actor->actionsPerTurn = 1;
    actor->animDelayBias = 0;
    actor->attackMotion = 0;
    actor->hitTimer = 0;
    actor->hurtTimer = 0;
    actor->stepFlag = false;
    actor->trappedTurns = 0;
    turnCounter = 0;
    quakeStage = 0;
    dialogValue = dialogPageCount = dialogTopic = auxValue = oneShotFlag = 0;
    playerDead = 0;
    fixedMapType = 0;
    if (mode == 1) return;
    actor->maxHitPoints = actor->hitPoints = 15;
    actor->maxSatiety = actor->satiety = 1009;
    actor->unitLevel = 1;
    actor->expReward = 0;
    actor->expPoints = 0;
    actor->resistRank = 0;
    strength = strengthMax = defense = defenseMax = 8;
    boostTurns = 0;
}

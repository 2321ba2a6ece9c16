// The "play" section of the driver's dump: what the player has met on this
// floor: the items lying there (seen or not, unpaid or not), the explored
// minimap cells, the room the player is in and the state of every room, the
// shop and the monster house, and the overlays each actor wears.

#include <nlohmann/json.hpp>

#include "hud/Dump.h"
#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Director.h"
#include "hud/Hud.h"
#include "map/FloorDump.h"
#include "map/MapTile.h"
#include "map/StatusMarkTable.h"

namespace {

using nlohmann::json;

json cell(const TilePos& p) { return json::array({p.x, p.y}); }

template <class T, class F>
json listOf(const T& list, F entry) {
    json out = json::array();
    for (const auto& e : list) out.push_back(entry(e));
    return out;
}

bool isMarkTag(int tag) { return statusmarks::markRow(tag) != nullptr; }

json actorMarks(const Enemy* unit) {
    json marks = json::array();
    for (const engine::Node* child : unit->getChildren()) {
        if (isMarkTag(child->getTag())) marks.push_back(child->getTag());
    }
    return {{"monsterKind", unit->monsterKind}, {"tilePos", cell(unit->tilePos)}, {"sleepTurns", unit->sleepTurns},
            {"roomIndex", unit->roomIndex}, {"aiMode", unit->aiMode}, {"marks", marks}};
}

json floorItem(const Item* item) {
    return {{"itemId", item->itemId}, {"itemTilePos", cell(item->itemTilePos)}, {"itemTileGid", item->itemTileGid},
            {"isHiddenOnMap", item->isHiddenOnMap}, {"isShopGoods", item->isShopGoods},
            {"mimicState", item->mimicState}, {"plusValue", item->plusValue}};
}

json playSection() {
    const Hud* hud = Hud::hud_Singleton;
    if (!hud) return nullptr;
    json j;
    j["floorItems"] = listOf(hud->floorItems, floorItem);
    j["actors"] = listOf(hud->floorMonsters, actorMarks);
    j["exploredFrontCells"] = listOf(hud->exploredFrontCells, cell);
    j["exploredBackCells"] = listOf(hud->exploredBackCells, cell);
    j["currentRoom"] = hud->currentRoom;
    j["roomLeaveCell"] = cell(hud->roomLeaveCell);
    j["shop"] = {{"shopRoom", hud->shopRoom}, {"shopDoorCell", cell(hud->shopDoorCell)},
                 {"shopKeeperCell", cell(hud->shopKeeperCell)}, {"shopDebt", hud->shopDebt},
                 {"unpaidTotal", hud->unpaidTotal}};
    j["monsterHouseRoom"] = hud->monsterHouseRoom;
    j["bgmNumber"] = hud->bgmNumber;
    const MapTile* map = findMapLayer(engine::Director::getInstance().getRunningScene());
    j["roomStates"] = map ? listOf(map->roomStates, cell) : json(nullptr);
    j["facingLineCells"] = map ? listOf(map->facingLineCells, cell) : json(nullptr);
    return j;
}

}  // namespace

void MapTile::registerPlayDump() { dump::registerDumpSection("play", playSection); }

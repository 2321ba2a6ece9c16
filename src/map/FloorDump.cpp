/*
 * Reports the state of the current floor as a JSON section for the dump. registerFloorDumpSection
 * hands floorSection over under the name "floor"; when called, it looks for the map layer under
 * the active scene and combines that layer's map and player with the run's numbers in the Hud. It
 * keeps no copy between calls and changes neither source.
 */
#include "map/FloorDump.h"

#include <nlohmann/json.hpp>

#include "catalogue/Enemy.h"
#include "engine/Director.h"
#include "engine/TileMap.h"
#include "hud/Dump.h"
#include "hud/Hud.h"
#include "map/MapTile.h"

namespace {

using nlohmann::json;

json pair(float a, float b) { return json::array({a, b}); }

json floorSection() {
    Hud* hud = Hud::getInstance();
    const MapTile* layer = findMapLayer(engine::Director::getInstance().getActiveScene());
    // Without a Hud or a map layer the whole section is a JSON null, not an object with empty
    // fields.
    if (!hud || !layer) return nullptr;
    json j;
    j["dungeonId"] = hud->dungeonId;
    j["floorNumber"] = hud->floorNumber;
    j["inTown"] = hud->inTown;
    j["townNumber"] = hud->townNumber;
    if (const engine::TileMap* map = layer->floorMap) {
        j["mapFile"] = map->getFileName();
        j["mapSize"] = pair(map->getMapSize().width, map->getMapSize().height);
        j["tileSize"] = pair(map->getTileSize().width, map->getTileSize().height);
    } else {
        j["mapFile"] = nullptr;
    }
    if (const Enemy* player = layer->playerActor) {
        j["player"] = {{"tilePos", pair(player->tilePos.x, player->tilePos.y)},
                       {"pixelPos", pair(player->getPositionX(), player->getPositionY())},
                       {"facing", player->facing}};
    }
    json actors = json::array();
    // The player is listed here too when floorMonsters holds him at index 0.
    for (const Enemy* actor : hud->floorMonsters) {
        actors.push_back({{"monsterKind", actor->monsterKind}, {"tilePos", pair(actor->tilePos.x, actor->tilePos.y)}});
    }
    j["actors"] = std::move(actors);
    return j;
}

}  // namespace

// Searches depth first, testing a node before its children, and returns the first layer met.
const MapTile* findMapLayer(const engine::Node* node) {
    if (!node) return nullptr;
    if (const auto* layer = dynamic_cast<const MapTile*>(node)) return layer;
    for (const engine::Node* child : node->getChildren()) {
        if (const MapTile* found = findMapLayer(child)) return found;
    }
    return nullptr;
}

void registerFloorDumpSection() { dump::registerDumpSection("floor", floorSection); }

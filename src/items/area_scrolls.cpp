// Scrolls that strike around the reader, and the big room: every wall,
// water, river and fall inside the floor's border gives way to one room,
// whose new geometry is saved with the run at once.

#include <string>
#include <utility>
#include <vector>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/SaveCommit.h"
#include "items/scroll_rules.h"
#include "map/Collision.h"
#include "map/Coordinates.h"
#include "map/MapTile.h"
#include "mapgen/Carving.h"
#include "mapgen/FloorLaying.h"
#include "platform/Random.h"
#include "scene/GameScene.h"

namespace {

constexpr int kBorder = 4;       // the big room keeps four cells of wall all round
constexpr int kOpenedFloor = 64; // back-layer floor where a river or fall was
constexpr int kIceFloor = 60;
constexpr int kDamageFloor = 61;
constexpr int kMinimapIce = 252;
constexpr int kMinimapDamage = 253;
constexpr int kTheOneRoom = 0;
constexpr int kEnterAnew = 99;

// The geometry lists the big room replaces, each with its file.
constexpr const char* kRoomBlocksFile = "kynWu8RQE6FrameeRBj6";
constexpr const char* kRoomsFile = "44FkqS1TEoFk47tu3fw6";
constexpr const char* kWayCellsFile = "3JEKT1VdS75bImlf1lK7";
constexpr const char* kRiverCellsFile = "RcSNpOrhv4VliG3f7ArO";
constexpr const char* kRoomStatesFile = "s2KuyQlmli7Fb47nNGGd";
constexpr const char* kFallCellsFile = "iWHD2YqCoP5QdzNLGF1m";
constexpr const char* kMetaRecordsFile = "gCprvPfx4MChX5X5Yah3";
constexpr const char* kRoomExitsFile = "QPU2F86BS8611gZXz2vM";

bool givesWay(int terrain) {
    return terrain == TerrainKind::WaterLaid || terrain == TerrainKind::Water || terrain == TerrainKind::Fall ||
           terrain == TerrainKind::River || terrain == TerrainKind::Wall;
}

struct Span {
    int w = 0;
    int h = 0;
};

Span floorSpan(const MapTile& map) {
    if (!map.floorMap) return {};
    const engine::Size size = map.floorMap->getMapSize();
    return {static_cast<int>(size.width), static_cast<int>(size.height)};
}

// One cell of the big room on the layers and the minimap; true when the
// cell had animated tiles to lose.
bool openCell(MapTile& map, TilePos cell) {
    const engine::Vec2 at = maprules::layerCell(cell);
    const int terrain = maprules::gidAt(map.metaLayer, cell);
    bool opened = false;
    if (givesWay(terrain)) {
        const bool flowing = terrain == TerrainKind::Fall || terrain == TerrainKind::River;
        if (flowing && map.backLayer) map.backLayer->setTileGID(kOpenedFloor, at);
        if (map.metaLayer) map.metaLayer->removeTileAt(at);
        // A picture lying on a river or fall stays where it was.
        if (!flowing && map.frontLayer) map.frontLayer->removeTileAt(at);
        if (map.overLayer) map.overLayer->removeTileAt(at);
        opened = true;
    }
    if (map.hudFrontLayer) {
        const int shown = terrain == TerrainKind::Object ? TerrainKind::Object : map.hudRoomGid - 16 * map.hudColorRow;
        map.hudFrontLayer->setTileGID(static_cast<uint32_t>(shown), at);
        const int back = maprules::gidAt(map.backLayer, cell);
        if (back == kIceFloor) map.hudFrontLayer->setTileGID(kMinimapIce, at);
        if (back == kDamageFloor) map.hudFrontLayer->setTileGID(kMinimapDamage, at);
    }
    return opened;
}

// Animated tiles of the opened cells go in one pass over the floor.
void dropAnimations(MapTile& map, const std::vector<TilePos>& cells) {
    if (cells.empty() || !map.floorMap || !map.floorMap->getLayer("AnimLayer1")) return;
    mapgen::FloorModel model = mapgen::readFloorModel(map, Hud::getInstance()->tilesetNumber);
    for (const TilePos& cell : cells) mapgen::removeAnimTile(model, mapgen::cellOf(cell));
    mapgen::layFloorModel(model, map);
}

void replaceGeometry(MapTile& map, Span s) {
    map.roomBlocks.clear();
    map.rooms.clear();
    map.roomStates.clear();
    map.riverCells.clear();
    map.fallCells.clear();
    map.metaRecords.clear();
    map.roomExits.clear();
    const Record4 room{static_cast<float>(kBorder), static_cast<float>(kBorder), static_cast<float>(s.w - 2 * kBorder),
                       static_cast<float>(s.h - 2 * kBorder)};
    map.roomBlocks.push_back(room);
    map.rooms.push_back(room);
    map.roomStates.emplace_back(0.0f, 0.0f);
}

// The room's edges get their wall pictures from their new neighbours.
void retileEdges(MapTile& map, Span s) {
    const float w = static_cast<float>(s.w);
    const float h = static_cast<float>(s.h);
    map.mapTile8(engine::Rect(4, 4, w - 8, 1));
    map.mapTile8(engine::Rect(4, 5, 1, h - 9));
    map.mapTile8(engine::Rect(5, h - 5, w - 9, 1));
    map.mapTile8(engine::Rect(w - 5, 6, 1, h - 10));
    std::vector<std::pair<TilePos, bool>> cells;
    cells.reserve(map.edgeQueue.size());
    for (const TilePos& c : map.edgeQueue) cells.emplace_back(c, false);
    map.edgeQueue.clear();
    map.mapTileChangeIDs(cells, TerrainKind::Wall);
}

// The shop fills the one room: its keeper waits on the stairs, its door is beside them.
bool moveShop(Hud& hud, const MapTile& map) {
    if (hud.shopRoom < 0) return false;
    const TilePos stairs = map.tileCoordDecoord(hud.stairsPos, false, false);
    hud.shopRoom = kTheOneRoom;
    const int dir = platform::roll(8) + 1;
    hud.shopDoorCell = stairs + MapTile::flipAddPoint(dir, 0);
    hud.shopKeeperCell = stairs;
    return true;
}

// The new geometry and the run go to disk as one save.
void saveBigRoom(Hud& hud, const MapTile& map) {
    savecommit::Batch together(hud);
    MapTile::saveMap1(map.roomBlocks, {}, kRoomBlocksFile);
    MapTile::saveMap1(map.rooms, {}, kRoomsFile);
    MapTile::saveMap1({}, map.wayCells, kWayCellsFile);
    MapTile::saveMap1({}, map.riverCells, kRiverCellsFile);
    MapTile::saveMap1({}, map.roomStates, kRoomStatesFile);
    MapTile::saveMap1({}, map.fallCells, kFallCellsFile);
    MapTile::saveMap1(map.metaRecords, {}, kMetaRecordsFile);
    MapTile::saveMap1(map.roomExits, {}, kRoomExitsFile);
    MapTile::saveMap(false);
}

}  // namespace

void GameScene::bakuhatu(Enemy* user, int itemId, int /*unused*/) {
    Hud& hud = *Hud::getInstance();
    const scrollrules::AreaRow* row = scrollrules::areaScroll(itemId);
    if (!user || !row) {
        turnNext();
        return;
    }
    Item* carrier = Item::createItem(itemId, engine::Vec2());
    carrier->isTemporaryItem = true;
    // Kept by the scene until the last hit lets it go.
    addChild(carrier);
    carrier->setVisible(false);
    areaTargets.clear();
    effectMake(row->effect, user->getPosition(), user->roomIndex, nullptr);
    for (Enemy* unit : hud.floorMonsters) {
        if (unit->isFriend == user->isFriend) continue;
        const bool near = scrollrules::inSquare(user->tilePos.x, user->tilePos.y, unit->tilePos.x, unit->tilePos.y,
                                                row->reach);
        const bool sameRoom = row->wholeRoom && user->roomIndex >= 0 && user->roomIndex == unit->roomIndex;
        if (near || sameRoom) areaTargets.emplace_back(unit);
    }
    actingUnit = user;
    if (player.names(user) && user->speedState == SpeedState::Fast && user->actionsLeft == 0) fastTurnOver = true;
    const engine::RefPtr<Item> held(carrier);
    after("rangeDamage", hud.baseWaitSeconds, [this, held, itemId] { rangeDamage(held.get(), itemId); });
}

void GameScene::oobeya() {
    Hud& hud = *Hud::getInstance();
    MapTile* map = mapLayer;
    if (!map) return;
    const Span s = floorSpan(*map);
    hud.exploredFrontCells.clear();
    std::vector<TilePos> opened;
    for (int y = kBorder; y <= s.h - 5; ++y) {
        for (int x = kBorder; x <= s.w - 5; ++x) {
            const TilePos cell(static_cast<float>(x), static_cast<float>(y));
            if (openCell(*map, cell)) opened.push_back(cell);
            hud.exploredFrontCells.push_back(cell);
        }
    }
    dropAnimations(*map, opened);
    replaceGeometry(*map, s);
    retileEdges(*map, s);
    const bool shop = moveShop(hud, *map);
    hud.currentRoom = kEnterAnew;
    if (hud.monsterHouseRoom >= 0) map->roomInOutWakeUp(hud.monsterHouseRoom);
    else if (shop) hud.soundBGM("bgm_shop.mp3");
    if (Enemy* hero = player) enemyRePos(hero, hero->tilePos);
    saveBigRoom(hud, *map);
    hud.soundEffect("se_success.wav");
}

// The saved floor brought back from its files, the laying of saved geometry,
// the whole-floor save of a new floor and the companions put beside the player.

#include <string>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/ClippingNode.h"
#include "engine/Log.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/UserFileKeys.h"
#include "map/MapTile.h"
#include "map/save_manifest.h"
#include "map/save_records.h"
#include "mapgen/Autotile.h"
#include "mapgen/Carving.h"
#include "mapgen/FloorLaying.h"
#include "mapgen/Population.h"
#include "platform/Random.h"
#include "text/TextFormat.h"

namespace {

constexpr const char* kTag = "MapTile";
constexpr int kShadeTag = 1;
constexpr uint32_t kStairsTile = 222;
constexpr uint8_t kAlarmShade = 120;
// Held in place of a room index; being negative, it can never match a real room.
constexpr int kRobbedShop = -2;
constexpr int kWokenHouse = -2;
// Deeper floors have lower numbers: the test is "less than", so -31 qualifies and -30 does not.
constexpr int kDeepCompanionFloor = -30;
constexpr int kDeepCompanionDungeon = 5;

using namespace runsave;

// The geometry lists as the floor save writes them; the floor load reads the
// same files in the same order, then the changed cells and the identification.
constexpr int kFloorSaveOrder[] = {
    VecListSlot::FloorState,   VecListSlot::RoomBlocks,   VecListSlot::Rooms,       VecListSlot::WayCells,
    VecListSlot::FeatureCells, VecListSlot::RoomExits,    VecListSlot::RiverCells,  VecListSlot::RoomStates,
    VecListSlot::FallCells,    VecListSlot::FloorCells,   VecListSlot::WaterCells,  VecListSlot::SpawnCells,
    VecListSlot::MetaRecords,  VecListSlot::ExploredFront, VecListSlot::ExploredBack, VecListSlot::BackRecords,
};
constexpr int kFloorLoadOrder[] = {
    VecListSlot::FloorState,    VecListSlot::RoomBlocks,   VecListSlot::Rooms,        VecListSlot::WayCells,
    VecListSlot::FeatureCells,  VecListSlot::RoomExits,    VecListSlot::RiverCells,   VecListSlot::RoomStates,
    VecListSlot::FallCells,     VecListSlot::FloorCells,   VecListSlot::WaterCells,   VecListSlot::SpawnCells,
    VecListSlot::MetaRecords,   VecListSlot::ExploredFront, VecListSlot::ExploredBack, VecListSlot::ChangedCells,
    VecListSlot::BackRecords,   VecListSlot::IdentifyTable,
};
// The numbers name kinds of geometry, not their order. Rooms (8) and corridors (2) are laid first.
// Changed cells (7) follow the terrain records (9), or a cleared cell would get its old terrain
// back. Listed water (6) comes after both because it fills only cells that still have a meta tile.
// The back records (10) are laid last and skip changed cells themselves.
constexpr int kLoadSteps[] = {8, 2, 9, 7, 5, 4, 6, 10};

mapgen::Cell cellOf(TilePos p) { return {static_cast<int>(p.x), static_cast<int>(p.y)}; }
// A chequerboard test: (3,4) sums to 7 and is odd, (3,5) is not. Steps 6 and 8 put the water
// surface on odd cells only.
bool odd(mapgen::Cell c) { return ((c.x + c.y) & 1) != 0; }
mapgen::Area one(mapgen::Cell c) { return {c.x, c.y, 1, 1}; }

// Without surface the over layer is left as it was; an earlier tile there is not cleared.
void waterCell(mapgen::FloorModel& m, mapgen::Cell c, bool surface) {
    m.metaLayer.setGid(c, mapgen::TerrainKind::Water);
    if (surface) m.overLayer.setGid(c, mapgen::Gid::WaterSurface);
}

void carveAsCorridor(mapgen::FloorModel& m, mapgen::Cell c) {
    mapgen::mapTileRemove(m, one(c), false, true);
    mapgen::mapTile8(m, one(c));
}

int floodedRoomOf(const Hud& hud) {
    if (hud.floorStateRecords.size() < 2) return -1;  // too short a file: no flooded room
    // The value comes from a file, so its range is checked before the cast, as converting a float
    // too large for an int is undefined. NaN fails both comparisons and gives -1, which matches no
    // room index.
    const float x = hud.floorStateRecords[1].x;
    return x >= 0.0f && x < 10000.0f ? static_cast<int>(x) : -1;
}

// Changes only the model; the caller reads it from the map before and puts it back after. The
// hud's changed cells and floor state must already be loaded, since steps 7, 8 and 10 read them.
// An unknown step does nothing.
void layStep(mapgen::FloorModel& m, const Hud& hud, int step) {
    using mapgen::TerrainKind::Fall;
    using mapgen::TerrainKind::River;
    switch (step) {
        case 1:
        case 3:
        case 4: mapgen::layListedGeometry(m, step); break;
        case 2: mapgen::layCorridorCells(m); break;
        case 5:
            for (const auto* list : {&m.riverCells, &m.fallCells}) {
                const int kind = list == &m.riverCells ? River : Fall;
                // Walks a copy, so the loop stays valid even if tiling the model alters the list.
                for (mapgen::Cell c : std::vector<mapgen::Cell>(*list)) {
                    m.frontLayer.remove(c);
                    m.metaLayer.setGid(c, static_cast<uint32_t>(kind));
                    mapgen::mapTile8(m, one(c));
                }
            }
            break;
        case 6:
            // A cell with no meta tile stays dry. During a full load that includes a changed cell
            // cleared by step 7, unless a step in between gave it terrain again.
            for (mapgen::Cell c : m.waterCells)
                if (m.metaLayer.gid(c) != 0) waterCell(m, c, odd(c));
            break;
        case 7:
            for (TilePos p : hud.changedCells) {
                const mapgen::Cell c = cellOf(p);
                carveAsCorridor(m, c);
                // Removed after the carving, so that whatever the cell held on these three layers,
                // from earlier steps or from the carving itself, is gone.
                m.metaLayer.remove(c);
                m.frontLayer.remove(c);
                m.overLayer.remove(c);
            }
            break;
        case 8: {
            const int flooded = floodedRoomOf(hud);
            // Rooms are walked by index because the flooded room is known by its index. A room of
            // width 0 is skipped but must keep its place in the list, or the later indexes would
            // shift.
            for (size_t i = 0; i < m.rooms.size(); ++i) {
                const mapgen::Area room = m.rooms[i];
                if (static_cast<int>(i) == flooded) {
                    mapgen::forEachCell(room, [&](mapgen::Cell c) { waterCell(m, c, odd(c)); });
                } else if (room.width != 0) {
                    mapgen::mapTileRemove(m, room, false, false);
                    mapgen::mapTile8(m, room);
                }
            }
            break;
        }
        case 9:
            for (const mapgen::Quad& r : m.metaRecords) {
                const mapgen::Cell c{r.x, r.y};
                m.metaLayer.setGid(c, static_cast<uint32_t>(r.z));
                // Unlike steps 6 and 8, water from these records gets its surface on every cell,
                // odd or not.
                if (r.z == mapgen::TerrainKind::Water) m.overLayer.setGid(c, mapgen::Gid::WaterSurface);
                m.edgeQueue.push_back(c);
            }
            break;
        case 10: {
            for (const mapgen::Quad& r : m.backRecords) {
                const mapgen::Cell c{r.x, r.y};
                bool changed = false;
                // A cell changed since the floor was made must not get its saved back tile or
                // object again. The whole list is searched for each record, so the cost grows with
                // both lists.
                for (TilePos p : hud.changedCells) changed = changed || cellOf(p) == c;
                if (changed) continue;
                // One ObjectTop record stands for two tiles, the top on the over layer and the
                // object terrain on the meta layer; the back layer is left alone.
                if (r.z == static_cast<int>(mapgen::Gid::ObjectTop)) {
                    m.overLayer.setGid(c, mapgen::Gid::ObjectTop);
                    m.metaLayer.setGid(c, mapgen::TerrainKind::Object);
                } else {
                    m.backLayer.setGid(c, static_cast<uint32_t>(r.z));
                }
                m.hudFrontLayer.setGid(c, static_cast<uint32_t>(r.w));
            }
            break;
        }
        default: break;
    }
}

void showExplored(engine::TileLayer* layer, const std::vector<TilePos>& cells) {
    if (!layer) return;
    for (TilePos p : cells) {
        const engine::Vec2 at(p.x, p.y);
        // A saved cell may have no tile on the rebuilt layer, so those are passed over. Tiles are
        // only ever shown here, never hidden.
        if (layer->getTileGIDAt(at) != 0) layer->setTileVisible(at, true);
    }
}

}  // namespace

// Lays one step on its own, reading the whole map into a model and putting it back each time.
// mapLoad shares one model among its eight steps instead. A step outside 1 to 10 returns before
// the map is read.
void MapTile::mapMakeLoad(int step) {
    if (step < 1 || step > 10) return;
    const Hud& hud = *Hud::getInstance();
    mapgen::FloorModel m = mapgen::readFloorModel(*this, hud.tilesetNumber);
    layStep(m, hud, step);
    mapgen::layFloorModel(m, *this);
}

void MapTile::saveMap0() {
    Hud& hud = *Hud::getInstance();
    {
        GuardedBatch batch(hud);
        for (int slot : kFloorSaveOrder) {
            const GeometryFile* file = geometryFileOfSlot(slot);
            if (!file) continue;
            std::vector<Record4> records;
            std::vector<TilePos> points;
            // A new floor starts unexplored, so these two files are written empty whatever the hud
            // still holds; otherwise the next load would reveal cells from the earlier floor.
            if (slot != VecListSlot::ExploredFront && slot != VecListSlot::ExploredBack) {
                if (const std::vector<Record4>* list = file->records ? file->records(hud, this) : nullptr) records = *list;
                if (const std::vector<TilePos>* list = file->points ? file->points(hud, this) : nullptr) points = *list;
            }
            // An empty point list writes as an empty record list: both give an empty file.
            saveMap1(records, points, file->fileKey);
        }
        // Set before saveMap, so the save runs with the player's target at the start of this
        // floor.
        if (playerActor) playerActor->stepTargetPos = hud.playerStartPos;
        saveMap(false);
    }
}

void MapTile::mapLoad() {
    Hud& hud = *Hud::getInstance();
    const int mark = 50 + platform::roll(50);
    hud.userSave(userkeys::kFloorBuildMark, Hud::angou(std::to_string(mark)));
    // Emptied first, so if the file brings nothing, floodedRoomOf answers -1 rather than the
    // previous floor's flooded room.
    hud.floorStateRecords.clear();
    for (int slot : kFloorLoadOrder) {
        const GeometryFile* file = geometryFileOfSlot(slot);
        if (file) mapLoadVec(file->kind == ListKind::Points, file->fileKey, slot);
    }
    loadSikiName();
    // Everything is laid on one model and put on the map once.
    mapgen::FloorModel m = mapgen::readFloorModel(*this, hud.tilesetNumber);
    for (int step : kLoadSteps) layStep(m, hud, step);
    mapgen::layFloorModel(m, *this);
    hud.saveLoadVecSave(false, 0, 0, engine::Rect());
    // Has to follow layFloorModel, because showExplored can only reveal tiles that are already on
    // the layer.
    showExplored(hudFrontLayer, hud.exploredFrontCells);
    showExplored(hudBackLayer, hud.exploredBackCells);
    hud.pouch.clear();
    loadItem(1);
    loadItem(0);
    loadEnemy(false);
    hud.refleshHud(0);
    // The first match wins: a robbed shop outranks a woken monster house. The shop tune needs the
    // player in the shop, and the check for 0 or more keeps two negative values from counting as
    // the same room.
    if (hud.shopRoom == kRobbedShop) {
        hud.soundBGM("bgm_thief.mp3");
    } else if (hud.shopRoom >= 0 && hud.shopRoom == hud.currentRoom) {
        hud.soundBGM("bgm_shop.mp3");
    } else if (hud.monsterHouseRoom == kWokenHouse) {
        hud.soundBGM("bgm_monster_1.mp3");
        if (fogClip)
            if (engine::Node* shade = fogClip->getChildByTag(kShadeTag)) shade->setOpacity(kAlarmShade);
    } else {
        hud.soundBGM(stringf("bgm_dungeon_%d.mp3", hud.bgmNumber));
    }
    if (hud.fixedMapType != 0) {
        // What a hand-made floor's markers make and its save does not hold.
        mapCheck(true, false);
        // An x of 0 means that no stairs cell is known.
        if (stairsCell.x != 0 && frontLayer) frontLayer->setTileGID(kStairsTile, {stairsCell.x, stairsCell.y});
        // Raises the level to 1 but never lowers it: 0 becomes 1, while 2 fails the test and
        // stays.
        if (hud.mapRevealLevel <= 1 && floorMap && floorMap->getProperty("miwatashi").asInt() != 0)
            hud.mapRevealLevel = 1;
    }
}

void MapTile::setFriendPos() {
    Hud& hud = *Hud::getInstance();
    if (hud.floorMonsters.empty()) return;
    // Relies on the player being first in floorMonsters, as clearFloor leaves it; the loop
    // therefore starts at 1.
    const TilePos centre = hud.floorMonsters.at(0)->tilePos;
    int count = 0;
    for (size_t i = 1; i < hud.floorMonsters.size(); ++i) {
        Enemy* unit = hud.floorMonsters.at(i);
        if (!unit->isFriend) continue;
        ++count;
        TilePos cell = pointPutEnemy(centre, unit);
        if (hud.dungeonId == kDeepCompanionDungeon && hud.floorNumber < kDeepCompanionFloor) {
            unit->facing = 2;
            // The first three companions take (23,13), (24,13) and (25,13); from the fourth on
            // they keep the cell found around the player.
            if (count <= 3) cell = TilePos(static_cast<float>(22 + count), 13);
        }
        // No free cell around the player: any free spawn cell, never the border.
        if (cell.x == 0) cell = pointRandom(false, true, true);
        // The last resort shares the player's own cell, so a companion is never left at x 0.
        if (cell.x == 0) cell = centre;
        // All the position fields move together, cells in tile coordinates and stepTargetPos
        // converted for drawing, so no old target is left to walk towards.
        unit->tilePos = cell;
        unit->nextTilePos = cell;
        unit->chaseGoal = cell;
        unit->stepTargetPos = tileCoordDecoord(cell, false, true);
        unit->setPosition(unit->stepTargetPos.toVec2());
        unit->roomIndex = roomNumber(cell);
    }
}

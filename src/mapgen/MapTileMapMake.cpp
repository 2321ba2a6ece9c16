// The generated floor in the game: the generator builds the floor on the plain
// model while the map layer makes the items and actors it asks for, the model
// is laid on the floor map, then the companions, the floor-state rows and the
// save follow.

#include <utility>
#include <vector>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "mapgen/FloorLaying.h"
#include "mapgen/GameFloors.h"
#include "mapgen/HudRunView.h"
#include "mapgen/Population.h"

namespace {

using mapgen::tileOf;

struct Stamp {
    TilePos cell;
    uint32_t gid;
};

}  // namespace

void MapTile::mapMake() {
    Hud& hud = *Hud::getInstance();
    const mapgen::RunView run = mapgen::runViewOf(hud);
    const size_t actorsBefore = hud.floorMonsters.size();
    mapgen::Occupancy occ;
    occ.recorded = true;
    // Items are made while the floor map still shows the template: their
    // tiles are stamped again once the floor is laid.
    std::vector<Stamp> stamps;

    // Every try starts from the template as loaded: a floor given up leaves
    // its item tiles on the map until the kept floor is laid over them.
    const mapgen::FloorModel floorTemplate = mapgen::readFloorModel(*this, hud.tilesetNumber);
    auto prepare = [&](mapgen::FloorBuild& b, mapgen::SpecialRooms& s) {
        b.model = floorTemplate;
        b.services.createItem = [&](int id, mapgen::Cell c, bool hidden) {
            if (!createItem(id, tileOf(c), hidden)) return false;
            occ.items.push_back(c);
            if (frontLayer) stamps.push_back({tileOf(c), static_cast<uint32_t>(frontLayer->getTileGIDAt({tileOf(c).x, tileOf(c).y}))});
            return true;
        };
        b.services.setNewestItemPlus = [&](int plus) {
            if (!hud.floorItems.empty()) hud.floorItems.back()->plusValue = plus;
        };
        b.services.createEnemy = [&](int kind, mapgen::Cell c) {
            if (!createEnemy(kind, tileOf(c))) return false;
            occ.actors.push_back(c);
            return true;
        };
        b.services.restampItemTiles = [&] {
            if (!frontLayer) return;
            for (const Stamp& st : stamps) frontLayer->setTileGID(st.gid, {st.cell.x, st.cell.y});
        };
        s.newestItemMimic = [&] { return hud.floorItems.empty() ? 0 : hud.floorItems.back()->mimicState; };
        s.setNewestItemMimic = [&](int state) {
            if (!hud.floorItems.empty()) hud.floorItems.back()->mimicState = state;
        };
        s.markNewestShopGoods = [&] {
            if (!hud.floorItems.empty()) hud.floorItems.back()->isShopGoods = true;
        };
        s.setNewestEnemySleep = [&](int turns) {
            if (hud.floorMonsters.size() > actorsBefore) hud.floorMonsters.back()->sleepTurns = turns;
        };
        s.itemAt = [&](mapgen::Cell c) {
            for (const Item* item : hud.floorItems)
                if (item->itemTilePos == tileOf(c)) return true;
            return false;
        };
    };
    // A floor given up takes back everything made for it.
    auto discard = [&] {
        while (!hud.floorItems.empty()) {
            hud.floorItems.back()->removeFromParent();
            hud.floorItems.popBack();
        }
        while (hud.floorMonsters.size() > actorsBefore) {
            hud.floorMonsters.back()->removeFromParent();
            hud.floorMonsters.popBack();
        }
        stamps.clear();
    };

    mapgen::FloorBuild build;
    const mapgen::FloorOutcome out = mapgen::generateFloor(build, run, occ, prepare, discard);
    mapgen::layFloorBuild(build, *this);
    for (size_t i = actorsBefore; i < hud.floorMonsters.size(); ++i)
        hud.floorMonsters.at(i)->roomIndex = roomNumber(hud.floorMonsters.at(i)->tilePos);

    const mapgen::SpecialRooms& s = out.special;
    hud.shopRoom = s.shopRoom;
    hud.monsterHouseRoom = s.monsterHouseRoom;
    if (s.shopRoom >= 0) {
        hud.shopDoorCell = tileOf(s.shopDoorCell);
        hud.shopKeeperCell = tileOf(s.shopKeeperCell);
    }
    hud.floorTurnLimit = build.floorTurnLimit;
    hud.playerStartPos = tileCoordDecoord(tileOf(out.startCell), false, true);
    hud.stairsPos = tileCoordDecoord(tileOf(out.stairsCell), false, false);
    if (playerActor) {
        playerActor->tilePos = tileCoordDecoord(hud.playerStartPos, false, true);
        playerActor->nextTilePos = playerActor->tilePos;
    }
    mapgen::noteFloorBuild(build, out, actorsBefore);
    setFriendPos();
    hud.saveLoadVecSave(true, build.plan.floodedRoom, 0, mapgen::rectOf(build.plan.floodRect));
    saveMap0();
}

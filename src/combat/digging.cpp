// Opening the floor: a digger tunnels through the wall it steps into, and the
// hero's breaking blow opens a wall, smashes an object or drains a flooded
// room row by row, where hidden items and monsters may turn up. Every opened
// cell becomes floor, is re-tiled, shows on the minimap and is kept for the
// floor save, so a reloaded floor stays open.

#include <vector>

#include "catalogue/Enemy.h"
#include "combat/floor_actors.h"
#include "combat/monster_rules.h"
#include "engine/Sprite.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "map/Coordinates.h"
#include "map/MapTile.h"
#include "platform/Random.h"
#include "scene/GameScene.h"

namespace combatrules {

// Clears walls, objects and water from map cells and keeps the front tiles, minimap and
// changed-cell lists in step. enemyDig opens a single cell. collisionBreak opens impactTile, moves
// it along impactDirection and schedules itself again while water lies ahead, then calls
// attackEnd; in a flooded room collisionBreak2 first clears the cells to both sides. A cell must
// be emptied before its ring is queued and re-tiled, because wall pictures depend on the
// neighbours as they then stand. Digging is heard strictly inside kDigHearing, not at that exact
// distance.
bool digHeard(TilePos heroCell, TilePos cell) { return cellDistance(heroCell, cell) < kDigHearing; }

// A front tile of 0 is empty in every case; kDiggingEmptyFront counts as empty for a digger, not
// for the hero's blow.
bool retilesAsEmpty(int frontGid, bool digging) {
    return frontGid == 0 || (digging && frontGid == kDiggingEmptyFront);
}

// The odds lie in the caller's roll: out of 8 values one gives an item and two a monster, out of
// 64 still just one and two.
Find findOf(int r) {
    if (r == 1) return Find::Item;
    if (r == 2 || r == 3) return Find::Monster;
    return Find::Nothing;
}

}  // namespace combatrules

namespace {

constexpr int kWater = 251;
constexpr int kWall = 256;
constexpr int kObjectStruck = 6;
constexpr int kExplosionZ = 5;
constexpr float kBreakPause = 0.02f;
constexpr int kNewMonsterFrame = 99;
constexpr int kHeldFirstStep = 9998;
constexpr int kRisenAwareness = 30;

void explosionAt(MapTile& map, Hud& hud, TilePos cell) {
    engine::Sprite* blast = engine::Sprite::createWithSpriteFrameName("empty.png");
    if (!blast) return;
    blast->setPosition(map.tileCoordDecoord(cell, false, false).toVec2());
    blast->setScale(2.0f);
    blast->setOpacity(150);
    map.addChild(blast, kExplosionZ);
    hud.animeSprite(blast, {"exp2_1.png", "exp2_2.png", "exp2_3.png"}, 0.03f, 1);
}

// The cell becomes floor: its wall, object and terrain go, and the floor save keeps it.
void openCell(MapTile& map, Hud& hud, TilePos cell) {
    // The back layer, minimap and neighbouring walls are left to the caller, because corridors,
    // rooms and struck objects are finished differently.
    const engine::Vec2 v = maprules::layerCell(cell);
    if (map.overLayer) map.overLayer->removeTileAt(v);
    if (map.frontLayer) map.frontLayer->removeTileAt(v);
    if (map.metaLayer) map.metaLayer->removeTileAt(v);
    map.removeAnimTile(cell);
    hud.changedCells.push_back(cell);
}

void queueRing(MapTile& map, TilePos cell) { map.mapTile8(engine::Rect(cell.x, cell.y, 1, 1)); }

// Every queued cell gets its wall picture again from its new neighbours.
void retileQueue(MapTile& map, bool digging, bool skipObjects) {
    // Re-tiling a cell changes only that cell, so every choice can be made first.
    std::vector<std::pair<TilePos, bool>> cells;
    for (const TilePos& c : map.edgeQueue) {
        if (skipObjects && maprules::gidAt(map.overLayer, c) == combatrules::kObjectTop) continue;
        cells.emplace_back(c, combatrules::retilesAsEmpty(maprules::gidAt(map.frontLayer, c), digging));
    }
    map.edgeQueue.clear();
    map.mapTileChangeIDs(cells, kWall);
}

void setMinimap(MapTile& map, TilePos cell, int gid) {
    if (map.hudFrontLayer) map.hudFrontLayer->setTileGID(static_cast<uint32_t>(gid), maprules::layerCell(cell));
}
void showMinimap(MapTile& map, TilePos cell) {
    if (map.hudShowsTerrain && map.hudFrontLayer) map.hudFrontLayer->setTileVisible(maprules::layerCell(cell), true);
}
// Steps back 16 ids for each hudColorRow: a room id of 40 at row 2 gives 8.
int roomColour(const MapTile& map) { return map.hudRoomGid - 16 * map.hudColorRow; }
int corridorColour(const MapTile& map) { return map.hudWayGid - 16 * map.hudColorRow; }

bool inRect(const engine::Rect& r, TilePos p) {
    return p.x >= r.getMinX() && p.x <= r.getMaxX() && p.y >= r.getMinY() && p.y <= r.getMaxY();
}

}  // namespace

void GameScene::enemyDig(TilePos cell) {
    if (!mapLayer) return;
    MapTile& map = *mapLayer;
    Hud& hud = *Hud::getInstance();
    if (Enemy* hero = player; hero && combatrules::digHeard(hero->tilePos, cell)) {
        const int r = platform::roll(2);
        hud.soundEffect(r == 0 ? "se_break_2.wav" : "se_break_3.wav");
    }
    explosionAt(map, hud, cell);
    openCell(map, hud, cell);
    queueRing(map, cell);
    hud.exploredFrontCells.push_back(cell);
    retileQueue(map, true, true);
    setMinimap(map, cell, corridorColour(map));
    if (map.backLayer) map.backLayer->setTileGID(combatrules::kCorridorBack, maprules::layerCell(cell));
}

namespace {

// A find under drained water: a hidden item, or a monster rising from it.
void findUnderWater(GameScene& scene, MapTile& map, Hud& hud, TilePos cell, int r, int firstFrame) {
    const combatrules::Find find = combatrules::findOf(r);
    if (find == combatrules::Find::Item) {
        const int item = hud.floorItem(true);
        const size_t before = hud.floorItems.size();
        if (map.createItem(item, cell, true) && hud.floorItems.size() > before)
            itemledger::added(itemledger::Reason::Create, *hud.floorItems.back());
        return;
    }
    if (find != combatrules::Find::Monster) return;
    // A full floor or an occupied cell wastes the find: nothing rises and no other cell is tried.
    if (hud.floorMonsters.size() >= combatrules::kActorLimit || hud.isEnemyCollision(cell)) return;
    const int kind = hud.floorEnemy();
    if (!map.createEnemy(kind, cell)) return;
    const ActorHandle risen(hud.floorMonsters.back());
    Enemy* target = combatrules::chasedActor(scene);
    if (!risen) return;
    risen->animTick = firstFrame;
    risen->actionsLeft = 1;
    risen->paralysisTurns = kHeldFirstStep;
    risen->awareness = kRisenAwareness;
    if (target) risen->chaseGoal = target->nextTilePos;
}

}  // namespace

void GameScene::collisionBreak() {
    if (!mapLayer) return;
    MapTile& map = *mapLayer;
    Hud& hud = *Hud::getInstance();
    Enemy* hero = player;
    const TilePos cell = impactTile;
    // A zero width marks a blow outside a flooded room; this decides the sideways clearing, the
    // minimap colour and where the blow stops.
    const bool roomWater = impactRoom.size.width != 0;

    explosionAt(map, hud, cell);
    // The sideways runs start from impactTile, so they must come before it moves on. Facings 2 and
    // 6 clear along x, 4 and 8 along y; other facings open just the struck cell.
    if (roomWater && hero) {
        if (hero->facing == 2 || hero->facing == 6) {
            collisionBreak2(TilePos(1, 0));
            collisionBreak2(TilePos(-1, 0));
        } else if (hero->facing == 4 || hero->facing == 8) {
            collisionBreak2(TilePos(0, 1));
            collisionBreak2(TilePos(0, -1));
        }
    }
    openCell(map, hud, cell);

    // A struck object ends here after one cell, with no re-tiling, no find and no step onward.
    if (hud.uiMode == kObjectStruck) {
        setMinimap(map, cell, map.hudFloor(cell));
        after("collisionBreak", kBreakPause, [this] {
            Hud::getInstance()->soundEffect("se_break_3.wav");
            attackEnd();
        });
        return;
    }

    hud.soundEffect("se_break_2.wav");
    hud.exploredFrontCells.push_back(cell);
    queueRing(map, cell);
    retileQueue(map, false, true);
    if (!roomWater) {
        setMinimap(map, cell, corridorColour(map));
        if (map.backLayer) map.backLayer->setTileGID(combatrules::kCorridorBack, maprules::layerCell(cell));
    } else {
        setMinimap(map, cell, roomColour(map));
    }
    showMinimap(map, cell);
    // Outside a flooded room the cell got kCorridorBack just above, so with a back layer present
    // no find is rolled there.
    if (maprules::gidAt(map.backLayer, cell) != combatrules::kCorridorBack) {
        const int r = platform::roll(8);
        findUnderWater(*this, map, hud, cell, r, kNewMonsterFrame);
    }

    impactTile += MapTile::flipAddPoint(impactDirection, 0);
    if (hero) {
        if (hud.currentRoom >= 0) {
            map.hudMapUpdate(hero->tilePos + MapTile::flipAddPoint(hero->facing, 0), false, 1, hero->facing);
        }
        map.hudMapUpdate(hero->tilePos, false, 1, hero->facing);
    }
    // Tests the cell just stepped to. Anything but water ends the blow, and outside a flooded room
    // it also ends at the first cell that belongs to a room.
    const bool done = map.collisionMap(nullptr, impactTile, 0, false, true, false) != kWater ||
                      (!roomWater && map.roomNumber(impactTile) >= 0);
    // Each pass opens one cell ahead and schedules the next 0.02 seconds later: a struck cell with
    // four water cells behind it takes five passes, and attackEnd runs after the last.
    after("collisionBreak", kBreakPause, [this, done] {
        if (done) {
            attackEnd();
        } else {
            collisionBreak();
        }
    });
}

// Clears one side in a single loop, without pauses. The struck cell itself is skipped, because
// step is added first; the first cell that is not water, or lies outside impactRoom, ends the run
// and leaves anything beyond it flooded.
void GameScene::collisionBreak2(TilePos step) {
    if (!mapLayer) return;
    MapTile& map = *mapLayer;
    Hud& hud = *Hud::getInstance();
    TilePos cell = impactTile;
    while (true) {
        cell += step;
        if (map.collisionMap(nullptr, cell, 0, false, true, false) != kWater) return;
        // inRect includes its far edges, so the cell is shifted by 0.1: with minimum 5 and width 4
        // the edge is 9, so cell 8 tests as 8.1 and passes, while cell 9 tests as 9.1 and fails.
        if (!inRect(impactRoom, cell + TilePos(0.1f, 0.1f))) return;
        hud.changedCells.push_back(cell);
        hud.exploredFrontCells.push_back(cell);
        const engine::Vec2 v = maprules::layerCell(cell);
        if (map.overLayer) map.overLayer->removeTileAt(v);
        if (map.frontLayer) map.frontLayer->removeTileAt(v);
        if (map.metaLayer) map.metaLayer->removeTileAt(v);
        queueRing(map, cell);
        setMinimap(map, cell, roomColour(map));
        map.removeAnimTile(cell);
        if (maprules::gidAt(map.backLayer, cell) != combatrules::kCorridorBack) {
            const int r = platform::roll(64);
            findUnderWater(*this, map, hud, cell, r, 0);
        }
        showMinimap(map, cell);
        // Runs for each cell, so the queue is empty again before the next ring is added. Object
        // tops are re-tiled here too, unlike in the other calls.
        retileQueue(map, false, false);
    }
}

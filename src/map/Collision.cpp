/*
 * Tests a cell in a fixed order, closed border, then terrain, then actors, and the first hit is
 * the answer. The rules read a CollisionWorld that the map layer's members fill afresh for each
 * call, and they change nothing themselves. The one write is in collisionMap, which passes the
 * index of an occupant on to the run state. Line and placement tests end after the terrain, so
 * actors cannot block them.
 */
#include "map/Collision.h"

#include "catalogue/Enemy.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "map/Coordinates.h"
#include "map/FlipCode.h"
#include "map/MapTile.h"

namespace maprules {

int gidAt(const engine::TileLayer* layer, TilePos cell) { return layer ? layer->getTileGIDAt(layerCell(cell)) : 0; }

namespace {

// The verdict of one tested cell: k = 0 is the target, 1 and 2 the side cells
// a diagonal step passes between. 0 lets the test go on.
int terrainVerdict(int t, int k, const Enemy* mover, int dir, bool step, bool lineTest, bool placeTest,
                   const CollisionWorld& world) {
    switch (t) {
        case TerrainKind::StartMarker:
            return world.inTown && world.townNumber == 2 && placeTest ? t : 0;
        case TerrainKind::ItemObject:
            // Stops a line at its target and a plain test with all three flags off; a walking step
            // or a placement passes.
            return (k == 0 && lineTest) || (!step && !lineTest && !placeTest) ? t : 0;
        case TerrainKind::Object:
            return k == 0 ? t : 0;
        // Neither k nor mover is read here, so water stops fliers and swimmers too, and also from
        // a side cell of a diagonal.
        case TerrainKind::Water:
            // A diagonal line meeting water reports it as wall.
            return dir % 2 != 0 && lineTest ? TerrainKind::Wall : TerrainKind::Water;
        case TerrainKind::Fall:
        case TerrainKind::River:
            // Lines pass over both, a step is held only by the target, and a placement by any
            // tested cell.
            if ((k == 0 && !lineTest) || placeTest) {
                if (!mover) return t;
                // A flier crosses both; a swimmer crosses a river but not a fall.
                if (!mover->canFly && (!mover->canSwim || t == TerrainKind::Fall)) return t;
            }
            return 0;
        case TerrainKind::Wall:
            // The side cells count as well, so a diagonal step cannot cut a wall's corner unless
            // the mover passes walls.
            return mover && mover->passWalls != 0 ? 0 : t;
        default:
            return 0;
    }
}

}  // namespace

int FloorView::metaAt(TilePos cell) const { return gidAt(meta, cell); }
int FloorView::frontAt(TilePos cell) const { return gidAt(front, cell); }
int FloorView::backAt(TilePos cell) const { return gidAt(back, cell); }
bool FloorView::inBorder(TilePos cell) const { return inClosedBorder(widthTiles, heightTiles, cell); }

CollisionAnswer collide(const CollisionWorld& world, const Enemy* mover, TilePos from, int dir, bool step,
                        bool lineTest, bool placeTest) {
    TilePos target = from;
    if (step) target += flipAddPoint(dir, 0);
    // Comes before the terrain and reads no mover, so passing walls does not open the border.
    if (world.floor.inBorder(target)) return {CollisionResult::Border};

    const int count = isDiagonal(dir) ? 3 : 1;
    for (int k = 0; k < count; ++k) {
        // The target is tested first, so its verdict wins over those of the side cells.
        const TilePos tested = k == 0 ? target : from + flipAddPoint(dir, k);
        const int verdict =
            terrainVerdict(world.floor.metaAt(tested), k, mover, dir, step, lineTest, placeTest, world);
        if (verdict != 0) return {verdict};
    }
    if (lineTest || placeTest) return {CollisionResult::Free};

    if (!world.actors) return {CollisionResult::Free};
    const engine::RefVector<Enemy>& actors = *world.actors;
    for (size_t i = 0; i < actors.size(); ++i) {
        const Enemy* other = actors.at(i);
        // The mover does not block itself, and an actor without hit points holds no cell.
        if (other == mover || other->hitPoints == 0) continue;
        // An actor holds the cell it is going to, not the one it leaves: moving from (10,10) to
        // (11,10) it blocks only (11,10).
        if (other->nextTilePos != target) continue;
        CollisionAnswer answer{CollisionResult::Occupied, static_cast<int>(i)};
        // Tested before the decision, so a friend met by the player answers 998 even when it has
        // already chosen its step.
        if (mover && mover == world.player && other->isFriend) {
            answer.result = CollisionResult::Companion;
        } else if (other->moveDecision != 0) {
            answer.result = CollisionResult::Decided;
        }
        return answer;
    }
    return {CollisionResult::Free};
}

int specialFloorAt(const FloorView& floor, TilePos cell) {
    switch (floor.backAt(cell)) {
        case kIceBackTile: return TerrainKind::Ice;
        case kDamageBackTile: return TerrainKind::DamageFloor;
        default: return 0;
    }
}

}  // namespace maprules

// ------------------------------------------------------------ map layer members

maprules::FloorView MapTile::floorView() const {
    maprules::FloorView view;
    if (floorMap) {
        view.widthTiles = floorMap->getMapSize().width;
        view.heightTiles = floorMap->getMapSize().height;
    }
    view.meta = metaLayer;
    view.front = frontLayer;
    view.back = backLayer;
    return view;
}

// The world only points at the actor list and the layers, so it must be used before they change or
// go away; callers build it for a single test.
maprules::CollisionWorld MapTile::collisionWorld(const Hud& hud) const {
    maprules::CollisionWorld world;
    world.floor = floorView();
    world.actors = &hud.floorMonsters;
    world.player = playerActor;
    world.inTown = hud.inTown;
    world.townNumber = hud.townNumber;
    return world;
}

int MapTile::collisionMap(Enemy* mover, TilePos from, int dir, bool step, bool lineTest, bool placeTest) {
    Hud& hud = *Hud::getInstance();
    const maprules::CollisionAnswer answer =
        maprules::collide(collisionWorld(hud), mover, from, dir, step, lineTest, placeTest);
    // When no actor is met the earlier talk target stays as it was.
    if (answer.occupantIndex >= 0) hud.talkTargetIndex = answer.occupantIndex;
    return answer.result;
}

int MapTile::collisionFloor(TilePos cell) const { return maprules::specialFloorAt(floorView(), cell); }

int MapTile::hudFloor(TilePos cell) const {
    const int special = collisionFloor(cell);
    // Takes 16 off the room tile for each colour row: with row 2, tile 70 becomes 38.
    return special != 0 ? special : hudRoomGid - 16 * hudColorRow;
}

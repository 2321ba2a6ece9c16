// The tiled maps a floor build puts into the map layer: the floor map with its
// named layers, the minimap with the player's cursor, and the player's place.
#include <cmath>
#include <string>

#include "catalogue/Enemy.h"
#include "engine/Sprite.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "map/MapTile.h"

namespace {

constexpr int kFloorMapTag = 3;
constexpr int kMinimapTag = 4;
constexpr int kHudCursorTag = 5;
constexpr int kHudCursorZ = 10;
constexpr int kOverZ = -19;
constexpr int kFrontZ = -20;
constexpr const char* kMinimapFile = "map_hud_63x41.tmx";

}  // namespace

// Empties the lists that describe a floor, both in this layer and in the Hud, so the next build
// does not add to the old floor's rooms and cells. Maps, actors and items are not touched here.
void MapTile::shokika() {
    roomBlocks.clear();
    rooms.clear();
    wayCells.clear();
    featureCells.clear();
    roomExits.clear();
    riverCells.clear();
    roomStates.clear();
    fallCells.clear();
    floorCells.clear();
    waterCells.clear();
    edgeQueue.clear();
    spawnCells.clear();
    metaRecords.clear();
    bandEnds.clear();
    backRecords.clear();
    Hud& hud = *Hud::getInstance();
    hud.floorStateRecords.clear();
    hud.exploredFrontCells.clear();
    hud.exploredBackCells.clear();
    hud.changedCells.clear();
}

void MapTile::useFloorMap(engine::TileMap* map, int backZ) {
    if (floorMap) floorMap->removeFromParent();
    floorMap = map;
    // Cleared before the null check, so a failed map leaves null layers and not pointers into the
    // map just removed. A layer the new map lacks also stays null, and callers have to test for
    // it.
    makeLayer = overLayer = frontLayer = metaLayer = backLayer = nullptr;
    if (!map) return;
    makeLayer = map->getLayer("MakeLayer");
    overLayer = map->getLayer("OverLayer");
    frontLayer = map->getLayer("FrontLayer");
    metaLayer = map->getLayer("MetaLayer");
    backLayer = map->getLayer("BackLayer");
    if (overLayer) map->reorderChild(overLayer, kOverZ);
    if (frontLayer) map->reorderChild(frontLayer, kFrontZ);
    // The caller picks the depth of the back layer; a dungeon passes -22 to leave -21 free for the
    // animated tiles.
    if (backLayer) map->reorderChild(backLayer, backZ);
    addChild(map, 0, kFloorMapTag);
    // These two layers carry data for the rules and are hidden from view; their tiles can still be
    // read.
    if (metaLayer) metaLayer->setVisible(false);
    if (makeLayer) makeLayer->setVisible(false);
}

void MapTile::useMinimap(Hud& hud) {
    if (hudMap) hudMap->removeFromParent();
    hudMap = engine::TileMap::create(kMinimapFile);
    hudFrontLayer = hudBackLayer = hudEnemyLayer = hudItemLayer = hudOverLayer = nullptr;
    hudCursor = nullptr;
    if (!hudMap) return;
    hudFrontLayer = hudMap->getLayer("FrontLayer");
    hudBackLayer = hudMap->getLayer("BackLayer");
    hudEnemyLayer = hudMap->getLayer("EnemyLayer");
    hudItemLayer = hudMap->getLayer("ItemLayer");
    hudOverLayer = hudMap->getLayer("OverLayer");
    hudMap->setScale(hud.mapScale());
    hudMap->setPosition({0, 640});
    addChild(hudMap, hud.setMapZ != 0 ? 4 : 2, kMinimapTag);
    // The cursor is a child of the minimap, so it shares its scale and position and is removed
    // along with it.
    hudCursor = engine::Sprite::createWithSpriteFrameName("spot_2.png");
    hudMap->addChild(hudCursor, kHudCursorZ, kHudCursorTag);
}

// Cell, next cell, step target, sprite position and start position are all set to the same place,
// so no half-finished step from before remains. Facing is set before the frame is shown, so that
// the picture can match it.
void MapTile::placePlayer(Hud& hud, TilePos cell, int facing) {
    if (!playerActor) return;
    playerActor->tilePos = cell;
    playerActor->nextTilePos = cell;
    playerActor->facing = facing;
    playerActor->showCurrentFrame();
    const PixelPos pixel = tileCoordDecoord(cell, false, true);
    playerActor->stepTargetPos = pixel;
    playerActor->setPosition(pixel.toVec2());
    hud.playerStartPos = pixel;
    if (hudCursor) hudCursor->setPosition(tileCoordDecoord(cell, true, false).toVec2());
    updateBack(pixel, false);
}

// Goes row by row from the top, left to right, and takes the first cell inside the border whose
// meta tile is 0. If there is none it returns the middle cell without testing it: (31, 20) on a 63
// by 41 map.
TilePos MapTile::firstOpenCell() const {
    if (!floorMap) return {};
    const maprules::FloorView view = floorView();
    for (float y = 0; y < view.heightTiles; ++y) {
        for (float x = 0; x < view.widthTiles; ++x) {
            const TilePos cell(x, y);
            if (!view.inBorder(cell) && view.metaAt(cell) == 0) return cell;
        }
    }
    return {std::floor(view.widthTiles / 2), std::floor(view.heightTiles / 2)};
}

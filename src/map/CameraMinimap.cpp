// The map layer's camera, light, minimap and map overview: each member reads
// the run state, asks the rules and sets the nodes.

#include <algorithm>
#include <cmath>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/ClippingNode.h"
#include "engine/Sprite.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "map/Coordinates.h"
#include "map/MapTile.h"
#include "map/CameraLight.h"
#include "map/Minimap.h"
#include "map/RoomRules.h"

namespace {

using maprules::gidAt;
using maprules::layerCell;

constexpr int kOverviewCoverTag = 6;
constexpr int kOverviewCoverZ = 1;
// Floor pictures a room cell of the minimap is painted on; objects and water are left out.
constexpr int kPlainFloorTiles[] = {62, 63, 64};
constexpr int kObjectTop = 235;
constexpr int kWater = 251;

bool plainFloor(int backGid) {
    for (int gid : kPlainFloorTiles) {
        if (gid == backGid) return true;
    }
    return false;
}

// A number read back from the floor's files names this whole number; a
// damaged value (not finite, far out of range) names none.
bool namesWhole(float stored, int whole) {
    // Truncation drops the fraction toward zero, so 2.9 names 2, and -0.5 names 0 because -0
    // compares equal to 0.
    return std::isfinite(stored) && std::trunc(stored) == static_cast<float>(whole);
}

}  // namespace

// Places everything that follows the point p. The fog clip and the minimap are shifted by the
// player's screen point, the layer itself moves by the camera point, and the sight stencil sits on
// p unshifted. Each node is tested on its own, so a floor without one of them still moves the
// rest.
void MapTile::updateBack(PixelPos p, bool overview) {
    Hud& hud = *Hud::getInstance();
    if (fogClip) fogClip->setPosition(p.x - light::kPlayerScreenPoint.x, p.y - light::kPlayerScreenPoint.y);
    if (hudMap) {
        const engine::Vec2 offset = light::minimapOffset(hud.setMapSize, overview);
        const float hb = hudMap->getBoundingBox().size.height;
        // Half the minimap's height less 30 sets how far below p it hangs: 300 pixels tall with a
        // zero offset gives 150 - 30 = 120 below p.y.
        hudMap->setPosition(p.x - (light::kPlayerScreenPoint.x + offset.x), p.y - (hb / 2 - 30 - offset.y));
    }
    if (floorMap) {
        const engine::Size& size = floorMap->getMapSize();
        const engine::Size& tile = floorMap->getTileSize();
        // The map size counts tiles, so it is multiplied into pixels first: 50 tiles of 32 make
        // 1600.
        const engine::Vec2 camera = light::cameraPoint(p, size.width * tile.width, size.height * tile.height);
        setPosition(light::layerPosition(camera));
    }
    if (sightStencil) sightStencil->setPosition(p.toVec2());
}

// Collects the run state into one LightInput and hands both stencils to shapeLight. Without a
// player the blind flag is false and the sprite position keeps its default; without a floor map
// the tile sizes keep theirs.
void MapTile::updateClipper(bool rebuild) {
    Hud& hud = *Hud::getInstance();
    light::LightInput in;
    in.blind = playerActor && playerActor->blindTurns != 0;
    in.lit = hud.mapRevealLevel != 0;
    in.lamp = hud.abilityFlags[roomrules::abilityFlagIndex(roomrules::kLampAccessory)];
    in.currentRoom = hud.currentRoom;
    in.roomRect = hud.currentRoomRect;
    if (floorMap) {
        in.tileWidth = floorMap->getTileSize().width;
        in.tileHeight = floorMap->getTileSize().height;
        in.mapHeightTiles = floorMap->getMapSize().height;
    }
    if (playerActor) in.playerSprite = playerActor->getPosition();
    // The layer's current position goes into the shape, so a camera move through updateBack has to
    // come first or the light is shaped for the old place.
    in.layerPos = getPosition();
    light::shapeLight(in, {fogStencil, fogStencilParts}, {sightStencil, sightStencilParts}, rebuild);
}

// Uncovers the minimap around the player in three stages: the neighbours, then a whole room on
// first entry, or else the cell two ahead in a corridor. The stages end early, so a room revealed
// in this call skips the corridor test.
void MapTile::hudMapUpdate(TilePos cell, bool inRoom, int firstDir, int dir) {
    Hud& hud = *Hud::getInstance();
    if (hudCursor) hudCursor->setPosition(tileCoordDecoord(cell, true, false).toVec2());
    const auto revealWithItems = [&](TilePos c) {
        minimap::revealCell(hudFrontLayer, c, hud.exploredFrontCells);
        if (hudDrawMode > 1) minimap::revealCell(hudBackLayer, c, hud.exploredBackCells);
        mapItemHideCheck(c);
    };
    // Direction codes firstDir to 8 are walked, so 1 takes all eight and 7 only the last two.
    for (int k = firstDir; k <= 8; ++k) revealWithItems(cell + flipAddPoint(k, 0));
    // Returning here, after the neighbours, leaves a blind player the adjacent cells but no room
    // and no view ahead.
    if (playerActor && playerActor->blindTurns != 0) return;

    const engine::Rect& r = hud.currentRoomRect;
    // An x origin of 0 stands for no room rectangle.
    if (inRoom && r.origin.x != 0) {
        // A room's row is found by the room's place in the list: a hand-made
        // floor numbers every row 0.
        TilePos* state = nullptr;
        // The index is checked against the list because currentRoom may be negative in a corridor
        // and the states may be fewer than the rooms.
        if (hud.currentRoom >= 0 && static_cast<size_t>(hud.currentRoom) < roomStates.size())
            state = &roomStates[static_cast<size_t>(hud.currentRoom)];
        // The y of a room's state holds whether it was entered. Once it names Entered, later calls
        // fall through to the corridor test; a room without a state row is revealed again on each
        // call, since nothing can remember it.
        if (!state || !namesWhole(state->y, roomrules::RoomState::Entered)) {
            if (state) state->y = roomrules::RoomState::Entered;
            const Record4 room{r.origin.x, r.origin.y, r.size.width, r.size.height};
            // Only cells on the minimap or the floor can show anything.
            engine::Size size = hudMap ? hudMap->getMapSize() : engine::Size();
            // The larger of each side is taken: a 60 by 40 minimap over a 50 by 50 floor gives 60
            // by 50.
            if (floorMap) {
                size.width = std::max(size.width, floorMap->getMapSize().width);
                size.height = std::max(size.height, floorMap->getMapSize().height);
            }
            for (TilePos c : minimap::roomRevealCells(room, size.width, size.height)) revealWithItems(c);
            return;
        }
    }
    // A corridor shows the wall or actor two cells ahead.
    if (!maprules::isOrthogonal(dir) || collisionMap(nullptr, cell, dir, true, false, false) != 0) return;
    const TilePos twoAhead = cell + flipAddPoint(dir, 0) * 2;
    // With step false and direction 0 the cell itself is tested, actors included.
    if (collisionMap(nullptr, twoAhead, 0, false, false, false) != 0) {
        minimap::revealCell(hudFrontLayer, twoAhead, hud.exploredFrontCells);
    }
}

void MapTile::mapItemHideCheck(TilePos cell) {
    minimap::revealItemAt(*Hud::getInstance(), {frontLayer, hudItemLayer}, cell);
}

int MapTile::hudTile(int frontGid) { return minimap::hudTile(frontGid); }

void MapTile::mapHudload() {
    Hud& hud = *Hud::getInstance();
    // The current settings go in beside the options from the run, and all five fields are then
    // replaced together from the result.
    minimap::Options before{hudShowsTerrain, hudDrawMode, hudRoomGid, hudWayGid, hudColorRow};
    const minimap::Options o = minimap::optionsFor(before, hud.setMapType, hud.setMapRoom, hud.setMapWay,
                                                   hud.setMapAlpha, [&hud](int c) { return hud.colorSample(c); });
    hudShowsTerrain = o.showsTerrain;
    hudDrawMode = o.drawMode;
    hudRoomGid = o.roomGid;
    hudWayGid = o.wayGid;
    hudColorRow = o.colorRow;
}

// Repaints the room floors first and the corridor cells after them, so a cell in both ends with
// the corridor tile. It paints with hudRoomGid, hudWayGid and hudColorRow, so mapHudload must have
// set them for the present options.
void MapTile::mapHudRemake() {
    Hud& hud = *Hud::getInstance();
    if (!hudFrontLayer) return;
    const auto paint = [&](TilePos c, int gid) {
        const engine::Vec2 at = layerCell(c);
        // A tile painted where there was none must not show before it is explored.
        const bool fresh = hudFrontLayer->getTileGIDAt(at) == 0;
        hudFrontLayer->setTileGID(static_cast<uint32_t>(minimap::paintedGid(gid, hudColorRow)), at);
        if (fresh && !hudShowUnexplored) hudFrontLayer->setTileVisible(at, false);
    };
    // The second record's x names the flooded room by index, and that room is left unpainted. With
    // fewer than five records -1 is used, which matches no index.
    const float flooded = hud.floorStateRecords.size() >= 5 ? hud.floorStateRecords[1].x : -1.0f;
    // Cells beyond the floor map hold no floor to paint; a room read back
    // damaged could otherwise make the walk endless.
    const float mapW = floorMap ? floorMap->getMapSize().width : 0.0f;
    const float mapH = floorMap ? floorMap->getMapSize().height : 0.0f;
    for (size_t i = 0; i < rooms.size(); ++i) {
        const Record4& room = rooms[i];
        // In a room record z is the width and w the height; a width of 0 marks an empty row.
        if (namesWhole(flooded, static_cast<int>(i)) || room.z == 0) continue;
        // The room is clipped to the map: x -2 and width 10 on a map 50 wide gives columns 0 to 7.
        // A NaN edge makes the loop test false, so nothing is walked.
        const float y0 = std::max(room.y, 0.0f);
        const float y1 = std::min(room.y + room.w, mapH);
        const float x0 = std::max(room.x, 0.0f);
        const float x1 = std::min(room.x + room.z, mapW);
        for (float y = y0; y < y1; ++y) {
            for (float x = x0; x < x1; ++x) {
                const TilePos c(x, y);
                if (plainFloor(gidAt(backLayer, c)) && gidAt(overLayer, c) != kObjectTop &&
                    gidAt(metaLayer, c) != kWater) {
                    paint(c, hudRoomGid);
                }
            }
        }
    }
    for (TilePos c : wayCells) paint(c, hudWayGid);
}

// Opens or closes the map overview, and draws or erases the line of cells the player faces. A
// refresh leaves the cover and the actors alone and touches only the line.
void MapTile::mapView(bool show, bool refresh) {
    Hud& hud = *Hud::getInstance();
    if (!refresh) {
        // The old cover goes first, so showing twice in a row does not stack two under the same
        // tag.
        if (getChildByTag(kOverviewCoverTag)) removeChildByTag(kOverviewCoverTag, true);
        if (show) {
            auto* cover = engine::ColorLayer::create(engine::Color4B(0, 0, 0, 255));
            if (fogClip) cover->setPosition(fogClip->getPosition());
            addChild(cover, kOverviewCoverZ, kOverviewCoverTag);
        }
        for (Enemy* unit : hud.floorMonsters) unit->setVisible(!show);
        for (Item* item : hud.floorItems) item->setVisible(!show);
    }
    // The dialogValue set to 1 below remembers that a line may be drawn: a later close still
    // erases it even if setMapFlip has meanwhile become 0.
    if (!(hud.setMapFlip != 0 || refresh || (!show && hud.dialogValue == 1))) return;
    hud.dialogValue = 1;
    if (show) {
        facingLineCells.clear();
        if (!playerActor) return;
        const auto inBorder = [this](TilePos c) { return mapCollisionMax(c); };
        facingLineCells = minimap::facingLine(playerActor->tilePos, flipAddPoint(playerActor->facing, 0), inBorder);
        for (size_t i = 0; i < facingLineCells.size(); ++i) {
            if (hudOverLayer) {
                // The tile depends on the cell's place in the line, counted from 0.
                hudOverLayer->setTileGID(static_cast<uint32_t>(minimap::facingLineGid(i)), layerCell(facingLineCells[i]));
            }
        }
    } else {
        // Only the stored cells are erased, so the list may be cleared only after this loop.
        for (TilePos c : facingLineCells) {
            if (hudOverLayer) hudOverLayer->removeTileAt(layerCell(c));
        }
        facingLineCells.clear();
    }
}

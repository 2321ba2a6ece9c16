// Hand-made floors and the marker scan they share with the towns: the hidden
// MakeLayer's marker tiles become the start, rooms, corridors, terrain, gates,
// the magic circle, stairs, monsters and wares. The scan reads the story
// progress straight from the user file, since gates and stairs open by it.

#include <string>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/ClippingNode.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/UserFileKeys.h"
#include "map/MapTile.h"
#include "map/FixedFloorRules.h"
#include "text/TextFormat.h"

namespace {

using fixedfloor::Marker;

constexpr const char* kTag = "markers";
constexpr int kSpecialWare = 1729;
constexpr int kSpecialWarePrice = 200000;
constexpr int kRootedTurns = 9999;
constexpr int kMagicCircleZ = 25;
constexpr int kMagicCircleTag = 999;
constexpr float kMagicFrameSeconds = 0.03f;
constexpr float kSpriteScale = 2.5f;
constexpr uint32_t kStairsGid = 222;

int mapPropertyInt(const engine::TileMap* map, const char* name) {
    if (!map) return 0;
    const engine::Value v = map->getProperty(name);
    return v.isNull() ? 0 : v.asInt();
}

constexpr int kWater = 251;
constexpr uint32_t kWaterSurface = 192;

engine::Rect cellArea(TilePos cell) { return engine::Rect(cell.x, cell.y, 1, 1); }

// A missing property reads 0, so callers cannot tell it from a written 0 and treat both as not
// given.
int prop(const engine::ValueMap& p, const char* key) {
    auto it = p.find(key);
    return it == p.end() ? 0 : it->second.asInt();
}

// State of one scan, built in mapCheck and passed to the placing functions; it holds references,
// so it must not outlive that call.
struct Scan {
    MapTile& layer;
    Hud& hud;
    int storyProgress;
    bool reload;
    bool itemPass;
};

void removeAt(engine::TileLayer* layer, TilePos cell) {
    if (layer) layer->removeTileAt(engine::Vec2(cell.x, cell.y));
}

// Makes the actor from the marker number, then dresses it from the properties. Marker 256 gives
// kind 1 and marker 230 gives kind 27; "ene" can name any kind from 1 to 46.
void placeMonster(Scan& s, int m, TilePos cell, const engine::ValueMap& p) {
    int kind = fixedfloor::monsterKindOf(m);
    // Tested before "ene" is read, so marker 256 sets the shop cells even when another kind is
    // then placed.
    if (kind == 1) {
        s.hud.shopDoorCell = cell;
        s.hud.shopKeeperCell = cell;
    }
    if (const int ene = prop(p, "ene"); ene != 0) {
        if (ene > 0 && ene <= 46) {
            kind = ene;
        } else {
            engine::logWarn(kTag, stringf("monster marker at %d,%d names no kind %d; kind %d is placed",
                                          static_cast<int>(cell.x), static_cast<int>(cell.y), ene, kind));
        }
    }
    if (!s.layer.createEnemy(kind, cell)) return;  // refused: no actor to dress
    // createEnemy has just succeeded, so the new actor is taken from the end of the list; nothing
    // may be added in between.
    Enemy* unit = s.hud.floorMonsters.back();
    unit->facing = 6;
    if (const int flip = prop(p, "flip"); flip >= 1 && flip <= 8) unit->facing = flip;
    if (const int sleep = prop(p, "sleep"); sleep != 0) unit->sleepTurns = sleep;
    // Must follow the "sleep" property, because in a town the actor is rooted and awake whatever
    // the marker says.
    if (s.hud.inTown) {
        unit->trappedTurns = kRootedTurns;
        unit->sleepTurns = 0;
    }
    unit->showCurrentFrame();
}

void placeItem(Scan& s, TilePos cell, const engine::ValueMap& p) {
    // A refused item leaves its properties unused, never applied to another.
    if (!s.layer.createItem(prop(p, "item"), cell, true)) return;
    // As with monsters, the newest entry is taken to be the item just made.
    Item* item = s.hud.floorItems.back();
    if (prop(p, "siki") != 0) item->identifyState = 0;
    if (const int count = prop(p, "count"); count != 0) item->quantity = count;
    item->mimicState = prop(p, "mimic");
    // Shop goods come last: they override "siki" and lose any plus value and curse the new item
    // had.
    if (prop(p, "shop") != 0) {
        item->isShopGoods = true;
        item->identifyState = 0;
        item->plusValue = 0;
        item->curseState = 0;
        // The special price holds only while the user file reads 0 for the purchase; after that
        // the item keeps the base price it was made with.
        if (item->itemId == kSpecialWare && s.hud.userLoad(userkeys::kSpecialWareBought) == 0) {
            item->basePrice = kSpecialWarePrice;
        }
    }
}

void placeMagicCircle(Scan& s, TilePos cell) {
    // The circle is a child of the sight clip, so without one there is nowhere to put it.
    if (!s.layer.sightClip) return;
    engine::Sprite* circle = engine::Sprite::createWithSpriteFrameName("empty.png");
    circle->setPosition(s.layer.tileCoordDecoord(cell, false, true).toVec2());
    circle->setScale(kSpriteScale);
    circle->setColor(engine::Color3B(0, 255, 0));
    s.layer.sightClip->addChild(circle, kMagicCircleZ, kMagicCircleTag);
    std::vector<std::string> frames;
    for (int i = 1; i <= 6; ++i) frames.push_back(stringf("effect_magic_%d.png", i));
    s.hud.animeSprite(circle, frames, kMagicFrameSeconds, -1);
}

// Carries out one marker. Which markers arrive here, and in which pass, has already been settled
// by mapCheck.
void act(Scan& s, int m, Marker marker, TilePos cell, const engine::ValueMap& p) {
    MapTile& l = s.layer;
    switch (marker) {
        case Marker::Gate:
            // Progress equal to the key is enough: 5 opens a gate with key 5. Taking away the meta
            // tile frees the way, and with the make tile gone a later scan of this map no longer
            // finds the marker.
            if (s.storyProgress >= prop(p, "key")) {
                removeAt(l.frontLayer, cell);
                removeAt(l.makeLayer, cell);
                removeAt(l.metaLayer, cell);
            }
            break;
        case Marker::Start:
            if (const int flip = prop(p, "flip"); flip >= 1 && flip <= 8 && l.playerActor) l.playerActor->facing = flip;
            // Stored as a raised actor position, so reading the cell back needs the same offset
            // flag.
            s.hud.playerStartPos = l.tileCoordDecoord(cell, false, true);
            break;
        case Marker::Room: {
            const Record4 room{cell.x, cell.y, static_cast<float>(prop(p, "w")), static_cast<float>(prop(p, "h"))};
            // The three lists grow together, so one index finds a room and its state; hudMapUpdate
            // relies on that.
            l.roomStates.push_back(TilePos(0, 0));
            l.roomBlocks.push_back(room);
            l.rooms.push_back(room);
            break;
        }
        case Marker::Corridor: l.wayCells.push_back(cell); break;
        case Marker::MagicCircle: placeMagicCircle(s, cell); break;
        case Marker::Stairs:
            // Stairs count only while the story is behind this dungeon's number: dungeon 5 at
            // progress 4 keeps them, at progress 5 the marker is removed and stairsCell is left
            // alone.
            if (s.hud.dungeonId > s.storyProgress) {
                l.stairsCell = cell;
            } else {
                removeAt(l.makeLayer, cell);
            }
            break;
        case Marker::Monster: placeMonster(s, m, cell, p); break;
        case Marker::Item: placeItem(s, cell, p); break;
        case Marker::River:
        case Marker::Fall:
        case Marker::Wall: {
            const int kind = marker == Marker::River ? 255 : marker == Marker::Fall ? 254 : 256;
            // The terrain is stored before the tile call for the same cell, so that call finds it
            // in place.
            l.mapMetaAdd(kind, cell, engine::Rect(), true);
            l.mapTile8(cellArea(cell));
            break;
        }
        case Marker::Water:
            l.mapMetaAdd(kWater, cell, engine::Rect(), true);
            if (!l.hudShowsTerrain) l.mapTileCheck(cellArea(cell));
            l.mapTile8(cellArea(cell));
            // The water surface lies on every other cell, a checkerboard.
            if ((static_cast<int>(cell.x) + static_cast<int>(cell.y)) % 2 != 0 && l.overLayer) {
                l.overLayer->setTileGID(kWaterSurface, engine::Vec2(cell.x, cell.y));
            }
            break;
        case Marker::None: break;
    }
}

}  // namespace

// Scans the map row by row and acts on the markers that belong to this pass. Later cells overwrite
// earlier ones where a single value is kept, such as the start position or the stairs.
void MapTile::mapCheck(bool reload, bool itemPass) {
    Hud& hud = *Hud::getInstance();
    // The story progress is read once, so all gates and stairs of a scan are judged by the same
    // number.
    Scan s{*this, hud, hud.userLoad(userkeys::kStoryProgress), reload, itemPass};
    // The item pass finds no stairs: it keeps the cell the floor pass found.
    if (!itemPass) stairsCell = TilePos();
    // A map without a MakeLayer still has its start cells in the MetaLayer.
    if (!floorMap) return;
    const int w = static_cast<int>(floorMap->getMapSize().width);
    const int h = static_cast<int>(floorMap->getMapSize().height);
    // Leaves out the four border tiles on each side: a height of 50 scans rows 4 to 45, the same
    // cells inClosedBorder lets through.
    for (int y = fixedfloor::kBorder; y <= h - fixedfloor::kBorder - 1; ++y) {
        for (int x = fixedfloor::kBorder; x <= w - fixedfloor::kBorder - 1; ++x) {
            const TilePos cell(static_cast<float>(x), static_cast<float>(y));
            const engine::Vec2 at(cell.x, cell.y);
            // Looks at the terrain before the marker, so a Start marker on the same cell has the
            // last word.
            if (!itemPass && !reload && metaLayer && metaLayer->getTileGIDAt(at) == fixedfloor::kStartTerrain) {
                hud.playerStartPos = tileCoordDecoord(cell, false, true);
            }
            const int gid = makeLayer ? makeLayer->getTileGIDAt(at) : 0;
            if (gid == 0) continue;
            // A gid of 256 or less gives a number no marker row covers, and the cell is skipped
            // below.
            const int m = gid - fixedfloor::kFirstMarkerGid;
            if (!fixedfloor::markerActs(m, reload, itemPass)) continue;
            const Marker marker = fixedfloor::markerRow(m)->marker;
            // Properties belong to the tile, not the cell: two cells with the same marker share
            // them, so rooms of different sizes need different markers.
            const bool hasProps = floorMap->hasPropertiesForGID(static_cast<uint32_t>(gid));
            if (fixedfloor::needsProperties(marker) && !hasProps) continue;
            const engine::ValueMap props =
                hasProps ? floorMap->getPropertiesForGID(static_cast<uint32_t>(gid)) : engine::ValueMap();
            act(s, m, marker, cell, props);
        }
    }
}

// Builds a hand-made floor in two scans, with the stored geometry and the stairs tile laid between
// them. Terrain, rooms and monsters therefore stand before the items are placed.
void MapTile::mapMakeKotei(int number) {
    (void)number;  // the map of the floor is already loaded
    Hud& hud = *Hud::getInstance();
    hud.fixedMapType = mapPropertyInt(floorMap, "typeKotei");
    shokika();
    if (makeLayer) makeLayer->setVisible(false);
    mapCheck(false, false);
    layStoredGeometry({1, 2, 4});
    // A found cell has an x of at least 4 because the scan leaves out the border, so 0 means no
    // stairs.
    if (stairsCell.x != 0 && frontLayer) frontLayer->setTileGID(kStairsGid, engine::Vec2(stairsCell.x, stairsCell.y));
    mapCheck(false, true);
    if (mapPropertyInt(floorMap, "miwatashi") != 0) hud.mapRevealLevel = 1;
    if (hud.dungeonId == DungeonId::Quest) {
        // Every quest starts the hero afresh, and nothing of it is saved.
        hud.enemyResetValue(playerActor, 0);
        hud.refleshHud(0);
        // Read from the map again after refleshHud, so the map's own type stands whatever that
        // call left there.
        hud.fixedMapType = mapPropertyInt(floorMap, "typeKotei");
        return;
    }
    if (playerActor) {
        // The start position was stored with the actor raise, and the same flag takes it off again
        // to give the marker's cell.
        playerActor->tilePos = tileCoordDecoord(hud.playerStartPos, false, true);
        // collide looks at nextTilePos, so it must match or the player would hold a cell left from
        // before.
        playerActor->nextTilePos = playerActor->tilePos;
    }
    // Runs once the player's cell is set, and before the saves so they come after all placing.
    setFriendPos();
    hud.saveLoadVecSave(true, -1, 0, engine::Rect());
    saveMap0();
}

// What worn equipment shows on the map (the stairs, hidden items on the
// minimap, hidden traps, the light), and the hero who stands where his
// equipment no longer holds him up: he falls, and the fall takes the turn on.

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "items/item_command_rules.h"
#include "map/Coordinates.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"
#include "scene/HeroRules.h"

namespace {

constexpr int kStairsCharm = 1711;
constexpr int kItemsCharm = 1730;
constexpr int kTrapsCharm = 1731;
constexpr int kRiverCharm = 1713;
constexpr int kEveryGroundCharm = 1728;
constexpr int kShownTrapTile = 226;
constexpr int kHiddenTrapTile = 202;
constexpr int kSettlesOnly = 10;  // a knock-back count that moves nobody

bool worn(const Hud& hud, int accessory) { return herorules::worn(hud.abilityFlags, accessory); }

// Hidden things the charms tell of: traps, and items other than map objects.
bool hiddenTrap(const Item& item) { return item.isHiddenOnMap != 0 && item.itemCategory == ItemCategory::Trap; }
bool hiddenItem(const Item& item) {
    const int c = item.itemCategory;
    return item.isHiddenOnMap != 0 && c != ItemCategory::Trap && c != ItemCategory::StairsObject &&
           c != ItemCategory::MapObject;
}

void showWhatIsWorn(MapTile& map, Hud& hud) {
    if (worn(hud, kStairsCharm)) map.mapItemHideCheck(map.tileCoordDecoord(hud.stairsPos, false, false));
    for (const Item* item : hud.floorItems) {
        const engine::Vec2 cell = maprules::layerCell(item->itemTilePos);
        if (worn(hud, kItemsCharm) && hiddenItem(*item) && map.hudItemLayer) {
            map.hudItemLayer->setTileGID(static_cast<uint32_t>(MapTile::hudTile(item->itemTileGid)), cell);
        }
        if (worn(hud, kTrapsCharm) && hiddenTrap(*item) && map.frontLayer) {
            map.frontLayer->setTileGID(kShownTrapTile, cell);
        }
    }
}

void hideWhatIsNoLongerWorn(MapTile& map, Hud& hud) {
    for (const Item* item : hud.floorItems) {
        const engine::Vec2 cell = maprules::layerCell(item->itemTilePos);
        if (!worn(hud, kItemsCharm) && hiddenItem(*item) && map.hudItemLayer) map.hudItemLayer->removeTileAt(cell);
        if (!worn(hud, kTrapsCharm) && hiddenTrap(*item) && map.frontLayer) {
            map.frontLayer->setTileGID(kHiddenTrapTile, cell);
        }
    }
}

}  // namespace

int GameScene::soubi(bool reveal, bool noTerrainCheck) {
    Hud& hud = *Hud::getInstance();
    hud.refleshHud(0);
    if (mapLayer) {
        if (reveal) {
            showWhatIsWorn(*mapLayer, hud);
        } else {
            hideWhatIsNoLongerWorn(*mapLayer, hud);
        }
        mapLayer->updateClipper(true);
    }
    // Nobody falls while a floor is built or a saved run waits to resume.
    if (noTerrainCheck || floorRebuilding || hud.uiMode == UiMode::ResumeDialog) return 0;
    Enemy* hero = player;
    if (!hero || !mapLayer) return 0;
    const int terrain = mapLayer->collisionMap(nullptr, hero->tilePos, 0, false, false, false);
    if (itemcmd::equipmentHoldsHero(terrain, worn(hud, kRiverCharm), worn(hud, kEveryGroundCharm))) return 0;
    enemyHukitoba(hero, kSettlesOnly, 1);
    return 1;
}

// Two sweeps over the whole floor that the scrolls start behind their fade:
// the items lying about pulled around the hero, and every river dried to
// plain floor. The caller goes on with the turn.

#include <vector>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "combat/wand_rules.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "hud/SaveCommit.h"
#include "items/bolt_rules.h"
#include "map/Collision.h"
#include "map/Coordinates.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"
#include "text/LocalizedString.h"

namespace {

constexpr int kPlainFloorBack = 62;
constexpr int kObjectTop = 235;
constexpr const char* kRiverCellsFile = "RcSNpOrhv4VliG3f7ArO";
constexpr const char* kChangedCellsFile = "C0KJfpRHOReHWg20dYdu";

// The item leaves its cell for `cell` beside the hero, on the map and the minimap.
void moveItem(MapTile& map, Item& item, TilePos cell) {
    const engine::Vec2 from = maprules::layerCell(item.itemTilePos);
    const engine::Vec2 to = maprules::layerCell(cell);
    if (map.frontLayer) map.frontLayer->removeTileAt(from);
    if (map.hudItemLayer) map.hudItemLayer->removeTileAt(from);
    item.itemTilePos = cell;
    if (map.frontLayer) map.frontLayer->setTileGID(static_cast<uint32_t>(item.itemTileGid), to);
    if (map.hudItemLayer) map.hudItemLayer->setTileGID(static_cast<uint32_t>(MapTile::hudTile(item.itemTileGid)), to);
    // Its waiting picture would stay behind at the old cell.
    if (item.isHiddenOnMap) item.removeFromParent();
}

// A river cell becomes plain floor, drawn so on the map and the minimap.
void dryCell(MapTile& map, Hud& hud, TilePos cell) {
    const engine::Vec2 v = maprules::layerCell(cell);
    hud.changedCells.push_back(cell);
    if (map.backLayer) map.backLayer->setTileGID(kPlainFloorBack, v);
    if (map.hudFrontLayer)
        map.hudFrontLayer->setTileGID(static_cast<uint32_t>(map.hudWayGid - 16 * map.hudColorRow), v);
    if (map.metaLayer) map.metaLayer->removeTileAt(v);
    if (map.hudBackLayer) map.hudBackLayer->removeTileAt(v);
    map.mapTile8(engine::Rect(cell.x, cell.y, 1, 1));
    std::vector<std::pair<TilePos, bool>> edges;
    for (const TilePos& c : map.edgeQueue) {
        if (maprules::gidAt(map.overLayer, c) != kObjectTop) edges.emplace_back(c, true);
    }
    map.edgeQueue.clear();
    map.mapTileChangeIDs(edges, TerrainKind::Wall);
    if (map.hudFrontLayer) map.hudFrontLayer->setTileVisible(v, true);
    hud.exploredFrontCells.push_back(cell);
}

}  // namespace

void GameScene::hikiyoseBook() {
    Hud& hud = *Hud::getInstance();
    const Enemy* hero = player;
    if (!hero || !mapLayer) return;
    MapTile& map = *mapLayer;
    int moved = 0;
    bool theft = false;
    const std::vector<engine::RefPtr<Item>> lying(hud.floorItems.begin(), hud.floorItems.end());
    for (const engine::RefPtr<Item>& item : lying) {
        if (moved >= boltrules::kMostSwept) break;
        if (wandrules::tileDistance(item->itemTilePos, hero->tilePos) < boltrules::kNearestSwept) continue;
        if (!boltrules::sweepTakes(item->itemCategory, item->itemId)) continue;
        const TilePos cell = map.pointPut(hero->tilePos, true, false, false);
        if (cell.x == 0) continue;
        moveItem(map, *item, cell);
        itemledger::note(itemledger::Reason::Move, item->itemId, {});
        if (item->isShopGoods && hud.currentRoom != hud.shopRoom) theft = true;
        ++moved;
    }
    if (moved > 0) {
        hud.soundEffect("se_thief.wav");
        hud.labelMake(LocalizedString("text_310"), 0);
    }
    if (theft) map.dorobou();
}

void GameScene::mizuGare() {
    Hud& hud = *Hud::getInstance();
    if (!mapLayer || !mapLayer->floorMap || !mapLayer->hudMap) {
        failedMessage();
        return;
    }
    MapTile& map = *mapLayer;
    const engine::Size minimap = map.hudMap->getMapSize();
    const engine::Size floor = map.floorMap->getMapSize();
    // Both maps are read and written cell by cell: only where both have cells.
    const boltrules::SweepArea area = boltrules::sweepArea(static_cast<int>(minimap.width), static_cast<int>(minimap.height),
                                                           static_cast<int>(floor.width), static_cast<int>(floor.height));
    bool dried = false;
    for (int y = 1; y <= area.height - 3; ++y) {
        for (int x = 1; x <= area.width - 3; ++x) {
            const TilePos cell(static_cast<float>(x), static_cast<float>(y));
            if (maprules::gidAt(map.metaLayer, cell) != TerrainKind::River) continue;
            dryCell(map, hud, cell);
            dried = true;
        }
    }
    if (!dried) {
        failedMessage();
        return;
    }
    hud.soundEffect("se_success.wav");
    map.riverCells.clear();
    {
        // The two lists describe one floor: they are written together.
        const savecommit::Batch together(hud);
        MapTile::saveMap1({}, {}, kRiverCellsFile);
        MapTile::saveMap1({}, hud.changedCells, kChangedCellsFile);
    }
    hud.labelMake(LocalizedString("text_302"), 0);
}

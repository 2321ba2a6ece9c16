// Turning the saved files back into the floor the player left, and the helpers
// that serve new floors too: laying listed geometry step by step, wearing the
// equipment again, saving a new floor whole and seating the companions.

#include <array>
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
#include "map/SaveManifest.h"
#include "map/SaveRecords.h"
#include "platform/Random.h"
#include "text/TextFormat.h"

namespace {

constexpr const char* kTag = "reload";

constexpr int kWeaponOverlayTag = 0;
constexpr int kShieldOverlayTag = 1;
constexpr int kShadeTag = 1;  // the darkness inside fogClip
constexpr uint8_t kWokenHouseShade = 120;
constexpr uint32_t kStairsGid = 222;
constexpr int kShopRobbed = -2;
constexpr int kHouseWoken = -2;
// Fewer rows than this and mapLoad leaves the Hud's fields as they are instead of restoring part
// of them.
constexpr size_t kFloorStateRowsRead = 6;  // rows 0 to 5 go back into the Hud

// The files in the order the reload reads them; the whole-floor save writes
// every one but the changed cells and the identification table, in that order.
struct ListFile {
    int slot;
    // True for files holding cells, false for files holding four-value records; mapLoad and
    // saveMap0 both choose the format by it, so a wrong value would make a file unreadable as
    // written.
    bool points;
    bool writtenWhole;  // by the save of a new floor
};
constexpr std::array<ListFile, 18> kListFiles = {{
    {runsave::VecListSlot::FloorState, false, true},
    {runsave::VecListSlot::RoomBlocks, false, true},
    {runsave::VecListSlot::Rooms, false, true},
    {runsave::VecListSlot::WayCells, true, true},
    {runsave::VecListSlot::FeatureCells, true, true},
    {runsave::VecListSlot::RoomExits, false, true},
    {runsave::VecListSlot::RiverCells, true, true},
    {runsave::VecListSlot::RoomStates, true, true},
    {runsave::VecListSlot::FallCells, true, true},
    {runsave::VecListSlot::FloorCells, true, true},
    {runsave::VecListSlot::WaterCells, true, true},
    {runsave::VecListSlot::SpawnCells, true, true},
    {runsave::VecListSlot::MetaRecords, false, true},
    {runsave::VecListSlot::ExploredFront, true, true},
    {runsave::VecListSlot::ExploredBack, true, true},
    {runsave::VecListSlot::ChangedCells, true, false},
    {runsave::VecListSlot::BackRecords, false, true},
    {runsave::VecListSlot::IdentifyTable, false, false},
}};

// Gives an empty key for a slot that has no geometry file.
std::string fileKeyOf(int slot) {
    const runsave::GeometryFile* file = runsave::geometryFileOfSlot(slot);
    return file ? file->fileKey : std::string();
}

engine::Vec2 at(TilePos cell) {
    return {cell.x, cell.y};
}

void showExplored(engine::TileLayer* layer, const std::vector<TilePos>& cells) {
    if (!layer) return;
    for (TilePos cell : cells) {
        // Cells without a tile are passed over, so a saved cell that no longer has a minimap tile
        // does no harm.
        if (layer->getTileGIDAt(at(cell)) != 0) layer->setTileVisible(at(cell), true);
    }
}

// The overlays hang on the player's actor at index 0; without actors there is no overlay to
// change.
engine::Sprite* playerOverlay(Hud& hud, int tag) {
    if (hud.floorMonsters.empty()) return nullptr;
    return hud.floorMonsters.at(0)->getChildByTag<engine::Sprite>(tag);
}

bool isShot(const Item* item) {
    return item->itemCategory == ItemCategory::Wand || item->itemCategory == ItemCategory::Arrow;
}

// What wearing the item shows: its pictures, the shot count and its abilities.
void showWorn(Hud& hud, Item* item, bool restoring) {
    const std::string picture = Item::itemFrameName(item->itemId);
    switch (item->itemCategory) {
        case ItemCategory::Wand:
            // Wands and arrows share one shot slot, with one count and one icon, so the last one
            // shown is the one seen.
            hud.wandYaCount(item);
            // A wand of unknown kind shows the unknown wand in the shot slot.
            hud.changeSprite(restoring && item->identifyState == IdentifyState::Unidentified
                                 ? "item_1400_siki.png"
                                 : picture,
                             hud.shotIcon);
            break;
        case ItemCategory::Weapon:
            hud.changeSprite(picture, playerOverlay(hud, kWeaponOverlayTag));
            hud.changeSprite(picture, hud.weaponIcon);
            break;
        case ItemCategory::Shield:
            hud.equipAbility(item, true);
            hud.changeSprite(picture, playerOverlay(hud, kShieldOverlayTag));
            break;
        case ItemCategory::Accessory:
            hud.equipAbility(item, true);
            break;
        case ItemCategory::Arrow:
            hud.wandYaCount(item);
            hud.changeSprite(picture, hud.shotIcon);
            break;
        default:
            break;  // nothing else is worn
    }
}

void restoreWorn(Hud& hud) {
    for (Item* item : hud.pouch) {
        if (item->isEquipped) showWorn(hud, item, true);
        for (Item* inside : item->potContents) {
            // Wands and arrows can be worn from inside a pot; other contents are not shown as worn
            // even if marked.
            if (inside->isEquipped && isShot(inside)) showWorn(hud, inside, true);
        }
    }
}

// Wears at most one weapon, shield, accessory and shot, the first fitting one in pouch order.
// Nothing is taken off, so it expects a pouch with nothing worn yet.
void chooseWorn(Hud& hud) {
    bool weapon = false;
    bool shield = false;
    bool accessory = false;
    bool shot = false;
    auto wear = [&](Item* item) {
        item->isEquipped = true;
        showWorn(hud, item, false);
    };
    for (Item* item : hud.pouch) {
        const bool uncursed = item->curseState == RevealState::None;
        bool* slot = nullptr;
        if (item->itemCategory == ItemCategory::Weapon) slot = &weapon;
        if (item->itemCategory == ItemCategory::Shield) slot = &shield;
        if (item->itemCategory == ItemCategory::Accessory) slot = &accessory;
        // A cursed item does not use up its slot: with a cursed sword first and an uncursed one
        // second, the second is worn. The shot below is taken without this test.
        if (slot && !*slot && uncursed) {
            *slot = true;
            wear(item);
        }
        if (isShot(item) && !shot) {
            shot = true;
            wear(item);
        }
        // A pot's contents are looked at right after the pot, so a wand in an early pot wins over
        // an arrow lying later in the pouch.
        for (Item* inside : item->potContents) {
            if (isShot(inside) && !shot) {
                shot = true;
                wear(inside);
            }
        }
    }
}

void startMusic(Hud& hud, MapTile& layer) {
    // The order sets the priority: a robbed shop comes before the shop's own tune, then the woken
    // monster house, then the floor's tune.
    if (hud.shopRoom == kShopRobbed) {
        // The test for 0 or more keeps a floor without a shop, where shopRoom is -1, from matching
        // a currentRoom that is also -1.
        hud.soundBGM("bgm_thief.mp3");
    } else if (hud.shopRoom >= 0 && hud.shopRoom == hud.currentRoom) {
        hud.soundBGM("bgm_shop.mp3");
    } else if (hud.monsterHouseRoom == kHouseWoken) {
        hud.soundBGM("bgm_monster_1.mp3");
        if (layer.fogClip) {
            // Replaces the opacity setUpFog gave the darkness earlier in the same build.
            if (engine::Node* shade = layer.fogClip->getChildByTag(kShadeTag))
                shade->setOpacity(kWokenHouseShade);
        }
    } else {
        hud.soundBGM(stringf("bgm_dungeon_%d.mp3", hud.bgmNumber));
    }
}

int mapPropertyInt(const engine::TileMap* map, const char* name) {
    if (!map) return 0;
    const engine::Value v = map->getProperty(name);
    return v.isNull() ? 0 : v.asInt();
}

}  // namespace

// ------------------------------------------------------------------- the reload

void MapTile::mapLoad() {
    // Order matters throughout: the lists are read before geometry is laid from them, the minimap
    // layers must already exist, and items and actors come back before equipment is shown on them.
    Hud& hud = *Hud::getInstance();
    const int mark = platform::roll(50);
    // Writes a high mark again, so stopping during the reload also leads to a rebuild.
    hud.userSave(userkeys::kFloorBuildMark, Hud::angou(std::to_string(50 + mark)));

    // The row count checked below must come from the file alone, so older rows are dropped first.
    hud.floorStateRecords.clear();
    for (const ListFile& file : kListFiles) mapLoadVec(file.points, fileKeyOf(file.slot), file.slot);
    loadSikiName();

    // Steps are laid in the order given, not by number; 1 and 3 are not part of a reload.
    layStoredGeometry({8, 2, 9, 7, 5, 4, 6, 10});

    if (hud.floorStateRecords.size() >= kFloorStateRowsRead) {
        hud.saveLoadVecSave(false, 0, 0, engine::Rect());
    } else {
        engine::logWarn(kTag, stringf("floor state holds %d rows; the floor keeps the fields it has",
                                      static_cast<int>(hud.floorStateRecords.size())));
    }

    // Uses the minimap that useMinimap put in place before the build.
    showExplored(hudFrontLayer, hud.exploredFrontCells);
    showExplored(hudBackLayer, hud.exploredBackCells);

    // Emptied first so that reloading does not double the items.
    hud.pouch.clear();
    loadItem(1);
    loadItem(0);

    loadEnemy(false);
    // An actor saved in the middle of a step stands on the cell it was
    // stepping into, where its sprite is put.
    for (size_t i = 1; i < hud.floorMonsters.size(); ++i) {
        // The loop starts at 1 because settlePlayer places the player himself later in the build.
        Enemy* unit = hud.floorMonsters.at(i);
        unit->tilePos = unit->nextTilePos;
    }

    // Comes after the items and actors, since it reads which items are worn and changes pictures
    // on actor 0.
    if (hud.setAutoEquip != 0) autoEquip(false);
    hud.refleshHud(0);
    startMusic(hud, *this);

    if (hud.fixedMapType != 0) {
        mapCheck(true, false);
        // A stairs cell with x 0 means that no stairs are known, so no tile is placed.
        if (stairsCell.x != 0 && frontLayer) frontLayer->setTileGID(kStairsGid, at(stairsCell));
        // The map property raises the level to 1 but leaves a level of 2 or more alone. A missing
        // map or property reads as 0.
        if (hud.mapRevealLevel <= 1 && mapPropertyInt(floorMap, "miwatashi") != 0) hud.mapRevealLevel = 1;
    }
}

void MapTile::mapMakeLoad(int step) {
    // A step outside 1 to 10 is ignored.
    if (step < 1 || step > 10) return;
    layStoredGeometry({step});
}

// ------------------------------------------------------------- worn equipment

void MapTile::autoEquip(bool choose) {
    Hud& hud = *Hud::getInstance();
    // True picks gear from the pouch and marks it worn; false only shows again what is already
    // marked.
    if (choose) {
        chooseWorn(hud);
    } else {
        restoreWorn(hud);
    }
}

// ------------------------------------------------------- saving a new floor

void MapTile::saveMap0() {
    Hud& hud = *Hud::getInstance();
    {
        // The floor's files and the run save form one save: the record of
        // what they hold is written once, after all of them.
        runsave::GuardedBatch batch(hud);
        for (const ListFile& file : kListFiles) {
            // The changed cells and the identification table are left as they are on disk by this
            // loop.
            if (!file.writtenWhole) continue;
            const std::string key = fileKeyOf(file.slot);
            const runsave::GeometryFile* geometry = runsave::geometryFileOfSlot(file.slot);
            const bool explored = file.slot == runsave::VecListSlot::ExploredFront ||
                                  file.slot == runsave::VecListSlot::ExploredBack;
            // A new floor starts unexplored, so both explored lists are written empty whatever the
            // Hud holds, replacing those of the last floor.
            if (explored || !geometry) {
                saveMap1({}, {}, key);
            } else if (file.points) {
                saveMap1({}, *geometry->points(hud, this), key);
            } else {
                saveMap1(*geometry->records(hud, this), {}, key);
            }
        }
        // Set before saveMap, so that the run save finds the player's target on the new floor and
        // not a step from the old one.
        if (playerActor) playerActor->stepTargetPos = hud.playerStartPos;
        saveMap(false);
    }
}

// ---------------------------------------------------------- seating companions

void MapTile::setFriendPos() {
    // Needs the player's cell to be final, as the companions are placed around him.
    Hud& hud = *Hud::getInstance();
    if (hud.floorMonsters.empty()) return;
    const Enemy* player = hud.floorMonsters.at(0);
    // Floor numbers run downwards here, so this means floor -31 and deeper.
    const bool bossFloor = hud.dungeonId == 5 && hud.floorNumber < -30;
    int count = 0;
    for (size_t i = 1; i < hud.floorMonsters.size(); ++i) {
        Enemy* unit = hud.floorMonsters.at(i);
        if (!unit->isFriend) continue;
        // Counts companions, not list places, and also those that end up without a cell, so a
        // failure does not shift the places of the others.
        ++count;
        TilePos cell = pointPutEnemy(player->tilePos, unit);
        if (bossFloor) {
            unit->facing = 2;
            // The first three stand side by side at (23, 13), (24, 13) and (25, 13), facing up; a
            // fourth keeps the cell found near the player.
            if (count <= 3) cell = TilePos(static_cast<float>(22 + count), 13);
        }
        // With no free cell around the player, any free cell of the floor;
        // the border is never a place to stand.
        if (cell.isNone() || mapCollisionMax(cell)) cell = pointRandom(false, true, false);
        // Tested again because the random search can also fail. The companion then keeps its old
        // cell and the loop goes on with the next one.
        if (cell.isNone() || mapCollisionMax(cell)) {
            engine::logWarn(kTag, stringf("no free cell for companion %d; it stays where it stood", count));
            continue;
        }
        // Set before the next companion's turn, so its search runs with this one already in place.
        // The chase goal is moved too, or the unit would head for a cell of the old floor.
        unit->tilePos = cell;
        unit->nextTilePos = cell;
        unit->chaseGoal = cell;
        unit->stepTargetPos = tileCoordDecoord(cell, false, true);
        unit->setPosition(unit->stepTargetPos.toVec2());
        unit->showCurrentFrame();
        unit->roomIndex = roomNumber(cell);
    }
}

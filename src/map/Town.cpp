// The town: a drawn map per town, wholly lit, where the companions kept in
// the records come back, the pouch may be stripped for the resale shop, the
// run is saved at once, and the story may show its next scene.

#include <string>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "hud/SaveCommit.h"
#include "hud/UserFileKeys.h"
#include "catalogue/CompanionRecord.h"
#include "map/FloorBuild.h"
#include "map/MapTile.h"
#include "map/StoryTable.h"
#include "map/ItemFiles.h"
#include "map/TownRules.h"
#include "text/TextFormat.h"

namespace {

constexpr const char* kTag = "town";
constexpr int kTownBackZ = -21;
constexpr int kMinimapZ = 2;
constexpr int kResaleTown = 5;
constexpr int kItemTown = 2;
constexpr int kLifeGaugeMark = 32;
constexpr int kNamePlateMark = 22;
constexpr int kLastKind = 46;
constexpr engine::Color3B kGoldColour(255, 255, 55);
constexpr TilePos kCompanionCell(1, 1);  // off the floor until setFriendPos seats it

// The town's map; a town without one is town 0, so the run never names a
// town it cannot build again.
engine::TileMap* loadTownMap(int& townNumber) {
    engine::TileMap* map = engine::TileMap::create(stringf("map_town_%d.tmx", townNumber));
    if (!map && townNumber != 0) {
        engine::logWarn(kTag, stringf("no map for town %d; town 0 is built instead", townNumber));
        townNumber = 0;
        map = engine::TileMap::create("map_town_0.tmx");
    }
    if (!map) engine::logError(kTag, "no town map at all; the town has no floor");
    return map;
}

// Only the player stays; every other actor and every floor item goes.
void clearFloor(Hud& hud, Enemy* player) {
    for (Enemy* unit : hud.floorMonsters) {
        if (unit != player) unit->removeFromParent();
    }
    engine::RefPtr<Enemy> keep(player);
    hud.floorMonsters.clear();
    if (player) hud.floorMonsters.pushBack(player);
    for (Item* item : hud.floorItems) item->removeFromParent();
    hud.floorItems.clear();
}

// The pouch keeps its worn equipment; the rest joins the resale list after
// what an earlier strip left unsold, so nothing already on offer is lost.
void stripPouch(Hud& hud) {
    engine::RefVector<Item> kept;
    engine::RefVector<Item> resale;
    // The list is read without a floor, so its items join the floor list
    // after the town's own wares; only those are taken back out.
    const size_t wares = hud.floorItems.size();
    runsave::loadItemList(hud, nullptr, runsave::ItemListSlot::Resale);
    while (hud.floorItems.size() > wares) {
        resale.insert(0, hud.floorItems.back());
        hud.floorItems.popBack();
    }
    for (Item* item : hud.pouch) {
        if (town::keptOnStrip(*item)) {
            kept.pushBack(item);
        } else {
            itemledger::removed(itemledger::Reason::Resale, *item);
            resale.pushBack(item);
        }
    }
    // The shop shows no more than its cells: what would never be offered goes, oldest first.
    const auto cells = static_cast<size_t>(runsave::kShopCellCount);
    if (resale.size() > cells) {
        const size_t dropped = resale.size() - cells;
        engine::logInfo(kTag, stringf("resale list over the shop's %d cells: the %d oldest items dropped",
                                      runsave::kShopCellCount, static_cast<int>(dropped)));
        for (size_t i = 0; i < dropped; ++i) resale.erase(0);
    }
    hud.pouch = resale;
    MapTile::saveItem(runsave::ItemListSlot::Resale);
    hud.pouch = kept;
}

// The backdrop is the scene's own layer; the map layer reaches it through the
// scene rather than by name of its class.
engine::Node* backdropOf(engine::Node* layer) {
    engine::Node* scene = layer && layer->getParent() ? layer->getParent()->getParent() : nullptr;
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren()) {
        if (std::string(child->typeName()) == "BackHud") return child;
    }
    return nullptr;
}

}  // namespace

void MapTile::mapMakeTown() {
    Hud& hud = *Hud::getInstance();
    // The town build, the strip of the pouch and the story step are one save.
    savecommit::Batch batch(hud);
    const itemledger::FloorChange floor(hud);
    const int step = hud.userLoad(userkeys::kScenarioStep);
    hud.floorNumber = 0;
    hud.dungeonId = DungeonId::Town;
    hud.inTown = true;
    hud.shopRoom = -1;

    stopAllActions();
    if (floorMap) floorMap->removeFromParentAndCleanup(true);
    floorMap = nullptr;
    useFloorMap(loadTownMap(hud.townNumber), kTownBackZ);
    useMinimap(hud);
    if (hudMap) {
        reorderChild(hudMap, kMinimapZ);
        hudMap->setVisible(false);
        if (hudItemLayer) hudItemLayer->setVisible(false);
        if (hudEnemyLayer) hudEnemyLayer->setVisible(false);
    }
    if (hudCursor) hudCursor->setVisible(false);

    clearFloor(hud, playerActor);
    shokika();
    hud.identifyTable.clear();
    hud.identifyLabels.clear();
    mapCheck(false, false);
    mapCheck(false, true);
    if (hud.townArrivalCell.x != 0) hud.playerStartPos = tileCoordDecoord(hud.townArrivalCell, false, true);
    hud.townArrivalCell = TilePos();

    if (playerActor) {
        hud.enemyResetValue(playerActor, 0);
        hud.refleshHud(0);
        playerActor->setVisible(true);
        playerActor->setPosition(hud.playerStartPos.toVec2());
        playerActor->tilePos = tileCoordDecoord(hud.playerStartPos, false, true);
        playerActor->nextTilePos = playerActor->tilePos;
        playerActor->stepTargetPos = hud.playerStartPos;
        playerActor->lastActTurn = hud.turnCounter - 1;
        playerActor->showCurrentFrame();
        updateBack(hud.playerStartPos, false);
        hud.savedPlayerPos = playerActor->tilePos;
        if (hudCursor) hudCursor->setPosition(tileCoordDecoord(playerActor->tilePos, true, false).toVec2());
    }

    if (hud.pouchToResale) {
        hud.pouchToResale = false;
        stripPouch(hud);
    }
    if (hud.townNumber == kResaleTown) loadItem(runsave::ItemListSlot::Resale);
    if (hud.goldLabel) {
        hud.goldLabel->setString(stringf("%s %s G", LocalizedString("word_201"),
                                         Hud::convertCommaSeparatedNumber(hud.townGold)));
        hud.goldLabel->setColor(kGoldColour);
        hud.goldLabel->setVisible(true);
    }
    hud.persistentStatus = 0;
    hud.mapRevealLevel = 1;
    updateClipper(true);
    hud.reEquipAll();

    if (hud.townNumber == kItemTown) loadItem(runsave::ItemListSlot::Town2);
    floorbuild::showPlacePadButtons(hud, hud.townNumber == kItemTown);

    if (playerActor) {
        isRoomInOut(playerActor->tilePos);
        playerActor->roomIndex = hud.currentRoom;
    }
    for (size_t row : town::admitCompanions(hud.companionRecords, hud.companionLimit)) {
        const Record4* rows = &hud.companionRecords[row];
        const int kind = static_cast<int>(rows[0].y);
        if (kind < 1 || kind > kLastKind) {
            engine::logWarn(kTag, stringf("companion record %d names no monster kind (%d); it stays behind",
                                          static_cast<int>(row), kind));
            continue;
        }
        if (!createEnemy(kind, kCompanionCell)) continue;
        Enemy* unit = hud.floorMonsters.back();
        companion::dressFromRecord(*unit, rows);
        enemyStatusEffect(unit, kLifeGaugeMark);
        enemyStatusEffect(unit, kNamePlateMark);
    }
    setFriendPos();
    hud.saveLoadVecSave(true, -1, 0, engine::Rect());
    saveMap(false);

    const int progress = hud.userLoad(userkeys::kStoryProgress);
    if (const story::Scene* scene = story::sceneFor(step, progress)) {
        scenarioEvent(scene->longMessage, scene->pages, scene->nextStep);
    }
    if (step < progress) hud.userSave(userkeys::kScenarioStep, Hud::scrambledText(progress));
}

void MapTile::scenarioEvent(int messageId, int pageCount, int newStep) {
    Hud& hud = *Hud::getInstance();
    if (playerActor) {
        playerActor->facing = 6;
        playerActor->showCurrentFrame();
    }
    if (floorMap) floorMap->setVisible(false);
    if (engine::Node* backdrop = backdropOf(this)) backdrop->setVisible(false);
    hud.userSave(userkeys::kScenarioStep, Hud::scrambledText(newStep));
    hud.longMessage(messageId, pageCount);
    for (Enemy* unit : hud.floorMonsters) {
        if (unit != playerActor) unit->setVisible(false);
    }
}

// Putting items and actors on the floor, and the searches for their cells.

#include <cmath>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/ClippingNode.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "map/Coordinates.h"
#include "map/MapTile.h"
#include "map/PlacingRules.h"
#include "map/RoomRules.h"
#include "platform/Random.h"

namespace {

using maprules::layerCell;

constexpr float kSpriteScale = 2.5f;
// Below the actors' z in the same clip node, so an actor standing on an item is drawn over it.
constexpr int kHiddenItemZ = -10;
constexpr int kActorZ = 1;
// The front tiles of an item not yet seen and of a hidden trap.
constexpr int kUnseenItemTile = 193;
constexpr int kHiddenTrapTile = 202;
// A trap that shows on the map from the start yet counts as hidden.
constexpr int kShownTrap = 1915;
constexpr int kFewestSleepTurns = 3;
constexpr int kLongMessageMode = 92;
constexpr int kAlwaysInvisibleKind = 42;
constexpr int kForever = 9999;
constexpr int kNoMimicsKind = 29;
// The reveal level at which every monster shows on the minimap.
constexpr int kMonstersRevealed = 2;

bool itemLiesOn(const Hud& hud, TilePos cell) {
    for (const Item* item : hud.floorItems) {
        if (item->itemTilePos == cell) return true;
    }
    return false;
}

bool isShopCell(const Hud& hud, TilePos cell) { return cell == hud.shopDoorCell || cell == hud.shopKeeperCell; }

// The two random starts of a search near a centre, drawn once per call.
std::array<int, placing::kCandidateCount> drawCandidates() {
    const int neighbourStart = platform::roll(8);
    const int ringStart = platform::roll(16);
    return placing::candidateCodes(neighbourStart, ringStart);
}

// A first draw above 49 leaves the monster awake. Otherwise a second draw sets the length: a draw
// of 10 gives 13 turns, and a draw of 0 still gives 3.
void rollSleep(Enemy* unit) {
    if (platform::roll(100) > 49) return;
    const int turns = platform::roll(100);
    unit->sleepTurns = turns + kFewestSleepTurns;
    unit->animTick = 99;
}

}  // namespace

// The searches below return (0, 0) when they fail, and the x test refuses that, so their result
// can be passed in unchecked. A refusal comes before the item is made, and nothing on the floor
// changes.
bool MapTile::createItem(int itemId, TilePos cell, bool hidden) {
    Hud& hud = *Hud::getInstance();
    if (cell.x == 0 || placing::floorItemsFull(hud.floorItems.size())) return false;
    Item* item = Item::createItem(itemId, tileCoordDecoord(cell, false, false).toVec2());
    item->itemTilePos = cell;
    item->isHiddenOnMap = hidden ? 1 : 0;
    // The draw is made only when both the floor and the item allow a mimic, so other items use up
    // no random number here.
    if (placing::mimicFloor(hud.dungeonId, hud.floorNumber) && placing::mimicKind(item->itemCategory, item->itemId)) {
        const int roll = platform::roll(10);
        if (placing::mimicRoll(roll)) item->mimicState = RevealState::Hidden;
    }
    if (itemId == placing::kGoldItem) {
        const placing::GoldRoll gold = placing::goldRoll(hud.dungeonId, hud.floorNumber);
        const int draw = platform::roll(gold.range);
        item->plusValue = placing::goldAmount(gold, draw);
    }
    // Three cases follow. A hidden ordinary item gets a sprite in the light plus the unseen tile,
    // a hidden trap gets only its covering tile, and anything else shows its own tile at once.
    const bool trap = item->itemCategory == ItemCategory::Trap;
    if (hidden && !trap) {
        // Until it is revealed the item shows only inside the light.
        item->setScale(kSpriteScale);
        item->setAliased(true);
        if (sightClip) sightClip->addChild(item, kHiddenItemZ);
        if (frontLayer) frontLayer->setTileGID(kUnseenItemTile, layerCell(cell));
    } else if (hidden) {
        if (frontLayer) frontLayer->setTileGID(kHiddenTrapTile, layerCell(cell));
    } else {
        if (frontLayer) frontLayer->setTileGID(static_cast<uint32_t>(item->itemTileGid), layerCell(cell));
        // The flag is set although the tile already shows. The minimap's item reveal makes an
        // exception for this id, so it can clear the flag later.
        if (item->itemId == kShownTrap) item->isHiddenOnMap = 1;
    }
    hud.floorItems.pushBack(item);
    hud.sikiSet(item);
    // This must follow the mimic draw above, since it cancels whatever that draw decided.
    if (hud.markedMonsterKind == kNoMimicsKind) item->mimicState = RevealState::None;
    return true;
}

// Makes the actor, hangs it in the light clip and lists it in floorMonsters, then fills in its
// starting state. As in createItem, a cell with x 0 is refused before anything is made.
bool MapTile::createEnemy(int kind, TilePos cell) {
    Hud& hud = *Hud::getInstance();
    if (cell.x == 0) return false;
    // While the guards' kind is the marked one, the shop sends keepers instead.
    const bool asKeeper = kind == roomrules::kGuardKind && hud.markedMonsterKind == roomrules::kGuardKind;
    if (asKeeper) kind = roomrules::kShopkeeperKind;
    Enemy* unit = Enemy::createEnemy(kind);
    unit->setPosition(tileCoordDecoord(cell, false, true).toVec2());
    unit->setScale(kSpriteScale);
    unit->setAliased(true);
    if (sightClip) sightClip->addChild(unit, kActorZ);
    hud.floorMonsters.pushBack(unit);
    unit->tilePos = cell;
    // Current and next cell must agree for a unit at rest. pointPutEnemy looks at the next cell,
    // so this one counts as taken from now on.
    unit->nextTilePos = cell;
    unit->stepTargetPos = PixelPos(unit->getPosition());
    unit->roomIndex = roomNumber(cell);
    // Counts as having acted on the turn before: created on turn 40, it holds 39.
    unit->lastActTurn = hud.turnCounter - 1;
    if (hud.mapRevealLevel == kMonstersRevealed) unit->mapMarker = 1;
    // Comes second so that it wins: with both conditions true the marker ends as 3, not 1.
    if (hud.abilityFlags[roomrules::abilityFlagIndex(roomrules::kLampAccessory)]) unit->mapMarker = 3;
    if (cell.x != 1 && unit->resistRank == 0 && hud.uiMode != kLongMessageMode) rollSleep(unit);
    if (asKeeper) {
        unit->aiMode = AiMode::Plain;
        unit->speedState = SpeedState::Fast;
        unit->actionsPerTurn = 2;
    }
    // Tests the replaced kind, so guards turned into keepers carry nothing either. For the rest,
    // one value out of the draw of 20 gives the held item.
    if (kind != roomrules::kShopkeeperKind) {
        const int roll = platform::roll(20);
        if (roll == 7) unit->heldItem = placing::kHeldItem;
    }
    if (kind == kAlwaysInvisibleKind) {
        // The counter and the opacity are set together: the first holds the state, the second
        // hides the sprite from the start.
        unit->invisibleTurns = kForever;
        unit->setOpacity(0);
    }
    return true;
}

// Tries the candidate cells in their drawn order and takes the first that is not a shop cell,
// passes the placing test for this actor and is not claimed by another.
TilePos MapTile::pointPutEnemy(TilePos centre, Enemy* actor) {
    Hud& hud = *Hud::getInstance();
    for (int code : drawCandidates()) {
        const TilePos cell = centre + flipAddPoint(code, 0);
        if (isShopCell(hud, cell)) continue;
        if (collisionMap(actor, cell, 0, false, false, true) != 0) continue;
        bool taken = false;
        // Compares where units are heading, not where they stand, so two actors are not sent to
        // the same cell while one is still moving.
        for (const Enemy* unit : hud.floorMonsters) taken = taken || unit->nextTilePos == cell;
        if (!taken) return cell;
    }
    return {};
}

// Goes through the same drawn candidates twice, telling the rules which pass it is, and gathers
// the facts of each cell anew. A cell is returned as soon as the rules accept it, so any
// first-pass cell beats all second-pass ones. Either river flag alone is enough to allow river
// cells.
TilePos MapTile::pointPut(TilePos centre, bool riverOk, bool unused, bool forceRiverOk) {
    (void)unused;
    Hud& hud = *Hud::getInstance();
    const auto codes = drawCandidates();
    for (bool secondPass : {false, true}) {
        for (int code : codes) {
            const TilePos cell = centre + flipAddPoint(code, 0);
            placing::ItemCellFacts facts;
            facts.placeTest = collisionMap(nullptr, cell, 0, false, false, true);
            facts.frontTile = frontLayer && frontLayer->getTileGIDAt(layerCell(cell)) != 0;
            facts.shopCell = isShopCell(hud, cell);
            facts.itemLies = itemLiesOn(hud, cell);
            if (!placing::itemCellRejected(facts, secondPass, riverOk || forceRiverOk)) return cell;
        }
    }
    return {};
}

// Tests the one cell that belongs to n and looks for no substitute. A blocked or occupied cell
// gives (0, 0), which createItem refuses.
TilePos MapTile::pointStone(TilePos centre, int dir, int n) {
    const TilePos cell = centre + placing::stoneOffset(dir, n);
    if (collisionMap(nullptr, cell, 0, false, false, true) != 0) return {};
    if (itemLiesOn(*Hud::getInstance(), cell)) return {};
    return cell;
}

// Starts at a random place in spawnCells and makes as many tries as the list has entries, so the
// search ends even when every cell is rejected. The facts are collected here, and the placing
// rules weigh them against the request.
TilePos MapTile::pointRandom(bool forItem, bool nearPlayerOk, bool specialFloorOk) {
    Hud& hud = *Hud::getInstance();
    const size_t n = spawnCells.size();
    // Must come before the draw, which needs at least one cell to choose from.
    if (n == 0) return {};
    const size_t start = static_cast<size_t>(platform::roll(static_cast<int>(n)));
    const TilePos startCell = tileCoordDecoord(hud.playerStartPos, false, false);
    // The player is the first entry of floorMonsters. With an empty list the distances below are
    // measured from (0, 0).
    const TilePos player = hud.floorMonsters.empty() ? TilePos() : hud.floorMonsters.at(0)->tilePos;
    const placing::SpawnRequest request{forItem, nearPlayerOk, specialFloorOk};
    for (size_t k = 1; k <= n; ++k) {
        const TilePos cell = spawnCells[placing::spawnIndex(start, k, n)];
        placing::SpawnCellFacts facts;
        // All three flags are off here, unlike in the other searches, so items and actors are
        // checked separately below.
        facts.freeTest = collisionMap(nullptr, cell, 0, false, false, false);
        facts.isStartCell = cell == startCell;
        // Straight-line distance in cells: from (10, 10) to (13, 14) it is 5.
        facts.distanceToPlayer = std::hypot(cell.x - player.x, cell.y - player.y);
        facts.specialFloor = collisionFloor(cell) != 0;
        facts.itemLies = itemLiesOn(hud, cell);
        for (const Enemy* unit : hud.floorMonsters) facts.actorStands = facts.actorStands || unit->tilePos == cell;
        if (!placing::spawnCellRejected(facts, request)) return cell;
    }
    return {};
}

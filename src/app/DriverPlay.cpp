/*
 * Stages situations for a script on the running floor: painted rooms and corridors, a stocked
 * shop, a monster, or the player set down on a cell. runPlayCommand finds the first word in a
 * table, then checks the word count, the numbers, the floor and the map bounds in that order, and
 * only then changes the map and the Hud. An unknown word returns false with the error text
 * untouched, while a known command that fails fills it in.
 */
#include "app/DriverPlay.h"

#include <cstdlib>
#include <string>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Director.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "map/MapTile.h"
#include "map/RoomRules.h"
#include "scene/GameScene.h"
#include "text/TextFormat.h"

namespace app {

namespace {

// args counts the numbers after the name; the optional "spawn" of a room is not among them.
struct PlayCommand {
    const char* name;
    size_t args;
    const char* usage;
};

constexpr PlayCommand kCommands[] = {
    {"room", 4, "room X Y W H [spawn]"},
    {"corridor", 4, "corridor X Y W H"},
    {"arrive", 3, "arrive X Y DIR"},
    {"monster", 4, "monster KIND X Y MARK"},
    {"shop", 4, "shop X Y W H"},
};

// The wares a staged shop offers: food, a herb and a scroll.
constexpr int kStagedWares[] = {1100, 1200, 1300};

// Null while no scene runs, and mapLayer itself may be null, so the caller tests the result and
// then floorMap.
MapTile* runningMap() {
    GameScene* layer = GameScene::running();
    return layer ? layer->mapLayer : nullptr;
}

// Starts at word 1 to skip the command name, so "room 2 3 5 4" appends 2, 3, 5, 4 and out[0] is
// the first argument.
bool wholeNumbers(const std::vector<std::string>& words, std::vector<int>& out, std::string& error) {
    for (size_t i = 1; i < words.size(); ++i) {
        char* end = nullptr;
        const long n = std::strtol(words[i].c_str(), &end, 10);
        // "12x" stops strtol at the x and is refused. An empty word needs its own test because its
        // end is already '\0'. The upper limit also catches values strtol has clamped and keeps
        // later sums such as x + w small.
        if (words[i].empty() || *end != '\0' || n < 0 || n > 10'000) {
            error = "expected a whole number from 0 to 10000, not " + words[i];
            return false;
        }
        out.push_back(static_cast<int>(n));
    }
    return true;
}

// The cells x..x+w-1 by y..y+h-1 lie on the loaded floor map.
bool onMap(const MapTile& map, int x, int y, int w, int h, std::string& error) {
    const engine::Size& size = map.floorMap->getMapSize();
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    // Only the far edges are tested, since wholeNumbers has refused negatives. On a floor 40 wide,
    // x 35 with w 5 passes (last cell 39) and x 36 does not.
    if (x + w <= width && y + h <= height) return true;
    const std::string cells = w > 1 || h > 1 ? stringf("(%d, %d) to (%d, %d)", x, y, x + w - 1, y + h - 1)
                                             : stringf("(%d, %d)", x, y);
    error = stringf("%s lies outside the floor's %d x %d cells", cells.c_str(), width, height);
    return false;
}

// The player is placed first; currentRoom is read last, so that it reflects whatever the calls
// before it have set.
void arrive(MapTile& map, Hud& hud, TilePos cell, int dir) {
    map.placePlayer(hud, cell, dir);
    map.playerActor->roomIndex = map.roomNumber(cell);
    map.isRoomInOut(cell);
    map.updateClipper(true);
    map.hudMapUpdate(cell, hud.currentRoom >= 0, 0, dir);
}

void paintRoom(MapTile& map, const std::vector<int>& n, bool spawn, float state) {
    // Must come before the push: the size at this point is the index the new room is about to get.
    map.roomStates.emplace_back(static_cast<float>(map.rooms.size()), state);
    map.rooms.push_back({static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2]),
                         static_cast<float>(n[3])});
    if (spawn) {
        for (int y = n[1]; y < n[1] + n[3]; ++y) {
            for (int x = n[0]; x < n[0] + n[2]; ++x) map.spawnCells.emplace_back(x, y);
        }
    }
    map.mapHudRemake();
}

bool freeCell(MapTile& map, Hud& hud, TilePos cell) {
    if (map.mapCollisionMax(cell) || hud.isEnemyCollision(cell)) return false;
    for (const Item* item : hud.floorItems)
        if (item->itemTilePos == cell) return false;
    return map.collisionMap(nullptr, cell, 0, false, true, false) == TerrainKind::Floor;
}

// The room becomes the floor's shop, entered from its left wall: the keeper
// by the entrance, the door cell beside him, and the wares lying unpaid on
// the first free cells from the room's far corner.
bool makeShop(MapTile& map, Hud& hud, const std::vector<int>& n, std::string& error) {
    // The left column is kept for keeper and door. With a height of 3 they take the second and
    // third rows, so a lower room would put the door cell outside it.
    if (n[2] < 3 || n[3] < 3) {
        error = "a shop needs a room of 3 x 3 cells or more";
        return false;
    }
    // Taken before paintRoom adds the room, so it is the new room's index.
    const int room = static_cast<int>(map.rooms.size());
    paintRoom(map, n, false, 1.0f);
    hud.shopRoom = room;
    hud.shopEntranceSide = 8;
    hud.shopKeeperCell = TilePos(static_cast<float>(n[0]), static_cast<float>(n[1] + n[3] / 2));
    hud.shopDoorCell = TilePos(static_cast<float>(n[0]), static_cast<float>(n[1] + n[3] / 2 + 1));
    if (!map.createEnemy(roomrules::kShopkeeperKind, hud.shopDoorCell)) {
        error = "no cell for the shopkeeper at the shop's left wall";
        return false;
    }
    size_t ware = 0;
    for (int y = n[1] + n[3] - 1; y >= n[1] && ware < std::size(kStagedWares); --y) {
        // Stops short of the left column. A free 3 x 3 room at (2, 3) gets its wares on (4, 5),
        // (3, 5) and (4, 4).
        for (int x = n[0] + n[2] - 1; x > n[0] && ware < std::size(kStagedWares); --x) {
            const TilePos cell(static_cast<float>(x), static_cast<float>(y));
            // A refused cell does not use up the ware; the same one is tried on the next cell.
            if (!freeCell(map, hud, cell) || !map.createItem(kStagedWares[ware], cell, false)) continue;
            Item* item = hud.floorItems.back();
            item->isShopGoods = true;
            itemledger::added(itemledger::Reason::Script, *item);
            ++ware;
        }
    }
    if (ware == std::size(kStagedWares)) return true;
    error = "the shop's room has no free cells for its three wares";
    return false;
}

}  // namespace

bool runPlayCommand(const std::vector<std::string>& words, std::string& error) {
    const PlayCommand* command = nullptr;
    for (const PlayCommand& c : kCommands) {
        // Needs at least one word; the caller must not pass an empty list.
        if (words[0] == c.name) command = &c;
    }
    if (!command) return false;
    // A room may also be where monsters and warped units land, as on a built floor.
    const bool spawn = words[0] == "room" && words.size() == command->args + 2 && words.back() == "spawn";
    if (words.size() != command->args + 1 && !spawn) {
        error = std::string("usage: ") + command->usage;
        return false;
    }
    std::vector<int> n;
    // Cuts off a trailing "spawn", which wholeNumbers would refuse.
    const std::vector<std::string> numbers(words.begin(), words.begin() + static_cast<long>(command->args + 1));
    if (!wholeNumbers(numbers, n, error)) return false;
    MapTile* map = runningMap();
    if (!map || !map->floorMap) {
        error = words[0] + " needs a floor";
        return false;
    }
    Hud& hud = *Hud::getInstance();
    const std::string name = words[0];
    const bool area = name == "room" || name == "corridor" || name == "shop";
    // A monster line begins with its kind, so its cell is one place further on.
    const int x = name == "monster" ? n[1] : n[0];
    const int y = name == "monster" ? n[2] : n[1];
    // For arrive the third number is a direction, not a width, so commands without an area check a
    // single cell.
    if (!onMap(*map, x, y, area ? n[2] : 1, area ? n[3] : 1, error)) return false;
    if (name == "room") {
        paintRoom(*map, n, spawn, 0.0f);
    } else if (name == "shop") {
        return makeShop(*map, hud, n, error);
    } else if (name == "corridor") {
        for (int y = n[1]; y < n[1] + n[3]; ++y) {
            for (int x = n[0]; x < n[0] + n[2]; ++x) map->wayCells.emplace_back(x, y);
        }
        map->mapHudRemake();
    } else if (name == "arrive") {
        const TilePos cell(static_cast<float>(n[0]), static_cast<float>(n[1]));
        if (map->mapCollisionMax(cell) || n[2] < 1 || n[2] > 8) {
            error = "arrive needs a cell inside the border and a direction 1..8";
            return false;
        }
        arrive(*map, hud, cell, n[2]);
    } else if (name == "monster") {
        const TilePos cell(static_cast<float>(n[1]), static_cast<float>(n[2]));
        // The kind is tested first, so createEnemy is never called with one above 46.
        if (n[0] > 46 || !map->createEnemy(n[0], cell)) {
            error = "no monster of that kind on that cell";
            return false;
        }
        // Relies on createEnemy having put the new unit at the end of the list.
        Enemy* unit = hud.floorMonsters.at(hud.floorMonsters.size() - 1);
        // A MARK of 0 leaves the monster without a status effect.
        if (n[3] != 0) map->enemyStatusEffect(unit, n[3]);
    }
    return true;
}

}  // namespace app

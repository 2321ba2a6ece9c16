/*
 * Stocks two rooms of a floor: a shop with its keeper, wares and traps, and a monster house whose
 * cells are filled by dice. Both entry functions check the room index, record the room in
 * SpecialRooms and then create items and enemies through the FloorBuild. The marks for goods,
 * mimics and sleepers apply to whatever was made last, so each must directly follow a successful
 * creation. A mark goes to its hook when one is set, otherwise to an index list that is kept only
 * with the default services.
 */
#include "mapgen/ShopsAndHouses.h"

#include <string>

#include "engine/Log.h"
#include "mapgen/Carving.h"
#include "mapgen/FloorTables.h"
#include "mapgen/RoomGeometry.h"
#include "mapgen/Rooms.h"
#include "platform/Random.h"

namespace mapgen {

namespace {
constexpr const char* kTag = "mapgen";

int r(int n) { return platform::roll(n); }

// Without a createItem service the items live in model.items, so the last index there names the
// newest one; with a service that index says nothing.
bool defaultItems(const FloorBuild& build) { return !build.services.createItem; }

// Unit steps from an entrance: inward leads into the room, along runs parallel to the wall. y
// grows downwards, so a top entrance leads inward by +1.
struct KeeperSteps {
    Cell inward;
    Cell along;
};
// By entrance side 2, 4, 6, 8.
KeeperSteps keeperSteps(int side) {
    switch (side) {
        case Side::Top: return {{0, 1}, {1, 0}};
        case Side::Right: return {{-1, 0}, {0, 1}};
        case Side::Bottom: return {{0, -1}, {1, 0}};
        default: return {{1, 0}, {0, 1}};
    }
}

// Needs the entrance still in shopDoorCell, and overwrites it. With a top entrance at (10, 5) the
// keeper cell becomes (10, 6) and the door cell (11, 6), or (9, 6) if the first lies outside the
// room. When neither side fits, both cells stay as the caller left them.
void placeKeeperCells(const Area& room, SpecialRooms& s) {
    const Cell door = s.shopDoorCell;
    const KeeperSteps k = keeperSteps(s.shopEntranceSide);
    for (Cell along : {k.along, scaled(k.along, -1)}) {
        if (room.contains(door + along + k.inward)) {
            s.shopKeeperCell = door + k.inward;
            s.shopDoorCell = door + along + k.inward;
            return;
        }
    }
    engine::logWarn(kTag, "shop " + std::to_string(s.shopRoom) + ": no cell beside the entrance for the keeper");
}

// mimics is the running count for the whole shop, carried from ware to ware to hold it to one.
void placeWare(FloorBuild& b, SpecialRooms& s, Cell cell, int& mimics) {
    int id = 0;
    const int chance = r(50);
    if (chance == 7 && !b.run.specialItemKinds.empty()) {
        const int pick = r(static_cast<int>(b.run.specialItemKinds.size()));
        id = b.run.specialItemKinds[size_t(pick)];
    } else {
        id = floorItem(b.run, false);
    }
    if (!createItem(b, id, cell, true)) return;  // a refused ware marks nothing
    markNewestShopGoods(b, s);
    // The creation itself may have produced a mimic. The first is counted and kept, a further one
    // is turned back into a plain ware.
    if (newestItemMimic(b, s) != 0) {
        mimics += 1;
        if (mimics > 1) setNewestItemMimic(b, s, 0);
    }
    if (mimics == 0 && mimicDepth(b.run)) {
        const int roll = r(9);
        if (roll == 7) {
            setNewestItemMimic(b, s, 1);
            mimics += 1;
        }
    }
}

void placeSleeper(FloorBuild& b, SpecialRooms& s, Cell cell) {
    const int kind = floorEnemy(b.run);
    if (createEnemy(b, kind, cell)) setNewestEnemySleep(b, s, kHouseSleepTurns);
}

void placeHiddenItem(FloorBuild& b, Cell cell) {
    const int id = floorItem(b.run, true);
    createItem(b, id, cell, true);
}

// A squared distance of at most 1 covers the exit and its four straight neighbours; a diagonal
// neighbour gives 2 and is not held back.
bool besideExit(Cell c, const Cell (&exits)[4]) {
    for (Cell e : exits) {
        const int dx = c.x - e.x;
        const int dy = c.y - e.y;
        if (dx * dx + dy * dy <= 1) return true;
    }
    return false;
}

// n is the room's cell count and m is n / 6, so room size decides which cases can come up. A room
// of 20 cells has m = 3 and reaches cases 0 to 2 only; one of 60 has m = 10, and rolls 6 to 9
// leave the cell bare.
void fillHouseCell(FloorBuild& b, SpecialRooms& s, Cell cell, int n, int m, uint32_t style) {
    FloorModel& model = b.model;
    const int k = r(m);
    switch (k) {
        case 0: {
            const int chance = r(3);
            if (chance < 2) placeHiddenItem(b, cell);
            mapMetaAdd(model, 0, cell, {}, true);
            // Small rooms never reach the later cases, so they get extra sleepers here and extra
            // traps in case 1.
            if (n <= 20) placeSleeper(b, s, cell);
            break;
        }
        case 1: {
            placeSleeper(b, s, cell);
            mapMetaAdd(model, 0, cell, {}, true);
            if (n <= 20) {
                const int even = r(2);
                if (even == 0) {
                    // Fifteen values from 1900 end at 1914, just short of the special warp trap
                    // that case 2 has to test for.
                    const int trap = 1900 + r(15);
                    createItem(b, trap, cell, true);
                }
            }
            break;
        }
        case 2: {
            const int trap = 1900 + r(21);
            if (trap != kSpecialWarpTrap) {
                createItem(b, trap, cell, true);
                mapMetaAdd(model, 0, cell, {}, true);
            }
            break;
        }
        case 3:
        case 4: {
            const int coin = r(2);
            if (coin == 0)
                placeSleeper(b, s, cell);
            else
                placeHiddenItem(b, cell);
            mapMetaAdd(model, 0, cell, {}, true);
            break;
        }
        case 5:
            // The style is shared by the whole room: a multiple of 4 means no water at all,
            // otherwise water can appear only where x + y is odd.
            if (style % 4 != 0 && ((cell.x + cell.y) & 1) != 0)
                mapMetaAdd(model, TerrainKind::River, cell, {}, true);
            break;
        default: break;
    }
}

}  // namespace

int newestItemMimic(const FloorBuild& build, const SpecialRooms& s) {
    if (s.newestItemMimic) return s.newestItemMimic();
    if (!defaultItems(build) || build.model.items.empty()) return 0;
    const size_t last = build.model.items.size() - 1;
    for (size_t i : s.mimics)
        if (i == last) return 1;
    return 0;
}

void setNewestItemMimic(FloorBuild& build, SpecialRooms& s, int state) {
    if (s.setNewestItemMimic) {
        s.setNewestItemMimic(state);
        return;
    }
    if (!defaultItems(build) || build.model.items.empty()) return;
    const size_t last = build.model.items.size() - 1;
    // Erasing first keeps an index from being listed twice when the same item is set again.
    std::erase(s.mimics, last);
    if (state != 0) s.mimics.push_back(last);
}

void markNewestShopGoods(FloorBuild& build, SpecialRooms& s) {
    if (s.markNewestShopGoods) {
        s.markNewestShopGoods();
        return;
    }
    if (defaultItems(build) && !build.model.items.empty()) s.shopGoods.push_back(build.model.items.size() - 1);
}

void setNewestEnemySleep(FloorBuild& build, SpecialRooms& s, int turns) {
    if (s.setNewestEnemySleep) {
        s.setNewestEnemySleep(turns);
        return;
    }
    if (!build.services.createEnemy && !build.model.actors.empty()) s.sleepers.push_back(build.model.actors.size() - 1);
}

bool itemAt(const FloorBuild& build, const SpecialRooms& s, Cell cell) {
    if (s.itemAt) return s.itemAt(cell);
    for (const PlacedItem& item : build.model.items)
        if (item.cell == cell) return true;
    return false;
}

bool mimicDepth(const RunView& run) {
    return (run.dungeonId >= 3 && run.floorNumber <= -10) || run.dungeonId >= 10;
}

void shopMake(FloorBuild& b, SpecialRooms& s, int room) {
    FloorModel& m = b.model;
    if (!validRoom(m, room)) {
        engine::logWarn(kTag, "shop: no room " + std::to_string(room));
        return;
    }
    const Area R = m.rooms[size_t(room)];
    s.shopRoom = room;
    setRoomState(m, room, 1);
    engine::logInfo(kTag, "**********shop" + std::to_string(room) + "***********");

    placeKeeperCells(R, s);
    mapMetaAdd(m, 0, {0, 0}, R, true);
    createEnemy(b, kShopKeeperKind, s.shopDoorCell);

    const Cell centre{R.x + R.width / 2, R.y + R.height / 2};
    const int start = r(8);
    // Starting at 1 uses up the single mimic in advance: placeWare then clears any that creation
    // yields and never rolls for one.
    int mimics = b.run.markedMonsterKind == kMimicMarkedKind ? 1 : 0;
    for (int i = 0; i <= 8; ++i) {
        // The centre comes first, then eight consecutive codes from a random start. The sum can
        // reach 15, and flipAddPoint gives (0, 0) beyond 8, hence flipOverSet in between.
        const Cell cell = i == 0 ? centre : centre + flipAddPoint(flipOverSet(start + i));
        if (cell == s.shopDoorCell || cell == s.shopKeeperCell) continue;
        placeWare(b, s, cell, mimics);
    }

    // One try per nine cells, so a 9 by 7 room gets 7. A try that lands on the keeper's cells or
    // on an item is spent, not repeated.
    const int tries = R.width * R.height / 9;
    for (int t = 0; t < tries; ++t) {
        const int dx = r(R.width);
        const int dy = r(R.height);
        const Cell cell{R.x + dx, R.y + dy};
        if (cell == s.shopDoorCell || cell == s.shopKeeperCell || itemAt(b, s, cell)) continue;
        const int trap = floorTrap(b.run);
        createItem(b, trap, cell, true);
    }
}

bool monsHouseMake(FloorBuild& b, SpecialRooms& s, int room) {
    FloorModel& m = b.model;
    if (!validRoom(m, room)) return false;
    const Area R = m.rooms[size_t(room)];
    const int n = R.width * R.height;
    // Also the number of outcomes rolled per cell, so it must be at least 1; the test comes before
    // anything is changed.
    const int rows = n / 6;
    if (rows < 1) {
        engine::logWarn(kTag, "monster house: room " + std::to_string(room) + " has only " + std::to_string(n) +
                                  " cells; left plain");
        return false;
    }
    s.monsterHouseRoom = room;
    setRoomState(m, room, 1);
    engine::logInfo(kTag, "zzzzzzzzzzzzz MONSTER HOUSE " + std::to_string(room) + " zzzzzzzzzzzz");

    Cell exits[4] = {};
    int found = 0;
    for (const Quad& e : m.roomExits) {
        if (e.z != room) continue;
        exits[found++] = {e.x, e.y};
        // The array holds four exits, so the search has to stop there.
        if (found == 4) break;
    }
    const uint32_t style = platform::random32();
    forEachCell(R, [&](Cell cell) {
        if (besideExit(cell, exits)) return;
        fillHouseCell(b, s, cell, n, rows, style);
    });
    return true;
}

}  // namespace mapgen

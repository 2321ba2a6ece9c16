/*
 * Turns a planned floor into a finished one and decides whether it can be kept. generateFloor runs
 * every try from a new build through planning, flooding, furnishFloor and populateFloor.
 * furnishFloor leaves a deduplicated list of spawn cells in the model, and populateFloor shuffles
 * that list and takes the start, the stairs, the objects and the special floors from it. Items,
 * traps and monsters come later through pointRandom, which reads the layers and the occupied cells
 * as they stand at that moment, so the order of placement matters. The row functions at the end
 * convert the floor's state to and from plain floats.
 */
#include "mapgen/Population.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <limits>
#include <string>

#include "engine/Log.h"
#include "mapgen/Autotile.h"
#include "mapgen/Carving.h"
#include "mapgen/Corridors.h"
#include "mapgen/Decorations.h"
#include "mapgen/FloorPlanner.h"
#include "mapgen/FloorTables.h"
#include "mapgen/RoomBuilders.h"
#include "mapgen/RoomGeometry.h"
#include "mapgen/RoomShapes.h"
#include "mapgen/Water.h"
#include "platform/Random.h"

namespace mapgen {

namespace {

constexpr const char* kTag = "mapgen";
constexpr int kTileSize = 80;
constexpr float kActorRaise = 16.0f;
// Straight-line distance in cells, not steps: an offset of (4, 4) is about 5.66 and too near,
// while (6, 0) is exactly 6 and passes.
constexpr float kSpawnMinDistance = 6.0f;
// The maze parameter is added to this to get the room pattern, so maze 3 asks mapRoomCustum for
// pattern 25.
constexpr int kMazePatternBase = 22;
constexpr int kLayoutHalls = 11;
constexpr int kHallPatternA = 31;
constexpr int kHallPatternB = 32;

int r(int n) { return platform::roll(n); }

// Keeps the first of equal cells, in order.
void dedupe(const FloorModel& m, std::vector<Cell>& cells) {
    CellMask seen(m);
    std::vector<Cell> out;
    out.reserve(cells.size());
    for (Cell c : cells) {
        if (seen.contains(c)) continue;
        seen.add(c);
        out.push_back(c);
    }
    cells = std::move(out);
}

// The result is a copy, so a mask built from it is a snapshot. Build a new one after placing
// something, or the new item is not seen.
std::vector<Cell> itemCells(const FloorBuild& b, const Occupancy& occ) {
    if (occ.recorded) return occ.items;
    std::vector<Cell> cells;
    cells.reserve(b.model.items.size());
    for (const PlacedItem& item : b.model.items) cells.push_back(item.cell);
    return cells;
}

std::vector<Cell> actorCells(const FloorBuild& b, const Occupancy& occ) {
    if (occ.recorded) return occ.actors;
    std::vector<Cell> cells;
    cells.reserve(b.model.actors.size());
    for (const PlacedActor& a : b.model.actors) cells.push_back(a.cell);
    return cells;
}

// Stricter than blocksWalker: water and objects refuse a placement though a walk may cross them.
// Kinds not listed here, and a cell without meta, are accepted.
bool blocksPlacement(int meta) {
    switch (meta) {
        case TerrainKind::MapObject:
        case TerrainKind::Object:
        case TerrainKind::Water:
        case TerrainKind::Fall:
        case TerrainKind::River:
        case TerrainKind::Wall: return true;
        default: return false;
    }
}

bool blocksWalker(int meta) {
    return meta == TerrainKind::Wall || meta == TerrainKind::River || meta == TerrainKind::Fall;
}

// Reads the drawn tile and not the meta layer, so ice and damage floors count only once they are
// on the back layer.
bool specialFloor(const FloorModel& m, Cell c) {
    const uint32_t back = m.backLayer.gid(c);
    return back == Gid::IceFloor || back == Gid::DamageFloor;
}

// The stairs, the start and objects want a bare floor cell that nothing holds.
bool bareCell(const FloorModel& m, const CellMask& items, const CellMask& actors, Cell c) {
    // Any meta at all refuses the cell, where pointRandom refuses only the kinds in
    // blocksPlacement.
    return !mapCollisionMax(m, c) && m.metaLayer.gid(c) == 0 && !items.contains(c) && !actors.contains(c);
}

// The count is a number of tries: when pickWallStart finds no start, that try is spent and fewer
// walks are drawn.
void drawWallWalks(FloorModel& m, int count, void (*walk)(FloorModel&, Cell, int)) {
    for (int i = 0; i < count; ++i) {
        Cell c;
        int dir = 0;
        if (pickWallStart(m, c, dir)) walk(m, c, dir);
    }
}

// Gives the monster house and the shop to rooms of state 0 in shuffled order, and hands the other
// such rooms to mapRoomCustum. Floors -1, 0 and 1 get none of this, nor do floors with two or
// fewer free rooms, unless the house chance is 100.
void specialRooms(FloorBuild& b, SpecialRooms& s) {
    FloorModel& m = b.model;
    const FloorParams& p = b.plan.params;
    std::vector<Cell> free;  // (room, 0), to shuffle as cells are shuffled
    for (size_t i = 0; i < m.rooms.size(); ++i)
        if (m.rooms[i].width != 0 && roomState(m, static_cast<int>(i)) == 0) free.push_back({static_cast<int>(i), 0});
    // One roll each for the whole floor, not one per room. Both are drawn before the early return,
    // so a floor that stops there has used the same two rolls.
    const int shopRoll = r(100);
    const int houseRoll = r(100);
    if (std::abs(b.run.floorNumber) <= 1 || (free.size() <= 2 && p.houseChance != 100)) return;
    shuffleCells(free);
    for (Cell f : free) {
        const int room = f.x;
        // The house is tested first, so the room it takes is not offered to the shop. If
        // mapRoomKaraWay refuses a room, that room falls through to mapRoomCustum and the shop is
        // tried again in the next one.
        if (houseRoll < p.houseChance && s.monsterHouseRoom == -1) {
            monsHouseMake(b, s, room);
        } else if (shopRoll < p.shopChance && s.shopRoom == -1 && mapRoomKaraWay(b, s, room, false, true)) {
            continue;  // the shop
        } else {
            mapRoomCustum(b, room, 0);
        }
    }
}

// Objects, ice and damage floors drawn from their records.
void layBackRecords(FloorModel& m) {
    // In a record z is the tile to draw and w the tile for the hudFrontLayer. Only ObjectTop also
    // writes the meta layer, which is what later stops pointRandom from choosing that cell.
    for (const Quad& rec : m.backRecords) {
        const Cell c{rec.x, rec.y};
        if (rec.z == static_cast<int>(Gid::ObjectTop)) {
            m.overLayer.setGid(c, Gid::ObjectTop);
            m.metaLayer.setGid(c, TerrainKind::Object);
        } else {
            m.backLayer.setGid(c, static_cast<uint32_t>(rec.z));
        }
        m.hudFrontLayer.setGid(c, static_cast<uint32_t>(rec.w));
    }
}

}  // namespace

// Rows count down from the top while pixel y grows upward. On a map 41 high, cell (2, 3) gives x =
// 2 * 80 + 40 = 200 and y = (41 - 3) * 80 - 40 = 3000, or 3016 for an actor.
PixelPoint cellPixel(const FloorModel& m, Cell cell, bool actorOffset) {
    PixelPoint p{static_cast<float>(cell.x * kTileSize + kTileSize / 2),
                 static_cast<float>((m.height - cell.y) * kTileSize - kTileSize / 2)};
    if (actorOffset) p.y += kActorRaise;
    return p;
}

// Undoes cellPixel when given the same actorOffset. With height 41, the actor point (200, 3016)
// drops to y 3000, then 200 / 80 = 2.5 and (3280 - 3000) / 80 = 3.5 truncate to cell (2, 3).
Cell pixelCell(const FloorModel& m, PixelPoint p, bool actorOffset) {
    if (actorOffset) p.y -= kActorRaise;
    const float size = static_cast<float>(kTileSize);
    return {static_cast<int>(std::trunc(p.x / size)),
            static_cast<int>(std::trunc((static_cast<float>(m.height) * size - p.y) / size))};
}

Cell pointRandom(const FloorBuild& b, const Occupancy& occ, Cell startCell, Cell playerCell, bool forItem,
                 bool nearPlayerOk, bool specialFloorOk) {
    const FloorModel& m = b.model;
    const size_t n = m.spawnCells.size();
    if (n == 0) return {};
    const size_t start = static_cast<size_t>(r(static_cast<int>(n)));
    // Both masks are rebuilt on each call, so a cell taken by the placement just before is already
    // refused.
    const CellMask items(m, itemCells(b, occ));
    const CellMask actors(m, actorCells(b, occ));
    // Walks the list once around and tries the rolled cell last: with n = 5 and start = 3 the
    // order is 4, 0, 1, 2, 3.
    for (size_t k = 1; k <= n; ++k) {
        const Cell c = m.spawnCells[(start + k) % n];
        if (mapCollisionMax(m, c) || blocksPlacement(static_cast<int>(m.metaLayer.gid(c)))) continue;
        if (actors.contains(c) || c == startCell) continue;
        const float distance = std::hypot(static_cast<float>(c.x - playerCell.x), static_cast<float>(c.y - playerCell.y));
        if (!nearPlayerOk && distance < kSpawnMinDistance) continue;
        // These limits bind items only. An actor may stand on an item or a special floor, whatever
        // specialFloorOk says.
        if (forItem && ((!specialFloorOk && specialFloor(m, c)) || items.contains(c))) continue;
        return c;
    }
    return {};
}

// Breadth-first search over the eight neighbours. Both ends must be open themselves, and an open
// cell reaches itself.
bool walkable(const FloorModel& m, Cell a, Cell b) {
    auto open = [&](Cell c) { return !mapCollisionMax(m, c) && !blocksWalker(static_cast<int>(m.metaLayer.gid(c))); };
    if (!open(a) || !open(b)) return false;
    CellMask seen(m);
    std::deque<Cell> queue{a};
    seen.add(a);
    while (!queue.empty()) {
        const Cell c = queue.front();
        queue.pop_front();
        if (c == b) return true;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const Cell next{c.x + dx, c.y + dy};
                if ((dx == 0 && dy == 0) || seen.contains(next) || !open(next)) continue;
                const bool diagonal = dx != 0 && dy != 0;
                // Only a wall beside the diagonal stops it: a river or fall there blocks stepping
                // onto that cell, but not passing its corner.
                if (diagonal && (m.metaLayer.gid({c.x + dx, c.y}) == TerrainKind::Wall ||
                                 m.metaLayer.gid({c.x, c.y + dy}) == TerrainKind::Wall))
                    continue;
                // Marked when queued, not when taken out, so no cell enters the queue twice.
                seen.add(next);
                queue.push_back(next);
            }
        }
    }
    return false;
}

// Lays the geometry in four passes with the random features drawn between them. The spawn list is
// cleaned only after the last pass, because populateFloor relies on each cell being listed once.
void furnishFloor(FloorBuild& b, SpecialRooms& s) {
    FloorModel& m = b.model;
    const FloorParams& p = b.plan.params;
    layListedGeometry(m, 1);
    drawWallWalks(m, p.extraCorridors, mapWayRandMake);
    dedupe(m, m.wayCells);
    layListedGeometry(m, 2);
    if (p.lakeType != 0) mapLakeFall(m, p.lakeType);
    if (!b.plan.mazeCandidates.empty()) {
        const int pick = r(static_cast<int>(b.plan.mazeCandidates.size()));
        const int room = b.plan.mazeCandidates[static_cast<size_t>(pick)];
        if (roomState(m, room) == 0) mapRoomCustum(b, room, kMazePatternBase + p.maze);
    }
    const std::vector<Cell3> ends = m.bandEnds;  // the walkers may add to the list
    for (const Cell3& e : ends) {
        // The roll of 0 to 3 becomes one of the directions 2, 4, 6 or 8.
        const int dir = 2 * (1 + r(4));
        if (e.z == TerrainKind::River)
            mapRiverMake(m, {e.x, e.y}, dir);
        else
            mapFallMake(m, {e.x, e.y}, dir);
    }
    drawWallWalks(m, p.rivers, mapRiverMake);
    drawWallWalks(m, p.falls, mapFallMake);
    specialRooms(b, s);
    if (b.plan.layout == kLayoutHalls) {
        // One roll sets both rooms, so they always get different patterns: 0 gives room 0 pattern
        // 32 and room 1 pattern 31, anything else the reverse.
        const int first = r(2);
        mapRoomCustum(b, 0, first == 0 ? kHallPatternB : kHallPatternA);
        mapRoomCustum(b, 1, first == 0 ? kHallPatternA : kHallPatternB);
    }
    layListedGeometry(m, 3);
    dedupe(m, m.edgeQueue);
    layListedGeometry(m, 4);

    const CellMask features(m, m.featureCells);
    std::erase_if(m.spawnCells, [&](Cell c) { return features.contains(c); });
    dedupe(m, m.spawnCells);
    // The flooded room takes its flood rectangle only now, so the steps above worked with the
    // rectangle the list held before. An index of -1 means no such room.
    if (b.plan.floodedRoom != -1 && b.plan.floodedRoom < static_cast<int>(m.rooms.size()))
        m.rooms[static_cast<size_t>(b.plan.floodedRoom)] = b.plan.floodRect;
    // Counted after the deduplication, so repeats cannot hide a shortage. With 12 spawn cells and
    // 30 distinct corridor cells, 2 of them shared, the joined list of 42 shrinks to 40.
    if (m.spawnCells.size() < static_cast<size_t>(kFewSpawnCells)) {
        engine::logInfo(kTag, "1++++++******** " + std::to_string(m.spawnCells.size()));
        m.spawnCells.insert(m.spawnCells.end(), m.wayCells.begin(), m.wayCells.end());
        engine::logInfo(kTag, "2++++++******** " + std::to_string(m.spawnCells.size()));
        // A corridor cell may already be listed: the start and the stairs must differ.
        dedupe(m, m.spawnCells);
    }
}

// Settles start and stairs first, so a refused floor returns before this step has placed anything.
// With lastTry set it always returns true, and the caller must read out.finishable to learn
// whether the stairs can be reached.
bool populateFloor(FloorBuild& b, Occupancy& occ, FloorOutcome& out, bool lastTry) {
    FloorModel& m = b.model;
    const FloorParams& p = b.plan.params;
    shuffleCells(m.spawnCells);

    // The start and the stairs take the first two cells in the new order that
    // nothing of the new floor holds.
    const CellMask items(m, itemCells(b, occ));
    const CellMask actors(m, actorCells(b, occ));
    std::vector<Cell> rest;
    rest.reserve(m.spawnCells.size());
    int found = 0;
    for (Cell c : m.spawnCells) {
        // Cells that do not become the start or the stairs go to rest in shuffled order, including
        // those passed over because they were not bare.
        if (found < 2 && bareCell(m, items, actors, c) && !(found == 1 && c == out.startCell)) {
            (found == 0 ? out.startCell : out.stairsCell) = c;
            ++found;
        } else {
            rest.push_back(c);
        }
    }
    out.finishable = found == 2 && walkable(m, out.startCell, out.stairsCell);
    if (!out.finishable && !lastTry) return false;
    if (found == 0) {
        engine::logWarn(kTag, "floor without a free spawn cell: no start, no stairs");
        return true;
    }

    out.playerStartPos = cellPixel(m, out.startCell, true);
    if (found == 2) {
        out.stairsPos = cellPixel(m, out.stairsCell, false);
        createItem(b, kStairsItem, out.stairsCell, true);
        const Cell st = out.stairsCell;
        // A record left on the stairs cell would be drawn over it by layBackRecords below, so the
        // first one found there is dropped.
        auto hit = std::find_if(m.backRecords.begin(), m.backRecords.end(),
                                [&](const Quad& q) { return q.x == st.x && q.y == st.y; });
        if (hit != m.backRecords.end()) m.backRecords.erase(hit);
    }

    int objects = 0;
    int ice = 0;
    int damage = 0;
    // Taken again because the stairs item was just made. The actors mask above still holds, as no
    // actor has been made since.
    const CellMask taken(m, itemCells(b, occ));
    // One pass serves three quotas in turn, each cell used at most once. With 2 objects, 1 ice
    // cell and no damage cells, the first two bare cells get objects, the next cell gets ice and
    // the loop ends. A cell refused for an object is not reconsidered for ice or damage.
    for (Cell c : rest) {
        if (objects < p.objects) {
            // An object stops every walker: never on a cell something holds.
            if (!bareCell(m, taken, actors, c) || c == out.startCell || c == out.stairsCell) continue;
            m.backRecords.push_back({c.x, c.y, static_cast<int>(Gid::ObjectTop), TerrainKind::Object});
            ++objects;
        } else if (ice < p.iceCells) {
            mapMetaAdd(m, TerrainKind::Ice, c, Area{}, false);
            ++ice;
        } else if (damage < p.damageCells) {
            mapMetaAdd(m, TerrainKind::Damage, c, Area{}, false);
            ++damage;
        } else {
            break;
        }
    }
    // Must come before the items and monsters: the object marks it writes are what keep
    // pointRandom off those cells.
    layBackRecords(m);

    // Items and traps may lie near the player, so where he stands does not matter yet.
    const Cell player = out.startCell;
    for (int i = 0; i < p.items; ++i) {
        const int id = floorItem(b.run, true);
        const Cell c = pointRandom(b, occ, out.startCell, player, true, true, true);
        createItem(b, id, c, true);
    }
    for (int i = 0; i < p.traps; ++i) {
        const int id = floorTrap(b.run);
        const Cell c = pointRandom(b, occ, out.startCell, player, true, true, false);
        createItem(b, id, c, true);
    }
    // Monsters alone must keep the minimum distance from the start. The count is a number of
    // tries, and only those createEnemy accepts are listed.
    for (int i = 0; i < p.monsters; ++i) {
        const int kind = floorEnemy(b.run);
        const Cell c = pointRandom(b, occ, out.startCell, player, false, false, true);
        if (createEnemy(b, kind, c)) out.monsterCells.push_back(c);
    }
    return true;
}

FloorOutcome generateFloor(FloorBuild& build, const RunView& run, Occupancy& occ,
                           const std::function<void(FloorBuild&, SpecialRooms&)>& prepare, const std::function<void()>& discard) {
    for (int attempt = 1;; ++attempt) {
        // Replaces the whole build, services included, which is why prepare has to run again on
        // every try.
        build = startBuild(run);
        FloorOutcome out;
        out.attempts = attempt;
        if (prepare) prepare(build, out.special);
        planBlocksAndRooms(build);
        floodAndRebuildRooms(build, out.special);
        furnishFloor(build, out.special);
        // Tries 1 to 20 may be refused and try 21 is kept whatever it holds, which is what ends
        // the loop.
        const bool lastTry = attempt > kFloorRetries;
        if (populateFloor(build, occ, out, lastTry)) {
            if (!out.finishable)
                engine::logWarn(kTag, "floor still unfinishable after " + std::to_string(kFloorRetries) +
                                          " new draws; kept as it is");
            return out;
        }
        engine::logInfo(kTag, "floor " + std::to_string(run.floorNumber) + " of dungeon " +
                                  std::to_string(run.dungeonId) + ": " +
                                  std::to_string(build.model.spawnCells.size()) +
                                  " spawn cells, stairs out of reach; drawn again");
        if (discard) discard();
        // The recorded cells belong to the refused floor. Left in place, they would block cells of
        // the next one.
        occ.items.clear();
        occ.actors.clear();
    }
}

// ------------------------------------------------------- floor-state rows

std::array<FloorRow, kFloorStateRows> floorStateRows(const FloorStateFields& f, int floodedRoom,
                                                     const Area& floodRect) {
    auto fl = [](int v) { return static_cast<float>(v); };
    // The row order is the stored format and must match readFloorStateRows. Integers travel as
    // floats, exact only up to 16777216 in size.
    return {{
        {f.playerStartPos.x, f.playerStartPos.y, 0, 0},
        {fl(floodedRoom), fl(f.shopRoom), fl(f.monsterHouseRoom), fl(f.quakeStage)},
        {fl(floodRect.x), fl(floodRect.y), fl(floodRect.width), fl(floodRect.height)},
        {fl(f.shopDoorCell.x), fl(f.shopDoorCell.y), fl(f.shopKeeperCell.x), fl(f.shopKeeperCell.y)},
        {fl(f.dungeonId), fl(f.townNumber), f.savedPlayerPos.x, f.savedPlayerPos.y},
        {fl(f.floorTurnLimit), fl(f.fixedMapType), f.stairsPos.x, f.stairsPos.y},
        {0, 0, 0, 0},
    }};
}

namespace {
// Truncates toward zero, so 3.9 gives 3 and -0.5 gives 0. The upper test uses >= because the
// largest int rounds up to 2147483648 as a float, which an int cannot hold. On failure out keeps
// its value.
bool whole(float v, int& out) {
    if (!std::isfinite(v)) return false;
    const float t = std::trunc(v);
    if (t < static_cast<float>(std::numeric_limits<int>::min()) || t >= static_cast<float>(std::numeric_limits<int>::max()))
        return false;
    out = static_cast<int>(t);
    return true;
}
bool finite(const FloorRow& row) {
    return std::isfinite(row.x) && std::isfinite(row.y) && std::isfinite(row.z) && std::isfinite(row.w);
}
}  // namespace

bool readFloorStateRows(const std::vector<FloorRow>& rows, FloorStateFields& f) {
    if (rows.size() < 6) return false;
    // Works on a copy, so a bad number in a late row cannot leave f half changed.
    FloorStateFields g = f;
    // Rows 0, 4 and 5 are tested for finite values because some of their numbers are copied as
    // floats without passing through whole. The flooded room and its rectangle, in row 1 x and row
    // 2, are neither read nor tested.
    const bool ok = finite(rows[0]) && finite(rows[4]) && finite(rows[5]) && whole(rows[1].y, g.shopRoom) &&
                    whole(rows[1].z, g.monsterHouseRoom) && whole(rows[1].w, g.quakeStage) &&
                    whole(rows[3].x, g.shopDoorCell.x) && whole(rows[3].y, g.shopDoorCell.y) &&
                    whole(rows[3].z, g.shopKeeperCell.x) && whole(rows[3].w, g.shopKeeperCell.y) &&
                    whole(rows[4].x, g.dungeonId) && whole(rows[4].y, g.townNumber) &&
                    whole(rows[5].x, g.floorTurnLimit) && whole(rows[5].y, g.fixedMapType);
    if (!ok) return false;
    g.playerStartPos = {rows[0].x, rows[0].y};
    g.savedPlayerPos = {rows[4].z, rows[4].w};
    g.stairsPos = {rows[5].z, rows[5].w};
    f = g;
    return true;
}

}  // namespace mapgen

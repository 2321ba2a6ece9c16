/*
 * Turns a plain room into something else: split by a terrain band, replaced by corridors, handed
 * over to the shop, or carved as a maze. The work starts from the exits in m.roomExits, so the
 * corridors have to be dug first; classifyExits sorts them by side for the band and corridor
 * paths, while the maze matches them by position. Results are appended to the model's shared
 * lists, such as wayCells and featureCells. A room replaced by corridors or by an open maze keeps
 * its corner but loses its size, and that zero width makes later calls refuse it.
 */
#include "mapgen/RoomShapes.h"

#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "mapgen/Autotile.h"
#include "mapgen/Carving.h"
#include "mapgen/FloorTables.h"
#include "mapgen/RoomGeometry.h"
#include "mapgen/Rooms.h"
#include "platform/Random.h"

namespace mapgen {

namespace {
constexpr const char* kTag = "mapgen";

int r(int n) { return platform::roll(n); }

// The last exit found on each side of a room, and how many lie on a side.
struct RoomExits {
    Cell top, right, bottom, left;  // (0, 0) when none
    int count = 0;
    Cell last;
    int lastSide = Side::None;
    // Anything that is not top, right or bottom falls to left, so Side::None must be filtered out
    // before the call.
    Cell& at(int side) {
        switch (side) {
            case Side::Top: return top;
            case Side::Right: return right;
            case Side::Bottom: return bottom;
            default: return left;
        }
    }
};

// The count covers exits, not sides: two exits on the left and one on the right give a count of 3,
// but only the later left one is kept in its slot.
RoomExits classifyExits(const FloorModel& m, int room) {
    RoomExits ex;
    const Area& R = m.rooms[size_t(room)];
    for (const Quad& e : m.roomExits) {
        if (e.z != room) continue;
        const Cell c{e.x, e.y};
        const int side = exitSide(R, c);
        if (side == Side::None) continue;
        ex.at(side) = c;
        ex.count += 1;
        ex.last = c;
        ex.lastSide = side;
    }
    return ex;
}

// Inclusive runs of corridor cells.
void addRow(FloorModel& m, int y, int x0, int x1) { mapWayAdd(m, {x0, y, x1 - x0 + 1, 1}); }
void addColumn(FloorModel& m, int x, int y0, int y1) { mapWayAdd(m, {x, y0, 1, y1 - y0 + 1}); }

// Band position of a split room: the row or column and the band's rectangle.
struct BandPlace {
    bool ok = false;
    Area band;
    Cell endA, endB;
};

// Picks a random row or column between the exit P and the nearest exit on the other sides, so the
// band cuts P off from them without blocking a side exit. For the room {5, 5, 8, 8} with P at y 4,
// a right exit at y 10 and no nearer one, the limit is 10, n is 10 - 6 = 4 and the band falls on
// rows 6 to 9; row 5 next to P stays open.
BandPlace placeBand(const Area& R, int side, const RoomExits& ex, Cell P) {
    BandPlace place;
    int limit = 0;
    int n = 0;
    // The far limit never lies beyond the room, so the band stays inside it even
    // when the far side has no exit.
    switch (side) {
        case Side::Top:
            limit = std::min({ex.bottom.y - 1, ex.right.y, ex.left.y, R.y + R.height - 1});
            n = limit - (P.y + 2);
            break;
        case Side::Bottom:
            // Missing exits are (0, 0) here and drop out of the maximum by themselves, unlike in
            // the two minimum cases.
            limit = std::max({ex.top.y + 1, ex.right.y, ex.left.y, R.y});
            n = (P.y - 2) - limit;
            break;
        case Side::Left:
            limit = std::min({ex.right.x - 1, ex.top.x, ex.bottom.x, R.x + R.width - 1});
            n = limit - (P.x + 2);
            break;
        case Side::Right:
            limit = std::max({ex.left.x + 1, ex.top.x, ex.bottom.x, R.x});
            n = (P.x - 1) - (limit + 1);
            break;
        default: return place;
    }
    if (n < 1) return place;
    const int pick = r(n);
    if (side == Side::Top || side == Side::Bottom) {
        const int row = side == Side::Top ? P.y + 2 + pick : limit + 1 + pick;
        // The band crosses the whole room, and its two end cells lie just outside, one beyond each
        // wall.
        place.band = {R.x, row, R.width, 1};
        place.endA = {R.x - 1, row};
        place.endB = {R.x + R.width, row};
    } else {
        const int column = side == Side::Left ? P.x + 2 + pick : limit + 1 + pick;
        place.band = {column, R.y, 1, R.height};
        place.endA = {column, R.y - 1};
        place.endB = {column, R.y + R.height};
    }
    place.ok = true;
    return place;
}

// Serves rooms with a single exit, so ex.last is that exit. The run starts on the room cell next
// to it and goes 0 to 4 cells inward; a length of 0 leaves nothing behind.
void deadEnd(FloorBuild& b, const RoomExits& ex) {
    FloorModel& m = b.model;
    const int length = r(5);
    if (length <= 0) return;
    const Cell e = ex.last;
    Area run;
    Cell inner;
    switch (ex.lastSide) {
        case Side::Left: run = {e.x + 1, e.y, length, 1}; inner = {e.x + length, e.y}; break;
        case Side::Right: run = {e.x - length, e.y, length, 1}; inner = {e.x - length, e.y}; break;
        case Side::Top: run = {e.x, e.y + 1, 1, length}; inner = {e.x, e.y + length}; break;
        default: run = {e.x, e.y - length, 1, length}; inner = {e.x, e.y - length}; break;
    }
    mapWayAdd(m, run);
    // Only a run of exactly two cells gets an item, on its inner end: from a left exit at (4, 7)
    // the cells are (5, 7) and (6, 7), and the item lies on (6, 7).
    if (length == 2) {
        const int id = floorItem(b.run, true);
        createItem(b, id, inner, true);
    }
}

void joinTwoExits(FloorModel& m, const RoomExits& ex) {
    const Cell L = ex.left, Rt = ex.right, T = ex.top, B = ex.bottom;
    // An x of 0 stands for no exit on that side.
    const bool hasL = L.x != 0, hasR = Rt.x != 0, hasT = T.x != 0, hasB = B.x != 0;
    if (hasL && hasR) {
        // Opposite exits get a straight run to the far wall, then a jog along it. From (4, 6) to
        // (12, 9) the row y 6 covers x 5 to 11, and the column x 11 covers y 7 to 9, which ends
        // beside the right exit.
        addRow(m, L.y, L.x + 1, Rt.x - 1);
        if (L.y < Rt.y) addColumn(m, Rt.x - 1, L.y + 1, Rt.y);
        if (L.y > Rt.y) addColumn(m, Rt.x - 1, Rt.y, L.y - 1);
    } else if (hasT && hasB) {
        addColumn(m, T.x, T.y + 1, B.y - 1);
        if (T.x < B.x) addRow(m, B.y - 1, T.x, B.x);
        if (T.x > B.x) addRow(m, B.y - 1, B.x, T.x - 1);
    } else if (hasL && hasT) {
        // Exits on adjacent sides need one bend, where the column below or above one exit meets
        // the row of the other; the corner cell belongs to both runs and is pushed twice.
        addColumn(m, T.x, T.y + 1, L.y);
        addRow(m, L.y, L.x + 1, T.x);
    } else if (hasL && hasB) {
        addColumn(m, B.x, L.y, B.y - 1);
        addRow(m, L.y, L.x + 1, B.x);
    } else if (hasR && hasT) {
        addColumn(m, T.x, T.y + 1, Rt.y);
        addRow(m, Rt.y, T.x, Rt.x - 1);
    } else if (hasR && hasB) {
        addColumn(m, B.x, Rt.y, B.y - 1);
        addRow(m, Rt.y, B.x, Rt.x - 1);
    }
}

// Joins each pair of adjacent sides by an L along the room's outermost cells, so exits on left,
// top and right are linked through the top one and the middle of the room stays closed.
void joinManyExits(FloorModel& m, const Area& R, const RoomExits& ex) {
    const Cell L = ex.left, Rt = ex.right, T = ex.top, B = ex.bottom;
    const bool hasL = L.x != 0, hasR = Rt.x != 0, hasT = T.x != 0, hasB = B.x != 0;
    const int firstRow = R.y, lastRow = R.y + R.height - 1;
    const int firstColumn = R.x, lastColumn = R.x + R.width - 1;
    if (hasL && hasT) {
        addColumn(m, L.x + 1, T.y + 1, L.y);
        addRow(m, T.y + 1, L.x + 1, T.x);
    }
    if (hasL && hasB) {
        addColumn(m, L.x + 1, L.y, B.y - 1);
        addRow(m, B.y - 1, L.x + 1, B.x);
    }
    if (hasR && hasT) {
        addColumn(m, Rt.x - 1, T.y + 1, Rt.y);
        addRow(m, T.y + 1, T.x, Rt.x - 1);
    }
    if (hasR && hasB) {
        addColumn(m, Rt.x - 1, Rt.y, B.y - 1);
        addRow(m, B.y - 1, B.x, Rt.x - 1);
    }
    const uint32_t k = platform::random32();
    const bool even = (k & 1u) == 0;
    // Three or more exits can still lie on just two opposite sides, where no corner pair exists.
    // The way then goes round along one outer wall: the bottom row for an even draw, the top row
    // for an odd one.
    if (hasL && hasR && !hasT && !hasB) {
        if (even) {
            addColumn(m, L.x + 1, L.y, lastRow);
            addRow(m, lastRow, L.x + 1, Rt.x - 1);
            addColumn(m, Rt.x - 1, Rt.y, lastRow);
        } else {
            addColumn(m, L.x + 1, firstRow, L.y);
            addRow(m, firstRow, L.x + 1, Rt.x - 1);
            addColumn(m, Rt.x - 1, firstRow, Rt.y);
        }
    } else if (hasT && hasB && !hasL && !hasR) {
        // The same detour turned by a quarter: the first column for an even draw, the last column
        // for an odd one.
        if (even) {
            addColumn(m, firstColumn, firstRow, B.y - 1);
            addRow(m, firstRow, firstColumn, T.x);
            addRow(m, lastRow, firstColumn, B.x);
        } else {
            addColumn(m, lastColumn, firstRow, B.y - 1);
            addRow(m, firstRow, T.x, lastColumn);
            addRow(m, lastRow, B.x, lastColumn);
        }
    }
}

void removeRoom(FloorModel& m, int room) {
    Area& R = m.rooms[size_t(room)];
    // R refers to the stored rectangle, so the cells have to be erased before it is reset below.
    std::erase_if(m.featureCells, [&](Cell c) {
        return c.x >= R.x && c.x <= R.x + R.width && c.y >= R.y && c.y <= R.y + R.height;
    });
    R = {R.x, R.y, 0, 0};
}

// Lattice cells have even offsets from the room's own corner, not even map coordinates; in a room
// starting at x 5 they are 5, 7, 9 and so on.
bool onLattice(const Area& R, Cell c) {
    return R.contains(c) && ((c.x - R.x) & 1) == 0 && ((c.y - R.y) & 1) == 0;
}

}  // namespace

Cell mapExitPoint(const FloorModel& m, int side, int room) {
    if (!validRoom(m, room)) return {0, 0};
    const Area& R = m.rooms[size_t(room)];
    Cell found{0, 0};
    int count = 0;
    for (const Quad& e : m.roomExits) {
        if (e.z != room) continue;
        // Only the asked side is tested, so an exit off a corner matches both of its sides, where
        // exitSide would settle for one.
        const bool match = (e.x < R.x && side == Side::Left) || (e.x > R.x + R.width - 1 && side == Side::Right) ||
                           (e.y < R.y && side == Side::Top) || (e.y > R.y + R.height - 1 && side == Side::Bottom);
        if (!match) continue;
        found = {e.x, e.y};
        count += 1;
    }
    if (count == 0) return {0, 0};
    if (count == 1) return found;
    return {kManyExits, 0};
}

void mapWayAdd(FloorModel& m, const Area& area) {
    forEachCell(area, [&](Cell c) { m.wayCells.push_back(c); });
}

bool mapRoomBunkatu(FloorBuild& b, int room, int side, int kind) {
    FloorModel& m = b.model;
    if (!validRoom(m, room) || roomState(m, room) != 0) return false;
    const Area R = m.rooms[size_t(room)];
    if (R.width == 0) return false;
    RoomExits ex = classifyExits(m, room);
    const Cell P = ex.at(side);
    // For a left or top exit placeBand takes a minimum, and a missing exit at (0, 0) would pull it
    // to 0 and leave no place for the band. These far values keep absent exits out of the result,
    // and P is copied before they are filled in.
    const Cell farRight{m.width - 8, 0};
    const Cell farDown{0, m.height - 8};
    for (int other : {Side::Top, Side::Right, Side::Bottom, Side::Left}) {
        if (other == side || ex.at(other).x != 0 || ex.at(other).y != 0) continue;
        if (side == Side::Left) ex.at(other) = farRight;
        if (side == Side::Top) ex.at(other) = farDown;
    }
    if (ex.count >= 4) return false;
    // A band is placed from the exit it cuts off; with no exit on that side the
    // row or column would be counted from the map's edge, far outside the room.
    if (P.x == 0 && P.y == 0) return false;
    // Kind 0 leaves the choice open: an even draw between Fall and the kind numbered right after
    // it.
    if (kind == 0) kind = TerrainKind::Fall + r(2);
    const BandPlace place = placeBand(R, side, ex, P);
    if (!place.ok) return false;
    mapMetaAdd(m, kind, {0, 0}, place.band, true);
    mapTile8(m, place.band);
    mapTileCheck(m, place.band);
    // The end cells are stored with the chosen kind, so a reader of bandEnds knows which terrain
    // meets the wall there.
    m.bandEnds.push_back({place.endA.x, place.endA.y, kind});
    m.bandEnds.push_back({place.endB.x, place.endB.y, kind});
    return true;
}

// A room must be in range, free and not yet emptied. The maze is decided before exits are looked
// at; after that the number of exits picks the shape: one gives a dead end or the shop, two a
// direct way, three or more the ways along the walls.
bool mapRoomKaraWay(FloorBuild& b, SpecialRooms& s, int room, bool maze, bool shop) {
    FloorModel& m = b.model;
    if (room == kNoBlock || !validRoom(m, room) || roomState(m, room) != 0) return false;
    const Area R = m.rooms[size_t(room)];
    if (R.width == 0) return false;
    if (maze) {
        mapRoomDoruaga(b, room, false, false, 0);
        return true;
    }
    const RoomExits ex = classifyExits(m, room);
    if (ex.count == 1) {
        if (shop && s.shopRoom == -1) {
            // The shop needs at least 4 by 4 cells and may not take reserved blocks 1 and 2; the
            // room is left untouched on refusal.
            if (room == m.reservedBlocks[1] || room == m.reservedBlocks[2] || R.width < 4 || R.height < 4)
                return false;
            // The door cell and side come from the room's single exit and are stored before
            // shopMake is called.
            s.shopDoorCell = ex.last;
            s.shopEntranceSide = ex.lastSide;
            shopMake(b, s, room);
            return true;
        }
        deadEnd(b, ex);
        if (shop) return false;
    } else {
        if (shop) return false;
        if (ex.count == 2) joinTwoExits(m, ex);
        if (ex.count >= 3) joinManyExits(m, R, ex);
    }
    // A room without exits gets no corridor and simply disappears. Its state is not changed; the
    // zero width alone keeps it from being emptied again.
    removeRoom(m, room);
    return true;
}

// Opens every second cell of the room as a lattice, then walks it at random and opens the cell
// between each two lattice cells it links. Without terrainWalls the ways go to wayCells and the
// room's rectangle is zeroed; with it the room stays and the cells off the ways are filled with
// terrain.
MazeWalk mapRoomDoruaga(FloorBuild& b, int room, bool spawnLattice, bool terrainWalls, int fillKind) {
    FloorModel& m = b.model;
    MazeWalk walk;
    if (!validRoom(m, room)) return walk;
    const Area R = m.rooms[size_t(room)];
    // For odd sides this is the exact lattice size: 5 by 5 gives 3 * 3 = 9. With an even side it
    // can be higher, as 53 by 16 gives 229 against 27 * 8 = 216 cells, and the walk then ends by
    // running out of cells to resume from.
    walk.target = static_cast<int>(((R.width + 1) / 2.0) * ((R.height + 1) / 2.0));
    // A terrain maze needs odd sides, or its last row or column would hold no lattice cell;
    // makeBlockRooms trims its maze candidates for this.
    if (terrainWalls && (R.width % 2 == 0 || R.height % 2 == 0)) return walk;
    if (R.width <= 0 || R.height <= 0) {
        engine::logWarn(kTag, "maze: room " + std::to_string(room) + " has no cells");
        return walk;
    }

    std::vector<Cell> passages;  // the carved ways of a terrain maze
    auto addPassage = [&](Cell c) {
        if (terrainWalls)
            passages.push_back(c);
        else
            m.wayCells.push_back(c);
    };
    std::vector<Cell> lattice;
    for (int y = R.y; y < R.y + R.height; y += 2)
        for (int x = R.x; x < R.x + R.width; x += 2) lattice.push_back({x, y});
    for (Cell c : lattice) {
        addPassage(c);
        if (spawnLattice) m.spawnCells.push_back(c);
    }
    walk.latticeCells = static_cast<int>(lattice.size());
    // Only the first cell of the shuffled list matters afterwards, as the random start of the
    // walk.
    shuffleCells(lattice);

    int heading = 2 + 2 * r(2);
    CellMask seen(m);
    std::vector<Cell> visited{lattice.front()};
    seen.add(lattice.front());
    size_t resume = 0;
    Cell current = lattice.front();
    // Tried in order: straight on, a quarter turn one way, a quarter turn the other way, and back.
    // flipOverSet wraps the sums, so heading 8 plus 2 becomes 2.
    const int tries[4] = {0, 2, -2, -4};
    for (;;) {
        bool moved = false;
        for (int turn : tries) {
            const int dir = flipOverSet(heading + turn);
            const Cell d = flipAddPoint(dir);
            const Cell next = current + scaled(d, 2);
            if (!onLattice(R, next) || seen.contains(next)) continue;
            addPassage(current + d);
            m.spawnCells.push_back(current + d);
            visited.push_back(next);
            seen.add(next);
            current = next;
            // Two draws in three turn the heading for the next step, which keeps straight runs
            // short.
            const int bend = r(3);
            if (bend == 1) heading = flipOverSet(heading + 2);
            if (bend == 2) heading = flipOverSet(heading - 2);
            moved = true;
            break;
        }
        if (moved) continue;
        if (static_cast<int>(visited.size()) >= walk.target) break;
        // Stuck: go on from the visited cells in the order they were reached, oldest first, so
        // branches also grow from the early part of the maze.
        resume += 1;
        if (resume >= visited.size()) break;
        current = visited[resume];
    }
    walk.reachedCells = static_cast<int>(visited.size());

    // The cell next to the exit first, then on an even side the one behind it
    // that reaches the lattice.
    std::vector<Cell> links;
    // Exits are matched by their position against the rectangle, not by the room number in e.z.
    for (const Quad& e : m.roomExits) {
        const Cell c{e.x, e.y};
        const bool inRows = c.y >= R.y && c.y < R.y + R.height;
        const bool inColumns = c.x >= R.x && c.x < R.x + R.width;
        Cell deep{0, 0};
        if (c.x == R.x - 1 && inRows) {
            links.push_back(c + Cell{1, 0});
        } else if (c.x == R.x + R.width && inRows) {
            links.push_back(c + Cell{-1, 0});
            // An even width leaves the last column off the lattice. With x 5 and width 6 the
            // lattice columns are 5, 7 and 9, so an exit at x 11 needs both 10 and 9 opened.
            if (R.width % 2 == 0) deep = c + Cell{-2, 0};
        } else if (c.y == R.y - 1 && inColumns) {
            links.push_back(c + Cell{0, 1});
        } else if (c.y == R.y + R.height && inColumns) {
            links.push_back(c + Cell{0, -1});
            if (R.height % 2 == 0) deep = c + Cell{0, -2};
        } else {
            continue;
        }
        m.wayCells.push_back(links.back());
        if (deep.x != 0) m.wayCells.push_back(deep);
    }
    setRoomState(m, room, 1);
    walk.built = true;
    if (!terrainWalls) {
        m.rooms[size_t(room)] = {R.x, R.y, 0, 0};
        return walk;
    }
    CellMask keep(m, passages);
    // Terrain mazes have odd sides, so no deeper cell was needed above and the links complete the
    // set of cells to keep open.
    keep.addAll(links);
    forEachCell(R, [&](Cell c) {
        if (keep.contains(c)) return;
        switch (fillKind) {
            case 23:
                m.metaLayer.setGid(c, TerrainKind::River);
                m.riverCells.push_back(c);
                m.featureCells.push_back(c);
                break;
            case 24:
                m.metaLayer.setGid(c, TerrainKind::Fall);
                m.fallCells.push_back(c);
                m.featureCells.push_back(c);
                break;
            case 25: mapMetaAdd(m, TerrainKind::Ice, c, {}, false); break;
            case 26: mapMetaAdd(m, TerrainKind::Damage, c, {}, true); break;
            case 27:
                m.backRecords.push_back({c.x, c.y, Gid::ObjectTop, TerrainKind::Object});
                m.featureCells.push_back(c);
                break;
            default: break;
        }
    });
    return walk;
}

}  // namespace mapgen

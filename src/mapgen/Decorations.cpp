/*
 * Fills one room with a terrain pattern. mapRoomCustum settles the pattern and its terrain kind,
 * turns away rooms that are absent or too small, and hands the room to the helper for that
 * pattern. The helpers lay terrain through mapMetaAdd, whose last argument decides whether the
 * cells also become feature cells that scattered terrain and trails keep off. State 1 marks a room
 * as done; a refused room keeps its old state, so the caller can tell the two apart by the result.
 */
#include "mapgen/Decorations.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "mapgen/Carving.h"
#include "mapgen/FloorTables.h"
#include "mapgen/MapParams.h"
#include "mapgen/RoomGeometry.h"
#include "mapgen/RoomShapes.h"
#include "mapgen/Rooms.h"
#include "platform/Random.h"

namespace mapgen {

namespace {
constexpr const char* kTag = "mapgen";
constexpr int kHallMonsters = 7;

int r(int n) { return platform::roll(n); }

// One exit cell per side. An x of 0 means the side has none, and kManyExits in x is a marker, not
// a column, so anyMany must be ruled out before the cells are used as positions.
struct Exits {
    Cell T, L, Rt, B;
    bool anyMany() const { return T.x == kManyExits || L.x == kManyExits || Rt.x == kManyExits || B.x == kManyExits; }
    bool none() const { return T.x == 0 && L.x == 0 && Rt.x == 0 && B.x == 0; }
};

Exits exitsOf(const FloorModel& m, int room) {
    return {mapExitPoint(m, Side::Top, room), mapExitPoint(m, Side::Left, room), mapExitPoint(m, Side::Right, room),
            mapExitPoint(m, Side::Bottom, room)};
}

// The cells inside the room in front of its exits.
bool inFrontOfExit(const Exits& e, Cell c) {
    // Exits lie in the wall line, one cell outside the room: a top exit at (10, 5) keeps (10, 6)
    // free.
    return (e.T.x != 0 && c == e.T + Cell{0, 1}) || (e.L.x != 0 && c == e.L + Cell{1, 0}) ||
           (e.Rt.x != 0 && c == e.Rt + Cell{-1, 0}) || (e.B.x != 0 && c == e.B + Cell{0, -1});
}

// Patterns whose rolls or rings need a room of at least 3 by 3.
bool needsThreeByThree(int pattern) {
    switch (pattern) {
        case 5: case 6: case 15: case 16: case 19: case 20: case 21: return true;
        default: return false;
    }
}

void band(FloorModel& m, const Area& R, int K, bool vertical) {
    if (vertical) {
        const int c = R.x + R.width / 2;
        mapMetaAdd(m, K, {0, 0}, {c, R.y, 1, R.height}, true);
        // The ends are the wall cells just beyond the band, kept with the kind so that the band
        // can be carried on from there.
        m.bandEnds.push_back({c, R.y - 1, K});
        m.bandEnds.push_back({c, R.y + R.height, K});
    } else {
        const int row = R.y + R.height / 2;
        mapMetaAdd(m, K, {0, 0}, {R.x, row, R.width, 1}, true);
        m.bandEnds.push_back({R.x - 1, row, K});
        m.bandEnds.push_back({R.x + R.width, row, K});
    }
}

// A rectangle one cell clear of every wall.
Area innerPatch(const Area& R) {
    // Size is drawn first, then the shift within what is left. A width of 7 gives a from 0 to 4;
    // with a = 3 the shift is 0 or 1, so the patch is 4 wide and ends at offset 5 at most. A width
    // of 3 leaves just the middle column.
    const int a = r(R.width - 2);
    const int b = r(R.height - 2);
    const int dx = r(R.width - 2 - a);
    const int dy = r(R.height - 2 - b);
    return {R.x + 1 + dx, R.y + 1 + dy, a + 1, b + 1};
}

void pond(FloorModel& m, const Area& R, int K) {
    const Area p = innerPatch(R);
    const int whole = r(3);
    if (whole == 2) {
        mapMetaAdd(m, K, {0, 0}, p, true);
        return;
    }
    // Each row may lose one cell at its left or right end, which makes the outline ragged. For x
    // 10 and width 4 a cut row covers 10 to 12 or 11 to 13; a one-wide row that is cut has width 0
    // and lays nothing.
    for (int i = 0; i < p.height; ++i) {
        const int cut = r(2);
        const int fromRight = r(2);
        const int x = fromRight == 0 ? p.x : p.x + cut;
        mapMetaAdd(m, K, {0, 0}, {x, p.y + i, p.width - cut, 1}, true);
    }
}

void scattered(FloorModel& m, const Area& R, int K) {
    // Built once before the loop: each cell is visited a single time, so cells laid here need not
    // be in it.
    const CellMask features(m, m.featureCells);
    forEachCell(R, [&](Cell c) {
        // Only cells at an odd offset from the room's corner qualify, so no two cells laid in this
        // pass share a side.
        if (((c.x - R.x + c.y - R.y) & 1) == 0 || features.contains(c)) return;
        const int coin = r(2);
        if (coin == 0) mapMetaAdd(m, K, c, {}, true);
    });
}

// 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
Cell cornerCell(const Area& R, int corner) {
    const int right = R.x + R.width - 1, bottom = R.y + R.height - 1;
    switch (corner) {
        case 0: return {R.x, R.y};
        case 1: return {right, R.y};
        case 2: return {R.x, bottom};
        default: return {right, bottom};
    }
}

int cornerPieces(FloorBuild& b, int room, const Area& R, int pattern, int K) {
    FloorModel& m = b.model;
    const Exits e = exitsOf(m, room);
    // With no exit, or several on one side, there is no single column to measure the rows against,
    // so the room is refused.
    if (e.anyMany() || e.none()) return 0;
    int corner = (r(4) + 1) % 4;
    int tried = 0;
    while (inFrontOfExit(e, cornerCell(R, corner))) {
        // The fourth failure means that every corner faces an exit.
        if (++tried == 4) return 0;
        corner = (corner + 1) % 4;
    }
    const Cell c = cornerCell(R, corner);
    if (pattern == 11 || pattern == 12) {
        if (m.tilesetNumber == 1) {
            mapMetaAdd(m, K, c, {}, true);
            if (pattern == 12) m.overLayer.setGid(c, Gid::WaterSurface);
        } else {
            // Outside tileset 1 the corner gets a river or a fall in place of K.
            mapMetaAdd(m, m.tilesetNumber == 2 ? TerrainKind::River : TerrainKind::Fall, c, {}, true);
        }
        return 1;
    }
    const int lastColumn = R.x + R.width - 1;
    int n = 0;
    // The first row runs from the corner up to the exit column without covering it: corner column
    // 10 and a top exit at 14 give n = 4, columns 10 to 13. Without an exit on that wall, the far
    // column stays free instead.
    switch (corner) {
        case 0: n = (e.T.x != 0 ? e.T.x : lastColumn) - c.x; break;
        case 1: n = c.x - (e.T.x != 0 ? e.T.x : R.x); break;
        case 2: n = (e.B.x != 0 ? e.B.x : lastColumn) - c.x; break;
        default: n = c.x - (e.B.x != 0 ? e.B.x : R.x); break;
    }
    const bool downward = corner <= 1;
    const int sideExitRow = (corner == 0 || corner == 2) ? e.L.y : e.Rt.y;
    int y = c.y;
    while (n >= 1) {
        const int x0 = (corner == 0 || corner == 2) ? c.x : c.x - n + 1;
        mapMetaAdd(m, K, {0, 0}, {x0, y, n, 1}, true);
        // Each further row is 0 to 2 cells shorter, which gives a stepped slope; n below 1 ends
        // it.
        n -= r(3);
        y += downward ? 1 : -1;
        // The piece stops short of a side exit's row. The first row needs no such test, since an
        // exit there would have ruled this corner out above.
        if (y == sideExitRow) break;
        if (downward && y >= R.y + R.height - 1) break;
        if (!downward && y <= R.y) break;
    }
    setRoomState(m, room, 1);
    return 1;
}

int pillarGrid(FloorModel& m, int room, const Area& R, int pattern, int K) {
    // Pillars stand on odd offsets, so an odd side keeps both edges clear: width 5 uses 1 and 3,
    // while width 6 would also put one on its last column, 5.
    if (R.width % 2 == 0 || R.height % 2 == 0) return 0;
    // Large rooms get walls whatever was asked: 5 by 7 is 35 and keeps its pattern, 7 by 7 is 49
    // and does not.
    if (R.width * R.height > 36) {
        pattern = 13;
        K = TerrainKind::Wall;
    }
    CellMask watered(m);
    if (m.tilesetNumber == 1) {
        forEachCell(R, [&](Cell c) {
            if (((c.x - R.x) & 1) == 0 || ((c.y - R.y) & 1) == 0) return;
            mapMetaAdd(m, K, c, {}, true);
            if (K == TerrainKind::Water) {
                m.overLayer.setGid(c, Gid::WaterSurface);
                watered.add(c);
            }
        });
    }
    // Cells without water join the corridor list. Outside tileset 1 nothing was watered, so that
    // is the whole room.
    if (pattern == 14)
        forEachCell(R, [&](Cell c) {
            if (!watered.contains(c)) m.wayCells.push_back(c);
        });
    setRoomState(m, room, 1);
    return 1;
}

void trail(FloorModel& m, const Area& R, int K) {
    const int s = r(4);
    Cell at;
    int heading = 0;
    // The trail starts one cell outside a wall and its first step enters the room. In these codes
    // 2 is up, 4 right, 6 down and 8 left.
    switch (s) {
        case 0: at = {R.x - 1, R.y + r(R.height)}; heading = 4; break;
        case 1: at = {R.x + r(R.width), R.y - 1}; heading = 6; break;
        case 2: at = {R.x + r(R.width), R.y + R.height}; heading = 2; break;
        default: at = {R.x + R.width, R.y + r(R.height)}; heading = 8; break;
    }
    const bool across = s == 0 || s == 3;  // sideways is up or down
    const CellMask features(m, m.featureCells);
    const int limit = (R.width + 2) * (R.height + 2) * 2;
    for (int step = 1; step <= limit; ++step) {
        int dir = heading;
        // Odd steps follow the heading and even ones may swerve to a side, never back, so the
        // trail keeps crossing the room until it leaves it.
        if (step % 2 == 0) {
            const int turn = r(3);
            if (turn == 1) dir = across ? 2 : 8;
            if (turn == 2) dir = across ? 6 : 4;
        }
        at = at + flipAddPoint(dir);
        if (!R.contains(at)) return;
        // A feature cell is walked over but left unchanged.
        if (!features.contains(at)) mapMetaAdd(m, K, at, {}, false);
    }
    engine::logWarn(kTag, "trail: stopped after " + std::to_string(limit) + " steps");
}

void moat(FloorBuild& b, const Area& R, int K) {
    FloorModel& m = b.model;
    const int w = R.width, h = R.height;
    mapMetaAdd(m, K, {0, 0}, {R.x + 1, R.y + 1, w - 2, 1}, true);
    mapMetaAdd(m, K, {0, 0}, {R.x + 1, R.y + h - 2, w - 2, 1}, true);
    mapMetaAdd(m, K, {0, 0}, {R.x + 1, R.y + 2, 1, h - 3}, true);
    mapMetaAdd(m, K, {0, 0}, {R.x + w - 2, R.y + 2, 1, h - 3}, true);
    const Area island{R.x + 2, R.y + 2, w - 4, h - 4};
    std::vector<Cell> cells;
    forEachCell(island, [&](Cell c) { cells.push_back(c); });
    // Too small for a trap and an item: a 5 by 5 room leaves one island cell, which becomes river,
    // and for smaller rooms the area is empty and nothing is laid.
    if (cells.size() < 2) {
        mapMetaAdd(m, TerrainKind::River, {0, 0}, island, true);
        return;
    }
    // Lists the island as features without laying terrain on it.
    mapMetaAdd(m, 0, {0, 0}, island, true);
    shuffleCells(cells);
    createItem(b, kSpecialWarpTrap, cells[0], false);
    for (size_t i = 1; i < cells.size(); ++i) {
        const int id = floorItem(b.run, true);
        createItem(b, id, cells[i], true);
        // From the third item on, a coin toss may end the loop. An island of 9 cells gets the trap
        // and 3 to 8 items.
        if (i >= 3) {
            const int stop = r(2);
            if (stop == 1) break;
        }
    }
}

void circularHall(FloorBuild& b, const Area& R, int room, int pattern, int K) {
    FloorModel& m = b.model;
    const Exits e = exitsOf(m, room);
    const int tX = e.T.x, bX = e.B.x, rY = e.Rt.y, lY = e.L.y;
    double cx = R.x + R.width / 2.0;
    double cy = R.y + R.height / 2.0;
    // The longer side sets the radius, so in an oblong room only cells far out along that side
    // fall outside the circle.
    const double radius = std::max(R.width / 2.0, R.height / 2.0);
    if (R.width % 2 == 0) {
        cx -= 0.5;
        const int more = r(2);
        if (more == 0) cx -= 0.5;
    }
    if (R.height % 2 == 0) {
        cy -= 0.5;
        const int more = r(2);
        if (more == 0) cy -= 0.5;
    }
    int monsters = 0;
    forEachCell(R, [&](Cell c) {
        const double d = std::hypot(c.x - cx, c.y - cy);
        if (d <= radius) {
            // Cells are tried row by row, one chance in five each, and the rolls stop at seven
            // monsters.
            if (pattern == 31 && monsters < kHallMonsters) {
                const int chance = r(5);
                if (chance == 1) {
                    const int kind = floorEnemy(b.run);
                    createEnemy(b, kind, c);
                    m.featureCells.push_back(c);
                    monsters += 1;
                }
            }
            return;
        }
        // The straight line from an exit to the centre stays plain, or the terrain outside the
        // circle could shut the exit off.
        const bool onWay = (c.x == tX && c.y < cy) || (c.x == bX && c.y > cy) || (c.y == rY && c.x > cx) ||
                           (c.y == lY && c.x < cx);
        if (!onWay) mapMetaAdd(m, K, c, {}, true);
    });
}

}  // namespace

int decorationKind(int pattern) {
    switch (pattern) {
        case 2: case 6: case 8: case 10: case 20: case 24: case 30: return TerrainKind::Fall;
        case 11: case 13: case 21: case 28: return TerrainKind::Wall;
        case 12: case 14: return TerrainKind::Water;
        case 15: case 18: case 26: return TerrainKind::Damage;
        case 16: case 17: case 25: return TerrainKind::Ice;
        case 31:
        case 32: {
            const int pick = r(3);
            if (pick == 1) return TerrainKind::Wall;
            if (pick == 2) return TerrainKind::Fall;
            return TerrainKind::River;
        }
        default: return TerrainKind::River;
    }
}

int mapRoomCustum(FloorBuild& b, int room, int pattern) {
    FloorModel& m = b.model;
    if (pattern == 0) pattern = mapValue(MapParam::Decoration, b.run.dungeonId, b.run.floorNumber);
    // Runs before the room is tested, so patterns 31 and 32 use up their roll even when the room
    // is refused.
    const int K = decorationKind(pattern);
    if (!validRoom(m, room)) return 0;
    const Area R = m.rooms[size_t(room)];
    if (R.width == 0) return 0;
    // Pattern 22 and numbers out of range lay nothing, yet count as done.
    if (pattern < 1 || pattern > kDecorationPatterns || pattern == 22) {
        setRoomState(m, room, 1);
        return 1;
    }
    // A merged room may be only two cells high; its rolls and rings would
    // divide by nothing or lie on the room's own edge.
    if (needsThreeByThree(pattern) && (R.width < 3 || R.height < 3)) {
        engine::logInfo(kTag, "decoration " + std::to_string(pattern) + ": room " + std::to_string(room) + " is " +
                                  std::to_string(R.width) + " by " + std::to_string(R.height) + ", left plain");
        return 0;
    }
    switch (pattern) {
        case 1: case 2: band(m, R, K, true); break;
        case 3: case 4: band(m, R, K, false); break;
        case 5: case 6: pond(m, R, K); break;
        case 7: case 8: scattered(m, R, K); break;
        // These return the helper's own result, because they can refuse the room or leave its
        // state alone.
        case 9: case 10: case 11: case 12: return cornerPieces(b, room, R, pattern, K);
        case 13: case 14: return pillarGrid(m, room, R, pattern, K);
        case 15: case 16: mapMetaAdd(m, K, {0, 0}, innerPatch(R), false); break;
        case 17: case 18: trail(m, R, K); break;
        case 19: case 20: case 21: moat(b, R, K); break;
        case 23: case 24: case 25: case 26: case 27: mapRoomDoruaga(b, room, false, true, pattern); break;
        default:
            if (exitsOf(m, room).anyMany()) return 0;
            circularHall(b, R, room, pattern, K);
            break;
    }
    setRoomState(m, room, 1);
    return 1;
}

}  // namespace mapgen

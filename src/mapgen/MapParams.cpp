/*
 * Works out the numbers a floor is generated from. readFloorParams asks mapValue for one key after
 * another; mapValue answers from the quest rules, from a table cell or from a special rule, and
 * afterwards the tileset and the chosen layout override some of the results. The random draws come
 * from one shared sequence, so adding, removing or moving a draw changes the floors that a given
 * seed produces.
 */
#include "mapgen/MapParams.h"

#include "mapgen/MapParamTable.h"
#include "platform/Random.h"

namespace mapgen {

namespace {

// A roll of 0 or less returns the base without drawing. Base 5 with roll 10 gives 5 to 14.
int drawValue(int base, int roll) {
    if (roll <= 0) return base;
    int r = platform::roll(roll);
    return base + r;
}

// Both ends of a band count as inside: with top -3 and bottom -4, floors -3 and -4 take the inside
// value and -5 the outside one. At most one number is drawn.
int cellValue(const ParamCell& c, int floorNumber) {
    if (c.rule == ParamRule::Band) {
        bool inside = floorNumber >= c.bottom && floorNumber <= c.top;
        return inside ? drawValue(c.base, c.roll) : drawValue(c.outBase, c.outRoll);
    }
    return drawValue(c.base, c.roll);
}

// The loop has no break on purpose: the rows go deeper, so the last match is the right band.
// Floors above the first band fall back to row 0.
const DepthBand4& dungeon4Band(int floorNumber) {
    const DepthBand4* band = &kDungeon4Bands[0];
    for (const auto& b : kDungeon4Bands)
        if (floorNumber <= b.topFloor) band = &b;
    return *band;
}

// Same search as for dungeon 4. Floor -12 matches the rows down to -11 and gets variant 23.
int dungeon5Variant(int floorNumber) {
    int variant = kDungeon5Variants[0].variant;
    for (const auto& b : kDungeon5Variants)
        if (floorNumber <= b.topFloor) variant = b.variant;
    return variant;
}

// b = r(5): 4 gives 5 + r(4), else b + 1.
int plainLayout() {
    // Layouts 1 to 4 come up in 20 of 100 cases each; 5 to 8 share the remaining 20, so 5 in 100
    // each.
    int b = platform::roll(5);
    if (b == 4) {
        int c = platform::roll(4);
        return 5 + c;
    }
    return b + 1;
}

// Reached for dungeons 3, 4 and 5, whose layout cells are Special; dungeons 1 and 2 take theirs
// from the table.
int layoutValue(int dungeonId, int floorNumber) {
    if (dungeonId == 3) {
        int a = platform::roll(100);
        if (a == 3) return 15;
        if (a == 4) return 12;
        if (a == 5) return 14;
        return plainLayout();
    }
    if (dungeonId == 4) {
        // Layouts 16 and 15 get one chance in 20 each. The rest resembles plainLayout, but b of 0,
        // 2 or 3 gives layout 1, so 3 and 4 do not occur in this dungeon.
        int a = platform::roll(20);
        if (a == 1) return 16;
        if (a == 3) return 15;
        int b = platform::roll(5);
        if (b == 4) {
            int c = platform::roll(4);
            return 5 + c;
        }
        return b == 1 ? 2 : 1;
    }
    // Dungeon 5: the big layouts wait until floor -6.
    int a = platform::roll(100);
    int layout;
    // Results 0, 7, 8 and 13 to 99 return from the default case and never meet the depth test
    // below.
    switch (a) {
        case 1: case 2: layout = 16; break;
        case 3: case 4: layout = 15; break;
        case 5: layout = 10; break;
        case 6: layout = 9; break;
        case 9: {
            int c = platform::roll(3);
            layout = c == 1 ? 12 : (c == 2 ? 13 : 14);
            break;
        }
        case 10: layout = 18; break;
        case 11: case 12: layout = 11; break;
        default: return plainLayout();
    }
    // On floors -1 to -5 the results meant for layouts 9, 10, 11 and 18 become layout 1. Layouts
    // 12 to 16 are allowed at any depth.
    bool shallow = floorNumber >= -5;
    if (shallow && (a == 5 || a == 6 || a == 10 || a == 11 || a == 12)) return 1;
    return layout;
}

// Draws once whether or not a pick matches. The index relies on mapValue having checked that the
// dungeon is 1 to 5.
int decorationValue(int dungeonId) {
    const DecorationRow& row = kDecorations[dungeonId - 1];
    int a = platform::roll(row.modulus);
    for (int i = 0; i < row.pickCount; ++i)
        if (row.picks[i].roll == a) return row.picks[i].pattern;
    return 0;
}

// The Special cells of the table decide which keys and dungeons arrive here, so a case may count
// on them: the keys noted as dungeon 5 are Special in that column alone. A key without a case
// gives 1.
int specialValue(int key, int dungeonId, int floorNumber) {
    int depth = -floorNumber;
    switch (key) {
        case MapParam::MapVariant:
            return dungeonId == 4 ? dungeon4Band(floorNumber).variant : dungeon5Variant(floorNumber);
        case MapParam::Layout: return layoutValue(dungeonId, floorNumber);
        case MapParam::DamageCells: {  // dungeon 5
            if (floorNumber > -10 || floorNumber < -24) return 0;
            // The depth is 10 to 24 here, so the roll has a positive range. The cap first matters
            // at depth 22; at 24 the roll gives 0 to 23, and 20 to 23 all end as 20, four cases in
            // 24.
            int r = platform::roll(depth);
            return r > 20 ? 20 : r;
        }
        case MapParam::Decoration: return decorationValue(dungeonId);
        case MapParam::FixedFloor:  // dungeon 5
            // Tested first, so every floor from -31 down shares the value 31. Floors -5, -20, -25
            // and -30 give their own depth, and the others 0.
            if (floorNumber <= -31) return 31;
            if (depth == 5 || depth == 20 || depth == 25 || depth == 30) return depth;
            return 0;
        case MapParam::Tileset: return dungeon4Band(floorNumber).tileset;
        case MapParam::DarkRed: return dungeon4Band(floorNumber).red;
        case MapParam::DarkGreen: return dungeon4Band(floorNumber).green;
        case MapParam::DarkBlue: return dungeon4Band(floorNumber).blue;
        case MapParam::DarkOpacity: return dungeon4Band(floorNumber).opacity;
        default: return 1;
    }
}

// Fixed answers for dungeon 70, without a random draw.
int questValue(int key, int floorNumber, float* clipScrollSpeed) {
    switch (key) {
        // The sign is dropped, so floors 5 and -5 both give 5.
        case MapParam::FixedFloor: return floorNumber < 0 ? -floorNumber : floorNumber;
        case MapParam::RevealLevel:
        case MapParam::DarkRed:
        case MapParam::DarkGreen:
        case MapParam::DarkBlue: return 0;
        case MapParam::DarkOpacity: return 120;
        case MapParam::FogScroll:
            if (clipScrollSpeed) *clipScrollSpeed = -0.3f;
            return 1;
        default: return 1;
    }
}

}  // namespace

// An unknown key or dungeon gives 1 and leaves the scroll speed unwritten. The key is checked
// before it is used as an index, and dungeon 70 is handled before the range test that would turn
// it away.
int mapValue(int key, int dungeonId, int floorNumber, float* clipScrollSpeed) {
    if (key < 0 || key >= kMapParamCount) return 1;
    if (dungeonId == 70) return questValue(key, floorNumber, clipScrollSpeed);
    if (dungeonId < 1 || dungeonId > kTableDungeons) return 1;
    // The speed is a second result beside the returned value, written when the caller passes a
    // pointer.
    if (key == MapParam::FogScroll && clipScrollSpeed)
        *clipScrollSpeed = kClipScrollSpeeds[dungeonId - 1];
    const ParamCell& cell = kMapParams[key][dungeonId - 1];
    if (cell.rule == ParamRule::Special) return specialValue(key, dungeonId, floorNumber);
    return cellValue(cell, floorNumber);
}

// Goes together with layoutBlockHeight: layout 8 has blocks of 13 by 16, layouts 12 to 16 blocks
// of 9 by 8. A new layout needs an entry in both, or it gets the single large size of 55 by 33.
int layoutBlockWidth(int layout) {
    switch (layout) {
        case 0: case 1: case 2: return 11;
        case 3: case 5: case 6: case 7: case 8: return 13;
        case 4: return 18;
        case 9: case 10: case 11: return 27;
        case 12: case 13: case 14: case 15: case 16: return 9;
        default: return 55;  // 17, 18, 19, 99
    }
}

int layoutBlockHeight(int layout) {
    switch (layout) {
        case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: return 11;
        case 8: case 9: return 16;
        case 10: case 11: return 33;
        case 12: case 13: case 14: case 15: case 16: return 8;
        default: return 33;
    }
}

namespace {

// Layouts 3 and 5 keep one of blocks 5 and 6 solid and make the other a junction.
void reserveFiveOrSix(FloorModel& m) {
    // One draw decides both slots, so the two blocks can never be the same.
    int r = platform::roll(2);
    if (r == 0) {
        m.reservedBlocks[0] = 6;
        m.reservedBlocks[1] = 5;
    } else {
        m.reservedBlocks[0] = 5;
        m.reservedBlocks[1] = 6;
    }
}

// Overrides parameters already read, so it has to come after them. Draws made in these cases
// follow those of the parameters in the random sequence.
void adjustByLayout(FloorBuild& build) {
    FloorPlan& plan = build.plan;
    FloorParams& p = plan.params;
    FloorModel& m = build.model;
    switch (p.layout) {
        case 0: case 2: m.reservedBlocks[1] = 7; break;
        case 1: {
            m.reservedBlocks[0] = 7;
            plan.linkBonus = 10;
            if (build.run.dungeonId > 1) {
                // Dungeon 1 skips this draw altogether; in the others half of these floors start
                // with a maze.
                int r = platform::roll(2);
                if (r == 0) plan.firstJunctionMaze = true;
            }
            break;
        }
        case 3: reserveFiveOrSix(m); p.bandedRooms = 4; plan.linkBonus = 10; break;
        case 4: m.reservedBlocks[1] = 4; break;
        case 5: reserveFiveOrSix(m); p.extraCorridors = 0; plan.linkBonus = 10; break;
        case 6: case 7: p.extraCorridors = 0; plan.linkBonus = 10; break;
        case 8: p.junctionRooms = 0; plan.linkBonus = 10; break;
        case 9: case 10: p.houseChance = 100; p.shopChance = 0; break;
        case 11: p.floodedRoom = 0; p.houseChance = 0; p.shopChance = 0; p.extraCorridors = 0; break;
        // Replaces the value from the table with 0 to 5.
        case 12: { int r = platform::roll(6); p.junctionRooms = r; break; }
        case 13: { int r = platform::roll(6); p.junctionRooms = r; plan.firstJunctionMaze = true; break; }
        case 14: { int r = platform::roll(4); p.junctionRooms = r; p.extraCorridors = 5; p.vault = 0; break; }
        case 15: p.floodedRoom = 0; p.vault = 1; p.shopChance = 100; break;
        case 16: {
            // The result is unused, but the draw moves the random sequence on; without it the
            // draws that follow would change.
            int ringSwitch = platform::roll(10);  // drawn, and always on
            (void)ringSwitch;
            p.waterChance = 0; p.maxEdges = 0; p.restarts = 1; p.floodedRoom = 0;
            p.shopChance = 100; p.vault = 0; p.extraCorridors = 0; plan.linkBonus = 3;
            break;
        }
        // The big single rooms would bury a vault and its items: never one there.
        case 17: p.houseChance = 100; p.extraCorridors = 0; p.rivers = 0; p.falls = 0; p.vault = 0; break;
        case 18: p.houseChance = 100; p.vault = 0; break;
        default:  // 19, 99
            p.extraCorridors = 0; p.rivers = 0; p.falls = 0; plan.firstJunctionMaze = true; p.vault = 0;
            break;
    }
}

}  // namespace

// The order of the calls is the order of the draws, with the layout first.
void readFloorParams(FloorBuild& build) {
    const int d = build.run.dungeonId;
    const int f = build.run.floorNumber;
    FloorParams& p = build.plan.params;
    p.layout = mapValue(MapParam::Layout, d, f);
    p.bandedRooms = mapValue(MapParam::BandedRooms, d, f);
    p.restarts = mapValue(MapParam::Restarts, d, f);
    p.maxEdges = mapValue(MapParam::MaxEdges, d, f);
    p.bandTerrain = mapValue(MapParam::BandTerrain, d, f);
    p.extraCorridors = mapValue(MapParam::ExtraCorridors, d, f);
    p.rivers = mapValue(MapParam::Rivers, d, f);
    p.falls = mapValue(MapParam::Falls, d, f);
    p.lakeType = mapValue(MapParam::LakeType, d, f);
    p.vault = mapValue(MapParam::Vault, d, f);
    p.floodedRoom = mapValue(MapParam::FloodedRoom, d, f);
    p.junctionRooms = mapValue(MapParam::JunctionRooms, d, f);
    // Set before adjustByLayout, which fills in some of the slots; those it leaves alone stay at
    // 99.
    build.model.reservedBlocks = {99, 99, 99};
    p.shopChance = mapValue(MapParam::ShopChance, d, f);
    p.houseChance = mapValue(MapParam::HouseChance, d, f);
    p.waterChance = mapValue(MapParam::WaterChance, d, f);
    p.waterWalk = mapValue(MapParam::WaterWalk, d, f);
    p.objects = mapValue(MapParam::Objects, d, f);
    p.damageCells = mapValue(MapParam::DamageCells, d, f);
    p.iceCells = mapValue(MapParam::IceCells, d, f);
    p.items = mapValue(MapParam::Items, d, f);
    p.traps = mapValue(MapParam::Traps, d, f);
    p.monsters = mapValue(MapParam::Monsters, d, f);
    p.turnLimit = mapValue(MapParam::TurnLimit, d, f);
    p.maze = mapValue(MapParam::Maze, d, f);
    // The values are drawn first and then dropped, so the tileset does not shift the later draws.
    // adjustByLayout sets these three to nothing but 0, so the zeros last.
    if (build.run.tilesetNumber == 2 || build.run.tilesetNumber == 3) {
        p.rivers = 0;
        p.falls = 0;
        p.floodedRoom = 0;
    }
    FloorPlan& plan = build.plan;
    plan.layout = p.layout;
    plan.blockWidth = layoutBlockWidth(p.layout);
    plan.blockHeight = layoutBlockHeight(p.layout);
    // Comes last so that its settings stand: layout 15, for one, forces vault 1 and shopChance 100
    // over what was read above.
    adjustByLayout(build);
}

}  // namespace mapgen

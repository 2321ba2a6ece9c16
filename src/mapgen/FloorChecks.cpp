/*
 * Checks a generated floor against its rules, reduces it to one number for comparison, and paints
 * it as a picture. sweepRun sets up a run for a dungeon and floor, generateModelFloor builds from
 * it, and the resulting build and outcome go together into checkFloor, floorFingerprint and
 * floorPicture. These three only read, so they can run in any order once the floor is finished.
 * The build and the outcome must come from the same generation, as cells of one are looked up in
 * the layers of the other.
 */
#include "mapgen/FloorChecks.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/Image.h"
#include "mapgen/Carving.h"
#include "mapgen/FloorTables.h"
#include "mapgen/MapParams.h"
#include "mapgen/RoomGeometry.h"

namespace mapgen {

namespace {

std::string at(Cell c) {
    // The longest text, two eleven-character numbers with brackets and comma, takes 25 characters
    // and the closing zero.
    char text[32];
    std::snprintf(text, sizeof text, "(%d,%d)", c.x, c.y);
    return text;
}

// Water, rivers and falls are not in this list, so an item or actor there raises no fault.
bool blocksItems(uint32_t meta) {
    return meta == TerrainKind::Wall || meta == TerrainKind::Object || meta == TerrainKind::MapObject;
}

// Mixes values byte by byte, xor before multiply in the manner of FNV-1a, so the result depends on
// the order of the values as well as on the values. Taking bytes by shifting keeps it the same on
// machines of either byte order.
class Hash {
public:
    void add(int64_t v) {
        for (int i = 0; i < 8; ++i) {
            h_ ^= static_cast<uint8_t>(v >> (8 * i));
            h_ *= 1099511628211ull;
        }
    }
    void add(Cell c) { add(c.x), add(c.y); }
    void add(const Quad& q) { add(q.x), add(q.y), add(q.z), add(q.w); }
    void add(const Area& a) { add(a.x), add(a.y), add(a.width), add(a.height); }
    void add(const Cell3& c) { add(c.x), add(c.y), add(c.z); }
    void add(int v) { add(static_cast<int64_t>(v)); }
    // Rounded to sixteenths, so tiny float differences do not change the hash: 10.0 and 10.03 both
    // give 160.
    void add(float f) { add(static_cast<int64_t>(std::lround(f * 16.0f))); }
    void add(const TileGrid& g) {
        // The gid and the hidden flag share one number: gid 5 gives 10 when shown and 11 when
        // hidden.
        for (int y = 0; y < g.height(); ++y)
            for (int x = 0; x < g.width(); ++x) add(static_cast<int64_t>(g.gid({x, y})) * 2 + (g.hidden({x, y}) ? 1 : 0));
    }
    template <class T>
    void addAll(const std::vector<T>& list) {
        // The length goes in first, so moving an element from the end of one list to the start of
        // the next changes the hash.
        add(static_cast<int64_t>(list.size()));
        for (const T& e : list) add(e);
    }
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 1469598103934665603ull;
};

}  // namespace

std::vector<std::string> checkFloor(const FloorBuild& b, const FloorOutcome& out) {
    std::vector<std::string> faults;
    const FloorModel& m = b.model;
    auto fault = [&](const std::string& s) {
        // Faults past the twentieth are dropped, which keeps the report short when a whole layer
        // is wrong.
        if (faults.size() < 20) faults.push_back(s);
    };

    for (const auto* list : {&m.floorCells, &m.spawnCells})
        for (Cell c : *list)
            if (mapCollisionMax(m, c)) fault("floor cell in the border " + at(c));
    // Meta 0 is open floor, so a border cell without a meta tile would let actors walk towards the
    // map's edge.
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (mapCollisionMax(m, {x, y}) && m.metaLayer.gid({x, y}) == 0) fault("open border cell " + at({x, y}));

    const Cell s = out.startCell;
    const Cell t = out.stairsCell;
    if (s == t) fault("start and stairs share " + at(s));
    if (mapCollisionMax(m, s) || m.metaLayer.gid(s) != 0) fault("start not on plain floor " + at(s));
    if (mapCollisionMax(m, t) || m.metaLayer.gid(t) != 0) fault("stairs not on plain floor " + at(t));
    if (!walkable(m, s, t)) fault("stairs " + at(t) + " out of reach of the start " + at(s));
    // The flag passed to cellPixel is true for the player and false for the stairs; each has to
    // match the one used when the point was made.
    if (out.playerStartPos != cellPixel(m, s, true)) fault("start pixel point off its cell");
    if (out.stairsPos != cellPixel(m, t, false)) fault("stairs pixel point off its cell");

    int stairs = 0;
    CellMask items(m);
    // The stairs are an ordinary entry in the item list, so one pass counts them and tests them
    // along with the rest.
    for (const PlacedItem& it : m.items) {
        if (it.itemId == kStairsItem) {
            ++stairs;
            if (it.cell != t) fault("stairs item at " + at(it.cell) + ", stairs cell " + at(t));
        }
        // Asked before the cell is added, so the second item of a pair is the one reported.
        if (items.contains(it.cell)) fault("two items at " + at(it.cell));
        items.add(it.cell);
        if (mapCollisionMax(m, it.cell)) fault("item in the border " + at(it.cell));
        if (blocksItems(m.metaLayer.gid(it.cell))) fault("item " + std::to_string(it.itemId) + " on blocking terrain " + at(it.cell));
    }
    if (stairs != 1) fault(std::to_string(stairs) + " stairs items");
    if (items.contains(s)) fault("an item lies on the start " + at(s));

    // With the start already in the mask, an actor standing there is reported as two on one cell.
    CellMask actors(m);
    actors.add(s);  // the player
    for (const PlacedActor& a : m.actors) {
        if (actors.contains(a.cell)) fault("two actors at " + at(a.cell));
        actors.add(a.cell);
        if (mapCollisionMax(m, a.cell)) fault("actor in the border " + at(a.cell));
        if (blocksItems(m.metaLayer.gid(a.cell))) fault("actor " + std::to_string(a.kind) + " on blocking terrain " + at(a.cell));
    }
    for (Cell c : out.monsterCells) {
        // Straight-line distance in tiles: an offset of (4, 4) is about 5.66 and a fault, (6, 0)
        // is exactly 6 and passes.
        const float d = std::hypot(static_cast<float>(c.x - s.x), static_cast<float>(c.y - s.y));
        if (d < 6.0f) fault("monster " + at(c) + " within 6 tiles of the start");
    }
    if (m.items.size() > kFloorItemCap) fault(std::to_string(m.items.size()) + " items");
    if (m.actors.size() > kFloorActorCap) fault(std::to_string(m.actors.size()) + " actors");

    const SpecialRooms& sp = out.special;
    // Floor numbers count downwards as negatives, so the absolute value covers -1, 0 and 1.
    if (std::abs(b.run.floorNumber) <= 1 && (sp.shopRoom >= 0 || sp.monsterHouseRoom >= 0))
        fault("shop or monster house on the first floor");
    // A negative room number means there is none; without the first test, a floor with neither
    // room would fail here.
    if (sp.shopRoom >= 0 && sp.shopRoom == sp.monsterHouseRoom) fault("the shop is the monster house");
    for (int room : {sp.shopRoom, sp.monsterHouseRoom})
        if (room >= static_cast<int>(m.rooms.size()) || (room >= 0 && m.rooms[static_cast<size_t>(room)].width == 0))
            fault("special room " + std::to_string(room) + " is no room");
    if (sp.shopRoom >= 0) {
        const Area& room = m.rooms[static_cast<size_t>(sp.shopRoom)];
        if (room.width < 4 || room.height < 4) fault("shop smaller than 4 by 4");
        bool keeper = false;
        // Only an actor of the keeper kind on the door cell counts; shopKeeperCell is not
        // consulted.
        for (const PlacedActor& a : m.actors) keeper = keeper || (a.kind == kShopKeeperKind && a.cell == sp.shopDoorCell);
        if (!keeper) fault("no keeper at the shop door " + at(sp.shopDoorCell));
    }

    // A round trip: the fields are written to rows, read back and compared one by one. A field
    // added to the structure needs a line here and another in the comparison, or its loss goes
    // unnoticed.
    FloorStateFields f;
    f.playerStartPos = out.playerStartPos;
    f.shopRoom = sp.shopRoom;
    f.monsterHouseRoom = sp.monsterHouseRoom;
    f.shopDoorCell = sp.shopDoorCell;
    f.shopKeeperCell = sp.shopKeeperCell;
    f.dungeonId = b.run.dungeonId;
    f.floorTurnLimit = b.floorTurnLimit;
    f.stairsPos = out.stairsPos;
    const auto rows = floorStateRows(f, b.plan.floodedRoom, b.plan.floodRect);
    FloorStateFields back;
    // A failed read ends the condition at once, so the fields are compared only after a successful
    // one.
    if (!readFloorStateRows({rows.begin(), rows.end()}, back) || back.playerStartPos != f.playerStartPos ||
        back.shopRoom != f.shopRoom || back.monsterHouseRoom != f.monsterHouseRoom ||
        back.shopDoorCell != f.shopDoorCell || back.shopKeeperCell != f.shopKeeperCell ||
        back.dungeonId != f.dungeonId || back.floorTurnLimit != f.floorTurnLimit || back.stairsPos != f.stairsPos)
        fault("floor-state rows do not give the fields back");
    // The flooded room is handed over apart from the fields, so it is tested in the row itself.
    if (rows[1].x != static_cast<float>(b.plan.floodedRoom)) fault("row 1 does not hold the flooded room");
    return faults;
}

uint64_t floorFingerprint(const FloorBuild& b, const FloorOutcome& out) {
    const FloorModel& m = b.model;
    Hash h;
    // The order of layers and lists is part of the value: reordering or adding one changes the
    // number for every floor. edgeQueue, bandEnds and the animation layers do not enter it.
    for (const TileGrid* g : {&m.frontLayer, &m.backLayer, &m.metaLayer, &m.overLayer, &m.hudFrontLayer, &m.hudBackLayer})
        h.add(*g);
    h.addAll(m.roomBlocks), h.addAll(m.rooms), h.addAll(m.wayCells), h.addAll(m.featureCells);
    h.addAll(m.roomExits), h.addAll(m.waterCells), h.addAll(m.riverCells), h.addAll(m.fallCells);
    h.addAll(m.roomStates), h.addAll(m.floorCells), h.addAll(m.spawnCells), h.addAll(m.metaRecords);
    h.addAll(m.backRecords);
    for (const PlacedItem& it : m.items) h.add(it.itemId), h.add(it.cell), h.add(it.hidden ? 1 : 0), h.add(it.plusValue);
    for (const PlacedActor& a : m.actors) h.add(a.kind), h.add(a.cell);
    h.add(out.playerStartPos.x), h.add(out.playerStartPos.y), h.add(out.stairsPos.x), h.add(out.stairsPos.y);
    h.add(out.special.shopRoom), h.add(out.special.monsterHouseRoom), h.add(b.plan.floodedRoom);
    return h.value();
}

engine::Image floorPicture(const FloorBuild& b, const FloorOutcome& out) {
    constexpr int kCell = 6;
    const FloorModel& m = b.model;
    engine::Image image(m.width * kCell, m.height * kCell, {20, 20, 24, 255});
    // Cell (2, 3) covers pixels 12 to 17 across and 18 to 23 down. An inset of 1 leaves a 4 by 4
    // mark with a rim of the terrain colour around it.
    auto paint = [&](Cell c, engine::Color4B colour, int inset) {
        for (int y = inset; y < kCell - inset; ++y)
            for (int x = inset; x < kCell - inset; ++x) image.setPixel(c.x * kCell + x, c.y * kCell + y, colour);
    };
    for (int y = 0; y < m.height; ++y) {
        for (int x = 0; x < m.width; ++x) {
            const Cell c{x, y};
            const uint32_t meta = m.metaLayer.gid(c);
            const uint32_t back = m.backLayer.gid(c);
            // Wall is the starting colour, so a meta kind without a test below shows as wall.
            engine::Color4B colour = kPictureWall;
            if (meta == 0) colour = back == Gid::CorridorFloor ? kPictureCorridor : kPictureRoom;
            if (meta == TerrainKind::Water) colour = kPictureWater;
            if (meta == TerrainKind::River) colour = kPictureRiver;
            if (meta == TerrainKind::Fall) colour = kPictureFall;
            if (meta == TerrainKind::Object || meta == TerrainKind::MapObject) colour = kPictureObject;
            // Tested after the meta kinds because ice and damage leave the meta layer at 0, and
            // would otherwise show as room or corridor.
            if (back == Gid::IceFloor) colour = kPictureIce;
            if (back == Gid::DamageFloor) colour = kPictureDamage;
            paint(c, colour, 0);
        }
    }
    for (const PlacedItem& it : m.items)
        paint(it.cell, it.itemId == kStairsItem ? kPictureStairs : kPictureItem, 1);
    for (const PlacedActor& a : m.actors) paint(a.cell, kPictureActor, 1);
    // Painted last, so the start stays visible over an item or actor on the same cell.
    paint(out.startCell, kPictureStart, 1);
    return image;
}

RunView sweepRun(int dungeonId, int floorNumber) {
    RunView run;
    run.dungeonId = dungeonId;
    run.floorNumber = floorNumber;
    run.inTown = false;
    // The floor build reads these before the generator, in this order.
    for (int key : {MapParam::FogScroll, MapParam::FogMap, MapParam::DarkRed, MapParam::DarkGreen, MapParam::DarkBlue,
                    MapParam::DarkOpacity, MapParam::FixedFloor})
        (void)mapValue(key, dungeonId, floorNumber);
    // The tileset is the one value kept in the run; the other results are discarded.
    run.tilesetNumber = mapValue(MapParam::Tileset, dungeonId, floorNumber);
    (void)mapValue(MapParam::RevealLevel, dungeonId, floorNumber);
    (void)mapValue(MapParam::MapVariant, dungeonId, floorNumber);
    // The pools depend on the dungeon and floor, and must be filled before generation draws items
    // from them.
    buildItemPools(dungeonId, floorNumber, false, run.floorItemKinds, run.specialItemKinds);
    return run;
}

FloorOutcome generateModelFloor(FloorBuild& build, const RunView& run) {
    // Made anew for each call, so nothing carries over from one floor to the next.
    Occupancy occ;
    return generateFloor(build, run, occ, {}, {});
}

}  // namespace mapgen

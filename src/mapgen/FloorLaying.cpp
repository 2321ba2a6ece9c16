/*
 * Carries a floor between the map layer and the plain model, in both directions. Reading starts
 * from a model of the map's size, fills its grids cell by cell and then turns each list of float
 * records into whole numbers; laying runs the same steps backwards. Lists keep their order and
 * length on the way, so a room index means the same on both sides. The model's placed items and
 * actors take no part in either direction. A finished build goes through layFloorBuild, where item
 * tiles are stamped only after the layers are down.
 */
#include "mapgen/FloorLaying.h"

#include <climits>
#include <string>

#include "engine/TileMap.h"
#include "map/MapTile.h"

namespace mapgen {

namespace {

// Truncates toward zero with no range check, so the record's numbers must fit an int; rows that
// may not fit go through toQuad.
Area toArea(const Record4& r) {
    return {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.z), static_cast<int>(r.w)};
}
Record4 toRecord(const Area& a) {
    return {static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(a.width),
            static_cast<float>(a.height)};
}
// A record's kind numbers come from a file unchecked: out of range they
// saturate, so the layers can pass them over as naming no tile.
int wholeNumber(float v) {
    // The negated test also catches NaN, for which every comparison is false. NaN then gives 0,
    // and anything at or below -2^31 gives INT_MIN.
    if (!(v > -2147483648.0f)) return v != v ? 0 : INT_MIN;
    // The bound is 2^31 because a float can hold that exactly but not INT_MAX. The largest float
    // below it is 2147483520, which still casts to int within range.
    if (v >= 2147483648.0f) return INT_MAX;
    return static_cast<int>(v);
}
Quad toQuad(const Record4& r) {
    return {wholeNumber(r.x), wholeNumber(r.y), wholeNumber(r.z), wholeNumber(r.w)};
}
// Floats hold whole numbers exactly up to 16777216; larger ones may be rounded. A saturated
// INT_MAX becomes 2147483648.0f, which wholeNumber turns back into INT_MAX.
Record4 toRecord(const Quad& q) {
    return {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z), static_cast<float>(q.w)};
}
Cell3 toCell3(const Record3& r) { return {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.z)}; }
Record3 toRecord(const Cell3& c) {
    return {static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.z)};
}

// Only To has to be named by the caller; the source type and the function are deduced from the
// arguments.
template <typename To, typename From, typename Convert>
std::vector<To> convert(const std::vector<From>& from, Convert fn) {
    std::vector<To> to;
    to.reserve(from.size());
    for (const auto& f : from) to.push_back(fn(f));
    return to;
}

// A null layer leaves the grid as the caller prepared it. The loop follows the grid's size, not
// the layer's, so the grid must be sized before the call.
void readLayer(const engine::TileLayer* layer, TileGrid& grid) {
    if (!layer) return;
    for (int y = 0; y < grid.height(); ++y) {
        for (int x = 0; x < grid.width(); ++x) {
            engine::Vec2 v(static_cast<float>(x), static_cast<float>(y));
            grid.setGid({x, y}, static_cast<uint32_t>(layer->getTileGIDAt(v)));
            // The hidden flag is kept apart from the gid, so a hidden tile does not read as an
            // empty cell.
            grid.setHidden({x, y}, !layer->isTileVisible(v));
        }
    }
}

// Writes only the cells that differ from the model, so laying an unchanged floor sets nothing.
void layLayer(const TileGrid& grid, engine::TileLayer* layer) {
    if (!layer) return;
    for (int y = 0; y < grid.height(); ++y) {
        for (int x = 0; x < grid.width(); ++x) {
            engine::Vec2 v(static_cast<float>(x), static_cast<float>(y));
            const uint32_t gid = grid.gid({x, y});
            if (static_cast<uint32_t>(layer->getTileGIDAt(v)) != gid) layer->setTileGID(gid, v);
            // Visibility is compared after the gid is set, so the flag read belongs to the tile
            // now in the cell.
            const bool visible = !grid.hidden({x, y});
            if (layer->isTileVisible(v) != visible) layer->setTileVisible(v, visible);
        }
    }
}

// The index counts from 0 and the layer names from 1: i = 0 asks for "AnimLayer1", i = 3 for
// "AnimLayer4". A null result is passed over by readLayer and layLayer.
engine::TileLayer* animLayer(const MapTile& map, int i) {
    if (!map.floorMap) return nullptr;
    return map.floorMap->getLayer("AnimLayer" + std::to_string(i + 1));
}

}  // namespace

FloorModel readFloorModel(const MapTile& map, int tilesetNumber) {
    int width = kFloorWidth;
    int height = kFloorHeight;
    if (map.floorMap) {
        width = static_cast<int>(map.floorMap->getMapSize().width);
        height = static_cast<int>(map.floorMap->getMapSize().height);
    }
    FloorModel m = makeSolidFloor(tilesetNumber, width, height);
    // makeSolidFloor fills these two with wall. They are emptied here so that a map layer that is
    // absent reads as no tiles, not as solid rock.
    m.frontLayer = TileGrid(width, height);
    m.metaLayer = TileGrid(width, height);
    readLayer(map.frontLayer, m.frontLayer);
    readLayer(map.backLayer, m.backLayer);
    readLayer(map.metaLayer, m.metaLayer);
    readLayer(map.overLayer, m.overLayer);
    readLayer(map.hudFrontLayer, m.hudFrontLayer);
    readLayer(map.hudBackLayer, m.hudBackLayer);
    // The first animation layer stands for all four. When it is absent the model's four grids stay
    // empty, and the flag keeps layFloorModel from touching the map's.
    m.hasAnimLayers = animLayer(map, 0) != nullptr;
    for (int i = 0; i < 4 && m.hasAnimLayers; ++i) readLayer(animLayer(map, i), m.animLayers[static_cast<size_t>(i)]);
    // Read only: layFloorModel does not write the minimap options back, so changes to them in the
    // model stay there.
    m.hud = {map.hudShowsTerrain, map.hudDrawMode, map.hudRoomGid, map.hudWayGid, map.hudColorRow,
             map.hudShowUnexplored};
    m.roomBlocks = convert<Area>(map.roomBlocks, [](const Record4& r) { return toArea(r); });
    m.rooms = convert<Area>(map.rooms, [](const Record4& r) { return toArea(r); });
    m.wayCells = convert<Cell>(map.wayCells, cellOf);
    m.featureCells = convert<Cell>(map.featureCells, cellOf);
    m.roomExits = convert<Quad>(map.roomExits, toQuad);
    m.waterCells = convert<Cell>(map.waterCells, cellOf);
    m.riverCells = convert<Cell>(map.riverCells, cellOf);
    m.fallCells = convert<Cell>(map.fallCells, cellOf);
    m.roomStates = convert<Cell>(map.roomStates, cellOf);
    m.floorCells = convert<Cell>(map.floorCells, cellOf);
    m.edgeQueue = convert<Cell>(map.edgeQueue, cellOf);
    m.spawnCells = convert<Cell>(map.spawnCells, cellOf);
    m.metaRecords = convert<Quad>(map.metaRecords, toQuad);
    m.bandEnds = convert<Cell3>(map.bandEnds, toCell3);
    m.backRecords = convert<Quad>(map.backRecords, toQuad);
    m.gattaiRect = areaOf(map.gattaiRect);
    for (size_t i = 0; i < 3; ++i) m.reservedBlocks[i] = map.reservedBlocks[i];
    return m;
}

// Only the four terrain layers come from the template. The minimap grids and lists stay empty and
// hasAnimLayers stays false, so laying this model would clear the map layer's lists.
FloorModel readTemplateModel(const engine::TileMap& floorMap, int tilesetNumber) {
    const int width = static_cast<int>(floorMap.getMapSize().width);
    const int height = static_cast<int>(floorMap.getMapSize().height);
    FloorModel m = makeSolidFloor(tilesetNumber, width, height);
    m.frontLayer = TileGrid(width, height);
    m.metaLayer = TileGrid(width, height);
    readLayer(floorMap.getLayer("FrontLayer"), m.frontLayer);
    readLayer(floorMap.getLayer("BackLayer"), m.backLayer);
    readLayer(floorMap.getLayer("MetaLayer"), m.metaLayer);
    readLayer(floorMap.getLayer("OverLayer"), m.overLayer);
    return m;
}

// Each list on the map layer is replaced outright, never merged, so entries added there since the
// model was read are lost.
void layFloorModel(const FloorModel& m, MapTile& map) {
    layLayer(m.frontLayer, map.frontLayer);
    layLayer(m.backLayer, map.backLayer);
    layLayer(m.metaLayer, map.metaLayer);
    layLayer(m.overLayer, map.overLayer);
    layLayer(m.hudFrontLayer, map.hudFrontLayer);
    layLayer(m.hudBackLayer, map.hudBackLayer);
    if (m.hasAnimLayers)
        for (int i = 0; i < 4; ++i) layLayer(m.animLayers[static_cast<size_t>(i)], animLayer(map, i));
    // toRecord is overloaded, so its bare name cannot be deduced as convert's function argument;
    // the lambdas pick the overload by row type.
    auto rec = [](const Area& a) { return toRecord(a); };
    auto quad = [](const Quad& q) { return toRecord(q); };
    map.roomBlocks = convert<Record4>(m.roomBlocks, rec);
    map.rooms = convert<Record4>(m.rooms, rec);
    map.wayCells = convert<TilePos>(m.wayCells, tileOf);
    map.featureCells = convert<TilePos>(m.featureCells, tileOf);
    map.roomExits = convert<Record4>(m.roomExits, quad);
    map.waterCells = convert<TilePos>(m.waterCells, tileOf);
    map.riverCells = convert<TilePos>(m.riverCells, tileOf);
    map.fallCells = convert<TilePos>(m.fallCells, tileOf);
    map.roomStates = convert<TilePos>(m.roomStates, tileOf);
    map.floorCells = convert<TilePos>(m.floorCells, tileOf);
    map.edgeQueue = convert<TilePos>(m.edgeQueue, tileOf);
    map.spawnCells = convert<TilePos>(m.spawnCells, tileOf);
    map.metaRecords = convert<Record4>(m.metaRecords, quad);
    map.bandEnds = convert<Record3>(m.bandEnds, [](const Cell3& c) { return toRecord(c); });
    map.backRecords = convert<Record4>(m.backRecords, quad);
    map.gattaiRect = rectOf(m.gattaiRect);
    for (size_t i = 0; i < 3; ++i) map.reservedBlocks[i] = m.reservedBlocks[i];
}

void layFloorBuild(const FloorBuild& build, MapTile& map) {
    layFloorModel(build.model, map);
    // Calling an empty std::function throws, so a build without this service skips the step.
    if (build.services.restampItemTiles) build.services.restampItemTiles();
}

}  // namespace mapgen

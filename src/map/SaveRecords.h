#pragma once
// How the run state is written to its save files and read back: one
// description per record (field, text form, scrambled or plain), used by every
// file and in both directions, so a file is never written one way and read
// another.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/GridTypes.h"
#include "engine/FileUtils.h"
#include "engine/Value.h"

class Enemy;
class Hud;
class Item;
class MapTile;

namespace runsave {

// Text form of one stored number before scrambling.
enum class Form : uint8_t {
    Int,    // "%d"
    Flag,   // "%d" of 0 or 1
    Coord,  // "%f": six decimals, read back as its whole part
};

// One field of a record. Reading gives the number as stored; writing takes the
// whole number the file held (the decimal rule), so a coordinate loses its
// fraction exactly as the stored text does.
template <class T>
struct Field {
    const char* name;
    Form form;
    double (*get)(const T&);
    void (*set)(T&, int);
};

// ------------------------------------------------------------ item record
inline constexpr size_t kItemFieldCount = 31;
// Fields the loader reads before the item exists: 0 container, 1 id,
// 2 hidden, 3 and 4 the cell; the item is made once field 4 is read.
inline constexpr size_t kItemMadeAfterField = 4;
inline constexpr int kItemIdContainer = 0;
inline constexpr int kItemIdField = 1;
inline constexpr int kItemHiddenField = 2;
inline constexpr int kItemCellXField = 3;
inline constexpr int kItemCellYField = 4;
inline constexpr int kItemSlotCountField = 25;
extern const std::array<Field<Item>, kItemFieldCount> kItemFields;

// ----------------------------------------------------------- actor record
inline constexpr size_t kActorFieldCount = 54;
inline constexpr int kActorKindField = 0;
extern const std::array<Field<Enemy>, kActorFieldCount> kActorFields;

// The stored text of one field (before scrambling).
std::string fieldText(Form form, double value);
// Stored strings are scrambled decimal text; the decimal rule gives 0 for none.
int storedValue(const engine::Value& v);
std::string storedString(Form form, double value);
// storedString into `out` (kStoredChars bytes): its length.
inline constexpr size_t kStoredChars = 72;
size_t storedChars(Form form, double value, char* out);

// 31 or 54 scrambled strings of an object.
template <class T, size_t N>
engine::ValueVector recordOf(const std::array<Field<T>, N>& fields, const T& object) {
    engine::ValueVector out;
    out.reserve(N);
    for (const Field<T>& f : fields) out.emplace_back(storedString(f.form, f.get(object)));
    return out;
}
// The same record written straight into a file's text.
void writeRecord(engine::PlistWriter& out, const std::array<Field<Item>, kItemFieldCount>& fields, const Item& item);
void writeRecord(engine::PlistWriter& out, const std::array<Field<Enemy>, kActorFieldCount>& fields,
                 const Enemy& actor);

// ------------------------------------------------------- geometry lists
// "%0.0f,%0.0f" and "%0.0f,%0.0f,%0.0f,%0.0f": whole numbers, rounded.
std::string pointText(const TilePos& p);
std::string recordText(const Record4& r);
// The same into `out` (kStoredChars bytes, enough for whole numbers; any
// other value is left to the texts above): its length, 0 when it did not fit.
size_t pointChars(const TilePos& p, char* out);
size_t recordChars(const Record4& r, char* out);
// A geometry list's entries keyed "0" .. "n-1", straight into a file's text.
void writeEntries(engine::PlistWriter& out, const std::vector<TilePos>& points);
void writeEntries(engine::PlistWriter& out, const std::vector<Record4>& records);
// Comma-separated pieces by the decimal rule; missing pieces stay 0.
TilePos pointFromText(std::string_view text);
Record4 recordFromText(std::string_view text);

enum class ListKind : uint8_t { Points, Records };

// Which list a geometry file belongs to (`VecListSlot`).
namespace VecListSlot {
enum : int {
    FloorState = 0,
    RoomBlocks = 1,
    Rooms = 2,
    WayCells = 3,
    FeatureCells = 4,
    RoomExits = 5,
    RiverCells = 6,
    RoomStates = 7,
    FallCells = 8,
    FloorCells = 9,
    WaterCells = 10,
    SpawnCells = 11,
    MetaRecords = 12,
    ExploredFront = 14,
    ExploredBack = 15,
    ChangedCells = 17,
    BackRecords = 19,
    IdentifyTable = 20,
    CompanionRecords = 21,
};
}  // namespace VecListSlot

// What a stored cell, room or number must satisfy to be used.
enum class Check : uint8_t {
    None,
    Cells,       // points: a cell of the map
    Rooms,       // records: a rectangle inside the map (all 0 = no room)
    CellRecord,  // records: x, y a cell of the map
};

struct GeometryFile {
    const char* fileKey;
    ListKind kind;
    int slot;
    Check check;
    // The list of the slot; the map layer's lists need a layer (null: none).
    std::vector<TilePos>* (*points)(Hud&, MapTile*);
    std::vector<Record4>* (*records)(Hud&, MapTile*);
};
extern const std::array<GeometryFile, 19> kGeometryFiles;
// The file of a slot, or null.
const GeometryFile* geometryFileOfSlot(int slot);
const GeometryFile* geometryFileOfKey(std::string_view fileKey);

inline constexpr size_t kCompanionRecordsCap = 90;
inline constexpr size_t kFloorStateRows = 7;

// ---------------------------------------------------- user-file counters
struct Counter {
    const char* key;
    int (*get)(const Hud&);
};
// The 22 counters the run save writes before the play times, in their order.
extern const std::array<Counter, 22> kRunCounters;

// ---------------------------------------------------------- map bounds
// Generated floors are 63 x 41; the town and hand-made floors (a floor state
// with a fixed-map type) are drawn maps of their own size, below this bound.
inline constexpr int kGeneratedWidth = 63;
inline constexpr int kGeneratedHeight = 41;
inline constexpr int kAnyMapCells = 128;
struct MapBounds {
    int width = kAnyMapCells;
    int height = kAnyMapCells;
    bool holds(float x, float y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};
MapBounds boundsOfFloor(int dungeonId, int fixedMapType);

bool validDungeon(int dungeonId);
bool validTown(int townNumber);
bool validMonsterKind(int kind);

}  // namespace runsave

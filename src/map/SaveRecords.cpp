/*
 * Turns items, actors, geometry lists and counters into the text of the save files, and parses
 * stored numbers and points back. Tables of fields drive the records: a writer walks the table in
 * order, gets each value as a double and emits its scrambled decimal text. Most texts have a plain
 * string form and quicker forms that must give the same characters; a quick form refuses a value
 * it can't print and the caller falls back to a slower one. The scrambled digits come from one
 * shared table built on first use. Further tables tie file keys to their lists and user-file keys
 * to Hud members.
 */
#include "map/SaveRecords.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "hud/Hud.h"
#include "hud/SaveFiles.h"
#include "hud/UserFileKeys.h"
#include "map/MapTile.h"

namespace runsave {

namespace {

// One row per stored field. The stored number of a flag is 0 or 1; a
// coordinate keeps only the whole part of its stored text.
#define INT_FIELD(T, m) \
    Field<T> { #m, Form::Int, [](const T& o) -> double { return o.m; }, [](T& o, int v) { o.m = v; } }
// Any stored number other than 0 reads back as true.
#define FLAG_FIELD(T, m) \
    Field<T> { #m, Form::Flag, [](const T& o) -> double { return o.m ? 1 : 0; }, [](T& o, int v) { o.m = v != 0; } }
// The setter receives an int, so a coordinate written as 12.500000 comes back as 12.
#define COORD_FIELD(T, m)                                                   \
    Field<T> {                                                              \
        #m, Form::Coord, [](const T& o) -> double { return o.m; },          \
            [](T& o, int v) { o.m = static_cast<float>(v); }                \
    }

}  // namespace

// A row's position is its place in the stored array, so moving or inserting a row changes the file
// format. The index constants of the header depend on it too: the ten ability slots take 14 to 23,
// isEquipped 24 and abilitySlotCount 25. A table with fewer rows than kItemFieldCount would still
// compile and end in null function pointers, so the count must change together with the rows.
const std::array<Field<Item>, kItemFieldCount> kItemFields = {
    INT_FIELD(Item, containerIndex),
    INT_FIELD(Item, itemId),
    INT_FIELD(Item, isHiddenOnMap),
    COORD_FIELD(Item, itemTilePos.x),
    COORD_FIELD(Item, itemTilePos.y),
    INT_FIELD(Item, itemReserved1),
    INT_FIELD(Item, itemReserved2),
    INT_FIELD(Item, identifyState),
    INT_FIELD(Item, plusValue),
    INT_FIELD(Item, quantity),
    INT_FIELD(Item, usedCount),
    FLAG_FIELD(Item, isStarred),
    FLAG_FIELD(Item, isShopGoods),
    INT_FIELD(Item, curseState),
    INT_FIELD(Item, abilitySlots[0]),
    INT_FIELD(Item, abilitySlots[1]),
    INT_FIELD(Item, abilitySlots[2]),
    INT_FIELD(Item, abilitySlots[3]),
    INT_FIELD(Item, abilitySlots[4]),
    INT_FIELD(Item, abilitySlots[5]),
    INT_FIELD(Item, abilitySlots[6]),
    INT_FIELD(Item, abilitySlots[7]),
    INT_FIELD(Item, abilitySlots[8]),
    INT_FIELD(Item, abilitySlots[9]),
    FLAG_FIELD(Item, isEquipped),
    INT_FIELD(Item, abilitySlotCount),
    INT_FIELD(Item, mimicState),
    // One stored number for two things: the storage label, else 1 while the
    // name shows the player's label.
    Field<Item>{"customLabel", Form::Int,
                [](const Item& o) -> double { return o.customLabel != 0 ? o.customLabel : (o.showsOwnLabel ? 1 : 0); },
                [](Item& o, int v) {
                    // 1 sets the flag and zeroes the label, 0 clears both, and 7 becomes label 7
                    // with the flag off. The getter puts the label first, so the flag is stored
                    // just when there is no label.
                    o.showsOwnLabel = v == 1;
                    o.customLabel = v == 1 ? 0 : v;
                }},
    INT_FIELD(Item, itemRank),
    INT_FIELD(Item, itemReserved3),
    INT_FIELD(Item, itemReserved4),
};

// Stored order again, with monsterKind at index 0 because kActorKindField names it by number. The
// count constant has to follow the rows here as well.
const std::array<Field<Enemy>, kActorFieldCount> kActorFields = {
    INT_FIELD(Enemy, monsterKind),
    INT_FIELD(Enemy, unitLevel),
    INT_FIELD(Enemy, hitPoints),
    INT_FIELD(Enemy, attackPower),
    INT_FIELD(Enemy, defencePower),
    INT_FIELD(Enemy, expReward),
    INT_FIELD(Enemy, actionsLeft),
    INT_FIELD(Enemy, facing),
    COORD_FIELD(Enemy, tilePos.x),
    COORD_FIELD(Enemy, tilePos.y),
    COORD_FIELD(Enemy, nextTilePos.x),
    COORD_FIELD(Enemy, nextTilePos.y),
    COORD_FIELD(Enemy, stepTargetPos.x),
    COORD_FIELD(Enemy, stepTargetPos.y),
    INT_FIELD(Enemy, mapMarker),
    INT_FIELD(Enemy, roomIndex),
    COORD_FIELD(Enemy, chaseGoal.x),
    COORD_FIELD(Enemy, chaseGoal.y),
    INT_FIELD(Enemy, lastActTurn),
    INT_FIELD(Enemy, actionsPerTurn),
    INT_FIELD(Enemy, blockedCount),
    INT_FIELD(Enemy, awareness),
    INT_FIELD(Enemy, sightRange),
    INT_FIELD(Enemy, aiMode),
    INT_FIELD(Enemy, speedState),
    INT_FIELD(Enemy, speedTurns),
    INT_FIELD(Enemy, slowToggle),
    INT_FIELD(Enemy, confusedTurns),
    FLAG_FIELD(Enemy, isFriend),
    INT_FIELD(Enemy, hitRate),
    INT_FIELD(Enemy, maxHitPoints),
    INT_FIELD(Enemy, satiety),
    INT_FIELD(Enemy, maxSatiety),
    INT_FIELD(Enemy, resistRank),
    INT_FIELD(Enemy, sleepTurns),
    INT_FIELD(Enemy, paralysisTurns),
    INT_FIELD(Enemy, frozenTurns),
    INT_FIELD(Enemy, berserkTurns),
    INT_FIELD(Enemy, blindTurns),
    INT_FIELD(Enemy, friendExtra),
    INT_FIELD(Enemy, friendTag),
    INT_FIELD(Enemy, heldItem),
    INT_FIELD(Enemy, invisibleTurns),
    INT_FIELD(Enemy, expPoints),
    INT_FIELD(Enemy, expCurve),
    INT_FIELD(Enemy, attackCurve),
    INT_FIELD(Enemy, defenceCurve),
    INT_FIELD(Enemy, trappedTurns),
    INT_FIELD(Enemy, dropChance),
    INT_FIELD(Enemy, rareDropItem),
    INT_FIELD(Enemy, specialKind),
    INT_FIELD(Enemy, specialSeal),
    INT_FIELD(Enemy, decoyState),
    INT_FIELD(Enemy, orderMode),
};

#undef INT_FIELD
#undef FLAG_FIELD
#undef COORD_FIELD

namespace {

// A long long needs at most 19 digits and a sign, so 24 bytes can't run out and the error code is
// ignored.
std::string intText(long long v) {
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    (void)ec;
    return std::string(buf, end);
}

// Whole numbers take the short road; anything else prints exactly as printf
// would (fractions rounded half to even, -0 kept).
bool isPlainWhole(double v) {
    // The range is tested before the cast, because converting a double outside the range of long
    // long is undefined. NaN fails the first comparison. Negative zero equals 0 but printf shows
    // its sign, so the sign bit sends it to the slow road.
    return v >= -1e15 && v <= 1e15 && v == static_cast<double>(static_cast<long long>(v)) && !(v == 0 && std::signbit(v));
}

}  // namespace

// For the value 12 an Int or Flag gives "12" and a Coord "12.000000"; a Coord of 12.5 takes the
// printf road and gives "12.500000".
std::string fieldText(Form form, double value) {
    if (form != Form::Coord) return intText(static_cast<int>(value));
    // "%f" of a whole number is its digits and six zeros.
    if (isPlainWhole(value)) return intText(static_cast<long long>(value)).append(".000000");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%f", value);
    return buf;
}

// The reference form: storedChars and storedShort have to produce these same characters, or files
// would depend on which road wrote them.
std::string storedString(Form form, double value) { return Hud::angou(fieldText(form, value)); }

namespace {

// Hud::angou of every byte, and of the texts the stored numbers are made of,
// taken from it once.
struct Scrambled {
    std::array<char, 256> byte{};
    std::array<char, 200> pairs{};  // "00" .. "99"
    std::array<char, 7> zeros{};    // ".000000"
    uint64_t zerosWord = 0;         // the same, byte k in bits 8 * k
    Scrambled() {
        // Scrambling all 256 byte values in one call works as a lookup table as long as Hud::angou
        // maps each byte by itself, whatever its position or neighbours, and keeps the length. If
        // that changed, the quick forms would no longer match storedString.
        std::string all(256, '\0');
        for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<char>(i);
        const std::string scrambled = Hud::angou(all);
        for (size_t i = 0; i < byte.size(); ++i) byte[i] = scrambled[i];
        // Number i sits at 2 * i and 2 * i + 1, tens digit first: 42 is at 84 and 85.
        for (size_t i = 0; i < 100; ++i) {
            pairs[2 * i] = byte[static_cast<unsigned char>('0' + i / 10)];
            pairs[2 * i + 1] = byte[static_cast<unsigned char>('0' + i % 10)];
        }
        for (size_t i = 0; i < zeros.size(); ++i) zeros[i] = byte[static_cast<unsigned char>(".000000"[i])];
        // The cast to unsigned char matters: a scrambled byte above 127 would otherwise be
        // sign-extended and overwrite the bytes above it. Seven bytes are filled and the top one
        // stays 0.
        for (size_t i = 0; i < zeros.size(); ++i)
            zerosWord |= uint64_t{static_cast<unsigned char>(zeros[i])} << (8 * i);
    }
};
const Scrambled& scrambled() {
    // Built at the first call, not during static initialisation, and read-only afterwards.
    static const Scrambled s;
    return s;
}

// The scrambled decimal text of v at out: its length.
size_t putScrambled(char* out, long long v, const Scrambled& s) {
    // Writes no terminating zero, so the caller must use the returned length. The buffer needs 24
    // bytes, the range handed to to_chars below.
    if (v >= 0 && v < 100) {
        // Most stored numbers are counts, flags and cells: one or two digits.
        if (v < 10) {
            // The ones half of the pair: 7 reads index 15, the second character of "07", so no
            // leading zero is written.
            out[0] = s.pairs[static_cast<size_t>(2 * v + 1)];
            return 1;
        }
        std::memcpy(out, &s.pairs[static_cast<size_t>(2 * v)], 2);
        return 2;
    }
    const size_t n = static_cast<size_t>(std::to_chars(out, out + 24, v).ptr - out);
    // The plain digits are already in place and are swapped one by one, a minus sign included.
    for (size_t i = 0; i < n; ++i) out[i] = s.byte[static_cast<unsigned char>(out[i])];
    return n;
}

}  // namespace

// storedChars of a small whole number made in registers: false for the others.
inline bool storedShort(Form form, double value, const Scrambled& s, engine::PlistWriter::Short& out) {
    // A refusal comes before anything is pushed, so `out` is still empty when the caller turns to
    // storedChars.
    long long v = 0;
    if (form != Form::Coord) {
        // Cut to an int exactly as fieldText does, to keep both forms equal.
        v = static_cast<int>(value);
    } else if (value >= 0 && value < 100 && isPlainWhole(value)) {
        // Coordinates are taken from 0 to 99 with no fraction; negative zero passes the comparison
        // but is turned away by isPlainWhole.
        v = static_cast<long long>(value);
    } else {
        return false;
    }
    if (v < 0 || v >= 100) {
        // Both limits are eight characters long, -9999999 counting its sign. Longer numbers go
        // through the buffer.
        if (form == Form::Coord || v < -9999999 || v > 99999999) return false;
        char digits[24];
        const size_t n = putScrambled(digits, v, s);
        for (size_t i = 0; i < n; ++i) out.push(static_cast<unsigned char>(digits[i]));
        return true;
    }
    // 7 skips the tens digit and pushes index 15; 42 pushes 84 and 85. As a coordinate, 42 is
    // followed by the seven bytes of ".000000", nine in all.
    if (v >= 10) out.push(static_cast<unsigned char>(s.pairs[static_cast<size_t>(2 * v)]));
    out.push(static_cast<unsigned char>(s.pairs[static_cast<size_t>(2 * v + 1)]));
    if (form == Form::Coord) out.append(s.zerosWord, s.zeros.size());
    return true;
}

size_t storedChars(Form form, double value, char* out) {
    // fieldText's digits, written in place scrambled as Hud::angou does.
    const Scrambled& s = scrambled();
    if (form != Form::Coord) return putScrambled(out, static_cast<int>(value), s);
    if (isPlainWhole(value)) {
        // At most 17 characters, a sign and the 16 digits of 1e15, so with the seven of the zeros
        // the text takes 24 of the kStoredChars bytes.
        const size_t n = putScrambled(out, static_cast<long long>(value), s);
        std::memcpy(out + n, s.zeros.data(), s.zeros.size());
        return n + s.zeros.size();
    }
    // The longest "%f" text of a finite float is a sign, 39 digits, the point and six decimals: 47
    // characters, which fit both this buffer and `out`.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%f", value);
    const size_t n = std::strlen(buf);
    for (size_t i = 0; i < n; ++i) out[i] = s.byte[static_cast<unsigned char>(buf[i])];
    return n;
}

namespace {

// Emits one string per table row, in table order. The quick form is tried first and the buffer is
// filled just for values it refuses. The buffer handed over as Padded must be at least
// PlistWriter::kPadded bytes long, which the assertion checks if kStoredChars is ever lowered.
template <class T, size_t N>
void writeFields(engine::PlistWriter& out, const std::array<Field<T>, N>& fields, const T& object) {
    out.beginArray();
    char text[kStoredChars];
    static_assert(kStoredChars >= engine::PlistWriter::kPadded);
    const Scrambled& s = scrambled();
    for (const Field<T>& f : fields) {
        const double value = f.get(object);
        engine::PlistWriter::Short quick;
        if (storedShort(f.form, value, s, quick))
            out.string(quick);
        else
            out.string(engine::PlistWriter::Padded{text, storedChars(f.form, value, text)});
    }
    out.endArray();
}

}  // namespace

void writeRecord(engine::PlistWriter& out, const std::array<Field<Item>, kItemFieldCount>& fields, const Item& item) {
    writeFields(out, fields, item);
}

void writeRecord(engine::PlistWriter& out, const std::array<Field<Enemy>, kActorFieldCount>& fields,
                 const Enemy& actor) {
    writeFields(out, fields, actor);
}

// Undoes the scrambling, then takes the leading whole number, so the ".000000" of a coordinate is
// dropped.
int storedValue(const engine::Value& v) { return engine::parseLeadingInt(Hud::hukugou(v.asString())); }

namespace {

// Geometry lists round where the record fields cut: 12.6 is written as "13" here, and 12.5 as "12"
// because a tie goes to the even number.
std::string wholeText(float v) {
    if (isPlainWhole(v)) return intText(static_cast<long long>(v));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%0.0f", static_cast<double>(v));
    return buf;
}

// The pieces of "a,b,c,d" by the decimal rule; pieces past `n` are ignored.
template <size_t N>
std::array<float, N> pieces(std::string_view text) {
    // Starts as zeros, so "5,12" read as four pieces gives 5, 12, 0, 0.
    std::array<float, N> out{};
    size_t i = 0;
    while (i < N) {
        size_t comma = text.find(',');
        std::string_view piece = text.substr(0, comma);
        out[i++] = static_cast<float>(engine::parseLeadingInt(std::string(piece)));
        // Needed for short texts: npos + 1 wraps to 0, so without this break nothing would be
        // removed and the last piece would be read again into the remaining places.
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return out;
}

}  // namespace

namespace {

// wholeText, added to `out`.
void appendWhole(std::string& out, float v) {
    // Fractions, negative zero and numbers beyond 1e15 take the printf road.
    if (!isPlainWhole(v)) {
        out.append(wholeText(v));
        return;
    }
    char buf[24];
    const auto done = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v));
    out.append(buf, done.ptr);
}

}  // namespace

std::string pointText(const TilePos& p) {
    std::string out;
    appendWhole(out, p.x);
    out.append(1, ',');
    appendWhole(out, p.y);
    return out;
}

// Commas go before each value after the first, so there is none at the end: "3,4,10,8".
std::string recordText(const Record4& r) {
    std::string out;
    appendWhole(out, r.x);
    for (float v : {r.y, r.z, r.w}) {
        out.append(1, ',');
        appendWhole(out, v);
    }
    return out;
}

namespace {

// appendWhole's digits for whole numbers; false for the others.
inline bool putWhole(char*& p, float v) {
    // A cell of the map: one or two digits.
    if (v >= 0 && v < 100) {
        // A fraction or negative zero isn't printed here but falls through to isPlainWhole, which
        // refuses it. `p` moves just when the number is accepted.
        const int i = static_cast<int>(v);
        if (static_cast<float>(i) == v && (i != 0 || !std::signbit(v))) {
            if (i >= 10) *p++ = static_cast<char>('0' + i / 10);
            *p++ = static_cast<char>('0' + i % 10);
            return true;
        }
    }
    if (!isPlainWhole(v)) return false;
    // 17 characters are enough for -1e15, the longest value that isPlainWhole lets through.
    p = std::to_chars(p, p + 17, static_cast<long long>(v)).ptr;
    return true;
}

}  // namespace

// 0 can't be mistaken for a length, as the shortest point, "0,0", has three characters. After a 0
// the buffer may already hold x and the comma, so its content must be ignored.
size_t pointChars(const TilePos& p, char* out) {
    char* at = out;
    if (!putWhole(at, p.x)) return 0;
    *at++ = ',';
    if (!putWhole(at, p.y)) return 0;
    return static_cast<size_t>(at - out);
}

// Four numbers of up to 17 characters and three commas make 71, which is why kStoredChars bytes
// suffice. Raising the limit in isPlainWhole would break this sum.
size_t recordChars(const Record4& r, char* out) {
    char* at = out;
    if (!putWhole(at, r.x)) return 0;
    for (float v : {r.y, r.z, r.w}) {
        *at++ = ',';
        if (!putWhole(at, v)) return 0;
    }
    return static_cast<size_t>(at - out);
}

namespace {

// One or two digits of a cell's coordinate, as pointChars writes them.
inline bool pushCell(engine::PlistWriter::Short& s, float v) {
    // Written as a negated test so that NaN is refused too, before the cast to int, which would be
    // undefined for it.
    if (!(v >= 0 && v < 100)) return false;
    const int i = static_cast<int>(v);
    if (static_cast<float>(i) != v || (i == 0 && std::signbit(v))) return false;
    if (i >= 10) s.push(static_cast<unsigned char>('0' + i / 10));
    s.push(static_cast<unsigned char>('0' + i % 10));
    return true;
}

}  // namespace

void writeEntries(engine::PlistWriter& out, const std::vector<TilePos>& points) {
    char text[kStoredChars];
    out.indexed(static_cast<int>(points.size()), [&](int i) {
        const TilePos& p = points[static_cast<size_t>(i)];
        // A cell of the map is made in registers; anything else as pointChars gives it.
        engine::PlistWriter::Short cell;
        // If y is refused after x was pushed, the half-made cell is simply dropped and pointChars
        // starts the entry afresh.
        if (pushCell(cell, p.x)) {
            cell.push(',');
            if (pushCell(cell, p.y)) {
                out.string(cell);
                return;
            }
        }
        // Three roads in all: (12, 7) is done above, (150, 7) is printed by pointChars, and (12.5,
        // 7) makes it return 0 and goes to pointText.
        const size_t n = pointChars(p, text);
        if (n > 0)
            out.string(engine::PlistWriter::Padded{text, n});
        else
            out.string(pointText(p));
    });
}

void writeEntries(engine::PlistWriter& out, const std::vector<Record4>& records) {
    char text[kStoredChars];
    out.indexed(static_cast<int>(records.size()), [&](int i) {
        const Record4& r = records[static_cast<size_t>(i)];
        // One number with a fraction sends the whole record to recordText, which rounds it.
        const size_t n = recordChars(r, text);
        if (n > 0)
            out.string(engine::PlistWriter::Padded{text, n});
        else
            out.string(recordText(r));
    });
}

// Reads the unscrambled text of pointText, which unlike the record fields doesn't pass through
// Hud::hukugou.
TilePos pointFromText(std::string_view text) {
    auto p = pieces<2>(text);
    return {p[0], p[1]};
}

Record4 recordFromText(std::string_view text) {
    auto p = pieces<4>(text);
    return {p[0], p[1], p[2], p[3]};
}

namespace {

using PointsOf = std::vector<TilePos>* (*)(Hud&, MapTile*);
using RecordsOf = std::vector<Record4>* (*)(Hud&, MapTile*);

// Lambdas without captures turn into the plain function pointers that GeometryFile holds. The Hud
// lists ignore the map layer and so can be reached without one.
#define HUD_POINTS(m) [](Hud& h, MapTile*) -> std::vector<TilePos>* { return &h.m; }
#define HUD_RECORDS(m) [](Hud& h, MapTile*) -> std::vector<Record4>* { return &h.m; }
// Gives null when there is no map layer, so a caller has to test the result before using the list.
#define MAP_POINTS(m) [](Hud&, MapTile* t) -> std::vector<TilePos>* { return t ? &t->m : nullptr; }
#define MAP_RECORDS(m) [](Hud&, MapTile* t) -> std::vector<Record4>* { return t ? &t->m : nullptr; }
// A row fills the accessor that matches its kind and leaves the other null, so look at `kind`
// before calling either.
constexpr PointsOf kNoPoints = nullptr;
constexpr RecordsOf kNoRecords = nullptr;

}  // namespace

// Ties each file key to its slot, its check and its list. The slot is not an index into this
// table: 13, 16 and 18 are skipped, so ChangedCells, slot 17, is in row 15. A key listed here also
// counts as a floor file in checkManifest, where its loss makes the run files Damaged.
const std::array<GeometryFile, 19> kGeometryFiles = {{
    {"VeOOA2CdFanXK8JGw6m9", ListKind::Records, VecListSlot::FloorState, Check::None, kNoPoints, HUD_RECORDS(floorStateRecords)},
    {"kynWu8RQE6FrameeRBj6", ListKind::Records, VecListSlot::RoomBlocks, Check::Rooms, kNoPoints, MAP_RECORDS(roomBlocks)},
    {"44FkqS1TEoFk47tu3fw6", ListKind::Records, VecListSlot::Rooms, Check::Rooms, kNoPoints, MAP_RECORDS(rooms)},
    {"3JEKT1VdS75bImlf1lK7", ListKind::Points, VecListSlot::WayCells, Check::Cells, MAP_POINTS(wayCells), kNoRecords},
    {"HQsTcCRF8IhCB808hIyE", ListKind::Points, VecListSlot::FeatureCells, Check::Cells, MAP_POINTS(featureCells), kNoRecords},
    {"QPU2F86BS8611gZXz2vM", ListKind::Records, VecListSlot::RoomExits, Check::CellRecord, kNoPoints, MAP_RECORDS(roomExits)},
    {"RcSNpOrhv4VliG3f7ArO", ListKind::Points, VecListSlot::RiverCells, Check::Cells, MAP_POINTS(riverCells), kNoRecords},
    {"s2KuyQlmli7Fb47nNGGd", ListKind::Points, VecListSlot::RoomStates, Check::None, MAP_POINTS(roomStates), kNoRecords},
    {"iWHD2YqCoP5QdzNLGF1m", ListKind::Points, VecListSlot::FallCells, Check::Cells, MAP_POINTS(fallCells), kNoRecords},
    {"ZdTxyPeCx2Hlzq0CAJBi", ListKind::Points, VecListSlot::FloorCells, Check::Cells, MAP_POINTS(floorCells), kNoRecords},
    {"ZR84ErUmh94FNimj2alA", ListKind::Points, VecListSlot::WaterCells, Check::Cells, MAP_POINTS(waterCells), kNoRecords},
    {"C0wUXh0MbDuL8UAyBdVp", ListKind::Points, VecListSlot::SpawnCells, Check::Cells, MAP_POINTS(spawnCells), kNoRecords},
    {"gCprvPfx4MChX5X5Yah3", ListKind::Records, VecListSlot::MetaRecords, Check::CellRecord, kNoPoints, MAP_RECORDS(metaRecords)},
    {"gXDNZXf2R1XIyj2FqVJ9", ListKind::Points, VecListSlot::ExploredFront, Check::Cells, HUD_POINTS(exploredFrontCells), kNoRecords},
    {"AmddIM3ZiXDpXEbXbVPj", ListKind::Points, VecListSlot::ExploredBack, Check::Cells, HUD_POINTS(exploredBackCells), kNoRecords},
    {"C0KJfpRHOReHWg20dYdu", ListKind::Points, VecListSlot::ChangedCells, Check::Cells, HUD_POINTS(changedCells), kNoRecords},
    {"rcVoKuUoEM650Pu8jQ8i", ListKind::Records, VecListSlot::BackRecords, Check::CellRecord, kNoPoints, MAP_RECORDS(backRecords)},
    {"eelQo7WfEa2I4MzUbv8s", ListKind::Records, VecListSlot::IdentifyTable, Check::None, kNoPoints, HUD_RECORDS(identifyTable)},
    {"ItyVEJQnHKtM13QkmhnR", ListKind::Records, VecListSlot::CompanionRecords, Check::None, kNoPoints, HUD_RECORDS(companionRecords)},
}};

#undef HUD_POINTS
#undef HUD_RECORDS
#undef MAP_POINTS
#undef MAP_RECORDS

// The skipped slots 13, 16 and 18 give null like any unknown number, so the result must be tested.
const GeometryFile* geometryFileOfSlot(int slot) {
    for (const GeometryFile& f : kGeometryFiles) {
        if (f.slot == slot) return &f;
    }
    return nullptr;
}

// Compares the characters, not the pointers. Null is an ordinary answer here: floorFile uses it to
// tell other files apart.
const GeometryFile* geometryFileOfKey(std::string_view fileKey) {
    for (const GeometryFile& f : kGeometryFiles) {
        if (fileKey == f.fileKey) return &f;
    }
    return nullptr;
}

#define COUNTER(key, m) Counter{key, [](const Hud& h) { return static_cast<int>(h.m); }}

// Rows hold a getter and no setter, so this table can write the counters but not load them. Each
// value is cast to int, whatever type the Hud member has.
const std::array<Counter, 22> kRunCounters = {{
    COUNTER(userkeys::kDungeonGold, dungeonGold),
    COUNTER(userkeys::kBoostTurns, boostTurns),
    COUNTER(userkeys::kTurnCounter, turnCounter),
    COUNTER(userkeys::kShopDebt, shopDebt),
    COUNTER(userkeys::kUnpaidTotal, unpaidTotal),
    COUNTER(userkeys::kFloorNumber, floorNumber),
    COUNTER(userkeys::kInputWait, inputWait),
    COUNTER(userkeys::kMapRevealLevel, mapRevealLevel),
    COUNTER(userkeys::kBgmNumber, bgmNumber),
    COUNTER(userkeys::kPersistentStatus, persistentStatus),
    COUNTER(userkeys::kKeptCounter, keptCounter),
    COUNTER(userkeys::kTownGold, townGold),
    COUNTER(userkeys::kPlayerDead, playerDead),
    COUNTER(userkeys::kFloorEffects[0], floorEffects[0]),
    COUNTER(userkeys::kFloorEffects[1], floorEffects[1]),
    COUNTER(userkeys::kFloorEffects[2], floorEffects[2]),
    COUNTER(userkeys::kFloorEffects[3], floorEffects[3]),
    COUNTER(userkeys::kFloorEffects[4], floorEffects[4]),
    COUNTER(userkeys::kStrength, strength),
    COUNTER(userkeys::kStrengthMax, strengthMax),
    COUNTER(userkeys::kDefense, defense),
    COUNTER(userkeys::kDefenseMax, defenseMax),
}};

#undef COUNTER

// A generated floor needs both a fixed-map type of 0 and a dungeon from First to Last; its cells
// then run from 0 to 62 and 0 to 40. Everything else gets the default 128 x 128, an upper limit
// and not the real size, so a cell that passes may still lie off a smaller drawn map.
MapBounds boundsOfFloor(int dungeonId, int fixedMapType) {
    if (fixedMapType == 0 && dungeonId >= DungeonId::First && dungeonId <= DungeonId::Last) {
        return {kGeneratedWidth, kGeneratedHeight};
    }
    return {};
}

bool validDungeon(int dungeonId) {
    return dungeonId == DungeonId::Town || (dungeonId >= DungeonId::First && dungeonId <= DungeonId::Last) ||
           dungeonId == DungeonId::Quest;
}

// Both ends count, which makes six town numbers with 0 among them.
bool validTown(int townNumber) { return townNumber >= 0 && townNumber <= 5; }

// 47 kinds, 0 included. A monster kind numbered above 46 would be refused until this limit is
// raised.
bool validMonsterKind(int kind) { return kind >= 0 && kind <= 46; }

}  // namespace runsave

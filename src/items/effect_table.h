#pragma once
// Which effect an item kind has when it reaches a unit: one row per kind that
// does something, in id order; every other id (inside 1100..2014 or not) only
// reports that nothing happened. Kinds that share a row's effect name the
// same handler (a herb and its wand, the warp scroll and the warp bolt).

#include <array>
#include <cstddef>
#include <cstdint>

namespace itemeffect {

enum class Handler : uint8_t {
    Nothing,  // "nothing happened"
    // food and herbs with their own effect
    Food,
    HealingHerb,     // 1200..1203
    StrengthHerb,    // 1206
    DefenceHerb,     // 1207
    RestoringHerb,   // 1208
    LevelUpHerb,     // 1209
    LevelDownHerb,   // 1210
    Invisibility,    // 1211
    LifeHerb,        // 1213
    CalmingHerb,     // 1214, the revival herb 1225
    FullnessHerb,    // 1215
    StatPoison,      // 1217, 1218
    StrengthPoison,  // 1219
    DefencePoison,   // 1220
    Boost,           // 1226
    // statuses of wands, shared by their herbs and a trap
    Freeze,     // 1401
    Seal,       // 1410
    Sleep,      // 1411, herb 1205
    Confusion,  // 1412, herb 1204
    Weakness,   // 1424
    SpeedUp,    // 1427, herb 1221
    Slowing,    // 1428, herb 1222, trap 1918
    Blindness,  // 1429, herb 1212
    Decoy,      // 1431
    Berserk,    // 1432, herb 1223
    Paralysis,  // 1433, herb 1216
    // the families whose effects are still to come
    ReaderScroll,  // scrolls on the reader, the equipment and the items
    FloorScroll,   // scrolls on the floor and its monsters; the summoning pot 2014
    Warp,          // the warp bolt 1415 and the warp scroll 1307
    Bolt,          // the other bolts; the transformation herb 1224
    UsedPot,       // pots 2009 and 2011
};

inline constexpr int kFirstId = 1100;
inline constexpr int kLastId = 2014;

struct Row {
    int32_t id;
    Handler handler;
};

// clang-format off
inline constexpr Row kRows[] = {
    {1100, Handler::Food},
    {1101, Handler::Food},
    {1102, Handler::Food},
    {1103, Handler::Food},
    {1104, Handler::Food},
    {1105, Handler::Food},
    {1106, Handler::Food},
    {1107, Handler::Food},
    {1200, Handler::HealingHerb},
    {1201, Handler::HealingHerb},
    {1202, Handler::HealingHerb},
    {1203, Handler::HealingHerb},
    {1204, Handler::Confusion},
    {1205, Handler::Sleep},
    {1206, Handler::StrengthHerb},
    {1207, Handler::DefenceHerb},
    {1208, Handler::RestoringHerb},
    {1209, Handler::LevelUpHerb},
    {1210, Handler::LevelDownHerb},
    {1211, Handler::Invisibility},
    {1212, Handler::Blindness},
    {1213, Handler::LifeHerb},
    {1214, Handler::CalmingHerb},
    {1215, Handler::FullnessHerb},
    {1216, Handler::Paralysis},
    {1217, Handler::StatPoison},
    {1218, Handler::StatPoison},
    {1219, Handler::StrengthPoison},
    {1220, Handler::DefencePoison},
    {1221, Handler::SpeedUp},
    {1222, Handler::Slowing},
    {1223, Handler::Berserk},
    {1224, Handler::Bolt},
    {1225, Handler::CalmingHerb},
    {1226, Handler::Boost},
    {1300, Handler::FloorScroll},
    {1301, Handler::ReaderScroll},
    {1302, Handler::ReaderScroll},
    {1303, Handler::ReaderScroll},
    {1304, Handler::ReaderScroll},
    {1305, Handler::FloorScroll},
    {1306, Handler::FloorScroll},
    {1307, Handler::Warp},
    {1308, Handler::ReaderScroll},
    {1309, Handler::ReaderScroll},
    {1310, Handler::FloorScroll},
    {1311, Handler::FloorScroll},
    {1313, Handler::FloorScroll},
    {1314, Handler::FloorScroll},
    {1315, Handler::FloorScroll},
    {1316, Handler::FloorScroll},
    {1317, Handler::FloorScroll},
    {1318, Handler::ReaderScroll},
    {1319, Handler::FloorScroll},
    {1320, Handler::FloorScroll},
    {1321, Handler::ReaderScroll},
    {1322, Handler::FloorScroll},
    {1323, Handler::ReaderScroll},
    {1324, Handler::FloorScroll},
    {1325, Handler::FloorScroll},
    {1326, Handler::FloorScroll},
    {1327, Handler::FloorScroll},
    {1328, Handler::FloorScroll},
    {1329, Handler::ReaderScroll},
    {1330, Handler::ReaderScroll},
    {1331, Handler::ReaderScroll},
    {1332, Handler::FloorScroll},
    {1333, Handler::FloorScroll},
    {1334, Handler::ReaderScroll},
    {1335, Handler::FloorScroll},
    {1336, Handler::ReaderScroll},
    {1337, Handler::FloorScroll},
    {1338, Handler::FloorScroll},
    {1401, Handler::Freeze},
    {1402, Handler::Bolt},
    {1410, Handler::Seal},
    {1411, Handler::Sleep},
    {1412, Handler::Confusion},
    {1413, Handler::Bolt},
    {1414, Handler::Bolt},
    {1415, Handler::Warp},
    {1416, Handler::Bolt},
    {1417, Handler::Bolt},
    {1419, Handler::Bolt},
    {1420, Handler::Bolt},
    {1421, Handler::Bolt},
    {1422, Handler::Bolt},
    {1423, Handler::Bolt},
    {1424, Handler::Weakness},
    {1425, Handler::Bolt},
    {1427, Handler::SpeedUp},
    {1428, Handler::Slowing},
    {1429, Handler::Blindness},
    {1430, Handler::Bolt},
    {1431, Handler::Decoy},
    {1432, Handler::Berserk},
    {1433, Handler::Paralysis},
    {1434, Handler::Bolt},
    {1435, Handler::Bolt},
    {1436, Handler::Bolt},
    {1437, Handler::Bolt},
    {1918, Handler::Slowing},
    {2009, Handler::UsedPot},
    {2011, Handler::UsedPot},
    {2014, Handler::FloorScroll},
};
// clang-format on

// The whole range as one entry per id, so a dispatch is one look-up.
inline constexpr std::array<Handler, kLastId - kFirstId + 1> kById = [] {
    std::array<Handler, kLastId - kFirstId + 1> byId{};
    for (const Row& row : kRows) byId[static_cast<std::size_t>(row.id - kFirstId)] = row.handler;
    return byId;
}();

constexpr Handler handlerFor(int itemId) {
    if (itemId < kFirstId || itemId > kLastId) return Handler::Nothing;
    return kById[static_cast<std::size_t>(itemId - kFirstId)];
}

}  // namespace itemeffect

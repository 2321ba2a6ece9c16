// The user file of a save slot: the settings in plain text and the player's
// money, status values and long-run counters as scrambled numbers. Read once
// per process when the Hud is made.

#include <cctype>
#include <climits>
#include <cmath>
#include <iterator>
#include <memory>

#include "catalogue/MonsterTable.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "hud/Hud.h"
#include "hud/SaveCommit.h"
#include "hud/SaveFiles.h"
#include "hud/UserFileKeys.h"
#include "text/TextFormat.h"

namespace {

constexpr const char* kTag = "userfile";

enum class SettingForm { Integer, Volume, ColourByte };

// One setting: its key, its first-start text, where it loads and the values its
// option allows (later code indexes tables with most of them). A toggle allows
// any value, since every reader only asks whether it is zero.
struct SettingRow {
    const char* key;
    const char* firstStart;
    SettingForm form;
    int Hud::*field;
    float Hud::*volume;
    int colourByte;
    int lowest;
    int highest;
};

constexpr int kAny = -1;

constexpr SettingRow integer(const char* key, const char* first, int Hud::*field, int lo = kAny,
                             int hi = kAny) {
    return {key, first, SettingForm::Integer, field, nullptr, -1, lo, hi};
}
constexpr SettingRow volume(const char* key, const char* first, float Hud::*field) {
    return {key, first, SettingForm::Volume, nullptr, field, -1, 0, 10};
}
constexpr SettingRow colour(const char* key, const char* first, int byte) {
    return {key, first, SettingForm::ColourByte, nullptr, nullptr, byte, kAny, kAny};
}

// In the order the first start writes them and a later start reads them.
constexpr SettingRow kSettings[] = {
    volume("setVolBGM", "10.0f", &Hud::setVolBGM),
    volume("setVolSE", "10.0f", &Hud::setVolSE),
    colour("layerColorR", "0", 0),
    colour("layerColorG", "0", 1),
    colour("layerColorB", "30", 2),
    colour("layerColorA", "150", 3),
    integer("setGameSpeed", "1", &Hud::setGameSpeed, 0, 2),
    integer("setPadType1", "0", &Hud::setPadType1, 0, 5),
    integer("setPadType2", "0", &Hud::setPadType2, 0, 23),
    integer("setPadType3", "0", &Hud::setPadType3, 0, 3),
    integer("setTabletMode", "0", &Hud::setTabletMode, 0, 8),
    integer("setDashSpeed", "3", &Hud::setDashSpeed, 0, 4),
    integer("setFlipAuto", "1", &Hud::setFlipAuto),
    integer("setAutoEquip", "1", &Hud::setAutoEquip),
    integer("setClockBattery", "0", &Hud::setClockBattery, 0, 6),
    integer("setMapType", "2", &Hud::setMapType, 0, 3),
    integer("setMapSize", "3", &Hud::setMapSize, 0, 3),
    integer("setMapRoom", "3", &Hud::setMapRoom, 0, 12),
    integer("setMapWay", "3", &Hud::setMapWay, 0, 12),
    integer("setMapAlpha", "0", &Hud::setMapAlpha, 0, 2),
    integer("setCursorType", "1", &Hud::setCursorType, 0, 2),
    integer("isCellGroupSprite", "1", &Hud::isCellGroupSprite),
    integer("setKeyboardEng", "0", &Hud::setKeyboardEng),
    integer("setTidyType", "1", &Hud::setTidyType, 1, 3),
    integer("setPotOpen", "1", &Hud::setPotOpen),
    integer("setMapFlip", "0", &Hud::setMapFlip),
    integer("setShadow", "1", &Hud::setShadow),
    integer("setSuperDash", "1", &Hud::setSuperDash),
    integer("setDashFlip", "1", &Hud::setDashFlip),
    integer("setSaveNum", "0", &Hud::setSaveNum, 0, 2),
    integer("setPutSC", "1", &Hud::setPutSC),
    integer("setPopup", "1", &Hud::setPopup, 0, 3),
    integer("setWandBtn", "0", &Hud::setWandBtn),
    integer("setMapZ", "0", &Hud::setMapZ),
    integer("setShopNoWindow", "0", &Hud::setShopNoWindow),
    integer("setMekkiHogo", "0", &Hud::setMekkiHogo),
    integer("setKeyFrick", "0", &Hud::setKeyFrick),
    integer("setPierceChange", "0", &Hud::setPierceChange),
};
static_assert(std::size(kSettings) == 38);

// Persistent values a later start loads into Hud fields, in loading order.
// Each with the values a run can give it: a damaged or edited file is brought
// back inside them, since later code counts, pays and indexes with them.
struct PersistentRow {
    const char* key;
    int& (*field)(Hud&);
    int lowest;
    int highest;
};

constexpr int kCap = userkeys::kCounterCap;
constexpr int kLastMonsterKind = catalogue::kMonsterKindCount - 1;

constexpr PersistentRow kPersistent[] = {
    {userkeys::kBoostTurns, [](Hud& h) -> int& { return h.boostTurns; }, 0, kCap},
    {userkeys::kDungeonGold, [](Hud& h) -> int& { return h.dungeonGold; }, 0, kCap},
    {userkeys::kTownGold, [](Hud& h) -> int& { return h.townGold; }, 0, kCap},
    {userkeys::kTurnCounter, [](Hud& h) -> int& { return h.turnCounter; }, 0, kCap},
    {userkeys::kShopDebt, [](Hud& h) -> int& { return h.shopDebt; }, 0, kCap},
    {userkeys::kUnpaidTotal, [](Hud& h) -> int& { return h.unpaidTotal; }, 0, kCap},
    {userkeys::kFloorNumber, [](Hud& h) -> int& { return h.floorNumber; }, userkeys::kDeepestFloor, 0},
    {userkeys::kInputWait, [](Hud& h) -> int& { return h.inputWait; }, 0, 1},
    {userkeys::kPlayerDead, [](Hud& h) -> int& { return h.playerDead; }, 0, 1},
    {userkeys::kMapRevealLevel, [](Hud& h) -> int& { return h.mapRevealLevel; }, 0, 2},
    {userkeys::kBgmNumber, [](Hud& h) -> int& { return h.bgmNumber; }, 0, 99},
    {userkeys::kPersistentStatus, [](Hud& h) -> int& { return h.persistentStatus; }, 0, 2},
    {userkeys::kKeptCounter, [](Hud& h) -> int& { return h.keptCounter; }, 0, kCap},
    {userkeys::kCompanionLimit, [](Hud& h) -> int& { return h.companionLimit; }, 1, userkeys::kMostCompanions},
    {userkeys::kMarkedMonsterKind, [](Hud& h) -> int& { return h.markedMonsterKind; }, 0, kLastMonsterKind},
    // The floor effects are flags: any value is one.
    {userkeys::kFloorEffects[0], [](Hud& h) -> int& { return h.floorEffects[0]; }, INT_MIN, INT_MAX},
    {userkeys::kFloorEffects[1], [](Hud& h) -> int& { return h.floorEffects[1]; }, INT_MIN, INT_MAX},
    {userkeys::kKillCount, [](Hud& h) -> int& { return h.killCount; }, 0, kCap},
    {userkeys::kFloorEffects[2], [](Hud& h) -> int& { return h.floorEffects[2]; }, INT_MIN, INT_MAX},
    {userkeys::kFloorEffects[3], [](Hud& h) -> int& { return h.floorEffects[3]; }, INT_MIN, INT_MAX},
    {userkeys::kFloorEffects[4], [](Hud& h) -> int& { return h.floorEffects[4]; }, INT_MIN, INT_MAX},
    {userkeys::kStrength, [](Hud& h) -> int& { return h.strength; }, 0, 99},
    {userkeys::kStrengthMax, [](Hud& h) -> int& { return h.strengthMax; }, 0, 99},
    {userkeys::kDefense, [](Hud& h) -> int& { return h.defense; }, 0, 99},
    {userkeys::kDefenseMax, [](Hud& h) -> int& { return h.defenseMax; }, 0, 99},
};
static_assert(std::size(kPersistent) == 25);

// The scrambled values the first start writes, in its order. The strength and
// defence values and the counters that start with their first event are left out.
struct FirstCounter {
    const char* key;
    int value;
};

constexpr FirstCounter kFirstStartCounters[] = {
    {userkeys::kRunCount, 0},
    {userkeys::kStoryProgress, 0},
    {userkeys::kBoostTurns, 0},
    {userkeys::kDungeonGold, 0},
    {userkeys::kTownGold, 0},
    {userkeys::kTurnCounter, 0},
    {userkeys::kShopDebt, 0},
    {userkeys::kUnpaidTotal, 0},
    {userkeys::kFloorNumber, 0},
    {userkeys::kInputWait, 0},
    {userkeys::kPlayerDead, 0},
    {userkeys::kMapRevealLevel, 0},
    {userkeys::kBgmNumber, 0},
    {userkeys::kPersistentStatus, 0},
    {userkeys::kKeptCounter, 0},
    {userkeys::kCompanionLimit, 1},
    {userkeys::kMarkedMonsterKind, 0},
    {userkeys::kKillCount, 0},
    {userkeys::kRunPlayTime, 0},
    {userkeys::kFloorEffects[0], 0},
    {userkeys::kFloorEffects[1], 0},
    {userkeys::kFloorEffects[2], 0},
    {userkeys::kFloorEffects[3], 0},
    {userkeys::kFloorEffects[4], 0},
    {userkeys::kScenarioStep, 0},
};
static_assert(std::size(kFirstStartCounters) == 25);

void writeFirstStart(engine::ValueMap& map) {
    map[userkeys::kSaveValue] = "1";
    for (const SettingRow& row : kSettings) map[row.key] = row.firstStart;
    map[userkeys::kPlayTimeTotal] = "0";
    for (const FirstCounter& c : kFirstStartCounters) map[c.key] = Hud::scrambledText(c.value);
}

// True when the stored value is a number or a text that starts with one, as
// the settings editor writes them; a list, a dictionary, a yes/no value or a
// word is another type of value and cannot be a setting.
bool holdsNumber(const engine::Value& v) {
    using Type = engine::Value::Type;
    if (v.getType() == Type::Integer || v.getType() == Type::Float) return true;
    if (v.getType() != Type::String) return false;
    const std::string& t = v.asString();
    size_t i = 0;
    while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    if (i < t.size() && t[i] == '.') ++i;
    return i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]));
}

const char* typeName(const engine::Value& v) {
    using Type = engine::Value::Type;
    switch (v.getType()) {
        case Type::None: return "nothing";
        case Type::Bool: return "a yes/no value";
        case Type::Vector: return "a list";
        case Type::Map: return "a dictionary";
        default: return "a text that is no number";
    }
}

void loadSetting(Hud& hud, const SettingRow& row, const engine::ValueMap& map) {
    auto it = map.find(row.key);
    engine::Value stored = it == map.end() ? engine::Value() : it->second;
    // A setting that is missing or is not a number reads as its first-start
    // value: a missing volume read as 0 would mute the game for good.
    if (it == map.end()) {
        engine::logWarn(kTag, stringf("setting %s is missing, using its first-start value %s", row.key,
                                      row.firstStart));
        stored = engine::Value(row.firstStart);
    } else if (!holdsNumber(stored)) {
        engine::logWarn(kTag, stringf("setting %s holds %s, using its first-start value %s", row.key,
                                      typeName(stored), row.firstStart));
        stored = engine::Value(row.firstStart);
    }
    switch (row.form) {
        case SettingForm::Volume: {
            float v = stored.asFloat();
            if (!(v >= static_cast<float>(row.lowest) && v <= static_cast<float>(row.highest))) {
                float fallback = static_cast<float>(engine::parseLeadingDouble(row.firstStart));
                engine::logWarn(kTag, stringf("setting %s = %s is out of range, using %0.1f", row.key,
                                              stored.asString(), fallback));
                v = fallback;
            }
            hud.*row.volume = v;
            break;
        }
        case SettingForm::ColourByte: {
            // The colour keeps the low 8 bits of whatever was stored.
            auto byte = static_cast<uint8_t>(static_cast<unsigned>(stored.asInt()) & 0xFFu);
            engine::Color4B& c = hud.windowColor;
            uint8_t* bytes[4] = {&c.r, &c.g, &c.b, &c.a};
            *bytes[row.colourByte] = byte;
            break;
        }
        case SettingForm::Integer: {
            int v = stored.asInt();
            if (row.lowest != kAny && (v < row.lowest || v > row.highest)) {
                int fallback = engine::parseLeadingInt(row.firstStart);
                engine::logWarn(kTag, stringf("setting %s = %d is outside %d..%d, using %d", row.key, v,
                                              row.lowest, row.highest, fallback));
                v = fallback;
            }
            hud.*row.field = v;
            break;
        }
    }
}

// A persistent value as a later start reads it. One not stored yet (strength
// and defence before the first run save) or stored as something other than a
// scrambled text reads as a new Hud holds it: 0 strength would break the next
// run. A value outside what a run can give is brought to the nearest end.
int loadPersistent(const PersistentRow& row, const engine::ValueMap& map, Hud& fresh) {
    auto it = map.find(row.key);
    if (it == map.end()) return row.field(fresh);
    if (it->second.getType() != engine::Value::Type::String) {
        engine::logWarn(kTag, stringf("value %s holds %s, using %d", row.key, typeName(it->second),
                                      row.field(fresh)));
        return row.field(fresh);
    }
    int v = Hud::scrambledValue(map, row.key);
    if (v < row.lowest || v > row.highest) {
        int clamped = v < row.lowest ? row.lowest : row.highest;
        engine::logWarn(kTag, stringf("value %s = %d is outside %d..%d, using %d", row.key, v, row.lowest,
                                      row.highest, clamped));
        v = clamped;
    }
    return v;
}

}  // namespace

void Hud::loadFirst() {
    // The slot's files are brought to their last commit before any is read.
    savecommit::recover(*this);
    auto& files = engine::FileUtils::getInstance();
    const std::string path = savePath(savefiles::kUserFile);
    engine::ValueMap map = files.getValueMapFromFile(path);
    if (files.lastReadFailed()) {
        // A damaged file is kept for inspection, and the game starts from the
        // defaults; when it cannot even be moved it is left as it is and the
        // defaults stay in memory only.
        if (!saveFileSetAside(path)) return;
        map.clear();
    }

    auto marker = map.find(userkeys::kSaveValue);
    const bool firstStart = marker == map.end() || marker->second.asInt() == 0;
    if (firstStart) {
        // First start of this slot: write the defaults. The fields then take
        // the same values a new Hud holds, also when the title moved here from
        // another slot, and never a value another run left in the old file.
        writeFirstStart(map);
        saveFileWrite(savefiles::kUserFile, map);
    }

    for (const SettingRow& row : kSettings) loadSetting(*this, row, map);
    std::unique_ptr<Hud> fresh(new Hud());
    for (const PersistentRow& row : kPersistent) {
        row.field(*this) = firstStart ? row.field(*fresh) : loadPersistent(row, map, *fresh);
    }
}

// The save store: every kept value lives in a small property-list file of the
// writable folder, read whole and written whole each time; nothing caches it.

#include <algorithm>
#include <utility>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "hud/Hud.h"
#include "hud/SaveCommit.h"
#include "hud/SaveFiles.h"
#include "text/TextFormat.h"

namespace {

// Each accessor works on a whole file: a read gives a map of keys to text, and a change edits that
// map and hands all of it to savecommit::write. Numbers are scrambled before they enter a map and
// unscrambled on the way out. Writers go through saveFileRead with forUpdate set and stop when it
// reports the file as not writable, so the read must come before the write. Inside a batch, reads
// see the staged bytes, so successive changes to one file build on each other.
constexpr const char* kTag = "save";

// Turns "-", "." and the ten digits into letters, so a stored number does not
// read as one.
constexpr unsigned char kScrambleByte = 0x5A;

// XOR with a fixed byte undoes itself, so this one function serves both directions: '7' (0x37)
// becomes 'm' (0x6D), and a second pass gives '7' again.
std::string scramble(std::string text) {
    for (char& c : text) c = static_cast<char>(static_cast<unsigned char>(c) ^ kScrambleByte);
    return text;
}

}  // namespace

std::string Hud::angou(std::string text) { return scramble(std::move(text)); }

std::string Hud::hukugou(std::string text) { return scramble(std::move(text)); }

std::string Hud::scrambledText(int value) { return angou(stringf("%d", value)); }

// A missing key reads as 0, so callers cannot tell it from a stored zero.
int Hud::scrambledValue(const engine::ValueMap& map, const std::string& key) {
    auto it = map.find(key);
    if (it == map.end()) return 0;
    return engine::parseLeadingInt(hukugou(it->second.asString()));
}

std::string Hud::savePath(const std::string& fileKey) const {
    return engine::FileUtils::getInstance().getWritablePath() + saveSlotPrefix + fileKey;
}

// False means the damaged file still stands at its path, so the caller must not write there.
bool Hud::saveFileSetAside(const std::string& path) {
    auto& files = engine::FileUtils::getInstance();
    // Each damaged file is kept: an earlier backup may hold the only copy of a run.
    const std::string aside = files.freeBackupPath(path, ".bad");
    if (aside.empty() || !files.renameFile(path, aside)) {
        engine::logError(kTag, "unreadable save file " + path + " could not be set aside");
        return false;
    }
    engine::logWarn(kTag, "unreadable save file " + path + " kept as " + aside);
    return true;
}

engine::ValueMap Hud::saveFileRead(const std::string& fileKey, bool forUpdate, bool* writable) {
    // Inside a save, the file reads as the save left it.
    if (const std::string* bytes = savecommit::staged(fileKey)) {
        if (writable) *writable = true;
        return engine::FileUtils::valueMapFromPlist(*bytes, nullptr);
    }
    auto& files = engine::FileUtils::getInstance();
    const std::string path = savePath(fileKey);
    engine::ValueMap map = files.getValueMapFromFile(path);
    bool ok = true;
    // Only a read meant for an update moves a damaged file away; a plain read leaves it in place.
    if (files.lastReadFailed() && forUpdate) ok = saveFileSetAside(path);
    if (map.empty() && savecommit::folderLost(*this)) ok = false;
    if (writable) *writable = ok;
    return map;
}

bool Hud::saveFileWrite(const std::string& fileKey, const engine::ValueMap& map) {
    return savecommit::write(*this, fileKey, engine::FileUtils::valueMapToPlist(map));
}

namespace {

// One key of a save file, read and written whole.
void storeOne(Hud& hud, const char* fileKey, const std::string& key, const std::string& value) {
    bool writable = true;
    engine::ValueMap map = hud.saveFileRead(fileKey, true, &writable);
    // Going on here would replace the file with a map holding little more than this one key.
    if (!writable) return;
    map[key] = value;
    hud.saveFileWrite(fileKey, map);
}

}  // namespace

// The value is stored as given, while userLoad unscrambles what it finds, so a number has to
// arrive already scrambled.
void Hud::userSave(const std::string& key, const std::string& value) {
    storeOne(*this, savefiles::kUserFile, key, value);
}

int Hud::userLoad(const std::string& key) {
    return scrambledValue(saveFileRead(savefiles::kUserFile), key);
}

void Hud::userCountUp(const std::string& key, int cap) {
    bool writable = true;
    engine::ValueMap map = saveFileRead(savefiles::kUserFile, true, &writable);
    if (!writable) return;
    int value = scrambledValue(map, key);
    // A stored value above the cap is pulled down to it: with cap 99, 98 and 150 both become 99.
    value = value < cap ? value + 1 : cap;
    map[key] = scrambledText(value);
    saveFileWrite(savefiles::kUserFile, map);
}

std::string Hud::monsterRecordKey(int monsterKind) { return stringf("7%dM", monsterKind); }

int Hud::monsterRecordPoints(int monsterKind) {
    return scrambledValue(saveFileRead(savefiles::kMonsterRecordFile), monsterRecordKey(monsterKind));
}

void Hud::monsterRecordStore(int monsterKind, int points) {
    storeOne(*this, savefiles::kMonsterRecordFile, monsterRecordKey(monsterKind), scrambledText(points));
}

// Ten points make a level: 57 gives 5, 1000 is held at 99, and negative points give 0.
int Hud::companionLevel(int points) { return std::clamp(points / 10, 0, 99); }

std::string Hud::questRecordKey(int floor) { return stringf("8%d4", floor); }

// Reads the file on each call; a caller checking several floors can read the map once and use the
// other overload.
bool Hud::questFloorCleared(int floor) { return questFloorCleared(saveFileRead(savefiles::kQuestRecordFile), floor); }

bool Hud::questFloorCleared(const engine::ValueMap& records, int floor) {
    return scrambledValue(records, questRecordKey(floor)) != 0;
}

void Hud::questRecordStore(int floor, int marker) {
    storeOne(*this, savefiles::kQuestRecordFile, questRecordKey(floor), scrambledText(marker));
}

std::string Hud::knownScrollKey(int itemId) { return stringf("%d", itemId); }

bool Hud::scrollKnown(int itemId) {
    return scrambledValue(saveFileRead(savefiles::kKnownScrollFile), knownScrollKey(itemId)) != 0;
}

void Hud::knownScrollStore(int itemId, int marker) {
    storeOne(*this, savefiles::kKnownScrollFile, knownScrollKey(itemId), scrambledText(marker));
}

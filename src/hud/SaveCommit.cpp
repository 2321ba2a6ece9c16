#include "hud/SaveCommit.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <utility>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Value.h"
#include "hud/Hud.h"
#include "hud/SaveFiles.h"
#include "text/LocalizedString.h"

namespace savecommit {

namespace {

constexpr const char* kTag = "save";
constexpr const char* kGenerationKey = "generation";
constexpr const char* kFilesKey = "files";
constexpr const char* kPreviousKey = "previous";
constexpr const char* kPendingKey = "pending";
// The hash of the record's own text without this key: a record whose bytes
// changed is told from one that names other hashes.
constexpr const char* kCheckKey = "check";

WriteHook gWriteHook = nullptr;

// The batch under way: the bytes it will write, and how deep batches nest.
int gDepth = 0;
std::map<std::string, std::string> gStaged;
// What commits that failed should have written: the game plays on with it in
// memory, and the next commit writes it with its own files, so no generation
// on disk ever holds one half of a save without the other.
std::map<std::string, std::string> gOwed;
bool gLastCommitOk = true;
bool gToldFailure = false;
int gFailedInARow = 0;
// A read since the last commit found no folder to read from.
bool gReadFromLostFolder = false;
StartReport gLastStart;
// The last record this process wrote, with its text.
struct KnownRecord {
    bool known = false;
    std::string text;
    Record record;
};
KnownRecord gKnownRecord;

std::string hashText(uint64_t hash) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016" PRIx64, hash);
    return buf;
}

bool hashFromText(const std::string& text, uint64_t* out) {
    if (text.size() != 16) return false;
    uint64_t v = 0;
    for (char c : text) {
        int d = 0;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else return false;
        v = (v << 4) | static_cast<uint64_t>(d);
    }
    *out = v;
    return true;
}

bool readHashes(const engine::ValueMap& map, const char* key, std::map<std::string, uint64_t>* out) {
    auto it = map.find(key);
    if (it == map.end()) return true;
    if (it->second.getType() != engine::Value::Type::Map) return false;
    bool ok = true;
    for (const auto& [file, value] : it->second.asValueMap()) {
        uint64_t hash = 0;
        if (hashFromText(value.asString(), &hash)) {
            (*out)[file] = hash;
        } else {
            ok = false;
        }
    }
    return ok;
}

engine::ValueMap hashesMap(const std::map<std::string, uint64_t>& hashes) {
    engine::ValueMap out;
    for (const auto& [key, hash] : hashes) out[key] = hashText(hash);
    return out;
}

std::string folder() { return engine::FileUtils::getInstance().getWritablePath(); }

bool exists(const std::string& path) {
    return engine::FileUtils::getInstance().isFileExist(path);
}

// The bytes of a file; false when it is missing (one that cannot be read reads as empty).
bool readBytes(const std::string& path, std::string* out) {
    return engine::FileUtils::getInstance().readFile(path, out) != engine::FileUtils::ReadResult::Missing;
}

bool hashOf(const std::string& path, uint64_t* hash) {
    std::string bytes;
    if (!readBytes(path, &bytes)) return false;
    *hash = contentHash(bytes);
    return true;
}

// The record's text: its values, and first the hash of the text of the others.
std::string recordText(const Record& record) {
    engine::ValueMap map;
    map[kGenerationKey] = std::to_string(record.generation);
    map[kFilesKey] = hashesMap(record.files);
    if (!record.previous.empty()) map[kPreviousKey] = hashesMap(record.previous);
    engine::ValueMap pending;
    for (const auto& [key, temp] : record.pending) pending[key] = temp;
    map[kPendingKey] = std::move(pending);
    std::string text = engine::FileUtils::valueMapToPlist(map);
    const std::string check = hashText(contentHash(text));
    // The check's key sorts before every other, so its entry opens the dictionary.
    constexpr std::string_view kOpen = "<dict>\n";
    const size_t open = text.find(kOpen);
    if (std::string_view(kCheckKey) < map.begin()->first && open != std::string::npos) {
        std::string entry = "\t<key>";
        entry.append(kCheckKey).append("</key>\n\t<string>").append(check).append("</string>\n");
        return text.insert(open + kOpen.size(), entry);
    }
    map[kCheckKey] = check;
    return engine::FileUtils::valueMapToPlist(map);
}

bool writeRecord(Hud& hud, const Record& record) {
    std::string text = recordText(record);
    if (gWriteHook) gWriteHook(kRecordFile);
    if (!engine::FileUtils::getInstance().writeStringToFile(text, hud.savePath(kRecordFile))) return false;
    // The record as a reading of this text gives it, so the next commit need not read it again.
    gKnownRecord.known = true;
    gKnownRecord.record = record;
    gKnownRecord.record.generation = engine::Value(std::to_string(record.generation)).asInt();
    gKnownRecord.text = std::move(text);
    return true;
}

// Moves the files of a committed record into place: the file replaced goes to
// ".prev". A temporary file is taken only when it holds what the record says,
// so one of a later, uncommitted batch that happens to bear the same name is
// never moved in; `ownTemps` says this process has just written them with
// those very bytes, so they need not be read back. Returns the keys of the
// files that could not be moved in; `moved` is set when something moved.
std::set<std::string> movePending(Hud& hud, const Record& record, bool ownTemps = false, bool* movedAny = nullptr) {
    auto& files = engine::FileUtils::getInstance();
    bool moved = false;
    std::set<std::string> failed;
    for (const auto& [key, temp] : record.pending) {
        const std::string path = hud.savePath(key);
        const std::string previous = path + kPreviousSuffix;
        if (temp == kRemoved) {
            moved = files.renameIfPresent(path, previous) || moved;
            continue;
        }
        // The name is ours only as a plain file name of the folder.
        if (temp.empty() || temp.find('/') != std::string::npos) continue;
        const std::string tempPath = folder() + temp;
        auto want = record.files.find(key);
        if (want == record.files.end()) continue;
        uint64_t hash = 0;
        if (!ownTemps && (!hashOf(tempPath, &hash) || hash != want->second)) continue;
        files.renameIfPresent(path, previous);
        if (files.renameFile(tempPath, path)) {
            moved = true;
        } else {
            failed.insert(key);
        }
    }
    // After a commit the record is durable already, and with it the temporary
    // files' names: a start that finds the moves lost makes them again, and
    // the next commit's record sync makes them durable. A start syncs them.
    if (moved && !ownTemps) engine::FileUtils::syncFolder(folder());
    if (movedAny) *movedAny = moved;
    return failed;
}

// The texts of a commit once on disk: their memory serves the next save's writers.
void recycle(std::map<std::string, std::string>& staged) {
    for (auto& [key, bytes] : staged) engine::PlistWriter::recycle(std::move(bytes));
}

void removeTemps(const std::vector<std::string>& temps) {
    for (const std::string& t : temps) engine::FileUtils::getInstance().removeFile(t);
}

// The player hears of it once until saving works again; the log, every time.
void tellFailure(Hud& hud) {
    gLastCommitOk = false;
    ++gFailedInARow;
    engine::logError(kTag, "the run could not be saved (" + std::to_string(gFailedInARow) +
                               (gFailedInARow == 1 ? " attempt" : " attempts in a row") +
                               "); the last save is kept whole");
    if (gToldFailure) return;
    gToldFailure = true;
    hud.labelMake(LocalizedString("save_1"), 0);
}

// Anything at a save file's name that is not a file (a folder, a pipe ...)
// would fail every save from now on: it is damage, and kept aside as such.
bool clearNonFile(Hud& hud, const std::string& path) {
    const std::string what = engine::FileUtils::getInstance().nonFileAt(path);
    if (what.empty()) return true;
    engine::logWarn(kTag, "save file " + path + " is " + what + ", not a file");
    return hud.saveFileSetAside(path);
}

void clearNonFiles(Hud& hud, const std::string& fileKey) {
    const std::string path = hud.savePath(fileKey);
    clearNonFile(hud, path);
    clearNonFile(hud, path + kPreviousSuffix);
}

// Every name the slot's saves use: the files of the record and the game's own keys.
std::set<std::string> slotFileKeys(const Record& record) {
    std::set<std::string> keys = {kRecordFile,
                                  savefiles::kUserFile,
                                  savefiles::kMonsterRecordFile,
                                  savefiles::kQuestRecordFile,
                                  savefiles::kKnownScrollFile,
                                  savefiles::kFloorMonstersFile,
                                  savefiles::kIdentifyLabelsFile};
    keys.insert(savefiles::kItemListFiles.begin(), savefiles::kItemListFiles.end());
    keys.insert(savefiles::kVecListFiles.begin(), savefiles::kVecListFiles.end());
    for (const auto& [key, hash] : record.files) keys.insert(key);
    return keys;
}

// The files of a commit that did not reach the disk, owed to the next one.
void owe(std::map<std::string, std::string>& files) {
    for (auto& [key, bytes] : files) gOwed[key] = std::move(bytes);
    files.clear();
}

// What the new record says of the generation before it.
enum class Before {
    Replaced,  // the generation this commit replaces: the usual case
    Kept,      // the one the old record named: a repair within one generation
    None,      // none: after going back to an older generation
};

// One transaction: every staged file durable in a temporary file, the record,
// then the moves. `removed` files leave the generation.
bool commit(Hud& hud, std::map<std::string, std::string>& staged, const std::set<std::string>& removed,
            Before before) {
    if (gReadFromLostFolder && !(staged.empty() && removed.empty())) {
        // Made from files that read as empty: worse than nothing to owe.
        gReadFromLostFolder = false;
        engine::logError(kTag, "the save folder " + folder() + " is not a folder");
        tellFailure(hud);
        staged.clear();
        return false;
    }
    if (!gOwed.empty()) {
        // This commit's files are the newest; the ones owed go with them.
        owe(staged);
        staged.swap(gOwed);
    }
    if (staged.empty() && removed.empty()) return true;
    for (const auto& [key, bytes] : staged) clearNonFiles(hud, key);
    auto& files = engine::FileUtils::getInstance();
    bool present = false;
    bool readable = true;
    const Record old = readRecord(hud, &present, &readable);
    Record next;
    next.generation = old.generation + 1;
    next.files = old.files;
    if (before == Before::Replaced) next.previous = old.files;
    if (before == Before::Kept) next.previous = old.previous;
    std::vector<std::string> temps;
    std::vector<engine::FileUtils::TempFile> writes;
    std::vector<const std::string*> keys;
    writes.reserve(staged.size());
    for (const auto& [key, bytes] : staged) {
        engine::FileUtils::TempFile& w = writes.emplace_back();
        w.data = bytes.data();
        w.size = bytes.size();
        w.path = hud.savePath(key);
        // Named by generation, so the record's bytes do not depend on the process.
        w.temp = w.path + engine::FileUtils::kTempMark + std::to_string(next.generation) + "-" +
                 std::to_string(keys.size());
        keys.push_back(&key);
    }
    // All of them durable before the record names any.
    if (!files.writeDurableTemps(writes, [&](size_t i) {
            if (gWriteHook) gWriteHook(*keys[i]);
        })) {
        tellFailure(hud);
        owe(staged);
        return false;
    }
    const std::string base = folder();
    std::vector<std::string_view> texts;
    texts.reserve(writes.size());
    for (const auto& w : writes) texts.emplace_back(static_cast<const char*>(w.data), w.size);
    std::vector<uint64_t> hashes(writes.size());
    contentHashes(texts.data(), texts.size(), hashes.data());
    for (size_t i = 0; i < writes.size(); ++i) {
        const std::string& key = *keys[i];
        temps.push_back(writes[i].temp);
        next.files[key] = hashes[i];
        next.pending[key] = writes[i].temp.substr(base.size());
    }
    for (const std::string& key : removed) {
        next.files.erase(key);
        next.pending[key] = kRemoved;
    }
    if (!writeRecord(hud, next)) {
        removeTemps(temps);
        tellFailure(hud);
        owe(staged);
        return false;
    }
    const std::set<std::string> unmoved = movePending(hud, next, true);
    if (!unmoved.empty()) {
        // The record holds and a start finishes the moves; this process owes
        // the files to its next commit until they are in place.
        for (const std::string& key : unmoved) gOwed[key] = std::move(staged[key]);
        tellFailure(hud);
        return false;
    }
    gLastCommitOk = true;
    gToldFailure = false;
    gFailedInARow = 0;
    return true;
}

// A temporary file of this slot or of a file of no slot (the settings store);
// another slot's may still be needed by its own start.
bool isLeftoverTemp(const std::string& name, const std::string& prefix) {
    const bool ours = name.compare(0, prefix.size(), prefix) == 0;
    const bool otherSlot = name.size() > 2 && name[0] == 'S' && name[1] >= '1' && name[1] <= '3';
    if (!ours && otherSlot) return false;
    const size_t mark = name.rfind(engine::FileUtils::kTempMark);
    if (mark == std::string::npos) return false;
    const std::string tail = name.substr(mark + std::strlen(engine::FileUtils::kTempMark));
    const size_t dash = tail.find('-');
    if (dash == std::string::npos || dash == 0 || dash + 1 == tail.size()) return false;
    return tail.find_first_not_of("0123456789-") == std::string::npos;
}

int removeLeftoverTemps(Hud& hud) {
    auto& files = engine::FileUtils::getInstance();
    int removed = 0;
    for (const std::string& name : files.listFolder(folder())) {
        if (isLeftoverTemp(name, hud.saveSlotPrefix) && files.removeFile(folder() + name)) ++removed;
    }
    if (removed > 0) {
        engine::FileUtils::syncFolder(folder());
        engine::logWarn(kTag, std::to_string(removed) + " temporary files of an interrupted save removed");
    }
    return removed;
}

// The keys of the record whose file is not what the record says.
std::vector<std::string> damagedFiles(Hud& hud, const Record& record) {
    std::vector<std::string> out;
    for (const auto& [key, hash] : record.files) {
        uint64_t onDisk = 0;
        if (!hashOf(hud.savePath(key), &onDisk) || onDisk != hash) out.push_back(key);
    }
    return out;
}

// The bytes every file must get for the generation `want` (file key -> hash),
// from the file or its ".prev" copy; false when some file has neither.
bool gather(Hud& hud, const std::map<std::string, uint64_t>& want, const std::map<std::string, uint64_t>& current,
            std::map<std::string, std::string>* stage, std::set<std::string>* removed) {
    for (const auto& [key, hash] : want) {
        const std::string path = hud.savePath(key);
        uint64_t onDisk = 0;
        if (hashOf(path, &onDisk) && onDisk == hash) continue;
        std::string bytes;
        if (!readBytes(path + kPreviousSuffix, &bytes) || contentHash(bytes) != hash) return false;
        (*stage)[key] = std::move(bytes);
    }
    for (const auto& [key, hash] : current) {
        if (!want.count(key) && exists(hud.savePath(key))) removed->insert(key);
    }
    return true;
}

void setAside(Hud& hud, const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
        const std::string path = hud.savePath(key);
        if (exists(path)) hud.saveFileSetAside(path);
    }
}

// Brings back a whole generation over damaged files: the current one when
// every damaged file has an intact copy, else the previous one.
bool restoreWhole(Hud& hud, const Record& record, const std::vector<std::string>& damaged, bool currentAllowed,
                  const std::string& why) {
    std::map<std::string, std::string> stage;
    std::set<std::string> removed;
    if (currentAllowed && gather(hud, record.files, record.files, &stage, &removed)) {
        setAside(hud, damaged);
        if (!commit(hud, stage, removed, Before::Kept)) return false;
        engine::logWarn(kTag, "damaged save file " + damaged.front() + " (" + why +
                                  ") restored from its copy; the run resumes at generation " +
                                  std::to_string(record.generation));
        return true;
    }
    stage.clear();
    removed.clear();
    if (record.previous.empty() || !gather(hud, record.previous, record.files, &stage, &removed)) return false;
    setAside(hud, damaged);
    if (!commit(hud, stage, removed, Before::None)) return false;
    engine::logWarn(kTag, "damaged save file " + damaged.front() + " (" + why +
                              "); the run resumes from the previous save, generation " +
                              std::to_string(record.generation - 1));
    gLastStart.fellBack = true;
    return true;
}

}  // namespace

namespace {

// The steps of contentHash. Eight bytes a step: a save's files are hashed at
// every save and start, and only an accidental mismatch has to be told
// apart, not a forgery.
constexpr uint64_t kHashMul = 0x9E3779B97F4A7C15ull;

uint64_t hashStart(size_t size) { return 0xCBF29CE484222325ull ^ (size * kHashMul); }

inline uint64_t hashStep(uint64_t h, const char* at) {
    uint64_t w = 0;
    std::memcpy(&w, at, 8);
    h = (h ^ w) * kHashMul;
    return h ^ (h >> 29);
}

// The last 0 .. 7 bytes.
uint64_t hashEnd(uint64_t h, const char* at, size_t left) {
    uint64_t tail = 0;
    if (left > 0) std::memcpy(&tail, at, left);
    h = (h ^ tail) * kHashMul;
    return h ^ (h >> 32);
}

}  // namespace

uint64_t contentHash(std::string_view bytes) {
    uint64_t h = hashStart(bytes.size());
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) h = hashStep(h, bytes.data() + i);
    return hashEnd(h, bytes.data() + i, bytes.size() - i);
}

namespace {

// Up to four chains side by side, each as far as the shortest of them goes;
// the ones that end leave, the others go on together.
struct HashLanes {
    static constexpr size_t kLanes = 4;
    const char* at[kLanes] = {};
    size_t words[kLanes] = {};  // eight-byte steps left
    uint64_t h[kLanes] = {};
    size_t file[kLanes] = {};
    size_t count = 0;

    template <size_t N>
    void steps(size_t n) {
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < N; ++j) h[j] = hashStep(h[j], at[j] + 8 * i);
        for (size_t j = 0; j < N; ++j) {
            at[j] += 8 * n;
            words[j] -= n;
        }
    }
    void run(size_t n) {
        switch (count) {
            case 4: steps<4>(n); break;
            case 3: steps<3>(n); break;
            case 2: steps<2>(n); break;
            default: steps<1>(n); break;
        }
    }
};

}  // namespace

void contentHashes(const std::string_view* texts, size_t count, uint64_t* out) {
    HashLanes lanes;
    size_t next = 0;
    const auto add = [&] {
        const size_t j = lanes.count++;
        lanes.file[j] = next;
        lanes.at[j] = texts[next].data();
        lanes.words[j] = texts[next].size() / 8;
        lanes.h[j] = hashStart(texts[next].size());
        ++next;
    };
    while (lanes.count < HashLanes::kLanes && next < count) add();
    while (lanes.count > 0) {
        size_t n = lanes.words[0];
        for (size_t j = 1; j < lanes.count; ++j) n = std::min(n, lanes.words[j]);
        lanes.run(n);
        // The lanes done end their hash and make room for the next text.
        for (size_t j = 0; j < lanes.count;) {
            if (lanes.words[j] > 0) {
                ++j;
                continue;
            }
            const std::string_view& text = texts[lanes.file[j]];
            out[lanes.file[j]] = hashEnd(lanes.h[j], lanes.at[j], text.size() % 8);
            --lanes.count;
            lanes.at[j] = lanes.at[lanes.count];
            lanes.words[j] = lanes.words[lanes.count];
            lanes.h[j] = lanes.h[lanes.count];
            lanes.file[j] = lanes.file[lanes.count];
            if (next < count) add();
        }
    }
}

namespace {

// What a record's text says, and whether it is whole.
Record parseRecord(const std::string& text, bool* readable) {
    Record record;
    *readable = true;
    bool ok = true;
    engine::ValueMap map = engine::FileUtils::valueMapFromPlist(text, &ok);
    auto gen = map.find(kGenerationKey);
    auto list = map.find(kFilesKey);
    if (!ok || gen == map.end() || list == map.end() || list->second.getType() != engine::Value::Type::Map) {
        *readable = false;
        return {};
    }
    auto check = map.find(kCheckKey);
    if (check != map.end()) {
        // Every byte counts, as in the files the record names.
        const bool sameText = engine::FileUtils::valueMapToPlist(map) == text;
        const std::string stored = check->second.asString();
        map.erase(check);
        if (!sameText || stored != hashText(contentHash(engine::FileUtils::valueMapToPlist(map)))) {
            *readable = false;
            return {};
        }
    }
    record.generation = gen->second.asInt();
    bool whole = readHashes(map, kFilesKey, &record.files) && readHashes(map, kPreviousKey, &record.previous);
    auto pending = map.find(kPendingKey);
    if (pending != map.end()) {
        if (pending->second.getType() == engine::Value::Type::Map) {
            for (const auto& [key, temp] : pending->second.asValueMap()) record.pending[key] = temp.asString();
        } else {
            whole = false;
        }
    }
    if (!whole) *readable = false;
    return record;
}

}  // namespace

Record readRecord(const Hud& hud, bool* present, bool* readable) {
    std::string text;
    const bool there = engine::FileUtils::getInstance().readFile(hud.savePath(kRecordFile), &text) !=
                       engine::FileUtils::ReadResult::Missing;
    if (present) *present = there;
    if (readable) *readable = true;
    if (!there) return {};
    bool whole = true;
    // Every commit starts by reading the record the one before wrote.
    Record record = gKnownRecord.known && gKnownRecord.text == text ? gKnownRecord.record : parseRecord(text, &whole);
    if (readable) *readable = whole;
    return record;
}

bool write(Hud& hud, const std::string& fileKey, std::string bytes) {
    if (gDepth > 0) {
        gStaged[fileKey] = std::move(bytes);
        return true;
    }
    std::map<std::string, std::string> one;
    one[fileKey] = std::move(bytes);
    const bool ok = commit(hud, one, {}, Before::Replaced);
    recycle(one);
    return ok;
}

const std::string* staged(const std::string& fileKey) {
    if (gDepth > 0) {
        auto it = gStaged.find(fileKey);
        if (it != gStaged.end()) return &it->second;
    }
    // A file owed reads as the game last wrote it: a change made on top of
    // the old bytes on disk would undo what the failed save held.
    auto owed = gOwed.find(fileKey);
    return owed == gOwed.end() ? nullptr : &owed->second;
}

bool unsaved() { return !gOwed.empty(); }

bool folderLost(const Hud&) {
    std::string path = folder();
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    std::error_code ec;
    // A folder removed is made again by the next write; only something else in its place is lost.
    const auto there = std::filesystem::symlink_status(path, ec);
    if (ec || !std::filesystem::exists(there) || std::filesystem::is_directory(path, ec)) return false;
    gReadFromLostFolder = true;
    return true;
}

void forgetUnsaved() {
    gOwed.clear();
    gToldFailure = false;
    gFailedInARow = 0;
    gLastCommitOk = true;
    gReadFromLostFolder = false;
}

Batch::Batch(Hud& hud) : hud_(hud) {
    if (gDepth++ == 0) gStaged.clear();
}

Batch::~Batch() { finish(); }

bool Batch::finish() {
    if (finished_) return result_;
    finished_ = true;
    if (--gDepth > 0) return result_;
    std::map<std::string, std::string> staged = std::move(gStaged);
    gStaged.clear();
    result_ = commit(hud_, staged, {}, Before::Replaced);
    recycle(staged);
    return result_;
}

bool lastCommitSucceeded() { return gLastCommitOk; }

void setWriteHook(WriteHook hook) { gWriteHook = hook; }

StartReport recover(Hud& hud) {
    gLastStart = StartReport{};
    // A start begins from the disk: what a process before it owed died with it.
    forgetUnsaved();
    bool present = false;
    bool readable = true;
    Record record = readRecord(hud, &present, &readable);
    for (const std::string& key : slotFileKeys(record)) clearNonFiles(hud, key);
    if (present && !readable) {
        // Without its record a save cannot be told from a mix; the files are
        // taken as they are and checked by their values.
        engine::logWarn(kTag, "the save record is damaged; the files are checked by their values");
        hud.saveFileSetAside(hud.savePath(kRecordFile));
        present = false;
    }
    bool moved = false;
    if (present) movePending(hud, record, false, &moved);
    if (moved) {
        gLastStart.rolledForward = true;
        engine::logWarn(kTag, "an interrupted save was completed: generation " + std::to_string(record.generation));
    }
    gLastStart.tempsRemoved = removeLeftoverTemps(hud);
    if (!present) return gLastStart;
    gLastStart.generation = record.generation;
    gLastStart.damaged = damagedFiles(hud, record);
    if (gLastStart.damaged.empty()) return gLastStart;
    for (const std::string& key : gLastStart.damaged) {
        engine::logWarn(kTag, "save file " + key + " is not what generation " + std::to_string(record.generation) +
                                  " wrote");
    }
    if (restoreWhole(hud, record, gLastStart.damaged, true, "its bytes changed")) {
        gLastStart.generation = readRecord(hud).generation;
        return gLastStart;
    }
    // No whole generation is left: the damaged files are kept aside and leave
    // the record, and the start rebuilds what they held.
    engine::logWarn(kTag, "no whole save is left; the damaged files are set aside and rebuilt");
    setAside(hud, gLastStart.damaged);
    Record rest = record;
    for (const std::string& key : gLastStart.damaged) rest.files.erase(key);
    rest.previous.clear();
    rest.pending.clear();
    rest.generation += 1;
    writeRecord(hud, rest);
    gLastStart.lost = gLastStart.damaged;
    gLastStart.generation = rest.generation;
    return gLastStart;
}

bool fallBack(Hud& hud, const std::string& fileKey, const std::string& why) {
    const Record record = readRecord(hud);
    if (record.previous.empty()) return false;
    return restoreWhole(hud, record, {fileKey}, false, why);
}

const StartReport& lastStart() { return gLastStart; }

}  // namespace savecommit

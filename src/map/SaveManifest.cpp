#include "map/SaveManifest.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "hud/Hud.h"

namespace runsave {

namespace {

constexpr const char* kTag = "save";
constexpr const char* kGenerationKey = "generation";
constexpr const char* kFilesKey = "files";

WriteHook gWriteHook = nullptr;

// The batch under way: the record it will write and how deep batches nest.
int gBatchDepth = 0;
Manifest gBatchManifest;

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

bool writeText(Hud& hud, const std::string& fileKey, const std::string& text) {
    if (gWriteHook) gWriteHook(fileKey);
    return engine::FileUtils::getInstance().writeStringToFile(text, hud.savePath(fileKey));
}

void writeManifest(Hud& hud, Manifest& manifest) {
    manifest.generation += 1;
    engine::ValueMap files;
    for (const auto& [key, hash] : manifest.hashes) files[key] = hashText(hash);
    engine::ValueMap map;
    map[kGenerationKey] = std::to_string(manifest.generation);
    map[kFilesKey] = std::move(files);
    writeText(hud, kManifestFile, engine::FileUtils::valueMapToPlist(map));
}

}  // namespace

uint64_t contentHash(std::string_view bytes) {
    // Eight bytes a step: a save's files are hashed at every save and start,
    // and only an accidental mismatch has to be told apart, not a forgery.
    constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
    uint64_t h = 0xCBF29CE484222325ull ^ (bytes.size() * kMul);
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t w = 0;
        std::memcpy(&w, bytes.data() + i, 8);
        h = (h ^ w) * kMul;
        h ^= h >> 29;
    }
    uint64_t tail = 0;
    if (i < bytes.size()) std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
    h = (h ^ tail) * kMul;
    h ^= h >> 32;
    return h;
}

Manifest readManifest(Hud& hud, bool* present, bool* readable) {
    Manifest manifest;
    auto& files = engine::FileUtils::getInstance();
    const std::string path = hud.savePath(kManifestFile);
    const bool exists = files.isFileExist(path);
    if (present) *present = exists;
    if (readable) *readable = true;
    if (!exists) return manifest;
    bool ok = true;
    engine::ValueMap map = engine::FileUtils::valueMapFromPlist(files.getStringFromFile(path), &ok);
    auto gen = map.find(kGenerationKey);
    auto list = map.find(kFilesKey);
    if (!ok || gen == map.end() || list == map.end() || list->second.getType() != engine::Value::Type::Map) {
        if (readable) *readable = false;
        return manifest;
    }
    manifest.generation = gen->second.asInt();
    for (const auto& [key, value] : list->second.asValueMap()) {
        uint64_t hash = 0;
        if (!hashFromText(value.asString(), &hash)) {
            if (readable) *readable = false;
            continue;
        }
        manifest.hashes[key] = hash;
    }
    return manifest;
}

void setWriteHook(WriteHook hook) { gWriteHook = hook; }

bool writeGuarded(Hud& hud, const std::string& fileKey, const engine::ValueMap& map) {
    return writeGuardedText(hud, fileKey, engine::FileUtils::valueMapToPlist(map));
}

bool writeGuardedText(Hud& hud, const std::string& fileKey, const std::string& text) {
    const bool ok = writeText(hud, fileKey, text);
    if (gBatchDepth > 0) {
        gBatchManifest.hashes[fileKey] = contentHash(text);
        return ok;
    }
    Manifest manifest = readManifest(hud);
    manifest.hashes[fileKey] = contentHash(text);
    writeManifest(hud, manifest);
    return ok;
}

bool writePlain(Hud& hud, const std::string& fileKey, const engine::ValueMap& map) {
    return writeText(hud, fileKey, engine::FileUtils::valueMapToPlist(map));
}

GuardedBatch::GuardedBatch(Hud& hud) : hud_(hud) {
    if (gBatchDepth++ == 0) gBatchManifest = readManifest(hud_);
}

GuardedBatch::~GuardedBatch() {
    if (--gBatchDepth == 0) writeManifest(hud_, gBatchManifest);
}

FilesCheck checkManifest(Hud& hud, FileBytes* read) {
    bool present = false;
    bool readable = true;
    Manifest manifest = readManifest(hud, &present, &readable);
    FilesCheck check;
    if (!present) return check;
    if (!readable) {
        check.state = FilesState::Damaged;
        check.file = kManifestFile;
        check.detail = "unreadable record";
        return check;
    }
    auto& files = engine::FileUtils::getInstance();
    for (const auto& [key, hash] : manifest.hashes) {
        const std::string path = hud.savePath(key);
        std::string bytes = files.isFileExist(path) ? files.getStringFromFile(path) : std::string();
        if (contentHash(bytes) != hash) {
            check.state = FilesState::Disagree;
            check.file = key;
            check.detail = bytes.empty() ? "missing" : "not the saved content";
            engine::logWarn(kTag, "save file " + key + " disagrees with the save record (" + check.detail + ")");
            return check;
        }
        if (read) (*read)[key] = std::move(bytes);
    }
    check.state = FilesState::Agree;
    return check;
}

}  // namespace runsave

/*
 * Reads the save record of the current slot, hands file writes to the commit layer, and checks the
 * files on disk against the recorded hashes. All three write functions end in savecommit::write, a
 * value map being turned into property-list text first. The check looks at the files lost at the
 * last start, then at the record, then at each recorded file, and returns at the first fault, so
 * its result names one file at most.
 */
#include "map/SaveManifest.h"

#include <utility>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "hud/Hud.h"
#include "hud/SaveFiles.h"
#include "map/SaveRecords.h"

namespace runsave {

namespace {
constexpr const char* kTag = "save";

// Of the item lists, the first one alone counts here, together with the monsters, the labels and
// every key in kGeometryFiles.
bool floorFile(const std::string& key) {
    if (key == savefiles::kFloorMonstersFile || key == savefiles::kIdentifyLabelsFile ||
        key == savefiles::kItemListFiles[0]) {
        return true;
    }
    return geometryFileOfKey(key) != nullptr;
}
}  // namespace

Manifest readManifest(Hud& hud, bool* present, bool* readable) {
    const savecommit::Record record = savecommit::readRecord(hud, present, readable);
    return Manifest{record.generation, record.files};
}

bool writeGuarded(Hud& hud, const std::string& fileKey, const engine::ValueMap& map) {
    return writeGuardedText(hud, fileKey, engine::FileUtils::valueMapToPlist(map));
}

bool writeGuardedText(Hud& hud, const std::string& fileKey, std::string text) {
    return savecommit::write(hud, fileKey, std::move(text));
}

bool writePlain(Hud& hud, const std::string& fileKey, const engine::ValueMap& map) {
    return writeGuarded(hud, fileKey, map);
}

FilesCheck checkManifest(Hud& hud, FileBytes* read) {
    FilesCheck check;
    for (const std::string& key : savecommit::lastStart().lost) {
        // Only a file the floor is reloaded from makes the floor a rebuild;
        // the others (the user file, the pouch, the boxes) read as empty.
        if (!floorFile(key)) continue;
        check.state = FilesState::Damaged;
        check.file = key;
        check.detail = "damaged, with no whole copy";
        return check;
    }
    bool present = false;
    bool readable = true;
    Manifest manifest = readManifest(hud, &present, &readable);
    // The state is still NoRecord here, which sound() accepts.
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
        // A missing file is hashed as empty text, so it disagrees unless the record holds the hash
        // of empty content.
        std::string bytes = files.isFileExist(path) ? files.getStringFromFile(path) : std::string();
        if (contentHash(bytes) != hash) {
            check.state = FilesState::Disagree;
            check.file = key;
            check.detail = bytes.empty() ? "missing" : "not the saved content";
            engine::logWarn(kTag, "save file " + key + " disagrees with the save record (" + check.detail + ")");
            return check;
        }
        // Kept after the match; files that agreed before a later fault stay in the map.
        if (read) (*read)[key] = std::move(bytes);
    }
    check.state = FilesState::Agree;
    return check;
}

}  // namespace runsave

#pragma once
// The run files and their commit record, as the map layer writes and checks
// them: every writer of a run file goes through here, so a run save, a floor
// build or a single file replaced is one transaction of the slot
// (hud/SaveCommit.h), and the start compares the files with the record.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/Value.h"
#include "hud/SaveCommit.h"

class Hud;

namespace runsave {

inline constexpr const char* kManifestFile = savecommit::kRecordFile;

inline uint64_t contentHash(std::string_view bytes) { return savecommit::contentHash(bytes); }

struct Manifest {
    long long generation = 0;
    std::map<std::string, uint64_t> hashes;  // file key -> hash of its bytes
};
// `present` false when there is no record yet (a first start, or saves made
// before records were kept); `readable` false when the record is damaged.
Manifest readManifest(Hud& hud, bool* present = nullptr, bool* readable = nullptr);

// Test seam: called with each file key just before its bytes are written to
// the disk (the record's key for the record). Null by default.
using WriteHook = savecommit::WriteHook;
inline void setWriteHook(WriteHook hook) { savecommit::setWriteHook(hook); }

// Replaces one file of the current slot whole: alone, or inside the batch under way.
bool writeGuarded(Hud& hud, const std::string& fileKey, const engine::ValueMap& map);
// The same with the file's property-list text already made (taken over, not copied).
bool writeGuardedText(Hud& hud, const std::string& fileKey, std::string text);
bool writePlain(Hud& hud, const std::string& fileKey, const engine::ValueMap& map);

// Groups writes into one transaction. Batches nest: only the outermost one commits.
class GuardedBatch {
public:
    explicit GuardedBatch(Hud& hud) : batch_(hud) {}
    bool finish() { return batch_.finish(); }

private:
    savecommit::Batch batch_;
};

enum class FilesState : uint8_t {
    NoRecord,   // nothing to compare with: the files are taken as they are
    Agree,
    Disagree,   // some file is not what the record says
    Damaged,    // a record or a file holds what no save writes, or was lost
};
struct FilesCheck {
    FilesState state = FilesState::NoRecord;
    std::string file;    // the file key at fault
    std::string detail;  // what was wrong with it
    bool sound() const { return state == FilesState::NoRecord || state == FilesState::Agree; }
};
// The bytes of files already read, by file key.
using FileBytes = std::map<std::string, std::string>;
// Compares every file of the record with its hash; `read`, when given, keeps
// the bytes of the files that agree, so a caller checking their values need
// not read them again. A file the start found damaged with no copy left makes
// the files Damaged.
FilesCheck checkManifest(Hud& hud, FileBytes* read = nullptr);

}  // namespace runsave

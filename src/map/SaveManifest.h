#pragma once
// The record of what the guarded files of a run must hold. A run save touches
// many files one after the other, and each is replaced atomically, but a kill
// between two of them would leave files of two saves side by side. So every
// guarded write books the hash of the bytes it meant to write, and the record
// (a generation number and one hash per file) is written after them, last.
// A start that finds a file disagreeing with the record knows the run was cut
// off in the middle of a save and builds the floor afresh instead of mixing.
//
// A write that fails still books the hash it meant: the file on disk then
// disagrees, exactly as if the save had been cut off there.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/Value.h"

class Hud;

namespace runsave {

// Writable folder + slot prefix + this key, a property list like the others.
inline constexpr const char* kManifestFile = "Rj4uWc8NfT1qLx6bZs0Y";

// A 64-bit hash of a file's bytes.
uint64_t contentHash(std::string_view bytes);

struct Manifest {
    long long generation = 0;
    std::map<std::string, uint64_t> hashes;  // file key -> hash of its bytes
};
// `present` false when there is no record yet (a first start, or saves made
// before records were kept); `readable` false when the record is damaged.
Manifest readManifest(Hud& hud, bool* present = nullptr, bool* readable = nullptr);

// Test seam: called with each file key just before any file of the run save
// or of a guarded writer is written (the record included), so a test can stop
// the process after any number of writes. Null by default.
using WriteHook = void (*)(const std::string& fileKey);
void setWriteHook(WriteHook hook);

// Replaces one guarded file of the current slot whole, atomically, and books
// its hash: into the record at once, or inside a batch when the batch ends.
bool writeGuarded(Hud& hud, const std::string& fileKey, const engine::ValueMap& map);
// The same with the file's property-list text already made.
bool writeGuardedText(Hud& hud, const std::string& fileKey, const std::string& text);
// Replaces a file that is not guarded (the user file), through the same seam.
bool writePlain(Hud& hud, const std::string& fileKey, const engine::ValueMap& map);

// Groups guarded writes so the record is written once, after all of them.
// Batches nest: only the outermost one writes the record.
class GuardedBatch {
public:
    explicit GuardedBatch(Hud& hud);
    ~GuardedBatch();
    GuardedBatch(const GuardedBatch&) = delete;
    GuardedBatch& operator=(const GuardedBatch&) = delete;

private:
    Hud& hud_;
};

enum class FilesState : uint8_t {
    NoRecord,   // nothing to compare with: the files are taken as they are
    Agree,
    Disagree,   // a save was cut off: some file is not what the record says
    Damaged,    // a record or a file holds what no save writes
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
// not read them again.
FilesCheck checkManifest(Hud& hud, FileBytes* read = nullptr);

}  // namespace runsave

#pragma once
// Saves as transactions. A save touches many files of a slot (the user file,
// the pouch, the floor's lists ...); a kill or a full disk between two of them
// must not leave files of two saves side by side. So the files of one save
// are first written to temporary files and flushed, then one commit record
// names the new generation and each file with the hash of its bytes, and only
// then are the files moved into place. A start that finds the record with
// some files not yet moved finishes the move; temporary files without a
// record are a save that never happened and are removed.
//
// Each file moved into place pushes the one it replaces to file + ".prev", and
// the record keeps the hashes of the generation before, so a start that finds
// a file of the current generation damaged goes back to the previous one as a
// whole.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class Hud;

namespace savecommit {

// Writable folder + slot prefix + this key, a property list like the others.
inline constexpr const char* kRecordFile = "Rj4uWc8NfT1qLx6bZs0Y";
// The previous generation's copy of a file: its name + this.
inline constexpr const char* kPreviousSuffix = ".prev";

// A 64-bit hash of a file's bytes.
uint64_t contentHash(std::string_view bytes);
// contentHash of each text into out[i], several worked on together: each
// hash is one long chain of steps, so the processor can run a few side by side.
void contentHashes(const std::string_view* texts, size_t count, uint64_t* out);

struct Record {
    long long generation = 0;
    std::map<std::string, uint64_t> files;     // file key -> hash of its bytes
    std::map<std::string, uint64_t> previous;  // the same for the generation before
    // Files still to move into place: file key -> temporary file name, or
    // kRemoved for a file the generation no longer has.
    std::map<std::string, std::string> pending;
};
inline constexpr const char* kRemoved = "-";
// `present` false when there is no record yet (a first start, or saves made
// before records were kept); `readable` false when the record is damaged.
Record readRecord(const Hud& hud, bool* present = nullptr, bool* readable = nullptr);

// Replaces one file of the slot: inside a batch it joins the batch, otherwise
// it is a transaction of its own. False when the bytes did not reach the disk
// (inside a batch, the batch's result says so).
bool write(Hud& hud, const std::string& fileKey, std::string bytes);
// The bytes the game last wrote to a file and the disk does not hold yet, or
// null: a read inside a batch sees what the batch wrote, and a read of a file
// a failed commit owes sees the bytes owed.
const std::string* staged(const std::string& fileKey);
// Files a failed commit (a full disk, a folder that cannot be written) left
// owed: each later commit writes them with its own, until one gets through.
// A start drops them and reads the disk.
bool unsaved();
void forgetUnsaved();
// True when something other than a folder stands where the writable folder
// was: every file then reads as empty. Noted, so the next commit, whose
// bytes may rest on such reads, is refused rather than owed.
bool folderLost(const Hud& hud);

// Groups writes into one transaction, committed when the outermost batch ends.
class Batch {
public:
    explicit Batch(Hud& hud);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    // Ends the batch now: the outermost one commits, and says whether its
    // files reached the disk; an inner one is true (its files go with the
    // outer one's).
    bool finish();

private:
    Hud& hud_;
    bool finished_ = false;
    bool result_ = true;
};
// True when the last transaction reached its commit record and its files are
// in place.
bool lastCommitSucceeded();

// Test seam: called with each file key just before its bytes are written
// (the record's key for the record). Null by default.
using WriteHook = void (*)(const std::string& fileKey);
void setWriteHook(WriteHook hook);

// What the start found and did.
struct StartReport {
    long long generation = 0;
    bool rolledForward = false;
    int tempsRemoved = 0;
    bool fellBack = false;               // resumed from the previous generation
    std::vector<std::string> damaged;    // files of the generation found damaged
    std::vector<std::string> lost;       // damaged files no generation could replace
};
// Brings the slot to its last commit: finishes a commit whose files were not
// all moved, removes leftover temporary files, checks every file against the
// record and goes back to the previous generation when one is damaged. Safe
// to call again. Damaged files are kept aside as .bad, .bad.2 ...
StartReport recover(Hud& hud);
// Goes back to the previous generation as a whole (the value checks of a
// caller found `fileKey` unusable); false, with nothing changed, when that
// generation is not whole on disk.
bool fallBack(Hud& hud, const std::string& fileKey, const std::string& why);
// The report of the last recover of this process.
const StartReport& lastStart();

}  // namespace savecommit

#pragma once
// File access of the game: the writable folder for saves, the asset search
// path for everything shipped, and property-list maps.
//
// Every write goes to a temporary file in the same folder, is flushed and then
// renamed over the old file, so a file on disk is always either the old one or
// the new one, whole.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/Value.h"

namespace engine {

class FileUtils {
public:
    static FileUtils& getInstance();

    // Always ends with a separator. Created on first use if missing.
    const std::string& getWritablePath() const { return writablePath_; }
    void setWritablePath(std::string path);

    // Asset folders, searched in order for relative names.
    void setSearchPaths(std::vector<std::string> paths);
    void addSearchPath(std::string path);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }
    // Absolute names are returned as they are; relative ones are looked up in the
    // search path. Empty when not found.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& path) const;

    // Whole file as text; "" when missing (the name is resolved through the search path).
    std::string getStringFromFile(const std::string& name) const;
    std::vector<unsigned char> getDataFromFile(const std::string& name) const;

    // Property-list dictionary. A missing file gives an empty map; a malformed or
    // truncated one gives an empty map, a log line, and lastReadFailed() true.
    ValueMap getValueMapFromFile(const std::string& path);
    ValueVector getValueVectorFromFile(const std::string& path);
    bool lastReadFailed() const { return lastReadFailed_; }
    // Atomic write of a dictionary as an XML property list. Returns false (and
    // logs) when the file could not be written; the old file is then untouched.
    bool writeValueMapToFile(const ValueMap& map, const std::string& path);
    bool writeStringToFile(const std::string& text, const std::string& path);
    bool writeDataToFile(const std::vector<unsigned char>& data, const std::string& path);

    // Test seam: every following atomic write fails at the chosen step, as a full
    // disk (ShortWrite, Sync), a failed rename or a killed process (Interrupt:
    // half the bytes written and the temporary file left behind) would, until
    // set back to None.
    enum class WriteFault { None, ShortWrite, Sync, Rename, Interrupt };
    void setWriteFault(WriteFault fault) { writeFault_ = fault; }

    // The first of path + suffix, path + suffix + ".2", ".3" ... that does not
    // exist yet, so a new backup never replaces an older one; empty when
    // every number up to kMaxBackups is taken.
    static constexpr int kMaxBackups = 999;
    std::string freeBackupPath(const std::string& path, const std::string& suffix) const;

    // The first half of an atomic write: the bytes in a new temporary file
    // beside `path` (its name in `temp`: the one given, or a new unique one
    // when `temp` is empty), flushed to the disk. The caller
    // renames it into place, or removes it; false (and a log line) when the
    // bytes could not all be made durable, and then no temporary file is left.
    bool writeDurableTemp(const void* data, size_t size, const std::string& path, std::string* temp);
    // Makes the renames and removals inside a folder durable.
    static bool syncFolder(const std::string& folder);
    // What a temporary file's name holds after the name of the file it replaces.
    static constexpr const char* kTempMark = ".tmp";
    // Names of the regular files of a folder.
    std::vector<std::string> listFolder(const std::string& folder) const;

    // Test seam: called before every step that changes a file or a folder
    // (create, write, fsync, rename, unlink), so a test can stop the process
    // at any of them. Null by default.
    using OperationHook = void (*)(const char* op, const std::string& path);
    static void setOperationHook(OperationHook hook);

    bool removeFile(const std::string& path);
    bool renameFile(const std::string& from, const std::string& to);
    bool createDirectory(const std::string& path);

    // Serialisation used by the file functions, exposed for tests and tools.
    static std::string valueMapToPlist(const ValueMap& map);
    // `ok` is set false when the text is not a well-formed property list.
    static ValueMap valueMapFromPlist(const std::string& text, bool* ok);
    static ValueVector valueVectorFromPlist(const std::string& text, bool* ok);

private:
    FileUtils();
    std::string writablePath_;
    std::vector<std::string> searchPaths_;
    bool lastReadFailed_ = false;
    WriteFault writeFault_ = WriteFault::None;

    bool writeBytes(const void* data, size_t size, const std::string& path);
};

}  // namespace engine

#pragma once
// File access of the game: the writable folder for saves, the asset search
// path for everything shipped, and property-list maps.
//
// Every write goes to a temporary file in the same folder, is flushed and then
// renamed over the old file, so a file on disk is always either the old one or
// the new one, whole.

#include <charconv>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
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
    // The bytes of the regular file at `path` (no search path), with one open
    // and no separate look-up: Missing when there is none by that name,
    // Failed (and a log line) when it is there but could not be read.
    enum class ReadResult { Read, Missing, Failed };
    ReadResult readFile(const std::string& path, std::string* out) const;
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
    // writeDurableTemp for several files at once: every file written and its
    // writeback started first, then each one flushed, so the disk works on
    // all of them together and one journal commit can serve them all. Either
    // every file is durable (true) or, after a log line, none of the
    // temporary files is left. `beforeWrite(i)` runs just before file i's bytes.
    struct TempFile {
        const void* data = nullptr;
        size_t size = 0;
        std::string path;
        std::string temp;  // as writeDurableTemp's
    };
    bool writeDurableTemps(std::vector<TempFile>& files, const std::function<void(size_t)>& beforeWrite = {});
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
    // renameFile where `from` may be missing: false, with no log line, when
    // it is, so a caller need not look it up first.
    bool renameIfPresent(const std::string& from, const std::string& to);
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

// Writes an XML property list straight into one text, for files too big to
// build as values first. The text is exactly what FileUtils::valueMapToPlist
// gives for the same values, provided the keys of each dictionary come in the
// order a ValueMap keeps them (byte order; for the keys "0" .. "n-1" that is
// the order indexKeyOrder gives).
class PlistWriter {
public:
    // The property list's head, and its root dictionary opened.
    PlistWriter();
    void reserve(size_t bytes);
    void key(std::string_view key);
    void string(std::string_view text);
    void integer(int value);
    void beginDict();
    void endDict();
    void beginArray();
    void endArray();
    // Closes what is open and hands the text over.
    std::string finish();

    // 0 .. n-1 in the byte order of their decimal texts: 0, 1, 10, 100, 11, ...
    static std::vector<int> indexKeyOrder(int n);
    // Entries keyed "0" .. "count-1", in a map's order: value(i) writes the value of key i.
    template <class Value>
    void indexed(int count, Value&& value) {
        if (count <= 0) return;
        IndexKeys keys(count);
        do {
            key(keys.text());
            value(keys.index());
        } while (keys.next());
    }

    // The keys "0" .. "n-1" in indexKeyOrder's order, each text made from
    // the one before by a digit added, dropped or counted up.
    class IndexKeys {
    public:
        explicit IndexKeys(int n) : n_(n) {}
        int index() const { return value_; }
        std::string_view text() const { return std::string_view(digits_, length_); }
        // False after the last key.
        bool next();

    private:
        long long n_;
        int value_ = 0;
        char digits_[16] = {'0'};
        size_t length_ = 1;
    };

private:
    void open(bool dict);
    void close(bool dict);
    void entry();
    // Room for `bytes` more after what is written.
    char* room(size_t bytes);
    // One line at the current depth: open, the body escaped, close. The tags
    // are literals, so their copies are a few moves each.
    template <size_t O, size_t C>
    void line(const char (&open)[O], std::string_view body, const char (&close)[C]) {
        const size_t depth = open_.size();
        char* p = room(depth + O + body.size() * kEscapedGrowth + C + kSlack);
        char* start = p;
        p = putTabs(p, depth);
        std::memcpy(p, open, O - 1);
        p = putEscaped(p + O - 1, body);
        std::memcpy(p, close, C - 1);
        p += C - 1;
        *p++ = '\n';
        used_ += static_cast<size_t>(p - start);
    }
    // Bytes a line may write past its own end, for the tabs' one wide copy.
    static constexpr size_t kSlack = 8;
    static char* putTabs(char* p, size_t depth) {
        if (depth > kSlack) {
            std::memset(p, '\t', depth);
        } else {
            std::memcpy(p, "\t\t\t\t\t\t\t\t", kSlack);
        }
        return p + depth;
    }
    static constexpr size_t kEscapedGrowth = 6;  // "&quot;" for one byte
    // The body with markup escaped (as the value writer does) at p; returns its end.
    static char* putEscaped(char* p, std::string_view text);
    struct Open {
        size_t at;  // where its opening tag starts
        bool dict;
        bool any;   // holds something
    };
    std::string text_;  // its first used_ bytes are the text so far
    size_t used_ = 0;
    std::vector<Open> open_;
};

}  // namespace engine

#pragma once
// File access of the game: the writable folder for saves, the asset search
// path for everything shipped, and property-list maps.
//
// Every write goes to a temporary file in the same folder, is flushed and then
// renamed over the old file, so a file on disk is always either the old one or
// the new one, whole.

#include <bit>
#include <charconv>
#include <cstdint>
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
    // What stands at `path` (no search path) when it is not a regular file:
    // "a folder", "a link to nowhere", ...; empty when nothing is there or a
    // regular file (or a link to one) is.
    std::string nonFileAt(const std::string& path) const;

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

// Bytes a property list carries as entities: markup, and control bytes but tab
// and line feed (a carriage return too, so the reader's line-end folding
// cannot touch it; NUL cannot be carried by XML at all and is dropped).
struct PlistEscapes {
    bool escaped[256] = {};
    constexpr PlistEscapes() {
        for (int c = 0; c < 256; ++c) {
            escaped[c] = c == '&' || c == '<' || c == '>' || c == '"' || c == '\'' || (c < 0x20 && c != '\t' && c != '\n');
        }
    }
    constexpr bool operator[](unsigned char c) const { return escaped[c]; }
};
inline constexpr PlistEscapes kPlistEscapes{};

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
    void key(std::string_view key) {
        entry();
        line("<key>", key, "</key>");
    }
    void string(std::string_view text) {
        entry();
        line("<string>", text, "</string>");
    }
    // A short text in a buffer that may be read kPadded bytes from its
    // start, whatever the text's length: copied and checked a word at a time.
    static constexpr size_t kPadded = 16;
    struct Padded {
        const char* data;
        size_t size;
    };
    void string(Padded text) {
        entry();
        line("<string>", text, "</string>");
    }
    // A text of at most 16 bytes held in two words (byte i of the text in
    // bits 8 * (i % 8) of lo or hi), so one made in registers is written
    // without being stored and read back first.
    struct Short {
        uint64_t lo = 0;
        uint64_t hi = 0;
        size_t size = 0;
        // Sets byte i (< 16).
        void set(size_t i, unsigned char c) {
            uint64_t& w = i < 8 ? lo : hi;
            const unsigned shift = static_cast<unsigned>(i % 8) * 8;
            w = (w & ~(uint64_t{0xFF} << shift)) | (uint64_t{c} << shift);
        }
        void push(unsigned char c) { set(size++, c); }
        // Adds `count` (<= 8) bytes, byte k in bits 8 * k of `bytes`; the
        // text must stay within 16 bytes.
        void append(uint64_t bytes, size_t count) {
            const unsigned at = static_cast<unsigned>(size % 8) * 8;
            if (size < 8) {
                lo |= bytes << at;
                if (size + count > 8) hi |= bytes >> (64 - at);
            } else {
                hi |= bytes << at;
            }
            size += count;
        }
    };
    void string(const Short& text) {
        entry();
        line("<string>", text, "</string>");
    }
    void integer(int value);
    void beginDict();
    void endDict();
    void beginArray();
    void endArray();
    // Closes what is open and hands the text over.
    std::string finish();

    // 0 .. n-1 in the byte order of their decimal texts: 0, 1, 10, 100, 11, ...
    static std::vector<int> indexKeyOrder(int n);
    // A text whose bytes are no longer needed: its memory serves a later
    // writer's reserve, so a save does not take fresh pages from the system
    // (and have them zeroed) for every file each time.
    static void recycle(std::string&& text);
    // Entries keyed "0" .. "count-1", in a map's order: value(i) writes the value of key i.
    template <class Value>
    void indexed(int count, Value&& value) {
        if (count <= 0) return;
        IndexKeys keys(count);
        do {
            entry();
            line("<key>", keys.word(), "</key>");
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
        const Short& word() const { return word_; }
        // False after the last key.
        bool next() {
            // "0" comes first and starts no other key.
            if (value_ == 0) {
                if (n_ <= 1) return false;
                value_ = 1;
                digits_[0] = '1';
                word_.set(0, '1');
                return true;
            }
            if (value_ * 10LL < n_) {
                value_ *= 10;
                word_.push('0');
                digits_[length_++] = '0';
                return true;
            }
            return up();
        }

    private:
        // Past the last key under this prefix: up to the first digit that can still count up.
        bool up();
        long long n_;
        int value_ = 0;
        char digits_[kPadded] = {'0'};
        size_t length_ = 1;
        Short word_{'0', 0, 1};
    };

private:
    void open(bool dict);
    void close(bool dict);
    void entry() {
        if (!open_.empty()) open_.back().any = true;
    }
    // Room for `bytes` more after what is written.
    char* room(size_t bytes) {
        if (text_.size() - used_ < bytes) grow(bytes);
        return text_.data() + used_;
    }
    void grow(size_t bytes);
    // One line at the current depth: open, the body escaped, close. The tags
    // are literals, so their copies are a few moves each.
    template <size_t O, class Body, size_t C>
    void line(const char (&open)[O], Body body, const char (&close)[C]) {
        const size_t depth = open_.size();
        char* p = room(depth + O + sizeOf(body) * kEscapedGrowth + C + kSlack);
        char* start = p;
        p = putTabs(p, depth);
        std::memcpy(p, open, O - 1);
        p = putBody(p + O - 1, body);
        std::memcpy(p, close, C - 1);
        p += C - 1;
        *p++ = '\n';
        used_ += static_cast<size_t>(p - start);
    }
    static size_t sizeOf(std::string_view body) { return body.size(); }
    static size_t sizeOf(Padded body) { return body.size; }
    static size_t sizeOf(const Short& body) { return body.size; }
    // Bytes a line may write past its own end, for the wide copies of tabs and padded texts.
    static constexpr size_t kSlack = kPadded;
    static constexpr size_t kTabRun = 8;
    static char* putTabs(char* p, size_t depth) {
        if (depth > kTabRun) {
            std::memset(p, '\t', depth);
        } else {
            std::memcpy(p, "\t\t\t\t\t\t\t\t", kTabRun);
        }
        return p + depth;
    }
    // Most bodies of a save are a few bytes that need nothing escaped: copied
    // as they are checked, and only the rare other one goes the long way.
    static char* putBody(char* p, std::string_view body) {
        const char* from = body.data();
        size_t i = 0;
        for (; i < body.size(); ++i) {
            if (kPlistEscapes[static_cast<unsigned char>(from[i])]) break;
            p[i] = from[i];
        }
        return i == body.size() ? p + i : putEscaped(p + i, body.substr(i));
    }
    // Two words copied whatever the length (no branch on it to guess wrong),
    // and checked together for any byte that may need escaping.
    static char* putBody(char* p, Padded body) {
        if (body.size > kPadded || std::endian::native != std::endian::little)
            return putBody(p, std::string_view(body.data, body.size));
        uint64_t lo = 0;
        uint64_t hi = 0;
        std::memcpy(&lo, body.data, 8);
        std::memcpy(&hi, body.data + 8, 8);
        std::memcpy(p, &lo, 8);
        std::memcpy(p + 8, &hi, 8);
        const size_t n = body.size;
        if (cleanWords(lo, hi, n)) return p + n;
        return putEscaped(p, std::string_view(body.data, n));
    }
    static char* putBody(char* p, const Short& body) {
        if (std::endian::native != std::endian::little) {
            char bytes[kPadded];
            for (size_t i = 0; i < body.size; ++i) bytes[i] = static_cast<char>((i < 8 ? body.lo : body.hi) >> (i % 8 * 8));
            return putBody(p, std::string_view(bytes, body.size));
        }
        std::memcpy(p, &body.lo, 8);
        std::memcpy(p + 8, &body.hi, 8);
        const size_t n = body.size;
        if (cleanWords(body.lo, body.hi, n)) return p + n;
        char bytes[kPadded];
        std::memcpy(bytes, p, kPadded);
        return putEscaped(p, std::string_view(bytes, n));
    }
    // The top bit of the first byte (the lowest) that is below 0x28 (the
    // control bytes, quotes and the ampersand) or is < or >, and maybe of
    // later bytes; none when there is no such byte. The exact check follows.
    static constexpr uint64_t suspect(uint64_t x) {
        constexpr uint64_t kOnes = 0x0101010101010101ull;
        constexpr uint64_t kTops = 0x8080808080808080ull;
        const uint64_t below = (x - kOnes * 0x28) & ~x & kTops;
        const uint64_t angle = (x & (kOnes * 0xFD)) ^ (kOnes * 0x3C);  // 0 for '<' and '>'
        return below | ((angle - kOnes) & ~angle & kTops);
    }
    // Whether the first n bytes (at most 16) of the two words need no escaping.
    static constexpr bool cleanWords(uint64_t lo, uint64_t hi, size_t n) {
        const uint64_t loMask = n >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * n)) - 1;
        const uint64_t hiMask = n <= 8 ? 0 : n >= 16 ? ~uint64_t{0} : (uint64_t{1} << (8 * (n - 8))) - 1;
        return ((suspect(lo) & loMask) | (suspect(hi) & hiMask)) == 0;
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

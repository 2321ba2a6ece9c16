/*
 * Finds files along a list of search folders, reads and writes them, and turns property-list XML
 * into value trees and back. A read goes from readRegular through rootContainer into parseDict,
 * parseArray and parseValue, which call one another down the tree. Text is built either by the
 * append functions from a finished map or by PlistWriter, which writes as its calls come in. A
 * save writes and flushes a temporary file beside the target, renames it over the old one and then
 * syncs the folder; that order keeps the old file until the new one is complete. The operation
 * hook and the spare text buffers are shared by the whole program, and the buffers sit behind a
 * mutex.
 */
#include "engine/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <mutex>
#include <pugixml.hpp>
#include <string_view>
#include <system_error>

#include "engine/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTag = "files";
// Deeper nesting than any file of ours is treated as damage, so a hostile file
// cannot exhaust the stack of the recursive reader.
constexpr int kMaxDepth = 256;

// An empty path stays empty instead of becoming "/", which would turn "here" into the root folder.
// "a" becomes "a/", and "a/" is left alone.
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// Uses the error_code form so that a failed look-up does not throw; it simply counts as not a
// regular file.
bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::string defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is passed over and HOME is tried next. With neither usable, the
    // working folder is the last resort.
    if (xdg && xdg[0] == '/') return withSlash(xdg) + "dungeon/";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return withSlash(home) + ".local/share/dungeon/";
    return "./";
}

// The whole of an open file, sized by its length and read until its end, so
// one that grows meanwhile is still read whole.
bool readOpen(int fd, size_t size, std::string& out) {
    // The one extra byte lets a file of the expected size reach its end without growing the
    // buffer: 100 bytes get a buffer of 101, the first read fills 100 and the second returns 0. It
    // also gives a file of length 0 a buffer that can be doubled.
    out.resize(size + 1);
    size_t got = 0;
    for (;;) {
        // Must come before the read: asking for 0 bytes returns 0, which would be taken for the
        // end of the file.
        if (got == out.size()) out.resize(out.size() * 2);
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0) {
            // A signal interrupted the call before any byte arrived, so the same read is simply
            // repeated.
            if (errno == EINTR) continue;
            out.clear();
            return false;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    // Cuts the unread remainder, so the text holds exactly the bytes that were read.
    out.resize(got);
    return true;
}

// Missing and Failed are kept apart because callers treat an absent file as plain emptiness but
// log a failed read and report it.
enum class Found { Read, Missing, Failed };

// A regular file's bytes with one open: a folder or nothing by that name is Missing.
Found readRegular(const std::string& path, std::string& out) {
    out.clear();
    // Non-blocking: a pipe at the name must not hang the read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // ENOTDIR means some folder in the path is really a file, so nothing can exist by that name:
    // Missing, not an error.
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? Found::Missing : Found::Failed;
    struct stat st {};
    Found found = Found::Read;
    // The kind is asked of the open descriptor, not of the path, so the file that is checked is
    // the very one that is read, even if the name is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        found = Found::Failed;
    } else if (!S_ISREG(st.st_mode)) {
        found = Found::Missing;
    } else if (!readOpen(fd, static_cast<size_t>(st.st_size), out)) {
        found = Found::Failed;
    }
    // close may overwrite errno, and callers build their log line from it after this returns.
    const int err = errno;
    ::close(fd);
    errno = err;
    return found;
}

// ---- reading property lists ----

std::string textOf(const pugi::xml_node& node) {
    // The text of one element can come in several pieces when CDATA or a comment splits it:
    // a<![CDATA[b]]>c gives "abc". Child elements are skipped.
    std::string text;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
    }
    return text;
}

// The view points into the argument, so the caller's string must outlive it. Text of nothing but
// whitespace gives an empty view.
std::string_view trimmed(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return {};
    size_t end = text.find_last_not_of(" \t\r\n");
    return std::string_view(text).substr(begin, end - begin + 1);
}

// A number that does not parse reads as 0 rather than discarding the whole file.
Value integerValue(const std::string& text) {
    std::string_view t = trimmed(text);
    // from_chars does not accept a leading plus, so it is taken off first.
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    long long v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // Too big even for long long: kept approximately as a double. The copy into a string is needed
    // because strtod wants a terminating zero, which a view does not promise.
    if (ec == std::errc::result_out_of_range) return Value(std::strtod(std::string(t).c_str(), nullptr));
    // Reached by empty text and by text that does not begin with a number. Trailing characters are
    // no error: "12abc" reads as 12.
    if (ec != std::errc()) return Value(0);
    (void)end;
    // Whole numbers that do not fit an int become doubles instead of wrapping: 3000000000 is held
    // as 3000000000.0, and from then on it is a real when written.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        return Value(static_cast<double>(v));
    }
    return Value(static_cast<int>(v));
}

// strtod also understands "nan", "inf" and "-inf", the spellings appendReal writes, so those
// values survive a round trip.
Value realValue(const std::string& text) {
    std::string t(trimmed(text));
    char* end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    // The end pointer has not moved, so no number was found at the start of the text.
    if (end == t.c_str()) v = 0.0;
    return Value(v);
}

// Gives the 6-bit value of a base64 character, or -1 for a character outside the alphabet, which
// the decoder skips.
int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Collects 6 bits per character and gives out a byte as soon as 8 are there. "TQ==": T is 19 and Q
// is 16, so bits is 19 * 64 + 16 = 1232 with 12 bits collected; shifted right by 4 that is 77,
// "M". The 4 bits left over at the end are dropped.
std::string base64Decode(const std::string& text) {
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (char c : text) {
        int d = base64Digit(c);
        if (d < 0) continue;  // whitespace and padding
        // Bits already given out are not cleared. They move up and fall off the top of the
        // unsigned value, and the 0xFF mask below hides them.
        bits = (bits << 6) | static_cast<unsigned>(d);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<char>((bits >> count) & 0xFF));
        }
    }
    return out;
}

// Declared ahead because values and containers parse each other recursively.
bool parseValue(const pugi::xml_node& node, Value& out, std::string& why, int depth);

// Takes the children in pairs, a <key> and then its value. On failure `out` may hold the pairs
// read so far; mapFromPlist clears them, so other callers must do likewise or drop the result.
bool parseDict(const pugi::xml_node& node, ValueMap& out, std::string& why, int depth) {
    pugi::xml_node child = node.first_child();
    // Steps over comments and stray text, so they may stand between a key and its value.
    auto nextElement = [](pugi::xml_node n) {
        while (n && n.type() != pugi::node_element) n = n.next_sibling();
        return n;
    };
    for (child = nextElement(child); child; child = nextElement(child.next_sibling())) {
        if (std::strcmp(child.name(), "key") != 0) {
            why = std::string("<") + child.name() + "> where a <key> was expected";
            return false;
        }
        std::string key = textOf(child);
        pugi::xml_node valueNode = nextElement(child.next_sibling());
        if (!valueNode) {
            why = "key \"" + key + "\" without a value";
            return false;
        }
        Value value;
        if (!parseValue(valueNode, value, why, depth + 1)) return false;
        // When a key occurs twice, the later value replaces the earlier one.
        out.insert_or_assign(std::move(key), std::move(value));
        // Moves onto the value just used, so the loop's own step goes on to the next key instead
        // of reading the value as one.
        child = valueNode;
    }
    return true;
}

bool parseArray(const pugi::xml_node& node, ValueVector& out, std::string& why, int depth) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        // Comments and stray text between the items are no items and take up no index.
        if (child.type() != pugi::node_element) continue;
        Value value;
        if (!parseValue(child, value, why, depth + 1)) return false;
        out.push_back(std::move(value));
    }
    return true;
}

bool parseValue(const pugi::xml_node& node, Value& out, std::string& why, int depth) {
    // The root's children are at depth 1, and containers hand depth + 1 to their children, so only
    // nesting counts, not length. Depth 256 still parses; 257 fails the whole text.
    if (depth > kMaxDepth) {
        why = "nested too deeply";
        return false;
    }
    std::string_view name = node.name();
    // A date is not interpreted; its text is kept as it stands.
    if (name == "string" || name == "date") {
        out = Value(textOf(node));
    } else if (name == "integer") {
        out = integerValue(textOf(node));
    } else if (name == "real") {
        out = realValue(textOf(node));
    } else if (name == "true") {
        out = Value(true);
    } else if (name == "false") {
        out = Value(false);
    } else if (name == "data") {
        // The decoded bytes go into a string value and may include zero bytes.
        out = Value(base64Decode(textOf(node)));
    } else if (name == "array") {
        // Built in a local and moved into `out` only when complete, so a damaged array leaves
        // `out` untouched at this level.
        ValueVector vector;
        if (!parseArray(node, vector, why, depth)) return false;
        out = Value(std::move(vector));
    } else if (name == "dict") {
        ValueMap map;
        if (!parseDict(node, map, why, depth)) return false;
        out = Value(std::move(map));
    } else {
        // One unknown element fails the whole text, because the false is passed up through every
        // container above it.
        why = "unknown element <" + std::string(name) + ">";
        return false;
    }
    return true;
}

// The root container of a property list: the first element inside <plist>,
// or a bare <dict>/<array> root. Null (with `why`) when the text is damaged.
pugi::xml_node rootContainer(pugi::xml_document& doc, const std::string& text, const char* kind,
                             std::string& why) {
    // Whitespace-only text of a lone element is kept so " " survives as a string.
    unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
    pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size(), options);
    if (!result) {
        why = std::string(result.description()) + " at offset " + std::to_string(result.offset);
        return {};
    }
    // The node returned from here is only a handle into `doc`. That is why the caller owns the
    // document and must keep it alive while it parses.
    pugi::xml_node root = doc.document_element();
    if (root && std::strcmp(root.name(), "plist") == 0) {
        root = root.first_child();
        while (root && root.type() != pugi::node_element) root = root.next_sibling();
    }
    // Also catches the wrong kind of root: a file with an <array> at the top is refused when a
    // dict is asked for.
    if (!root || std::strcmp(root.name(), kind) != 0) {
        why = std::string("no <") + kind + "> at the top";
        return {};
    }
    return root;
}

// All or nothing: whatever was read before the damage is cleared, so a caller cannot mistake half
// a map for a whole one.
bool mapFromPlist(const std::string& text, ValueMap& out, std::string& why) {
    out.clear();
    pugi::xml_document doc;
    pugi::xml_node root = rootContainer(doc, text, "dict", why);
    if (!root || !parseDict(root, out, why, 0)) {
        out.clear();
        return false;
    }
    return true;
}

// The counterpart for an <array> root, with the same rule that a failure leaves `out` empty.
bool vectorFromPlist(const std::string& text, ValueVector& out, std::string& why) {
    out.clear();
    pugi::xml_document doc;
    pugi::xml_node root = rootContainer(doc, text, "array", why);
    if (!root || !parseArray(root, out, why, 0)) {
        out.clear();
        return false;
    }
    return true;
}

// ---- writing property lists ----

// Bytes above 0x7F are copied as they are, so UTF-8 text is kept byte for byte;
// the writer's table says which bytes become entities.
inline bool needsEscape(unsigned char c) { return kPlistEscapes[c]; }

// Copies stretches of ordinary bytes in one go and breaks off only at a byte that needs an entity.
// For "a<b" it appends "a" at index 1, then "&lt;", sets run to 2, and the last line adds the "b".
void appendEscaped(std::string& out, std::string_view text) {
    size_t run = 0;  // start of the bytes copied as they are
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!needsEscape(c)) continue;
        out.append(text.data() + run, i - run);
        run = i + 1;
        switch (c) {
            case '&': out.append("&amp;"); break;
            case '<': out.append("&lt;"); break;
            case '>': out.append("&gt;"); break;
            case '"': out.append("&quot;"); break;
            case '\'': out.append("&apos;"); break;
            // XML 1.0 cannot express a zero byte, not even as a numeric entity, so it is dropped.
            case 0: break;
            // Other bytes the table marks become decimal entities: byte 31 is written as "&#31;".
            // Three digits are the longest case, well within the buffer.
            default: {
                char code[8];
                auto [end, ec] = std::to_chars(code, code + sizeof code, static_cast<int>(c));
                out.append("&#").append(code, ec == std::errc() ? end : code).append(1, ';');
            }
        }
    }
    out.append(text.data() + run, text.size() - run);
}

void appendIndent(std::string& out, int depth) { out.append(static_cast<size_t>(depth), '\t'); }

// Shortest text that reads back as the same double.
void appendReal(std::string& out, double v) {
    // Written by hand so the sign or extra detail that to_chars may give a NaN does not get into
    // the file; strtod reads the plain word back.
    if (std::isnan(v)) {
        out.append("nan");
        return;
    }
    if (std::isinf(v)) {
        out.append(v < 0 ? "-inf" : "inf");
        return;
    }
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    if (ec != std::errc()) {
        out.append(1, '0');
        return;
    }
    out.append(buffer, end);
}

void appendInteger(std::string& out, int v) {
    // The longest int, "-2147483648", takes 11 characters, so the buffer is large enough.
    char buffer[16];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, ec == std::errc() ? end : buffer);
}

void appendValue(std::string& out, const Value& value, int depth);

// Keys come out in the map's own iteration order. A key and its value both stand one level deeper
// than the <dict> around them.
void appendDict(std::string& out, const ValueMap& map, int depth) {
    appendIndent(out, depth);
    if (map.empty()) {
        out += "<dict/>\n";
        return;
    }
    out += "<dict>\n";
    for (const auto& [key, value] : map) {
        appendIndent(out, depth + 1);
        out += "<key>";
        appendEscaped(out, key);
        out += "</key>\n";
        appendValue(out, value, depth + 1);
    }
    appendIndent(out, depth);
    out += "</dict>\n";
}

void appendArray(std::string& out, const ValueVector& vector, int depth) {
    appendIndent(out, depth);
    if (vector.empty()) {
        out += "<array/>\n";
        return;
    }
    out += "<array>\n";
    for (const Value& value : vector) appendValue(out, value, depth + 1);
    appendIndent(out, depth);
    out += "</array>\n";
}

// Containers return early because they write their own indentation and line ends. Everything else
// shares the indent before the second switch and the newline after it.
void appendValue(std::string& out, const Value& value, int depth) {
    switch (value.getType()) {
        case Value::Type::Map: appendDict(out, value.asValueMap(), depth); return;
        case Value::Type::Vector: appendArray(out, value.asValueVector(), depth); return;
        default: break;
    }
    appendIndent(out, depth);
    switch (value.getType()) {
        case Value::Type::Bool: out += value.asBool() ? "<true/>" : "<false/>"; break;
        case Value::Type::Integer:
            out.append("<integer>");
            appendInteger(out, value.asInt());
            out.append("</integer>");
            break;
        case Value::Type::Float:
            out.append("<real>");
            appendReal(out, value.asDouble());
            out.append("</real>");
            break;
        default:
            out += "<string>";
            // Text already held as a string is escaped in place without a copy; asString is the
            // fallback for other types that end up here.
            if (const std::string* text = value.stringIfString())
                appendEscaped(out, *text);
            else
                appendEscaped(out, value.asString());
            out += "</string>";
            break;
    }
    out += '\n';
}

// Both ways of producing text, valueMapToPlist and PlistWriter, start with this head and end with
// the tail below, so a change here reaches both.
constexpr std::string_view kPlistHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";
constexpr std::string_view kPlistTail = "</plist>\n";

// Reads errno at the moment of the call, so it must run before anything else that could change it,
// such as the close and unlink calls of a clean-up.
std::string errnoText() { return std::strerror(errno); }

FileUtils::OperationHook gOperationHook = nullptr;

// Called just before the operation it names, so the hook sees an attempt even when the operation
// then fails. With no hook set it does nothing.
void announce(const char* op, const std::string& path) {
    if (gOperationHook) gOperationHook(op, path);
}

// write may take fewer bytes than asked, so the loop moves on by what was taken until nothing is
// left, announcing each attempt. A size of 0 succeeds without touching `data`, which may then be
// null.
bool writeAll(int fd, const char* data, size_t size, const std::string& path) {
    while (size > 0) {
        announce("write", path);
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// What the path's parent would be, as plain text: this runs for every file of a save.
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    // A bare name such as "a.plist" lies in the working folder.
    if (slash == std::string::npos) return ".";
    // "a//b" has the parent "a"; "/b" has "/".
    while (slash > 0 && path[slash - 1] == '/') --slash;
    // For "/b" the substring would be empty, which is not a usable folder name, so the root is
    // spelled out.
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

// Built at the first call; the language guarantees that this happens once even if several threads
// arrive together.
FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

// Only chooses the path and creates nothing on disk. The folder is made by setWritablePath, or by
// the first write into it.
FileUtils::FileUtils() : writablePath_(defaultWritablePath()) {}

void FileUtils::setWritablePath(std::string path) {
    if (path.empty()) path.assign(1, '.');
    std::error_code ec;
    // Made absolute so that a later change of the working folder does not move the saves. If that
    // fails, the path is used as given.
    fs::path absolute = fs::absolute(path, ec);
    if (!ec) path = absolute.string();
    // The trailing slash is relied on elsewhere: writeDurableTemps compares a file's folder with
    // this string to tell whether it may recreate it.
    writablePath_ = withSlash(std::move(path));
    createDirectory(writablePath_);
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    searchPaths_.clear();
    // Goes through addSearchPath, so each folder gets its slash and a repeated one keeps its first
    // place.
    for (std::string& p : paths) addSearchPath(std::move(p));
}

void FileUtils::addSearchPath(std::string path) {
    // The slash is added before comparing, so "res" and "res/" count as the same folder.
    path = withSlash(std::move(path));
    for (const std::string& p : searchPaths_) {
        if (p == path) return;
    }
    searchPaths_.push_back(std::move(path));
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";
    // An absolute name comes back unchecked, so a non-empty result does not prove that the file
    // exists. isFileExist looks again for this reason.
    if (name.front() == '/') return name;
    // The first folder that has the file wins, so the order of the search paths decides which of
    // two files with the same name is used.
    for (const std::string& folder : searchPaths_) {
        std::string candidate = folder + name;
        if (isRegularFile(candidate)) return candidate;
    }
    // Relative to the working folder, for tools run from the command line.
    if (isRegularFile(name)) return name;
    return "";
}

bool FileUtils::isFileExist(const std::string& path) const {
    std::string full = fullPathForFilename(path);
    return !full.empty() && isRegularFile(full);
}

std::string FileUtils::nonFileAt(const std::string& path) const {
    std::error_code ec;
    // One look-up in the usual cases (a file, or nothing): saves ask before each write.
    const fs::file_status link = fs::symlink_status(path, ec);
    // symlink_status looks at the name itself without following a link. An empty answer means
    // nothing stands in the way: the name is free, holds a regular file, or could not be looked
    // up.
    if (ec || !fs::exists(link) || fs::is_regular_file(link)) return {};
    // Only now is a link followed; one that leads to a regular file is as good as the file.
    const fs::file_status target = fs::status(path, ec);
    if (!ec && fs::is_regular_file(target)) return {};
    if (fs::is_symlink(link) && (ec || !fs::exists(target))) return "a link to nowhere";
    switch (target.type()) {
        case fs::file_type::directory: return "a folder";
        case fs::file_type::fifo: return "a pipe";
        case fs::file_type::socket: return "a socket";
        case fs::file_type::block:
        case fs::file_type::character: return "a device";
        default: return "not a file";
    }
}

// A missing file and a failed read both give empty text here. A caller that must tell them apart
// uses readFile.
std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::string full = fullPathForFilename(name);
    std::string text;
    if (full.empty()) return text;
    readFile(full, &text);
    return text;
}

// Takes the path as it is, without the search folders. `out` must not be null and is emptied
// first. A missing file is not logged, a failed read is.
FileUtils::ReadResult FileUtils::readFile(const std::string& path, std::string* out) const {
    switch (readRegular(path, *out)) {
        case Found::Read: return ReadResult::Read;
        case Found::Missing: return ReadResult::Missing;
        case Found::Failed: break;
    }
    logError(kTag, "cannot read " + path + ": " + errnoText());
    out->clear();
    return ReadResult::Failed;
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& name) const {
    std::string text = getStringFromFile(name);
    return std::vector<unsigned char>(text.begin(), text.end());
}

// A missing file gives an empty map with lastReadFailed_ false; a damaged or unreadable one gives
// an empty map with it true. Each such read resets the flag, so it must be looked at before the
// next one, whether of a map or an array.
ValueMap FileUtils::getValueMapFromFile(const std::string& path) {
    lastReadFailed_ = false;
    std::string full = fullPathForFilename(path);
    if (full.empty()) return {};
    std::string text;
    std::string why;
    ValueMap map;
    const Found found = readRegular(full, text);
    if (found == Found::Missing) return {};
    if (found == Found::Failed) {
        why = errnoText();
    } else if (mapFromPlist(text, map, why)) {
        return map;
    }
    lastReadFailed_ = true;
    logError(kTag, "damaged property list " + full + " (" + why + "), read as empty");
    return {};
}

// As getValueMapFromFile but for an <array> root, setting the same flag.
ValueVector FileUtils::getValueVectorFromFile(const std::string& path) {
    lastReadFailed_ = false;
    std::string full = fullPathForFilename(path);
    if (full.empty()) return {};
    std::string text;
    std::string why;
    ValueVector vector;
    const Found found = readRegular(full, text);
    if (found == Found::Missing) return {};
    if (found == Found::Failed) {
        why = errnoText();
    } else if (vectorFromPlist(text, vector, why)) {
        return vector;
    }
    lastReadFailed_ = true;
    logError(kTag, "damaged property list " + full + " (" + why + "), read as empty");
    return {};
}

bool FileUtils::writeValueMapToFile(const ValueMap& map, const std::string& path) {
    // The whole text exists in memory before a file is touched, so building it cannot leave a
    // half-written file.
    std::string text = valueMapToPlist(map);
    return writeBytes(text.data(), text.size(), path);
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& path) {
    return writeBytes(text.data(), text.size(), path);
}

bool FileUtils::writeDataToFile(const std::vector<unsigned char>& data, const std::string& path) {
    return writeBytes(data.data(), data.size(), path);
}

bool FileUtils::writeBytes(const void* data, size_t size, const std::string& path) {
    std::string temp;  // a new unique name
    // On failure the temporary file has been dealt with and the reason logged already, so there is
    // nothing left to clean up here.
    if (!writeDurableTemp(data, size, path, &temp)) return false;
    std::string failure;
    if (writeFault_ == WriteFault::Rename) {
        failure = "rename refused";
    } else {
        // rename swaps the name in one step: a reader finds either the whole old file or the whole
        // new one. The data must be flushed before this, or a power cut could leave the new name
        // with missing contents.
        announce("rename", path);
        if (std::rename(temp.c_str(), path.c_str()) != 0) failure = errnoText();
    }
    if (!failure.empty()) {
        ::unlink(temp.c_str());
        logError(kTag, "cannot write " + path + ": " + failure + "; the old file is kept");
        return false;
    }
    // The rename is a change to the folder, so it is certain to survive a power cut only once the
    // folder is synced too. The result is not passed on, since the new file is already in place.
    syncFolder(folderOf(path));
    return true;
}

// A batch of one. `temp` works both ways: a non-empty name is used as given, an empty one asks for
// a new name, and the name used is handed back on failure as well.
bool FileUtils::writeDurableTemp(const void* data, size_t size, const std::string& path, std::string* temp) {
    std::vector<TempFile> one(1);
    one[0].data = data;
    one[0].size = size;
    one[0].path = path;
    one[0].temp = std::move(*temp);
    const bool ok = writeDurableTemps(one);
    *temp = std::move(one[0].temp);
    return ok;
}

// Works in two passes: every file is created and written first, and only then are they flushed and
// closed one by one, so the disk can work on all of them while the first flush waits. On success
// the temporary files are complete and the caller has to rename them; on failure the targets are
// untouched.
bool FileUtils::writeDurableTemps(std::vector<TempFile>& files, const std::function<void(size_t)>& beforeWrite) {
    std::vector<int> fds;
    fds.reserve(files.size());
    // Closes what is open and removes every temporary file made so far but
    // `kept`, the one a killed write leaves behind as the process' death would.
    constexpr size_t kNone = static_cast<size_t>(-1);
    // `fds` holds one entry per file created by this call, at the file's own index, so names that
    // were not created here are not removed. A -1 marks a file already closed, which still has to
    // be unlinked.
    const auto giveUp = [&](const std::string& path, const std::string& failure, size_t kept) {
        for (size_t i = 0; i < fds.size(); ++i) {
            if (fds[i] >= 0) ::close(fds[i]);
            if (i != kept) ::unlink(files[i].temp.c_str());
        }
        logError(kTag, "cannot write " + path + ": " + failure + "; the old file is kept");
        return false;
    };
    for (size_t i = 0; i < files.size(); ++i) {
        TempFile& f = files[i];
        const std::string& path = f.path;
        if (path.empty() || path.back() == '/') return giveUp("\"" + path + "\"", "not a file name", kNone);
        const std::string folder = folderOf(path);
        // The writable folder may have been removed behind our back; it is ours to remake.
        // Once a batch: its files share one folder as a rule.
        if (i == 0 || folder != folderOf(files[i - 1].path)) {
            std::error_code ec;
            // Only the writable folder is recreated. If any other folder is missing, the open
            // below fails and the batch is given up.
            if (withSlash(folder) == writablePath_ && !fs::is_directory(folder, ec)) createDirectory(folder);
        }

        const bool chosen = !f.temp.empty();
        if (!chosen) {
            // Unique per write, so a temporary file left by a killed process is never reused.
            static unsigned serial = 0;
            // The name lies beside the target because rename cannot cross file systems. The
            // process id separates running programs, and the serial separates writes within one.
            f.temp = path + kTempMark + std::to_string(::getpid()) + "-" + std::to_string(++serial);
        }
        // Runs before data and size are read further down, so the callback may still fill those in
        // for file i. It must not resize `files`, because `f` refers into it.
        if (beforeWrite) beforeWrite(i);
        announce("create", f.temp);
        // O_EXCL makes the open fail if the name exists at all, even as a link, so an existing
        // file is not written into by mistake.
        constexpr int kCreate = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
        int fd = ::open(f.temp.c_str(), kCreate, 0644);
        if (fd < 0 && errno == EEXIST && chosen) {
            // A name the caller chose: what bears it is a leftover of a write that never completed.
            announce("unlink", f.temp);
            ::unlink(f.temp.c_str());
            announce("create", f.temp);
            // Tried again once only; if the name is taken again, this counts as a failure.
            fd = ::open(f.temp.c_str(), kCreate, 0644);
        }
        if (fd < 0) return giveUp(path, errnoText(), kNone);
        // Recorded before the first byte is written, so a failure from here on closes and removes
        // this file too.
        fds.push_back(fd);
        const char* bytes = static_cast<const char*>(f.data);
        // Pretends the disk filled up half way: of 101 bytes, 50 are written. ShortWrite then
        // removes the file, while Interrupt keeps the half-written one and removes the rest of the
        // batch.
        if (writeFault_ == WriteFault::ShortWrite || writeFault_ == WriteFault::Interrupt) {
            writeAll(fd, bytes, f.size / 2, f.temp);
            return giveUp(path, "no space left on device", writeFault_ == WriteFault::Interrupt ? i : kNone);
        }
        if (!writeAll(fd, bytes, f.size, f.temp)) return giveUp(path, errnoText(), kNone);
#if defined(__linux__)
        // Only a start: the flush below waits for it.
        if (files.size() > 1) ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
    }
    for (size_t i = 0; i < files.size(); ++i) {
        std::string failure;
        if (writeFault_ == WriteFault::Sync) {
            failure = "input/output error";
        } else {
            announce("fsync", files[i].temp);
            if (::fsync(fds[i]) != 0) failure = errnoText();
        }
        const int fd = fds[i];
        // Cleared before the close, so giveUp does not close the same number a second time; by
        // then it could belong to another file.
        fds[i] = -1;
        // close can report a late write error. It stands first in the condition so that it runs
        // even when the flush has already failed, and the earlier reason is the one kept.
        if (::close(fd) != 0 && failure.empty()) failure = errnoText();
        if (!failure.empty()) return giveUp(files[i].path, failure, kNone);
    }
    return true;
}

// Flushes the folder's list of names, which makes creations and renames in it durable. Nothing is
// logged; the caller decides whether false matters.
bool FileUtils::syncFolder(const std::string& folder) {
    announce("fsync", folder);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Names only, without the folder, and in no particular order. Subfolders are left out, and a
// folder that cannot be opened gives an empty list.
std::vector<std::string> FileUtils::listFolder(const std::string& folder) const {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) names.push_back(it->path().filename().string());
    }
    return names;
}

void FileUtils::setOperationHook(OperationHook hook) { gOperationHook = hook; }

// With ".bak" as suffix, "a.plist" gives "a.plist.bak", then "a.plist.bak.2", and so on. An empty
// result means all kMaxBackups names are taken. The name is only looked up, not reserved.
std::string FileUtils::freeBackupPath(const std::string& path, const std::string& suffix) const {
    std::error_code ec;
    for (int n = 1; n <= kMaxBackups; ++n) {
        std::string candidate = path;
        candidate.append(suffix);
        if (n > 1) candidate.append(1, '.').append(std::to_string(n));
        // symlink_status: a dangling link is taken too, and must not be followed.
        if (!fs::exists(fs::symlink_status(candidate, ec))) return candidate;
    }
    return {};
}

// True only if something was removed: a missing file and a refused removal both give false.
bool FileUtils::removeFile(const std::string& path) {
    announce("unlink", path);
    std::error_code ec;
    return fs::remove(path, ec);
}

// Replaces `to` if it exists. Unlike writeBytes it does not sync the folder, so a caller that
// needs the rename to be durable must call syncFolder.
bool FileUtils::renameFile(const std::string& from, const std::string& to) {
    announce("rename", to);
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        logError(kTag, "cannot rename " + from + " to " + to + ": " + errnoText());
        return false;
    }
    return true;
}

bool FileUtils::renameIfPresent(const std::string& from, const std::string& to) {
    announce("rename", to);
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    // Nothing to rename is an expected outcome here, so only other errors are logged; the result
    // is false in both cases.
    if (errno != ENOENT) logError(kTag, "cannot rename " + from + " to " + to + ": " + errnoText());
    return false;
}

bool FileUtils::createDirectory(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // Judged by whether the folder is there now, because create_directories also returns false
    // when it existed already.
    if (fs::is_directory(path, ec)) return true;
    logError(kTag, "cannot create folder " + path);
    return false;
}

std::string FileUtils::valueMapToPlist(const ValueMap& map) {
    std::string out(kPlistHead);
    appendDict(out, map, 0);
    out += kPlistTail;
    return out;
}

// Nothing is logged and the reason is dropped; `ok` may be null. Without it, damaged text cannot
// be told from an empty dict, as both give an empty map.
ValueMap FileUtils::valueMapFromPlist(const std::string& text, bool* ok) {
    ValueMap map;
    std::string why;
    bool good = mapFromPlist(text, map, why);
    if (ok) *ok = good;
    return map;
}

// The same contract for an <array> root.
ValueVector FileUtils::valueVectorFromPlist(const std::string& text, bool* ok) {
    ValueVector vector;
    std::string why;
    bool good = vectorFromPlist(text, vector, why);
    if (ok) *ok = good;
    return vector;
}

// ---- PlistWriter ----
// The text grows in a buffer of its own, `used_` bytes of it written, so a
// line is put together with plain copies instead of one append per piece.

PlistWriter::PlistWriter() {
    // The head is copied in and the root <dict> opened at once, so a caller can start with its
    // entries. Only the constructor does this, so one writer makes one document.
    text_.resize(kPlistHead.size() + 4096);
    std::memcpy(text_.data(), kPlistHead.data(), kPlistHead.size());
    used_ = kPlistHead.size();
    beginDict();
}

namespace {

// Texts given back, for their memory: a few big files' worth at most (small
// ones come from the heap cheaply anyway).
struct Spares {
    // Guards both fields below. `bytes` is the sum of the capacities held, not of the text
    // lengths, and must change together with `texts`.
    std::mutex lock;
    std::vector<std::string> texts;
    size_t bytes = 0;
    static constexpr size_t kMinBytes = 16384;
    static constexpr size_t kMaxTexts = 16;
    static constexpr size_t kMaxBytes = size_t{8} << 20;
};
Spares& spares() {
    static Spares s;
    return s;
}

}  // namespace

// Takes the memory only if it is worth keeping and within the limits; otherwise the string stays
// with the caller, to be freed as usual. The small-size check comes first so that small texts do
// not wait for the lock.
void PlistWriter::recycle(std::string&& text) {
    Spares& s = spares();
    const size_t capacity = text.capacity();
    if (capacity < Spares::kMinBytes) return;
    std::lock_guard<std::mutex> hold(s.lock);
    if (s.texts.size() >= Spares::kMaxTexts || s.bytes + capacity > Spares::kMaxBytes) return;
    // clear drops the contents but keeps the capacity, which is the whole point of keeping the
    // string.
    text.clear();
    s.bytes += capacity;
    s.texts.push_back(std::move(text));
}

// Capacity only: the text is zero-filled a step at a time just ahead of the
// writing, while that memory is in the cache anyway. The smallest spare text
// that holds it is taken first.
void PlistWriter::reserve(size_t bytes) {
    if (text_.capacity() >= bytes) return;
    Spares& s = spares();
    {
        std::lock_guard<std::mutex> hold(s.lock);
        // An index equal to the size stands for "none found". With spares of 20000, 70000 and
        // 40000 bytes and 30000 wanted, the loop skips the first, takes the second and then
        // prefers the third.
        size_t best = s.texts.size();
        for (size_t i = 0; i < s.texts.size(); ++i) {
            const size_t capacity = s.texts[i].capacity();
            if (capacity >= bytes && (best == s.texts.size() || capacity < s.texts[best].capacity())) best = i;
        }
        if (best < s.texts.size()) {
            std::string spare = std::move(s.texts[best]);
            s.texts.erase(s.texts.begin() + static_cast<long>(best));
            s.bytes -= spare.capacity();
            // Only the bytes written so far move over, so the text's size is now used_ and the
            // zero-filled part has to be made again by grow.
            spare.assign(text_, 0, used_);
            text_ = std::move(spare);
            return;
        }
    }
    // Reached when no spare fits. The lock has been released by now, so other threads do not wait
    // for the allocation.
    text_.reserve(bytes);
}

// Adds 16384 bytes beyond the need so that the following lines find room without another resize:
// with 5000 used and 100 wanted, the size becomes 21484.
void PlistWriter::grow(size_t bytes) {
    constexpr size_t kStep = 16384;
    text_.resize(used_ + bytes + kStep);
}

namespace {

// Returns the position after the copied bytes, so calls can be chained. It checks no bounds; the
// caller must have made room. The empty case is left out because memcpy must not be given a null
// pointer, even for 0 bytes.
char* put(char* p, std::string_view text) {
    if (text.empty()) return p;
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

}  // namespace

// As appendEscaped, into room enough for every byte to become "&#31;" or "&quot;".
char* PlistWriter::putEscaped(char* p, std::string_view text) {
    size_t run = 0;  // start of the bytes copied as they are
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!kPlistEscapes[c]) continue;
        p = put(p, text.substr(run, i - run));
        run = i + 1;
        // These cases must match those of appendEscaped, or the two writers would produce
        // different text for the same string.
        switch (c) {
            case '&': p = put(p, "&amp;"); break;
            case '<': p = put(p, "&lt;"); break;
            case '>': p = put(p, "&gt;"); break;
            case '"': p = put(p, "&quot;"); break;
            case '\'': p = put(p, "&apos;"); break;
            case 0: break;
            default: {
                p = put(p, "&#");
                // Three characters hold any byte value, 255 at most, so to_chars cannot run out of
                // room here.
                p = std::to_chars(p, p + 3, static_cast<int>(c)).ptr;
                *p++ = ';';
            }
        }
    }
    return put(p, text.substr(run));
}

void PlistWriter::open(bool dict) {
    entry();
    // Remembers where the opening tag's line starts, after entry() has done its part, so that
    // close can go back to it if the container stays empty.
    const size_t at = used_;
    if (dict)
        line("<dict>", std::string_view(), "");
    else
        line("<array>", std::string_view(), "");
    open_.push_back(Open{at, dict, false});
}

// Closes the innermost container if it is of that kind.
void PlistWriter::close(bool dict) {
    // A call that does not match the innermost container is ignored: endArray inside a dict writes
    // nothing.
    if (open_.empty() || open_.back().dict != dict) return;
    const Open last = open_.back();
    open_.pop_back();
    // Nothing was put inside, so writing goes back over the opening tag and "<dict>" is replaced
    // by "<dict/>". The pop comes before the line is written, just as open pushes after it, so
    // both tags are written with the same number of open containers.
    if (!last.any) used_ = last.at;
    if (dict) {
        if (last.any)
            line("</dict>", std::string_view(), "");
        else
            line("<dict/>", std::string_view(), "");
    } else {
        if (last.any)
            line("</array>", std::string_view(), "");
        else
            line("<array/>", std::string_view(), "");
    }
}

void PlistWriter::beginDict() { open(true); }
void PlistWriter::endDict() { close(true); }
void PlistWriter::beginArray() { open(false); }
void PlistWriter::endArray() { close(false); }

void PlistWriter::integer(int value) {
    entry();
    char digits[16];
    const auto done = std::to_chars(digits, digits + sizeof digits, value);
    line("<integer>", std::string_view(digits, static_cast<size_t>(done.ptr - digits)), "</integer>");
}

std::string PlistWriter::finish() {
    while (!open_.empty()) close(open_.back().dict);
    // Reached once every open container, the root dict included, has been closed. put does not
    // move used_, so the next line does.
    put(room(kPlistTail.size()), kPlistTail);
    used_ += kPlistTail.size();
    // Cuts off the zero-filled room beyond the written bytes, which would otherwise end up in the
    // file.
    text_.resize(used_);
    used_ = 0;
    // text_ is a member, so without the explicit move the whole text would be copied. The writer
    // is spent after this.
    return std::move(text_);
}

// Steps to the next key after everything that begins with the current one. A last digit that is 9,
// or whose successor reaches n_, is cut off first, so adding one does not carry. With n_ = 12, 11
// is cut to 1 and becomes 2. At 9 nothing is left after the cut, and false ends the walk.
bool PlistWriter::IndexKeys::up() {
    while (value_ % 10 == 9 || value_ + 1LL >= n_) {
        value_ /= 10;
        --length_;
        word_.set(--word_.size, 0);
        if (value_ == 0) return false;
    }
    value_ += 1;
    digits_[length_ - 1] += 1;
    // digits_, length_, value_ and word_ describe the same number in different forms and must be
    // changed together.
    word_.set(length_ - 1, static_cast<unsigned char>(digits_[length_ - 1]));
    return true;
}

std::vector<int> PlistWriter::indexKeyOrder(int n) {
    // Depth first over the decimal digits: a number, then every number it starts.
    std::vector<int> order;
    // Gives the numbers below n in the order their decimal texts sort: for n = 12 that is 0, 1,
    // 10, 11, 2, 3 up to 9.
    if (n <= 0) return order;
    order.reserve(static_cast<size_t>(n));
    // Zero is placed by hand and kept off the stack: 0 * 10 + 0 is 0 again, so the loop would not
    // end.
    order.push_back(0);
    std::vector<int> stack;
    for (int first = 9; first >= 1; --first)
        if (first < n) stack.push_back(first);
    while (!stack.empty()) {
        const int v = stack.back();
        stack.pop_back();
        order.push_back(v);
        // Pushed from 9 down to 0 so that the smallest comes off the stack first.
        for (int d = 9; d >= 0; --d) {
            // Computed as long long because ten times a large int would overflow before it could
            // be compared with n.
            const long long next = static_cast<long long>(v) * 10 + d;
            if (next < n) stack.push_back(static_cast<int>(next));
        }
    }
    return order;
}

}  // namespace engine

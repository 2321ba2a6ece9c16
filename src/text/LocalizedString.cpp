/*
 * Serves the game's texts from one in-memory table that is filled from the text file when first
 * needed. A lookup goes through tableRead, which loads the file only while the table is empty,
 * then searches the table and turns written line breaks into real ones. Loading uses the split and
 * trim defined below, once for lines and once for the two sides of each line. Emptiness is the
 * only sign of "not loaded yet", so resetting the table is enough to cause a fresh load.
 */
#include "text/LocalizedString.h"

#include <map>
#include <string_view>

#include "engine/FileUtils.h"

namespace {

constexpr const char* kTextFile = "Localized_jp.wav";
// Blanks, quotes and a closing semicolon around keys and texts are all allowed.
constexpr std::string_view kTrimSet = "; \t\v\r\n\"'";

// A function-local static is built on first use, so lookups made while other globals are being
// initialised still find a constructed table.
std::map<std::string, std::string>& textTable() {
    static std::map<std::string, std::string> table;
    return table;
}

void loadTable(const std::string& content, std::map<std::string, std::string>& table) {
    for (const std::string& line : split(content, "\n")) {
        std::list<std::string> pieces = split(line, "=");
        // Lines are already trimmed, so "a=" and `a="";` both leave one piece and are skipped;
        // looking up "a" then gives "a" back.
        if (pieces.size() < 2) continue;
        auto it = pieces.begin();
        const std::string& key = *it++;
        // The first definition of a key wins.
        table.emplace(key, *it);
    }
}

// Reads the file into the table on the first lookup that finds one; false
// while there is no file to read.
bool tableRead() {
    auto& table = textTable();
    if (!table.empty()) return true;
    const std::string content = engine::FileUtils::getInstance().getStringFromFile(kTextFile);
    if (content.empty()) return false;
    loadTable(content, table);
    return true;
}

}  // namespace

std::string LocalizedString(const char* key) {
    std::string k = key ? key : "";
    if (!tableRead()) return k;
    const auto& table = textTable();
    auto found = table.find(k);
    const std::string& text = found != table.end() ? found->second : k;
    return stringReplace(text, "\\n", "\n");
}

std::string LocalizedString(const std::string& key) { return LocalizedString(key.c_str()); }

std::string trim(const std::string& s) {
    size_t first = s.find_first_not_of(kTrimSet);
    if (first == std::string::npos) return {};
    size_t last = s.find_last_not_of(kTrimSet);
    return s.substr(first, last - first + 1);
}

std::list<std::string> split(std::string s, std::string delimiterSet) {
    std::list<std::string> pieces;
    size_t start = 0;
    while (true) {
        // The delimiters are a set of single characters, not one separator string. With "a,,b" and
        // ",", the second comma is found at p == start, so no piece is added.
        size_t p = s.find_first_of(delimiterSet, start);
        if (p == std::string::npos) break;
        if (p > start) pieces.push_back(trim(s.substr(start, p - start)));
        start = p + 1;
    }
    if (start < s.size()) pieces.push_back(trim(s.substr(start)));
    return pieces;
}

std::string stringReplace(std::string s, std::string from, std::string to) {
    // An empty `from` would match at every position and the loop below would never end.
    if (from.empty()) return s;
    size_t pos = 0;
    while ((pos = s.find(from, pos)) != std::string::npos) {
        s.replace(pos, from.size(), to);
        pos += to.size();
    }
    return s;
}

size_t localizedTableSize() { return textTable().size(); }

void resetLocalizedTable() { textTable().clear(); }

void overrideLocalizedText(const std::string& key, const std::string& text) {
    // The file must be loaded before the entry is added: a table holding only the override would
    // count as loaded, and every other key would stay missing.
    tableRead();
    textTable()[key] = text;
}

/*
 * Reads the game's text tables and its sprite sheet manifest into plain data that asset tests can
 * compare. Text content goes through readTextLines, which keeps every line with its number and
 * piece count, and textTable reduces that to a key lookup. placeholderSignature boils a text down
 * to its format letters, so two texts can be compared for taking the same arguments. On the image
 * side, manifestFrames reads the frame list and has expandNames turn each pattern into single
 * names. The functions share no changing state and can be called in any order.
 */
#include "PackLint.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace assetlint {

namespace fs = std::filesystem;

fs::path packDir() { return DUNGEON_ASSET_DIR; }

// Found by climbing two levels from the fixture directory; the ".." parts stay in the returned
// path.
fs::path sourceDir() { return fs::path(DUNGEON_FIXTURE_DIR) / ".." / ".." / "assets"; }

fs::path codeDir() { return fs::path(DUNGEON_FIXTURE_DIR) / ".." / ".." / "src"; }

// Opened as binary so line ends arrive unchanged. A file that can't be opened gives an empty
// string, not an error.
std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

namespace {

// Quotes and semicolons are trimmed along with blanks, so the halves of "KEY" = "text"; come out
// as KEY and text.
const std::string kTrimSet = "; \t\v\r\n\"'";

std::string trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(kTrimSet);
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(kTrimSet);
    return s.substr(a, b - a + 1);
}

}  // namespace

std::vector<TextLine> readTextLines(const std::string& content) {
    std::vector<TextLine> out;
    std::stringstream in(content);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        // A line with nothing but trimmed characters is left out but has been counted, so the
        // numbers still match the file.
        if (trimmed(line).empty()) continue;
        TextLine t;
        t.line = n;
        std::vector<std::string> pieces;
        size_t start = 0;
        while (true) {
            size_t eq = line.find('=', start);
            std::string piece = line.substr(start, eq == std::string::npos ? std::string::npos : eq - start);
            // Emptiness is tested before trimming: "A==b" gives two pieces, but "A= =b" gives
            // three, the middle one empty.
            if (!piece.empty()) pieces.push_back(trimmed(piece));
            if (eq == std::string::npos) break;
            start = eq + 1;
        }
        // Every '=' splits, so "A=b=c" has 3 pieces with key A and text b. The count lets a caller
        // notice the piece left over.
        t.pieces = static_cast<int>(pieces.size());
        if (pieces.size() >= 2) {
            t.key = pieces[0];
            t.text = pieces[1];
        }
        out.push_back(t);
    }
    return out;
}

std::map<std::string, std::string> textTable(const std::string& content) {
    std::map<std::string, std::string> table;
    for (const TextLine& t : readTextLines(content)) {
        // emplace keeps the first text when a key comes twice.
        if (t.pieces >= 2) table.emplace(t.key, t.text);
    }
    return table;
}

// "%d of %5.2f" gives "df", and "%%" adds nothing. On false, why holds the reason and signature
// only the letters found before it.
bool placeholderSignature(const std::string& text, std::string& signature, std::string& why) {
    signature.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        size_t start = i++;
        if (i < text.size() && text[i] == '%') continue;
        while (i < text.size() && std::string("-0+ ").find(text[i]) != std::string::npos) ++i;
        size_t widthStart = i;
        while (i < text.size() && isdigit(static_cast<unsigned char>(text[i]))) ++i;
        size_t widthDigits = i - widthStart;
        size_t precisionDigits = 0;
        int precision = 0;
        if (i < text.size() && text[i] == '.') {
            ++i;
            while (i < text.size() && isdigit(static_cast<unsigned char>(text[i]))) {
                precision = precision * 10 + (text[i++] - '0');
                ++precisionDigits;
            }
        }
        if (i >= text.size()) {
            why = "a stray % at the end";
            return false;
        }
        std::string spec = text.substr(start, i - start + 1);
        // "%.20f" still passes, while "%.21f" and "%100d" do not.
        if (widthDigits > 2 || precisionDigits > 2 || precision > 20) {
            why = "width or precision too large in " + spec;
            return false;
        }
        char c = text[i];
        if (c != 'd' && c != 's' && c != 'f') {
            why = "placeholder " + spec + " is not one the game fills";
            return false;
        }
        signature += c;
    }
    return true;
}

// "a{1..3:2}" gives a01, a02 and a03: a group holds a list or range, with an optional width after
// the colon. Text outside braces is added to every name.
std::vector<std::string> expandNames(const std::string& pattern) {
    // Starts with one empty name, as the loops below only extend names that exist.
    std::vector<std::string> names{""};
    size_t i = 0;
    while (i < pattern.size()) {
        if (pattern[i] != '{') {
            for (std::string& n : names) n += pattern[i];
            ++i;
            continue;
        }
        size_t close = pattern.find('}', i);
        // An unclosed brace yields no names at all rather than half a pattern.
        if (close == std::string::npos) return {};
        std::string body = pattern.substr(i + 1, close - i - 1);
        int width = 0;
        size_t colon = body.rfind(':');
        if (colon != std::string::npos) {
            width = std::stoi(body.substr(colon + 1));
            body = body.substr(0, colon);
        }
        auto pad = [&](int v) {
            std::string s = std::to_string(v);
            while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
            return s;
        };
        std::vector<std::string> items;
        std::stringstream ss(body);
        std::string item;
        while (std::getline(ss, item, ',')) {
            size_t dots = item.find("..");
            if (dots != std::string::npos) {
                // Both ends are included. A range that runs backwards adds no items, and a group
                // without items leaves the whole pattern without names.
                for (int v = std::stoi(item.substr(0, dots)); v <= std::stoi(item.substr(dots + 2)); ++v)
                    items.push_back(pad(v));
            } else if (!item.empty() && isdigit(static_cast<unsigned char>(item[0]))) {
                // Numbers are read and written anew, so "07" without a width comes out as "7".
                items.push_back(pad(std::stoi(item)));
            } else {
                items.push_back(item);
            }
        }
        // Each name so far is joined with each item: "{a,b}{1..2}" gives a1, a2, b1, b2.
        std::vector<std::string> next;
        for (const std::string& n : names)
            for (const std::string& it : items) next.push_back(n + it);
        names = std::move(next);
        i = close + 1;
    }
    return names;
}

// A line such as "hero_{1..2} 32x48 # note" gives two frames, hero_1 and hero_2, each 32 wide and
// 48 high.
std::vector<ManifestFrame> manifestFrames() {
    std::vector<ManifestFrame> out;
    std::stringstream in(readText(sourceDir() / "sheet" / "frames.txt"));
    std::string line;
    while (std::getline(in, line)) {
        size_t hash = line.find('#');
        // The remark is cut off first, so a line that is only a remark has no words left and is
        // skipped below like a blank one.
        if (hash != std::string::npos) line.erase(hash);
        std::stringstream words(line);
        std::string pattern, size;
        if (!(words >> pattern >> size)) continue;
        size_t x = size.find('x');
        if (x == std::string::npos) continue;
        int w = std::stoi(size.substr(0, x)), h = std::stoi(size.substr(x + 1));
        for (const std::string& n : expandNames(pattern)) out.push_back({n, w, h});
    }
    return out;
}

}  // namespace assetlint

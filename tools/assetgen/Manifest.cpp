/*
 * Turns manifest text into a flat list of frame specs. Each line is cut into name pattern, size,
 * style and arguments; the pattern is expanded into its names, and each name becomes one spec
 * whose argument values have had $1, $2 and so on filled in from that name's captures. A faulty
 * line is reported with its number and skipped, so one pass collects the errors of the whole text.
 * Pattern expansion stands on its own and is also open to other callers. The parsers keep no state
 * between calls.
 */
#include "Manifest.h"

#include <charconv>
#include <set>
#include <sstream>

namespace assetgen {

namespace {

// The whole string must be a number: "12x", " 12" and "+12" fail, "-12" passes. `out` may already
// be overwritten on failure (12 for "12x"), so callers must look at the result first.
bool parseInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    const char* b = s.data();
    const char* e = b + s.size();
    auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e;
}

// The sign does not count towards the width: -5 at width 3 gives "-005". A number already longer
// than the width is left whole.
std::string padded(int v, int width) {
    std::string s = std::to_string(v < 0 ? -v : v);
    while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
    return v < 0 ? "-" + s : s;
}

// The items of one brace group.
bool groupItems(const std::string& body, std::vector<std::string>& items, std::string& why) {
    std::string list = body;
    int width = 0;
    // The last colon splits off the padding, so a word with a colon in it cannot end a group
    // without being read as padding.
    size_t colon = body.rfind(':');
    if (colon != std::string::npos) {
        if (!parseInt(body.substr(colon + 1), width) || width < 0 || width > 9) {
            why = "bad padding in {" + body + "}";
            return false;
        }
        list = body.substr(0, colon);
    }
    std::stringstream ss(list);
    std::string item;
    while (std::getline(ss, item, ',')) {
        size_t dots = item.find("..");
        if (dots != std::string::npos) {
            int a = 0, b = 0;
            // Both ends belong to the range, and a falling range is refused. The limit on the span
            // keeps a typing slip from filling memory with names.
            if (!parseInt(item.substr(0, dots), a) || !parseInt(item.substr(dots + 2), b) || b < a ||
                b - a > 100000) {
                why = "bad range " + item;
                return false;
            }
            for (int v = a; v <= b; ++v) items.push_back(padded(v, width));
        } else if (item.empty()) {
            why = "empty item in {" + body + "}";
            return false;
        } else {
            int v = 0;
            // Single numbers are rewritten too, so "07" without padding becomes "7" and with ":03"
            // becomes "007". Words pass unchanged.
            items.push_back(parseInt(item, v) ? padded(v, width) : item);
        }
    }
    if (items.empty()) {
        why = "empty group {" + body + "}";
        return false;
    }
    return true;
}

std::string substitute(const std::string& value, const std::vector<std::string>& captures) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        // Just one digit is read: "$12" is the first capture followed by a "2". A number beyond
        // the captures stays in the text as written.
        if (value[i] == '$' && i + 1 < value.size() && value[i + 1] >= '1' && value[i + 1] <= '9') {
            size_t k = static_cast<size_t>(value[i + 1] - '1');
            if (k < captures.size()) {
                // Captures keep their padding in names; values read them as numbers.
                std::string c = captures[k];
                if (!c.empty() && c.find_first_not_of("0123456789") == std::string::npos) {
                    // "007" becomes "7", and "000", which has no other digit, becomes "0" instead
                    // of an empty string.
                    size_t nz = c.find_first_not_of('0');
                    c = nz == std::string::npos ? "0" : c.substr(nz);
                }
                out += c;
                ++i;
                continue;
            }
        }
        out += value[i];
    }
    return out;
}

}  // namespace

int FrameSpec::num(const std::string& key, int fallback) const {
    auto it = args.find(key);
    int v = 0;
    return (it != args.end() && parseInt(it->second, v)) ? v : fallback;
}

std::string FrameSpec::str(const std::string& key, const std::string& fallback) const {
    auto it = args.find(key);
    return it == args.end() ? fallback : it->second;
}

bool expandPattern(const std::string& pattern, std::vector<Expansion>& out, std::string& why) {
    // Starts with one empty result, so that the first group has something to multiply and a
    // pattern without groups yields exactly one name.
    std::vector<Expansion> partial{{"", {}}};
    size_t i = 0;
    while (i < pattern.size()) {
        if (pattern[i] == '{') {
            size_t close = pattern.find('}', i);
            if (close == std::string::npos) {
                why = "unbalanced { in " + pattern;
                return false;
            }
            std::vector<std::string> items;
            if (!groupItems(pattern.substr(i + 1, close - i - 1), items, why)) return false;
            std::vector<Expansion> next;
            next.reserve(partial.size() * items.size());
            // The later group varies fastest: "a{1,2}_{x,y}" gives a1_x, a1_y, a2_x, a2_y.
            // Captures are appended in group order, which is what makes $1 the first group.
            for (const Expansion& p : partial) {
                for (const std::string& item : items) {
                    Expansion e = p;
                    e.text += item;
                    e.captures.push_back(item);
                    next.push_back(std::move(e));
                }
            }
            partial = std::move(next);
            i = close + 1;
        } else if (pattern[i] == '}') {
            why = "unbalanced } in " + pattern;
            return false;
        } else {
            for (Expansion& p : partial) p.text += pattern[i];
            ++i;
        }
    }
    // Results are appended, and only here, so a failed call leaves `out` as it was.
    out.insert(out.end(), partial.begin(), partial.end());
    return true;
}

ManifestResult parseManifest(const std::string& text) {
    ManifestResult result;
    std::set<std::string> seen;
    std::stringstream lines(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(lines, line)) {
        ++lineNo;
        size_t hash = line.find('#');
        // The cut is made anywhere in the line, so a value cannot contain '#'.
        if (hash != std::string::npos) line.erase(hash);
        std::stringstream words(line);
        std::string pattern, size, style;
        if (!(words >> pattern)) continue;
        auto fail = [&](const std::string& why) {
            result.errors.push_back("line " + std::to_string(lineNo) + ": " + why);
        };
        if (!(words >> size >> style)) {
            fail("expected NAME WxH STYLE");
            continue;
        }
        size_t x = size.find('x');
        int w = 0, h = 0;
        if (x == std::string::npos || !parseInt(size.substr(0, x), w) || !parseInt(size.substr(x + 1), h) ||
            w <= 0 || h <= 0 || w > 1024 || h > 1024) {
            fail("bad size " + size);
            continue;
        }
        std::vector<std::pair<std::string, std::string>> args;
        std::string kv;
        bool ok = true;
        while (words >> kv) {
            size_t eq = kv.find('=');
            if (eq == std::string::npos || eq == 0) {
                fail("expected key=value, got " + kv);
                ok = false;
                break;
            }
            args.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
        }
        if (!ok) continue;
        std::vector<Expansion> names;
        std::string why;
        if (!expandPattern(pattern, names, why)) {
            fail(why);
            continue;
        }
        for (const Expansion& e : names) {
            // The first listing of a name wins. Only the repeated name is dropped; the rest of its
            // family still goes in.
            if (!seen.insert(e.text).second) {
                fail("frame " + e.text + " listed twice");
                continue;
            }
            FrameSpec spec;
            spec.name = e.text;
            spec.width = w;
            spec.height = h;
            spec.style = style;
            spec.line = lineNo;
            // Substitution runs once per name because the captures differ. When a key is repeated
            // on the line, its last value stays.
            for (const auto& [k, v] : args) spec.args[k] = substitute(v, e.captures);
            result.frames.push_back(std::move(spec));
        }
    }
    return result;
}

}  // namespace assetgen

/*
 * Joins text sources into one pack and checks each line as it goes by. buildTextPack drops blank
 * and comment lines, copies the rest unchanged, then splits them with pieces and compares
 * placeholders through placeholderSignature. Problems become warnings and never stop the build or
 * remove a line.
 */
#include "TextPack.h"

#include <map>
#include <sstream>

namespace assetgen {

namespace {

constexpr std::string_view kTrimSet = "; \t\v\r\n\"'";

// Returns a view into the caller's text, so that text must outlive it. Quotes and semicolons are
// stripped from the ends along with white space; text made only of these comes back empty.
std::string_view trimmed(std::string_view s) {
    size_t a = s.find_first_not_of(kTrimSet);
    if (a == std::string_view::npos) return {};
    size_t b = s.find_last_not_of(kTrimSet);
    return s.substr(a, b - a + 1);
}

// The pieces between equals signs, empty ones dropped, as the game's reader does.
std::vector<std::string_view> pieces(std::string_view line) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (start <= line.size()) {
        size_t eq = line.find('=', start);
        std::string_view piece = line.substr(start, eq == std::string_view::npos ? std::string_view::npos : eq - start);
        // Emptiness is tested before trimming: "a=" yields one piece, while "a= " yields "a" and
        // an empty second one. buildTextPack has to check for both.
        if (!piece.empty()) out.push_back(trimmed(piece));
        if (eq == std::string_view::npos) break;
        start = eq + 1;
    }
    return out;
}

}  // namespace

bool placeholderSignature(std::string_view text, std::string& signature, std::string& why) {
    signature.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        // i now stands after the '%'. For "%%" the loop's own step then skips the second sign, so
        // it cannot open a new conversion.
        size_t start = i++;
        if (i < text.size() && text[i] == '%') continue;
        while (i < text.size() && std::string_view("-0+ ").find(text[i]) != std::string_view::npos) ++i;
        int width = 0, digits = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            width = width * 10 + (text[i++] - '0');
            ++digits;
        }
        int precision = 0;
        if (i < text.size() && text[i] == '.') {
            ++i;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9') precision = precision * 10 + (text[i++] - '0');
        }
        // Runs from '%' through the conversion letter, for use in messages; substr shortens it
        // when the text ends early.
        std::string spec(text.substr(start, i - start + 1));
        if (i >= text.size()) {
            why = "stray % at the end";
            return false;
        }
        if (digits > 2 || width > 99 || precision > 20) {
            why = "width or precision too large in " + spec;
            return false;
        }
        char c = text[i];
        // A '*' is neither flag nor digit, so it arrives here and is refused as a conversion.
        // "%-5.2f of %s" passes and gives "fs".
        if (c != 'd' && c != 's' && c != 'f') {
            why = "unknown placeholder " + spec;
            return false;
        }
        signature += c;
    }
    return true;
}

TextPack buildTextPack(const std::vector<TextSource>& sources) {
    TextPack pack;
    std::map<std::string, std::pair<std::string, std::string>> firstSeen;  // key -> where, signature
    for (const TextSource& src : sources) {
        std::stringstream in(src.text);
        std::string line;
        int lineNo = 0;
        while (std::getline(in, line)) {
            ++lineNo;
            // getline leaves the '\r' of a CRLF ending in place; removing it gives the pack plain
            // '\n' endings whatever the source used.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::string_view body = trimmed(line);
            // The two positions agree when the first character after blanks is '#'. A '#' later in
            // a line is ordinary text.
            if (body.empty() || line.find_first_not_of(" \t") == line.find('#')) continue;
            std::string where = src.name + ":" + std::to_string(lineNo);
            // Added before the checks, so a line that draws a warning is still in the pack.
            pack.content += line;
            pack.content += '\n';
            std::vector<std::string_view> p = pieces(line);
            if (p.size() < 2 || p[0].empty() || p[1].empty()) {
                pack.warnings.push_back(where + ": defines nothing (expected key=text)");
                continue;
            }
            if (p.size() > 2) pack.warnings.push_back(where + ": a second '=' cuts the text short");
            std::string key(p[0]);
            std::string signature, why;
            bool parsed = placeholderSignature(p[1], signature, why);
            if (!parsed) pack.warnings.push_back(where + ": " + key + ": " + why);
            // Two sources may well share a word; only a clash of placeholders
            // matters, since the first definition is the one the game reads.
            auto [it, fresh] = firstSeen.emplace(key, std::make_pair(where, signature));
            // emplace leaves an existing entry alone, so later lines are compared with the first
            // definition. With "%d" first and "%s" later, the later line gets the warning. A text
            // that did not parse has been reported already and is not compared.
            if (!fresh && parsed && it->second.second != signature)
                pack.warnings.push_back(where + ": " + key + " takes \"" + signature + "\" here but \"" +
                                        it->second.second + "\" at " + it->second.first + ", which wins");
        }
    }
    return pack;
}

}  // namespace assetgen

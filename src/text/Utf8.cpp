/*
 * Splits bytes into UTF-8 characters for counting, cutting and cleaning text. utf8CharBytes holds
 * the rules on what is well formed, and the other functions step through the string by its result.
 * They therefore agree on where each character ends, including for malformed bytes.
 */
#include "text/Utf8.h"

namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

// The lead byte fixes the length and the range of the second byte. A failed check gives 1, not 0,
// so loops that add the result always advance.
size_t utf8CharBytes(std::string_view s, size_t pos) {
    if (pos >= s.size()) return 0;
    const auto at = [&](size_t k) { return static_cast<unsigned char>(s[pos + k]); };
    unsigned char lead = at(0);
    size_t left = s.size() - pos;
    if (lead < 0x80) return 1;
    // Second-byte ranges exclude overlong forms, surrogates and values past U+10FFFF.
    unsigned char lo = 0x80, hi = 0xBF;
    size_t need;
    if (lead >= 0xC2 && lead <= 0xDF) need = 2;
    else if (lead == 0xE0) { need = 3; lo = 0xA0; }
    else if (lead >= 0xE1 && lead <= 0xEC) need = 3;
    else if (lead == 0xED) { need = 3; hi = 0x9F; }
    else if (lead >= 0xEE && lead <= 0xEF) need = 3;
    else if (lead == 0xF0) { need = 4; lo = 0x90; }
    else if (lead >= 0xF1 && lead <= 0xF3) need = 4;
    else if (lead == 0xF4) { need = 4; hi = 0x8F; }
    else return 1;
    if (left < need) return 1;
    // E0 80 80 fails here because 80 is below A0, so the lead counts alone and the two bytes after
    // it count as one character each.
    if (at(1) < lo || at(1) > hi) return 1;
    for (size_t k = 2; k < need; ++k) {
        if (!isContinuation(at(k))) return 1;
    }
    return need;
}

size_t utf8Length(std::string_view s) {
    size_t count = 0;
    for (size_t pos = 0; pos < s.size(); pos += utf8CharBytes(s, pos)) ++count;
    return count;
}

std::string utf8DropLast(std::string_view s) {
    // Walk forward so that the last character is cut exactly as utf8Length counts it.
    size_t last = 0;
    for (size_t pos = 0; pos < s.size(); pos += utf8CharBytes(s, pos)) last = pos;
    return std::string(s.substr(0, last));
}

std::string utf8Prefix(std::string_view s, size_t maxChars) {
    size_t pos = 0;
    for (size_t n = 0; n < maxChars && pos < s.size(); ++n) pos += utf8CharBytes(s, pos);
    return std::string(s.substr(0, pos));
}

// Only the size of the temporary string is used; the returned view points into the caller's
// characters and lives as long as they do.
std::string_view utf8Last(std::string_view s) { return s.substr(utf8DropLast(s).size()); }

std::string utf8Clean(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t pos = 0; pos < s.size();) {
        const size_t bytes = utf8CharBytes(s, pos);
        // A one-byte result is either ASCII or a malformed byte; the high bit tells them apart.
        const bool stray = bytes == 1 && static_cast<unsigned char>(s[pos]) >= 0x80;
        if (!stray) out.append(s.substr(pos, bytes));
        pos += bytes;
    }
    return out;
}

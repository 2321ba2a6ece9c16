#include "text/TextFormat.h"

#include <cstdio>

#include "engine/Log.h"
#include "text/Utf8.h"

namespace {

constexpr int kMaxWidth = 99;
constexpr int kMaxPrecision = 20;

struct Placeholder {
    bool left = false;
    bool zero = false;
    bool plus = false;
    bool blank = false;
    int width = -1;
    int precision = -1;
    char conversion = 0;
};

// Reads the digits at `pos`: at most two and at most `limit`, so a width from the
// file can never ask for an absurd amount of padding. -1 when there are none,
// -2 when there are too many.
int readNumber(std::string_view f, size_t& pos, int limit) {
    size_t start = pos;
    int value = 0;
    while (pos < f.size() && f[pos] >= '0' && f[pos] <= '9') {
        value = value * 10 + (f[pos] - '0');
        ++pos;
        if (pos - start > 2) return -2;
    }
    if (pos == start) return -1;
    return value <= limit ? value : -2;
}

// Parses the placeholder whose '%' is at `pos`. On success `end` is one past the
// conversion character; on failure `end` is one past the last character looked
// at, so the caller can copy the placeholder as written.
bool parsePlaceholder(std::string_view f, size_t pos, Placeholder& ph, size_t& end) {
    size_t i = pos + 1;
    for (; i < f.size(); ++i) {
        char c = f[i];
        if (c == '-') ph.left = true;
        else if (c == '0') ph.zero = true;
        else if (c == '+') ph.plus = true;
        else if (c == ' ') ph.blank = true;
        else break;
    }
    int width = readNumber(f, i, kMaxWidth);
    if (width == -2) { end = i; return false; }
    ph.width = width;
    if (i < f.size() && f[i] == '.') {
        ++i;
        int precision = readNumber(f, i, kMaxPrecision);
        if (precision == -2) { end = i; return false; }
        ph.precision = precision < 0 ? 0 : precision;
    }
    if (i >= f.size()) { end = i; return false; }
    char c = f[i];
    end = i + 1;
    if (c != 'd' && c != 'f' && c != 's') return false;
    ph.conversion = c;
    return true;
}

std::string printfConversion(const Placeholder& ph, const char* length) {
    std::string s = "%";
    if (ph.left) s += '-';
    if (ph.zero) s += '0';
    if (ph.plus) s += '+';
    if (ph.blank) s += ' ';
    if (ph.width >= 0) s += std::to_string(ph.width);
    if (ph.precision >= 0) s += '.' + std::to_string(ph.precision);
    s += length;
    return s;
}

template <class T>
void appendPrintf(std::string& out, const std::string& conversion, T value) {
    // The conversion is built here from parsed numbers and flags, never taken from the text.
    int n = std::snprintf(nullptr, 0, conversion.c_str(), value);
    if (n <= 0) return;
    size_t at = out.size();
    out.resize(at + static_cast<size_t>(n) + 1);
    std::snprintf(out.data() + at, static_cast<size_t>(n) + 1, conversion.c_str(), value);
    out.resize(at + static_cast<size_t>(n));
}

void appendText(std::string& out, const Placeholder& ph, std::string_view text) {
    std::string shown = ph.precision >= 0 ? utf8Prefix(text, static_cast<size_t>(ph.precision))
                                            : std::string(text);
    size_t length = utf8Length(shown);
    std::string pad;
    if (ph.width > 0 && length < static_cast<size_t>(ph.width))
        pad.assign(static_cast<size_t>(ph.width) - length, ' ');
    if (ph.left) {
        out += shown;
        out += pad;
    } else {
        out += pad;
        out += shown;
    }
}

// Appends the argument as the placeholder asks; false when the kinds do not fit.
bool appendArg(std::string& out, const Placeholder& ph, const TextArg& arg) {
    switch (ph.conversion) {
        case 'd':
            if (arg.kind() != TextArg::Kind::Integer) return false;
            appendPrintf(out, printfConversion(ph, "lld"), static_cast<long long>(arg.integer()));
            return true;
        case 'f':
            if (arg.kind() == TextArg::Kind::Text) return false;
            appendPrintf(out, printfConversion(ph, "f"),
                         arg.kind() == TextArg::Kind::Real ? arg.real()
                                                           : static_cast<double>(arg.integer()));
            return true;
        case 's':
            if (arg.kind() != TextArg::Kind::Text) return false;
            appendText(out, ph, arg.text());
            return true;
        default:
            return false;
    }
}

}  // namespace

std::string formatText(std::string_view key, std::string_view format,
                       std::span<const TextArg> args) {
    std::string out;
    out.reserve(format.size() + 16);
    size_t next = 0;
    bool mismatch = false;
    size_t i = 0;
    while (i < format.size()) {
        size_t percent = format.find('%', i);
        if (percent == std::string_view::npos) {
            out.append(format.substr(i));
            break;
        }
        out.append(format.substr(i, percent - i));
        if (percent + 1 < format.size() && format[percent + 1] == '%') {
            out += '%';
            i = percent + 2;
            continue;
        }
        Placeholder ph;
        size_t end = percent + 1;
        bool ok = parsePlaceholder(format, percent, ph, end);
        if (ok && next < args.size()) {
            ok = appendArg(out, ph, args[next]);
            ++next;
        } else {
            ok = false;
        }
        if (!ok) {
            out.append(format.substr(percent, end - percent));
            mismatch = true;
        }
        i = end;
    }
    if (next < args.size()) mismatch = true;
    if (mismatch) {
        std::string line = "text \"";
        line += key;
        line += "\" does not fit the arguments it was given";
        engine::logOnce(engine::LogLevel::Warn, "text", line);
    }
    return out;
}

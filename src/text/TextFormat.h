#pragma once
// Filling texts with numbers and words. Texts come from the text file, so they
// are never handed to printf: this small formatter knows only the conversions
// the game's texts use and checks every argument against its placeholder.
//
// Placeholders:
//   %d        a whole number            flags - 0 + and blank, width, precision: "%03d", "%-4d"
//   %f        a real number (a whole number is accepted too): "%0.1f", "%0.0f", "%f"
//   %s        a text; width and precision count characters, not bytes: "%s", "%-8s"
//   %%        a percent sign
// Widths are at most 99 and precisions at most 20.
//
// When a placeholder does not fit (no argument left, a %d given a text, a %s
// given a number, a conversion it does not know such as %n or %x, a stray % at
// the end) it is left in the result exactly as written, and one line naming the
// key goes to the log (once per key and process). Arguments left over after the
// last placeholder are ignored and logged the same way. A result is always
// returned; nothing is ever read past the arguments given.
//
// Usage:
//   textf("text_256", slot)                 -> LocalizedString("text_256") filled with slot
//   textf("text_12", name, damage)          -> "%s takes %d damage" style texts
//   stringf("name_%d", kind)                -> a key or a file name built in code
//   stringf("obj_%03d_%d_%d.png", kind, pose, frame)
//   formatText(key, format, {a, b})         -> the general form; key names the text in the log

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "text/LocalizedString.h"

// One argument of a text: a whole number, a real number or a text. Enums pass
// as their number. A text argument only views the caller's characters, so a
// TextArg must not outlive the call it is built for.
class TextArg {
public:
    enum class Kind { Integer, Real, Text };

    template <class T>
        requires(std::is_integral_v<T>)
    TextArg(T v) : kind_(Kind::Integer), integer_(static_cast<int64_t>(v)) {}  // NOLINT
    template <class E>
        requires(std::is_enum_v<E>)
    TextArg(E e) : TextArg(static_cast<std::underlying_type_t<E>>(e)) {}  // NOLINT
    TextArg(double v) : kind_(Kind::Real), real_(v) {}  // NOLINT
    TextArg(float v) : kind_(Kind::Real), real_(v) {}   // NOLINT
    TextArg(const char* s) : kind_(Kind::Text), text_(s ? s : "") {}  // NOLINT
    TextArg(std::string_view s) : kind_(Kind::Text), text_(s) {}      // NOLINT
    TextArg(const std::string& s) : kind_(Kind::Text), text_(s) {}    // NOLINT

    Kind kind() const { return kind_; }
    int64_t integer() const { return integer_; }
    double real() const { return real_; }
    std::string_view text() const { return text_; }

private:
    Kind kind_;
    int64_t integer_ = 0;
    double real_ = 0.0;
    std::string_view text_;
};

// `format` filled with `args`; `key` names the text in the log line of a mismatch.
std::string formatText(std::string_view key, std::string_view format,
                       std::span<const TextArg> args);
inline std::string formatText(std::string_view key, std::string_view format,
                              std::initializer_list<TextArg> args) {
    return formatText(key, format, std::span<const TextArg>(args.begin(), args.size()));
}

// The text of `key` (LocalizedString) filled with the arguments.
template <class... Args>
std::string textf(const std::string& key, const Args&... args) {
    return formatText(key, LocalizedString(key), {TextArg(args)...});
}

// A format written in the code (keys such as "name_%d", frame and file names)
// filled with the arguments; the format itself names it in the log.
template <class... Args>
std::string stringf(std::string_view format, const Args&... args) {
    return formatText(format, format, {TextArg(args)...});
}

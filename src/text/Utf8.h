#pragma once
// UTF-8 helpers for labels and the name keyboard. A character is one whole code
// point; a byte that does not start a well-formed sequence (a stray continuation
// byte, a cut-off sequence, an overlong form, a surrogate) counts as a character
// of its own, so every helper works on any bytes and never reads past the end.

#include <cstddef>
#include <string>
#include <string_view>

// Bytes of the character that starts at `pos` (1..4); 0 when `pos` is at or past the end.
size_t utf8CharBytes(std::string_view s, size_t pos);

// Number of characters in `s`.
size_t utf8Length(std::string_view s);

// `s` without its last character (all its bytes); empty stays empty.
std::string utf8DropLast(std::string_view s);

// The first `maxChars` characters of `s` (all of `s` when it is shorter).
std::string utf8Prefix(std::string_view s, size_t maxChars);

// The last character of `s` (all its bytes); empty for an empty `s`.
std::string_view utf8Last(std::string_view s);

// `s` with every byte that starts no well-formed sequence left out, so text
// read from a file can be shown, edited and written back as valid UTF-8.
std::string utf8Clean(std::string_view s);

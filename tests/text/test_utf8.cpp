/*
 * Checks the UTF-8 helpers on valid text and on broken bytes. A well-formed sequence is one
 * character and a byte outside any such sequence counts as one by itself, so length, last,
 * drop-last and prefix agree on the borders. utf8Clean removes those loose bytes and keeps the
 * rest.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "text/Utf8.h"

namespace {

struct Utf8Case {
    const char* name;
    std::string text;
    size_t length;
    std::string withoutLast;
    std::string cleaned;
};

TEST(Utf8, CountsAndDropsWholeCharacters) {
    // Literals such as "\x80" "a" are split because a hex escape takes in every hex digit that
    // follows, and the letter would become part of it.
    const Utf8Case cases[] = {
        {"empty", "", 0, "", ""},
        {"ascii", "abc", 3, "ab", "abc"},
        {"kana, three bytes each", "あいう", 3, "あい", "あいう"},
        {"mixed widths", "aé€😀", 4, "aé€", "aé€😀"},
        {"four-byte character last", "a😀", 2, "a", "a😀"},
        {"cut-off sequence at the end: each byte alone", "あ\xE3\x81", 3, "あ\xE3", "あ"},
        {"stray continuation byte", "\x80" "a", 2, "\x80", "a"},
        {"overlong slash", "\xC0\xAF", 2, "\xC0", ""},
        {"surrogate half", "\xED\xA0\x80", 3, "\xED\xA0", ""},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", 4, "\xF4\x90\x80", ""},
        {"lead byte followed by ascii", "\xE3" "ab", 3, "\xE3" "a", "ab"},
    };
    for (const Utf8Case& c : cases) {
        EXPECT_EQ(utf8Length(c.text), c.length) << c.name;
        EXPECT_EQ(utf8DropLast(c.text), c.withoutLast) << c.name;
        // The last character is exactly what dropping it takes away.
        EXPECT_EQ(c.withoutLast + std::string(utf8Last(c.text)), c.text) << c.name;
        EXPECT_EQ(utf8Clean(c.text), c.cleaned) << c.name;
        EXPECT_EQ(utf8Clean(c.cleaned), c.cleaned) << c.name << ": cleaned text is clean";
    }
}

// The count is in characters, not bytes: 2 of "aあ" keeps all four bytes, and a count past the end
// keeps the whole text.
TEST(Utf8, PrefixCutsOnlyBetweenCharacters) {
    EXPECT_EQ(utf8Prefix("あいう", 2), "あい");
    EXPECT_EQ(utf8Prefix("aあ", 2), "aあ");
    EXPECT_EQ(utf8Prefix("aあ", 1), "a");
    EXPECT_EQ(utf8Prefix("ab", 5), "ab");
    EXPECT_EQ(utf8Prefix("ab", 0), "");
}

TEST(Utf8, TruncatedLeadAtTheEndOfTheBufferIsNotReadPast) {
    // An exact-size heap buffer, so the sanitizer sees any read past its end.
    for (const char* bytes : {"\xE3", "\xE3\x81", "\xF0\x9F\x98", "\xC3"}) {
        size_t n = std::strlen(bytes);
        // Holds n bytes without room for a terminator, so a helper that trusts the lead byte's
        // announced length leaves the buffer.
        std::unique_ptr<char[]> buffer(new char[n]);
        std::memcpy(buffer.get(), bytes, n);
        std::string_view view(buffer.get(), n);
        EXPECT_EQ(utf8Length(view), n);
        EXPECT_EQ(utf8DropLast(view).size(), n - 1);
        EXPECT_EQ(utf8Prefix(view, 1).size(), 1u);
        EXPECT_EQ(utf8CharBytes(view, n), 0u);
    }
}

}  // namespace

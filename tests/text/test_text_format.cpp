/*
 * Checks printf-like formatting with typed arguments, where a placeholder that does not fit its
 * argument stays in the text as written and the mismatch is logged. The log is shared by the whole
 * process, so the tests find their own lines by searching for a quoted key, and each needs a key
 * that nothing else uses. stringf and textf are checked for large values and for building lookup
 * keys.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "text/TextFormat.h"

namespace {

// mismatch says whether the case must leave a log line under its key; name is shown only when a
// check fails.
struct FormatCase {
    const char* name;
    const char* format;
    std::vector<TextArg> args;
    const char* expected;
    bool mismatch;
};

// The quotes belong to the search text: without them format_case_1 would also count the lines of
// format_case_10.
int logCountFor(const std::string& key) {
    const std::string needle = "\"" + key + "\"";
    return static_cast<int>(std::count_if(engine::logLines().begin(), engine::logLines().end(),
                                          [&](const std::string& l) {
                                              return l.find(needle) != std::string::npos;
                                          }));
}

// 0.25 to one decimal is an exact tie and gives the even digit, 0.2. Two kana in %4s get two
// blanks although they take six bytes.
TEST(TextFormat, ConversionsAndMismatchesFromATable) {
    engine::setLogQuiet(true);
    const std::string name = "Slime";
    const FormatCase cases[] = {
        {"plain %d", "Lv%d", {12}, "Lv12", false},
        {"negative %d", "%d", {-7}, "-7", false},
        {"zero-padded width", "obj_%03d_%d_%d.png", {7, 6, 1}, "obj_007_6_1.png", false},
        {"two-digit clock", "%02d:%02d", {9, 5}, "09:05", false},
        {"left-aligned width", "[%-4d]", {42}, "[42  ]", false},
        {"plus flag", "%+d", {3}, "+3", false},
        {"one decimal", "%0.1f", {0.25}, "0.2", false},
        {"no decimals rounds", "%0.0f,%0.0f", {12.0, 3.6}, "12,4", false},
        {"plain %f", "%f", {1.5}, "1.500000", false},
        {"%f takes a whole number", "%0.1f", {3}, "3.0", false},
        {"%s", "%sLv%d", {name, 3}, "SlimeLv3", false},
        {"%s width counts characters", "[%4s]", {"あい"}, "[  あい]", false},
        {"%s precision cuts whole characters", "%.2s", {"あいう"}, "あい", false},
        {"percent sign", "100%%", {}, "100%", false},
        {"enum passes as its number", "%d", {std::byte{5}}, "5", false},
        {"too few arguments", "%d and %d", {1}, "1 and %d", true},
        {"too many arguments", "only %d", {1, 2}, "only 1", true},
        {"no arguments at all", "%s takes %d", {}, "%s takes %d", true},
        {"%s given a number", "[%s]", {5}, "[%s]", true},
        {"%d given a text", "[%d]", {"five"}, "[%d]", true},
        {"%d given a real", "[%d]", {2.5}, "[%d]", true},
        {"a mismatch still consumes its argument", "%d %s", {"x", "y"}, "%d y", true},
        {"stray % at the end", "50%", {}, "50%", true},
        {"flags then the end", "50%-", {}, "50%-", true},
        {"%n is never honoured", "a%nb", {1}, "a%nb", true},
        {"unknown conversion", "%x", {255}, "%x", true},
        {"length modifier is not a conversion", "%ld", {1}, "%ld", true},
        {"absurd width from a file", "%999999d", {1}, "%999999d", true},
        {"text mentioning a percent", "100% sure", {}, "100% sure", true},
    };
    // Every case gets a key of its own because a key is logged only once; a shared one would hide
    // later mismatches.
    int index = 0;
    for (const FormatCase& c : cases) {
        const std::string key = "format_case_" + std::to_string(index++);
        EXPECT_EQ(formatText(key, c.format, c.args), c.expected) << c.name;
        // One line is expected even when several placeholders fail, as in "%s takes %d" without
        // arguments.
        EXPECT_EQ(logCountFor(key), c.mismatch ? 1 : 0) << c.name;
    }
}

TEST(TextFormat, MismatchIsLoggedOnceNamingTheKey) {
    engine::setLogQuiet(true);
    const std::string key = "format_logged_once";
    EXPECT_EQ(formatText(key, "%d", {}), "%d");
    EXPECT_EQ(formatText(key, "%s", {1}), "%s");
    EXPECT_EQ(logCountFor(key), 1);
}

// 9999999999 does not fit 32 bits and 1e20 does not fit 64, so neither may be narrowed on the way.
// Width 99 is still honoured, while the table above has %999999d refused.
TEST(TextFormat, HugeNumbersAreWrittenWhole) {
    EXPECT_EQ(stringf("%d", 9999999999LL), "9999999999");
    EXPECT_EQ(stringf("%0.0f", 1e20), "100000000000000000000");
    EXPECT_EQ(stringf("%99d", 1).size(), 99u);
}

TEST(TextFormat, StringfBuildsKeysAndTextfLooksThemUp) {
    EXPECT_EQ(stringf("name_%d", 12), "name_12");
    EXPECT_EQ(stringf("long_%d_%d", 3, 1), "long_3_1");
    // A key the text file lacks shows itself, with its placeholder filled in.
    EXPECT_EQ(textf("no_such_key_%d", 5), "no_such_key_5");
}

}  // namespace

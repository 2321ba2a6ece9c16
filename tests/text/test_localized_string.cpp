/*
 * Checks how texts are loaded from a key=text file, cached, overridden and unescaped, and how
 * split, trim and stringReplace treat edge cases. The fixture points the shared search path at a
 * fresh folder, so a test writes its file first and then looks keys up. A lookup that finds the
 * file loads the table, and later lookups reuse it until resetLocalizedTable. The helper tests
 * work on literals alone and need no fixture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "support/Harness.h"
#include "text/LocalizedString.h"

namespace {

// Points the asset search path at a temporary folder holding only the text file
// the test writes, and forgets the loaded table before and after.
class TextFileTest : public ::testing::Test {
protected:
    // The FileUtils instance is shared by the whole process, so its paths are saved before they
    // are replaced. The reset makes this test's first lookup read the new folder instead of an
    // earlier test's table.
    void SetUp() override {
        savedPaths_ = engine::FileUtils::getInstance().getSearchPaths();
        dir_ = testing_support::makeTempDir("text");
        engine::FileUtils::getInstance().setSearchPaths({dir_.string() + "/"});
        resetLocalizedTable();
    }
    void TearDown() override {
        resetLocalizedTable();
        engine::FileUtils::getInstance().setSearchPaths(savedPaths_);
        std::filesystem::remove_all(dir_);
    }
    // Each call replaces the whole file. Binary mode keeps \r\n as written, and the stream closes
    // on return, so a following lookup sees the full content.
    void writeTextFile(const std::string& content) {
        std::ofstream out(dir_ / "Localized_jp.wav", std::ios::binary | std::ios::trunc);
        out << content;
    }

    std::filesystem::path dir_;
    std::vector<std::string> savedPaths_;
};

struct LookupCase {
    const char* name;
    const char* key;
    const char* expected;
};

TEST_F(TextFileTest, LinesParseByTheirTrimAndSplitRules) {
    // In these literals \\n puts a backslash and an n into the file, while \n ends the line, so
    // break=one\\ntwo is a single line.
    writeTextFile(
        "\"quoted\" = \"Two words\";\n"
        "dup=first\n"
        "dup=second\n"
        "twice=middle=lost\n"
        "break=one\\ntwo\n"
        "inner=a\tb 'c' \"d\" e;f\n"
        "crlf=windows line\r\n"
        "   \n"
        "no equals sign here\n"
        "nothing=\n"
        "=orphan\n"
        "'single'='quotes'\n"
        "last=no newline at the end");
    const LookupCase cases[] = {
        {"quotes, blanks and the closing semicolon are trimmed", "quoted", "Two words"},
        {"the first definition of a key wins", "dup", "first"},
        {"a second equals sign cuts the text", "twice", "middle"},
        {"backslash-n becomes a line break on lookup", "break", "one\ntwo"},
        {"tabs, quotes and semicolons inside a text stay", "inner", "a\tb 'c' \"d\" e;f"},
        {"a carriage return before the line feed is trimmed", "crlf", "windows line"},
        {"single quotes around key and text are trimmed", "single", "quotes"},
        {"the last line needs no line feed", "last", "no newline at the end"},
        {"a key without text defines nothing", "nothing", "nothing"},
        {"a missing key shows the key itself", "text_999", "text_999"},
    };
    for (const LookupCase& c : cases) {
        EXPECT_EQ(LocalizedString(c.key), c.expected) << c.name;
    }
    EXPECT_EQ(LocalizedString(""), "") << "an orphan text after '=' must not define the empty key";
    // Eight keys: quoted, dup, twice, break, inner, crlf, single and last. The repeated dup counts
    // once; the blank line, the line without an equals sign, nothing= and =orphan add none.
    EXPECT_EQ(localizedTableSize(), 8u);
}

TEST_F(TextFileTest, MissingKeyStillTurnsBackslashNIntoLineBreak) {
    writeTextFile("a=b\n");
    EXPECT_EQ(LocalizedString("line\\nkey"), "line\nkey");
}

// A failed load must not be remembered as an empty table, or the text written afterwards would
// stay unseen.
TEST_F(TextFileTest, MissingFileGivesKeysAndIsRetriedOnTheNextLookup) {
    EXPECT_EQ(LocalizedString("text_1"), "text_1");
    EXPECT_EQ(LocalizedString("a\\nb"), "a\\nb") << "no file: the key comes back unchanged";
    EXPECT_EQ(localizedTableSize(), 0u);
    writeTextFile("text_1=Hello\n");
    EXPECT_EQ(LocalizedString("text_1"), "Hello");
}

// A file without entries still counts as loaded. The size is 0 here as with a missing file, but
// the fallback key now gets its line break, which tells the two apart.
TEST_F(TextFileTest, FileThatDefinesNothingLeavesTheTableEmpty) {
    writeTextFile("just words\n\n=\n");
    EXPECT_EQ(LocalizedString("a\\nb"), "a\nb");
    EXPECT_EQ(localizedTableSize(), 0u);
}

TEST_F(TextFileTest, AnOverrideHoldsUntilTheTableIsForgotten) {
    writeTextFile("en=en\ntext_1=Hello\n");
    overrideLocalizedText("en", "jp");
    EXPECT_EQ(LocalizedString("en"), "jp");
    EXPECT_EQ(LocalizedString("text_1"), "Hello") << "the file's other texts stay";
    resetLocalizedTable();
    EXPECT_EQ(LocalizedString("en"), "en");
}

TEST_F(TextFileTest, TableIsLoadedOnceAndNotReloadedWhenTheFileChanges) {
    writeTextFile("text_1=old\n");
    EXPECT_EQ(LocalizedString("text_1"), "old");
    writeTextFile("text_1=new\ntext_2=added\n");
    EXPECT_EQ(LocalizedString("text_1"), "old");
    EXPECT_EQ(LocalizedString("text_2"), "text_2");
}

TEST_F(TextFileTest, NullKeyGivesEmptyText) {
    writeTextFile("a=b\n");
    EXPECT_EQ(LocalizedString(static_cast<const char*>(nullptr)), "");
}

TEST(Split, DropsEmptyPiecesBetweenDelimitersAndTrimsTheEnds) {
    EXPECT_EQ(split("  ;alpha,,beta ;", ","), (std::list<std::string>{"alpha", "beta"}));
}

// Emptiness is judged before trimming: the piece " ;" is not empty when cut out, so it stays in
// the list as an empty string.
TEST(Split, KeepsAPieceThatTrimsToNothing) {
    EXPECT_EQ(split("a, ;,b", ","), (std::list<std::string>{"a", "", "b"}));
}

TEST(Split, OnlyTrimCharactersGiveOneEmptyPieceAndEmptyGivesNone) {
    EXPECT_EQ(split(" ;\t'\"", ","), (std::list<std::string>{""}));
    EXPECT_TRUE(split("", ",").empty());
    EXPECT_TRUE(split(",,,", ",").empty());
}

// The second argument is a set of single characters, not one delimiter string: the input never
// contains "=;" and is still cut three times.
TEST(Split, AnyCharacterOfTheSetCuts) {
    EXPECT_EQ(split("a=b;c=d", "=;"), (std::list<std::string>{"a", "b", "c", "d"}));
}

TEST(Trim, RemovesEveryTrimCharacterAtBothEndsOnly) {
    EXPECT_EQ(trim(" \t\v\r\n;\"'x y'\"; \n"), "x y");
    EXPECT_EQ(trim(";;;"), "");
    EXPECT_EQ(trim(""), "");
    EXPECT_EQ(trim("x"), "x");
}

// A search that went on inside the inserted text would never end here, as "aa" contains "a" again.
// Each of the three letters is doubled once, giving six.
TEST(StringReplace, ResumesAfterTheInsertedText) {
    EXPECT_EQ(stringReplace("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(stringReplace("a\\nb\\n", "\\n", "\n"), "a\nb\n");
    EXPECT_EQ(stringReplace("abc", "", "x"), "abc") << "an empty pattern must not loop forever";
}

}  // namespace

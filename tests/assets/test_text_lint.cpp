// The text file of the pack: every line defines a text the game can read,
// every placeholder is one the game's formatter fills, and the texts whose
// callers pass arguments take exactly those.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "PackLint.h"
#include "map/StoryTable.h"

namespace {

using assetlint::placeholderSignature;

std::string builtText() { return assetlint::readText(assetlint::packDir() / "Localized_jp.wav"); }

struct PlaceholderCase {
    const char* text;
    bool ok;
    const char* signature;
};

constexpr PlaceholderCase kPlaceholders[] = {
    {"plain words", true, ""},
    {"Slot %d", true, "d"},
    {"%s hits %s for %d", true, "ssd"},
    {"%03d and %-8s and %0.1f", true, "dsf"},
    {"100%% sure", true, ""},
    {"%+d / % d", true, "dd"},
    {"50% off", false, ""},      // '%' before a blank and a letter the formatter does not know
    {"ends with %", false, ""},
    {"%n writes memory", false, ""},
    {"%x in hex", false, ""},
    {"%*d star width", false, ""},
    {"%100d too wide", false, ""},
    {"%0.25f too precise", false, ""},
    {"%ld long", false, ""},
};

TEST(TextLint, PlaceholderReaderTellsGoodFromBadConversions) {
    for (const PlaceholderCase& c : kPlaceholders) {
        std::string sig, why;
        EXPECT_EQ(placeholderSignature(c.text, sig, why), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(sig, c.signature) << c.text;
        }
    }
}

TEST(TextLint, EveryLineDefinesOneWholeText) {
    std::string content = builtText();
    ASSERT_FALSE(content.empty()) << "no Localized_jp.wav in " << assetlint::packDir();
    for (const assetlint::TextLine& t : assetlint::readTextLines(content)) {
        EXPECT_GE(t.pieces, 2) << "line " << t.line << " defines nothing";
        // The game keeps only what stands between the first and second '='.
        EXPECT_LE(t.pieces, 2) << "line " << t.line << " (" << t.key << ") loses the text after a second '='";
        EXPECT_EQ(t.key.find_first_of(" \t"), std::string::npos) << "line " << t.line << ": blank in key " << t.key;
    }
}

TEST(TextLint, EveryPlaceholderIsOneTheFormatterFills) {
    for (const assetlint::TextLine& t : assetlint::readTextLines(builtText())) {
        if (t.pieces < 2) continue;
        std::string sig, why;
        EXPECT_TRUE(placeholderSignature(t.text, sig, why)) << t.key << ": " << why;
    }
}

TEST(TextLint, KeyGivenTwiceKeepsOnePlaceholderList) {
    // The first definition wins in the game; a later one with other
    // placeholders means one caller was written against the lost text.
    std::map<std::string, std::string> first;
    for (const assetlint::TextLine& t : assetlint::readTextLines(builtText())) {
        if (t.pieces < 2) continue;
        std::string sig, why;
        placeholderSignature(t.text, sig, why);
        auto [it, fresh] = first.emplace(t.key, sig);
        if (!fresh) {
            EXPECT_EQ(it->second, sig) << t.key << " at line " << t.line;
        }
    }
}

TEST(TextLint, LanguageTagIsPresentAndNotJapanese) {
    auto table = assetlint::textTable(builtText());
    ASSERT_TRUE(table.count("en"));
    // "jp" would make the keyboard offer kana layers the English pack has no texts for.
    EXPECT_NE(table["en"], "jp");
}

// Texts filled with arguments by their callers, and what they pass in order.
struct Signature {
    const char* key;
    const char* args;
};

constexpr Signature kFormatted[] = {
    {"text_256", "d"},          // save slot number
    {"text_153", "dddd"},       // runs, hours, minutes, seconds
    {"text_154", "sss"},        // dungeon name, floor caption, cause of the end
    {"text_155", "sss"},        // weapon, shield, accessory lines
    {"text_156", "ddddddddd"},  // level, hp, max hp, food, max food, str, max str, def, max def
    {"text_295", "d"},          // runs
    {"text_297", "ddddddd"},    // hours, minutes, runs, kills, thefts, deaths, rare finds
    {"text_6", "s"},            // the player's name: the speed wore off
    {"text_42", "s"},           // the player's name: berserk ended
    {"text_74", "s"},           // an actor's name: its status ended
    {"text_80", "s"},           // the broken weapon's name
    {"text_244", "s"},          // the remains' name
    {"text_351", "s"},          // the boss's name: its cure
};

// Texts shown as they are (prompts, captions, causes): a '%' would show as typed.
constexpr const char* kPlain[] = {
    "word_192", "word_194", "text_358", "text_360", "text_359", "word_9",   "word_244", "kari_1",
    "kari_2",   "text_151", "text_150", "text_152", "text_361", "text_149", "text_36",  "text_340",
    "text_146", "text_147", "text_148", "text_188", "text_202", "text_211", "word_86",  "word_87",
    "word_137", "text_157", "text_158", "text_161", "text_162", "text_212", "text_218", "text_350",
    "text_296", "word_205", "text_169", "sekiban_1000", "sekiban_1005", "sekiban_9999",
    "text_82",  "text_84",  "text_92",  "text_178", "text_189",
};

TEST(TextLint, FormattedTextsTakeWhatTheirCallersPass) {
    auto table = assetlint::textTable(builtText());
    for (const Signature& s : kFormatted) {
        ASSERT_TRUE(table.count(s.key)) << s.key << " is missing";
        std::string sig, why;
        ASSERT_TRUE(placeholderSignature(table[s.key], sig, why)) << s.key << ": " << why;
        EXPECT_EQ(sig, s.args) << s.key << " = " << table[s.key];
    }
}

TEST(TextLint, PlainTextsHoldNoPlaceholders) {
    auto table = assetlint::textTable(builtText());
    for (const char* key : kPlain) {
        ASSERT_TRUE(table.count(key)) << key << " is missing";
        EXPECT_EQ(table[key].find('%'), std::string::npos) << key << " = " << table[key];
    }
}

TEST(TextLint, EveryStoryScenePageHasItsText) {
    auto table = assetlint::textTable(builtText());
    for (const story::Scene& scene : story::kScenes) {
        for (int page = 1; page <= scene.pages; ++page) {
            const std::string key = "long_" + std::to_string(scene.longMessage) + "_" + std::to_string(page);
            ASSERT_TRUE(table.count(key)) << key << " is missing";
            EXPECT_EQ(table[key].find('%'), std::string::npos) << key << " is shown as it is";
        }
    }
    // The town's money line.
    EXPECT_TRUE(table.count("word_201"));
}

}  // namespace

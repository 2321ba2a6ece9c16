// The text file of the pack: every line defines a text the game can read,
// every placeholder is one the game's formatter fills, and the texts whose
// callers pass arguments take exactly those.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "PackLint.h"
#include "catalogue/GrowthTable.h"
#include "catalogue/ItemTable.h"
#include "catalogue/MonsterTable.h"
#include "inventory/appearance_pools.h"
#include "inventory/textentry/picker_tables.h"
#include "map/MapTile.h"
#include "map/StoryTable.h"
#include "menus/help_topics_table.h"

namespace {

namespace fs = std::filesystem;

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
    {"text_327", "s"},          // the companion who rose a level
    {"text_232", "ds"},         // follower number and name
    {"text_233", "ddd"},        // level, hp, max hp
    {"text_234", "s"},          // the order's text
    {"text_235", "dss"},        // companion number, kind name, growth
    {"text_236", "sddd"},       // name, level, hp shown, max hp
    {"text_237", "ddddssss"},   // attack, defence, exp, to next, growth, speed, two elements
    {"text_238", "dsss"},       // record level, movement, attack and defence growth
    {"text_239", "s"},          // the special's name
    {"text_240", "s"},          // the companion sent away
    {"text_248", "s"},          // the companion released
    {"word_167", "d"},          // roster page
    {"text_65", "ss"},          // the user's name, the item's name: eating, as for 66, 67 and 95
    {"text_66", "ss"},
    {"text_67", "ss"},
    {"text_95", "ss"},
    {"text_96", "ssss"},        // the old name, the new name, the user's name, the new name
    {"text_86", "d"},           // the meal's amount in percent
    {"text_87", "d"},
    {"text_102", "sd"},         // the unit's name, the hit points healed
    {"text_352", "d"},          // the rise of the maximum
    {"text_103", "d"},
    {"text_105", "sd"},
    {"text_68", "sd"},          // the unit's name and a stat's change, as for 69, 108, 109, 111, 112
    {"text_69", "sd"},
    {"text_108", "sd"},
    {"text_109", "sd"},
    {"text_111", "sd"},
    {"text_112", "sd"},
    {"text_116", "sd"},
    {"text_117", "sd"},
    {"text_121", "sd"},
    {"text_122", "sd"},
    {"text_16", "s"},           // the cursed worn item's name
    {"text_17", "s"},           // the item put on or readied
    {"text_18", "s"},           // the item taken off
    {"text_79", "ss"},          // the cursed item's name, twice
    {"text_365", "ss"},         // the accessory's abilities, its name: to wear
    {"text_366", "ss"},         // the same: to take off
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

// ------------------------------------------------ keys the code asks for

// Where the sources name text keys: keys written out ("text_327") and keys
// built from a number ("name_%d"), each with the first place it is found.
struct CodeKeys {
    std::map<std::string, std::string> literal;
    std::map<std::string, std::string> families;
    std::set<std::string> formatted;  // keys handed to textf, filled with arguments
};

// Lower-case letters, then one or more "_" groups of digits (or "%d" where
// numbers may stand).
bool keyShaped(std::string_view s, bool numbersOnly) {
    size_t i = 0;
    while (i < s.size() && s[i] >= 'a' && s[i] <= 'z') ++i;
    if (i == 0 || i == s.size()) return false;
    while (i < s.size()) {
        if (s[i++] != '_') return false;
        const size_t group = i;
        if (!numbersOnly && s.substr(i, 2) == "%d") {
            i += 2;
            continue;
        }
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        if (i == group) return false;
    }
    return true;
}

// The line up to a "//" comment (keys in usage notes are examples).
std::string withoutComment(const std::string& line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (quoted && line[i] == '\\') {
            ++i;
        } else if (line[i] == '"') {
            quoted = !quoted;
        } else if (!quoted && line.compare(i, 2, "//") == 0) {
            return line.substr(0, i);
        }
    }
    return line;
}

CodeKeys scanCode(const fs::path& root) {
    CodeKeys keys;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::istringstream in(assetlint::readText(entry.path()));
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            line = withoutComment(line);
            for (size_t open = line.find('"'); open != std::string::npos;) {
                const size_t close = line.find('"', open + 1);
                if (close == std::string::npos) break;
                const std::string_view text(line.data() + open + 1, close - open - 1);
                if (keyShaped(text, false)) {
                    const std::string where = fs::relative(entry.path(), root).string() + ":" + std::to_string(n);
                    const std::string key(text);
                    if (key.find("%d") != std::string::npos) {
                        keys.families.emplace(key, where);
                    } else {
                        keys.literal.emplace(key, where);
                        size_t before = line.find_last_not_of(" \t", open - 1);
                        if (before != std::string::npos && before >= 5 && line.compare(before - 5, 6, "textf(") == 0)
                            keys.formatted.insert(key);
                    }
                }
                open = line.find('"', close + 1);
            }
        }
    }
    return keys;
}

// One key of a family with the placeholders its caller passes (null: the
// family's callers are not checked for them).
struct FamilyKey {
    std::string key;
    const char* args = nullptr;
};

// The ability ids an ability slot or an element may name, 0 for none.
std::vector<int> abilityIds() {
    std::vector<int> ids = {0};
    for (int id = 1400; id <= 1441; ++id) ids.push_back(id);
    for (int id : {1505, 1519, 1599, 1604, 1611, 1612, 1613}) ids.push_back(id);
    for (int id = 1700; id <= 1731; ++id) ids.push_back(id);
    return ids;
}

// Every special kind an attack or a trait may carry, 0 the ordinary blow.
constexpr int kSpecialKinds[] = {0,  1,  2,  3,  4,  5,  15, 16, 17, 18, 19, 20, 22, 24,
                                 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38};

bool menuFamilyKeys(const std::string& family, std::vector<FamilyKey>& keys) {
    auto numbered = [&](const std::string& prefix, int n, const char* args) {
        keys.push_back({prefix + std::to_string(n), args});
    };
    // A help topic: its title (0, filled with the page and the page count) and its entries.
    for (const menus::HelpTopic& topic : menus::kHelpTopics) {
        if (family != topic.family) continue;
        const std::string prefix = family.substr(0, family.size() - 2);
        numbered(prefix, 0, "dd");
        for (int n = 1; n <= topic.pages * menus::kEntriesPerPage; ++n) numbered(prefix, n, "");
        return true;
    }
    if (family == "sousa_%d") {
        // Each page filled with the page and the page count.
        for (int page = 1; page <= menus::kControlsPages; ++page) numbered("sousa_", page, "dd");
    } else if (family == "info_%d") {
        for (int n = 1; n <= 35; ++n) numbered("info_", n, "");
    } else if (family == "strdef_%d") {
        for (int curve = 8; curve <= 15; ++curve) numbered("strdef_", curve, "");  // attack and defence curves
    } else if (family == "spd_%d") {
        for (int kind : kSpecialKinds) numbered("spd_", kind, "");
    } else {
        return false;
    }
    return true;
}

bool itemFamilyKeys(const std::string& family, std::vector<FamilyKey>& keys) {
    auto numbered = [&](const std::string& prefix, int n, const char* args) {
        keys.push_back({prefix + std::to_string(n), args});
    };
    if (family == "siki_%d_%d") {
        // Every look a pool deals out, by its category.
        for (const inventory::AppearancePool& pool : inventory::kAppearancePools)
            for (int n = 1; n <= pool.size; ++n) numbered("siki_" + std::to_string(pool.category) + "_", n, "");
    } else if (family == "hozon_%d") {
        // The storage pot's labels: three columns of ten.
        const int last = textentry::kFirstStorageLabel + textentry::kLastStorageOffset + textentry::kPickerRows - 1;
        for (int label = textentry::kFirstStorageLabel; label <= last; ++label) numbered("hozon_", label, "");
    } else if (family == "abi_%d" || family == "abid_%d") {
        for (int id : abilityIds()) numbered(family == "abi_%d" ? "abi_" : "abid_", id, "");
    } else if (family == "desc_%d") {
        for (const catalogue::ItemRow& row : catalogue::kItems) numbered("desc_", row.id, "");
    } else {
        return menuFamilyKeys(family, keys);
    }
    return true;
}

// Every key a family gives over the numbers the code can pass it; false for a
// family this check does not know yet.
bool familyKeys(const std::string& family, std::vector<FamilyKey>& keys) {
    auto numbered = [&](const char* prefix, int n) { keys.push_back({prefix + std::to_string(n)}); };
    if (family == "dungeon_%d") {
        for (int id : {int(DungeonId::Town), int(DungeonId::Quest)}) numbered("dungeon_", id);
        for (int id = DungeonId::First; id <= DungeonId::Last; ++id) numbered("dungeon_", id);
    } else if (family == "key_%d") {
        // A key per dungeon: the gates name it, the key marker gives the dungeon's own.
        for (int id = DungeonId::First; id <= DungeonId::Last; ++id) numbered("key_", id);
    } else if (family == "name_%d") {
        for (int kind = 0; kind < catalogue::kMonsterKindCount; ++kind) numbered("name_", kind);
    } else if (family == "item_%d") {
        for (const catalogue::ItemRow& row : catalogue::kItems) numbered("item_", row.id);
    } else if (family == "long_%d_1" || family == "long_%d_%d") {
        // The story's scenes; the long texts of town objects come from the
        // maps' properties and are checked with the maps.
        for (const story::Scene& scene : story::kScenes)
            for (int page = 1; page <= (family == "long_%d_1" ? 1 : scene.pages); ++page)
                keys.push_back({"long_" + std::to_string(scene.longMessage) + "_" + std::to_string(page)});
    } else if (family == "meirei_%d") {
        for (int order = 0; order <= 2; ++order) numbered("meirei_", order);
    } else if (family == "long_13_%d") {
        for (int telling = 1; telling <= 3; ++telling) numbered("long_13_", telling);
    } else if (family == "spe_%d") {
        for (int kind : kSpecialKinds) numbered("spe_", kind);
    } else if (family == "abi_%d") {
        // The status window names a kind's two elements by their ability texts; 0 is none.
        numbered("abi_", 0);
        for (int kind = 0; kind < catalogue::kMonsterKindCount; ++kind) {
            for (int column : {UnitAttribute::Element1, UnitAttribute::Element2}) {
                const int element = catalogue::kindValue(kind, column);
                if (element != 0) numbered("abi_", element);
            }
        }
    } else if (family == "strdef_%d") {
        for (int curve = GrowthCurve::FirstAttack; curve <= GrowthCurve::LastDefence; ++curve)
            numbered("strdef_", curve);
    } else if (family == "sekiban_%d") {
        // Board numbers are the maps' properties: checked with the maps.
    } else {
        return itemFamilyKeys(family, keys);
    }
    return true;
}

// What a family's texts look like besides their placeholders; empty when fine.
std::string familyShapeFault(const std::string& key, const std::string& text) {
    // An ability is shown as a bracketed slot in a row of slots.
    if (key.rfind("abi_", 0) == 0 && (text.empty() || text.back() != ']')) return "does not end in ']'";
    return {};
}

// Missing keys, placeholders other than the callers pass, and texts of the wrong shape.
void expectFamily(const std::map<std::string, std::string>& table, const std::string& family,
                  const std::vector<FamilyKey>& keys, const std::string& where) {
    for (const FamilyKey& k : keys) {
        const auto it = table.find(k.key);
        if (it == table.end()) {
            ADD_FAILURE() << k.key << " (of " << family << ", " << where << ") is missing from the pack";
            continue;
        }
        if (k.args) {
            std::string sig, why;
            EXPECT_TRUE(placeholderSignature(it->second, sig, why)) << k.key << ": " << why;
            EXPECT_EQ(sig, k.args) << k.key << " = " << it->second << " takes what its caller passes";
        }
        const std::string fault = familyShapeFault(k.key, it->second);
        EXPECT_TRUE(fault.empty()) << k.key << " = " << it->second << " " << fault;
    }
}

TEST(TextLint, EveryKeyTheCodeAsksForIsInThePack) {
    const auto table = assetlint::textTable(builtText());
    ASSERT_FALSE(table.empty()) << "no Localized_jp.wav in " << assetlint::packDir();
    const CodeKeys code = scanCode(assetlint::codeDir());
    ASSERT_GT(code.literal.size(), 50u) << "the sources were not found at " << assetlint::codeDir();
    for (const auto& [key, where] : code.literal)
        EXPECT_TRUE(table.count(key)) << key << " (" << where << ") is missing from the pack";
    for (const auto& [family, where] : code.families) {
        std::vector<FamilyKey> keys;
        if (!familyKeys(family, keys)) {
            ADD_FAILURE() << family << " (" << where << "): a key built from a number this check knows no numbers of";
            continue;
        }
        expectFamily(table, family, keys, where);
    }
}

// The item and menu families are in the pack before the code that asks for
// them: their keys, their placeholders and their shapes.
TEST(TextLint, TheItemAndMenuFamiliesAreWholeInThePack) {
    const auto table = assetlint::textTable(builtText());
    ASSERT_FALSE(table.empty()) << "no Localized_jp.wav in " << assetlint::packDir();
    for (const char* family : {"siki_%d_%d", "hozon_%d", "abi_%d", "abid_%d", "desc_%d", "faq_%d", "gou_%d",
                               "skb_%d", "nak_%d", "sousa_%d", "info_%d", "strdef_%d", "spd_%d"}) {
        SCOPED_TRACE(family);
        std::vector<FamilyKey> keys;
        ASSERT_TRUE(familyKeys(family, keys));
        expectFamily(table, family, keys, "the pack");
    }
}

// The blank scroll's list shows a scroll kind's name less its last two
// characters: every scroll name ends in the same two, with a name left before them.
TEST(TextLint, ScrollNamesEndInTheSuffixTheBlankScrollsListDrops) {
    const auto table = assetlint::textTable(builtText());
    auto lastTwo = [](const std::string& text) {
        // Whole UTF-8 characters, as the list cuts them.
        size_t at = text.size();
        for (int chars = 0; chars < 2 && at > 0; ++chars) {
            do {
                --at;
            } while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80);
        }
        return at;
    };
    std::string suffix;
    for (const catalogue::ItemRow& row : catalogue::kItems) {
        if (row.id < 1300 || row.id > 1339) continue;
        const std::string key = "item_" + std::to_string(row.id);
        ASSERT_TRUE(table.count(key)) << key;
        const std::string& name = table.at(key);
        const size_t cut = lastTwo(name);
        EXPECT_GT(cut, 2u) << key << " = " << name << " leaves no name before its suffix";
        if (suffix.empty()) suffix = name.substr(cut);
        EXPECT_EQ(name.substr(cut), suffix) << key << " = " << name;
    }
    EXPECT_FALSE(suffix.empty());
}

// A text the code shows as it is, never filled: a '%' in it would show as typed.
TEST(TextLint, TextsShownAsTheyAreHoldNoPlaceholders) {
    const auto table = assetlint::textTable(builtText());
    const CodeKeys code = scanCode(assetlint::codeDir());
    for (const auto& [key, where] : code.literal) {
        if (code.formatted.count(key) || !table.count(key)) continue;
        EXPECT_EQ(table.at(key).find('%'), std::string::npos) << key << " (" << where << ") = " << table.at(key);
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
}

}  // namespace

// The name keyboard's tables against what they must hold: the three layers
// of key faces against the keyboard map's faces (what the player sees is what
// a key types) and against the layers as written out here, the fullwidth and
// ASCII signs by code point, the voicing pairs by kana row, the flick keypad's
// keys and captions, and the list pickers' layout.

#include <fstream>
#include <map>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "inventory/textentry/flick_tables.h"
#include "inventory/textentry/kana_mark_tables.h"
#include "inventory/textentry/key_tables.h"
#include "inventory/textentry/picker_tables.h"
#include "inventory/textentry/text_entry_rules.h"
#include "text/Utf8.h"

namespace {

using textentry::KeyCell;
using textentry::KeyLayer;
using Rows = std::vector<std::vector<std::string>>;

// Compares the text entry tables with independent copies of what they should hold. Key faces are
// read cell by cell through keyFace and set against two sources, the keyboard map file and the
// rows written out below, with cells that type nothing reduced to empty strings on all sides. The
// mark tables are turned into maps, which also exposes duplicate keys, and their steps are
// measured in code points. The flick tests go from a key and direction to a cell and from there to
// a face, so they rely on the Hiragana layer being right. The picker tests compare layouts and the
// ends of the id ranges.
constexpr KeyLayer kLayers[] = {KeyLayer::Hiragana, KeyLayer::Katakana, KeyLayer::Alphabet};
// In the same order as kLayers, since the map test pairs the two by index. The names must match
// those after "faces" in the map source.
const char* const kLayerNames[] = {"hiraLayer", "kanaLayer", "alphabetLayer"};

// Splits on any run of white space, so the columns may be padded freely; a blank line gives an
// empty list.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// A layer written as the eight rows of its faces; "–" the gap, "·" a key that
// types nothing, and the two mark keys by name.
Rows layerRows(const std::vector<std::string>& lines) {
    Rows rows;
    for (const std::string& line : lines) {
        std::vector<std::string> row;
        for (std::string w : words(line)) {
            // keyFace gives an empty text for all four, so the comparison cannot tell a gap from a
            // mark key. The gap sign is the long dash; the plain hyphen is a real face on two
            // layers and must pass through.
            const bool none = w == "–" || w == "·" || w == "dakuten" || w == "handakuten";
            row.push_back(none ? "" : w);
        }
        rows.push_back(row);
    }
    return rows;
}

const std::map<KeyLayer, Rows>& writtenLayers() {
    static const std::map<KeyLayer, Rows> layers = {
        {KeyLayer::Hiragana, layerRows({
                                 "あ い う え お – は ひ ふ へ ほ",
                                 "か き く け こ – ま み む め も",
                                 "さ し す せ そ – や · ゆ · よ",
                                 "た ち つ て と – ら り る れ ろ",
                                 "な に ぬ ね の – わ を ん dakuten handakuten",
                                 "ぁ ぃ ぅ ぇ ぉ – ゃ ゅ ょ っ ー",
                                 "A B C D E – F G H ！ ？",
                                 "１ ２ ３ ４ ５ – ６ ７ ８ ９ ０",
                             })},
        {KeyLayer::Katakana, layerRows({
                                 "ア イ ウ エ オ – ハ ヒ フ ヘ ホ",
                                 "カ キ ク ケ コ – マ ミ ム メ モ",
                                 "サ シ ス セ ソ – ヤ · ユ · ヨ",
                                 "タ チ ツ テ ト – ラ リ ル レ ロ",
                                 "ナ ニ ヌ ネ ノ – ワ ヲ ン dakuten handakuten",
                                 "ァ ィ ゥ ェ ォ – ャ ュ ョ ッ ー",
                                 "+ - ♪ ！ ？ – ＠ ( ) [ ]",
                                 "１ ２ ３ ４ ５ – ６ ７ ８ ９ ０",
                             })},
        {KeyLayer::Alphabet, layerRows({
                                 "A B C D E F G , . _ '",
                                 "H I J K L M N ♪ ！ ？ ＠",
                                 "O P Q R S T U + - [ ]",
                                 "V W X Y Z · · · · · ·",
                                 "a b c d e f g · 1 2 3",
                                 "h i j k l m n · 4 5 6",
                                 "o p q r s t u · 7 8 9",
                                 "v w x y z · · · · 0 ·",
                             })},
    };
    return layers;
}

Rows tableRows(KeyLayer layer) {
    Rows rows;
    for (int r = 0; r < textentry::kKeyRows; ++r) {
        std::vector<std::string> row;
        // A cell is written column first, then row, the reverse of the order in which the loops
        // run.
        for (int c = 0; c < textentry::kKeyColumns; ++c) row.emplace_back(textentry::keyFace(layer, {c, r}));
        rows.push_back(row);
    }
    return rows;
}

// The faces blocks of the map source, "--", "..", DAKU and HANDAKU as "".
std::map<std::string, Rows> mapSourceFaces() {
    // A file that cannot be opened yields no lines and so an empty map, which the caller catches
    // by its count of layers.
    std::ifstream in(std::string(DUNGEON_FIXTURE_DIR) + "/../../assets/maps/keyboard.map");
    std::map<std::string, Rows> faces;
    std::string line;
    std::string layer;
    while (std::getline(in, line)) {
        const std::vector<std::string> w = words(line);
        // An empty layer name means the reader is between blocks. There only a two-word "faces"
        // line matters, and anything else in the file is skipped.
        if (layer.empty()) {
            if (w.size() == 2 && w[0] == "faces") layer = w[1];
            continue;
        }
        // Inside a block every line but a lone "end" is taken as a row of keys, even a blank one,
        // which would add an empty row.
        if (w.size() == 1 && w[0] == "end") {
            layer.clear();
            continue;
        }
        std::vector<std::string> row;
        for (const std::string& face : w) {
            const bool none = face == "--" || face == ".." || face == "DAKU" || face == "HANDAKU";
            row.push_back(none ? "" : face);
        }
        // The entry is made by its first row, so a block without rows would not count as a layer.
        faces[layer].push_back(row);
    }
    return faces;
}

// Decodes one UTF-8 character of one or three bytes, the lengths these tables need. An empty text
// or any other length gives 0, which matches none of the expected codes.
uint32_t codePoint(std::string_view c) {
    // The step through unsigned char keeps a byte such as 0xE3 from turning negative where char is
    // signed.
    const auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(c[i])); };
    if (c.size() == 1) return b(0);
    // For あ the bytes E3 81 82 give 0x3000, 0x40 and 0x02, together 0x3042.
    if (c.size() == 3) return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    return 0;
}

TEST(KeyTables, EveryFaceOfTheKeyboardMapTypesWhatItShows) {
    const std::map<std::string, Rows> faces = mapSourceFaces();
    // Stops here when the file is missing, so that a bad path is not reported as wrong keys.
    ASSERT_EQ(faces.size(), 3u) << "the keyboard map's source was not read";
    for (size_t i = 0; i < std::size(kLayers); ++i) {
        SCOPED_TRACE(kLayerNames[i]);
        ASSERT_TRUE(faces.count(kLayerNames[i]));
        EXPECT_EQ(faces.at(kLayerNames[i]), tableRows(kLayers[i]));
    }
}

// The written copy catches a change made to both the map source and the table, which the
// comparison between those two would let through.
TEST(KeyTables, EachLayerHoldsItsKeysInTheirPlaces) {
    EXPECT_EQ(tableRows(KeyLayer::Hiragana), writtenLayers().at(KeyLayer::Hiragana));
    EXPECT_EQ(tableRows(KeyLayer::Katakana), writtenLayers().at(KeyLayer::Katakana));
    EXPECT_EQ(tableRows(KeyLayer::Alphabet), writtenLayers().at(KeyLayer::Alphabet));
}

TEST(KeyTables, SignsAreTheFullwidthOrAsciiFormsTheyMustBe) {
    struct Sign {
        KeyLayer layer;
        KeyCell cell;
        uint32_t code;
    };
    // Checked by number because many of these have look-alikes: ！ is 0xFF01 but ! is 0x21, and the
    // long vowel mark 0x30FC is easily taken for a dash.
    const Sign signs[] = {
        {KeyLayer::Hiragana, {9, 6}, 0xFF01},  {KeyLayer::Hiragana, {10, 6}, 0xFF1F},
        {KeyLayer::Katakana, {6, 6}, 0xFF20},  {KeyLayer::Katakana, {2, 6}, 0x266A},
        {KeyLayer::Hiragana, {10, 5}, 0x30FC}, {KeyLayer::Katakana, {10, 5}, 0x30FC},
        {KeyLayer::Hiragana, {0, 6}, 'A'},     {KeyLayer::Hiragana, {8, 6}, 'H'},
        {KeyLayer::Katakana, {0, 6}, '+'},     {KeyLayer::Katakana, {1, 6}, '-'},
        {KeyLayer::Katakana, {7, 6}, '('},     {KeyLayer::Katakana, {10, 6}, ']'},
        {KeyLayer::Alphabet, {7, 1}, 0x266A},  {KeyLayer::Alphabet, {8, 1}, 0xFF01},
        {KeyLayer::Alphabet, {10, 1}, 0xFF20}, {KeyLayer::Alphabet, {9, 7}, '0'},
    };
    for (const Sign& s : signs) {
        EXPECT_EQ(codePoint(textentry::keyFace(s.layer, s.cell)), s.code)
            << "cell (" << s.cell.column << ", " << s.cell.row << ")";
    }
    // The kana layers' digits: １ to ９ then ０, fullwidth.
    for (KeyLayer layer : {KeyLayer::Hiragana, KeyLayer::Katakana}) {
        // Column 5 is the gap between the two halves of the keyboard, so the digits jump from
        // column 4 to 6.
        const int columns[] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10};
        for (int n = 0; n < 10; ++n) {
            // The keys run 1 to 9 and then 0, while the code points start at 0: n = 0 expects
            // 0xFF11, n = 8 expects 0xFF19 and n = 9 goes back to 0xFF10.
            EXPECT_EQ(codePoint(textentry::keyFace(layer, {columns[n], 7})), n < 9 ? 0xFF11u + n : 0xFF10u);
        }
    }
    EXPECT_EQ(std::string(textentry::kZeroKey), "０");
}

// ------------------------------------------------------------ voicing pairs

std::vector<std::string> chars(std::string_view s) {
    std::vector<std::string> out;
    while (!s.empty()) {
        // The loop ends only because each character takes at least one byte off the front.
        const size_t n = utf8CharBytes(s, 0);
        out.emplace_back(s.substr(0, n));
        s.remove_prefix(n);
    }
    return out;
}

// Kana rows and what each mark does to them: the step in the Unicode order.
struct MarkRow {
    const char* kana;
    int dakuten;     // 0: takes no dakuten
    int handakuten;  // 0: takes no handakuten
};
// The steps form cycles. From は (0x306F) dakuten gives ば (+1) and handakuten ぱ (+2); from ば they
// give は (-1) and ぱ (+1). In the か, さ and た rows both marks do the same thing, so handakuten
// voices か to が as well.
constexpr MarkRow kMarkRows[] = {
    {"かきくけこさしすせそたちつてと", +1, +1},
    {"がぎぐげござじずぜぞだぢづでど", -1, -1},
    {"はひふへほ", +1, +2},
    {"ばびぶべぼ", -1, +1},
    {"ぱぴぷぺぽ", -1, -2},
    {"カキクケコサシスセソタチツテト", +1, +1},
    {"ガギグゲゴザジズゼゾダヂヅデド", -1, -1},
    {"ハヒフヘホ", +1, +2},
    {"バビブベボ", -1, +1},
    {"パピプペポ", -1, -2},
};

std::map<std::string, std::string> pairMap(std::span<const textentry::KanaPair> pairs) {
    std::map<std::string, std::string> out;
    for (const textentry::KanaPair& p : pairs) {
        // emplace refuses a second pair for the same kana and keeps the first, so a duplicate
        // fails here instead of vanishing. EXPECT is needed because ASSERT cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(out.emplace(p.from, p.to).second) << p.from << " twice";
    }
    return out;
}

TEST(KanaMarkTables, EachMarkMovesItsRowsExactlyAsFarAsTheirRowSays) {
    const auto dakuten = pairMap(textentry::kDakutenPairs);
    const auto handakuten = pairMap(textentry::kHandakutenPairs);
    size_t rows = 0;
    for (const MarkRow& row : kMarkRows) {
        for (const std::string& c : chars(row.kana)) {
            SCOPED_TRACE(c);
            // Counts kana, not table rows: 45 in hiragana and 45 in katakana.
            ++rows;
            ASSERT_TRUE(dakuten.count(c));
            ASSERT_TRUE(handakuten.count(c));
            // Both codes are made signed before subtracting; unsigned values would wrap on the
            // rows that step back by 1 or 2.
            EXPECT_EQ(static_cast<int>(codePoint(dakuten.at(c))) - static_cast<int>(codePoint(c)), row.dakuten);
            EXPECT_EQ(static_cast<int>(codePoint(handakuten.at(c))) - static_cast<int>(codePoint(c)),
                      row.handakuten);
        }
    }
    // Each listed kana was found above and no key occurs twice, so equal sizes leave no room for
    // an extra pair.
    EXPECT_EQ(dakuten.size(), rows) << "a pair for a kana no row names";
    EXPECT_EQ(handakuten.size(), rows) << "a pair for a kana no row names";
}

TEST(KanaMarkTables, TheFlickPadCyclesOnlyTheHiraganaOfTheHaRow) {
    const auto flick = pairMap(textentry::kFlickDakutenPairs);
    // The keypad's table holds only the later steps of the cycle, ば to ぱ and ぱ to は. The whole map
    // is compared, so an added pair fails too.
    const std::map<std::string, std::string> expected = {
        {"ば", "ぱ"}, {"び", "ぴ"}, {"ぶ", "ぷ"}, {"べ", "ぺ"}, {"ぼ", "ぽ"},
        {"ぱ", "は"}, {"ぴ", "ひ"}, {"ぷ", "ふ"}, {"ぺ", "へ"}, {"ぽ", "ほ"},
    };
    EXPECT_EQ(flick, expected);
}

TEST(KanaMarkTables, TheSmallToggleTakesExactlyNineHiraganaBothWays) {
    const auto small = pairMap(textentry::kSmallKanaPairs);
    const std::vector<std::string> big = chars("あいうえおつやゆよ");
    const std::vector<std::string> little = chars("ぁぃぅぇぉっゃゅょ");
    // Nine kana in two directions make 18 entries; a toggle missing its way back would fall short.
    ASSERT_EQ(small.size(), 18u);
    // The two strings are matched by position, so つ and っ must both stay sixth.
    for (size_t i = 0; i < big.size(); ++i) {
        EXPECT_EQ(small.at(big[i]), little[i]);
        EXPECT_EQ(small.at(little[i]), big[i]);
    }
}

TEST(KanaMarkTables, NoMarkMakesAKanaTheKeyboardHasNoPlaceFor) {
    std::set<std::string> made;
    // The tables are arrays that may differ in length; as spans they share one type and can stand
    // in one list.
    for (auto pairs : {std::span<const textentry::KanaPair>(textentry::kDakutenPairs),
                       std::span<const textentry::KanaPair>(textentry::kHandakutenPairs),
                       std::span<const textentry::KanaPair>(textentry::kFlickDakutenPairs),
                       std::span<const textentry::KanaPair>(textentry::kSmallKanaPairs)}) {
        for (const textentry::KanaPair& p : pairs) made.insert(p.to);
    }
    // The small katakana in this list have keys of their own on the Katakana layer, so they are
    // typed directly and never reached through a mark.
    for (const std::string& never : chars("ゔヴゎヮァィゥェォッャュョヵヶ")) EXPECT_FALSE(made.count(never)) << never;
}

// Only the rows above take a mark: the next code point is no rule (う + 1 is ぇ).
TEST(KanaMarkTables, KanaOutsideTheMarkedRowsTakeNoMark) {
    std::set<std::string> marked;
    for (const MarkRow& row : kMarkRows) {
        for (const std::string& c : chars(row.kana)) marked.insert(c);
    }
    for (const char* block : {"ぁあぃいぅうぇえぉおっつなにぬねのまみむめもゃやゅゆょよらりるれろゎわゐゑをんゔ",
                              "ァアィイゥウェエォオッツナニヌネノマミムメモャヤュユョヨラリルレロヮワヰヱヲンヴー"}) {
        for (const std::string& c : chars(block)) {
            // The blocks follow the kana order and so contain a few marked kana, such as つ, which
            // are skipped here.
            if (marked.count(c)) continue;
            EXPECT_EQ(textentry::markedKana(c, true, false), "") << c;
            EXPECT_EQ(textentry::markedKana(c, false, false), "") << c;
            EXPECT_EQ(textentry::markedKana(c, true, true), "") << c;
        }
    }
}

// ------------------------------------------------------------ flick keypad

TEST(FlickTables, EachKanaKeyTypesItsRowByTheFlick) {
    struct KeyRow {
        int key;
        const char* cells;  // tap, left, up, right, down; "." types nothing
    };
    // The numbers do not follow the kana order: key 4 is は and key 8 is た. Their places on the pad
    // come from kPadGrid.
    const KeyRow keys[] = {
        {1, "あ い う え お"}, {2, "か き く け こ"}, {3, "さ し す せ そ"}, {4, "は ひ ふ へ ほ"},
        {5, "ら り る れ ろ"}, {6, "や . ゆ . よ"},   {7, "ま み む め も"}, {8, "た ち つ て と"},
        {9, "な に ぬ ね の"}, {10, "わ を ん ー ."},
    };
    for (const KeyRow& k : keys) {
        const std::vector<std::string> want = words(k.cells);
        // The direction doubles as the index into the five words, so the constants must stay
        // consecutive in the order tap, left, up, right, down.
        for (int d = textentry::kTap; d <= textentry::kFlickDown; ++d) {
            const auto cell = textentry::flickCell(k.key, d);
            // A direction that types nothing still has a cell, one whose face is empty. No cell at
            // all is reserved for keys outside 1 to 10.
            ASSERT_TRUE(cell.has_value());
            const std::string typed(textentry::keyFace(KeyLayer::Hiragana, *cell));
            EXPECT_EQ(typed, want[static_cast<size_t>(d)] == "." ? "" : want[static_cast<size_t>(d)])
                << "key " << k.key << " flick " << d;
        }
    }
    // The long vowel mark lies in the row of small kana, outside the わ row that supplies the key's
    // first three characters.
    EXPECT_EQ(textentry::flickCell(10, textentry::kFlickRight), (KeyCell{10, 5}));
    EXPECT_FALSE(textentry::flickCell(0, textentry::kTap).has_value());
    EXPECT_FALSE(textentry::flickCell(11, textentry::kTap).has_value());
}

TEST(FlickTables, TheDigitPageTypesRowSevenAsItsCaptionsRead) {
    const char* const digits[] = {"１", "２", "３", "６", "９", "８", "７", "４", "５"};
    // Because of the gap at column 5, digits 1 to 5 stand at column digit less 1 and 6 to 9 at the
    // column of their own number: key 4 types ６ at column 6, key 8 types ４ at column 3.
    const KeyCell cells[] = {{0, 7}, {1, 7}, {2, 7}, {6, 7}, {9, 7}, {8, 7}, {7, 7}, {3, 7}, {4, 7}};
    for (int key = 1; key <= 9; ++key) {
        SCOPED_TRACE(key);
        EXPECT_EQ(textentry::digitCell(key), cells[key - 1]);
        EXPECT_EQ(std::string(textentry::keyFace(KeyLayer::Hiragana, cells[key - 1])), digits[key - 1]);
        // The caption is a plain number, so ６ (0xFF16) less 0xFF10 must give 6.
        EXPECT_EQ(textentry::kDigitCaptions[key - 1], static_cast<int>(codePoint(digits[key - 1])) - 0xFF10);
    }
    EXPECT_FALSE(textentry::digitCell(10).has_value());
}

TEST(FlickTables, CaptionsReadAsAPhoneKeypadOnThePadGrid) {
    std::string kana;
    std::string digits;
    for (const auto& row : textentry::kPadGrid) {
        for (int button : row) {
            // The grid names buttons from 1 and the captions are stored from 0. The middle row is
            // buttons 8, 9, 4, which reads たなは on the kana page and 456 on the digit page.
            kana += textentry::kKanaCaptions[button - 1];
            digits += std::to_string(textentry::kDigitCaptions[button - 1]);
        }
        kana += "/";
        digits += "/";
    }
    EXPECT_EQ(kana, "あかさ/たなは/まやら/");
    EXPECT_EQ(digits, "123/456/789/");
    EXPECT_EQ(std::string(textentry::kKanaPageConfirm), "わ");
    EXPECT_EQ(std::string(textentry::kKanaPageMarks), "゛゜");
    EXPECT_EQ(std::string(textentry::kKanaPageSmall), "小文字");
    EXPECT_EQ(std::string(textentry::kKanaPageDigits), "数字");
}

// ------------------------------------------------------------ list pickers

TEST(PickerTables, WindowsColumnsAndRowsStandWhereTheListsNeedThem) {
    struct Layout {
        const char* name;
        const textentry::PickerLayout& layout;
        float width, x;
        std::vector<float> columns;
        int size, firstTag;
    };
    // In each row x plus half the width is 320 (50 + 270, 170 + 150, 90 + 230), so a new width
    // needs a new x to keep that shared middle.
    const Layout layouts[] = {
        {"scroll kinds", textentry::kScrollPicker, 540, 50, {33, 165, 295, 420}, 28, 100},
        {"companion kinds", textentry::kCompanionPicker, 300, 170, {33}, 28, 102},
        {"storage labels", textentry::kStoragePicker, 460, 90, {33, 190, 330}, 30, 100},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        EXPECT_EQ(l.layout.width, l.width);
        EXPECT_EQ(l.layout.x, l.x);
        // Only the first columnCount entries are read, so a wrong count fails just as a wrong
        // position does.
        EXPECT_EQ(std::vector<float>(l.layout.columns, l.layout.columns + l.layout.columnCount), l.columns);
        EXPECT_EQ(l.layout.fontSize, l.size);
        EXPECT_EQ(l.layout.firstTag, l.firstTag);
    }
    // The storage list's columns stand by its width: half less 40, half plus 100.
    EXPECT_EQ(textentry::kStoragePicker.columns[1], textentry::kStoragePicker.width / 2 - 40);
    // With a width of 460 these come to 190 and 330, the same numbers as in the row above.
    EXPECT_EQ(textentry::kStoragePicker.columns[2], textentry::kStoragePicker.width / 2 + 100);
    EXPECT_EQ(textentry::kPickerHeight, 434);
    EXPECT_EQ(textentry::kPickerY, 550);
    // The tenth row stands at 426 - 378 = 48.
    EXPECT_EQ(textentry::kFirstRowY - textentry::kRowStep * 9, 426 - 42 * 9);
    // The ids behind the cells: scroll kinds 1300 to 1339, labels 100 to 129, kinds 2 to 111.
    EXPECT_EQ(textentry::kFirstScrollKind + textentry::kLastScrollOffset + textentry::kPickerRows - 1, 1339);
    // The last id is the first id plus the last column's offset plus nine rows: 100 + 20 + 9 = 129
    // for labels, and 2 + 100 + 9 = 111 for companion kinds.
    EXPECT_EQ(textentry::kFirstStorageLabel + textentry::kLastStorageOffset + textentry::kPickerRows - 1, 129);
    EXPECT_EQ(textentry::kFirstCompanionKind + textentry::kLastPageOffset + textentry::kPickerRows - 1, 111);
}

}  // namespace

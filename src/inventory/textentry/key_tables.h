#pragma once
// The faces of the name keyboard's three layers, 11 keys by 8 rows, row 0 at
// the top: the text each key types, in UTF-8. An empty string types nothing:
// the gap column of the kana layers, the blank keys and the two mark keys
// (9, 4) and (10, 4), which voice the last character instead.
//
// Widths matter. In the kana layers ！ ？ ＠ and the digits are fullwidth
// (U+FF01, U+FF1F, U+FF20, U+FF10 to U+FF19), ー is U+30FC and ♪ U+266A, while
// A to H of the hiragana layer and + - ( ) [ ] of the katakana layer are ASCII.

namespace textentry {

inline constexpr int kKeyColumns = 11;
inline constexpr int kKeyRows = 8;
inline constexpr int kGapColumn = 5;  // between the kana layers' two blocks

inline constexpr const char* kHiraganaKeys[kKeyRows][kKeyColumns] = {
    {"あ", "い", "う", "え", "お", "", "は", "ひ", "ふ", "へ", "ほ"},
    {"か", "き", "く", "け", "こ", "", "ま", "み", "む", "め", "も"},
    {"さ", "し", "す", "せ", "そ", "", "や", "", "ゆ", "", "よ"},
    {"た", "ち", "つ", "て", "と", "", "ら", "り", "る", "れ", "ろ"},
    {"な", "に", "ぬ", "ね", "の", "", "わ", "を", "ん", "", ""},
    {"ぁ", "ぃ", "ぅ", "ぇ", "ぉ", "", "ゃ", "ゅ", "ょ", "っ", "ー"},
    {"A", "B", "C", "D", "E", "", "F", "G", "H", "！", "？"},
    {"１", "２", "３", "４", "５", "", "６", "７", "８", "９", "０"},
};

inline constexpr const char* kKatakanaKeys[kKeyRows][kKeyColumns] = {
    {"ア", "イ", "ウ", "エ", "オ", "", "ハ", "ヒ", "フ", "ヘ", "ホ"},
    {"カ", "キ", "ク", "ケ", "コ", "", "マ", "ミ", "ム", "メ", "モ"},
    {"サ", "シ", "ス", "セ", "ソ", "", "ヤ", "", "ユ", "", "ヨ"},
    {"タ", "チ", "ツ", "テ", "ト", "", "ラ", "リ", "ル", "レ", "ロ"},
    {"ナ", "ニ", "ヌ", "ネ", "ノ", "", "ワ", "ヲ", "ン", "", ""},
    {"ァ", "ィ", "ゥ", "ェ", "ォ", "", "ャ", "ュ", "ョ", "ッ", "ー"},
    {"+", "-", "♪", "！", "？", "", "＠", "(", ")", "[", "]"},
    {"１", "２", "３", "４", "５", "", "６", "７", "８", "９", "０"},
};

inline constexpr const char* kAlphabetKeys[kKeyRows][kKeyColumns] = {
    {"A", "B", "C", "D", "E", "F", "G", ",", ".", "_", "'"},
    {"H", "I", "J", "K", "L", "M", "N", "♪", "！", "？", "＠"},
    {"O", "P", "Q", "R", "S", "T", "U", "+", "-", "[", "]"},
    {"V", "W", "X", "Y", "Z", "", "", "", "", "", ""},
    {"a", "b", "c", "d", "e", "f", "g", "", "1", "2", "3"},
    {"h", "i", "j", "k", "l", "m", "n", "", "4", "5", "6"},
    {"o", "p", "q", "r", "s", "t", "u", "", "7", "8", "9"},
    {"v", "w", "x", "y", "z", "", "", "", "", "0", ""},
};

// The mark keys of the kana layers: dakuten, then handakuten.
inline constexpr int kMarkRow = 4;
inline constexpr int kDakutenColumn = 9;
inline constexpr int kHandakutenColumn = 10;

// The key that button 13 types on the grid, on every layer.
inline constexpr const char* kZeroKey = "０";

}  // namespace textentry

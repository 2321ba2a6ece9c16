#pragma once
// The flick keypad: pad buttons 1 to 10 as the ten keys of a phone's kana
// keypad over the key grid. Each kana key types from one row of five cells
// of the grid (tap, then left, up, right, down); the digit page types row 7.

#include "inventory/textentry/key_tables.h"

namespace textentry {

inline constexpr int kFlickKeyCount = 10;  // pad buttons 1 to 10
inline constexpr int kFlickCaptionKeys = 9;  // buttons 1 to 9 carry a caption

// Where a kana key's five cells start on the grid.
struct FlickRow {
    int row;
    int firstColumn;
};
inline constexpr FlickRow kFlickRows[kFlickKeyCount] = {
    {0, 0},  // 1 あ
    {1, 0},  // 2 か
    {2, 0},  // 3 さ
    {0, 6},  // 4 は
    {3, 6},  // 5 ら
    {2, 6},  // 6 や
    {1, 6},  // 7 ま
    {3, 0},  // 8 た
    {4, 0},  // 9 な
    {4, 6},  // 10 わ
};
// わ flicked right types the long vowel mark, which lies outside its row.
inline constexpr int kLongVowelKey = 10;
inline constexpr int kLongVowelColumn = 10;
inline constexpr int kLongVowelRow = 5;

// Flick directions, in the order a key's cells follow them.
inline constexpr int kTap = 0;
inline constexpr int kFlickLeft = 1;
inline constexpr int kFlickUp = 2;
inline constexpr int kFlickRight = 3;
inline constexpr int kFlickDown = 4;
// A slide counts once it is longer than this on its leading axis.
inline constexpr int kFlickThreshold = 20;

// The digit page: the cell of row 7 each of buttons 1 to 9 types.
inline constexpr int kDigitColumns[kFlickCaptionKeys] = {0, 1, 2, 6, 9, 8, 7, 3, 4};
inline constexpr int kDigitRow = 7;

// The pad's buttons 1 to 9 stand as the direction codes do.
inline constexpr int kPadGrid[3][3] = {
    {1, 2, 3},
    {8, 9, 4},
    {7, 6, 5},
};

// Captions of buttons 1 to 9 on the two pages.
inline constexpr const char* kKanaCaptions[kFlickCaptionKeys] = {"あ", "か", "さ", "は", "ら", "や", "ま", "た", "な"};
inline constexpr int kDigitCaptions[kFlickCaptionKeys] = {1, 2, 3, 6, 9, 8, 7, 4, 5};

// Captions of buttons 10, 13, 14 and 15 on the kana page; the digit page
// shows "０" on 13 and the text of "word_43" on 15.
inline constexpr const char* kKanaPageConfirm = "わ";
inline constexpr const char* kKanaPageMarks = "゛゜";
inline constexpr const char* kKanaPageSmall = "小文字";
inline constexpr const char* kKanaPageDigits = "数字";

}  // namespace textentry

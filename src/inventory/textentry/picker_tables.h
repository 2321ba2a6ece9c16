#pragma once
// The three list pickers that name a blank scroll, the kind herb and the
// storage pot instead of the keyboard: their windows, columns and rows.

namespace textentry {

struct PickerLayout {
    float width;
    float x;
    int columnCount;
    float columns[4];  // x of each column's labels
    int fontSize;
    int firstTag;  // of row 0, column 0; + 10 a column, + 1 a row
};

inline constexpr PickerLayout kScrollPicker = {540, 50, 4, {33, 165, 295, 420}, 28, 100};
inline constexpr PickerLayout kCompanionPicker = {300, 170, 1, {33}, 28, 102};
inline constexpr PickerLayout kStoragePicker = {460, 90, 3, {33, 190, 330}, 30, 100};

inline constexpr float kPickerHeight = 434;
inline constexpr float kPickerY = 550;
inline constexpr int kPickerRows = 10;
// Row i stands at y = kFirstRowY - kRowStep * i.
inline constexpr float kFirstRowY = 426;
inline constexpr float kRowStep = 42;
inline constexpr int kColumnStep = 10;  // the offset a column adds to ids and tags
// The list cursor sits this far from its row's label.
inline constexpr float kCursorDx = -15;
inline constexpr float kCursorDy = -19;

// The scroll kinds 1300 to 1339, four columns of ten.
inline constexpr int kFirstScrollKind = 1300;
inline constexpr int kLastScrollOffset = 30;
// A row shows the kind's name less this many characters.
inline constexpr int kScrollNameCut = 2;

// The companion kinds, ten a page from kind 2; page offsets 0 to 100.
inline constexpr int kFirstCompanionKind = 2;
inline constexpr int kLastPageOffset = 100;
inline constexpr int kChosenLevel = 99;
inline constexpr int kLockedOpacity = 70;
inline constexpr int kOpenOpacity = 255;
inline constexpr int kPageLabelTag = 99;
inline constexpr float kPageLabelX = 260;
inline constexpr float kPageLabelY = 436;
inline constexpr float kNextArrowX = 280;
inline constexpr float kPreviousArrowX = 240;
inline constexpr float kArrowY = 434;
inline constexpr int kArrowZ = 10;

// The storage pot's labels "hozon_100" to "hozon_129", three columns of ten.
inline constexpr int kFirstStorageLabel = 100;
inline constexpr int kLastStorageOffset = 20;

}  // namespace textentry

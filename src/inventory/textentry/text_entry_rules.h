#pragma once
// The rules of the name keyboard, its marks, the flick keypad and the list
// pickers, over plain values: which text a cell types, how a mark changes the
// last character, which cell a flick lands on, how the cursors move.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Types.h"

namespace textentry {

// A key of the grid: column 0 to 10 from the left, row 0 to 7 from the top.
struct KeyCell {
    int column = 0;
    int row = 0;
    friend bool operator==(const KeyCell&, const KeyCell&) = default;
};

enum class KeyLayer { Hiragana, Katakana, Alphabet };

// Whether the cell lies on the grid.
bool onGrid(KeyCell cell);
// What the key types on the layer; empty for a key that types nothing and
// for a cell off the grid.
std::string_view keyFace(KeyLayer layer, KeyCell cell);
// The kana layers' dakuten and handakuten keys.
bool isMarkKey(KeyCell cell);
// One cursor move by pad direction (2 up, 4 right, 6 down, 8 left; others
// stay); with `kanaGap` the gap column is stepped over. Rows and columns wrap.
KeyCell moveKeyCell(KeyCell cell, int direction, bool kanaGap);

// The last character with the dakuten (true) or the handakuten on it; empty
// when it takes none. On the flick keypad a hiragana of the は row cycles.
std::string markedKana(std::string_view character, bool dakuten, bool flickPad);
// The small-kana toggle: the other size of the hiragana, any other character itself.
std::string smallToggled(std::string_view character);

// The flick from where the touch began to where it ended, in screen points
// with y up: kTap, kFlickLeft, kFlickUp, kFlickRight or kFlickDown.
int flickDirection(engine::Vec2 start, engine::Vec2 end);
// The cell a kana key (pad button 1 to 10) types for that flick; none for another button.
std::optional<KeyCell> flickCell(int key, int direction);
// The cell a key of the digit page (pad button 1 to 9) types; none for another button.
std::optional<KeyCell> digitCell(int key);

// `name` cut back a whole character at a time while `width` of it is more
// than `limit` points; stops at the empty name.
std::string fitToWidth(std::string name, float limit, const std::function<float(const std::string&)>& width);

// A list picker's cursor: its row and its column or page offset.
struct PickerCursor {
    int row = 0;
    int offset = 0;
    friend bool operator==(const PickerCursor&, const PickerCursor&) = default;
};
// One move in a list of columns (the scroll kinds, the storage labels): 2 and
// 6 the row, 4 and 8 the column, both wrapping; other directions stay.
PickerCursor moveInColumns(PickerCursor cursor, int direction, int lastOffset);
// The companion list's next page offset for 4 (next) or 8 (previous), wrapping.
int nextCompanionPage(int offset, int direction);
// Where 4 or 8 lands from a page: the next page in that direction that has a
// kind with any companion level, or page 0, which always stops the search.
int companionPageLanding(int offset, int direction, const std::function<int(int kind)>& level);

// The companion level shown for a kind; kinds that do not exist read 0.
int companionKindLevel(int kind, int points);
// Whether the blank scroll may become the kind: one the player has read, and
// an item kind at all (the list's last cell names none).
bool scrollChoosable(int itemId, bool everRead);
// A choosable kind's row: its name less two characters, "" for a name that short.
std::string scrollRowText(const std::string& name);

}  // namespace textentry

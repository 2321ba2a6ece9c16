#pragma once
// The pouch and box window as plain rules: where the list and its rows go,
// how wide a row's text may be, the colours of a row and of a box, and how
// the pad turns the rows and pages.

#include "engine/Types.h"

class Item;

namespace inventory {

// Tags inside a list window.
inline constexpr int kRowTag = 100;  // + row
inline constexpr int kPriceTag = 150;  // a price tag's label and its box alike
inline constexpr int kMarkTag = 98;  // worn or cursed
inline constexpr int kSelectionMarkTag = 97;
inline constexpr int kGroupSpriteTag = 96;
// The which-item window's prompt.
inline constexpr int kPromptTag = 2;

inline constexpr int kRowsPerPage = 10;
inline constexpr int kPouchPages = 2;
inline constexpr int kBoxPages = 10;
inline constexpr int kFootPage = 3;
inline constexpr int kPotPage = 4;

inline constexpr int kListFontSize = 32;
inline constexpr int kPreviewFontSize = 24;
inline constexpr float kListWidth = 435.0f;
inline constexpr float kPageListHeight = 520.0f;
inline constexpr float kFootListHeight = 77.0f;

// How far right the list stands: the box-put, which-item and sell lists make
// room for the prompt beside them.
float listShift(int menuState);
// Where the page caption's window stands.
engine::Vec2 pageWindowPosition(int menuState);
// A pot's contents list: its height and its lower-left corner.
float potListHeight(int capacity);
engine::Vec2 potListPosition(int capacity);
// Top of row `row` of a list, and of a pot preview's row.
float listRowY(float listHeight, int row);
float previewRowY(float previewHeight, int row);
float rowLabelX(int fontSize);
// The widest a row's text may be.
float rowTextLimit(int fontSize, bool groupSprites);

engine::Color3B rowColour(const Item& item);
engine::Color4B boxColour(int boxNumber);

// A step past either end comes round to the other end.
int wrapAround(int value, int lowest, int highest);
// The row after a move up (2) or down (6), round the page; other moves keep it.
int nextRow(int row, int direction);
// The pouch page after a turn right (4) or left (8): 1, 2, the item under the
// hero when there is one, 1 again.
int nextPouchPage(int page, int direction, bool itemUnderfoot);
// The box page after a turn, round the ten pages.
int nextBoxPage(int page, int direction);

}  // namespace inventory

/*
 * Works out where the window's lists stand, how rows are coloured and where a pad press leads,
 * from the arguments and constant tables alone. Nothing is stored, so the functions may be called
 * in any order. The turning functions take the current row or page and return the new one, which
 * the caller must keep.
 */
#include "inventory/window_rules.h"

#include "catalogue/Item.h"
#include "hud/Hud.h"
#include "inventory/window_tables.h"

namespace inventory {

namespace {

constexpr float kShiftedList = 147.0f;
constexpr float kListLeft = 27.0f;
constexpr float kPageListBottom = 520.0f;
constexpr float kPotListTop = 1040.0f;

bool besidePrompt(int menuState) {
    return menuState == MenuState::PouchToBox || menuState == MenuState::WhichItem ||
           menuState == MenuState::ShopItemList;
}

}  // namespace

// The excess is not carried over: with bounds 1 and 10, 12 gives 1, not 2, which is enough for
// steps of one.
int wrapAround(int value, int lowest, int highest) {
    if (value < lowest) return highest;
    if (value > highest) return lowest;
    return value;
}

float listShift(int menuState) { return besidePrompt(menuState) ? kShiftedList : 0.0f; }

engine::Vec2 pageWindowPosition(int menuState) {
    return besidePrompt(menuState) ? engine::Vec2(20, 904) : engine::Vec2(476, 980);
}

// In floats: a damaged capacity makes a silly window, never an overflow.
float potListHeight(int capacity) { return 49.0f * static_cast<float>(capacity) + 30.0f; }

// The top edge stays at 1040 and the list grows downwards: capacity 5 is 275 high, so its corner
// is at y 765.
engine::Vec2 potListPosition(int capacity) { return {kListLeft, kPotListTop - potListHeight(capacity)}; }

float listRowY(float listHeight, int row) { return listHeight - 19.0f - 49.0f * static_cast<float>(row); }

float previewRowY(float previewHeight, int row) { return previewHeight - 7.0f - 32.0f * static_cast<float>(row); }

float rowLabelX(int fontSize) { return 59.0f + 5.0f * static_cast<float>(fontSize - kListFontSize); }

float rowTextLimit(int fontSize, bool groupSprites) {
    if (fontSize == kListFontSize) return groupSprites ? 340.0f : 360.0f;
    return groupSprites ? 215.0f : 230.0f;
}

engine::Color3B rowColour(const Item& item) {
    engine::Color3B colour = engine::Color3B::WHITE;
    // No early exit, since the last rule that holds must win: an accessory of known kind with a
    // second ability first gets kHiddenColour, then kAbilityColour.
    for (const RowColourRule& rule : kRowColourRules) {
        if (rule.holds(item)) colour = rule.colour;
    }
    return colour;
}

engine::Color4B boxColour(int boxNumber) {
    for (const BoxColour& box : kBoxColours) {
        if (box.boxNumber == boxNumber) return box.colour;
    }
    return kOtherBoxColour;
}

int nextRow(int row, int direction) {
    if (direction == 2) return wrapAround(row - 1, 0, kRowsPerPage - 1);
    if (direction == 6) return wrapAround(row + 1, 0, kRowsPerPage - 1);
    return row;
}

int nextPouchPage(int page, int direction, bool itemUnderfoot) {
    if (direction == 4) {
        const int next = wrapAround(page + 1, 1, kFootPage);
        // With nothing underfoot the foot page is skipped, so right from page 2 gives 1, and left
        // from page 1 gives 2.
        return next == kFootPage && !itemUnderfoot ? 1 : next;
    }
    if (direction == 8) {
        const int next = page - 1 < 1 ? kFootPage : page - 1;
        return next == kFootPage && !itemUnderfoot ? kPouchPages : next;
    }
    return page;
}

int nextBoxPage(int page, int direction) {
    if (direction == 4) return wrapAround(page + 1, 1, kBoxPages);
    if (direction == 8) return wrapAround(page - 1, 1, kBoxPages);
    return page;
}

}  // namespace inventory

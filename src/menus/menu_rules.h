#pragma once
// What the information screens compute, apart from their windows: the main
// menu's rows and summary values, the help pages' numbering, and the message
// history's scrolling and fitting.

#include <array>
#include <functional>
#include <vector>

#include "engine/Types.h"
#include "menus/main_menu_table.h"

class Item;

namespace menus {

// ------------------------------------------------------------------ main menu

MenuPlace menuPlace(bool inTown, int dungeonId, int townNumber, int oneShotFlag);
const std::array<const char*, 6>& menuRowKeys(MenuPlace place);

// Experience the hero still needs for his next level; 0 at the top levels.
int expStillNeeded(int expCurve, int unitLevel, int expPoints);
// A worn weapon's or shield's value; 0 for none.
int equipValue(const Item* worn);
// What an accessory of the pair (strength, defence) and the stage bonus add.
int statExtra(bool accessoryWorn, int bonus);
// The colour of the strength or defence line at its stage bonus.
engine::Color3B stageColour(int bonus);
// The scale that brings a name of `width` points within `room`, in steps of
// 0.1 from 1; never below 0.1, so no name vanishes.
float stepScale(float width, float room);

// -------------------------------------------------------------------- help

// The number of entry `i` (0 to 4) on `page` (from 1).
int helpEntryNumber(int page, int i);
// The value one step from `value` within lowest..highest, wrapping round.
int wrapStep(int value, int step, int lowest, int highest);

// --------------------------------------------------------- message history

// The scroll offset after `code` (2 older, 6 newer, anything else unchanged)
// with `lines` lines kept; always within 0 and the oldest line.
int historyScroll(int scroll, int code, int lines);

struct HistoryRow {
    int index;   // in the history, oldest first
    int number;  // counted back from the newest, which is 1
    float y;     // bottom of the line in the window
};
// The lines shown from the bottom up with `scroll` newest lines skipped: the
// first 24 points above the window's bottom, each next one 10 points above the
// last, while a line still fits below `top`.
std::vector<HistoryRow> historyRows(int lines, int scroll, float top,
                                    const std::function<float(int index)>& lineHeight);
// The scale that fits a line of `width` into `room`; 1 when it fits.
float fitScale(float width, float room);

}  // namespace menus

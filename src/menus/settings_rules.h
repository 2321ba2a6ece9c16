#pragma once
// What the settings window and its editor compute, apart from their windows:
// the rows of a page, how a value reads and what explains it, and how one
// step of the editor changes a value.

#include <string>

#include "menus/settings_table.h"

class Hud;

namespace menus {

// The row of page 1..6, row 0..7; any other place is an empty row.
const SettingPageRow& settingPageRow(int page, int row);
// What the row edits; null for a row that edits nothing.
const SettingStep* settingStep(int page, int row);

// The value a row shows and edits, read from the Hud; `showAll` is the
// key-value store's value, which the Hud does not hold.
double settingValue(const Hud& hud, const SettingStep& step, int showAll);
// The value's text; empty where the row's list does not name the value.
std::string settingValueText(const SettingPageRow& row, double value);
// The key of the row's explanation; empty where it has none.
const char* settingInfoKey(const SettingPageRow& row, int value);

// A volume as a whole number of tenths.
int volumeTenths(float volume);
// One step of a volume in tenths: by one tenth below 1.0, by a whole one from
// 1.0 up (and down to 1.0), kept within 0 and 10.0.
int volumeStep(int tenths, int direction);
// One step (direction 1 right, -1 left) of a value by the row's rule; a
// volume goes in and comes out in tenths.
int settingStepValue(const SettingStep& step, int value, int direction);

}  // namespace menus

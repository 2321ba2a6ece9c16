#pragma once
// The nodes of the settings window that its list and its value editor both
// reach: the labels of a row, the cursor on a row, the left value arrow, and
// the key-value store's one setting.

namespace engine {
class Label;
}

class Hud;

namespace menus {

// The caption and the value label of row 0..7; null when the window is not open.
engine::Label* settingCaption(const Hud& hud, int row);
engine::Label* settingValueLabel(const Hud& hud, int row);
// The cursor beside the caption of the row under it.
void settingCursorToRow(Hud& hud);
// The left value arrow just left of the value's text.
void settingLeftArrowToValue(Hud& hud, int row);
// "isShowAll" of the engine's key-value store.
int showAllSetting();

}  // namespace menus

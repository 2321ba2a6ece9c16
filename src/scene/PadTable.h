#pragma once
// The pad's dispatch: what a press or a slide onto a button does, by the
// master mode (`Hud::uiMode`) and the button. Each window family keeps its rows
// in its own file; the dispatcher takes the first row that matches.

#include <span>

#include "engine/Types.h"

class GameScene;
class Hud;

namespace pad {

enum class Gesture { Press, Slide };

// What the scan of the pad does after a row's action.
enum class After { NextButton, EndScan };

struct PadInput {
    GameScene& scene;
    Hud& hud;
    int button;           // 1..18
    engine::Vec2 point;   // where the finger is, in GL coordinates
};

using PadAction = After (*)(const PadInput&);

struct PadRow {
    Gesture gesture;
    int modeFirst;  // uiMode range, both ends included
    int modeLast;
    int buttonFirst;  // button range, both ends included
    int buttonLast;
    PadAction action;
};

// A flick key of either keyboard: the flick starts where the finger went
// down, and its release types (src/scene/ControlPad.cpp).
After flickKey(const PadInput& in);

// The first row of the tables, in order, for the gesture, mode and button; null none.
const PadRow* findRow(std::span<const std::span<const PadRow>> tables, Gesture gesture, int mode, int button);

// The direction buttons 1 to 8 and the facing button 9 in every mode
// (src/scene/ControlPad.cpp).
std::span<const PadRow> directionRows();
// The trade, companion, recruiting and long-message dialogs
// (src/scene/TradeCompanionPad.cpp).
std::span<const PadRow> tradeCompanionRows();
// The answers of the town's and the end of a run's dialogs (src/scene/TownFlow.cpp).
std::span<const PadRow> townAnswerRows();
// The answers of the dialogs that move a run along (src/scene/RunFlowPad.cpp).
std::span<const PadRow> runFlowRows();
// The item windows and the item commands (src/scene/ItemWindowPad.cpp).
std::span<const PadRow> itemWindowRows();
// The idle state's action buttons, the menus and the keyboards (src/scene/MenuPad.cpp).
std::span<const PadRow> menuRows();

// Every table the dispatcher reads, in the order it reads them.
std::span<const std::span<const PadRow>> padTables();

// The menu key repeat that a press of 2, 6, 4 or 8 starts in every mode.
struct KeyRepeatRow {
    int button;
    int vertical;    // the new keyRepeatVertical, 0 unchanged
    int horizontal;  // the new keyRepeatHorizontal, 0 unchanged
};
inline constexpr KeyRepeatRow kKeyRepeatRows[] = {
    {2, 1, 0},
    {6, -1, 0},
    {4, 0, 1},
    {8, 0, -1},
};

// The name keyboard's button 15: the next key layer and its caption.
void nextKeyLayer(Hud& hud);

// Modes of an action being played: a press that enters one started a turn.
constexpr bool isTurnMode(int mode) { return mode >= 1 && mode <= 8; }

// The pad picture of a position: image number and frame, after the flick
// keyboards' own picture for the direction block.
struct PadPicture {
    int image;
    int frame;
};
PadPicture restingPicture(int position, int image, int mode, bool dashMode);
PadPicture pressedPicture(int position, int image, int mode);

}  // namespace pad

#pragma once
// The pad positions. A button's code is the tag of its sprite in the pad panel
// and the code every list window takes as input; 1 to 8 are also the
// direction codes (clockwise from up-left).

enum class PadButton : int {
    UpLeft = 1,
    Up = 2,
    UpRight = 3,
    Right = 4,
    DownRight = 5,
    Down = 6,
    DownLeft = 7,
    Left = 8,
    Centre = 9,  // facing and dash
    Confirm = 10,
    Cancel = 11,
    Pouch = 12,  // pouch and menu; the second action inside menus
    MapView = 13,
    Rest = 14,
    Sort = 15,  // sort or description
    QuickNext = 16,
    QuickPrevious = 17,
    Companions = 18,  // accessory quick selector and companions
    // Not a button: a cancel passed by code that closes a window itself, without the cancel sound.
    SilentCancel = 101,
};

inline constexpr int kPadButtonCount = 18;
inline constexpr int kPadPanelTag = 89;
inline constexpr int kPadDividerTag = 88;
// Tag of the caption on buttons 12 to 15 (re-centred when the picture changes).
inline constexpr int kPadCaptionTag = 20;

#pragma once
// The layouts of the boards: the default, then the overrides, first the two
// ranges (sign boards, stone tablets) and then the boards of their own.

#include <array>
#include <cstdint>

namespace boards {

// What a board is, by its number.
namespace BoardId {
enum : int {
    FirstTablet = 100,   // below: sign boards
    LastTablet = 999,
    SmallTablet = 105,
    TinyTablet = 106,
    RunRecord = 1000,    // the end of an ordinary run
    CountBoard = 1005,   // the end of a quest-dungeon run
    PlayStatistics = 9999,
};
}  // namespace BoardId

struct Rgba {
    uint8_t r, g, b, a;
};

struct Layout {
    int width, height;  // W, H
    int x, y;           // lower-left corner on the screen
    int topMargin;      // M, from the top of the window to the main text
    int fontSize;       // F
    Rgba textColour;
    bool userWindowColour;  // the user's windowColor instead of windowColour
    Rgba windowColour;
};

// Which boards a row applies to: a range of numbers, or one number.
struct LayoutRow {
    int lowest, highest;
    Layout layout;
};

inline constexpr Rgba kWhite{255, 255, 255, 255};
inline constexpr Rgba kUnused{0, 0, 0, 0};

inline constexpr Layout kDefaultLayout{590, 590, 25, 480, 65, 28, kWhite, true, kUnused};

// Applied in this order; a later row that matches wins.
inline constexpr std::array<LayoutRow, 7> kLayoutRows = {{
    {-2147483647 - 1, 99, {590, 460, 25, 550, 65, 30, kWhite, false, {30, 30, 30, 225}}},
    {100, 999, {590, 590, 25, 480, 65, 28, kWhite, false, {20, 10, 0, 225}}},
    {105, 105, {300, 200, 160, 690, 65, 40, kWhite, false, {25, 10, 0, 235}}},
    {106, 106, {150, 100, 250, 820, 30, 30, kWhite, false, {30, 0, 30, 235}}},
    {1000, 1000, {490, 575, 75, 490, 65, 30, {100, 170, 255, 255}, true, kUnused}},
    {1005, 1005, {490, 215, 75, 680, 65, 30, kWhite, true, kUnused}},
    {9999, 9999, {490, 535, 75, 500, 30, 30, {222, 222, 222, 255}, false, {0, 0, 0, 235}}},
}};

constexpr Layout layoutFor(int boardId) {
    Layout chosen = kDefaultLayout;
    for (const LayoutRow& row : kLayoutRows) {
        if (boardId >= row.lowest && boardId <= row.highest) chosen = row.layout;
    }
    return chosen;
}

}  // namespace boards

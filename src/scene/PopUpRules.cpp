/*
 * Picks a pop-up's size, colour code and motion from its kind and the player's option, and turns
 * colour codes into RGB. `style` takes the size from `fontSize`, then caps it by the option, which
 * can also reset the colour code to 0. The style carries a code and not a colour, so its user
 * calls `colorOf` separately.
 */
#include "scene/PopUpRules.h"

#include <iterator>

namespace popup {

namespace {

struct FixedColor {
    int kind;
    uint8_t r, g, b;
};

constexpr FixedColor kColors[] = {
    {1, 100, 200, 255},    {24, 100, 200, 255},   {1904, 100, 200, 255},
    {2, 255, 255, 55},     {12, 255, 255, 55},    {21, 255, 255, 55},   {1902, 255, 255, 55}, {1404, 255, 255, 55},
    {3, 200, 210, 255},    {1913, 200, 210, 255},
    {4, 255, 55, 20},      {13, 255, 55, 20},     {1903, 255, 55, 20},
    {5, 140, 140, 140},
    {6, 185, 185, 185},
    {7, 255, 85, 55},
    {8, 5, 255, 85},       {9, 5, 255, 85},
    {10, 185, 185, 255},
    {11, 255, 0, 255},     {22, 255, 0, 255},     {1901, 255, 0, 255},
    {14, 155, 205, 255},
    {16, 205, 40, 255},
    {20, 255, 105, 195},
    {1400, 255, 55, 55},
    {1401, 105, 125, 255},
    {1402, 55, 255, 155},
    {1403, 205, 145, 105},
    {1405, 105, 235, 255},
    {1406, 195, 195, 205},
    {1407, 165, 155, 155},
    {1908, 255, 180, 77},
    {1911, 20, 10, 10},
};

struct SizeRow {
    int first, last, size;
};

constexpr SizeRow kSizes[] = {
    {1, 5, 26},   {6, 8, 28},   {9, 10, 26},  {11, 11, 36},     {12, 13, 44},     {14, 14, 40},
    {15, 15, 36}, {16, 16, 28}, {17, 18, 36}, {19, 19, 18},     {20, 21, 28},     {22, 22, 36},
    {23, 23, 28}, {1406, 1407, 38},           {1908, 1908, 24},
};

// Kind 8 (healing) keeps its green when the option shrinks it.
constexpr int kKeepsColour = 8;
constexpr int kRisingKind = 9;

}  // namespace

int fontSize(int kind) {
    for (const SizeRow& row : kSizes) {
        if (kind >= row.first && kind <= row.last) return row.size;
    }
    // Kinds outside the ranges, such as 1400, get this size.
    return 36;
}

Style style(int kind, int setPopup) {
    Style s;
    if (setPopup == 0) {
        s.shown = false;
        return s;
    }
    s.fontSize = fontSize(kind);
    s.colorKind = kind;
    const int cap = setPopup == 1 ? 30 : setPopup == 2 ? 27 : 0;
    // Kind 12 starts at 44, so option 1 cuts it to 30, option 2 to 27, and both turn it white.
    // Kind 1 starts at 26, below both caps, and keeps size and colour.
    if (cap != 0 && s.fontSize > cap) {
        s.fontSize = cap;
        if (kind != kKeepsColour) s.colorKind = 0;
    }
    // Tested ahead of the option, so kind 9 makes its full rise even under option 2.
    if (kind == kRisingKind) {
        s.motion = Motion::Rise;
    } else if (setPopup == 2) {
        s.motion = Motion::ShortRise;
    }
    return s;
}

engine::Color3B colorOf(int kind, const std::function<uint32_t()>& draw) {
    if (kind == 17 || kind == 18) {
        const bool pale = kind == 18;
        uint8_t channel[3];
        for (uint8_t& c : channel) {
            const uint32_t value = draw();
            // Pale channels fall in 100 to 154, the others in 0 to 254.
            c = static_cast<uint8_t>(pale ? 100 + value % 55 : value % 255);
        }
        return {channel[0], channel[1], channel[2]};
    }
    for (const FixedColor& c : kColors) {
        if (c.kind == kind) return {c.r, c.g, c.b};
    }
    // Codes without a row, 0 included, are white.
    return {255, 255, 255};
}

}  // namespace popup

/*
 * Holds, as compile-time data, the numbers from which a generated floor is worked out. A lookup
 * starts at kMapParams[key][dungeon - 1]: a Plain or Band cell is settled from its own fields,
 * while a Special cell sends the caller to a rule in code, and several of those rules come back
 * here for the depth bands or the decoration rows. Floor numbers run downwards from -1, so a
 * deeper floor is a smaller number. A roll r(n) gives 0 to n - 1.
 */
#pragma once
// The generation parameters of the five generated dungeons, one row per key,
// one cell per dungeon. A cell is a value plus a fresh roll, or one of two such
// values chosen by a band of floors; the rest of the keys are worked out by
// rules of their own (layout, decoration, depth bands).

#include <cstdint>

namespace mapgen {

// Must equal the number of rows in kMapParams. With too many rows the table does not compile, but
// a missing row would be filled with zeros, which reads as a Plain cell of value 0. A row's
// position is its key, so a row put in the middle shifts the keys after it.
inline constexpr int kMapParamCount = 35;
// Dungeons are numbered from 1 and the columns from 0, so readers check the range 1 to 5 and then
// subtract 1.
inline constexpr int kTableDungeons = 5;

// Plain is 0, so a zero-filled cell is a valid one. For Special the numbers in the cell are not
// read; specialValue needs a case for the key, or the result is 1.
enum class ParamRule : int32_t {
    Plain = 0,    // base + r(roll)
    Band = 1,     // inside when bottom <= F <= top, else outside
    Special = 2,  // a rule of its own
};

// Two worked cells: {Plain, 5, 10} gives 5 + r(10), so 5 to 14. {Band, 5, 0, 3, 2, -1, -1} gives 5
// on floor -1, and 3 or 4 on other floors.
struct ParamCell {
    ParamRule rule;
    int32_t base;  // the value (inside the band)
    // At 0 no random number is drawn, so a fixed cell leaves the random sequence as it was.
    int32_t roll;  // plus r(roll) when roll > 0
    // The outside pair is read for Band cells alone.
    int32_t outBase;
    int32_t outRoll;
    // The shallow end, thus the greater number; both ends belong to the band. A bottom of -9999
    // leaves the band open downwards.
    int32_t top;
    int32_t bottom;
};

using P = ParamRule;
// rule, base, roll, outside base, outside roll, band top, band bottom; dungeons 1..5.
inline constexpr ParamCell kMapParams[kMapParamCount][kTableDungeons] = {
    {{P::Band, 2, 0, 1, 0, -3, -9999}, {P::Band, 2, 0, 1, 0, -4, -9999}, {P::Band, 6, 0, 5, 0, -6, -9999}, {P::Special, 0, 0, 0, 0, 0, 0}, {P::Special, 0, 0, 0, 0, 0, 0}},  // 0
    {{P::Plain, 3, 0, 0, 0, 0, 0}, {P::Plain, 10, 0, 0, 0, 0, 0}, {P::Plain, 5, 0, 0, 0, 0, 0}, {P::Plain, 5, 0, 0, 0, 0, 0}, {P::Plain, 1, 0, 0, 0, 0, 0}},  // 1
    {{P::Plain, 4, 2, 0, 0, 0, 0}, {P::Plain, 6, 2, 0, 0, 0, 0}, {P::Plain, 5, 2, 0, 0, 0, 0}, {P::Plain, 5, 10, 0, 0, 0, 0}, {P::Plain, 8, 0, 0, 0, 0, 0}},  // 2
    {{P::Plain, 0, 2, 0, 0, 0, 0}, {P::Plain, 1, 2, 0, 0, 0, 0}, {P::Special, 0, 0, 0, 0, 0, 0}, {P::Special, 0, 0, 0, 0, 0, 0}, {P::Special, 0, 0, 0, 0, 0, 0}},  // 3
    {{P::Plain, 1, 0, 0, 0, 0, 0}, {P::Plain, 2, 0, 0, 0, 0, 0}, {P::Plain, 1, 0, 0, 0, 0, 0}, {P::Plain, 1, 0, 0, 0, 0, 0}, {P::Plain, 3, 0, 0, 0, 0, 0}},  // 4
    {{P::Plain, 0, 0, 0, 0, 0, 0}, {P::Plain, 1, 3, 0, 0, 0, 0}, {P::Plain, 2, 2, 0, 0, 0, 0}, {P::Plain, 0, 0, 0, 0, 0, 0}, {P::Plain, 0, 3, 0, 0, 0, 0}},  // 5
    {{P::Plain, 5, 0, 0, 0, 0, 0}, {P::Plain, 0, 0, 0, 0, 0, 0}, {P::Plain, 10, 0, 0, 0, 0, 0}, {P::Plain, 5, 0, 0, 0, 0, 0}, {P::Plain, 0, 3, 0, 0, 0, 0}},  // 6
    {{P::Plain, 0, 0, 0, 0, 0, 0}, {P::Plain, 0, 0, 0, 0, 0, 0}, {P::Plain, 0, 0, 0, 0, 0, 0}, {P::Plain, 5, 0, 0, 0, 0, 0}, {P::Plain, 0, 2, 0, 0, 0, 0}},  // 7
    {{P::Plain, 0, 0, 0, 0, 0, 0}, {P::Plain, 0, 0, 0, 0, 0, 0}, {P::Plain, 0, 0, 0, 0, 0, 0}, {P::Plain, 0, 0, 0, 0, 0, 0}, {P::Band, 0, 2, 0, 0, -15, -9999}},  // 8
    {{P::Plain, 0, 0, 0, 0, 0, 0}, {P::Plain, 0, 0, 0, 0, 0, 0}, {P::Plain, 0, 0, 0, 0, 0, 0}, {P::Plain, 3, 0, 0, 0, 0, 0}, {P::Plain, 3, 0, 0, 0, 0, 0}},  // 9
    {{P::Plain, 4, 0, 0, 0, 0, 0}, {P::Plain, 4, 0, 0, 0, 0, 0}, {P::Plain, 4, 0, 0, 0, 0, 0}, {P::Plain, 6, 0, 0, 0, 0, 0}, {P::Plain, 6, 0, 0, 0, 0, 0}},  // 10
    {{P::Plain, 0, 0, 0, 0, 0, 0}, {P::Plain, 0, 0, 0, 0, 0, 0}, {P::Plain, 0, 2, 0, 0, 0, 0}, {P::Plain, 0, 0, 0, 0, 0, 0}, {P::Plain, 0, 2, 0, 0, 0, 0}},  // 11
    {{P::Plain, 0, 0, 0, 0, 0, 0}, {P::Plain, 0, 0, 0, 0, 0, 0}, {P::Plain, 0, 2, 0, 0, 0, 0}, {P::Plain, 0, 3, 0, 0, 0, 0}, {P::Plain, 0, 3, 0, 0, 0, 0}},  // 12
    {{P::Plain, 0, 0, 0, 0, 0, 0}, {P::Plain, 0, 2, 0, 0, 0, 0}, {P::Plain, 1, 5, 0, 0, 0, 0}, {P::Plain, 5, 5, 0, 0, 0, 0}, {P::Special, 0, 0, 0, 0, 0, 0}},  // 13
    {{P::Plain, 5, 0, 0, 0, 0, 0}, {P::Plain, 3, 3, 0, 0, 0, 0}, {P::Band, 9, 0, 6, 0, -1, -1}, {P::Plain, 3, 3, 0, 0, 0, 0}, {P::Band, 5, 0, 3, 2, -1, -1}},  // 14
    {{P::Plain, 0, 2, 0, 0, 0, 0}, {P::Plain, 0, 2, 0, 0, 0, 0}, {P::Plain, 1, 2, 0, 0, 0, 0}, {P::Plain, 3, 3, 0, 0, 0, 0}, {P::Plain, 3, 2, 0, 0, 0, 0}},  // 15
    {{P::Plain, 3, 0, 0, 0, 0, 0}, {P::Plain, 4, 0, 0, 0, 0, 0}, {P::Plain, 6, 0, 0, 0, 0, 0}, {P::Plain, 7, 0, 0, 0, 0, 0}, {P::Plain, 7, 2, 0, 0, 0, 0}},  // 16
    {{P::Special, 0, 0, 0, 0, 0, 0}, {P::Special, 0, 0, 0, 0, 0, 0}, {P::Special, 0, 0, 0, 0, 0, 0}, {P::Special, 0, 0, 0, 0, 0, 0}, {P::Special, 0, 0, 0, 0, 0, 0}},  // 17
    {{P::Plain, 0, 0, 0, 0, 0, 0}, {P::Plain, 0, 0, 0, 0, 0, 0}, {P::Plain, 100, 0, 0, 0, 0, 0}, {P::Plain, 30, 0, 0, 0, 0, 0}, {P::Plain, 50, 0, 0, 0, 0, 0}},  // 18
    {{P::Plain, 0, 0, 0, 0, 0, 0}, {P::Plain, 0, 0, 0, 0, 0, 0}, {P::Plain, 0, 2, 0, 0, 0, 0}, {P::Plain, 0, 0, 0, 0, 0, 0}, {P::Plain, 0, 2, 0, 0, 0, 0}},  // 19
    {{P::Plain, 0, 0, 0, 0, 0, 0}, {P::Plain, 0, 0, 0, 0, 0, 0}, {P::Plain, 30, 0, 0, 0, 0, 0}, {P::Plain, 30, 0, 0, 0, 0, 0}, {P::Plain, 30, 0, 0, 0, 0, 0}},  // 20
    {{P::Plain, 0, 0, 0, 0, 0, 0}, {P::Plain, 0, 0, 0, 0, 0, 0}, {P::Plain, 0, 0, 0, 0, 0, 0}, {P::Plain, 0, 0, 0, 0, 0, 0}, {P::Plain, 0, 0, 0, 0, 0, 0}},  // 21
    {{P::Plain, 1000, 0, 0, 0, 0, 0}, {P::Plain, 1000, 0, 0, 0, 0, 0}, {P::Plain, 1000, 0, 0, 0, 0, 0}, {P::Plain, 1000, 0, 0, 0, 0, 0}, {P::Plain, 1000, 0, 0, 0, 0, 0}},  // 22
    {{P::Plain, 255, 0, 0, 0, 0, 0}, {P::Plain, 255, 0, 0, 0, 0, 0}, {P::Plain, 255, 0, 0, 0, 0, 0}, {P::Plain, 0, 0, 0, 0, 0, 0}, {P::Plain, 255, 0, 0, 0, 0, 0}},  // 23
    {{P::Plain, 0, 0, 0, 0, 0, 0}, {P::Plain, 0, 0, 0, 0, 0, 0}, {P::Plain, 10, 0, 0, 0, 0, 0}, {P::Plain, 20, 0, 0, 0, 0, 0}, {P::Plain, 20, 0, 0, 0, 0, 0}},  // 24
    {{P::Band, 5, 0, 0, 0, -5, -9999}, {P::Band, 5, 0, 0, 0, -5, -9999}, {P::Band, 10, 0, 0, 0, -10, -9999}, {P::Band, 20, 0, 0, 0, -20, -9999}, {P::Special, 0, 0, 0, 0, 0, 0}},  // 25
    {{P::Plain, 1, 0, 0, 0, 0, 0}, {P::Plain, 2, 0, 0, 0, 0, 0}, {P::Plain, 1, 0, 0, 0, 0, 0}, {P::Special, 0, 0, 0, 0, 0, 0}, {P::Plain, 1, 0, 0, 0, 0, 0}},  // 26
    {{P::Plain, 0, 0, 0, 0, 0, 0}, {P::Band, 0, 0, 1, 0, -3, -4}, {P::Plain, 0, 0, 0, 0, 0, 0}, {P::Plain, 0, 0, 0, 0, 0, 0}, {P::Plain, 0, 0, 0, 0, 0, 0}},  // 27
    {{P::Plain, 0, 0, 0, 0, 0, 0}, {P::Plain, 0, 0, 0, 0, 0, 0}, {P::Plain, 1, 0, 0, 0, 0, 0}, {P::Plain, 0, 0, 0, 0, 0, 0}, {P::Plain, 0, 2, 0, 0, 0, 0}},  // 28
    {{P::Plain, 1, 0, 0, 0, 0, 0}, {P::Plain, 1, 0, 0, 0, 0, 0}, {P::Plain, 1, 0, 0, 0, 0, 0}, {P::Plain, 1, 0, 0, 0, 0, 0}, {P::Plain, 1, 0, 0, 0, 0, 0}},  // 29
    {{P::Plain, 0, 0, 0, 0, 0, 0}, {P::Plain, 0, 0, 0, 0, 0, 0}, {P::Plain, 1, 0, 0, 0, 0, 0}, {P::Plain, 1, 0, 0, 0, 0, 0}, {P::Plain, 0, 0, 0, 0, 0, 0}},  // 30
    {{P::Plain, 0, 0, 0, 0, 0, 0}, {P::Plain, 255, 0, 0, 0, 0, 0}, {P::Plain, 0, 0, 0, 0, 0, 0}, {P::Special, 0, 0, 0, 0, 0, 0}, {P::Plain, 0, 0, 0, 0, 0, 0}},  // 31
    {{P::Plain, 0, 0, 0, 0, 0, 0}, {P::Plain, 255, 0, 0, 0, 0, 0}, {P::Plain, 0, 0, 0, 0, 0, 0}, {P::Special, 0, 0, 0, 0, 0, 0}, {P::Plain, 0, 0, 0, 0, 0, 0}},  // 32
    {{P::Plain, 0, 0, 0, 0, 0, 0}, {P::Plain, 255, 0, 0, 0, 0, 0}, {P::Plain, 0, 0, 0, 0, 0, 0}, {P::Special, 0, 0, 0, 0, 0, 0}, {P::Plain, 0, 0, 0, 0, 0, 0}},  // 33
    {{P::Plain, 120, 0, 0, 0, 0, 0}, {P::Plain, 70, 0, 0, 0, 0, 0}, {P::Plain, 120, 0, 0, 0, 0, 0}, {P::Special, 0, 0, 0, 0, 0, 0}, {P::Plain, 120, 0, 0, 0, 0, 0}},  // 34
};

// Fog scroll speed (key 29) of dungeons 1..5, pixels per frame.
inline constexpr float kClipScrollSpeeds[kTableDungeons] = {0.0f, 0.0f, 0.3f, 0.3f, 0.3f};

// Dungeon 4 by depth: keys 0, 26, 31, 32, 33 and 34 from the first floor of the band down.
struct DepthBand4 {
    // A band has no bottom of its own: it lasts until the topFloor of the next row is reached.
    int32_t topFloor;
    int32_t variant;
    int32_t tileset;
    int32_t red, green, blue;
    int32_t opacity;
};
// Rows must stay in order from shallow to deep, because the lookup keeps the last row whose
// topFloor is not above... the floor's depth. Floor -12 passes -1, -4 and -10 but not -16, so it
// gets variant 2, tileset 3 and opacity 100.
inline constexpr DepthBand4 kDungeon4Bands[] = {
    {-1, 1, 3, 122, 122, 255, 40},
    {-4, 9, 1, 130, 130, 130, 100},
    {-10, 2, 3, 130, 130, 130, 100},
    {-16, 8, 1, 0, 0, 0, 120},
};

// Dungeon 5's map variant (key 0) from the first floor of each band down.
struct VariantBand {
    int32_t topFloor;
    int32_t variant;
};
// Read like the bands of dungeon 4, with the last row reached winning, so the order of the rows
// matters here as well. Floor -14 has reached -13 but not -15 and gets variant 17. The variants
// themselves follow no order.
inline constexpr VariantBand kDungeon5Variants[] = {
    {-1, 10}, {-3, 11}, {-5, 15}, {-8, 16}, {-11, 23}, {-13, 17},
    {-15, 12}, {-17, 20}, {-21, 18}, {-23, 19}, {-25, 22},
};

// Decoration pattern (key 17): one roll of the modulus, and the values of the
// listed results; every other result gives 0.
struct DecorationPick {
    // The result of the roll that selects this pick, from 0 to modulus - 1; a number outside that
    // range could never come up.
    int32_t roll;
    int32_t pattern;
};
struct DecorationRow {
    int32_t modulus;
    // Sized for the longest row, that of dungeon 5. In shorter rows the unused picks are zeros,
    // and pickCount keeps the search away from them.
    DecorationPick picks[11];
    // Must match the picks written in the row: a smaller number hides the last ones, and one above
    // 11 would read past the array.
    int32_t pickCount;
};
// In dungeon 1 four results of ten give a pattern, and pattern 5 is twice as likely as 17 or 9
// because two results lead to it. In dungeon 5 eleven results of thirty give one, so 19 of 30
// floors on average have 0.
inline constexpr DecorationRow kDecorations[kTableDungeons] = {
    {10, {{1, 5}, {3, 5}, {4, 17}, {5, 9}}, 4},
    {10, {{1, 5}}, 1},
    {10, {{2, 11}, {4, 12}, {6, 14}, {7, 7}}, 4},
    {20, {{2, 10}, {4, 6}, {6, 16}, {7, 15}, {8, 8}, {9, 19}}, 6},
    {30, {{2, 9}, {4, 17}, {6, 16}, {7, 5}, {8, 7}, {9, 20}, {10, 18}, {11, 21}, {12, 27}, {13, 28}, {14, 28}}, 11},
};

}  // namespace mapgen

/*
 * Turns table rows into displayed text and editor steps into new values, without touching a window
 * or storing anything. A page and row first select a display row and, where something is editable,
 * a step description. settingValue then reads the current value from the Hud, settingValueText
 * words it, and settingStepValue returns the value after one press. The caller has to hold and
 * store that result. Volumes are the exception in units: they are shown as floats but stepped in
 * tenths.
 */
#include "menus/settings_rules.h"

#include <algorithm>
#include <cmath>

#include "hud/Hud.h"
#include "menus/menu_rules.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace menus {

namespace {

constexpr int kTenthsPerOne = 10;
constexpr int kLoudest = 100;  // 10.0
constexpr int kColourStep = 15;
constexpr int kColourTop = 150;
constexpr int kAlphaStep = 25;
constexpr int kAlphaCap = 250;  // a step past it gives full opacity
constexpr int kAlphaFull = 255;
constexpr int kColourFloor = 15;  // a step below it gives none

constexpr SettingPageRow kNoRow{0, 0, "", Shown::Empty, {}, "", {}};

std::string textOf(const char* key) { return key ? LocalizedString(key) : std::string(); }

// From 150 a step up stays at 150, and from 15 a step down gives 0. An odd 20 gives 5 going down,
// which is under the floor and so becomes 0.
int colourStep(int value, int direction) {
    const int next = value + direction * kColourStep;
    if (next > kColourTop) return kColourTop;
    return next < kColourFloor ? 0 : next;
}

// Up from 250 gives 275, past the cap, so 255. Down from 255 the values are 230, 205 and so on to
// 30, then 5 becomes 0. The two directions therefore visit different values.
int alphaStep(int value, int direction) {
    const int next = value + direction * kAlphaStep;
    if (next > kAlphaCap) return kAlphaFull;
    return next < kColourFloor ? 0 : next;
}

}  // namespace

const SettingPageRow& settingPageRow(int page, int row) {
    if (page < 1 || page > kSettingPages || row < 0 || row >= kSettingRows) return kNoRow;
    // Relies on the table being in page and row order with eight rows a page: page 4, row 2 is
    // index 26.
    return kSettingPageRows[(page - 1) * kSettingRows + row];
}

const SettingStep* settingStep(int page, int row) {
    for (const SettingStep& s : kSettingSteps) {
        if (s.page == page && s.row == row) return &s;
    }
    return nullptr;
}

double settingValue(const Hud& hud, const SettingStep& step, int showAll) {
    switch (step.held) {
        case Held::Field: return hud.*step.field;
        case Held::MusicVolume: return hud.setVolBGM;
        case Held::EffectsVolume: return hud.setVolSE;
        case Held::Red: return hud.windowColor.r;
        case Held::Green: return hud.windowColor.g;
        case Held::Blue: return hud.windowColor.b;
        case Held::Alpha: return hud.windowColor.a;
        case Held::ShowAll: return showAll;
    }
    return 0;
}

std::string settingValueText(const SettingPageRow& row, double value) {
    const int whole = static_cast<int>(value);
    switch (row.shown) {
        case Shown::Empty: return {};
        case Shown::Tenths: return stringf("%0.1f", value);
        case Shown::PlusOne: return stringf("%d", whole + 1);
        case Shown::Number: return stringf("%d", whole);
        case Shown::Tablet:
            return whole == 0 ? textOf(row.values[0]) : stringf("%s%d", textOf(row.values[1]), whole);
        case Shown::Listed:
            // The array has 13 places even when the list is shorter. A value past the named ones
            // but under 13 finds a null key, which textOf turns into an empty string.
            return whole >= 0 && whole < static_cast<int>(row.values.size()) ? textOf(row.values[whole])
                                                                             : std::string();
        case Shown::Toggle: return textOf(row.values[whole == 0 ? 0 : 1]);
        case Shown::Fifteenths: return stringf("%d", whole / kColourStep);
        case Shown::TwentyFifths: return stringf("%d", whole / kAlphaStep);
    }
    return {};
}

const char* settingInfoKey(const SettingPageRow& row, int value) {
    // A null first entry means the explanation does not vary with the value. Otherwise values 1 to
    // 3 map to entries 0 to 2.
    if (!row.infoByValue[0]) return row.info;
    if (value < 1 || value > static_cast<int>(row.infoByValue.size())) return "";
    return row.infoByValue[static_cast<size_t>(value - 1)];
}

// Rounds instead of truncating, so a float product just short of a whole number does not lose a
// tenth.
int volumeTenths(float volume) { return static_cast<int>(std::lround(volume * kTenthsPerOne)); }

int volumeStep(int tenths, int direction) {
    int next = tenths;
    if (direction > 0) {
        // The step size changes at 1.0 and depends on direction: 10 goes up to 20 but down to 9.
        // At the ends, 100 up and 0 down are clamped back.
        next += tenths < kTenthsPerOne ? 1 : kTenthsPerOne;
    } else if (tenths > kTenthsPerOne) {
        next -= kTenthsPerOne;
    } else {
        next -= 1;
    }
    return std::clamp(next, 0, kLoudest);
}

// The lowest and highest of the step count for wrapping and clamping; toggles, colours, opacity
// and volumes use their own limits.
int settingStepValue(const SettingStep& step, int value, int direction) {
    switch (step.step) {
        case Step::Toggle: return value != 0 ? 0 : 1;
        case Step::Colour: return colourStep(value, direction);
        case Step::Alpha: return alphaStep(value, direction);
        case Step::Wrap: return wrapStep(value, direction, step.lowest, step.highest);
        // Subtracting reverses the arrows: right takes 3 to 2, and at the lowest value it stays
        // put.
        case Step::ClampRightLowers: return std::clamp(value - direction, step.lowest, step.highest);
        case Step::Volume: return volumeStep(value, direction);
        case Step::Clamp: return std::clamp(value + direction, step.lowest, step.highest);
    }
    return value;
}

}  // namespace menus

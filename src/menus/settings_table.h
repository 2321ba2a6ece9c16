#pragma once
// The settings window's six pages of eight rows. The page table says what a
// row shows: its caption, how its value reads and what the message window
// explains. The settings table says what a row edits: its key in the user
// file, where the value lives, how one step changes it and what that step
// changes at once. Both are in page and row order.

#include <array>
#include <cstdint>

#include "hud/Hud.h"

namespace menus {

inline constexpr int kSettingPages = 6;
inline constexpr int kSettingRows = 8;

// How a row's value reads.
enum class Shown : uint8_t {
    Empty,         // the row has nothing
    Tenths,        // "%0.1f"
    PlusOne,       // "%d" of the value + 1
    Number,        // "%d"
    Tablet,        // 0 the first key; else the second key's text and the number
    Listed,        // the key of the value in the list; a value it does not name reads empty
    Toggle,        // the first key for 0, the second for any other value
    Fifteenths,    // "%d" of the value / 15
    TwentyFifths,  // "%d" of the value / 25
};

struct SettingPageRow {
    int page;
    int row;
    const char* caption;
    Shown shown;
    std::array<const char*, 13> values;
    const char* info;
    // The explanation by the value 1, 2 and 3 (the pouch order) in place of `info`.
    std::array<const char*, 3> infoByValue;
};

// The thirteen minimap colours of rows 4.2 and 4.3.
inline constexpr std::array<const char*, 13> kColourNames = {
    "word_100", "word_101", "word_102", "word_103", "word_104", "word_105", "word_106",
    "word_107", "word_108", "word_109", "word_110", "word_111", "word_112",
};

inline constexpr SettingPageRow kSettingPageRows[] = {
    {1, 0, "word_64", Shown::Tenths, {}, "info_9", {}},
    {1, 1, "word_65", Shown::Tenths, {}, "info_9", {}},
    {1, 2, "word_66", Shown::PlusOne, {}, "info_14", {}},
    {1, 3, "word_67", Shown::PlusOne, {}, "info_11", {}},
    {1, 4, "word_123", Shown::PlusOne, {}, "info_12", {}},
    {1, 5, "word_68", Shown::Tablet, {"word_81", "word_124"}, "info_1", {}},
    {1, 6, "word_69", Shown::Listed, {"word_82", "word_83", "word_84", "word_85"}, "info_2", {}},
    {1, 7, "word_70", Shown::Listed, {"word_208", "word_85", "word_84", "word_83", "word_82"}, "info_3", {}},
    {2, 0, "word_72", Shown::Toggle, {"word_87", "word_86"}, "info_6", {}},
    {2, 1, "word_73", Shown::Toggle, {"word_87", "word_86"}, "info_5", {}},
    {2, 2, "word_74", Shown::Number, {}, "info_7", {}},
    {2, 3, "word_88", Shown::Listed, {"word_119", "word_118", "word_89"}, "info_13", {}},
    {2, 4, "word_120", Shown::Toggle, {"word_81", "word_80"}, "info_10", {}},
    {2, 5, "word_71", Shown::Toggle, {"word_119", "word_118"}, "info_4", {}},
    {2, 6, "word_131", Shown::Number, {}, "", {"info_20", "info_21", "info_22"}},
    {2, 7, "word_132", Shown::Toggle, {"word_119", "word_118"}, "info_23", {}},
    {3, 0, "word_114", Shown::Fifteenths, {}, "info_8", {}},
    {3, 1, "word_115", Shown::Fifteenths, {}, "info_8", {}},
    {3, 2, "word_116", Shown::Fifteenths, {}, "info_8", {}},
    {3, 3, "word_117", Shown::TwentyFifths, {}, "info_8", {}},
    {3, 4, "word_153", Shown::Toggle, {"word_155", "word_154"}, "info_13", {}},
    {3, 5, "", Shown::Empty, {}, "", {}},
    {3, 6, "", Shown::Empty, {}, "", {}},
    {3, 7, "", Shown::Empty, {}, "", {}},
    {4, 0, "word_75", Shown::Listed, {"word_90", "word_91", "word_92", "word_93"}, "info_15", {}},
    {4, 1, "word_76", Shown::Listed, {"word_125", "word_94", "word_95", "word_96"}, "info_16", {}},
    {4, 2, "word_77", Shown::Listed, kColourNames, "info_17", {}},
    {4, 3, "word_78", Shown::Listed, kColourNames, "info_17", {}},
    {4, 4, "word_79", Shown::Listed, {"word_97", "word_98", "word_99"}, "info_19", {}},
    {4, 5, "word_136", Shown::Toggle, {"word_119", "word_118"}, "info_24", {}},
    {4, 6, "word_237", Shown::Toggle, {"word_239", "word_238"}, "info_31", {}},
    {4, 7, "", Shown::Empty, {}, "", {}},
    {5, 0, "word_135", Shown::Toggle, {"word_118", "word_119"}, "info_25", {}},
    {5, 1, "word_156", Shown::Toggle, {"word_155", "word_154"}, "info_26", {}},
    {5, 2, "word_157", Shown::Toggle, {"word_119", "word_118"}, "info_27", {}},
    {5, 3, "word_204", Shown::Toggle, {"word_125", "word_118"}, "info_28", {}},
    {5, 4, "word_219", Shown::Listed, {"word_125", "word_220", "word_221", "word_222"}, "info_29", {}},
    {5, 5, "word_230", Shown::Toggle, {"word_119", "word_118"}, "info_30", {}},
    {5, 6, "word_245", Shown::Toggle, {"word_118", "word_119"}, "info_32", {}},
    {5, 7, "word_246", Shown::Toggle, {"word_81", "word_80"}, "info_33", {}},
    {6, 0, "word_247", Shown::Toggle, {"word_119", "word_118"}, "info_34", {}},
    {6, 1, "word_249", Shown::Toggle, {"word_81", "word_80"}, "info_35", {}},
    {6, 2, "", Shown::Empty, {}, "", {}},
    {6, 3, "", Shown::Empty, {}, "", {}},
    {6, 4, "", Shown::Empty, {}, "", {}},
    {6, 5, "", Shown::Empty, {}, "", {}},
    {6, 6, "", Shown::Empty, {}, "", {}},
    {6, 7, "", Shown::Empty, {}, "", {}},
};
static_assert(std::size(kSettingPageRows) == kSettingPages * kSettingRows);

// Where an edited value lives: a settings field of the Hud, a volume, a byte
// of the window colour, or the engine's key-value store.
enum class Held : uint8_t { Field, MusicVolume, EffectsVolume, Red, Green, Blue, Alpha, ShowAll };

// How one step changes a value: by tenths (volumes), by one within the ends
// (clamped, or wrapped round), by one with right lowering it (the dash speed:
// right makes the dash faster), a toggle whichever way, by 15 (a colour) or
// by 25 (the opacity).
enum class Step : uint8_t { Volume, Clamp, ClampRightLowers, Wrap, Toggle, Colour, Alpha };

// What a step changes at once, besides the value and its user-file key.
enum class Applied : uint8_t {
    Nothing,
    MusicVolume,
    EffectsVolume,
    PadLayout,
    TabletLayout,  // also pad layout 1, stored first
    ItemRowCursor,
    Clock,
    CursorStyle,
    PouchOrderInfo,
    WindowColour,
    Shadow,  // then the window colour
    Preview,
    PreviewScale,
    ScreenScaling,
    PierceCaption,
};

struct SettingStep {
    int page;
    int row;
    const char* key;
    Held held;
    int Hud::*field;
    Step step;
    int lowest;
    int highest;
    Applied applied;
};

constexpr SettingStep stored(int page, int row, const char* key, Held held, Step step, int lowest,
                             int highest, Applied applied) {
    return {page, row, key, held, nullptr, step, lowest, highest, applied};
}
constexpr SettingStep ranged(int page, int row, const char* key, int Hud::*field, Step step, int lowest,
                             int highest, Applied applied = Applied::Nothing) {
    return {page, row, key, Held::Field, field, step, lowest, highest, applied};
}
constexpr SettingStep toggle(int page, int row, const char* key, int Hud::*field,
                             Applied applied = Applied::Nothing) {
    return {page, row, key, Held::Field, field, Step::Toggle, 0, 1, applied};
}

inline constexpr SettingStep kSettingSteps[] = {
    stored(1, 0, "setVolBGM", Held::MusicVolume, Step::Volume, 0, 10, Applied::MusicVolume),
    stored(1, 1, "setVolSE", Held::EffectsVolume, Step::Volume, 0, 10, Applied::EffectsVolume),
    ranged(1, 2, "setPadType1", &Hud::setPadType1, Step::Wrap, 0, 5, Applied::PadLayout),
    ranged(1, 3, "setPadType2", &Hud::setPadType2, Step::Wrap, 0, 23, Applied::PadLayout),
    ranged(1, 4, "setPadType3", &Hud::setPadType3, Step::Wrap, 0, 3, Applied::PadLayout),
    ranged(1, 5, "setTabletMode", &Hud::setTabletMode, Step::Wrap, 0, 8, Applied::TabletLayout),
    ranged(1, 6, "setGameSpeed", &Hud::setGameSpeed, Step::Clamp, 0, 2),
    ranged(1, 7, "setDashSpeed", &Hud::setDashSpeed, Step::ClampRightLowers, 0, 4),
    toggle(2, 0, "isCellGroupSprite", &Hud::isCellGroupSprite, Applied::ItemRowCursor),
    toggle(2, 1, "setAutoEquip", &Hud::setAutoEquip),
    ranged(2, 2, "setClockBattery", &Hud::setClockBattery, Step::Clamp, 0, 6, Applied::Clock),
    ranged(2, 3, "setCursorType", &Hud::setCursorType, Step::Clamp, 0, 2, Applied::CursorStyle),
    toggle(2, 4, "setKeyboardEng", &Hud::setKeyboardEng),
    toggle(2, 5, "setFlipAuto", &Hud::setFlipAuto),
    ranged(2, 6, "setTidyType", &Hud::setTidyType, Step::Clamp, 1, 3, Applied::PouchOrderInfo),
    toggle(2, 7, "setPotOpen", &Hud::setPotOpen),
    stored(3, 0, "layerColorR", Held::Red, Step::Colour, 0, 150, Applied::WindowColour),
    stored(3, 1, "layerColorG", Held::Green, Step::Colour, 0, 150, Applied::WindowColour),
    stored(3, 2, "layerColorB", Held::Blue, Step::Colour, 0, 150, Applied::WindowColour),
    stored(3, 3, "layerColorA", Held::Alpha, Step::Alpha, 0, 255, Applied::WindowColour),
    toggle(3, 4, "setShadow", &Hud::setShadow, Applied::Shadow),
    ranged(4, 0, "setMapType", &Hud::setMapType, Step::Clamp, 0, 3, Applied::Preview),
    ranged(4, 1, "setMapSize", &Hud::setMapSize, Step::Clamp, 0, 3, Applied::PreviewScale),
    ranged(4, 2, "setMapRoom", &Hud::setMapRoom, Step::Clamp, 0, 12, Applied::Preview),
    ranged(4, 3, "setMapWay", &Hud::setMapWay, Step::Clamp, 0, 12, Applied::Preview),
    ranged(4, 4, "setMapAlpha", &Hud::setMapAlpha, Step::Clamp, 0, 2, Applied::Preview),
    toggle(4, 5, "setMapFlip", &Hud::setMapFlip, Applied::Preview),
    toggle(4, 6, "setMapZ", &Hud::setMapZ, Applied::Preview),
    stored(5, 0, "isShowAll", Held::ShowAll, Step::Toggle, 0, 1, Applied::ScreenScaling),
    toggle(5, 1, "setSuperDash", &Hud::setSuperDash),
    toggle(5, 2, "setDashFlip", &Hud::setDashFlip),
    toggle(5, 3, "setPutSC", &Hud::setPutSC),
    ranged(5, 4, "setPopup", &Hud::setPopup, Step::Clamp, 0, 3),
    toggle(5, 5, "setWandBtn", &Hud::setWandBtn),
    toggle(5, 6, "setShopNoWindow", &Hud::setShopNoWindow),
    toggle(5, 7, "setKeyFrick", &Hud::setKeyFrick),
    toggle(6, 0, "setMekkiHogo", &Hud::setMekkiHogo),
    toggle(6, 1, "setPierceChange", &Hud::setPierceChange, Applied::PierceCaption),
};

}  // namespace menus

// Stand-ins for the settings and companion windows until their own code
// replaces this file. The windows are inert: they draw nothing, but keep the
// modes and cursors the pad reads. The settings list moves over its pages and
// rows, and the editor changes the option under the cursor within its range
// and stores it in the user file.

#include <string>

#include "catalogue/CompanionRecord.h"
#include "catalogue/Enemy.h"
#include "hud/Hud.h"

namespace {

int wrapTo(int v, int lo, int hi) { return v < lo ? hi : (v > hi ? lo : v); }
constexpr int kOrderCount = 3;
constexpr int kSubMenuRows = 2;  // call to the party, send away
constexpr int kSettingPages = 6;
constexpr int kSettingRows = 8;

struct ColourSample {
    int choice;
    int tile;
};

constexpr ColourSample kColourSamples[] = {
    {0, 239}, {1, 238}, {2, 230}, {4, 231}, {5, 236}, {6, 240}, {7, 234},
    {8, 235}, {9, 232}, {10, 229}, {11, 228}, {12, 227}, {13, 209},
};
constexpr int kColourSampleOther = 237;

// One editable option: where it sits, its key in the user file and how a
// direction changes it. A toggle flips on either side.
enum class Step { Clamp, Wrap, Toggle };
struct OptionRow {
    int page;
    int row;
    const char* key;
    int Hud::*field;
    int lowest;
    int highest;
    Step step;
    bool rightLowers;  // the dash speed: right makes the dash faster
};

constexpr OptionRow kOptions[] = {
    {1, 2, "setPadType1", &Hud::setPadType1, 0, 5, Step::Wrap, false},
    {1, 3, "setPadType2", &Hud::setPadType2, 0, 23, Step::Wrap, false},
    {1, 4, "setPadType3", &Hud::setPadType3, 0, 3, Step::Wrap, false},
    {1, 5, "setTabletMode", &Hud::setTabletMode, 0, 8, Step::Wrap, false},
    {1, 6, "setGameSpeed", &Hud::setGameSpeed, 0, 2, Step::Clamp, false},
    {1, 7, "setDashSpeed", &Hud::setDashSpeed, 0, 4, Step::Clamp, true},
    {2, 0, "isCellGroupSprite", &Hud::isCellGroupSprite, 0, 1, Step::Toggle, false},
    {2, 1, "setAutoEquip", &Hud::setAutoEquip, 0, 1, Step::Toggle, false},
    {2, 2, "setClockBattery", &Hud::setClockBattery, 0, 6, Step::Clamp, false},
    {2, 3, "setCursorType", &Hud::setCursorType, 0, 2, Step::Clamp, false},
    {2, 4, "setKeyboardEng", &Hud::setKeyboardEng, 0, 1, Step::Toggle, false},
    {2, 5, "setFlipAuto", &Hud::setFlipAuto, 0, 1, Step::Toggle, false},
    {2, 6, "setTidyType", &Hud::setTidyType, 1, 3, Step::Clamp, false},
    {2, 7, "setPotOpen", &Hud::setPotOpen, 0, 1, Step::Toggle, false},
    {3, 4, "setShadow", &Hud::setShadow, 0, 1, Step::Toggle, false},
    {4, 0, "setMapType", &Hud::setMapType, 0, 3, Step::Clamp, false},
    {4, 1, "setMapSize", &Hud::setMapSize, 0, 3, Step::Clamp, false},
    {4, 2, "setMapRoom", &Hud::setMapRoom, 0, 12, Step::Clamp, false},
    {4, 3, "setMapWay", &Hud::setMapWay, 0, 12, Step::Clamp, false},
    {4, 4, "setMapAlpha", &Hud::setMapAlpha, 0, 2, Step::Clamp, false},
    {4, 5, "setMapFlip", &Hud::setMapFlip, 0, 1, Step::Toggle, false},
    {4, 6, "setMapZ", &Hud::setMapZ, 0, 1, Step::Toggle, false},
    {5, 1, "setSuperDash", &Hud::setSuperDash, 0, 1, Step::Toggle, false},
    {5, 2, "setDashFlip", &Hud::setDashFlip, 0, 1, Step::Toggle, false},
    {5, 3, "setPutSC", &Hud::setPutSC, 0, 1, Step::Toggle, false},
    {5, 4, "setPopup", &Hud::setPopup, 0, 3, Step::Clamp, false},
    {5, 5, "setWandBtn", &Hud::setWandBtn, 0, 1, Step::Toggle, false},
    {5, 6, "setShopNoWindow", &Hud::setShopNoWindow, 0, 1, Step::Toggle, false},
    {5, 7, "setKeyFrick", &Hud::setKeyFrick, 0, 1, Step::Toggle, false},
    {6, 0, "setMekkiHogo", &Hud::setMekkiHogo, 0, 1, Step::Toggle, false},
    {6, 1, "setPierceChange", &Hud::setPierceChange, 0, 1, Step::Toggle, false},
};

const OptionRow* optionAt(int page, int row) {
    for (const OptionRow& o : kOptions) {
        if (o.page == page && o.row == row) return &o;
    }
    return nullptr;
}

int stepped(const OptionRow& o, int value, int code) {
    if (o.step == Step::Toggle) return value != 0 ? 0 : 1;
    int delta = code == 4 ? 1 : -1;
    if (o.rightLowers) delta = -delta;
    const int next = value + delta;
    if (o.step == Step::Wrap) return wrapTo(next, o.lowest, o.highest);
    return next < o.lowest ? o.lowest : (next > o.highest ? o.highest : next);
}

}  // namespace

// --- settings -------------------------------------------------------------------

void Hud::setteiOpen() {
    btnSentaku();
    menuState = MenuState::SettingsList;
    pageIndex = 1;
    cursorIndex = 0;
}

void Hud::setteiSelect(int code) {
    if (code == 2) cursorIndex = wrapTo(cursorIndex - 1, 0, kSettingRows - 1);
    if (code == 6) cursorIndex = wrapTo(cursorIndex + 1, 0, kSettingRows - 1);
    if (code == 4 || code == 8) {
        cursorIndex = 0;
        pageIndex = wrapTo(pageIndex + (code == 4 ? 1 : -1), 1, kSettingPages);
    }
}

void Hud::setteiEnter() {
    uiMode = UiMode::SettingEdit;
    menuState = MenuState::SettingEdit;
}

void Hud::setteiSelect2(int code) {
    if (code != 4 && code != 8) return;
    const OptionRow* o = optionAt(pageIndex, cursorIndex);
    if (!o) return;
    int& value = this->*(o->field);
    value = stepped(*o, value, code);
    userSave(o->key, std::to_string(value));
}

void Hud::setteiEnter2() {
    btnSentaku();
    uiMode = UiMode::SettingsList;
    menuState = MenuState::SettingsList;
}

float Hud::mapScale() {
    switch (setMapSize) {
        case 0: return 0.0f;
        case 1: return 0.55f;
        case 2: return 0.72f;
        default: return 1.0f;
    }
}

int Hud::colorSample(int colourChoice) {
    for (const ColourSample& s : kColourSamples) {
        if (s.choice == colourChoice) return s.tile;
    }
    return kColourSampleOther;
}

// --- companions -------------------------------------------------------------------

void Hud::reTagFriend() {
    std::vector<Enemy*> actors;
    for (size_t i = 1; i < floorMonsters.size(); ++i) actors.push_back(floorMonsters.at(i));
    companion::reTag(companionRecords, actors);
}

void Hud::nakamaSelect(int code) { (void)code; }

void Hud::statusOpen(bool fromList) {
    if (fromList) uiMode = UiMode::UnitStatus;
}

void Hud::meireiOpen() {
    menuState = MenuState::CompanionOrders;
    const Enemy* unit = retFriend();
    auxCursor = unit ? wrapTo(unit->orderMode, 0, kOrderCount - 1) : 0;
}

void Hud::meireiSelect(int code) {
    if (code == 2) auxCursor = wrapTo(auxCursor - 1, 0, kOrderCount - 1);
    if (code == 6) auxCursor = wrapTo(auxCursor + 1, 0, kOrderCount - 1);
    if (code == 10) {
        if (Enemy* unit = retFriend()) unit->orderMode = auxCursor;
    }
    if (code == 10 || code == 11) {
        uiMode = UiMode::Free;
        menuState = MenuState::None;
        closeSentaku(true);
    }
}

void Hud::nakamaOpen() {
    btnSentaku();
    uiMode = UiMode::CompanionList;
    menuState = MenuState::CompanionList;
    cursorIndex = 0;
    pageIndex = 0;
    int following = 0;
    for (size_t i = 1; i < floorMonsters.size(); ++i) {
        if (floorMonsters.at(i)->friendTag != 0) ++following;
    }
    itemListRow = following;
}

void Hud::nakamaSubOpen() {
    menuState = MenuState::CompanionSubMenu;
    subCursor = 0;
}

int Hud::nakamaSubSelect(int code) {
    if (code == 2) subCursor = wrapTo(subCursor - 1, 0, kSubMenuRows - 1);
    if (code == 6) subCursor = wrapTo(subCursor + 1, 0, kSubMenuRows - 1);
    if (code == 10) return subCursor == 0 ? 1 : 2;
    if (code == 11) {
        uiMode = UiMode::CompanionList;
        menuState = MenuState::CompanionList;
    }
    return 0;
}

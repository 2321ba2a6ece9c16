// Stand-ins for the settings editor and the controls help until the menus'
// own code replaces this file: their pad input changes nothing yet.

#include "hud/Hud.h"

void Hud::setteiSelect2(int) {}

void Hud::sousaSelect(int) {}

// The help topics and the quest list: only their modes, nothing is drawn yet.
void Hud::hatenaOpen() {
    uiMode = UiMode::Help;
    menuState = MenuState::Help;
}

void Hud::mondaiOpen() {
    uiMode = UiMode::QuestList;
    menuState = MenuState::QuestList;
}

// The menu windows: the open board and the dialog go.
void Hud::settingClose() {
    keijibanClose();
    closeSentaku(true);
    menuState = MenuState::None;
}

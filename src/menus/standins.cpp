// Stand-ins for the companion windows until their own code replaces this
// file. The windows are inert: they draw nothing, but keep the modes and
// cursors the pad reads.

#include "catalogue/CompanionRecord.h"
#include "catalogue/Enemy.h"
#include "hud/Hud.h"

namespace {

// Any value outside the range jumps to the opposite end, whatever its distance: in 0..2, -1 gives
// 2, while 3 and 7 both give 0.
int wrapTo(int v, int lo, int hi) { return v < lo ? hi : (v > hi ? lo : v); }
constexpr int kOrderCount = 3;
constexpr int kSubMenuRows = 2;  // call to the party, send away

}  // namespace

// --- companions -------------------------------------------------------------------

void Hud::reTagFriend() {
    std::vector<Enemy*> actors;
    // Starts at 1: entry 0 is left out here, as in the count of nakamaOpen.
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
    // The cursor starts on the unit's present order, or on 0 when there is no unit.
    auxCursor = unit ? wrapTo(unit->orderMode, 0, kOrderCount - 1) : 0;
}

// Moving only changes auxCursor. Code 10 writes it to the unit and closes, 11 closes and leaves
// the order as it was.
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
    // The count of floor monsters with a friendTag is handed on in itemListRow.
    itemListRow = following;
}

void Hud::nakamaSubOpen() {
    menuState = MenuState::CompanionSubMenu;
    subCursor = 0;
}

// Returns 1 or 2 for the row confirmed with code 10, and 0 while nothing is chosen, also when code
// 11 goes back to the list.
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

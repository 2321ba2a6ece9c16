// Stand-ins for the list windows and menus that the Hud's
// per-frame update and status bar call before those screens exist. Each does
// the least its callers rely on; the screens' own code replaces it.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "catalogue/CompanionRecord.h"
#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "hud/Hud.h"
#include "text/TextFormat.h"

namespace {

// Meant for single steps: a value past either end lands on the opposite end, not on a remainder.
// With the range 0 to 9, -1 gives 9 and 10 gives 0, but 12 would also give 0.
int wrap(int value, int lowest, int highest) {
    if (value < lowest) return highest;
    if (value > highest) return lowest;
    return value;
}

constexpr int kFramePieceFirstTag = 80;
constexpr int kFramePieceLastTag = 87;
constexpr engine::Color3B kFrameFlash{0, 155, 255};

struct ColourSample {
    int choice;
    int tile;
};

// The choices have a gap at 3, so colorSample searches for the choice instead of using it as an
// index.
constexpr ColourSample kColourSamples[] = {
    {0, 239},
    {1, 238},
    {2, 230},
    {4, 231},
    {5, 236},
    {6, 240},
    {7, 234},
    {8, 235},
    {9, 232},
    {10, 229},
    {11, 228},
    {12, 227},
    {13, 209},
};
constexpr int kColourSampleOther = 237;

}  // namespace

// --- inventory, item rules and text entry ----------------------------------

void Hud::wakuColor(engine::ColorLayer* window, int mode) {
    if (!window) return;
    for (int tag = kFramePieceFirstTag; tag <= kFramePieceLastTag; ++tag) {
        engine::Node* piece = window->getChildByTag(tag);
        if (!piece) continue;
        // Mode 0 puts the frame's own colour back at once. Mode 1 flashes and fades back by itself
        // within a tenth of a second. Any other mode leaves the flash colour standing until a
        // later call with mode 0 or 1.
        if (mode == 0) {
            piece->setColor(frameColor);
        } else if (mode == 1) {
            piece->setColor(kFrameFlash);
            piece->runAction(engine::TintTo::create(0.1f, frameColor.r, frameColor.g, frameColor.b));
        } else {
            piece->setColor(kFrameFlash);
        }
    }
}

void Hud::pouchSelect(int code, bool withSound) {
    (void)withSound;
    // The codes are the PadButton values: 2 is up, 6 is down, 4 is right and 8 is left.
    if (code == 2) itemListRow = wrap(itemListRow - 1, 0, 9);
    if (code == 6) itemListRow = wrap(itemListRow + 1, 0, 9);
    // With two pages, right and left do the same thing, and the row is kept. Any page other than 1
    // turns into page 1.
    if (code == 4 || code == 8) itemListPage = itemListPage == 1 ? 2 : 1;
}

void Hud::boxSelect(int code, bool withSound) {
    (void)withSound;
    if (code == 2) itemListRow = wrap(itemListRow - 1, 0, 9);
    if (code == 6) itemListRow = wrap(itemListRow + 1, 0, 9);
    // Ten pages counted from 1, so the direction matters here: right on page 10 goes to page 1,
    // left on page 1 goes to page 10. The row stays where it was.
    if (code == 4) itemListPage = wrap(itemListPage + 1, 1, 10);
    if (code == 8) itemListPage = wrap(itemListPage - 1, 1, 10);
}

// The sub-menu, pickers and keyboard do not exist yet: nothing to move.
void Hud::pouchSubSelect(int code) { (void)code; }
void Hud::hozonNameSelect(int code) { (void)code; }
void Hud::keyboardKeyMove(int code) { (void)code; }
void Hud::wandYaSelect(bool next) { (void)next; }

void Hud::reTagFriend() {
    std::vector<Enemy*> actors;
    // Starts at 1, so the entry at index 0 is never handed on as an actor. An empty list or one
    // with a single entry gives an empty vector.
    for (size_t i = 1; i < floorMonsters.size(); ++i) actors.push_back(floorMonsters.at(i));
    companion::reTag(companionRecords, actors);
}

void Hud::wandYaCount(Item* item) {
    // An item that is not equipped leaves the label as it is, so callers can pass any item without
    // overwriting the count of the equipped one.
    if (!item || !item->isEquipped || !shotCountLabel) return;
    // Only a known item shows its real quantity. Otherwise the label shows what has been used so
    // far, with a minus sign: a usedCount of 3 reads [-3], and 0 reads [?] because nothing has
    // been learnt yet. A negative usedCount is the mark for empty, so it has to be tested before
    // the last branch.
    if (item->identifyState == IdentifyState::Known) {
        shotCountLabel->setString(stringf("[%d]", item->quantity));
    } else if (item->usedCount < 0) {
        shotCountLabel->setString("[0]");  // known to be empty
    } else if (item->usedCount == 0) {
        shotCountLabel->setString("[?]");
    } else {
        shotCountLabel->setString(stringf("[-%d]", item->usedCount));
    }
}

// --- menus --------------------------------------------------------------------

void Hud::rirekiSelect(int code) { (void)code; }

void Hud::setteiSelect(int code) {
    if (code == 2) cursorIndex = wrap(cursorIndex - 1, 0, 7);
    if (code == 6) cursorIndex = wrap(cursorIndex + 1, 0, 7);
    if (code == 4 || code == 8) {
        // The cursor goes back to the top row on every page change, so it never carries over a row
        // from the previous page. Pages run from 1 to 6 and wrap: left on page 1 gives 0, which
        // becomes 6.
        cursorIndex = 0;
        pageIndex = wrap(pageIndex + (code == 4 ? 1 : -1), 1, 6);
    }
}

void Hud::nakamaSelect(int code) { (void)code; }

void Hud::settingSelect(int code) {
    if (code == 2) cursorIndex = wrap(cursorIndex - 1, 0, 5);
    if (code == 6) cursorIndex = wrap(cursorIndex + 1, 0, 5);
}

void Hud::mondaiSelect(int code) {
    if (code == 2) auxCursor = wrap(auxCursor - 1, 0, 9);
    if (code == 6) auxCursor = wrap(auxCursor + 1, 0, 9);
}

void Hud::hatenaPage(int code) { (void)code; }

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
    // Reached by choice 3 and by every number outside the table.
    return kColourSampleOther;
}

// Taking everything off at the end of a run: every pouch item and every item
// inside one is revealed, hidden curses and mimics become known, and worn
// items come off.

#include "catalogue/Item.h"
#include "hud/Hud.h"

namespace {

void reveal(Hud& hud, Item* item) {
    item->identifyState = 0;
    if (item->curseState == RevealState::Hidden) item->curseState = RevealState::Shown;
    if (item->mimicState == RevealState::Hidden) item->mimicState = RevealState::Shown;
    if (item->isEquipped) hud.itemReEquip(item);
}

}  // namespace

void Hud::reEquipAll() {
    for (Item* item : pouch) {
        reveal(*this, item);
        for (Item* inside : item->potContents) reveal(*this, inside);
    }
}

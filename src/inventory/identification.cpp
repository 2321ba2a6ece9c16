// Identification for a run: the table dealt when a run starts, the state a
// new item takes from it, and a kind becoming known everywhere it is carried
// or lies.

#include <algorithm>
#include <vector>

#include "catalogue/Item.h"
#include "hud/Hud.h"
#include "inventory/identify_rules.h"
#include "platform/Random.h"

namespace {

constexpr int kFriendlyDungeon = 1;

// Looks one level into pots as well as at the pouch itself. A kind carried twice is listed twice,
// which makes no difference to dealIdentifyTable: it just tests whether a kind is present.
std::vector<int> carriedKinds(const Hud& hud) {
    std::vector<int> kinds;
    for (const Item* item : hud.pouch) {
        kinds.push_back(item->itemId);
        for (const Item* inside : item->potContents) kinds.push_back(inside->itemId);
    }
    return kinds;
}

// What identifying a kind leaves of one item's state: a wand or an accessory
// still hides its charges or its strength, a weapon or shield its plus value.
int revealedState(const Item& item) {
    const int c = item.itemCategory;
    // The range test leans on the numeric order of ItemCategory, from Wand to Accessory. A
    // category between those two stays Unidentified, while an unidentified item outside the range
    // falls through to Known.
    if (item.identifyState == IdentifyState::Unidentified && c >= ItemCategory::Wand && c <= ItemCategory::Accessory) {
        return c == ItemCategory::Wand || c == ItemCategory::Accessory ? IdentifyState::KindKnown
                                                                       : IdentifyState::Unidentified;
    }
    // Keeps a second reveal of the same kind from lifting a wand or accessory on to Known.
    if (item.identifyState == IdentifyState::KindKnown) return IdentifyState::KindKnown;
    return IdentifyState::Known;
}

void revealKind(engine::RefVector<Item>& list, int itemId) {
    for (Item* item : list) {
        if (item->itemId == itemId) item->identifyState = revealedState(*item);
        for (Item* inside : item->potContents) {
            if (inside->itemId == itemId) inside->identifyState = revealedState(*inside);
        }
    }
}

}  // namespace

void Hud::sikiStart(int dungeon) {
    const std::vector<int> carried = carriedKinds(*this);
    identifyTable.clear();
    identifyLabels.clear();
    const int examined = inventory::unknownKindsExamined(dungeon);
    const uint32_t seed = platform::deviceSeed();
    identifyTable = inventory::dealIdentifyTable(seed, examined, carried);
    // Labels run parallel to the table: the index from sikiRet picks from both, so the two are
    // emptied together and given the same length.
    identifyLabels.assign(identifyTable.size(), std::string());
}

KindRecord Hud::sikiRet(int itemId) { return inventory::recordOf(identifyTable, itemId); }

void Hud::sikiSet(Item* item) {
    if (!item) return;
    const int category = item->itemCategory;
    // A wand starts as KindKnown and drops back to Unidentified below if its kind still has a look
    // this run.
    if (category == ItemCategory::Wand) item->identifyState = IdentifyState::KindKnown;
    const bool unknown = sikiRet(item->itemId).appearance != 0;
    switch (category) {
        case ItemCategory::Food:
        case ItemCategory::Herb:
        case ItemCategory::Scroll:
        case ItemCategory::Wand:
        case ItemCategory::Pot:
            if (unknown) item->identifyState = IdentifyState::Unidentified;
            break;
        case ItemCategory::Weapon:
        case ItemCategory::Shield: item->identifyState = IdentifyState::Unidentified; break;
        case ItemCategory::Accessory:
            item->identifyState = unknown ? IdentifyState::Unidentified : IdentifyState::KindKnown;
            break;
        default: break;
    }
    // Comes last because it overrides whatever the switch chose. A plus value of -3 becomes 0
    // here, and +2 stays.
    if (dungeonId == kFriendlyDungeon) {
        item->identifyState = IdentifyState::Known;
        item->curseState = RevealState::None;
        item->plusValue = std::max(item->plusValue, 0);
    }
}

void Hud::sikiBetu(int itemId) {
    if (const KindRecord record = sikiRet(itemId); record.found()) {
        // The record is zeroed in place, since erasing it would shift later records away from
        // their labels. With appearance 0, sikiSet no longer makes new items of the kind
        // Unidentified on that account.
        identifyTable[static_cast<size_t>(record.index)].z = 0.0f;
        if (static_cast<size_t>(record.index) < identifyLabels.size()) {
            identifyLabels[static_cast<size_t>(record.index)].clear();
        }
    }
    revealKind(pouch, itemId);
    revealKind(floorItems, itemId);
}

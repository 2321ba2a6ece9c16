// The least of the item rules the floor needs before the inventory exists:
// settling the shop bill and the first identification state of a new item.

#include <cmath>

#include "catalogue/Item.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"

namespace {

constexpr int kFriendlyDungeon = 1;

// The kind goes by its appearance in this run.
bool kindUnidentified(const Hud& hud, int itemId) {
    for (const Record4& r : hud.identifyTable) {
        // A damaged kind number (not finite, far out of range) names no kind.
        if (std::isfinite(r.x) && std::trunc(r.x) == static_cast<float>(itemId) && r.z != 0.0f) return true;
    }
    return false;
}

}  // namespace

void Hud::shopBuy(bool alsoFloor, itemledger::Reason why) {
    itemledger::debt(why, -shopDebt);
    shopDebt = 0;
    unpaidTotal = 0;
    for (Item* item : pouch) itemledger::settle(why, *item);
    if (!alsoFloor) return;
    for (Item* item : floorItems) itemledger::settle(why, *item);
}

void Hud::sikiSet(Item* item) {
    if (!item) return;
    const int category = item->itemCategory;
    if (category == ItemCategory::Wand) item->identifyState = IdentifyState::KindKnown;
    const bool byAppearance = (category >= ItemCategory::Food && category <= ItemCategory::Wand) ||
                              category == ItemCategory::Pot;
    if (byAppearance && kindUnidentified(*this, item->itemId)) item->identifyState = IdentifyState::Unidentified;
    if (category == ItemCategory::Weapon || category == ItemCategory::Shield) {
        item->identifyState = IdentifyState::Unidentified;
    }
    if (category == ItemCategory::Accessory) {
        item->identifyState = kindUnidentified(*this, item->itemId) ? IdentifyState::Unidentified
                                                                    : IdentifyState::KindKnown;
    }
    if (dungeonId == kFriendlyDungeon) {
        item->identifyState = IdentifyState::Known;
        item->curseState = RevealState::None;
        if (item->plusValue < 0) item->plusValue = 0;
    }
}

namespace {

// What identifying a kind leaves of one item's state: a wand or an accessory
// still hides its charges or its strength, a weapon or shield its plus value.
int revealedState(const Item& item) {
    const int c = item.itemCategory;
    if (item.identifyState == IdentifyState::Unidentified && c >= ItemCategory::Wand && c <= ItemCategory::Accessory) {
        return c == ItemCategory::Wand || c == ItemCategory::Accessory ? IdentifyState::KindKnown
                                                                       : IdentifyState::Unidentified;
    }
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

Item* Hud::yaGattaiHantei(Item* arrows) {
    if (!arrows) return nullptr;
    for (Item* item : pouch) {
        if (item != arrows && item->itemId == arrows->itemId) return item;
        for (Item* inside : item->potContents) {
            if (inside != arrows && inside->itemId == arrows->itemId) return inside;
        }
    }
    return nullptr;
}

void Hud::sikiBetu(int itemId) {
    for (size_t i = 0; i < identifyTable.size(); ++i) {
        Record4& r = identifyTable[i];
        if (!std::isfinite(r.x) || std::trunc(r.x) != static_cast<float>(itemId)) continue;
        r.z = 0.0f;
        if (i < identifyLabels.size()) identifyLabels[i].clear();
        break;
    }
    revealKind(pouch, itemId);
    revealKind(floorItems, itemId);
}

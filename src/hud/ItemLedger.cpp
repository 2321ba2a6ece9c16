/*
 * Keeps account of items, arrows, gold, unpaid goods and debt by sending each change as an event
 * to a single listener. Code can report a change directly, or let a scoped object work it out:
 * Measured compares totals from before and after its scope, and FloorChange reports the old floor
 * as removed and the new one as added. Counting covers the floor, pouch, storage box and lost
 * items, including what pots hold. With no listener set, events are dropped, but settle still
 * changes the items it is given.
 */
#include "hud/ItemLedger.h"

#include <utility>

#include "catalogue/Item.h"
#include "hud/Hud.h"

namespace itemledger {

namespace {

// Created on first use, so it is ready even if something reports during static initialisation. An
// empty listener means that nobody is listening.
Listener& listener() {
    static Listener l;
    return l;
}

// One item alone, its contents left out.
Counts countOne(const Item& item) {
    // A stack counts as one item whatever its quantity: a bundle of 12 arrows gives items 1 and
    // arrows 12.
    Counts c;
    c.items = 1;
    if (item.itemCategory == ItemCategory::Arrow) c.arrows = item.quantity;
    if (item.itemId == ItemId::Gold) c.gold = item.plusValue;
    if (item.isShopGoods) c.unpaid = 1;
    return c;
}

// Subtracting from zero flips all five counters, so a removal is exactly the opposite of the
// matching addition.
Counts negated(const Counts& c) { return Counts{} - c; }

// Visits the holder before its contents, at any depth, and each item once.
void eachItem(const Item& item, const std::function<void(const Item&)>& visit) {
    visit(item);
    for (const Item* inside : item.potContents) eachItem(*inside, visit);
}


}  // namespace

const char* reasonName(Reason reason) {
    switch (reason) {
        case Reason::Unnamed: return "unnamed";
        case Reason::Use: return "use";
        case Reason::Move: return "move";
        case Reason::Exchange: return "exchange";
        case Reason::Hit: return "hit";
        case Reason::Drop: return "drop";
        case Reason::Land: return "land";
        case Reason::Lost: return "lost";
        case Reason::Shot: return "shot";
        case Reason::Break: return "break";
        case Reason::Blast: return "blast";
        case Reason::Transform: return "transform";
        case Reason::Trap: return "trap";
        case Reason::Reclaim: return "reclaim";
        case Reason::Create: return "create";
        case Reason::Replace: return "replace";
        case Reason::Remove: return "remove";
        case Reason::Merge: return "merge";
        case Reason::Sale: return "sale";
        case Reason::Box: return "box";
        case Reason::Stored: return "stored";
        case Reason::Quest: return "quest";
        case Reason::Buy: return "buy";
        case Reason::Bill: return "bill";
        case Reason::Theft: return "theft";
        case Reason::TakeBack: return "take-back";
        case Reason::Pickup: return "pickup";
        case Reason::Mimic: return "mimic";
        case Reason::Resale: return "resale";
        case Reason::Death: return "death";
        case Reason::Floor: return "floor";
        case Reason::Script: return "script";
    }
    return "?";
}

// The enum's value is used as the index, so this order must follow Counter's and the values must
// stay within 0 to 6.
const char* counterName(Counter counter) {
    constexpr const char* kNames[] = {"N", "A", "G", "U", "D", "T", "L"};
    return kNames[static_cast<int>(counter)];
}

Counts& Counts::operator+=(const Counts& o) {
    items += o.items;
    arrows += o.arrows;
    gold += o.gold;
    unpaid += o.unpaid;
    debt += o.debt;
    return *this;
}

Counts& Counts::operator-=(const Counts& o) {
    items -= o.items;
    arrows -= o.arrows;
    gold -= o.gold;
    unpaid -= o.unpaid;
    debt -= o.debt;
    return *this;
}

Counts countOf(const Item& item) {
    Counts c;
    eachItem(item, [&c](const Item& one) { c += countOne(one); });
    return c;
}

Counts countOf(const engine::RefVector<Item>& list) {
    Counts c;
    for (const Item* item : list) c += countOf(*item);
    return c;
}

// Gold is the gold items lying in these places plus both purses. Debt is assigned and not added,
// because items never contribute to it.
Counts countPlaces(const Hud& hud) {
    Counts c;
    for (const engine::RefVector<Item>* list : {&hud.floorItems, &hud.pouch, &hud.storageBox, &hud.lostItems})
        c += countOf(*list);
    c.gold += static_cast<long>(hud.dungeonGold) + hud.townGold;
    c.debt = hud.shopDebt;
    return c;
}

KindCounts countKinds(const Hud& hud) {
    KindCounts kinds;
    for (const engine::RefVector<Item>* list : {&hud.floorItems, &hud.pouch, &hud.storageBox, &hud.lostItems})
        for (const Item* item : *list) eachItem(*item, [&kinds](const Item& one) { ++kinds[one.itemId]; });
    return kinds;
}

// The first snapshot is taken here, and the Hud is held by reference, so it must outlive this
// object. Code that also reports its own changes inside the scope would have them counted twice.
Measured::Measured(const Hud& hud, Reason reason)
    : hud_(hud), reason_(reason), counts_(countPlaces(hud)), kinds_(countKinds(hud)) {}

Measured::~Measured() {
    if (!listener()) return;
    KindCounts now = countKinds(hud_);
    // Kind by kind for N, then what the rest of the counters did.
    Counts rest = countPlaces(hud_) - counts_;
    // Leaves before minus now. A kind that is new since the start has no entry yet, begins at 0
    // and goes negative.
    for (const auto& [id, n] : now) kinds_[id] -= n;
    for (const auto& [id, n] : kinds_) {
        if (n == 0) continue;
        note(reason_, id, Counts{.items = -n});
        // Takes out what was just reported by kind. If 5 of a kind became 3, n is 2, the event
        // says -2, and rest.items goes from -2 back to 0.
        rest.items += n;
    }
    // The remaining changes, such as gold or debt, belong to no single kind and go out under id 0.
    if (!(rest == Counts{})) note(reason_, 0, rest);
}

FloorChange::FloorChange(const Hud& hud) : hud_(hud) { removed(Reason::Floor, hud.floorItems); }

FloorChange::~FloorChange() { added(Reason::Floor, hud_.floorItems); }

// Hands back the former listener so the caller can restore it later; passing an empty one turns
// reporting off.
Listener setListener(Listener l) { return std::exchange(listener(), std::move(l)); }

void note(const Event& event) {
    if (listener()) listener()(event);
}

void note(Reason reason, int itemId, const Counts& change) { note(Event{reason, itemId, change}); }

void note(int itemId, long change) { note(Reason::Unnamed, itemId, Counts{.items = change}); }

// Sends one event per item, contents included, each under its own id. The early return only saves
// the walk, as note checks for a listener too.
void added(Reason reason, const Item& item) {
    if (!listener()) return;
    eachItem(item, [reason](const Item& one) { note(reason, one.itemId, countOne(one)); });
}

void removed(Reason reason, const Item& item) {
    if (!listener()) return;
    eachItem(item, [reason](const Item& one) { note(reason, one.itemId, negated(countOne(one))); });
}

void added(Reason reason, const engine::RefVector<Item>& list) {
    for (const Item* item : list) added(reason, *item);
}

void removed(Reason reason, const engine::RefVector<Item>& list) {
    for (const Item* item : list) removed(reason, *item);
}

// A zero amount sends nothing, so callers need not test for it.
void gold(Reason reason, long amount) {
    if (amount != 0) note(reason, 0, Counts{.gold = amount});
}

void debt(Reason reason, long amount) {
    if (amount != 0) note(reason, 0, Counts{.debt = amount});
}

// Counts the flags it clears and reports them as one drop under the outer item's id: a pot and two
// wares in it, all unpaid, give -3. A second call finds no flag and reports nothing.
void settle(Reason reason, Item& item) {
    long unpaid = 0;
    auto clear = [&unpaid](Item& one) {
        if (one.isShopGoods) ++unpaid;
        one.isShopGoods = false;
    };
    clear(item);
    for (Item* inside : item.potContents) clear(*inside);
    if (unpaid != 0) note(reason, item.itemId, Counts{.unpaid = -unpaid});
}

// Moves the goods from unpaid to debt under one reason: the flags go first, then the price is
// added.
void billed(Item& item, long price) {
    settle(Reason::Bill, item);
    debt(Reason::Bill, price);
}

// No action is a stand-in the ledger cannot follow now; a new one adds its
// rows here, and the code that builds it deletes them.
std::span<const Off> standInsOff() { return {}; }

// Reasons not listed answer false, so a new one has to be added here if goods may leave unpaid
// under it.
bool mayEndUnpaid(Reason reason) {
    switch (reason) {
        case Reason::Bill:
        case Reason::Theft:
        case Reason::TakeBack:
        case Reason::Buy:
        case Reason::Sale:
        // A blast destroys the wares it catches unbilled, as the floor's rules
        // have it, and a ware that was a mimic is a monster now.
        case Reason::Blast:
        case Reason::Mimic:
        case Reason::Floor:
        case Reason::Script:
            return true;
        default:
            return false;
    }
}

}  // namespace itemledger

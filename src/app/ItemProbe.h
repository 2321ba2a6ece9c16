#pragma once
// The items' side of the turn probe: the ledger that holds the code's events
// against what the places hold at every wait for input, and the rules every
// place keeps at rest. The events and the counters are hud/ItemLedger.h's.

#include <map>
#include <string>

#include "app/ProbeTypes.h"
#include "hud/ItemLedger.h"

namespace turnprobe {

using ItemCounts = itemledger::KindCounts;

// N, A, G, U and D: each change between two waits must be the sum of the
// events noted in between (N kind by kind), and a fall in U must come from a
// reason that may end unpaid goods. A floor is not started afresh: its list
// leaves and arrives through the floor build's own events.
class ItemLedger {
public:
    bool enabled = true;
    // Takes the places as they are now as the count to check against.
    void start(const Hud& hud);
    void note(const itemledger::Event& event);
    void check(const Hud& hud, Violations& out);
    // Forgets every count and note: a new game in the same process starts afresh.
    void restart();
    // The events noted since the last wait, by reason: "pickup x2 (N 0), use x1 (N -1)".
    std::string notedText() const;
    // The counters that stay unchecked at the next wait, with why.
    std::string offText() const;

private:
    struct Tally {
        long events = 0;
        itemledger::Counts change;
    };
    bool offNow(itemledger::Counter counter) const;
    void checkCounter(itemledger::Counter counter, long before, long after, long noted, Violations& out) const;
    void checkKinds(const ItemCounts& now, Violations& out) const;
    void checkUnpaidEnds(Violations& out) const;

    itemledger::Counts last_;
    ItemCounts lastIds_;
    itemledger::Counts noted_;
    ItemCounts notedIds_;
    std::map<itemledger::Reason, Tally> tally_;
    bool started_ = false;
};

// The rules of the places at rest, each reported under its own name:
// "item places" (no item in two places), "temporary" (none in a list), "pot"
// (usedCount = its contents, no pot or other holder inside a pot), "pouch
// size" (20 at the top level), "box size" (100 with contents), "arrows"
// (stacks of 1 to 99), "selection" (itemOverride holds items of the places).
void checkItemPlaces(const Hud& hud, Violations& out);
// The slot a worn item of the category takes: 0 weapon, 1 shield, 2 accessory,
// 3 the shot (a wand or arrows); -1 for a kind nobody wears.
int wornSlotOf(int category);
// "worn": only in the pouch (a wand or arrows also in a pouch pot), one a
// slot, the shot icon showing the shot slot's item or nothing (a load set
// not to re-equip leaves it unshown), and nothing for an empty slot.
void checkWornItems(const Hud& hud, Violations& out);
// "foot item": while an item window is open, footItemIndex is -1 or an item
// on the hero's cell.
void checkFootItem(const Hud& hud, Violations& out);
// "items T": no temporary item alive; "items L": every Item alive is in a place.
void checkItemCensus(const Hud& hud, Violations& out);
void checkItems(const World& world, Violations& out);

}  // namespace turnprobe

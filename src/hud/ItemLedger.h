#pragma once
// The item ledger: items never vanish or double.
//
// The places are the floor's items, the pouch, the open storage box and the
// lost items, each with what its pots hold. Five counters sum them up:
//   N  item objects;
//   A  the arrows: the sum of every arrow stack's quantity;
//   G  gold: dungeonGold + townGold + the amount lying in every gold item 2300;
//   U  unpaid shop goods;
//   D  shopDebt, the price of unpaid goods already used up.
// Code that changes one of them (an item made, used up, sold, lost, a purse
// paid, a bill run up) notes an event here with the item, the change and why.
// Moving an item from one place to another changes no counter and needs no
// note (noting it anyway, with a zero change, names the move in a failure).
//
// The turn probe listens: at every wait for input each counter's change since
// the last wait must equal the sum of the events noted, item kind by item kind
// for N, and an unpaid item may leave U only by a bill (D up by its price), a
// theft, a take-back, a purchase, a sale, a blast, a mimic or its floor being
// left (mayEndUnpaid). It also
// checks that no temporary item is alive and that every Item alive is in a
// place (T and L, src/catalogue/Item.h). Silent unless a listener is set.
//
// A stand-in that cannot note what the real action does keeps the check of a
// counter off for its reason (standInsOff(), shown in the dump); the code
// that builds the action deletes its row and notes its events.

#include <cstdint>
#include <functional>
#include <map>
#include <span>

#include "engine/Ref.h"

class Hud;
class Item;

namespace itemledger {

enum class Reason : uint8_t {
    Unnamed,  // note(itemId, change): a count without a reason
    Use,
    Move,
    Exchange,
    Hit,
    Drop,  // an item laid down, a defeated monster's drop
    Land,
    Lost,
    Shot,
    Break,
    Blast,
    Transform,
    Trap,
    Reclaim,  // the lost items read back
    Create,
    Replace,
    Remove,
    Merge,
    Sale,
    Box,     // the open box read or put away
    Stored,  // the pouch kept aside while a quest is played
    Quest,   // the quest's end: its pouch goes, the kept one comes back
    Buy,
    Bill,
    Theft,
    TakeBack,
    Pickup,
    Mimic,
    Resale,  // the homecoming sends the pouch to the resale shop
    Death,   // the dungeon's gold lost with the run
    Floor,   // a floor's list left behind or a new one built
    Script,  // the driver's own staging
};
const char* reasonName(Reason reason);

// One counter each; a change is the same type.
struct Counts {
    long items = 0;   // N
    long arrows = 0;  // A
    long gold = 0;    // G
    long unpaid = 0;  // U
    long debt = 0;    // D

    Counts& operator+=(const Counts& o);
    Counts& operator-=(const Counts& o);
    friend Counts operator+(Counts a, const Counts& b) { return a += b; }
    friend Counts operator-(Counts a, const Counts& b) { return a -= b; }
    friend bool operator==(const Counts&, const Counts&) = default;
};

// The item with what it holds (N, A, U and the gold it carries).
Counts countOf(const Item& item);
Counts countOf(const engine::RefVector<Item>& list);
// Every place, the purses and the debt.
Counts countPlaces(const Hud& hud);
// What every place holds, kind by kind (item id to count).
using KindCounts = std::map<int, long>;
KindCounts countKinds(const Hud& hud);

struct Event {
    Reason reason = Reason::Unnamed;
    int itemId = 0;  // 0: no item moved (a purse, the debt)
    Counts change;
};

using Listener = std::function<void(const Event&)>;
// Returns the listener it replaces, so a caller listening for a while can put it back.
Listener setListener(Listener listener);

void note(const Event& event);
void note(Reason reason, int itemId, const Counts& change);
// Shorthand: `change` items of the kind made (> 0) or used up (< 0).
void note(int itemId, long change);
// The item and each item inside it join the places, or leave them: one event
// per item, so every kind is counted.
void added(Reason reason, const Item& item);
void removed(Reason reason, const Item& item);
void added(Reason reason, const engine::RefVector<Item>& list);
void removed(Reason reason, const engine::RefVector<Item>& list);
// A purse or the debt changed by `amount`.
void gold(Reason reason, long amount);
void debt(Reason reason, long amount);
// The item and what it holds stop being shop goods (bought, stolen, billed):
// their shop flags go and U falls by as many, under `reason`.
void settle(Reason reason, Item& item);
// An unpaid item is billed: it is settled and its price joins D.
void billed(Item& item, long price);

// Notes whatever the places gain or lose while it lives, under one reason:
// for reading a save file back into a list, whose items are whatever the
// file holds. Anything else notes what it does item by item.
class Measured {
public:
    Measured(const Hud& hud, Reason reason);
    ~Measured();
    Measured(const Measured&) = delete;
    Measured& operator=(const Measured&) = delete;

private:
    const Hud& hud_;
    Reason reason_;
    Counts counts_;
    KindCounts kinds_;
};

// A floor's list replaced: what it held leaves as the scope begins, what the
// new floor holds arrives as it ends (reason Floor). The pouch, the box and
// the lost items carry over, so whatever the change does to them is noted
// by the code that does it.
class FloorChange {
public:
    explicit FloorChange(const Hud& hud);
    ~FloorChange();
    FloorChange(const FloorChange&) = delete;
    FloorChange& operator=(const FloorChange&) = delete;

private:
    const Hud& hud_;
};

// --- what the probe checks -------------------------------------------------

enum class Counter : uint8_t { N, A, G, U, D, T, L };
const char* counterName(Counter counter);

// A counter left unchecked while events of `reason` come from a stand-in.
struct Off {
    Counter counter;
    Reason reason;
    const char* why;
};
std::span<const Off> standInsOff();

// A fall in U is one of these, or the player's things would be shop goods
// lost without a trace.
bool mayEndUnpaid(Reason reason);

}  // namespace itemledger

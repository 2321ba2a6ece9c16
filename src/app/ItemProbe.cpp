/*
 * Holds the game's item lists against two kinds of test: whether their totals moved only as the
 * noted events say, and whether the lists keep their standing rules. Events gather in the ledger
 * through note(); check() counts the places anew, compares the difference with the gathered sums,
 * then makes the new count the base for the next comparison. The standing rules share no state
 * with the ledger: each flattens the lists into records of item and place, pots included, and
 * walks those. Both sides append readable findings to a list the caller owns and change nothing in
 * the game.
 */
#include "app/ItemProbe.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <utility>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "text/TextFormat.h"

namespace turnprobe {

namespace {

using itemledger::Counter;
using itemledger::Counts;

// Counts only the pouch's top level, so a pot with five items in it takes one of the 20. The box
// limit below also counts what lies inside pots.
constexpr int kPouchLimit = 20;
constexpr long kBoxLimit = 100;
constexpr int kArrowCap = 99;
constexpr int kShotSlot = 3;
constexpr const char* kNoIcon = "empty.png";
constexpr const char* kUnknownWandIcon = "item_1400_siki.png";

// Only a gain needs a sign added: 3 gives "+3", -3 already carries its own, and zero stays a plain
// "0".
std::string signedText(long n) { return n > 0 ? stringf("+%d", n) : std::to_string(n); }

// Lets the checks loop over the counters by name instead of repeating themselves for each field. A
// counter outside these five reads as 0.
long counterOf(const Counts& c, Counter counter) {
    switch (counter) {
        case Counter::N: return c.items;
        case Counter::A: return c.arrows;
        case Counter::G: return c.gold;
        case Counter::U: return c.unpaid;
        case Counter::D: return c.debt;
        default: return 0;
    }
}

// An item with where it lies, for the walk over every place.
struct Placed {
    // Both pointers are borrowed from the lists, so a record is good only while those lists stay
    // unchanged.
    const Item* item;
    std::string where;
    const Item* pot;  // the pot that holds it, or null at the top level
};

// Goes depth first and puts a pot before its contents. The place name grows on the way down: the
// first item in the pot at pouch index 3 becomes "pouch 3 content 0". The checks below read the
// place back from the start of that text, so its form is more than wording.
void walkList(const engine::RefVector<Item>& list, const std::string& name, const Item* pot,
              std::vector<Placed>& out) {
    for (size_t i = 0; i < list.size(); ++i) {
        // The recursion does not ask for the category, so contents held by something that is no
        // pot, or by a pot inside a pot, also reach the checks that report them.
        const Item* item = list.at(i);
        const std::string where = name + " " + std::to_string(i);
        out.push_back({item, where, pot});
        walkList(item->potContents, where + " content", item, out);
    }
}

struct PlaceList {
    const engine::RefVector<Item>* list;
    const char* name;
};

// The order of the lists decides which place counts as the first when an item is found twice: an
// item on the floor and in the pouch is reported from the pouch as also being on the floor.
std::vector<Placed> everyPlaced(const Hud& hud) {
    std::vector<Placed> out;
    for (const PlaceList& p : {PlaceList{&hud.floorItems, "floorItems"}, PlaceList{&hud.pouch, "pouch"},
                               PlaceList{&hud.storageBox, "storageBox"}, PlaceList{&hud.lostItems, "lostItems"}})
        walkList(*p.list, p.name, nullptr, out);
    return out;
}

std::string itemText(const Placed& p) {
    return "item " + std::to_string(p.item->itemId) + " (" + p.where + ")";
}

// For a pot, usedCount has to follow the real list: a count of 2 with three items inside is
// reported. The nesting test stands apart from the count test, so one pot can give two findings.
void checkPot(const Placed& p, Violations& out) {
    const Item& item = *p.item;
    const long contents = static_cast<long>(item.potContents.size());
    if (item.itemCategory == ItemCategory::Pot) {
        if (item.usedCount != contents)
            out.push_back({"pot", itemText(p) + " counts " + std::to_string(item.usedCount) + " contents and holds " +
                                      std::to_string(contents)});
    } else if (contents != 0) {
        out.push_back({"pot", itemText(p) + " is no pot and holds " + std::to_string(contents) + " items"});
    }
    if (p.pot && item.itemCategory == ItemCategory::Pot) out.push_back({"pot", itemText(p) + " is a pot in a pot"});
}

// The space after the word keeps the match to the list's own name. Items in a pouch pot pass too,
// because "pouch 3 content 0" has the same start; callers tell them apart by the pot pointer.
bool inPouch(const Placed& p) { return p.where.rfind("pouch ", 0) == 0; }

// Claims a slot for the first worn item that fits and reports a later one against it, so two worn
// weapons give one finding that names both. The slots keep pointers to the caller's records, so
// that vector must not grow while they are in use. Null means the item claimed nothing.
const Placed* checkOneWorn(const Placed& p, const Placed* (&slots)[4], Violations& out) {
    const int slot = wornSlotOf(p.item->itemCategory);
    if (slot < 0) {
        out.push_back({"worn", itemText(p) + " is worn, but no slot takes its kind"});
        return nullptr;
    }
    const bool shot = slot == kShotSlot;
    // Being in a pot is excused for the shot slot alone: a worn wand in a pouch pot passes, a worn
    // shield there does not, and a worn wand in the box fails like the rest.
    if (!inPouch(p) || (p.pot && !shot)) {
        out.push_back({"worn", itemText(p) + " is worn outside the pouch"});
        return nullptr;
    }
    if (slots[slot]) {
        out.push_back({"worn", itemText(p) + " and " + itemText(*slots[slot]) + " are worn in slot " +
                                   std::to_string(slot)});
        return nullptr;
    }
    slots[slot] = &p;
    return &p;
}

// The categories of the item windows: the pouch and box lists, a pot's
// contents, the sub-menus and the descriptions.
bool itemWindowOpen(int uiMode) {
    switch (uiMode) {
        case UiMode::ItemList:
        case UiMode::FootItemMenu:
        case UiMode::ItemDescription:
        case UiMode::PotItemDescription:
        case UiMode::BoxSell:
        case UiMode::PotView:
        case UiMode::PotSubMenu:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Wands and arrows give the same number, so wearing one of each at once counts as two items in
// slot 3.
int wornSlotOf(int category) {
    switch (category) {
        case ItemCategory::Weapon: return 0;
        case ItemCategory::Shield: return 1;
        case ItemCategory::Accessory: return 2;
        case ItemCategory::Wand:
        case ItemCategory::Arrow: return kShotSlot;
        default: return -1;
    }
}

// ------------------------------------------------------------------- ledger

void ItemLedger::start(const Hud& hud) {
    // Old notes are dropped along with taking the new base. They describe changes this count
    // already contains and would be counted twice at the next check.
    last_ = itemledger::countPlaces(hud);
    lastIds_ = itemledger::countKinds(hud);
    noted_ = Counts{};
    notedIds_.clear();
    tally_.clear();
    started_ = true;
}

// Leaves the last counts standing but clears the started flag, so the next check compares nothing
// and only takes a fresh base.
void ItemLedger::restart() {
    noted_ = Counts{};
    notedIds_.clear();
    tally_.clear();
    started_ = false;
}

// The sums per kind take only events that name an item and change the number of items. The totals
// and the tally take the event regardless, so a gold event without an item still shows up in the
// text.
void ItemLedger::note(const itemledger::Event& event) {
    noted_ += event.change;
    if (event.itemId != 0 && event.change.items != 0) notedIds_[event.itemId] += event.change.items;
    Tally& t = tally_[event.reason];
    ++t.events;
    t.change += event.change;
}

bool ItemLedger::offNow(Counter counter) const {
    for (const itemledger::Off& off : itemledger::standInsOff())
        if (off.counter == counter && tally_.count(off.reason)) return true;
    return false;
}

// Counters whose changes cancel out are left out, so two events with no net effect read "x2 (no
// change)". The separator doubles as the sign that something was written: it stays empty until the
// first counter is printed.
std::string ItemLedger::notedText() const {
    std::string out;
    for (const auto& [reason, t] : tally_) {
        if (!out.empty()) out += ", ";
        out += itemledger::reasonName(reason);
        out += stringf(" x%d (", t.events);
        const char* sep = "";
        for (Counter c : {Counter::N, Counter::A, Counter::G, Counter::U, Counter::D}) {
            const long n = counterOf(t.change, c);
            if (n == 0) continue;
            out += stringf("%s%s %s", sep, itemledger::counterName(c), signedText(n));
            sep = " ";
        }
        if (*sep == '\0') out += "no change";
        out += ")";
    }
    return out.empty() ? "none" : out;
}

std::string ItemLedger::offText() const {
    std::string out;
    for (const itemledger::Off& off : itemledger::standInsOff()) {
        if (!tally_.count(off.reason)) continue;
        if (!out.empty()) out += "; ";
        out += std::string(itemledger::counterName(off.counter)) + " for " + itemledger::reasonName(off.reason) +
               ": " + off.why;
    }
    return out;
}

// With 5 before, 7 after and +1 noted, the difference is +2 and the finding ends in "+1
// unexplained". A negative remainder means more was noted than arrived.
void ItemLedger::checkCounter(Counter counter, long before, long after, long noted, Violations& out) const {
    if (after - before == noted || offNow(counter)) return;
    out.push_back({std::string("items ") + itemledger::counterName(counter),
                   std::to_string(before) + " -> " + std::to_string(after) + " (" + signedText(after - before) +
                       "), events noted " + signedText(noted) + ": " + notedText() + "; " +
                       signedText(after - before - noted) + " unexplained"});
}

// Catches what the total hides: if one item turns into another kind without an event, the total
// still fits, but one kind is short by one and the other has one too many.
void ItemLedger::checkKinds(const ItemCounts& now, Violations& out) const {
    if (offNow(Counter::N)) return;
    // The ids come from three maps, so a kind that has vanished, one that is new and one that was
    // noted but is in no place are each compared.
    std::set<int> ids;
    for (const ItemCounts* m : {&now, &lastIds_, &notedIds_})
        for (const auto& [id, n] : *m) ids.insert(id);
    // A kind missing from a map counts as 0. The maps are const here, so the subscript operator,
    // which would insert the id, cannot be used.
    auto at = [](const ItemCounts& m, int id) { return m.count(id) ? m.at(id) : 0L; };
    for (int id : ids) {
        const long before = at(lastIds_, id);
        const long after = at(now, id);
        const long noted = at(notedIds_, id);
        if (after - before == noted) continue;
        out.push_back({"items N", "item " + std::to_string(id) + ": " + std::to_string(before) + " -> " +
                                      std::to_string(after) + " (" + signedText(after - before) +
                                      "), noted for it " + signedText(noted) + "; " +
                                      signedText(after - before - noted) + " unexplained"});
    }
}

// Unpaid goods may leave a list and come back (a thrown ware lands again);
// what is lost of them in all must be a reason's that may end them.
void ItemLedger::checkUnpaidEnds(Violations& out) const {
    // Sums over the reasons that may not end unpaid goods. A throw at -1 and a landing at +1 give
    // 0 and pass; -2 and +1 leave one item to report. The text names only reasons whose own sum is
    // negative.
    if (offNow(Counter::U)) return;
    long lost = 0;
    std::string by;
    for (const auto& [reason, t] : tally_) {
        if (itemledger::mayEndUnpaid(reason)) continue;
        lost += t.change.unpaid;
        if (t.change.unpaid < 0) by += std::string(by.empty() ? "" : ", ") + itemledger::reasonName(reason);
    }
    if (lost >= 0) return;
    out.push_back({"items U", std::to_string(-lost) + " unpaid item(s) ended by " + by +
                                  ": only a bill, a theft, a take-back, a purchase, a sale or the floor left behind "
                                  "ends unpaid goods"});
}

// The comparison has to come before the counts are replaced and the notes cleared, since the
// findings quote both. The base moves on even while the ledger is disabled, so switching it on
// later does not blame old changes.
void ItemLedger::check(const Hud& hud, Violations& out) {
    const Counts now = itemledger::countPlaces(hud);
    ItemCounts nowIds = itemledger::countKinds(hud);
    if (enabled && started_) {
        for (Counter c : {Counter::N, Counter::A, Counter::G, Counter::U, Counter::D})
            checkCounter(c, counterOf(last_, c), counterOf(now, c), counterOf(noted_, c), out);
        checkKinds(nowIds, out);
        checkUnpaidEnds(out);
    }
    last_ = now;
    lastIds_ = std::move(nowIds);
    noted_ = Counts{};
    notedIds_.clear();
    tally_.clear();
    started_ = true;
}

// -------------------------------------------------------------------- rules

void checkItemPlaces(const Hud& hud, Violations& out) {
    // The map below keeps pointers into this vector, so nothing may be added to it during the
    // walk.
    const std::vector<Placed> all = everyPlaced(hud);
    std::unordered_map<const Item*, const Placed*> seen;
    long boxed = 0;
    for (const Placed& p : all) {
        auto [at, fresh] = seen.emplace(p.item, &p);
        // The map keeps the first place of an item, so a third occurrence is again reported
        // against the first.
        if (!fresh) out.push_back({"item places", itemText(p) + " is also " + at->second->where});
        if (p.item->isTemporaryItem) out.push_back({"temporary", itemText(p) + " is a temporary item in a list"});
        checkPot(p, out);
        if (p.item->itemCategory == ItemCategory::Arrow && (p.item->quantity < 1 || p.item->quantity > kArrowCap))
            out.push_back({"arrows", itemText(p) + " is a stack of " + std::to_string(p.item->quantity)});
        if (p.where.rfind("storageBox ", 0) == 0) ++boxed;
    }
    if (hud.pouch.size() > static_cast<size_t>(kPouchLimit))
        out.push_back({"pouch size", std::to_string(hud.pouch.size()) + " items in the pouch"});
    if (boxed > kBoxLimit) out.push_back({"box size", std::to_string(boxed) + " items in the open box"});
    for (size_t i = 0; i < hud.itemOverride.size(); ++i) {
        const Item* picked = hud.itemOverride.at(i);
        // Compares the object itself and not its id: a selected item counts as missing even if
        // another of the same kind lies in the pouch.
        if (!seen.count(picked))
            out.push_back({"selection", "itemOverride " + std::to_string(i) + " (item " +
                                            std::to_string(picked->itemId) + ") is in no place"});
    }
}

// The slots are filled from the worn flags first, because the picture can be judged only once it
// is known which item, if any, holds the shot slot. Without an icon only the flags are checked.
void checkWornItems(const Hud& hud, Violations& out) {
    const std::vector<Placed> all = everyPlaced(hud);
    const Placed* slots[4] = {};
    for (const Placed& p : all)
        if (p.item->isEquipped) checkOneWorn(p, slots, out);
    if (!hud.shotIcon) return;
    const std::string& shown = hud.shotIcon->getSpriteFrameName();
    const Item* shot = slots[kShotSlot] ? slots[kShotSlot]->item : nullptr;
    // A floor loaded while the re-equipping after a load was switched off
    // leaves the worn shot unshown until it is worn again, whatever the
    // setting says since; another item's picture is always wrong.
    const bool right = shot ? shown == Item::itemFrameName(shot->itemId) ||
                                  (shot->itemCategory == ItemCategory::Wand && shown == kUnknownWandIcon) ||
                                  shown == kNoIcon
                            : shown == kNoIcon;
    if (!right)
        out.push_back({"worn", "the shot icon shows " + shown + " for " +
                                   (shot ? itemText(*slots[kShotSlot]) : std::string("an empty shot slot"))});
}

// Passes at once when no item window is open, the index is -1 or there are no actors, as the
// hero's cell is read from the first actor. The range is tested before the list is read, so a
// stale index becomes a finding instead of a read past the end.
void checkFootItem(const Hud& hud, Violations& out) {
    if (!itemWindowOpen(hud.uiMode) || hud.footItemIndex == -1 || hud.floorMonsters.empty()) return;
    const TilePos hero = hud.floorMonsters.at(0)->tilePos;
    const int i = hud.footItemIndex;
    if (i >= 0 && static_cast<size_t>(i) < hud.floorItems.size() && hud.floorItems.at(static_cast<size_t>(i))->itemTilePos == hero)
        return;
    out.push_back({"foot item", "footItemIndex " + std::to_string(i) + " names no item on the hero's cell (" +
                                    std::to_string(static_cast<int>(hero.x)) + ", " +
                                    std::to_string(static_cast<int>(hero.y)) + ") of " +
                                    std::to_string(hud.floorItems.size()) + " floor items"});
}

// Compares the global count of living items with the records found by the walk. An item listed
// twice is counted twice there, so a duplicate upsets this sum as well as the rule on places.
void checkItemCensus(const Hud& hud, Violations& out) {
    if (const long t = Item::temporaryCount(); t != 0) {
        std::string ids;
        for (int id : Item::temporaryIds()) ids += stringf(" %d", id);
        out.push_back({"items T", std::to_string(t) + " temporary item(s) alive at rest:" + ids});
    }
    const long placed = static_cast<long>(everyPlaced(hud).size());
    if (const long live = Item::liveCount(); live != placed)
        out.push_back({"items L", std::to_string(live) + " items alive, " + std::to_string(placed) + " in the places"});
}

// Without a hud there are no lists to read, so the item rules pass.
void checkItems(const World& world, Violations& out) {
    if (!world.hud) return;
    checkItemPlaces(*world.hud, out);
    checkWornItems(*world.hud, out);
    checkFootItem(*world.hud, out);
    checkItemCensus(*world.hud, out);
}

}  // namespace turnprobe

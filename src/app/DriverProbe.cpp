/*
 * Runs one script line, already split into words: runProbeCommand finds the first word in
 * kCommands, and the handler returns a status and, on failure, the text to show. Checks read the
 * dump's JSON or the turn probe's findings. Staging writes into the Hud's own lists and, except in
 * lose-unnoted, reports the change to the item ledger. A set on a floor monster is undone when the
 * turn's checks newly reject the result. pass rests without stepping frames itself, and turn steps
 * them until the game waits for input.
 */
#include "app/DriverProbe.h"

#include <cstdlib>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/Driver.h"
#include "app/TurnProbe.h"
#include "catalogue/Enemy.h"
#include "catalogue/FieldVisit.h"
#include "catalogue/Item.h"
#include "catalogue/ItemTable.h"
#include "hud/Dump.h"
#include "hud/FieldJson.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"

namespace app {

namespace {

using nlohmann::json;

// The right-hand side of an expect: "<= 5" gives the operator "<=" with the value 5, while a bare
// 5 leaves the operator empty.
struct Comparison {
    std::string op;  // empty: equality with a JSON value
    json value;
};

// Strips at most one leading operator and reads what is left as JSON, so text to compare with must
// be in JSON quotes.
bool parseExpected(const std::string& text, Comparison& out, std::string& error) {
    std::string rest = text;
    // The first match wins, so "<=" must come before "<": the other way round, "<=5" would leave
    // "=5", which is not JSON. The two word operators include their blank.
    for (const char* op : {"has ", "size ", "<=", ">=", "<", ">"}) {
        const std::string o = op;
        if (rest.compare(0, o.size(), o) == 0) {
            out.op = o;
            rest = rest.substr(o.size());
            break;
        }
    }
    try {
        // JSON parsing skips leading blanks, so the " 5" left over from "<= 5" still reads as 5.
        out.value = json::parse(rest);
    } catch (const json::exception&) {
        error = "expected a JSON value, not " + text;
        return false;
    }
    // has accepts any JSON value; size and the four orderings need a number, which the next test
    // demands.
    if (out.op == "has ") return true;
    if (!out.op.empty() && !out.value.is_number()) {
        error = "a number must follow " + out.op + ", not " + rest;
        return false;
    }
    return true;
}

// A string holds a piece of text; a list holds an entry equal to the value
// or, for text, one that holds it.
bool contains(const json& found, const json& value) {
    if (found.is_string() && value.is_string()) return found.get<std::string>().find(value.get<std::string>()) != std::string::npos;
    if (!found.is_array()) return false;
    for (const json& e : found) {
        // The inner call gets a text entry, so it goes no deeper than one level: "ab" is found in
        // ["xaby"], but the number 3 needs an entry equal to 3.
        if (e == value || (e.is_string() && contains(e, value))) return true;
    }
    return false;
}

// A found value of the wrong type is a plain mismatch, not an error, so expect can still report
// what was there.
bool holds(const Comparison& c, const json& found) {
    if (c.op.empty()) return found == c.value;
    if (c.op == "has ") return contains(found, c.value);
    // Restricted to arrays and objects because the JSON library reports size 1 for text and 0 for
    // null, which would pass for real counts.
    if (c.op == "size ") return (found.is_array() || found.is_object()) && static_cast<double>(found.size()) == c.value.get<double>();
    if (!found.is_number()) return false;
    const double a = found.get<double>();
    const double b = c.value.get<double>();
    if (c.op == "<") return a < b;
    if (c.op == "<=") return a <= b;
    if (c.op == ">") return a > b;
    return a >= b;
}

// A line that cannot be understood gives kBadLineStatus; a missing path or a different value gives
// kMissedStatus, so a script's caller can tell a bad script from a failed expectation.
int cmdExpect(const std::vector<std::string>& words, std::string& error) {
    if (words.size() < 3) {
        error = "usage: expect PATH VALUE";
        return kBadLineStatus;
    }
    Comparison want;
    if (!parseExpected(joinWords(words, 2), want, error)) return kBadLineStatus;
    json::json_pointer path;
    try {
        // The pointer's constructor throws on text that is neither empty nor begins with a slash.
        // An empty pointer would mean the whole dump.
        path = json::json_pointer(words[1]);
    } catch (const json::exception&) {
        error = words[1] + " is not a JSON pointer";
        return kBadLineStatus;
    }
    // Kept in a local because found, below, refers into it.
    const json state = dump::dumpState();
    // Tested first because at() throws on a path that does not exist.
    if (!state.contains(path)) {
        error = "expect " + words[1] + " " + joinWords(words, 2) + ": nothing there";
        return kMissedStatus;
    }
    const json& found = state.at(path);
    if (holds(want, found)) return 0;
    std::string shown = found.dump();
    if (shown.size() > 400) shown = shown.substr(0, 400) + "...";
    error = "expect " + words[1] + " " + joinWords(words, 2) + ": found " + shown;
    return kMissedStatus;
}

// The actor and field a set's path names (/turn/actors/N/FIELD or
// /hud/floorMonsters/N/FIELD); none for any other path.
struct ActorField {
    // Borrowed from the Hud's monster list; null means the path names no actor field, and cmdSet
    // then skips the range checks.
    Enemy* actor = nullptr;
    int index = 0;
    std::string field;
};

// Both prefixes index hud->floorMonsters, so /turn/actors/2/FIELD and /hud/floorMonsters/2/FIELD
// give the same actor, index 2 and the field FIELD.
ActorField actorField(const std::string& pointer) {
    ActorField out;
    const Hud* hud = Hud::hud_Singleton;
    if (!hud) return out;
    for (const std::string_view list : {"/turn/actors/", "/hud/floorMonsters/"}) {
        if (pointer.compare(0, list.size(), list) != 0) continue;
        const char* rest = pointer.c_str() + list.size();
        char* end = nullptr;
        const long n = std::strtol(rest, &end, 10);
        // Turns away a path with no digits, one that stops at the number or runs on as in "2x",
        // and an index past the list. The at() below therefore stays in range.
        if (end == rest || *end != '/' || n < 0 || static_cast<size_t>(n) >= hud->floorMonsters.size()) return out;
        out.actor = hud->floorMonsters.at(static_cast<size_t>(n));
        out.index = static_cast<int>(n);
        out.field = end + 1;
        return out;
    }
    return out;
}

// Reads through the same field visitor that cmdSet restores with, so the value taken here fits the
// field it goes back into. The reader starts from JSON null.
json fieldValue(Enemy& actor, const std::string& field) {
    dump::FieldReader reader{field, json()};
    catalogue::visitEnemyFields(actor, reader);
    return reader.value;
}

// The order matters: note the actor's violations and old value, write, check again, and put the
// old value back if the write introduced a violation.
int cmdSet(const std::vector<std::string>& words, std::string& error) {
    if (words.size() < 3) {
        error = "usage: set PATH VALUE";
        return kBadLineStatus;
    }
    json value;
    try {
        value = json::parse(joinWords(words, 2));
    } catch (const json::exception&) {
        error = "expected a JSON value, not " + joinWords(words, 2);
        return kBadLineStatus;
    }
    const ActorField target = actorField(words[1]);
    turnprobe::Violations before;
    json old;
    if (target.actor) {
        turnprobe::checkActorValues(*target.actor, target.index, before);
        old = fieldValue(*target.actor, target.field);
    }
    // What the script sets on an item, a purse or the debt is its own doing.
    std::optional<itemledger::Measured> staged;
    // Lives until the function returns, so it spans both the write and a possible restore.
    if (const Hud* hud = Hud::hud_Singleton) staged.emplace(*hud, itemledger::Reason::Script);
    if (!dump::setState(words[1], value, error)) return kBadLineStatus;
    // An actor that already failed its checks is not judged again, since a failure afterwards
    // could not be blamed on this value.
    if (!target.actor || !before.empty()) return 0;
    // A value the turn's own checks would reject is no state to play from.
    turnprobe::Violations after;
    turnprobe::checkActorValues(*target.actor, target.index, after);
    if (after.empty()) return 0;
    std::string ignored;
    // Writes straight to the field by name rather than through setState; its error text is dropped
    // so that the range message below is the one shown.
    dump::FieldSetter restore{target.field, old, ignored};
    catalogue::visitEnemyFields(*target.actor, restore);
    error = "set " + words[1] + " " + joinWords(words, 2) + " is out of range: " + turnprobe::describe(after);
    return kBadLineStatus;
}

// Writes out only on success, so a caller's default, such as the pot -1 or the limit 5000,
// survives a refusal.
bool wholeNumber(const std::string& text, long lo, long hi, long& out, std::string& error) {
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    // Empty text needs its own test because strtol stops at its end without complaint. A number
    // too big for long comes back clamped, which lies outside the ranges used here and is refused
    // with the rest.
    if (text.empty() || *end != '\0' || n < lo || n > hi) {
        error = "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", not " + text;
        return false;
    }
    out = n;
    return true;
}

// A rank of 0 in the item table is taken as the sign that no such kind exists. The upper bound
// keeps the id within int for the lookup.
bool itemKind(const std::string& text, long& id, std::string& error) {
    if (!wholeNumber(text, 0, 99'999, id, error)) return false;
    if (catalogue::itemValue(static_cast<int>(id), ItemAttr::Rank) != 0) return true;
    error = "no item kind " + text;
    return false;
}

// The words of a staging command: its own, then an optional flag word, then
// an optional "in N" naming the pot that takes the item.
struct Staging {
    bool flag = false;
    long pot = -1;  // -1: no pot
};

// For "item 5 3 4 hidden in 2" own is 4: the flag moves at to 5, "in 2" moves it to 7, and 7 words
// means all were used. False with an empty error means the shape was wrong, and the caller fills
// in its usage; a bad pot number brings its own message.
bool stagingWords(const std::vector<std::string>& words, size_t own, const char* flag, Staging& out,
                  std::string& error) {
    size_t at = own;
    if (at < words.size() && words[at] == flag) {
        out.flag = true;
        ++at;
    }
    if (at + 2 == words.size() && words[at] == "in") {
        if (!wholeNumber(words[at + 1], 0, 10'000, out.pot, error)) return false;
        at += 2;
    }
    return at == words.size();
}

// The pot at `index` of `list` with room for one more, or null with `error` set.
constexpr size_t kPouchLimit = 20;

Item* potWithRoom(engine::RefVector<Item>& list, long index, const char* listName, std::string& error) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) {
        error = std::string("no item at ") + listName + " index " + std::to_string(index);
        return nullptr;
    }
    Item* pot = list.at(static_cast<size_t>(index));
    if (pot->itemCategory != ItemCategory::Pot) {
        error = std::string("the item at ") + listName + " index " + std::to_string(index) + " (" +
                std::to_string(pot->itemId) + ") is no pot";
        return nullptr;
    }
    // For a pot, quantity is its capacity and usedCount its filling, so one with 5 of 5 is
    // refused.
    if (pot->usedCount >= pot->quantity) {
        error = "the pot at " + std::string(listName) + " index " + std::to_string(index) + " is full (" +
                std::to_string(pot->usedCount) + " of " + std::to_string(pot->quantity) + ")";
        return nullptr;
    }
    return pot;
}

// The contents and usedCount must grow together, because potWithRoom judges the free room by
// usedCount alone. The item also takes over the pot's cell.
void intoPot(Item& pot, Item* item) {
    item->containerIndex = -1;
    item->itemTilePos = pot.itemTilePos;
    pot.potContents.pushBack(item);
    pot.usedCount += 1;
}

// Places an item on a floor cell, or in a pot lying on that cell. Words, kind and scene are all
// checked before anything is made.
int cmdItem(const std::vector<std::string>& words, std::string& error) {
    Staging staging;
    if (words.size() < 4 || !stagingWords(words, 4, "hidden", staging, error)) {
        if (error.empty()) error = "usage: item ID X Y [hidden] [in N]";
        return kBadLineStatus;
    }
    long id = 0, x = 0, y = 0;
    if (!itemKind(words[1], id, error) || !wholeNumber(words[2], 0, 10'000, x, error) ||
        !wholeNumber(words[3], 0, 10'000, y, error))
        return kBadLineStatus;
    GameScene* scene = GameScene::running();
    MapTile* map = scene ? scene->mapLayer : nullptr;
    Hud* hud = Hud::hud_Singleton;
    if (!map || !map->floorMap || !hud) {
        error = "item needs a floor";
        return kBadLineStatus;
    }
    const TilePos cell(static_cast<float>(x), static_cast<float>(y));
    if (staging.pot >= 0) {
        Item* pot = potWithRoom(hud->floorItems, staging.pot, "floor", error);
        if (!pot) return kBadLineStatus;
        // The cell must be given even with a pot, and a mismatch is refused, which catches an
        // index that points at a different pot than intended.
        if (pot->itemTilePos != cell) {
            error = "the pot at floor index " + std::to_string(staging.pot) + " lies on another cell";
            return kBadLineStatus;
        }
        Item* item = Item::createItem(static_cast<int>(id), engine::Vec2());
        intoPot(*pot, item);
        itemledger::added(itemledger::Reason::Script, *item);
        return 0;
    }
    // The floor list must have grown for the command to succeed; that is what makes back() the new
    // item when the ledger is told.
    const size_t before = hud->floorItems.size();
    if (map->mapCollisionMax(cell) || !map->createItem(static_cast<int>(id), cell, staging.flag) ||
        hud->floorItems.size() <= before) {
        error = "no item can lie on that cell";
        return kBadLineStatus;
    }
    // The script makes it out of nothing, as the game's own makers say they do.
    itemledger::added(itemledger::Reason::Script, *hud->floorItems.back());
    return 0;
}

// Worn as equipping wears it: what the slot held comes off, the abilities
// switch on and the shot icon shows a wand or arrows.
void wear(Hud& hud, Item* item, int slot) {
    // Taken off first, so the slot does not hold two worn items at once.
    if (Item* worn = hud.getEquip(slot)) hud.itemReEquip(worn);
    item->isEquipped = true;
    hud.equipAbility(item, true);
    if (slot == 3) {
        hud.changeWand(item);
        hud.wandYaCount(item);
    }
}

// Here "in N" counts in the pouch, whereas for item it counts in the floor list.
int cmdGive(const std::vector<std::string>& words, std::string& error) {
    Staging staging;
    if (words.size() < 2 || !stagingWords(words, 2, "equip", staging, error)) {
        if (error.empty()) error = "usage: give ID [equip] [in N]";
        return kBadLineStatus;
    }
    long id = 0;
    if (!itemKind(words[1], id, error)) return kBadLineStatus;
    Hud* hud = Hud::hud_Singleton;
    if (!hud) {
        error = "give needs a game";
        return kBadLineStatus;
    }
    const int slot = turnprobe::wornSlotOf(catalogue::itemValue(static_cast<int>(id), ItemAttr::Category));
    // A negative slot means the kind cannot be worn. Inside a pot only slot 3 may be, so "equip in
    // N" is refused for the other slots.
    if (staging.flag && (slot < 0 || (staging.pot >= 0 && slot != 3))) {
        error = "item kind " + words[1] + (slot < 0 ? " is not worn" : " is not worn inside a pot");
        return kBadLineStatus;
    }
    // An item put into a pot adds no pouch entry, so the limit of 20 below applies only without a
    // pot.
    Item* pot = staging.pot >= 0 ? potWithRoom(hud->pouch, staging.pot, "pouch", error) : nullptr;
    if (staging.pot >= 0 && !pot) return kBadLineStatus;
    // The game never carries more than a full pouch; staging may not either.
    if (!pot && hud->pouch.size() >= kPouchLimit) {
        error = "the pouch is full (" + std::to_string(hud->pouch.size()) + " items)";
        return kBadLineStatus;
    }
    Item* item = Item::createItem(static_cast<int>(id), engine::Vec2());
    if (pot) {
        intoPot(*pot, item);
    } else {
        hud->pouch.pushBack(item);
    }
    // Made out of nothing: the item ledger is told, as for any item the game makes.
    itemledger::added(itemledger::Reason::Script, *item);
    // Comes last, once the item is in its list and the ledger knows of it.
    if (staging.flag) wear(*hud, item, slot);
    return 0;
}

// Staging starts from a known pouch: a run's start packs food, which most
// staged cases do not want.
int cmdEmptyPouch(const std::vector<std::string>& words, std::string& error) {
    if (words.size() != 1) {
        error = "usage: empty-pouch";
        return kBadLineStatus;
    }
    Hud* hud = Hud::hud_Singleton;
    if (!hud) {
        error = "empty-pouch needs a game";
        return kBadLineStatus;
    }
    // Worn items come off before the list is cleared, those inside pots too, so that their effects
    // do not outlast them.
    for (Item* item : hud->pouch) {
        if (item->isEquipped) hud->itemReEquip(item);
        for (Item* inside : item->potContents)
            if (inside->isEquipped) hud->itemReEquip(inside);
    }
    // Must precede clear(), while the list still shows what is going.
    itemledger::removed(itemledger::Reason::Script, hud->pouch);
    hud->pouch.clear();
    return 0;
}

// Tests only: a pouch item vanishes and nobody tells the item ledger, the
// fault the ledger is there to catch.
int cmdLoseUnnoted(const std::vector<std::string>& words, std::string& error) {
    long index = 0;
    if (words.size() != 2 || !wholeNumber(words[1], 0, 10'000, index, error)) {
        if (error.empty()) error = "usage: lose-unnoted N";
        return kBadLineStatus;
    }
    Hud* hud = Hud::hud_Singleton;
    if (!hud || static_cast<size_t>(index) >= hud->pouch.size()) {
        error = "no item at pouch index " + words[1];
        return kBadLineStatus;
    }
    Item* item = hud->pouch.at(static_cast<size_t>(index));
    // Taken off properly, so the missing ledger entry is the irregularity left behind and not a
    // worn item that no longer exists.
    if (item->isEquipped) hud->itemReEquip(item);
    hud->pouch.erase(static_cast<size_t>(index));
    return 0;
}

int cmdHashlog(const std::vector<std::string>& words, std::string& error) {
    if (words.size() != 2) {
        error = "usage: hashlog FILE";
        return kBadLineStatus;
    }
    turnprobe::installWatch();
    // A log that cannot be opened counts as a bad line, not as a missed expectation.
    return turnprobe::watch().openHashLog(words[1], error) ? 0 : kBadLineStatus;
}

// Reports what the watch has gathered so far together with what is wrong at this moment.
int cmdCheck(const std::vector<std::string>& words, std::string& error) {
    if (words.size() != 1) {
        error = "usage: check";
        return kBadLineStatus;
    }
    turnprobe::Violations found = turnprobe::watch().violations();
    // Cleared once copied, so a second check does not repeat old findings.
    turnprobe::watch().clearViolations();
    const turnprobe::World world = turnprobe::runningWorld();
    // The at-rest checks apply only while the game waits for input; in the middle of a turn the
    // every-frame ones are used.
    const turnprobe::Violations now =
        turnprobe::waitingForInput() ? turnprobe::checkAtRest(world) : turnprobe::checkEveryFrame(world);
    found.insert(found.end(), now.begin(), now.end());
    if (found.empty()) return 0;
    error = "check: " + turnprobe::describe(found);
    return kMissedStatus;
}

// What the idle pad's rest button does; the towns but the second keep it off.
int cmdPass(const std::vector<std::string>& words, std::string& error) {
    if (words.size() != 1) {
        error = "usage: pass";
        return kBadLineStatus;
    }
    GameScene* scene = GameScene::running();
    Hud* hud = Hud::hud_Singleton;
    if (!scene || !hud) {
        error = "pass needs a dungeon or town scene";
        return kBadLineStatus;
    }
    const std::string runs = turnprobe::whatStillRuns();
    // A busy game is a miss rather than a bad line, and the message names what is still running.
    if (hud->uiMode != UiMode::Free || !runs.empty()) {
        error = "pass: the game is not idle (uiMode " + std::to_string(hud->uiMode) +
                (runs.empty() ? std::string(")") : "; " + runs + ")");
        return kMissedStatus;
    }
    if (hud->inTown && hud->townNumber != 2) return 0;
    scene->playerRest();
    return 0;
}

// Tests before it steps, so an idle game costs no frame and "turn 0" merely asks. With a limit of
// 2 it tests three times and steps twice before giving up.
int cmdTurn(const std::vector<std::string>& words, std::string& error) {
    long limit = 5000;
    if (words.size() > 2 || (words.size() == 2 && !wholeNumber(words[1], 0, 10'000'000, limit, error))) {
        if (error.empty()) error = "usage: turn [MAX]";
        return kBadLineStatus;
    }
    for (long frames = 0;; ++frames) {
        const turnprobe::Activity activity = turnprobe::activityNow();
        if (activity.waiting()) return 0;
        if (frames >= limit) {
            error = "turn: still not waiting for input after " + std::to_string(limit) +
                    " frames: " + activity.stillRuns();
            return kMissedStatus;
        }
        ScriptRunner::stepFrames(1);
    }
}

struct ProbeCommand {
    const char* name;
    int (*run)(const std::vector<std::string>&, std::string&);
};

// Names must match exactly; a new command needs a row here to be reachable.
constexpr ProbeCommand kCommands[] = {
    {"expect", cmdExpect}, {"set", cmdSet},         {"item", cmdItem},
    {"give", cmdGive},     {"hashlog", cmdHashlog}, {"check", cmdCheck},
    {"pass", cmdPass},     {"turn", cmdTurn},       {"empty-pouch", cmdEmptyPouch},
    {"lose-unnoted", cmdLoseUnnoted},
};

}  // namespace

// The single blank matters to parseExpected: "size" and "3" become "size 3" again, which its "size
// " operator matches. A first past the end gives empty text.
std::string joinWords(const std::vector<std::string>& words, size_t first) {
    std::string out;
    for (size_t i = first; i < words.size(); ++i) {
        if (i > first) out += ' ';
        out += words[i];
    }
    return out;
}

// Needs at least one word, since words[0] is read at once.
int runProbeCommand(const std::vector<std::string>& words, std::string& error) {
    for (const ProbeCommand& c : kCommands) {
        if (words[0] == c.name) return c.run(words, error);
    }
    error = "unknown command " + words[0];
    return kBadLineStatus;
}

}  // namespace app

/*
 * Watches the running game from the end of each frame and collects broken rules and stalls. Each
 * frame takes a snapshot of what is still moving; when that first shows a wait for input, the
 * fuller set of rules runs, the item ledger is settled and a line may go to the hash log. The hash
 * reduces the state of the run to one number, so that two runs can be compared turn by turn. The
 * checks only read the game and append findings, while the shared watch keeps counters from frame
 * to frame. Installing it ties the frame hook, the item events and the dump section to that one
 * object.
 */
#include "app/TurnProbe.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <set>
#include <type_traits>
#include <utility>

#include "catalogue/Enemy.h"
#include "catalogue/FieldVisit.h"
#include "catalogue/Item.h"
#include "engine/Director.h"
#include "hud/Dump.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "map/Collision.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"

namespace turnprobe {

// ----------------------------------------------------------------- the hash

void Fnv1a64::bytes(const void* data, size_t size) {
    // FNV-1a mixes the byte in before it multiplies; swapping the two steps gives a different
    // hash. The result depends on the order of the bytes, so callers must feed fields in a fixed
    // order.
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        hash_ ^= p[i];
        hash_ *= kPrime;
    }
}

// Writes the value out as eight bytes, lowest first, so the hash does not depend on the machine's
// byte order: 258 goes in as 2, 1 and six zeros. Negative numbers go in as their two's complement.
void Fnv1a64::add(int64_t value) {
    unsigned char b[8];
    const auto u = static_cast<uint64_t>(value);
    for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(u >> (8 * i));
    bytes(b, sizeof b);
}

// Equal values must give equal bits. Negative zero compares equal to zero and is replaced by the
// positive one, and the many NaN patterns are folded into one; otherwise two states that behave
// alike could hash differently.
void Fnv1a64::add(float value) {
    if (value == 0.0f) value = 0.0f;
    uint32_t bits = std::isnan(value) ? 0x7fc00000u : std::bit_cast<uint32_t>(value);
    add(static_cast<int64_t>(bits));
}

uint64_t fnv1a64(std::string_view text) {
    Fnv1a64 h;
    h.bytes(text.data(), text.size());
    return h.value();
}

// Sixteen digits and the terminator fill the buffer exactly. Leading zeros are kept, so hashes
// have one width and can be compared as text.
std::string hashText(uint64_t hash) {
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(hash));
    return out;
}

namespace {

// Feeds one visited field; texts stay out of the hash.
struct HashField {
    // Refers to the caller's running hash, so copies of this visitor feed the same one.
    Fnv1a64& h;
    template <class T>
    void operator()(const char*, const T& v) const {
        // The branches are chosen at compile time by the field's type, and the integer cast at the
        // end takes what is left. A new field type that cannot be cast to an integer needs a
        // branch of its own before that.
        if constexpr (std::is_same_v<T, std::string>) {
            return;
        } else if constexpr (std::is_same_v<T, TilePos> || std::is_same_v<T, PixelPos>) {
            h.add(v.x);
            h.add(v.y);
        } else if constexpr (std::is_array_v<T>) {
            for (const auto& e : v) h.add(static_cast<int64_t>(e));
        } else if constexpr (std::is_floating_point_v<T>) {
            // A wider floating type is narrowed first, so it goes through the same treatment of
            // zero and NaN.
            h.add(static_cast<float>(v));
        } else if constexpr (std::is_same_v<T, bool>) {
            h.add(v);
        } else {
            h.add(static_cast<int64_t>(v));
        }
    }
};

void hashItemList(Fnv1a64& h, const engine::RefVector<Item>& list) {
    // The length goes in before the items to mark where a list begins and ends. Without it, moving
    // the last floor item to the front of the pouch would feed the same bytes and leave the hash
    // unchanged.
    h.add(static_cast<int64_t>(list.size()));
    for (const Item* item : list) hashItem(h, *item);
}

void hashRunCounters(Fnv1a64& h, const Hud& d) {
    // A value's place in this list is part of the hash. Adding, removing or reordering an entry
    // changes the result for the same game state, so logs written before such a change no longer
    // compare with later ones.
    for (int v : {d.townNumber, static_cast<int>(d.inTown), d.strength, d.strengthMax, d.strengthBonus, d.defense,
                  d.defenseMax, d.defenseBonus, d.boostTurns, d.dungeonGold, d.townGold, d.turnCounter, d.shopRoom,
                  d.shopEntranceSide, d.shopDebt, d.unpaidTotal, d.dungeonId, d.saleAmount, d.floorNumber,
                  d.inputWait, d.playerDead, d.mapRevealLevel, d.bgmNumber, d.persistentStatus, d.keptCounter,
                  d.monsterHouseRoom, d.floorTurnLimit, d.quakeStage, d.killCount, d.currentRoom})
        h.add(static_cast<int64_t>(v));
    for (const TilePos& p : {d.shopDoorCell, d.shopKeeperCell}) {
        h.add(p.x);
        h.add(p.y);
    }
}

}  // namespace

void hashActor(Fnv1a64& h, const Enemy& unit) { catalogue::visitEnemyFields(unit, HashField{h}); }

// Contents are hashed after the item's own fields, and through the list function, so pots inside
// pots are followed too. An item that holds nothing still feeds a length of 0.
void hashItem(Fnv1a64& h, const Item& item) {
    catalogue::visitItemFields(item, HashField{h});
    hashItemList(h, item.potContents);
}

// Covers the counters, the actors, the floor and pouch items and the open menu; the storage box
// and the lost items are not fed. The draw counts come last: two runs that look alike but have
// drawn a different number of random values differ here, before the next draw makes it visible.
uint64_t stateHash(const Hud& hud, const platform::DrawCounts& draws) {
    Fnv1a64 h;
    hashRunCounters(h, hud);
    h.add(static_cast<int64_t>(hud.floorMonsters.size()));
    for (const Enemy* unit : hud.floorMonsters) hashActor(h, *unit);
    hashItemList(h, hud.floorItems);
    hashItemList(h, hud.pouch);
    h.add(static_cast<int64_t>(hud.uiMode));
    h.add(static_cast<int64_t>(hud.menuState));
    h.add(static_cast<int64_t>(draws.uniform));
    h.add(static_cast<int64_t>(draws.twister));
    h.add(static_cast<int64_t>(draws.device));
    return h.value();
}

// Before a hud exists this returns a fixed value, so the dump can ask at any time.
uint64_t currentHash() {
    const Hud* hud = Hud::hud_Singleton;
    if (!hud) return Fnv1a64::kOffset;
    return stateHash(*hud, platform::drawCounts());
}

// ------------------------------------------------------ waiting for input

namespace {

std::string actorName(int kind, int index) {
    std::string out = "actor ";
    out += std::to_string(index);
    out += " (kind ";
    out += std::to_string(kind);
    out += ")";
    return out;
}

std::string actorName(const Enemy& unit, int index) { return actorName(unit.monsterKind, index); }

std::string cellText(const TilePos& p) {
    std::string out = "(";
    out += std::to_string(static_cast<int>(p.x));
    out += ", ";
    out += std::to_string(static_cast<int>(p.y));
    out += ")";
    return out;
}

// Either sign is enough: an actor can have its next cell set with no velocity yet, or still have
// velocity with the two cells equal.
bool stepping(const Enemy& unit) {
    return unit.stepVelocityX != 0 || unit.stepVelocityY != 0 || unit.tilePos != unit.nextTilePos;
}

// Looks for the object itself, and gives -1 if it is not listed.
int indexIn(const Hud& hud, const Enemy* unit) {
    for (size_t i = 0; i < hud.floorMonsters.size(); ++i)
        if (hud.floorMonsters.at(i) == unit) return static_cast<int>(i);
    return -1;
}

}  // namespace

Activity activityNow() {
    Activity a;
    // Read before the early return, so a transition is recorded even while no scene is up. The
    // remaining fields keep their defaults in that case.
    a.transition = engine::Director::getInstance().isInTransition();
    const Hud* hud = Hud::hud_Singleton;
    const GameScene* scene = GameScene::running();
    if (!hud || !scene) {
        a.noScene = true;
        return a;
    }
    a.rebuild = scene->floorRebuilding;
    a.stepFramesLeft = scene->stepFramesLeft;
    a.liveContinuations = scene->liveContinuations();
    // The front entry may be read only if there is one, hence the test on the count.
    if (a.liveContinuations > 0) {
        const auto live = scene->liveContinuationsDue();
        a.continuation = live.front().first;
        a.continuationDue = live.front().second;
    }
    // The animated actors in their order: the floor's, then the retired ones.
    for (const Enemy* unit : hud->floorMonsters) {
        if (scene->attackTimersLive(*unit)) {
            a.attackTimers = Activity::Who{unit->monsterKind, indexIn(*hud, unit)};
            break;
        }
    }
    // The loop condition ends the search at the first hit and skips it entirely if a floor actor
    // was found. A retired actor has no place in the floor list, so it gets index -1.
    for (size_t i = 0; i < scene->retiredActors().size() && !a.attackTimers; ++i) {
        const Enemy* unit = scene->retiredActors().at(i);
        if (scene->attackTimersLive(*unit)) a.attackTimers = Activity::Who{unit->monsterKind, -1};
    }
    for (size_t i = 0; i < hud->floorMonsters.size() && !a.stepping; ++i) {
        const Enemy& unit = *hud->floorMonsters.at(i);
        if (stepping(unit)) a.stepping = Activity::Who{unit.monsterKind, static_cast<int>(i)};
    }
    a.inputLocked = scene->inputLocked;
    a.turnRunning = hud->uiMode == UiMode::TurnRunning;
    a.held = scene->turnHeld();
    a.sceneLock = scene->sceneLock;
    a.sceneTimers = scene->getNumberOfRunningActions();
    return a;
}

// The hold, the scene lock and the scene's timers are left out on purpose of the test: a wait may
// begin while they are set, and the checks at rest or stuck() judge them.
bool Activity::waiting() const {
    return !noScene && !transition && !rebuild && stepFramesLeft == 0 && liveContinuations == 0 && !attackTimers &&
           !stepping && !inputLocked && !turnRunning;
}

// Goes through the conditions of waiting() in the same order and names the first that holds. The
// dump takes an empty answer to mean that the game waits for input, so a condition added to one of
// the two functions belongs in the other as well.
std::string Activity::stillRuns() const {
    if (noScene) return "no dungeon or town scene";
    if (transition) return "a scene transition";
    if (rebuild) return "the floor rebuild";
    if (stepFramesLeft != 0) return "the walking step (" + std::to_string(stepFramesLeft) + " frames left)";
    if (liveContinuations > 0)
        return "the continuation " + continuation + " (" + std::to_string(continuationDue) + " frames left)";
    if (attackTimers) return "the attack timers of " + actorName(attackTimers->kind, attackTimers->index);
    if (stepping) return "the step of " + actorName(stepping->kind, stepping->index);
    if (inputLocked) return "input locked";
    if (turnRunning) return "the turn (uiMode 1)";
    return {};
}

// True when the turn is blocked and nothing seen here is left to unblock it. A running turn with
// no step, timer or continuation is stuck.
bool Activity::stuck() const {
    if (noScene || transition || rebuild || stepFramesLeft != 0 || liveContinuations != 0 || attackTimers || stepping)
        return false;
    // A hold, a fall or a scenario has its own flow to bring the turn back.
    if (held || sceneLock != 0) return false;
    // Running scene actions excuse only the input lock, since one of them may be about to lift it.
    // With two actions running, locked input is not stuck, but a running turn with input unlocked
    // still is.
    if (inputLocked && sceneTimers != 0) return false;
    return inputLocked || turnRunning;
}

std::string whatStillRuns() { return activityNow().stillRuns(); }

// ------------------------------------------------------------- invariants

World runningWorld() {
    // The map is reached through the scene, so without a scene it is null too, and checks that
    // need it pass.
    World w;
    w.hud = Hud::hud_Singleton;
    w.scene = GameScene::running();
    w.map = w.scene ? w.scene->mapLayer : nullptr;
    return w;
}

// The bounds are inclusive: 0 of 50 hit points passes, so a defeated actor still in the list is no
// finding, while 51 of 50 fails. Satiety is tested only from above.
void checkActorValues(const Enemy& unit, int index, Violations& out) {
    auto fail = [&](const char* rule, const std::string& what) {
        out.push_back({rule, actorName(unit, index) + ": " + what});
    };
    if (unit.hitPoints < 0 || unit.hitPoints > unit.maxHitPoints || unit.maxHitPoints > 999)
        fail("hit points", "0 <= " + std::to_string(unit.hitPoints) + " <= " + std::to_string(unit.maxHitPoints) +
                               " <= 999 fails");
    if (unit.unitLevel < 1 || unit.unitLevel > 99) fail("level", "level " + std::to_string(unit.unitLevel));
    if (unit.expPoints < 0 || unit.expPoints > 9999999)
        fail("experience", "experience " + std::to_string(unit.expPoints));
    if (unit.satiety > 2009 || unit.maxSatiety > 2009)
        fail("satiety", "satiety " + std::to_string(unit.satiety) + " of " + std::to_string(unit.maxSatiety));
}

void checkActorCell(const World& world, const Enemy& unit, int index, Violations& out) {
    // The floor map is tested apart from the layer because a layer can be there without one, and
    // the collision question needs the floor view.
    if (!world.map || !world.map->floorMap || !world.hud) return;
    maprules::CollisionWorld cells;
    cells.floor = world.map->floorView();
    cells.inTown = world.hud->inTown;
    cells.townNumber = world.hud->townNumber;
    const maprules::CollisionAnswer a = maprules::collide(cells, &unit, unit.tilePos, 0, false, false, false);
    // An object an item made stops lines, not feet: anyone may stand on it.
    if (a.result != CollisionResult::Free && a.result != TerrainKind::ItemObject)
        out.push_back({"cell", actorName(unit, index) + " stands on " + cellText(unit.tilePos) + ", which answers " +
                                   std::to_string(a.result)});
}

void checkOnePerCell(const World& world, Violations& out) {
    if (!world.hud) return;
    std::map<std::pair<float, float>, int> seen;
    const auto& list = world.hud->floorMonsters;
    for (size_t i = 0; i < list.size(); ++i) {
        const Enemy& unit = *list.at(i);
        // Defeated actors take no cell, so a living one may stand where another has just fallen.
        if (unit.hitPoints <= 0) continue;
        // The first actor on a cell keeps the entry, so with three on one cell the second and the
        // third are each reported against the first.
        auto [at, fresh] = seen.emplace(std::make_pair(unit.tilePos.x, unit.tilePos.y), static_cast<int>(i));
        if (!fresh)
            out.push_back({"one per cell", actorName(unit, static_cast<int>(i)) + " shares " +
                                               cellText(unit.tilePos) + " with actor " +
                                               std::to_string(at->second)});
    }
}

void checkActorAtRest(const World& world, const Enemy& unit, int index, Violations& out) {
    // Has to come before the test of the drawn position: in the middle of a step an actor is drawn
    // between two cells, and the second finding would only repeat the first.
    if (stepping(unit)) {
        out.push_back({"at rest", actorName(unit, index) + " still steps from " + cellText(unit.tilePos) + " to " +
                                      cellText(unit.nextTilePos)});
        return;
    }
    if (!world.map) return;
    const PixelPos want = world.map->tileCoordDecoord(unit.tilePos, false, true);
    const engine::Vec2 at = unit.getPosition();
    // The small tolerance absorbs rounding in the float positions; a hundredth of a unit is still
    // far too little to hide an actor left between cells.
    if (std::fabs(at.x - want.x) > 0.01f || std::fabs(at.y - want.y) > 0.01f)
        out.push_back({"at rest", actorName(unit, index) + " is drawn at (" + std::to_string(at.x) + ", " +
                                      std::to_string(at.y) + "), away from its cell " + cellText(unit.tilePos)});
}

// Three places refer to the hero: the floor list, the map layer and the scene. The scene is
// compared only once the first two agree, so one mix-up gives one finding.
void checkPlayerIdentity(const World& world, Violations& out) {
    if (!world.hud || !world.map) return;
    const Enemy* first = world.hud->floorMonsters.empty() ? nullptr : world.hud->floorMonsters.at(0);
    if (!first || first != world.map->playerActor)
        out.push_back({"player", "floorMonsters[0] is not the map layer's playerActor"});
    else if (world.scene && world.scene->player.get() != first)
        out.push_back({"player", "the scene's player is not floorMonsters[0]"});
}

void checkHandles(const World& world, Violations& out) {
    if (!world.hud || !world.scene) return;
    const GameScene& scene = *world.scene;
    // An empty handle passes. Only one that still leads to an actor is looked up, and that actor
    // must be in the floor list.
    auto onFloor = [&](const char* name, const ActorHandle& h) {
        const Enemy* unit = h.get();
        if (unit && indexIn(*world.hud, unit) < 0)
            out.push_back({"handles", std::string(name) + " names an actor that is not on the floor"});
    };
    onFloor("chaseTarget", scene.chaseTarget);
    onFloor("actingUnit", scene.actingUnit);
    onFloor("actionTarget", scene.actionTarget);
    for (const ActorHandle& h : scene.areaTargets) onFloor("an area target", h);
    const auto& list = world.hud->floorMonsters;
    for (size_t i = 0; i < list.size(); ++i) {
        const Enemy& unit = *list.at(i);
        // The opposite case to the handles: here the actor is listed, but its own flag or its
        // missing parent says that it has left the floor.
        if (unit.offFloor || !unit.getParent())
            out.push_back({"removed", actorName(unit, static_cast<int>(i)) + " was taken off the floor but is listed"});
    }
}

// Takes plain values instead of the scene, so the rule can be tried without a running game. A turn
// in progress has one start more than ends and passes, as with 5 starts and 4 ends; 6 ends for 5
// starts means a turn was closed twice.
void checkTurnCounts(const std::vector<std::string>& live, long starts, long ends, Violations& out) {
    if (live.size() > 1) {
        std::string names;
        for (const std::string& n : live) names += " " + n;
        out.push_back({"continuations", std::to_string(live.size()) + " live continuations:" + names});
    }
    if (ends > starts)
        out.push_back({"turn ends", std::to_string(ends) + " turn ends for " + std::to_string(starts) +
                                        " turn starts"});
}

void checkContinuations(const World& world, Violations& out) {
    if (!world.scene) return;
    const TurnTrace& t = world.scene->trace;
    checkTurnCounts(world.scene->liveContinuationNames(), t.starts(), t.ends(), out);
}

void checkSceneAtRest(const World& world, Violations& out) {
    if (!world.scene) return;
    const GameScene& scene = *world.scene;
    // A fall (1) and a scenario monster's defeat (99) keep the lock while their flow runs.
    if (scene.sceneLock != 0 && scene.sceneLock != 1 && scene.sceneLock != 99)
        out.push_back({"scene lock", "sceneLock " + std::to_string(scene.sceneLock) + " at rest"});
    // A wait for input should find no attack still to be carried out and no hold on the turn.
    // Activity::waiting() looks at neither, so both are tested here.
    if (scene.attackPending) out.push_back({"pending attack", "attackPending at rest"});
    if (scene.turnHeld()) out.push_back({"hold", "the turn is held at rest"});
}

// Holds only rules that must also be true in the middle of a turn. Cells and drawn positions are
// missing because a step breaks them for a few frames as a matter of course.
Violations checkEveryFrame(const World& world) {
    Violations out;
    checkPlayerIdentity(world, out);
    checkHandles(world, out);
    checkContinuations(world, out);
    if (!world.hud) return out;
    const auto& list = world.hud->floorMonsters;
    for (size_t i = 0; i < list.size(); ++i) checkActorValues(*list.at(i), static_cast<int>(i), out);
    return out;
}

// Includes the rules for each frame, so a caller that asks only at rest still gets those.
Violations checkAtRest(const World& world) {
    Violations out = checkEveryFrame(world);
    if (!world.hud) return out;
    const auto& list = world.hud->floorMonsters;
    for (size_t i = 0; i < list.size(); ++i) {
        const Enemy& unit = *list.at(i);
        // A defeated actor may be listed for a while yet, and its cell and drawn position no
        // longer matter.
        if (unit.hitPoints <= 0) continue;
        checkActorCell(world, unit, static_cast<int>(i), out);
        checkActorAtRest(world, unit, static_cast<int>(i), out);
    }
    checkOnePerCell(world, out);
    checkSceneAtRest(world, out);
    checkItems(world, out);
    return out;
}

// Joins the findings as "rule: detail; rule: detail"; no findings give an empty text.
std::string describe(const Violations& found) {
    std::string out;
    for (const Violation& v : found) {
        if (!out.empty()) out += "; ";
        out += v.rule;
        out += ": ";
        out += v.detail;
    }
    return out;
}

// ------------------------------------------------------------------ watch

void Watch::frame() {
    ++framesSeen_;
    const World world = runningWorld();
    if (!world.hud || !world.scene) {
        // Without a hud or a scene nothing is measured. Clearing both values makes the next scene
        // start with a full frame allowance and treats its first wait as a new one.
        framesBusy_ = 0;
        wasWaiting_ = false;
        return;
    }
    const Activity activity = activityNow();
    const bool waiting = activity.waiting();
    const int turn = world.hud->turnCounter;
    // Two frame ends in a row rule out a state caught between two of its steps.
    stuckFrames_ = activity.stuck() ? stuckFrames_ + 1 : 0;
    // Tests for exactly 2, so a stall that goes on for hundreds of frames is reported once. The
    // count must fall back to 0 before the same finding can come again.
    if (stuckFrames_ == 2)
        add({{"liveness", "nothing can resume the turn: " + activity.stillRuns() + " with no step, continuation or "
                          "timer left"}});
    // Frames count as busy only while the turn number stands still and no wait is reached. With a
    // limit of 600 the finding comes on the 601st such frame; the count then starts over, so a
    // lasting hang is reported again at that interval and not on each frame.
    if (waiting || turn != lastTurn_) framesBusy_ = 0;
    else if (++framesBusy_ > frameLimit) {
        add({{"liveness", "no wait for input and turnCounter still " + std::to_string(turn) +
                                               " after " + std::to_string(frameLimit) + " frames: " +
                                               whatStillRuns()}});
        framesBusy_ = 0;
    }
    lastTurn_ = turn;
    if (checkFrames) {
        add(checkEveryFrame(world));
    }
    // Acts on the change from busy to waiting. A player who thinks for 300 frames causes one
    // check, and the ledger is settled once for that wait.
    if (waiting && !wasWaiting_) atRest(world);
    wasWaiting_ = waiting;
}

void Watch::add(Violations found) {
    // A broken state tends to stay broken: the first ones tell the story.
    constexpr size_t kKept = 64;
    // The list arrives by value, so its texts can be moved out. Once 64 findings are kept, the
    // rest of this batch and later batches are dropped.
    for (Violation& v : found) {
        if (violations_.size() >= kKept) return;
        violations_.push_back(std::move(v));
    }
}

void Watch::atRest(const World& world) {
    if (checkRest) {
        add(checkAtRest(world));
    }
    Violations items;
    // Runs even when the checks at rest are switched off, because it also takes the new base and
    // clears the notes. Left out for one wait, it would carry that wait's events into the next
    // comparison. The ledger has its own switch for the findings.
    ledger.check(*world.hud, items);
    add(std::move(items));
    const int turn = world.hud->turnCounter;
    // One line for each turn number: opening and closing a menu leads to several waits in the same
    // turn, and only the first is logged.
    if (hashLog_.is_open() && turn != loggedTurn_) {
        loggedTurn_ = turn;
        hashLog_ << turn << ' ' << engine::Director::getInstance().getTotalFrames() << ' '
                 << platform::drawCounts().total() << ' ' << hashText(currentHash()) << '\n';
        // Written out at once, so the lines up to the last wait are in the file even if the game
        // then crashes.
        hashLog_.flush();
    }
}

bool Watch::openHashLog(const std::string& file, std::string& error) {
    // An open log is closed first, since opening a stream that already has a file fails.
    closeHashLog();
    hashLog_.open(file, std::ios::out | std::ios::trunc);
    if (!hashLog_) {
        error = "cannot write " + file;
        return false;
    }
    // No line has been written to this file yet; -1 differs from a turn count of 0 or more, so the
    // current turn is logged even if the previous log already had it.
    loggedTurn_ = -1;
    // A rest the log opens in is logged at the end of this frame.
    wasWaiting_ = false;
    return true;
}

void Watch::closeHashLog() {
    if (hashLog_.is_open()) hashLog_.close();
}

namespace {

// The counters as they stand, the events noted since the last wait and the
// stand-ins whose counters stay off, for `expect /turn/itemLedger/U 3`.
nlohmann::json ledgerJson() {
    nlohmann::json out = nlohmann::json::object();
    // Without a hud the five counters are left out instead of being shown as 0, so a reader can
    // tell "no game" from "no items". The two global item counts are there in both cases.
    if (const Hud* hud = Hud::hud_Singleton) {
        const itemledger::Counts c = itemledger::countPlaces(*hud);
        out["N"] = c.items;
        out["A"] = c.arrows;
        out["G"] = c.gold;
        out["U"] = c.unpaid;
        out["D"] = c.debt;
    }
    out["T"] = Item::temporaryCount();
    out["L"] = Item::liveCount();
    out["noted"] = watch().ledger.notedText();
    nlohmann::json off = nlohmann::json::array();
    for (const itemledger::Off& row : itemledger::standInsOff())
        off.push_back({{"counter", itemledger::counterName(row.counter)},
                       {"reason", itemledger::reasonName(row.reason)},
                       {"why", row.why}});
    out["off"] = off;
    return out;
}

}  // namespace

Watch& watch() {
    // Built on the first call and shared from then on: the hooks, the dump and outside callers
    // work on the same counters and findings.
    static Watch w;
    return w;
}

void installWatch() {
    // The hooks must be set once only. A second frame hook would count each frame twice, which
    // halves the frame limit and breaks the test for two stuck frames in a row.
    static bool installed = false;
    if (installed) return;
    installed = true;
    engine::Director::getInstance().addFrameEndHook([] { watch().frame(); });
    // The lambdas capture nothing and fetch the watch when they run, so they hold no pointer that
    // could go stale.
    itemledger::setListener([](const itemledger::Event& event) { watch().ledger.note(event); });
    dump::registerSectionExtra("turn", [](nlohmann::json& turn) {
        turn["hash"] = hashText(currentHash());
        // Asked once and used for both entries, so the flag and the text cannot contradict each
        // other.
        const std::string runs = whatStillRuns();
        turn["waitingForInput"] = runs.empty();
        turn["stillRuns"] = runs;
        turn["itemLedger"] = ledgerJson();
    });
}

}  // namespace turnprobe

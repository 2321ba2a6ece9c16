#pragma once
// What keeps the turn engine honest, shared by the driver, the test harness,
// the replays, the soak and the benchmarks: the state hash, the "waiting for
// input" test and the invariants of a sound turn.
//
// The hash is FNV-1a 64 over a canonical form of the state a turn changes:
// the run counters, each actor's turn state in list order, the floor items,
// the pouch and what its pots hold, uiMode, menuState and the draw counts of
// every random source. Texts, pixels drawn and addresses never enter it, so
// two runs of one seed give one hash whatever they drew.

#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/ItemProbe.h"
#include "app/ProbeTypes.h"
#include "platform/Random.h"

class Enemy;
class GameScene;
class Hud;
class Item;
class MapTile;

namespace turnprobe {

// ----------------------------------------------------------------- the hash
class Fnv1a64 {
public:
    static constexpr uint64_t kOffset = 0xcbf29ce484222325ull;
    static constexpr uint64_t kPrime = 0x100000001b3ull;

    void bytes(const void* data, size_t size);
    // Every value goes in as 8 little-endian bytes, so the hash does not
    // depend on the field's type or the machine.
    void add(int64_t value);
    // The bit pattern, with -0 as 0 and every NaN as one NaN.
    void add(float value);
    void add(bool value) { add(static_cast<int64_t>(value ? 1 : 0)); }
    uint64_t value() const { return hash_; }

private:
    uint64_t hash_ = kOffset;
};

uint64_t fnv1a64(std::string_view bytes);
// 16 lower-case hexadecimal digits.
std::string hashText(uint64_t hash);

void hashActor(Fnv1a64& h, const Enemy& unit);
// The item and, in order, what its pot holds.
void hashItem(Fnv1a64& h, const Item& item);
uint64_t stateHash(const Hud& hud, const platform::DrawCounts& draws);
// The running game's hash, with the current draw counts.
uint64_t currentHash();

// ------------------------------------------------------ waiting for input
// What runs now that keeps the game from waiting for input.
struct Activity {
    bool noScene = false;
    bool transition = false;
    bool rebuild = false;
    int stepFramesLeft = 0;
    int liveContinuations = 0;
    std::string continuation;  // the first live one, with its frames left
    std::string attackTimers;  // whose timers still count
    std::string stepping;      // who is between two cells
    bool inputLocked = false;
    bool turnRunning = false;  // uiMode 1
    bool held = false;
    int sceneLock = 0;
    // Timed calls that only draw or unlock the pad (a trap's end unlocks it a
    // moment after handing the turn back) still run on the scene layer.
    size_t sceneTimers = 0;

    // Empty when the game waits for input.
    std::string stillRuns() const;
    // Not waiting, and nothing left that could bring the wait back.
    bool stuck() const;
};
Activity activityNow();

// Why the game is not waiting for the player's input; empty when it is.
// Waiting means: no step, no live continuation, no attack timer counting,
// input not locked, no floor rebuild and no scene transition.
std::string whatStillRuns();
inline bool waitingForInput() { return whatStillRuns().empty(); }

// ------------------------------------------------------------- invariants
World runningWorld();

// The plain rules, each over one actor or the actor list.
void checkActorValues(const Enemy& unit, int index, Violations& out);
// A cell the actor's abilities let it stand on (walls with passWalls, rivers
// for swimmers and fliers, falls for fliers), never the closed border.
void checkActorCell(const World& world, const Enemy& unit, int index, Violations& out);
void checkOnePerCell(const World& world, Violations& out);
// Standing still on its own tile: next cell = cell, no velocity, the sprite
// where the cell puts it.
void checkActorAtRest(const World& world, const Enemy& unit, int index, Violations& out);
// player = floorMonsters[0] = the map layer's playerActor.
void checkPlayerIdentity(const World& world, Violations& out);
// Handles read null or name a listed actor; no listed actor was taken off.
void checkHandles(const World& world, Violations& out);
// At most one live continuation; no more turn ends than turn starts.
void checkTurnCounts(const std::vector<std::string>& live, long starts, long ends, Violations& out);
void checkContinuations(const World& world, Violations& out);
// At rest: no scene lock but a fall's or a scenario's, no pending attack, no hold.
void checkSceneAtRest(const World& world, Violations& out);

// The checks that hold at every wait for input, and the cheap ones that hold
// at the end of every frame.
Violations checkAtRest(const World& world);
Violations checkEveryFrame(const World& world);
std::string describe(const Violations& found);

// Watches the run frame by frame: the invariants, liveness (the wait for input
// recurs or turnCounter moves within `frameLimit` frames; a state nothing can
// resume fails at once), the item ledger, and the hash log.
class Watch {
public:
    int frameLimit = 5000;
    bool checkRest = true;
    bool checkFrames = true;
    ItemLedger ledger;

    // Call at the end of every frame; what broke is added to `violations`.
    void frame();
    const Violations& violations() const { return violations_; }
    // Frames watched since the process started, across relaunches.
    long long framesSeen() const { return framesSeen_; }
    void clearViolations() { violations_.clear(); }
    // A line "turn frame draws hash" at each wait for input with a new turnCounter.
    bool openHashLog(const std::string& file, std::string& error);
    void closeHashLog();

private:
    void atRest(const World& world);
    void add(Violations found);
    Violations violations_;
    long long framesSeen_ = 0;
    long framesBusy_ = 0;
    int stuckFrames_ = 0;
    int lastTurn_ = -1;
    int loggedTurn_ = -1;
    bool wasWaiting_ = false;
    std::ofstream hashLog_;
};

// The process's one watch, run by the driver at the end of every frame.
Watch& watch();
// Hooks the watch into the frame loop, once per process.
void installWatch();

}  // namespace turnprobe

#pragma once
// The numbers of scrolls and used pots: how far plating may raise a plus
// value at each stage of the story, the rare bonus, the full identification,
// when the strongest area scroll backfires, the summons' limits and what each
// area scroll strikes. Plain functions and tables, checked without a scene.

#include <cstdint>
#include <optional>

namespace scrollrules {

// ----------------------------------------------------------------- plating

inline constexpr int kPlusMax = 99;

// The cap on plus values at a story stage: stages below 5 cap at 10, 5 at
// 20, 6 at 30; from 7 on only the absolute 99 holds.
struct PlatingCapRow {
    int32_t lastStep;  // the row holds for stages up to this one
    int32_t cap;
};
// clang-format off
inline constexpr PlatingCapRow kPlatingCaps[] = {
    {4, 10},
    {5, 20},
    {6, 30},
};
// clang-format on
// The cap at `scenarioStep`; nullopt from stage 7 on.
std::optional<int> platingCap(int scenarioStep);

struct Plating {
    int plusValue = 0;  // the value after plating
    int cap = 0;        // the cap it met (0: none), named by the message
    int raisedBy = 0;   // n + r, named by the message without a cap
};
// An item of `plusValue` plated by `step` with the bonus `bonus` at the
// story stage. A cap met sets the value to the cap, even when the item stood
// above it already.
Plating plate(int plusValue, int step, int bonus, int scenarioStep);

// The bonus of a plating roll (rand % 10): 2 on a 2, else 0.
constexpr int rareBonus(int roll10) { return roll10 == 2 ? 2 : 0; }
// Identification makes everything known on a raw draw whose low five bits are 7.
constexpr bool identifiesAll(uint32_t draw) { return (draw & 31u) == 7u; }

// The strongest area scroll backfires on a reader this weak: always at level 9
// or below without resistance, else when his level is below
// `roll31` (rand % 31) - 30 x rank.
constexpr bool backfires(int unitLevel, int resistRank, int roll31) {
    if (unitLevel <= 9 && resistRank == 0) return true;
    return unitLevel < roll31 - 30 * resistRank;
}

// ------------------------------------------------------------------ summons

// No summons once the floor holds this many actors; a fixture needs room for one more.
inline constexpr int kMostActors = 50;
constexpr bool roomForSummon(int actors) { return actors < kMostActors; }
constexpr bool roomForFixture(int actors) { return actors <= kMostActors - 1; }
// How many monsters a summoning scroll (or the monster pot, its quantity) calls.
int summonCount(int itemId, int potQuantity);

// ------------------------------------------------------------- area scrolls

enum class Hit : uint8_t { Blow, Effect };
struct AreaRow {
    int32_t scroll;
    int32_t reach;     // 1: the 3 x 3 square, 2: the 5 x 5 square
    bool wholeRoom;    // the reader's room is struck too
    int32_t effect;    // the picture on the reader
    Hit hit;
    int32_t hitValue;  // the blow's kind, or the item whose effect each target gets
    int32_t picture;   // the blow's picture on each target (0 for an effect)
};
// clang-format off
inline constexpr AreaRow kAreaScrolls[] = {
    {1313, 1, false, 27, Hit::Blow,   16,   30},
    {1314, 2, false, 28, Hit::Blow,   16,   31},
    {1315, 2, true,  29, Hit::Blow,   17,   32},
    {1320, 1, true,  37, Hit::Effect, 1412, 0},
    {1326, 1, true,  38, Hit::Effect, 1411, 0},
    {1332, 1, false, 39, Hit::Effect, 1411, 0},
    {1338, 1, false, 36, Hit::Effect, 1401, 0},
};
// clang-format on
const AreaRow* areaScroll(int itemId);

// A unit at (x, y) (its cell + 0.1 each way) is inside the square of `reach`
// around the reader's cell.
bool inSquare(float readerX, float readerY, float x, float y, int reach);

}  // namespace scrollrules

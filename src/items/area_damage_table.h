#pragma once
// What a hit on several units does to each, by the kind of the hit: a blow of
// the acting unit, an item's effect or a blast. One row per kind, in kind
// order; a weapon's wide or piercing blow (kWeaponBlow) has no row, and a
// kind without one, with no weapon, hits nobody.

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace areatable {

enum class Hit : uint8_t {
    Blow,    // one blow of the acting unit, of `blow`'s kind
    Effect,  // the effect of a fresh item `effectItem` on the unit
    Blast,   // the blast's damage on the unit
};

// The picture shown on the unit before its blow.
enum class Picture : uint8_t {
    None,
    DoubleBlow,  // the double blow's flash, turned as the acting unit faces
    FacingAway,  // `effect`, turned away from where the unit faces
};

struct Row {
    int32_t kind;
    Hit hit;
    int32_t blow;
    Picture picture;
    int32_t effect;
    int32_t effectItem;
    const char* runEndText;  // the cause of the end when the hero falls; null: none
};

inline constexpr int kDoubleBlow = 999;
inline constexpr int kWeaponBlow = 0;
inline constexpr const char* kWeaponRunEndText = "text_160";

// clang-format off
inline constexpr Row kRows[] = {
    {999,  Hit::Blow,   0,  Picture::DoubleBlow, 17, 0,    "text_159"},
    {1313, Hit::Blow,   16, Picture::FacingAway, 30, 0,    "text_255"},
    {1314, Hit::Blow,   16, Picture::FacingAway, 31, 0,    "text_255"},
    {1315, Hit::Blow,   17, Picture::FacingAway, 32, 0,    "text_255"},
    {1320, Hit::Effect, 0,  Picture::None,       0,  1412, nullptr},
    {1321, Hit::Blow,   21, Picture::None,       0,  0,    "text_254"},
    {1326, Hit::Effect, 0,  Picture::None,       0,  1411, nullptr},
    {1332, Hit::Effect, 0,  Picture::None,       0,  1411, nullptr},
    {1338, Hit::Effect, 0,  Picture::None,       0,  1401, nullptr},
    {1408, Hit::Blow,   9,  Picture::None,       0,  0,    "text_255"},
    {1409, Hit::Blow,   10, Picture::None,       0,  0,    "text_255"},
    {1420, Hit::Blast,  0,  Picture::None,       0,  0,    nullptr},
    {1439, Hit::Blast,  0,  Picture::None,       0,  0,    nullptr},
    {1802, Hit::Blow,   20, Picture::None,       0,  0,    "text_254"},
    {1907, Hit::Blast,  0,  Picture::None,       0,  0,    nullptr},
    {1910, Hit::Blast,  0,  Picture::None,       0,  0,    nullptr},
};
// clang-format on

// The row of a kind; null when the table does not name it.
constexpr const Row* rowOf(int kind) {
    for (const Row& row : kRows) {
        if (row.kind == kind) return &row;
    }
    return nullptr;
}

constexpr bool inKindOrder() {
    for (size_t i = 1; i < std::size(kRows); ++i) {
        if (kRows[i - 1].kind >= kRows[i].kind) return false;
    }
    return true;
}
static_assert(inKindOrder(), "one row per kind, in kind order");

// A list of trap kinds ends as a trap; the others end the attack.
constexpr bool endsAsTrap(int kind) { return kind > 1900; }

// The pause after one unit is hit, before the next: shorter before the last one.
constexpr float pauseAfter(size_t unitsLeftBeforeHit) { return unitsLeftBeforeHit == 1 ? 0.11f : 0.2f; }

}  // namespace areatable

#pragma once
// A companion lives twice: as an actor on the floor and as three rows of
// `Hud::companionRecords` that outlive it. These rules turn one into the other
// and keep the tags of both in step.
//
// Row 0: (0, monsterKind, friendTag, specialKind)
// Row 1: (friendExtra, expCurve, attackCurve, defenceCurve)
// Row 2: (attackPower, defencePower, 0, maxHitPoints)

#include <array>
#include <vector>

#include "catalogue/GridTypes.h"

class Enemy;

namespace companion {

constexpr size_t kRowsPerRecord = 3;
// Joining is refused once the list holds this many rows or more.
constexpr size_t kFullRows = 89;

// Dresses a freshly created actor of the record's kind as the companion the
// record describes: every field the record holds, full health, a starred
// name, not hungry and not hidden.
void dressFromRecord(Enemy& unit, const Record4* rows);

// The record of an actor under `tag` (0 keeps it in the roster).
std::array<Record4, 3> recordOf(const Enemy& unit, int tag);

// The tag a record appended now gets.
inline int nextTag(const std::vector<Record4>& records) {
    return static_cast<int>(records.size() / kRowsPerRecord) + 1;
}

// Sends the first record under `tag` back to the roster (its tag 0); false
// when no record carries that tag.
bool freeFirstRecord(std::vector<Record4>& records, int tag);

// Gives each following record its companion number as its tag, and its
// actor with it (the first not yet renumbered actor under the old tag).
void reTag(std::vector<Record4>& records, const std::vector<Enemy*>& actors);

}  // namespace companion

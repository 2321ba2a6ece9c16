/*
 * Copies companions between live actors and three-row float records, and keeps the tags joining
 * the two in step. An actor finds its record through friendTag, and tag 0 marks a record no actor
 * is matched to. Tags derive from a record's position, counted in whole groups of three rows.
 */
#include "catalogue/CompanionRecord.h"

#include <string>

#include "catalogue/Enemy.h"

namespace companion {

// The kind in rows[0].y is not applied, so the actor must already be of that kind. Each call adds
// another star to the name.
void dressFromRecord(Enemy& unit, const Record4* rows) {
    unit.isFriend = true;
    unit.mapMarker = 1;
    unit.specialKind = static_cast<int>(rows[0].w);
    unit.friendExtra = static_cast<int>(rows[1].x);
    unit.expCurve = static_cast<int>(rows[1].y);
    unit.attackCurve = static_cast<int>(rows[1].z);
    unit.defenceCurve = static_cast<int>(rows[1].w);
    unit.friendTag = static_cast<int>(rows[0].z);
    unit.attackPower = static_cast<int>(rows[2].x);
    unit.defencePower = static_cast<int>(rows[2].y);
    unit.maxHitPoints = static_cast<int>(rows[2].w);
    unit.hitPoints = unit.maxHitPoints;
    unit.satiety = 0;
    std::string starred = "*";
    starred += unit.unitName;
    unit.unitName = starred;
    unit.setOpacity(255);
    unit.invisibleTurns = 0;
}

// Current hit points are left out: a companion at 12 of 40 comes back at 40.
std::array<Record4, 3> recordOf(const Enemy& unit, int tag) {
    auto f = [](int v) { return static_cast<float>(v); };
    return {{
        {0.0f, f(unit.monsterKind), f(tag), f(unit.specialKind)},
        {f(unit.friendExtra), f(unit.expCurve), f(unit.attackCurve), f(unit.defenceCurve)},
        {f(unit.attackPower), f(unit.defencePower), 0.0f, f(unit.maxHitPoints)},
    }};
}

bool freeFirstRecord(std::vector<Record4>& records, int tag) {
    for (size_t i = 0; i + kRowsPerRecord <= records.size(); i += kRowsPerRecord) {
        if (static_cast<int>(records[i].z) == tag) {
            records[i].z = 0.0f;
            return true;
        }
    }
    return false;
}

void reTag(std::vector<Record4>& records, const std::vector<Enemy*>& actors) {
    std::vector<bool> done(actors.size(), false);
    for (size_t i = 0; i + kRowsPerRecord <= records.size(); i += kRowsPerRecord) {
        const int old = static_cast<int>(records[i].z);
        // Roster records stay at 0 but still use up a number.
        if (old == 0) continue;
        // The companion's number: the tag taking it along would give it, so
        // a later one never lands on a tag already worn.
        const int tag = static_cast<int>(i / kRowsPerRecord) + 1;
        records[i].z = static_cast<float>(tag);
        for (size_t a = 0; a < actors.size(); ++a) {
            // With tags 0, 1, 2 the second record's actor goes from 1 to 2; done keeps the third
            // record, whose old tag is 2, from taking it again.
            if (done[a] || !actors[a] || actors[a]->friendTag != old) continue;
            actors[a]->friendTag = tag;
            done[a] = true;
            break;
        }
    }
}

}  // namespace companion

/*
 * Works out numbers and text keys for the companion screens from plain values, without touching a
 * window. The roster functions rest on one layout, three records per companion and ten companions
 * per page, and mark a missing one with -1. The status figures are computed in 64 bits and
 * narrowed at the end.
 */
#include "menus/companion_rules.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "catalogue/Enemy.h"
#include "catalogue/MonsterTable.h"
#include "menus/companion_table.h"
#include "menus/menu_rules.h"
#include "text/TextFormat.h"

namespace menus {

namespace {

constexpr int kRowsPerCompanion = 3;
constexpr float kFollowerBlock = 168;
constexpr float kFollowerFirst = 142;
constexpr float kRosterStep = 48;
constexpr float kRosterFirst = 33;

int clampToInt(int64_t v) {
    return static_cast<int>(
        std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

const char* speedKey(int speedState) {
    switch (speedState) {
        case 3:
            return "word_179";
        case 2:
            return "word_180";
        case 4:
            return "word_181";
        default:
            return "word_176";
    }
}

}  // namespace

// The last place, page 3 with cursor 9, gives (20 + 9) * 3 = 87.
int rosterRecord(int page, int cursor) {
    if (page < 1 || page > kLastCompanionPage || cursor < 0 || cursor >= kRosterRows) return -1;
    return ((page - 1) * kRosterRows + cursor) * kRowsPerCompanion;
}

bool holdsCompanion(const std::vector<Record4>& records, int index) {
    return index >= 0 && static_cast<size_t>(index) + kRowsPerCompanion <= records.size();
}

// Stops at the first companion that is not whole: with 35 records page 2 lists one, at 30 to 32,
// since the next would need records up to 38.
int rosterRows(int page, size_t recordRows) {
    int rows = 0;
    while (rows < kRosterRows) {
        const int index = rosterRecord(page, rows);
        if (index < 0 || static_cast<size_t>(index) + kRowsPerCompanion > recordRows) break;
        ++rows;
    }
    return rows;
}

bool knownKind(int kind) {
    return kind >= 0 && kind < catalogue::kMonsterKindCount;
}

// The first table row that fits supplies the keys, its null places skipped; no fit gives an empty
// list. On page 0 the following flag is ignored.
std::vector<const char*> subMenuKeys(int page, bool inTown, bool following) {
    const bool roster = page != 0;
    std::vector<const char*> keys;
    for (const CompanionSubMenuRows& row : kCompanionSubMenuRows) {
        if (row.roster != roster || row.inTown != inTown || row.following != (roster && following)) continue;
        for (const char* key : row.keys) {
            if (key) keys.push_back(key);
        }
        break;
    }
    return keys;
}

int subMenuRowCount(int page, bool inTown) {
    return static_cast<int>(subMenuKeys(page, inTown, false).size());
}

// At height 500 the three followers start at 474, 306 and 138.
float followerTop(float height, int n) {
    return height + kFollowerFirst - kFollowerBlock * static_cast<float>(n);
}

float rosterRowY(float height, int r) {
    return height + kRosterFirst - kRosterStep * static_cast<float>(r + 1);
}

// From the list the window is 480 by 600 at (80, 470), otherwise 540 by 420 at (50, 650). Both
// reach up to 1070.
StatusLayout statusLayout(bool fromList) {
    const float a = fromList ? 0.0f : 30.0f;
    const float b = fromList ? 0.0f : 20.0f;
    return {a, b, engine::Size((a + 240) * 2, fromList ? 600.0f : 420.0f), engine::Vec2(80 - a, 470 + 9 * b)};
}

// An attack curve value of 20 stays 20 at power 8 and halves to 10 at power 0. Flying is tested
// before swimming, so a unit with both shows as flying.
StatusFigures statusFigures(const StatusUnit& unit) {
    const int64_t attackCurve = Enemy::valuLevel(unit.attackCurve, unit.level);
    const int64_t defenceCurve = Enemy::valuLevel(unit.defenceCurve, unit.level);
    // C++ division truncates toward zero, as the figure wants for weak units.
    const int64_t attack = attackCurve * (static_cast<int64_t>(unit.attackPower) + 8) / 16;
    return {
        expStillNeeded(unit.expCurve, unit.level, unit.expPoints),
        clampToInt(attack),
        clampToInt(defenceCurve + unit.defencePower),
        speedKey(unit.speedState),
        unit.canFly ? "word_178" : (unit.canSwim ? "word_177" : "word_176"),
        unit.specialKind == 0 ? std::string("word_125") : stringf("spe_%d", unit.specialKind),
    };
}

}  // namespace menus

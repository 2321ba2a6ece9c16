#pragma once
// What the companion screens compute apart from their windows: which record
// a row of the roster means, how many rows a page lists, the sub-menu's rows,
// where the list's lines stand, and the figures of the status window.

#include <string>
#include <vector>

#include "catalogue/GridTypes.h"
#include "engine/Types.h"

namespace menus {

// Page 0 lists the followers on the floor, pages 1 to 3 the roster.
inline constexpr int kLastCompanionPage = 3;
inline constexpr int kRosterRows = 10;
inline constexpr int kFollowersShown = 3;

// The first record row of the companion at `cursor` on roster page `page`;
// -1 on the followers' page (or any page outside 1..3), which means no record.
int rosterRecord(int page, int cursor);
// Whether the three rows of the companion starting at `index` are all there.
bool holdsCompanion(const std::vector<Record4>& records, int index);
// How many companions roster page `page` lists out of `recordRows` rows.
int rosterRows(int page, size_t recordRows);
// A monster kind the catalogue knows. A record of any other kind comes from a
// damaged file and is never made into an actor.
bool knownKind(int kind);
// The sub-menu's two or three caption keys.
std::vector<const char*> subMenuKeys(int page, bool inTown, bool following);
// How many rows the sub-menu shows there: two on a roster page in a dungeon.
int subMenuRowCount(int page, bool inTown);

// Top line of follower n (from 1) in a list window `height` high.
float followerTop(float height, int n);
// Top line of roster row r (from 0).
float rosterRowY(float height, int r);

// The status window's two layouts: beside the companion list, or smaller
// beside the join question of a talk.
struct StatusLayout {
    float a;  // shifts the picture and the right column
    float b;  // shifts the lines below the name
    engine::Size size;
    engine::Vec2 corner;
};
StatusLayout statusLayout(bool fromList);

// What the status window reads of a unit.
struct StatusUnit {
    int level = 1;
    int expPoints = 0;
    int expCurve = 0;
    int attackCurve = 0;
    int defenceCurve = 0;
    int attackPower = 0;
    int defencePower = 0;
    int speedState = 0;
    bool canFly = false;
    bool canSwim = false;
    int specialKind = 0;
};

struct StatusFigures {
    int toNextLevel;
    int attack;
    int defence;
    const char* speedKey;
    const char* movementKey;
    std::string specialKey;
};
StatusFigures statusFigures(const StatusUnit& unit);

}  // namespace menus

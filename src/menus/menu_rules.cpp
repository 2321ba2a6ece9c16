/*
 * Computes the values behind the menu screens from plain arguments, without touching a window or
 * keeping state between calls. The screens pass in their counters and measured sizes and apply the
 * result themselves. Steps and scrolls return the new position, which the caller has to store.
 */
#include "menus/menu_rules.h"

#include <algorithm>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "menus/help_topics_table.h"

namespace menus {

namespace {

constexpr int kQuestDungeon = 70;
constexpr int kTopLevel = 98;  // above it there is no next level
constexpr int kHighStage = 15;
constexpr int kLowStage = 10;
constexpr int kAccessoryExtra = 3;
constexpr int kScaleSteps = 10;  // tenths
constexpr float kHistoryBottom = 24;
constexpr float kHistoryGap = 10;

}  // namespace

MenuPlace menuPlace(bool inTown, int dungeonId, int townNumber, int oneShotFlag) {
    if (!inTown) return dungeonId == kQuestDungeon ? MenuPlace::Quest : MenuPlace::Dungeon;
    // Comes before the town number, so an examinable tile wins even in towns 2 and 5.
    if (oneShotFlag != 0) return MenuPlace::TownFeature;
    return townNumber == 2 || townNumber == 5 ? MenuPlace::TownNoTitle : MenuPlace::Town;
}

const std::array<const char*, 6>& menuRowKeys(MenuPlace place) {
    for (const MenuRowsByPlace& row : kMenuRows) {
        if (row.place == place) return row.keys;
    }
    return kMenuRows[0].keys;
}

int expStillNeeded(int expCurve, int unitLevel, int expPoints) {
    // Level 98 still counts towards 99; from 99 on the answer is 0.
    if (unitLevel > kTopLevel) return 0;
    return Enemy::valuLevel(expCurve, unitLevel + 1) - expPoints;
}

int equipValue(const Item* worn) { return worn ? worn->itemPower + worn->plusValue : 0; }

int statExtra(bool accessoryWorn, int bonus) { return (accessoryWorn ? kAccessoryExtra : 0) + bonus; }

engine::Color3B stageColour(int bonus) {
    // Only exactly 15 and exactly 10 are coloured; a bonus of 12 stays white.
    if (bonus == kHighStage) return engine::Color3B(255, 0, 0);
    if (bonus == kLowStage) return engine::Color3B(255, 200, 80);
    return engine::Color3B::WHITE;
}

float stepScale(float width, float room) {
    // Counted in whole tenths: a float taken down by 0.1 again and again
    // passes 0 and turns the name inside out or invisible.
    int tenths = kScaleSteps;
    while (tenths > 1 && width * static_cast<float>(tenths) / kScaleSteps > room) --tenths;
    return static_cast<float>(tenths) / kScaleSteps;
}

// Page 1 starts at 5 + 0 - 4 = 1, and page 3 ends at 15 + 4 - 4 = 15.
int helpEntryNumber(int page, int i) { return kEntriesPerPage * page + i - (kEntriesPerPage - 1); }

int wrapStep(int value, int step, int lowest, int highest) {
    const int next = value + step;
    if (next > highest) return lowest;
    if (next < lowest) return highest;
    return next;
}

int historyScroll(int scroll, int code, int lines) {
    // An empty history gives 0 rather than -1, which keeps the clamp's range valid.
    const int oldest = std::max(lines - 1, 0);
    if (code == 2) return std::min(scroll + 1, oldest);
    if (code == 6) return std::max(scroll - 1, 0);
    return std::clamp(scroll, 0, oldest);
}

std::vector<HistoryRow> historyRows(int lines, int scroll, float top,
                                    const std::function<float(int index)>& lineHeight) {
    std::vector<HistoryRow> rows;
    float y = kHistoryBottom;
    for (int i = 0; i < lines; ++i) {
        // With 10 lines and a scroll of 2 the first row is index 7, number 3, at y 24; if it is 30
        // high, the next starts at 64.
        const int index = lines - 1 - scroll - i;
        if (index < 0 || index >= lines) break;
        const float height = lineHeight(index);
        if (height + y > top) break;
        rows.push_back({index, lines - index, y});
        y += height + kHistoryGap;
    }
    return rows;
}

float fitScale(float width, float room) { return width > room && width > 0 ? room / width : 1.0f; }

}  // namespace menus

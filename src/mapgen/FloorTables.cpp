/*
 * Builds the lists of item kinds a floor may hold and draws single items, traps and enemies for
 * it. Floor numbers are negative and fall with depth, so "deeper" means a smaller number. The
 * pools must be built and put in the RunView before floorItem can give more than gold. Draws come
 * from one random source, so adding, dropping or reordering a roll changes what follows.
 */
#include "mapgen/FloorTables.h"

#include <string>

#include "catalogue/ItemTable.h"
#include "engine/Log.h"
#include "platform/Random.h"

namespace mapgen {

namespace {
constexpr const char* kTag = "mapgen";

// The list must not be empty, since the roll is used as an index; floorItem checks this first.
int randomEntry(const std::vector<int>& list) {
    int r = platform::roll(static_cast<int>(list.size()));
    return list[static_cast<size_t>(r)];
}
}  // namespace

void buildItemPools(int dungeonId, int floorNumber, bool inTown, std::vector<int>& floorItemKinds,
                    std::vector<int>& specialItemKinds) {
    floorItemKinds.clear();
    specialItemKinds.clear();
    int cap = 1;
    int level = dungeonId;
    if (inTown) {
        cap = 3;
        level = 3;
    }
    // These come after the town's values and override the cap alone: in town, dungeon 5 ends with
    // cap 4 but level 3.
    if (dungeonId == 3) cap = 2;
    if (dungeonId == 4) cap = 3;
    if (dungeonId == 5) cap = 4;
    specialItemKinds.assign(std::begin(kSpecialItemSeed), std::end(kSpecialItemSeed));
    const int depth = -floorNumber;
    int i = 1100;
    while (i <= 2099) {
        int rarity = catalogue::itemValue(i, ItemAttr::Rank);
        // Rank 0 ends a run of ids and the scan jumps to the next hundred, 1342 to 1400 for
        // example, so a kind placed after a gap in its hundred is not found.
        if (rarity == 0) {
            i = (i / 100 + 1) * 100;
            if (i == 1900) i = 2000;  // traps are never scanned
            continue;
        }
        int requirement = catalogue::itemValue(i, ItemAttr::Floor);
        if (rarity <= cap && requirement <= level) floorItemKinds.push_back(i);
        // From 90 up the requirement encodes a depth: 93 gives (93 - 90) * 10 = 30, so the kind
        // joins from floor -30 down.
        if (requirement >= 90 && (requirement - 90) * 10 <= depth) specialItemKinds.push_back(i);
        ++i;
    }
}

int floorItem(const RunView& run, bool goldChance) {
    if (goldChance) {
        int g = platform::roll(500);
        // The shift makes rolls 0 to 249 gold in dungeon 3, half of all, against 100 in 500
        // elsewhere.
        if (run.dungeonId == 3) g -= 150;
        if (g <= 99) return ItemId::Gold;
        if (g == 177 || g == 178) return 2303;
    }
    if (run.floorItemKinds.empty()) return ItemId::Gold;
    int id = randomEntry(run.floorItemKinds);
    const int rarity = catalogue::itemValue(id, ItemAttr::Rank);
    if (catalogue::itemValue(id, ItemAttr::Category) == ItemCategory::Accessory) {
        int thin = platform::roll(3);
        if (thin == 0 || thin == 1) id = randomEntry(run.floorItemKinds);
    }
    // Rank 3 is redrawn down to floor -4 and rank 4 down to -49. The new kind is not tested again,
    // so this makes them rarer without ruling them out.
    if ((rarity == 3 && run.floorNumber >= -4) || (rarity == 4 && run.floorNumber >= -49))
        id = randomEntry(run.floorItemKinds);
    return id;
}

namespace {

int anyTrap() {
    int r = platform::roll(21);
    return 1900 + r;
}

// Draws until the kind is allowed; after the limit the plain pit of 1900.
template <typename Refused>
int trapUntil(int t, Refused refused) {
    // The kind passed in is tested before anything is drawn, so an allowed one costs no roll.
    for (int n = 0; refused(t); ++n) {
        if (n == kTrapRedrawLimit) {
            engine::logWarn(kTag, "floorTrap: no allowed trap in " +
                                      std::to_string(kTrapRedrawLimit) + " draws, taking 1900");
            return 1900;
        }
        t = anyTrap();
    }
    return t;
}

int enemyFromRows(const RunView& run) {
    int b = platform::roll(10);
    const int32_t* row = kBaseEnemyRow;
    // The first row matching dungeon and floor wins; with no match the base row stands. The column
    // b is already rolled, so the search costs no draws.
    for (const auto& r : kEnemyRows) {
        if (r.dungeonId == run.dungeonId && run.floorNumber <= r.topFloor &&
            run.floorNumber >= r.bottomFloor) {
            row = r.kinds;
            break;
        }
    }
    int kind = row[b];
    if (run.dungeonId != 5) return kind;
    const int f = run.floorNumber;
    if (b == 2 && (f == -1 || f == -2)) {
        int turn = platform::roll(2);
        if (turn == 0) kind = 2;
    }
    if (b == 0) {
        // In column 0, 15 rolls in 100 give kind 39 on floors -6 to -14, 8 in 100 give it from -20
        // down, and a single one gives kind 4 from -4 down.
        int c = platform::roll(100);
        if (c <= 14 && f <= -6 && f >= -14) kind = 39;
        else if (c >= 20 && c <= 27 && f <= -20) kind = 39;
        else if (c == 41 && f <= -4) kind = 4;
    }
    return kind;
}

}  // namespace

int floorTrap(const RunView& run) {
    // Rolled for every dungeon, though only 1 to 3 use it, as running totals: in dungeon 2, 0 to
    // 24, 25 to 49, 50 to 74 and the rest are a quarter each.
    int b = platform::roll(100);
    switch (run.dungeonId) {
        case 1: return b <= 49 ? 1920 : 1906;
        case 2: return b <= 24 ? 1906 : b <= 49 ? 1908 : b <= 74 ? 1920 : 1904;
        case 3: return b <= 19 ? 1917 : b <= 39 ? 1908 : b <= 59 ? 1920 : b <= 79 ? 1919 : 1904;
        case 4: {
            int t = anyTrap();
            return trapUntil(t, [](int k) {
                return k == 1915 || k == 1911 || k == 1914 || k == 1910 || k == 1902;
            });
        }
        case 5: {
            int t = anyTrap();
            // 1907 is not refused below, so the swap settles the draw at once.
            if (t == 1910 && run.floorNumber >= -49) t = 1907;
            return trapUntil(t, [](int k) { return k == 1915 || k == 1914; });
        }
        default: {
            int t = anyTrap();
            return trapUntil(t, [](int k) { return k == 1915; });
        }
    }
}

int floorEnemy(const RunView& run) {
    int kind = enemyFromRows(run);
    // Redraws while the marked kind comes up, with a limit because a row could hold little else.
    for (int n = 0; kind == run.markedMonsterKind; ++n) {
        if (n == kMarkedRedraws) {
            engine::logWarn(kTag, "floorEnemy: kind " + std::to_string(kind) + " drawn " +
                                      std::to_string(kMarkedRedraws + 1) + " times, taking 2");
            return 2;
        }
        kind = enemyFromRows(run);
    }
    return kind;
}

// Gives kind 2 when 29 itself is marked, the same kind floorEnemy falls back on.
int typeMimic(const RunView& run) { return run.markedMonsterKind == 29 ? 2 : 29; }

}  // namespace mapgen

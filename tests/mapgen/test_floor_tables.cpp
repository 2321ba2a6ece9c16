/*
 * Checks the enemy, trap and item tables and the functions that draw from them. A checksum pins
 * the enemy rows; the draw functions are run thousands of times after a fixed seed and their
 * shares held against worked percentages, with margins for chance. Item pools are instead compared
 * whole with lists worked out from the catalogue's ranks and floor requirements.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "MapgenTestUtil.h"
#include "catalogue/ItemTable.h"
#include "mapgen/FloorTables.h"
#include "platform/Random.h"

using namespace mapgen;

namespace {

TEST(EnemyTable, RowsMatchTheirChecksum) {
    mapgen_test::Fnv fnv;
    for (const EnemyRow& r : kEnemyRows) {
        fnv.add(r.dungeonId);
        fnv.add(r.topFloor);
        fnv.add(r.bottomFloor);
        for (int k : r.kinds) fnv.add(k);
    }
    EXPECT_EQ(fnv.value(), 0x997e7da2456192afull);
}

TEST(EnemyTable, BandsOfEachDungeonCoverFloorsOneToNinetyNineOnce) {
    for (int d = 1; d <= 5; ++d) {
        for (int f = -1; f >= -99; --f) {
            int hits = 0;
            // Floors are negative, so topFloor is the larger number: a row from -3 to -5 holds
            // floors -3, -4 and -5. No hit is a gap, two are an overlap.
            for (const EnemyRow& r : kEnemyRows)
                if (r.dungeonId == d && f <= r.topFloor && f >= r.bottomFloor) ++hits;
            EXPECT_EQ(hits, 1) << "dungeon " << d << " floor " << f;
        }
    }
}

RunView runAt(int dungeon, int floor) {
    RunView run;
    run.dungeonId = dungeon;
    run.floorNumber = floor;
    return run;
}

// A kind gets an entry when it is first drawn, so the size is the number of kinds seen. Reading an
// absent kind with [] adds an entry too, so check size or count first.
std::map<int, int> enemyCounts(const RunView& run, int n) {
    std::map<int, int> counts;
    for (int i = 0; i < n; ++i) ++counts[floorEnemy(run)];
    return counts;
}

TEST(FloorEnemy, SharesOfTheRows) {
    platform::seedRandom(21);
    const int n = 50000;
    auto d2 = enemyCounts(runAt(2, -1), n);
    EXPECT_NEAR(100.0 * d2[3] / n, 50.0, 1.5);
    EXPECT_NEAR(100.0 * d2[2] / n, 50.0, 1.5);
    auto d1 = enemyCounts(runAt(1, -3), n);
    EXPECT_NEAR(100.0 * d1[9] / n, 20.0, 1.0);
    auto base = enemyCounts(runAt(0, 0), n);
    EXPECT_EQ(base.size(), 2u);
    EXPECT_NEAR(100.0 * base[3] / n, 20.0, 1.0);
    auto deep = enemyCounts(runAt(1, -100), n);  // outside every band
    EXPECT_EQ(deep.size(), 2u);
}

TEST(FloorEnemy, RareKindsOfDungeon5) {
    platform::seedRandom(22);
    const int n = 100000;
    auto mid = enemyCounts(runAt(5, -10), n);
    EXPECT_NEAR(100.0 * mid[39] / n, 1.5, 0.3);  // b = 0 and c < 15
    auto deep = enemyCounts(runAt(5, -22), n);
    EXPECT_NEAR(100.0 * deep[39] / n, 0.8, 0.2);
    EXPECT_GT(deep[4], 0);
    auto shallow = enemyCounts(runAt(5, -3), n);
    EXPECT_EQ(shallow.count(39), 0u);
    EXPECT_EQ(shallow.count(4), 0u);
    auto first = enemyCounts(runAt(5, -1), n);
    EXPECT_NEAR(100.0 * first[14] / n, 5.0, 0.6);  // b = 2 keeps 14 half of the time
}

TEST(FloorEnemy, MarkedKindIsRedrawn) {
    platform::seedRandom(23);
    RunView run = runAt(1, -1);
    run.markedMonsterKind = 3;
    // A draw of 3 is repeated, and the kind used when the repeats run out is also 2, so no 3 can
    // slip through.
    for (int i = 0; i < 5000; ++i) EXPECT_EQ(floorEnemy(run), 2);
    run.markedMonsterKind = 2;
    // 2 is drawn 8 times in 10: after 31 such draws in a row the kind is 2 anyway.
    auto counts = enemyCounts(run, 5000);
    // 0.8 to the power 31 is about 0.001, so some 5 of the 5000 results are the fallback 2; the
    // bound allows 50.
    EXPECT_GE(counts[3], 4950);
    EXPECT_EQ(counts[3] + counts[2], 5000);
}

TEST(FloorEnemy, TypeMimic) {
    RunView run;
    EXPECT_EQ(typeMimic(run), 29);
    run.markedMonsterKind = 29;
    EXPECT_EQ(typeMimic(run), 2);
}

TEST(FloorTrap, KindsOfEachDungeon) {
    platform::seedRandom(24);
    const std::set<int> refused[6] = {
        {1915}, {1915}, {1915}, {1915}, {1915, 1911, 1914, 1910, 1902}, {1915, 1914}};
    for (int d = 0; d <= 5; ++d) {
        RunView run = runAt(d, -10);
        std::set<int> seen;
        for (int i = 0; i < 20000; ++i) {
            int t = floorTrap(run);
            EXPECT_TRUE(t >= 1900 && t <= 1920) << t;
            EXPECT_EQ(refused[d].count(t), 0u) << "dungeon " << d << " trap " << t;
            seen.insert(t);
        }
        // Dungeons 1 to 3 are held to an exact set, so each listed kind must also turn up within
        // the 20000 draws; the others are held only to the range and the refusals.
        if (d == 1) {
            EXPECT_EQ(seen, (std::set<int>{1920, 1906}));
        }
        if (d == 2) {
            EXPECT_EQ(seen, (std::set<int>{1906, 1908, 1920, 1904}));
        }
        if (d == 3) {
            EXPECT_EQ(seen, (std::set<int>{1917, 1908, 1920, 1919, 1904}));
        }
    }
}

TEST(FloorTrap, Dungeon5ExplosionAboveFloor50OnlyThroughARedraw) {
    platform::seedRandom(25);
    const int n = 200000;
    int shallow = 0, deep = 0;
    for (int i = 0; i < n; ++i) {
        if (floorTrap(runAt(5, -49)) == 1910) ++shallow;
        if (floorTrap(runAt(5, -50)) == 1910) ++deep;
    }
    // A redraw happens 2 in 21 times and gives 1910 1 in 21 of those.
    EXPECT_NEAR(100.0 * shallow / n, 100.0 * 2 / 21 / 21 / (19.0 / 21), 0.1);
    // Two of the 21 kinds are refused in dungeon 5, which leaves 19 equal shares of about 5.26
    // percent; at floor -49 the share of 1910 is only about 0.50.
    EXPECT_NEAR(100.0 * deep / n, 100.0 / 19, 0.3);
}

// The pools the scan finds: each hundred's first run of kinds, 1100 to 1899 and 2000 to 2099.
std::vector<int> scannedKinds() {
    std::vector<int> kinds;
    for (int hundred = 1100; hundred <= 2000; hundred += 100) {
        // The 1900s are the trap kinds floorTrap draws, not items for a pool.
        if (hundred == 1900) continue;
        for (int id = hundred; id < hundred + 100 && catalogue::itemValue(id, ItemAttr::Rank) != 0; ++id)
            kinds.push_back(id);
    }
    return kinds;
}

TEST(ItemPools, PoolsFollowRankAndFloorRequirement) {
    // What one call should allow: ranks up to cap and floor requirements up to level.
    struct Case {
        int dungeon;
        int floor;
        bool town;
        int cap;
        int level;
    };
    const Case cases[] = {{1, -3, false, 1, 1}, {2, -3, false, 1, 2}, {3, -3, false, 2, 3},
                          {4, -40, false, 3, 4}, {5, -60, false, 4, 5}, {0, 0, true, 3, 3}};
    for (const Case& c : cases) {
        std::vector<int> pool, special;
        buildItemPools(c.dungeon, c.floor, c.town, pool, special);
        std::vector<int> wantPool;
        std::vector<int> wantSpecial(std::begin(kSpecialItemSeed), std::end(kSpecialItemSeed));
        for (int id : scannedKinds()) {
            int rank = catalogue::itemValue(id, ItemAttr::Rank);
            int req = catalogue::itemValue(id, ItemAttr::Floor);
            if (rank <= c.cap && req <= c.level) wantPool.push_back(id);
            // A requirement of 90 or more encodes a depth in tens: 94 asks for depth 40, so it
            // enters at floor -40 but not at -39. Such a kind never passes the pool's test above,
            // whose levels end at 5.
            if (req >= 90 && (req - 90) * 10 <= -c.floor) wantSpecial.push_back(id);
        }
        // Order counts in both comparisons: the special list has its seed first, then kinds by
        // rising id.
        EXPECT_EQ(pool, wantPool) << c.dungeon;
        EXPECT_EQ(special, wantSpecial) << c.dungeon;
        for (int id : pool) EXPECT_TRUE((id >= 1100 && id < 1900) || (id >= 2000 && id < 2100)) << id;
    }
    std::vector<int> pool, special;
    buildItemPools(5, -99, false, pool, special);
    EXPECT_EQ(std::count(pool.begin(), pool.end(), 1399), 0);  // past the gap of its hundred
}

TEST(FloorItem, GoldAndRedraws) {
    platform::seedRandom(26);
    RunView run = runAt(3, -3);
    buildItemPools(3, -3, false, run.floorItemKinds, run.specialItemKinds);
    const int n = 50000;
    int gold = 0, valuable = 0;
    for (int i = 0; i < n; ++i) {
        int id = floorItem(run, true);
        if (id == ItemId::Gold) ++gold;
        if (id == 2303) ++valuable;
    }
    EXPECT_NEAR(100.0 * gold / n, 50.0, 1.0);
    // 0.4 percent of 50000 is 200 draws, and the margin accepts 125 to 275.
    EXPECT_NEAR(100.0 * valuable / n, 0.4, 0.15);
    for (int i = 0; i < 5000; ++i) {
        int id = floorItem(run, false);
        EXPECT_NE(id, ItemId::Gold);
        EXPECT_NE(std::find(run.floorItemKinds.begin(), run.floorItemKinds.end(), id), run.floorItemKinds.end());
    }
    // With nothing in the pool the answer is gold, even though the caller asked for none.
    RunView empty = runAt(1, -1);
    EXPECT_EQ(floorItem(empty, false), ItemId::Gold);
}

}  // namespace

// What a death leaves behind, over fixed draws: drops by chance, accessory
// and held item, the companion record freed, the monster house calming.

#include <cstdint>
#include <deque>
#include <vector>

#include <gtest/gtest.h>

#include "combat/death.h"

namespace {

// Scripted draws for the death rules, taken from the front; an emptied queue answers 0. Those
// calls are counted in taken too, so one draw too many shows up.
struct Fixed {
    std::deque<uint32_t> values;
    int taken = 0;
    std::vector<bool> floorCalls;
    death::Draw draw() {
        return [this] {
            ++taken;
            const uint32_t v = values.empty() ? 0u : values.front();
            if (!values.empty()) values.pop_front();
            return v;
        };
    }
    // The two ids tell which kind of floor item was asked for: 1101 for gold, 1202 otherwise.
    std::function<int(bool)> floor() {
        return [this](bool gold) {
            floorCalls.push_back(gold);
            return gold ? 1101 : 1202;
        };
    }
};

// The roll must be below the chance: 59 drops at 60, 60 does not. Doubling makes it 120, so even
// 99 drops.
TEST(DropRules, ChanceDungeonAndDoubling) {
    struct Case {
        int dungeon;
        bool doubled;
        int chance;
        uint32_t roll;
        bool drops;
    } cases[] = {
        {2, false, 60, 59, true},   {2, false, 60, 60, false}, {2, true, 60, 99, true},
        {70, true, 100, 0, false},  // never a drop there
        {2, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        Fixed f{{c.roll}, 0, {}};
        death::DropInput in;
        in.dungeonId = c.dungeon;
        in.doubleChance = c.doubled;
        in.dropChance = c.chance;
        in.heldItem = 1301;
        const death::DropPlan p = death::planDrop(in, f.draw(), f.floor());
        EXPECT_EQ(p.drops, c.drops) << c.dungeon << " " << c.chance << " " << c.roll;
        if (c.drops) {
            EXPECT_EQ(p.itemId, 1301);
        }
        // Dungeon 70 is settled without a draw, while a chance of 0 still uses up one.
        EXPECT_EQ(f.taken, c.dungeon == 70 ? 0 : 1);
    }
}

// The first draw, 5, passes the drop chance; the second decides the rare item or the gold. 2 wins
// the rare one and 3 does not; 22 wins too, as it leaves 2 modulo 20.
TEST(DropRules, WhatIsDropped) {
    struct Case {
        int held, rare, floor;
        bool gold;
        int marked;
        std::deque<uint32_t> draws;
        int item;
        bool mimic;
        std::vector<bool> floorCalls;
    } cases[] = {
        {0, 0, -3, false, 0, {5}, 1101, false, {true}},              // a random floor item
        {1301, 1400, -3, false, 0, {5, 2}, 1400, false, {}},         // the rare one, 1 in 20
        {1301, 1400, -3, false, 0, {5, 3}, 1301, false, {}},
        {1301, 1521, -4, false, 0, {5, 22}, 1615, false, {}},        // swapped on even floors
        {1301, 1521, -3, false, 0, {5, 22}, 1521, false, {}},
        {1301, 0, -3, true, 0, {5, 46}, 2300, false, {}},            // gold whatever it held
        {1301, 0, -3, true, 0, {5, 47}, 2303, false, {}},
        {29, 0, -3, false, 0, {5}, 1202, true, {false}},             // smoke-banished: a mimic
        {29, 0, -3, false, 29, {5}, 1202, false, {false}},
    };
    for (const Case& c : cases) {
        Fixed f{c.draws, 0, {}};
        death::DropInput in;
        in.dungeonId = 2;
        in.floorNumber = c.floor;
        in.allGold = c.gold;
        in.dropChance = c.held == 29 ? 100 : 50;
        in.heldItem = c.held;
        in.rareDropItem = c.rare;
        in.markedMonsterKind = c.marked;
        const death::DropPlan p = death::planDrop(in, f.draw(), f.floor());
        EXPECT_TRUE(p.drops);
        EXPECT_EQ(p.itemId, c.item) << "held " << c.held << " rare " << c.rare;
        EXPECT_EQ(p.mimic, c.mimic) << "held " << c.held;
        EXPECT_EQ(f.floorCalls, c.floorCalls) << "held " << c.held;
        // All scripted draws must be used and no more; the queue's answer of 0 would otherwise
        // hide an extra draw.
        EXPECT_EQ(f.taken, static_cast<int>(c.draws.size()));
    }
    Fixed jar{{0}, 0, {}};
    death::DropInput in;
    in.dropChance = 100;
    in.heldItem = death::kSealJar;
    EXPECT_TRUE(death::planDrop(in, jar.draw(), jar.floor()).keepKind);
}

TEST(DeathRules, CompanionRecordFreedOnce) {
    // Records come in rows of three with heads at 0, 3 and 6; only a head's z is compared, and
    // freeing sets it to 0. Asking for 0 must therefore fail, or a free row would count as a
    // match.
    std::vector<Record4> records(9);
    records[0].z = 1;
    records[3].z = 2;
    records[6].z = 2;  // a damaged duplicate: only the first row is freed
    records[4].z = 2;  // not a head row
    EXPECT_TRUE(death::releaseRecord(records, 2));
    EXPECT_EQ(records[3].z, 0);
    EXPECT_EQ(records[6].z, 2);
    EXPECT_EQ(records[4].z, 2);
    EXPECT_EQ(records[0].z, 1);
    EXPECT_FALSE(death::releaseRecord(records, 5));
    EXPECT_FALSE(death::releaseRecord(records, 0));
    // The row at 3 has only its head here; it is freed without its other two entries.
    std::vector<Record4> ragged(4);  // a short last record
    ragged[3].z = 7;
    EXPECT_TRUE(death::releaseRecord(ragged, 7));
}

// Two conditions must hold: at most five monsters left, and each heading far enough in a straight
// line. The limit lies between 5.66 cells, which fails, and 6, which passes: (24, 24) is 4 and 4
// cells off, so 5.66, and keeps the house awake.
TEST(DeathRules, HouseCalmsWithFewFarMonsters) {
    const TilePos hero{20, 20};
    struct Case {
        const char* what;
        std::vector<TilePos> headings;
        bool calms;
    };
    const Case cases[] = {
        {"nobody left", {}, true},
        {"five, each six cells away", {{26, 20}, {20, 14}, {30, 30}, {1, 1}, {14, 26}}, true},
        {"six left", {{26, 20}, {20, 14}, {30, 30}, {1, 1}, {14, 26}, {40, 40}}, false},
        {"one 6.4 cells off (5 and 4 cells along the axes)", {{25, 24}}, true},
        {"one 7.1 cells off on the diagonal", {{25, 25}}, true},
        {"one 5.7 cells off on the diagonal", {{24, 24}}, false},
        {"a far one and a near one", {{30, 30}, {20, 15}}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(death::houseCalms(c.headings, hero), c.calms) << c.what;
}

}  // namespace

/*
 * Pins down the item table through Item::retItem alone, without creating any item. One checksum
 * over the whole id range reveals that some value changed, while the other tests name the rule or
 * row concerned: which ids exist, single values, zeros outside the table and rules that hold for a
 * category. After an intended table change the checksum has to be updated along with the rows
 * affected.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "catalogue/Item.h"
#include "support/TableChecksum.h"

namespace {

// Every id of the item space, rows or not, so a missing or extra row changes it.
uint64_t itemSpaceChecksum() {
    testing_support::TableChecksum sum;
    for (int id = 1000; id < 2400; ++id)
        for (int attr = 0; attr < 8; ++attr) sum.add(Item::retItem(id, attr));
    return sum.value();
}

TEST(ItemTable, WholeIdSpaceMatchesItsChecksum) {
    // Ids 1000..2399 with 0 where there is no row, so a missing or extra row fails too.
    EXPECT_EQ(itemSpaceChecksum(), 0xadfbf67ad40d37efull);
}

struct IdRun {
    int first;
    int last;
};

// The scan starts 100 ids below the table and ends 100 above it, so it also proves that ids
// outside the range report no rank.
TEST(ItemTable, KindsAreExactlyTheContiguousRunsOfEachHundred) {
    // Both ends of a run are included. A new kind needs its run extended here and the total below
    // raised.
    const IdRun runs[] = {
        {1000, 1000}, {1100, 1107}, {1200, 1226}, {1300, 1338}, {1399, 1399}, {1400, 1441},
        {1500, 1521}, {1599, 1599}, {1600, 1615}, {1700, 1732}, {1786, 1790}, {1800, 1804},
        {1900, 1920}, {2000, 2017}, {2100, 2101}, {2200, 2201}, {2300, 2303},
    };
    int kinds = 0;
    for (int id = 900; id < 2500; ++id) {
        bool listed = false;
        for (const IdRun& r : runs) listed = listed || (id >= r.first && id <= r.last);
        SCOPED_TRACE(id);
        EXPECT_EQ(Item::retItem(id, ItemAttr::Rank) != 0, listed);
        if (listed) {
            ++kinds;
            // The category follows from the hundreds of the id: 1321 / 100 is 13 in integer
            // division, and 13 - 10 gives category 3.
            EXPECT_EQ(Item::retItem(id, ItemAttr::Category), id / 100 - 10);
        }
    }
    EXPECT_EQ(kinds, 247);
}

struct ItemCase {
    const char* name;
    int id;
    int attr;
    int expected;
};

TEST(ItemTable, NamedValuesAndOutOfRangeZeros) {
    // The zero rows probe both sides of each limit, including ids just past a run, which lie
    // inside the lookup span but have no row.
    const ItemCase cases[] = {
        {"the piercing scroll's power", 1321, ItemAttr::Power, 444},
        {"the piercing scroll's price", 1321, ItemAttr::Price, 4444},
        {"the odd accessory price", 1711, ItemAttr::Price, 12345},
        {"placeholder rank", 1000, ItemAttr::Rank, 9},
        {"first id past the food", 1108, ItemAttr::Rank, 0},
        {"first id past the scrolls", 1339, ItemAttr::Category, 0},
        {"first id past the valuables", 2304, ItemAttr::Category, 0},
        {"attribute past the table", 1500, 8, 0},
        {"negative attribute", 1500, -1, 0},
        {"id below the table", 999, ItemAttr::Rank, 0},
        {"id past the lookup span", 2400, ItemAttr::Rank, 0},
        {"negative id", -1100, ItemAttr::Rank, 0},
        {"ten-slot weapon", 1505, ItemAttr::SlotCount, 10},
        {"weapon with its own ability", 1505, ItemAttr::Ability, 1505},
        {"weapon that draws an element", 1509, ItemAttr::Ability, 99},
        {"revival herb thrown", ItemId::RevivalHerb, ItemAttr::Power, 20},
        {"stairs tile offset", ItemId::Stairs, ItemAttr::Power, 1},
        {"gold rank", ItemId::Gold, ItemAttr::Rank, 1},
    };
    for (const ItemCase& c : cases) EXPECT_EQ(Item::retItem(c.id, c.attr), c.expected) << c.name;
    // The placeholder has a row, since its rank is 9, yet that is its only nonzero value; a caller
    // that tests the rank alone will take it for a real kind.
    for (int attr = 0; attr < 8; ++attr) {
        if (attr != ItemAttr::Rank) {
            EXPECT_EQ(Item::retItem(ItemId::Placeholder, attr), 0) << attr;
        }
    }
}

TEST(ItemTable, CategoryWideRules) {
    for (int id = 1000; id < 2400; ++id) {
        if (Item::retItem(id, ItemAttr::Rank) == 0) continue;
        SCOPED_TRACE(id);
        int category = Item::retItem(id, ItemAttr::Category);
        if (category == ItemCategory::Wand) {
            EXPECT_EQ(Item::retItem(id, ItemAttr::SlotCount), 1);
        }
        // This relies on the numeric order of the categories: everything from traps upward has
        // rank 9, except pots and plain gold.
        if (category >= ItemCategory::Trap && category != ItemCategory::Pot && id != ItemId::Gold) {
            EXPECT_EQ(Item::retItem(id, ItemAttr::Rank), 9);
        }
        // Compared as yes or no in both directions, so a fourth piercing kind fails as surely as a
        // lost one.
        EXPECT_EQ(Item::retItem(id, ItemAttr::Piercing) != 0, id == 1321 || id == 1408 || id == 1802);
    }
}

}  // namespace

// The tables and numbers of item effects without a scene: which kinds act and
// through which effect, how full a meal makes the hero, how much a herb heals
// and raises, how stats rise and fall, and how long every status lasts for
// the hero, a companion and a monster.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "catalogue/Item.h"
#include "items/effect_rules.h"
#include "items/effect_table.h"

namespace {

using itemeffect::Handler;
using itemeffect::handlerFor;

// Both ends belong to the run, so a single id is written with first equal to last.
struct IdRun {
    int first;
    int last;
};
// The name serves only the failure messages; the ids are what the test checks.
struct Family {
    const char* name;
    std::vector<IdRun> ids;
};

// The families of kinds that act, as the game's effect list groups them.
const Family kFamilies[] = {
    {"food", {{1100, 1107}}},
    {"herbs of their own",
     {{1200, 1203}, {1206, 1211}, {1213, 1215}, {1217, 1220}, {1225, 1226}}},
    {"herbs of a wand's status", {{1204, 1205}, {1212, 1212}, {1216, 1216}, {1221, 1223}}},
    {"the transformation herb", {{1224, 1224}}},
    {"statuses", {{1401, 1401}, {1410, 1412}, {1424, 1424}, {1427, 1429}, {1431, 1433}, {1918, 1918}}},
    {"scrolls on the reader",
     {{1301, 1304}, {1308, 1309}, {1318, 1318}, {1321, 1321}, {1323, 1323}, {1329, 1331}, {1334, 1334},
      {1336, 1336}}},
    {"scrolls on the floor",
     {{1300, 1300}, {1305, 1306}, {1310, 1311}, {1313, 1317}, {1319, 1320}, {1322, 1322}, {1324, 1328},
      {1332, 1333}, {1335, 1335}, {1337, 1338}}},
    {"the warp scroll", {{1307, 1307}}},
    {"other bolts", {{1402, 1402}, {1413, 1417}, {1419, 1423}, {1425, 1425}, {1430, 1430}, {1434, 1437}}},
    {"pots used", {{2009, 2009}, {2011, 2011}}},
    {"the summoning pot", {{2014, 2014}}},
};

// A set drops repeats within one family silently. Repeats between families are caught by the
// caller when it inserts into its own set.
std::set<int> idsOf(const Family& f) {
    std::set<int> ids;
    for (const IdRun& r : f.ids)
        for (int id = r.first; id <= r.last; ++id) ids.insert(id);
    return ids;
}

// The list is checked from both sides. Every listed id must have a handler, and every other id
// from 900 to 2400 must have none. A new acting kind therefore needs a row in the table, an entry
// in a family and a new total in both counts.
TEST(EffectTable, ExactlyTheHundredAndFiveListedKindsActAndEveryOtherIdDoesNothing) {
    std::set<int> acting;
    for (const Family& f : kFamilies) {
        for (int id : idsOf(f)) {
            // The second half of what insert returns is false when the id was already there, which
            // is how an id listed in two families shows.
            EXPECT_TRUE(acting.insert(id).second) << id << " is listed twice";
            EXPECT_NE(handlerFor(id), Handler::Nothing) << f.name << ": " << id;
        }
    }
    EXPECT_EQ(acting.size(), 105u);
    for (int id = 900; id <= 2400; ++id) {
        if (acting.count(id)) continue;
        EXPECT_EQ(handlerFor(id), Handler::Nothing) << id;
    }
    EXPECT_EQ(handlerFor(-1), Handler::Nothing);
    EXPECT_EQ(handlerFor(99999), Handler::Nothing);
    // The scan above stops at 2400, so the row count is what reveals a row outside that range or a
    // second row for the same id.
    EXPECT_EQ(std::size(itemeffect::kRows), 105u);
}

// The comparison is strict, so equal neighbours fail as well as falling ones, and a passing table
// has no duplicate ids.
TEST(EffectTable, RowsAreInIdOrderAndEveryActingKindIsInTheItemTable) {
    int last = 0;
    for (const itemeffect::Row& row : itemeffect::kRows) {
        EXPECT_GT(row.id, last) << "rows out of order at " << row.id;
        last = row.id;
        // A rank of 0 is read as the sign that the item table does not know the id.
        EXPECT_NE(Item::retItem(row.id, ItemAttr::Rank), 0) << row.id << " is no item kind";
    }
}

// The second id is a wand in most pairs but not in all: 1214 and 1225 both stand among the herbs
// above.
struct Shared {
    int herbOrOther;
    int wand;
};

TEST(EffectTable, HerbsTrapAndScrollShareTheEffectOfTheirWand) {
    const Shared pairs[] = {
        {1204, 1412}, {1205, 1411}, {1212, 1429}, {1216, 1433}, {1221, 1427},
        {1222, 1428}, {1223, 1432}, {1918, 1428}, {1307, 1415}, {1214, 1225},
    };
    for (const Shared& p : pairs) {
        EXPECT_EQ(handlerFor(p.herbOrOther), handlerFor(p.wand)) << p.herbOrOther << " with " << p.wand;
    }
    EXPECT_EQ(handlerFor(1217), handlerFor(1218));
    EXPECT_EQ(handlerFor(1224), Handler::Bolt);
    EXPECT_EQ(handlerFor(2014), Handler::FloorScroll);
    // Ones with an effect of their own do not share one.
    std::map<Handler, int> firstOf;
    // The map keeps the first id seen for each handler. When emplace fails, the message can
    // therefore name the earlier id that already uses it. Ids known to share, such as 1214 or
    // 1217, are left out of this list.
    for (int id : {1206, 1207, 1208, 1209, 1210, 1211, 1213, 1215, 1219, 1220, 1226, 1401, 1410, 1424, 1431}) {
        EXPECT_TRUE(firstOf.emplace(handlerFor(id), id).second) << id << " shares with " << firstOf[handlerFor(id)];
    }
}

// ------------------------------------------------------------------ meals

struct MealCase {
    const char* name;
    int id;
    // The first number is the current fullness and the second the maximum.
    effectrules::Fullness before;
    effectrules::Fullness after;
    // This is what the meal is worth, not how far the fullness rose: a rice ball at 900 of 1009
    // reports 509 although only 129 more fits, even after the maximum has risen.
    int amount;
    // True when the hero ends at his maximum, whether or not that maximum rose.
    bool full;
};

// The maximum rises before the food is added, and for the rice balls only above 80 percent. Of
// 1009 that is 807.2, so 807 stays below it while 810 lifts the maximum by 40 to 1049. The huge
// meal adds 50 however hungry he is, and no rise passes 2009: 1990 plus 50 would be 2040.
TEST(Meals, FillTheHeroAndRaiseTheMaximumWhenHeWasWellFed) {
    const MealCase cases[] = {
        {"rice ball, hungry: no rise", 1100, {500, 1009}, {1009, 1009}, 509, true},
        {"rice ball at 300: not full", 1100, {300, 1009}, {809, 1009}, 509, false},
        {"rice ball above 80 %: +20", 1100, {900, 1009}, {1029, 1029}, 509, true},
        {"big rice ball at 810 of 1009: +40 first", 1101, {810, 1009}, {1049, 1049}, 1009, true},
        {"big rice ball at 807, not above 807.2", 1101, {807, 1009}, {1009, 1009}, 1009, true},
        {"big rice ball near the cap", 1101, {1990, 1990}, {2009, 2009}, 1009, true},
        {"small food, well fed: no rise", 1103, {900, 1009}, {1009, 1009}, 309, true},
        {"small food, hungry", 1107, {100, 1009}, {409, 1009}, 309, false},
        {"huge meal at 1990: the cap, not 2040", 1106, {10, 1990}, {2009, 2009}, 2009, true},
        {"huge meal", 1106, {10, 1009}, {1059, 1059}, 1059, true},
    };
    for (const MealCase& c : cases) {
        SCOPED_TRACE(c.name);
        const effectrules::Meal m = effectrules::eat(c.id, c.before);
        EXPECT_EQ(m.after, c.after);
        EXPECT_EQ(m.amount, c.amount);
        EXPECT_EQ(m.full, c.full);
    }
    EXPECT_EQ(effectrules::foodAmount(1100), 509);
    // For 1106 this differs from the amount that eat reports, which is the maximum after the rise,
    // such as 1059.
    for (int id : {1101, 1106}) EXPECT_EQ(effectrules::foodAmount(id), 1009) << id;
    for (int id : {1102, 1103, 1104, 1105, 1107}) EXPECT_EQ(effectrules::foodAmount(id), 309) << id;
}

TEST(Meals, OnlyTheRiceBallsNameTheirAmount) {
    for (int id = 1100; id <= 1107; ++id) EXPECT_EQ(effectrules::namesItsAmount(id), id <= 1101) << id;
}

// The roll is the index into the table, so moving a row changes what a roll does even if the set
// of outcomes stays the same.
TEST(Meals, TheSurpriseMealHasItsTenOutcomesInRollOrder) {
    using effectrules::Surprise;
    // The meaning of the number depends on the kind beside it: for a floor flag it tells the flags
    // apart, and there 0 is a real value, while for the other kinds it is an amount.
    const effectrules::SurpriseRow expected[10] = {
        {Surprise::FloorFlag, 1, "text_313"},    {Surprise::FloorFlag, 0, "text_314"},
        {Surprise::MoreLife, 5, "text_315"},     {Surprise::MoreStrength, 2, "text_316"},
        {Surprise::MoreDefence, 2, "text_317"},  {Surprise::Nothing, 0, "text_318"},
        {Surprise::Invisible, 20, "text_124"},   {Surprise::FloorFlag, 2, "text_319"},
        {Surprise::FloorFlag, 3, "text_320"},    {Surprise::FloorFlag, 4, "text_321"},
    };
    for (int roll = 0; roll < 10; ++roll) {
        SCOPED_TRACE(roll);
        EXPECT_EQ(effectrules::kSurprises[roll].kind, expected[roll].kind);
        EXPECT_EQ(effectrules::kSurprises[roll].value, expected[roll].value);
        // The texts are compared by their characters; comparing the pointers could fail for equal
        // strings.
        EXPECT_STREQ(effectrules::kSurprises[roll].text, expected[roll].text);
    }
    // Again the roll is the index, so the order of the six herbs is part of the rule.
    const int dish[6] = {1216, 1204, 1205, 1212, 1219, 1220};
    for (int roll = 0; roll < 6; ++roll) EXPECT_EQ(effectrules::kDishHerbs[roll], dish[roll]) << roll;
}

// ---------------------------------------------------------- healing herbs

struct HealCase {
    int id;
    bool atFull;
    bool boost;
    int heal;
    int rise;
};

// The rise is 1, 2, 3 or 5 by herb, doubled by the boost and dropped to 0 when the hero is hurt.
// The healing itself doubles in one case only, 1201 at full health with the boost: 200 instead of
// 100.
TEST(HealingHerbs, HealAndRaiseTheMaximumOnlyAtFullHealth) {
    const HealCase cases[] = {
        {1200, false, false, 30, 0},  {1200, true, false, 30, 1},  {1200, true, true, 30, 2},
        {1201, false, true, 100, 0},  {1201, true, false, 100, 2}, {1201, true, true, 200, 4},
        {1202, false, false, 999, 0}, {1202, true, false, 999, 3}, {1202, true, true, 999, 6},
        {1203, true, false, 1000, 5}, {1203, true, true, 1000, 10}, {1203, false, true, 1000, 0},
    };
    for (const HealCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << (c.atFull ? " at full" : " hurt") << (c.boost ? " boosted" : ""));
        const effectrules::Healing h = effectrules::healing(c.id, c.atFull, c.boost);
        EXPECT_EQ(h.heal, c.heal);
        EXPECT_EQ(h.rise, c.rise);
    }
}

// ------------------------------------------------------------------ stats

TEST(Stats, ARiseAtTheMaximumRaisesItUpToNinetyNine) {
    // A value at its maximum lifts both numbers together. A value below it stops at the maximum
    // and the remainder is lost: 7 of 8 plus 2 gives 8 of 8, not 9.
    struct Case {
        int value, max, n;
        int valueAfter, maxAfter;
        bool maxRose;
    };
    const Case cases[] = {
        {8, 8, 1, 9, 9, true},     {5, 8, 1, 6, 8, false},    {7, 8, 2, 8, 8, false},
        {98, 98, 2, 99, 99, true}, {99, 99, 1, 99, 99, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << "/" << c.max << " + " << c.n);
        int value = c.value;
        int max = c.max;
        // The call changes both variables in place, so the checks after it read the new numbers.
        // At 99 of 99 it still returns true although neither number moves.
        EXPECT_EQ(effectrules::raise(value, max, c.n), c.maxRose);
        EXPECT_EQ(value, c.valueAfter);
        EXPECT_EQ(max, c.maxAfter);
    }
    EXPECT_EQ(effectrules::lowered(1, 3), 0);
    EXPECT_EQ(effectrules::lowered(5, 3), 2);
    // Half is rounded down before it is added: 41 gains 20, and 1 gains nothing.
    EXPECT_EQ(effectrules::grownByHalf(41), 61);
    EXPECT_EQ(effectrules::grownByHalf(1), 1);
    EXPECT_EQ(effectrules::halved(41), 20);
    // Rounding happens at each halving, so 41 goes to 20 and then to 10.
    EXPECT_EQ(effectrules::halved(effectrules::halved(41)), 10);
}

// ---------------------------------------------------------------- statuses

struct TurnsCase {
    Handler handler;
    int hero, heroBoosted, companion, monster;
};

// The boost is not a plain doubling and cannot be worked out from the normal length: confusion
// goes from 10 to 21 and blindness from 51 to 101, while freeze, seal and decoy stay as they are.
// Four statuses give a monster 9999 turns, and a seal lasts only 2 for anyone but the hero.
TEST(Statuses, LastAsLongForTheHeroACompanionAndAMonster) {
    using effectrules::Target;
    const TurnsCase cases[] = {
        {Handler::Freeze, 10, 10, 10, 10},          {Handler::Seal, 20, 20, 2, 2},
        {Handler::Sleep, 15, 30, 15, 9999},         {Handler::Confusion, 10, 21, 10, 10},
        {Handler::Blindness, 51, 101, 51, 9999},    {Handler::Paralysis, 5, 10, 5, 5},
        {Handler::Slowing, 20, 40, 20, 9999},       {Handler::Berserk, 50, 100, 50, 9999},
        {Handler::SpeedUp, 20, 40, 20, 20},         {Handler::Decoy, 10, 10, 10, 10},
    };
    for (const TurnsCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.handler));
        const effectrules::StatusRow* row = effectrules::statusRow(c.handler);
        // This has to stop the test on null, because the row is dereferenced right after it.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(effectrules::statusTurns(*row, Target::Hero, false), c.hero);
        EXPECT_EQ(effectrules::statusTurns(*row, Target::Hero, true), c.heroBoosted);
        EXPECT_EQ(effectrules::statusTurns(*row, Target::Friend, true), c.companion) << "a companion is never boosted";
        EXPECT_EQ(effectrules::statusTurns(*row, Target::Monster, false), c.monster);
    }
    // A handler that is no status has no row, so callers must be ready for null.
    EXPECT_EQ(effectrules::statusRow(Handler::Food), nullptr);
}

struct GuardCase {
    Handler handler;
    // A zero means there is none of that kind. Weakness, for instance, has a wand that guards
    // against it but no accessory and no tint.
    int wand, accessory, tint, mark;
};

// Wherever a tint is set it equals the wand's id. Marks are not unique: confusion and decoy both
// use 18, so a mark alone does not tell which status a unit has.
TEST(Statuses, EachIsGuardedByItsWandsShieldAbilityAndSomeByAnAccessory) {
    const GuardCase cases[] = {
        {Handler::Freeze, 1401, 0, 1401, 20},    {Handler::Seal, 1410, 0, 1410, 42},
        {Handler::Sleep, 1411, 1720, 1411, 17},  {Handler::Confusion, 1412, 1719, 1412, 18},
        {Handler::Blindness, 1429, 0, 1429, 21}, {Handler::Paralysis, 1433, 1718, 1433, 14},
        {Handler::Weakness, 1424, 0, 0, 33},     {Handler::Slowing, 1428, 0, 1428, 0},
        {Handler::Berserk, 1432, 0, 1432, 19},   {Handler::SpeedUp, 0, 0, 0, 0},
        {Handler::Decoy, 0, 0, 0, 18},
    };
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.handler));
        const effectrules::StatusRow* row = effectrules::statusRow(c.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->wand, c.wand);
        EXPECT_EQ(row->accessory, c.accessory);
        EXPECT_EQ(row->tint, c.tint);
        EXPECT_EQ(row->mark, c.mark);
        // Speed and decoy have no guard, and 0 is not an id to look up.
        if (c.wand != 0) {
            EXPECT_EQ(handlerFor(c.wand), c.handler) << "the guard is the wand's own id";
        }
    }
}

}  // namespace

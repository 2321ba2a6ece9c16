// Identification in a run: the pools of looks and the kinds that take part,
// the table dealt over fixed seeds, the state a new item takes, a kind made
// known everywhere, and a run started from the town.

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/Item.h"
#include "engine/Log.h"
#include "hud/HudFixture.h"
#include "inventory/appearance_pools.h"
#include "inventory/identify_rules.h"
#include "platform/Random.h"
#include "support/Harness.h"

namespace {

// A record keeps its kind as a float in x, so it is cut to an int before the catalogue is asked
// for the category.
int categoryOf(const Record4& r) { return Item::retItem(static_cast<int>(r.x), ItemAttr::Category); }

// ------------------------------------------------------------ pools and kinds

TEST(IdentifyTables, PoolsAndTheKindsTheyDealTo) {
    // Maps a category to the size of its pool of looks and the number of kinds dealt from it. No
    // pool is smaller than its kinds, for example 13 looks for 6 kinds, so each kind can get a
    // look of its own. The kinds add up to 163, the number the later tests rely on.
    const std::map<int, std::pair<int, size_t>> expected = {
        {1, {13, 6}}, {2, {29, 26}}, {3, {40, 38}}, {4, {43, 42}}, {7, {46, 33}}, {10, {21, 18}}};
    ASSERT_EQ(std::size(inventory::kAppearancePools), expected.size());
    for (const inventory::AppearancePool& pool : inventory::kAppearancePools) {
        SCOPED_TRACE(pool.category);
        const std::vector<int> kinds = inventory::identifiableKinds(pool.category);
        EXPECT_EQ(pool.size, expected.at(pool.category).first);
        EXPECT_EQ(kinds.size(), expected.at(pool.category).second);
        // The ids of a category start at 1000 plus a hundred per category, so category 7 begins at
        // 1700.
        EXPECT_EQ(pool.firstId, pool.category == 10 ? 2000 : 1000 + 100 * pool.category);
        EXPECT_TRUE(std::is_sorted(kinds.begin(), kinds.end()));
        for (int id : kinds) EXPECT_EQ(Item::retItem(id, ItemAttr::Category), pool.category) << id;
    }
    const std::vector<int> all = inventory::allIdentifiableKinds();
    EXPECT_EQ(all.size(), 163u);
    // Some of these lie inside the id range of a pooled category, such as 1101, and others belong
    // to categories without a pool, such as 1500 and 1800. Being in range is not enough to take
    // part.
    for (int never : {1101, 1107, 1224, 1310, 1399, 1786, 1790, 1500, 1800}) {
        EXPECT_EQ(std::count(all.begin(), all.end(), never), 0) << never;
    }
    for (int some : {1100, 1102, 1106, 1226, 1338, 1441, 1732, 2017}) {
        EXPECT_EQ(std::count(all.begin(), all.end(), some), 1) << some;
    }
}

TEST(IdentifyTables, KindsExaminedByDungeon) {
    // Only dungeons 1 to 5 have limits of their own. Any other number here, zero and negative ones
    // included, gives 999, which is more than the 163 kinds and so means all of them.
    const int cases[][2] = {{1, 0}, {2, 5}, {3, 10}, {4, 30}, {5, 100}, {70, 999}, {0, 999}, {6, 999}, {-1, 999}};
    for (const auto& c : cases) EXPECT_EQ(inventory::unknownKindsExamined(c[0]), c[1]) << "dungeon " << c[0];
}

// ------------------------------------------------------------ dealing the table

void expectDistinctLooksPerCategory(const std::vector<Record4>& table) {
    // Keyed by category and look together, because two categories may use the same look number
    // while two kinds of one category may not.
    std::set<std::pair<int, int>> looks;
    for (const Record4& r : table) {
        const int category = categoryOf(r);
        const auto* pool = std::find_if(std::begin(inventory::kAppearancePools), std::end(inventory::kAppearancePools),
                                        [category](const inventory::AppearancePool& p) { return p.category == category; });
        // Has to stop the helper before pool->size is read through the end iterator. It returns
        // from this helper only, and the calling test goes on.
        ASSERT_NE(pool, std::end(inventory::kAppearancePools)) << r.x;
        // Looks are numbered from 1 up to the size of the pool. Zero is left free, since it means
        // a kind that is already known.
        EXPECT_GE(r.z, 1.0f);
        EXPECT_LE(r.z, static_cast<float>(pool->size));
        EXPECT_EQ(r.y, 0.0f);
        EXPECT_EQ(r.w, 0.0f);
        // insert reports false for a pair already present, which is how a shared look shows up.
        EXPECT_TRUE(looks.insert({category, static_cast<int>(r.z)}).second) << "two kinds share a look: " << r.x;
    }
}

TEST(DealIdentifyTable, OverFixedSeedsEveryKindOnceAndEachCategorysLooksApart) {
    std::set<std::vector<float>> firstKinds;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        const std::vector<Record4> all = inventory::dealIdentifyTable(seed, 999, {});
        ASSERT_EQ(all.size(), 163u);
        expectDistinctLooksPerCategory(all);
        // The size check alone would let one kind appear twice and another be left out; the set
        // rules that out.
        std::set<float> kinds;
        for (const Record4& r : all) kinds.insert(r.x);
        EXPECT_EQ(kinds.size(), 163u);
        const std::vector<Record4> five = inventory::dealIdentifyTable(seed, 5, {});
        ASSERT_EQ(five.size(), 5u);
        // The limit only cuts the deal short and does not alter the shuffles, so a smaller table
        // is the beginning of the larger one.
        EXPECT_TRUE(std::equal(five.begin(), five.end(), all.begin())) << "the first five of the same deal";
        EXPECT_EQ(inventory::dealIdentifyTable(seed, 999, {}), all) << "a seed repeats its table";
        // Three leading kinds stand for a whole table. Asking for more than 30 different triples
        // from 40 seeds leaves room for a few chance repeats.
        firstKinds.insert({five[0].x, five[1].x, five[2].x});
    }
    EXPECT_GT(firstKinds.size(), 30u) << "seeds deal different tables";
}

// One seed's deal pinned: the order of the shuffles (looks pool by pool, then
// the candidates) and the generator are part of what a seed means.
TEST(DealIdentifyTable, OneSeedsFirstRecordsArePinned) {
    const std::vector<Record4> table = inventory::dealIdentifyTable(12345, 5, {});
    std::vector<float> flat;
    for (const Record4& r : table) {
        flat.push_back(r.x);
        flat.push_back(r.z);
    }
    // Pairs of kind and look: 1320 has look 1, 1315 has look 36, and so on. Swapping the shuffles,
    // or drawing once more between them, changes these numbers and with them the meaning of every
    // seed.
    const std::vector<float> pinned = {1320, 1, 1315, 36, 1412, 21, 1302, 12, 1218, 20};
    EXPECT_EQ(flat, pinned);
}

TEST(DealIdentifyTable, ACarriedKindAmongTheExaminedIsSkippedButCounted) {
    const std::vector<Record4> five = inventory::dealIdentifyTable(77, 5, {});
    // One carried kind is taken from the examined five, so it is sure to be met. The other, 1500,
    // is not an identifiable kind and must cost nothing.
    const int carried[] = {static_cast<int>(five[2].x), 1500};
    const std::vector<Record4> four = inventory::dealIdentifyTable(77, 5, carried);
    // The skipped kind still uses up one of the five places and no sixth kind is drawn to fill it,
    // hence four records.
    ASSERT_EQ(four.size(), 4u);
    for (const Record4& r : four) EXPECT_NE(static_cast<int>(r.x), carried[0]);
    const std::vector<Record4> everything = inventory::dealIdentifyTable(77, 999, carried);
    // 163 less the one carried kind that takes part.
    EXPECT_EQ(everything.size(), 162u);
    EXPECT_TRUE(inventory::dealIdentifyTable(77, 0, {}).empty());
}

TEST(RecordOf, AKindWithoutARecordIsNotRecordZero) {
    // The last two records are damaged on purpose. The NaN kind must match nothing and must not
    // stop the search, 1300.7 is cut to 1300, and 2e30 does not fit an int, so it has to be caught
    // before the conversion.
    const std::vector<Record4> table = {{1200, 0, 4, 0}, {1400, 0, 0, 0}, {NAN, 0, 3, 0}, {1300.7f, 0, 2e30f, 0}};
    const KindRecord herb = inventory::recordOf(table, 1200);
    EXPECT_TRUE(herb.found());
    EXPECT_EQ(herb.index, 0);
    EXPECT_EQ(herb.appearance, 4);
    const KindRecord known = inventory::recordOf(table, 1400);
    EXPECT_EQ(known.index, 1);
    // Found with look 0 differs from not found: the kind has a record, but its look has been given
    // up.
    EXPECT_EQ(known.appearance, 0);
    const KindRecord none = inventory::recordOf(table, 1100);
    EXPECT_FALSE(none.found());
    // A missing kind must not report index 0, or a caller using the index without asking found()
    // would change the first record.
    EXPECT_NE(none.index, 0);
    const KindRecord damaged = inventory::recordOf(table, 1300);
    EXPECT_TRUE(damaged.found());
    EXPECT_EQ(damaged.appearance, 0) << "a look far out of range reads as none";
    EXPECT_FALSE(inventory::recordOf({}, 1200).found());
}

// ------------------------------------------------------------ the members

class Identification : public HudFixture {
protected:
    // Starts as Known unless told otherwise, so any other state seen after sikiSet was assigned by
    // it.
    static Item* make(int id, int state = IdentifyState::Known) {
        Item* item = Item::createItem(id, engine::Vec2());
        item->identifyState = state;
        return item;
    }
};

TEST_F(Identification, StartingARunDealsFromTheDeviceAndLeavesCarriedKindsKnown) {
    Hud& hud = makeHud();
    hud.identifyLabels = {"old"};
    hud.pouch.pushBack(make(1200));
    Item* pot = make(2001);
    // Carried kinds include what lies in pots, so three kinds are left out of the table: the herb,
    // the pot and the item inside it. That gives 163 - 3 = 160.
    pot->potContents.pushBack(make(1300));
    hud.pouch.pushBack(pot);
    platform::seedRandom(5);
    hud.sikiStart(70);
    EXPECT_EQ(platform::drawCounts().device, 1u) << "one draw seeds every shuffle";
    EXPECT_EQ(hud.identifyTable.size(), 160u);
    // The labels run parallel to the table, one empty string per record, and the old label is
    // gone.
    EXPECT_EQ(hud.identifyLabels, std::vector<std::string>(160));
    for (int carried : {1200, 2001, 1300}) EXPECT_FALSE(hud.sikiRet(carried).found()) << carried;
    const std::vector<Record4> again = hud.identifyTable;
    // The same device seed gives the same single draw and so the same table.
    platform::seedRandom(5);
    hud.sikiStart(70);
    EXPECT_EQ(hud.identifyTable, again);
    // The first dungeon examines no kinds, so starting it also has to empty what the last run
    // left.
    hud.sikiStart(1);
    EXPECT_TRUE(hud.identifyTable.empty());
    EXPECT_TRUE(hud.identifyLabels.empty());
}

// One item given to sikiSet. inTable says whether its kind has a record, which is what makes the
// kind unknown.
struct StateCase {
    const char* name;
    int itemId;
    bool inTable;
    int dungeon;
    int state;
};
// A kind with a record starts Unidentified. Without one, a wand or an accessory stops at KindKnown
// because something about the single item is still hidden, while a herb is fully Known. Weapons do
// not need a record to be Unidentified, and dungeon 1 overrides all of this.
const StateCase kStates[] = {
    {"an unknown herb", 1200, true, 2, IdentifyState::Unidentified},
    {"a known herb", 1200, false, 2, IdentifyState::Known},
    {"an unknown wand", 1400, true, 2, IdentifyState::Unidentified},
    {"a wand of a known kind hides its charges", 1400, false, 2, IdentifyState::KindKnown},
    {"an unknown accessory", 1700, true, 2, IdentifyState::Unidentified},
    {"an accessory of a known kind", 1700, false, 2, IdentifyState::KindKnown},
    {"a weapon hides its plus value", 1500, false, 2, IdentifyState::Unidentified},
    {"a pot of an unknown kind", 2001, true, 2, IdentifyState::Unidentified},
    {"arrows are always known", 1800, false, 2, IdentifyState::Known},
    {"everything is plain in the first dungeon", 1400, true, 1, IdentifyState::Known},
    {"a weapon too in the first dungeon", 1500, false, 1, IdentifyState::Known},
};

TEST_F(Identification, ANewItemTakesItsStateFromTheTable) {
    Hud& hud = makeHud();
    for (const StateCase& c : kStates) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, because the Hud is shared and a record left behind would make the
        // next kind unknown.
        hud.identifyTable.clear();
        if (c.inTable) hud.identifyTable.push_back({static_cast<float>(c.itemId), 0, 3, 0});
        hud.dungeonId = c.dungeon;
        Item* item = make(c.itemId);
        hud.sikiSet(item);
        EXPECT_EQ(item->identifyState, c.state);
    }
    // In the first dungeon sikiSet also changes the item itself: the plus value goes from -3 to 0
    // and the hidden curse is removed.
    hud.dungeonId = 1;
    Item* sword = make(1500);
    sword->plusValue = -3;
    sword->curseState = RevealState::Hidden;
    hud.sikiSet(sword);
    EXPECT_EQ(sword->plusValue, 0);
    EXPECT_EQ(sword->curseState, RevealState::None);
}

TEST_F(Identification, IdentifyingAKindRevealsEveryCopyButWhatStaysHidden) {
    Hud& hud = makeHud();
    hud.identifyTable = {{1200, 0, 4, 0}, {1400, 0, 7, 0}};
    // Each label belongs to the record at the same index, so clearing a kind has to touch both at
    // one position.
    hud.identifyLabels = {"green", "stick"};
    Item* herbCarried = make(1200, 2);
    Item* herbOnFloor = make(1200, 2);
    Item* pot = make(2001);
    Item* herbInPot = make(1200, 2);
    pot->potContents.pushBack(herbInPot);
    Item* otherHerb = make(1201, 2);
    Item* wand = make(1400, 2);
    Item* boxed = make(1200, 2);
    for (Item* item : {herbCarried, pot, otherHerb, wand}) hud.pouch.pushBack(item);
    hud.floorItems.pushBack(herbOnFloor);
    hud.storageBox.pushBack(boxed);

    hud.sikiBetu(1200);
    // The record stays and only its look becomes 0. Removing it would shift the later records
    // against their labels.
    EXPECT_EQ(hud.identifyTable[0].z, 0.0f);
    EXPECT_EQ(hud.identifyLabels[0], "");
    EXPECT_EQ(hud.identifyLabels[1], "stick");
    // Copies in the pouch, on the floor and inside a carried pot are all reached.
    for (Item* item : {herbCarried, herbOnFloor, herbInPot}) EXPECT_EQ(item->identifyState, 0);
    EXPECT_EQ(otherHerb->identifyState, 2);
    EXPECT_EQ(boxed->identifyState, 2) << "the box is not searched";
    hud.sikiBetu(1400);
    EXPECT_EQ(wand->identifyState, 1) << "a wand's charges stay unknown";
    // 1100 has no record, so the call must leave the table as it is.
    hud.sikiBetu(1100);
    EXPECT_EQ(hud.identifyTable.size(), 2u) << "a kind without a record changes nothing";
}

// ------------------------------------------------------------ a run from the town

TEST(IdentifyingARun, TheSecondDungeonHidesAtMostFiveKindsEachUnderItsLook) {
    engine::setLogQuiet(true);
    Hud::resetForTests();
    {
        // Lives in its own block, so the harness is destroyed before the Hud is reset at the end.
        testing_support::Harness h;
        h.commands({"wait 3", "tap 320 568", "wait 120", "floor 2 1"});
        Hud& hud = *Hud::getInstance();
        ASSERT_FALSE(hud.inTown);
        // At most five and not exactly five, because a carried kind among the examined ones takes
        // a place without giving a record.
        EXPECT_LE(hud.identifyTable.size(), 5u);
        EXPECT_FALSE(hud.identifyTable.empty()) << "the run's food is not among the pools";
        EXPECT_EQ(hud.identifyLabels.size(), hud.identifyTable.size());
        expectDistinctLooksPerCategory(hud.identifyTable);
        for (const Record4& r : hud.identifyTable) {
            const int kind = static_cast<int>(r.x);
            // No list holds this item, so the RefPtr keeps it alive for the checks and releases it
            // after each round.
            engine::RefPtr<Item> item(Item::createItem(kind, engine::Vec2()));
            hud.sikiSet(item.get());
            // The text key is built from category and look: a category 2 record with look 4 reads
            // siki_2_4.
            const std::string look = testing_support::packText(
                "siki_" + std::to_string(categoryOf(r)) + "_" + std::to_string(static_cast<int>(r.z)));
            const std::string name = hud.nameItem(item.get());
            // Only the start of the name is compared, so anything nameItem adds after the look is
            // allowed.
            EXPECT_EQ(name.compare(0, look.size(), look), 0) << kind << " reads " << name;
        }
    }
    Hud::resetForTests();
}

}  // namespace

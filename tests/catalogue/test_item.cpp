/*
 * Checks Item::createItem and Item::cloneItem: the random rolls each category takes and their
 * order, the ranges those rolls give, the tile and picture chosen, and what a copy keeps. Tests of
 * exact rolls read the generator's output first, seed it again with the same value and then create
 * the item, so both sides see one sequence. Tests of ranges create many items and collect the
 * results in sets. The created items live in the autorelease pool, which long loops clear as they
 * go and the fixture clears after each test.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "catalogue/Item.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "platform/Random.h"
#include "support/Harness.h"

namespace {

class ItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogQuiet(true);
        // Range tests run on from this seed, so their sampled sets are the same on each run.
        platform::seedRandom(424242);
        // Names are read from the pack.
        engine::FileUtils::getInstance().setSearchPaths({testing_support::assetDir()});
    }
    void TearDown() override { engine::AutoreleasePool::getInstance().clear(); }
};

std::vector<int> allItemIds() {
    std::vector<int> ids;
    // A nonzero rank marks an id that has a table row, so the gaps between the runs of ids are
    // skipped.
    for (int id = 1000; id < 2400; ++id)
        if (Item::retItem(id, ItemAttr::Rank) != 0) ids.push_back(id);
    return ids;
}

// Every field a saved item list keeps, in a comparable form.
std::vector<long> storedFields(const Item& i) {
    // The price is left out on purpose: a clone takes it from the table again, so it may differ
    // from the source. Clone tests compare this list, and a field added to what cloneItem copies
    // needs an entry here to be covered.
    std::vector<long> f = {i.itemId,        i.itemReserved1,   i.isHiddenOnMap,
                           long(i.itemTilePos.x), long(i.itemTilePos.y), i.itemReserved2,
                           i.identifyState, i.plusValue,       i.quantity,
                           i.usedCount,     i.isStarred,       i.isShopGoods,
                           i.curseState,    i.isEquipped,      i.containerIndex,
                           i.mimicState,    i.abilitySlotCount, i.customLabel,
                           i.itemRank,      i.itemReserved3,   i.itemReserved4};
    // The slots come last and in slot order, so two items with the same abilities in different
    // slots compare as different.
    for (int slot : i.abilitySlots) f.push_back(slot);
    return f;
}

// The stored fields plus what the table and the creation give.
std::vector<long> allFields(const Item& i) {
    // Pot contents count only by number here, and the name and picture are not included; the seed
    // test compares those two separately as strings.
    std::vector<long> f = storedFields(i);
    for (long v : {long(i.itemTileGid), long(i.itemCategory), long(i.itemPower), long(i.basePrice),
                   long(i.isPiercing), long(i.floorRequirement), long(i.potContents.size()),
                   long(i.getPositionX()), long(i.getPositionY())})
        f.push_back(v);
    return f;
}

TEST_F(ItemTest, SameSeedGivesTheSameItemsAndAnotherSeedDoesNot) {
    // Creates one item of every kind from a single seed, so a kind that took one roll too many or
    // too few would also shift the rolls of the kinds after it. Plain values are copied out before
    // the pool is cleared, because the item pointers are dead after that.
    auto createAll = [](uint32_t seed) {
        platform::seedRandom(seed);
        std::vector<std::vector<long>> fields;
        std::vector<std::string> names;
        for (int id : allItemIds()) {
            Item* item = Item::createItem(id, engine::Vec2(3, 4));
            fields.push_back(allFields(*item));
            names.push_back(item->itemName + "|" + item->getSpriteFrameName());
        }
        engine::AutoreleasePool::getInstance().clear();
        return std::make_pair(fields, names);
    };
    auto first = createAll(99);
    EXPECT_EQ(first, createAll(99));
    // Only the numeric fields are compared here, since they are where the rolls show up.
    EXPECT_NE(first.first, createAll(100).first);
}

// Draws the rolls of a weapon or shield the way creation must: each roll only
// when its step is reached, in the stated order.
struct ArmsRolls {
    int plusValue = 0;
    int curseState = 0;
    int slot0 = 0;
    int slotCount = 0;
    // Set when the slot roll grants an extra slot, even if the cap then hides it, so that the
    // caller can tell whether the cap was really tested.
    bool extraSlotRolled = false;
    int draws = 0;
};

// Mirrors creation on a list of known rolls and counts those used. For id 1509, whose table
// ability is 99, the rolls 4, 10, 8, 107 go like this: 4 is even, so the plus value is 10 % 5 - 1
// = -1 and the curse state 1; the element is 8 % 6 + 1400 = 1402; and 107 % 100 = 7 adds two
// slots. That makes four draws.
ArmsRolls predictArms(int id, const std::vector<uint32_t>& r) {
    ArmsRolls p;
    // An odd first roll leaves the plus value at 0 and takes no second roll, so every later step
    // then reads one position earlier.
    if (r[p.draws++] % 2 == 0) {
        p.plusValue = static_cast<int>(r[p.draws++] % 5) - 1;
        p.curseState = p.plusValue == -1 ? 1 : 0;
    }
    p.slot0 = Item::retItem(id, ItemAttr::Ability);
    // 99 in the ability column asks for a drawn element from 1400 to 1405. Any other ability is
    // used as it stands and costs no roll.
    if (p.slot0 == 99) p.slot0 = static_cast<int>(r[p.draws++] % 6) + 1400;
    uint32_t s = r[p.draws++] % 100;
    // A result of 0 to 19 adds one slot and 7 adds a second, so 7 is worth two slots in total.
    p.slotCount = Item::retItem(id, ItemAttr::SlotCount) + (s <= 19 ? 1 : 0) + (s == 7 ? 1 : 0);
    p.extraSlotRolled = s <= 19;
    // The cap is applied after the additions: a kind with 10 slots in the table stays at 10 even
    // when the roll grants more.
    if (p.slotCount > 10) p.slotCount = 10;
    return p;
}

TEST_F(ItemTest, WeaponAndShieldRollsComeInTheirOrderEachOnlyWhenReached) {
    bool tenSlotWeaponRolledExtra = false;
    for (int id : {1500, 1505, 1509, 1510, 1600, 1604, 1607, 1611}) {
        for (uint32_t seed = 1; seed <= 300; ++seed) {
            platform::seedRandom(seed);
            std::vector<uint32_t> r;
            // Creation takes at most four rolls here, and the check below reads one more, so six
            // are enough for any path.
            for (int k = 0; k < 6; ++k) r.push_back(platform::random32());
            ArmsRolls p = predictArms(id, r);
            platform::seedRandom(seed);
            Item* item = Item::createItem(id, engine::Vec2());
            SCOPED_TRACE(testing::Message() << "id " << id << " seed " << seed);
            ASSERT_EQ(item->plusValue, p.plusValue);
            ASSERT_EQ(item->curseState, p.curseState);
            ASSERT_EQ(item->abilitySlots[0], p.slot0);
            ASSERT_EQ(item->abilitySlotCount, p.slotCount);
            // The next number from the generator must be the first one the prediction left unused.
            // This catches an extra or missing roll even when all the fields happen to agree.
            ASSERT_EQ(platform::random32(), r[static_cast<size_t>(p.draws)]) << "draws consumed";
            if (id == 1505 && p.extraSlotRolled) tenSlotWeaponRolledExtra = true;
        }
        engine::AutoreleasePool::getInstance().clear();
    }
    // Only id 1505 begins at ten slots, so unless one of its 300 seeds grants an extra slot, the
    // cap would pass without having done anything.
    EXPECT_TRUE(tenSlotWeaponRolledExtra) << "the cap at ten slots was never exercised";
}

TEST_F(ItemTest, OtherCategoriesDrawOneRollOrNone) {
    for (int id : allItemIds()) {
        int category = Item::retItem(id, ItemAttr::Category);
        // Weapons and shields take between two and four rolls and have their own test above.
        if (category == ItemCategory::Weapon || category == ItemCategory::Shield) continue;
        platform::seedRandom(static_cast<uint32_t>(id));
        uint32_t r0 = platform::random32();
        uint32_t r1 = platform::random32();
        platform::seedRandom(static_cast<uint32_t>(id));
        Item* item = Item::createItem(id, engine::Vec2());
        // These four categories take a roll even for kinds whose quantity is fixed, such as pot
        // 2012. Skipping the roll for such a kind would shift the rolls of whatever is created
        // next.
        bool rolls = category == ItemCategory::Wand || category == ItemCategory::Accessory ||
                     category == ItemCategory::Arrow || category == ItemCategory::Pot;
        SCOPED_TRACE(id);
        EXPECT_EQ(platform::random32(), rolls ? r1 : r0) << "draws consumed";
        if (category == ItemCategory::Accessory) {
            // One accessory in ten starts cursed: a roll of 27 gives 27 % 10 = 7 and so a curse,
            // while 28 does not.
            EXPECT_EQ(item->curseState, r0 % 10 == 7 ? 1 : 0);
        }
        if (category == ItemCategory::Arrow) {
            EXPECT_EQ(item->quantity, int(r0 % 9) + 7);
        }
        // Pot 2010 has a smaller range, checked just below, and pot 2012 holds a fixed quantity of
        // 1, checked in the stack and pot test.
        if (category == ItemCategory::Pot && id != 2010 && id != 2012) {
            EXPECT_EQ(item->quantity, int(r0 % 4) + 3);
        }
        if (id == 2010) {
            EXPECT_EQ(item->quantity, int(r0 % 3) + 2);
        }
    }
}

TEST_F(ItemTest, WeaponsAndShieldsObeyThePlusValueAndCurseRules) {
    std::map<int, int> plusCounts;
    int created = 0;
    for (int id : allItemIds()) {
        int category = Item::retItem(id, ItemAttr::Category);
        if (category != ItemCategory::Weapon && category != ItemCategory::Shield) continue;
        for (int n = 0; n < 200; ++n) {
            Item* item = Item::createItem(id, engine::Vec2());
            SCOPED_TRACE(id);
            ++created;
            ++plusCounts[item->plusValue];
            ASSERT_EQ(item->identifyState, IdentifyState::KindKnown);
            ASSERT_GE(item->plusValue, -1);
            ASSERT_LE(item->plusValue, 3);
            // The two sides must agree in both directions: a plus value of -1 brings a hidden
            // curse, and no other plus value does.
            ASSERT_EQ(item->curseState == RevealState::Hidden, item->plusValue == -1);
            ASSERT_LE(item->abilitySlotCount, 10);
            ASSERT_GE(item->abilitySlotCount, Item::retItem(id, ItemAttr::SlotCount));
            // This kind already has ten slots in the table, so the lower and upper bounds above
            // meet.
            if (id == 1505) {
                ASSERT_EQ(item->abilitySlotCount, 10);
            }
        }
        engine::AutoreleasePool::getInstance().clear();
    }
    // The expected share is 60 percent: half the items skip the plus roll, and one in five of the
    // rest draws 0. The bound of one half therefore leaves room for chance.
    EXPECT_GE(plusCounts[0] * 2, created) << "a plus value of 0 comes at least half the time";
    for (int v = -1; v <= 3; ++v) EXPECT_GT(plusCounts[v], 0) << v;
}

TEST_F(ItemTest, ElementWeaponsAndShieldsDrawOneOfSixElements) {
    for (int id : {1509, 1510, 1607, 1608}) {
        std::set<int> elements;
        for (int n = 0; n < 300; ++n) elements.insert(Item::createItem(id, {})->abilitySlots[0]);
        EXPECT_EQ(elements, (std::set<int>{1400, 1401, 1402, 1403, 1404, 1405})) << id;
    }
    // 1409 lies outside the drawn range of 1400 to 1405, so it can only be this kind's own fixed
    // ability.
    EXPECT_EQ(Item::createItem(1504, {})->abilitySlots[0], 1409);
}

// Each wand carries its own id in the first ability slot. The kinds with fixed charges are checked
// one by one and kept out of the set, because a stray 2 or 0 would spoil it and a fixed 4 could
// hide that the ordinary wands never draw 4.
TEST_F(ItemTest, WandChargesAndOwnAbility) {
    std::set<int> ordinary;
    for (int id = 1400; id <= 1441; ++id) {
        for (int n = 0; n < 30; ++n) {
            Item* wand = Item::createItem(id, {});
            SCOPED_TRACE(id);
            EXPECT_EQ(wand->abilitySlots[0], id);
            if (id == 1418) {
                EXPECT_EQ(wand->quantity, 2);
            } else if (id == 1434) {
                EXPECT_EQ(wand->quantity, 0);
            } else if (id == 1440 || id == 1441) {
                EXPECT_EQ(wand->quantity, 4);
            } else ordinary.insert(wand->quantity);
        }
    }
    EXPECT_EQ(ordinary, (std::set<int>{4, 5, 6}));
}

TEST_F(ItemTest, StackAndPotSizes) {
    std::set<int> arrows, pots, smallPots;
    for (int n = 0; n < 200; ++n) {
        // The remainder walks through the five arrow kinds 1800 to 1804 in turn, 40 creations
        // each, and they share one range of 7 to 15.
        arrows.insert(Item::createItem(1800 + n % 5, {})->quantity);
        pots.insert(Item::createItem(2001, {})->quantity);
        smallPots.insert(Item::createItem(2010, {})->quantity);
        EXPECT_EQ(Item::createItem(2012, {})->quantity, 1);
    }
    EXPECT_EQ(arrows, (std::set<int>{7, 8, 9, 10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(pots, (std::set<int>{3, 4, 5, 6}));
    EXPECT_EQ(smallPots, (std::set<int>{2, 3, 4}));
}

TEST_F(ItemTest, OnlyTheTwoMarkedKindsAreStarredAndAccessoriesCarryTheirOwnId) {
    for (int id : allItemIds()) {
        Item* item = Item::createItem(id, {});
        SCOPED_TRACE(id);
        EXPECT_EQ(item->isStarred, id == 1611 || id == 1732);
        if (id >= 1700 && id <= 1731) {
            EXPECT_EQ(item->abilitySlots[0], id);
        }
        // Accessories outside 1700 to 1731 start with an empty first slot instead of their own id.
        if (id == 1732 || (id >= 1786 && id <= 1790)) {
            EXPECT_EQ(item->abilitySlots[0], 0);
        }
    }
}

struct PictureCase {
    const char* name;
    int id;
    int tileGid;
    // An empty text means that the item must have no sprite frame.
    const char* frame;
};

// The rows that show a group picture follow their category, with tile 193 + category: the herb of
// category 2 gets 195, the pot of category 10 gets 203, and an id without a row counts as category
// 0 and gets 193. Traps, stairs and gold have tiles outside that rule.
TEST_F(ItemTest, TileAndPictureByCategory) {
    const PictureCase cases[] = {
        {"a trap is only a map tile", 1900, 212, ""},
        {"the stairs have their own picture", ItemId::Stairs, 209, "item_2100.png"},
        {"gold", ItemId::Gold, 211, "item_2300.png"},
        {"a herb shows its group", 1200, 195, "group_2.png"},
        {"a pot shows its group", 2005, 203, "group_10.png"},
        {"an id without a row", 1108, 193, "group_0.png"},
    };
    for (const PictureCase& c : cases) {
        Item* item = Item::createItem(c.id, engine::Vec2(40, 120));
        EXPECT_EQ(item->itemTileGid, c.tileGid) << c.name;
        EXPECT_EQ(item->getSpriteFrameName(), c.frame) << c.name;
        EXPECT_EQ(item->getPosition(), engine::Vec2(40, 120)) << c.name;
    }
    EXPECT_EQ(Item::createItem(1900, {})->getSpriteFrame(), nullptr);
}

TEST_F(ItemTest, TableValuesAndNameComeFromTheId) {
    Item* item = Item::createItem(1321, {});
    EXPECT_EQ(item->itemId, 1321);
    EXPECT_EQ(item->itemCategory, ItemCategory::Scroll);
    EXPECT_EQ(item->itemPower, 444);
    EXPECT_EQ(item->isPiercing, 1);
    EXPECT_EQ(item->itemRank, 4);
    EXPECT_EQ(item->basePrice, 4444);
    EXPECT_EQ(item->floorRequirement, 2);
    EXPECT_EQ(item->itemName, testing_support::packText("item_1321"));
    // An id without a table row still yields an item, with zeros from the table, rather than a
    // null pointer.
    Item* unknown = Item::createItem(1108, {});
    EXPECT_EQ(unknown->itemCategory, 0);
    EXPECT_EQ(unknown->itemRank, 0);
    EXPECT_EQ(unknown->basePrice, 0);
}

// The source gets values that creation would not give, such as a plus value of 42 where the roll
// ends at 3, so a clone that kept its own fresh rolls could not match by luck.
TEST_F(ItemTest, CloneCopiesEveryStoredFieldButTakesTableValuesAfresh) {
    Item* source = Item::createItem(1510, engine::Vec2(100, 200));
    source->itemReserved1 = 11;
    source->isHiddenOnMap = 0;
    source->itemTilePos = TilePos(7, 9);
    source->itemReserved2 = 12;
    source->identifyState = IdentifyState::Known;
    source->plusValue = 42;
    source->quantity = 3;
    source->usedCount = -2;
    source->isStarred = true;
    source->isShopGoods = true;
    source->curseState = RevealState::Shown;
    // Each slot gets a different number, so slots copied in the wrong order or only in part would
    // show.
    for (int s = 0; s < Item::kAbilitySlotCount; ++s) source->abilitySlots[s] = 1400 + s;
    source->isEquipped = true;
    source->containerIndex = 5;
    source->mimicState = RevealState::Hidden;
    source->abilitySlotCount = 9;
    source->customLabel = 103;
    source->itemRank = 7;
    source->itemReserved3 = 13;
    source->itemReserved4 = 14;
    source->basePrice = 1;        // a price the map changed
    // Flight state belongs to a throw in progress, so it is set here only to prove that the clone
    // starts without it.
    source->flightSteps = 4;
    source->isThrown = true;

    Item* clone = Item::cloneItem(source);
    // If both pointers were the same item, the field comparisons below would hold without proving
    // anything.
    ASSERT_NE(clone, source);
    EXPECT_EQ(storedFields(*clone), storedFields(*source));
    EXPECT_EQ(clone->getPosition(), source->getPosition());
    EXPECT_EQ(clone->basePrice, Item::retItem(1510, ItemAttr::Price));
    EXPECT_EQ(clone->itemName, source->itemName);
    EXPECT_EQ(clone->flightSteps, 0);
    EXPECT_FALSE(clone->isThrown);
    EXPECT_TRUE(engine::AutoreleasePool::getInstance().contains(clone));
    EXPECT_EQ(clone->getReferenceCount(), 1u);
}

// The source is two levels deep: a pot with a herb and an inner pot, which itself holds a scroll.
// A copy that went only one level down would pass the checks on the herb but share the scroll, or
// lose it.
TEST_F(ItemTest, ClonedPotHoldsNewCopiesOfItsContentsAtEveryDepth) {
    Item* pot = Item::createItem(2001, {});
    Item* herb = Item::createItem(1201, {});
    herb->customLabel = 1;
    Item* innerPot = Item::createItem(2003, {});
    Item* scroll = Item::createItem(1305, {});
    innerPot->potContents.pushBack(scroll);
    pot->potContents.pushBack(herb);
    pot->potContents.pushBack(innerPot);
    // Taken after the herb went into the pot, so it already counts both the pool and the pot.
    // Cloning must leave it unchanged.
    unsigned herbRefs = herb->getReferenceCount();

    Item* clone = Item::cloneItem(pot);
    ASSERT_EQ(clone->potContents.size(), 2u);
    Item* herbCopy = clone->potContents.at(0);
    Item* innerCopy = clone->potContents.at(1);
    EXPECT_NE(herbCopy, herb) << "a shared content would be saved twice and come back doubled";
    EXPECT_NE(innerCopy, innerPot);
    EXPECT_EQ(storedFields(*herbCopy), storedFields(*herb));
    ASSERT_EQ(innerCopy->potContents.size(), 1u);
    EXPECT_NE(innerCopy->potContents.at(0), scroll);
    EXPECT_EQ(storedFields(*innerCopy->potContents.at(0)), storedFields(*scroll));
    EXPECT_EQ(herb->getReferenceCount(), herbRefs) << "the source's contents gain no holder";
}

TEST_F(ItemTest, PotThatGoesReleasesItsContents) {
    auto& pool = engine::AutoreleasePool::getInstance();
    pool.clear();
    Item* pot = Item::createItem(2001, {});
    Item* herb = Item::createItem(1201, {});
    // This extra reference keeps the herb alive once the pot is gone, so its count can still be
    // read. The herb then has three holders: the pool, the test and the pot. Clearing the pool
    // drops its own reference and destroys the pot, which drops another, leaving 1.
    herb->retain();
    pot->potContents.pushBack(herb);
    pool.clear();  // nothing holds the pot any more
    EXPECT_EQ(herb->getReferenceCount(), 1u);
    herb->release();
}

}  // namespace

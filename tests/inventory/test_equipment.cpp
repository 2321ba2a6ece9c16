// What is worn and how strong its abilities are: the slot's worn item, the
// shot slot found inside a pot, ability strengths summed per slot, and the
// all-elements abilities that answer 100 at once.

#include <gtest/gtest.h>

#include "catalogue/Item.h"
#include "hud/HudFixture.h"

namespace {

// Fixture for lookups by slot and for ability strengths. Its helper builds items whose worn flag
// and abilities are set directly, without going through the menus.
class Equipment : public HudFixture {
protected:
    // abilitySlotCount follows the length of the list and the slots fill from index 0. An empty
    // list therefore gives an item with no usable slot, whatever is written into abilitySlots
    // afterwards.
    Item* carried(int itemId, bool worn, std::initializer_list<int> abilities = {}) {
        Item* item = Item::createItem(itemId, engine::Vec2());
        item->isEquipped = worn;
        item->abilitySlotCount = static_cast<int>(abilities.size());
        int s = 0;
        for (int a : abilities) item->abilitySlots[s++] = a;
        return item;
    }
};

TEST_F(Equipment, EachSlotFindsOnlyItsWornItemAndTheShotSlotLooksInsidePots) {
    Hud& hud = makeHud();
    // Goes into the pouch ahead of the worn sword, so a search that stopped at the first weapon
    // would return the wrong item.
    Item* spare = carried(1501, false);
    Item* sword = carried(1500, true);
    Item* shield = carried(1600, true);
    Item* pot = carried(2000, false);
    Item* wand = carried(1400, true);
    // The wand is worn although the pot around it is not, and it is reachable only through
    // potContents.
    pot->potContents.pushBack(wand);
    for (Item* item : {spare, sword, shield, pot}) hud.pouch.pushBack(item);
    EXPECT_EQ(hud.getEquip(0), sword) << "the unworn sword before it does not count";
    EXPECT_EQ(hud.getEquip(1), shield);
    EXPECT_EQ(hud.getEquip(2), nullptr);
    EXPECT_EQ(hud.getEquip(3), wand);
    EXPECT_EQ(hud.getEquip(9), sword) << "any other slot asks for the weapon";
}

// One question to abilityPercent: the item worn in the given slot carries these abilities, asked
// is the one looked up and percent the expected answer.
struct PercentCase {
    const char* name;
    int slot;
    std::initializer_list<int> abilities;
    int asked;
    int percent;
};

TEST_F(Equipment, AbilityPercentSumsSlotsAndTheAllElementAbilitiesAnswerAtOnce) {
    // Slots with the asked ability are added: 1410 is worth 25, so two of them give 50 and the
    // 1411 between them adds nothing. 1505 on the weapon and 1604 on the shield answer 100 for an
    // element they do not name, but neither works outside its own slot.
    const PercentCase cases[] = {
        {"absent", 0, {1410}, 1411, 0},
        {"one slot", 0, {1410}, 1410, 25},
        {"two slots add up", 0, {1410, 1411, 1410}, 1410, 50},
        {"weapon all elements", 0, {1505}, 1403, 100},
        {"all elements only for 1400..1405", 0, {1505}, 1406, 0},
        {"the shield's code on a weapon", 0, {1604}, 1401, 0},
        {"shield all elements", 1, {1604}, 1400, 100},
        {"slots past the usable count", 0, {}, 1439, 0},
        {"wear ability", 0, {1439}, 1439, 100},
    };
    for (const PercentCase& c : cases) {
        SCOPED_TRACE(c.name);
        Hud& hud = makeHud();
        hud.pouch.clear();
        Item* worn = carried(c.slot == 1 ? 1600 : 1500, true, c.abilities);
        // Written past abilitySlotCount, which is still 0. The last case shows the same ability
        // giving 100 once its slot counts.
        if (c.abilities.size() == 0) worn->abilitySlots[0] = 1439;  // present but not usable
        hud.pouch.pushBack(worn);
        EXPECT_EQ(hud.abilityPercent(c.slot, c.asked), c.percent);
    }
    Hud& hud = makeHud();
    hud.pouch.clear();
    EXPECT_EQ(hud.abilityPercent(0, 1439), 0) << "nothing worn";
    // Asked for 1401, a plain sum would have the element's own 100 and the all-elements 100 on top
    // of it. The answer stays 100.
    hud.pouch.pushBack(carried(1500, true, {1401, 1505}));
    for (int element = 1400; element <= 1405; ++element) {
        EXPECT_EQ(hud.abilityPercent(0, element), 100) << element << ", also beside the element itself";
    }
}

TEST(AbilityTable, PercentagesOfTheNamedAbilities) {
    const std::pair<int, int> values[] = {
        {1407, 2},  {1435, 2},   {1436, 3},   {1417, 5},   {1431, 5},   {1438, 5},   {1433, 7},
        {1411, 10}, {1413, 10},  {1423, 10},  {1430, 15},  {1418, 20},  {1429, 20},  {1410, 25},
        {1432, 25}, {1400, 100}, {1406, 100}, {1409, 100}, {1414, 100}, {1439, 100}, {1519, 100},
        {1599, 100}, {1612, 100}, {1613, 100}, {1440, 0},  {1505, 0},   {1611, 0},   {1399, 0},
        {1614, 0},  {0, 0},
    };
    for (const auto& [id, percent] : values) EXPECT_EQ(Hud::abilityValue(id), percent) << id;
    int sum = 0;
    // Weighting each value by its place, 1 for 1400 up to 214 for 1613, makes the total depend on
    // where a value stands. A percentage moved to a neighbouring id would leave a plain sum
    // unchanged, but not this one.
    for (int id = 1400; id <= 1613; ++id) sum += Hud::abilityValue(id) * (id - 1399);
    EXPECT_EQ(sum, 104847) << "the whole table";
}

TEST_F(Equipment, ARemovedItemLeavesTheListThatHoldsItWhateverThePage) {
    Hud& hud = makeHud();
    hud.pouch.clear();
    hud.floorItems.clear();
    Item* pot = carried(2000, false);
    Item* inside = carried(1500, true);
    pot->potContents.pushBack(inside);
    // Matches the one item put inside, so the removal has to lower the count together with the
    // list.
    pot->usedCount = 1;
    Item* onFloor = carried(1501, false);
    Item* other = carried(1502, false);
    hud.pouch.pushBack(pot);
    hud.pouch.pushBack(other);
    hud.floorItems.pushBack(onFloor);
    hud.itemListPage = 3;  // a stale page naming the floor
    // The search goes by the item and not by the page: page 3 points at the floor, yet the item is
    // found inside the pot in the pouch.
    EXPECT_TRUE(hud.itemRemoveHeld(inside));
    EXPECT_TRUE(pot->potContents.empty());
    EXPECT_EQ(pot->usedCount, 0);
    EXPECT_EQ(hud.floorItems.size(), 1u) << "the floor item stays";
    EXPECT_TRUE(hud.itemRemoveHeld(other));
    EXPECT_EQ(hud.pouch.size(), 1u);
    EXPECT_FALSE(hud.itemRemoveHeld(other)) << "held by no list any more";
}

}  // namespace

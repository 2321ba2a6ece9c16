// Setting a trap off: every escape outcome over fixed draws, the guards and
// the charges they spend, the trigger sounds and the pouch picker.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/Item.h"
#include "hud/HudFixture.h"
#include "items/trap_rules.h"

namespace {

using traprules::escapeOutcome;

// Plays escapeOutcome without touching the random generator: the first roll goes in as a plain
// number and the second as a callback, so each outcome follows from the arguments and the Hud.
class TrapEscape : public HudFixture {
protected:
    // Items are appended, so the order of the calls is the pouch order that the guard search
    // walks.
    Item* carry(int itemId) {
        Item* item = Item::createItem(itemId, engine::Vec2());
        Hud::getInstance()->pouch.pushBack(item);
        return item;
    }
    // A worn shield whose first slot holds one ability.
    void wearShieldWith(int ability) {
        Item* shield = carry(1600);
        shield->isEquipped = true;
        shield->abilitySlotCount = 1;
        shield->abilitySlots[0] = ability;
    }
    // Sets the flag without putting an item in the pouch: 1705 lands on index 1 + 1705 - 1700 = 6.
    static void wearAccessory(int accessory) { Hud::getInstance()->abilityFlags[static_cast<size_t>(1 + accessory - 1700)] = true; }

    // The second roll, counted: it is drawn only when the test reaches it.
    std::function<int(int)> second(int value) {
        // The callback captures the fixture, so it may only be used within the test; it also
        // checks that the roll is asked for out of 100.
        return [this, value](int n) {
            draws_ += 1;
            EXPECT_EQ(n, 100);
            return value;
        };
    }
    int draws_ = 0;
};

TEST_F(TrapEscape, TheRollDodgesHalfTheVisibleTrapsAndAQuarterOfTheHiddenOnes) {
    Hud& hud = makeHud();
    struct Case {
        const char* name;
        int bonus;  // dialogTopic when the trap goes off
        int r;
        int expected;
    };
    // In these cases the limit is 25 plus the bonus: with 25 a roll must stay below 50, with 0
    // below 25. Each pair sits on both sides of its limit.
    const Case cases[] = {
        {"visible, 49 dodges", 25, 49, traprules::Dodged},
        {"visible, 50 sets it off", 25, 50, traprules::SetOff},
        {"hidden, 24 dodges", 0, 24, traprules::Dodged},
        {"hidden, 25 sets it off", 0, 25, traprules::SetOff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hud.dialogTopic = c.bonus;
        EXPECT_EQ(escapeOutcome(hud, 1901, c.r, second(99)), c.expected);
    }
}

TEST_F(TrapEscape, CommandDungeon70AndTheSureWarpAreNeverEscapedNorGuarded) {
    Hud& hud = makeHud();
    // Both a sure dodge and a charged charm are at hand and both rolls are 0, so a guard or roll
    // consulted too early would show as something other than SetOff.
    wearAccessory(1705);
    carry(1418);
    struct Case {
        const char* name;
        int pageCount, dungeon, kind;
    };
    const Case cases[] = {
        {"set off by the sub-menu", 1, 2, 1901},
        {"dungeon 70", 0, 70, 1901},
        {"the sure warp", 0, 2, 1915},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hud.dialogPageCount = c.pageCount;
        hud.dungeonId = c.dungeon;
        EXPECT_EQ(escapeOutcome(hud, c.kind, 0, second(0)), traprules::SetOff);
    }
    EXPECT_EQ(draws_, 0);
    // Entry 0 is the charm, since the accessory is only a flag; a fresh item of the same id gives
    // the untouched charge count.
    EXPECT_EQ(hud.pouch.at(0)->quantity, Item::createItem(1418, engine::Vec2())->quantity) << "no charge spent";
}

TEST_F(TrapEscape, TheSureDodgeAccessoryDodgesEveryTrapThatMayBeEscaped) {
    Hud& hud = makeHud();
    wearAccessory(1705);
    // The first roll of 99 is too high to dodge by itself, so the accessory must give the result;
    // 1915 is left out because it is set off regardless.
    for (int kind : {1900, 1902, 1905, 1914, 1920}) {
        EXPECT_EQ(escapeOutcome(hud, kind, 99, second(99)), traprules::SureDodge) << kind;
    }
    EXPECT_EQ(draws_, 0);
}

TEST_F(TrapEscape, TheFirstGuardInThePouchWinsAndOnlyACharmSpendsACharge) {
    Hud& hud = makeHud();
    Item* stone = carry(1434);
    Item* charm = carry(1418);
    // One charge makes the first use also the last, which sets usedCount to -1 instead of counting
    // up.
    charm->quantity = 1;
    Item* pot = carry(2000);
    Item* potCharm = Item::createItem(1418, engine::Vec2());
    potCharm->quantity = 3;
    // The pot comes after the charm, so its content is reached only once the outer charm is empty:
    // 3 charges then become 2.
    pot->potContents.pushBack(potCharm);

    EXPECT_EQ(escapeOutcome(hud, 1905, 99, second(99)), traprules::PouchGuard) << "the stone against the scattering";
    EXPECT_EQ(charm->quantity, 1) << "the stone came first and spends nothing";
    (void)stone;

    EXPECT_EQ(escapeOutcome(hud, 1901, 99, second(99)), traprules::PouchGuard);
    EXPECT_EQ(charm->quantity, 0);
    EXPECT_EQ(charm->usedCount, -1) << "the last charge leaves it known empty";

    EXPECT_EQ(escapeOutcome(hud, 1901, 99, second(99)), traprules::PouchGuard) << "the empty charm is passed over";
    EXPECT_EQ(potCharm->quantity, 2);
    EXPECT_EQ(potCharm->usedCount, 1);
    EXPECT_EQ(draws_, 0) << "a pouch guard draws no second roll";
}

TEST_F(TrapEscape, EquipmentGuardsByItsPercentageThenByKind) {
    Hud& hud = makeHud();
    wearShieldWith(1418);
    const int percent = Hud::abilityValue(1418);
    // With a percentage of 0 the roll percent - 1 would be -1 and prove nothing.
    ASSERT_GT(percent, 0);
    EXPECT_EQ(escapeOutcome(hud, 1901, 99, second(percent - 1)), traprules::EquipGuard);
    EXPECT_EQ(escapeOutcome(hud, 1901, 99, second(percent)), traprules::SetOff);
    EXPECT_EQ(draws_, 2);
}

TEST_F(TrapEscape, ScatteringIsGuardedByTheStoneAbilityOnWeaponOrShield) {
    Hud& hud = makeHud();
    wearShieldWith(1434);
    EXPECT_EQ(escapeOutcome(hud, 1905, 99, second(99)), traprules::EquipGuard);
    EXPECT_EQ(escapeOutcome(hud, 1901, 99, second(99)), traprules::SetOff) << "only against the scattering";
}

TEST_F(TrapEscape, EachKindGuardStopsOnlyItsKind) {
    struct Case {
        int kind;
        int accessory;  // 0: the shield ability instead
        int shieldAbility;
    };
    const Case cases[] = {
        {1902, 1718, 0}, {1902, 0, 1433}, {1903, 1719, 0}, {1903, 0, 1412}, {1904, 1720, 0}, {1904, 0, 1411},
        {1906, 0, 1415}, {1913, 0, 1401}, {1916, 0, 1417}, {1918, 0, 1428},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Flags and worn shields outlive a loop pass, so the Hud is reset and fetched anew;
        // otherwise an earlier guard could stop a later kind.
        Hud::resetForTests();
        Hud& hud = makeHud();
        if (c.accessory != 0) {
            wearAccessory(c.accessory);
        } else {
            wearShieldWith(c.shieldAbility);
        }
        EXPECT_EQ(escapeOutcome(hud, c.kind, 99, second(99)), traprules::KindGuard);
        EXPECT_EQ(escapeOutcome(hud, 1901, 99, second(99)), traprules::SetOff) << "another kind";
    }
}

TEST(TrapSound, EveryKindHasItsTriggerSound) {
    struct Case {
        int kind;
        const char* sound;
    };
    // 1899 and 2000 sit just outside the trap ids and give no sound, while 1999, still inside,
    // gets the same sound as 1906.
    const Case cases[] = {
        {1900, "se_break_3.wav"}, {1901, "se_gas.wav"},  {1902, "se_gas.wav"},        {1903, "se_gas.wav"},
        {1904, "se_gas.wav"},     {1908, "se_gas.wav"},  {1911, "se_gas.wav"},        {1913, "se_gas.wav"},
        {1905, "se_stone.wav"},   {1909, "se_bell.wav"}, {1920, "se_torabasami.wav"}, {1906, "se_btn_1.wav"},
        {1999, "se_btn_1.wav"},   {1899, nullptr},       {2000, nullptr},             {0, nullptr},
    };
    for (const Case& c : cases) {
        const char* got = traprules::trapSound(c.kind);
        // Comparing as std::string checks the text and not the pointers; null becomes "none"
        // first, because a std::string must not be built from null.
        EXPECT_EQ(got ? std::string(got) : std::string("none"), c.sound ? std::string(c.sound) : std::string("none"))
            << c.kind;
    }
}

class PouchPick : public HudFixture {};

TEST_F(PouchPick, EachModeVisitsFromAfterTheStartAndWraps) {
    Hud& hud = makeHud();
    auto add = [&](int id, bool worn, int rank) {
        Item* item = Item::createItem(id, engine::Vec2());
        item->isEquipped = worn;
        item->itemRank = rank;
        hud.pouch.pushBack(item);
        return item;
    };
    Item* sword = add(1500, true, 5);   // 0
    Item* herb = add(1200, false, 2);   // 1
    Item* ring = add(1700, false, 7);   // 2
    Item* pot = add(2001, false, 1);    // 3
    Item* food = add(1100, false, 9);   // 4
    EXPECT_EQ(traprules::pickFromPouch(hud.pouch, 1, 0), herb);
    EXPECT_EQ(traprules::pickFromPouch(hud.pouch, 1, 4), herb) << "wrapping past the end skips the worn sword";
    // Mode 2 wants a worn item: after 2 come the pot and the food, both unworn, then the sword at
    // 0.
    EXPECT_EQ(traprules::pickFromPouch(hud.pouch, 2, 2), sword);
    EXPECT_EQ(traprules::pickFromPouch(hud.pouch, 3, 1), food) << "food, herb or scroll after the start";
    // The walk from 2 goes 3, 4, 0, 1: the food's rank 9 beats the pot met before it, and the
    // sword and herb after it rank lower.
    EXPECT_EQ(traprules::pickFromPouch(hud.pouch, 4, 2), food) << "the best rank, a pot visited before it loses";
    // Starting at 3 makes the pot the last item visited, so it takes the place of the food despite
    // its rank of 1.
    EXPECT_EQ(traprules::pickFromPouch(hud.pouch, 4, 3), pot) << "an unworn pot visited after the best wins";
    EXPECT_EQ(traprules::pickFromPouch(engine::RefVector<Item>(), 1, 0), nullptr);
    sword->isEquipped = false;
    for (Item* item : hud.pouch) item->isEquipped = true;
    EXPECT_EQ(traprules::pickFromPouch(hud.pouch, 1, 0), nullptr) << "nothing unworn";
    (void)ring;
}

}  // namespace

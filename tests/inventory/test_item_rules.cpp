// The arrow stack picked-up arrows join.

#include <gtest/gtest.h>

#include "catalogue/Item.h"
#include "hud/HudFixture.h"

namespace {

// Checks that yaGattaiHantei looks for a stack with the incoming arrow's id in pouch order,
// looking inside pots as well, and gives null when there is no match or no arrow.
class ItemRules : public HudFixture {
protected:
    static Item* make(int id, int basePrice) {
        Item* item = Item::createItem(id, engine::Vec2());
        item->basePrice = basePrice;
        return item;
    }
};

TEST_F(ItemRules, TheArrowStackToJoinIsFoundInThePouchOrInAPot) {
    Hud& hud = makeHud();
    Item* incoming = make(1801, 0);
    EXPECT_EQ(hud.yaGattaiHantei(incoming), nullptr);
    Item* pot = make(2001, 0);
    Item* inPot = make(1801, 0);
    pot->potContents.pushBack(inPot);
    // Another arrow kind stands before the pot and must be passed over.
    hud.pouch.pushBack(make(1800, 0));
    hud.pouch.pushBack(pot);
    EXPECT_EQ(hud.yaGattaiHantei(incoming), inPot);
    Item* carried = make(1801, 0);
    hud.pouch.insert(0, carried);
    EXPECT_EQ(hud.yaGattaiHantei(incoming), carried) << "the first in pouch order";
    EXPECT_EQ(hud.yaGattaiHantei(nullptr), nullptr);
}

}  // namespace

// Taking everything off at the end of a run: what the player carries is
// revealed down to the contents of his pots, and nothing stays worn.

#include <gtest/gtest.h>

#include "catalogue/Item.h"
#include "hud/HudFixture.h"

namespace {

// Fixture for the end-of-run check. Its helper fixes the starting state of each item, so whatever
// differs after reEquipAll was changed by that one call.
class EquipReveal : public HudFixture {
protected:
    // Starts every item at identifyState 2, so the 0 expected later can only come from the reveal.
    // The curse is a plain int because the ring needs 3.
    Item* carried(int itemId, int curse, int mimic, bool worn) {
        Item* item = Item::createItem(itemId, engine::Vec2());
        item->identifyState = 2;
        item->curseState = curse;
        item->mimicState = mimic;
        item->isEquipped = worn;
        return item;
    }
};

TEST_F(EquipReveal, EveryCarriedItemAndPotContentIsRevealedAndTakenOff) {
    Hud& hud = makeHud();
    Item* sword = carried(1500, RevealState::Hidden, RevealState::None, true);
    Item* shield = carried(1600, RevealState::Shown, RevealState::None, true);
    Item* ring = carried(1700, 3, RevealState::None, true);
    Item* pot = carried(2000, RevealState::None, RevealState::Hidden, false);
    Item* inside = carried(1100, RevealState::Hidden, RevealState::Hidden, false);
    // This item hangs only in the pot and never enters the pouch itself, so its expectations hold
    // only if reEquipAll also walks potContents.
    pot->potContents.pushBack(inside);
    for (Item* item : {sword, shield, ring, pot}) hud.pouch.pushBack(item);

    hud.reEquipAll();

    struct Expect {
        Item* item;
        int curse, mimic;
    };
    for (const Expect& e : {Expect{sword, RevealState::Shown, RevealState::None},
                            Expect{shield, RevealState::Shown, RevealState::None},
                            Expect{ring, 3, RevealState::None},
                            Expect{pot, RevealState::None, RevealState::Shown},
                            Expect{inside, RevealState::Shown, RevealState::Shown}}) {
        // Puts the item id into a failure message, since all five rows share the same four checks.
        SCOPED_TRACE(e.item->itemId);
        EXPECT_EQ(e.item->identifyState, 0);
        EXPECT_EQ(e.item->curseState, e.curse) << "only a hidden curse becomes known";
        EXPECT_EQ(e.item->mimicState, e.mimic);
        EXPECT_FALSE(e.item->isEquipped);
    }
    // The content of the pot is not counted here: four items were pushed and the fifth stays
    // inside.
    EXPECT_EQ(hud.pouch.size(), 4u) << "the pouch keeps what it holds";
    hud.pouch.clear();
}

}  // namespace

// Putting equipment on and taking it off: curses that show and hold, the one
// shot item worn at a time, the pad's shot caption and pictures, ability
// flags with the monster sight of 1726, mimics that will not be worn, and the
// end of a run that reveals and takes off everything.

#include <gtest/gtest.h>

#include <string>

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "inventory/CarryFixture.h"
#include "text/TextFormat.h"

namespace {

using Wearing = CarryFixture;

// A hidden curse doesn't stop the item going on. Equipping reveals it, and from then on the shown
// curse makes itemEquip(false) refuse and say so.
TEST_F(Wearing, AHiddenCurseShowsAsTheItemGoesOnAndHoldsItAfterwards) {
    struct Case {
        const char* name;
        int itemId;
        const char* sound;  // heard as it goes on
    };
    const Case cases[] = {
        {"weapon", 1500, "se_curse.wav"},
        {"shield", 1600, "se_curse.wav"},
        {"accessory", 1700, "se_curse.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty pouch, so the item worn in the case before, still held by
        // its curse, plays no part.
        hud().pouch.clear();
        Item* cursed = carry(item(c.itemId));
        cursed->curseState = RevealState::Hidden;
        select(cursed);
        hud().itemEquip(true);
        // The name is read after the equip, so the expected messages use the name the item has
        // once its curse is shown.
        const std::string name = hud().nameItem(cursed);
        EXPECT_TRUE(cursed->isEquipped);
        EXPECT_EQ(cursed->curseState, RevealState::Shown);
        EXPECT_TRUE(heard(c.sound));
        EXPECT_TRUE(said(textf("text_79", name, name)));
        EXPECT_EQ(hero().hurtTimer, -11);
        hud().itemEquip(false);
        EXPECT_TRUE(cursed->isEquipped) << "a known curse holds it";
        EXPECT_TRUE(said(textf("text_16", name)));
        // Reset by hand, so that the -11 checked in the next case can't be left over from this
        // one.
        hero().hurtTimer = 0;
    }
}

// The block comes from the item already worn, not the one chosen: the refusal names the worn ring,
// and both keep their state.
TEST_F(Wearing, AKnownCurseOnTheWornOneStopsAnotherOfItsKindGoingOn) {
    Item* worn = carry(item(1700, true));
    worn->curseState = RevealState::Shown;
    Item* other = carry(item(1701));
    select(other);
    hud().itemEquip(true);
    EXPECT_FALSE(other->isEquipped);
    EXPECT_TRUE(worn->isEquipped);
    EXPECT_TRUE(said(textf("text_16", hud().nameItem(worn))));
    EXPECT_EQ(hero().hurtTimer, -11);

    // With the curse gone the same call succeeds. The other ring is still selected, so it needs no
    // new select.
    worn->curseState = RevealState::None;
    hud().itemEquip(true);
    EXPECT_TRUE(other->isEquipped);
    EXPECT_FALSE(worn->isEquipped) << "an uncursed one makes room";
    EXPECT_TRUE(said(textf("text_17", hud().nameItem(other))));
}

TEST_F(Wearing, OneShotItemIsWornAtATimeAndThePadShowsIt) {
    Item* pot = carry(item(2000));
    Item* arrowsInPot = item(1800, true);
    // Marked as equipped while lying in a pot, so the search for the old shot item has to look
    // inside pots as well as through the pouch.
    pot->potContents.pushBack(arrowsInPot);
    Item* oldWand = carry(item(1400, true));
    Item* wand = carry(item(1401));
    wand->quantity = 4;
    select(wand);
    hud().itemEquip(true);
    EXPECT_TRUE(wand->isEquipped);
    EXPECT_FALSE(oldWand->isEquipped);
    EXPECT_FALSE(arrowsInPot->isEquipped) << "a shot item inside a pot is taken off too";
    // Slot 3 is the shot slot. Wands and arrows share it, which is why readying a wand takes off
    // both the old wand and the arrows.
    EXPECT_EQ(hud().getEquip(3), wand);
    EXPECT_EQ(hud().shotIcon->getSpriteFrameName(), "item_1401.png");
    EXPECT_EQ(hud().shotCountLabel->getString(), "[4]");

    hud().itemEquip(false);
    EXPECT_FALSE(wand->isEquipped);
    EXPECT_EQ(hud().shotIcon->getSpriteFrameName(), "empty.png");
    EXPECT_EQ(hud().shotCountLabel->getString(), "[ ]") << "the count shows an empty shot slot";

    Item* arrows = carry(item(1801));
    arrows->quantity = 12;
    select(arrows);
    hud().itemEquip(true);
    EXPECT_EQ(hud().shotIcon->getSpriteFrameName(), "item_1801.png");
    EXPECT_EQ(hud().shotCountLabel->getString(), "[12]");
    // itemReEquip takes its item as an argument and takes it off, and it must clear the caption
    // just as itemEquip(false) does.
    hud().itemReEquip(arrows);
    EXPECT_EQ(hud().shotCountLabel->getString(), "[ ]") << "nor when it comes off without a word";
}

TEST_F(Wearing, TheShotCaptionTellsWhatIsKnownOfTheCharges) {
    struct Case {
        int identifyState;
        int usedCount;
        const char* caption;
    };
    // The wand holds 5 in each case, but that number shows just when it is fully known. Otherwise
    // the caption gives the uses seen so far with a minus: 2 becomes [-2]. With no uses, a wand
    // whose kind is known shows [?], and a count of -1 shows as [0].
    const Case cases[] = {
        {IdentifyState::Known, 0, "[5]"},
        {IdentifyState::KindKnown, 2, "[-2]"},
        {IdentifyState::Unidentified, 1, "[-1]"},
        {IdentifyState::KindKnown, 0, "[?]"},
        {IdentifyState::Unidentified, -1, "[0]"},
    };
    Item* wand = carry(item(1401, true));
    wand->quantity = 5;
    for (const Case& c : cases) {
        wand->identifyState = c.identifyState;
        wand->usedCount = c.usedCount;
        hud().wandYaCount(wand);
        EXPECT_EQ(hud().shotCountLabel->getString(), c.caption) << c.identifyState << " " << c.usedCount;
    }
    // A text no caption could produce, so a write for the item that is no longer worn would show.
    hud().shotCountLabel->setString("kept");
    wand->isEquipped = false;
    hud().wandYaCount(wand);
    EXPECT_EQ(hud().shotCountLabel->getString(), "kept") << "only the worn item writes the caption";

    wand->isEquipped = true;
    wand->identifyState = IdentifyState::Unidentified;
    // The wand is 1401, but while unidentified it is drawn with the picture named for 1400, so the
    // picture doesn't follow from its own id.
    hud().changeWand(wand);
    EXPECT_EQ(hud().shotIcon->getSpriteFrameName(), "item_1400_siki.png") << "an unknown wand by its look";
}

TEST_F(Wearing, ShieldsAndAccessoriesSwitchTheirFlagsWhileWorn) {
    // The third argument lists the abilities on the item, and these choose the flags, not the
    // item's own id: the shield is 1600 but switches flag 0 through 1611. Accessory abilities take
    // flag 1 + (id - 1700), so 1705 gives flag 6. The ring's 1410 has no flag.
    Item* shield = carry(item(1600, false, {1611, 0}));
    Item* ring = carry(item(1705, false, {1705, 1410}));
    for (Item* worn : {shield, ring}) {
        select(worn);
        hud().itemEquip(true);
    }
    EXPECT_TRUE(hud().abilityFlags[0]);
    EXPECT_TRUE(hud().abilityFlags[1 + 5]);
    // The ring is the selected item here, so this shows that itemReEquip works on its argument and
    // not on the selection.
    hud().itemReEquip(shield);
    EXPECT_FALSE(hud().abilityFlags[0]);
    select(ring);
    hud().itemEquip(false);
    EXPECT_FALSE(hud().abilityFlags[6]);
    hud().abilityOnOff(1731, true);
    EXPECT_TRUE(hud().abilityFlags[32]) << "the last accessory kind has the last flag";
    // By the accessory formula 1732 would give 33, one past the last flag, so ids outside the
    // range have to be turned away before indexing. The single flag counted below is 32, still on
    // from 1731.
    hud().abilityOnOff(1410, true);
    hud().abilityOnOff(1732, true);
    int on = 0;
    for (bool flag : hud().abilityFlags) on += flag ? 1 : 0;
    EXPECT_EQ(on, 1) << "other ids switch nothing";
}

TEST_F(Wearing, MonsterSightMarksTheFloorsMonstersUnlessTheFloorShowsThemAlready) {
    struct Case {
        int revealLevel;
        int markerBefore;
        int markerOn;
        int markerOff;
    };
    // At levels 0 and 1 the sight sets marker 3, and taking it off sets 0. The marker from before
    // isn't remembered: 2 becomes 3, then 0. Marker 4 is left alone both ways, and at level 2 no
    // marker is touched.
    const Case cases[] = {
        {0, 0, 3, 0}, {0, 2, 3, 0}, {1, 3, 3, 0}, {0, 4, 4, 4}, {2, 0, 0, 0}, {2, 2, 2, 2},
    };
    // Both are of the same kind, so isFriend alone accounts for the difference in how they are
    // marked.
    Enemy* monster = Enemy::createEnemy(7);
    Enemy* companion = Enemy::createEnemy(7);
    companion->isFriend = true;
    hud().floorMonsters.pushBack(monster);
    hud().floorMonsters.pushBack(companion);
    Item* sight = carry(item(1726, false, {1726}));
    select(sight);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.revealLevel << " marker " << c.markerBefore);
        hud().mapRevealLevel = c.revealLevel;
        // The same two monsters serve all the cases, so their markers must be set again each time.
        monster->mapMarker = c.markerBefore;
        companion->mapMarker = 1;
        hud().itemEquip(true);
        EXPECT_EQ(monster->mapMarker, c.markerOn);
        // Checked at level 2 as well: the ability is on even where the markers stay as they were.
        EXPECT_TRUE(hud().abilityFlags[1 + 26]);
        hud().itemEquip(false);
        EXPECT_EQ(monster->mapMarker, c.markerOff);
        EXPECT_EQ(companion->mapMarker, 1) << "companions keep their marker";
    }
}

TEST_F(Wearing, AMimicIsNotWornAndLeavesTheRevealToThePad) {
    // A weapon hiding a mimic stays off, and the equip sets dialog topic 62 and the hurt timer
    // instead. The test asks nothing about mimicState, since the reveal isn't this call's work.
    Item* mimic = carry(item(1500));
    mimic->mimicState = RevealState::Hidden;
    select(mimic);
    hud().itemEquip(true);
    EXPECT_FALSE(mimic->isEquipped);
    EXPECT_EQ(hud().dialogTopic, 62);
    EXPECT_EQ(hero().hurtTimer, -11);
    // The refusal depends on the kind of item: a shot item with the same hidden mimic goes on as
    // usual.
    Item* wand = carry(item(1400));
    wand->mimicState = RevealState::Hidden;
    select(wand);
    hud().itemEquip(true);
    EXPECT_TRUE(wand->isEquipped) << "a wand or arrows may be readied";
}

// Unlike itemEquip(false), this takes off cursed items too: the wand's curse ends up shown and yet
// doesn't hold it. Items inside pots are revealed and taken off like those in the pouch.
TEST_F(Wearing, TheEndOfARunRevealsEverythingAndTakesItOff) {
    Item* pot = carry(item(2000));
    Item* inside = item(1401, true);
    inside->identifyState = IdentifyState::Unidentified;
    inside->curseState = RevealState::Hidden;
    pot->potContents.pushBack(inside);
    Item* ring = carry(item(1705, true, {1705}));
    ring->mimicState = RevealState::Hidden;
    // The ring was created already worn, without going through itemEquip, so its flag is set by
    // hand here. Otherwise the last check would pass without anything being switched off.
    hud().abilityFlags[6] = true;
    hud().reEquipAll();
    EXPECT_FALSE(inside->isEquipped);
    EXPECT_EQ(inside->identifyState, IdentifyState::Known);
    EXPECT_EQ(inside->curseState, RevealState::Shown);
    EXPECT_FALSE(ring->isEquipped);
    EXPECT_EQ(ring->mimicState, RevealState::Shown);
    EXPECT_FALSE(hud().abilityFlags[6]);
}

}  // namespace

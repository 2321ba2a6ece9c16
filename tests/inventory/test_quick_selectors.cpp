// The pad's shortcuts to equipment: the shot selector's candidates and its
// steps round them, the one worn mark, the list in the gold window, the
// accessory selector's cursor and prompt, and the refusals both share.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "inventory/CarryFixture.h"
#include "inventory/quick_selectors.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

using QuickSelectors = CarryFixture;

// The candidates' list is the label tagged 1 inside the gold window, which must already exist; a
// missing label comes back as null.
const engine::Label* list(const Hud& hud) { return hud.goldWindow->getChildByTag<engine::Label>(1); }

TEST_F(QuickSelectors, TheShotSelectorStepsRoundTheCandidatesFromTheWornOne) {
    struct Case {
        const char* name;
        int worn;  // -1 none
        bool forward;
        int wornAfter;
    };
    // The numbers are indexes into the three shots carried below. Steps wrap at both ends: forward
    // from 2 comes to 0, backward from 0 comes to 2. With nothing worn (-1), forward starts at 0
    // and backward at 2.
    const Case cases[] = {
        {"the second forward", 1, true, 2}, {"the last forward", 2, true, 0},   {"the first backward", 0, false, 2},
        {"none forward", -1, true, 0},      {"none backward", -1, false, 2},
    };
    std::vector<Item*> shots = {carry(item(1400)), carry(item(1800)), carry(item(1401))};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The step moves the worn mark on the items themselves, so each case has to lay the marks
        // out again.
        for (size_t i = 0; i < shots.size(); ++i) shots[i]->isEquipped = static_cast<int>(i) == c.worn;
        // Back to Free, so that each case opens the selector anew. Left in the selector's mode,
        // the next step would count as one of a choice under way and play the other sound.
        hud().uiMode = UiMode::Free;
        hud().wandYaSelect(c.forward);
        for (size_t i = 0; i < shots.size(); ++i) EXPECT_EQ(shots[i]->isEquipped, static_cast<int>(i) == c.wornAfter) << i;
        EXPECT_EQ(hud().uiMode, UiMode::WandArrowSelector);
        EXPECT_EQ(hud().menuState, MenuState::WandArrowSelector);
    }
    // The last case ended on index 2, hence the third shot's name in the message.
    EXPECT_EQ(hud().messageLabel->getString(), textf("text_17", hud().nameItem(shots[2]))) << "shown at once";
    EXPECT_TRUE(heard("se_equip_1.wav"));
    EXPECT_FALSE(heard("se_select_1.wav"));
    hud().wandYaSelect(true);
    EXPECT_TRUE(heard("se_select_1.wav")) << "a step of the choice under way sounds as such";
}

TEST_F(QuickSelectors, OnlyTheStoragePotsShotItemsAreOfferedAndOneMarkIsKept) {
    // The wand and the arrows in the storage pot both start out worn, so the step has to settle
    // which mark counts.
    Item* wand = carry(item(1400, true));
    Item* otherPot = carry(item(2001));
    otherPot->potContents.pushBack(item(1801));
    Item* storage = carry(item(2000));
    Item* arrows = item(1800, true);
    storage->potContents.pushBack(arrows);
    Item* last = carry(item(1402));
    // The storage pot's contents stand at the pot's own place in the pouch order, between the two
    // wands. The shot in the other pot is left out.
    EXPECT_EQ(inventory::shotCandidates(hud()), (std::vector<Item*>{wand, arrows, last}));

    // The first mark, on the wand at index 0, is the one kept, so a step forward lands on the
    // arrows at index 1. Had the arrows' mark been kept, the step would have reached the last
    // wand.
    hud().wandYaSelect(true);
    EXPECT_FALSE(wand->isEquipped);
    EXPECT_TRUE(arrows->isEquipped) << "the second mark went before the step, which wore the next";
    EXPECT_FALSE(last->isEquipped);
    // Each line opens with two characters, "E " for the worn shot or two spaces, and no newline
    // follows the last line.
    const std::string expected = "  " + hud().nameItem(wand) + "\nE " + hud().nameItem(arrows) + "\n  " +
                                 hud().nameItem(last);
    ASSERT_NE(list(hud()), nullptr);
    EXPECT_EQ(list(hud())->getString(), expected);
    const engine::Size size = list(hud())->getContentSize();
    // The window is fitted to its text, 20 larger than the label in both directions.
    EXPECT_EQ(hud().goldWindow->getContentSize().width, size.width + 20);
    EXPECT_EQ(hud().goldWindow->getContentSize().height, size.height + 20);
    EXPECT_EQ(hud().shotIcon->getSpriteFrameName(), "item_1800.png");
}

TEST_F(QuickSelectors, AListOfManyShowsSeventeenLinesAndStepsReachEveryOne) {
    for (int i = 0; i < 18; ++i) carry(item(1800));
    // The seventeenth of eighteen is worn, so one step forward reaches index 17, which the list
    // has no line for.
    hud().pouch.at(16)->isEquipped = true;
    hud().wandYaSelect(true);
    EXPECT_TRUE(hud().pouch.at(17)->isEquipped);
    const std::string shown = list(hud())->getString();
    // Sixteen newlines part seventeen lines.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 16);
    EXPECT_EQ(shown.find("E "), std::string::npos) << "the worn eighteenth is past the list";
    EXPECT_EQ(inventory::steppedIndex(-1, 18, false), 17);
}

TEST_F(QuickSelectors, TheTransformedAndTheSealedHeroAndAnEmptyPouchAreRefused) {
    struct Case {
        const char* name;
        int monsterKind;
        int seal;
        const char* message;
        const char* sound;
    };
    const Case cases[] = {
        {"transformed", 12, 0, "text_201", "se_failed.wav"},
        {"sealed", 0, 2, "text_264", "se_huuin.wav"},
    };
    // One item for each selector, so that a refusal can come from the hero's state alone and not
    // from having nothing to choose.
    Item* wand = carry(item(1400));
    Item* ring = carry(item(1700));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hero().monsterKind = c.monsterKind;
        hero().specialSeal = c.seal;
        // Sounds of the case before must not count for this one.
        engine::AudioEngine::getInstance().clearCalls();
        hud().wandYaSelect(true);
        // With -1 as the start, a step that got through would show as 0.
        hud().subCursor = -1;
        hud().pierceSelect();
        EXPECT_FALSE(wand->isEquipped);
        EXPECT_EQ(hud().subCursor, -1) << "the accessory cursor did not move";
        EXPECT_EQ(hud().uiMode, UiMode::Free);
        EXPECT_TRUE(said(LocalizedString(c.message)));
        EXPECT_TRUE(heard(c.sound));
    }
    // With the hero's state back to normal, the refusals below come from the empty pouch alone.
    hero().monsterKind = 0;
    hero().specialSeal = 0;
    hud().pouch.clear();
    hud().wandYaSelect(true);
    EXPECT_TRUE(said(LocalizedString("text_38")));
    EXPECT_EQ(hud().uiMode, UiMode::Free);
    hud().pierceSelect();
    EXPECT_TRUE(said(LocalizedString("text_364")));
    // Finding no accessory still leaves the cursor at 0, unlike the refusals above, which leave it
    // at -1.
    EXPECT_EQ(hud().subCursor, 0);
    EXPECT_NE(hud().uiMode, UiMode::AccessorySelector);
    (void)ring;
}

TEST_F(QuickSelectors, TheAccessoryCursorStepsAndAsksToWearOrTakeOff) {
    // Twelve foods push the accessories to pouch indexes 12 and 13, so the cursor's place among
    // accessories (0, 1) differs from the pouch row.
    for (int i = 0; i < 12; ++i) carry(item(1100));
    Item* plain = carry(item(1700, false, {1410}));
    Item* worn = carry(item(1701, true, {0}));
    hud().subCursor = -1;
    hud().pierceSelect();
    EXPECT_EQ(hud().subCursor, 0);
    EXPECT_EQ(hud().itemListPage, 1);
    EXPECT_EQ(hud().itemListRow, 12) << "the row is the pouch index, past a page's ten";
    EXPECT_EQ(hud().itemRet(), plain);
    EXPECT_EQ(hud().uiMode, UiMode::AccessorySelector);
    EXPECT_EQ(hud().messageLabel->getString(), textf("text_365", LocalizedString("abi_1410"), hud().nameItem(plain)));
    // The cursor's column comes first, an arrow or a wide space, and then the two characters of
    // the worn mark.
    EXPECT_EQ(list(hud())->getString(), "→  " + hud().nameItem(plain) + "\n\u3000E " + hud().nameItem(worn));

    hud().pierceSelect();
    EXPECT_EQ(hud().itemRet(), worn);
    // The worn ring gets the other prompt, and its slot holding 0 is shown as empty brackets.
    EXPECT_EQ(hud().messageLabel->getString(), textf("text_366", std::string("[ ]"), hud().nameItem(worn)));
    hud().pierceSelect();
    EXPECT_EQ(hud().subCursor, 0) << "round to the first";
}

}  // namespace

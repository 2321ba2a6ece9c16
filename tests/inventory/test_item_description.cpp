// The detail panes and the description window: the power change a weapon
// would make, the ability slots' texts, the pot preview, the description's
// text by what is known, and the ability cursor over filled and empty slots
// of a line that may be shrunk to fit.

#include <gtest/gtest.h>

#include <string>

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "inventory/CarryFixture.h"
#include "inventory/item_description.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

using Description = CarryFixture;

// Finds the nth child with the tag, counting from 0. Several labels may share a tag, and nth goes
// down only on a matching child because the tag is tested first. Null means no window, too few
// matches, or a match that is not a label.
const engine::Label* taggedLabel(const engine::Node* window, int tag, int nth = 0) {
    if (!window) return nullptr;
    for (const engine::Node* child : window->getChildren()) {
        if (child->getTag() == tag && nth-- == 0) return dynamic_cast<const engine::Label*>(child);
    }
    return nullptr;
}

TEST(DescriptionRules, ThePowerChangeReadsByWhatIsWornAndKnown) {
    struct Case {
        const char* name;
        bool worn;
        int identifyState;
        const char* text;
    };
    // The sword has power 5 and plus 2. Worn, it would be taken off, so the text runs from its own
    // 7 to 0 and ignores the 9 passed in. With the plus hidden it shows 5 and a question mark,
    // which does not give the 2 away; fully known it shows 7.
    const Case cases[] = {
        {"the worn one itself", true, IdentifyState::Known, "7 → 0"},
        {"plus value hidden", false, IdentifyState::KindKnown, "9 → 5?"},
        {"all known", false, IdentifyState::Known, "9 → 7"},
    };
    for (const Case& c : cases) {
        Item* sword = Item::createItem(1500, engine::Vec2());
        sword->itemPower = 5;
        sword->plusValue = 2;
        sword->isEquipped = c.worn;
        sword->identifyState = c.identifyState;
        EXPECT_EQ(inventory::powerChangeText(9, *sword), c.text) << c.name;
    }
}

TEST(DescriptionRules, RanksCursesAndAbilityPieces) {
    EXPECT_EQ(inventory::rankColour(1), (engine::Color3B{100, 255, 100}));
    EXPECT_EQ(inventory::rankColour(3), (engine::Color3B{255, 255, 20}));
    EXPECT_EQ(inventory::rankColour(5), (engine::Color3B{255, 55, 20}));
    // A rank without a colour of its own falls back to white.
    EXPECT_EQ(inventory::rankColour(9), engine::Color3B::WHITE);
    EXPECT_STREQ(inventory::curseNoteKey(3), "word_240");
    EXPECT_STREQ(inventory::curseNoteKey(2), "word_128");
    EXPECT_EQ(inventory::curseNoteKey(1), nullptr) << "a hidden curse says nothing";

    struct Case {
        int n;
        const char* prefix;
        const char* piece;
    };
    // The prefix runs through the closing bracket of piece n, while the piece leaves that bracket
    // off. For n = 2 they are "[Fire][ ]" and "[ ". Past the last piece the prefix is the whole
    // line and the piece is empty.
    const Case cases[] = {{1, "[Fire]", "[Fire"}, {2, "[Fire][ ]", "[ "}, {3, "[Fire][ ][Ice]", "[Ice"}, {4, "[Fire][ ][Ice]", ""}};
    for (const Case& c : cases) {
        const inventory::LinePiece cut = inventory::abilityPiece("[Fire][ ][Ice]", c.n);
        EXPECT_EQ(cut.prefix, c.prefix) << c.n;
        EXPECT_EQ(cut.piece, c.piece) << c.n;
    }
}

TEST_F(Description, ThePanesShowThePowerChangeAndEverySlot) {
    hud().pouchOpen();
    Item* worn = carry(item(1501, true));
    // Worn power is 3 + 1 = 4 and the candidate has 6 + 0, which gives the "4 → 6" below.
    worn->itemPower = 3;
    worn->plusValue = 1;
    Item* sword = carry(item(1500, false, {1410, 0}));
    sword->itemPower = 6;
    sword->plusValue = 0;
    hud().removeLc(1, sword);
    ASSERT_TRUE(hud().itemPowerPane->isVisible());
    EXPECT_EQ(taggedLabel(hud().itemPowerPane, 1, 0)->getString(), LocalizedString("word_28"));
    EXPECT_EQ(taggedLabel(hud().itemPowerPane, 1, 1)->getString(), "4 → 6");
    // One line per slot, with an empty slot written as "[ ]" so that free slots can be seen too.
    EXPECT_EQ(taggedLabel(hud().itemAbilityPane, 1)->getString(), stringf("\n%s\n[ ]", LocalizedString("abi_1410")));
    hud().removeLc(0, nullptr);
    EXPECT_FALSE(hud().itemPowerPane->isVisible());
    // Hiding the pane also removes its labels; otherwise the next item would be drawn over the old
    // text.
    EXPECT_EQ(taggedLabel(hud().itemPowerPane, 1), nullptr);

    // Inside a pot looked into, not the storage pot, equipment shows nothing.
    Item* pot = carry(item(2001));
    pot->potContents.pushBack(item(1600));
    select(pot);
    // The pot's place is saved before itemListPage becomes 4, the page for looking inside, because
    // that assignment overwrites where the pot was found.
    hud().potPage = hud().itemListPage;
    hud().potRow = hud().itemListRow;
    hud().itemListPage = 4;
    hud().removeLc(1, pot->potContents.at(0));
    EXPECT_FALSE(hud().itemAbilityPane->isVisible());
}

TEST_F(Description, ThePotPreviewFitsThePotAndAnEmptyCapacityShowsNone) {
    Item* pot = carry(item(2001));
    // Room for three with only two inside, so the test can tell whether the height follows the
    // capacity or the contents.
    pot->quantity = 3;
    pot->potContents.pushBack(item(1100));
    pot->potContents.pushBack(item(1200));
    hud().removeLc(3, pot);
    engine::ColorLayer* preview = hud().potPreviewWindow;
    EXPECT_TRUE(preview->isVisible());
    // 32 per place plus 14, so three places give 110 although one is empty.
    EXPECT_EQ(preview->getContentSize().height, 32 * 3 + 14);
    EXPECT_NE(taggedLabel(preview, 101, 1), nullptr) << "a row for each content";
    hud().removeLc(2, nullptr);
    EXPECT_FALSE(preview->isVisible());
    EXPECT_EQ(taggedLabel(preview, 101), nullptr);
    // With no capacity there is no row to draw, and the preview stays hidden even though a pot is
    // passed.
    pot->quantity = 0;
    pot->potContents.clear();
    hud().removeLc(3, pot);
    EXPECT_FALSE(preview->isVisible());
}

TEST_F(Description, TheTextTellsWhatIsKnownOfTheItem) {
    struct Case {
        const char* name;
        int itemId;
        int identifyState;
        int curseState;
        const char* body;  // null: the text shows the abilities' line instead
        const char* note;
    };
    // Hiding depends on the kind of item: an unidentified herb gets the general text_15, while an
    // unidentified sword keeps its own description. Curse states 2 and 3 add their note, and 0
    // adds none.
    const Case cases[] = {
        {"known food", 1100, IdentifyState::Known, 0, "desc_1100", nullptr},
        {"unknown herb", 1200, IdentifyState::Unidentified, 0, "text_15", nullptr},
        {"unknown sword", 1500, IdentifyState::Unidentified, 2, "desc_1500", "word_128"},
        {"sealed shield", 1600, IdentifyState::Known, 3, "desc_1600", "word_240"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pouch is emptied between cases, so the selected item is the only one carried.
        hud().pouch.clear();
        Item* shown = carry(item(c.itemId));
        shown->identifyState = c.identifyState;
        shown->curseState = c.curseState;
        select(shown);
        hud().pouchDescription(false);
        const std::string note = c.note ? LocalizedString(c.note) : std::string();
        const auto* main = taggedLabel(hud().infoWindow, 0);
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->getString(), stringf("- %s - %s\n%s", hud().nameItem(shown), note, LocalizedString(c.body)));
        // The rank label is tied to the identify state alone, so the cursed but known shield has
        // it and the cursed unknown sword does not.
        EXPECT_EQ(taggedLabel(hud().infoWindow, 1) != nullptr, c.identifyState != IdentifyState::Unidentified)
            << "the rank line only for an item of known kind";
        EXPECT_EQ(hud().infoWindow->getContentSize().width, 621);
        EXPECT_EQ(hud().infoWindow->getPosition(), engine::Vec2(10, 540));
    }
}

TEST_F(Description, TheAbilityCursorStepsOverFilledSlotsOnly) {
    // Two filled slots and an empty one, which lets the steps show that the cursor stops before
    // the third.
    Item* sword = carry(item(1500, false, {1410, 1411, 0}));
    sword->itemRank = 2;
    select(sword);
    hud().pouchDescription(false);
    const auto* line = taggedLabel(hud().infoWindow, 2);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getString(), LocalizedString("abi_1410") + LocalizedString("abi_1411") + "[ ]");
    // dialogValue counts slots from 1, so 1 is the slot at index 0.
    EXPECT_EQ(hud().dialogValue, 1) << "the first ability is selected at once";
    EXPECT_EQ(taggedLabel(hud().infoWindow, 3)->getString(), LocalizedString("abid_1410"));
    const float first = hud().descCursorSprite->getPositionX();

    struct Step {
        int direction;
        int selected;
        const char* described;
    };
    // Direction 4 moves forward and 8 back. Each is given twice: the second 4 stays on 2 because
    // slot 3 is empty, and the second 8 stays on 1, so the cursor does not wrap round.
    const Step steps[] = {{4, 2, "abid_1411"}, {4, 2, "abid_1411"}, {8, 1, "abid_1410"}, {8, 1, "abid_1410"}};
    for (const Step& s : steps) {
        hud().descSelect(s.direction, true);
        EXPECT_EQ(hud().dialogValue, s.selected);
        EXPECT_EQ(taggedLabel(hud().infoWindow, 3)->getString(), LocalizedString(s.described));
        // A second label with tag 3 would mean the earlier description was left underneath.
        EXPECT_EQ(taggedLabel(hud().infoWindow, 3, 1), nullptr) << "one description at a time";
    }
    // The steps ended on the first ability, so this move to the second can be compared with the
    // position stored at the start.
    hud().descSelect(4, false);
    EXPECT_GT(hud().descCursorSprite->getPositionX(), first) << "the cursor moved along the line";
    // Tag 1 is shared by the labels of the rank line, and the second of them carries the colour
    // for rank 2.
    const auto* rank = taggedLabel(hud().infoWindow, 1, 1);
    ASSERT_NE(rank, nullptr);
    EXPECT_EQ(rank->getColor(), (engine::Color3B{150, 215, 255}));
}

TEST_F(Description, ALongLineShrinksToTheWindowAndAnUnknownAccessoryHidesItsAbilities) {
    Item* ring = carry(item(1700, false, {1410, 1411, 1412, 1413, 1414, 1415, 1416, 1417, 1418, 1419}));
    ring->identifyState = IdentifyState::Unidentified;
    select(ring);
    hud().pouchDescription(false);
    const auto* line = taggedLabel(hud().infoWindow, 2);
    ASSERT_NE(line, nullptr);
    std::string unknown;
    // Every slot reads the same while the accessory is unidentified, so neither the names nor
    // which slots are filled can be told from the line.
    for (int s = 0; s < 10; ++s) unknown += "[？]";
    EXPECT_EQ(line->getString(), unknown);
    EXPECT_EQ(taggedLabel(hud().infoWindow, 3)->getString(), LocalizedString("abid_0"));

    ring->identifyState = IdentifyState::Known;
    hud().pouchDescription(false);
    // Fetched again, because the earlier pointer belongs to the line of the first showing.
    line = taggedLabel(hud().infoWindow, 2);
    // The content size does not include the scale, so the width on screen is the product of both.
    const float shown = line->getContentSize().width * line->getScale();
    EXPECT_LT(line->getScale(), 1.0f);
    // The line is shrunk to 97 percent of the window's 621, about 602.4.
    EXPECT_NEAR(shown, 0.97f * 621, 0.5f);
    // The position is the left edge of a centred line: 310.5 less half of 602.4 is about 9.3.
    EXPECT_NEAR(line->getPositionX(), 621 / 2.0f - shown / 2, 0.5f);
}

}  // namespace

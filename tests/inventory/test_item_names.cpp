// The names of items: the rule by category and identification state with
// texts shown as their keys, and the Hud's name with the run's looks, the
// player's labels and the storage pot's label.

#include <string>

#include <gtest/gtest.h>

#include "catalogue/Item.h"
#include "hud/HudFixture.h"
#include "inventory/item_name_rules.h"

namespace {

// Checks how an item's displayed name is put together, first through the free functions in
// inventory and then through Hud::nameItem. The first part passes keyText as the text lookup, so
// an expected name shows which key was asked for and no translation can change it. Each table row
// fills one item, asks goesByLook whether a look applies and hands the result to displayName. The
// Hud part fills identifyTable and identifyLabels, which are matched by index, and names the same
// item again after a change to show that nothing is left over from the earlier naming.
std::string keyText(const std::string& key) { return "<" + key + ">"; }

struct NameCase {
    const char* name;
    int itemId;
    // In the rows 0 is known, 1 known by kind and 2 unknown. State 1 differs by category: a wand,
    // weapon or accessory then reads "N", while a herb or pot still reads "L".
    int state;
    // Signed for weapons and shields, where 0 prints nothing. For gold it holds the amount, so 250
    // gives "250N".
    int plusValue;
    // Charges for a wand, the count for arrows and the capacity for a pot. A pot prints capacity
    // less contents without clamping, so 1 holding 3 gives "[-2]".
    int quantity;
    // Zaps made while a wand's charges are unknown: 3 prints "[-3]", 0 prints nothing, and -1
    // marks a wand known to be empty, printed "[0]".
    int usedCount;
    // The meaning depends on the item: for 1224 it is the monster kind (7 gives name_7, 0 a blank
    // herb), and for a scroll 1 puts the written prefix in front.
    int slot0;
    bool starred;
    int mimic;
    int contents;  // items inside a pot
    const char* expected;
};

// The item's own name is "N", its kind's look "L".
const NameCase kNames[] = {
    {"a known wand shows its charges", 1400, 0, 0, 5, 0, 1400, false, 0, 0, "N[5]"},
    {"a wand of a known kind, never zapped", 1400, 1, 0, 5, 0, 1400, false, 0, 0, "N"},
    {"a wand of a known kind zapped three times", 1400, 1, 0, 5, 3, 1400, false, 0, 0, "N[-3]"},
    {"a wand known to be empty", 1400, 1, 0, 5, -1, 1400, false, 0, 0, "N[0]"},
    {"an unknown wand by its look", 1400, 2, 0, 5, 0, 1400, false, 0, 0, "L"},
    {"an unknown wand zapped twice", 1400, 2, 0, 5, 2, 1400, false, 0, 0, "L[-2]"},
    {"a known weapon at +3", 1500, 0, 3, 1, 0, 0, false, 0, 0, "N+3"},
    {"a known weapon at -2", 1500, 0, -2, 1, 0, 0, false, 0, 0, "N-2"},
    {"a known weapon at 0", 1500, 0, 0, 1, 0, 0, false, 0, 0, "N"},
    {"a starred shield at +1", 1600, 0, 1, 1, 0, 0, true, 0, 0, "N+1★"},
    {"a starred shield at -1", 1600, 0, -1, 1, 0, 0, true, 0, 0, "N-1★"},
    {"a starred plain shield", 1600, 0, 0, 1, 0, 0, true, 0, 0, "N★"},
    {"a weapon whose plus value is hidden", 1500, 1, -2, 1, 0, 0, false, 0, 0, "N"},
    {"a starred unidentified shield", 1600, 2, 4, 1, 0, 0, true, 0, 0, "N★"},
    {"an unknown accessory", 1700, 2, 0, 1, 0, 1700, true, 0, 0, "L★"},
    {"an accessory of a known kind", 1700, 1, 0, 1, 0, 1700, false, 0, 0, "N"},
    {"a single arrow", 1800, 0, 0, 1, 0, 0, false, 0, 0, "N"},
    {"twelve arrows", 1800, 0, 0, 12, 0, 0, false, 0, 0, "12<word_31>N"},
    {"a pot of four holding one", 2001, 0, 0, 4, 0, 0, false, 0, 1, "N[3]"},
    {"a starred unknown pot", 2001, 2, 0, 4, 0, 0, true, 0, 0, "L★[4]"},
    {"a pot of a known kind still going by its look", 2001, 1, 0, 3, 0, 0, false, 0, 2, "L[1]"},
    {"an overfull pot", 2001, 0, 0, 1, 0, 0, false, 0, 3, "N[-2]"},
    {"gold shows its amount", 2300, 0, 250, 1, 0, 0, false, 0, 0, "250N"},
    {"a valuable", 2301, 2, 0, 1, 0, 0, false, 0, 0, "N"},
    {"a known herb", 1200, 0, 0, 1, 0, 0, false, 0, 0, "N"},
    {"an unknown herb", 1200, 2, 0, 1, 0, 0, false, 0, 0, "L"},
    {"a herb whose kind is half known still goes by its look", 1200, 1, 0, 1, 0, 0, false, 0, 0, "L"},
    {"the kind herb made for a monster kind", 1224, 0, 0, 1, 0, 7, false, 0, 0, "<name_7><word_215>"},
    {"a blank kind herb", 1224, 0, 0, 1, 0, 0, false, 0, 0, "N"},
    {"a known mimic", 1200, 0, 0, 1, 0, 0, false, 2, 0, "<word_206>:N"},
    {"a hidden mimic shows nothing", 1200, 0, 0, 1, 0, 0, false, 1, 0, "N"},
    {"a written scroll", 1300, 0, 0, 1, 0, 1, false, 0, 0, "<word_207>:N"},
    {"a known mimic written scroll", 1300, 0, 0, 1, 0, 1, false, 2, 0, "<word_207>:<word_206>:N"},
    {"a damaged state reads as unknown", 1200, 7, 0, 1, 0, 0, false, 0, 0, "L"},
};

TEST(ItemNameRules, EachCategoryAndStateHasItsForm) {
    for (const NameCase& c : kNames) {
        Item* item = Item::createItem(c.itemId, engine::Vec2());
        // Replaces the catalogue's name with the single letter the expected texts use.
        item->itemName.assign(1, 'N');
        item->identifyState = c.state;
        item->plusValue = c.plusValue;
        item->quantity = c.quantity;
        item->usedCount = c.usedCount;
        item->abilitySlots[0] = c.slot0;
        item->isStarred = c.starred;
        item->mimicState = c.mimic;
        for (int n = 0; n < c.contents; ++n) item->potContents.pushBack(Item::createItem(1100, engine::Vec2()));
        // The look is passed only when goesByLook asks for it, so a wrong answer there also shows
        // up as a wrong name.
        const std::string look = inventory::goesByLook(*item) ? "L" : "";
        EXPECT_EQ(inventory::displayName(*item, look, keyText), c.expected) << c.name;
    }
    // Comes after the last use of the items, because clearing the pool may release them.
    engine::AutoreleasePool::getInstance().clear();
}

TEST(ItemNameRules, CategoryWordsInFrontOfLabels) {
    const std::pair<int, const char*> words[] = {{1, "<word_47>"}, {2, "<word_48>"}, {3, "<word_49>"},
                                                 {4, "<word_50>"}, {7, "<word_51>"}, {10, "<word_35>"},
                                                 {5, ""},          {8, ""},          {13, ""}};
    // keyText always adds brackets, so an expected "" means that no looked-up word came back.
    for (const auto& [category, word] : words) EXPECT_EQ(inventory::groupWord(category, keyText), word) << category;
}

// ------------------------------------------------------------ the Hud's name

class ItemNames : public HudFixture {
protected:
    static Item* make(int id, int state) {
        Item* item = Item::createItem(id, engine::Vec2());
        item->identifyState = state;
        return item;
    }
};

TEST_F(ItemNames, AnUnknownKindReadsAsItsLookAndThePlayersLabelAfterItsCategoryWord) {
    Hud& hud = makeHud();
    hud.identifyTable = {{1400, 0, 6, 0}, {1200, 0, 4, 0}};
    // Matched to the records by index: the wand's label is empty, so its look is shown, and the
    // herb's "sleepy" takes the place of its look.
    hud.identifyLabels = {"", "sleepy"};
    Item* wand = make(1400, IdentifyState::Unidentified);
    wand->usedCount = 3;
    EXPECT_EQ(hud.nameItem(wand), LocalizedString("siki_4_6") + "[-3]");
    EXPECT_FALSE(wand->showsOwnLabel);
    Item* herb = make(1200, IdentifyState::Unidentified);
    EXPECT_EQ(hud.nameItem(herb), LocalizedString("word_48") + ":sleepy");
    EXPECT_TRUE(herb->showsOwnLabel);
    hud.pouch.pushBack(herb);
    // The test leaves the herb's own state alone; identifying the kind is enough to bring back the
    // plain name.
    hud.sikiBetu(1200);
    EXPECT_EQ(hud.nameItem(herb), herb->itemName);
    EXPECT_FALSE(herb->showsOwnLabel) << "each naming starts without the label";
}

// A kind the table does not hold shows its plain name: never record 0's look or label.
TEST_F(ItemNames, AnUnidentifiedItemOfAKindWithoutARecordShowsItsPlainName) {
    Hud& hud = makeHud();
    Item* scroll = make(1300, IdentifyState::Unidentified);
    EXPECT_EQ(hud.nameItem(scroll), scroll->itemName) << "an empty table";
    hud.identifyTable = {{1200, 0, 4, 0}};
    // A failed search that fell back to index 0 would show this label on the scroll.
    hud.identifyLabels = {"first record's label"};
    EXPECT_EQ(hud.nameItem(scroll), scroll->itemName);
    EXPECT_FALSE(scroll->showsOwnLabel);
    // Here the record exists but its third number is 0, which leaves no look to show even though
    // the item's state is still Unidentified.
    hud.identifyTable = {{1300, 0, 0, 0}};
    hud.identifyLabels = {""};
    EXPECT_EQ(hud.nameItem(scroll), scroll->itemName) << "a kind identified this run";
}

// Naming under the player's label never overwrites the storage label.
TEST_F(ItemNames, TheStoragePotKeepsItsLabelWhateverItsNameShows) {
    Hud& hud = makeHud();
    Item* pot = make(2000, IdentifyState::Known);
    pot->quantity = 4;
    pot->customLabel = 103;
    // One item in a capacity of 4 leaves 3, the "[3]" in each name below.
    pot->potContents.pushBack(make(1100, 0));
    pot->usedCount = 3;  // lagging
    EXPECT_EQ(hud.nameItem(pot), LocalizedString("word_133") + ":" + LocalizedString("hozon_103") + "[3]");
    EXPECT_EQ(pot->usedCount, 1) << "naming counts what it holds";
    hud.identifyTable = {{2000, 0, 5, 0}};
    hud.identifyLabels = {"jar"};
    pot->identifyState = IdentifyState::Unidentified;
    EXPECT_EQ(hud.nameItem(pot), LocalizedString("word_35") + ":jar[3]");
    EXPECT_TRUE(pot->showsOwnLabel);
    EXPECT_EQ(pot->customLabel, 103);
    // Going back to Known brings the storage label out again, which shows that the naming as "jar"
    // did not replace it.
    pot->identifyState = IdentifyState::Known;
    EXPECT_EQ(hud.nameItem(pot), LocalizedString("word_133") + ":" + LocalizedString("hozon_103") + "[3]");
}

}  // namespace

// Item list files: record order, pots and their contents, selectors and the
// loading rules of each list.
#include "SaveFixture.h"

#include <climits>
#include <cmath>
#include <iterator>

#include "engine/ClippingNode.h"
#include "engine/TileMap.h"

using engine::ValueMap;
using engine::ValueVector;
namespace slot = runsave::ItemListSlot;

// The usual round here is to fill a Hud list, save it by selector, empty the list and load it
// again. The emptying in between makes sure that what is compared came out of the file and not out
// of memory.
class ItemFiles : public SaveFixture {
protected:
    // The contents go straight into potContents, and their containerIndex stays as item() made it.
    // The container number a test finds in a saved record therefore has to come from the nesting,
    // not from the item's own field.
    Item* pot(std::initializer_list<int> contents) {
        Item* p = item(kPot);
        for (int id : contents) p->potContents.pushBack(item(id));
        return p;
    }
};

TEST_F(ItemFiles, APouchOfAPotAndAnItemWritesContentsAfterTheirPot) {
    hud().pouch.pushBack(pot({kHerbA, kHerbB}));
    hud().pouch.pushBack(item(kWeapon));
    // Once taken out of a pot but never set back: still written as top level.
    hud().pouch.at(1)->containerIndex = 0;
    MapTile::saveItem(slot::Pouch);
    ValueMap map = readMap("mXD8j4vArLrGvjqd6uYk");
    ASSERT_EQ(map.size(), 4u);
    // The pot stands at pouch place 0, so its two herbs follow as records 1 and 2 with container
    // 0. The weapon at pouch place 1 becomes record 3 with -1, the mark of a top-level item.
    const int expectedContainer[] = {-1, 0, 0, -1};
    const int expectedId[] = {kPot, kHerbA, kHerbB, kWeapon};
    for (int k = 0; k < 4; ++k) {
        const ValueVector& record = map[std::to_string(k)].asValueVector();
        ASSERT_EQ(record.size(), 31u);
        EXPECT_EQ(field(record, 0), expectedContainer[k]) << k;
        EXPECT_EQ(field(record, 1), expectedId[k]) << k;
    }

    hud().pouch.clear();
    layer().loadItem(slot::Pouch);
    // The list holds just the top-level items again, and the two herbs hang in the pot's
    // potContents. Four records thus make a list of two.
    ASSERT_EQ(ids(hud().pouch), (std::vector<int>{kPot, kWeapon}));
    EXPECT_EQ(contentIds(hud().pouch.at(0)), (std::vector<int>{kHerbA, kHerbB}));
    EXPECT_EQ(hud().pouch.at(1)->containerIndex, -1);
}

TEST_F(ItemFiles, TheFileTextIsTheTextOfItsRecords) {
    // Items 0, 4 and 8 are pots with two contents, so 3 * 3 + 9 = 18 records are written, with
    // keys "0" to "17". Text written in plain number order would put "2" before "10" and differ
    // from the text of the string-sorted map.
    for (int i = 0; i < 12; ++i) hud().pouch.pushBack(i % 4 == 0 ? pot({kHerbA, kHerbB}) : item(kWeapon));
    for (int selector : {slot::Pouch, slot::Resale}) {
        const ValueMap records = runsave::itemListRecords(hud(), hud().pouch, selector);
        ASSERT_GT(records.size(), 11u) << "keys 10 and up sort between 1 and 2";
        EXPECT_EQ(runsave::itemListText(hud(), hud().pouch, selector), engine::FileUtils::valueMapToPlist(records));
    }
}

// The file's text is made by quick roads for the usual small numbers; at
// every edge of them it must still be the text of the records.
TEST_F(ItemFiles, TheFileTextIsTheTextOfItsRecordsForEveryKindOfNumber) {
    // The values sit on both sides of a change in digit count: 9 and 10, 99 and 100, -9999999 and
    // -10000000, 99999999 and 100000000. INT_MIN is there because its positive counterpart does
    // not fit an int, so turning the sign first would overflow.
    const int counts[] = {0, 9, 10, 99, 100, -1, -9999999, -10000000, 99999999, 100000000, INT_MIN, INT_MAX};
    // Whole cells stand beside fractions (99.5, 2.25) and a zero that carries a sign though it
    // equals 0. 1e9 still fits an int, while INFINITY and NAN have no int value, so a test for
    // "small whole number" must come before any conversion.
    const float cells[] = {0.0f, 9.0f, 10.0f, 99.0f, 99.5f, 100.0f, -0.0f, -3.0f, 2.25f, 1e9f, INFINITY, NAN};
    for (size_t i = 0; i < std::size(counts); ++i) {
        Item* it = item(kWeapon);
        it->plusValue = counts[i];
        // The quantity and the y cell walk their tables backwards, which pairs unlike values in
        // one record. Item 0, for example, has plusValue 0 with quantity INT_MAX, and the cell (0,
        // NAN).
        it->quantity = counts[std::size(counts) - 1 - i];
        it->itemTilePos = TilePos(cells[i], cells[std::size(cells) - 1 - i]);
        hud().pouch.pushBack(it);
    }
    const ValueMap records = runsave::itemListRecords(hud(), hud().pouch, slot::Pouch);
    // Two texts are compared, not the numbers in them, so NAN can be checked too although it is
    // unequal to itself as a float.
    EXPECT_EQ(runsave::itemListText(hud(), hud().pouch, slot::Pouch), engine::FileUtils::valueMapToPlist(records));
}

TEST_F(ItemFiles, EveryFieldSurvivesThePouchAndCoordinatesLoseTheirFraction) {
    Item* w = item(kWeapon);
    w->plusValue = -3;
    w->quantity = 7;
    w->usedCount = 2;
    w->isStarred = true;
    w->isShopGoods = true;
    w->curseState = RevealState::Hidden;
    w->identifyState = IdentifyState::Unidentified;
    // A different number in each slot makes two swapped or shifted slots show up in the comparison
    // below.
    for (int s = 0; s < Item::kAbilitySlotCount; ++s) w->abilitySlots[s] = 1400 + s;
    w->isEquipped = true;
    // 10 is the highest slot count that a load leaves as it is. A larger number would come back
    // changed and fail the field comparison.
    w->abilitySlotCount = 10;
    w->mimicState = RevealState::Hidden;
    w->customLabel = 103;
    w->itemRank = 4;
    w->itemReserved1 = 11;
    w->itemReserved2 = 12;
    w->itemReserved3 = 13;
    w->itemReserved4 = 14;
    w->itemTilePos = {42.5f, 7};
    hud().pouch.pushBack(w);
    // Field 3 is the cell's x. The text has six decimals, as std::to_string gives for 42.5, and
    // then goes through Hud::angou like the other stored fields, so expected values are encoded in
    // the same way.
    EXPECT_EQ(MapTile::saveItemSt(3, w), Hud::angou("42.500000"));
    EXPECT_EQ(MapTile::saveItemSt(24, w), Hud::angou("1"));
    // Field numbers run from 0 to 30. 31 and -1 lie just outside on either side and give a plain
    // empty string, not an encoded value.
    EXPECT_EQ(MapTile::saveItemSt(31, w), "");
    EXPECT_EQ(MapTile::saveItemSt(-1, w), "");
    MapTile::saveItem(slot::Pouch);
    const ValueVector saved = readMap("mXD8j4vArLrGvjqd6uYk")["0"].asValueVector();

    hud().pouch.clear();
    layer().loadItem(slot::Pouch);
    ASSERT_EQ(hud().pouch.size(), 1u);
    Item* r = hud().pouch.at(0);
    // The comparison starts after the first fields, since these hold the container, the id and the
    // cell. A pouch item does not take its cell back from the file, as the last check of this test
    // shows, so comparing it with the record would fail.
    for (size_t j = 5; j < runsave::kItemFieldCount; ++j) {
        EXPECT_EQ(runsave::kItemFields[j].get(*r), field(saved, j)) << runsave::kItemFields[j].name;
    }
    EXPECT_EQ(r->curseState, RevealState::Hidden);  // the pouch keeps its states
    EXPECT_TRUE(r->isEquipped);
    // The saved cell is used only on the floor.
    EXPECT_EQ(r->itemTilePos, TilePos());
}

TEST_F(ItemFiles, APotsContentsCarryThePotsPlaceNotTheirRecordNumber) {
    hud().storageBox.pushBack(pot({kHerbA}));
    hud().storageBox.pushBack(item(kHerbB));
    hud().storageBox.pushBack(pot({kHerbA, kHerbB}));
    MapTile::saveItem(slot::FirstBox);
    ValueMap map = readMap("DXIwlBYim3JreefghCls");
    ASSERT_EQ(map.size(), 6u);
    // The first pot's content took a record of its own, so the second pot is record 3 but stands
    // at place 2 of the box. Its contents, records 4 and 5, name 2. A loader that took this for a
    // record number would land on kHerbB, which is record 2.
    EXPECT_EQ(field(map["4"].asValueVector(), 0), 2);
    EXPECT_EQ(field(map["5"].asValueVector(), 0), 2);
    // The box is not emptied by hand here. The load does that itself, otherwise the list would end
    // with six items and not three.
    layer().loadItem(slot::FirstBox);
    ASSERT_EQ(ids(hud().storageBox), (std::vector<int>{kPot, kHerbB, kPot}));
    EXPECT_EQ(contentIds(hud().storageBox.at(2)), (std::vector<int>{kHerbA, kHerbB}));
}

TEST_F(ItemFiles, AnUnknownIdReadsAsItem1107WithTheOtherFieldsApplied) {
    Item* i = item(kHerbA);
    i->quantity = 5;
    hud().pouch.pushBack(i);
    MapTile::saveItem(slot::Pouch);
    ValueMap map = readMap("mXD8j4vArLrGvjqd6uYk");
    // Field 1 is the item id, and 1099 is not a known one. The loader makes item 1107 in its place
    // and then applies the rest of the record, which is why the quantity of 5 is still there
    // afterwards.
    map["0"].asValueVector()[1] = Hud::angou("1099");
    writeMap("mXD8j4vArLrGvjqd6uYk", map);
    hud().pouch.clear();
    layer().loadItem(slot::Pouch);
    ASSERT_EQ(hud().pouch.size(), 1u);
    EXPECT_EQ(hud().pouch.at(0)->itemId, 1107);
    EXPECT_EQ(hud().pouch.at(0)->quantity, 5);
}

TEST_F(ItemFiles, BoxedItemsComeBackKnownWhileThePouchKeepsItsStates) {
    struct Case {
        int saveSlot;
        // The selectors for saving and loading are kept apart because the last case crosses over:
        // BoxToLost saves the storage box into the file from which Lost fills the lost items.
        int loadSlot;
        int curse, identify, mimic;
    };
    const Case cases[] = {
        {slot::FirstBox, slot::FirstBox, RevealState::Shown, IdentifyState::Known, RevealState::Shown},
        {slot::LastBox, slot::LastBox, RevealState::Shown, IdentifyState::Known, RevealState::Shown},
        {slot::Pouch, slot::Pouch, RevealState::Hidden, IdentifyState::Unidentified, RevealState::Hidden},
        {slot::BoxToLost, slot::Lost, RevealState::Shown, IdentifyState::Known, RevealState::Shown},
    };
    for (const Case& c : cases) {
        // The cases share one Hud, so a leftover from the case before would spoil the check for
        // exactly one item.
        hud().pouch.clear();
        hud().storageBox.clear();
        hud().lostItems.clear();
        Item* w = item(kWeapon);
        w->curseState = RevealState::Hidden;
        w->identifyState = IdentifyState::Unidentified;
        w->mimicState = RevealState::Hidden;
        w->isEquipped = true;
        (c.saveSlot == slot::Pouch ? hud().pouch : hud().storageBox).pushBack(w);
        MapTile::saveItem(c.saveSlot);
        hud().pouch.clear();
        hud().storageBox.clear();
        layer().loadItem(c.loadSlot);
        const engine::RefVector<Item>& list =
            c.loadSlot == slot::Pouch ? hud().pouch : (c.loadSlot == slot::Lost ? hud().lostItems : hud().storageBox);
        ASSERT_EQ(list.size(), 1u) << c.saveSlot;
        EXPECT_EQ(list.at(0)->curseState, c.curse) << c.saveSlot;
        EXPECT_EQ(list.at(0)->identifyState, c.identify) << c.saveSlot;
        EXPECT_EQ(list.at(0)->mimicState, c.mimic) << c.saveSlot;
        // The weapon was saved as worn. Coming back from a storage box it must be off, whereas a
        // pouch item stays worn, so the pouch is left out of this check; for the lost items the
        // test makes no claim.
        if (c.loadSlot != slot::Pouch && c.loadSlot != slot::Lost) {
            EXPECT_FALSE(list.at(0)->isEquipped);
        }
    }
}

TEST_F(ItemFiles, LoadingAnyListButTheLostItemsEmptiesTheOpenBox) {
    // The braces turn the named selectors into int, because the list needs one element type for
    // them and the plain numbers. Saving with 2 or 8 writes no file, yet loading with them still
    // empties the box, so the emptying does not depend on a file being read.
    for (int s : {int{slot::Floor}, int{slot::Pouch}, int{slot::Town2}, 2, 8, 99}) {
        hud().storageBox.pushBack(item(kHerbA));
        layer().loadItem(s);
        EXPECT_TRUE(hud().storageBox.empty()) << s;
    }
    // Lost is the exception: it fills lostItems and leaves the storage box with what it held.
    hud().storageBox.pushBack(item(kHerbA));
    layer().loadItem(slot::Lost);
    EXPECT_EQ(hud().storageBox.size(), 1u);
}

TEST_F(ItemFiles, TheLostItemsBoxKeepsAPotWithItsContents) {
    hud().storageBox.pushBack(item(kHerbB));
    hud().storageBox.pushBack(pot({kHerbA, kWeapon}));
    MapTile::saveItem(slot::BoxToLost);
    hud().lostItems.clear();
    layer().loadItem(slot::Lost);
    ASSERT_EQ(ids(hud().lostItems), (std::vector<int>{kHerbB, kPot}));
    EXPECT_EQ(contentIds(hud().lostItems.at(1)), (std::vector<int>{kHerbA, kWeapon}));
    // LostToBox reads the same file, this time into the storage box. The box still holds its two
    // items at this point, and finding two afterwards, not four, shows that they were replaced.
    layer().loadItem(slot::LostToBox);
    EXPECT_EQ(ids(hud().storageBox), (std::vector<int>{kHerbB, kPot}));
}

TEST_F(ItemFiles, AContentWithoutItsPotBecomesALostItemExceptInTheLostItemsBox) {
    // Record 1 names a pot at place 5, record 2 a place that is no pot.
    hud().pouch.pushBack(item(kHerbA));
    hud().pouch.pushBack(item(kHerbB));
    hud().pouch.pushBack(item(kWeapon));
    MapTile::saveItem(slot::Pouch);
    ValueMap map = readMap("mXD8j4vArLrGvjqd6uYk");
    map["1"].asValueVector()[0] = Hud::angou("5");
    map["2"].asValueVector()[0] = Hud::angou("0");
    writeMap("mXD8j4vArLrGvjqd6uYk", map);
    // 100 is the limit of the lost items. With the list full, each of the two strays pushes out
    // the item at the front, so the size stays at 100 and the strays end up at places 98 and 99.
    for (int i = 0; i < 100; ++i) hud().lostItems.pushBack(item(kHerbA));
    Item* oldest = hud().lostItems.at(0);
    // This extra hold keeps the object alive after the list lets go of it. Without it the address
    // could be reused for a new item, and the contains() check would mean nothing. The release()
    // after the check gives the hold back.
    oldest->retain();
    hud().pouch.clear();
    layer().loadItem(slot::Pouch);
    EXPECT_EQ(ids(hud().pouch), (std::vector<int>{kHerbA}));
    ASSERT_EQ(hud().lostItems.size(), 100u);  // the oldest made room, twice
    EXPECT_FALSE(hud().lostItems.contains(oldest));
    oldest->release();
    EXPECT_EQ(hud().lostItems.at(98)->itemId, kHerbB);
    EXPECT_EQ(hud().lostItems.at(99)->itemId, kWeapon);
    // The record named place 0. As a lost item the weapon lies in no pot, so the number has to go
    // back to -1.
    EXPECT_EQ(hud().lostItems.at(99)->containerIndex, -1);
    EXPECT_TRUE(logHas("______________________cont________5 "));
    EXPECT_TRUE(logHas("***************haiki " + std::to_string(kWeapon)));
    // The lost items were written back.
    EXPECT_EQ(readMap("PBMc4ytU9ZHiDOVRsXHq").size(), 100u);

    // Read into the box, a content without its pot is dropped.
    hud().storageBox.clear();
    hud().storageBox.pushBack(item(kHerbA));
    hud().storageBox.pushBack(item(kHerbB));
    // This replaces the 100 records in the lost items' file with the two from the box.
    MapTile::saveItem(slot::BoxToLost);
    map = readMap("PBMc4ytU9ZHiDOVRsXHq");
    // Place 0 is kHerbA, which is no pot, so record 1 has nowhere to go. The same damage in the
    // pouch made a lost item above; here lostItems must stay empty.
    map["1"].asValueVector()[0] = Hud::angou("0");
    writeMap("PBMc4ytU9ZHiDOVRsXHq", map);
    hud().lostItems.clear();
    layer().loadItem(slot::LostToBox);
    EXPECT_EQ(ids(hud().storageBox), (std::vector<int>{kHerbA}));
    EXPECT_TRUE(hud().lostItems.empty());
}

TEST_F(ItemFiles, RecordsTooShortToMakeAnItemAreSkippedWithALogLine) {
    ValueVector full;
    // A complete record of 31 fields: container -1, id 1101, which reads as kHerbA, and zeros. The
    // two copies below keep the first five and the first four of them.
    for (int j = 0; j < 31; ++j) full.emplace_back(Hud::angou(j == 0 ? "-1" : (j == 1 ? "1101" : "0")));
    ValueVector five(full.begin(), full.begin() + 5);
    ValueVector four(full.begin(), full.begin() + 4);
    // Five fields are enough to make an item and four are not. Record 2 is a string where a list
    // of fields is expected, and it counts as too short as well. The herbs come from records 1 and
    // 3, so a skipped record does not end the reading.
    writeMap("mXD8j4vArLrGvjqd6uYk", ValueMap{{"0", four}, {"1", five}, {"2", "not a record"}, {"3", full}});
    layer().loadItem(slot::Pouch);
    EXPECT_EQ(ids(hud().pouch), (std::vector<int>{kHerbA, kHerbA}));
    EXPECT_TRUE(logHas("record 0 is too short"));
    EXPECT_TRUE(logHas("record 2 is too short"));
}

TEST_F(ItemFiles, SlotCountsOutsideZeroToTenAreKeptInRange) {
    hud().pouch.pushBack(item(kWeapon));
    hud().pouch.pushBack(item(kWeapon));
    MapTile::saveItem(slot::Pouch);
    ValueMap map = readMap("mXD8j4vArLrGvjqd6uYk");
    // Field 25 is the slot count. 11 is one above the range and comes back as 10. The other value
    // is INT_MIN, the lowest int, which must come back as 0 and has no positive int to turn into.
    map["0"].asValueVector()[25] = Hud::angou("11");
    map["1"].asValueVector()[25] = Hud::angou("-2147483648");
    writeMap("mXD8j4vArLrGvjqd6uYk", map);
    hud().pouch.clear();
    layer().loadItem(slot::Pouch);
    ASSERT_EQ(hud().pouch.size(), 2u);
    EXPECT_EQ(hud().pouch.at(0)->abilitySlotCount, 10);
    EXPECT_EQ(hud().pouch.at(1)->abilitySlotCount, 0);
}

TEST_F(ItemFiles, ShopCellsByIndex) {
    EXPECT_EQ(MapTile::pointDropShop(0), TilePos(39, 25));
    EXPECT_EQ(MapTile::pointDropShop(6), TilePos(45, 25));
    // Rows 25 and 26 have seven cells each, x 39 to 45, so index 13 is 7 + 6, the end of the
    // second row. Row 27 leaves out x 42 and has six, which makes 20 cells with the indexes 0 to
    // 19; any other index gives an empty TilePos.
    EXPECT_EQ(MapTile::pointDropShop(13), TilePos(45, 26));
    EXPECT_EQ(MapTile::pointDropShop(16), TilePos(41, 27));
    EXPECT_EQ(MapTile::pointDropShop(17), TilePos(43, 27));  // (42, 27) is no shop cell
    EXPECT_EQ(MapTile::pointDropShop(19), TilePos(45, 27));
    EXPECT_EQ(MapTile::pointDropShop(20), TilePos());
    EXPECT_EQ(MapTile::pointDropShop(-1), TilePos());
}

TEST_F(ItemFiles, SavingThePouchForResaleMarksGoodsAndTakesWornItemsOff) {
    Item* w = item(kWeapon);
    w->isEquipped = true;
    Item* p = pot({kAccessory});
    // The pot's content is worn too, which shows whether the marking goes down into pots or stops
    // at the top level.
    p->potContents.at(0)->isEquipped = true;
    hud().pouch.pushBack(w);
    hud().pouch.pushBack(p);
    // Saving for resale changes the live items as well as the file: the checks below look at the
    // same objects that are still in the pouch. The file gets three records, for the weapon, the
    // pot and its content.
    MapTile::saveItem(slot::Resale);
    EXPECT_TRUE(w->isShopGoods);
    EXPECT_FALSE(w->isEquipped);
    EXPECT_TRUE(p->isShopGoods);
    EXPECT_TRUE(p->potContents.at(0)->isShopGoods);
    EXPECT_FALSE(p->potContents.at(0)->isEquipped);
    EXPECT_EQ(readMap("fN8hh60Z0hdVtmdnfKgv").size(), 3u);
}

TEST_F(ItemFiles, TheResaleListFillsTheShopCellsAndKeepsTheRestInTheList) {
    hud().pouch.pushBack(pot({kHerbA, kHerbB}));
    // With the pot this makes 21 top-level wares for 20 shop cells, so the last one finds no cell.
    for (int i = 0; i < 20; ++i) hud().pouch.pushBack(item(kHerbA));
    MapTile::saveItem(slot::Resale);
    // Two wares of the town lie on the floor already.
    hud().floorItems.pushBack(item(kWeapon));
    hud().floorItems.pushBack(item(kWeapon));
    layer().loadItem(slot::Resale);
    // The load adds to the floor list without emptying it: 2 town wares + 21 resale wares = 23.
    // The resale wares start at place 2, and the pot's two contents are not counted.
    ASSERT_EQ(hud().floorItems.size(), 23u);
    Item* shopPot = hud().floorItems.at(2);
    EXPECT_EQ(shopPot->itemId, kPot);
    EXPECT_EQ(shopPot->itemTilePos, MapTile::pointDropShop(0));
    // The contents went into the resale pot, not into the town's first ware.
    EXPECT_EQ(contentIds(shopPot), (std::vector<int>{kHerbA, kHerbB}));
    EXPECT_TRUE(hud().floorItems.at(0)->potContents.empty());
    for (int i = 1; i < 20; ++i) EXPECT_EQ(hud().floorItems.at(2 + i)->itemTilePos, MapTile::pointDropShop(i)) << i;
    // Place 22 is resale ware number 20, one past the last shop cell. It stays in the list but
    // hidden on the map.
    Item* waiting = hud().floorItems.at(22);
    EXPECT_EQ(waiting->isHiddenOnMap, 1);
    EXPECT_TRUE(shopPot->isShopGoods);
    EXPECT_EQ(shopPot->identifyState, IdentifyState::Known);
    // The waiting ware is written back with the rest after a purchase.
    hud().floorItems.erase(0);
    // The second town ware has moved to the front after the first erase, so index 0 is right both
    // times. What remains is saved as 21 wares and 2 contents, again 23 records.
    hud().floorItems.erase(0);
    MapTile::saveItem(slot::FloorToResale);
    EXPECT_EQ(readMap("fN8hh60Z0hdVtmdnfKgv").size(), 23u);
}

TEST_F(ItemFiles, AResaleContentWithoutItsPotStillTakesItsShopCellTurn) {
    hud().pouch.pushBack(item(kHerbA));
    hud().pouch.pushBack(pot({kHerbB}));
    hud().pouch.pushBack(item(kWeapon));
    MapTile::saveItem(slot::Resale);
    ValueMap map = readMap("fN8hh60Z0hdVtmdnfKgv");
    // The herb is record 0, the pot 1, its content 2 and the weapon 3.
    ASSERT_EQ(map.size(), 4u);
    map["2"].asValueVector()[0] = Hud::angou("7");  // the pot's content now names no pot
    writeMap("fN8hh60Z0hdVtmdnfKgv", map);
    hud().lostItems.clear();
    layer().loadItem(slot::Resale);
    ASSERT_EQ(ids(hud().floorItems), (std::vector<int>{kHerbA, kPot, kWeapon}));
    EXPECT_EQ(hud().floorItems.at(0)->itemTilePos, MapTile::pointDropShop(0));
    EXPECT_EQ(hud().floorItems.at(1)->itemTilePos, MapTile::pointDropShop(1));
    // The stray content used up turn 2 although it went to the lost items, so the weapon gets cell
    // 3 and cell 2 stays free. A content that finds its pot takes no turn, as the test before
    // shows.
    EXPECT_EQ(hud().floorItems.at(2)->itemTilePos, MapTile::pointDropShop(3));
    EXPECT_EQ(ids(hud().lostItems), (std::vector<int>{kHerbB}));
}

TEST_F(ItemFiles, FloorItemsKeepTheirSavedCellAndHiddenFlag) {
    Item* a = item(kHerbA);
    a->itemTilePos = {10, 12};
    a->isHiddenOnMap = 0;
    Item* b = pot({kHerbB});
    b->itemTilePos = {11, 12};
    b->isHiddenOnMap = 1;
    hud().floorItems.pushBack(a);
    hud().floorItems.pushBack(b);
    MapTile::saveItem(slot::Floor);
    hud().floorItems.clear();
    layer().loadItem(slot::Floor);
    ASSERT_EQ(ids(hud().floorItems), (std::vector<int>{kHerbA, kPot}));
    EXPECT_EQ(hud().floorItems.at(0)->itemTilePos, TilePos(10, 12));
    EXPECT_EQ(hud().floorItems.at(0)->isHiddenOnMap, 0);
    EXPECT_EQ(hud().floorItems.at(1)->isHiddenOnMap, 1);
    EXPECT_EQ(contentIds(hud().floorItems.at(1)), (std::vector<int>{kHerbB}));
    // Laid on the town's map: a shown item as its tile, a hidden one as the
    // generic tile with its sprite inside the light.
    ASSERT_NE(layer().frontLayer, nullptr);
    EXPECT_EQ(layer().frontLayer->getTileGIDAt({10, 12}), hud().floorItems.at(0)->itemTileGid);
    EXPECT_EQ(layer().frontLayer->getTileGIDAt({11, 12}), 193);
    // The hidden item is drawn by its own sprite, so it needs a parent. The shown one is drawn by
    // its map tile alone and hangs in no node.
    EXPECT_EQ(hud().floorItems.at(1)->getParent(), layer().sightClip);
    EXPECT_EQ(hud().floorItems.at(0)->getParent(), nullptr);
}

TEST_F(ItemFiles, SelectorsWithoutAFileWriteAndReadNothing) {
    hud().pouch.pushBack(item(kHerbA));
    for (int s : {2, 8, 9, 12, 16, -1}) MapTile::saveItem(s);
    EXPECT_FALSE(std::filesystem::exists(path("PBMc4ytU9ZHiDOVRsXHq")));
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_)) {
        // Searching backwards from position 0 can match at the front alone, so rfind(x, 0) == 0
        // means "starts with x". The user file is left out by its prefix, which covers its copy
        // too, and the record by its exact name.
        const std::string name = e.path().filename().string();
        // The user file, its copy and the record are written by the town build.
        if (name.rfind("S1", 0) == 0 && name.rfind(std::string("S1") + savefiles::kUserFile, 0) != 0 &&
            name != std::string("S1") + savecommit::kRecordFile) {
            ++files;
        }
    }
    EXPECT_EQ(files, 0u);
}

TEST_F(ItemFiles, TakingAWornAccessoryOffClearsItsAbilityFlags) {
    Item* a = item(kAccessory);
    a->abilitySlotCount = 2;
    a->abilitySlots[0] = 1703;
    a->abilitySlots[1] = 1611;
    a->isEquipped = true;
    // This raises the flags that belong to the two abilities in the slots. itemReEquip has to
    // lower them again when it takes the accessory off, or the abilities would outlast it.
    hud().equipAbility(a, true);
    EXPECT_TRUE(hud().abilityFlags[4]);
    EXPECT_TRUE(hud().abilityFlags[0]);
    hud().itemReEquip(a);
    EXPECT_FALSE(a->isEquipped);
    EXPECT_FALSE(hud().abilityFlags[4]);
    EXPECT_FALSE(hud().abilityFlags[0]);
}

// One stored number holds the storage label or, without one, whether the
// name showed the player's label; each comes back to its own field.
TEST_F(ItemFiles, ThePlayersLabelFlagAndTheStorageLabelShareTheirStoredNumber) {
    // The field is looked up by name, so the test does not depend on its place in the table. The
    // search relies on the table having a field of that name.
    size_t labelField = 0;
    while (std::string(runsave::kItemFields[labelField].name) != "customLabel") ++labelField;
    Item* labelled = item(kHerbA);
    labelled->showsOwnLabel = true;
    Item* storage = item(kPot);
    storage->customLabel = 103;
    // This pot has both a storage label and the flag, and one number cannot hold both. The label
    // wins: 103 is stored and the flag comes back false.
    storage->showsOwnLabel = true;
    hud().pouch.pushBack(labelled);
    hud().pouch.pushBack(storage);
    MapTile::saveItem(slot::Pouch);
    ValueMap map = readMap("mXD8j4vArLrGvjqd6uYk");
    // Without a storage label the number is the flag itself. On loading, this 1 must set
    // showsOwnLabel and must not turn into a storage label of 1.
    EXPECT_EQ(field(map["0"].asValueVector(), labelField), 1);
    EXPECT_EQ(field(map["1"].asValueVector(), labelField), 103);
    hud().pouch.clear();
    layer().loadItem(slot::Pouch);
    ASSERT_EQ(hud().pouch.size(), 2u);
    EXPECT_TRUE(hud().pouch.at(0)->showsOwnLabel);
    EXPECT_EQ(hud().pouch.at(0)->customLabel, 0);
    EXPECT_FALSE(hud().pouch.at(1)->showsOwnLabel);
    EXPECT_EQ(hud().pouch.at(1)->customLabel, 103);
}

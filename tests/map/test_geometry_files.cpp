// Geometry list files, the floor state and the label file.
#include "SaveFixture.h"

#include <cmath>
#include <cstdio>

using engine::ValueMap;

// Writing and reading treat fractions differently: 2.6 is written as 3, but 5.9 in a text is read
// as 5.
TEST(GeometryText, WholeNumbersRoundedAndReadByTheDecimalRule) {
    EXPECT_EQ(runsave::recordText({2.6f, 0, 0, 0}), "3,0,0,0");
    EXPECT_EQ(runsave::pointText({2.6f, -1}), "3,-1");
    EXPECT_EQ(runsave::recordFromText("3,0,0,0"), (Record4{3, 0, 0, 0}));
    struct Case {
        const char* text;
        TilePos point;
        Record4 record;
    };
    // Reading never fails. Missing or non-numeric parts become 0, text after a number is dropped
    // so "-4y" is -4, and parts beyond the ones needed are ignored.
    const Case cases[] = {
        {"7,8,9", {7, 8}, {7, 8, 9, 0}},
        {"7", {7, 0}, {7, 0, 0, 0}},
        {"", {0, 0}, {0, 0, 0, 0}},
        {"x,-4y,5.9,6,7", {0, -4}, {0, -4, 5, 6}},
        {",,,,", {0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runsave::pointFromText(c.text), c.point) << c.text;
        EXPECT_EQ(runsave::recordFromText(c.text), c.record) << c.text;
    }
}

TEST(GeometryText, WholeNumbersPrintExactlyAsPrintfWould) {
    // Picked where a shortcut could go wrong: halves round to the even neighbour, so 2.5 gives 2
    // and 3.5 gives 4. Negative zero and -0.4 keep their sign as "-0", and 1e20 is too large for
    // any built-in integer type in common use.
    const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, 2.5f, 3.5f, -2.5f, 0.49f, 62.0f, 4000.0f, -0.4f, 1e20f, -1e20f,
                            16777216.0f, 2147483648.0f};
    for (float v : values) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%0.0f,%0.0f", static_cast<double>(v), static_cast<double>(v));
        EXPECT_EQ(runsave::pointText({v, v}), buf) << v;
    }
}

TEST(GeometryText, EveryFileHasItsKeyKindAndSlot) {
    // Equal sizes plus a successful lookup of every key tie the two tables together, so a list
    // file added to one must be added to the other.
    ASSERT_EQ(runsave::kGeometryFiles.size(), savefiles::kVecListFiles.size());
    for (const char* key : savefiles::kVecListFiles) EXPECT_NE(runsave::geometryFileOfKey(key), nullptr) << key;
    for (const auto& f : runsave::kGeometryFiles) {
        EXPECT_EQ(f.kind == runsave::ListKind::Points, f.points != nullptr) << f.fileKey;
        EXPECT_EQ(f.kind == runsave::ListKind::Records, f.records != nullptr) << f.fileKey;
        // Compares addresses, which also rules out two entries sharing a slot, as the lookup could
        // return just one of them.
        EXPECT_EQ(runsave::geometryFileOfSlot(f.slot), &f);
    }
    for (int slot : {13, 16, 18, 22, -1}) EXPECT_EQ(runsave::geometryFileOfSlot(slot), nullptr);
}

class GeometryFiles : public SaveFixture {};

TEST_F(GeometryFiles, PointsAreWrittenUnderTheirIndexAndReadBack) {
    // saveMap1 is handed both lists and the file's kind decides which is written.
    MapTile::saveMap1({{1, 2, 3, 4}}, {{3, 5}, {4, 5}, {-1, 0}}, "3JEKT1VdS75bImlf1lK7");
    ValueMap map = readMap("3JEKT1VdS75bImlf1lK7");
    ASSERT_EQ(map.size(), 3u);  // the record list is ignored next to points
    EXPECT_EQ(map["0"].asString(), "3,5");
    EXPECT_EQ(map["1"].asString(), "4,5");
    EXPECT_EQ(map["2"].asString(), "-1,0");
    layer().mapLoadVec(true, "3JEKT1VdS75bImlf1lK7", runsave::VecListSlot::WayCells);
    // A cell off the map is never kept: it would index the map's layers.
    EXPECT_EQ(layer().wayCells, (std::vector<TilePos>{{3, 5}, {4, 5}}));
    EXPECT_TRUE(logHas("off the map"));
}

// Cells of the map take a quick road; every other number is written as the
// point's own text gives it.
TEST_F(GeometryFiles, PointTextsAtTheEdgesOfTheQuickRoad) {
    // 99 and 100 stand on either side of two digits, 99.5 rounds up across that edge, and the rest
    // are a negative zero, a negative, a huge number, a NaN and plain fractions.
    const std::vector<TilePos> points = {{0, 0},  {9, 10},     {99, 99}, {99.5f, 1}, {100, 5},
                                         {-0.0f, 3}, {-1, 2}, {1e20f, 0}, {NAN, 1},   {2.5f, 3.5f}};
    MapTile::saveMap1({}, points, "3JEKT1VdS75bImlf1lK7");
    ValueMap expected;
    for (size_t i = 0; i < points.size(); ++i) expected[std::to_string(i)] = runsave::pointText(points[i]);
    // Compares the file byte for byte with a plist built from pointText, so the quick way may not
    // differ even in layout.
    EXPECT_EQ(testing_support::readBytes(path("3JEKT1VdS75bImlf1lK7")), engine::FileUtils::valueMapToPlist(expected));
}

TEST_F(GeometryFiles, RecordsRoundTripAndAppendToTheList) {
    // The entry already present must stay in front: loading adds to the list, so a caller wanting
    // a fresh list has to clear it first.
    hud().floorStateRecords = {{9, 9, 9, 9}};
    MapTile::saveMap1({{2.6f, 0, 0, 0}, {-1, 2, 3, 4}}, {}, "VeOOA2CdFanXK8JGw6m9");
    EXPECT_EQ(readMap("VeOOA2CdFanXK8JGw6m9")["0"].asString(), "3,0,0,0");
    layer().mapLoadVec(false, "VeOOA2CdFanXK8JGw6m9", runsave::VecListSlot::FloorState);
    EXPECT_EQ(hud().floorStateRecords, (std::vector<Record4>{{9, 9, 9, 9}, {3, 0, 0, 0}, {-1, 2, 3, 4}}));
}

TEST_F(GeometryFiles, EmptyListsWriteAFileWithoutKeys) {
    MapTile::saveMap1({{1, 1, 1, 1}}, {{1, 1}}, "gXDNZXf2R1XIyj2FqVJ9");
    // Saves over a file that had an entry, which shows that an empty list replaces the old
    // contents instead of leaving them or skipping the write.
    MapTile::saveMap1({}, {}, "gXDNZXf2R1XIyj2FqVJ9");
    EXPECT_TRUE(std::filesystem::exists(path("gXDNZXf2R1XIyj2FqVJ9")));
    EXPECT_TRUE(readMap("gXDNZXf2R1XIyj2FqVJ9").empty());
}

TEST_F(GeometryFiles, CompanionRecordsStopAtNinety) {
    std::vector<Record4> records;
    for (int i = 0; i < 100; ++i) records.push_back({static_cast<float>(i), 1, 2, 3});
    MapTile::saveMap1(records, {}, "ItyVEJQnHKtM13QkmhnR");
    layer().mapLoadVec(false, "ItyVEJQnHKtM13QkmhnR", runsave::VecListSlot::CompanionRecords);
    // Records 0 to 89 are kept and the last ten are dropped, so the limit cuts off the end of the
    // file.
    ASSERT_EQ(hud().companionRecords.size(), 90u);
    EXPECT_EQ(hud().companionRecords.back().x, 89);
    // Appending to a list that already holds 89 keeps only one more.
    hud().companionRecords.resize(89);
    layer().mapLoadVec(false, "ItyVEJQnHKtM13QkmhnR", runsave::VecListSlot::CompanionRecords);
    EXPECT_EQ(hud().companionRecords.size(), 90u);
    // The one record that still fits is the first of the file, whose x is 0, because the limit
    // applies to the whole list and not to what a single load adds.
    EXPECT_EQ(hud().companionRecords.back().x, 0);
}

TEST_F(GeometryFiles, WrongKindOrSlotWithoutListKeepsNothing) {
    MapTile::saveMap1({}, {{5, 6}}, "RcSNpOrhv4VliG3f7ArO");
    // The flag asks for records while the file and slot hold points. The next two calls use slots
    // with no list behind them, 13 and 99.
    layer().mapLoadVec(false, "RcSNpOrhv4VliG3f7ArO", runsave::VecListSlot::RiverCells);
    layer().mapLoadVec(true, "RcSNpOrhv4VliG3f7ArO", 13);
    layer().mapLoadVec(true, "RcSNpOrhv4VliG3f7ArO", 99);
    EXPECT_TRUE(layer().riverCells.empty());
    // The same file loads once flag and slot agree, so the empty list above was due to the
    // mismatch and not to a bad file.
    layer().mapLoadVec(true, "RcSNpOrhv4VliG3f7ArO", runsave::VecListSlot::RiverCells);
    EXPECT_EQ(layer().riverCells, (std::vector<TilePos>{{5, 6}}));
}

TEST_F(GeometryFiles, AGapInTheKeysSkipsTheMissingEntryOnly) {
    // The number of keys sets how far reading goes, so the gap at 1 also costs the entry under key
    // 3.
    writeMap("C0KJfpRHOReHWg20dYdu", ValueMap{{"0", "5,5"}, {"2", "6,6"}, {"3", "7,7"}});
    hud().changedCells.clear();
    layer().mapLoadVec(true, "C0KJfpRHOReHWg20dYdu", runsave::VecListSlot::ChangedCells);
    // Three keys: entries 0, 1 (missing, logged) and 2 are read.
    EXPECT_EQ(hud().changedCells, (std::vector<TilePos>{{5, 5}, {6, 6}}));
    EXPECT_TRUE(logHas("has no entry 1"));
}

TEST_F(GeometryFiles, LabelsRoundTripAndAMissingFileGivesOneEmptyLabel) {
    MapTile::loadSikiName();
    // The single empty label keeps index 0 present even before anything has been saved.
    EXPECT_EQ(hud().identifyLabels, (std::vector<std::string>{""}));
    hud().identifyLabels = {"", "ふしぎな草", "a,b"};
    MapTile::saveSikiName();
    ValueMap map = readMap(savefiles::kIdentifyLabelsFile);
    EXPECT_EQ(map["1"].asString(), "ふしぎな草");  // plain text, not scrambled
    // Emptied so that the labels compared below must have come from the file. The comma in the
    // last one shows that labels are not split the way points are.
    hud().identifyLabels.clear();
    MapTile::loadSikiName();
    EXPECT_EQ(hud().identifyLabels, (std::vector<std::string>{"", "ふしぎな草", "a,b"}));
}

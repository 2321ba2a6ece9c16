// The run save: its guards, the order of its files, the user-file counters,
// the play time, and the save record a start checks.
#include "SaveFixture.h"

#include <algorithm>

#include "engine/Label.h"
#include "hud/UserFileKeys.h"
#include "text/LocalizedString.h"

using engine::ValueMap;

namespace {

// Runs MapTile::saveMap and the single-list writers against a real folder, then checks what lands
// there and how a later start judges it. floorOfDungeon fills the hud; a save writes the lists and
// the user file, then the record of their hashes. checkRunFiles compares folder and record and
// also looks at the values, and startChoice turns its answer into resuming the floor, rebuilding
// it or building the town. The hud, isStart, saveTime and this list of written keys are shared
// state, so tests set them before they save.
std::vector<std::string> gWritten;
void recordWrite(const std::string& fileKey) { gWritten.push_back(fileKey); }

}  // namespace

// Lengths 0 to 40 cover inputs shorter and longer than a machine word, so leftover bytes are
// tested as well as whole blocks. The appended zero byte must count too; a hash that stopped at a
// terminator would lose it.
TEST(SaveRecord, AnyChangedByteOrLengthChangesTheHash) {
    std::string text;
    for (int i = 0; i < 40; ++i) text.push_back(static_cast<char>('a' + i % 26));
    for (size_t len = 0; len <= text.size(); ++len) {
        const std::string base = text.substr(0, len);
        const uint64_t h = runsave::contentHash(base);
        // A copy held elsewhere in memory hashes the same, so only the bytes matter.
        EXPECT_EQ(runsave::contentHash(std::string(base)), h);
        EXPECT_NE(runsave::contentHash(base + '\0'), h) << len;
        for (size_t at = 0; at < len; ++at) {
            // The lowest and the highest bit of a byte, so that neither end may be masked away.
            for (unsigned char flip : {0x01, 0x80}) {
                std::string v = base;
                v[at] = static_cast<char>(static_cast<unsigned char>(v[at]) ^ flip);
                EXPECT_NE(runsave::contentHash(v), h) << len << " " << at;
            }
        }
    }
}

class RunSave : public SaveFixture {
protected:
    // A floor of dungeon 2 with seven floor state rows, the way a build leaves it.
    void floorOfDungeon(int dungeon) {
        // The dungeon goes in twice, here and as x of row 4. The check after a save reads the row,
        // so the two have to match.
        hud().dungeonId = dungeon;
        hud().floorStateRecords = {
            {400, 500, 0, 0}, {-1, -1, -1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
            {static_cast<float>(dungeon), 0, 0, 0}, {1500, 0, 0, 0}, {0, 0, 0, 0},
        };
        Item* i = item(kHerbA);
        i->itemTilePos = {10, 10};
        hud().floorItems.pushBack(i);
        hud().pouch.pushBack(item(kWeapon));
        hud().floorMonsters.at(0)->tilePos = {5, 5};
        hud().exploredFrontCells = {{5, 5}, {6, 5}};
    }
    // Reads the disk anew on each call, so a map taken before a save does not show what that save
    // wrote.
    ValueMap user() { return readMap(savefiles::kUserFile); }
};

// Each guard is tried with the other one open. Both log the start line and return before any
// write, which the unchanged snapshot proves, and neither may reach the closing line.
TEST_F(RunSave, NothingIsWrittenBeforeAGameStartsOrInTheQuestDungeon) {
    floorOfDungeon(2);
    const auto before = snapshot();
    isStart = false;
    MapTile::saveMap(true);
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(logHas("______________SAVE_START_____________"));
    EXPECT_TRUE(logHas("_____________not_start_END______________"));
    isStart = true;
    hud().dungeonId = DungeonId::Quest;
    MapTile::saveMap(true);
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(logHas("_____________おやじの問題______________"));
    EXPECT_FALSE(logHas("______________SAVE_END______________"));
}

TEST_F(RunSave, EveryFileIsWrittenOnceAndTheRecordLast) {
    floorOfDungeon(2);
    // The list is global, so keys left by earlier saves would spoil the comparison.
    gWritten.clear();
    runsave::setWriteHook(recordWrite);
    MapTile::saveMap(false);
    const std::vector<std::string> expected = {
        "mXD8j4vArLrGvjqd6uYk", "5ikuPsiW5ebPUq3Lyoow", "Y3Ap0sGJVYtAcwwnQCar", "VeOOA2CdFanXK8JGw6m9",
        "gXDNZXf2R1XIyj2FqVJ9", "AmddIM3ZiXDpXEbXbVPj", "C0KJfpRHOReHWg20dYdu", "eelQo7WfEa2I4MzUbv8s",
        "ItyVEJQnHKtM13QkmhnR", "OuLCdgzKX7SXxgkuMFCO", "9L2zcuXCNu217QyHxBgt",
    };
    ASSERT_FALSE(gWritten.empty());
    // The record vouches for the hashes of the others; written earlier, it could describe contents
    // that are not on disk yet.
    EXPECT_EQ(gWritten.back(), runsave::kManifestFile);
    std::vector<std::string> files(gWritten.begin(), gWritten.end() - 1);
    std::vector<std::string> sorted = expected;
    // Sorting both sides leaves the order among the eleven files free, while a file written twice
    // still breaks the equality.
    std::sort(files.begin(), files.end());
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(files, sorted);
    EXPECT_TRUE(logHas("______________SAVE_END______________"));
}

// The user file already holds a plain setting and a scrambled limit that the run save does not
// own. Both must survive, so the save has to merge its keys into the file and not replace it.
TEST_F(RunSave, CountersAreScrambledAndOtherUserKeysKept) {
    floorOfDungeon(2);
    hud().userSave("setGameSpeed", "2");
    hud().userSave(userkeys::kCompanionLimit, Hud::scrambledText(3));
    hud().dungeonGold = 1234;
    hud().floorNumber = 7;
    // A negative value shows that scrambling keeps the sign.
    hud().floorEffects[4] = -5;
    hud().defenseMax = 11;
    hud().killCount = 42;
    hud().shopRoom = 3;
    hud().monsterHouseRoom = 4;
    hud().quakeStage = 2;
    hud().shopDoorCell = {20, 21};
    hud().shopKeeperCell = {22, 23};
    MapTile::saveMap(false);
    ValueMap u = user();
    EXPECT_EQ(u["setGameSpeed"].asString(), "2");
    EXPECT_EQ(Hud::scrambledValue(u, userkeys::kCompanionLimit), 3);
    EXPECT_EQ(Hud::scrambledValue(u, userkeys::kDungeonGold), 1234);
    EXPECT_EQ(Hud::scrambledValue(u, userkeys::kFloorNumber), 7);
    EXPECT_EQ(Hud::scrambledValue(u, userkeys::kFloorEffects[4]), -5);
    EXPECT_EQ(Hud::scrambledValue(u, userkeys::kDefenseMax), 11);
    EXPECT_EQ(Hud::scrambledValue(u, userkeys::kKillCount), 42);
    ValueMap state = readMap("VeOOA2CdFanXK8JGw6m9");
    // Row 1 takes shopRoom, monsterHouseRoom and quakeStage after its first value, and row 3 takes
    // the door and keeper cells. The save fills both from the hud, over what floorStateRecords
    // held.
    EXPECT_EQ(state["1"].asString(), "-1,3,4,2");
    EXPECT_EQ(state["3"].asString(), "20,21,22,23");
}

// The seconds since saveTime go into a plain total and a scrambled run counter, each kept between
// 0 and 99999999.
TEST_F(RunSave, PlayTimeIsBookedOnceIntoEachCounterAndCapped) {
    struct Case {
        const char* total;  // stored plain; null = missing
        int run;
        long long elapsed;
        int expectTotal;
        int expectRun;
    };
    // 99999990 + 20 passes the cap and gives 99999999, while -50 + 10 = -40 gives 0. The sum of
    // 2147483647 and 2000000000 does not fit a 32-bit int, so it must be capped without
    // overflowing first. A missing total counts as 0.
    const Case cases[] = {
        {nullptr, 0, 30, 30, 30},
        {"100", 5, 0, 100, 5},
        {"99999990", 99999990, 20, 99999999, 99999999},
        {"500", 500, -3600, 500, 500},  // a clock set back adds nothing
        {"2147483647", 2147483647, 2000000000, 99999999, 99999999},
        {"-50", -50, 10, 0, 0},
    };
    floorOfDungeon(2);
    for (const Case& c : cases) {
        ValueMap u = user();
        if (c.total) u[userkeys::kPlayTimeTotal] = c.total; else u.erase(userkeys::kPlayTimeTotal);
        u[userkeys::kRunPlayTime] = Hud::scrambledText(c.run);
        writeMap(savefiles::kUserFile, u);
        // Puts the last booking c.elapsed seconds before the fixture's clock; a negative value
        // puts it in the future.
        saveTime = static_cast<int>(kNow - c.elapsed);
        MapTile::saveMap(true);
        u = user();
        EXPECT_EQ(u[userkeys::kPlayTimeTotal].asString(), std::to_string(c.expectTotal)) << c.elapsed;
        EXPECT_EQ(Hud::scrambledValue(u, userkeys::kRunPlayTime), c.expectRun) << c.elapsed;
        // Moving the stamp to now keeps the next save from booking the same seconds again.
        EXPECT_EQ(saveTime, static_cast<int>(kNow));
    }
    // 100 - 80 = 20 seconds on top of 99999990, held at the cap.
    EXPECT_EQ(runsave::bookedPlayTime(99999990, 100, 80), 99999999);
}

TEST_F(RunSave, ASaveAgreesWithItsRecordAndAChangedFileDoesNot) {
    // The first start's user file is the first commit.
    EXPECT_EQ(runsave::checkRunFiles(hud()).state, runsave::FilesState::Agree);
    floorOfDungeon(2);
    saveNewFloor();
    runsave::FilesCheck check = runsave::checkRunFiles(hud());
    EXPECT_EQ(check.state, runsave::FilesState::Agree);
    EXPECT_EQ(runsave::startChoice(2, 10, check), runsave::StartChoice::ResumeFloor);
    // The files are as sound as one line above, yet 50 in place of 10 leads to a rebuild:
    // agreement alone does not let a floor resume.
    EXPECT_EQ(runsave::startChoice(2, 50, check), runsave::StartChoice::RebuildFloor);

    // Written behind the record's back.
    ASSERT_TRUE(engine::FileUtils::getInstance().writeValueMapToFile(ValueMap{}, path("5ikuPsiW5ebPUq3Lyoow")));
    check = runsave::checkRunFiles(hud());
    EXPECT_EQ(check.state, runsave::FilesState::Disagree);
    EXPECT_EQ(check.file, "5ikuPsiW5ebPUq3Lyoow");
    EXPECT_EQ(runsave::startChoice(2, 10, check), runsave::StartChoice::RebuildFloor);
    EXPECT_EQ(runsave::startChoice(0, 10, check), runsave::StartChoice::BuildTown);

    std::filesystem::remove(path("Y3Ap0sGJVYtAcwwnQCar"));
    // Rewrites the floor's items through the normal writer, which puts their hash right again. The
    // deleted file is then the one mismatch left to report.
    MapTile::saveItem(runsave::ItemListSlot::Floor);
    check = runsave::checkRunFiles(hud());
    EXPECT_EQ(check.file, "Y3Ap0sGJVYtAcwwnQCar");
    EXPECT_EQ(check.detail, "missing");
}

TEST_F(RunSave, WritersOutsideTheRunSaveKeepTheRecordTrue) {
    floorOfDungeon(2);
    saveNewFloor();
    const long long saved = runsave::readManifest(hud()).generation;
    // Drying the rivers, a box transfer, a purchase, the title's repair.
    MapTile::saveMap1({}, {{7, 7}}, "RcSNpOrhv4VliG3f7ArO");
    MapTile::saveMap1({}, {{8, 8}}, "C0KJfpRHOReHWg20dYdu");
    {
        // The batch commits when it goes out of scope, so the braces decide when both lists reach
        // the disk as one transaction.
        runsave::GuardedBatch transfer(hud());
        MapTile::saveItem(runsave::ItemListSlot::FirstBox);
        MapTile::saveItem(runsave::ItemListSlot::Pouch);
    }
    MapTile::saveItem(runsave::ItemListSlot::FloorToResale);
    EXPECT_EQ(runsave::checkRunFiles(hud()).state, runsave::FilesState::Agree);
    bool present = false;
    const runsave::Manifest m = runsave::readManifest(hud(), &present);
    EXPECT_TRUE(present);
    EXPECT_EQ(m.generation, saved + 4);  // one transaction a writer, one for the batch
    // A file that the run save does not write itself still enters the record once its own writer
    // has run.
    EXPECT_EQ(m.hashes.count("DXIwlBYim3JreefghCls"), 1u);
}

// Three faults, each met by two saves, give six log lines but a single message to the player.
TEST_F(RunSave, AFailedWriteKeepsTheOldSaveWholeIsToldOnceAndLoggedEachTime) {
    using Fault = engine::FileUtils::WriteFault;
    floorOfDungeon(2);
    saveNewFloor();
    const auto before = snapshot();
    // Memory now differs from the disk, so a write that slipped through would show in the
    // snapshot.
    hud().pouch.pushBack(item(kHerbB));
    engine::clearLogLines();
    for (Fault fault : {Fault::ShortWrite, Fault::Sync, Fault::Rename}) {
        engine::FileUtils::getInstance().setWriteFault(fault);
        MapTile::saveItem(runsave::ItemListSlot::Pouch);
        MapTile::saveMap(false);
        engine::FileUtils::getInstance().setWriteFault(Fault::None);
        EXPECT_FALSE(savecommit::lastCommitSucceeded());
        EXPECT_EQ(snapshot(), before) << "nothing changed, no temporary file left";
        EXPECT_TRUE(runsave::checkRunFiles(hud()).sound());
    }
    int logged = 0;
    int ended = 0;
    for (const std::string& line : engine::logLines()) {
        logged += line.find("the run could not be saved") != std::string::npos ? 1 : 0;
        ended += line.find("SAVE_END") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(logged, 6) << "each failed save says so in the log";
    EXPECT_EQ(ended, 0) << "no save that failed says it ended";
    const std::string said = LocalizedString("save_1");
    const auto& queue = hud().messageQueue;
    // The message may be on the label already or still wait in the queue, where it may stand only
    // once.
    EXPECT_TRUE(hud().messageLabel->getString() == said || std::count(queue.begin(), queue.end(), said) == 1);
    // If the lookup gave back the key itself, the check above would be comparing keys and not a
    // real text.
    EXPECT_NE(said, "save_1");
    // With the fault gone the same save must succeed and bring the added herb to disk, so a
    // failure blocks nothing later.
    MapTile::saveMap(false);
    EXPECT_TRUE(savecommit::lastCommitSucceeded());
    EXPECT_TRUE(logHas("SAVE_END"));
    EXPECT_NE(snapshot(), before);
}

// The value is spoiled in memory before the save, so file and record agree on it and no hash can
// catch it. Only a look at the values themselves gives Damaged here and not Disagree.
TEST_F(RunSave, ValuesAFloorCannotHoldMakeTheSaveDamaged) {
    struct Case {
        const char* name;
        void (*spoil)(Hud&);
        const char* file;
        const char* detail;
    };
    const Case cases[] = {
        {"monster kind", [](Hud& h) { h.floorMonsters.at(0)->monsterKind = 47; }, "Y3Ap0sGJVYtAcwwnQCar", "monster kind 47"},
        {"actor off the map", [](Hud& h) { h.floorMonsters.at(0)->tilePos = {63, 3}; }, "Y3Ap0sGJVYtAcwwnQCar", "off the map"},
        {"slot count", [](Hud& h) { h.pouch.at(0)->abilitySlotCount = 11; }, "mXD8j4vArLrGvjqd6uYk", "11 ability slots"},
        {"floor item cell", [](Hud& h) { h.floorItems.at(0)->itemTilePos = {-1, 5}; }, "5ikuPsiW5ebPUq3Lyoow", "off the map"},
        {"explored cell", [](Hud& h) { h.exploredFrontCells.push_back({3, 41}); }, "gXDNZXf2R1XIyj2FqVJ9", "3,41"},
        {"dungeon", [](Hud& h) { h.floorStateRecords[4].x = 6; }, "VeOOA2CdFanXK8JGw6m9", "dungeon 6"},
        {"town", [](Hud& h) { h.floorStateRecords[4].y = 6; }, "VeOOA2CdFanXK8JGw6m9", "town 6"},
        {"rows", [](Hud& h) { h.floorStateRecords.resize(6); }, "VeOOA2CdFanXK8JGw6m9", "6 floor state rows"},
        {"shop cell", [](Hud& h) { h.shopKeeperCell = {70, 3}; }, "VeOOA2CdFanXK8JGw6m9", "shop cells"},
    };
    for (const Case& c : cases) {
        // Starts each case from a fresh fixture, so that damage from the case before is not found
        // again.
        TearDown();
        SetUp();
        floorOfDungeon(2);
        c.spoil(hud());
        saveNewFloor();
        const runsave::FilesCheck check = runsave::checkRunFiles(hud());
        EXPECT_EQ(check.state, runsave::FilesState::Damaged) << c.name;
        EXPECT_EQ(check.file, c.file) << c.name;
        EXPECT_NE(check.detail.find(c.detail), std::string::npos) << c.name << ": " << check.detail;
        EXPECT_TRUE(logHas(std::string("damaged save file ") + c.file)) << c.name;
        EXPECT_EQ(runsave::startChoice(2, 0, check), runsave::StartChoice::RebuildFloor) << c.name;
    }
}

// A floor whose list is gone must be rebuilt; taken as an empty list, the loss would go unnoticed
// and the floor would resume without it.
TEST_F(RunSave, AFloorsSaveWithoutOneOfItsListsIsDamagedNotAnEmptyList) {
    struct Case {
        const char* name;
        bool withRecord;  // the list never written, as after a floor build that failed
    };
    for (const Case& c : {Case{"left out of the save and its record", true}, Case{"gone, with no record", false}}) {
        for (const runsave::GeometryFile& f : runsave::kGeometryFiles) {
            SCOPED_TRACE(std::string(c.name) + ": " + f.fileKey);
            TearDown();
            SetUp();
            floorOfDungeon(2);
            if (c.withRecord) {
                // A save of the floor's run without one of the floor build's lists.
                MapTile::saveMap(false);
                if (std::filesystem::exists(path(f.fileKey))) continue;  // one the run save writes itself
                for (const runsave::GeometryFile& g : runsave::kGeometryFiles) {
                    // Writes the remaining lists empty, so f is the sole gap. Comparing addresses
                    // works because both loops run by reference over the same array.
                    if (&g != &f && !std::filesystem::exists(path(g.fileKey))) MapTile::saveMap1({}, {}, g.fileKey);
                }
                // The record never named f, so comparing hashes finds nothing wrong. checkRunFiles
                // has to know by itself which lists a floor needs.
                ASSERT_EQ(runsave::checkManifest(hud()).state, runsave::FilesState::Agree);
            } else {
                // Without the floor state nothing names a floor: a first start's folder.
                if (f.slot == runsave::VecListSlot::FloorState) continue;
                saveNewFloor();
                // With the record gone too, no stored hash points to the lost list, and the check
                // must still notice that it is absent.
                std::filesystem::remove(path(runsave::kManifestFile));
                std::filesystem::remove(path(f.fileKey));
            }
            const runsave::FilesCheck check = runsave::checkRunFiles(hud());
            EXPECT_EQ(check.state, runsave::FilesState::Damaged);
            EXPECT_EQ(check.file, f.fileKey);
            EXPECT_EQ(check.detail, "missing");
            EXPECT_EQ(runsave::startChoice(2, 0, check), runsave::StartChoice::RebuildFloor);
        }
    }
}

// A room may end exactly at the edge: 4 + 59 = 63 and 4 + 37 = 41 pass, while 4 + 60 = 64 is one
// column too far. An all-zero slot beside it is allowed.
TEST_F(RunSave, RoomsMustLieInsideTheMapAndHandMadeFloorsMayBeLarger) {
    floorOfDungeon(3);
    saveNewFloor();
    MapTile::saveMap1({{0, 0, 0, 0}, {4, 4, 59, 37}}, {}, "44FkqS1TEoFk47tu3fw6");
    EXPECT_EQ(runsave::checkRunFiles(hud()).state, runsave::FilesState::Agree);
    MapTile::saveMap1({{4, 4, 60, 5}}, {}, "44FkqS1TEoFk47tu3fw6");
    EXPECT_EQ(runsave::checkRunFiles(hud()).detail, "room 4,4,60,5 outside the map");
    // A hand-made floor (fixed-map type in row 5) is drawn at its own size.
    hud().floorStateRecords[5].y = 2;
    // This save writes the floor state but not the room list, so the 60 wide room is still on disk
    // and only the type in row 5 makes it acceptable.
    MapTile::saveMap(false);
    EXPECT_EQ(runsave::checkRunFiles(hud()).state, runsave::FilesState::Agree);
}

// Too few rows, or an explored cell at (100, 100), would count as damage on a dungeon floor. For
// dungeon 0 the check lets both through, and the start builds the town without using them.
TEST_F(RunSave, TheTownAndShortFloorStatesOfAFirstStartStayAsTheyAre) {
    floorOfDungeon(0);
    hud().floorStateRecords.resize(3);
    hud().exploredFrontCells.push_back({100, 100});  // the town is built again anyway
    MapTile::saveMap(false);
    const runsave::FilesCheck check = runsave::checkRunFiles(hud());
    EXPECT_EQ(check.state, runsave::FilesState::Agree);
    EXPECT_EQ(runsave::startChoice(0, 0, check), runsave::StartChoice::BuildTown);
}

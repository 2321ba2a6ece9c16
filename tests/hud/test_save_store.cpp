// The save store: scrambling, single keys of the user file, slots, the record
// files and what a damaged or failed file does.
#include <gtest/gtest.h>

#include <cctype>

#include "HudFixture.h"
#include "hud/SaveCommit.h"
#include "hud/SaveFiles.h"
#include "hud/UserFileKeys.h"

using engine::ValueMap;

// Checks the save store from its text coding up to its files: the angou and hukugou pair first,
// then single keys, slots, counters and records written through Hud and read back. Numbers are
// stored as scrambled text, so several tests compare the raw string in the file as well as the
// value the loader returns. The current saveSlotPrefix picks which set of files a call works on.
// After a failed write the loader gives the new value while the disk keeps the old one, until a
// later write brings it over.
TEST(Scrambling, RoundTripsEveryTextIncludingEmptyAndAnyBytes) {
    EXPECT_EQ(Hud::angou(""), "");
    EXPECT_EQ(Hud::hukugou(""), "");
    std::string everyByte;
    // Built byte by byte so that the zero byte is kept; a string made from a plain C literal would
    // end at it.
    for (int b = 0; b < 256; ++b) everyByte.push_back(static_cast<char>(b));
    const std::string texts[] = {"0", "-17", "99999999", "12.500000", "hello, world", everyByte};
    for (const std::string& t : texts) {
        EXPECT_EQ(Hud::hukugou(Hud::angou(t)), t);
        // Run in the other order too: each function has to undo the other exactly, also on text
        // that was never scrambled.
        EXPECT_EQ(Hud::angou(Hud::hukugou(t)), t);
        EXPECT_EQ(Hud::angou(t).size(), t.size());
    }
}

TEST(Scrambling, NumbersAndCoordinatesBecomeLettersOnly) {
    // Counters are stored as "%d" and coordinates as "%f": a stored number must
    // not read as one, and the property list must keep it unchanged.
    const std::string scrambled = Hud::angou("-.0123456789");
    // isalpha is undefined for negative values, which a plain char above 127 can have, hence the
    // cast.
    for (char c : scrambled) EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(c))) << int(c);
    EXPECT_NE(Hud::angou("0"), "0");
}

TEST(Scrambling, ScrambledTextAndValueFollowTheDecimalRule) {
    ValueMap map;
    map["a"] = Hud::scrambledText(-17);
    // Reading stops at the first character that is no digit, so "12abc" gives 12. Text without a
    // number gives 0, just as a missing key does, so a caller can't tell these from a stored 0.
    map["b"] = Hud::angou("12abc");
    map["c"] = "12";  // plain text read as scrambled: no digits
    map["d"] = Hud::angou("");
    EXPECT_EQ(Hud::scrambledValue(map, "a"), -17);
    EXPECT_EQ(Hud::scrambledValue(map, "b"), 12);
    EXPECT_EQ(Hud::scrambledValue(map, "c"), 0);
    EXPECT_EQ(Hud::scrambledValue(map, "d"), 0);
    EXPECT_EQ(Hud::scrambledValue(map, "missing"), 0);
}

class SaveStore : public HudFixture {};

TEST_F(SaveStore, UserSaveThenUserLoadGivesTheStoredNumber) {
    Hud& hud = makeHud();
    hud.userSave("k1", Hud::angou("-17"));
    hud.userSave("k2", Hud::angou("0"));
    // The largest 32-bit int must come back without being cut or wrapped.
    hud.userSave("k3", Hud::angou("2147483647"));
    EXPECT_EQ(hud.userLoad("k1"), -17);
    EXPECT_EQ(hud.userLoad("k2"), 0);
    EXPECT_EQ(hud.userLoad("k3"), 2147483647);
    // Stored exactly as given, next to what the file already held.
    ValueMap map = readMap(file("S1", savefiles::kUserFile));
    EXPECT_EQ(map["k1"].asString(), Hud::angou("-17"));
    EXPECT_EQ(map["saveValue"].asString(), "1");
}

TEST_F(SaveStore, UserLoadOfAMissingKeyOrFileIsZeroAndCreatesNothing) {
    Hud& hud = makeHud();
    EXPECT_EQ(hud.userLoad("never written"), 0);
    hud.saveSlotPrefix = "S3";
    const auto missing = file("S3", savefiles::kUserFile);
    // The slot has to start without a file, or the last check would prove nothing about the read.
    ASSERT_FALSE(std::filesystem::exists(missing));
    EXPECT_EQ(hud.userLoad(userkeys::kRunCount), 0);
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(SaveStore, SlotsKeepTheirFilesApart) {
    Hud& hud = makeHud();
    hud.saveSlotPrefix = "S2";
    hud.userSave("slotKey", Hud::angou("42"));
    EXPECT_EQ(hud.userLoad("slotKey"), 42);
    EXPECT_TRUE(std::filesystem::exists(file("S2", savefiles::kUserFile)));
    // Back on the first slot of the same Hud, the value must be absent both from what userLoad
    // answers and from the file, so nothing read for one slot may serve another.
    hud.saveSlotPrefix = "S1";
    EXPECT_EQ(hud.userLoad("slotKey"), 0);
    EXPECT_EQ(readMap(file("S1", savefiles::kUserFile)).count("slotKey"), 0u);
    EXPECT_EQ(hud.savePath("X"), engine::FileUtils::getInstance().getWritablePath() + "S1X");
}

TEST_F(SaveStore, CountUpStopsAtItsCap) {
    Hud& hud = makeHud();
    // The key does not exist yet and counts as 0, so two calls give 2.
    hud.userCountUp(userkeys::kDeathCount, userkeys::kCounterCap);
    hud.userCountUp(userkeys::kDeathCount, userkeys::kCounterCap);
    EXPECT_EQ(hud.userLoad(userkeys::kDeathCount), 2);
    // Stores the cap directly; one more count must leave 99999999 rather than go past it.
    hud.userSave(userkeys::kDeathCount, Hud::scrambledText(userkeys::kCounterCap));
    hud.userCountUp(userkeys::kDeathCount, userkeys::kCounterCap);
    EXPECT_EQ(hud.userLoad(userkeys::kDeathCount), 99999999);
}

TEST_F(SaveStore, MonsterRecordKeyAndLevelRule) {
    // The number stands between a leading 7 and a closing M, so 12 gives "712M". For the level, 27
    // points give 2, and 1500 stop at 99 where a tenth would be 150.
    EXPECT_EQ(Hud::monsterRecordKey(5), "75M");
    EXPECT_EQ(Hud::monsterRecordKey(12), "712M");
    EXPECT_EQ(Hud::companionLevel(0), 0);
    EXPECT_EQ(Hud::companionLevel(27), 2);
    EXPECT_EQ(Hud::companionLevel(1500), 99);

    Hud& hud = makeHud();
    EXPECT_EQ(hud.monsterRecordPoints(5), 0);
    hud.monsterRecordStore(5, 27);
    EXPECT_EQ(hud.monsterRecordPoints(5), 27);
    ValueMap map = readMap(file("S1", savefiles::kMonsterRecordFile));
    EXPECT_EQ(map["75M"].asString(), Hud::angou("27"));
}

TEST_F(SaveStore, QuestAndKnownScrollRecordsMarkByNonZero) {
    EXPECT_EQ(Hud::questRecordKey(3), "834");
    EXPECT_EQ(Hud::knownScrollKey(1203), "1203");
    Hud& hud = makeHud();
    EXPECT_FALSE(hud.questFloorCleared(3));
    hud.questRecordStore(3, 517);
    EXPECT_TRUE(hud.questFloorCleared(3));
    EXPECT_FALSE(hud.questFloorCleared(4));
    EXPECT_FALSE(hud.scrollKnown(1203));
    hud.knownScrollStore(1203, 1);
    // Writes the key with the value 0: a scroll is known by a nonzero value, not by the presence
    // of its key.
    hud.knownScrollStore(1204, 0);
    EXPECT_TRUE(hud.scrollKnown(1203));
    EXPECT_FALSE(hud.scrollKnown(1204));
    EXPECT_EQ(readMap(file("S1", savefiles::kQuestRecordFile))["834"].asString(), Hud::angou("517"));
}

TEST_F(SaveStore, ADamagedRecordFileIsKeptAsideBeforeTheNextWrite) {
    Hud& hud = makeHud();
    const auto path = file("S1", savefiles::kMonsterRecordFile);
    // The unnamed stream closes at the end of the statement, so the broken text is on disk before
    // the read that follows.
    std::ofstream(path) << "<plist><dict><key>75M";
    EXPECT_EQ(hud.monsterRecordPoints(5), 0);  // a read alone moves nothing
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".bad"));
    // A write would replace the unreadable file, so its bytes must first move to the .bad name,
    // where they are kept unchanged.
    hud.monsterRecordStore(7, 20);
    EXPECT_EQ(readText(path.string() + ".bad"), "<plist><dict><key>75M");
    EXPECT_EQ(hud.monsterRecordPoints(7), 20);
}

TEST_F(SaveStore, AFailedWriteLeavesTheOldFileWholeAndTheNextWriteBringsIt) {
    Hud& hud = makeHud();
    hud.userSave("kept", Hud::angou("5"));
    auto& files = engine::FileUtils::getInstance();
    // Reads the file past the Hud, because userLoad answers with the value still waiting to be
    // written and would hide what the disk holds.
    const auto onDisk = [&](const char* fileKey, const char* key) {
        return Hud::scrambledValue(files.getValueMapFromFile(hud.savePath(fileKey)), key);
    };
    using Fault = engine::FileUtils::WriteFault;
    // The passes build on each other: each expects 5 on disk, so a fault that let the 6 through
    // would also fail the passes after it.
    for (Fault fault : {Fault::ShortWrite, Fault::Sync, Fault::Rename, Fault::Interrupt}) {
        files.setWriteFault(fault);
        hud.userSave("kept", Hud::angou("6"));
        files.setWriteFault(Fault::None);
        EXPECT_EQ(onDisk(savefiles::kUserFile, "kept"), 5);
        EXPECT_FALSE(files.lastReadFailed());
        // The game goes on with what it wrote, so a later change builds on it.
        EXPECT_EQ(hud.userLoad("kept"), 6);
    }
    // The next write, of another file, takes the one owed along.
    hud.monsterRecordStore(3, 40);
    EXPECT_EQ(onDisk(savefiles::kUserFile, "kept"), 6);
    EXPECT_EQ(onDisk(savefiles::kMonsterRecordFile, Hud::monsterRecordKey(3).c_str()), 40);
    // Nothing may still be owed once both files are written.
    EXPECT_FALSE(savecommit::unsaved());
}

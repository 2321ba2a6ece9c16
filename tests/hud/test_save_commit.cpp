// Saves as transactions: what a start does with a commit left half moved, with
// temporary files of a save that never committed, and with a temporary file
// that only bears the name a record gives.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

#include "HudFixture.h"
#include "hud/SaveCommit.h"

namespace fs = std::filesystem;

namespace {

const std::string kA = "5ikuPsiW5ebPUq3Lyoow";
const std::string kB = "mXD8j4vArLrGvjqd6uYk";

}  // namespace

class SaveCommit : public HudFixture {
protected:
    fs::path at(const std::string& name) const { return dir_ / name; }
    static void put(const fs::path& p, const std::string& bytes) {
        std::ofstream out(p, std::ios::binary);
        out << bytes;
    }
};

TEST_F(SaveCommit, AStartFinishesACommitAndDropsWhatNeverCommitted) {
    Hud& hud = makeHud();
    {
        savecommit::Batch batch(hud);
        savecommit::write(hud, kA, "a1");
        savecommit::write(hud, kB, "b1");
        EXPECT_EQ(*savecommit::staged(kA), "a1") << "a read inside the save sees it";
        EXPECT_FALSE(fs::exists(at("S1" + kA))) << "nothing in place before the commit";
    }
    EXPECT_EQ(readText(at("S1" + kA)), "a1");
    const savecommit::Record first = savecommit::readRecord(hud);

    // A commit whose moves were cut off after the first file: its temporary
    // files hold the new bytes, the record names them.
    savecommit::write(hud, kA, "a2");
    savecommit::write(hud, kB, "b2");
    savecommit::Record cut = savecommit::readRecord(hud);
    ASSERT_EQ(cut.generation, first.generation + 2);
    fs::rename(at("S1" + kB), at(cut.pending.at(kB)));
    fs::rename(at("S1" + kB + savecommit::kPreviousSuffix), at("S1" + kB));
    // A save that never reached its record, a temporary file of the settings
    // store, and one of another slot, whose own start may still need it.
    put(at("S1" + kA + ".tmp" + std::to_string(cut.generation + 1) + "-0"), "a3");
    put(at("UserDefault.plist.tmp77-3"), "x");
    put(at("S2" + kA + ".tmp4-0"), "other slot");
    engine::clearLogLines();
    const savecommit::StartReport report = savecommit::recover(hud);
    EXPECT_TRUE(report.rolledForward);
    EXPECT_EQ(report.tempsRemoved, 2);
    EXPECT_EQ(readText(at("S1" + kA)), "a2");
    EXPECT_EQ(readText(at("S1" + kB)), "b2");
    EXPECT_FALSE(fs::exists(at("S1" + kA + ".tmp" + std::to_string(cut.generation + 1) + "-0")));
    EXPECT_FALSE(fs::exists(at("UserDefault.plist.tmp77-3")));
    EXPECT_TRUE(fs::exists(at("S2" + kA + ".tmp4-0")));
    EXPECT_TRUE(report.damaged.empty());

    // A later save killed before its record wrote a temporary file under the
    // name the record still gives: its bytes are not the record's, it stays out.
    put(at(cut.pending.at(kB)), "b9");
    savecommit::recover(hud);
    EXPECT_EQ(readText(at("S1" + kB)), "b2");
    EXPECT_FALSE(fs::exists(at(cut.pending.at(kB))));
}

TEST_F(SaveCommit, ADamagedRecordIsKeptAsideAndTheFilesReadAsTheyAre) {
    Hud& hud = makeHud();
    savecommit::write(hud, kA, "a1");
    const fs::path record = at(std::string("S1") + savecommit::kRecordFile);
    std::string bytes = readText(record);
    bytes[bytes.size() / 2] ^= 0x01;
    put(record, bytes);
    const savecommit::StartReport report = savecommit::recover(hud);
    EXPECT_TRUE(report.damaged.empty());
    EXPECT_EQ(readText(at("S1" + kA)), "a1");
    EXPECT_FALSE(fs::exists(record));
    EXPECT_EQ(readText(record.string() + ".bad"), bytes);
}

// Records of saves already on players' phones name their files by these
// hashes: the values must never move, however the hash is worked out.
TEST(SaveHash, ValuesOfStoredSavesStayAndManyAtOnceMatchOneByOne) {
    std::string big;
    for (int i = 0; i < 1000; ++i) big += static_cast<char>(i * 7 % 256);
    const struct {
        std::string text;
        uint64_t hash;
    } pinned[] = {
        {"", 0xf8bb92c91b3f5cc0ull},
        {"a", 0x4d19f479a73cf9dcull},
        {"1234567", 0x2165515e5290594dull},
        {"12345678", 0xa60cbb9fc89b8072ull},
        {"123456789", 0x56e7830ce0b9c6d5ull},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0x49b7907d01f81593ull},
        {big, 0xb0e7982c15622dafull},
    };
    for (const auto& p : pinned) EXPECT_EQ(savecommit::contentHash(p.text), p.hash) << p.text.size();

    // Groups of four of unequal lengths, the longest not first, and a rest.
    std::vector<std::string> texts;
    for (size_t size : {3, 0, 8, 70001, 17, 9, 64, 1, 4096, 15, 16, 200003, 7}) {
        std::string t(size, '\0');
        for (size_t i = 0; i < size; ++i) t[i] = static_cast<char>((i * 2654435761u) >> 13);
        texts.push_back(t);
    }
    for (size_t count = 0; count <= texts.size(); ++count) {
        std::vector<std::string_view> views(texts.begin(), texts.begin() + static_cast<long>(count));
        std::vector<uint64_t> out(count, 0);
        savecommit::contentHashes(views.data(), count, out.data());
        for (size_t i = 0; i < count; ++i) EXPECT_EQ(out[i], savecommit::contentHash(texts[i])) << count << " " << i;
    }
}

// The record is checked byte for byte against the text its own values give,
// and by the hash of that text without the check: a record this process
// writes must pass both as a fresh start reads it.
TEST_F(SaveCommit, TheRecordWrittenReadsBackWholeInAFreshStart) {
    Hud& hud = makeHud();
    for (int n = 0; n < 3; ++n) {
        savecommit::Batch batch(hud);
        std::string a = "a";
        savecommit::write(hud, kA, a.append(std::to_string(n)));
        savecommit::write(hud, kB, std::string(100 + n, 'b'));
    }
    const std::string text = readText(at(std::string("S1") + savecommit::kRecordFile));
    bool ok = false;
    engine::ValueMap map = engine::FileUtils::valueMapFromPlist(text, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(engine::FileUtils::valueMapToPlist(map), text);
    const std::string check = map.at("check").asString();
    map.erase("check");
    char expected[24];
    std::snprintf(expected, sizeof expected, "%016llx",
                  static_cast<unsigned long long>(savecommit::contentHash(engine::FileUtils::valueMapToPlist(map))));
    EXPECT_EQ(check, expected);

    const savecommit::Record record = savecommit::readRecord(hud);
    EXPECT_EQ(map.at("generation").asInt(), record.generation);
    EXPECT_EQ(record.files.at(kA), savecommit::contentHash("a2"));
    EXPECT_EQ(record.previous.at(kB), savecommit::contentHash(std::string(101, 'b')));
    // The same bytes put back by hand still read as that record.
    put(at(std::string("S1") + savecommit::kRecordFile), text);
    const savecommit::Record again = savecommit::readRecord(hud);
    EXPECT_EQ(again.generation, record.generation);
    EXPECT_EQ(again.files, record.files);
    EXPECT_EQ(again.pending, record.pending);
}

// Saves as transactions: what a start does with a commit left half moved, with
// temporary files of a save that never committed, and with a temporary file
// that only bears the name a record gives.
#include <gtest/gtest.h>

#include <filesystem>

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

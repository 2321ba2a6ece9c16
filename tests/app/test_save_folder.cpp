// The save folder as a player's machine may leave it: something that is not a
// file at a save file's name, and a folder the game cannot write while a run
// goes on. The run resumes a whole save, the player hears of a failed save
// once, the log of each, and saving works again once the folder does.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "hud/SaveCommit.h"
#include "hud/SaveFiles.h"
#include "support/Harness.h"
#include "support/SmallDisk.h"

namespace fs = std::filesystem;
using testing_support::Harness;
using testing_support::HarnessOptions;

namespace {

// Script lines both tests share: the first set begins a run on a folder that has no save, the
// second continues from a folder that has one.
const std::vector<std::string> kNewGame = testing_support::newGameLines();
const std::vector<std::string> kResume = testing_support::resumeLines();

// The seed is fixed, so two harnesses started on folders with the same content can be compared
// dump against dump.
HarnessOptions on(const fs::path& data) {
    HarnessOptions o;
    o.seed = 5;
    o.dataDir = data;
    return o;
}

// Counts matching lines, not matches: a line holding `part` twice adds one. It reads the whole
// log, so a test that wants the count of a single stretch calls clearLogLines() first.
int logCount(const std::string& part) {
    int n = 0;
    for (const std::string& line : engine::logLines()) n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
}

// The lines since the last SAVE_START: the last save's own.
std::vector<std::string> lastSaveLines() {
    const auto& lines = engine::logLines();
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        // Clearing before the push keeps the SAVE_START line itself as the first entry: a log of
        // A, SAVE_START, B, SAVE_START, C gives SAVE_START, C. Without any SAVE_START the whole
        // log comes back.
        if (line.find("SAVE_START") != std::string::npos) out.clear();
        out.push_back(line);
    }
    return out;
}

bool has(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// Keeps the pouch's order, so comparing two results also compares the order of the items. The dump
// is const and operator[] cannot add a key to it: "hud" and "pouch" must be there.
std::vector<int> pouchIds(const nlohmann::json& dump) {
    std::vector<int> ids;
    for (const auto& item : dump["hud"]["pouch"]) ids.push_back(item["itemId"].get<int>());
    return ids;
}

using testing_support::runShown;

void copyFolder(const fs::path& from, const fs::path& to) {
    // Emptying the target first keeps one case's leftovers, such as a ".bad" entry, out of the
    // next case's folder.
    fs::remove_all(to);
    fs::create_directories(to);
    for (const auto& e : fs::directory_iterator(from)) fs::copy(e.path(), to / e.path().filename());
}

// Something that is not a file, made at `path`.
enum class NonFile { Folder, Pipe, LinkToNowhere };

void makeNonFile(const fs::path& path, NonFile what) {
    // Whatever holds the name must go first: mkfifo and create_symlink both fail on a path that
    // exists.
    fs::remove_all(path);
    switch (what) {
        case NonFile::Folder:
            // Creates the folder and a child in one call. Since it is not empty, a plain remove of
            // it fails.
            fs::create_directories(path / "inside");
            break;
        case NonFile::Pipe: ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); break;
        // Nothing is made at the ".gone" target, so a check that follows the link finds no file
        // although the name is taken.
        case NonFile::LinkToNowhere: fs::create_symlink(path.string() + ".gone", path); break;
    }
}

// The types as symlink_status reports them; status would follow the dangling link and answer
// not_found.
fs::file_type kindOf(NonFile what) {
    switch (what) {
        case NonFile::Folder: return fs::file_type::directory;
        case NonFile::Pipe: return fs::file_type::fifo;
        case NonFile::LinkToNowhere: return fs::file_type::symlink;
    }
    return fs::file_type::none;
}

class SaveFolder : public ::testing::Test {
protected:
    void SetUp() override { root_ = testing_support::makeTempDir("save-folder"); }
    void TearDown() override {
        // The error code overload keeps a failed cleanup from throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    fs::path root_;
};

}  // namespace

TEST_F(SaveFolder, SomethingNotAFileAtASaveNameResumesAsDamagedBytesDoAndSavesGetThroughAgain) {
    // Four saves: the town, the new floor, the floor with the weapon given, and one more.
    const fs::path saved = root_ / "saved";
    std::vector<int> pouchOfSave3;
    std::vector<int> pouchOfSave4;
    {
        Harness h(on(saved));
        h.commands(kNewGame);
        h.commands({"floor 1 3", "wait 5", "background", "foreground"});
        pouchOfSave3 = pouchIds(h.dump());
        h.commands({"give 1501", "background"});
        pouchOfSave4 = pouchIds(h.dump());
    }
    // If both saves held the same pouch, the check below that the pouch belongs to one of them
    // could not tell a mix apart.
    ASSERT_NE(pouchOfSave3, pouchOfSave4);

    struct Case {
        const char* name;
        const char* fileKey;
        NonFile what;
    };
    const Case cases[] = {
        {"a folder for the user file", savefiles::kUserFile, NonFile::Folder},
        {"a folder for the floor state", savefiles::kVecListFiles[0], NonFile::Folder},
        {"a folder for the pouch", savefiles::kItemListFiles[1], NonFile::Folder},
        {"a pipe for the pouch", savefiles::kItemListFiles[1], NonFile::Pipe},
        {"a link to nowhere for the floor's monsters", savefiles::kFloorMonstersFile, NonFile::LinkToNowhere},
    };
    // Each case starts twice from copies of the same saved folder that differ in one entry only:
    // first with unreadable bytes there, which gives the expected state, then with the non-file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string("S1") + c.fileKey;
        // The same save with the file's bytes damaged: what the start must do alike.
        const fs::path damaged = root_ / "damaged";
        copyFolder(saved, damaged);
        // The stream is a temporary, so the text is flushed and the file closed before the harness
        // opens the folder.
        std::ofstream(damaged / name, std::ios::trunc) << "not a property list";
        nlohmann::json expected;
        {
            Harness h(on(damaged));
            h.commands(kResume);
            expected = runShown(h.dump());
        }
        const fs::path data = root_ / "data";
        copyFolder(saved, data);
        makeNonFile(data / name, c.what);
        nlohmann::json resumed;
        {
            Harness h(on(data));
            h.commands(kResume);
            const nlohmann::json dump = h.dump();
            resumed = runShown(dump);
            EXPECT_EQ(resumed, expected);
            EXPECT_EQ(logCount("REMAKE"), 0) << "a whole save resumes, no floor is rebuilt";
            // "floor 1 3" shows as -3: floors below the town count downwards.
            EXPECT_EQ(dump["hud"]["floorNumber"], -3);
            const std::vector<int> pouch = pouchIds(dump);
            // Losing the pouch file may send the resume back to the save before, so either pouch
            // is right, but nothing in between.
            EXPECT_TRUE(pouch == pouchOfSave3 || pouch == pouchOfSave4) << "the pouch of one save";
            EXPECT_EQ(fs::symlink_status(data / (name + ".bad")).type(), kindOf(c.what)) << "kept aside as it was";
            // Checked before the next save is asked for, so the file was already put back while
            // resuming.
            EXPECT_TRUE(fs::is_regular_file(data / name));
            // Drops the lines of the start, leaving the checks below with those of the background
            // save.
            engine::clearLogLines();
            h.commands({"background"});
            EXPECT_TRUE(has(lastSaveLines(), "SAVE_END"));
            EXPECT_EQ(logCount("cannot rename"), 0);
            EXPECT_TRUE(savecommit::lastCommitSucceeded());
        }
        // And that save resumes as it was.
        Harness again(on(data));
        again.commands(kResume);
        EXPECT_EQ(runShown(again.dump()), resumed);
        EXPECT_EQ(logCount("damaged"), 0);
    }
}

TEST_F(SaveFolder, AFolderThatCannotBeWrittenMidRunIsToldOnceLoggedEachTimeAndSavedOnceItCanBe) {
    testing_support::SmallDisk disk(root_ / "disk");
    struct Way {
        const char* name;
        bool needsDisk;
        // Plain function pointers take only lambdas without captures, hence the disk and the
        // folder as arguments. An ASSERT inside one leaves the lambda, not the test.
        void (*stop)(const testing_support::SmallDisk&, const fs::path& data);
        void (*mend)(const testing_support::SmallDisk&, const fs::path& data);
    };
    const Way ways[] = {
        {"a file where the folder was", false,
         [](const testing_support::SmallDisk&, const fs::path& data) {
             // The saves are moved aside, not deleted, so that mending can bring them back. With a
             // regular file at the folder's path, no file can be opened beneath it.
             fs::rename(data, data.string() + ".away");
             std::ofstream(data) << "x";
         },
         [](const testing_support::SmallDisk&, const fs::path& data) {
             // The file has to go before the rename, as a folder cannot be renamed onto a regular
             // file.
             fs::remove(data);
             fs::rename(data.string() + ".away", data);
         }},
        {"a full disk", true, [](const testing_support::SmallDisk& d, const fs::path&) { d.fill(0); },
         [](const testing_support::SmallDisk& d, const fs::path&) { d.unfill(); }},
        {"a read-only disk", true,
         [](const testing_support::SmallDisk& d, const fs::path&) { ASSERT_TRUE(d.readOnly(true)); },
         [](const testing_support::SmallDisk& d, const fs::path&) { ASSERT_TRUE(d.readOnly(false)); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Where mounting is not possible, the disk cases are skipped with a printed note and the
        // first way still runs.
        if (way.needsDisk && !disk.mounted) {
            std::printf("no tmpfs can be mounted here (%s): %s is not tried\n", disk.why.c_str(), way.name);
            continue;
        }
        const fs::path data = (way.needsDisk ? disk.at : root_) / "data";
        // The two disk cases use the same path, so the second must not find the first one's saves.
        fs::remove_all(data);
        nlohmann::json atLastSave;
        {
            Harness h(on(data));
            h.commands(kNewGame);
            h.commands({"floor 1 2", "wait 5", "background", "foreground"});
            // The folder breaks only after good saves, with the run still going in memory.
            way.stop(disk, data);
            engine::clearLogLines();
            const std::string said = testing_support::packText("save_1");
            // Two rounds, each with a new item and a trip to the background, make two failed
            // saves: two log lines, but one message.
            h.commands({"give 1501", "background", "foreground", "give 1601", "background", "foreground"});
            const nlohmann::json dump = h.dump();
            const auto& shown = dump["hud"]["messageHistory"];
            const auto& waiting = dump["hud"]["messageQueue"];
            // The message may have been shown already or still be queued, so both lists are
            // counted and the sum must be 1.
            EXPECT_EQ(std::count(shown.begin(), shown.end(), said) + std::count(waiting.begin(), waiting.end(), said),
                      1)
                << "the player is told once";
            EXPECT_EQ(logCount("the run could not be saved"), 2) << "each failed save is logged";
            EXPECT_EQ(logCount("SAVE_END"), 0) << "no failed save says it ended";
            way.mend(disk, data);
            // A fresh log makes the single SAVE_END below belong to the save after the mending.
            engine::clearLogLines();
            h.commands({"background"});
            EXPECT_EQ(logCount("SAVE_END"), 1);
            EXPECT_TRUE(savecommit::lastCommitSucceeded());
            atLastSave = runShown(h.dump());
        }
        Harness again(on(data));
        again.commands(kResume);
        const nlohmann::json resumed = again.dump();
        // 1501 and 1601 were given while saving failed, so they can only have reached the disk
        // through the one save after the mending.
        EXPECT_EQ(pouchIds(resumed), (std::vector<int>{1101, 1501, 1601}));
        EXPECT_EQ(runShown(resumed)["floorItems"], atLastSave["floorItems"]);
        EXPECT_EQ(resumed["hud"]["floorNumber"], -2);
    }
}

// A run save killed at any step of any file, and every save file cut short
// or with flipped bytes: the next start resumes the old save or the new one,
// whole, or the previous save where a file of the last one is damaged; it
// never mixes two saves and never crashes.
#include "SaveFixture.h"
#include "support/Harness.h"
#include "support/SmallDisk.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "hud/SaveCommit.h"
#include "hud/UserFileKeys.h"
#include "text/LocalizedString.h"

namespace fs = std::filesystem;
using engine::ValueMap;

namespace {

int gKillAt = -1;
int gOps = 0;

void killAtOperation(const char*, const std::string&) {
    if (gOps++ == gKillAt) ::raise(SIGKILL);
}

void countOperation(const char*, const std::string&) { ++gOps; }

void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace

class SaveFaults : public SaveFixture {
protected:
    // A floor of dungeon 2 as a build and some play leave it.
    void playFloor(int turn) {
        platform::seedRandom(static_cast<uint32_t>(turn + 1));  // the same floor every time
        hud().dungeonId = 2;
        hud().inTown = false;
        hud().floorNumber = -(3 + turn);
        hud().floorStateRecords = {
            {400, 500, 0, 0}, {-1, -1, -1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {2, 0, 0, 0}, {1500, 0, 0, 0}, {0, 0, 0, 0},
        };
        hud().floorItems.clear();
        hud().pouch.clear();
        while (hud().floorMonsters.size() > 1) hud().floorMonsters.popBack();
        for (int i = 0; i < 5 + turn; ++i) {
            Item* it = item(kHerbA + (i % 2));
            it->itemTilePos = {static_cast<float>(5 + i), static_cast<float>(6 + turn)};
            hud().floorItems.pushBack(it);
        }
        Item* pot = item(kPot);
        pot->potContents.pushBack(item(kHerbB));
        hud().pouch.pushBack(pot);
        for (int i = 0; i < turn; ++i) hud().pouch.pushBack(item(kWeapon));
        for (int i = 0; i < 3 + turn; ++i) {
            Enemy* e = Enemy::createEnemy(3 + i);
            e->tilePos = {static_cast<float>(10 + i), 10};
            hud().floorMonsters.pushBack(e);
        }
        hud().floorMonsters.at(0)->tilePos = {8, 8};
        hud().exploredFrontCells.assign(static_cast<size_t>(4 + turn), TilePos(6, 7));
        hud().identifyTable = {{1101, 0, static_cast<float>(turn + 1), 0}};
        // What a resumed start appended is not part of the floor played.
        hud().identifyLabels.clear();
        hud().exploredBackCells.clear();
        hud().changedCells.clear();
        hud().companionRecords.clear();
        hud().lostItems.clear();
        saveTime = static_cast<int>(kNow - 60);
    }
    // The save files of the folder (temporary files of a killed write aside).
    std::map<std::string, std::string> saveFiles() const {
        std::map<std::string, std::string> out;
        for (auto& [name, bytes] : snapshot()) {
            if (name.find(".tmp") == std::string::npos) out[name] = bytes;
        }
        return out;
    }
    bool anyTemp() const {
        for (auto& [name, bytes] : snapshot()) {
            if (name.find(".tmp") != std::string::npos) return true;
        }
        return false;
    }
    void restore(const std::map<std::string, std::string>& files) {
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
        for (const auto& [name, bytes] : files) writeBytes(dir_ / name, bytes);
    }
    // What the next start reads and decides, with every loader run over it.
    runsave::StartChoice startAgain() {
        savecommit::recover(hud());
        const runsave::FilesCheck check = runsave::checkRunFiles(hud());
        const int mark = hud().userLoad(userkeys::kFloorBuildMark);
        const runsave::StartChoice choice = runsave::startChoice(2, mark, check);
        hud().pouch.clear();
        hud().floorItems.clear();
        while (hud().floorMonsters.size() > 1) hud().floorMonsters.popBack();
        layer().loadItem(runsave::ItemListSlot::Lost);
        layer().loadItem(runsave::ItemListSlot::Pouch);
        if (choice == runsave::StartChoice::ResumeFloor) {
            for (const runsave::GeometryFile& f : runsave::kGeometryFiles) {
                layer().mapLoadVec(f.kind == runsave::ListKind::Points, f.fileKey, f.slot);
            }
            MapTile::loadSikiName();
            layer().loadItem(runsave::ItemListSlot::Floor);
            layer().loadEnemy(false);
        } else {
            layer().loadEnemy(true);
        }
        for (int box : {int{runsave::ItemListSlot::FirstBox}, int{runsave::ItemListSlot::LostToBox},
                        int{runsave::ItemListSlot::Town2}, int{runsave::ItemListSlot::Resale}}) {
            layer().loadItem(box);
        }
        return choice;
    }
};

TEST_F(SaveFaults, AKilledRunSaveResumesTheOldOrTheNewSaveWhole) {
    playFloor(0);
    saveNewFloor();
    const auto before = saveFiles();
    playFloor(1);
    gOps = 0;
    engine::FileUtils::setOperationHook(countOperation);
    MapTile::saveMap(false);
    engine::FileUtils::setOperationHook(nullptr);
    const int ops = gOps;
    const auto after = saveFiles();
    ASSERT_GT(ops, 40);
    ASSERT_NE(before, after);

    int resumedOld = 0;
    int resumedNew = 0;
    for (int n = 0; n <= ops; ++n) {
        restore(before);
        playFloor(1);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            gOps = 0;
            gKillAt = n;
            engine::FileUtils::setOperationHook(killAtOperation);
            MapTile::saveMap(false);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_EQ(WIFSIGNALED(status), n < ops) << n;

        const runsave::StartChoice choice = startAgain();
        const auto files = saveFiles();
        EXPECT_FALSE(anyTemp()) << n;
        EXPECT_EQ(choice, runsave::StartChoice::ResumeFloor) << n;
        ASSERT_TRUE(files == before || files == after) << "a mix after " << n << " operations";
        (files == before ? resumedOld : resumedNew) += 1;
        EXPECT_EQ(hud().userLoad(userkeys::kFloorNumber), files == before ? -3 : -4) << n;
        EXPECT_EQ(hud().floorItems.size(), files == before ? 5u : 6u) << n;
    }
    // Killed before its record the save is the old one; after it, the new one.
    EXPECT_GT(resumedOld, 0);
    EXPECT_GT(resumedNew, 1);
    // The last run was not killed and resumed the new save.
    std::printf("run-save kill test: %d kills landed, %d resumed the old save, %d the new one, 0 rebuilt, 0 mixed\n",
                ops, resumedOld, resumedNew - 1);
}

TEST_F(SaveFaults, TheRealStartResumesThePreviousSaveWhenAFileOfTheLastIsDamaged) {
    playFloor(0);
    saveNewFloor();
    const auto first = saveFiles();
    playFloor(1);
    MapTile::saveMap(false);
    const auto second = saveFiles();
    const std::string pouch = "S1" + std::string("mXD8j4vArLrGvjqd6uYk");
    for (bool cut : {false, true}) {
        restore(second);
        if (cut) writeBytes(dir_ / pouch, "");
        layer_->release();
        Hud::resetForTests();
        engine::clearLogLines();
        hud_ = Hud::getInstance();
        layer_ = MapTile::create();
        layer_->retain();
        EXPECT_EQ(hud().dungeonId, 2);
        EXPECT_TRUE(hud().resumeFlag) << "no rebuild";
        EXPECT_FALSE(logHas("REMAKE"));
        // The pot, and the weapon of the second save only when it is whole.
        EXPECT_EQ(hud().pouch.size(), cut ? 1u : 2u);
        EXPECT_EQ(hud().floorNumber, cut ? -3 : -4);
        EXPECT_EQ(logHas("damaged save file mXD8j4vArLrGvjqd6uYk"), cut);
        EXPECT_EQ(fs::exists(dir_ / (pouch + ".bad")), cut) << "the damaged bytes are kept";
    }
    (void)first;
}

namespace {
// The files a start reads, without the copies kept beside them and the record
// (whose generation goes on counting when a start goes back).
std::map<std::string, std::string> mainFiles(const std::map<std::string, std::string>& files) {
    std::map<std::string, std::string> out;
    for (const auto& [name, bytes] : files) {
        const bool record = name == "S1" + std::string(runsave::kManifestFile);
        if (name.find('.') == std::string::npos && !record) out[name] = bytes;
    }
    return out;
}
}  // namespace

TEST_F(SaveFaults, EveryFileCutShortOrWithFlippedBytesResumesAWholeSave) {
    playFloor(1);
    hud().identifyLabels = {"", "label"};
    // Every item list file holds something: a box, the lost items, town 2's
    // floor and the resale list.
    hud().storageBox.pushBack(item(kWeapon));
    hud().storageBox.pushBack(hud().pouch.at(0));
    MapTile::saveItem(runsave::ItemListSlot::FirstBox);
    MapTile::saveItem(runsave::ItemListSlot::BoxToLost);
    MapTile::saveItem(runsave::ItemListSlot::Town2);
    MapTile::saveItem(runsave::ItemListSlot::Resale);
    hud().storageBox.clear();
    saveNewFloor();
    const auto first = mainFiles(saveFiles());
    playFloor(2);
    hud().identifyLabels = {"", "label"};
    MapTile::saveMap(false);
    const auto whole = saveFiles();
    const auto second = mainFiles(whole);
    int restored = 0;
    int previous = 0;
    int rebuilt = 0;
    int lost = 0;
    int cases = 0;
    for (const auto& [name, bytes] : whole) {
        ASSERT_GT(bytes.size(), 2u) << name;
        std::string flipped = bytes;
        flipped[bytes.size() / 2] = static_cast<char>(flipped[bytes.size() / 2] ^ 0x20);
        const std::string variants[] = {"", bytes.substr(0, bytes.size() / 2), bytes.substr(0, bytes.size() - 1),
                                        flipped};
        for (const std::string& v : variants) {
            SCOPED_TRACE(name + " " + std::to_string(v.size()));
            ++cases;
            restore(whole);
            writeBytes(dir_ / name, v);
            engine::clearLogLines();
            const runsave::StartChoice choice = startAgain();
            const auto now = saveFiles();
            const auto files = mainFiles(now);
            EXPECT_FALSE(anyTemp());
            if (name.find('.') != std::string::npos) {
                // A copy: the start does not need it.
                EXPECT_EQ(files, second);
                continue;
            }
            const bool record = name == "S1" + std::string(runsave::kManifestFile);
            if (files == second || files == first) {
                EXPECT_EQ(choice, runsave::StartChoice::ResumeFloor);
                if (!record) (files == second ? restored : previous) += 1;
            } else {
                // A file written once, with no earlier copy: it alone is lost,
                // and the floor is built afresh only when the floor needed it.
                auto rest = second;
                rest.erase(name);
                ASSERT_EQ(files, rest) << "a mix";
                ++lost;
                const std::string key = name.substr(2);
                const bool floor = runsave::geometryFileOfKey(key) || key == savefiles::kFloorMonstersFile ||
                                   key == savefiles::kIdentifyLabelsFile || key == savefiles::kItemListFiles[0];
                if (choice == runsave::StartChoice::RebuildFloor) ++rebuilt;
                EXPECT_EQ(choice == runsave::StartChoice::RebuildFloor, floor);
            }
            if (!record) {
                EXPECT_TRUE(logHas("save file " + name.substr(2))) << "a line names the file";
            }
            auto bad = now.find(name + ".bad");
            ASSERT_NE(bad, now.end()) << "the damaged bytes are kept aside";
            EXPECT_EQ(bad->second, v);
        }
    }
    EXPECT_GT(cases, 100);
    EXPECT_GT(previous, 0);
    std::printf("damage test: %d cases: %d restored from an identical copy, %d resumed from the previous save, "
                "%d lost a file written once (%d of them rebuilt the floor), 0 mixed\n",
                cases, restored, previous, lost, rebuilt);
}

using testing_support::SmallDisk;

TEST_F(SaveFaults, AFullDiskKeepsTheOldSaveWholeAndALaterSaveWritesWhatItOwes) {
    playFloor(0);
    saveNewFloor();
    const auto before = saveFiles();
    playFloor(1);
    MapTile::saveMap(false);
    const auto after = mainFiles(saveFiles());

    SmallDisk disk(dir_ / "disk");
    if (!disk.mounted) {
        GTEST_SKIP() << "no tmpfs can be mounted here (" << disk.why << "): the full-disk test is skipped";
    }
    auto& files = engine::FileUtils::getInstance();
    const std::string said = LocalizedString("save_1");
    const auto shown = [&] {
        const auto& h = hud();
        return std::count(h.messageHistory.begin(), h.messageHistory.end(), said) +
               std::count(h.messageQueue.begin(), h.messageQueue.end(), said);
    };
    int failed = 0;
    int saved = 0;
    for (size_t pages = 0; pages <= 24; ++pages) {
        SCOPED_TRACE(pages);
        for (const auto& e : fs::directory_iterator(disk.at)) fs::remove(e.path());
        for (const auto& [name, bytes] : before) writeBytes(disk.at / name, bytes);
        disk.fill(pages);
        files.setWritablePath(disk.at.string());
        engine::clearLogLines();
        hud().messageHistory.clear();
        hud().messageQueue.clear();
        playFloor(1);
        MapTile::saveMap(false);
        const bool ok = savecommit::lastCommitSucceeded();
        (ok ? saved : failed) += 1;
        const auto folder = [&] {
            std::map<std::string, std::string> now;
            for (const auto& e : fs::directory_iterator(disk.at)) {
                if (e.path().filename() != "filler") now[e.path().filename().string()] = testing_support::readBytes(e.path());
            }
            return now;
        };
        if (!ok) {
            EXPECT_EQ(folder(), before) << "the old save stays whole, byte for byte";
            // Tried again on the full disk: logged again, not shown again.
            MapTile::saveMap(false);
            EXPECT_FALSE(savecommit::lastCommitSucceeded());
            EXPECT_EQ(shown(), 1) << "the player is told once";
            int logged = 0;
            for (const std::string& line : engine::logLines()) {
                logged += line.find("the run could not be saved") != std::string::npos ? 1 : 0;
                EXPECT_EQ(line.find("SAVE_END"), std::string::npos) << "a failed save never says it ended";
            }
            EXPECT_EQ(logged, 2) << "every failed attempt is logged";
            // Space back: the next write, of one file, brings the whole save it owes.
            disk.unfill();
            MapTile::saveItem(runsave::ItemListSlot::Pouch);
            EXPECT_TRUE(savecommit::lastCommitSucceeded());
            EXPECT_EQ(mainFiles(folder()), after) << "the files owed went with it";
        }
        disk.unfill();
        startAgain();
        const auto now = folder();
        for (const auto& [name, bytes] : now) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
        EXPECT_EQ(mainFiles(now), after);
        files.setWritablePath(dir_.string());
    }
    EXPECT_GT(failed, 0);
    EXPECT_GT(saved, 0);
    std::printf("full-disk test: 0 to 24 free pages: %d saves refused with the old save whole and written whole "
                "once space was back, %d saved whole at once\n",
                failed, saved);
}

TEST_F(SaveFaults, AnEmptiedUserFileNeverResumesOnAFloorThatDoesNotExist) {
    playFloor(0);
    saveNewFloor();
    playFloor(1);
    MapTile::saveMap(false);
    const auto whole = saveFiles();
    const std::string user = "S1" + std::string(savefiles::kUserFile);
    for (bool withRecord : {true, false}) {
        SCOPED_TRACE(withRecord);
        restore(whole);
        writeBytes(dir_ / user, "");
        if (!withRecord) fs::remove(dir_ / ("S1" + std::string(runsave::kManifestFile)));
        layer_->release();
        Hud::resetForTests();
        engine::clearLogLines();
        hud_ = Hud::getInstance();
        layer_ = MapTile::create();
        layer_->retain();
        if (withRecord) {
            // The record tells the user file is not the one saved: the run
            // resumes the save before, whole, at the floor it was on then.
            EXPECT_EQ(hud().dungeonId, 2);
            EXPECT_EQ(hud().floorNumber, -3);
            EXPECT_EQ(hud().pouch.size(), 1u);
            EXPECT_TRUE(hud().resumeFlag);
        } else {
            // Nothing tells the floor: back to the town, as the title's repair sends a run.
            EXPECT_EQ(hud().dungeonId, DungeonId::Town);
            EXPECT_TRUE(hud().inTown);
            EXPECT_TRUE(logHas("a floor that does not exist"));
            const ValueMap rows = readMap(savefiles::kVecListFiles[0]);
            EXPECT_EQ(rows.at("4").asString().rfind("0,0,", 0), 0u);
        }
    }
}

namespace {

// The save files of a folder as a start reads them (no record, no copies, no filler).
std::map<std::string, std::string> startFiles(const fs::path& dir) {
    std::map<std::string, std::string> all;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.is_regular_file()) all[e.path().filename().string()] = testing_support::readBytes(e.path());
    }
    return mainFiles(all);
}

testing_support::HarnessOptions seeded(const fs::path& data) {
    testing_support::HarnessOptions o;
    o.seed = 9;
    o.dataDir = data;
    return o;
}

nlohmann::json resumedFrom(const fs::path& data) {
    testing_support::Harness h(seeded(data));
    h.commands(testing_support::resumeLines());
    return testing_support::runShown(h.dump());
}

}  // namespace

// The floor change writes the new floor's lists and the run in one save; on a
// full disk that save fails, and the run goes on on the new floor. The next
// save, with space back, writes all of it; without, nothing: a start never
// finds the new floor's items on the old floor's walls, nor a floor without walls.
TEST(StairsOnAFullDisk, NoSaveMixesTwoFloorsAndTheNextOneWithSpaceWritesTheNewFloorWhole) {
    const fs::path root = testing_support::makeTempDir("stairs-full");
    struct RemovedAfter {
        fs::path at;
        ~RemovedAfter() {
            std::error_code ec;
            fs::remove_all(at, ec);
        }
    } removed{root};
    SmallDisk disk(root / "disk", "size=2m");
    if (!disk.mounted) {
        GTEST_SKIP() << "no tmpfs can be mounted here (" << disk.why << "): the full-disk test is skipped";
    }
    struct Case {
        const char* name;
        std::vector<std::string> before;
        const char* change;
    };
    const Case cases[] = {
        {"from floor 1 3 down to floor 1 4", {"floor 1 3", "wait 5", "background", "foreground"}, "floor 1 4"},
        {"from the town into floor 1 1", {"background", "foreground"}, "floor 1 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same play on a disk with room: the save before the change and the one after.
        const fs::path reference = root / "reference";
        fs::remove_all(reference);
        std::map<std::string, std::string> oldSave;
        std::map<std::string, std::string> newSave;
        {
            testing_support::Harness h(seeded(reference));
            h.commands(testing_support::newGameLines());
            h.commands(c.before);
            oldSave = startFiles(reference);
            h.commands({c.change, "wait 5", "background"});
            newSave = startFiles(reference);
        }
        ASSERT_NE(oldSave, newSave);
        const nlohmann::json newResumed = resumedFrom(reference);
        int failedChanges = 0;
        int changes = 0;
        for (size_t pages = 0; pages <= 48; pages += 4) {
            for (bool spaceBack : {true, false}) {
                SCOPED_TRACE(std::to_string(pages) + (spaceBack ? " free pages, then space back" : " free pages"));
                const fs::path data = disk.at / "data";
                fs::remove_all(data);
                bool changeSaved = true;
                {
                    testing_support::Harness h(seeded(data));
                    h.commands(testing_support::newGameLines());
                    h.commands(c.before);
                    ASSERT_EQ(startFiles(data), oldSave);
                    disk.fill(pages);
                    h.commands({c.change, "wait 5"});
                    changeSaved = savecommit::lastCommitSucceeded();
                    if (spaceBack) disk.unfill();
                    h.commands({"background"});
                }
                disk.unfill();
                failedChanges += changeSaved ? 0 : 1;
                ++changes;
                const auto now = startFiles(data);
                ASSERT_TRUE(now == oldSave || now == newSave) << "a start finds two saves mixed";
                if (spaceBack || changeSaved) {
                    EXPECT_EQ(now, newSave) << "the next save wrote what it owed";
                }
                if (now == newSave) {
                    EXPECT_EQ(resumedFrom(data), newResumed);
                }
            }
        }
        EXPECT_GT(failedChanges, 0) << "some floor change met the full disk";
        std::printf("stairs on a full disk, %s: %d of %d floor changes could not be saved, none mixed\n", c.name,
                    failedChanges, changes);
    }
}

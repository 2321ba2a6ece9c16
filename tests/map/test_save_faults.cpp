// A run save killed at any step of any file, and every save file cut short
// or with flipped bytes: the next start resumes the old save or the new one,
// whole, or the previous save where a file of the last one is damaged; it
// never mixes two saves and never crashes.
#include "SaveFixture.h"

#include <signal.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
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

namespace {
// A small tmpfs of its own, unmounted when the test ends.
struct SmallDisk {
    fs::path at;
    bool mounted = false;
    std::string why;
    explicit SmallDisk(fs::path where) : at(std::move(where)) {
        fs::create_directories(at);
        mounted = ::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=1m") == 0;
        if (!mounted) why = std::strerror(errno);
    }
    ~SmallDisk() {
        if (mounted) ::umount2(at.c_str(), MNT_DETACH);
    }
    // Leaves `pages` pages free.
    void fill(size_t pages) const {
        struct statvfs s {};
        ::statvfs(at.c_str(), &s);
        const size_t free = static_cast<size_t>(s.f_bavail) * s.f_frsize;
        const size_t keep = pages * static_cast<size_t>(s.f_frsize);
        std::ofstream out(at / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        for (size_t n = 0; n + keep < free; n += block.size()) {
            out.write(block.data(), static_cast<std::streamsize>(std::min(block.size(), free - keep - n)));
        }
    }
};
}  // namespace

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
            fs::remove(disk.at / "filler");
            MapTile::saveItem(runsave::ItemListSlot::Pouch);
            EXPECT_TRUE(savecommit::lastCommitSucceeded());
            EXPECT_EQ(mainFiles(folder()), after) << "the files owed went with it";
        }
        fs::remove(disk.at / "filler");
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

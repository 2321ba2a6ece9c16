// A run save killed after any number of its file writes, and every save file
// cut short or with flipped bytes: the next start resumes one whole save or
// builds the floor afresh, and never crashes.
#include "SaveFixture.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "hud/UserFileKeys.h"

namespace fs = std::filesystem;
using engine::ValueMap;

namespace {

int gKillAt = -1;
int gWrites = 0;

void killAtWrite(const std::string&) {
    if (gWrites++ == gKillAt) ::raise(SIGKILL);
}

void countWrite(const std::string&) { ++gWrites; }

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
        hud().floorNumber = 3 + turn;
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
    void restore(const std::map<std::string, std::string>& files) {
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
        for (const auto& [name, bytes] : files) writeBytes(dir_ / name, bytes);
    }
    // What the next start reads and decides, with every loader run over it.
    runsave::StartChoice startAgain() {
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

TEST_F(SaveFaults, AKilledRunSaveLeavesTheOldRunTheNewRunOrARebuild) {
    playFloor(0);
    MapTile::saveMap(false);
    const auto before = saveFiles();
    playFloor(1);
    gWrites = 0;
    runsave::setWriteHook(countWrite);
    MapTile::saveMap(false);
    runsave::setWriteHook(nullptr);
    const int writes = gWrites;
    const auto after = saveFiles();
    ASSERT_EQ(writes, 12);
    ASSERT_NE(before, after);

    for (int n = 0; n <= writes; ++n) {
        restore(before);
        playFloor(1);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            gWrites = 0;
            gKillAt = n;
            runsave::setWriteHook(killAtWrite);
            MapTile::saveMap(false);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (n < writes) {
            ASSERT_TRUE(WIFSIGNALED(status)) << n;
        } else {
            ASSERT_TRUE(WIFEXITED(status)) << n;
        }

        const auto files = saveFiles();
        const runsave::StartChoice choice = startAgain();
        if (choice == runsave::StartChoice::ResumeFloor) {
            EXPECT_TRUE(files == before || files == after) << "a mix resumed after " << n << " writes";
            const int floor = hud().userLoad(userkeys::kFloorNumber);
            EXPECT_EQ(floor, files == before ? 3 : 4) << n;
            EXPECT_EQ(hud().floorItems.size(), files == before ? 5u : 6u) << n;
        } else {
            EXPECT_EQ(choice, runsave::StartChoice::RebuildFloor) << n;
        }
        // Nothing written yet, or the whole save: that run resumes; anything
        // between is cut off.
        const bool whole = n == 0 || n == writes;
        EXPECT_EQ(choice, whole ? runsave::StartChoice::ResumeFloor : runsave::StartChoice::RebuildFloor) << n;
    }
}

TEST_F(SaveFaults, TheRealStartRebuildsAFloorWhoseSaveWasCutOff) {
    playFloor(0);
    MapTile::saveMap(false);
    const auto whole = saveFiles();
    for (bool cut : {false, true}) {
        restore(whole);
        if (cut) writeBytes(dir_ / ("S1" + std::string("5ikuPsiW5ebPUq3Lyoow")), "");
        layer_->release();
        Hud::resetForTests();
        hud_ = Hud::getInstance();
        engine::clearLogLines();
        layer_ = MapTile::create();
        layer_->retain();
        EXPECT_EQ(hud().dungeonId, 2);
        EXPECT_EQ(hud().resumeFlag, !cut);
        EXPECT_EQ(logHas("REMAKE"), cut);
        EXPECT_EQ(ids(hud().pouch), std::vector<int>{kPot}) << "the rebuild keeps the pouch, the resume reloads it";
    }
}

TEST_F(SaveFaults, EveryFileCutShortOrWithFlippedBytesLoadsIntoTheFallback) {
    playFloor(2);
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
    MapTile::saveMap(false);
    const auto whole = saveFiles();
    for (bool withRecord : {true, false}) {
        for (const auto& [name, bytes] : whole) {
            std::vector<std::string> variants;
            for (size_t len : {size_t{0}, size_t{1}, size_t{7}, size_t{40}, size_t{120}, bytes.size() / 3,
                               bytes.size() / 2, bytes.size() - 9, bytes.size() - 1}) {
                if (len < bytes.size()) variants.push_back(bytes.substr(0, len));
            }
            for (size_t at : {size_t{0}, size_t{39}, bytes.size() / 4, bytes.size() / 2, bytes.size() * 3 / 4,
                              bytes.size() - 12}) {
                for (unsigned char flip : {0x01, 0x20, 0xFF}) {
                    std::string v = bytes;
                    if (at >= v.size()) continue;
                    v[at] = static_cast<char>(static_cast<unsigned char>(v[at]) ^ flip);
                    variants.push_back(v);
                }
            }
            for (const std::string& v : variants) {
                restore(whole);
                if (!withRecord) fs::remove(dir_ / ("S1" + std::string(runsave::kManifestFile)));
                writeBytes(dir_ / name, v);
                const runsave::StartChoice choice = startAgain();
                const bool guarded = name != "S1" + std::string(savefiles::kUserFile) &&
                                     name != "S1" + std::string(runsave::kManifestFile);
                if (withRecord && guarded) {
                    EXPECT_EQ(choice, runsave::StartChoice::RebuildFloor) << name << " " << v.size();
                }
            }
        }
    }
}

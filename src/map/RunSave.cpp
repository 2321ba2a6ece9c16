/*
 * Writes the running game to its save files and, at the next start, decides whether those files
 * can be resumed. MapTile::saveMap enters through saveRun, which writes the lists, the floor state
 * and the user file as one batch. On the way back checkRunFiles tests the manifest first and the
 * stored values second, and startChoice turns its verdict into town, fresh floor or saved floor.
 * The floor state rows tie both sides together: saving refreshes the shop and room rows, and
 * checking reads the place from them to learn which map bounds the other files must respect.
 */
#include "map/RunSave.h"

#include <algorithm>
#include <vector>

#include "app/GameGlobals.h"
#include "catalogue/Item.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "hud/Hud.h"
#include "hud/SaveFiles.h"
#include "hud/UserFileKeys.h"
#include "map/MapTile.h"
#include "map/ItemFiles.h"
#include "map/SaveRecords.h"
#include "platform/Clock.h"
#include "text/TextFormat.h"

namespace runsave {

namespace {

constexpr const char* kTag = "save";
constexpr int kFloorBuildCutOff = 50;

// Floor state rows the run save refreshes from play.
constexpr size_t kRoomsRow = 1;
// x and y hold the shop's door, z and w the keeper's post.
constexpr size_t kShopCellsRow = 3;
// x is the dungeon and y the town. A file that ends before this row names no place, which relaxes
// the checks below.
constexpr size_t kPlaceRow = 4;
// y is the fixed map type, which together with the dungeon decides the map bounds.
constexpr size_t kLimitRow = 5;

std::string keyOf(int slot) { return geometryFileOfSlot(slot)->fileKey; }

void refreshFloorState(Hud& hud) {
    auto& rows = hud.floorStateRecords;
    // Row 3 is the highest index written below, so this one test covers both rows. A shorter table
    // is left untouched, not half refreshed, and is still saved as it is.
    if (rows.size() <= kShopCellsRow) {
        engine::logWarn(kTag, stringf("floor state holds %d rows; shop and room rows not refreshed",
                                      static_cast<int>(rows.size())));
        return;
    }
    rows[kRoomsRow].y = static_cast<float>(hud.shopRoom);
    // The kGone marks are stored too, so a woken house or a robbed shop stays that way in the
    // save.
    rows[kRoomsRow].z = static_cast<float>(hud.monsterHouseRoom);
    rows[kRoomsRow].w = static_cast<float>(hud.quakeStage);
    rows[kShopCellsRow] = {hud.shopDoorCell.x, hud.shopDoorCell.y, hud.shopKeeperCell.x, hud.shopKeeperCell.y};
}

}  // namespace

int bookedPlayTime(long long old, long long now, long long since) {
    // A clock set back adds nothing instead of taking time away: old 100, since 1000 and now 1060
    // give 160, while now 900 leaves 100. The sum is clamped as long long before it is narrowed to
    // int.
    const long long elapsed = std::max(0LL, now - since);
    return static_cast<int>(std::clamp(old + elapsed, 0LL, static_cast<long long>(kPlayTimeCap)));
}

void saveRun(Hud& hud, bool fromBackground) {
    (void)fromBackground;
    engine::logInfo(kTag, "______________SAVE_START_____________");
    // Without a started run the Hud holds nothing worth keeping, so leave before any file is
    // touched.
    if (!isStart) {
        engine::logInfo(kTag, "_____________not_start_END______________");
        return;
    }
    if (hud.dungeonId == DungeonId::Quest) {
        engine::logInfo(kTag, "_____________おやじの問題______________");
        return;
    }
    {
        // Every file first, the record of what they hold last.
        GuardedBatch batch(hud);
        MapTile::saveItem(ItemListSlot::Pouch);
        MapTile::saveItem(ItemListSlot::Floor);
        MapTile::saveEnemy();
        // Has to come before the next line, which writes these very rows; otherwise the file would
        // hold the shop and room values of an earlier refresh.
        refreshFloorState(hud);
        // saveMap1 takes either records or cells; the list that does not apply is passed empty.
        MapTile::saveMap1(hud.floorStateRecords, {}, keyOf(VecListSlot::FloorState));
        MapTile::saveMap1({}, hud.exploredFrontCells, keyOf(VecListSlot::ExploredFront));
        MapTile::saveMap1({}, hud.exploredBackCells, keyOf(VecListSlot::ExploredBack));
        MapTile::saveMap1({}, hud.changedCells, keyOf(VecListSlot::ChangedCells));
        MapTile::saveMap1(hud.identifyTable, {}, keyOf(VecListSlot::IdentifyTable));
        MapTile::saveMap1(hud.companionRecords, {}, keyOf(VecListSlot::CompanionRecords));
        MapTile::saveSikiName();

        bool writable = true;
        // The stored map is read first and then changed key by key, so entries this save does not
        // know survive the rewrite. If the read leaves writable false, the user file is not
        // written.
        engine::ValueMap user = hud.saveFileRead(savefiles::kUserFile, true, &writable);
        for (const Counter& c : kRunCounters) user[c.key] = Hud::scrambledText(c.get(hud));
        const long long now = platform::epochSeconds();
        // Taken before saveTime moves on, so that the total and the run's play time are both
        // booked with the same span.
        const long long since = saveTime;
        auto total = user.find(userkeys::kPlayTimeTotal);
        // The overall total is kept as plain text and a missing key counts as 0, whereas the run's
        // own time below goes through the scrambled form. Reading one with the other's reader
        // would give a wrong number.
        const long long oldTotal = total == user.end() ? 0 : engine::parseLeadingInt(total->second.asString());
        user[userkeys::kPlayTimeTotal] = stringf("%d", bookedPlayTime(oldTotal, now, since));
        // The next save counts from here, so no second is booked twice.
        saveTime = static_cast<int>(now);
        const long long oldRun = Hud::scrambledValue(user, userkeys::kRunPlayTime);
        user[userkeys::kRunPlayTime] = Hud::scrambledText(bookedPlayTime(oldRun, now, since));
        user[userkeys::kKillCount] = Hud::scrambledText(hud.killCount);
        if (writable) writePlain(hud, savefiles::kUserFile, user);
        // The commit has said why when it failed.
        if (!batch.finish()) return;
    }
    engine::logInfo(kTag, "______________SAVE_END______________");
}

namespace {

struct Damage {
    std::string file;
    std::string detail;
};

// The run's files for one check, each read from disk once.
struct StoredFiles {
    Hud& hud;
    FileBytes bytes;  // the files the record check has read already

    // A stored map, with `failed` set when the file exists but is no property list.
    engine::ValueMap read(const std::string& fileKey, bool* failed) const {
        // Bytes the manifest check has read are parsed again from memory, so both checks judge the
        // same content and the disk is not read twice.
        auto known = bytes.find(fileKey);
        if (known != bytes.end()) {
            bool ok = true;
            engine::ValueMap map = engine::FileUtils::valueMapFromPlist(known->second, &ok);
            *failed = !ok;
            return map;
        }
        auto& files = engine::FileUtils::getInstance();
        engine::ValueMap map = files.getValueMapFromFile(hud.savePath(fileKey));
        *failed = files.lastReadFailed();
        return map;
    }
    bool present(const std::string& fileKey) const {
        // A file counts as present once the manifest check has loaded it, without asking the disk.
        return bytes.count(fileKey) > 0 || engine::FileUtils::getInstance().isFileExist(hud.savePath(fileKey));
    }
};

// The texts of a list file in order; false when its keys have a gap.
bool entriesOf(const engine::ValueMap& map, std::vector<std::string>* out) {
    // Entries are looked up by number because text order would put "10" before "2". Keys 0, 1 and
    // 3 make a size of 3, the lookup of "2" fails and the list is refused. An empty map is valid
    // and yields no texts.
    for (size_t n = 0; n < map.size(); ++n) {
        auto it = map.find(std::to_string(n));
        if (it == map.end()) return false;
        out->push_back(it->second.asString());
    }
    return true;
}

// Always returns false, so a check can record the damage and leave in one statement.
bool fail(Damage* d, const std::string& file, const std::string& detail) {
    d->file = file;
    d->detail = detail;
    return false;
}

bool checkGeometry(const StoredFiles& files, const GeometryFile& f, const MapBounds& bounds, bool required,
                   Damage* d) {
    // Every save of a floor writes each of its lists, empty ones too: one
    // missing is a lost file, not a list without entries.
    if (required && !files.present(f.fileKey)) return fail(d, f.fileKey, "missing");
    // For such a file being present is enough; its content is not parsed here.
    if (f.check == Check::None) return true;
    bool failed = false;
    const engine::ValueMap map = files.read(f.fileKey, &failed);
    if (failed) return fail(d, f.fileKey, "not a property list");
    std::vector<std::string> texts;
    if (!entriesOf(map, &texts)) return fail(d, f.fileKey, "entries out of order");
    for (const std::string& text : texts) {
        // Cells are stored as points, cell records as four numbers of which x and y are the cell.
        // Each form needs its own parser before the same bounds test.
        if (f.check == Check::Cells) {
            const TilePos p = pointFromText(text);
            if (!bounds.holds(p.x, p.y)) return fail(d, f.fileKey, "cell " + text + " off the map");
        } else if (f.check == Check::CellRecord) {
            const Record4 r = recordFromText(text);
            if (!bounds.holds(r.x, r.y)) return fail(d, f.fileKey, "cell " + text + " off the map");
        } else if (f.check == Check::Rooms) {
            const Record4 r = recordFromText(text);
            if (r == Record4{}) continue;
            // The far edge may equal the map size, as x + z is the first column outside the room:
            // x 30 with width 10 fits a map 40 wide, width 11 does not.
            if (r.x < 0 || r.y < 0 || r.z < 0 || r.w < 0 || r.x + r.z > bounds.width || r.y + r.w > bounds.height) {
                return fail(d, f.fileKey, "room " + text + " outside the map");
            }
        }
    }
    return true;
}

// Ability slot counts of every record, and the cells of the top-level records
// of a floor list.
bool checkItems(const StoredFiles& files, const char* fileKey, const MapBounds* floorBounds, Damage* d) {
    bool failed = false;
    const engine::ValueMap map = files.read(fileKey, &failed);
    if (failed) return fail(d, fileKey, "not a property list");
    for (const auto& [key, value] : map) {
        const engine::ValueVector& s = value.asValueVector();
        if (s.size() <= kItemMadeAfterField) continue;  // skipped by the loader
        // A record may end before the slot count field; it is then accepted without one.
        if (s.size() > static_cast<size_t>(kItemSlotCountField)) {
            const int slots = storedValue(s[kItemSlotCountField]);
            // Zero and the full kAbilitySlotCount are both valid.
            if (slots < 0 || slots > Item::kAbilitySlotCount) {
                return fail(d, fileKey, stringf("record %s has %d ability slots", key, slots));
            }
        }
        // The pouch passes no bounds, so its cells are not judged. On the floor a negative
        // container id marks a top-level record; an item inside another is not tested for a cell.
        if (floorBounds && storedValue(s[kItemIdContainer]) < 0) {
            const int x = storedValue(s[kItemCellXField]);
            const int y = storedValue(s[kItemCellYField]);
            if (!floorBounds->holds(static_cast<float>(x), static_cast<float>(y))) {
                return fail(d, fileKey, stringf("record %s lies at %d,%d off the map", key, x, y));
            }
        }
    }
    return true;
}

bool checkActors(const StoredFiles& files, const MapBounds& bounds, Damage* d) {
    const char* fileKey = savefiles::kFloorMonstersFile;
    bool failed = false;
    const engine::ValueMap map = files.read(fileKey, &failed);
    if (failed) return fail(d, fileKey, "not a property list");
    for (const auto& [key, value] : map) {
        const engine::ValueVector& s = value.asValueVector();
        if (s.empty()) continue;  // skipped by the loader
        const int kind = storedValue(s[kActorKindField]);
        // The kind is tested before the position, so a record wrong in both is reported for its
        // kind.
        if (!validMonsterKind(kind)) return fail(d, fileKey, stringf("record %s has monster kind %d", key, kind));
        constexpr size_t kTileX = 8;
        constexpr size_t kTileY = 9;
        // Both tile fields must exist, which takes at least ten entries; a shorter record is
        // judged by its kind alone.
        if (s.size() > kTileY) {
            const int x = storedValue(s[kTileX]);
            const int y = storedValue(s[kTileY]);
            if (!bounds.holds(static_cast<float>(x), static_cast<float>(y))) {
                return fail(d, fileKey, stringf("record %s stands at %d,%d off the map", key, x, y));
            }
        }
    }
    return true;
}

// Works from the floor state outwards, because that file names the dungeon and map type from which
// the bounds follow. It stops at the first damage, so d describes a single file.
bool checkValues(const StoredFiles& files, Damage* d) {
    const char* stateKey = savefiles::kVecListFiles[0];
    bool failed = false;
    const engine::ValueMap stateMap = files.read(stateKey, &failed);
    if (failed) return fail(d, stateKey, "not a property list");
    std::vector<std::string> texts;
    if (!entriesOf(stateMap, &texts)) return fail(d, stateKey, "rows out of order");
    std::vector<Record4> rows;
    for (const std::string& t : texts) rows.push_back(recordFromText(t));

    // The Hud's dungeon stands in when the file is too short to name one.
    int dungeon = files.hud.dungeonId;
    int fixedMapType = 0;
    if (rows.size() > kPlaceRow) {
        dungeon = static_cast<int>(rows[kPlaceRow].x);
        const int town = static_cast<int>(rows[kPlaceRow].y);
        if (!validDungeon(dungeon) || !validTown(town)) {
            return fail(d, stateKey, stringf("dungeon %d, town %d", dungeon, town));
        }
    }
    if (rows.size() > kLimitRow) fixedMapType = static_cast<int>(rows[kLimitRow].y);

    // The pouch goes with the hero whatever is built.
    if (!checkItems(files, itemListFileKey(ItemListSlot::Pouch), nullptr, d)) return false;
    // The town needs no saved floor, so damage in the floor lists must not count against it. The
    // pouch has been checked by now.
    if (dungeon == DungeonId::Town) return true;

    // A file too short to name the place keeps the run where the Hud has it,
    // as a first start does; one that names a floor holds all its rows.
    if (rows.size() > kPlaceRow && rows.size() < kFloorStateRows) {
        return fail(d, stateKey, stringf("%d floor state rows", static_cast<int>(rows.size())));
    }
    // Needs the final dungeon and fixedMapType, so it cannot move above the rows that set them.
    const MapBounds bounds = boundsOfFloor(dungeon, fixedMapType);
    if (rows.size() > kShopCellsRow && (!bounds.holds(rows[kShopCellsRow].x, rows[kShopCellsRow].y) ||
                                        !bounds.holds(rows[kShopCellsRow].z, rows[kShopCellsRow].w))) {
        // texts and rows were filled in step, so the same index gives the raw text of the faulty
        // row.
        return fail(d, stateKey, "shop cells " + texts[kShopCellsRow] + " off the map");
    }
    // A floor state that names the place is a floor's save, with all its lists.
    const bool namesAFloor = rows.size() > kPlaceRow;
    // A missing list counts as damage only if the floor state names a place; otherwise the run may
    // simply not have saved a floor yet.
    for (const GeometryFile& f : kGeometryFiles) {
        if (!checkGeometry(files, f, bounds, namesAFloor, d)) return false;
    }
    if (!checkItems(files, itemListFileKey(ItemListSlot::Floor), &bounds, d)) return false;
    return checkActors(files, bounds, d);
}

}  // namespace

FilesCheck checkRunFiles(Hud& hud) {
    StoredFiles files{hud, {}};
    // Also fills files.bytes, which the value check below reuses. It has to run first.
    FilesCheck check = checkManifest(hud, &files.bytes);
    // A manifest failure keeps its own state and file name; values are looked at only when the
    // manifest is sound.
    if (!check.sound()) return check;
    Damage damage;
    if (!checkValues(files, &damage)) {
        // Whole files with impossible values end up here: the manifest matched, yet a cell, kind
        // or count is out of range.
        check.state = FilesState::Damaged;
        check.file = damage.file;
        check.detail = damage.detail;
        engine::logWarn(kTag, "damaged save file " + damage.file + ": " + damage.detail);
    }
    return check;
}

StartChoice startChoice(int dungeonId, int floorBuildMark, const FilesCheck& files) {
    // Asked first because the town is built anew anyway, whatever the mark or the files say.
    if (dungeonId == DungeonId::Town) return StartChoice::BuildTown;
    // Comes before the file check, so a mark of 50 rebuilds even from sound files and logs no
    // warning; 49 goes on to the check.
    if (floorBuildMark >= kFloorBuildCutOff) return StartChoice::RebuildFloor;
    if (!files.sound()) {
        engine::logWarn(kTag, "the saved floor is not whole (" + files.file + "); a fresh floor is built");
        return StartChoice::RebuildFloor;
    }
    return StartChoice::ResumeFloor;
}

}  // namespace runsave

void MapTile::saveMap(bool toBackground) { runsave::saveRun(*Hud::getInstance(), toBackground); }

// The geometry list files (cells and four-number records of the floor, the
// floor state, explored cells, the identification table, the companions) and
// the label file of the kinds the player named.

#include "engine/Log.h"
#include "hud/Hud.h"
#include "hud/SaveFiles.h"
#include "map/MapTile.h"
#include "map/SaveManifest.h"
#include "map/SaveRecords.h"
#include "text/TextFormat.h"

namespace {

constexpr const char* kTag = "save";

}  // namespace

void MapTile::saveMap1(std::vector<Record4> records, std::vector<TilePos> points, std::string fileKey) {
    engine::PlistWriter out;
    if (points.empty()) {
        out.reserve(records.size() * 64 + 256);
        runsave::writeEntries(out, records);
    } else {
        out.reserve(points.size() * 48 + 256);
        runsave::writeEntries(out, points);
    }
    runsave::writeGuardedText(*Hud::getInstance(), fileKey, out.finish());
}

void MapTile::mapLoadVec(bool points, std::string fileKey, int slot) {
    Hud& hud = *Hud::getInstance();
    const engine::ValueMap map = hud.saveFileRead(fileKey);
    const runsave::GeometryFile* file = runsave::geometryFileOfSlot(slot);
    std::vector<TilePos>* pointList = nullptr;
    std::vector<Record4>* recordList = nullptr;
    if (file && points && file->points) pointList = file->points(hud, this);
    if (file && !points && file->records) recordList = file->records(hud, this);
    // Only the index safety of the cells is checked here; what a floor needs
    // of its files is checked once at the start, before the floor is chosen.
    const runsave::MapBounds bounds;
    const bool cells = file && file->check == runsave::Check::Cells;
    for (size_t n = 0; n < map.size(); ++n) {
        auto it = map.find(std::to_string(n));
        if (it == map.end()) {
            engine::logWarn(kTag, stringf("list file %s has no entry %d; skipped", fileKey, static_cast<int>(n)));
            continue;
        }
        const std::string text = it->second.asString();
        if (pointList) {
            const TilePos p = runsave::pointFromText(text);
            if (cells && !bounds.holds(p.x, p.y)) {
                engine::logWarn(kTag, stringf("list file %s entry %d: cell %s off the map; skipped", fileKey,
                                              static_cast<int>(n), text));
                continue;
            }
            pointList->push_back(p);
        } else if (recordList) {
            if (slot == runsave::VecListSlot::CompanionRecords && recordList->size() >= runsave::kCompanionRecordsCap) {
                break;
            }
            recordList->push_back(runsave::recordFromText(text));
        }
    }
}

void MapTile::saveSikiName() {
    Hud& hud = *Hud::getInstance();
    engine::ValueMap map;
    for (size_t i = 0; i < hud.identifyLabels.size(); ++i) map[std::to_string(i)] = hud.identifyLabels[i];
    runsave::writeGuarded(hud, savefiles::kIdentifyLabelsFile, map);
}

void MapTile::loadSikiName() {
    Hud& hud = *Hud::getInstance();
    const engine::ValueMap map = hud.saveFileRead(savefiles::kIdentifyLabelsFile);
    for (size_t n = 0; n < map.size(); ++n) {
        auto it = map.find(std::to_string(n));
        hud.identifyLabels.push_back(it == map.end() ? std::string() : it->second.asString());
    }
    if (map.empty()) hud.identifyLabels.emplace_back();
}

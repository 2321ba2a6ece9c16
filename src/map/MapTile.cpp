#include "map/MapTile.h"

#include <cmath>
#include <limits>

#include "app/GameGlobals.h"
#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/ClippingNode.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/SaveCommit.h"
#include "hud/SaveFiles.h"
#include "hud/UserFileKeys.h"
#include "map/ActorMarks.h"
#include "map/FloorDump.h"
#include "map/RunSave.h"
#include "map/SaveRecords.h"
#include "text/TextFormat.h"

namespace {

constexpr const char* kTag = "MapTile";

// Children of the map layer.
constexpr int kFogClipZ = 1;
constexpr int kSightClipZ = 3;
constexpr int kSightClipTag = 2;
constexpr int kShadeTag = 1;     // the darkness of fogClip
constexpr int kSightFillTag = 0;

constexpr uint8_t kFogOpacity = 120;
constexpr float kActorScale = 2.5f;

// The light's shape: one disc and five parts laid around it by the light code.
struct StencilPart {
    const char* frame;
    engine::Vec2 anchor;
    engine::Vec2 position;
};
constexpr StencilPart kStencilParts[5] = {
    {"spot_5.png", {0, 0}, {0, 0}},
    {"spot_5.png", {0, 0}, {0, 0}},
    {"spot_5.png", {0, 0}, {0, 0}},
    {"spot_2.png", {0, 1}, {0, 120}},
    {"spot_2.png", {0, 1}, {120, 240}},
};

// The fog maps wrap around once they have scrolled a whole screen away.
constexpr float kClipWrap = 640.0f;

// Floor state rows read at start: row 4 holds where the run is, row 6 the
// title's repair flag.
constexpr size_t kPlaceRow = 4;
constexpr size_t kRepairRow = 6;

// The vector-list slots of the two files read at start.
constexpr int kFloorStateSlot = 0;
constexpr int kCompanionSlot = 21;

// A whole number read from a save file, or nothing when it is not one an int holds.
bool wholeFromSave(float value, int& out) {
    if (!std::isfinite(value)) return false;
    const float t = std::trunc(value);
    if (t < static_cast<float>(std::numeric_limits<int>::min()) ||
        t >= static_cast<float>(std::numeric_limits<int>::max()))
        return false;
    out = static_cast<int>(t);
    return true;
}

bool isKnownDungeon(int id) {
    return id == DungeonId::Town || (id >= DungeonId::First && id <= DungeonId::Last) || id == DungeonId::Quest;
}

engine::Sprite* makeStencil(std::array<engine::Sprite*, 5>& parts) {
    engine::Sprite* stencil = engine::Sprite::createWithSpriteFrameName("spot_1.png");
    for (size_t i = 0; i < parts.size(); ++i) {
        engine::Sprite* part = engine::Sprite::createWithSpriteFrameName(kStencilParts[i].frame);
        part->setAnchorPoint(kStencilParts[i].anchor);
        part->setPosition(kStencilParts[i].position);
        stencil->addChild(part);
        parts[i] = part;
    }
    return stencil;
}

}  // namespace

// ------------------------------------------------------------ the run position

void applyFloorStateRows(Hud& hud) {
    const std::vector<Record4>& rows = hud.floorStateRecords;
    if (rows.size() > kPlaceRow) {
        const Record4& place = rows[kPlaceRow];
        int dungeon = 0;
        int town = 0;
        if (wholeFromSave(place.x, dungeon) && wholeFromSave(place.y, town) && isKnownDungeon(dungeon) && town >= 0) {
            hud.townNumber = town;
            hud.dungeonId = dungeon;
            hud.savedPlayerPos = TilePos(place.z, place.w);
        } else {
            engine::logWarn(kTag, "floor state row 4 names no known place (" + std::to_string(place.x) + ", " +
                                      std::to_string(place.y) + "); the run stays where it was");
        }
    }
    if (rows.size() > kRepairRow) hud.pouchToResale = rows[kRepairRow].x != 0.0f;
}

// A run in a dungeon whose user file was lost reads floor 0, a floor no
// stairs lead to, and the floor state does not hold the floor number: the run
// goes back to the town as the title's repair sends it.
void returnLostRunToTown(Hud& hud) {
    if (hud.dungeonId < DungeonId::First || hud.dungeonId > DungeonId::Last || hud.floorNumber < 0) return;
    engine::logWarn(kTag, stringf("the run names dungeon %d but floor %d, a floor that does not exist; it goes "
                                  "back to the town",
                                  hud.dungeonId, hud.floorNumber));
    std::vector<Record4>& rows = hud.floorStateRecords;
    if (rows.size() < runsave::kFloorStateRows) rows.resize(runsave::kFloorStateRows);
    rows[kPlaceRow].x = 0;
    rows[kPlaceRow].y = 0;
    rows[kRepairRow].x = 1;
    MapTile::saveMap1(rows, {}, savefiles::kVecListFiles.front());
    hud.dungeonId = DungeonId::Town;
    hud.townNumber = 0;
    hud.pouchToResale = true;
}

// ------------------------------------------------------------------- the layer

MapTile* MapTile::create() {
    auto* layer = new MapTile();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool MapTile::init() {
    if (!Layer::init()) return false;
    Hud& hud = *Hud::getInstance();
    registerFloorDumpSection();
    mapHudload();
    makeFog();
    makeSight();
    makePlayer(hud);
    restoreRunPosition(hud);
    buildStartFloor(hud);
    scheduleUpdate();
    return true;
}

void MapTile::makeFog() {
    engine::ColorLayer* shade = engine::ColorLayer::create(engine::Color4B(0, 0, 0, kFogOpacity));
    fogStencil = makeStencil(fogStencilParts);
    fogClip = engine::ClippingNode::create(fogStencil);
    fogClip->addChild(shade, 1, kShadeTag);
    fogClip->setInverted(true);
    fogClip->setAlphaThreshold(0.0f);
    addChild(fogClip, kFogClipZ);
}

void MapTile::makeSight() {
    engine::ColorLayer* fill = engine::ColorLayer::create(engine::Color4B(0, 0, 0, 0));
    sightStencil = makeStencil(sightStencilParts);
    sightClip = engine::ClippingNode::create(sightStencil);
    sightClip->addChild(fill, 1, kSightFillTag);
    sightClip->setInverted(false);
    sightClip->setAlphaThreshold(0.0f);
    addChild(sightClip, kSightClipZ, kSightClipTag);
}

void MapTile::makePlayer(Hud& hud) {
    playerActor = Enemy::createEnemy(0);
    sightClip->addChild(playerActor, 1, 0);
    hud.floorMonsters.pushBack(playerActor);
    playerActor->setScale(kActorScale);
    playerActor->setAliased(true);
    maprules::addActorMarks(playerActor);
}

void MapTile::restoreRunPosition(Hud& hud) {
    hud.lostItems.clear();
    loadItem(12);
    hud.floorStateRecords.clear();
    hud.companionRecords.clear();
    mapLoadVec(false, savefiles::kVecListFiles.front(), kFloorStateSlot);
    mapLoadVec(false, savefiles::kVecListFiles.back(), kCompanionSlot);
    applyFloorStateRows(hud);
    returnLostRunToTown(hud);
}

void MapTile::buildStartFloor(Hud& hud) {
    if (hud.dungeonId == DungeonId::Town) {
        hud.pouch.clear();
        loadItem(1);
        mapMakeTown();
        hud.setFloorItem();
        hud.soundBGM("bgm_town.mp3");
        return;
    }
    const int mark = hud.userLoad(userkeys::kFloorBuildMark);
    // A save holding what no floor can goes back to the save before it; only
    // when that one is not whole either is the floor rebuilt, like a floor
    // build cut off.
    runsave::FilesCheck files = runsave::checkRunFiles(hud);
    if (files.state == runsave::FilesState::Damaged && savecommit::fallBack(hud, files.file, files.detail)) {
        // The previous save is whole: the run resumes there, user file and all.
        hud.loadFirst();
        restoreRunPosition(hud);
        if (hud.dungeonId == DungeonId::Town) {
            buildStartFloor(hud);
            return;
        }
        files = runsave::checkRunFiles(hud);
    }
    if (!files.sound() && files.file != runsave::kManifestFile) {
        // What the rebuild overwrites is kept for inspection first.
        const std::string path = hud.savePath(files.file);
        if (engine::FileUtils::getInstance().isFileExist(path)) hud.saveFileSetAside(path);
    }
    if (runsave::startChoice(hud.dungeonId, mark, files) == runsave::StartChoice::ResumeFloor) {
        hud.resumeFlag = true;
        mapReMake(true);
        return;
    }
    engine::logInfo(kTag, "************_____________________**************REMAKE");
    hud.pouch.clear();
    loadItem(1);
    loadEnemy(true);
    hud.bgmNumber = 70;  // no floor plays 70, so the rebuild starts the dungeon's music
    mapReMake(false);
    hud.refleshHud(0);
}

void MapTile::update(float dt) {
    (void)dt;  // the fog moves by frames, not by time
    for (engine::TileMap* clip : clipMaps) {
        if (!clip) continue;
        const float x = clip->getPosition().x;
        if (x > kClipWrap) {
            clip->setPosition({-kClipWrap, 0});
        } else if (x < -kClipWrap) {
            clip->setPosition({kClipWrap, 0});
        } else {
            clip->setPosition({x + clipScrollSpeed, 0});
        }
    }
}

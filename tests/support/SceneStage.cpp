/*
 * Prepares a Hud in a running scene without the game scene, and puts actors on it for tests to
 * play with. SceneStage::SetUp resets the shared singletons, points the file lookup at a scratch
 * folder and the pack, calls the virtual beforeHud, and only then builds the Hud. The derived
 * SetUps call it first and then add a map layer with the test floor, or a plain layer. Actors
 * added by the stages go both into the node tree and into the Hud's floorMonsters list, and the
 * two have to stay in step.
 */
#include "support/SceneStage.h"

#include "support/FloorStage.h"

namespace testing_support {

std::vector<std::string> searchPathsWithFont(const std::filesystem::path& scratch) {
    std::vector<std::string> paths{assetDir()};
    // The pack alone is searched first, so the lookup below tells whether the pack itself brings
    // the font. The caller still has to set the paths returned.
    engine::FileUtils::getInstance().setSearchPaths(paths);
    if (!engine::FileUtils::getInstance().fullPathForFilename("PixelMplus12-Regular.ttf").empty()) {
        return paths;
    }
    const char* candidates[] = {
        "/usr/share/fonts/opentype/mplus/Mplus1Code-Regular.otf",
        "/usr/share/fonts/opentype/mplus/Mplus1-Regular.otf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    };
    for (const char* candidate : candidates) {
        if (!std::filesystem::exists(candidate)) continue;
        std::filesystem::path fonts = scratch / "fonts";
        std::filesystem::create_directories(fonts);
        std::error_code ec;
        // The link carries the pack font's file name, so a lookup by that name finds the system
        // font. Only the first candidate that exists is tried; if there is none, or the link
        // fails, the result is the pack folder alone.
        std::filesystem::create_symlink(candidate, fonts / "PixelMplus12-Regular.ttf", ec);
        if (!ec) paths.push_back(fonts.string() + "/");
        break;
    }
    return paths;
}

void SceneStage::SetUp() {
    engine::setLogQuiet(true);
    engine::clearLogLines();
    Hud::resetForTests();
    engine::Director::getInstance().reset();
    engine::AudioEngine::getInstance().clearCalls();
    dir_ = makeTempDir(folderPrefix_);
    engine::FileUtils::getInstance().setWritablePath(dir_.string() + "/");
    engine::FileUtils::getInstance().setSearchPaths(searchPathsWithFont(dir_));
    // Comes after the search paths, since the overrides load sheets and texts from the pack, and
    // before the Hud is first asked for.
    beforeHud();
    hud = Hud::getInstance();
    scene_ = engine::Scene::create();
    engine::Director::getInstance().runWithScene(scene_);
    hud->attachToScene(scene_);
}

void SceneStage::TearDown() {
    Hud::resetForTests();
    engine::Director::getInstance().reset();
    std::error_code ec;
    // Removes the scratch folder with any font link in it; remove_all deletes a link itself, not
    // the font it points to.
    std::filesystem::remove_all(dir_, ec);
}

void MapFloorStage::beforeHud() {
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("_sheet_Zentharo.plist");
    LocalizedString("text_82");  // loads the text file from the pack
    // Seeded last, so numbers drawn while loading do not shift the ones the Hud and the floor get.
    platform::seedRandom(77);
}

void MapFloorStage::SetUp() {
    SceneStage::SetUp();
    hud->inTown = false;
    hud->dungeonId = 2;
    hud->floorNumber = -3;
    hud->floorMonsters.clear();
    map = MapTile::create();
    scene_->addChild(map, 0);
    // Set again so that the flag is false for layFloor, whatever creating the map layer left in
    // it.
    hud->inTown = false;
    // Kept last: a failed ASSERT leaves only layFloor, and any step after it here would still run
    // with pointers that may be null. GoogleTest then skips the test body.
    layFloor();
}

void MapFloorStage::layFloor() {
    engine::TileMap* floor = loadTestFloor("floor_play.tmx");
    ASSERT_NE(floor, nullptr);
    map->shokika();
    map->useFloorMap(floor, -22);
    // The layer's own init made the clipping, the stencils and the player.
    ASSERT_NE(map->fogClip, nullptr);
    ASSERT_NE(map->sightClip, nullptr);
    ASSERT_NE(map->playerActor, nullptr);
    // The player is added only to an empty list, so laying the floor a second time does not enter
    // the actor twice.
    if (hud->floorMonsters.empty()) hud->floorMonsters.pushBack(map->playerActor);

    map->useMinimap(*hud);
    ASSERT_NE(map->hudMap, nullptr);
    ASSERT_NE(map->hudCursor, nullptr);

    listPlayFloor(*map);
    // The floor build paints the minimap and leaves it unexplored.
    map->mapHudload();
    map->mapHudRemake();
    // Needs the rooms listed above, because the actor's room index is looked up from the cell.
    putPlayer({10, 8});
}

void MapFloorStage::putPlayer(TilePos cell) {
    Enemy* p = map->playerActor;
    p->tilePos = cell;
    // Current and next cell are the same, so the actor stands still with no step under way. Light
    // and minimap are not refreshed here; a test that moves the player has to ask for that itself.
    p->nextTilePos = cell;
    p->setPosition(map->tileCoordDecoord(cell, false, true).toVec2());
    p->roomIndex = map->roomNumber(cell);
}

Enemy* MapFloorStage::addMonster(int kind, TilePos cell, int sleep) {
    Enemy* unit = Enemy::createEnemy(kind);
    unit->tilePos = cell;
    unit->nextTilePos = cell;
    unit->roomIndex = map->roomNumber(cell);
    unit->sleepTurns = sleep;
    unit->setPosition(map->tileCoordDecoord(cell, false, true).toVec2());
    unit->setScale(2.5f);
    // A child of the sight clip, so the monster is drawn through that clip; the list entry below
    // is what makes it one of the floor's monsters.
    map->sightClip->addChild(unit, 1);
    hud->floorMonsters.pushBack(unit);
    return unit;
}

// Compares whole lines with the pack's unfilled text, so a message with arguments put into it does
// not match. A key absent from the pack fails the test through packText.
bool MapFloorStage::said(const std::string& key) const {
    const std::string text = packText(key);
    const auto has = [&](const std::vector<std::string>& v) { return std::find(v.begin(), v.end(), text) != v.end(); };
    return has(hud->messageHistory) || has(hud->messageQueue);
}

bool MapFloorStage::played(const std::string& call) {
    for (const std::string& c : engine::AudioEngine::getInstance().calls()) {
        // A match anywhere in a logged call is enough, so part of a sound's name will do. The log
        // goes back to the clearing in SetUp.
        if (c.find(call) != std::string::npos) return true;
    }
    return false;
}

void MapFloorStage::shot(const std::filesystem::path& file) const {
    engine::Director::getInstance().drawScene();
    engine::Director::getInstance().getRenderer().canvas().savePNG(file.string());
}

void LayerStage::beforeHud() {
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("_sheet_Zentharo.plist");
    platform::seedRandom(5);
}

void LayerStage::SetUp() {
    SceneStage::SetUp();
    layer = engine::Layer::create();
    scene_->addChild(layer, 0);
    // Emptied first so that the hero added next is the first entry of the list.
    hud->floorMonsters.clear();
    player = addActor(0, {300, 500});
    player->isFriend = true;
}

Enemy* LayerStage::addActor(int kind, PixelPos at) {
    Enemy* unit = Enemy::createEnemy(kind);
    unit->setPosition(at.toVec2());
    // The step target equals the position, so the actor has no distance left to walk. Places are
    // pixels on this stage; no cell or room is set.
    unit->stepTargetPos = at;
    layer->addChild(unit, 1);
    hud->floorMonsters.pushBack(unit);
    return unit;
}

std::vector<engine::Node*> LayerStage::effectNodes() const {
    std::vector<engine::Node*> nodes;
    for (engine::Node* child : layer->getChildren()) {
        // Looks at direct children only; whatever hangs below an actor or an effect is not
        // counted.
        if (!dynamic_cast<Enemy*>(child)) nodes.push_back(child);
    }
    return nodes;
}

// Steps before it looks, so an already clear layer gives 1, and an effect gone after the third
// frame gives 3. With the default limit of 400, a result of 401 means nodes were still there.
int LayerStage::framesUntilClear(int limit) const {
    for (int n = 1; n <= limit; ++n) {
        frames(1);
        if (effectNodes().empty()) return n;
    }
    return limit + 1;
}

std::vector<std::string> LayerStage::soundCalls() {
    std::vector<std::string> sounds;
    for (const std::string& call : engine::AudioEngine::getInstance().calls()) {
        // The prefix with its blank is 7 characters long, so "effect hit" gives "hit"; calls of
        // other kinds are left out.
        if (call.rfind("effect ", 0) == 0) sounds.push_back(call.substr(7));
    }
    return sounds;
}

}  // namespace testing_support

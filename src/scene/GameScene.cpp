/*
 * Builds the dungeon scene and its layer, drives the layer once a frame, and ends it by fading to
 * the title. Construction enters a layer in a shared list and destruction takes it out; running()
 * looks there to recognise a child of the active scene. init() sets the speed, creates the map,
 * then picks the player, and either starts the frame tick or leaves a resumed floor waiting behind
 * a dialog.
 */
#include "scene/GameScene.h"

#include "app/BackHud.h"
#include "app/GameGlobals.h"
#include "app/HelloWorld.h"
#include "catalogue/Enemy.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "platform/Clock.h"
#include "scene/TurnRules.h"

#include <algorithm>
#include <new>
#include <vector>

// The layer joins the scene only after its init() has finished, so running() cannot return it
// while init() is still at work. If create() fails, the scene still comes back, with the two
// singletons attached but no layer.
engine::Scene* GameScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (GameScene* layer = GameScene::create()) scene->addChild(layer, 0);
    Hud::getInstance()->attachToScene(scene);
    BackHud::getInstance()->attachToScene(scene);
    return scene;
}

namespace {
// Every GameScene alive: the turn code asks for the running one many times a
// frame, and matching these is cheaper than casting each layer of the scene.
std::vector<GameScene*>& liveLayers() {
    static std::vector<GameScene*> layers;
    return layers;
}
}  // namespace

GameScene::GameScene() { liveLayers().push_back(this); }

GameScene* GameScene::running() {
    engine::Scene* scene = engine::Director::getInstance().getActiveScene();
    if (!scene) return nullptr;
    const std::vector<GameScene*>& layers = liveLayers();
    for (engine::Node* child : scene->getChildren()) {
        // The search compares addresses only, and a match proves that the child was constructed as
        // a GameScene, which is what makes the static_cast valid.
        if (std::find(layers.begin(), layers.end(), child) != layers.end()) return static_cast<GameScene*>(child);
    }
    return nullptr;
}

GameScene* GameScene::create() {
    auto* layer = new (std::nothrow) GameScene();
    if (!layer) return nullptr;
    if (!layer->init()) {
        // The constructor has already listed the layer, so deleting it also runs the destructor
        // that unlists it.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

GameScene::~GameScene() {
    std::erase(liveLayers(), this);
    areaTargets.clear();
    // Actions still holding continuations may go after this layer.
    for (Continuation* token : continuations_) token->owner = nullptr;
}

namespace {

// These tags are looked up among the children of the hero's sprite, so 0 does not clash with
// kPlayerTag, which is also 0 but is a tag in the map.
constexpr int kWeaponOverlay = 0;
constexpr int kShieldOverlay = 1;
constexpr int kFrontPose = 6;

}  // namespace

void GameScene::initTouch() {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { onTouchCancelled(t, e); };
    addTouchListener(listener);
}

bool GameScene::init() {
    if (!Layer::init()) return false;
    Hud& hud = *Hud::getInstance();
    saveTime = static_cast<int>(platform::epochSeconds());
    BackHud::getInstance()->hudMake();
    initTouch();

    const turnrules::GameSpeed speed = turnrules::gameSpeed(hud.setGameSpeed);
    stepFrames = speed.stepFrames;
    hud.baseWaitSeconds = speed.baseWaitSeconds;
    stepFramesNow = stepFrames;
    areaTargets.clear();

    mapLayer = MapTile::create();
    addChild(mapLayer);
    MapTile::registerPlayDump();
    registerTurnDump();
    // A story scene of the town build hides the backdrop too; this scene's
    // backdrop joins it only now.
    if (hud.uiMode == UiMode::LongMessage) BackHud::getInstance()->setVisible(false);
    // On an empty floor the player is null, hence the checks on hero below.
    player = hud.floorMonsters.empty() ? nullptr : hud.floorMonsters.at(0);
    enemyReMigawari(true);
    if (!hud.resumeFlag) {
        scheduleUpdate();
        return true;
    }
    // A resumed floor waits for the resume dialog's answer before anything moves.
    Enemy* hero = player;
    if (hero && hero->monsterKind != 0) {
        henge(true, true, hero->monsterKind);
        changeSprite(Enemy::frameName(hero->monsterKind, kFrontPose, 1), hero);
    }
    if (hero && hud.persistentStatus == 1) mapLayer->enemyStatusEffect(hero, 15);
    if (hero && hud.persistentStatus == 2) mapLayer->enemyStatusEffect(hero, 16);
    hud.uiMode = UiMode::ResumeDialog;
    hud.openSentaku();
    if (hero) {
        if (engine::Node* weapon = hero->getChildByTag(kWeaponOverlay)) weapon->setVisible(false);
        if (engine::Node* shield = hero->getChildByTag(kShieldOverlay)) shield->setVisible(false);
    }
    enemyHakkaku();
    soubi(true, false);
    return true;
}

void GameScene::update(float) { updateEnemy(); }

void GameScene::updateEnemy() {
    // Animation advances even while inputWait blocks the walking steps. Retired sprites are erased
    // last, because both calls before may still be looping over actors.
    updateEnemySprite();
    if (Hud::getInstance()->inputWait == 0) updateEnemyMove();
    flushRetired();
}

int GameScene::nameFile(const Enemy* actor) {
    if (!actor) return 0;
    // For example, monsterKind 12 gives 12 with decoyState 0, but 0, the player's look, with any
    // other decoyState.
    return actor->decoyState != 0 ? 0 : actor->monsterKind;
}

void GameScene::changeSprite(const std::string& frameName, engine::Sprite* sprite) {
    if (sprite) sprite->setSpriteFrame(frameName);
}

void GameScene::returnToTitle() {
    BackHud* back = BackHud::getInstance();
    if (back->flashLayer) {
        back->flashLayer->removeFromParentAndCleanup(true);
        // The singleton keeps this pointer, so it is cleared to stop a later call from removing
        // the same layer again.
        back->flashLayer = nullptr;
    }
    touchedButton = 0;
    heldCommand = 0;
    // Phase 2 only redraws the resting pad, so the empty point is no touch; the button and command
    // are reset first so that neither stays held.
    changeBtn(engine::Vec2(), 2);
    Hud* hud = Hud::getInstance();
    // The title starts the next game; until then nothing answers the pad.
    hud->uiMode = UiMode::ResumeDialog;
    hud->closeSentaku(true);
    engine::AudioEngine::getInstance().stopBackgroundMusic();
    hud->soundEffect("se_enter.wav");
    engine::Director::getInstance().replaceScene(engine::TransitionFade::create(1.0f, HelloWorld::createScene()));
}

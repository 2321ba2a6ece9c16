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
#include "map/ActorMarks.h"
#include "map/MapTile.h"
#include "platform/Clock.h"
#include "scene/TurnRules.h"

#include <new>

engine::Scene* GameScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (GameScene* layer = GameScene::create()) scene->addChild(layer, 0);
    Hud::getInstance()->attachToScene(scene);
    BackHud::getInstance()->attachToScene(scene);
    return scene;
}

GameScene* GameScene::running() {
    engine::Scene* scene = engine::Director::getInstance().getActiveScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<GameScene*>(child)) return layer;
    }
    return nullptr;
}

GameScene* GameScene::create() {
    auto* layer = new (std::nothrow) GameScene();
    if (!layer) return nullptr;
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

GameScene::~GameScene() { areaTargets.clear(); }

namespace {

constexpr int kWeaponOverlay = 0;
constexpr int kShieldOverlay = 1;
constexpr int kFrontPose = 6;

}  // namespace

void GameScene::initTouch() {
    // The pad's own touch handlers replace these lambdas.
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event*) {
        changeBtn(t->getLocation(), 0);
        return true;
    };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event*) { changeBtn(t->getLocation(), 1); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event*) { changeBtn(t->getLocation(), 2); };
    listener->onTouchCancelled = [this](engine::Touch* t, engine::Event*) { changeBtn(t->getLocation(), 2); };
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
    updateEnemySprite();
    if (Hud::getInstance()->inputWait == 0) updateEnemyMove();
    flushRetired();
}

int GameScene::nameFile(const Enemy* actor) {
    if (!actor) return 0;
    return actor->decoyState != 0 ? 0 : actor->monsterKind;
}

void GameScene::changeSprite(const std::string& frameName, engine::Sprite* sprite) {
    if (sprite) sprite->setSpriteFrame(frameName);
}

int GameScene::padButtonAt(const engine::Vec2& point) const {
    Hud* hud = Hud::getInstance();
    engine::Node* panel = hud->getChildByTag(89);
    if (!panel || !panel->isVisible()) return 0;
    const engine::Vec2 local = panel->convertToNodeSpace(point);
    for (int b = 1; b <= 18; ++b) {
        engine::Node* button = panel->getChildByTag(b);
        if (!button || !button->isVisible()) continue;
        if (button->getBoundingBox().containsPoint(local)) return b;
    }
    return 0;
}

void GameScene::changeBtn(const engine::Vec2& point, int phase) {
    Hud* hud = Hud::getInstance();
    if (phase == 2) {
        hud->keyRepeatVertical = 0;
        hud->keyRepeatHorizontal = 0;
        return;
    }
    if (phase != 0 || floorRebuilding) return;
    if (answerDialog(padButtonAt(point))) return;
    if (hud->menuState == MenuState::None) return;
    // In a list, a held direction starts the key repeat of the HUD's update.
    switch (hud->btnSetuyaku(padButtonAt(point))) {
        case 2: hud->keyRepeatVertical = 1; break;
        case 6: hud->keyRepeatVertical = -1; break;
        case 4: hud->keyRepeatHorizontal = 1; break;
        case 8: hud->keyRepeatHorizontal = -1; break;
        default: break;
    }
}

void GameScene::returnToTitle() {
    BackHud* back = BackHud::getInstance();
    if (back->flashLayer) {
        back->flashLayer->removeFromParentAndCleanup(true);
        back->flashLayer = nullptr;
    }
    Hud* hud = Hud::getInstance();
    hud->closeSentaku(false);
    engine::AudioEngine::getInstance().stopBackgroundMusic();
    hud->soundEffect("se_enter.wav");
    engine::Director::getInstance().replaceScene(engine::TransitionFade::create(1.0f, HelloWorld::createScene()));
}

void GameScene::playerYajirusi(bool show, int dir) {
    if (!mapLayer || !mapLayer->playerActor || dir < 0 || dir > 8) return;
    Enemy* hero = mapLayer->playerActor;
    const engine::Size size = hero->getContentSize();
    const engine::Vec2 centre(size.width / 2, size.height / 2);
    for (int code = 1; code <= 8; ++code) {
        if (engine::Node* arrow = hero->getChildByTag(maprules::kFirstArrowTag + code - 1)) {
            arrow->setVisible(dir == 0 ? show : code == dir);
        }
    }
    for (int n = 0; n < maprules::kCellMarks; ++n) {
        engine::Node* mark = hero->getChildByTag(maprules::kFirstCellMarkTag + n);
        if (!mark) continue;
        mark->setPosition(dir == 0 ? centre : centre + maprules::cellMarkOffset(dir, n));
        mark->setVisible(dir == 0 ? show : true);
    }
}

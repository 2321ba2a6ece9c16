#include "scene/GameScene.h"

#include "app/BackHud.h"
#include "app/GameGlobals.h"
#include "app/HelloWorld.h"
#include "catalogue/Enemy.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Touch.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "platform/Clock.h"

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
    auto* layer = new GameScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool GameScene::init() {
    if (!Layer::init()) return false;
    saveTime = static_cast<int>(platform::epochSeconds());
    BackHud::getInstance()->hudMake();

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { onTouchCancelled(t, e); };
    addTouchListener(listener);

    mapLayer = MapTile::create();
    addChild(mapLayer);
    MapTile::registerPlayDump();
    // A story scene of the town build hides the backdrop too; this scene's
    // backdrop joins it only now.
    if (Hud::getInstance()->uiMode == UiMode::LongMessage) BackHud::getInstance()->setVisible(false);
    if (Hud::getInstance()->resumeFlag) {
        Hud::getInstance()->uiMode = UiMode::ResumeDialog;
        Hud::getInstance()->openSentaku();
    }
    return true;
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

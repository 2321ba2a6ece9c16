#include "scene/GameScene.h"

#include "app/BackHud.h"
#include "app/GameGlobals.h"
#include "app/HelloWorld.h"
#include "catalogue/Enemy.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Touch.h"
#include "hud/Hud.h"
#include "map/ActorMarks.h"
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
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event*) {
        changeBtn(t->getLocation(), 0);
        return true;
    };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event*) { changeBtn(t->getLocation(), 1); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event*) { changeBtn(t->getLocation(), 2); };
    listener->onTouchCancelled = [this](engine::Touch* t, engine::Event*) { changeBtn(t->getLocation(), 2); };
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
    Enemy* player = mapLayer->playerActor;
    const engine::Size size = player->getContentSize();
    const engine::Vec2 centre(size.width / 2, size.height / 2);
    for (int code = 1; code <= 8; ++code) {
        if (engine::Node* arrow = player->getChildByTag(maprules::kFirstArrowTag + code - 1)) {
            arrow->setVisible(dir == 0 ? show : code == dir);
        }
    }
    for (int n = 0; n < maprules::kCellMarks; ++n) {
        engine::Node* mark = player->getChildByTag(maprules::kFirstCellMarkTag + n);
        if (!mark) continue;
        mark->setPosition(dir == 0 ? centre : centre + maprules::cellMarkOffset(dir, n));
        mark->setVisible(dir == 0 ? show : true);
    }
}

#include "app/BackHud.h"

#include "engine/Actions.h"
#include "engine/Director.h"

BackHud* BackHud::backHud_Singleton = nullptr;

BackHud* BackHud::getInstance() {
    if (!backHud_Singleton) backHud_Singleton = new BackHud();
    return backHud_Singleton;
}

BackHud::~BackHud() {
    if (backHud_Singleton == this) backHud_Singleton = nullptr;
}

void BackHud::hudMake() {
    // Works on the singleton whatever instance it is called on.
    BackHud* self = getInstance();
    engine::Size win = engine::Director::getInstance().getWinSize();
    engine::ColorLayer* layer =
        engine::ColorLayer::create(engine::Color4B(0, 0, 0, 255), win.width, win.height);
    self->flashLayer = layer;
    // A layer of an earlier call that was not removed stays below this one.
    self->addChild(layer, 1, 1);

    auto* cycle = engine::Sequence::create(
        engine::TintTo::create(0.0f, 0, 0, 0), engine::DelayTime::create(0.4f),
        engine::TintTo::create(0.0f, 120, 120, 120), engine::DelayTime::create(0.4f),
        engine::TintTo::create(0.0f, 205, 205, 205), engine::DelayTime::create(0.4f),
        engine::TintTo::create(0.0f, 120, 120, 120), engine::DelayTime::create(0.4f));
    layer->runAction(engine::Repeat::create(cycle, 4294967295u));
}

void BackHud::attachToScene(engine::Node* scene) {
    if (!scene) return;
    // addChild takes the backdrop out of the scene that held it first.
    scene->addChild(this, -1);
}

void BackHud::resetForTests() {
    BackHud* self = backHud_Singleton;
    if (!self) return;
    self->removeFromParentAndCleanup(true);
    self->release();
}

#include "hud/Hud.h"

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "hud/SaveCommit.h"

void registerHudDumpSection();

Hud* Hud::hud_Singleton = nullptr;

Hud::Hud() = default;

Hud::~Hud() {
    if (hud_Singleton == this) hud_Singleton = nullptr;
}

Hud* Hud::getInstance() {
    if (hud_Singleton) return hud_Singleton;
    // The pointer is set before hudMake, which reaches the Hud through it. The
    // static pointer keeps the object's own reference: nothing releases it.
    hud_Singleton = new Hud();
    hud_Singleton->hudMake();
    registerHudDumpSection();
    return hud_Singleton;
}

void Hud::hudMake() {
    padPanelMake();
    // The pad layout below reads the stored settings.
    loadFirst();
    padButtonsMake();
    messageWindowMake();
    hudMake2();
    scheduleUpdate();
}

void Hud::attachToScene(engine::Node* scene) {
    if (!scene) return;
    // addChild first takes the Hud out of the scene that held it.
    scene->addChild(this, 1);
}

void Hud::resetForTests() {
    // As the end of the process: what no save got to the disk is gone.
    savecommit::forgetUnsaved();
    Hud* self = hud_Singleton;
    if (!self) return;
    self->removeFromParentAndCleanup(true);
    self->release();
}

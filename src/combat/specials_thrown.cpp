// Specials that reach from afar: an arrow or herb thrown by the item flight,
// a wand bolt or a breath fired by the bolt flight, and the bone or knife
// whose picture flies and whose blow is an ordinary hit on landing.

#include <cmath>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "combat/special_handlers.h"
#include "engine/Actions.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "platform/Random.h"
#include "scene/GameScene.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

// Builds a temporary item for arrows, herbs, bolts and breath and hands it to the scene's throw or
// wand flight, which carries the attack on from there. The bone and the knife are different: only
// a picture flies, and the target's own hit countdown is held back until it lands.
constexpr int kBreathKind = 37;
constexpr int kKnifeKind = 27;
constexpr int kBreathItem = 1400;
constexpr int kBreathSlot = 4;
constexpr int kMonsterBreathPower = 2;
constexpr int kCastMessageKind = 155;
constexpr float kPictureScale = 2.5f;
constexpr int kPictureZ = 14;
constexpr float kJumpHeight = 60.0f;

}  // namespace

namespace combat {

// The 0 for other kinds is also the signal by which fireRanged chooses the bolt flight.
int thrownItemOf(int kind) {
    switch (kind) {
        case 3: return 1800;
        case 4: return 1801;
        case 5: return 1802;
        case 25: return 1205;
        default: return 0;
    }
}

int boltItemOf(int kind, int draw) {
    if (kind == 30) return 1415;
    if (kind == kBreathKind) return kBreathItem;
    if (kind != 35) return 0;
    constexpr int kRandomWands[4] = {1410, 1415, 1411, 1429};
    // The mask keeps the index between 0 and 3 for any draw, negative ones included: 6 gives index
    // 2, which is 1411.
    return kRandomWands[draw & 3];
}

void throwItemSpecial(GameScene& scene, Enemy* thrower, int kind) {
    engine::RefPtr<Item> item(Item::createItem(thrownItemOf(kind), thrower->getPosition()));
    item->isTemporaryItem = true;
    item->quantity = 1;
    item->isThrown = true;
    scene.enemyThrow(thrower, item.get(), false);
}

void boltSpecial(GameScene& scene, Enemy* caster, int kind, bool catalogueBreath) {
    Hud& hud = *Hud::getInstance();
    // A fixture keeps its picture; other casters change to the one for their facing.
    if (!caster->isFixture) {
        scene.changeSprite(stringf("obj_%03d_%d_4.png", GameScene::nameFile(caster), caster->facing), caster);
    }
    // A number is drawn only for kind 35, so the other kinds do not move the random sequence on.
    const int draw = kind == 35 ? static_cast<int>(platform::random32()) : 0;
    engine::RefPtr<Item> item(Item::createItem(boltItemOf(kind, draw), caster->getPosition()));
    item->isTemporaryItem = true;
    item->quantity = 0;
    const std::string action = LocalizedString(stringf("spe_%d", kind));
    if (kind == kBreathKind) {
        hud.soundEffect("se_doragon.wav");
        item->abilitySlots[kBreathSlot] = kBreathKind;
        item->isReflected = true;
        // A breath fired through fireRanged gets this fixed power; a caller that passes
        // catalogueBreath keeps the power the item was created with.
        if (!catalogueBreath) item->itemPower = kMonsterBreathPower;
        hud.labelMake(textf("text_349", caster->unitName, action), kCastMessageKind);
    } else {
        hud.labelMake(textf("text_347", caster->unitName, action), kCastMessageKind);
    }
    scene.enemyWand(caster, item.get());
}

Announcement throwPicture(GameScene& scene, Enemy* thrower, Enemy* target, int kind) {
    Hud& hud = *Hud::getInstance();
    // Stops the countdown so that the blow cannot land while the picture is in the air; the
    // landing sets it to 1 and the ordinary hit follows.
    target->hitTimer = 0;
    thrower->stepVelocityX = 0;
    thrower->stepVelocityY = 0;
    hud.soundEffect("se_throw_item.wav");
    engine::Sprite* picture =
        engine::Sprite::createWithSpriteFrameName(kind == kKnifeKind ? "throw_knife.png" : "throw_bone.png");
    picture->setPosition(thrower->getPosition());
    picture->setScale(kPictureScale);
    if (scene.mapLayer) scene.mapLayer->addChild(picture, kPictureZ);
    const float d = std::hypot(target->tilePos.x - thrower->tilePos.x, target->tilePos.y - thrower->tilePos.y);
    // Farther targets take longer: 3 cells across and 4 down make a distance of 5, which adds
    // 0.125 seconds to a third of the base wait.
    const float flight = hud.baseWaitSeconds / 3 + d / 40;
    picture->runAction(engine::JumpTo::create(flight, target->getPosition(), kJumpHeight, 1));
    // Keeps the picture alive until the callback removes it, even if the map layer lets go of it
    // earlier or there was no layer to add it to.
    engine::RefPtr<engine::Sprite> held(picture);
    const ActorHandle victim(target);
    GameScene* owner = &scene;
    scene.after("throwLands", flight, [owner, held, victim] {
        held->removeFromParent();
        // A target gone while the picture flew takes no blow. While the attack
        // still names it, no lunge's end will close the attack: the landing does.
        if (Enemy* d = victim) {
            d->hitTimer = 1;
        } else if (owner->actionTarget.isSet()) {
            owner->attackEnd();
        }
    });
    return {0, true};
}

}  // namespace combat

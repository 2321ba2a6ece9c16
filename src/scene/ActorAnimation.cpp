// Every frame, also while the game waits for a command: the attacker's lunge,
// the hero's weapon poses and slash during his own blow, the moment a blow
// lands, the hurt flash (whose end settles a defeat) and the walk cycle.
//
// An actor taken off the floor while a blow is still coming at it keeps
// counting that blow until its end has fired, so every attack ends once.

#include <string>
#include <vector>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "scene/AnimationRules.h"
#include "scene/EffectId.h"
#include "scene/GameScene.h"

namespace {

constexpr int kWeaponTag = 0;
constexpr int kShieldTag = 1;
constexpr int kWeaponSlot = 0;
constexpr int kFirstMenuMode = 11;
constexpr int kLastMenuMode = 34;
constexpr int kHurtFrame = 7;
constexpr int kHelplessFrame = 2;
constexpr int kAttackFrame = 4;
constexpr int kIceSlideFrame = 9;
constexpr int kRestPose = 9;

engine::Sprite* overlay(Enemy& hero, int tag) { return hero.getChildByTag<engine::Sprite>(tag); }

void applyFlip(engine::Sprite* weapon, animation::Flip flip) {
    if (flip == animation::Flip::Mirror) weapon->setFlippedX(true);
    if (flip == animation::Flip::Plain) weapon->setFlippedX(false);
}

void poseOverlays(Enemy& hero, const animation::WeaponPose& pose) {
    if (engine::Sprite* weapon = overlay(hero, kWeaponTag)) {
        weapon->setRotation(pose.rotation);
        weapon->setPosition(pose.weapon.toVec2());
    }
    engine::Sprite* shield = overlay(hero, kShieldTag);
    if (shield && pose.shield.x != 0) shield->setPosition(pose.shield.toVec2());
}

void setOverlayOpacity(Enemy& hero, uint8_t opacity) {
    for (int tag : {kWeaponTag, kShieldTag}) {
        if (engine::Sprite* o = overlay(hero, tag)) o->setOpacity(opacity);
    }
}

// The picture of the actor's facing at a frame; a fixture always shows its
// one picture.
void showFrame(GameScene& scene, Enemy& actor, int frame) {
    if (actor.isFixture) {
        scene.changeSprite(Enemy::frameName(GameScene::nameFile(&actor), 6, 1), &actor);
        return;
    }
    scene.changeSprite(Enemy::frameName(GameScene::nameFile(&actor), actor.facing, frame), &actor);
}

// The hero's weapon during his own lunge.
void poseWeapon(GameScene& scene, Hud& hud, Enemy& hero) {
    engine::Sprite* weapon = overlay(hero, kWeaponTag);
    const int facing = hero.facing;
    if (hero.attackMotion == 0) {
        poseOverlays(hero, animation::restPose(facing));
        if (weapon) {
            weapon->setVisible(true);
            applyFlip(weapon, animation::restFlip(facing));
            if (int order = animation::restOrder(facing)) weapon->setLocalZOrder(order);
        }
        return;
    }
    if (hero.attackMotion != 2) {
        if (weapon) weapon->setVisible(false);
        return;
    }
    poseOverlays(hero, animation::swingPose(facing));
    if (weapon) {
        applyFlip(weapon, animation::swingFlip(facing));
        if (int order = animation::swingOrder(facing)) weapon->setLocalZOrder(order);
    }

    const Item* worn = hud.getEquip(kWeaponSlot);
    const animation::Slash slash = animation::slashFor(hud.uiMode, facing, worn ? worn->itemId : 0, hero.criticalBlow,
                                                       scene.attackKind, hero.monsterKind);
    if (!slash.sound.empty()) hud.soundEffect(slash.sound);
    if (!slash.shown || !scene.mapLayer) return;
    // A tile step of the facing, y flipped: tile y grows downwards.
    const TilePos step = MapTile::flipAddPoint(facing, 0);
    const float reach = 30 * slash.scale;
    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName("empty.png");
    picture->setPosition(hero.getPosition() + engine::Vec2(step.x * reach, -step.y * reach));
    picture->setRotation(slash.rotation);
    picture->setScale(3.0f);
    scene.mapLayer->addChild(picture, 5);
    std::vector<std::string> frames;
    for (int n = 1; n <= 3; ++n) {
        std::string name = "effect_";
        name.append(std::to_string(slash.effect)).append("_").append(std::to_string(n)).append(".png");
        frames.push_back(name);
    }
    hud.animeSprite(picture, frames, 0.025f, 1);
}

// The actor's own lunge: the attack frame, forward, back, and its end.
void countLunge(GameScene& scene, Hud& hud, Enemy& actor, bool onFloor) {
    if (actor.attackMotion == 0) return;
    ++actor.attackMotion;
    if (onFloor && actor.attackMotion % 2 == 0 && actor.criticalBlow) {
        scene.effectMake(EffectId::ActorFlash, actor.getPosition(), actor.isFriend ? 3 : 7, &actor);
    }
    const engine::Vec2 velocity(actor.stepVelocityX, actor.stepVelocityY);
    switch (animation::lungeStep(actor.attackMotion, scene.attackFrames)) {
        case animation::Lunge::Swing:
            actor.animFrame = kAttackFrame;
            showFrame(scene, actor, kAttackFrame);
            break;
        case animation::Lunge::Forward: actor.setPosition(actor.getPosition() + velocity); break;
        case animation::Lunge::Back: actor.setPosition(actor.getPosition() - velocity); break;
        case animation::Lunge::Still: break;
    }
    if (actor.attackMotion == scene.attackFrames) {
        actor.criticalBlow = false;
        actor.animTick = 0;
        actor.attackMotion = 0;
        actor.setPosition(actor.stepTargetPos.toVec2());
        --actor.actionsLeft;
        if (actor.actionsLeft < 1 || actor.attackBan != 0) actor.actionsLeft = 0;
        actor.stepVelocityX = 0;
        actor.stepVelocityY = 0;
        // With a target, the blow coming at it finishes the attack; a target
        // gone from the floor meanwhile still counts that blow down.
        if (!scene.actionTarget.isSet()) {
            if (hud.uiMode == UiMode::AttackVariant5 || hud.uiMode == UiMode::AttackVariant6) {
                scene.collisionBreak();
            } else {
                scene.attackEnd();
            }
        }
    }
    if (onFloor && &actor == static_cast<Enemy*>(scene.player)) poseWeapon(scene, hud, actor);
}

// The end of a blow's countdown: a wide blow of the hero goes on to the
// other targets, any other attack ends.
void endBlow(GameScene& scene, Hud& hud) {
    const bool herosWideBlow = scene.actingUnit && scene.actingUnit == scene.player && !scene.areaTargets.empty();
    if (!herosWideBlow) {
        scene.attackEnd();
        return;
    }
    Item* weapon = hud.getEquip(kWeaponSlot);
    if (!weapon) {
        scene.areaTargets.clear();
        scene.attackEnd();
        return;
    }
    engine::RefPtr<Item> held(weapon);
    scene.after("rangeDamage", hud.baseWaitSeconds, [&scene, held] { scene.rangeDamage(held.get(), held->itemId); });
}

// A blow coming at this actor: it lands half-way, and its end finishes the attack.
void countBlow(GameScene& scene, Enemy& actor, bool onFloor) {
    if (actor.hitTimer == 0) return;
    ++actor.hitTimer;
    Hud& hud = *Hud::getInstance();
    if (actor.hitTimer == animation::kLandedBlowEnd) {
        scene.attackEnd();
    } else if (actor.hitTimer == animation::blowLandsAt(scene.attackFrames)) {
        if (scene.enemyAttackHit(0) != 0 && onFloor) {
            actor.animFrame = kHurtFrame;
            actor.animTick = 0;
            if (actor.hitPoints > 0) showFrame(scene, actor, kHurtFrame);
            if (&actor == static_cast<Enemy*>(scene.player)) scene.playerSpUpdate(1);
        }
    } else if (actor.hitTimer == animation::blowEndsAt(scene.attackFrames)) {
        // Back to no blow coming, or the countdown would climb for ever.
        actor.hitTimer = 0;
        endBlow(scene, hud);
    }
}

// The hurt flash; its end settles a defeat. Returns false when the actor was
// taken off the floor, whose frame then ends here.
bool countHurt(GameScene& scene, Enemy& actor) {
    if (actor.hurtTimer == 0) return true;
    ++actor.hurtTimer;
    if (actor.hurtTimer >= 0) return true;
    const bool isHero = &actor == static_cast<Enemy*>(scene.player);
    const uint8_t blink = actor.hurtTimer % 5 == 0 ? 0 : 255;
    actor.setOpacity(blink);
    if (isHero) setOverlayOpacity(actor, blink);
    actor.animTick = 0;
    if (!actor.isFixture) {
        if (actor.hurtTimer == -12) showFrame(scene, actor, kHelplessFrame);
        if (actor.hurtTimer == -9) showFrame(scene, actor, kHurtFrame);
    }
    if (actor.hurtTimer != -6) return true;
    const uint8_t shown = actor.invisibleTurns > 0 ? (actor.isFriend ? 100 : 0) : 255;
    actor.setOpacity(shown);
    if (isHero) setOverlayOpacity(actor, shown);
    actor.hurtTimer = 0;
    if (actor.hitPoints != 0) return true;
    scene.defeatOutcome(&actor);
    scene.enemyRemove(&actor);
    return false;
}

// The walk cycle's next frame, in the hero's case his slide and rest poses.
void countWalk(GameScene& scene, Enemy& actor) {
    ++actor.animTick;
    if (actor.hitPoints <= 0) return;
    if (!animation::walkFrameDue(actor.animTick, scene.animPeriod, actor.animDelayBias, actor.speedState)) return;
    actor.animTick = 0;
    int pose = actor.facing;
    const bool isHero = &actor == static_cast<Enemy*>(scene.player);
    if (isHero) {
        const bool human = actor.monsterKind == 0;
        if (scene.slidingOnIce) actor.animFrame = human ? kIceSlideFrame : kHurtFrame;
        if (scene.isResting) {
            if (human) {
                pose = kRestPose;
            } else {
                actor.animFrame = kHelplessFrame;
            }
        }
        if (actor.animFrame > 3) pose = actor.facing;
    }
    int frame = actor.animFrame;
    if (actor.sleepTurns > 0 || actor.paralysisTurns > 0 || actor.frozenTurns > 0) frame = kHelplessFrame;
    const int kind = GameScene::nameFile(&actor);
    scene.changeSprite(actor.isFixture ? Enemy::frameName(kind, 6, 1) : Enemy::frameName(kind, pose, frame), &actor);
    if (isHero && !actor.stepFlag) scene.playerSpUpdate(actor.animFrame);
    animation::advanceWalkFrame(actor.animFrame, actor.animReverse, actor.animFrameCount);
}

}  // namespace

void GameScene::updateEnemySprite() {
    Hud& hud = *Hud::getInstance();
    if (hud.uiMode >= kFirstMenuMode && hud.uiMode <= kLastMenuMode) return;
    if (Enemy* hero = player; hero && hero->stepFlag && mapLayer) {
        mapLayer->updateBack(PixelPos(hero->getPosition()), false);
        mapLayer->updateClipper(false);
        hero->animTick = 0;
    }
    // A snapshot: actors that leave the floor during the loop stay in it
    // until their frame is over, and nobody after them is skipped.
    for (const engine::RefPtr<Enemy>& held : animatedActors()) {
        Enemy& actor = *held;
        const bool onFloor = actor.onFloor();
        countLunge(*this, hud, actor, onFloor);
        countBlow(*this, actor, onFloor);
        if (!onFloor) continue;
        if (!countHurt(*this, actor)) continue;
        countWalk(*this, actor);
    }
}

// The pictures that follow the player's own: the worn weapon and shield,
// posed by facing and walk frame, and the arrows and squares of the facing
// mode.

#include "catalogue/Enemy.h"
#include "engine/ClippingNode.h"
#include "engine/Sprite.h"
#include "map/ActorMarks.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"
#include "scene/HeroPoseTable.h"

namespace {

// The player's order in the light while the facing line shows: behind the
// others, so the squares ahead stay visible over the floor.
constexpr int kFacingLineOrder = -10;

void orderInLight(MapTile& map, Enemy& hero, int order) {
    if (map.sightClip && hero.getParent() == map.sightClip) map.sightClip->reorderChild(&hero, order);
}

}  // namespace

void GameScene::playerSpUpdate(int frame) {
    Enemy* hero = mapLayer ? mapLayer->playerActor : nullptr;
    if (!hero) return;
    // The attack animation poses the weapon itself meanwhile.
    if (hero->paralysisTurns != 0 || hero->frozenTurns != 0 || hero->sleepTurns != 0 || hero->attackMotion != 0) {
        return;
    }
    auto* weapon = hero->getChildByTag<engine::Sprite>(maprules::kWeaponTag);
    auto* shield = hero->getChildByTag<engine::Sprite>(maprules::kShieldTag);
    if (!weapon || !shield) return;
    const heropose::Pose pose = heropose::poseFor(hero->facing, frame, isResting);
    weapon->setFlippedX(pose.weaponMirrored);
    weapon->setPosition(static_cast<float>(pose.weapon.x), static_cast<float>(pose.weapon.y));
    shield->setPosition(static_cast<float>(pose.shield.x), static_cast<float>(pose.shield.y));
    hero->reorderChild(weapon, pose.weaponOrder);
    hero->reorderChild(shield, pose.shieldOrder);
    shield->setColor(pose.shieldGrey ? engine::Color3B(heropose::kGrey, heropose::kGrey, heropose::kGrey)
                                     : engine::Color3B::WHITE);
    if (weapon->getRotation() != 0) weapon->setRotation(0);
}

void GameScene::playerYajirusi(bool show, int direction) {
    Enemy* hero = mapLayer ? mapLayer->playerActor : nullptr;
    if (!hero || direction < 0 || direction > 8) return;
    const engine::Size size = hero->getContentSize();
    const engine::Vec2 centre(size.width / 2, size.height / 2);
    for (int d = 1; d <= 8; ++d) {
        if (engine::Node* arrow = hero->getChildByTag(maprules::kFirstArrowTag + d - 1)) {
            arrow->setVisible(direction == 0 ? show : d == direction);
        }
    }
    orderInLight(*mapLayer, *hero, direction == 0 ? 0 : kFacingLineOrder);
    for (int n = 0; n < maprules::kCellMarks; ++n) {
        engine::Node* square = hero->getChildByTag(maprules::kFirstCellMarkTag + n);
        if (!square) continue;
        square->setPosition(direction == 0 ? centre : centre + maprules::cellMarkOffset(hero->facing, n));
        square->setVisible(direction == 0 ? show : true);
    }
    if (direction == 0 || hero->isFixture) return;
    changeSprite(Enemy::frameName(nameFile(hero), hero->facing, hero->animFrame), hero);
    playerSpUpdate(hero->animFrame);
}

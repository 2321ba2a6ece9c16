/*
 * Hangs the weapon and shield overlays, the facing arrows and the cell marks on an actor as child
 * sprites, found again later by tag. The cell marks start at the centre, and cellMarkOffset gives
 * their place for a direction.
 */
#include "map/ActorMarks.h"

#include "catalogue/Enemy.h"
#include "map/FlipCode.h"

namespace maprules {

// A step of (1, 0) with n = 1 gives a distance of 64 and the offset (64, -6).
engine::Vec2 cellMarkOffset(int code, int n) {
    const TilePos step = flipAddPoint(code, 0);
    const float distance = kCellMarkStep * static_cast<float>(n + 1);
    // Cells count rows downwards; the sprite's frame counts y upwards.
    return {step.x * distance, -step.y * distance - kCellMarkDrop};
}

void addActorMarks(Enemy* actor) {
    const engine::Size size = actor->getContentSize();
    const engine::Vec2 centre(size.width / 2, size.height / 2);
    for (int tag : {kWeaponTag, kShieldTag}) {
        engine::Sprite* overlay = engine::Sprite::createWithSpriteFrameName("empty.png");
        overlay->setAnchorPoint({0.5f, 0.0f});
        overlay->setPosition({centre.x, 0});  // feet to feet with the actor
        actor->addChild(overlay, 1, tag);
    }
    for (int code = 1; code <= 8; ++code) {
        engine::Sprite* arrow = engine::Sprite::createWithSpriteFrameName("yajirusi.png");
        arrow->setPosition(centre + kArrowOffsets[code - 1]);
        arrow->setRotation(arrowRotation(code));
        arrow->setVisible(false);
        // Codes 1 to 8 take tags 2 to 9, right up to the first cell mark's tag.
        actor->addChild(arrow, 1, kFirstArrowTag + code - 1);
    }
    for (int n = 0; n < kCellMarks; ++n) {
        engine::Sprite* mark = engine::Sprite::createWithSpriteFrameName("masu.png");
        mark->setPosition(centre);
        mark->setVisible(false);
        // The negative z order draws the mark behind the actor.
        actor->addChild(mark, -1, kFirstCellMarkTag + n);
    }
}

}  // namespace maprules

/*
 * Builds the short-lived nodes for pop-up texts and warps and starts their actions. The
 * `GameScene` members check that there is a map layer, then hand it to the free functions with the
 * option or sprite kind they need. Both kinds of node end their action sequence by removing
 * themselves, so no caller has to clean them up.
 */
#include "catalogue/Enemy.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "platform/Random.h"
#include "scene/GameScene.h"
#include "scene/PopUpNodes.h"
#include "scene/PopUpRules.h"

namespace popup {

engine::Label* showLabel(engine::Node& layer, const std::string& text, PixelPos position, int kind,
                         int setPopup) {
    const Style s = style(kind, setPopup);
    // Leaves before a label is created, so a hidden pop-up adds nothing to the layer.
    if (!s.shown) return nullptr;
    engine::Label* label = engine::Label::createWithTTF(text, kFont, static_cast<float>(s.fontSize), engine::Size(),
                                                        engine::TextHAlignment::Left, engine::TextVAlignment::Top);
    layer.addChild(label, kZOrder);
    if (s.colorKind != 0) label->setColor(GameScene::color3Ret(s.colorKind));
    label->setPosition(position.toVec2());
    label->enableOutline(engine::Color4B(0, 0, 0, 255), 3);

    engine::FiniteTimeAction* motion = nullptr;
    switch (s.motion) {
        case Motion::Rise:
            motion = engine::EaseBounceOut::create(engine::MoveTo::create(0.5f, (position + PixelPos(0, 30)).toVec2()));
            break;
        case Motion::ShortRise:
            motion = engine::EaseBounceOut::create(engine::MoveTo::create(0.5f, (position + PixelPos(0, 13)).toVec2()));
            break;
        case Motion::Jump:
            // The jump's target is its starting point, so the label hops 13 up and lands where it
            // began, while the two rises end higher.
            motion = engine::EaseBounceOut::create(engine::JumpTo::create(0.7f, position.toVec2(), 13, 1));
            break;
    }
    // Motion and fade run one after the other: 0.8 seconds for a jump, 0.6 for a rise. The
    // returned label has left the layer after that, so don't rely on it for longer.
    label->runAction(engine::Sequence::create(motion, engine::FadeOut::create(0.1f), engine::RemoveSelf::create(true)));
    return label;
}

engine::Sprite* showWarp(engine::Node& layer, Enemy& unit, int spriteKind) {
    // Nothing here shows the unit again; that is left to the caller's side.
    unit.setVisible(false);
    Hud::getInstance()->soundEffect("se_warp.wav");
    const int pose = unit.isFixture ? 6 : unit.facing;
    engine::Sprite* copy = engine::Sprite::createWithSpriteFrameName(Enemy::frameName(spriteKind, pose, 1));
    // The copy starts from the unit's step target, which can differ from where the unit is drawn
    // in the middle of a step.
    copy->setPosition(unit.stepTargetPos.toVec2());
    copy->setScale(2.5f);
    copy->setAliased(true);
    layer.addChild(copy, kZOrder);
    copy->runAction(engine::Sequence::create(engine::MoveTo::create(0.3f, (unit.stepTargetPos + PixelPos(0, 600)).toVec2()),
                                             engine::RemoveSelf::create(true)));
    return copy;
}

}  // namespace popup

void GameScene::labelPopUp(const std::string& text, const engine::Vec2& position, int kind) {
    if (!mapLayer) return;
    popup::showLabel(*mapLayer, text, PixelPos(position), kind, Hud::getInstance()->setPopup);
}

void GameScene::warpEffect(Enemy* unit) {
    if (!mapLayer || !unit) return;
    popup::showWarp(*mapLayer, *unit, nameFile(unit));
}

engine::Color3B GameScene::color3Ret(int kind) { return popup::colorOf(kind, platform::presentationRandom32); }


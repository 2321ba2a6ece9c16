/*
 * Turns a mark number into a child node on an actor. show drops the child whose tag equals the
 * mark, looks up the mark's row, has makeOverlay build a node for the row's shape, and adds it
 * with the row's z and tag. Labels, gas clouds and coins end with an action that removes them, so
 * nothing here keeps a pointer to them. The life gauge and the name plate picture the actor's
 * values at the time of the call, so show has to run again once those change.
 */
#include "map/StatusMarks.h"

#include <algorithm>
#include <vector>

#include "catalogue/Enemy.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "hud/Hud.h"
#include "map/StatusMarkTable.h"
#include "text/TextFormat.h"

namespace statusmarks {

namespace {

constexpr const char* kFont = "PixelMplus12-Regular.ttf";
constexpr int kGaugeSteps = 10;
constexpr float kLabelJumpSeconds = 1.0f;
constexpr float kLabelJumpHeight = 7.0f;
constexpr float kLabelFadeSeconds = 0.1f;

// The end of a self-removing overlay's action.
void removeEffectNode(engine::Node* node) {
    // The cleanup also stops actions still running on the node, such as the unfinished fade of a
    // gas cloud.
    if (node) node->removeFromParentAndCleanup(true);
}

engine::Vec2 centreOf(const Enemy& unit) {
    const engine::Size& size = unit.getContentSize();
    return {size.width / 2, size.height / 2};
}

// Takes frameCount names, not all kMaxFrames slots: the unused slots are null, and a std::string
// must not be built from null.
std::vector<std::string> framesOf(const MarkRow& row) {
    return std::vector<std::string>(row.frames, row.frames + row.frameCount);
}

// Text is made large and scaled down, outline included: the name plate's size 32 at 0.25 shows as
// 8.
engine::Label* makeLabel(const std::string& text, float fontSize, float scale, const engine::Vec2& anchor,
                         const engine::Vec2& position, int outline) {
    engine::Label* label = engine::Label::createWithTTF(text, kFont, fontSize);
    label->setScale(scale);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    label->enableOutline(engine::Color4B(0, 0, 0, 255), outline);
    return label;
}

// Level labels jump on the spot, fade and remove themselves.
void jumpAndGo(engine::Label* label) {
    // The jump ends where it began, so the label needs its position before this runs. With the
    // fade it lives 1.1 seconds.
    auto* jump = engine::JumpTo::create(kLabelJumpSeconds, label->getPosition(), kLabelJumpHeight, 1);
    label->runAction(engine::Sequence::create(engine::EaseBounceOut::create(jump),
                                              engine::FadeOut::create(kLabelFadeSeconds),
                                              engine::CallFuncN::create(removeEffectNode)));
}

engine::Node* makeLevelLabel(const Enemy& unit, const MarkRow& row) {
    const float width = unit.getContentSize().width;
    const bool up = row.shape == Shape::LevelUp;
    engine::Label* label = up ? makeLabel(stringf("Lv%d", unit.unitLevel), 24, 0.4f, {0.5f, 0.0f},
                                          {width / 2, 30}, 3)
                              : makeLabel("Lv-1", 28, 0.4f, {0.5f, 0.0f}, {width / 2, 20}, 3);
    // The row's colour counts here although tinted is false; only makeAnimation reads that flag.
    label->setTextColor(engine::Color4B(row.r, row.g, row.b, 255));
    jumpAndGo(label);
    return label;
}

engine::Sprite* makeAnimation(Hud& hud, const Enemy& unit, const MarkRow& row) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName("empty.png");
    sprite->setPosition(centreOf(unit));
    if (row.tinted) sprite->setColor(engine::Color3B(row.r, row.g, row.b));
    // Tested before the cast, since kNoOpacity (-1) would become 255 as a uint8_t.
    if (row.opacity != kNoOpacity) sprite->setOpacity(static_cast<uint8_t>(row.opacity));
    hud.animeSprite(sprite, framesOf(row), row.delay, row.repeats);
    return sprite;
}

engine::Sprite* makeGasCloud(Hud& hud, const Enemy& unit, const MarkRow& row) {
    engine::Sprite* cloud = engine::Sprite::createWithSpriteFrameName("gas_2.png");
    cloud->setPosition(centreOf(unit));
    cloud->runAction(engine::Spawn::create(engine::TintTo::create(0.5f, row.r, row.g, row.b),
                                           engine::FadeOut::create(1.0f)));
    hud.animeSprite(cloud, framesOf(row), row.delay, kForever);
    // This sequence sets the cloud's life: it goes after 0.7 seconds, when the tint is done but
    // the one-second fade is only about 70 percent through.
    cloud->runAction(engine::Sequence::create(engine::EaseIn::create(engine::ScaleTo::create(0.7f, 19.0f), 12.0f),
                                              engine::CallFuncN::create(removeEffectNode)));
    return cloud;
}

engine::Sprite* makeCoin(const Enemy& unit, const MarkRow& row) {
    engine::Sprite* coin = engine::Sprite::createWithSpriteFrameName(row.frames[0]);
    const engine::Vec2 at = centreOf(unit);
    coin->setPosition(at);
    // The rise is the longer half of the spawn, so the coin goes after 0.4 seconds, having held
    // its full size for the last 0.1.
    auto* rise = engine::EaseOut::create(engine::MoveTo::create(0.4f, engine::Vec2(at.x, at.y + 20)), 6.0f);
    coin->runAction(engine::Sequence::create(engine::Spawn::create(engine::ScaleTo::create(0.3f, 2.0f), rise),
                                             engine::CallFuncN::create(removeEffectNode)));
    return coin;
}

engine::Node* makeOverlay(Hud& hud, const Enemy& unit, const MarkRow& row) {
    switch (row.shape) {
        case Shape::Animation:
            return makeAnimation(hud, unit, row);
        case Shape::NamePlate:
            // Anchored at its lower right corner, so longer text grows to the left and stays 3
            // short of the actor's right edge.
            return makeLabel(namePlateText(unit), 32, 0.25f, {1.0f, 0.0f},
                             {unit.getContentSize().width - 3, 0}, 5);
        case Shape::LevelUp:
        case Shape::LevelDown:
            return makeLevelLabel(unit, row);
        case Shape::GasCloud:
            return makeGasCloud(hud, unit, row);
        case Shape::Coin:
            return makeCoin(unit, row);
        case Shape::LifeGauge: {
            engine::Sprite* gauge =
                engine::Sprite::createWithSpriteFrameName(lifeGaugeFrame(unit.hitPoints, unit.maxHitPoints));
            gauge->setPosition(centreOf(unit));
            return gauge;
        }
        case Shape::Nothing:
            break;
    }
    return nullptr;
}

}  // namespace

int lifeGaugeStep(int hitPoints, int maxHitPoints) {
    if (maxHitPoints <= 0) return 1;
    const double share = static_cast<double>(hitPoints) / static_cast<double>(maxHitPoints);
    // Rounds down: 55 of 100 gives step 5. The clamp lifts 5 of 100 from 0 to step 1, and holds
    // life above the maximum at 10.
    const int step = static_cast<int>(share * kGaugeSteps);
    return std::clamp(step, 1, kGaugeSteps);
}

std::string lifeGaugeFrame(int hitPoints, int maxHitPoints) {
    return stringf("effect_life_%d_%d.png", 1, lifeGaugeStep(hitPoints, maxHitPoints));
}

std::string namePlateText(const Enemy& unit) {
    const char* prefix = unit.specialSeal == SpecialSeal::Forbidden ? "x" : "";
    return stringf("%sLv%d", prefix, unit.unitLevel);
}

void show(Hud& hud, Enemy* unit, int mark) {
    if (!unit) return;
    // Comes before the lookup, so that a mark without a row, such as 23, still clears its child
    // before the early return.
    if (unit->getChildByTag(mark)) unit->removeChildByTag(mark, true);
    const MarkRow* row = markRow(mark);
    if (!row) return;
    engine::Node* overlay = makeOverlay(hud, *unit, *row);
    if (!overlay) return;
    // Untagged level labels can overlap on one actor; a later show cannot find them, and they
    // leave through jumpAndGo.
    if (row->tag == kNoTag) {
        unit->addChild(overlay, row->z);
    } else {
        unit->addChild(overlay, row->z, row->tag);
    }
}

}  // namespace statusmarks

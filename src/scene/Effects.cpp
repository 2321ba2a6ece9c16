/*
 * Plays the short visual effects of the map, each by its number. An effect enters through
 * GameScene::effectMake, which bundles the map layer, the Hud and the hero into a Stage for
 * play(). Effects that are a plain frame animation are rows of one table and share playFrames; the
 * others, with movement, copies of actors or several sprites, have a function each, chosen by a
 * switch. Both ways put sprites on the stage's layer and mostly leave the frame stepping to
 * Hud::animeSprite. Effects that stand in for an actor hide it first and show it again through a
 * handle when they end.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "catalogue/Enemy.h"
#include "engine/Actions.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "scene/ActorHandle.h"
#include "scene/EffectId.h"
#include "scene/EffectNodes.h"
#include "scene/GameScene.h"

namespace effects {

namespace {

using engine::Color3B;

// How a frame animation is coloured: its own colours, the tint of the param
// (when not 0), a fixed colour the tint replaces, or a fixed colour.
enum class Look { Own, Tint, FixedOrTint, Fixed };
// How it is turned: not, by the hero's facing, or by the unit's facing.
enum class Turn { None, Hero, Unit };

// Single bits, so a row can combine them with | and playFrames can test each with &: FadesIn |
// Aliased is 8 + 16 = 24.
enum Extra : unsigned {
    NoExtra = 0,
    Mirrored = 1u << 0,     // flipped horizontally
    StartsOnLast = 1u << 1, // the base shows the last frame until the first step
    Lifted = 1u << 2,       // 20 px above the position
    FadesIn = 1u << 3,      // starts transparent and fades in over 0.4 s
    Aliased = 1u << 4,      // the sheet is set to nearest-pixel sampling again
    SoundAfter = 1u << 5,   // the sound starts once the animation runs
};

// One table row holds everything playFrames needs except the frame names, which framesOf supplies
// by id. A new row therefore needs a matching case there, unless the default set suits it.
struct FrameRow {
    int id;
    float delay;
    int loops;
    float scale;
    // Has no effect on rows with FadesIn, which start at 0 instead.
    int opacity;
    Look look;
    // Read only for Look::Fixed and Look::FixedOrTint; the other rows carry kNoColour as a filler.
    Color3B fixed;
    Turn turn;
    int z;
    // The "%d" is filled in only on the SoundAfter path. Without that flag the name goes to
    // soundEffect exactly as written, so such a row must name a complete file.
    const char* sound;  // null: none; "%d" takes the element number
    unsigned extra;
};

constexpr Color3B kNoColour{255, 255, 255};

// The frame animations on a blank base.
constexpr FrameRow kFrameRows[] = {
    {0, 0.04f, 5, 3.0f, 255, Look::Tint, kNoColour, Turn::None, 15, nullptr, NoExtra},
    {16, 0.04f, 3, 3.0f, 200, Look::Tint, kNoColour, Turn::None, 15, nullptr, NoExtra},
    {1, 0.07f, 1, 2.5f, 255, Look::Own, kNoColour, Turn::None, 15, "se_tubo.wav", NoExtra},
    {2, 0.03f, 5, 2.5f, 255, Look::Tint, kNoColour, Turn::None, 15, nullptr, NoExtra},
    {3, 0.05f, 4, 2.5f, 255, Look::Tint, kNoColour, Turn::None, 15, nullptr, NoExtra},
    {4, 0.05f, 5, 1.7f, 160, Look::Tint, kNoColour, Turn::None, 15, nullptr, NoExtra},
    {5, 0.05f, 2, 1.4f, 160, Look::Tint, kNoColour, Turn::None, 15, nullptr, NoExtra},
    {33, 0.05f, 3, 2.0f, 255, Look::Tint, kNoColour, Turn::None, 0, nullptr, NoExtra},
    {34, 0.05f, 3, 15.0f, 60, Look::Tint, kNoColour, Turn::None, 15, nullptr, NoExtra},
    {18, 0.03f, 2, 2.5f, 200, Look::FixedOrTint, {180, 180, 150}, Turn::None, 15, nullptr, NoExtra},
    {6, 0.02f, 1, 5.0f, 255, Look::Tint, kNoColour, Turn::None, 15, nullptr, NoExtra},
    {23, 0.04f, 1, 5.0f, 255, Look::Fixed, {255, 200, 100}, Turn::None, 5, "se_explosion.wav", NoExtra},
    {24, 0.04f, 1, 5.0f, 255, Look::Fixed, {255, 0, 0}, Turn::None, 5, "se_explosion.wav", NoExtra},
    {8, 0.03f, 5, 2.0f, 255, Look::Tint, kNoColour, Turn::None, 15, nullptr, NoExtra},
    {25, 0.07f, 1, 2.5f, 190, Look::Fixed, {255, 0, 0}, Turn::None, 15, "se_exp_0.wav", StartsOnLast},
    {35, 0.07f, 1, 2.5f, 255, Look::Own, kNoColour, Turn::None, 15, "se_sokusi.wav", NoExtra},
    {19, 0.02f, 1, 2.5f, 255, Look::Own, kNoColour, Turn::Hero, 15, nullptr, NoExtra},
    {20, 0.02f, 1, 2.5f, 255, Look::Own, kNoColour, Turn::Hero, 15, nullptr, Mirrored},
    {21, 0.02f, 1, 2.5f, 255, Look::Own, kNoColour, Turn::Hero, 15, nullptr, NoExtra},
    {42, 0.02f, 1, 2.5f, 255, Look::Own, kNoColour, Turn::Unit, 15, nullptr, NoExtra},
    {43, 0.02f, 1, 2.5f, 255, Look::Own, kNoColour, Turn::Unit, 15, nullptr, NoExtra},
    {44, 0.02f, 1, 2.5f, 255, Look::Own, kNoColour, Turn::Unit, 15, nullptr, NoExtra},
    {30, 0.03f, 3, 2.0f, 255, Look::Fixed, {210, 230, 255}, Turn::None, 5, nullptr, Aliased},
    {31, 0.03f, 3, 2.0f, 255, Look::Fixed, {255, 0, 51}, Turn::None, 5, nullptr, Aliased},
    {32, 0.03f, 3, 2.0f, 255, Look::Fixed, {15, 0, 0}, Turn::None, 5, nullptr, Aliased},
    {36, 0.08f, 3, 8.0f, 255, Look::Own, kNoColour, Turn::None, 5, "se_ice.wav", FadesIn | Aliased},
    {37, 0.08f, 3, 8.0f, 255, Look::Own, kNoColour, Turn::None, 5, "se_panic.wav", FadesIn | Aliased},
    {38, 0.08f, 3, 8.0f, 255, Look::Own, kNoColour, Turn::None, 5, "se_gas3.wav", FadesIn | Aliased},
    {39, 0.08f, 3, 8.0f, 255, Look::Own, kNoColour, Turn::None, 5, "se_gas3.wav", FadesIn | Aliased},
    {1400, 0.03f, 2, 2.0f, 255, Look::Tint, kNoColour, Turn::None, 15, "se_zokusei_%d.wav", SoundAfter},
    {1401, 0.03f, 2, 2.0f, 255, Look::Tint, kNoColour, Turn::None, 15, "se_zokusei_%d.wav", SoundAfter},
    {1402, 0.03f, 2, 2.0f, 255, Look::Tint, kNoColour, Turn::None, 15, "se_zokusei_%d.wav", SoundAfter},
    {1403, 0.03f, 2, 2.0f, 255, Look::Tint, kNoColour, Turn::None, 15, "se_zokusei_%d.wav", SoundAfter},
    {1404, 0.03f, 2, 2.0f, 255, Look::Tint, kNoColour, Turn::None, 15, "se_zokusei_%d.wav", SoundAfter},
    {1405, 0.03f, 2, 2.0f, 255, Look::Tint, kNoColour, Turn::None, 15, "se_zokusei_%d.wav", SoundAfter},
    {1406, 0.05f, 1, 2.5f, 255, Look::Tint, kNoColour, Turn::None, 15, "se_zokusei_%d.wav", SoundAfter | Lifted},
    {1407, 0.05f, 1, 2.5f, 255, Look::Tint, kNoColour, Turn::None, 15, "se_zokusei_%d.wav", SoundAfter | Lifted},
};

// The search is linear and needs no order among the rows. Null is a normal answer: it sends play()
// on to its switch.
const FrameRow* frameRow(int id) {
    for (const FrameRow& row : kFrameRows) {
        if (row.id == id) return &row;
    }
    return nullptr;
}

// The pattern must take exactly one int. Names are cut at 63 characters by the buffer, which
// snprintf still terminates.
std::string numbered(const char* pattern, int a) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, a);
    return buffer;
}

std::string numbered(const char* pattern, int a, int b) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, a, b);
    return buffer;
}

// Both ends are included: "gas_%d.png" with 1 and 3 gives gas_1.png, gas_2.png and gas_3.png. A
// first above last gives an empty list.
std::vector<std::string> series(const char* pattern, int first, int last) {
    std::vector<std::string> names;
    for (int n = first; n <= last; ++n) names.push_back(numbered(pattern, n));
    return names;
}

// The first number stays fixed and the second counts: 8, 1, 3 with "effect_%d_%d.png" gives
// effect_8_1.png to effect_8_3.png.
std::vector<std::string> series(const char* pattern, int number, int first, int last) {
    std::vector<std::string> names;
    for (int n = first; n <= last; ++n) names.push_back(numbered(pattern, number, n));
    return names;
}

// The element frame set an effect of the table shows.
int elementNumber(int id) {
    // The auras borrow fixed sets, while the element effects count up from 1400: 1400 gives 1 and
    // 1407 gives 8. The same number completes the sound name in playFrames.
    switch (id) {
        case EffectId::IceAura: return 2;
        case EffectId::PanicAura: return 12;
        case EffectId::GasAura:
        case EffectId::GasAura2: return 11;
        default: return id - 1399;
    }
}

std::vector<std::string> framesOf(int id, int param) {
    switch (id) {
        case EffectId::GasPuff:
        case EffectId::ShortGasPuff: return series("gas_%d.png", 1, 3);
        case EffectId::PotBreaks: return series("effect_tubo_%d.png", 1, 4);
        case EffectId::MagicSparkle: return series("effect_magic_%d.png", 1, 6);
        case EffectId::Smoke:
        case EffectId::LargeFaintSmoke:
        case EffectId::SmallSmoke:
        case EffectId::LowSmoke:
        case EffectId::WideHaze: return series("effect_smoke_%d.png", 1, 2);
        // The blank frames between the smoke frames make the flicker.
        case EffectId::FlickeringSmoke: return {"empty.png", "effect_smoke_1.png", "empty.png", "effect_smoke_2.png"};
        case EffectId::Explosion:
        case EffectId::FieryExplosion:
        case EffectId::RedExplosion: return series("exp1_%d.png", 1, 16);
        case EffectId::Scorch:
            return {"effect_koge_1.png", "effect_koge_2.png", "effect_koge_3.png", "effect_koge_2.png"};
        case EffectId::RedBurst: return series("gas_%d.png", 1, 2);
        case EffectId::InstantDeath:
            return {"effect_sokusi_1.png", "effect_sokusi_2.png", "effect_sokusi_3.png", "effect_sokusi_2.png",
                    "effect_sokusi_1.png"};
        case EffectId::PiercingThrust: return series("effect_kantu_%d.png", 1, 3);
        case EffectId::SweepMirrored:
        case EffectId::Sweep: return series("effect_3hou_%d.png", 1, 3);
        case EffectId::AttackFlash8: return series("effect_%d_%d.png", 8, 1, 3);
        case EffectId::AttackFlash20: return series("effect_%d_%d.png", 20, 1, 3);
        case EffectId::AttackFlash23: return series("effect_%d_%d.png", 23, 1, 3);
        // Here param is part of the file name, not a colour: 4 gives effect_14_1.png to
        // effect_14_3.png. The caller must pass a number for which frames exist.
        case EffectId::PaleBeam:
        case EffectId::RedBeam:
        case EffectId::DarkBeam: return series("effect_1%d_%d.png", param, 1, 3);
        case EffectId::LargeElementBurst7:
        case EffectId::LargeElementBurst8: return series("zokusei_%d_%d.png", elementNumber(id), 1, 4);
        // Serves the auras and the smaller element effects, two frames each. An id without a case
        // of its own also ends up here.
        default: return series("zokusei_%d_%d.png", elementNumber(id), 1, 2);
    }
}

engine::Sprite* blankBase() { return engine::Sprite::createWithSpriteFrameName("empty.png"); }

// Scale and position are set before the sprite joins the layer. From then on the layer holds it,
// and callers may go on using the returned pointer to set rotation or start actions.
engine::Sprite* place(const Stage& stage, engine::Sprite* sprite, PixelPos position, float scale, int z) {
    sprite->setPosition(position.toVec2());
    sprite->setScale(scale);
    stage.layer->addChild(sprite, z);
    return sprite;
}

// A param of 0 means no tint, so the sprite keeps its own colours; color3Ret is not asked.
void tint(engine::Sprite* sprite, int param) {
    if (param != 0) sprite->setColor(GameScene::color3Ret(param));
}

// Dresses one sprite from its row and starts it. Colour, rotation and flipping are set before the
// sprite is added, so it never shows half prepared, and the animation starts only once it is on
// the layer.
void playFrames(const Stage& stage, const FrameRow& row, PixelPos position, int param, Enemy* unit) {
    // The rotation below reads unit->facing, so a row turned by the unit cannot go on without one.
    if (row.turn == Turn::Unit && !unit) return;
    if (row.sound && !(row.extra & SoundAfter)) stage.hud->soundEffect(row.sound);
    const std::vector<std::string> frames = framesOf(row.id, param);
    // Most rows begin on an empty frame and show nothing until the first step. StartsOnLast uses
    // back(), which needs a list with at least one name.
    engine::Sprite* sprite =
        row.extra & StartsOnLast ? engine::Sprite::createWithSpriteFrameName(frames.back()) : blankBase();
    const PixelPos at = row.extra & Lifted ? position + PixelPos(0, 20) : position;
    sprite->setPosition(at.toVec2());
    sprite->setScale(row.scale);
    sprite->setOpacity(static_cast<uint8_t>(row.extra & FadesIn ? 0 : row.opacity));
    switch (row.look) {
        case Look::Own: break;
        case Look::Tint: tint(sprite, param); break;
        case Look::FixedOrTint: sprite->setColor(param != 0 ? GameScene::color3Ret(param) : row.fixed); break;
        case Look::Fixed: sprite->setColor(row.fixed); break;
    }
    // The frames for the hero are drawn for facing 6: 45 * 6 - 270 = 0, while facing 8 turns them
    // by 90 degrees. Without a hero, facing counts as 0.
    if (row.turn == Turn::Hero) {
        const int facing = stage.player ? stage.player->facing : 0;
        sprite->setRotation(static_cast<float>(45 * facing - 270));
    } else if (row.turn == Turn::Unit) {
        // No offset here: facing 8 gives 360 degrees, which is the sheet unturned.
        sprite->setRotation(static_cast<float>(45 * unit->facing));
    }
    if (row.extra & Mirrored) sprite->setFlippedX(true);
    if (row.extra & Aliased) sprite->setAliased(true);
    stage.layer->addChild(sprite, row.z);
    stage.hud->animeSprite(sprite, frames, row.delay, row.loops);
    // Runs beside the frame animation, not after it, so the effect already moves while it becomes
    // visible.
    if (row.extra & FadesIn) sprite->runAction(engine::FadeIn::create(0.4f));
    // For id 1402 the element number is 3, which makes se_zokusei_3.wav.
    if (row.sound && (row.extra & SoundAfter)) stage.hud->soundEffect(numbered(row.sound, elementNumber(row.id)));
}

// The end step of an effect that hid its actor: one that left the floor
// meanwhile stays gone.
std::function<void()> showAgain(Enemy* unit) {
    // The closure keeps a handle instead of the raw pointer, which could dangle if the actor is
    // destroyed while the animation runs.
    ActorHandle hold(unit);
    return [hold] {
        if (Enemy* actor = hold.get()) actor->setVisible(true);
    };
}

// The basin starts 300 px above the position, speeds up on its way to 30 px above it in 0.3 s,
// rests 0.1 s and then plays the death_4 frames. The callback may use the raw basin pointer
// because the action runs on that very sprite.
void fallingBasin(const Stage& stage, PixelPos position, int param) {
    engine::Sprite* basin = engine::Sprite::createWithSpriteFrameName("effect_tarai.png");
    tint(basin, param);
    basin->setAliased(true);
    place(stage, basin, position + PixelPos(0, 300), 2.0f, 15);
    Hud* hud = stage.hud;
    basin->runAction(engine::Sequence::create(
        engine::EaseIn::create(engine::MoveTo::create(0.3f, (position + PixelPos(0, 30)).toVec2()), 2.0f),
        engine::DelayTime::create(0.1f), engine::CallFunc::create([hud, basin] {
            hud->animeSprite(basin, series("death_4_%d.png", 1, 4), 0.07f, 1);
        })));
}

void actorFlash(const Stage& stage, PixelPos position, int param, Enemy* unit) {
    // A fixture uses pose 6, frame 1 whatever its facing; other actors use frame 4 of the
    // direction they face. The tinted copy lies over the spot for 0.2 s while the actor itself
    // stays visible.
    const int kind = GameScene::nameFile(unit);
    const std::string frame =
        unit->isFixture ? Enemy::frameName(kind, 6, 1) : Enemy::frameName(kind, unit->facing, 4);
    engine::Sprite* copy = engine::Sprite::createWithSpriteFrameName(frame);
    tint(copy, param);
    copy->setAliased(true);
    place(stage, copy, position, 2.5f, 1);
    copy->runAction(engine::Sequence::create(engine::DelayTime::create(0.2f), engine::RemoveSelf::create(true)));
}

void itemHop(const Stage& stage, PixelPos position, int param, Enemy* unit) {
    // param chooses the icon picture here and is not a tint. The unit only supplies the landing
    // point, read once at the start, so the icon does not follow it if it moves.
    engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(numbered("group_%d.png", param));
    icon->setAliased(true);
    place(stage, icon, position, 2.5f, 15);
    icon->runAction(engine::Sequence::create(engine::JumpTo::create(0.2f, unit->getPosition(), 25, 1),
                                             engine::RemoveSelf::create(true)));
}

void threeWayFlash(const Stage& stage, PixelPos position, Enemy* unit) {
    const int facing = unit->facing;
    const TilePos back = MapTile::flipMinusPoint(facing);  // the negated step of the facing
    const bool diagonal = back.x != 0 && back.y != 0;
    // With a straight step of (0, 1) the sprites shift 7.5 px down; with a diagonal (1, 1) they
    // shift 15 px right and 15 px down. The minus before back.y turns tile rows, which grow
    // downwards, into pixel heights, which grow upwards.
    const float k = diagonal ? 15.0f : 7.5f;
    // k px behind the position, against the facing (tile y grows downwards).
    const PixelPos at = position + PixelPos(back.x * k, -back.y * k);

    engine::Sprite* a = place(stage, blankBase(), at, 2.5f, 15);
    a->setRotation(static_cast<float>(45 * facing - 300));
    stage.hud->animeSprite(a, series("effect_3hou_%d.png", 1, 3), 0.02f, 2);

    // The second sweep is turned 30 degrees less than the first and opens with a blank frame, so
    // it trails behind. Frames, delay and loops multiply to 0.12 for both: 3 * 0.02 * 2 and 4 *
    // 0.03 * 1.
    engine::Sprite* b = place(stage, blankBase(), at, 2.5f, 15);
    b->setRotation(static_cast<float>(45 * facing - 330));
    stage.hud->animeSprite(b, {"empty.png", "effect_3hou_1.png", "effect_3hou_2.png", "effect_3hou_3.png"}, 0.03f,
                           1);
}

void gasCloud(const Stage& stage, int id, PixelPos position) {
    const bool large = id == EffectId::GasCloud;
    engine::Sprite* cloud = engine::Sprite::createWithSpriteFrameName("gas_2.png");
    // Both clouds take their colour from a fixed number, so the caller's param has no influence.
    // The large one starts smaller, at 2.5, but grows to 18; the small one goes from 3 to 8.
    cloud->setOpacity(150);
    cloud->setColor(GameScene::color3Ret(large ? 8 : 1));
    place(stage, cloud, position - PixelPos(5, 0), large ? 2.5f : 3.0f, 15);
    // The cloud goes when it has grown, before its fade is through.
    cloud->runAction(engine::Sequence::create(
        engine::EaseOut::create(engine::ScaleTo::create(0.3f, large ? 18.0f : 8.0f), 6.0f),
        engine::RemoveSelf::create(true)));
    // A separate action, so that it overlaps the growth. Placed in the sequence it would have to
    // wait for the scaling, and after RemoveSelf it would not run at all.
    cloud->runAction(engine::FadeOut::create(0.4f));
}

void resisted(const Stage& stage, PixelPos position, int param) {
    stage.hud->soundEffect("se_taisei.wav");
    engine::Sprite* mark = engine::Sprite::createWithSpriteFrameName("effect_taisei.png");
    mark->setOpacity(150);
    // Unlike tint(), this asks color3Ret even for 0, so the mark is always coloured by param.
    mark->setColor(GameScene::color3Ret(param));
    place(stage, mark, position, 0.5f, 15);
    mark->runAction(engine::Sequence::create(engine::EaseOut::create(engine::ScaleTo::create(0.15f, 3.0f), 6.0f),
                                             engine::RemoveSelf::create(true)));
}

// Eight blades stand 45 degrees apart around one centre. The id alone decides sound, colour and
// size.
void gale(const Stage& stage, int id, PixelPos position) {
    stage.hud->soundEffect(id == EffectId::DarkGale ? "se_reppuu.wav" : "se_sippuu.wav");
    const Color3B colour = id == EffectId::PaleGale ? Color3B(210, 230, 255)
                           : id == EffectId::RedGale ? Color3B(255, 0, 51)
                                                     : Color3B(15, 0, 0);
    const float scale = id == EffectId::PaleGale ? 8.0f : 13.0f;
    for (int k = 8; k >= 1; --k) {
        engine::Sprite* blade = blankBase();
        blade->setOpacity(190);
        blade->setRotation(static_cast<float>(45 * k));
        blade->setColor(colour);
        blade->setAliased(true);
        place(stage, blade, position, scale, 5);
        // Blade k waits k - 1 blank frames, so the blades go round the circle.
        std::vector<std::string> frames(static_cast<size_t>(k - 1), "empty.png");
        for (const std::string& name : series("effect_14_%d.png", 1, 3)) frames.push_back(name);
        stage.hud->animeSprite(blade, frames, 0.02f, 2);
        // The dark gale also grows from 13 to 33 while its frames play.
        if (id == EffectId::DarkGale) blade->runAction(engine::ScaleTo::create(0.3f, 33.0f));
    }
}

void heroPose(const Stage& stage, int id, PixelPos position) {
    if (!stage.player) return;
    // Hiding the hero is undone by the showAgain callback passed to animeSprite at the end; the
    // two belong together, or he would stay hidden.
    stage.player->setVisible(false);
    std::vector<std::string> frames;
    float delay = 0.14f;
    int loops = 3;
    if (id == EffectId::HeroActs || id == EffectId::HeroActsQuick) {
        frames = {"obj_000_6_10.png", "obj_000_6_11.png"};
        loops = 1;
        // The quick pose follows the game's wait time: with baseWaitSeconds at 0.3 each frame gets
        // (0.15 + 0.05) / 2 = 0.1, so its two frames together take half the wait plus 0.05.
        delay = id == EffectId::HeroActs ? 0.2f : (stage.hud->baseWaitSeconds / 2 + 0.05f) / 2;
    } else {
        // Each pose is a pair of neighbouring frames: 12 and 13 for eating, 22 and 23 for
        // drinking, 32 and 33 for the remaining case.
        const int b = id == EffectId::HeroEats ? 12 : id == EffectId::HeroDrinks ? 22 : 32;
        frames = {numbered("obj_000_6_%d.png", b), numbered("obj_000_6_%d.png", b + 1)};
    }
    engine::Sprite* pose = place(stage, blankBase(), position, 2.5f, 14);
    stage.hud->animeSprite(pose, frames, delay, loops, showAgain(stage.player));
}

// The copy flies from the position back to where the unit stands now.
engine::Sprite* unitCopy(const Stage& stage, Enemy* unit, int pose, int frame, PixelPos position) {
    engine::Sprite* copy = engine::Sprite::createWithSpriteFrameName(Enemy::frameName(GameScene::nameFile(unit), pose, frame));
    copy->setAliased(true);
    return place(stage, copy, position, 2.5f, 15);
}

void glideBack(const Stage& stage, PixelPos position, Enemy* unit) {
    unit->setVisible(false);
    // Adding 4 steps of 45 degrees turns the copy to face the other way. The sum can pass 8, as 6
    // + 4 = 10 does, so it goes through flipOverSet before it serves as a pose number.
    engine::Sprite* copy = unitCopy(stage, unit, MapTile::flipOverSet(unit->facing + 4), 4, position);
    copy->setOpacity(150);
    // showAgain comes before RemoveSelf: the unit is back before the copy disappears, and a step
    // placed after the removal would be lost with the node's actions.
    copy->runAction(engine::Sequence::create(engine::MoveTo::create(0.2f, unit->getPosition()),
                                             engine::CallFunc::create(showAgain(unit)),
                                             engine::RemoveSelf::create(true)));
}

void cannonShot(const Stage& stage, PixelPos position, Enemy* unit) {
    stage.hud->soundEffect("se_taihou.wav");
    // The smoke is an ordinary table effect, so it goes back through play(); param 0 leaves it
    // untinted, and it needs no unit.
    play(stage, EffectId::SmallSmoke, position - PixelPos(0, 10), 0, nullptr);
    unit->setVisible(false);
    engine::Sprite* copy = unitCopy(stage, unit, unit->facing, 1, position);
    // A quarter of the wait plus 0.1 s: with baseWaitSeconds at 0.4 the flight lasts 0.2 s. Its
    // arc is 70 px high and ends where the unit stood at the start.
    const float seconds = stage.hud->baseWaitSeconds / 4 + 0.1f;
    copy->runAction(engine::Sequence::create(engine::JumpTo::create(seconds, unit->getPosition(), 70, 1),
                                             engine::CallFunc::create(showAgain(unit)),
                                             engine::RemoveSelf::create(true)));
}

void actorSpin(const Stage& stage, PixelPos position, Enemy* unit) {
    // Must come before the hiding: a fixture leaves here with no animation that could make it
    // visible again.
    if (unit->isFixture) return;
    unit->setVisible(false);
    std::vector<std::string> frames;
    // Frame 1 of poses 1 to 8 in order makes one full turn.
    for (int pose = 1; pose <= 8; ++pose) frames.push_back(Enemy::frameName(GameScene::nameFile(unit), pose, 1));
    engine::Sprite* spin = place(stage, blankBase(), position, 2.5f, 14);
    stage.hud->animeSprite(spin, frames, 0.05f, 1, showAgain(unit));
}

// Lists the effects whose code reads the unit without a check of its own. A new effect of that
// kind must be added here, or play() would let a null unit through. The hero poses are absent
// because they use stage.player.
bool needsUnit(int id) {
    switch (id) {
        case EffectId::ActorFlash:
        case EffectId::ItemHop:
        case EffectId::ThreeWayFlash:
        case EffectId::GlideBack:
        case EffectId::AttackFlash8:
        case EffectId::AttackFlash20:
        case EffectId::AttackFlash23:
        case EffectId::CannonShot:
        case EffectId::ActorSpin: return true;
        default: return false;
    }
}

}  // namespace

bool isEffect(int effectId) {
    return (effectId >= 0 && effectId <= 46) || (effectId >= 1400 && effectId <= 1407);
}

void play(const Stage& stage, int id, PixelPos position, int param, Enemy* unit) {
    if (!stage.layer || !stage.hud || !isEffect(id)) return;
    // An effect that copies or moves an actor does nothing without one.
    if (needsUnit(id) && !ActorHandle(unit).get()) return;
    // The table is asked first, so an id that has a row never reaches the switch below; a function
    // of its own takes effect only for ids without one.
    if (const FrameRow* row = frameRow(id)) {
        playFrames(stage, *row, position, param, unit);
        return;
    }
    switch (id) {
        case EffectId::FallingBasin: fallingBasin(stage, position, param); break;
        case EffectId::ActorFlash: actorFlash(stage, position, param, unit); break;
        case EffectId::ItemHop: itemHop(stage, position, param, unit); break;
        case EffectId::ThreeWayFlash: threeWayFlash(stage, position, unit); break;
        case EffectId::GasCloud:
        case EffectId::SmallGasCloud: gasCloud(stage, id, position); break;
        case EffectId::Resisted: resisted(stage, position, param); break;
        case EffectId::PaleGale:
        case EffectId::RedGale:
        case EffectId::DarkGale: gale(stage, id, position); break;
        case EffectId::HeroEats:
        case EffectId::HeroDrinks:
        case EffectId::HeroReads:
        case EffectId::HeroActs:
        case EffectId::HeroActsQuick: heroPose(stage, id, position); break;
        case EffectId::GlideBack: glideBack(stage, position, unit); break;
        case EffectId::CannonShot: cannonShot(stage, position, unit); break;
        case EffectId::ActorSpin: actorSpin(stage, position, unit); break;
        default: break;
    }
}

}  // namespace effects

void GameScene::effectMake(int effectId, const engine::Vec2& position, int param, Enemy* unit) {
    // A null mapLayer is allowed: play() then returns without doing anything.
    effects::play({mapLayer, Hud::getInstance(), player}, effectId, PixelPos(position), param, unit);
}

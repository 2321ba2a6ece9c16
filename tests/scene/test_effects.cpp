// The one-shot map effects: every effect number to its length in frames (a
// picture lasts round(delay x 60) frames), its sound, and the looks the
// effects promise; actors an effect hides come back unless they left.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Sprite.h"
#include "scene/EffectId.h"
#include "scene/EffectNodes.h"
#include "scene/GameScene.h"
#include "support/SceneStage.h"

namespace {

struct LengthCase {
    int id;
    int frames;         // from the request until the last node has gone
    const char* sound;  // "" for none
};

// Lengths at the fast game speed (baseWaitSeconds 0.2).
constexpr LengthCase kLengths[] = {
    {0, 30, ""},  // 3 pictures x 2 frames x 5
    {1, 16, "se_tubo.wav"},
    {2, 60, ""},
    {3, 24, ""},
    {4, 30, ""},
    {5, 12, ""},
    {6, 16, ""},  // 16 pictures of one frame, not 0.32 s
    {7, 40, ""},  // fall 18, wait 6, then 4 x 4 from the next frame
    {8, 40, ""},
    {9, 48, ""},
    {10, 48, ""},
    {11, 48, ""},
    {12, 24, ""},
    {13, 10, ""},  // (0.2 / 2 + 0.05) / 2 s a picture rounds up to 5 frames
    {14, 12, ""},
    {15, 12, ""},
    {16, 18, ""},
    {17, 8, ""},
    {18, 16, ""},
    {19, 3, ""},
    {20, 3, ""},
    {21, 3, ""},
    {22, 18, ""},
    {23, 32, "se_explosion.wav"},
    {24, 32, "se_explosion.wav"},
    {25, 8, "se_exp_0.wav"},
    {26, 9, "se_taisei.wav"},
    {27, 20, "se_sippuu.wav"},
    {28, 20, "se_sippuu.wav"},
    {29, 20, "se_reppuu.wav"},
    {30, 18, ""},
    {31, 18, ""},
    {32, 18, ""},
    {33, 18, ""},
    {34, 18, ""},
    {35, 20, "se_sokusi.wav"},
    {36, 30, "se_ice.wav"},
    {37, 30, "se_panic.wav"},
    {38, 30, "se_gas3.wav"},
    {39, 30, "se_gas3.wav"},
    {40, 18, ""},
    {41, 12, ""},
    {42, 3, ""},
    {43, 3, ""},
    {44, 3, ""},
    {45, 12, "se_taihou.wav"},  // 0.2 / 4 + 0.1 s; its smoke puff lasts 12 too
    {46, 24, ""},
    {1400, 8, "se_zokusei_1.wav"},
    {1401, 8, "se_zokusei_2.wav"},
    {1402, 8, "se_zokusei_3.wav"},
    {1403, 8, "se_zokusei_4.wav"},
    {1404, 8, "se_zokusei_5.wav"},
    {1405, 8, "se_zokusei_6.wav"},
    {1406, 12, "se_zokusei_7.wav"},
    {1407, 12, "se_zokusei_8.wav"},
};

class Effects : public testing_support::LayerStage {
protected:
    void SetUp() override {
        LayerStage::SetUp();
        hud->baseWaitSeconds = 0.2f;
        monster = addActor(7, {400, 600});
        monster->facing = 4;
    }
    Enemy* monster = nullptr;
};

TEST_F(Effects, EveryEffectLastsItsFramesAndPlaysItsSound) {
    for (const LengthCase& c : kLengths) {
        engine::AudioEngine::getInstance().clearCalls();
        const int param = c.id >= 30 && c.id <= 32 ? 3 : c.id == 15 ? 2 : 1;
        effects::play(stage(), c.id, {420, 610}, param, monster);
        EXPECT_FALSE(effectNodes().empty()) << c.id;
        EXPECT_EQ(framesUntilClear(), c.frames) << c.id;
        const std::vector<std::string> expected =
            std::string(c.sound).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.sound};
        EXPECT_EQ(soundCalls(), expected) << c.id;
        EXPECT_TRUE(player->isVisible()) << c.id;
        EXPECT_TRUE(monster->isVisible()) << c.id;
    }
    // Every picture an effect asks for is in the pack.
    for (const std::string& line : engine::logLines()) {
        EXPECT_EQ(line.find("missing sprite frame"), std::string::npos) << line;
    }
}

TEST_F(Effects, OtherNumbersDoNothing) {
    for (int id : {-1, 47, 100, 1399, 1408, 9999}) {
        effects::play(stage(), id, {0, 0}, 1, monster);
        EXPECT_FALSE(effects::isEffect(id)) << id;
    }
    EXPECT_TRUE(effectNodes().empty());
    EXPECT_TRUE(soundCalls().empty());
}

TEST_F(Effects, TheQuickPoseFollowsTheGameSpeed) {
    // (baseWaitSeconds / 2 + 0.05) / 2 s a picture, two pictures.
    const struct {
        float wait;
        int frames;
    } speeds[] = {{0.6f, 2 * 11}, {0.4f, 2 * 8}, {0.2f, 2 * 5}};
    for (const auto& s : speeds) {
        hud->baseWaitSeconds = s.wait;
        effects::play(stage(), EffectId::HeroActsQuick, {0, 0}, 0, nullptr);
        EXPECT_FALSE(player->isVisible());
        EXPECT_EQ(framesUntilClear(), s.frames) << s.wait;
        EXPECT_TRUE(player->isVisible());
    }
    const struct {
        float wait;
        int frames;
    } shots[] = {{0.6f, 15}, {0.4f, 12}, {0.2f, 9}};
    for (const auto& s : shots) {
        hud->baseWaitSeconds = s.wait;
        effects::play(stage(), EffectId::CannonShot, {0, 0}, 0, monster);
        EXPECT_EQ(framesUntilClear(), std::max(s.frames, 12)) << s.wait;  // the smoke puff lasts 12
    }
}

TEST_F(Effects, TintsAndColours) {
    // Param 0 keeps the frames' own colours, but the resist mark is always coloured.
    effects::play(stage(), EffectId::GasPuff, {0, 0}, 0, nullptr);
    effects::play(stage(), EffectId::Resisted, {0, 0}, 0, nullptr);
    effects::play(stage(), EffectId::FlickeringSmoke, {0, 0}, 0, nullptr);
    effects::play(stage(), EffectId::FlickeringSmoke, {0, 0}, 4, nullptr);
    effects::play(stage(), EffectId::Smoke, {0, 0}, 13, nullptr);
    auto sprites = effectNodesOf<engine::Sprite>();
    ASSERT_EQ(sprites.size(), 5u);
    EXPECT_EQ(sprites[0]->getColor(), engine::Color3B::WHITE);
    EXPECT_EQ(sprites[1]->getColor(), engine::Color3B::WHITE);
    EXPECT_FLOAT_EQ(sprites[1]->getScale(), 0.5f);
    EXPECT_EQ(sprites[2]->getColor(), engine::Color3B(180, 180, 150));
    EXPECT_EQ(sprites[2]->getOpacity(), 200);
    EXPECT_EQ(sprites[3]->getColor(), engine::Color3B(255, 55, 20));
    EXPECT_EQ(sprites[4]->getColor(), engine::Color3B(255, 55, 20));
}

TEST_F(Effects, TheGasCloudGoesWhenGrownBeforeItsFadeEnds) {
    effects::play(stage(), EffectId::GasCloud, {100, 100}, 0, nullptr);
    engine::Sprite* cloud = effectNodesOf<engine::Sprite>().at(0);
    EXPECT_EQ(cloud->getPosition(), engine::Vec2(95, 100));
    EXPECT_EQ(cloud->getColor(), engine::Color3B(5, 255, 85));
    cloud->retain();
    frames(18);
    EXPECT_EQ(cloud->getParent(), nullptr);
    EXPECT_FLOAT_EQ(cloud->getScale(), 18.0f);
    EXPECT_GT(cloud->getOpacity(), 0);  // the fade had 6 frames to go
    cloud->release();
}

TEST_F(Effects, GaleBladesGoRoundTheCircleAndRepeatTheirLeadIn) {
    effects::play(stage(), EffectId::PaleGale, {0, 0}, 0, nullptr);
    auto blades = effectNodesOf<engine::Sprite>();
    ASSERT_EQ(blades.size(), 8u);
    // Made for k = 8 down to 1: the last made is blade 1 at 45 degrees.
    engine::Sprite* first = blades[7];
    engine::Sprite* last = blades[0];
    EXPECT_FLOAT_EQ(first->getRotation(), 45.0f);
    EXPECT_FLOAT_EQ(last->getRotation(), 360.0f);
    frames(1);
    EXPECT_EQ(first->getSpriteFrameName(), "effect_14_1.png");
    EXPECT_EQ(last->getSpriteFrameName(), "empty.png");
    frames(7);
    EXPECT_EQ(last->getSpriteFrameName(), "effect_14_1.png");
    frames(3);  // the second loop starts on blank frames again
    EXPECT_EQ(last->getSpriteFrameName(), "empty.png");
}

TEST_F(Effects, TheCannonShotPuffsSmokeBelowTheFiringPoint) {
    effects::play(stage(), EffectId::CannonShot, {200, 200}, 0, monster);
    auto sprites = effectNodesOf<engine::Sprite>();
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0]->getPosition(), engine::Vec2(200, 190));
    EXPECT_FLOAT_EQ(sprites[0]->getScale(), 1.4f);
    EXPECT_EQ(sprites[1]->getSpriteFrameName(), "obj_007_4_1.png");
    EXPECT_FALSE(monster->isVisible());
    frames(12);
    EXPECT_TRUE(monster->isVisible());
}

TEST_F(Effects, SweepsAndFlashesTurnWithTheirActor) {
    player->facing = 2;
    monster->facing = 5;
    effects::play(stage(), EffectId::SweepMirrored, {0, 0}, 0, nullptr);
    effects::play(stage(), EffectId::AttackFlash20, {0, 0}, 0, monster);
    effects::play(stage(), EffectId::ThreeWayFlash, {100, 100}, 0, monster);
    auto s = effectNodesOf<engine::Sprite>();
    ASSERT_EQ(s.size(), 4u);
    EXPECT_FLOAT_EQ(s[0]->getRotation(), 45.0f * 2 - 270);
    EXPECT_TRUE(s[0]->isFlippedX());
    EXPECT_FLOAT_EQ(s[1]->getRotation(), 45.0f * 5);
    // Facing 5 (down right) is diagonal: 15 px behind, up and to the left.
    EXPECT_EQ(s[2]->getPosition(), engine::Vec2(85, 115));
    EXPECT_FLOAT_EQ(s[2]->getRotation(), 45.0f * 5 - 300);
    EXPECT_FLOAT_EQ(s[3]->getRotation(), 45.0f * 5 - 330);
}

TEST_F(Effects, AFixtureNeitherSpinsNorHides) {
    monster->isFixture = true;
    effects::play(stage(), EffectId::ActorSpin, {0, 0}, 0, monster);
    EXPECT_TRUE(effectNodes().empty());
    EXPECT_TRUE(monster->isVisible());
    effects::play(stage(), EffectId::ActorFlash, {0, 0}, 0, monster);
    EXPECT_EQ(effectNodesOf<engine::Sprite>().at(0)->getSpriteFrameName(), "obj_007_6_1.png");
}

// The end step of a hiding effect once showed its actor again whatever had
// happened: an actor that left the floor meanwhile came back as a ghost.
TEST_F(Effects, AnActorThatLeftTheFloorMeanwhileStaysGone) {
    for (int id : {EffectId::GlideBack, EffectId::CannonShot, EffectId::ActorSpin}) {
        Enemy* unit = addActor(9, {50, 50});
        effects::play(stage(), id, {10, 10}, 0, unit);
        EXPECT_FALSE(unit->isVisible()) << id;
        unit->offFloor = true;  // taken off the floor, its sprite not yet erased
        framesUntilClear();
        EXPECT_FALSE(unit->isVisible()) << id;
    }
}

TEST_F(Effects, EffectsOfAnActorDoNothingWithoutOne) {
    for (int id : {14, 15, 17, 41, 42, 43, 44, 45, 46}) {
        effects::play(stage(), id, {0, 0}, 1, nullptr);
        EXPECT_TRUE(effectNodes().empty()) << id;
    }
    EXPECT_TRUE(soundCalls().empty());
}

}  // namespace

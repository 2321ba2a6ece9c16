// Actor animation in the running game, frame by frame: the lunge and the
// blow it sends, the blow's end, the hurt flash, the walk periods, the hero's
// weapon poses and slash, and attacks that end exactly once whether the blow
// missed, went into the air or killed, a wide blow included.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/Item.h"
#include "engine/Audio.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "support/FloorStage.h"

namespace {

class ActorAnimation : public testing_support::FloorStage {
protected:
    void SetUp() override {
        FloorStage::SetUp();
        stagePlayFloor();
        if (HasFatalFailure()) return;
        monster = addMonster(7, {11, 8});
        monster->facing = 8;
        keepsToItself(*monster);
    }

    // The tests stage every blow: this one never picks an attack of its own.
    static void keepsToItself(Enemy& actor) { actor.aiMode = 1; }

    // The hero's worn weapon.
    Item* wieldWeapon() {
        Item* sword = Item::createItem(1501, {0, 0});
        sword->isEquipped = true;
        hud().pouch.pushBack(sword);
        return sword;
    }

    // The monster lunges at the hero, whose blow then counts down.
    void monsterAttacksHero() {
        monster->attackMotion = 1;
        monster->stepVelocityX = -2;
        monster->actionsLeft = 1;
        scene().actingUnit = monster;
        scene().actionTarget = &hero();
        hero().hitTimer = 1;
        hud().uiMode = UiMode::TurnRunning;
    }

    static std::vector<std::string> sounds() {
        std::vector<std::string> s;
        for (const std::string& call : engine::AudioEngine::getInstance().calls()) {
            if (call.rfind("effect ", 0) == 0) s.push_back(call.substr(7));
        }
        return s;
    }

    // Frames at which the actor's walk frame moved on, over `span` frames.
    std::vector<int> walkChanges(Enemy& actor, int span) {
        std::vector<int> changes;
        for (int n = 1; n <= span; ++n) {
            const int before = actor.animFrame;
            h_->step(1);
            if (actor.animFrame != before) changes.push_back(n);
        }
        return changes;
    }

    Enemy* monster = nullptr;
};

TEST_F(ActorAnimation, TheLungeSwingsGoesForwardAndBackAndItsBlowEndsTheAttack) {
    ASSERT_EQ(scene().attackFrames, 15);
    monsterAttacksHero();
    monster->hitRate = 0;  // the blow misses
    const float x0 = monster->getPosition().x;
    std::vector<float> offsets;
    std::vector<int> heroTimer;
    for (int n = 1; n <= 14; ++n) {
        frame();
        offsets.push_back(monster->getPosition().x - x0);
        heroTimer.push_back(hero().hitTimer);
        if (n == 1) {
            EXPECT_EQ(monster->attackMotion, 2);
            EXPECT_EQ(monster->animFrame, 4);
            EXPECT_EQ(monster->getSpriteFrameName(), "obj_007_8_4.png");
        }
    }
    // Still on the swing, forward at 3..8, back at 9..14, home at 15.
    const std::vector<float> expected = {0, -2, -4, -6, -8, -10, -12, -10, -8, -6, -4, -2, 0, 0};
    EXPECT_EQ(offsets, expected);
    EXPECT_EQ(monster->attackMotion, 0);
    EXPECT_EQ(monster->getPosition(), monster->stepTargetPos.toVec2());
    EXPECT_EQ(monster->stepVelocityX, 0);
    EXPECT_EQ(monster->actionsLeft, 0);
    EXPECT_TRUE(attackEnds.empty()) << "with a target, its blow ends the attack";
    EXPECT_EQ(heroTimer[8], 10);  // the blow landed in frame 9
    frames(6);
    EXPECT_EQ(attackEnds, std::vector<int>{19});  // hitTimer 20
    EXPECT_EQ(hero().hitTimer, 0) << "a missed blow's countdown stops when it ends the attack";
    frames(10);
    EXPECT_EQ(hero().hitTimer, 0);
    EXPECT_EQ(attackEnds, std::vector<int>{19});
}

TEST_F(ActorAnimation, TheLungesEndSpendsAnActionOrAllOfThemUnderAnAttackBan) {
    const struct {
        int ban, before, after;
    } cases[] = {{0, 2, 1}, {1, 2, 0}, {0, 1, 0}, {2, 3, 0}};
    for (const auto& c : cases) {
        monster->attackMotion = 1;
        monster->attackBan = c.ban;
        monster->actionsLeft = c.before;
        scene().actionTarget.reset();
        frames(14);
        EXPECT_EQ(monster->attackMotion, 0);
        EXPECT_EQ(monster->actionsLeft, c.after) << c.ban << "/" << c.before;
    }
}

TEST_F(ActorAnimation, ABlowIntoTheAirEndsTheAttackOnceAtTheLungesEnd) {
    for (int mode : {UiMode::Attack, UiMode::AttackVariant5, UiMode::AttackVariant6, UiMode::TurnRunning}) {
        attackEnds.clear();
        frameNumber = 0;
        hud().uiMode = mode;
        monster->attackMotion = 1;
        scene().actingUnit = monster;
        scene().actionTarget.reset();
        frames(30);
        // The wall-breaking blows go through the wall, which ends the attack too.
        EXPECT_EQ(attackEnds, std::vector<int>{14}) << mode;
    }
}

TEST_F(ActorAnimation, TheHurtFlashBlinksShowsTheHurtFramesAndEnds) {
    monster->hurtTimer = -16;
    std::vector<int> opacity;
    std::vector<std::string> pictures;
    for (int n = 1; n <= 10; ++n) {
        frame();
        opacity.push_back(monster->getOpacity());
        pictures.push_back(monster->getSpriteFrameName());
    }
    // -15 .. -6: dark at -15 and -10, back at -6.
    EXPECT_EQ(opacity, (std::vector<int>{0, 255, 255, 255, 255, 0, 255, 255, 255, 255}));
    EXPECT_EQ(pictures[3], "obj_007_8_2.png");  // -12
    EXPECT_EQ(pictures[6], "obj_007_8_7.png");  // -9
    EXPECT_EQ(monster->hurtTimer, 0);
    EXPECT_TRUE(monster->onFloor()) << "a living actor stays";

    monster->invisibleTurns = 3;
    monster->hurtTimer = -16;
    frames(10);
    EXPECT_EQ(monster->getOpacity(), 0);
    Enemy* friendly = addMonster(7, {12, 8});
    friendly->isFriend = true;
    friendly->invisibleTurns = 3;
    friendly->hurtTimer = -16;
    frames(10);
    EXPECT_EQ(friendly->getOpacity(), 100);
}

TEST_F(ActorAnimation, WalkPeriodsByPeriodBiasAndSpeed) {
    monster->animTick = 0;
    EXPECT_EQ(walkChanges(*monster, 24), (std::vector<int>{8, 16, 24}));
    monster->speedState = SpeedState::Fast;
    monster->animTick = 0;
    EXPECT_EQ(walkChanges(*monster, 15), (std::vector<int>{5, 10, 15}));
    monster->speedState = SpeedState::Normal;
    scene().animPeriod = 3;  // dashing
    monster->animTick = 0;
    EXPECT_EQ(walkChanges(*monster, 12), (std::vector<int>{4, 8, 12}));
}

TEST_F(ActorAnimation, HelplessActorsShowFrameTwoAndFixturesTheirOnePicture) {
    monster->frozenTurns = 4;
    for (int n = 0; n < 5; ++n) {
        h_->step(8);
        EXPECT_EQ(monster->getSpriteFrameName(), "obj_007_8_2.png");
    }
    monster->frozenTurns = 0;
    monster->sleepTurns = 9999;
    h_->step(8);
    EXPECT_EQ(monster->getSpriteFrameName(), "obj_007_8_2.png");
    Enemy* pot = addMonster(20, {12, 9});
    pot->isFixture = true;
    pot->facing = 2;
    pot->hurtTimer = -16;
    for (int n = 0; n < 20; ++n) {
        h_->step(1);
        EXPECT_EQ(pot->getSpriteFrameName(), "obj_020_6_1.png");
    }
}

TEST_F(ActorAnimation, MenusFreezeEveryAnimation) {
    hud().uiMode = UiMode::ItemList;
    monster->attackMotion = 1;
    monster->hurtTimer = -16;
    hero().hitTimer = 3;
    h_->step(10);
    EXPECT_EQ(monster->attackMotion, 1);
    EXPECT_EQ(monster->hurtTimer, -16);
    EXPECT_EQ(hero().hitTimer, 3);
    EXPECT_EQ(monster->animTick, 0);
}

TEST_F(ActorAnimation, TheHerosSwingPosesHisWeaponAndPlaysTheSlash) {
    Item* sword = wieldWeapon();
    engine::AudioEngine::getInstance().clearCalls();
    Enemy& p = hero();
    p.facing = 8;
    p.attackMotion = 1;
    scene().actingUnit = &p;
    scene().actionTarget = monster;
    monster->hitTimer = 1;
    hud().uiMode = UiMode::Attack;
    auto* weapon = p.getChildByTag<engine::Sprite>(0);
    auto* shield = p.getChildByTag<engine::Sprite>(1);
    ASSERT_NE(weapon, nullptr);
    ASSERT_NE(shield, nullptr);
    const size_t before = map().getChildrenCount();

    h_->step(1);  // the swing frame
    EXPECT_FLOAT_EQ(weapon->getRotation(), 340);
    EXPECT_EQ(weapon->getPosition(), engine::Vec2(5, 10));
    EXPECT_EQ(shield->getPosition(), engine::Vec2(8, 4));
    EXPECT_TRUE(weapon->isFlippedX());
    EXPECT_EQ(weapon->getLocalZOrder(), 2);
    EXPECT_EQ(sounds(), std::vector<std::string>{"se_sword_" + std::to_string(sword->itemId) + ".wav"});
    ASSERT_EQ(map().getChildrenCount(), before + 1);
    auto* slash = dynamic_cast<engine::Sprite*>(map().getChildren().back());
    ASSERT_NE(slash, nullptr);
    EXPECT_EQ(slash->getSpriteFrameName(), "effect_18_1.png");
    EXPECT_EQ(slash->getLocalZOrder(), 5);
    EXPECT_FLOAT_EQ(slash->getScale(), 3.0f);
    // Facing 8 is left: 30 px x 2.0 to the hero's left.
    EXPECT_EQ(slash->getPosition(), p.getPosition() + engine::Vec2(-60, 0));

    h_->step(1);
    EXPECT_FALSE(weapon->isVisible());
    h_->step(5);
    EXPECT_EQ(map().getChildrenCount(), before) << "the slash lasts 3 pictures of 2 frames";
    h_->step(7);  // the lunge's end
    EXPECT_EQ(p.attackMotion, 0);
    EXPECT_TRUE(weapon->isVisible());
    EXPECT_FLOAT_EQ(weapon->getRotation(), 350);
    EXPECT_EQ(weapon->getPosition(), engine::Vec2(5, 10));
    EXPECT_FALSE(weapon->isFlippedX());
    EXPECT_EQ(weapon->getLocalZOrder(), -1);
}

TEST_F(ActorAnimation, ABareHandedSwingSweepsTurnedByTheFacing) {
    Enemy& p = hero();
    p.facing = 4;
    p.attackMotion = 1;
    p.criticalBlow = true;
    scene().actionTarget = monster;
    monster->hitTimer = 1;
    hud().uiMode = UiMode::Attack;
    const size_t before = map().getChildrenCount();
    engine::AudioEngine::getInstance().clearCalls();
    h_->step(1);
    EXPECT_EQ(sounds(), std::vector<std::string>{"se_kaisin.wav"});
    ASSERT_EQ(map().getChildrenCount(), before + 2);
    int flashes = 0;
    engine::Sprite* slash = nullptr;
    for (engine::Node* child : map().getChildren()) {
        auto* s = dynamic_cast<engine::Sprite*>(child);
        if (!s) continue;
        if (s->getSpriteFrameName() == "effect_21_1.png") slash = s;
        if (s->getSpriteFrameName() == "obj_000_4_4.png") ++flashes;
    }
    ASSERT_NE(slash, nullptr);
    EXPECT_FLOAT_EQ(slash->getRotation(), 90);
    // The critical blow flashes the hero on every even frame of the lunge.
    EXPECT_EQ(flashes, 1);
}

// ------------------------------------------------ attacks that end once

// Timers as a landing blow leaves them at the end of its frame: the hit put
// the target's countdown at -16 and the damage its flash at -16, which that
// frame's flash already counted once.
void stageKillingBlow(Enemy& target) {
    target.hitPoints = 0;
    target.hitTimer = -16;
    target.hurtTimer = -15;
}

// A wide blow hits with the flash alone, and the countdown goes on to 20.
void stageKillingSweep(Enemy& target) {
    target.hitPoints = 0;
    target.hitTimer = 10;
    target.hurtTimer = -15;
}

// The defeat used to take the target and its countdown away a frame before
// the countdown ended the attack: the attack never ended.
TEST_F(ActorAnimation, AKillingBlowEndsItsAttackOnceAFrameAfterTheDefeat) {
    scene().actingUnit = &hero();
    scene().actionTarget = monster;
    stageKillingBlow(*monster);
    monster->animTick = 3;
    engine::RefPtr<Enemy> held(monster);
    frames(9);
    EXPECT_FALSE(monster->onFloor()) << "the flash ended at -6 and the defeat took it off the floor";
    EXPECT_FALSE(hud().floorMonsters.contains(monster));
    EXPECT_EQ(monster->animTick, 0) << "nothing more of its frame ran after the defeat";
    EXPECT_TRUE(attackEnds.empty());
    frame();
    EXPECT_EQ(attackEnds, std::vector<int>{10});
    EXPECT_EQ(monster->getParent(), nullptr) << "erased once its countdown had ended the attack";
    frames(20);
    EXPECT_EQ(attackEnds, std::vector<int>{10});
}

TEST_F(ActorAnimation, AKillingSweepWithoutAWeaponEndsOnce) {
    Enemy* other = addMonster(7, {11, 9});
    keepsToItself(*other);
    scene().actingUnit = &hero();
    scene().actionTarget = monster;
    scene().areaTargets = {monster, other};
    stageKillingSweep(*monster);
    engine::RefPtr<Enemy> held(monster);
    frames(9);
    EXPECT_FALSE(monster->onFloor());
    frames(30);
    EXPECT_EQ(attackEnds, std::vector<int>{10});
    EXPECT_TRUE(scene().areaTargets.empty());
    EXPECT_EQ(monster->getParent(), nullptr);
}

TEST_F(ActorAnimation, AKillingSweepWithAWeaponStrikesTheRestThenEndsOnce) {
    Item* sword = wieldWeapon();
    Enemy* other = addMonster(7, {11, 9});
    keepsToItself(*other);
    scene().actingUnit = &hero();
    scene().actionTarget = monster;
    scene().areaTargets = {monster, other};
    stageKillingSweep(*monster);
    engine::RefPtr<Enemy> held(monster);
    frames(10);
    EXPECT_EQ(scene().liveContinuationNames(), std::vector<std::string>{"rangeDamage"});
    frames(80);
    // The gone target is passed over; the other takes its blow after
    // baseWaitSeconds (started by the frame's tick, so counted from frame 10),
    // and the empty list ends the attack after baseWaitSeconds / 2 + 0.11 s.
    const float wait = hud().baseWaitSeconds;
    const int blow = 10 + engine::framesFor(wait) - 1;
    EXPECT_EQ(attackEnds, std::vector<int>{blow + engine::framesFor(wait / 2 + 0.11f)});
    EXPECT_TRUE(scene().areaTargets.empty());
    EXPECT_EQ(scene().actionTarget.get(), nullptr) << "the finished attack names nobody";
    EXPECT_TRUE(sword->isEquipped) << "the weapon is never used up by the sweep";
    EXPECT_TRUE(hud().pouch.contains(sword));
}

TEST_F(ActorAnimation, AMissedTargetsCountdownIsBackAtZeroAfterFrameTwenty) {
    hero().hitRate = 0;
    scene().actingUnit = &hero();
    scene().actionTarget = monster;
    monster->hitTimer = 1;
    frames(19);
    EXPECT_EQ(monster->hitTimer, 0);
    frames(20);
    EXPECT_EQ(monster->hitTimer, 0);
    EXPECT_EQ(attackEnds, std::vector<int>{19});
}

// ---------------------------------------------------------------- pop-ups

TEST_F(ActorAnimation, PopUpsReadTheOptionAtEveryCall) {
    const auto labels = [] {
        std::vector<engine::Label*> found;
        for (engine::Node* child : map().getChildren()) {
            if (auto* l = dynamic_cast<engine::Label*>(child)) found.push_back(l);
        }
        return found;
    };
    hud().setPopup = 0;
    scene().labelPopUp("5", {100, 100}, 12);
    EXPECT_TRUE(labels().empty());
    hud().setPopup = 2;
    scene().labelPopUp("5", {100, 100}, 12);
    ASSERT_EQ(labels().size(), 1u);
    EXPECT_EQ(labels()[0]->getFontSize(), 27);
    hud().setPopup = 3;
    scene().labelPopUp("5", {100, 100}, 12);
    ASSERT_EQ(labels().size(), 2u);
    EXPECT_EQ(labels()[1]->getFontSize(), 44);
    EXPECT_EQ(labels()[1]->getColor(), engine::Color3B(255, 255, 55));
}

}  // namespace

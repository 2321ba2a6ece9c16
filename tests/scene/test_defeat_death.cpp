// Defeats and deaths in the running game: the reward and its messages, a
// companion's share, the boss taking the floor's monsters with it, the
// hero's fall and his revival by herb or the end of the run.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/Item.h"
#include "hud/UserFileKeys.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"
#include "support/FloorStage.h"

namespace {

// Sets up a death by writing the victim's hit points and timers directly, then runs frames so that
// the game itself finds and handles it. Because no blow is struck, each test first names the
// killer in scene().actingUnit, which decides who is paid. After a set number of frames the tests
// read the outcome from the units, the hud's lists and messages, and the scene's lock. The
// fixture's monster is the usual victim and, when the hero falls, his killer.
class DefeatDeath : public testing_support::FloorStage {
protected:
    void SetUp() override {
        FloorStage::SetUp();
        stagePlayFloor();
        // A fatal failure inside stagePlayFloor returns only from that helper, so without this
        // check a monster would be added to a floor that was not fully laid.
        if (HasFatalFailure()) return;
        monster = addMonster(7, {11, 8});
    }

    // The target's hurt flash is about to end with no hit points left.
    static void stageKill(Enemy& target) {
        target.hitPoints = 0;
        target.hitTimer = -16;
        target.hurtTimer = -15;
    }

    // The hero falls; waits until his death has been handled.
    void fallAndWait() {
        // Right after stageKill playerDead is still 0, and the loop below would end at once. The
        // ten frames let the death register first. The loop gives up after 240 frames, so callers
        // assert playerDead themselves.
        stageKill(hero());
        frames(10);
        for (int n = 0; n < 240 && hud().playerDead != 0; ++n) frame();
    }

    Enemy* monster = nullptr;
};

TEST_F(DefeatDeath, TheHerosKillPaysItsRewardAndLeavesTheFloor) {
    monster->expReward = 7;
    monster->unitLevel = 1;
    const int before = hero().expPoints;
    scene().actingUnit = &hero();
    scene().actionTarget = monster;
    stageKill(*monster);
    // The kill takes the monster out of the floor's list and later off its parent node. This
    // reference keeps the object alive so that it can still be read afterwards.
    engine::RefPtr<Enemy> held(monster);
    frames(12);
    EXPECT_EQ(hero().expPoints, before + 7);
    EXPECT_TRUE(said(textf("text_5", hero().unitName, monster->unitName, 7)));
    EXPECT_FALSE(monster->onFloor());
    EXPECT_FALSE(hud().floorMonsters.contains(monster));
    EXPECT_EQ(attackEnds, std::vector<int>{10});
    // Removal has two stages: by now the monster has left the floor's list, and its node must be
    // detached from the parent within these further frames.
    frames(20);
    EXPECT_EQ(monster->getParent(), nullptr);
}

TEST_F(DefeatDeath, AKillJustPastAThresholdRaisesTheHero) {
    hero().unitLevel = 1;
    // Three points short of the value for level 2, with a reward of 3: the total lands exactly on
    // that value, which must be enough to rise.
    hero().expPoints = Enemy::valuLevel(hero().expCurve, 2) - 3;
    const int maxHp = hero().maxHitPoints;
    monster->expReward = 3;
    scene().actingUnit = &hero();
    stageKill(*monster);
    frames(12);
    EXPECT_EQ(hero().unitLevel, 2);
    // The gain in maximum hit points is not pinned to one number; anything from 3 to 6 passes.
    EXPECT_GE(hero().maxHitPoints, maxHp + 3);
    EXPECT_LE(hero().maxHitPoints, maxHp + 6);
    EXPECT_TRUE(said(textf("text_93", hero().unitName, 2)));
}

TEST_F(DefeatDeath, ACompanionsKillSharesWithTheHero) {
    Enemy* pal = addMonster(7, {12, 8});
    pal->isFriend = true;
    pal->friendTag = 1;
    monster->expReward = 10;
    const int heroBefore = hero().expPoints;
    const int palBefore = pal->expPoints;
    scene().actingUnit = pal;
    stageKill(*monster);
    frames(12);
    EXPECT_EQ(pal->expPoints, palBefore + 10);
    // The hero's share comes on top of the companion's reward and is not taken out of it: for 10
    // points the companion gets all 10 and the hero another 8.
    EXPECT_EQ(hero().expPoints, heroBefore + 8);
}

TEST_F(DefeatDeath, AKillerAlreadyGonePaysNothingButTheDeadStillLeaves) {
    monster->expReward = 9;
    const int before = hero().expPoints;
    // An empty actingUnit stands for a killer that no longer exists when the defeat is handled.
    scene().actingUnit.reset();
    stageKill(*monster);
    engine::RefPtr<Enemy> held(monster);
    frames(12);
    EXPECT_EQ(hero().expPoints, before);
    EXPECT_FALSE(monster->onFloor());
    // An empty history passes at once; otherwise the reward message must not be in it.
    EXPECT_TRUE(hud().messageHistory.empty() || !said(textf("text_5", hero().unitName, monster->unitName, 9)));
}

TEST_F(DefeatDeath, TheBossTakesEveryMonsterWithItAndPaysNothingForThem) {
    Enemy* a = addMonster(7, {12, 9});
    Enemy* b = addMonster(7, {13, 9});
    Enemy* c = addMonster(7, {12, 10});
    Enemy* boss = monster;
    boss->monsterKind = 46;
    // With no reward for the boss itself, any change in the hero's experience could only come from
    // the monsters that go with it.
    boss->expReward = 0;
    engine::RefPtr<Enemy> ha(a), hb(b), hc(c);
    const int before = hero().expPoints;
    const size_t items = hud().floorItems.size();
    scene().actingUnit = &hero();
    stageKill(*boss);
    frames(12);
    for (Enemy* e : {a, b, c}) {
        EXPECT_FALSE(e->onFloor());
        EXPECT_EQ(e->expReward, 0);
    }
    EXPECT_TRUE(boss->onFloor()) << "the boss is only hidden";
    EXPECT_FALSE(boss->isVisible());
    EXPECT_EQ(scene().sceneLock, 99);
    EXPECT_EQ(hero().expPoints, before);
    EXPECT_EQ(hud().floorItems.size(), items);
    // The two left are the hero, who is listed among the floor's monsters, and the hidden boss.
    EXPECT_EQ(hud().floorMonsters.size(), 2u);
    frames(200);
    EXPECT_EQ(scene().sceneLock, 0) << "the boss event's end frees the scene";
    for (Enemy* e : {a, b, c}) EXPECT_EQ(e->getParent(), nullptr);
}

TEST_F(DefeatDeath, TheHeroFallsAndTheRunEnds) {
    // The count is read beforehand and compared as a difference, so the test does not depend on
    // what is already stored.
    const int deaths = hud().userLoad(userkeys::kDeathCount);
    hud().dungeonGold = 120;
    scene().actingUnit = monster;
    stageKill(hero());
    frames(10);
    EXPECT_TRUE(said(textf("text_208", hero().unitName)));
    EXPECT_EQ(hud().playerDead, 1);
    EXPECT_FALSE(hero().isVisible());
    EXPECT_TRUE(hero().onFloor());
    int darkenedAt = -1;
    // Records the first frame on which the screen darkens, counted after the ten frames already
    // run. If that never happens the value stays -1, and the assertion for at least 100 fails as
    // well.
    for (int n = 0; n < 240 && darkenedAt < 0; ++n) {
        frame();
        if (hud().uiMode == UiMode::RunEndDarken) darkenedAt = n;
    }
    ASSERT_GE(darkenedAt, 100) << "the explosion plays first";
    EXPECT_EQ(hud().dungeonGold, 0);
    EXPECT_EQ(hud().userLoad(userkeys::kDeathCount), deaths + 1);
    for (int n = 0; n < 240 && hud().uiMode != UiMode::RunEndRecord; ++n) frame();
    EXPECT_EQ(hud().uiMode, UiMode::RunEndRecord);
}

TEST_F(DefeatDeath, AHerbInThePouchRevivesTheHero) {
    Item* herb = Item::createItem(1225, {0, 0});
    herb->identifyState = IdentifyState::Known;
    hud().pouch.pushBack(herb);
    // A second herb of the same kind shows that one revival uses up just one of them.
    Item* second = Item::createItem(1225, {0, 0});
    hud().pouch.pushBack(second);
    // Strength is lowered so that its return to strengthMax can be seen.
    hud().strength = 2;
    scene().heldCommand = 4;
    scene().actingUnit = monster;
    stageKill(hero());
    frames(10);
    ASSERT_EQ(hud().playerDead, 1);
    for (int n = 0; n < 240 && hud().playerDead != 0; ++n) frame();
    frames(1);
    EXPECT_EQ(hud().playerDead, 0);
    EXPECT_EQ(hero().hitPoints, hero().maxHitPoints);
    EXPECT_EQ(hud().strength, hud().strengthMax);
    EXPECT_TRUE(hero().isVisible());
    EXPECT_TRUE(said(LocalizedString("text_174")));
    const auto herbs = std::count_if(hud().pouch.begin(), hud().pouch.end(),
                                     [](const Item* item) { return item->itemId == 1225; });
    EXPECT_EQ(herbs, 1) << "only the first herb is used";
    EXPECT_EQ(scene().sceneLock, 0);
    EXPECT_EQ(scene().heldCommand, 4) << "a held direction stays held";
}

TEST_F(DefeatDeath, AnUnknownHerbThatRevivesMakesEveryHerbOfItsKindKnown) {
    auto unknownHerb = [] {
        Item* herb = Item::createItem(1225, {0, 0});
        herb->identifyState = IdentifyState::Unidentified;
        return herb;
    };
    Item* used = unknownHerb();
    hud().pouch.pushBack(used);
    // The name is taken while the herb is still unidentified, because the revival message must
    // show that name although the herb becomes known.
    const std::string unknownName = hud().nameItem(used);
    Item* pot = Item::createItem(2000, {0, 0});
    Item* inPot = unknownHerb();
    // The other two herbs lie where a search of the pouch's top level alone would miss them: one
    // inside a pot, one on the floor.
    pot->potContents.pushBack(inPot);
    hud().pouch.pushBack(pot);
    Item* lying = unknownHerb();
    lying->itemTilePos = {12, 9};
    hud().floorItems.pushBack(lying);
    scene().actingUnit = monster;
    fallAndWait();
    ASSERT_EQ(hud().playerDead, 0);
    EXPECT_TRUE(said(textf("text_175", unknownName)));
    EXPECT_EQ(inPot->identifyState, IdentifyState::Known) << "a herb in a pot";
    EXPECT_EQ(lying->identifyState, IdentifyState::Known) << "a herb on the floor";

    // The floor's herb, picked up, saves him again as a known herb.
    const engine::RefPtr<Item> keep(lying);
    // The herb moves from one list to the other, and keep holds a reference of its own while it is
    // in neither.
    hud().floorItems.eraseObject(lying);
    hud().pouch.insert(0, lying);
    // Both the history and the queue are emptied, so that messages from the first revival cannot
    // satisfy or spoil the checks on the second.
    hud().messageHistory.clear();
    hud().messageQueue.clear();
    fallAndWait();
    ASSERT_EQ(hud().playerDead, 0);
    EXPECT_TRUE(said(LocalizedString("text_174")));
    EXPECT_FALSE(said(textf("text_175", unknownName)));
}

TEST(DeathCount, CountsUpToItsCap) {
    EXPECT_EQ(GameScene::nextDeathCount(0), 1);
    EXPECT_EQ(GameScene::nextDeathCount(41), 42);
    EXPECT_EQ(GameScene::nextDeathCount(99999998), 99999999);
    EXPECT_EQ(GameScene::nextDeathCount(99999999), 99999999);
    // A negative stored count is treated like zero and gives 1, while a count at the cap stays
    // there instead of growing.
    EXPECT_EQ(GameScene::nextDeathCount(-5), 1);
}

}  // namespace

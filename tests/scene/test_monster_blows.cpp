// Blows in the running game on the test floor: a monster beside the hero
// lunges and hits or misses, a frozen hero is hit critically, a companion
// holds then strikes, and damage and healing by kind, with the faults of a
// fall lock, a shield broken on the wrong list and a stale cause of a fall.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/Item.h"
#include "support/FloorStage.h"
#include "engine/Label.h"
#include "engine/TileMap.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

class MonsterBlows : public testing_support::FloorStage {
protected:
    void SetUp() override {
        FloorStage::SetUp();
        stagePlayFloor();
    }
    bool said(const std::string& text) const {
        const auto has = [&](const std::vector<std::string>& v) { return std::find(v.begin(), v.end(), text) != v.end(); };
        return has(hud().messageHistory) || has(hud().messageQueue) || has(windowLines);
    }
    bool saidStart(const std::string& start) const {
        for (const std::vector<std::string>* v :
             std::initializer_list<const std::vector<std::string>*>{&hud().messageHistory, &hud().messageQueue, &windowLines})
            for (const std::string& m : *v)
                if (m.rfind(start, 0) == 0) return true;
        return false;
    }
    // The hero waits; frames until the game waits for a command again, the
    // texts popped over the floor meanwhile noted in `popped`.
    int heroWaits(int limit = 300) {
        hud().uiMode = UiMode::TurnRunning;
        scene().turnStart1(false);
        for (int n = 1; n <= limit; ++n) {
            h_->step(1);
            // A low-priority line shown at once is not kept in the history.
            if (hud().messageLabel) {
                const std::string line = hud().messageLabel->getString();
                if (windowLines.empty() || windowLines.back() != line) windowLines.push_back(line);
            }
            for (engine::Node* child : map().getChildren()) {
                auto* label = dynamic_cast<engine::Label*>(child);
                if (!label || std::find(seen_.begin(), seen_.end(), label) != seen_.end()) continue;
                seen_.emplace_back(label);
                popped.push_back(label->getString());
            }
            if (hud().inputWait == 1 && scene().liveContinuations() == 0 && scene().stepFramesLeft == 0) return n;
        }
        return -1;
    }
    // An awake monster right of the hero, facing him.
    Enemy* foeBeside(int hitRate) {
        Enemy* m = addMonster(7, {11, 8});
        m->facing = 8;
        m->hitRate = hitRate;
        m->specialKind = 0;
        m->awareness = 10;
        return m;
    }
    static std::string blowName() { return LocalizedString("spe_0"); }
    bool poppedText(const std::string& text) const {
        return std::find(popped.begin(), popped.end(), text) != popped.end();
    }

    std::vector<std::string> popped;
    std::vector<std::string> windowLines;

private:
    std::vector<engine::RefPtr<engine::Node>> seen_;
};

TEST_F(MonsterBlows, AnAwakeMonsterWithSureAimLungesAndHits) {
    // Three quarters of a point of regeneration: none at this turn's end,
    // so the loss is the blow alone.
    hero().maxHitPoints = hero().hitPoints = 150;
    hero().regenFraction = 0;
    Enemy* m = foeBeside(100);
    const int hp = hero().hitPoints;
    ASSERT_GT(heroWaits(), 0);
    EXPECT_TRUE(said(textf("text_1", m->unitName, blowName(), hero().unitName)));
    const int lost = hp - hero().hitPoints;
    EXPECT_GT(lost, 0);
    EXPECT_TRUE(said(textf("text_2", m->unitName, blowName(), hero().unitName, lost))) << "the number told is the loss";
    EXPECT_TRUE(poppedText(std::to_string(lost))) << "and so is the number popped";
    EXPECT_EQ(scene().sceneLock, 0);
}

TEST_F(MonsterBlows, AVisibleAttackerBesideTheHeroShowsOnTheMinimapAsItStrikes) {
    Enemy* m = foeBeside(0);
    const engine::Vec2 cell(m->nextTilePos.x, m->nextTilePos.y);
    hud().uiMode = UiMode::TurnRunning;
    scene().turnStart1(false);
    for (int n = 0; n < 300 && m->attackMotion != 1; ++n) {
        map().hudEnemyLayer->removeTileAt(cell);  // whatever put it there before the blow
        h_->step(1);
    }
    ASSERT_EQ(m->attackMotion, 1) << "the blow started";
    EXPECT_EQ(map().hudEnemyLayer->getTileGIDAt(cell), 242u);
}

TEST_F(MonsterBlows, AMonsterThatNeverHitsMisses) {
    Enemy* m = foeBeside(0);
    const int hp = hero().hitPoints;
    ASSERT_GT(heroWaits(), 0);
    EXPECT_TRUE(said(textf("text_3", m->unitName, blowName(), hero().unitName)));
    EXPECT_TRUE(poppedText(LocalizedString("word_1")));
    EXPECT_EQ(hero().hitPoints, hp);
}

TEST_F(MonsterBlows, AFrozenHeroIsHitCritically) {
    hero().maxHitPoints = hero().hitPoints = 500;
    hero().frozenTurns = 5;
    Enemy* m = foeBeside(1);  // a sure hit still needs an aim above 0
    ASSERT_GT(heroWaits(), 0);
    EXPECT_TRUE(saidStart(textf("text_1", m->unitName, LocalizedString("word_145"), hero().unitName)));
    EXPECT_LT(hero().hitPoints, 500) << "a frozen target is always hit";
    EXPECT_EQ(hero().frozenTurns, 0) << "and thawed";
}

TEST_F(MonsterBlows, ACompanionHoldsThenStrikes) {
    Enemy* foe = addMonster(7, {12, 9});
    foe->hitRate = 0;
    foe->maxHitPoints = foe->hitPoints = 300;
    Enemy* pal = addMonster(7, {11, 9});
    pal->isFriend = true;
    pal->hitRate = 100;
    pal->facing = 4;
    pal->actionsLeft = 1;
    scene().enemyAttackSetFriend();
    EXPECT_TRUE(scene().stayDecided) << "a foe beside it: the companion holds";
    EXPECT_EQ(pal->actedThisRound, 1);
    EXPECT_EQ(pal->nextTilePos, pal->tilePos);
    EXPECT_FALSE(scene().attackPending);
    scene().enemyAttackSet(true, false);
    ASSERT_TRUE(scene().attackPending) << "it strikes in the attack phase";
    EXPECT_TRUE(scene().actingUnit.names(pal));
    EXPECT_TRUE(scene().actionTarget.names(foe));
}

TEST_F(MonsterBlows, NobodyAttacksInTownOrFromACorridorWhenKeepingToRooms) {
    Enemy* m = foeBeside(100);
    hud().inTown = true;
    scene().enemyAttackSet(false, false);
    EXPECT_FALSE(scene().attackPending);
    hud().inTown = false;
    m->aiMode = 9;
    m->roomIndex = -1;
    scene().enemyAttackSet(false, false);
    EXPECT_FALSE(scene().attackPending);
    m->aiMode = 0;
    scene().enemyAttackSet(false, false);
    EXPECT_TRUE(scene().attackPending);
}

TEST_F(MonsterBlows, DamageAndHealingByKind) {
    Enemy* m = addMonster(7, {14, 8});
    m->maxHitPoints = 40;
    m->hitPoints = 10;
    scene().enemyDamage(m, -30, 2);
    EXPECT_EQ(m->hitPoints, 40);
    EXPECT_EQ(m->hurtTimer, 0) << "a heal does not flash";

    m->monsterKind = 46;
    m->maxHitPoints = m->hitPoints = 500;
    scene().enemyDamage(m, 999, 0);
    EXPECT_EQ(m->hitPoints, 401) << "a boss loses at most 99 a call";

    hud().uiMode = 45;
    scene().enemyDamage(m, 50, 5);
    EXPECT_EQ(m->hitPoints, 401) << "hunger is dropped while a trap plays";
    hud().uiMode = UiMode::TurnRunning;

    Enemy* box = addMonster(7, {14, 9});
    box->monsterKind = 28;
    box->maxHitPoints = box->hitPoints = 100;
    scene().enemyDamage(box, 1, 0);
    scene().enemyDamage(box, 1, 0);
    scene().enemyDamage(box, -5, 2);
    EXPECT_EQ(box->expPoints, 1);
    scene().enemyDamage(box, -5, 2);
    EXPECT_EQ(box->hitPoints, 100) << "a heal at count 1 restores it";
    for (int i = 0; i < 3; ++i) scene().enemyDamage(box, 1, 0);
    EXPECT_EQ(box->hitPoints, 0) << "the third hit breaks it";

    Enemy* v = addMonster(7, {15, 8});
    v->hitPoints = 12;
    scene().enemyDamage(v, 3, 18);
    EXPECT_EQ(v->hitPoints, 0);
    EXPECT_EQ(v->expReward, 0);
    EXPECT_EQ(v->dropChance, 100);
    EXPECT_EQ(v->heldItem, 29);
    EXPECT_EQ(v->deathStyle, 99);
}

// Damage to an actor already down used to set the fall lock while the hero
// lived, and the turn stopped for good.
TEST_F(MonsterBlows, DamageToTheFallenLeavesNoLockAndTheTurnEnds) {
    Enemy* m = addMonster(7, {14, 8});
    m->hitPoints = 0;
    scene().enemyDamage(m, 5, 0);
    EXPECT_EQ(scene().sceneLock, 0);
    EXPECT_EQ(m->hitPoints, 0);
    const int turn = hud().turnCounter;
    ASSERT_GT(heroWaits(), 0);
    EXPECT_EQ(hud().turnCounter, turn + 1);
}

// Other damage used to clear any lock, so a blast that felled the hero let the turn run on.
TEST_F(MonsterBlows, TheHerosFallLocksAndLaterDamageKeepsTheLock) {
    Enemy* m = addMonster(7, {14, 8});
    scene().actingUnit = m;
    hero().hitPoints = 3;
    scene().enemyDamage(&hero(), 10, 0);
    EXPECT_EQ(hero().hitPoints, 0);
    EXPECT_EQ(scene().sceneLock, 1);
    EXPECT_EQ(hud().runEndCause, textf("text_159", m->unitName));
    scene().enemyDamage(m, 1, 0);
    EXPECT_EQ(scene().sceneLock, 1) << "the fall still holds the turn";
}

// The cause of a fall used to be read from a raw pointer that could name an
// actor already gone.
TEST_F(MonsterBlows, AGoneCauseLeavesTheCallersCause) {
    Enemy* m = addMonster(7, {14, 8});
    scene().actingUnit = m;
    scene().retire(m);
    hud().runEndCause = "starved";
    hero().hitPoints = 1;
    scene().enemyDamage(&hero(), 5, 5);
    EXPECT_EQ(scene().sceneLock, 1);
    EXPECT_EQ(hud().runEndCause, "starved");
}

// The shield used to be removed from the list the item window showed last.
TEST_F(MonsterBlows, TheBrokenShieldLeavesTheFloorListAlone) {
    hero().maxHitPoints = hero().hitPoints = 300;
    Item* shield = Item::createItem(1600, {0, 0});
    shield->isEquipped = true;
    shield->abilitySlotCount = 1;
    shield->abilitySlots[0] = 1439;
    hud().pouch.pushBack(shield);
    Item* lying = Item::createItem(1100, {0, 0});
    hud().floorItems.pushBack(lying);
    const size_t floorCount = hud().floorItems.size();
    hud().itemListPage = 3;
    Enemy* m = foeBeside(100);
    scene().actingUnit = m;
    scene().actionTarget = &hero();
    scene().enemyAttackHit(0);
    EXPECT_FALSE(hud().pouch.contains(shield));
    EXPECT_EQ(hud().floorItems.size(), floorCount);
    EXPECT_TRUE(hud().floorItems.contains(lying));
    EXPECT_TRUE(said(textf("text_80", shield->itemName)));
}

TEST_F(MonsterBlows, AKillByTheHeroCounts) {
    Enemy* m = addMonster(7, {11, 8});
    m->hitPoints = 1;
    m->resistRank = 5;
    hero().hitRate = 100;
    scene().actingUnit = &hero();
    scene().actionTarget = m;
    const int kills = hud().killCount;
    EXPECT_EQ(scene().enemyAttackHit(9), 1);
    EXPECT_EQ(m->hitPoints, 0);
    EXPECT_EQ(hud().killCount, kills + 1);
    EXPECT_EQ(m->hitTimer, -16);
}

// The same blows as a driver script, run by the program itself.
TEST(MonsterBlowsScript, RunsThroughTheProgramToItsEnd) {
    const testing_support::ScriptRun run = testing_support::runScriptInProgram("monster_blows.txt");
    EXPECT_EQ(run.status, 0) << run.output;
}

}  // namespace

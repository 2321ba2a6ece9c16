// Zaps, arrows, pulls and knock-backs played in the running game on the
// rules' floor: the hero on (11, 13), water to his left; to his right the
// river (12), the fall (14) and an object (16). Each play ends with exactly
// one continuation at a time and the game waiting for input.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/TurnProbe.h"
#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "map/RoomRules.h"
#include "scene/GameScene.h"
#include "support/Harness.h"

namespace {

using testing_support::Harness;

std::vector<std::string> scriptLines(const std::string& name) {
    std::vector<std::string> lines;
    for (std::string& line : testing_support::fixtureScriptLines(std::string(DUNGEON_FIXTURE_DIR) + "/scripts/" + name)) {
        if (line.empty() || line[0] == '#' || line == "quit") continue;
        lines.push_back(std::move(line));
    }
    return lines;
}

const std::vector<std::string>& rulesFloor() {
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> all = scriptLines("wands_fizzle.txt");
        all.resize(7);  // up to the room: the floor, an empty pouch, the hero, the landing cells
        return all;
    }();
    return lines;
}

class WandScene : public ::testing::Test {
protected:
    void SetUp() override { h_.commands(rulesFloor()); }

    static Hud& hud() { return *Hud::getInstance(); }
    static GameScene& scene() { return *GameScene::running(); }
    static Enemy& hero() { return *hud().floorMonsters.at(0); }

    void run(const std::string& line) { ASSERT_EQ(h_.command(line, &error_), 0) << line << ": " << error_; }
    void runAll(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            run(line);
            if (HasFatalFailure()) return;
        }
    }
    Enemy* monsterOn(int x, int y) {
        run("monster 7 " + std::to_string(x) + " " + std::to_string(y) + " 0");
        Enemy* m = hud().floorMonsters.back();
        m->paralysisTurns = 20;  // it stays where the test put it
        return m;
    }
    Item* wand(int id, int charges) {
        run("give " + std::to_string(id) + " equip");
        Item* w = hud().pouch.back();
        w->quantity = charges;
        return w;
    }
    // The shot button, then frames until the game waits again; the invariants hold throughout.
    void shoot(int facing) {
        hero().facing = facing;
        // Items are counted from here: what the test gave or laid is not the shot's doing.
        turnprobe::watch().ledger.start(hud());
        runAll({"press 11", "turn", "check"});
    }
    bool heardOf(const std::string& text) const {
        auto has = [&](const std::vector<std::string>& lines) {
            return std::any_of(lines.begin(), lines.end(),
                               [&](const std::string& m) { return m.find(text) != std::string::npos; });
        };
        return has(hud().messageHistory) || has(hud().messageQueue);
    }

    Harness h_;
    std::string error_;
};

// ------------------------------------------------------------ the scripts

class WandScripts : public ::testing::TestWithParam<const char*> {};

TEST_P(WandScripts, RunToTheirEndInTheGame) {
    Harness h;
    std::string error;
    for (const std::string& line : scriptLines(GetParam())) ASSERT_EQ(h.command(line, &error), 0) << line << ": " << error;
}

INSTANTIATE_TEST_SUITE_P(RulesFloor, WandScripts,
                         ::testing::Values("wands_warp_back.txt", "wands_fizzle.txt", "wands_knock_back.txt",
                                           "wands_arrows.txt", "wands_confirm.txt"));

// ----------------------------------------------------------- bolts

TEST_F(WandScene, AWarpBoltBackOffTheObjectWarpsTheHeroOffHisCell) {
    wand(1415, 3);
    shoot(4);
    EXPECT_NE(hero().tilePos, TilePos(11, 13)) << "the bolt came back and warped him";
    EXPECT_EQ(hud().pouch.back()->quantity, 2);
}

TEST_F(WandScene, AMonsterOfResistRankFiveSendsTheBoltBackOntoTheZapper) {
    Enemy* m = monsterOn(13, 13);
    m->resistRank = 5;
    wand(1415, 3);
    shoot(4);
    EXPECT_EQ(m->tilePos, TilePos(13, 13)) << "the reflector is not warped";
    EXPECT_NE(hero().tilePos, TilePos(11, 13)) << "the zapper is";
}

// A bolt reflected already (as a breath's is from the start) is received by
// the next reflector instead of coming back again.
TEST_F(WandScene, AnAlreadyReflectedBoltIsReceivedByAReflector) {
    Enemy* m = monsterOn(13, 13);
    m->resistRank = 5;
    Item* shot = Item::createItem(1422, engine::Vec2());
    shot->isTemporaryItem = true;
    shot->isReflected = true;
    hero().facing = 4;
    hud().uiMode = UiMode::SpecialAttack;
    scene().actingUnit = &hero();
    scene().enemyWand(&hero(), shot);
    runAll({"turn", "check"});
    EXPECT_EQ(m->tilePos, TilePos(15, 13)) << "knocked back to the object";
    EXPECT_EQ(hero().tilePos, TilePos(11, 13));
}

TEST_F(WandScene, TheBackfireWandAtOneHitPointDealsNothing) {
    hero().hitPoints = 1;
    wand(1425, 3);
    shoot(4);
    EXPECT_EQ(hero().hitPoints, 1);
    EXPECT_TRUE(heardOf("takes 0 damage"));
}

TEST_F(WandScene, AnUnpaidWandOfThreeChargesIsBilledForTheFirstTwoZapsOnly) {
    Item* w = wand(1415, 3);
    w->isShopGoods = true;
    hud().shopDebt = 0;
    const int fee = w->basePrice / 20;
    ASSERT_GT(fee, 0);
    std::vector<int> debts;
    for (int zap = 0; zap < 4; ++zap) {
        shoot(8);  // into the water: it fizzles
        debts.push_back(hud().shopDebt);
    }
    EXPECT_EQ(debts, (std::vector<int>{fee, 2 * fee, 2 * fee, 2 * fee}));
    EXPECT_EQ(w->quantity, 0);
    EXPECT_EQ(w->usedCount, -1) << "the wave of the empty wand marks it known empty";
    EXPECT_EQ(hud().turnCounter, 4) << "the empty wave spends the turn too";
}

TEST_F(WandScene, TheFoodBoltTurnsTheItemInItsWayIntoFoodAndTheItemsAddUp) {
    run("item 1800 13 13");
    wand(1417, 3);
    shoot(4);
    ASSERT_EQ(hud().floorItems.size(), 1u);
    const Item* food = hud().floorItems.at(0);
    EXPECT_EQ(food->itemCategory, ItemCategory::Food);
    EXPECT_EQ(food->itemTilePos, TilePos(13, 13));
    EXPECT_EQ(hero().tilePos, TilePos(11, 13)) << "the bolt ends at the item";
}

TEST_F(WandScene, ThePullBoltBringsTheItemToTheHerosFeet) {
    run("item 1800 15 13");
    wand(1421, 3);
    shoot(4);
    ASSERT_EQ(hud().floorItems.size(), 1u);
    const TilePos at = hud().floorItems.at(0)->itemTilePos;
    EXPECT_LE(std::max(std::abs(at.x - 11), std::abs(at.y - 13)), 1.0f) << at.x << "," << at.y;
}

TEST_F(WandScene, TheHealingRingHealsTheLivingAroundTheZapperOnly) {
    hero().hitPoints = 1;
    Enemy* near = monsterOn(12, 12);
    near->hitPoints = 1;
    const engine::RefPtr<Enemy> dying(monsterOn(10, 12));
    dying->hitPoints = 0;
    wand(1438, 3);
    shoot(4);
    EXPECT_EQ(hero().hitPoints, 1 + hero().maxHitPoints / 2);
    EXPECT_EQ(near->hitPoints, 1 + near->maxHitPoints / 2);
    EXPECT_EQ(dying->hitPoints, 0) << "a dying monster is not brought back";
}

// The wand of an unknown kind shows as the unknown wand, in the hand and on the pad.
TEST_F(WandScene, AZapShowsTheWandInTheHandAndTheShotSlotByWhatIsKnown) {
    Item* w = wand(1415, 3);
    w->identifyState = IdentifyState::Unidentified;
    shoot(8);
    auto* hand = dynamic_cast<engine::Sprite*>(hero().getChildByTag(0));
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->getSpriteFrameName(), "item_1400_siki.png");
    ASSERT_NE(hud().shotIcon, nullptr);
    EXPECT_EQ(hud().shotIcon->getSpriteFrameName(), "item_1400_siki.png");
    w->identifyState = IdentifyState::Known;
    shoot(8);
    EXPECT_EQ(hand->getSpriteFrameName(), "item_1415.png");
    EXPECT_EQ(hud().shotIcon->getSpriteFrameName(), "item_1415.png");
}

// The speed herb under the zapper starts the turn again; the herb on the floor
// stays, and the copy that carried the effect is no list's item.
TEST_F(WandScene, TheHerbWandOverTheSpeedHerbRestartsTheTurnAndLeavesTheHerb) {
    run("item 1221 11 13");
    wand(1440, 3);
    const long starts = scene().trace.starts();
    shoot(4);
    ASSERT_EQ(hud().floorItems.size(), 1u);
    EXPECT_EQ(hud().floorItems.at(0)->itemId, 1221);
    EXPECT_EQ(hero().speedState, SpeedState::Fast);
    EXPECT_GE(scene().trace.starts(), starts + 1);
    EXPECT_EQ(hud().pouch.size(), 1u);
}

// Far from the hero every step resolves in the same call, one after the other
// (no nesting), until the bolt stops: here at the wall ending the corridor.
TEST_F(WandScene, AFarBoltCrossesEveryTileInOneCallAndLeavesOnlyItsEnding) {
    Enemy* m = monsterOn(5, 6);
    m->facing = 4;
    Item* shot = Item::createItem(1415, engine::Vec2());
    shot->isTemporaryItem = true;
    hud().uiMode = UiMode::TurnRunning;
    scene().actingUnit = m;
    scene().enemyWand(m, shot);
    EXPECT_EQ(scene().liveContinuationNames(), std::vector<std::string>{"turnNext"});
    EXPECT_EQ(shot->itemTilePos, TilePos(19, 6)) << "it fizzled at the wall";
    EXPECT_EQ(shot->flightSteps, 14);
    EXPECT_EQ(m->tilePos, TilePos(5, 6));
}

// The two-cells wand gathers the living on both cells; a dying actor, still
// listed until its flash ends, is not struck again.
TEST_F(WandScene, TheTwoCellsWandGathersTheLivingOnly) {
    const engine::RefPtr<Enemy> dying(monsterOn(11, 14));
    dying->hitPoints = 0;
    Enemy* behind = monsterOn(11, 15);
    wand(1408, 3);
    hero().facing = 6;
    run("press 11");
    ASSERT_EQ(scene().areaTargets.size(), 1u);
    EXPECT_TRUE(scene().areaTargets.front().names(behind));
    runAll({"turn", "check"});
}

// --------------------------------------------------------------- knock-back

TEST_F(WandScene, KnockedFromEightOntoTheFallAWalkerIsWarpedAFlyerStays) {
    for (bool flies : {false, true}) {
        Enemy* m = monsterOn(13, 13);
        m->canFly = flies;
        hud().uiMode = UiMode::TurnRunning;
        scene().enemyHukitoba(m, 8, 4);
        runAll({"turn", "check"});
        if (flies) {
            EXPECT_EQ(m->tilePos, TilePos(14, 13)) << "one cell, and the flyer stays over the fall";
        } else {
            EXPECT_NE(m->tilePos, TilePos(14, 13)) << "the walker is warped off the fall";
            EXPECT_NE(m->tilePos, TilePos(13, 13));
        }
        scene().retire(m);
        h_.step(2);
    }
}

TEST_F(WandScene, TheHeroKnockedOntoTheFallIsSweptAwayUnlessHeWearsTheFallRing) {
    run("arrive 13 13 4");
    hud().uiMode = UiMode::TurnRunning;
    hud().dialogValue = 1;  // as the effect that started it leaves it
    scene().enemyHukitoba(&hero(), 8, 4);
    runAll({"turn", "check"});
    EXPECT_NE(hero().tilePos, TilePos(14, 13));
    EXPECT_TRUE(heardOf("swept away"));

    run("arrive 13 13 4");
    hud().abilityFlags[static_cast<size_t>(roomrules::abilityFlagIndex(1728))] = true;
    hud().uiMode = UiMode::TurnRunning;
    hud().dialogValue = 1;
    scene().enemyHukitoba(&hero(), 8, 4);
    // No check here: the probe's cell rule does not know the hero's rings.
    run("turn");
    EXPECT_EQ(hero().tilePos, TilePos(14, 13));
    EXPECT_EQ(scene().liveContinuations(), 0);
}

TEST_F(WandScene, AKnockBackWhoseUnitLeavesMidFlightEndsTheTurnOnce) {
    Enemy* m = monsterOn(13, 13);
    hud().uiMode = UiMode::TurnRunning;
    scene().enemyHukitoba(m, 0, 4);
    scene().retire(m);
    runAll({"turn", "check"});
    EXPECT_EQ(scene().liveContinuations(), 0);
}

// ------------------------------------------------------------------ arrows

TEST_F(WandScene, AnArrowAtAMonsterHitsItAndNothingLands) {
    Enemy* m = monsterOn(13, 13);
    const int before = m->hitPoints;
    run("give 1800 equip");
    hud().pouch.back()->quantity = 5;
    shoot(4);
    EXPECT_LT(m->hitPoints, before);
    EXPECT_TRUE(hud().floorItems.empty());
    EXPECT_EQ(hud().pouch.back()->quantity, 4);
}

// A monster shot dead drops what it carried: the item made at its death is
// counted, so the items still add up after the arrow.
TEST_F(WandScene, AMonsterShotDeadDropsItsItemAndTheItemsAddUp) {
    Enemy* m = monsterOn(13, 13);
    m->hitPoints = 1;
    m->dropChance = 100;
    m->heldItem = 1313;
    run("give 1800 equip");
    hud().pouch.back()->quantity = 5;
    shoot(4);
    EXPECT_EQ(hud().floorMonsters.size(), 1u) << "the monster died";
    ASSERT_EQ(hud().floorItems.size(), 1u);
    EXPECT_EQ(hud().floorItems.at(0)->itemId, 1313);
}

// -------------------------------------------------- delays at the speeds

// The wait an ending leaves, in frames, at each of the three speeds.
TEST_F(WandScene, EveryEndingsWaitAtTheThreeSpeeds) {
    struct Ending {
        const char* what;
        int wand;
        int facing;
        const char* continuation;
        float extra;
        float baseShare;  // of the base wait
        bool byThePress;  // the press's own frame already ran one frame of it
    } endings[] = {
        {"fizzle at the water", 1415, 8, "turnNext", 0.0f, 1.0f, false},
        {"object made", 1426, 2, "attackEnd", 0.1f, 1.0f, true},
        {"healing ring", 1438, 2, "attackEnd", 0.0f, 1.0f, true},
        {"warp on the hero: out of sight", 1415, 4, "warpOut", 0.3f, 0.0f, false},
    };
    std::vector<Item*> wands;
    for (const Ending& e : endings) wands.push_back(wand(e.wand, 99));
    for (float base : {0.6f, 0.4f, 0.2f}) {
        for (size_t k = 0; k < std::size(endings); ++k) {
            const Ending& e = endings[k];
            SCOPED_TRACE(std::string(e.what) + " at " + std::to_string(base));
            run("arrive 11 13 4");
            hud().baseWaitSeconds = base;
            for (Item* w : wands) w->isEquipped = w == wands[k];
            hero().facing = e.facing;
            run("press 11");
            long long seen = -1;
            for (int f = 0; f < 600 && seen < 0; ++f) {
                for (const auto& [name, left] : scene().liveContinuationsDue()) {
                    if (name == e.continuation) seen = left;
                }
                if (seen < 0) h_.step(1);
            }
            const float seconds = base * e.baseShare + e.extra;
            // Seen at the end of the frame that scheduled it.
            EXPECT_EQ(seen, std::lround(seconds * 60.0f) - (e.byThePress ? 2 : 1));
            runAll({"turn", "check"});
            for (size_t i = hud().floorMonsters.size(); i > 1; --i) scene().retire(hud().floorMonsters.at(i - 1));
            h_.step(2);
        }
    }
}

}  // namespace

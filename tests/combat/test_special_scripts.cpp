// Specials over whole turns, as driver scripts on the play floor: a thief
// steals and runs, a scattering thief lays its loot far away, a numbing touch
// holds the hero for three turns that pass by themselves, bell ringers never
// crowd the floor past fifty; and the transformed hero's own special.

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/Item.h"
#include "support/FloorStage.h"
#include "text/TextFormat.h"

namespace {

using testing_support::HarnessOptions;

class SpecialScripts : public testing_support::FloorStage {
protected:
    static HarnessOptions seeded(unsigned seed) {
        HarnessOptions options;
        options.seed = seed;
        return options;
    }
    static std::vector<std::string> scriptLines(const std::string& name) {
        return testing_support::fixtureScriptLines(std::string(DUNGEON_FIXTURE_DIR) + "/scripts/" + name);
    }
    // Runs the script's lines; every one must pass.
    void run(const std::string& name, unsigned seed) {
        h_ = std::make_unique<testing_support::Harness>(seeded(seed));
        for (const std::string& line : scriptLines(name)) {
            std::string error;
            ASSERT_EQ(h_->command(line, &error), 0) << name << ": " << line << ": " << error;
        }
    }
    int line(const std::string& text) {
        std::string error;
        const int status = h_->command(text, &error);
        EXPECT_EQ(status, 0) << text << ": " << error;
        return status;
    }
};

TEST_F(SpecialScripts, AThiefStealsFoodAndRuns) { run("specials_thief.txt", 7); }

TEST_F(SpecialScripts, AScatteringThiefLaysTheLootFarAwayAndWarpsOntoIt) {
    run("specials_scatter.txt", 7);
    if (HasFailure()) return;
    ASSERT_EQ(hud().floorItems.size(), 1u);
    const TilePos loot = hud().floorItems.front()->itemTilePos;
    const Enemy* hero = hud().floorMonsters.at(0);
    const Enemy* thief = hud().floorMonsters.at(1);
    EXPECT_EQ(hud().floorItems.front()->itemId, 1100);
    EXPECT_GE(std::hypot(loot.x - 10, loot.y - 8), 6.0f) << "laid from where the hero stood";
    EXPECT_EQ(thief->specialSeal, 1);
    EXPECT_EQ(thief->tilePos, loot) << "warped onto it";
    (void)hero;
}

TEST_F(SpecialScripts, ANumbingTouchHoldsTheHeroForThreeTurnsThatPassByThemselves) {
    run("specials_paralysis.txt", 7);
    if (HasFailure()) return;
    // The touch may need a turn or two to come; the held turns then play
    // themselves with no command, so they are watched frame by frame.
    Enemy* hero = hud().floorMonsters.at(0);
    int from = -1;
    int to = -1;
    for (int n = 0; n < 12 && to < 0; ++n) {
        line("pass");
        for (int f = 0; f < 3000 && to < 0; ++f) {
            h_->step(1);
            if (from < 0 && hero->paralysisTurns > 0) from = hud().turnCounter;
            if (from >= 0 && hero->paralysisTurns == 0) to = hud().turnCounter;
            if (from < 0 && hud().inputWait == 1 && scene().liveContinuations() == 0) break;
        }
    }
    ASSERT_GE(from, 0) << "the touch came";
    ASSERT_GE(to, 0) << "and wore off by itself";
    EXPECT_EQ(to - from, 3);
    line("turn 2000");
    line("check");
}

TEST_F(SpecialScripts, BellRingersNeverTakeTheFloorPastFifty) {
    h_ = std::make_unique<testing_support::Harness>(seeded(11));
    size_t most = 0;
    for (const std::string& text : scriptLines("specials_bell.txt")) {
        std::string error;
        ASSERT_EQ(h_->command(text, &error), 0) << text << ": " << error;
        if (GameScene::running()) most = std::max(most, hud().floorMonsters.size());
    }
    EXPECT_LE(most, 50u);
    EXPECT_GT(most, 4u) << "somebody answered the bells";
}

TEST_F(SpecialScripts, TheTransformedThiefHeroStealsOnceThenFumbles) {
    run("specials_thief.txt", 7);
    if (HasFailure()) return;
    // A fresh monster beside the hero, the hero become a thief.
    line("monster 7 11 9 0");
    const size_t victim = hud().floorMonsters.size() - 1;
    line("set /turn/actors/" + std::to_string(victim) + "/sleepTurns 0");
    scene().henge(true, true, 25);
    Enemy* hero = hud().floorMonsters.at(0);
    hero->facing = 5;
    hero->satiety = 500;
    const size_t pouch = hud().pouch.size();
    line("press 11");
    line("turn 600");
    EXPECT_EQ(hud().pouch.size(), pouch + 1);
    EXPECT_EQ(hero->specialSeal, 1);
    EXPECT_LE(hero->satiety, 480);
    EXPECT_GE(hero->satiety, 478) << "20 for the special, hunger for the turn";
    hud().messageHistory.clear();
    const int satiety = hero->satiety;
    line("press 11");
    line("turn 600");
    EXPECT_EQ(hud().pouch.size(), pouch + 1);
    EXPECT_GE(hero->satiety, satiety - 2) << "the fumble costs nothing";
    bool fumbled = false;
    for (const auto* v : {&hud().messageHistory, &hud().messageQueue})
        for (const std::string& m : *v) fumbled = fumbled || m == textf("text_198", hero->unitName);
    EXPECT_TRUE(fumbled);
    line("check");
}

}  // namespace

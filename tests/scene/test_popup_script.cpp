// Pop-ups and effects of whole turns through the driver's commands on the
// play floor: a sleeping hero's turns left float over him one turn after the
// other, and a harmless monster vanishes in a puff of smoke at its second
// turn.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"
#include "support/Harness.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Harness;

struct Seen {
    std::string what;
    engine::Color3B colour;
    int z = 0;
    int came = 0, went = -1;
};

class PopUpScript : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::HarnessOptions options;
        options.seed = 7;
        h = std::make_unique<Harness>(options);
        h->commands(testing_support::playFloorPrelude());
    }

    static MapTile& map() { return *GameScene::running()->mapLayer; }

    // Notes every label, and every smoke picture, as it comes and goes.
    void watch(int frame) {
        std::vector<engine::Node*> now;
        for (engine::Node* child : map().getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child)) {
                if (label->getString() == "z") continue;  // the rest's own pop-up on even turns
                now.push_back(label);
                note(label, label->getString(), frame);
            } else if (auto* s = dynamic_cast<engine::Sprite*>(child);
                       s && s->getSpriteFrameName().rfind("effect_smoke_", 0) == 0) {
                now.push_back(s);
                note(s, "smoke", frame);
            }
        }
        for (size_t i = 0; i < nodes_.size(); ++i) {
            if (seen[i].went < 0 && std::find(now.begin(), now.end(), nodes_[i].get()) == now.end()) {
                seen[i].went = frame;
            }
        }
    }

    void note(engine::Node* node, const std::string& what, int frame) {
        for (const engine::RefPtr<engine::Node>& n : nodes_) {
            if (n.get() == node) return;
        }
        nodes_.emplace_back(node);
        seen.push_back({what, node->getColor(), node->getLocalZOrder(), frame, -1});
    }

    // Frames until the game waits for a command again.
    int runTurn(int& frame, int limit = 600) {
        for (int n = 0; n < limit; ++n) {
            h->step(1);
            watch(++frame);
            if (Hud::getInstance()->inputWait == 1 && GameScene::running()->liveContinuations() == 0 &&
                Hud::getInstance()->uiMode == UiMode::Free) {
                return n + 1;
            }
        }
        return -1;
    }

    std::unique_ptr<Harness> h;
    std::vector<Seen> seen;

private:
    std::vector<engine::RefPtr<engine::Node>> nodes_;
};

TEST_F(PopUpScript, ASleepingHerosTurnsLeftFloatOverHimOneTurnAfterAnother) {
    h->commands({"set /turn/actors/0/sleepTurns 3", "pass"});
    int frame = 0;
    watch(frame);
    // Alone on the floor, the rest's round starts after a moment.
    for (int n = 0; n < 3 && seen.empty(); ++n) {
        h->step(1);
        watch(++frame);
    }
    ASSERT_EQ(seen.size(), 1u) << "the rest's turn end shows the first count";
    EXPECT_EQ(seen[0].what, "2");
    EXPECT_EQ(seen[0].colour, engine::Color3B(100, 200, 255));
    EXPECT_EQ(seen[0].z, 10);
    ASSERT_GT(runTurn(frame), 0);
    for (int n = 0; n < 60; ++n) {
        h->step(1);
        watch(++frame);
    }
    h->commands({"expect /hud/turnCounter 3"});
    std::vector<std::string> texts;
    for (const Seen& s : seen) {
        texts.push_back(s.what);
        EXPECT_EQ(s.went - s.came, 48) << s.what << " came at " << s.came;
        EXPECT_EQ(s.z, 10);
        EXPECT_EQ(s.colour, engine::Color3B(100, 200, 255));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"2", "1", "0"}));
}

TEST_F(PopUpScript, AHarmlessMonsterVanishesInSmokeAtItsSecondTurn) {
    // As a monster that asked to join is left: inert, its action count at 0.
    h->commands({"monster 7 12 8 0", "set /turn/actors/1/orderMode 99", "set /turn/actors/1/remainsSteps 0"});
    engine::AudioEngine::getInstance().clearCalls();
    int frame = 0;
    h->commands({"pass"});
    ASSERT_GT(runTurn(frame), 0);
    h->commands({"expect /turn/actors/1/orderMode 99"});
    EXPECT_TRUE(seen.empty()) << "it stays for its first turn";
    const fs::path dir = testing_support::makeTempDir("smoke");
    bool shot = false;
    h->commands({"pass"});
    watch(frame);
    for (int n = 0; n < 120; ++n) {
        h->step(1);
        watch(++frame);
        if (!shot && !seen.empty() && seen[0].went < 0) {
            h->shot(dir / "smoke.png");
            shot = true;
        }
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].what, "smoke");
    EXPECT_EQ(seen[0].z, 15);
    // Made by the frame's tick, the smoke takes its first of 24 steps in the
    // frame it came, so its last one falls 23 frames later.
    EXPECT_EQ(seen[0].went - seen[0].came + 1, 24);
    EXPECT_TRUE(shot);
    EXPECT_GT(fs::file_size(dir / "smoke.png"), 0u);
    const std::vector<std::string>& calls = engine::AudioEngine::getInstance().calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "effect se_smoke.wav"), calls.end());
    EXPECT_EQ(Hud::getInstance()->floorMonsters.size(), 1u) << "the monster left the floor";
    fs::remove_all(dir);
}

// The same story as a driver script, run by the program itself.
TEST(PopUpDriverScript, RunsThroughTheProgramToItsEnd) {
    const fs::path dir = testing_support::makeTempDir("popup-script");
    const testing_support::ScriptRun run = testing_support::runScriptInProgram("popups_smoke.txt", dir);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(fs::exists(dir / "smoke.png")) << run.output;
    fs::remove_all(dir);
}

}  // namespace

// Moving to another save slot at the title: the screen follows that slot's
// user file (pad layout, window colour, volumes), and a slot's first start
// never takes another run's values.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/HelloWorld.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "hud/Hud.h"
#include "hud/SaveFiles.h"
#include "hud/UserFileKeys.h"
#include "support/Harness.h"
#include "support/SaveRecord.h"

using testing_support::Harness;
using testing_support::HarnessOptions;

namespace {

// The slot prefix and kUserFile make up the file name, so "S1" and "S2" are two files side by side
// in one data directory.
std::filesystem::path userFile(const std::filesystem::path& dir, const char* slot) {
    return dir / (std::string(slot) + savefiles::kUserFile);
}

engine::ValueMap readMap(const std::filesystem::path& p) {
    return engine::FileUtils::getInstance().getValueMapFromFile(p.string());
}

void writeMap(const std::filesystem::path& p, const engine::ValueMap& map) {
    // ASSERT_TRUE returns from this helper only: after a failed write the test is marked failed,
    // the save record is not forgotten, and the caller still runs on.
    ASSERT_TRUE(engine::FileUtils::getInstance().writeValueMapToFile(map, p.string()));
    testing_support::forgetSaveRecord(p);
}

// A slot file with a tall pad, the quick buttons elsewhere, a red window and low volumes.
void giveOtherSettings(engine::ValueMap& map) {
    map["setPadType1"] = "2";
    map["setPadType2"] = "5";
    map["setPadType3"] = "2";
    map["layerColorR"] = "120";
    map["layerColorG"] = "10";
    map["layerColorB"] = "0";
    map["layerColorA"] = "220";
    // The file holds volumes at ten times what the audio engine reports: "3.0" is read back as 0.3
    // and "6.0" as 0.6.
    map["setVolBGM"] = "3.0";
    map["setVolSE"] = "6.0";
}

// A snapshot held by value, so the one taken from the reference run can be compared after that
// run's Harness is gone.
struct Screen {
    nlohmann::json pad;
    engine::Color3B windowRgb;
    uint8_t windowOpacity;
    float music;
    float effects;
};

// Only the pad comes from h; the rest is read from the Hud and AudioEngine singletons, so h must
// be the run in progress when this is called.
Screen screenNow(const Harness& h) {
    Hud* hud = Hud::getInstance();
    return {h.dump()["pad"], hud->messageWindow->getColor(), hud->messageWindow->getOpacity(),
            engine::AudioEngine::getInstance().getBackgroundMusicVolume(),
            engine::AudioEngine::getInstance().getEffectsVolume()};
}

}  // namespace

TEST(TitleSlots, TheScreenFollowsTheSlotFileTheTitleMovesTo) {
    // What slot 1 shows when it holds the other settings itself.
    Screen reference;
    {
        auto dir = testing_support::makeTempDir("slot-ref");
        {
            // A Harness started and closed on the new directory leaves S1's user file behind,
            // which is then read and edited.
            HarnessOptions o;
            o.dataDir = dir;
            Harness first(o);
        }
        engine::ValueMap s1 = readMap(userFile(dir, "S1"));
        giveOtherSettings(s1);
        writeMap(userFile(dir, "S1"), s1);
        HarnessOptions o;
        o.dataDir = dir;
        Harness h(o);
        h.step(1);
        reference = screenNow(h);
        std::filesystem::remove_all(dir);
    }

    auto dir = testing_support::makeTempDir("slot-move");
    {
        HarnessOptions o;
        o.dataDir = dir;
        Harness first(o);
    }
    engine::ValueMap s1 = readMap(userFile(dir, "S1"));
    // The copy is taken before S1 gets its setSaveNum, so only S1 points elsewhere. The number
    // counts from 0: "1" leads to S2, and "2" in the next test to S3.
    engine::ValueMap s2 = s1;
    s1["setSaveNum"] = "1";
    giveOtherSettings(s2);
    writeMap(userFile(dir, "S1"), s1);
    writeMap(userFile(dir, "S2"), s2);
    HarnessOptions o;
    o.dataDir = dir;
    Harness h(o);
    h.step(1);
    // Without the move to S2 the comparisons below would say nothing, so the test stops here.
    ASSERT_EQ(Hud::getInstance()->saveSlotPrefix, "S2");
    Screen moved = screenNow(h);
    // Checked against a fixed value first: two pads that both ignored the file would still equal
    // each other.
    EXPECT_EQ(moved.pad["settings"]["setPadType3"], 2);
    EXPECT_EQ(moved.pad, reference.pad);
    EXPECT_EQ(moved.windowRgb, engine::Color3B(120, 10, 0));
    EXPECT_EQ(moved.windowOpacity, 220);
    EXPECT_EQ(moved.windowRgb, reference.windowRgb);
    EXPECT_FLOAT_EQ(moved.music, 0.3f);
    EXPECT_FLOAT_EQ(moved.effects, 0.6f);
    // The pad built for slot 1 is gone, not lying under the new one.
    int buttons = 0;
    // One pad has its buttons under the tags 1 to 18. A whole second pad left underneath would
    // bring the count to 36.
    for (engine::Node* child : Hud::getInstance()->padPanel->getChildren()) {
        if (child->getTag() >= 1 && child->getTag() <= 18) ++buttons;
    }
    EXPECT_EQ(buttons, 18);
    std::filesystem::remove_all(dir);
}

TEST(TitleSlots, AFirstStartOfTheNewSlotKeepsANewHudsRunValues) {
    auto dir = testing_support::makeTempDir("slot-first");
    {
        HarnessOptions o;
        o.dataDir = dir;
        Harness first(o);
    }
    engine::ValueMap s1 = readMap(userFile(dir, "S1"));
    s1["setSaveNum"] = "2";
    // Run values are stored through scrambledText, while the settings are written as plain text.
    s1[userkeys::kStrength] = Hud::scrambledText(17);
    s1[userkeys::kDefense] = Hud::scrambledText(15);
    s1[userkeys::kTownGold] = Hud::scrambledText(800);
    writeMap(userFile(dir, "S1"), s1);
    // Slot 3's old file, marker "0", with another run's strength in it.
    engine::ValueMap s3;
    s3["saveValue"] = "0";
    s3[userkeys::kStrength] = Hud::scrambledText(30);
    s3[userkeys::kDefenseMax] = Hud::scrambledText(25);
    writeMap(userFile(dir, "S3"), s3);
    HarnessOptions o;
    o.dataDir = dir;
    Harness h(o);
    h.step(1);
    Hud* hud = Hud::getInstance();
    ASSERT_EQ(hud->saveSlotPrefix, "S3");
    // Each expected value differs from what the files offer: strength 8 is neither S1's 17 nor
    // S3's 30, defense is not 15, defenseMax not 25 and townGold not 800. A value leaking in from
    // either slot therefore shows.
    EXPECT_EQ(hud->strength, 8);
    EXPECT_EQ(hud->defense, 8);
    EXPECT_EQ(hud->defenseMax, 8);
    EXPECT_EQ(hud->townGold, 0);
    // The chosen slot number does carry over, although S3's file has no setSaveNum of its own.
    EXPECT_EQ(hud->setSaveNum, 2);
    std::filesystem::remove_all(dir);
}

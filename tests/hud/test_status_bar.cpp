// The status bar's texts, colours and HP bar from the player's numbers, and
// the clock line in each clock setting with a pinned clock.

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/GameGlobals.h"
#include "catalogue/Enemy.h"
#include "engine/Label.h"
#include "hud/HudScreenFixture.h"
#include "hud/UserFileKeys.h"
#include "platform/JNICall.h"

namespace {

// Sets a player's numbers or a clock setting, runs the refresh and reads the labels and bars back.
// StatusBar puts one Enemy into floorMonsters as the player, and refleshHud carries its health,
// satiety and level into texts, colours and bar widths. ClockLine runs clockPos and clockTime
// against a pinned clock, a stored play time and a battery described by files in a test directory.
// The process-wide values it replaces, such as the time zone and saveTime, are put back in its
// TearDown.
class StatusBar : public hudtest::HudScreen {
protected:
    void SetUp() override {
        HudScreen::SetUp();
        hud->inTown = false;
        hud->dungeonId = 1;
        hud->floorNumber = -3;
        player_ = Enemy::createEnemy(0);
        hud->floorMonsters.pushBack(player_);
    }
    void TearDown() override {
        hud->floorMonsters.clear();
        HudScreen::TearDown();
    }
    // Only fills in the player's fields; the bar shows them after the next refleshHud. The default
    // satiety of 1000 reads as 100 %, so tests about health can leave it out.
    void numbers(int hp, int max, int sat = 1000, int level = 1) {
        player_->hitPoints = hp;
        player_->maxHitPoints = max;
        player_->satiety = sat;
        player_->unitLevel = level;
    }
    // Comes to 23, the index in abilityFlags of the ability that turns low health into strength
    // and defence bonuses.
    static constexpr size_t kLastStandFlag = 1 + (1722 - 1700);
    Enemy* player_ = nullptr;
};

const engine::Color3B kRed(255, 0, 0);
const engine::Color3B kWarning(255, 200, 80);
const engine::Color3B kWhite(255, 255, 255);

TEST_F(StatusBar, BuiltOnceWithItsLabelsAndBarInPlace) {
    ASSERT_NE(hud->statusBar, nullptr);
    EXPECT_EQ(hud->getChildByTag(99), hud->statusBar);
    EXPECT_EQ(hud->statusBar->getPosition(), engine::Vec2(0, 1093));
    EXPECT_EQ(hud->statusBar->getChildByTag(100), hud->floorLabel);
    EXPECT_EQ(hud->statusBar->getChildByTag(103), hud->fullnessLabel);
    // SetUp has already set floorNumber to -3, yet the label says B15F: no refresh has run, so
    // these are the texts the bar is built with.
    EXPECT_EQ(hud->floorLabel->getString(), "B15F");
    EXPECT_EQ(hud->hpLabel->getString(), "HP 15/15");
    EXPECT_EQ(hud->fullnessLabel->getString(), "♡100%");
    EXPECT_EQ(hud->levelLabel->getAnchorPoint(), engine::Vec2(1, 0));
    EXPECT_EQ(hud->hpBarFrame->getPosition(), engine::Vec2(260, -12));
    EXPECT_EQ(hud->hpBarFrame->getContentSize(), engine::Size(60, 12));
    // The back is 4 smaller than the frame each way and the fill starts at (2, 2), which leaves a
    // border of 2 on every side.
    EXPECT_EQ(hud->hpBarBack->getContentSize(), engine::Size(56, 8));
    EXPECT_EQ(hud->hpBarFill->getPosition(), engine::Vec2(2, 2));
    EXPECT_FALSE(hud->subWindowLayer->isVisible());
    EXPECT_FALSE(hud->promptWindow->isVisible());
    // The detail pane is placed by its top-right corner.
    EXPECT_EQ(hud->detailWindow->getBoundingBox(), engine::Rect(366, 500, 250, 300));
    EXPECT_EQ(hud->goldWindow->getParent(), hud->messageWindow);
    EXPECT_EQ(hud->goldWindow->getPosition(), engine::Vec2(0, 120));
    EXPECT_FALSE(hud->goldLabel->isVisible());
    EXPECT_EQ(hud->goldLabel->getString(), "0 G");
}

TEST_F(StatusBar, HealthThresholdsColourFrameAndHpLabel) {
    struct Case {
        int hp, max;
        engine::Color3B colour;
        int bonusWithAbility;
    };
    // The limits belong to the lower band: 20/100 is still red and 21/100 is not, 40/100 still
    // warns and 41/100 is white. The cases out of 15 check the same shares on a small maximum,
    // where 3 is exactly 20 % and 6 exactly 40 %.
    const Case cases[] = {
        {3, 15, kRed, 15},       // 20 %
        {1, 15, kRed, 15},
        {0, 15, kRed, 15},
        {4, 15, kWarning, 10},   // just above 20 %
        {6, 15, kWarning, 10},   // 40 %
        {7, 15, kWhite, 0},
        {15, 15, kWhite, 0},
        {20, 100, kRed, 15},
        {21, 100, kWarning, 10},
        {40, 100, kWarning, 10},
        {41, 100, kWhite, 0},
    };
    for (bool ability : {false, true}) {
        for (const Case& c : cases) {
            hud->abilityFlags[kLastStandFlag] = ability;
            // 3 is none of the values the refresh sets, so it marks a bonus left alone. With 4/15
            // it stays 3 without the ability and becomes 10 with it; with 7/15 it becomes 0 in
            // both runs.
            hud->strengthBonus = hud->defenseBonus = 3;
            numbers(c.hp, c.max);
            hud->refleshHud(0);
            const std::string what = std::to_string(c.hp) + "/" + std::to_string(c.max) +
                                     (ability ? " with the ability" : "");
            EXPECT_EQ(hud->frameColor, c.colour) << what;
            EXPECT_EQ(hud->hpLabel->getColor(), c.colour) << what;
            EXPECT_EQ(hud->hpLabel->getString(), "HP " + std::to_string(c.hp) + "/" + std::to_string(c.max));
            // Low health without the ability keeps whatever bonus was there.
            const int bonus = ability || c.bonusWithAbility == 0 ? c.bonusWithAbility : 3;
            EXPECT_EQ(hud->strengthBonus, bonus) << what;
            EXPECT_EQ(hud->defenseBonus, bonus) << what;
        }
    }
}

TEST_F(StatusBar, MessageWindowFrameTakesTheHealthColour) {
    numbers(2, 15);
    hud->refleshHud(0);
    for (int tag = 80; tag <= 87; ++tag) {
        // Stops the test on a missing piece, since the next line calls through the pointer.
        ASSERT_NE(hud->messageWindow->getChildByTag(tag), nullptr) << tag;
        EXPECT_EQ(hud->messageWindow->getChildByTag(tag)->getColor(), kRed) << tag;
    }
}

TEST_F(StatusBar, HpBarWidthFollowsMaximumAndFillFollowsHp) {
    struct Case {
        int hp, max;
        float frame, fill;
    };
    // The frame is twice the maximum plus 30 wide and stops growing at 372: 15 gives 60, 50 gives
    // 130, 171 just reaches 372 and 999 stays there. The fill is the share of HP in the inner
    // width, which is the frame less 4, so 5/15 fills a third of 56, about 18.7.
    const Case cases[] = {
        {15, 15, 60, 56},
        {5, 15, 60, 56.0f * 5 / 15},
        {100, 171, 372, 368.0f * 100 / 171},
        {300, 999, 372, 368.0f * 300 / 999},
        {0, 50, 130, 0},
        {-4, 50, 130, 0},  // a fallen player shows an empty bar, never a negative one
    };
    for (const Case& c : cases) {
        numbers(c.hp, c.max);
        hud->refleshHud(0);
        const std::string what = std::to_string(c.hp) + "/" + std::to_string(c.max);
        EXPECT_FLOAT_EQ(hud->hpBarFrame->getContentSize().width, c.frame) << what;
        EXPECT_FLOAT_EQ(hud->hpBarFrame->getContentSize().height, 12) << what;
        EXPECT_FLOAT_EQ(hud->hpBarBack->getContentSize().width, c.frame - 4) << what;
        // The tolerance allows for rounding, which depends on the order in which the fraction is
        // multiplied and divided.
        EXPECT_NEAR(hud->hpBarFill->getContentSize().width, c.fill, 1e-3) << what;
        EXPECT_FLOAT_EQ(hud->hpBarFill->getContentSize().height, 8) << what;
    }
}

TEST_F(StatusBar, FullnessLevelAndFloorTexts) {
    struct Case {
        int sat;
        const char* text;
        engine::Color3B colour;
    };
    // The text is satiety divided by 10 with the rest dropped, so 1009 still shows 100 % and 9
    // shows 0 %. The colour follows the undivided number: 101 and 100 both read 10 % but only 100
    // warns, and 1 and 0 both read 0 % but only 0 is red.
    const Case cases[] = {
        {1009, "♡100%", kWhite}, {1000, "♡100%", kWhite}, {101, "♡10%", kWhite},
        {100, "♡10%", kWarning}, {9, "♡0%", kWarning},     {1, "♡0%", kWarning},
        {0, "♡0%", kRed},
    };
    for (const Case& c : cases) {
        numbers(15, 15, c.sat, 12);
        hud->refleshHud(0);
        EXPECT_EQ(hud->fullnessLabel->getString(), c.text) << c.sat;
        EXPECT_EQ(hud->fullnessLabel->getColor(), c.colour) << c.sat;
    }
    EXPECT_EQ(hud->levelLabel->getString(), "Lv12");
    EXPECT_EQ(hud->floorLabel->getString(), hud->kaiRet());
    // The literal pins the wording for floor -3, which the comparison with kaiRet alone would
    // leave open.
    EXPECT_EQ(hud->floorLabel->getString(), "3F");
}

TEST_F(StatusBar, TheFloorCaptionNeverRunsUnderTheLevel) {
    struct Case {
        const char* name;
        bool inTown;
        int town;
        int floor;
        int level;
    };
    // Level 99 makes the level text wider and so leaves the caption less room; it is paired with
    // one town name and with a two-digit floor.
    const Case cases[] = {
        {"the first town", true, 1, 0, 1},  {"the second town", true, 2, 0, 1}, {"the third town", true, 3, 0, 99},
        {"the fourth town", true, 4, 0, 1}, {"the fifth town", true, 5, 0, 1},  {"floor 31", false, 0, -31, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hud->inTown = c.inTown;
        hud->dungeonId = c.inTown ? 0 : 5;
        hud->townNumber = c.town;
        hud->floorNumber = c.floor;
        numbers(15, 15, 1000, c.level);
        hud->refleshHud(0);
        EXPECT_EQ(hud->floorLabel->getString(), hud->kaiRet());
        // The content size does not include the scale, so the width is multiplied by it to get the
        // edge as drawn; a caption shrunk to fit would otherwise seem too wide.
        const float floorRight = hud->floorLabel->getPositionX() +
                                 hud->floorLabel->getContentSize().width * hud->floorLabel->getScaleX();
        // This label is anchored at its right end, so its left edge is its position less its
        // width.
        const float levelLeft = hud->levelLabel->getPositionX() - hud->levelLabel->getContentSize().width;
        EXPECT_LT(floorRight, levelLeft) << hud->floorLabel->getString() << " over " << hud->levelLabel->getString();
        // A caption that fits keeps its size.
        if (!c.inTown) {
            EXPECT_EQ(hud->floorLabel->getScaleX(), 1.0f);
        }
    }
}

// Nothing to divide by: the bar keeps what it showed and the game goes on.
TEST_F(StatusBar, NoPlayerOrNoMaximumLeavesTheBarAsItWas) {
    numbers(9, 15, 500, 4);
    hud->refleshHud(0);
    const float fill = hud->hpBarFill->getContentSize().width;
    for (int max : {0, -5}) {
        // HP, satiety and level all differ from the first call, so a refresh that updated even
        // part of the bar before giving up would show.
        numbers(3, max, 0, 7);
        hud->refleshHud(0);
        EXPECT_EQ(hud->hpLabel->getString(), "HP 9/15") << max;
        EXPECT_EQ(hud->levelLabel->getString(), "Lv4") << max;
        EXPECT_FLOAT_EQ(hud->hpBarFill->getContentSize().width, fill) << max;
        EXPECT_EQ(hud->frameColor, kWhite) << max;
    }
    // The refresh finds the player through this list, so an empty one is the second case it has to
    // sit out.
    hud->floorMonsters.clear();
    hud->refleshHud(0);
    EXPECT_EQ(hud->hpLabel->getString(), "HP 9/15");
}

class ClockLine : public hudtest::HudScreen {
protected:
    void SetUp() override {
        // The value is copied before setenv runs, because the pointer from getenv may not survive
        // the change. The optional keeps an unset TZ apart from an empty one, so TearDown can
        // unset it again.
        const char* tz = std::getenv("TZ");
        if (tz) savedTz_ = tz;
        setenv("TZ", "UTC", 1);
        // Makes the C library take up the new zone. It runs before the base SetUp, so the screen
        // is already built under UTC.
        tzset();
        HudScreen::SetUp();
        savedRoot_ = JNICall::powerSupplyRoot();
        batteryDir_ = dir_ / "power";
        std::filesystem::create_directories(batteryDir_);
        JNICall::setPowerSupplyRoot(batteryDir_.string());
        savedTime_ = saveTime;
    }
    void TearDown() override {
        saveTime = savedTime_;
        JNICall::setPowerSupplyRoot(savedRoot_);
        HudScreen::TearDown();
        if (savedTz_) {
            setenv("TZ", savedTz_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        // Needed after the variable is restored, or local times in later tests of this process
        // could still follow UTC.
        tzset();
    }
    // -1 takes the battery away.
    void battery(int percent) {
        // Clears the battery of the case before, so that -1 leaves none at all. The type and
        // capacity files follow the way Linux lists a battery among its power supplies.
        std::filesystem::remove_all(batteryDir_ / "BAT0");
        if (percent < 0) return;
        std::filesystem::create_directories(batteryDir_ / "BAT0");
        std::ofstream(batteryDir_ / "BAT0" / "type") << "Battery\n";
        std::ofstream(batteryDir_ / "BAT0" / "capacity") << percent << "\n";
    }
    std::filesystem::path batteryDir_;
    std::string savedRoot_;
    std::optional<std::string> savedTz_;
    int savedTime_ = 0;
};

constexpr long long kOneTwoThree = 1767225600 + 3600 + 2 * 60 + 3;  // 2026-01-01 01:02:03 UTC

TEST_F(ClockLine, EachClockSettingWritesItsTextColourAndPlace) {
    const engine::Color3B kLow(255, 40, 40);
    // A colour the clock does not use itself. It is set before each case, so finding it afterwards
    // shows that the modes without a battery leave the colour alone.
    const engine::Color3B kUntouched(1, 2, 3);
    struct Case {
        const char* name;
        int mode;
        bool inTown;
        int battery;
        long long storedPlayTime;
        long long sinceBooking;
        const char* text;
        engine::Color3B colour;
        bool right;
    };
    // Odd modes stand right, even ones left; from 3 on the battery comes first, and 5 and 6 show
    // play time outside town. 3725 s read as 1:02:05, and 100 s more as 1:03:45. The total stops
    // at 99999999 s, which is 27777:46:39. A battery of 20 or less is drawn in the low colour, and
    // so is the -1 of a missing one.
    const Case cases[] = {
        {"time right", 1, false, 57, 0, 0, "01:02:03", kUntouched, true},
        {"time left", 2, false, 15, 0, 0, "01:02:03", kUntouched, false},
        {"battery and time", 3, false, 57, 0, 0, "(57) 01:02:03", kWhite, true},
        {"low battery", 4, false, 20, 0, 0, "(20) 01:02:03", kLow, false},
        {"battery at 21 is not low", 4, false, 21, 0, 0, "(21) 01:02:03", kWhite, false},
        {"no battery", 3, false, -1, 0, 0, "(-1) 01:02:03", kLow, true},
        {"play time in town is the time of day", 5, true, 80, 3725, 0, "(80) 01:02:03", kWhite, true},
        {"play time", 5, false, 80, 3725, 0, "(80) <1:02:05", kWhite, true},
        {"play time since booking", 6, false, 80, 3725, 100, "(80) <1:03:45", kWhite, false},
        {"play time capped", 6, false, 80, 99'999'990, 100, "(80) <27777:46:39", kWhite, false},
        {"clock set back adds nothing", 5, false, 80, 60, -500, "(80) <0:01:00", kWhite, true},
    };
    for (const Case& c : cases) {
        platform::pinClock(kOneTwoThree);
        battery(c.battery);
        hud->inTown = c.inTown;
        hud->userSave(userkeys::kRunPlayTime, Hud::angou(std::to_string(c.storedPlayTime)));
        // Play time adds the seconds from saveTime to the pinned clock. With -500 saveTime lies in
        // the future, and the stored 60 s must stay 60 instead of shrinking.
        saveTime = static_cast<int>(kOneTwoThree - c.sinceBooking);
        hud->setClockBattery = c.mode;
        hud->clockLabel->setColor(kUntouched);
        hud->clockPos();
        hud->clockTime();
        EXPECT_EQ(hud->clockLabel->getString(), c.text) << c.name;
        EXPECT_EQ(hud->clockLabel->getColor(), c.colour) << c.name;
        EXPECT_TRUE(hud->clockLabel->isVisible()) << c.name;
        EXPECT_EQ(hud->clockLabel->getAnchorPoint(), c.right ? engine::Vec2(1, 0) : engine::Vec2(0, 0)) << c.name;
        EXPECT_EQ(hud->clockLabel->getPosition(), c.right ? engine::Vec2(635, 455) : engine::Vec2(5, 455))
            << c.name;
    }
    // Off hides the line and leaves its text alone; so does a mode the settings never offer.
    for (int mode : {0, 7, -1}) {
        hud->setClockBattery = mode;
        hud->clockPos();
        hud->clockTime();
        EXPECT_FALSE(hud->clockLabel->isVisible()) << mode;
        // This is the text of the last case in the table above, so a case added after it changes
        // what is expected here.
        EXPECT_EQ(hud->clockLabel->getString(), "(80) <0:01:00") << mode;
    }
}

TEST_F(ClockLine, ClockIsWrittenOnceEverySixtyFrames) {
    hud->setClockBattery = 1;
    hud->clockPos();
    platform::pinClock(kOneTwoThree);
    // The tick counts up from 1: after 59 frames the write is still one frame away, and the 60th
    // writes and sets the tick back to 1, so the next period is just as long.
    hud->clockTick = 1;
    frames(59);
    EXPECT_EQ(hud->clockLabel->getString(), "");
    frames(1);
    EXPECT_EQ(hud->clockLabel->getString(), "01:02:03");
    EXPECT_EQ(hud->clockTick, 1);
    // The clock moves on by a second, but the label must keep the old time until the next write
    // falls due.
    platform::pinClock(kOneTwoThree + 1);
    frames(59);
    EXPECT_EQ(hud->clockLabel->getString(), "01:02:03");
    frames(1);
    EXPECT_EQ(hud->clockLabel->getString(), "01:02:04");
    // A tick of 0 means the clock is off: it is never written.
    hud->clockTick = 0;
    platform::pinClock(kOneTwoThree + 2);
    // Long enough for three writes if the tick were running.
    frames(180);
    EXPECT_EQ(hud->clockLabel->getString(), "01:02:04");
}

TEST_F(ClockLine, BatteryLevelIsAskedOfTheBridgeAtEachRefresh) {
    battery(33);
    hud->setClockBattery = 3;
    // Drops what SetUp logged, so only the two calls below are counted.
    engine::clearLogLines();
    hud->clockTime();
    hud->clockTime();
    int asked = 0;
    for (const std::string& line : engine::logLines()) {
        // Compares the whole log line, so rewording the bridge's message makes this count 0.
        if (line == "JNICall: getBatteryLevel -> 33") ++asked;
    }
    // Two refreshes must ask twice; a level remembered from the first call would leave the count
    // at 1.
    EXPECT_EQ(asked, 2);
}

}  // namespace

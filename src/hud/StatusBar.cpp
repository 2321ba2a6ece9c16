// The status bar along the top (floor, level, hit points with a bar,
// fullness), the clock line above the pad, and the hidden side windows the
// item screens show later.

#include <algorithm>
#include <string>

#include "app/GameGlobals.h"
#include "catalogue/Enemy.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "hud/Hud.h"
#include "hud/UserFileKeys.h"
#include "platform/Clock.h"
#include "platform/JNICall.h"
#include "text/TextFormat.h"

namespace {

// Builds the HUD nodes once and then updates them in place from the player and the clock settings.
// hudMake2 creates the labels, bars and hidden windows; refleshHud copies the first entry of
// floorMonsters into them and, along the way, sets the frame colour and the low-health bonuses.
// The clock is split in two: clockPos decides visibility and side, clockTime only writes the text,
// and both read setClockBattery. Most updates check that their node exists, so they can run before
// it is built.
constexpr const char* kTag = "status";
constexpr const char* kStatusFont = "PixelMplus12-Regular.ttf";
constexpr float kStatusSize = 36;

constexpr engine::Color3B kRed(255, 0, 0);
constexpr engine::Color3B kWarning(255, 200, 80);
constexpr engine::Color3B kWhite(255, 255, 255);
constexpr engine::Color3B kBatteryLow(255, 40, 40);

// The accessory whose ability turns low health into strength and defence.
constexpr int kLastStandAccessory = 1722;
// Works out to index 23 of abilityFlags (1 + 22).
constexpr size_t kLastStandFlag = 1 + (kLastStandAccessory - 1700);

constexpr float kHpBarMaxWidth = 372;
constexpr long long kPlayTimeCap = 99'999'999;

// Clock line settings.
enum class ClockMode : int {
    // setClockBattery is cast straight to these values, so renumbering them would change the
    // meaning of stored settings.
    Off = 0,
    TimeRight = 1,
    TimeLeft = 2,
    BatteryTimeRight = 3,
    BatteryTimeLeft = 4,
    BatteryPlayTimeRight = 5,
    BatteryPlayTimeLeft = 6,
};

// The anchor decides which way the text grows: {0, 0} keeps the left edge fixed, {1, 0} the right
// edge, as the level and fullness labels need.
engine::Label* statusLabel(const std::string& text, const engine::Vec2& anchor, const engine::Vec2& at) {
    engine::Label* label = engine::Label::createWithTTF(text, kStatusFont, kStatusSize);
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    label->enableOutline(engine::Color4B(0, 0, 0, 255), 3);
    return label;
}

// A layer whose position is the point its anchor sits on, as the item
// screens expect of the detail pane (placed by its top-right corner).
class AnchoredColorLayer : public engine::ColorLayer {
public:
    // The returned layer is autoreleased, so it has to be added to a parent to stay alive.
    static AnchoredColorLayer* create(const engine::Color4B& color, float width, float height) {
        auto* layer = new AnchoredColorLayer();
        layer->initWithColor(color, width, height);
        layer->ignoreAnchorForPosition_ = false;
        layer->autorelease();
        return layer;
    }
};

}  // namespace

void Hud::hudMake2() {
    // The font image is cut into cells of 18 by 26, the first one standing for character 32, the
    // space.
    clockLabel = engine::Label::createWithCharMap("pelmixFont_fc_v3.png", 18, 26, 32);
    clockLabel->setAliased(true);
    clockLabel->setString("");
    addChild(clockLabel, 10);

    statusBar = engine::ColorLayer::create(engine::Color4B(0, 0, 0, 0), 640, 43);
    statusBar->setPosition(0, 1093);
    addChild(statusBar, 1, 99);

    floorLabel = statusLabel("B15F", {0, 0}, {5, 0});
    statusBar->addChild(floorLabel, 1, 100);
    levelLabel = statusLabel("Lv1", {1, 0}, {190, 0});
    statusBar->addChild(levelLabel, 1, 101);
    hpLabel = statusLabel("HP 15/15", {0, 0}, {260, 0});
    statusBar->addChild(hpLabel, 1, 102);
    fullnessLabel = statusLabel("♡100%", {1, 0}, {635, 0});
    statusBar->addChild(fullnessLabel, 1, 103);

    hpBarFrame = engine::ColorLayer::create(engine::Color4B(255, 255, 255, 255), 60, 12);
    // The frame takes its place from hpLabel, so the label must exist first. With the label at y 0
    // the frame starts at -12, below the bottom edge of the bar.
    hpBarFrame->setPosition(hpLabel->getPositionX(), hpLabel->getPositionY() - 12);
    statusBar->addChild(hpBarFrame, 1);
    // Two units of the frame show on each side as a border: 60 by 12 leaves 56 by 8.
    const engine::Size inner(hpBarFrame->getContentSize().width - 4, hpBarFrame->getContentSize().height - 4);
    hpBarBack = engine::ColorLayer::create(engine::Color4B(255, 0, 0, 255), inner.width, inner.height);
    hpBarBack->setPosition(2, 2);
    hpBarFrame->addChild(hpBarBack, 2);
    // The green fill lies above the red back, so red shows wherever health is missing.
    hpBarFill = engine::ColorLayer::create(engine::Color4B(0, 255, 0, 255), inner.width, inner.height);
    hpBarFill->setPosition(2, 2);
    hpBarFrame->addChild(hpBarFill, 3);

    // The layer and the two windows in it are hidden separately; showing a window takes making
    // both it and this layer visible.
    itemWindowLayer = engine::ColorLayer::create(engine::Color4B(0, 0, 0, 0));
    itemWindowLayer->setVisible(false);
    addChild(itemWindowLayer);
    whichItemWindow = engine::ColorLayer::create(engine::Color4B(0, 0, 0, 255), 140, 60);
    whichItemWindow->setPosition(20, 980);
    itemWindowLayer->addChild(whichItemWindow, 10);
    textBoxWaku(whichItemWindow);
    whichItemWindow->setVisible(false);
    potPreviewWindow = AnchoredColorLayer::create(engine::Color4B(0, 0, 0, 255), 250, 300);
    potPreviewWindow->setAnchorPoint(engine::Vec2(1, 1));
    // With the top-right anchor, the 250 by 300 pane covers x 366 to 616 and y 500 to 800.
    potPreviewWindow->setPosition(616, 800);
    itemWindowLayer->addChild(potPreviewWindow, 11);
    textBoxWaku(potPreviewWindow);
    potPreviewWindow->setVisible(false);

    goldWindow = engine::ColorLayer::create(windowColor, kGoldWindowWidth, kGoldWindowHeight);
    if (messageWindow) {
        goldWindow->setPosition(0, messageWindow->getContentSize().height + 10);
        messageWindow->addChild(goldWindow);
    }
    goldLabel = engine::Label::createWithTTF("0 G", kStatusFont, 28);
    goldLabel->enableOutline(engine::Color4B(0, 0, 0, 255), 2);
    goldLabel->setColor(engine::Color3B(0, 255, 100));
    goldLabel->setAnchorPoint(engine::Vec2(1, 1));
    goldLabel->setHorizontalAlignment(engine::TextHAlignment::Right);
    goldLabel->setPosition(630, 1082);
    goldLabel->setVisible(false);
    addChild(goldLabel, -1);

    hudMakeReSet();
    registerScreenDump();
}

// More than a redraw: the strength and defence bonuses of the last-stand ability are set here too,
// so they follow the hit points only as of the latest refresh.
void Hud::refleshHud(int /*mode*/) {
    // Without a player, or with a maximum of hit points that cannot divide,
    // the bar keeps what it showed last.
    if (floorMonsters.empty()) {
        engine::logOnce(engine::LogLevel::Warn, kTag, "status bar refresh without a player, left as it was");
        return;
    }
    const Enemy* player = floorMonsters.at(0);
    const int hp = player->hitPoints;
    const int max = player->maxHitPoints;
    const int sat = player->satiety;
    if (max <= 0) {
        engine::logOnce(engine::LogLevel::Warn, kTag,
                        "player's maximum hit points " + std::to_string(max) + ", status bar left as it was");
        return;
    }

    if (hpLabel) hpLabel->setString(stringf("HP %d/%d", hp, max));
    // Satiety is kept in tenths of a percent: 1000 shows as 100%, and 9 shows as 0%.
    if (fullnessLabel) fullnessLabel->setString(stringf("♡%d%%", sat / 10));
    if (levelLabel) levelLabel->setString(stringf("Lv%d", player->unitLevel));
    // Has to follow the level text above, since the caption is fitted to the width of that label.
    showFloorCaption();

    const bool lastStand = abilityFlags[kLastStandFlag];
    // The lower band is tested first because it also lies within the 40% one. With a maximum of
    // 50, 10 is red, 11 to 20 is the warning colour and 21 is white.
    if (static_cast<float>(hp) <= static_cast<float>(max) * 0.2f) {
        frameColor = kRed;
        if (lastStand) strengthBonus = defenseBonus = 15;
    } else if (static_cast<float>(hp) <= static_cast<float>(max) * 0.4f) {
        frameColor = kWarning;
        if (lastStand) strengthBonus = defenseBonus = 10;
    } else {
        frameColor = kWhite;
        strengthBonus = defenseBonus = 0;
    }

    if (hpLabel) hpLabel->setColor(frameColor);
    if (messageWindow) wakuColor(messageWindow, 0);

    if (hpBarFrame && hpBarBack && hpBarFill) {
        // The bar grows with the maximum, two units a point: 15 gives 60, and from 171 on it stays
        // at 372.
        const float frameWidth = std::min(static_cast<float>(max + 15) * 2, kHpBarMaxWidth);
        const float frameHeight = hpBarFrame->getContentSize().height;
        hpBarFrame->setContentSize(engine::Size(frameWidth, frameHeight));
        hpBarBack->setContentSize(engine::Size(frameWidth - 4, frameHeight - 4));
        // A fallen player (hp below 0) shows an empty bar, not a negative one.
        const float fill = std::max(0.0f, (frameWidth - 4) * static_cast<float>(hp) / static_cast<float>(max));
        // With a maximum of 85 the frame is 200 wide and its inside 196, so 17 hit points fill
        // 39.2.
        hpBarFill->setContentSize(engine::Size(fill, hpBarFill->getContentSize().height));
    }

    if (fullnessLabel) {
        // The colour follows the raw tenths, not the rounded text: 5 shows 0% in the warning
        // colour, and 105 shows 10% in white.
        fullnessLabel->setColor(sat < 1 ? kRed : sat < 101 ? kWarning : kWhite);
    }
}

void Hud::showFloorCaption() {
    if (!floorLabel) return;
    floorLabel->setString(kaiRet());
    if (!levelLabel) return;
    // A town's name may run past the level: it shrinks to the room left of it.
    constexpr float kGap = 8;
    // The level label is anchored on its right edge, so its left edge is found by taking off its
    // drawn width.
    const float levelLeft = levelLabel->getPositionX() - levelLabel->getContentSize().width * levelLabel->getScaleX();
    const float room = levelLeft - kGap - floorLabel->getPositionX();
    const float width = floorLabel->getContentSize().width;
    // With the level's left edge at 130 and the caption at 5, room is 117, so a caption 156 wide
    // is scaled to 0.75. The width measured is the unscaled one, so repeated calls do not shrink
    // it further, and a short name returns to full size. The test on room keeps the scale from
    // becoming zero or negative.
    floorLabel->setScale(width > room && room > 0 ? room / width : 1.0f);
}

// Has to run again after setClockBattery changes, as clockTime neither moves nor hides the label.
void Hud::clockPos() {
    if (!clockLabel) return;
    clockLabel->setVisible(true);
    switch (static_cast<ClockMode>(setClockBattery)) {
        case ClockMode::Off:
            clockLabel->setVisible(false);
            break;
        case ClockMode::TimeRight:
        case ClockMode::BatteryTimeRight:
        case ClockMode::BatteryPlayTimeRight:
            clockLabel->setAnchorPoint(engine::Vec2(1, 0));
            clockLabel->setPosition(635, 455);
            break;
        case ClockMode::TimeLeft:
        case ClockMode::BatteryTimeLeft:
        case ClockMode::BatteryPlayTimeLeft:
            clockLabel->setAnchorPoint(engine::Vec2(0, 0));
            clockLabel->setPosition(5, 455);
            break;
        default:
            // A stored mode the settings never offer counts as off.
            clockLabel->setVisible(false);
            break;
    }
}

void Hud::clockTime() {
    if (!clockLabel) return;
    const auto mode = static_cast<ClockMode>(setClockBattery);
    if (mode == ClockMode::Off) return;
    // Tests the raw number against the enum's range, so a new mode needs this limit raised as well
    // as a case in clockPos.
    if (setClockBattery < 0 || setClockBattery > 6) {
        engine::logOnce(engine::LogLevel::Warn, kTag,
                        "clock mode " + std::to_string(setClockBattery) + " unknown, clock off");
        return;
    }
    const platform::TimeOfDay now = platform::localTimeOfDay();
    if (mode == ClockMode::TimeRight || mode == ClockMode::TimeLeft) {
        clockLabel->setString(stringf("%02d:%02d:%02d", now.hours, now.minutes, now.seconds));
        return;
    }
    const int battery = JNICall::getBatteryLevel();
    // The low colour starts at 20 percent.
    clockLabel->setColor(battery < 21 ? kBatteryLow : kWhite);
    // In town the play-time modes show the time of day instead, still with the battery level.
    const bool playTime =
        (mode == ClockMode::BatteryPlayTimeRight || mode == ClockMode::BatteryPlayTimeLeft) && !inTown;
    if (!playTime) {
        clockLabel->setString(stringf("(%d) %02d:%02d:%02d", battery, now.hours, now.minutes, now.seconds));
        return;
    }
    // The booked play time of the run plus what has passed since the last booking;
    // a clock set back since then adds nothing rather than taking time away.
    const long long stored = userLoad(userkeys::kRunPlayTime);
    const long long since = std::max(0LL, platform::epochSeconds() - static_cast<long long>(saveTime));
    // The clamp also turns a negative stored time into 0. At the cap the clock stands at 27777
    // hours, 46 minutes and 39 seconds.
    const long long total = std::clamp(stored + since, 0LL, kPlayTimeCap);
    clockLabel->setString(
        stringf("(%d) <%d:%02d:%02d", battery, total / 3600, (total / 60) % 60, total % 60));
}

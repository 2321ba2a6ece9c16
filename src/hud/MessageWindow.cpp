// The message window above the pad: one line at a time, later lines waiting
// their turn, every shown line kept in a short history; and the Hud's
// per-frame tick, which also repeats held directions in lists and drives the
// clock line.

#include <string>

#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "hud/Hud.h"
#include "hud/MessageKind.h"
#include "hud/PadButton.h"

namespace {

constexpr const char* kTag = "message";
constexpr int kDialogCursorTag = 1;
constexpr int kMessageWindowTag = 90;
// A line wider than this share of the window is shrunk to fit.
constexpr float kFitShare = 0.95f;
// A held direction repeats once the count reaches this, then every fifth frame.
constexpr int kRepeatStart = 12;
constexpr int kRepeatEvery = 5;
constexpr int kClockFrames = 60;

bool knownKind(int kind) {
    return (kind >= 0 && kind <= 1999) || kind == static_cast<int>(MessageKind::Sticky);
}

// One frame of a held direction's count; true when this frame repeats it.
// The count is the size the frame begins with (1 on the frame of the press,
// which already ran the move) and grows after the test, so the first repeat
// comes 14 frames after the press and a count set to 10 repeats 5 frames on.
bool repeatDue(int& count) {
    if (count == 0) return false;
    const int size = count > 0 ? count : -count;
    count += count > 0 ? 1 : -1;
    return size >= kRepeatStart && size % kRepeatEvery == 0;
}

}  // namespace

void Hud::messageWindowMake() {
    messageWindow = engine::ColorLayer::create(windowColor, 580, 110);
    messageWindow->setPosition(30, 510);
    // Folds towards its middle line, as a window that rolls shut.
    messageWindow->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    addChild(messageWindow, 90, kMessageWindowTag);
    textBoxWaku(messageWindow);
    messageWindow->setScaleY(0);

    messageLabel = engine::Label::createWithTTF("", "PixelMplus12-Regular.ttf", 32);
    messageLabel->setAnchorPoint(engine::Vec2(0, 1));
    messageLabel->setLineSpacing(2);
    messageLabel->enableOutline(engine::Color4B(0, 0, 0, 0), 4);
    if (setShadow != 0) messageLabel->enableShadow(engine::Color4B(0, 0, 0, 255), engine::Size(2, -2), 0);
    messageLabel->setPosition(16, 100);
    messageWindow->addChild(messageLabel, 1);
}

void Hud::labelMake(const std::string& text, int kind) {
    // A kind no caller should pass is shown once as an ordinary line, so it can
    // never come back round the queue and hold up every later line.
    if (!knownKind(kind)) {
        engine::logOnce(engine::LogLevel::Warn, kTag,
                        "message kind " + std::to_string(kind) + " unknown, shown as an ordinary line");
        kind = static_cast<int>(MessageKind::Ordinary);
    }
    if (kind == static_cast<int>(MessageKind::Sticky) || kind == static_cast<int>(MessageKind::ClearAndShow)) {
        messageQueue.clear();
        messageQueueKinds.clear();
    }

    // The settings list and the town show every line at once and keep none.
    if (uiMode != UiMode::SettingsList && !inTown) {
        bool now = false;
        if (kind >= static_cast<int>(MessageKind::ShowNow) && kind <= static_cast<int>(MessageKind::LastShowNow)) {
            kind -= static_cast<int>(MessageKind::ShowNow);
            now = true;
        }
        if (kind == static_cast<int>(MessageKind::ClearAndShow)) now = true;
        if (now && kind == static_cast<int>(MessageKind::LowPriority)) return;
        if (!now && kind != static_cast<int>(MessageKind::Sticky) &&
            (messageTimer > kMessageFreshFrames || !messageQueue.empty())) {
            messageQueue.push_back(text);
            messageQueueKinds.push_back(kind == 0 ? kMessageDefaultFrames : kind);
            if (messageQueue.size() > kMessageQueueLimit) {
                engine::logOnce(engine::LogLevel::Warn, kTag, "message queue full, oldest waiting lines dropped");
                messageQueue.erase(messageQueue.begin());
                messageQueueKinds.erase(messageQueueKinds.begin());
            }
            return;
        }
        if (kind != static_cast<int>(MessageKind::ClearAndShow) && kind != static_cast<int>(MessageKind::LowPriority)) {
            messageHistory.push_back(text);
        }
    }
    while (messageHistory.size() > kMessageHistoryLines) messageHistory.erase(messageHistory.begin());

    if (!messageWindow || !messageLabel) return;
    if (messageWindow->getChildByTag(kDialogCursorTag)) messageWindow->removeChildByTag(kDialogCursorTag);
    if (goldWindow) goldWindow->setVisible(false);
    messageWindow->stopAllActions();
    messageWindow->setScaleY(1);
    messageLabel->setString(text);
    messageLabel->setOpacity(255);
    messageLabel->setScale(1.0f);
    messageTimer = kind == 0 ? kMessageDefaultFrames : kind;

    const float room = messageWindow->getContentSize().width * kFitShare;
    const float width = messageLabel->getContentSize().width;
    if (width > room) {
        const float scale = room / width;
        // A shrunk line is harder to read, so it stays longer.
        if (messageTimer != static_cast<int>(MessageKind::Sticky)) {
            messageTimer = static_cast<int>(static_cast<float>(messageTimer) * (2 - scale));
        }
        messageLabel->setScale(scale);
    }
}

void Hud::update(float /*seconds*/) {
    // Message timer.
    if (messageTimer != 0 && messageTimer != static_cast<int>(MessageKind::Sticky)) {
        --messageTimer;
        if (!messageQueue.empty() && messageTimer <= kMessageQueueTurnFrames) {
            std::string line = messageQueue.front();
            int kind = messageQueueKinds.empty() ? kMessageDefaultFrames : messageQueueKinds.front();
            messageQueue.erase(messageQueue.begin());
            if (!messageQueueKinds.empty()) messageQueueKinds.erase(messageQueueKinds.begin());
            labelMake(line, kind + static_cast<int>(MessageKind::ShowNow));
        }
        if (messageTimer <= kMessageFadeFrames && messageLabel && messageWindow) {
            const int opacity = messageTimer * 9 - 15;
            if (opacity < 1) {
                if (goldWindow) goldWindow->setVisible(false);
                messageLabel->setOpacity(0);
                messageTimer = 0;
                messageWindow->runAction(engine::ScaleTo::create(0.1f, 1, 0));
                if (messageWindow->getChildByTag(kDialogCursorTag)) {
                    messageWindow->removeChildByTag(kDialogCursorTag);
                }
            } else {
                messageLabel->setOpacity(static_cast<uint8_t>(opacity > 255 ? 255 : opacity));
            }
        }
    }

    // A held up or down repeats in the list that has the pad.
    if (repeatDue(keyRepeatVertical)) {
        const int code = keyRepeatVertical > 0 ? static_cast<int>(PadButton::Up) : static_cast<int>(PadButton::Down);
        switch (menuState) {
            case MenuState::ItemList:
            case MenuState::PouchToBox:
            case MenuState::WhichItem:
            case MenuState::ShopItemList:
                if (boxMode) {
                    boxSelect(code, false);
                } else {
                    pouchSelect(code, false);
                }
                break;
            case MenuState::ItemSubMenu: pouchSubSelect(code); break;
            case MenuState::KeyboardPicker15:
            case MenuState::KeyboardPicker17:
            case MenuState::KeyboardPicker27: hozonNameSelect(code); break;
            case MenuState::Keyboard: keyboardKeyMove(code); break;
            case MenuState::MessageHistory: rirekiSelect(code); break;
            case MenuState::SettingsList: setteiSelect(code); break;
            case MenuState::CompanionList: nakamaSelect(code); break;
            case MenuState::CompanionSubMenu: nakamaSubSelect(code); break;
            case MenuState::MainMenu: settingSelect(code); break;
            case MenuState::QuestList: mondaiSelect(code); break;
            case MenuState::CompanionOrders: meireiSelect(code); break;
            case MenuState::WandArrowSelector: wandYaSelect(code == static_cast<int>(PadButton::Down)); break;
            case MenuState::Help: hatenaPage(code); break;
            default: break;
        }
    }

    // Right and left repeat only on the keyboard.
    if (repeatDue(keyRepeatHorizontal) && menuState == MenuState::Keyboard) {
        keyboardKeyMove(keyRepeatHorizontal > 0 ? static_cast<int>(PadButton::Right)
                                                : static_cast<int>(PadButton::Left));
    }

    // Clock line, once every 60 frames.
    if (clockTick != 0) {
        ++clockTick;
        if (clockTick > kClockFrames) {
            clockTime();
            clockTick = 1;
        }
    }
}

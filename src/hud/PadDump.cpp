// The driver's view of the Hud's screen: the pad as laid out now, the message
// window with its queue and history, and the open choice dialog.

#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "hud/Dump.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "hud/DialogTable.h"
#include "hud/Hud.h"
#include "hud/MessageKind.h"
#include "hud/PadButton.h"

namespace {

// The same tag that labelMake and update look for when they remove the cursor from the message
// window. The values must stay equal, or dialogSection would no longer see an open dialog by its
// cursor.
constexpr int kDialogCursorTag = 1;

// Only buttons 10 to 18 have a caption here. The directions and the centre give null, which
// padSection writes as an empty string.
engine::Label* captionOf(const Hud& hud, int button) {
    switch (button) {
        case 10: return hud.padCaption10;
        case 11: return hud.padCaption11;
        case 12: return hud.padCaption12;
        case 13: return hud.padCaption13;
        case 14: return hud.padCaption14;
        case 15: return hud.padCaption15;
        case 16: return hud.padCaption16;
        case 17: return hud.padCaption17;
        case 18: return hud.padCaption18;
        default: return nullptr;
    }
}

nlohmann::json padSection() {
    Hud* hud = Hud::hud_Singleton;
    nlohmann::json j;
    // Without a Hud or a pad the section stays a JSON null, not an object with empty fields, so a
    // reader has to allow for that.
    if (!hud || !hud->padPanel) return j;
    j["settings"] = {{"setPadType1", hud->setPadType1},
                     {"setPadType2", hud->setPadType2},
                     {"setPadType3", hud->setPadType3},
                     {"setTabletMode", hud->setTabletMode}};
    // On screen, not merely unhidden: the title keeps the Hud but not in its scene.
    const bool padShown = dump::shownOnScreen(hud->padPanel);
    j["visible"] = padShown;
    if (hud->padDivider) {
        j["divider"] = {{"x", hud->padDivider->getPositionX()},
                        {"y", hud->padDivider->getPositionY()},
                        {"visible", dump::shownOnScreen(hud->padDivider)}};
    }
    nlohmann::json buttons = nlohmann::json::array();
    for (int number = 1; number <= kPadButtonCount; ++number) {
        const auto* button = hud->padPanel->getChildByTag<engine::Sprite>(number);
        // A button missing from the panel is left out, so an entry must be found by its number and
        // not by its position in the array.
        if (!button) continue;
        const engine::Vec2 centre = hud->padButtonCentre(number);
        nlohmann::json b;
        b["number"] = number;
        b["x"] = centre.x;
        b["y"] = centre.y;
        // As drawn: the picture's size times the layout's scale.
        b["width"] = button->getContentSize().width * button->getScaleX();
        b["height"] = button->getContentSize().height * button->getScaleY();
        // A button's own flag does not change when the whole pad is off screen, so both are
        // needed. A button with its flag set still reports false while the pad is not shown.
        b["visible"] = padShown && button->isVisible();
        b["opacity"] = button->getOpacity();
        b["frame"] = button->getSpriteFrameName();
        const engine::Label* caption = captionOf(*hud, number);
        b["caption"] = caption ? caption->getString() : std::string();
        buttons.push_back(std::move(b));
    }
    j["buttons"] = std::move(buttons);
    return j;
}

nlohmann::json messagesSection() {
    Hud* hud = Hud::hud_Singleton;
    nlohmann::json j;
    if (!hud) return j;
    j["timer"] = hud->messageTimer;
    if (hud->messageLabel && hud->messageWindow) {
        nlohmann::json lines = nlohmann::json::array();
        // Splits the label's text at its line breaks: two lines joined by one break give two
        // entries, and an empty text gives an empty array. The text outlives the fade, since
        // update only takes the opacity and the window's height to 0, so the opacity and
        // windowScaleY fields tell whether the lines can still be seen.
        std::istringstream text(hud->messageLabel->getString());
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        j["lines"] = std::move(lines);
        j["opacity"] = hud->messageLabel->getOpacity();
        j["labelScale"] = hud->messageLabel->getScaleX();
        j["windowScaleY"] = hud->messageWindow->getScaleY();
    }
    nlohmann::json queue = nlohmann::json::array();
    for (size_t i = 0; i < hud->messageQueue.size(); ++i) {
        // The queue is two parallel lists, and the index is checked in case the kinds are the
        // shorter one. labelMake stores 150 in place of kind 0, so an ordinary line shows as 150
        // here, while 0 stands for a missing kind.
        queue.push_back({{"text", hud->messageQueue[i]},
                         {"kind", i < hud->messageQueueKinds.size() ? hud->messageQueueKinds[i] : 0}});
    }
    j["queue"] = std::move(queue);
    j["history"] = hud->messageHistory;
    return j;
}

nlohmann::json dialogSection() {
    Hud* hud = Hud::hud_Singleton;
    nlohmann::json j;
    if (!hud) return j;
    const int mode = static_cast<int>(hud->uiMode);
    const bool cursor = hud->messageWindow && hud->messageWindow->getChildByTag(kDialogCursorTag);
    nlohmann::json visible = nlohmann::json::array();
    // Holds until a visible button from 1 to 9 is met. With only 10 and 11 showing it stays true;
    // one visible direction, or the centre, makes it false. It also stays true when the pad is off
    // screen, which is why the open test asks for padShown as well.
    bool directionsHidden = true;
    const bool padShown = hud->padPanel && dump::shownOnScreen(hud->padPanel);
    if (padShown) {
        for (int number = 1; number <= kPadButtonCount; ++number) {
            const engine::Node* button = hud->padPanel->getChildByTag(number);
            if (!button || !button->isVisible()) continue;
            visible.push_back(number);
            if (number <= static_cast<int>(PadButton::Centre)) directionsHidden = false;
        }
    }
    // A dialog is open while its cursor marks the window, or, for the rows
    // without a cursor, while its mode holds the pad with the directions put away.
    j["open"] = padShown && (cursor || (dialogtable::findRow(mode) != nullptr && directionsHidden));
    // Another screen's popup (the title's) is the dialog the player sees there.
    nlohmann::json popup;
    // The popup is asked for only while the pad is off screen, and the hook is tested before it is
    // called because none may be set. A null result leaves open as false, since padShown was false
    // above.
    if (!padShown && dump::screenPopup()) popup = dump::screenPopup()();
    if (!popup.is_null()) j["open"] = true;
    j["popup"] = std::move(popup);
    j["uiMode"] = mode;
    j["menuState"] = static_cast<int>(hud->menuState);
    j["cursor"] = cursor;
    // A prompt is a line shown with kind 9999: labelMake puts that value in the timer and update
    // does not count it down. Any other line gives an empty prompt, even while it is on screen,
    // and is found in the messages section.
    j["prompt"] = hud->messageTimer == static_cast<int>(MessageKind::Sticky) && hud->messageLabel
                      ? hud->messageLabel->getString()
                      : std::string();
    j["confirm"] = hud->padCaption10 ? hud->padCaption10->getString() : std::string();
    j["cancel"] = hud->padCaption11 ? hud->padCaption11->getString() : std::string();
    j["visibleButtons"] = std::move(visible);
    j["dialogValue"] = hud->dialogValue;
    j["dialogPageCount"] = hud->dialogPageCount;
    j["dialogTopic"] = hud->dialogTopic;
    return j;
}

}  // namespace

// Hands over the functions, not their results. Each one reads the Hud singleton again when it is
// called, so the dump shows the state of that moment and copes with there being no Hud.
void Hud::registerScreenDump() {
    dump::registerDumpSection("pad", padSection);
    dump::registerDumpSection("messages", messagesSection);
    dump::registerDumpSection("dialog", dialogSection);
}

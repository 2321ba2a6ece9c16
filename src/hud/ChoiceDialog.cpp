// The choice dialog: a question in the message window, its two answers on the
// confirm and cancel buttons, every other button put away, and a blinking
// cursor in the window. The answer is an ordinary press of button 10 or 11,
// read by the pad handler in the same interface mode.

#include <string>

#include "catalogue/Enemy.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "hud/DialogTable.h"
#include "hud/Hud.h"
#include "hud/MessageKind.h"
#include "hud/PadButton.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

constexpr const char* kTag = "dialog";
// Tag of the cursor among the message window's children, used to find an earlier one.
constexpr int kDialogCursorTag = 1;
constexpr engine::Color3B kTransformedColor(255, 0, 255);

// The two kinds of nothing differ: a null key leaves the caption as it is, an empty key clears it,
// and any other key is looked up as localized text.
void setCaption(engine::Label* caption, const char* key) {
    if (!caption || !key) return;
    caption->setString(*key ? LocalizedString(key) : std::string());
}

}  // namespace

// Sets the pad and message window up for the question that belongs to uiMode, so uiMode and the
// fields read by the row's pick must be set before the call. Buttons are hidden first, and the
// row's flags then adjust that result.
void Hud::openSentaku() {
    using namespace dialogtable;
    // Pad buttons carry their position as tag, so one pass reaches them all.
    for (int position = 1; position <= kPadButtonCount; ++position) {
        if (engine::Node* button = padPanel ? padPanel->getChildByTag(position) : nullptr) {
            button->setVisible(position == static_cast<int>(PadButton::Confirm) ||
                               position == static_cast<int>(PadButton::Cancel));
        }
    }
    if (weaponIcon) weaponIcon->setVisible(false);
    if (shotIcon) shotIcon->setVisible(false);
    if (shotCountLabel) shotCountLabel->setVisible(false);

    // A mode without a row is allowed: flags stay 0, prompt and captions are left alone, and the
    // sound and cursor still come.
    const Row* row = findRow(static_cast<int>(uiMode));
    unsigned flags = 0;
    if (row) {
        flags = row->flags;
        const char* prompt = row->prompt;
        const char* confirm = row->confirm;
        switch (row->pick) {
            case Pick::ResumePrompt:
                // Death is tested first, so text_188 wins even while inputWait is set.
                prompt = playerDead != 0 ? "text_188" : inputWait != 0 ? "text_147" : "text_148";
                break;
            case Pick::QuestLastFloorConfirm:
                // On the last floor the empty key clears the confirm caption.
                confirm = floorNumber == floorsInDungeon ? "" : "word_149";
                break;
            case Pick::LongMessageConfirm:
                // dialogValue is the page on show: page 3 of 3 gets word_9, pages 1 and 2 get
                // word_137.
                confirm = dialogPageCount == dialogValue ? "word_9" : "word_137";
                break;
            case Pick::None:
                break;
        }
        if (prompt) labelMake(LocalizedString(prompt), static_cast<int>(MessageKind::Sticky));
        setCaption(padCaption10, confirm);
        setCaption(padCaption11, row->cancel);
        // Has to follow the loop at the top, which has just made both answers visible.
        if (padPanel && (flags & kHideAnswers)) {
            for (PadButton answer : {PadButton::Confirm, PadButton::Cancel}) {
                if (engine::Node* button = padPanel->getChildByTag(static_cast<int>(answer))) {
                    button->setVisible(false);
                }
            }
        }
        if (flags & kFoldNow) messageTimer = 1;
        if (flags & kThirdChoice) {
            if (padButton12) padButton12->setVisible(true);
            setCaption(padCaption12, "word_27");
        }
        if ((flags & kShowButton18) && padPanel) {
            if (engine::Node* button = padPanel->getChildByTag(static_cast<int>(PadButton::Companions))) {
                button->setVisible(true);
            }
        }
        // Leaves before the sound too, so this flag also makes the dialog silent.
        if (flags & kNoCursor) return;
    }

    if (!(flags & kNoSound)) soundEffect("se_sentaku.wav");

    if (!messageWindow) return;
    // Opening twice in a row must not leave a second cursor behind the first.
    if (messageWindow->getChildByTag(kDialogCursorTag)) messageWindow->removeChildByTag(kDialogCursorTag);
    engine::Sprite* cursor = spSelectMake();
    if (!cursor) return;
    cursor->setRotation(90);
    // Near the lower right corner: 20 units in from the right edge and 18 up.
    cursor->setPosition(messageWindow->getContentSize().width - 20, 18);
    messageWindow->addChild(cursor, 10, kDialogCursorTag);
}

// Brings the pad back after a dialog: buttons, weapon and shot displays, and captions. With
// foldNow the message timer is also set to 1. uiMode is not changed here.
void Hud::closeSentaku(bool foldNow) {
    menuState = MenuState::None;
    // Outside town 2 the town has no map view, rest or quick shots.
    const bool townPad = inTown && townNumber != 2;
    for (int position = 1; position <= kPadButtonCount; ++position) {
        engine::Node* button = padPanel ? padPanel->getChildByTag(position) : nullptr;
        if (!button) continue;
        const bool townHidden = position == static_cast<int>(PadButton::MapView) ||
                                position == static_cast<int>(PadButton::Rest) ||
                                position == static_cast<int>(PadButton::QuickNext) ||
                                position == static_cast<int>(PadButton::QuickPrevious);
        // Sets each button either way, so whatever openSentaku hid or showed is overwritten.
        button->setVisible(!(townPad && townHidden));
    }
    if (weaponIcon) weaponIcon->setVisible(true);
    if (shotIcon) shotIcon->setVisible(true);
    if (shotCountLabel) shotCountLabel->setVisible(true);
    if (padCaption10) padCaption10->setString("");
    if (padCaption11) padCaption11->setString("");

    // A player in another form has a different pouch button and cancel caption.
    const bool transformed = !floorMonsters.empty() && floorMonsters.at(0)->monsterKind != 0;
    if (padCaption12) {
        padCaption12->setString(LocalizedString(transformed ? "word_3" : "word_4"));
        padCaption12->setColor(transformed ? kTransformedColor : engine::Color3B::WHITE);
    }
    // Must come after caption 11 has been cleared above, or the text would be wiped again.
    if (transformed && padCaption11) padCaption11->setString(LocalizedString("word_147"));

    if (foldNow) messageTimer = 1;
}

// Shows the first page of a long message. The text key is built from the id, so id 7 starts with
// "long_7_1".
void Hud::longMessage(int id, int pages) {
    if (pages < 1) {
        engine::logOnce(engine::LogLevel::Warn, kTag,
                        stringf("long message %d with %d pages, shown as one page", id, pages));
        // With 0 pages, page 1 would never equal the page count, and the last-page caption would
        // not be chosen.
        pages = 1;
    }
    dialogTopic = id;
    uiMode = UiMode::LongMessage;
    dialogValue = 1;
    dialogPageCount = pages;
    labelMake(LocalizedString(stringf("long_%d_1", id)), static_cast<int>(MessageKind::Sticky));
    // Comes last because it reads uiMode, dialogValue and dialogPageCount to choose the row and
    // its captions.
    openSentaku();
}

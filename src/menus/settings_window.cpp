// The settings window: six pages of eight rows, each a caption on the left
// and its value right-aligned on the right, the page counter box above, and
// the explanation of the row under the cursor in the message window.

#include "menus/settings_window.h"

#include <string>

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "hud/Hud.h"
#include "hud/MessageKind.h"
#include "menus/menu_rules.h"
#include "menus/menu_windows.h"
#include "menus/settings_rules.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

using menus::kSettingPages;
using menus::kSettingRows;

constexpr int kWindowTag = 1;
constexpr int kSeparatorTag = 1;
// Rows 0 to 7 take caption tags 100 to 107 and value tags 110 to 117. The labels are found again
// by tag alone, so the two ranges must stay apart; a row 10 would give its caption the tag of the
// first value.
constexpr int kCaptionTag = 100;
constexpr int kValueTag = 110;
constexpr float kWidth = 450;
constexpr float kHeight = 400;
constexpr engine::Vec2 kWindowAt(160, 650);
constexpr engine::Vec2 kPageBoxAt(30, 996);
constexpr float kLabelSize = 32;
constexpr float kCaptionX = 33;
constexpr float kValueRight = kWidth - 20;
constexpr float kRowStep = 48;
constexpr float kSeparatorInset = 20;
constexpr float kSeparatorDrop = 45;
constexpr engine::Color4B kSeparatorColour(166, 166, 166, 255);
constexpr engine::Vec2 kCursorOffset(-15, -19);
constexpr float kArrowGap = 8;
constexpr float kArrowDrop = 20;

std::string pageText(int page) { return stringf("%d／%d", page, kSettingPages); }

// The top of row r: the window's height plus 34, less 48 for it and each row above.
float rowTop(int r) { return kHeight + 34 - kRowStep * static_cast<float>(r + 1); }

// A row without a setting step counts as 0, and that 0 goes on to settingValueText and
// settingInfoKey like a real value.
double shownValue(const Hud& hud, int page, int row) {
    const menus::SettingStep* step = menus::settingStep(page, row);
    return step ? menus::settingValue(hud, *step, menus::showAllSetting()) : 0;
}

// Needs menuWindow, cursorIndex and pageIndex set beforehand. The labels go in empty, and
// setteiPage fills them last because it finds them by tag. Row 0 has its top at 400 + 34 - 48 =
// 386, row 7 at 50.
void addRow(Hud& hud, int r) {
    const float y = rowTop(r);
    menus::placeLabel(hud.menuWindow, menus::menuLabel(hud, "", kLabelSize), kCaptionTag + r,
                      engine::Vec2(0, 1), engine::Vec2(kCaptionX, y));
    // Anchored at the top right corner, so a longer value grows leftwards from x = 430.
    menus::placeLabel(hud.menuWindow, menus::menuLabel(hud, "", kLabelSize), kValueTag + r,
                      engine::Vec2(1, 1), engine::Vec2(kValueRight, y));
    // The last row has no line under it. Row 0's line lies at y = 386 - 45 = 341, just above the
    // top of row 1 at 338.
    if (r < kSettingRows - 1) {
        engine::ColorLayer* line =
            engine::ColorLayer::create(kSeparatorColour, kWidth - 2 * kSeparatorInset, 2);
        line->setPosition(kSeparatorInset, y - kSeparatorDrop);
        hud.menuWindow->addChild(line, 1, kSeparatorTag);
    }
    if (r == 0) {
        hud.cursorSprite = hud.spSelectMake();
        hud.menuWindow->addChild(hud.cursorSprite, 1);
        // Works this early because cursorIndex is 0 and the caption of row 0 was added above.
        menus::settingCursorToRow(hud);
    }
    hud.setteiPage(r);
}

}  // namespace

namespace menus {

engine::Label* settingCaption(const Hud& hud, int row) {
    return hud.menuWindow ? hud.menuWindow->getChildByTag<engine::Label>(kCaptionTag + row) : nullptr;
}

engine::Label* settingValueLabel(const Hud& hud, int row) {
    return hud.menuWindow ? hud.menuWindow->getChildByTag<engine::Label>(kValueTag + row) : nullptr;
}

// With the caption of row 0 at (33, 386) the cursor goes to (18, 367). Without a caption or a
// cursor sprite nothing moves.
void settingCursorToRow(Hud& hud) {
    const engine::Label* caption = settingCaption(hud, hud.cursorIndex);
    if (caption && hud.cursorSprite) hud.cursorSprite->setPosition(caption->getPosition() + kCursorOffset);
}

// The value label's position is its right edge, so the text's width has to come off as well: a
// text 60 wide in row 0 puts the arrow at x = 430 - 68 = 362. Call it after the text has changed,
// or the old width is used.
void settingLeftArrowToValue(Hud& hud, int row) {
    const engine::Label* value = settingValueLabel(hud, row);
    if (!value || !hud.subCursorSprite) return;
    hud.subCursorSprite->setPosition(value->getPosition() +
                                     engine::Vec2(-(value->getContentSize().width + kArrowGap), -kArrowDrop));
}

int showAllSetting() { return engine::UserDefault::getInstance().getIntegerForKey("isShowAll", 0); }

}  // namespace menus

// The cursor and page are set before the rows are built, since addRow reads both. Rows count from
// 0, pages from 1.
void Hud::setteiOpen() {
    menuState = MenuState::SettingsList;
    btnSentaku();
    menus::newBackLayer(*this, menus::kListScreenZ);
    menuWindow = menus::framedWindow(*this, windowColor, kWidth, kHeight);
    menuWindow->setPosition(kWindowAt);
    menuBackLayer->addChild(menuWindow, 1, kWindowTag);
    menus::whiteThirdCaption(*this);
    cursorIndex = 0;
    pageIndex = 1;
    menus::addPageBox(*this, pageText(pageIndex), kPageBoxAt);
    for (int r = 0; r < kSettingRows; ++r) addRow(*this, r);
    setteiInfo();
}

// Codes 2 and 6 step the row by -1 and +1; codes 4 and 8 step the page by +1 and -1 and put the
// cursor back on row 0. Any other code returns before a sound or message.
void Hud::setteiSelect(int code) {
    if (code == 2 || code == 6) {
        cursorIndex = menus::wrapStep(cursorIndex, code == 2 ? -1 : 1, 0, kSettingRows - 1);
    } else if (code == 4 || code == 8) {
        cursorIndex = 0;
        pageIndex = menus::wrapStep(pageIndex, code == 4 ? 1 : -1, 1, kSettingPages);
        // The eight rows keep their labels and only change their text, which setteiPage picks by
        // the pageIndex just set.
        for (int r = 0; r < kSettingRows; ++r) setteiPage(r);
        menus::pageBoxText(*this, pageText(pageIndex));
    } else {
        return;
    }
    if (menus::settingCaption(*this, cursorIndex) && cursorSprite) {
        soundEffect("se_item_cell.wav");
        changeSprite("select_1.png", cursorSprite);
        menus::settingCursorToRow(*this);
    }
    setteiInfo();
}

void Hud::setteiPage(int row) {
    engine::Label* caption = menus::settingCaption(*this, row);
    engine::Label* value = menus::settingValueLabel(*this, row);
    if (!caption || !value) return;
    const menus::SettingPageRow& shown = menus::settingPageRow(pageIndex, row);
    caption->setString(LocalizedString(shown.caption));
    // The name keeps the untranslated key beside the translated text.
    caption->setName(shown.caption);
    value->setString(menus::settingValueText(shown, shownValue(*this, pageIndex, row)));
    if (uiMode == UiMode::SettingEdit) menus::settingLeftArrowToValue(*this, row);
}

void Hud::setteiInfo() {
    const menus::SettingPageRow& shown = menus::settingPageRow(pageIndex, cursorIndex);
    // The message is chosen by a whole number, so a fraction is cut off here: 1.5 counts as 1.
    const int value = static_cast<int>(shownValue(*this, pageIndex, cursorIndex));
    labelMake(LocalizedString(menus::settingInfoKey(shown, value)), static_cast<int>(MessageKind::Sticky));
}

// The quest list: the ten quests of the quest dungeon with a check mark by
// each one cleared. Confirming one starts it (the pad's run-flow rows).

#include <string>

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "hud/SaveFiles.h"
#include "menus/menu_rules.h"
#include "menus/menu_windows.h"
#include "text/TextFormat.h"

namespace {

using menus::menuLabel;
using menus::placeLabel;

constexpr int kRows = 10;
constexpr int kRowTag = 100;
constexpr int kWindowTag = 1;
constexpr int kQuestFloors = 10;
constexpr float kRowStep = 48;
constexpr engine::Vec2 kQuestCursorOffset(-35, -19);

std::string pageText(const Hud& hud) { return stringf("%d／%d", hud.pageIndex, hud.auxCursor); }

// The row's label is found by its tag, so mondaiPage must have drawn the rows first. Without a
// window, label or cursor it returns false before any sound plays.
bool cursorTo(Hud& hud, int row) {
    engine::Node* label = hud.menuWindow ? hud.menuWindow->getChildByTag(kRowTag + row) : nullptr;
    if (!label || !hud.cursorSprite) return false;
    hud.soundEffect("se_item_cell.wav");
    hud.changeSprite("select_1.png", hud.cursorSprite);
    hud.cursorSprite->setPosition(label->getPosition() + kQuestCursorOffset);
    return true;
}

}  // namespace

void Hud::mondaiOpen() {
    uiMode = UiMode::QuestList;
    menuState = MenuState::QuestList;
    btnSentaku();
    menus::newBackLayer(*this, menus::kListScreenZ);
    menuWindow = menus::framedWindow(*this, windowColor, 450, 500);
    menuWindow->setPosition(160, 530);
    menuBackLayer->addChild(menuWindow, 1, kWindowTag);
    menus::whiteThirdCaption(*this);
    cursorIndex = 0;
    pageIndex = 1;
    // auxCursor serves as the last page here: pageText prints it after the slash and mondaiSelect
    // wraps pageIndex between 1 and it. Both numbers must be set before addPageBox, which is
    // handed the finished text.
    auxCursor = 1;
    floorsInDungeon = kQuestFloors;
    menus::addPageBox(*this, pageText(*this), engine::Vec2(30, 976));
    soundEffect("se_cell.wav");
    mondaiPage();
}

// Adds rows without removing old ones, so mondaiSelect empties the window before calling it.
// Leftover rows would share the tags that cursorTo searches by.
void Hud::mondaiPage() {
    if (!menuWindow) return;
    const engine::ValueMap records = saveFileRead(savefiles::kQuestRecordFile);
    const float top = menuWindow->getContentSize().height + 34;
    for (int r = 0; r < kRows; ++r) {
        // Page 1 gives quests 1 to 10; row 0 of a page 2 would be quest 11.
        const int quest = r + 1 + (pageIndex - 1) * kRows;
        // In a window 500 high, top is 534, so row 0 hangs from 486 and row 9 from 54.
        const float y = top - kRowStep * static_cast<float>(r + 1);
        engine::Label* row = placeLabel(menuWindow, menuLabel(*this, textf("text_219", quest), 32), kRowTag + r,
                                        engine::Vec2(0, 1), engine::Vec2(63, y));
        if (questFloorCleared(records, quest)) {
            engine::Sprite* check = engine::Sprite::createWithSpriteFrameName("check.png");
            check->setPosition(50, y - 18);
            menuWindow->addChild(check, 1);
        }
        if (r == 0) {
            cursorSprite = spSelectMake();
            cursorSprite->setPosition(row->getPosition() + kQuestCursorOffset);
            menuWindow->addChild(cursorSprite, 1);
        }
    }
}

void Hud::mondaiSelect(int code) {
    if (code == 2 || code == 6) {
        cursorIndex = menus::wrapStep(cursorIndex, code == 2 ? -1 : 1, 0, kRows - 1);
        cursorTo(*this, cursorIndex);
        return;
    }
    if ((code != 4 && code != 8) || !menuWindow) return;
    cursorIndex = 0;
    pageIndex = menus::wrapStep(pageIndex, code == 4 ? 1 : -1, 1, auxCursor);
    cursorSprite = nullptr;  // goes with the rows
    menuWindow->removeAllChildren();
    // The frame is a child of the window too and went with the rows, so it is put back before the
    // page is drawn.
    textBoxWaku(menuWindow);
    mondaiPage();
    menus::pageBoxText(*this, pageText(*this));
    // mondaiPage has already put the new cursor on row 0; this call adds the sound and the
    // select_1.png image.
    cursorTo(*this, 0);
}

// The companion list: the followers on the floor (page 0) and the roster of
// every companion recruited (pages 1 to 3), the sub-menu of the companion
// under the cursor, and the renumbering after one leaves the roster.

#include <string>
#include <vector>

#include "catalogue/CompanionRecord.h"
#include "catalogue/Enemy.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "hud/MessageKind.h"
#include "menus/companion_rules.h"
#include "menus/menu_rules.h"
#include "menus/menu_windows.h"
#include "text/TextFormat.h"

namespace {

using menus::menuLabel;
using menus::placeLabel;

constexpr const char* kTag = "companions";
constexpr int kWindowTag = 1;
// List rows and sub-menu rows both count up from this tag. They don't clash because each lookup
// searches its own window.
constexpr int kRowTag = 100;
constexpr int kTitleTag = 2;
constexpr int kSecondLineTag = 1;
constexpr int kFollowerTag = 99;  // + n, so follower n's first line is row n - 1
constexpr int kFollowerStatsTag = 110;
constexpr int kFollowerOrderTag = 120;
constexpr int kArrowZ = 10;
constexpr int kSticky = static_cast<int>(MessageKind::Sticky);
constexpr float kActorScale = 2.5f;
constexpr engine::Vec2 kFollowerCursor(-10, -19);
constexpr engine::Vec2 kRosterCursor(-35, -19);
constexpr engine::Vec2 kSubMenuCursor(-10, -19);
constexpr engine::Color3B kFollowingColour(100, 225, 255);
constexpr engine::Color3B kOrderColour(255, 145, 195);

// The offset is added to the row label's position: a follower's name at x 100 puts the cursor at
// 90, a roster row at 63 puts it at 28.
engine::Vec2 rowCursorOffset(const Hud& hud) {
    return hud.pageIndex == 0 ? kFollowerCursor : kRosterCursor;
}

// Null when the list is closed or the page has no such row, so callers test the result before
// using it.
engine::Node* listRow(const Hud& hud, int row) {
    return hud.menuWindow ? hud.menuWindow->getChildByTag(kRowTag + row) : nullptr;
}

engine::Node* subMenuRow(const Hud& hud, int row) {
    return hud.subMenuWindow ? hud.subMenuWindow->getChildByTag(kRowTag + row) : nullptr;
}

// The cursor becomes a child of the window, so its position is in the window's coordinates and it
// is removed along with the window's children.
engine::Sprite* addCursor(Hud& hud, engine::Node* window, const engine::Vec2& at, int z) {
    engine::Sprite* cursor = hud.spSelectMake();
    cursor->setPosition(at);
    window->addChild(cursor, z);
    return cursor;
}

void cursorTo(Hud& hud, engine::Sprite* cursor, const engine::Node* row, const engine::Vec2& offset) {
    if (!cursor || !row) return;
    hud.changeSprite("select_1.png", cursor);
    cursor->setPosition(row->getPosition() + offset);
}

// ------------------------------------------------------------------ pages

void addFollower(Hud& hud, const Enemy& unit, int index, int n) {
    engine::ColorLayer* window = hud.menuWindow;
    const float y = menus::followerTop(window->getContentSize().height, n);
    // The name is tagged by its place on the page, so the cursor can find it as a row, while the
    // two lines below are tagged by the unit's index in floorMonsters.
    engine::Label* name = placeLabel(window, menuLabel(hud, textf("text_232", n, unit.unitName), 28),
                                     kFollowerTag + n, engine::Vec2(0, 1), engine::Vec2(100, y));
    placeLabel(window,
               menuLabel(hud, textf("text_233", unit.unitLevel, unit.hitPoints, unit.maxHitPoints), 28),
               kFollowerStatsTag + index, engine::Vec2(0, 1), engine::Vec2(140, y - 43));
    // The order's number is part of the text key: order 1 reads "meirei_1".
    const std::string order = LocalizedString(stringf("meirei_%d", unit.orderMode));
    placeLabel(window, menuLabel(hud, textf("text_234", order), 26), kFollowerOrderTag + index,
               engine::Vec2(0, 1), engine::Vec2(140, y - 86))
        ->setColor(kOrderColour);
    engine::Sprite* picture =
        engine::Sprite::createWithSpriteFrameName(Enemy::frameName(unit.monsterKind, 6, 1));
    picture->setPosition(59, y - 80);
    picture->setScale(kActorScale);
    picture->setAliased(true);
    window->addChild(picture, 1);
    engine::Sprite* check = engine::Sprite::createWithSpriteFrameName("check.png");
    check->setPosition(26, y - 10);
    window->addChild(check, 1);
    if (n == 1) hud.cursorSprite = addCursor(hud, window, name->getPosition() + kFollowerCursor, 2);
}

// Slot 0 of floorMonsters is passed over and the scan ends once the page is full. Two numbers run
// side by side: i is the slot in floorMonsters, n the place among the friends found, which sets
// the height and the printed number.
void followersPage(Hud& hud) {
    engine::ColorLayer* window = hud.menuWindow;
    const engine::Size size = window->getContentSize();
    for (float share : {0.33f, 0.66f}) {
        auto* line = engine::ColorLayer::create(engine::Color4B(255, 255, 255, 255), size.width - 40, 2);
        line->setPosition(20, size.height * share);
        if (share > 0.5f) {
            window->addChild(line, 1, kSecondLineTag);
        } else {
            window->addChild(line, 1);
        }
    }
    int n = 0;
    for (size_t i = 1; i < hud.floorMonsters.size() && n < menus::kFollowersShown; ++i) {
        const Enemy& unit = *hud.floorMonsters.at(i);
        if (!unit.isFriend) continue;
        ++n;
        // nakamaSelect takes its last row from this count, so it must be zero before a page is
        // drawn.
        hud.itemListRow += 1;
        addFollower(hud, unit, static_cast<int>(i), n);
    }
}

// A companion takes three records in a row. The first gives its kind in y and its following mark
// in z, the second its growth in y. Row 4 of page 2 starts at record 42 and is printed as number
// 15.
void rosterPage(Hud& hud) {
    engine::ColorLayer* window = hud.menuWindow;
    const float height = window->getContentSize().height;
    const int rows = menus::rosterRows(hud.pageIndex, hud.companionRecords.size());
    for (int r = 0; r < rows; ++r) {
        const int i = menus::rosterRecord(hud.pageIndex, r);
        const Record4& head = hud.companionRecords[static_cast<size_t>(i)];
        // The next record is there because rosterRows counts only companions whose three records
        // all exist.
        const Record4& curves = hud.companionRecords[static_cast<size_t>(i) + 1];
        const std::string name = LocalizedString(stringf("name_%d", static_cast<int>(head.y)));
        const std::string growth = hud.nameGrowth(static_cast<int>(curves.y));
        engine::Label* row =
            placeLabel(window, menuLabel(hud, textf("text_235", i / 3 + 1, name, growth), 30), kRowTag + r,
                       engine::Vec2(0, 1), engine::Vec2(63, menus::rosterRowY(height, r)));
        // Zero means the companion is not following; takeAlong writes a number from 1 up here.
        if (static_cast<int>(head.z) != 0) row->setColor(kFollowingColour);
        if (r == 0) hud.cursorSprite = addCursor(hud, window, row->getPosition() + kRosterCursor, 1);
        hud.itemListRow += 1;
    }
}

// Both arrows sit on the window's top edge, the one at 360 mirrored to point the other way. They
// and the title are children of the list window, so a page change removes them and they have to be
// added again.
void addArrowsAndTitle(Hud& hud) {
    engine::ColorLayer* window = hud.menuWindow;
    const float height = window->getContentSize().height;
    for (float x : {380.0f, 360.0f}) {
        engine::Sprite* arrow = engine::Sprite::createWithSpriteFrameName("select_1.png");
        arrow->setPosition(x, height);
        arrow->setFlippedX(x < 370);
        window->addChild(arrow, kArrowZ);
    }
    const std::string title =
        hud.pageIndex == 0 ? LocalizedString("word_166") : textf("word_167", hud.pageIndex);
    engine::Label* label = menuLabel(hud, title, 32);
    const engine::Size size = label->getContentSize();
    // The box is sized from the finished label, so the label has to exist first.
    engine::ColorLayer* box = menus::framedWindow(hud, hud.windowColor, size.width + 40, size.height + 20);
    box->setPosition(0, height + 15);
    placeLabel(box, label, kTitleTag, engine::Vec2(0.5f, 0.5f),
               engine::Vec2(box->getContentSize().width / 2, box->getContentSize().height / 2));
    window->addChild(box, 1, kTitleTag);
}

// -------------------------------------------------------------- sub-menu

// The roster record of the row under the cursor; -1 on the followers' page
// or when the record is not whole.
int chosenRecord(const Hud& hud) {
    const int index = menus::rosterRecord(hud.pageIndex, hud.cursorIndex);
    return menus::holdsCompanion(hud.companionRecords, index) ? index : -1;
}

// Whether the companion of a whole record can stand on the floor.
bool canBeActor(const Hud& hud, int index) {
    // Callers may pass chosenRecord's -1 straight in; the test has to come before the record is
    // read.
    if (index < 0) return false;
    const int kind = static_cast<int>(hud.companionRecords[static_cast<size_t>(index)].y);
    if (menus::knownKind(kind)) return true;
    engine::logWarn(kTag, stringf("companion record %d names no monster kind (%d)", index, kind));
    return false;
}

// A roster companion's name: that of a new actor of its kind. A kind the
// catalogue does not know makes no actor; its text key shows instead.
std::string rosterName(const Hud& hud, int index) {
    if (index < 0) return std::string();
    const int kind = static_cast<int>(hud.companionRecords[static_cast<size_t>(index)].y);
    if (canBeActor(hud, index)) return Enemy::createEnemy(kind)->unitName;
    return LocalizedString(stringf("name_%d", kind));
}

// Counts every friend past slot 0, also those beyond the three the page has room for, because
// takeAlong compares the result with companionLimit.
int followersOnFloor(const Hud& hud) {
    int count = 0;
    for (size_t i = 1; i < hud.floorMonsters.size(); ++i) {
        if (hud.floorMonsters.at(i)->isFriend) ++count;
    }
    return count;
}

// Takes the menu down and leaves a sticky question with its choice. The mode passed in records
// which question is open. Callers build the text, name included, before the call.
void askAbout(Hud& hud, int mode, const std::string& question) {
    hud.menuState = MenuState::None;
    menus::removeBackLayer(hud);
    hud.uiMode = mode;
    hud.labelMake(question, kSticky);
    hud.openSentaku();
}

// The number an action returns is handed on by nakamaSubSelect: 1 when a companion is taken along,
// 2 when one is left behind, 0 for everything else.
int showStatus(Hud& hud) {
    hud.statusOpen(true);
    return 0;
}

// The back layer is hidden, not removed, so that the list, the sub-menu and both cursors are still
// there when backToSubMenu shows it again.
int giveOrders(Hud& hud) {
    if (hud.menuBackLayer) hud.menuBackLayer->setVisible(false);
    hud.meireiOpen();
    return 0;
}

// Without a whole record nothing is asked and the sub-menu stays open.
int releaseForGood(Hud& hud) {
    const int index = chosenRecord(hud);
    if (index < 0) return 0;
    askAbout(hud, UiMode::CompanionDialog97, textf("text_248", rosterName(hud, index)));
    return 0;
}

// Refused with a sound, sub-menu still open, when there is no usable record or the floor already
// holds companionLimit followers. Otherwise the sub-menu closes first and the record is marked. No
// actor is made here; the 1 returned reports the choice to the caller.
int takeAlong(Hud& hud) {
    const int index = chosenRecord(hud);
    if (!canBeActor(hud, index) || followersOnFloor(hud) >= hud.companionLimit) {
        hud.soundEffect("se_failed.wav");
        return 0;
    }
    hud.nakamaSubSelect(11);
    hud.soundEffect("se_smoke.wav");
    // The mark is the companion's number in the roster: record 6 gives 3. Adding 1 keeps the first
    // companion, at record 0, from being marked with the zero that means not following.
    hud.companionRecords[static_cast<size_t>(index)].z = static_cast<float>(index / 3 + 1);
    if (engine::Node* row = listRow(hud, hud.cursorIndex)) row->setColor(kFollowingColour);
    return 1;
}

// Closes the sub-menu and, on a roster page, turns the row white again. The record's mark is not
// changed here; the 2 returned tells the caller which choice was made.
int leaveBehind(Hud& hud) {
    hud.nakamaSubSelect(11);
    if (hud.pageIndex != 0) {
        if (engine::Node* row = listRow(hud, hud.cursorIndex)) row->setColor(engine::Color3B::WHITE);
    }
    return 2;
}

// The actor's own name is preferred, and the roster's name is used when retFriend gives none. On
// the followers' page chosenRecord is -1, so that second name would be empty.
int sendAway(Hud& hud) {
    const Enemy* unit = hud.retFriend();
    const std::string name = unit ? unit->unitName : rosterName(hud, chosenRecord(hud));
    askAbout(hud, UiMode::CompanionDialog95, textf("text_240", name));
    return 0;
}

// Ties a row's caption key to what the row does. The key is compared with the name nakamaSubOpen
// gives the row, so the rows may stand in any order on screen.
struct SubMenuAction {
    const char* key;
    int (*act)(Hud&);
};
constexpr SubMenuAction kSubMenuActions[] = {
    {"word_168", showStatus}, {"word_169", giveOrders},  {"word_171", releaseForGood},
    {"word_182", takeAlong},  {"word_183", leaveBehind}, {"word_170", sendAway},
};

// Undoes nakamaSubOpen: the list gets the input again and its cursor its normal picture and
// movement. The sub-menu's cursor is a child of the removed window, so its pointer is cleared with
// the window's.
void closeSubMenu(Hud& hud) {
    hud.soundEffect("se_failed.wav");
    hud.uiMode = UiMode::CompanionList;
    hud.menuState = MenuState::CompanionList;
    if (hud.subMenuWindow) hud.subMenuWindow->removeFromParentAndCleanup(true);
    hud.subMenuWindow = nullptr;
    hud.subCursorSprite = nullptr;
    if (hud.cursorSprite) {
        hud.changeSprite("select_1.png", hud.cursorSprite);
        engine::ActionManager::getInstance().resumeTarget(hud.cursorSprite);
    }
}

}  // namespace

// Cursor, page and row count are set to 0 before nakamaPage, which reads the page number and
// counts rows upward from the value it finds.
void Hud::nakamaOpen() {
    messageTimer = 1;
    menuState = MenuState::CompanionList;
    btnSentaku();
    menus::newBackLayer(*this, menus::kListScreenZ);
    menuWindow = menus::framedWindow(*this, windowColor, 405, 500);
    menuWindow->setPosition(20, 475);
    menuBackLayer->addChild(menuWindow, 1, kWindowTag);
    cursorIndex = 0;
    pageIndex = 0;
    itemListRow = 0;
    nakamaPage();
}

// Only adds to the window, so it must be called on one without an earlier page in it. With no
// companion records a single line of text stands in for every page, without arrows or title.
void Hud::nakamaPage() {
    if (!menuWindow) return;
    if (companionRecords.empty()) {
        const engine::Size size = menuWindow->getContentSize();
        engine::Label* none = menuLabel(*this, LocalizedString("info_18"), 32);
        none->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        none->setPosition(size.width / 2, size.height / 2);
        menuWindow->addChild(none, 1);
        return;
    }
    if (pageIndex == 0) {
        followersPage(*this);
    } else {
        rosterPage(*this);
    }
    addArrowsAndTitle(*this);
}

// Codes 2 and 6 move the cursor back and forward through the rows, 4 and 8 turn to the next and
// previous page. Other codes do nothing.
void Hud::nakamaSelect(int code) {
    if (code == 2 || code == 6) {
        // An empty page keeps its cursor on 0 rather than on row -1.
        const int last = itemListRow > 0 ? itemListRow - 1 : 0;
        cursorIndex = menus::wrapStep(cursorIndex, code == 2 ? -1 : 1, 0, last);
        // On a page without rows nothing is found, so there is neither sound nor movement.
        if (engine::Node* row = listRow(*this, cursorIndex)) {
            soundEffect("se_item_cell.wav");
            cursorTo(*this, cursorSprite, row, rowCursorOffset(*this));
        }
        return;
    }
    if ((code != 4 && code != 8) || !menuWindow) return;
    soundEffect("se_select_1.wav");
    itemListRow = 0;
    cursorIndex = 0;
    pageIndex = menus::wrapStep(pageIndex, code == 4 ? 1 : -1, 0, menus::kLastCompanionPage);
    cursorSprite = nullptr;  // goes with the page
    // Takes out the rows, cursor, arrows and title together. This is why cursorSprite is cleared
    // just before: on a page with no rows nothing would replace the old pointer.
    menuWindow->removeAllChildren();
    textBoxWaku(menuWindow);
    nakamaPage();
    cursorTo(*this, cursorSprite, listRow(*this, 0), rowCursorOffset(*this));
}

// The rows offered depend on the page, on being in town and on the chosen record's following mark.
// On the followers' page there is no record, so the mark counts as unset.
void Hud::nakamaSubOpen() {
    if (!menuBackLayer) return;
    menuState = MenuState::CompanionSubMenu;
    soundEffect("se_cell.wav");
    const int index = chosenRecord(*this);
    const bool following =
        index >= 0 && static_cast<int>(companionRecords[static_cast<size_t>(index)].z) != 0;
    const std::vector<const char*> keys = menus::subMenuKeys(pageIndex, inTown, following);
    const bool threeRows = keys.size() == 3;
    subMenuWindow = menus::framedWindow(*this, windowColor, 180, threeRows ? 150 : 110);
    // Position plus height is 975 for both sizes, 825 + 150 and 865 + 110, the same as for the
    // list window at 475 + 500.
    subMenuWindow->setPosition(440, threeRows ? 825 : 865);
    menuBackLayer->addChild(subMenuWindow, 1);
    potContentRow = 0;
    const float height = subMenuWindow->getContentSize().height;
    for (size_t k = 0; k < keys.size(); ++k) {
        // With a content height of 150 the rows stand at 139, 94 and 49.
        engine::Label* row = placeLabel(subMenuWindow, menuLabel(*this, LocalizedString(keys[k]), 28),
                                        kRowTag + static_cast<int>(k), engine::Vec2(0, 1),
                                        engine::Vec2(31, height + 34 - 45 * static_cast<float>(k + 1)));
        // nakamaSubSelect finds the action by this name, so it must be the key itself and not the
        // translated caption.
        row->setName(keys[k]);
        if (k == 0) subCursorSprite = addCursor(*this, subMenuWindow, row->getPosition() + kSubMenuCursor, 1);
    }
    // The list's cursor stays still on the chosen companion.
    if (cursorSprite) {
        engine::ActionManager::getInstance().pauseTarget(cursorSprite);
        changeSprite("select_2.png", cursorSprite);
    }
}

// Code 11 closes the sub-menu and 10 runs the chosen row. takeAlong and leaveBehind call back in
// with 11 while their own action is still running.
int Hud::nakamaSubSelect(int code) {
    if (code == 2 || code == 6) {
        // Counted as if the companion were not following, so the table needs equally many rows for
        // both cases, or the cursor's range would not match the rows shown.
        const int rows = menus::subMenuRowCount(pageIndex, inTown);
        potContentRow = menus::wrapStep(potContentRow, code == 2 ? -1 : 1, 0, rows - 1);
        if (engine::Node* row = subMenuRow(*this, potContentRow)) {
            soundEffect("se_item_cell.wav");
            cursorTo(*this, subCursorSprite, row, kSubMenuCursor);
        }
        return 0;
    }
    if (code == 11) {
        closeSubMenu(*this);
        return 0;
    }
    if (code != 10) return 0;
    const engine::Node* row = subMenuRow(*this, potContentRow);
    if (!row) return 0;
    for (const SubMenuAction& action : kSubMenuActions) {
        // An action may close the sub-menu and remove this row with it, so the row is not touched
        // after the call.
        if (row->getName() == action.key) return action.act(*this);
    }
    return 0;
}

// Slot 0 is left out here as in the other scans. The vector holds plain pointers to the floor's
// actors and does not own them.
void Hud::reTagFriend() {
    std::vector<Enemy*> actors;
    for (size_t i = 1; i < floorMonsters.size(); ++i) actors.push_back(floorMonsters.at(i));
    companion::reTag(companionRecords, actors);
}

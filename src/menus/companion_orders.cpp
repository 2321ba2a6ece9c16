// The orders of one companion: follow, stay or act freely, and, for a kind
// the player has raised far enough, the switch that forbids its special. The
// close back to the companion sub-menu is shared with the status window.

#include <string>

#include "catalogue/Enemy.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "map/StatusMarks.h"
#include "menus/menu_rules.h"
#include "menus/menu_windows.h"
#include "text/TextFormat.h"

namespace {

using menus::menuLabel;
using menus::placeLabel;

constexpr int kWindowTag = 1;
constexpr int kRowTag = 100;
constexpr int kOrders = 3;
constexpr int kNamePlateMark = 22;
// From this record level on a companion's special can be forbidden.
constexpr int kSwitchLevel = 10;
constexpr engine::Vec2 kOrderCursor(-10, -19);
// The place in this list is the value giveOrder stores as orderMode, so reordering the keys would
// change what each row orders.
constexpr const char* kOrderKeys[kOrders] = {"word_172", "word_173", "word_174"};

// Adds "x" to the caption when the special is forbidden and "o" when it is not.
void switchCaption(Hud& hud, bool forbidden) {
    if (!hud.padCaption12) return;
    std::string caption = LocalizedString("word_147");
    caption += forbidden ? "x" : "o";
    hud.padCaption12->setString(caption);
}

// Climbs from the cursor through its parents, and clears the pointer only if this window is among
// them; a cursor standing in some other window is kept.
void removeOrdersWindow(Hud& hud) {
    if (!hud.infoWindow) return;
    // The cursor goes with the window it stands in.
    for (const engine::Node* n = hud.valueCursorSprite; n; n = n->getParent()) {
        if (n == hud.infoWindow) {
            hud.valueCursorSprite = nullptr;
            break;
        }
    }
    hud.infoWindow->removeFromParentAndCleanup(true);
    hud.infoWindow = nullptr;
}

// With a content height of 155 the rows stand at 144, 99 and 54. The cursor starts beside the
// first, matching the auxCursor of 0 set by meireiOpen.
void addRows(Hud& hud) {
    const float height = hud.infoWindow->getContentSize().height;
    for (int k = 0; k < kOrders; ++k) {
        engine::Label* row =
            placeLabel(hud.infoWindow, menuLabel(hud, LocalizedString(kOrderKeys[k]), 30), kRowTag + k,
                       engine::Vec2(0, 1), engine::Vec2(31, height + 34 - 45 * static_cast<float>(k + 1)));
        row->setName(kOrderKeys[k]);
        if (k == 0) {
            hud.valueCursorSprite = hud.spSelectMake();
            hud.valueCursorSprite->setPosition(row->getPosition() + kOrderCursor);
            hud.infoWindow->addChild(hud.valueCursorSprite, 1);
        }
    }
}

void moveCursor(Hud& hud, int code) {
    hud.auxCursor = menus::wrapStep(hud.auxCursor, code == 2 ? -1 : 1, 0, kOrders - 1);
    engine::Node* row = hud.infoWindow ? hud.infoWindow->getChildByTag(kRowTag + hud.auxCursor) : nullptr;
    if (!row || !hud.valueCursorSprite) return;
    hud.soundEffect("se_item_cell.wav");
    hud.changeSprite("select_1.png", hud.valueCursorSprite);
    hud.valueCursorSprite->setPosition(row->getPosition() + kOrderCursor);
}

// The order is stored first, then the way out depends on where the window was opened. In a talk
// everything closes and play is free again. Otherwise the sub-menu returns, and only the
// followers' page is rebuilt, since roster rows show no order.
void giveOrder(Hud& hud) {
    if (Enemy* unit = hud.retFriend()) unit->orderMode = hud.auxCursor;
    hud.soundEffect("se_select_4.wav");
    if (hud.uiMode == UiMode::Talking) {
        hud.uiMode = UiMode::Free;
        hud.menuState = MenuState::None;
        removeOrdersWindow(hud);
        hud.closeSentaku(true);
        return;
    }
    // Code 101 takes the same way back as cancelling, without the failure sound.
    hud.meireiSelect(101);
    if (hud.pageIndex != 0) return;
    // The followers' page shows each order: it is drawn again with the new one.
    hud.settingClose();
    hud.uiMode = UiMode::CompanionList;
    hud.nakamaOpen();
}

// Reverses giveOrders and meireiOpen: the pad keys for the sub-menu return, the hidden back layer
// is shown, and key 12 loses the special's caption.
void backToSubMenu(Hud& hud, bool cancelled) {
    if (cancelled) hud.soundEffect("se_failed.wav");
    menus::padOnly(hud, {2, 4, 6, 8, 9, 10, 11, 12});
    hud.uiMode = UiMode::CompanionSubMenu;
    hud.menuState = MenuState::CompanionSubMenu;
    if (hud.menuBackLayer) hud.menuBackLayer->setVisible(true);
    removeOrdersWindow(hud);
    if (hud.padCaption12) hud.padCaption12->setString(LocalizedString("word_9"));
}

// The button's visibility serves as the permission: meireiOpen shows it only for a companion of
// sufficient level. A sealed special cannot be switched and gets a message instead.
void switchSpecial(Hud& hud) {
    if (!hud.padButton12 || !hud.padButton12->isVisible()) return;
    Enemy* unit = hud.retFriend();
    if (!unit) return;
    if (unit->specialSeal == SpecialSeal::Sealed) {
        hud.soundEffect("se_failed.wav");
        hud.labelMake(LocalizedString("text_368"), 0);
        return;
    }
    const bool forbid = unit->specialSeal != SpecialSeal::Forbidden;
    unit->specialSeal = forbid ? SpecialSeal::Forbidden : SpecialSeal::Allowed;
    hud.soundEffect(forbid ? "se_select_3.wav" : "se_select_4.wav");
    switchCaption(hud, forbid);
    // Called after the seal has changed, so the mark is drawn from the new state.
    statusmarks::show(hud, unit, kNamePlateMark);
}

}  // namespace

// The key list leaves out 12, which is shown at the end only if the companion's kind has reached
// kSwitchLevel. An orders window still open is removed first, so that infoWindow never drops one
// that is on screen.
void Hud::meireiOpen() {
    soundEffect("se_select_3.wav");
    uiMode = UiMode::CompanionOrders;
    menuState = MenuState::CompanionOrders;
    btnSentaku();
    menus::padOnly(*this, {2, 6, 9, 10, 11});
    removeOrdersWindow(*this);
    infoWindow = menus::framedWindow(*this, windowColor, 220, 155);
    infoWindow->setPosition(390, 660);
    // Added to the Hud itself, because giveOrders has hidden the back layer and a child of it
    // would not be seen.
    addChild(infoWindow, 1, kWindowTag);
    // Whatever the companion's order, the cursor starts on the first.
    auxCursor = 0;
    addRows(*this);
    const Enemy* unit = retFriend();
    if (!unit || companionLevel(monsterRecordPoints(unit->monsterKind)) < kSwitchLevel) return;
    if (padButton12) padButton12->setVisible(true);
    switchCaption(*this, unit->specialSeal == SpecialSeal::Forbidden);
}

// Codes 10, 11 and 12 give the order, cancel and switch the special; 101 is sent by giveOrder to
// close without cancelling.
void Hud::meireiSelect(int code) {
    switch (code) {
        case 2:
        case 6:
            moveCursor(*this, code);
            break;
        case 10:
            giveOrder(*this);
            break;
        case 11:
        case 101:
            backToSubMenu(*this, code == 11);
            break;
        case 12:
            switchSpecial(*this);
            break;
        default:
            break;
    }
}

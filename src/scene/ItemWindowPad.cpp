// The pad in the item windows: the pouch list, the sub-menu of one item and
// the commands it starts, a pot's contents, the descriptions, the list pickers
// of the blank scroll and the kind herb, and the town's storage boxes.

#include <string>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "hud/PadButton.h"
#include "hud/SaveCommit.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"
#include "scene/PadTable.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

using pad::After;
using pad::PadInput;

constexpr int kUnchanged = -1;
// The list numbers saveItem and loadItem take: the pouch is 1 and storage box n is n + 2, so box 3
// is list 5.
constexpr int kPouchList = 1;
constexpr int kLostIntoBoxList = 10;
constexpr int kShopReOffer = 15;
constexpr int kLostItemsBox = 8;
// Added to the box number to get the opened box's tile: box 3 shows tile 104.
constexpr int kOpenBoxTile = 101;
constexpr int kFloorPage = 3;
constexpr int kPotPage = 4;
// Pages count from 1 and rows from 0, so the fourteenth item of a list (index 13) is page 2, row
// 3.
constexpr int kRowsPerPage = 10;
constexpr int kSaleMessageKind = 9999;
constexpr int kMimicTopic = 62;
constexpr int kNoMimicsKind = 29;
constexpr int kSpecialWare = 1729;
constexpr int kSpecialWarePrice = 200;
constexpr int kCopyingTown = 4;
constexpr int kGoldPot = 2012;
constexpr int kBlankScroll = 1300;
constexpr int kKindHerb = 1224;
// A picker row at this opacity or fainter counts as greyed out and cannot be chosen.
constexpr int kGreyedOpacity = 199;
// The tag of a window's first row. The picker rows and the rows of the storage box list both count
// up from it.
constexpr int kPickerRowTag = 100;
constexpr int kScrollChosen = 16;  // the picker's choice is being made
constexpr int kKindChosen = 18;
constexpr const char* kSpecialWareKey = "mV8d0g2xPXt1ehf7Sp4n";

void showMinimap(GameScene& scene) {
    if (scene.mapLayer && scene.mapLayer->hudMap) scene.mapLayer->hudMap->setVisible(true);
}

// The turn is handed on after the base wait instead of at once. The callback holds the scene by
// reference, so the timer must not outlive it.
void turnNextLater(GameScene& scene, Hud& hud) {
    scene.after("turnNext", hud.baseWaitSeconds, [&scene] { scene.turnNext(); });
}

// Leaves the item windows for the map. It writes no list itself, so a handler that has moved items
// between box and pouch saves them before it comes here.
void closeToMap(GameScene& scene, Hud& hud) {
    if (hud.boxPutMode) MapTile::putAwayBox();
    hud.uiMode = UiMode::Free;
    showMinimap(scene);
    hud.pouchClose();
}

// Only a curse already shown holds a worn item fast; one not yet revealed passes this test. A null
// item counts as free.
bool cursedAndWorn(const Item* item) { return item && item->isEquipped && item->curseState == RevealState::Shown; }

// Gives the sound, the hero's flash and the message of a refusal, but passes no turn. The callers
// schedule that themselves.
void refuse(GameScene& scene, Hud& hud, const std::string& message) {
    hud.soundEffect("se_curse.wav");
    if (Enemy* hero = scene.player) hero->hurtTimer = -11;
    hud.labelMake(message, 0);
}

void hideOverlay(Hud& hud, bool hidden) {
    if (hud.itemWindowLayer) hud.itemWindowLayer->setVisible(!hidden);
}

// The box and the pouch are one save: a kill between two files would leave
// the item moved in both or in neither.
void saveBoxAndPouch(Hud& hud) {
    // The batch must be a named local: it lives to the end of the function and so spans both
    // saves, where an unnamed temporary would be gone before the first.
    const savecommit::Batch together(hud);
    MapTile::saveItem(hud.boxNumber + 2);
    MapTile::saveItem(kPouchList);
}

// ---------------------------------------------------------------- item commands

void pickUp(GameScene& scene, Hud& hud, Item* item) {
    // Both fields are set before playerFoot runs, so that they already hold when it handles the
    // item underfoot.
    if (item && item->isShopGoods) scene.pendingFootMenu = 1;
    scene.pickUpByMenu = true;
    scene.playerFoot();
    turnNextLater(scene, hud);
}

void putDown(GameScene& scene, Hud&, Item*) { scene.playerPut(); }
void use(GameScene& scene, Hud&, Item* item) { scene.playerUse(item); }
void zap(GameScene& scene, Hud&, Item* item) { scene.playerWandYa(item); }

// A one-shot item of the same kind, standing in for the thrown one in flight.
Item* flightCopy(GameScene& scene, const Item* item) {
    // The copy starts from the item's kind alone. The goods flag and the tile are carried over by
    // hand, but the quantity is not, so a caller that cares about it sets its own.
    Item* copy = Item::createItem(item->itemId, item->getPosition());
    copy->isTemporaryItem = true;
    copy->isThrown = true;
    copy->isShopGoods = item->isShopGoods;
    copy->itemTilePos = item->itemTilePos;
    // Kept by the scene until the flight's code releases it.
    scene.addChild(copy);
    copy->setVisible(false);
    return copy;
}

// Unpaid goods that leave the hero's hands for good are billed once, as they
// go, and fly as his: a piercing item never comes down, and the last arrow of
// an unpaid stack takes the stack with it. `priced` is what the bill counts.
void billLeaving(Hud& hud, Item& held, Item& copy, Item& priced, bool heldGoes) {
    if (!copy.isShopGoods) return;
    // The price is asked for before the goods flag is cleared, because `priced` may be the copy
    // itself, as it is for a single arrow.
    const int price = hud.shopItemPrice(&priced, false, false);
    copy.isShopGoods = false;
    hud.shopDebt += price;
    // When the held item leaves the list the ledger bills that item. When one arrow leaves a stack
    // that stays, it notes the debt alone.
    if (heldGoes) itemledger::billed(held, price);
    else itemledger::debt(itemledger::Reason::Bill, price);
}

// The item leaves its list as its flight copy sets off.
void takeAway(Hud& hud, Item* item) {
    // A worn item is taken off before it leaves the list. The ledger still reads the item after
    // the removal, so the caller must hold a reference of its own.
    if (item->isEquipped) hud.itemReEquip(item);
    hud.itemRemove(item);
    itemledger::removed(itemledger::Reason::Shot, *item);
}

void throwItem(GameScene& scene, Hud& hud, Item*) {
    // The item is looked up afresh from the selection, and the one passed in by the command table
    // is ignored.
    Item* item = hud.itemRet();
    Enemy* hero = scene.player;
    if (!item || !hero) return;
    // An accessory is refused when the hero's own cell gives a collision result from 254 to 256.
    // The item stays where it was, but the turn is still handed on.
    if (item->itemCategory == ItemCategory::Accessory && scene.mapLayer) {
        const int under = scene.mapLayer->collisionMap(hero, hero->tilePos, 0, false, false, false);
        if (under >= 254 && under <= 256) {
            refuse(scene, hud, LocalizedString("text_367"));
            turnNextLater(scene, hud);
            return;
        }
    }
    // The table has already set the throwing mode, so a refusal has to replace it before the turn
    // goes on.
    if (cursedAndWorn(item)) {
        hud.uiMode = UiMode::FloorChange;
        refuse(scene, hud, textf("text_16", hud.nameItem(item)));
        turnNextLater(scene, hud);
        return;
    }
    scene.pendingFootMenu = 0;
    hud.uiMode = UiMode::Throwing;
    item->isThrown = true;
    // A piercing item is split in two: the copy flies while the original leaves its list at once.
    // The bill is reckoned on the original, since the copy does not carry its quantity, and `keep`
    // holds the original through its removal.
    if (item->isPiercing != 0) {
        engine::RefPtr<Item> keep(item);
        Item* copy = flightCopy(scene, item);
        billLeaving(hud, *item, *copy, *item, true);
        takeAway(hud, item);
        scene.enemyThrow(hero, copy, true);
        return;
    }
    // Anything else flies as itself. Here it is neither billed nor taken from its list, and it
    // keeps its goods flag.
    scene.enemyThrow(hero, item, true);
}

void shootOne(GameScene& scene, Hud& hud, Item*) {
    hud.uiMode = UiMode::Throwing;
    Item* item = hud.itemRet();
    Enemy* hero = scene.player;
    if (!item || !hero) return;
    // Taking the last arrow removes the stack from its list, and the stack is still read after
    // that, so a reference is held from here on.
    engine::RefPtr<Item> keep(item);
    Item* one = flightCopy(scene, item);
    one->quantity = 1;
    // Decided before the count goes down, since the billing, the removal and the throw all depend
    // on it. From a stack of 5 the shot leaves 4 and the stack stays; from a stack of 1 the stack
    // goes too.
    const bool last = item->quantity <= 1;
    // An ordinary arrow from a larger unpaid stack is not billed here and flies on as shop goods.
    // A piercing one is billed for itself alone, and the last one settles the stack along with it.
    if (one->isPiercing != 0 || last) billLeaving(hud, *item, *one, *one, last);
    item->quantity -= 1;
    itemledger::note(itemledger::Reason::Shot, item->itemId, {.arrows = -1});
    hud.wandYaCount(item);
    if (last) {
        // Pins the count to zero, as a stack that came in with 0 would stand at -1 after the
        // subtraction.
        item->quantity = 0;
        takeAway(hud, item);
    }
    scene.pendingFootMenu = 0;
    scene.enemyThrow(hero, one, last);
}

void equip(GameScene& scene, Hud& hud, Item* item) {
    Enemy* hero = scene.player;
    // With the mimic topic open and a marked kind other than 29, the command gives the item to
    // itemToMimic and equips nothing. The topic is cleared first so that the next equip takes the
    // ordinary way, and the turn waits 0.3 seconds longer.
    if (hud.dialogTopic == kMimicTopic && hud.markedMonsterKind != kNoMimicsKind) {
        hud.dialogTopic = 0;
        if (hero) scene.itemToMimic(false, hero->tilePos, item);
        scene.after("turnNext", hud.baseWaitSeconds + 0.3f, [&scene] { scene.turnNext(); });
        return;
    }
    // The ground check may drop the hero: the trap's end then takes the turn on.
    hud.dialogValue = 1;
    // The first call is the ground check and its answer is not used. The second does the
    // equipping, and its first argument tells action 10 (true) from 11 (false). When it returns
    // true the turn is not scheduled here.
    scene.soubi(false, true);
    if (!scene.soubi(hud.itemAction == 10, false)) turnNextLater(scene, hud);
}

void stairs(GameScene& scene, Hud&, Item*) { scene.stairDownUp(false); }

void trapUnderfoot(GameScene& scene, Hud& hud, Item* item) {
    hud.dialogPageCount = 1;
    scene.trapStart(scene.player, item, 0);
    hud.dialogValue = 1;
    scene.waitHundredths = 0;
    // The trap owns the turn until its own end hands it on.
    scene.holdTurn();
}

void swap(GameScene& scene, Hud& hud, Item* item) {
    // The table leaves the mode alone for this command because it depends on the curse: a refused
    // swap and a real one need different modes. Both ways end the foot menu and hand on the turn.
    if (cursedAndWorn(item)) {
        hud.uiMode = UiMode::FloorChange;
        refuse(scene, hud, textf("text_16", hud.nameItem(item)));
    } else {
        hud.uiMode = UiMode::ExchangeFootItem;
        scene.playerKoukan(false);
    }
    scene.pendingFootMenu = 0;
    turnNextLater(scene, hud);
}

void takeOut(GameScene& scene, Hud&, Item*) { scene.playerDasu(); }

void goldLineOfTown(Hud& hud) {
    // Without a label there is nothing to refresh. Otherwise the new amount is shown at 1.2 times
    // its size and shrinks back over 0.2 seconds, to draw the eye to the change.
    if (!hud.goldLabel) return;
    hud.goldLabel->setString(
        stringf("%s %s G", LocalizedString("word_201"), Hud::convertCommaSeparatedNumber(hud.townGold)));
    hud.goldLabel->setScale(1.2f);
    hud.goldLabel->runAction(engine::ScaleTo::create(0.2f, 1.0f));
}

void buy(GameScene& scene, Hud& hud, Item*) {
    Item* item = hud.itemRet();
    hud.uiMode = UiMode::Free;
    scene.pendingFootMenu = 0;
    if (!item) return;
    // The ware is taken off the floor list and out of its parent before the pouch receives it.
    // This reference keeps it alive in between.
    engine::RefPtr<Item> keep(item);
    // The price is fixed before the special ware's base price is lowered below, so that change
    // cannot alter what this purchase costs.
    const int price = hud.shopItemPrice(item, false, false);
    // Gold equal to the price is enough. A refusal comes before anything is changed, so gold,
    // shelf and pouch stay as they were.
    if (hud.townGold < price) {
        hud.labelMake(LocalizedString("text_164"), 0);
        hud.soundEffect("se_failed.wav");
        return;
    }
    // The special ware keeps its low price from the first purchase on, even
    // when the run ends before the gold is counted.
    if (item->itemId == kSpecialWare) {
        item->basePrice = kSpecialWarePrice;
        hud.userSave(kSpecialWareKey, Hud::angou("7"));
    }
    hud.townGold -= price;
    itemledger::gold(itemledger::Reason::Buy, -price);
    goldLineOfTown(hud);
    hud.soundEffect("se_register.wav");
    hud.labelMake(textf("text_163", hud.nameItem(item)), 0);
    // In the copying town the ware stays on its shelf and the hero gets a clone, which must lose
    // the goods flag or it would count as unpaid. Elsewhere the ware itself moves, so its picture
    // is cleared from both tile layers and the shop's list is saved as well.
    if (hud.townNumber == kCopyingTown) {
        Item* copy = Item::cloneItem(item);
        copy->isShopGoods = false;
        hud.pouch.pushBack(copy);
        itemledger::added(itemledger::Reason::Buy, *copy);
    } else {
        if (scene.mapLayer) {
            const engine::Vec2 cell(item->itemTilePos.x, item->itemTilePos.y);
            if (scene.mapLayer->hudItemLayer) scene.mapLayer->hudItemLayer->removeTileAt(cell);
            if (scene.mapLayer->frontLayer) scene.mapLayer->frontLayer->removeTileAt(cell);
        }
        // The order matters: out of the floor list, off its parent, then into the pouch, so the
        // ware is not held by two lists at once.
        hud.floorItems.eraseObject(item);
        if (item->getParent()) item->removeFromParent();
        hud.pouch.pushBack(item);
        hud.shopBuy(false);
        MapTile::saveItem(kShopReOffer);
    }
    MapTile::saveItem(kPouchList);
}

void goldIntoPot(GameScene& scene, Hud& hud, Item*) {
    // Points the pot choice at the first gold pot in the pouch: index 23 becomes page 3, row 3.
    // Without such a pot the page and row keep their former values.
    for (size_t n = 0; n < hud.pouch.size(); ++n) {
        if (hud.pouch.at(n)->itemId != kGoldPot) continue;
        hud.dorePage = static_cast<int>(n) / kRowsPerPage + 1;
        hud.doreRow = static_cast<int>(n) % kRowsPerPage;
        break;
    }
    // The action is changed to 16 before doreEnter is called, so the choice is carried out as that
    // action and not as 33, which led here.
    hud.itemAction = 16;
    scene.doreEnter();
}

using Command = void (*)(GameScene&, Hud&, Item*);
// One row of the sub-menu's dispatch table. Both ends of the range belong to it, and a command may
// replace the mode the row has set.
struct CommandRow {
    int first;  // itemAction range
    int last;
    int uiMode;  // set before the command, kUnchanged keeps it
    Command run;
};

// The first row whose range holds itemAction is run. An action without a row, such as 7, closes
// the windows and does nothing more here. Actions 3 to 5 and 22 share one command, as do 10 and
// 11, which equip tells apart by itemAction.
constexpr CommandRow kCommands[] = {
    {1, 1, UiMode::FootItemHandled, pickUp},
    {2, 2, UiMode::PutDown, putDown},
    {3, 5, UiMode::TwoItemApply49, use},
    {22, 22, UiMode::TwoItemApply49, use},
    {6, 6, UiMode::Throwing, throwItem},
    {8, 8, kUnchanged, zap},
    {9, 9, UiMode::Throwing, shootOne},
    {10, 11, UiMode::Equipping, equip},
    {12, 12, UiMode::StairPrompt43, stairs},
    {13, 13, UiMode::StairPrompt42, stairs},
    {14, 14, kUnchanged, trapUnderfoot},
    {17, 17, kUnchanged, swap},
    {18, 18, UiMode::TakeOutOfPot, takeOut},
    {27, 27, UiMode::Free, buy},
    {33, 33, UiMode::TwoItemChoose63, goldIntoPot},
};

// ------------------------------------------------------------------- the rows

After subMenuConfirm(const PadInput& in) {
    // The item is looked up while the windows are still open, because closing them may change the
    // selection. The reference keeps it alive for the command that follows.
    Item* item = in.hud.itemRet();
    engine::RefPtr<Item> keep(item);
    // When the sub-menu does not accept the choice it stays open, and no mode or window changes
    // here.
    if (!in.hud.pouchSubEnter()) return After::NextButton;
    showMinimap(in.scene);
    in.hud.pouchSubClose(false);
    in.hud.pouchClose();
    // The windows are closed before the command runs, so whatever mode or window it opens is not
    // undone by the closing.
    for (const CommandRow& c : kCommands) {
        if (in.hud.itemAction < c.first || in.hud.itemAction > c.last) continue;
        if (c.uiMode != kUnchanged) in.hud.uiMode = c.uiMode;
        c.run(in.scene, in.hud, item);
        break;
    }
    return After::NextButton;
}

After subMenuCancel(const PadInput& in) {
    // A pot's sub-menu goes back to the pot's contents and leaves pendingFootMenu as it is.
    if (in.hud.uiMode == UiMode::PotSubMenu) {
        in.hud.uiMode = UiMode::PotView;
        in.hud.pouchSubClose(true);
        return After::NextButton;
    }
    // With a foot menu pending, cancelling goes straight back to the map. Otherwise the list is
    // shown again.
    if (in.scene.pendingFootMenu != 0) {
        in.hud.pouchSubClose(false);
        closeToMap(in.scene, in.hud);
    } else {
        in.hud.uiMode = UiMode::ItemList;
        in.hud.pouchSubClose(true);
    }
    in.scene.pendingFootMenu = 0;
    return After::NextButton;
}

After subMenuClose(const PadInput& in) {
    in.hud.uiMode = UiMode::Free;
    showMinimap(in.scene);
    in.hud.pouchSubClose(false);
    in.hud.pouchClose();
    return After::NextButton;
}

After subMenuDescription(const PadInput& in) {
    // The mode remembers which sub-menu asked, so that closing the description can return to it.
    in.hud.uiMode = in.hud.uiMode == UiMode::PotSubMenu ? UiMode::PotItemDescription : UiMode::ItemDescription;
    in.hud.pouchDescription(true);
    return After::NextButton;
}

// -------------------------------------------------------------- the pouch list

void saleOffer(Hud& hud) {
    std::string caption;
    // Items gathered in itemOverride are offered as one lot under a common caption; otherwise the
    // selected item is offered under its own name. A pot's contents are added to its price, one
    // level deep: 100 for the pot with 30 and 50 inside makes 180.
    if (!hud.itemOverride.empty()) {
        caption = LocalizedString("word_248");
        for (Item* item : hud.itemOverride) {
            hud.saleAmount += hud.shopPriceSell(item);
            for (Item* inside : item->potContents) hud.saleAmount += hud.shopPriceSell(inside);
        }
    } else {
        Item* item = hud.itemRet();
        if (!item) return;
        hud.saleAmount = hud.shopPriceSell(item);
        for (Item* inside : item->potContents) hud.saleAmount += hud.shopPriceSell(inside);
        caption = hud.nameItem(item);
    }
    hideOverlay(hud, true);
    // Nothing is sold yet: this shows the price and opens the choice, whose answer is handled in
    // the dialog's own mode.
    hud.uiMode = UiMode::Dialog90;
    hud.labelMake(textf("text_165", caption, Hud::convertCommaSeparatedNumber(hud.saleAmount)), kSaleMessageKind);
    hud.openSentaku();
}

After listConfirm(const PadInput& in) {
    Hud& hud = in.hud;
    // Putting into a box comes before the menu states, because in that mode a confirm moves the
    // item instead of opening its sub-menu. Items on the floor page are refused.
    if (hud.boxPutMode) {
        if (hud.itemListPage == kFloorPage) {
            hud.labelMake(LocalizedString("text_356"), 0);
            hud.soundEffect("se_failed.wav");
            return After::EndScan;
        }
        hud.pouchtoBox();
        // Saved after each item moved, so cancelling the list later has nothing left to write.
        saveBoxAndPouch(hud);
        return After::NextButton;
    }
    switch (hud.menuState) {
        case MenuState::ItemList:
            // The mode changes only when the sub-menu really opened; otherwise the list would stay
            // on screen without its own buttons.
            if (hud.pouchSubOpen(true)) {
                hud.uiMode = UiMode::FootItemMenu;
                in.scene.touchStartPoint = in.point;
            }
            break;
        case MenuState::WhichItem:
            // Without a selected item the press ends here and the question stays open. With one,
            // the overlay is hidden before doreEnter takes the choice on.
            if (!hud.itemRet()) return After::EndScan;
            hideOverlay(hud, true);
            hud.uiMode = UiMode::FloorChange;
            in.scene.doreEnter();
            break;
        case MenuState::ShopItemList: saleOffer(hud); break;
        default: break;
    }
    return After::NextButton;
}

After listCancel(const PadInput& in) {
    Hud& hud = in.hud;
    if (hud.boxPutMode || hud.menuState == MenuState::ItemList || hud.menuState == MenuState::ShopItemList) {
        closeToMap(in.scene, hud);
    } else if (hud.menuState == MenuState::WhichItem) {
        hud.soundEffect("se_failed.wav");
        hud.itemOverride.clear();
        hud.closeDore();
    }
    return After::NextButton;
}

After listClose(const PadInput& in) {
    // The save comes before closeToMap, which puts the box away. The pot view uses this handler as
    // well.
    if (in.hud.boxPutMode) saveBoxAndPouch(in.hud);
    closeToMap(in.scene, in.hud);
    return After::NextButton;
}

After listSort(const PadInput& in) {
    // The same button tidies the list while browsing, but calls a selection routine of its own
    // when an item is being chosen or sold.
    switch (in.hud.menuState) {
        case MenuState::ItemList: in.hud.pouchTidy(); break;
        case MenuState::WhichItem: in.hud.itemSelect(); break;
        case MenuState::ShopItemList: in.hud.itemSellSelect(); break;
        default: break;
    }
    return After::NextButton;
}

// ---------------------------------------------------------------- pot contents

After potConfirm(const PadInput& in) {
    // As in the pouch list, the mode follows only when the sub-menu opened.
    if (in.hud.pouchSubOpen(true)) in.hud.uiMode = UiMode::PotSubMenu;
    return After::NextButton;
}
After potCancel(const PadInput& in) {
    in.hud.closePot();
    return After::NextButton;
}
After potSort(const PadInput& in) {
    in.hud.itemSelect();
    return After::NextButton;
}

// ---------------------------------------------------------------- descriptions

// The description takes every press: the first button under the finger, when
// shown, closes it (cancel) or turns its pages; nothing after it is tried.
After description(const PadInput& in) {
    Hud& hud = in.hud;
    // The panel's children are tagged with their button numbers, so the pressed button finds its
    // own sprite. A missing or hidden one still swallows the press.
    const engine::Node* sprite = hud.padPanel ? hud.padPanel->getChildByTag(in.button) : nullptr;
    if (!sprite || !sprite->isVisible()) return After::EndScan;
    if (in.button != static_cast<int>(PadButton::Cancel)) {
        hud.descSelect(in.button, true);
        return After::EndScan;
    }
    // Cancel undoes what opening the description changed: the overlay, the buttons, the mode and
    // the cursor.
    hideOverlay(hud, false);
    hud.btnPouchSet();
    hud.soundEffect("se_cell.wav");
    // The description's mode tells where it was opened from, the pouch's sub-menu or the pot's.
    hud.uiMode = hud.uiMode == UiMode::ItemDescription ? UiMode::FootItemMenu : UiMode::PotSubMenu;
    if (hud.infoWindow) {
        hud.infoWindow->removeFromParent();
        // The pointer is cleared together with the removal, since the window may be freed by it
        // and the test above would otherwise pass on a dead one.
        hud.infoWindow = nullptr;
    }
    if (hud.subCursorSprite) {
        hud.subCursorSprite->setVisible(true);
        hud.changeSprite("select_1.png", hud.subCursorSprite);
    }
    return After::EndScan;
}

// ---------------------------------------------------------------- list pickers

bool pickerRowRefused(const Hud& hud, int tag) {
    const engine::Node* window = hud.keyboardWindow;  // the picker's rows
    const auto* row = window ? window->getChildByTag<engine::Label>(tag) : nullptr;
    // A row that cannot be found is not refused; only one showing "?" or greyed out is.
    if (!row) return false;
    return row->getString() == "?" || row->getOpacity() <= kGreyedOpacity;
}

// False when the old item is in no list the page names.
bool replaceInList(Hud& hud, Item* old, Item* fresh) {
    // The page decides the list: 3 is the floor, 4 the open pot, and other pages the pouch. A
    // floor item also has to inherit the tile, as the new item is created without one.
    engine::RefVector<Item>* list = &hud.pouch;
    if (hud.itemListPage == kFloorPage) {
        list = &hud.floorItems;
        fresh->itemTilePos = old->itemTilePos;
    } else if (hud.itemListPage == kPotPage) {
        Item* pot = hud.potRet();
        if (!pot) return false;
        list = &pot->potContents;
    }
    // The new item takes the old one's place in the list, so the order of the others does not
    // change. The old one is still needed by the caller's ledger entry, which is why the caller
    // holds a reference.
    const long at = list->getIndex(old);
    if (at < 0) return false;
    if (old->getParent()) old->removeFromParent();
    list->replace(static_cast<size_t>(at), fresh);
    return true;
}

After pickerConfirm(const PadInput& in) {
    Hud& hud = in.hud;
    in.scene.pendingFootMenu = 0;
    // Read at the start, because the mode is overwritten twice below while the scroll and the herb
    // still need to be told apart.
    const bool scroll = hud.uiMode == UiMode::ScrollPicker;
    // For the scroll, dialogPageCount 3 and dialogTopic 10 test the row tagged 113 and later make
    // kind 1313.
    const int offset = scroll ? hud.dialogTopic : 2;
    if (pickerRowRefused(hud, kPickerRowTag + hud.dialogPageCount + offset)) {
        hud.soundEffect("se_failed.wav");
        return After::NextButton;
    }
    // This mode stands only while keyboardClose runs, to tell it that a choice was made and not
    // cancelled. The next lines set the mode of the list that is shown afterwards.
    hud.uiMode = scroll ? kScrollChosen : kKindChosen;
    hud.keyboardClose();
    hud.uiMode = hud.itemListPage == kPotPage ? UiMode::PotView : UiMode::ItemList;
    hud.pouchSubClose(false);
    Item* old = hud.itemRet();
    if (!old) return After::NextButton;
    engine::RefPtr<Item> keep(old);
    // A scroll becomes another kind, counted from the blank one. The herb keeps one kind whatever
    // is picked, and its choice is stored in the first ability slot instead.
    const int kind = scroll ? kBlankScroll + hud.dialogPageCount + hud.dialogTopic : kKindHerb;
    // Unpaid goods are used up by the change, so they are billed now, while the old item still
    // exists. The gold line then shows the debt together with the unpaid goods still in the pouch.
    if (old->isShopGoods) {
        const int price = hud.shopItemPrice(old, false, false);
        hud.shopDebt += price;
        itemledger::billed(*old, price);
        if (hud.goldLabel) {
            hud.goldLabel->setString(stringf("%s %s G　%s %s G", LocalizedString("word_200"),
                                             Hud::convertCommaSeparatedNumber(hud.shopDebt + hud.shopPouchRePrice()),
                                             LocalizedString("word_201"),
                                             Hud::convertCommaSeparatedNumber(hud.dungeonGold)));
        }
    }
    Item* fresh = Item::createItem(kind, engine::Vec2());
    fresh->abilitySlots[0] = scroll ? 1 : hud.dialogPageCount + hud.dialogTopic + 2;
    // The ledger notes the exchange only when it took place, or its count would drift from the
    // real lists.
    if (replaceInList(hud, old, fresh)) {
        itemledger::removed(itemledger::Reason::Replace, *old);
        itemledger::added(itemledger::Reason::Replace, *fresh);
    }
    hud.pouchRePage(false);
    hud.soundEffect("se_mekki.wav");
    return After::NextButton;
}

After pickerCancel(const PadInput& in) {
    in.hud.keyboardClose();
    return After::NextButton;
}

After pickerClose(const PadInput& in) {
    // Only the scroll list closes the pouch with it; the herb's goes back to the sub-menu.
    const bool scrollList = in.hud.uiMode == UiMode::ScrollPicker;
    in.hud.keyboardClose();
    if (!scrollList) return After::NextButton;
    in.hud.uiMode = UiMode::Free;
    showMinimap(in.scene);
    in.hud.pouchSubClose(false);
    in.hud.pouchClose();
    return After::NextButton;
}

// ---------------------------------------------------------------- storage boxes

After boxOpen(const PadInput& in) {
    Hud& hud = in.hud;
    hud.boxMode = true;
    // Lives to the end of the function, so the loading of the box falls within what is measured.
    const itemledger::Measured opened(hud, itemledger::Reason::Box);
    // The box of lost items has its own list and keeps its tile on the map. Other boxes load list
    // n + 2 and are drawn open.
    if (hud.boxNumber == kLostItemsBox) {
        if (in.scene.mapLayer) in.scene.mapLayer->loadItem(kLostIntoBoxList);
    } else {
        if (in.scene.mapLayer) in.scene.mapLayer->loadItem(hud.boxNumber + 2);
        if (in.scene.mapLayer && in.scene.mapLayer->frontLayer) {
            // In this dialog the two fields carry the box's cell: dialogPageCount is the column
            // and dialogTopic the row.
            const engine::Vec2 cell(static_cast<float>(hud.dialogPageCount), static_cast<float>(hud.dialogTopic));
            in.scene.mapLayer->frontLayer->setTileGID(static_cast<uint32_t>(hud.boxNumber + kOpenBoxTile), cell);
        }
    }
    in.scene.pouchOpen();
    return After::NextButton;
}

After boxRefused(const PadInput& in) {
    in.scene.refusalA();
    return After::NextButton;
}

After boxPutIn(const PadInput& in) {
    Hud& hud = in.hud;
    // Nothing can be put into the box of lost items; the selling and sorting handlers below leave
    // it alone too.
    if (hud.boxNumber == kLostItemsBox) return After::NextButton;
    if (in.scene.mapLayer) {
        // The block ends the measure right after the load, before the pouch is opened for the
        // transfer.
        const itemledger::Measured opened(hud, itemledger::Reason::Box);
        in.scene.mapLayer->loadItem(hud.boxNumber + 2);
    }
    // The mode is set before the pouch opens, so the window is built with it in force. From then
    // on a confirm in the list moves items into the box.
    hud.boxPutMode = true;
    in.scene.pouchOpen();
    hud.pouchtoBoxDore();
    return After::NextButton;
}

After boxTake(const PadInput& in) {
    Hud& hud = in.hud;
    // The item is moved first and both lists are written afterwards, within one batch, so a kill
    // in between cannot save half of the move. The lost items go through a routine of their own
    // instead of the numbered list.
    hud.boxtoPouch(false);
    const savecommit::Batch together(hud);
    if (hud.boxNumber == kLostItemsBox) {
        MapTile::lostItemsFromBox(in.scene.mapLayer);
    } else {
        MapTile::saveItem(hud.boxNumber + 2);
    }
    MapTile::saveItem(kPouchList);
    return After::NextButton;
}

After boxSaleOffer(const PadInput& in) {
    Hud& hud = in.hud;
    if (hud.boxNumber == kLostItemsBox) return After::NextButton;
    // Page 2, row 3 is index 13. A page below 1 gives a negative index, which the next line turns
    // away along with a row past the end.
    const long index = static_cast<long>(hud.itemListPage - 1) * kRowsPerPage + hud.itemListRow;
    if (index < 0 || index >= static_cast<long>(hud.storageBox.size())) return After::NextButton;
    // A row the window does not show cannot be sold, even when the index itself is within the box.
    if (hud.itemListWindow && !hud.itemListWindow->getChildByTag(kPickerRowTag + hud.itemListRow)) return After::NextButton;
    // From here the confirm and cancel buttons belong to boxSell and boxKeep, which answer the
    // price offered below.
    hud.uiMode = UiMode::Dialog80;
    Item* item = hud.storageBox.at(static_cast<size_t>(index));
    hud.saleAmount = hud.shopPriceSell(item);
    for (Item* inside : item->potContents) hud.saleAmount += hud.shopPriceSell(inside);
    hideOverlay(hud, true);
    hud.labelMake(textf("text_165", hud.nameItem(item), Hud::convertCommaSeparatedNumber(hud.saleAmount)),
                  kSaleMessageKind);
    hud.openSentaku();
    return After::NextButton;
}

After boxClose(const PadInput& in) {
    in.scene.boxClose();
    return After::NextButton;
}

After boxSort(const PadInput& in) {
    // The box list is tidied by the same call as the pouch.
    if (in.hud.boxNumber != kLostItemsBox) in.hud.pouchTidy();
    return After::NextButton;
}

After boxSell(const PadInput& in) {
    Hud& hud = in.hud;
    if (hud.boxNumber == kLostItemsBox) return After::NextButton;
    // Brings back the window that the offer had hidden. The item then leaves the box through
    // boxtoPouch with true, where taking it out passes false.
    hideOverlay(hud, false);
    hud.btnSetBoxSell();
    hud.boxtoPouch(true);
    hud.menuState = MenuState::ItemList;
    return After::NextButton;
}

After boxKeep(const PadInput& in) {
    // The refusal restores the window and buttons as a sale does, but moves nothing, so the item
    // stays in its box.
    hideOverlay(in.hud, false);
    in.hud.btnSetBoxSell();
    in.hud.menuState = MenuState::ItemList;
    in.hud.soundEffect("se_failed.wav");
    return After::NextButton;
}

// Short names, to keep the table below one row to a line.
constexpr pad::Gesture P = pad::Gesture::Press;
constexpr int Yes = static_cast<int>(PadButton::Confirm);
constexpr int No = static_cast<int>(PadButton::Cancel);
constexpr int Bag = static_cast<int>(PadButton::Pouch);
constexpr int Sort = static_cast<int>(PadButton::Sort);

// A row gives the gesture, the first and last mode, the first and last button, and the handler.
// The description row spans two modes and the whole pad, so it relies on those modes being
// neighbours in value. The same button changes its meaning with the mode: the pouch button closes
// the item windows, but in the box dialog it puts items in, and in the open box cancel offers a
// sale.
constexpr pad::PadRow kRows[] = {
    {P, UiMode::ItemList, UiMode::ItemList, Yes, Yes, listConfirm},
    {P, UiMode::ItemList, UiMode::ItemList, No, No, listCancel},
    {P, UiMode::ItemList, UiMode::ItemList, Bag, Bag, listClose},
    {P, UiMode::ItemList, UiMode::ItemList, Sort, Sort, listSort},
    {P, UiMode::FootItemMenu, UiMode::FootItemMenu, Yes, Yes, subMenuConfirm},
    {P, UiMode::PotSubMenu, UiMode::PotSubMenu, Yes, Yes, subMenuConfirm},
    {P, UiMode::FootItemMenu, UiMode::FootItemMenu, No, No, subMenuCancel},
    {P, UiMode::PotSubMenu, UiMode::PotSubMenu, No, No, subMenuCancel},
    {P, UiMode::FootItemMenu, UiMode::FootItemMenu, Bag, Bag, subMenuClose},
    {P, UiMode::PotSubMenu, UiMode::PotSubMenu, Bag, Bag, subMenuClose},
    {P, UiMode::FootItemMenu, UiMode::FootItemMenu, Sort, Sort, subMenuDescription},
    {P, UiMode::PotSubMenu, UiMode::PotSubMenu, Sort, Sort, subMenuDescription},
    {P, UiMode::ItemDescription, UiMode::PotItemDescription, 1, kPadButtonCount, description},
    {P, UiMode::PotView, UiMode::PotView, Yes, Yes, potConfirm},
    {P, UiMode::PotView, UiMode::PotView, No, No, potCancel},
    {P, UiMode::PotView, UiMode::PotView, Bag, Bag, listClose},
    {P, UiMode::PotView, UiMode::PotView, Sort, Sort, potSort},
    {P, UiMode::ScrollPicker, UiMode::ScrollPicker, Yes, Yes, pickerConfirm},
    {P, UiMode::KindHerbPicker, UiMode::KindHerbPicker, Yes, Yes, pickerConfirm},
    {P, UiMode::ScrollPicker, UiMode::ScrollPicker, No, No, pickerCancel},
    {P, UiMode::KindHerbPicker, UiMode::KindHerbPicker, No, No, pickerCancel},
    {P, UiMode::ScrollPicker, UiMode::ScrollPicker, Bag, Bag, pickerClose},
    {P, UiMode::KindHerbPicker, UiMode::KindHerbPicker, Bag, Bag, pickerClose},
    {P, UiMode::TownDialog71, UiMode::TownDialog71, Yes, Yes, boxOpen},
    {P, UiMode::TownDialog71, UiMode::TownDialog71, No, No, boxRefused},
    {P, UiMode::TownDialog71, UiMode::TownDialog71, Bag, Bag, boxPutIn},
    {P, UiMode::BoxSell, UiMode::BoxSell, Yes, Yes, boxTake},
    {P, UiMode::BoxSell, UiMode::BoxSell, No, No, boxSaleOffer},
    {P, UiMode::BoxSell, UiMode::BoxSell, Bag, Bag, boxClose},
    {P, UiMode::BoxSell, UiMode::BoxSell, Sort, Sort, boxSort},
    {P, UiMode::Dialog80, UiMode::Dialog80, Yes, Yes, boxSell},
    {P, UiMode::Dialog80, UiMode::Dialog80, No, No, boxKeep},
};

}  // namespace

// The span points at a table that lasts as long as the program, so a caller may keep it.
std::span<const pad::PadRow> pad::itemWindowRows() { return kRows; }

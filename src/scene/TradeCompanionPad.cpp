// The pad in the trade, companion, recruiting and long-message dialogs, and
// the common answers other dialogs share.

#include <string>

#include "catalogue/CompanionRecord.h"
#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/TileMap.h"
#include "app/BackHud.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "hud/MessageKind.h"
#include "hud/PadButton.h"
#include "hud/UserFileKeys.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"
#include "scene/PadTable.h"
#include "text/TextFormat.h"

namespace {

constexpr const char* kTag = "TradePad";
constexpr int kSticky = static_cast<int>(MessageKind::Sticky);
constexpr int kSmoke = 3;
constexpr int kLifeGaugeMark = 32;
constexpr int kNamePlateMark = 22;
constexpr int kJoinBadgeTag = 38;
// Used in two roles: as the child tag by which the old mark is found and as the number handed to
// enemyStatusEffect. strengthenBoss needs the two to stay equal.
constexpr int kBossMarkTag = 46;
constexpr int kFirstJoinPoints = 20;
constexpr int kPopUpGold = 2;
constexpr int kPopUpHeart = 20;

void showMinimap(GameScene& scene) {
    if (scene.mapLayer && scene.mapLayer->hudMap) scene.mapLayer->hudMap->setVisible(true);
}

// Takes the pointer by reference so that the HUD's own field becomes null; a second call then does
// nothing.
void removeWindow(engine::ColorLayer*& window) {
    if (!window) return;
    window->removeFromParent();
    window = nullptr;
}

// The actor the hero spoke to; null when the index names none (or the hero).
Enemy* talkTarget(const Hud& hud) {
    // Index 0 is the hero and is refused like a negative one. With five actors on the floor, 1 to
    // 4 are accepted. Actors may have left since the talk began, so callers must expect null.
    if (hud.talkTargetIndex < 1 || static_cast<size_t>(hud.talkTargetIndex) >= hud.floorMonsters.size()) return nullptr;
    return hud.floorMonsters.at(static_cast<size_t>(hud.talkTargetIndex));
}

void pulseGold(Hud& hud) {
    if (!hud.goldLabel) return;
    // The label jumps to 1.2 and shrinks back to 1.0. Setting the scale outright means that
    // repeated pulses don't add up.
    hud.goldLabel->setScale(1.2f);
    hud.goldLabel->runAction(engine::ScaleTo::create(0.2f, 1.0f));
}

void goldLineWithDebt(Hud& hud) {
    if (!hud.goldLabel) return;
    // The debt shown is the one on record plus the amount shopPouchRePrice gives: 100 and 50 show
    // as 150. Gold and debt are read at the moment of the call, so callers must change them first.
    const int debt = hud.shopDebt + hud.shopPouchRePrice();
    hud.goldLabel->setString(stringf("%s %s G　%s %s G", LocalizedString("word_200"),
                                     Hud::convertCommaSeparatedNumber(debt), LocalizedString("word_201"),
                                     Hud::convertCommaSeparatedNumber(hud.dungeonGold)));
}

// ---------------------------------------------------------------- trade

void sellToKeeper(GameScene& scene, Hud& hud) {
    // The keeper's yes: the sale is paid in the dungeon's gold, and the debt is then looked at
    // again. The player is set free only if nothing is owed; otherwise the next question follows
    // at once.
    hud.closeSentaku(true);
    Enemy* hero = scene.player;
    hud.labelMake(textf("text_85", hero ? hero->unitName : std::string(), hud.saleAmount), 0);
    if (hero) scene.labelPopUp(stringf("+%d G", hud.saleAmount), hero->getPosition() + engine::Vec2(0, 50), kPopUpGold);
    hud.dungeonGold += hud.saleAmount;
    itemledger::gold(itemledger::Reason::Sale, hud.saleAmount);
    scene.shopSell(true);
    hud.soundEffect("se_register.wav");
    pulseGold(hud);
    // The line with the debt is written only in a dungeon; in town the label keeps its text and
    // just pulses.
    if (!hud.inTown) goldLineWithDebt(hud);
    // The same sum as in goldLineWithDebt. While it isn't zero, Dialog81 opens; its yes goes to
    // payAfterSale, and its no is swallowed, so the player stays in the question until he
    // confirms.
    if (hud.shopDebt + hud.shopPouchRePrice() != 0) {
        hud.uiMode = UiMode::Dialog81;
        hud.openSentaku();
    } else {
        hud.uiMode = UiMode::Free;
    }
}

void declineSale(GameScene& scene, Hud& hud) {
    hud.closeSentaku(true);
    // A true result means that shopBuy has taken over with its own dialog, so the mode is left
    // alone. Only when it declines does the hero become free.
    if (!scene.shopBuy()) {
        hud.soundEffect("se_failed.wav");
        hud.uiMode = UiMode::Free;
    }
}

void pay(GameScene& scene, Hud& hud) {
    const int price = hud.dialogValue;
    // A price of 0 means nothing is waiting to be paid. Since dialogValue is cleared after a
    // payment, a repeated yes before the turn passes stops here and doesn't charge twice.
    if (price == 0) return;
    hud.closeSentaku(true);
    // Exactly enough is enough: 100 G pays a price of 100. With less, the dialog closes before any
    // gold or goods are touched.
    if (hud.dungeonGold < price) {
        hud.uiMode = UiMode::Free;
        hud.labelMake(LocalizedString("text_91"), 0);
        hud.soundEffect("se_failed.wav");
        return;
    }
    Enemy* hero = scene.player;
    hud.labelMake(textf("text_90", hero ? hero->unitName : std::string(), price), 0);
    hud.dungeonGold -= price;
    // Gold that leaves is booked as a negative amount, so a price of 120 is entered as -120.
    itemledger::gold(itemledger::Reason::Buy, -price);
    hud.shopBuy(false);
    // Comes after the gold is taken and the purchase is settled; earlier, the line would still
    // show the old amounts.
    goldLineWithDebt(hud);
    hud.soundEffect("se_register.wav");
    hud.dialogValue = 0;
    pulseGold(hud);
    scene.after("paidTurnNext", hud.baseWaitSeconds, [&scene] { scene.turnNext(); });
}

// Doesn't take the money itself. It calls the scene's shopBuy, the same step that declineSale
// tries, and payment goes through pay from there.
void payAfterSale(GameScene& scene, Hud&) { scene.shopBuy(); }

void openTownSaleList(GameScene& scene, Hud& hud) {
    // The pouch opens as the sale list: it keeps the list's menu state and
    // takes the pad back from the question.
    hud.menuState = MenuState::ShopItemList;
    scene.pouchOpen();
    // Nothing has been chosen yet, so an amount left from an earlier sale must not carry over into
    // this list.
    hud.saleAmount = 0;
    if (hud.padCaption11) hud.padCaption11->setString(LocalizedString("word_38"));
    if (hud.padCaption15) {
        hud.padCaption15->setString(LocalizedString("word_33"));
        hud.padCaption15->setColor(engine::Color3B(255, 130, 230));
    }
    if (hud.padButton15) hud.padButton15->setVisible(true);
}

// The pouch item under the list's cursor, ten to a page.
Item* listedItem(const Hud& hud) {
    // Pages count from 1 and rows from 0: page 2, row 3 is index 13. Page 0 gives a negative index
    // and ends as null, as does a row past the last item.
    const long index = static_cast<long>(hud.itemListPage - 1) * 10 + hud.itemListRow;
    if (index < 0 || index >= static_cast<long>(hud.pouch.size())) return nullptr;
    return hud.pouch.at(static_cast<size_t>(index));
}

// A sold item leaves the pouch, and nothing it holds stays worn.
void sellFromPouch(Hud& hud, Item& item) {
    // An item that has already left the pouch is skipped, so it isn't booked as sold a second
    // time.
    if (!hud.pouch.contains(&item)) return;
    // The item and the contents of a pot are taken off before the erase, while they can still be
    // reached. The ledger also reads the item first, and the erase comes last because nothing may
    // touch the item after it.
    if (item.isEquipped) hud.itemReEquip(&item);
    for (Item* inside : item.potContents) {
        if (inside->isEquipped) hud.itemReEquip(inside);
    }
    itemledger::removed(itemledger::Reason::Sale, item);
    hud.pouch.eraseObject(&item);
}

void sellAtTownShop(GameScene& scene, Hud& hud) {
    // Items marked in the list go before the one under the cursor: if there are any, the cursor is
    // ignored and the whole set is sold. Both facts are taken before the dialog closes.
    const bool marked = !hud.itemOverride.empty();
    Item* single = marked ? nullptr : listedItem(hud);
    hud.closeSentaku(true);
    // Two refusals for the item under the cursor: goods that belong to the shop, and a starred
    // item while the setMekkiHogo setting is on. No gold moves, but the list still closes at the
    // end.
    if (!marked && single && single->isShopGoods) {
        hud.soundEffect("se_failed.wav");
        hud.labelMake(LocalizedString("text_354"), 0);
    } else if (!marked && single && single->isStarred && hud.setMekkiHogo != 0) {
        hud.soundEffect("se_failed.wav");
        hud.labelMake(LocalizedString("text_363"), 0);
    } else if (marked || single) {
        Enemy* hero = scene.player;
        hud.labelMake(textf("text_85", hero ? hero->unitName : std::string(), hud.saleAmount), 0);
        // Here the money goes to the town's purse, unlike sellToKeeper, which pays into the
        // dungeon's gold. saleAmount is the price of the whole sale and is added once, however
        // many items are marked.
        hud.townGold += hud.saleAmount;
        itemledger::gold(itemledger::Reason::Sale, hud.saleAmount);
        if (hud.goldLabel) {
            hud.goldLabel->setString(stringf("%s %s G", LocalizedString("word_201"),
                                             Hud::convertCommaSeparatedNumber(hud.townGold)));
        }
        hud.soundEffect("se_register.wav");
        pulseGold(hud);
        if (marked) {
            // sellFromPouch changes the pouch and not itemOverride, so the list being walked stays
            // intact.
            for (Item* item : hud.itemOverride) sellFromPouch(hud, *item);
        } else if (single) {
            sellFromPouch(hud, *single);
        }
    }
    // Cleared whether the sale went through or was refused, so no marks remain that point to items
    // already gone.
    hud.itemOverride.clear();
    hud.pouchClose();
    hud.uiMode = UiMode::Free;
}

void keepTownSale(GameScene&, Hud& hud) {
    hud.messageTimer = 1;
    hud.pouchClose();
    hud.uiMode = UiMode::Free;
}

// ------------------------------------------------------- companion windows

void companionListConfirm(GameScene&, Hud& hud) {
    // Row 0 has no submenu, so a confirm there leaves the list open as it is.
    if (hud.itemListRow == 0) return;
    hud.uiMode = UiMode::CompanionSubMenu;
    hud.nakamaSubOpen();
}

void companionListBack(GameScene&, Hud& hud) {
    hud.uiMode = UiMode::MainMenu;
    hud.settingClose();
    hud.settingOpen(true);
}

// Three rows of companionRecords make one companion and ten companions make a page. Cursor 2 on
// page 1 gives row 6; cursor 0 on page 2 gives row 30. On page 0, the followers' page, the result
// is negative (cursor 2 gives -24), so callers must test it with holdsRecord.
int pickedRecord(const Hud& hud) { return 3 * (hud.cursorIndex + 10 * (hud.pageIndex - 1)); }

bool holdsRecord(const Hud& hud, int index) {
    // The whole record has to fit and not just its first row: with three rows each, index 6 needs
    // at least nine rows. The negative case is refused first because the cast to size_t would turn
    // it into a huge number.
    return index >= 0 && static_cast<size_t>(index) + companion::kRowsPerRecord <= hud.companionRecords.size();
}

void subMenuChoice(GameScene& scene, Hud& hud) {
    // The result says which line was chosen: 1 calls the companion to the floor, 2 sends it off.
    // Other results need nothing more here.
    const int r = hud.nakamaSubSelect(10);
    const int index = pickedRecord(hud);
    if (r == 1) {
        scene.makeFriend(index, true);
    } else if (r == 2) {
        // A companion present on the floor is removed as an actor. If there is none, only the
        // record is changed: z at 0 marks it as staying behind, which is also how partForGood
        // reads it.
        if (Enemy* f = hud.retFriend()) {
            scene.removeFriend(f, false);
        } else if (holdsRecord(hud, index)) {
            hud.companionRecords[static_cast<size_t>(index)].z = 0.0f;
        }
        // The followers' page is drawn again without it (the old one goes first).
        if (hud.pageIndex == 0) hud.nakamaOpen();
    }
}

// The select functions take a code in place of a cursor step: 10 for confirm, 11 for back and,
// with meireiSelect, 12 for the third button.
void subMenuBack(GameScene&, Hud& hud) { hud.nakamaSubSelect(11); }
void statusBack(GameScene&, Hud& hud) { hud.meireiSelect(11); }
void ordersGive(GameScene&, Hud& hud) { hud.meireiSelect(10); }
void ordersBack(GameScene&, Hud& hud) { hud.meireiSelect(11); }
void ordersWait(GameScene&, Hud& hud) { hud.meireiSelect(12); }

void floorOrdersGive(GameScene& scene, Hud& hud) {
    // The order is chosen first, so that the orderMode read below is the new one and the pop-up
    // over the companion names it.
    hud.meireiSelect(10);
    if (Enemy* f = hud.retFriend()) {
        scene.labelPopUp(LocalizedString(stringf("meirei_%d", f->orderMode)), f->getPosition() + engine::Vec2(0, 30),
                         kPopUpHeart);
    }
}

void floorOrdersBack(GameScene&, Hud& hud) {
    hud.soundEffect("se_failed.wav");
    hud.uiMode = UiMode::Free;
    hud.closeSentaku(true);
    removeWindow(hud.infoWindow);
    hud.valueCursorSprite = nullptr;  // it stood in the orders window
}

// ------------------------------------------------------------- recruiting

void recruit(GameScene& scene, Hud& hud) {
    // The yes to a monster that wants to join. Each refusal is tested before the first change, so
    // a full roster or a full party leaves both the unit and the records as they were.
    Enemy* unit = talkTarget(hud);
    removeWindow(hud.infoWindow);
    if (!unit) {
        hud.closeSentaku(true);
        hud.uiMode = UiMode::Free;
        return;
    }
    // Counts rows and not companions, hence the comparison with kFullRows.
    if (hud.companionRecords.size() >= companion::kFullRows) {
        hud.closeSentaku(true);
        hud.uiMode = UiMode::Free;
        hud.labelMake(LocalizedString("text_243"), 0);
        hud.soundEffect("se_failed.wav");
        return;
    }
    int following = 0;
    // Starts at 1 to leave out the hero. With a limit of 3 and three friends already on the floor,
    // the newcomer isn't taken along; Dialog94 asks about the roster instead.
    for (size_t i = 1; i < hud.floorMonsters.size(); ++i) {
        if (hud.floorMonsters.at(i)->isFriend) ++following;
    }
    if (following >= hud.companionLimit) {
        hud.uiMode = UiMode::Dialog94;
        hud.labelMake(LocalizedString("text_245"), kSticky);
        hud.openSentaku();
        return;
    }
    // The tag ties the actor to its record, so the same value goes into both. It has to be worked
    // out before the new rows are added to the list it is computed from.
    const int tag = companion::nextTag(hud.companionRecords);
    // The record is taken before the unit is changed below, so it describes the monster as it was
    // met, without the star in its name.
    for (const Record4& row : companion::recordOf(*unit, tag)) hud.companionRecords.push_back(row);
    unit->isFriend = true;
    unit->trappedTurns = 0;
    unit->mapMarker = 1;
    unit->friendTag = tag;
    unit->hitPoints = unit->maxHitPoints;
    unit->expReward = 1;
    unit->orderMode = OrderMode::Follow;
    // Marks a friend by name, so "Slime" becomes "*Slime". The message below comes later and shows
    // the starred form.
    std::string starred = "*";
    starred += unit->unitName;
    unit->unitName = starred;
    if (engine::Node* badge = unit->getChildByTag(kJoinBadgeTag)) badge->removeFromParent();
    if (scene.mapLayer) {
        // Both marks are added once the unit counts as a friend with full hit points, so they are
        // made from its new state.
        scene.mapLayer->enemyStatusEffect(unit, kLifeGaugeMark);
        scene.mapLayer->enemyStatusEffect(unit, kNamePlateMark);
    }
    hud.labelMake(textf("text_227", unit->unitName), 0);
    hud.closeSentaku(true);
    hud.uiMode = UiMode::Free;
    hud.soundEffect("se_nakamaire.wav");
    scene.labelPopUp("♥", unit->getPosition() + engine::Vec2(0, 50), kPopUpHeart);
    // A kind that joins for the first time starts at its first companion points.
    if (hud.monsterRecordPoints(unit->monsterKind) == 0) hud.monsterRecordStore(unit->monsterKind, kFirstJoinPoints);
}

// Nothing happens to the monster yet, as a second question follows. talkTargetIndex must stay
// untouched until then, because monsterLeaves looks the unit up again through it.
void refuseToJoin(GameScene&, Hud& hud) {
    removeWindow(hud.infoWindow);
    hud.uiMode = UiMode::Dialog96;
    hud.labelMake(LocalizedString("text_247"), kSticky);
    hud.openSentaku();
}

void toRoster(GameScene& scene, Hud& hud) {
    // Differs from monsterLeaves in the text and in the last argument, which is true here for the
    // roster and false there. A target that has vanished still closes the dialog normally.
    if (Enemy* unit = talkTarget(hud)) scene.sendAway(unit, textf("text_246", unit->unitName), true);
    hud.closeSentaku(true);
    hud.uiMode = UiMode::Free;
}

void monsterLeaves(GameScene& scene, Hud& hud) {
    if (Enemy* unit = talkTarget(hud)) scene.sendAway(unit, textf("text_244", unit->unitName), false);
    hud.closeSentaku(true);
    hud.uiMode = UiMode::Free;
}

void letGo(GameScene& scene, Hud& hud) {
    // Passes false and leaves the record alone; partForGood passes true and then erases the record
    // as well.
    if (Enemy* f = hud.retFriend()) scene.removeFriend(f, false);
    hud.uiMode = UiMode::Free;
    hud.closeSentaku(true);
    showMinimap(scene);
}

void partForGood(GameScene& scene, Hud& hud) {
    // Ends the companionship for good: a present follower is removed, its rows are erased and the
    // remaining companions are tagged anew. An index without a full record is only logged, and the
    // dialog closes all the same.
    const int index = pickedRecord(hud);
    if (!holdsRecord(hud, index)) {
        engine::logWarn(kTag, stringf("no companion record at row %d to part with", index));
    } else {
        // Here z tells whether the companion follows and y is the kind that picks its name: a y of
        // 12 looks up name_12.
        const Record4 rec = hud.companionRecords[static_cast<size_t>(index)];
        // A record that says it follows while no actor carries its tag parts
        // as one that stays behind: only the message, no actor to remove.
        Enemy* follower = static_cast<int>(rec.z) == 0 ? nullptr : hud.retFriend();
        if (follower) {
            scene.removeFriend(follower, true);
        } else {
            hud.soundEffect("se_smoke.wav");
            hud.labelMake(textf("text_249", LocalizedString(stringf("name_%d", static_cast<int>(rec.y)))), 0);
        }
        const auto first = hud.companionRecords.begin() + index;
        // All rows of the record go together. Records behind it move up, so with three rows each,
        // the one at row 9 lands at row 6 when row 6 is erased. reTagFriend has to run after this
        // to bring the tags in line again.
        hud.companionRecords.erase(first, first + static_cast<long>(companion::kRowsPerRecord));
        hud.reTagFriend();
    }
    hud.uiMode = UiMode::Free;
    showMinimap(scene);
    hud.closeSentaku(true);
}

// ------------------------------------------------------------ long messages

struct Spawn {
    // The value of dialogValue at which this entry appears, that is, the page count and not the
    // number of the text shown.
    int counter;
    int kind;
    TilePos cells[2];
    // How many of the cells are used; the rest are placeholders and aren't read.
    int count;
};
// Turning to page 7, for example, brings two actors of kind 38, at (23, 9) and (25, 9). Page 9
// brings a single one, so its second cell stays empty.
constexpr Spawn kStorySpawns[] = {
    {7, 38, {TilePos(23, 9), TilePos(25, 9)}, 2},
    {8, 44, {TilePos(22, 10), TilePos(26, 10)}, 2},
    {9, 43, {TilePos(24, 11), TilePos()}, 1},
    {10, 24, {TilePos(23, 10), TilePos(25, 10)}, 2},
};
constexpr int kStoryTopic = 2;
constexpr int kRetoldFromProgress = 5;
// Moves the first three pages to their retold text: pages 1, 2 and 3 are read as 10, 11 and 12.
constexpr int kRetoldPageShift = 9;

// At the end of these topics longMessageNext shows the map, BackHud and the actors again. A new
// topic that hides them must be added here, or the floor stays dark.
bool hidTheFloor(int topic) { return topic == 3 || (topic >= 8 && topic <= 12); }

void strengthenBoss(GameScene& scene, Hud& hud) {
    // The boss is the actor the scene put last on the floor, held from the
    // first page that needs it on, whatever appears after it.
    if (!scene.storyBoss.isSet() && hud.floorMonsters.size() > 1) scene.storyBoss = hud.floorMonsters.back();
    Enemy* boss = scene.storyBoss;
    if (!boss) return;
    // The values are set and not added, so the three calls on pages 4 to 6 leave the boss at 500
    // hit points and two actions each time.
    boss->speedState = 3;
    boss->actionsLeft = 2;
    boss->actionsPerTurn = 2;
    boss->hitPoints = 500;
    boss->maxHitPoints = 500;
    boss->resistRank = 3;
    boss->awareness = 10;
    boss->expReward = 0;
    // The old mark goes before the new one is added; otherwise three pages would stack three
    // marks.
    if (engine::Node* mark = boss->getChildByTag(kBossMarkTag)) mark->removeFromParent();
    if (scene.mapLayer) scene.mapLayer->enemyStatusEffect(boss, kBossMarkTag);
    hud.soundEffect("se_levelup.wav");
}

void spawnStoryMonsters(GameScene& scene, Hud& hud, int counter) {
    for (const Spawn& s : kStorySpawns) {
        if (s.counter != counter || !scene.mapLayer) continue;
        hud.soundEffect("se_smoke.wav");
        for (int i = 0; i < s.count; ++i) {
            const TilePos cell = s.cells[i];
            scene.effectMake(kSmoke, scene.mapLayer->tileCoordDecoord(cell, false, true).toVec2(), 15, nullptr);
            // If the cell can't take a monster, its smoke still plays, but the last actor in the
            // list is then an older one and must not be altered.
            if (!scene.mapLayer->createEnemy(s.kind, cell)) continue;
            Enemy* unit = hud.floorMonsters.back();
            unit->facing = 6;
            // Only the first of a pair gets the raised awareness; the second keeps what
            // createEnemy gave it.
            if (i == 0) unit->awareness = 10;
        }
    }
}

}  // namespace

void GameScene::refusalA() {
    // The refusal for dialogs that leave the minimap alone. A setWandBtn that is in use goes back
    // to 1, while 0 stays 0. refusalB below shows the minimap again instead.
    Hud& hud = *Hud::getInstance();
    if (hud.setWandBtn != 0) hud.setWandBtn = 1;
    hud.soundEffect("se_failed.wav");
    hud.uiMode = UiMode::Free;
    hud.closeSentaku(true);
}

void GameScene::refusalB() {
    Hud& hud = *Hud::getInstance();
    hud.uiMode = UiMode::Free;
    showMinimap(*this);
    hud.closeSentaku(true);
    hud.soundEffect("se_failed.wav");
}

void GameScene::closeAll() {
    // Closes the companion windows from the third button in one go, without stepping back through
    // the main menu.
    Hud& hud = *Hud::getInstance();
    hud.soundEffect("se_closes_2.wav");
    hud.uiMode = UiMode::Free;
    showMinimap(*this);
    hud.settingClose();
    hud.messageTimer = 1;
}

void GameScene::longMessageNext() {
    // Turns one page per confirm, counting in dialogValue, and after the last page finishes
    // according to the topic. The topic fields are reset at the very end because the branches
    // before that still read them.
    Hud& hud = *Hud::getInstance();
    // With ten pages and a count of 9, this confirm shows page 10 and the next one ends the
    // message.
    if (hud.dialogValue < hud.dialogPageCount) {
        hud.dialogValue += 1;
        // Only the number of the text is shifted below. dialogValue goes on counting the real
        // pages, so the boss and the spawns come at the same moment in both tellings: page 2
        // retold shows long_2_11 but still counts as 2.
        int page = hud.dialogValue;
        const bool story = hud.dialogTopic == kStoryTopic;
        if (story && page <= 3 && hud.userLoad(userkeys::kStoryProgress) >= kRetoldFromProgress) {
            page += kRetoldPageShift;
        }
        hud.labelMake(LocalizedString(stringf("long_%d_%d", hud.dialogTopic, page)), kSticky);
        hud.openSentaku();
        if (story) {
            if (hud.dialogValue >= 4 && hud.dialogValue <= 6) strengthenBoss(*this, hud);
            spawnStoryMonsters(*this, hud, hud.dialogValue);
        }
        return;
    }
    // Topic 1 leads straight into the question whether the monster may join. It returns early so
    // that the reset below doesn't free the hero while that dialog opens.
    if (hud.dialogTopic == 1) {
        hud.uiMode = UiMode::TalkDialog93;
        enemyNakamaIre(talkTarget(hud));
        return;
    }
    if (hud.dialogTopic == kStoryTopic) {
        if (mapLayer && mapLayer->floorMap) {
            if (engine::TileLayer* back = mapLayer->floorMap->getLayer("BackLayer")) {
                // Changes three tiles side by side, from (23, 10) to (25, 10).
                for (int x = 23; x <= 25; ++x) back->setTileGID(63, engine::Vec2(static_cast<float>(x), 10.0f));
            }
        }
        // resumeConfirmed compares this number with 46, so a game saved from here on doesn't play
        // the event again.
        hud.bgmNumber = 46;
        hud.soundBGM("bgm_dungeon_46.mp3");
        // Lets go of the boss, so that the next telling picks its own and doesn't strengthen an
        // old actor.
        storyBoss.reset();
    } else if (hidTheFloor(hud.dialogTopic)) {
        if (mapLayer && mapLayer->floorMap) mapLayer->floorMap->setVisible(true);
        BackHud::getInstance()->setVisible(true);
        for (Enemy* unit : hud.floorMonsters) unit->setVisible(true);
    } else {
        hud.soundEffect("se_select_2.wav");
    }
    // A zero here also matters to pay, which reads dialogValue as the price and does nothing at 0.
    hud.dialogValue = 0;
    hud.dialogPageCount = 0;
    hud.dialogTopic = 0;
    hud.uiMode = UiMode::Free;
    hud.closeSentaku(true);
}

namespace {

using Answer = void (*)(GameScene&, Hud&);

template <Answer A>
pad::After answer(const pad::PadInput& in) {
    A(in.scene, in.hud);
    return pad::After::EndScan;
}
// The same wrapper for answers that are GameScene methods without arguments, which lets several
// dialogs share one refusal.
template <void (GameScene::*M)()>
pad::After shared(const pad::PadInput& in) {
    (in.scene.*M)();
    return pad::After::EndScan;
}
// Uses up the press without acting, for buttons that must not close their dialog.
pad::After nothing(const pad::PadInput&) { return pad::After::EndScan; }

constexpr pad::Gesture P = pad::Gesture::Press;
constexpr int Yes = static_cast<int>(PadButton::Confirm);
constexpr int No = static_cast<int>(PadButton::Cancel);
constexpr int Third = static_cast<int>(PadButton::Pouch);

// Each question has a row for yes and one for no, so neither press falls through to another table.
// UnitStatus covers both with one row from Yes to No, since either goes back.
constexpr pad::PadRow kRows[] = {
    // Trade.
    {P, UiMode::TalkDialog69, UiMode::TalkDialog69, Yes, Yes, answer<sellToKeeper>},
    {P, UiMode::TalkDialog69, UiMode::TalkDialog69, No, No, answer<declineSale>},
    {P, UiMode::ShopPayment, UiMode::ShopPayment, Yes, Yes, answer<pay>},
    {P, UiMode::ShopPayment, UiMode::ShopPayment, No, No, shared<&GameScene::refusalA>},
    {P, UiMode::Dialog81, UiMode::Dialog81, Yes, Yes, answer<payAfterSale>},
    {P, UiMode::Dialog81, UiMode::Dialog81, No, No, nothing},
    {P, UiMode::TalkDialog89, UiMode::TalkDialog89, Yes, Yes, answer<openTownSaleList>},
    {P, UiMode::TalkDialog89, UiMode::TalkDialog89, No, No, shared<&GameScene::refusalB>},
    {P, UiMode::Dialog90, UiMode::Dialog90, Yes, Yes, answer<sellAtTownShop>},
    {P, UiMode::Dialog90, UiMode::Dialog90, No, No, answer<keepTownSale>},
    // Companion windows (their directions are the direction table's).
    {P, UiMode::CompanionList, UiMode::CompanionList, Yes, Yes, answer<companionListConfirm>},
    {P, UiMode::CompanionList, UiMode::CompanionList, No, No, answer<companionListBack>},
    {P, UiMode::CompanionList, UiMode::CompanionList, Third, Third, shared<&GameScene::closeAll>},
    {P, UiMode::CompanionSubMenu, UiMode::CompanionSubMenu, Yes, Yes, answer<subMenuChoice>},
    {P, UiMode::CompanionSubMenu, UiMode::CompanionSubMenu, No, No, answer<subMenuBack>},
    {P, UiMode::CompanionSubMenu, UiMode::CompanionSubMenu, Third, Third, shared<&GameScene::closeAll>},
    {P, UiMode::UnitStatus, UiMode::UnitStatus, Yes, No, answer<statusBack>},
    {P, UiMode::UnitStatus, UiMode::UnitStatus, Third, Third, nothing},
    {P, UiMode::CompanionOrders, UiMode::CompanionOrders, Yes, Yes, answer<ordersGive>},
    {P, UiMode::CompanionOrders, UiMode::CompanionOrders, No, No, answer<ordersBack>},
    {P, UiMode::CompanionOrders, UiMode::CompanionOrders, Third, Third, answer<ordersWait>},
    {P, UiMode::Talking, UiMode::Talking, Yes, Yes, answer<floorOrdersGive>},
    {P, UiMode::Talking, UiMode::Talking, No, No, answer<floorOrdersBack>},
    {P, UiMode::Talking, UiMode::Talking, Third, Third, answer<ordersWait>},
    // Recruiting and the roster.
    {P, UiMode::TalkDialog93, UiMode::TalkDialog93, Yes, Yes, answer<recruit>},
    {P, UiMode::TalkDialog93, UiMode::TalkDialog93, No, No, answer<refuseToJoin>},
    {P, UiMode::Dialog94, UiMode::Dialog94, Yes, Yes, answer<toRoster>},
    {P, UiMode::Dialog94, UiMode::Dialog94, No, No, shared<&GameScene::refusalA>},
    {P, UiMode::CompanionDialog95, UiMode::CompanionDialog95, Yes, Yes, answer<letGo>},
    {P, UiMode::CompanionDialog95, UiMode::CompanionDialog95, No, No, shared<&GameScene::refusalA>},
    {P, UiMode::Dialog96, UiMode::Dialog96, Yes, Yes, answer<monsterLeaves>},
    {P, UiMode::Dialog96, UiMode::Dialog96, No, No, shared<&GameScene::refusalA>},
    {P, UiMode::CompanionDialog97, UiMode::CompanionDialog97, Yes, Yes, answer<partForGood>},
    {P, UiMode::CompanionDialog97, UiMode::CompanionDialog97, No, No, shared<&GameScene::refusalB>},
    // Long messages turn their pages on confirm only.
    {P, UiMode::LongMessage, UiMode::LongMessage, Yes, Yes, shared<&GameScene::longMessageNext>},
    {P, UiMode::LongMessage, UiMode::LongMessage, No, No, nothing},
};

}  // namespace

std::span<const pad::PadRow> pad::tradeCompanionRows() { return kRows; }

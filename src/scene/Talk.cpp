// Talking to whoever does not fight, and the shop's sums: what the keeper
// pays for the hero's goods in the shop room, what the hero owes, and the
// unpaid goods taken back when he leaves with them; and every actor looking
// about at once.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "catalogue/MonsterTable.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "hud/MessageKind.h"
#include "hud/UserFileKeys.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"
#include "scene/TalkRules.h"
#include "text/TextFormat.h"

namespace {

constexpr int kSticky = static_cast<int>(MessageKind::Sticky);
constexpr int kRefusedHurtFlash = -11;
// The keeper still trades at levels 1 and 2; from level 3 on keeperInDungeon turns the hero away.
constexpr int kKeeperHighestLevel = 2;
// Must stay equal to kTheftRoom in Stairs.cpp, which counts a theft when the floor is left. Being
// negative, it also fails the room test in shopSell, so a robbed shop prices nothing.
constexpr int kRobbedShop = -2;
constexpr float kRevealSeconds = 0.3f;

// One row matches a monsterKind; the message and page numbers go to longMessage as they stand.
struct LongTalk {
    int kind;
    int message;
    int pages;
};
// Consulted last and for town 0 only, so a row for the shopkeeper or for kinds 2 and 3 would never
// be reached: townsfolk returns on those earlier.
constexpr LongTalk kTownLongTalks[] = {{31, 4, 4}, {25, 5, 6}, {10, 6, 6}, {5, 7, 9}, {15, 14, 5}};

// Sleep counts only while positive, the other states on any value but 0. A companion for whom this
// holds gives no summary.
bool hasStatus(const Enemy& unit) {
    return unit.sleepTurns > 0 || unit.confusedTurns != 0 || unit.paralysisTurns != 0 || unit.frozenTurns != 0 ||
           unit.berserkTurns != 0;
}

// The shop's sums are made in 64 bits and cut to the int range only here, so a total of
// 2,200,000,000 shows as 2,147,483,647 instead of wrapping to a negative price.
int clampToInt(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void companionSummary(GameScene& scene, Hud& hud, Enemy& unit, size_t index) {
    const std::string order = LocalizedString(stringf("meirei_%d", unit.orderMode));
    const int expNeeded = Enemy::valuLevel(unit.expCurve, unit.unitLevel + 1) - unit.expPoints;
    // Power scales the curve value rather than adding to it: power 8 on a curve value of 20 gives
    // 16 * 20 / 16 = 20, and power 0 gives 10. Defence is a plain sum.
    const int attack = talk::attackValue(unit.attackPower, Enemy::valuLevel(unit.attackCurve, unit.unitLevel));
    const int defence = Enemy::valuLevel(unit.defenceCurve, unit.unitLevel) + unit.defencePower;
    int listed = 0;
    // The cursor is the companion's rank among the friends in the actor list, the hero at 0 left
    // out. With hero, enemy, friend, friend and index 3, two are counted and the cursor is 1.
    for (size_t i = 1; i <= index && i < hud.floorMonsters.size(); ++i) {
        if (hud.floorMonsters.at(i)->friendTag != 0) ++listed;
    }
    hud.cursorIndex = std::max(0, listed - 1);
    hud.pageIndex = 0;
    // Whole tens only: 57 record points make level 5.
    const int level = hud.monsterRecordPoints(unit.monsterKind) / 10;
    hud.labelMake(textf("text_225", unit.unitName, unit.unitLevel, order, unit.hitPoints, unit.maxHitPoints, level,
                        attack, defence, expNeeded),
                  kSticky);
    hud.meireiOpen();
    hud.uiMode = UiMode::Talking;
    if (level >= talk::kSpecialToggleLevel) {
        if (hud.padButton12) hud.padButton12->setVisible(true);
        if (hud.padCaption12) {
            std::string caption = LocalizedString("word_147");
            caption += unit.specialSeal == SpecialSeal::Forbidden ? "x" : "o";
            hud.padCaption12->setString(caption);
        }
    }
    (void)scene;
}

void keeperInDungeon(GameScene& scene, Hud& hud, const Enemy& keeper) {
    // A refusal leaves uiMode alone and touches neither saleAmount nor the debt.
    if (keeper.unitLevel > kKeeperHighestLevel || hud.shopRoom == kRobbedShop || keeper.sleepTurns > 0 ||
        keeper.confusedTurns != 0 || keeper.paralysisTurns != 0 || keeper.frozenTurns != 0) {
        hud.soundEffect("se_curse.wav");
        hud.labelMake(LocalizedString("text_94"), 0);
        return;
    }
    // False only prices the goods on the floor; nothing changes hands yet. The hero's sale comes
    // before his debt, so payment is asked for only when there is nothing to sell.
    scene.shopSell(false);
    if (hud.saleAmount != 0) {
        hud.uiMode = UiMode::TalkDialog69;
        hud.labelMake(textf("text_83", Hud::convertCommaSeparatedNumber(hud.saleAmount)), kSticky);
        hud.openSentaku();
        return;
    }
    // When something is owed, shopBuy has already set the mode and opened its dialog; only the
    // case of no debt is left to answer here.
    if (!scene.shopBuy()) {
        hud.uiMode = UiMode::Free;
        hud.soundEffect("se_cell.wav");
        hud.labelMake(LocalizedString("text_82"), 0);
    }
}

void townsfolk(Hud& hud, const Enemy& unit) {
    if (!hud.inTown) return;
    const int kind = unit.monsterKind;
    if (kind == MonsterKind::Shopkeeper) {
        if (hud.townNumber == 0) {
            hud.uiMode = UiMode::TalkDialog84;
            hud.labelMake(textf("text_216", hud.saleAmount), kSticky);
            hud.openSentaku();
        } else if (hud.townNumber == 4) {
            hud.uiMode = UiMode::TalkDialog89;
            hud.labelMake(LocalizedString("text_222"), kSticky);
            hud.openSentaku();
        }
        // A shopkeeper in any town but 0 and 4 stays silent.
        return;
    }
    if (kind == 2 && hud.townNumber == 0) {
        const int progress = hud.userLoad(userkeys::kStoryProgress);
        hud.soundEffect("se_cell.wav");
        // Progress 0 picks long_13_1, 1 picks long_13_2, and any other value long_13_3.
        hud.labelMake(LocalizedString(stringf("long_13_%d", progress == 0 ? 1 : (progress == 1 ? 2 : 3))), 0);
        return;
    }
    if (kind == 3 && (hud.townNumber == 0 || hud.townNumber == 1)) {
        hud.soundEffect("se_cell.wav");
        hud.labelMake(LocalizedString(hud.townNumber == 0 ? "text_215" : "kari_7"), 0);
        return;
    }
    if (hud.townNumber != 0) return;
    for (const LongTalk& t : kTownLongTalks) {
        if (t.kind == kind) {
            hud.longMessage(t.message, t.pages);
            return;
        }
    }
}

}  // namespace

void GameScene::playerTalk() {
    Hud& hud = *Hud::getInstance();
    Enemy* hero = player;
    if (!hero || hero->berserkTurns != 0) return;
    // Index 0 is the hero, so the lowest valid target is 1; the upper test keeps an index left
    // from a longer list away from at().
    if (hud.talkTargetIndex < 1 || static_cast<size_t>(hud.talkTargetIndex) >= hud.floorMonsters.size()) return;
    const auto index = static_cast<size_t>(hud.talkTargetIndex);
    Enemy& unit = *hud.floorMonsters.at(index);

    // Only those who answer turn to face him, and only they can refuse; a
    // confused hero bumping a plain monster just bumps.
    const bool answers =
        unit.aiMode == AiMode::Shopkeeper || unit.isFriend || unit.orderMode == OrderMode::Inert;
    if (answers) {
        unit.facing = MapTile::flipOverSet(hero->facing + 4);
        if (hero->monsterKind != 0 || hero->confusedTurns != 0 || hud.persistentStatus == 2) {
            hero->hurtTimer = kRefusedHurtFlash;
            hud.soundEffect("se_curse.wav");
            hud.labelMake(LocalizedString("text_223"), 0);
            return;
        }
    }

    // Tested before friendship, so a companion with the Inert order gets this dialog and not the
    // summary.
    if (unit.orderMode == OrderMode::Inert) {
        hud.statusOpen(false);
        hud.uiMode = UiMode::TalkDialog93;
        hud.labelMake(textf("text_226", unit.unitName), kSticky);
        hud.openSentaku();
        return;
    }
    if (unit.isFriend && !hasStatus(unit)) {
        companionSummary(*this, hud, unit, index);
        return;
    }

    // Opacity 0 is required so that talking again during the reveal, when it is 200, starts no
    // second timer. The talk itself goes on below.
    if (unit.invisibleTurns != 0 && unit.getOpacity() == 0) {
        hud.soundEffect("se_shadow.wav");
        unit.setOpacity(200);
        // The unit may be gone before the 0.3 seconds are up, so the callback holds a handle and
        // checks it, not the reference.
        ActorHandle shown(&unit);
        afterDraw(&unit, kRevealSeconds, [shown] {
            if (Enemy* u = shown) u->setOpacity(0);
        });
    }
    if (unit.monsterKind == MonsterKind::Shopkeeper && !hud.inTown) {
        keeperInDungeon(*this, hud, unit);
        return;
    }
    townsfolk(hud, unit);
}

// With put false it sums what the keeper would pay; with put true it marks the same goods as the
// shop's and leaves saleAmount at 0. The early returns leave 0 as well.
void GameScene::shopSell(bool put) {
    Hud& hud = *Hud::getInstance();
    hud.saleAmount = 0;
    if (hud.shopRoom < 0 || !mapLayer) return;
    const auto room = static_cast<size_t>(hud.shopRoom);
    if (room >= mapLayer->rooms.size()) return;
    const Record4 rect = mapLayer->rooms[room];
    int64_t total = 0;
    for (Item* item : hud.floorItems) {
        if (!talk::isTraded(item->itemCategory) || !talk::cellInRoom(item->itemTilePos, rect)) continue;
        if (put) {
            // What the shop bought lies in it as its wares.
            const itemledger::Counts before = itemledger::countOf(*item);
            // The ledger is given the difference marking makes, so the count before has to be
            // taken ahead of these flags.
            item->isShopGoods = true;
            for (Item* inside : item->potContents) {
                if (talk::isTraded(inside->itemCategory)) inside->isShopGoods = true;
            }
            itemledger::note(itemledger::Reason::Sale, item->itemId, itemledger::countOf(*item) - before);
            continue;
        }
        // Pot and contents are judged apart: a shop's pot adds nothing itself, but two of the
        // hero's goods inside at 50 each still add 100.
        if (!item->isShopGoods) total += hud.shopPriceSell(item);
        for (Item* inside : item->potContents) {
            if (talk::isTraded(inside->itemCategory) && !inside->isShopGoods) total += hud.shopPriceSell(inside);
        }
    }
    hud.saleAmount = clampToInt(total);
}

bool GameScene::shopBuy() {
    Hud& hud = *Hud::getInstance();
    // A debt of 300 and unpaid pouch goods of 150 ask for 450. dialogValue is overwritten even
    // when the result is false, and stairDownUp reads the same field.
    hud.dialogValue = clampToInt(static_cast<int64_t>(hud.shopDebt) + hud.shopPouchRePrice());
    if (hud.dialogValue == 0) return false;
    hud.uiMode = UiMode::ShopPayment;
    hud.labelMake(textf("text_89", Hud::convertCommaSeparatedNumber(hud.dialogValue)), kSticky);
    hud.openSentaku();
    return true;
}

void GameScene::shopItemBoshu() {
    Hud& hud = *Hud::getInstance();
    // Runs while the item is still in its container, so worn goods pass through itemReEquip before
    // they go. dialogTopic becomes 1 once anything is taken and is not cleared here.
    auto takeBack = [&hud](Item* item) {
        if (item->isEquipped) hud.itemReEquip(item);
        hud.dialogTopic = 1;
    };
    // The index moves on only past a kept item, since erasing shifts the next one into its place.
    // An unpaid pot goes whole, without a look inside.
    for (size_t i = 0; i < hud.pouch.size();) {
        Item* item = hud.pouch.at(i);
        if (item->isShopGoods) {
            takeBack(item);
            // Noted before the erase, which may drop the last reference to the item.
            itemledger::removed(itemledger::Reason::TakeBack, *item);
            hud.pouch.erase(i);
            continue;
        }
        // Every unpaid content goes, the one after a removed one too, and the
        // pot gets its places back.
        for (size_t k = 0; k < item->potContents.size();) {
            Item* inside = item->potContents.at(k);
            if (!inside->isShopGoods) {
                ++k;
                continue;
            }
            takeBack(inside);
            itemledger::removed(itemledger::Reason::TakeBack, *inside);
            item->potContents.erase(k);
            item->usedCount = std::max(0, item->usedCount - 1);
        }
        ++i;
    }
}

// Every actor but the hero looks about, in list order: at the scene's start
// and when the town is built again.
void GameScene::enemyHakkaku() {
    // Looping over a copy of handles keeps the walk valid if the actor list changes meanwhile; an
    // actor that is gone reads null and is skipped.
    const std::vector<ActorHandle> actors = actorsNow();
    for (size_t i = 1; i < actors.size(); ++i) {
        if (Enemy* actor = actors[i]) hakkakuEnemy(actor);
    }
}

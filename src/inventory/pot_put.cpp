// Putting an item into a pot, with what each pot kind does to it, and the
// screening of the other two-item actions; synthesis merges an item into a
// matching content of its pot.

#include <string>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "hud/UserFileKeys.h"
#include "inventory/pot_rules.h"
#include "inventory/window_rules.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

using namespace inventory;

// Carries out an action on two items once the second is picked. enterDore is the way in: it
// screens a swap or hands pot and item to putIntoPot, which refuses, takes off worn items, checks
// for room, lets the pot kind act, and takes the item off its list, storing it unless it was used
// up. Synthesis and gold pots go through gouseiIreru, which changes the matching content in place.
// The pot's usedCount is raised before the kind acts, so each later step corrects a count that
// already includes the item.
constexpr int kPutIntoPot = 16;
constexpr int kSwap = 17;
constexpr int kReadOnAnItem = 5;
constexpr int kRefusedFlash = -11;
constexpr int kPutMessageKind = 130;
// Results enterDore passes on, besides 0, 1 and the list page; 4 and 5 leave the item in its list
// for the caller to deal with.
constexpr int kTakenOffAccessory = 6;
constexpr int kDropsInstead = 4;
constexpr int kFiresOut = 5;
constexpr int kShotSlot = 3;
constexpr int kPotBillShare = 20;

// The hero is the floor's first monster; null while that list is empty.
Enemy* heroOf(const Hud& hud) { return hud.floorMonsters.empty() ? nullptr : hud.floorMonsters.at(0); }

// Only sounds and shows the refusal; pot and item stay as they were.
void refuse(Hud& hud, PutRefusal why, Item& item) {
    hud.soundEffect("se_failed.wav");
    const std::string name = hud.nameItem(&item);
    hud.labelMake(why == PutRefusal::OnlyGold ? textf("text_224", name) : textf("text_21", name), 0);
}

// The message appears even when there is no hero to flash.
void curseHolds(Hud& hud, Item& item) {
    hud.soundEffect("se_curse.wav");
    if (Enemy* hero = heroOf(hud)) hero->hurtTimer = kRefusedFlash;
    hud.labelMake(textf("text_16", hud.nameItem(&item)), 0);
}

// Has to be called again after shopDebt changes, since the label holds a finished text.
void showBill(Hud& hud) {
    if (!hud.goldLabel) return;
    hud.goldLabel->setString(stringf("%s %s G", LocalizedString("word_200"),
                                     Hud::convertCommaSeparatedNumber(hud.shopDebt + hud.shopPouchRePrice())));
}

// An unpaid item used up by its pot is billed at its own price; false when it was paid for.
bool billUsedUp(Hud& hud, Item& item) {
    // Must run while the item still carries its shop mark. The same price goes to the debt and the
    // ledger so that they agree; redrawing the bill is left to the caller.
    if (!item.isShopGoods) return false;
    const int price = hud.shopItemPrice(&item, false, true);
    hud.shopDebt += price;
    itemledger::billed(item, price);
    return true;
}

// Every item put into an unpaid pot costs a share of the pot's price.
void billUnpaidPot(Hud& hud, const Item& pot) {
    if (!pot.isShopGoods || pot.itemId == ItemId::StoragePot) return;
    // Whole-number division: a base price of 500 adds 25, and one below 20 adds nothing.
    const int share = pot.basePrice / kPotBillShare;
    hud.shopDebt += share;
    itemledger::debt(itemledger::Reason::Bill, share);
    showBill(hud);
}

// 1 lets the swap go on, 0 means it was refused and the player has been told why.
int swapScreen(Hud& hud, Item& item) {
    switch (swapRefusal(item, hud.itemListPage == kFootPage)) {
        case SwapRefusal::None: return 1;
        case SwapRefusal::CurseHolds: curseHolds(hud, item); return 0;
        case SwapRefusal::CannotSwap: hud.labelMake(textf("text_25", hud.nameItem(&item)), 0); return 0;
    }
    return 0;
}

void identifyInPot(Hud& hud, Item& item) {
    if (item.curseState == RevealState::Hidden) item.curseState = RevealState::Shown;
    if (item.mimicState > RevealState::None) item.mimicState = RevealState::Shown;
    if (item.identifyState != IdentifyState::Known) {
        item.identifyState = IdentifyState::Known;
        item.customLabel = 0;
        // The item is still in its list, so sikiBetu visits it too, but revealedState leaves a
        // Known item Known. Other unidentified wands or accessories of the kind only reach
        // KindKnown.
        hud.sikiBetu(item.itemId);
    }
    // Done even if the item was already known: an equipped wand of the same kind is handed on, as
    // its state may just have changed.
    Item* shot = hud.getEquip(kShotSlot);
    if (shot && shot->itemCategory == ItemCategory::Wand && shot->itemId == item.itemId) {
        hud.changeWand(shot);
        hud.wandYaCount(shot);
    }
}

// The item becomes new items of the floor, a piece each while the pot has room.
void transformInPot(Hud& hud, Item& pot, Item& item) {
    if (billUsedUp(hud, item)) showBill(hud);
    // A wand's quantity is its charges, not a number of pieces, so it yields a single new item.
    if (item.itemCategory == ItemCategory::Wand) item.quantity = 1;
    for (int n = 0; n < item.quantity; ++n) {
        bool gaveUp = false;
        const int id = transformedId([&hud] { return hud.floorItem(false); }, &gaveUp);
        if (gaveUp) {
            engine::log(engine::LogLevel::Warn, "inventory",
                        stringf("the transform pot drew no plain item in %d tries; it makes item %d", kTransformDraws,
                                kTransformFallback));
        }
        Item* made = Item::createItem(id, engine::Vec2());
        hud.sikiSet(made);
        pot.potContents.pushBack(made);
        itemledger::added(itemledger::Reason::Transform, *made);
        // putIntoPot has already counted one place, so only further pieces add to it. A stack of 4
        // put into a pot with 2 of 5 places used starts at 3, makes three items and stops full;
        // the fourth piece yields nothing.
        if (n > 0) pot.usedCount += 1;
        if (pot.quantity <= pot.usedCount) break;
    }
    itemledger::removed(itemledger::Reason::Transform, item);
}

// What the pot kind does as the item goes in; `merged` when synthesis used it up.
void potKindActs(Hud& hud, Item& pot, Item& item, bool& merged, bool& madeNew) {
    // Kinds without a case here do nothing special, and the item is simply stored.
    switch (pot.itemId) {
        case kIdentifyPot: identifyInPot(hud, item); break;
        case kTransformPot:
            transformInPot(hud, pot, item);
            madeNew = true;
            break;
        case kCursePot: {
            const int c = item.itemCategory;
            // Only these three categories are cursed; anything else goes in unchanged.
            if (c == ItemCategory::Weapon || c == ItemCategory::Shield || c == ItemCategory::Accessory) {
                item.curseState = RevealState::Shown;
            }
            break;
        }
        // usedCount already includes this item, so the pot becomes exactly full: one with 2 of 5
        // used ends at 3 of 3.
        case kSealPot: pot.quantity = pot.usedCount; break;
        case kSynthesisPot:
        // When no content matches, the result is 0 and the item is stored as a content of its own.
        case kGoldPot: merged = hud.gouseiIreru(&pot, &item) == 1; break;
        default: break;
    }
}

// Takes back the place counted for the item and costs the pot one of its capacity: 2 of 5 was
// raised to 3 of 5 and ends at 2 of 4. The gold pot is instead set to 1 of 1, full with its single
// pile.
void afterMerge(Hud& hud, Item& pot) {
    pot.usedCount -= 1;
    pot.quantity -= 1;
    if (pot.itemId == kGoldPot) {
        hud.soundEffect("se_coin.wav");
        pot.usedCount = 1;
        pot.quantity = 1;
    } else if (pot.itemId == kSynthesisPot) {
        hud.soundEffect("se_mekki.wav");
    }
}

// The item leaves the list it was picked from: the floor or the pouch's top level.
void leaveList(Hud& hud, Item& item) {
    if (hud.itemListPage == kFootPage) {
        // A floor item may also hang in the scene, so it is detached there as well as erased from
        // the list.
        hud.floorItems.eraseObject(&item);
        if (item.getParent()) item.removeFromParent();
    } else {
        hud.pouch.eraseObject(&item);
    }
}

// The put's result code; `keepList` when the list stays for the caller or for another pick.
int putIntoPot(Hud& hud, Item& pot, Item& item, bool& keepList) {
    if (const PutRefusal why = putRefusal(pot, item, hud.setMekkiHogo != 0); why != PutRefusal::None) {
        refuse(hud, why, item);
        return 0;
    }
    // putRefusal skips its barred test for a worn curse so that the answer comes from here; the
    // list stays open for another pick.
    if (wornCurse(item)) {
        curseHolds(hud, item);
        keepList = true;
        return 0;
    }
    int result = 0;
    // Taking off comes before the checks for the drop pot and for room, so both see an item that
    // is no longer worn.
    if (item.isEquipped && !staysWornInside(pot, item, hud.pouch.contains(&pot))) {
        if (item.itemCategory == ItemCategory::Accessory) result = kTakenOffAccessory;
        hud.itemReEquip(&item);
    }
    // Returns before any count or list changes; the caller acts on the result.
    if (pot.itemId == kDropPot) {
        keepList = true;
        return kDropsInstead;
    }
    // After a merge the gold pot stands at 1 of 1, so gold has to pass the room check or no more
    // could be added.
    const bool goldIntoGoldPot = pot.itemId == kGoldPot && item.itemId == ItemId::Gold;
    if (pot.quantity <= pot.usedCount && !goldIntoGoldPot) {
        hud.soundEffect("se_failed.wav");
        hud.itemOverride.clear();
        hud.labelMake(LocalizedString("text_20"), 0);
        // Not a plain 0, so an accessory taken off above is still reported as 6.
        return result;
    }
    // Built before the pot acts, so the item is named as it was known when it went in.
    hud.labelMake(textf("text_19", hud.nameItem(&pot), hud.nameItem(&item)), kPutMessageKind);
    pot.usedCount += 1;
    if (pot.itemId == kCannonPot) {
        // The cannon stores nothing: the place is given back and the capacity drops by one, from 5
        // to 4 for example.
        pot.usedCount -= 1;
        pot.quantity -= 1;
        billUnpaidPot(hud, pot);
        keepList = true;
        return kFiresOut;
    }
    // Keeps the item alive across leaveList, since the list erased there may hold the last other
    // reference to it.
    const engine::RefPtr<Item> keep(&item);
    const bool unpaid = item.isShopGoods;  // a pot that uses it up bills it
    bool merged = false;
    bool madeNew = false;
    potKindActs(hud, pot, item, merged, madeNew);
    leaveList(hud, item);
    if (merged) {
        afterMerge(hud, pot);
    } else {
        hud.soundEffect("se_pickup.wav");
        // The transform pot has already added its new items, so the old one must not be stored as
        // well.
        if (!madeNew) {
            pot.potContents.pushBack(&item);
            itemledger::note(itemledger::Reason::Move, item.itemId, {});
        }
    }
    // The accessory result takes precedence over the page number.
    if (result != kTakenOffAccessory) result = hud.itemListPage;
    if (unpaid) showBill(hud);
    billUnpaidPot(hud, pot);
    // Looked up last because leaveList may have shifted the pouch: with the pot at 4 and the item
    // taken from 2, the pot is now at 3. It is negative for a pot outside the pouch.
    if (hud.setPotOpen != 0) hud.dialogValue = static_cast<int>(hud.pouch.getIndex(&pot));
    return result;
}

}  // namespace

// Remembers the cursor's row and page before anything changes. Without a picked item the result is
// 0, and the list still closes unless the two-item mode is on.
int Hud::enterDore() {
    enterRow = itemListRow;
    enterPage = itemListPage;
    Item* item = itemRet();
    int result = 0;
    if (item && itemAction == kSwap) {
        result = swapScreen(*this, *item);
    } else if (item && itemAction == kReadOnAnItem) {
        result = 1;
    } else if (item && itemAction == kPutIntoPot) {
        bool keepList = false;
        if (Item* pot = doreRet()) result = putIntoPot(*this, *pot, *item, keepList);
        // Leaves before closeDore, so the list is still there for the caller or the next pick.
        if (keepList) return result;
    }
    if (uiMode != UiMode::TwoItemChoose63) closeDore();
    return result;
}

// ------------------------------------------------------------------ synthesis

int Hud::gouseiCheckAbilityNum(Item* item) { return item ? firstEmptySlot(*item) : 0; }

void Hud::gouseiAbility(Item* target, Item* source) {
    if (!target || !source) return;
    const int slots = target->abilitySlotCount < Item::kAbilitySlotCount ? target->abilitySlotCount
                                                                         : Item::kAbilitySlotCount;
    for (int i = 0; i < slots; ++i) {
        // Asked anew for each source slot. An empty source slot writes 0 and leaves the place
        // free, so no gap arises: {7,0,0} with {0,4,5} becomes {7,4,5}. Source slots beyond the
        // target's own count are not read.
        const int free = gouseiCheckAbilityNum(target);
        if (free > 0) target->abilitySlots[free - 1] = source->abilitySlots[i];
    }
}

namespace {

void mergeEquipment(Hud& hud, Item& c, Item& item, int cap) {
    const bool shield = c.itemCategory == ItemCategory::Shield;
    // Only gear of the same category adds its plus value and makes the content Known.
    if (item.itemCategory == c.itemCategory) {
        c.identifyState = IdentifyState::Known;
        c.plusValue = mergedPlus(c.plusValue, item.plusValue);
    }
    if (c.abilitySlotCount > 0) hud.gouseiAbility(&c, &item);
    if (item.itemCategory == ItemCategory::Wand) {
        // A weapon also identifies a wand whose kind is known, a shield only one still
        // Unidentified.
        const bool identifies = shield ? item.identifyState == IdentifyState::Unidentified
                                       : item.identifyState != IdentifyState::Known;
        if (identifies) hud.sikiBetu(item.itemId);
    }
    if (item.isStarred) c.isStarred = true;
    // Raised after the abilities were copied, so the new slot is not filled by this merge.
    if (item.itemId == ItemId::SlotScroll) {
        c.abilitySlotCount = raisedSlotCount(c.abilitySlotCount);
        c.itemRank = raisedRank(c.itemRank);
    }
    // Last, so it limits the sum above: with a cap of 20, 15 and 9 end at 20 instead of 24.
    c.plusValue = cappedPlus(c.plusValue, cap);
}

// Unlike equipment, an accessory neither adds plus values nor meets the story cap.
void mergeAccessory(Hud& hud, Item& c, Item& item) {
    if (item.isStarred) c.isStarred = true;
    if (c.abilitySlotCount > 0) hud.gouseiAbility(&c, &item);
    if (item.itemId == ItemId::SlotScroll) {
        c.abilitySlotCount = raisedSlotCount(c.abilitySlotCount);
        c.itemRank = raisedRank(c.itemRank);
    }
}

}  // namespace

// Returns 1 when a content absorbed the item, 0 with nothing changed. The caller still has to take
// the item off its list and correct the pot's counts.
int Hud::gouseiIreru(Item* pot, Item* item) {
    if (!pot || !item) return 0;
    Item* c = nullptr;
    for (Item* content : pot->potContents) {
        // The first match in pot order takes the item; later contents are not considered.
        if (!mergesInto(*content, *item)) continue;
        c = content;
        break;
    }
    if (!c) return 0;
    // A curse passes on whether hidden or shown, and shows on the content from then on.
    if (item->curseState == RevealState::Hidden || item->curseState == RevealState::Shown) {
        c->curseState = RevealState::Shown;
    }
    if (item->mimicState != RevealState::None) c->mimicState = RevealState::Shown;
    const int cap = plusCap(userLoad(userkeys::kScenarioStep));
    // Gold keeps its amount in plusValue; the old amount is needed below to record only what was
    // really added.
    const int goldBefore = c->plusValue;
    switch (c->itemCategory) {
        case ItemCategory::Wand:
            c->usedCount = 0;
            c->quantity = mergedCharges(c->quantity, item->quantity);
            if (c->identifyState == IdentifyState::KindKnown) c->identifyState = IdentifyState::Known;
            break;
        case ItemCategory::Weapon:
        case ItemCategory::Shield: mergeEquipment(*this, *c, *item, cap); break;
        case ItemCategory::Accessory: mergeAccessory(*this, *c, *item); break;
        // Only gold gets here, as mergesInto accepts no other remaining category.
        default: c->plusValue = mergedGold(c->plusValue, item->plusValue); break;
    }
    billUsedUp(*this, *item);
    itemledger::removed(itemledger::Reason::Merge, *item);
    // Gold merged is kept by the content, short of what passes its cap.
    if (item->itemId == ItemId::Gold) itemledger::gold(itemledger::Reason::Merge, c->plusValue - goldBefore);
    return 1;
}

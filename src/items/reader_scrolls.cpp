// Scrolls that act on the reader, his worn equipment or one item he chose:
// plating, protection, resistance, the pots' star and room, one hit point
// left, identification, curses lifted, an item turned into food, the lasting
// muzzle and a pot emptied onto the floor. Most work only for the hero; one
// thrown at a monster fails or does nothing.

#include <algorithm>
#include <array>
#include <string>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "hud/UserFileKeys.h"
#include "items/effect_call.h"
#include "items/scroll_rules.h"
#include "map/Coordinates.h"
#include "map/MapTile.h"
#include "platform/Random.h"
#include "scene/GameScene.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace itemeffect {

namespace {

constexpr int kWeaponSlot = 0;
constexpr int kShieldSlot = 1;
constexpr int kAccessorySlot = 2;
constexpr int kFloorPage = 3;
constexpr int kMostResistance = 9;
constexpr int kMostPotRoom = 9;
constexpr int kToOneHitPoint = 22;
constexpr int kRarePopUp = 21;
constexpr int kGold = 2300;
constexpr int kBigRiceBall = 1101;
constexpr int kMuzzleStatus = 33;
constexpr int kLastingMark = 16;
constexpr int kMuzzleChild = 15;
constexpr int kLastingMuzzle = 2;
const engine::Vec2 kPopUpLift(0, 50);

// Returns the same Common ending as a scroll that worked, so a failed read differs by the failure
// message and not by how it ends.
Ending failed(Call& c) {
    c.scene.failedMessage();
    return Ending::Common;
}
void sound(Call& c, const char* file) { c.hud.soundEffect(file); }
// Hidden and Shown both count, so plating, protection and liftCurses also lift a curse the player
// has not yet been told of.
bool cursed(const Item& item) { return item.curseState != RevealState::None; }

void rarePopUp(Call& c) {
    c.scene.labelPopUp(LocalizedString("word_217"), c.unit.getPosition() + kPopUpLift, kRarePopUp);
    sound(c, "se_rare.wav");
}

// The item a scroll of a two-step read was aimed at: the one underfoot when
// it was chosen there, else the kept pouch item.
Item* chosenItem(Hud& hud) {
    if (hud.enterPage != kFloorPage) return hud.enterRet();
    // An index outside the floor list gives null. Callers must test for that, and those here turn
    // it into a failed read.
    if (hud.footItemIndex < 0 || static_cast<size_t>(hud.footItemIndex) >= hud.floorItems.size()) return nullptr;
    return hud.floorItems.at(static_cast<size_t>(hud.footItemIndex));
}

// ------------------------------------------------------------------ plating

struct PlatingRow {
    int32_t scroll;
    int32_t slot;
    int32_t step;
};
// clang-format off
constexpr PlatingRow kPlatings[] = {
    {1301, kWeaponSlot, 1},
    {1302, kWeaponSlot, 3},
    {1303, kShieldSlot, 1},
    {1304, kShieldSlot, 3},
};
// clang-format on

Ending plating(Call& c) {
    if (!c.onHero()) return failed(c);
    const PlatingRow* row = nullptr;
    for (const PlatingRow& r : kPlatings) {
        if (r.scroll == c.item.itemId) row = &r;
    }
    // An unlisted scroll and an empty slot both end as a null target, so one test covers them
    // before the roll is made.
    Item* target = row ? c.hud.getEquip(row->slot) : nullptr;
    if (!target) return failed(c);
    // A roll of 2 adds 2 to the step, so 1301 raises by 3 and 1302 by 5. The same roll swaps the
    // plain sound for the rare pop-up, which plays its own.
    const int roll = platform::roll(10);
    const int bonus = scrollrules::rareBonus(roll);
    if (bonus == 0) sound(c, "se_plating.wav");
    else rarePopUp(c);
    const int stage = c.hud.userLoad(userkeys::kScenarioStep);
    const scrollrules::Plating p = scrollrules::plate(target->plusValue, row->step, bonus, stage);
    // Taken while the item still has its old plus value and curse. Both are changed further down,
    // so the message names the item as it was before plating.
    const std::string name = c.hud.nameItem(target);
    std::string text;
    // The choice is between four lines: the cap is named when one was met, else the amount raised,
    // and a lifted curse has its own pair. The curse has to be tested before it is cleared, or the
    // second pair could not be reached.
    if (!cursed(*target)) {
        text = p.cap != 0 ? textf("text_333", name, p.cap) : textf("text_131", name, p.raisedBy);
    } else {
        target->curseState = RevealState::None;
        text = p.cap != 0 ? textf("text_334", name, p.cap) : textf("text_125", name, p.raisedBy);
    }
    say(c, text);
    target->plusValue = p.plusValue;
    return Ending::Common;
}

// Both worn pieces get the star and lose their curse.
Ending protection(Call& c) {
    if (!c.onHero()) return failed(c);
    struct Piece {
        Item* item;
        // 0: nothing worn in the slot, 1: starred, 2: starred and freed of a curse.
        int result;
    };
    std::array<Piece, 2> pieces{{{c.hud.getEquip(kWeaponSlot), 0}, {c.hud.getEquip(kShieldSlot), 0}}};
    int worn = 0;
    bool uncursed = false;
    for (Piece& p : pieces) {
        if (!p.item) continue;
        ++worn;
        p.item->isStarred = true;
        p.result = 1;
        if (cursed(*p.item)) {
            p.item->curseState = RevealState::None;
            p.result = 2;
            uncursed = true;
        }
    }
    if (worn == 0) return failed(c);
    sound(c, "se_plating.wav");
    // Two worn pieces share one line without names, and a curse on either is enough for the
    // uncursing text: a cursed weapon with a clean shield gives text_129.
    if (worn == 2) {
        say(c, LocalizedString(uncursed ? "text_129" : "text_128"));
        return Ending::Common;
    }
    // Exactly one piece is worn here, so if the weapon slot is empty the shield must be there.
    const Piece& one = pieces[0].item ? pieces[0] : pieces[1];
    const std::string name = c.hud.nameItem(one.item);
    say(c, one.result == 2 ? textf("text_127", name) : textf("text_126", name));
    return Ending::Common;
}

Ending resistance(Call& c) {
    if (c.onHero()) {
        // The rank stops at 9. A further read at 9 leaves it there, and still shows the message
        // with 9 and plays the sound.
        c.unit.resistRank = std::min(kMostResistance, c.unit.resistRank + 1);
        say(c, textf("text_132", c.name(), c.unit.resistRank));
    }
    sound(c, "se_plating.wav");
    return Ending::Common;
}

bool isPot(const Item* item) { return item && item->itemCategory == ItemCategory::Pot; }

Ending starPot(Call& c) {
    // On another unit the read ends without message or sound, while a hero who chose something
    // other than a pot gets the failure line.
    if (!c.onHero()) return Ending::Common;
    Item* pot = chosenItem(c.hud);
    if (!isPot(pot)) return failed(c);
    pot->isStarred = true;
    say(c, textf("text_299", c.hud.nameItem(pot)));
    sound(c, "se_plating.wav");
    return Ending::Common;
}

Ending widenPot(Call& c) {
    if (!c.onHero()) return Ending::Common;
    Item* pot = chosenItem(c.hud);
    if (!isPot(pot)) return failed(c);
    // A quantity of 8 becomes 9; at 9 the pot stays as it is and text_301 says so. Both ways end
    // with the plating sound, so a full-sized pot is not treated as a failed read.
    if (pot->quantity < kMostPotRoom) {
        pot->quantity += 1;
        say(c, textf("text_300", c.hud.nameItem(pot)));
    } else {
        say(c, textf("text_301", c.hud.nameItem(pot)));
    }
    sound(c, "se_plating.wav");
    return Ending::Common;
}

Ending toOneHitPoint(Call& c) {
    // The damage is one less than the hit points: 15 gives 14, and a unit already at 1 gives 0 and
    // fails. There is no test for the hero, so this works on whichever unit the scroll acts on.
    const int n = c.unit.hitPoints - 1;
    if (n <= 0) return failed(c);
    c.scene.enemyDamage(&c.unit, n, kToOneHitPoint);
    say(c, textf("text_309", n));
    sound(c, "se_tukon.wav");
    return Ending::Common;
}

Ending liftCurses(Call& c) {
    if (!c.onHero()) return failed(c);
    bool any = false;
    // Looks at the three worn slots alone, so a cursed item merely carried keeps its curse and
    // does not save the read from failing.
    for (int slot : {kWeaponSlot, kShieldSlot, kAccessorySlot}) {
        Item* worn = c.hud.getEquip(slot);
        if (!worn || !cursed(*worn)) continue;
        worn->curseState = RevealState::None;
        any = true;
    }
    if (!any) return failed(c);
    sound(c, "se_plating.wav");
    say(c, LocalizedString("text_130"));
    return Ending::Common;
}

Ending lastingMuzzle(Call& c) {
    if (!c.onHero()) return Ending::Common;
    mark(c, kMuzzleStatus);
    sound(c, "se_curse.wav");
    c.hud.persistentStatus = kLastingMuzzle;
    if (engine::Node* child = c.unit.getChildByTag(kMuzzleChild)) child->removeFromParentAndCleanup(true);
    // The mark stays: the scene puts it back from the lasting status on every floor.
    mark(c, kLastingMark);
    say(c, textf("text_308", c.name()));
    return Ending::Common;
}

// ----------------------------------------------------------- identification

struct Learned {
    // The flags report news, not state: a curse or mimic that was already Shown leaves its flag
    // false, so the message does not announce it again.
    bool curse = false;
    bool mimic = false;
};

Learned identifyOne(Hud& hud, Item& item) {
    Learned learned;
    item.identifyState = IdentifyState::Known;
    // Labels 0 and 1 are reset to 0; a value of 2 or more survives identification.
    if (item.customLabel < 2) item.customLabel = 0;
    if (item.curseState == RevealState::Hidden) {
        item.curseState = RevealState::Shown;
        learned.curse = true;
    }
    // Relies on None being the lowest RevealState. The flag must be read before the state is set
    // to Shown, or it would come out false for a newly found mimic too.
    if (item.mimicState > RevealState::None) {
        learned.mimic = item.mimicState != RevealState::Shown;
        item.mimicState = RevealState::Shown;
    }
    hud.sikiBetu(item.itemId);
    return learned;
}

void refreshWornWand(Hud& hud, Item& item) {
    // Safe to call for any item: whatever is not an equipped wand is left alone.
    if (item.itemCategory != ItemCategory::Wand || !item.isEquipped) return;
    hud.changeWand(&item);
    hud.wandYaCount(&item);
}

void identifyEverything(Call& c) {
    rarePopUp(c);
    say(c, LocalizedString("text_353"));
    // Identifying a kind renames the pouch: walk a copy.
    const engine::RefVector<Item> pouch = c.hud.pouch;
    for (Item* item : pouch) {
        // Known items are passed over, so a curse or mimic state still hidden on one is not
        // revealed by this walk.
        if (item->identifyState == IdentifyState::Known) continue;
        identifyOne(c.hud, *item);
        refreshWornWand(c.hud, *item);
    }
    // Of the items on the floor, just the one underfoot is identified, and here without the Known
    // test used for the pouch.
    if (c.hud.footItemIndex >= 0 && static_cast<size_t>(c.hud.footItemIndex) < c.hud.floorItems.size()) {
        identifyOne(c.hud, *c.hud.floorItems.at(static_cast<size_t>(c.hud.footItemIndex)));
    }
}

Ending identification(Call& c) {
    if (!c.onHero()) return Ending::Common;
    const uint32_t draw = platform::random32();
    // The draw comes before the chosen item is looked at, so a lucky read works even with no valid
    // choice. A draw of 39 leaves 7 in its low five bits and identifies everything; 40 leaves 8
    // and identifies one item.
    if (scrollrules::identifiesAll(draw)) {
        identifyEverything(c);
        return Ending::Common;
    }
    Item* target = chosenItem(c.hud);
    if (!target) return failed(c);
    const engine::RefPtr<Item> keep(target);
    sound(c, "se_siki.wav");
    // Must be read before identifyOne, since the message sets the old name beside the name the
    // item has afterwards.
    const std::string before = c.hud.nameItem(target);
    const Learned learned = identifyOne(c.hud, *target);
    const std::string curseWord = learned.curse ? LocalizedString("word_211") : std::string();
    const std::string mimicWord = learned.mimic ? LocalizedString("word_212") : std::string();
    say(c, textf("text_76", before, curseWord, mimicWord, c.hud.nameItem(target)));
    refreshWornWand(c.hud, *target);
    return Ending::Common;
}

// ------------------------------------------------------------ into food

bool canBecomeFood(const Item& target, const Item& scroll) {
    // The scroll being read cannot be its own target, and a star protects an item from the change.
    if (&target == &scroll || target.isStarred) return false;
    // A pot's contents would vanish with it.
    if (target.itemCategory == ItemCategory::Pot) return target.potContents.empty() && target.usedCount == 0;
    // Depends on the order of ItemCategory: whatever is declared up to Arrow may change, and later
    // categories are refused except gold, which is let in by its id. A new category's place in the
    // enum decides its answer here.
    return target.itemCategory <= ItemCategory::Arrow || target.itemId == kGold;
}

// Unpaid, it is the hero's from now on: the bill takes it first.
void billBeforeChange(Hud& hud, Item& target) {
    if (!target.isShopGoods) return;
    // The price is asked for the old item, so the debt grows by what that was worth and not by the
    // price of the food.
    const int price = hud.shopItemPrice(&target, false, false);
    hud.shopDebt += price;
    itemledger::billed(target, price);
    showShopLine(hud);
}

// The food takes the old item's place in the pouch; false when taking off a
// worn accessory made the hero fall and his fall took the turn.
bool replaceInPouch(Call& c, Item& target, Item& food, size_t index) {
    bool fell = false;
    if (target.isEquipped) {
        const bool accessory = target.itemCategory == ItemCategory::Accessory;
        c.hud.itemReEquip(&target);
        // The accessory test comes first, so soubi runs just for accessories; a result other than
        // 0 counts as the fall.
        if (accessory && c.scene.soubi(false, false) != 0) fell = true;
    }
    // The swap happens even after a fall. The index was found before the item was taken off, so
    // the pouch order must not change in between.
    c.hud.pouch.replace(index, &food);
    return !fell;
}

void replaceOnFloor(Call& c, Item& target, Item& food, size_t index) {
    // Copied first because the tile below is drawn at the food's own position.
    food.itemTilePos = target.itemTilePos;
    // The food shows by its tile; a hidden item's own picture goes with it.
    food.isHiddenOnMap = 0;
    if (target.isHiddenOnMap) target.removeFromParent();
    c.hud.floorItems.replace(index, &food);
    if (c.scene.mapLayer && c.scene.mapLayer->frontLayer) {
        c.scene.mapLayer->frontLayer->setTileGID(static_cast<uint32_t>(food.itemTileGid),
                                                 maprules::layerCell(food.itemTilePos));
    }
}

Ending intoFood(Call& c) {
    if (!c.onHero()) return failed(c);
    Item* target = chosenItem(c.hud);
    if (!target || !canBecomeFood(*target, c.item)) return failed(c);
    // The swap takes the target out of its list, yet the ledger still reads it afterwards; this
    // reference keeps it alive until the end.
    const engine::RefPtr<Item> keep(target);
    const long inPouch = c.hud.pouch.getIndex(target);
    const long onFloor = c.hud.floorItems.getIndex(target);
    // An item in neither list fails here, before anything is billed, created or replaced.
    if (inPouch < 0 && onFloor < 0) return failed(c);
    Item* food = Item::createItem(kBigRiceBall, engine::Vec2());
    const std::string oldName = c.hud.nameItem(target);
    const std::string newName = c.hud.nameItem(food);
    billBeforeChange(c.hud, *target);
    bool continueTurn = true;
    if (inPouch >= 0) continueTurn = replaceInPouch(c, *target, *food, static_cast<size_t>(inPouch));
    else replaceOnFloor(c, *target, *food, static_cast<size_t>(onFloor));
    itemledger::removed(itemledger::Reason::Replace, *target);
    itemledger::added(itemledger::Reason::Replace, *food);
    sound(c, "se_henge.wav");
    say(c, textf("text_298", oldName, newName));
    return continueTurn ? Ending::Common : Ending::OwnContinuation;
}

// ------------------------------------------------------------ emptying a pot

void removeFloorTile(Call& c, const Item& item) {
    if (!c.scene.mapLayer) return;
    const engine::Vec2 cell = maprules::layerCell(item.itemTilePos);
    if (c.scene.mapLayer->frontLayer) c.scene.mapLayer->frontLayer->removeTileAt(cell);
    if (c.scene.mapLayer->hudItemLayer) c.scene.mapLayer->hudItemLayer->removeTileAt(cell);
}

Ending emptyPot(Call& c) {
    if (!c.onHero()) return Ending::Common;
    Hud& hud = c.hud;
    // Entries left from an earlier use would otherwise count towards the size test below.
    hud.itemOverride.clear();
    Item* target = chosenItem(hud);
    if (target && !target->potContents.empty()) {
        hud.itemOverride.pushBack(target);
        for (Item* inside : target->potContents) {
            // The scroll may lie in the very pot it empties; it is used up by this read, so it is
            // not put on the floor with the rest.
            if (inside != &c.item) hud.itemOverride.pushBack(inside);
        }
    }
    // The pot itself takes the first entry, so a size of 1 means nothing to pour out, as with a
    // pot holding just this scroll. A pot with two other items gives 3.
    if (hud.itemOverride.size() <= 1) {
        hud.itemOverride.clear();
        return failed(c);
    }
    // The scroll goes by itself, whatever the selection shows now.
    if (hud.itemListPage == kFloorPage) removeFloorTile(c, c.item);
    // Asked before itemRemove, which takes the scroll from its place; asked later, the use would
    // go missing from the ledger.
    const bool wasHeld = inAPlace(hud, c.item);
    hud.itemRemove(&c.item);
    if (wasHeld) itemledger::removed(itemledger::Reason::Use, c.item);
    // The selection is still filled when playerPut runs. The scroll is already gone by now, so the
    // read ends as Finished and not Common.
    c.scene.playerPut();
    return Ending::Finished;
}

struct ReaderRow {
    int32_t scroll;
    // Plating stands in four rows of the table and finds its slot and step again by item id, so a
    // new plating scroll needs a row in kPlatings as well, or it fails.
    HandlerFn run;
};
// clang-format off
constexpr ReaderRow kReaderScrolls[] = {
    {1301, plating},
    {1302, plating},
    {1303, plating},
    {1304, plating},
    {1308, protection},
    {1309, resistance},
    {1318, starPot},
    {1321, toOneHitPoint},
    {1323, identification},
    {1329, liftCurses},
    {1330, intoFood},
    {1331, lastingMuzzle},
    {1334, widenPot},
    {1336, emptyPot},
};
// clang-format on

}  // namespace

Ending readerScroll(Call& c) {
    for (const ReaderRow& row : kReaderScrolls) {
        if (row.scroll == c.item.itemId) return row.run(c);
    }
    return failed(c);
}

}  // namespace itemeffect

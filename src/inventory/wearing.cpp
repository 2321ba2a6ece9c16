// Putting equipment on and taking it off: the curse that holds a worn item,
// the one shot item worn at a time, and the pictures of what is worn on the
// hero and on the pad.

#include <string>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

// The pictures on the hero's sprite.
constexpr int kHandTag = 0;
constexpr int kShieldTag = 1;
constexpr const char* kNoPicture = "empty.png";
constexpr const char* kNoWeapon = "sword_0.png";
constexpr const char* kBow = "yumi.png";
constexpr const char* kUnknownWand = "item_1400_siki.png";
constexpr const char* kEmptyCount = "[ ]";
constexpr int kRefusalFlash = -11;
constexpr int kMimicTopic = 62;
constexpr int kFromAccessoryPrompt = 100;

// Wands and arrows share one slot, so putting on either takes off the other.
bool isShot(const Item& item) {
    return item.itemCategory == ItemCategory::Wand || item.itemCategory == ItemCategory::Arrow;
}
// Weapons, shields and accessories: one of each is worn.
bool isWornAlone(const Item& item) {
    // The range test relies on the enum's order: a category numbered between Weapon and Accessory
    // would be treated as worn alone too.
    return item.itemCategory >= ItemCategory::Weapon && item.itemCategory <= ItemCategory::Accessory;
}
bool switchesAbilities(const Item& item) {
    return item.itemCategory == ItemCategory::Shield || item.itemCategory == ItemCategory::Accessory;
}

// The hero is entry 0 of the floor's monsters. The list can be empty, so callers must expect null.
Enemy* hero(const Hud& hud) { return hud.floorMonsters.empty() ? nullptr : hud.floorMonsters.at(0); }

void flash(const Hud& hud) {
    if (Enemy* h = hero(hud)) h->hurtTimer = kRefusalFlash;
}

// A missing hero or picture is passed over, so equipment can change while no hero is on the floor.
void showOnHero(Hud& hud, int tag, const std::string& frame) {
    Enemy* h = hero(hud);
    if (auto* picture = h ? h->getChildByTag<engine::Sprite>(tag) : nullptr) hud.changeSprite(frame, picture);
}

// A worn item whose curse is known holds fast: said, and nothing changes.
bool heldByCurse(Hud& hud, Item* item) {
    // A curse still hidden does not hold the item; it has to be revealed first, which curseShows
    // does when the item goes on.
    if (item->curseState != RevealState::Shown) return false;
    hud.soundEffect("se_curse.wav");
    flash(hud);
    hud.labelMake(textf("text_16", hud.nameItem(item)), 0);
    return true;
}

// A curse not yet known shows as the item goes on.
bool curseShows(Hud& hud, Item* item) {
    // True tells the caller that the curse sound has played, so the usual equip sound is left out.
    if (item->curseState != RevealState::Hidden) return false;
    item->curseState = RevealState::Shown;
    flash(hud);
    hud.soundEffect("se_curse.wav");
    return true;
}

void sayWorn(Hud& hud, Item* item) {
    const std::string name = hud.nameItem(item);
    if (item->curseState == RevealState::Shown) {
        hud.labelMake(textf("text_79", name, name), 0);
    } else {
        hud.labelMake(textf("text_17", name), 0);
    }
}

// What the new item replaces comes off; false when a known curse stops it.
bool makeRoom(Hud& hud, Item* item) {
    // Two different rules run in one walk of the pouch. A weapon, shield or accessory displaces
    // the worn item of its own category and can be refused by that item's curse. A shot clears the
    // mark from the other shots without asking about a curse.
    const bool shot = isShot(*item);
    for (Item* held : hud.pouch) {
        const bool sameSlot = held->itemCategory == item->itemCategory && isWornAlone(*held);
        if (sameSlot && held->isEquipped) {
            if (heldByCurse(hud, held)) return false;
            held->isEquipped = false;
            if (switchesAbilities(*held)) {
                hud.auxValue = 1;
                // The old item's ability goes off here, before putOn switches on the new one's.
                hud.equipAbility(held, false);
            }
        }
        if (!shot) continue;
        if (isShot(*held)) held->isEquipped = false;
        // A shot can be worn while it lies in a pot, so the contents are cleared as well;
        // otherwise two shots could be marked as worn.
        for (Item* inside : held->potContents) inside->isEquipped = false;
    }
    return true;
}

void putOn(Hud& hud, Item* item) {
    const std::string picture = Item::itemFrameName(item->itemId);
    switch (item->itemCategory) {
        case ItemCategory::Wand:
            // Set here and not left to itemEquip, because changeWand updates the pad's icon, and
            // wandYaCount the count, only for an item already marked as worn. Arrows need the same
            // for their count.
            item->isEquipped = true;
            hud.changeWand(item);
            hud.wandYaCount(item);
            break;
        case ItemCategory::Weapon:
            item->identifyState = IdentifyState::Known;
            sayWorn(hud, item);
            showOnHero(hud, kHandTag, picture);
            hud.changeSprite(picture, hud.weaponIcon);
            break;
        case ItemCategory::Shield:
            hud.equipAbility(item, true);
            item->identifyState = IdentifyState::Known;
            sayWorn(hud, item);
            showOnHero(hud, kShieldTag, picture);
            break;
        case ItemCategory::Accessory:
            // Wearing completes the knowledge of an accessory whose kind is known. An unidentified
            // one stays unidentified, unlike weapons and shields, which become known at once.
            if (item->identifyState == IdentifyState::KindKnown) item->identifyState = IdentifyState::Known;
            hud.equipAbility(item, true);
            // itemEquip leaves accessories out of its own curse check, so the curse shows here,
            // after the ability is on and before sayWorn chooses its message.
            if (!curseShows(hud, item)) hud.soundEffect("se_pierce.wav");
            sayWorn(hud, item);
            break;
        case ItemCategory::Arrow:
            // The hero holds the bow whatever the arrow's kind, while the pad shows the arrow
            // itself.
            showOnHero(hud, kHandTag, kBow);
            hud.changeSprite(picture, hud.shotIcon);
            item->isEquipped = true;
            hud.wandYaCount(item);
            break;
        default: break;
    }
}

// Changes pictures, abilities and messages but not isEquipped, which the callers set. The hand is
// emptied on the hero, while the pad's weapon icon gets its own picture for no weapon.
void takeOff(Hud& hud, Item* item, bool said) {
    const auto sayOff = [&] {
        if (said) hud.labelMake(textf("text_18", hud.nameItem(item)), 0);
    };
    switch (item->itemCategory) {
        case ItemCategory::Weapon:
            sayOff();
            showOnHero(hud, kHandTag, kNoPicture);
            hud.changeSprite(kNoWeapon, hud.weaponIcon);
            break;
        case ItemCategory::Shield:
            hud.equipAbility(item, false);
            sayOff();
            showOnHero(hud, kShieldTag, kNoPicture);
            break;
        case ItemCategory::Accessory:
            hud.equipAbility(item, false);
            sayOff();
            break;
        // Shots come off without a message, even when `said` is true.
        case ItemCategory::Wand:
        case ItemCategory::Arrow:
            showOnHero(hud, kHandTag, kNoPicture);
            hud.changeSprite(kNoPicture, hud.shotIcon);
            if (hud.shotCountLabel) hud.shotCountLabel->setString(kEmptyCount);
            break;
        default: break;
    }
}

// The list shows the change, unless the accessory prompt asked for it with
// no list open.
void refreshList(Hud& hud) {
    if (hud.subCursor == kFromAccessoryPrompt) return;
    if (hud.itemListPage == 1 || hud.itemListPage == 2) {
        hud.itemListPage -= 1;
        hud.savedListRow = hud.itemListRow;
        hud.pouchSelect(4, false);
    } else if (hud.itemListPage == 4) {
        hud.closePot();
    }
}

}  // namespace

void Hud::itemEquip(bool equip) {
    Item* item = itemRet();
    if (!item) return;
    // Holds a reference until the end of the call, so the item outlives anything below that lets
    // go of it.
    engine::RefPtr<Item> keep(item);
    if (equip) {
        // Such an item is not put on. The return comes before makeRoom, so what the hero wears
        // stays in place.
        if (item->mimicState != RevealState::None && !isShot(*item)) {
            flash(*this);
            dialogTopic = kMimicTopic;
            return;
        }
        if (!makeRoom(*this, item)) return;
        // The curse is revealed before putOn, so that sayWorn already sees it and picks the cursed
        // message.
        if (item->itemCategory != ItemCategory::Accessory && !curseShows(*this, item)) soundEffect("se_equip_1.wav");
        putOn(*this, item);
    } else {
        if (heldByCurse(*this, item)) return;
        soundEffect("se_equip_2.wav");
        takeOff(*this, item, true);
    }
    // Set after makeRoom, which may have cleared this same item's mark, and before the list is
    // redrawn from it.
    item->isEquipped = equip;
    refreshList(*this);
}

// Takes the item off without a message, a list refresh or a curse check, so even a known curse
// does not hold it here.
void Hud::itemReEquip(Item* item) {
    if (!item) return;
    item->isEquipped = false;
    takeOff(*this, item, false);
}

void Hud::reEquipAll() {
    // The curse is revealed before the item comes off. That would make heldByCurse refuse, but
    // itemReEquip does not ask it.
    const auto reveal = [this](Item* item) {
        item->identifyState = IdentifyState::Known;
        if (item->curseState == RevealState::Hidden) item->curseState = RevealState::Shown;
        if (item->mimicState == RevealState::Hidden) item->mimicState = RevealState::Shown;
        if (item->isEquipped) itemReEquip(item);
    };
    for (Item* item : pouch) {
        reveal(item);
        // Goes one level deep: a pot's contents are revealed, but not the contents of anything
        // inside them.
        for (Item* inside : item->potContents) reveal(inside);
    }
}

// An unidentified wand gets a common picture, so its look does not give the kind away. The hand
// changes even for a wand not worn, the pad's icon only for one that is.
void Hud::changeWand(Item* item) {
    if (!item) return;
    const std::string frame =
        item->identifyState == IdentifyState::Unidentified ? std::string(kUnknownWand) : Item::itemFrameName(item->itemId);
    showOnHero(*this, kHandTag, frame);
    if (item->isEquipped) changeSprite(frame, shotIcon);
}

void Hud::wandYaCount(Item* item) {
    if (!item || !item->isEquipped || !shotCountLabel) return;
    // A known item shows what is left, such as [5]. An unknown one shows the uses so far, so three
    // uses read [-3] and none [?]. A negative usedCount marks one found empty.
    if (item->identifyState == IdentifyState::Known) {
        shotCountLabel->setString(stringf("[%d]", item->quantity));
    } else if (item->usedCount >= 1) {
        shotCountLabel->setString(stringf("[-%d]", item->usedCount));
    } else if (item->usedCount == 0) {
        shotCountLabel->setString("[?]");
    } else {
        shotCountLabel->setString("[0]");  // known to be empty
    }
}

// Taking equipment off, as far as the save files need it: the resale list
// marks worn pouch items as goods and takes them off first. The inventory's
// own equipment code replaces these when it comes.

#include <algorithm>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"

namespace {

// The overlays on the player's sprite.
constexpr int kWeaponOverlayTag = 0;
constexpr int kShieldOverlayTag = 1;
constexpr const char* kNoOverlayFrame = "empty.png";

// Ability flags: one for item kind 1611, then one for each accessory kind.
constexpr int kFlaggedShield = 1611;
constexpr int kFirstAccessory = 1700;

void clearOverlay(Hud& hud, int tag) {
    if (hud.floorMonsters.empty()) return;
    if (auto* overlay = hud.floorMonsters.at(0)->getChildByTag<engine::Sprite>(tag)) {
        overlay->setSpriteFrame(kNoOverlayFrame);
    }
}

}  // namespace

void Hud::equipAbility(Item* item, bool on) {
    if (!item) return;
    const int slots = std::min(std::max(item->abilitySlotCount, 0), Item::kAbilitySlotCount);
    for (int s = 0; s < slots; ++s) {
        const int id = item->abilitySlots[s];
        int flag = -1;
        if (id == kFlaggedShield) flag = 0;
        if (id >= kFirstAccessory && id < kFirstAccessory + static_cast<int>(abilityFlags.size()) - 1) {
            flag = 1 + id - kFirstAccessory;
        }
        if (flag >= 0) abilityFlags[static_cast<size_t>(flag)] = on;
    }
}

void Hud::itemReEquip(Item* item) {
    if (!item) return;
    item->isEquipped = false;
    switch (item->itemCategory) {
        case ItemCategory::Weapon:
            clearOverlay(*this, kWeaponOverlayTag);
            if (weaponIcon) weaponIcon->setSpriteFrame("sword_0.png");
            break;
        case ItemCategory::Shield:
            equipAbility(item, false);
            clearOverlay(*this, kShieldOverlayTag);
            break;
        case ItemCategory::Accessory:
            equipAbility(item, false);
            break;
        case ItemCategory::Wand:
        case ItemCategory::Arrow:
            if (shotIcon) shotIcon->setSpriteFrame(kNoOverlayFrame);
            if (shotCountLabel) shotCountLabel->setString("");
            break;
        default:
            break;
    }
}

// A wand of unknown kind shows the unknown wand, in the hand and, worn, on the pad.
void Hud::changeWand(Item* item) {
    if (!item) return;
    const std::string frame = item->identifyState == IdentifyState::Unidentified
                                  ? std::string("item_1400_siki.png")
                                  : Item::itemFrameName(item->itemId);
    if (!floorMonsters.empty()) {
        if (auto* hand = floorMonsters.at(0)->getChildByTag<engine::Sprite>(kWeaponOverlayTag)) {
            changeSprite(frame, hand);
        }
    }
    if (item->isEquipped && shotIcon) changeSprite(frame, shotIcon);
}

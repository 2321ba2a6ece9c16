// What is worn and how strong its abilities are, for combat, traps and item
// effects; and the hero's ability flags, switched by worn shields and
// accessories.

#include <algorithm>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "hud/Hud.h"
#include "inventory/ability_table.h"

namespace {

// Finds what is worn by searching the pouch for equipped items, and works out ability strength
// from that afresh at each call: slot to item, item to its ability slots, each matching slot to
// the percent table. The switchable abilities work differently. equipAbility passes an item's
// abilities through flagOf into abilityFlags without looking at isEquipped, so the caller decides
// when they go on or off.
constexpr int kShieldSlot = 1;
constexpr int kAccessorySlot = 2;
constexpr int kShotSlot = 3;
constexpr int kWeaponAllElements = 1505;
constexpr int kShieldAllElements = 1604;
constexpr int kFirstElement = 1400;
constexpr int kLastElement = 1405;
// Worn, it shows the floor's monsters on the minimap.
constexpr int kMonsterSight = 1726;
constexpr int kSightMarker = 3;

bool wanted(int slot, int category) {
    switch (slot) {
        case kShieldSlot: return category == ItemCategory::Shield;
        case kAccessorySlot: return category == ItemCategory::Accessory;
        case kShotSlot: return category == ItemCategory::Wand || category == ItemCategory::Arrow;
        default: return category == ItemCategory::Weapon;
    }
}

// The stored count is clamped to the array's size, so loops bounded by it stay inside
// abilitySlots; a negative count gives no slots.
int usableSlots(const Item& item) { return std::clamp(item.abilitySlotCount, 0, Item::kAbilitySlotCount); }

// The flag an ability sets, or -1 for one that switches nothing.
int flagOf(int abilityId) {
    for (const inventory::AbilityFlagRow& row : inventory::kAbilityFlagRows) {
        // The ids of a row map to consecutive flags: 1726 in the row from 1700 gives 1 + 1726 -
        // 1700 = 27.
        if (abilityId >= row.first && abilityId <= row.last) return row.firstFlag + abilityId - row.first;
    }
    return -1;
}

void markMonstersSeen(Hud& hud, bool on) {
    // At reveal level 2 the markers are left alone, whether the ability goes on or off.
    if (hud.mapRevealLevel > 1) return;
    for (Enemy* unit : hud.floorMonsters) {
        // Markers above kSightMarker are kept, and friends are skipped.
        if (!unit->isFriend && unit->mapMarker <= kSightMarker) unit->mapMarker = on ? kSightMarker : 0;
    }
}

}  // namespace

Item* Hud::getEquip(int slot) {
    for (Item* item : pouch) {
        if (slot == kShotSlot) {
            // Shots also count as worn inside a pouch item, and its contents are checked before
            // the item itself.
            for (Item* inside : item->potContents) {
                if (wanted(slot, inside->itemCategory) && inside->isEquipped) return inside;
            }
        }
        if (wanted(slot, item->itemCategory) && item->isEquipped) return item;
    }
    return nullptr;
}

int Hud::gouseiRetAbility(int slot, const Item* item) {
    if (!item || slot < 0 || slot >= Item::kAbilitySlotCount) return 0;
    return item->abilitySlots[slot];
}

int Hud::abilityValue(int abilityId) {
    for (const inventory::AbilityRow& row : inventory::kAbilityPercents) {
        if (abilityId >= row.first && abilityId <= row.last) return row.percent;
    }
    return 0;
}

int Hud::abilityPercent(int equipSlot, int abilityId) {
    const Item* item = getEquip(equipSlot);
    if (!item) return 0;
    // 1406 shares the 100 percent row with these ids but is not covered by the all-element
    // abilities.
    const bool element = abilityId >= kFirstElement && abilityId <= kLastElement;
    int sum = 0;
    for (int s = 0; s < usableSlots(*item); ++s) {
        const int held = gouseiRetAbility(s, item);
        if (element && ((held == kWeaponAllElements && equipSlot == 0) ||
                        (held == kShieldAllElements && equipSlot == kShieldSlot))) {
            return 100;
        }
        // Equal abilities add up without a cap: two slots holding 1411 give 10 + 10 = 20.
        if (held == abilityId) sum += abilityValue(abilityId);
    }
    return sum;
}

void Hud::equipAbility(Item* item, bool on) {
    if (!item) return;
    for (int s = 0; s < usableSlots(*item); ++s) abilityOnOff(item->abilitySlots[s], on);
}

void Hud::abilityOnOff(int abilityId, bool on) {
    const int flag = flagOf(abilityId);
    // Ids that switch nothing arrive as -1 and must stop here, before the cast to size_t makes
    // them a huge index.
    if (flag < 0 || flag >= static_cast<int>(abilityFlags.size())) return;
    abilityFlags[static_cast<size_t>(flag)] = on;
    if (abilityId == kMonsterSight) markMonstersSeen(*this, on);
}

// Stand-ins for what the town and the record boards ask of screens that are
// not built yet. Each does the least its callers here rely on; the owning
// screen's code replaces it.

#include "catalogue/Item.h"
#include "hud/Hud.h"
#include "text/TextFormat.h"

// The item lists' display name: the kind's name, with its plus value.
std::string Hud::nameItem(Item* item) {
    if (!item) return {};
    if (item->plusValue == 0) return item->itemName;
    return stringf("%s%+d", item->itemName, item->plusValue);
}

// The ability in one slot, by the name of the kind that gave it.
std::string Hud::nameAbility(int slot, Item* item) {
    if (!item || slot < 0 || slot >= Item::kAbilitySlotCount) return {};
    const int id = item->abilitySlots[slot];
    if (id == 0) return {};
    return stringf("[%s]", LocalizedString(stringf("item_%d", id)));
}

// Stand-ins for what the town and the record boards ask of screens that are
// not built yet. Each does the least its callers here rely on; the owning
// screen's code replaces it.

#include "catalogue/Item.h"
#include "hud/Hud.h"
#include "text/TextFormat.h"

// The ability in one slot, by the name of the kind that gave it.
std::string Hud::nameAbility(int slot, Item* item) {
    if (!item || slot < 0 || slot >= Item::kAbilitySlotCount) return {};
    const int id = item->abilitySlots[slot];
    if (id == 0) return {};
    return stringf("[%s]", LocalizedString(stringf("item_%d", id)));
}
